#include "AdoConnectionSyntax.h"

#include <algorithm>

namespace ado {

namespace {

// A text with its pairs of double quotes removed, and for each character kept its position in
// the text (one more entry: the end of the text).
struct Stripped {
    QString s;
    QList<qsizetype> origin;
};

Stripped strip(const QString& text, qsizetype from, qsizetype to) {
    Stripped st;
    st.s.reserve(to - from);
    st.origin.reserve(to - from + 1);
    for (qsizetype i = from; i < to;) {
        if (text.at(i) == u'"' && i + 1 < to && text.at(i + 1) == u'"') {
            i += 2;
            continue;
        }
        st.s += text.at(i);
        st.origin.append(i);
        ++i;
    }
    st.origin.append(to);
    return st;
}

// One item as the scanner finds it, in positions of the stripped text.
struct Item {
    qsizetype start = 0;
    qsizetype eq = -1;         // the first "=", -1 when none
    qsizetype end = 0;         // the ";" that ends the item, or the end of the range
    qsizetype quoteStart = -1; // the quote that opens the value, -1 when none
    qsizetype quoteEnd = -1;   // its closing quote, or the end of the range when unclosed
};

QList<Item> scan(const QString& s, qsizetype from, qsizetype to) {
    QList<Item> items;
    qsizetype i = from;
    while (i < to) {
        Item it;
        it.start = i;
        QChar quote;
        bool valueStart = false;
        for (; i < to; ++i) {
            const QChar c = s.at(i);
            if (!quote.isNull()) {
                if (c == u'\'' && quote == c && i + 1 < to && s.at(i + 1) == c) {
                    ++i; // a doubled single quote stands for one
                    continue;
                }
                if (c == quote) {
                    quote = QChar();
                    it.quoteEnd = i;
                }
                continue;
            }
            if (c == u';')
                break;
            if (c == u'=' && it.eq < 0) {
                it.eq = i;
                valueStart = true;
                continue;
            }
            if (valueStart && !c.isSpace()) {
                valueStart = false;
                if (c == u'"' || c == u'\'') {
                    quote = c;
                    it.quoteStart = i;
                }
            }
        }
        if (!quote.isNull())
            it.quoteEnd = to;
        it.end = i;
        items.append(it);
        ++i; // past ";"
    }
    return items;
}

using Span = QPair<qsizetype, qsizetype>; // [first, second) of the stripped text

// The values of the password items of s[from, to), and of those written inside quoted values.
void collectSecrets(const QString& s, qsizetype from, qsizetype to, QList<Span>& spans) {
    for (const Item& it : scan(s, from, to)) {
        if (it.eq < 0)
            continue;
        if (isPasswordName(s.mid(it.start, it.eq - it.start))) {
            spans.append({it.eq + 1, it.end});
            continue;
        }
        if (it.quoteStart >= 0 && it.quoteEnd > it.quoteStart)
            collectSecrets(s, it.quoteStart + 1, it.quoteEnd, spans);
    }
}

// Adds the spans to mask in text[from, to), in positions of the text.
void maskSegment(const QString& text, qsizetype from, qsizetype to, QList<Span>& masked) {
    if (from >= to)
        return;
    const Stripped st = strip(text, from, to);
    QList<Span> spans;
    collectSecrets(st.s, 0, st.s.size(), spans);
    for (const Span& sp : spans) {
        // From just after the "=" (quote pairs removed there belong to the value) to the end.
        qsizetype a = st.origin.at(sp.first - 1) + 1;
        const qsizetype b = st.origin.at(sp.second);
        while (a < b && text.at(a).isSpace())
            ++a;
        masked.append({a, b});
    }
}

} // namespace

ConnectionString ConnectionString::parse(const QString& text) {
    ConnectionString cs;
    const Stripped st = strip(text, 0, text.size());
    const QString& s = st.s;
    for (const Item& it : scan(s, 0, s.size())) {
        const QString item = s.mid(it.start, it.end - it.start);
        if (item.trimmed().isEmpty())
            continue;
        if (it.eq < 0)
            cs.items.append({item.trimmed(), QString()});
        else
            cs.items.append({s.mid(it.start, it.eq - it.start).trimmed(),
                             s.mid(it.eq + 1, it.end - it.eq - 1)});
    }
    return cs;
}

QString ConnectionString::value(const QString& name) const {
    for (const auto& it : items)
        if (it.first.compare(name, Qt::CaseInsensitive) == 0)
            return it.second;
    return {};
}

bool ConnectionString::contains(const QString& name) const {
    for (const auto& it : items)
        if (it.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void ConnectionString::setValue(const QString& name, const QString& v) {
    for (auto& it : items)
        if (it.first.compare(name, Qt::CaseInsensitive) == 0) {
            it.second = v;
            return;
        }
    items.append({name, v});
}

void ConnectionString::remove(const QString& name, Qt::CaseSensitivity cs) {
    items.removeIf(
        [&](const QPair<QString, QString>& it) { return it.first.compare(name, cs) == 0; });
}

QString ConnectionString::toString() const {
    QStringList parts;
    for (const auto& it : items)
        parts << it.first + u'=' + it.second;
    return parts.join(u';');
}

QString ConnectionString::password() const {
    const QString p = unquoteValue(value(QStringLiteral("Password")));
    return p.isEmpty() ? unquoteValue(value(QStringLiteral("Pwd"))) : p;
}

void ConnectionString::removePasswords() {
    remove(QStringLiteral("Password"));
    remove(QStringLiteral("Pwd"));
}

bool isPasswordName(const QString& name) {
    return name.contains(QLatin1String("PASSWORD"), Qt::CaseInsensitive) ||
           name.contains(QLatin1String("PWD"), Qt::CaseInsensitive);
}

QString unquoteValue(const QString& value) {
    const QString v = value.trimmed();
    if (v.size() >= 2 && v.front() == u'"' && v.back() == u'"')
        return v.mid(1, v.size() - 2);
    if (v.size() >= 2 && v.front() == u'\'' && v.back() == u'\'')
        return v.mid(1, v.size() - 2).replace(QLatin1String("''"), QLatin1String("'"));
    return v;
}

QString quoteValue(const QString& value) {
    const bool bare = !value.contains(u';') && !value.contains(u'=') && value == value.trimmed() &&
                      !value.startsWith(u'"') && !value.startsWith(u'\'');
    if (bare)
        return value;
    if (!value.contains(u'"'))
        return u'"' + value + u'"';
    return u'\'' + QString(value).replace(u'\'', QLatin1String("''")) + u'\'';
}

namespace {

// The spans to mask in a text, its connection strings ended by fieldEnds.
QList<Span> maskedSpans(const QString& text, const QStringList& fieldEnds) {
    QList<Span> masked;
    // Next place of each marker at or after the current position (-1: none left, -2: not
    // looked for yet), so that a long text is read once.
    QList<qsizetype> next(fieldEnds.size(), -2);
    qsizetype pos = 0;
    while (true) {
        qsizetype end = text.size();
        qsizetype markerSize = 0;
        for (qsizetype k = 0; k < fieldEnds.size(); ++k) {
            if (fieldEnds[k].isEmpty() || next[k] == -1)
                continue;
            if (next[k] == -2 || next[k] < pos)
                next[k] = text.indexOf(fieldEnds[k], pos);
            if (next[k] >= 0 && next[k] < end) {
                end = next[k];
                markerSize = fieldEnds[k].size();
            }
        }
        maskSegment(text, pos, end, masked);
        if (markerSize == 0)
            break;
        pos = end + markerSize;
    }
    return masked;
}

// A connection template as the suite's hosts pass it, ";" written "%PV%" and "=" written
// "%EGAL%", decoded; from[i] is where the decoded character i starts in the text (from[size()]
// is the text's end), so that what is masked in the decoded text is masked where it stands.
struct Decoded {
    QString s;
    QList<qsizetype> from;
};

Decoded decodeEscapes(const QString& text) {
    static const QString pv = QStringLiteral("%PV%"), egal = QStringLiteral("%EGAL%");
    Decoded d;
    d.s.reserve(text.size());
    d.from.reserve(text.size() + 1);
    for (qsizetype i = 0; i < text.size();) {
        d.from.append(i);
        if (QStringView(text).mid(i).startsWith(pv)) {
            d.s += u';';
            i += pv.size();
        } else if (QStringView(text).mid(i).startsWith(egal)) {
            d.s += u'=';
            i += egal.size();
        } else {
            d.s += text.at(i++);
        }
    }
    d.from.append(text.size());
    return d;
}

} // namespace

QString maskPasswords(const QString& text, const QStringList& fieldEnds) {
    QList<Span> masked = maskedSpans(text, fieldEnds);
    // A password written in a template's escapes is found once the template is decoded.
    if (text.contains(QLatin1String("%EGAL%"))) {
        const Decoded d = decodeEscapes(text);
        for (const Span& sp : maskedSpans(d.s, fieldEnds))
            masked.append({d.from[sp.first], d.from[sp.second]});
    }
    if (masked.isEmpty())
        return text;
    std::sort(masked.begin(), masked.end());
    QString out;
    out.reserve(text.size());
    qsizetype last = 0;
    for (const Span& sp : masked) {
        if (sp.first < last) { // within (or across the end of) a value already masked
            last = std::max(last, sp.second);
            continue;
        }
        out += QStringView(text).mid(last, sp.first - last);
        out += QStringLiteral("***");
        last = sp.second;
    }
    out += QStringView(text).mid(last);
    return out;
}

} // namespace ado

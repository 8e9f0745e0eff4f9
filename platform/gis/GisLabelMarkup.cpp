/*
 * Turns a label template into lines of styled text in two separate steps. substitute fills in the
 * field places first, then parse scans the result for tags and cuts it into runs, each with its
 * own font and colour; plainText joins those runs again without the styling. The steps share no
 * state and the caller runs them in that order, so tags inside a field's value take effect like
 * tags in the template.
 */
#include "GisLabelMarkup.h"

#include "GisParams.h"

#include <QRegularExpression>
#include <cmath>

namespace gis {

// Matches are searched in templ and not in the growing output, so a value that itself contains
// braces is inserted as it is and not expanded again. A "$" format has no branch of its own and
// takes the plain text one.
QString GisLabelMarkup::substitute(const QString& templ, const FieldReader& read) {
    static const QRegularExpression place(QStringLiteral("\\{([^{}:]+)(?::([^{}]*))?\\}"));
    QString out;
    qsizetype last = 0;
    auto it = place.globalMatch(templ);
    while (it.hasNext()) {
        const auto m = it.next();
        out += templ.mid(last, m.capturedStart() - last);
        // Moved past the place before the value is looked at, so that a null value, which skips
        // the rest of the loop, still removes the place from the text.
        last = m.capturedEnd();
        const QVariant v = read(m.captured(1).trimmed());
        const QString fmt = m.captured(2).trimmed();
        if (!v.isValid() || v.isNull())
            continue;
        if (fmt == QLatin1String("d")) {
            bool ok = false;
            const double d = v.toDouble(&ok);
            // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3. A value that is not a
            // number is shown as its text.
            out += ok ? QString::number(static_cast<qint64>(std::llround(d))) : v.toString();
        } else if (fmt.startsWith(QLatin1Char('f'))) {
            bool ok = false;
            const double d = v.toDouble(&ok);
            // The digits after "f" are the number of decimals: with 3.14159, "f2" gives "3.14". A
            // bare "f" converts an empty text to 0 and gives "3".
            const int decimals = fmt.mid(1).toInt();
            out += ok ? QString::number(d, 'f', decimals) : v.toString();
        } else {
            out += v.toString();
        }
    }
    out += templ.mid(last);
    return out;
}

namespace {
QString attribute(const QString& tag, const char* name) {
    const QRegularExpression re(QStringLiteral("\\b%1\\s*=\\s*(\"([^\"]*)\"|'([^']*)'|([^\\s>]+))")
                                    .arg(QLatin1String(name)),
                                QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(tag);
    if (!m.hasMatch())
        return {};
    // Groups 2 to 4 are the double-quoted, single-quoted and bare forms of the value, and one of
    // them takes part in a match. Testing the start position instead of the text lets NAME=""
    // count as found, with an empty value.
    for (int i = 2; i <= 4; ++i)
        if (m.capturedStart(i) >= 0)
            return m.captured(i);
    return {};
}

// "&amp;" has to come last: "&amp;lt;" must end as the text "&lt;", and decoding the ampersand
// first would turn it into "<".
QString decodeEntities(QString t) {
    t.replace(QLatin1String("&lt;"), QLatin1String("<"));
    t.replace(QLatin1String("&gt;"), QLatin1String(">"));
    t.replace(QLatin1String("&quot;"), QLatin1String("\""));
    t.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return t;
}
} // namespace

QList<GisLabelLine> GisLabelMarkup::parse(const QString& text, const QFont& baseFont,
                                          const QColor& baseColor) {
    struct Style {
        QFont font;
        QColor color;
    };
    // The bottom entry is the base style and is never popped, so last() always has an entry to
    // return.
    QList<Style> fontStack{{baseFont, baseColor}};
    // Nesting depths, not flags: after <B><B></B> the text is still bold. They stop at zero, so a
    // stray closing tag does not cancel a later opening one.
    int bold = 0, italic = 0, underline = 0;
    QList<GisLabelLine> lines{{}};
    QString pending;
    auto current = [&]() {
        Style s = fontStack.last();
        if (bold > 0)
            s.font.setBold(true);
        if (italic > 0)
            s.font.setItalic(true);
        if (underline > 0)
            s.font.setUnderline(true);
        return s;
    };
    // Must run before any change of style or line, because the pending text belongs to the style
    // in force until then. Entities are decoded only here, after the tags have been recognised, so
    // "&lt;B&gt;" shows as "<B>" and does not switch to bold.
    auto flush = [&]() {
        if (pending.isEmpty())
            return;
        const Style s = current();
        lines.last().append(GisLabelRun{decodeEntities(pending), s.font, s.color});
        pending.clear();
    };
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        if (c == QLatin1Char('\n')) {
            flush();
            lines.append(GisLabelLine());
            ++i;
            continue;
        }
        if (c != QLatin1Char('<')) {
            if (c != QLatin1Char('\r'))
                pending += c;
            ++i;
            continue;
        }
        const qsizetype close = text.indexOf(QLatin1Char('>'), i);
        // A "<" with no ">" after it cannot start a tag, so the rest is taken as text and the scan
        // ends.
        if (close < 0) {
            pending += text.mid(i);
            break;
        }
        const QString tag = text.mid(i + 1, close - i - 1).trimmed();
        const QString name = tag.section(QRegularExpression(QStringLiteral("\\s")), 0, 0).toUpper();
        bool known = true;
        if (name == QLatin1String("B") || name == QLatin1String("/B")) {
            flush();
            bold = std::max(0, bold + (name.startsWith(QLatin1Char('/')) ? -1 : 1));
        } else if (name == QLatin1String("I") || name == QLatin1String("/I")) {
            flush();
            italic = std::max(0, italic + (name.startsWith(QLatin1Char('/')) ? -1 : 1));
        } else if (name == QLatin1String("U") || name == QLatin1String("/U")) {
            flush();
            underline = std::max(0, underline + (name.startsWith(QLatin1Char('/')) ? -1 : 1));
        } else if (name == QLatin1String("BR") || name == QLatin1String("BR/")) {
            flush();
            lines.append(GisLabelLine());
        } else if (name == QLatin1String("FONT")) {
            flush();
            Style s = fontStack.last();
            const QString size = attribute(tag, "SIZE");
            const QString face = attribute(tag, "NAME");
            const QString color = attribute(tag, "COLOR");
            bool ok = false;
            const double pt = size.toDouble(&ok);
            // A missing, unreadable or non-positive size keeps the one inherited from the
            // enclosing style.
            if (ok && pt > 0)
                s.font.setPointSizeF(std::min(pt, double(GisMaxFontSize)));
            if (!face.isEmpty())
                s.font.setFamily(face);
            if (!color.isEmpty())
                s.color = color.startsWith(QLatin1Char('#')) ? QColor(color)
                                                             : GisColorFromText(color, s.color);
            // Pushed even when no attribute was usable, so that each </FONT> takes off the entry
            // of its own opening tag.
            fontStack.append(s);
        } else if (name == QLatin1String("/FONT")) {
            flush();
            if (fontStack.size() > 1)
                fontStack.removeLast();
        } else {
            known = false;
        }
        // Copied from the source text, not from the trimmed tag, so it appears exactly as written.
        if (!known)
            pending += text.mid(i, close - i + 1);
        i = close + 1;
    }
    flush();
    return lines;
}

QString GisLabelMarkup::plainText(const QList<GisLabelLine>& lines) {
    QStringList out;
    for (const GisLabelLine& line : lines) {
        QString t;
        for (const GisLabelRun& r : line)
            t += r.text;
        out << t;
    }
    return out.join(QLatin1Char('\n'));
}

} // namespace gis

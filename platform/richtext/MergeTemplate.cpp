// Texts merged from a template written and read once with marks in its fields' places: the rows
// of a list, each the same text with other words.
#include "RichText.h"
#include "RtfModel_p.h"

#include "Cp1252.h"

#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <mutex>

namespace richtext {

// A run read with marks in it: its text around them.
struct TMergeTemplate::TPlace {
    qsizetype block = 0;
    qsizetype row = -1; // -1: a paragraph outside a table
    qsizetype cell = 0, paragraph = 0, run = 0;
    std::vector<QString> texts; // one more than the marks
    std::vector<int> fields;
};

namespace {

const char kMarkStart[] = "QZXJ";
const char kMarkEnd[] = "JXZQ";

int Unit(QChar c) {
    return c.unicode();
}
int Unit(char c) {
    return static_cast<unsigned char>(c);
}
template <typename Text> Text Ascii(const char* s);
template <> QString Ascii<QString>(const char* s) {
    return QString::fromLatin1(s);
}
template <> QByteArray Ascii<QByteArray>(const char* s) {
    return QByteArray(s);
}

// The marks of a set in a text, in order, and the text around them. False when the text holds
// what looks like a mark and is not one of this set's for these fields.
template <typename Text>
bool SplitAtMarks(const Text& text, int set, int fields, std::vector<Text>& pieces,
                  std::vector<int>& found) {
    pieces.clear();
    found.clear();
    const Text start = Ascii<Text>(kMarkStart), end = Ascii<Text>(kMarkEnd);
    const int letter = set ? 'B' : 'A';
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = text.indexOf(start, from);
        if (at < 0)
            break;
        qsizetype p = at + start.size();
        if (p >= text.size() || Unit(text[p]) != letter)
            return false;
        ++p;
        int field = 0;
        const qsizetype digits = p;
        while (p < text.size() && Unit(text[p]) >= '0' && Unit(text[p]) <= '9' && p - digits < 6)
            field = field * 10 + (Unit(text[p++]) - '0');
        if (p == digits || field >= fields || text.mid(p, end.size()) != end)
            return false;
        pieces.push_back(text.mid(from, at - from));
        found.push_back(field);
        from = p + end.size();
    }
    pieces.push_back(text.mid(from));
    return true;
}

// Every table has fixed widths and holds no frame: the layout writes nothing of the text.
bool WrittenAsItIs(const QTextDocument& document) {
    for (QTextFrame* frame : document.rootFrame()->childFrames()) {
        auto* table = qobject_cast<QTextTable*>(frame);
        if (!table || !table->childFrames().isEmpty())
            return false;
        const QList<QTextLength> widths = table->format().columnWidthConstraints();
        if (widths.size() < table->columns())
            return false;
        for (const QTextLength& w : widths)
            if (w.type() != QTextLength::FixedLength)
                return false;
    }
    return true;
}

} // namespace

QString TMergeTemplate::Mark(int field, int set) {
    return QLatin1String(kMarkStart) + QChar(set ? u'B' : u'A') + QString::number(field) +
           QLatin1String(kMarkEnd);
}

bool TMergeTemplate::KeptAsIs(const QString& word) {
    if (word.isEmpty())
        return false;
    for (QChar ch : word) {
        const char16_t u = ch.unicode();
        if (u >= 0x20 && u < 0x7F)
            continue; // written as it is, the specials after a backslash
        // written as \'xx and read back; not the C1 controls, nor what takes the code page's
        // place (\uN), nor what a document makes a paragraph or a line of
        const int b = u >= 0xA0 ? rtl::unicodeToCp1252(u) : -1;
        if (b < 0x80 || b > 0xFF || rtl::cp1252ToUnicode(static_cast<unsigned char>(b)) != u)
            return false;
    }
    return true;
}

TMergeTemplate::TMergeTemplate(const TRichText& marked0, const TRichText& marked1, int fields) {
    if (fields <= 0 || !WrittenAsItIs(*marked0.m_document) ||
        !WrittenAsItIs(*marked1.m_document))
        return;
    const QByteArray rtf = marked0.Rtf();
    std::vector<QByteArray> pieces0, pieces1;
    std::vector<int> fields0, fields1;
    if (!SplitAtMarks(rtf, 0, fields, pieces0, fields0) ||
        !SplitAtMarks(marked1.Rtf(), 1, fields, pieces1, fields1) || pieces1 != pieces0 ||
        fields1 != fields0 || !ReadMarked(rtf, fields))
        return;
    // what is visible besides the fields' words
    std::vector<QString> around;
    std::vector<int> found;
    if (!SplitAtMarks(marked0.PlainText(), 0, fields, around, found) || found != m_fields) {
        m_read.reset();
        return;
    }
    for (const QString& text : around)
        for (QChar ch : text)
            m_visible = m_visible || VisibleCharacter(ch);
    Publish(rtf, fields);
}

TMergeTemplate::TMergeTemplate(const QByteArray& marked, int fields) {
    ReadMarked(marked, fields);
}

bool TMergeTemplate::ReadMarked(const QByteArray& rtf, int fields) {
    m_read.reset();
    m_places.clear();
    if (!SplitAtMarks(rtf, 0, fields, m_pieces, m_fields))
        return false;
    auto read = std::make_shared<RtfContent>(ParseRtfContent(rtf));
    // each mark written is read in a run of text, in the same order
    std::vector<int> order;
    bool misread = false;
    auto runs = [&](const RtfParagraph& paragraph, TPlace where) {
        for (qsizetype r = 0; r < paragraph.runs.size(); ++r) {
            const RtfRun& run = paragraph.runs[r];
            if (!run.text.contains(QLatin1String(kMarkStart)))
                continue;
            if (run.kind != RtfRun::Text) {
                misread = true;
                return;
            }
            where.run = r;
            if (!SplitAtMarks(run.text, 0, fields, where.texts, where.fields)) {
                misread = true;
                return;
            }
            order.insert(order.end(), where.fields.begin(), where.fields.end());
            m_places.push_back(where);
        }
    };
    for (qsizetype b = 0; b < read->blocks.size(); ++b) {
        const RtfBlock& block = read->blocks[b];
        TPlace where;
        where.block = b;
        if (!block.table) {
            runs(block.paragraph, where);
            continue;
        }
        for (qsizetype r = 0; r < block.table->rows.size(); ++r)
            for (qsizetype c = 0; c < block.table->rows[r].contents.size(); ++c) {
                const RtfCell& cell = block.table->rows[r].contents[c];
                for (qsizetype p = 0; p < cell.paragraphs.size(); ++p) {
                    where.row = r;
                    where.cell = c;
                    where.paragraph = p;
                    runs(cell.paragraphs[p], where);
                }
            }
    }
    if (misread || order != m_fields) {
        m_places.clear();
        return false;
    }
    m_read = std::move(read);
    return true;
}

TMergeTemplate::~TMergeTemplate() = default;

bool TMergeTemplate::Merge(const QStringList& words, QByteArray& rtf,
                           std::shared_ptr<const RtfContent>& read) const {
    if (!m_read)
        return false;
    bool visible = m_visible;
    std::vector<QByteArray> written(size_t(words.size()));
    qsizetype size = 0;
    for (const QByteArray& piece : m_pieces)
        size += piece.size();
    for (int f : m_fields) {
        if (f >= words.size())
            return false;
        QByteArray& w = written[size_t(f)];
        if (w.isEmpty()) {
            const QString& word = words[f];
            if (!KeptAsIs(word))
                return false;
            // as the plain text of a document gives it: a no-break space is a blank
            for (QChar ch : word)
                visible = visible || (ch != QChar::Nbsp && VisibleCharacter(ch));
            w = RtfText(word, false);
        }
        size += w.size();
    }
    if (!visible)
        return false;
    rtf.clear();
    rtf.reserve(size);
    rtf += m_pieces[0];
    for (size_t i = 0; i < m_fields.size(); ++i) {
        rtf += written[size_t(m_fields[i])];
        rtf += m_pieces[i + 1];
    }
    read = Substituted(words);
    return true;
}

std::shared_ptr<const RtfContent> TMergeTemplate::Substituted(const QStringList& words) const {
    auto content = std::make_shared<RtfContent>(*m_read);
    std::vector<bool> ownTable(size_t(content->blocks.size()), false);
    for (const TPlace& place : m_places) {
        QString text = place.texts[0];
        for (size_t i = 0; i < place.fields.size(); ++i) {
            text += words[place.fields[i]];
            text += place.texts[i + 1];
        }
        RtfBlock& block = content->blocks[place.block];
        RtfParagraph* paragraph = &block.paragraph;
        if (place.row >= 0) {
            if (!ownTable[size_t(place.block)]) {
                block.table = std::make_shared<RtfTable>(*block.table);
                ownTable[size_t(place.block)] = true;
            }
            paragraph = &block.table->rows[place.row].contents[place.cell].paragraphs[place.paragraph];
        }
        paragraph->runs[place.run].text = std::move(text);
    }
    return content;
}

namespace {

// A word as written between two pieces of a template's text: printable ASCII, the specials
// after a backslash, the rest of the code page as \'xx. Empty when it is written otherwise.
QString WrittenWord(const char* at, qsizetype size) {
    QString word;
    word.reserve(size);
    for (qsizetype i = 0; i < size; ++i) {
        const unsigned char c = static_cast<unsigned char>(at[i]);
        if (c != '\\') {
            word += QChar(char16_t(c));
            continue;
        }
        if (i + 1 >= size)
            return {};
        const char next = at[i + 1];
        if (next == '\\' || next == '{' || next == '}') {
            word += QChar(char16_t(next));
            ++i;
        } else if (next == '\'' && i + 3 < size) {
            bool ok = false;
            const int b = QByteArray(at + i + 2, 2).toInt(&ok, 16);
            if (!ok)
                return {};
            word += rtl::cp1252ToUnicode(static_cast<unsigned char>(b));
            i += 3;
        } else {
            return {};
        }
    }
    return word;
}

// The marked texts of the templates made lately, for the threads that draw their rows: bytes
// only, each thread reads them into its own formats.
struct TPublished {
    std::mutex lock;
    std::vector<std::pair<QByteArray, int>> texts;
    quint64 made = 0;
};

TPublished& Published() {
    static TPublished published;
    return published;
}

} // namespace

void TMergeTemplate::Publish(const QByteArray& marked, int fields) {
    TPublished& p = Published();
    std::lock_guard<std::mutex> l(p.lock);
    for (const auto& known : p.texts)
        if (known.first == marked && known.second == fields)
            return;
    if (p.texts.size() >= 16)
        p.texts.erase(p.texts.begin());
    p.texts.emplace_back(marked, fields);
    ++p.made;
}

std::vector<std::pair<QByteArray, int>> TMergeTemplate::PublishedSince(quint64& seen) {
    TPublished& p = Published();
    std::lock_guard<std::mutex> l(p.lock);
    if (p.made == seen)
        return {};
    seen = p.made;
    return p.texts;
}

bool TMergeTemplate::Recognize(const QByteArray& rtf, std::shared_ptr<const RtfContent>& read) const {
    if (!m_read || !rtf.startsWith(m_pieces.front()) || !rtf.endsWith(m_pieces.back()))
        return false;
    const qsizetype tail = rtf.size() - m_pieces.back().size();
    QStringList words;
    std::vector<bool> seen;
    qsizetype at = m_pieces.front().size();
    for (size_t i = 0; i < m_fields.size(); ++i) {
        const QByteArray& next = m_pieces[i + 1];
        const qsizetype end = i + 1 == m_fields.size() ? tail : rtf.indexOf(next, at);
        if (end < at || end > tail)
            return false;
        const QString word = WrittenWord(rtf.constData() + at, end - at);
        // written again the same: this is the template's text with these words
        if (!KeptAsIs(word) || RtfText(word, false) != QByteArrayView(rtf.constData() + at, end - at))
            return false;
        const int f = m_fields[i];
        if (words.size() <= f) {
            while (words.size() <= f)
                words.append(QString());
            seen.resize(size_t(f) + 1, false);
        }
        if (seen[size_t(f)] && words[f] != word)
            return false;
        words[f] = word;
        seen[size_t(f)] = true;
        at = end + next.size();
    }
    if (at != rtf.size())
        return false;
    read = Substituted(words);
    return true;
}

} // namespace richtext

// RTF to QTextDocument: a tokenizer over the bytes, a group stack of character and paragraph
// state, and an intermediate list of paragraphs and tables built into the document at the end.
#include "RichText.h"
#include "RtfModel_p.h"

#include "Cp1252.h"
#include "RtlPicture.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <cstring>
#include <iterator>
#include <string_view>
#include <unordered_set>

namespace richtext {
namespace {

// The destination decides what Char does with a character and which words Word accepts. It is part
// of State, so a nested group starts with its parent's destination and a closing brace brings the
// former one back.
enum class Dest {
    Text,
    FontTable,
    ColorTable,
    Skip,
    Pict,
    FieldInst,
    FieldResult,
    ListTable,    // \listtable
    LevelText,    // \leveltext of a list level
    ListOverride, // \listoverridetable
    ListText,     // \listtext, \pntext: the item's bullet or number as written
    StyleSheet,   // \stylesheet: the fonts of the paragraph styles
    ShapeInst,    // \*\shpinst: a shape's properties, of which only its picture is read
    ShapeName,    // \sn of a shape property
    ShapePicture  // \sv of the property pib: the shape's picture
};

// A paragraph style's font and size (-1 where it sets none) and the style it is based on.
struct StyleFont {
    int font = -1, size = -1, basedOn = -1;
};

// One side of the table cell being defined. The colour is an index into the colour table, turned
// into a QColor when \cellx ends the definition. A width of -1 differs from 0: a border style may
// still fill in a default for the first but not for the second.
struct Border {
    int width = -1; // -1 unset
    int colour = 0;
};

// What a brace saves and restores: the reader copies the top state at "{" and drops it at "}".
// Anything that must outlive a group, such as a half-built picture or field, is kept in Reader
// instead.
struct State {
    Dest dest = Dest::Text;
    QTextCharFormat chr;
    int fontIndex = -1;
    int uc = 1;
    bool inField = false;
};

// The properties of the paragraph being read. The reader holds a single one outside the group
// stack, so a closing brace does not change it. It carries over from one paragraph to the next
// until \pard resets it.
struct ParaState {
    QTextBlockFormat block;
    bool inTable = false;
    int list = 0, level = 0;
};

// A field from \field to the end of its group. Instruction and result arrive in separate nested
// groups, so both are gathered here and FinishField decides at the end whether they make an
// insertion point or plain runs.
struct FieldBuild {
    QString inst;        // the decoded instruction
    RtfParagraph result; // runs of the result
    // The format at \field to begin with, replaced by that of the first character of the result
    // when there is one.
    QTextCharFormat fieldFormat;
    bool hasResultFormat = false;
    int depth = 0; // group depth of the field group
};

// Lengths read from a file are held within the largest page a word processor makes (22 inches):
// a longer one has no meaning on a page and would overflow the layout's lengths.
constexpr int kMaxLength = 31680;
// For lengths that may be negative, such as the first-line indent of a hanging paragraph: -360
// stays -360, while 40000 becomes 31680.
int Length(int twips) {
    return qBound(-kMaxLength, twips, kMaxLength);
}
// For lengths that have no meaning below zero, such as the space before a paragraph or a border
// width: -20 becomes 0.
int Extent(int twips) {
    return qBound(0, twips, kMaxLength);
}
// A table's edges may lie wider than a page (a table made on a wide layout), not without bound:
// Qt lays a fixed column of more than some 300,000 twips out at its narrowest.
constexpr int kMaxEdge = 150000;
int Edge(int twips) {
    return qBound(-kMaxEdge, twips, kMaxEdge);
}

// A drawn object (\shp, or a group of them \shpgrp): its picture is the value of its property
// pib, or else what its result (\shprslt) holds.
struct ShapeBuild {
    QString property; // the name of the property being read
    bool pictured = false; // a picture of it was read, or told of
    // The number of states on the stack when the shape began. EndGroup compares it with the
    // current number to know which closing brace ends the shape; the depths of fields and pictures
    // work the same way.
    int depth = 0;
};

// A picture while its group is read. Its data comes as hexadecimal digits or as raw bytes after
// \bin. The sizes stay 0 when the file gives none, and FinishPicture then works them out from the
// decoded image.
struct PictBuild {
    QByteArray hex;
    QByteArray bin;
    int picw = 0, pich = 0, goalw = 0, goalh = 0, scalex = 100, scaley = 100;
    bool supported = true;
    int depth = 0;
};


// A control word, tested against literals by its length first: a text is thousands of words,
// each tested against tens of literals.
struct ControlName {
    QByteArrayView text; // into the bytes read: a word costs no allocation
    template <size_t N>
    bool operator==(const char (&literal)[N]) const {
        // N counts the literal's closing zero, hence N - 1: "par" has N = 4 and is compared over 3
        // bytes. The size is tested first, so memcmp reads nothing past a shorter word.
        return text.size() == qsizetype(N - 1) && std::memcmp(text.constData(), literal, N - 1) == 0;
    }
};

// Reads the bytes once from start to end. Parse splits them into braces, control words and
// characters; Word and Char act on them by the destination on top of the stack; finished
// paragraphs and tables go into m_content. An object reads one text: Parse moves the content out
// at the end.
class Reader {
public:
    explicit Reader(const QByteArray& data) : m_data(data) {}

    RtfContent Parse() {
        // The base state stands for text outside any group. EndGroup refuses to remove it, so St()
        // has a state to return throughout the parse.
        m_states.push_back(State());
        m_para.block = QTextBlockFormat();
        while (m_pos < m_data.size()) {
            const char c = m_data[m_pos];
            if (c == '{') {
                ++m_pos;
                m_states.push_back(m_states.back());
                if (m_states.back().dest == Dest::Skip)
                    continue;
            } else if (c == '}') {
                ++m_pos;
                EndGroup();
            } else if (c == '\\') {
                ControlWord();
            } else if (c == '\r' || c == '\n') {
                // Bare line ends in RTF only break up the source and are not text. This also lets
                // the hexadecimal digits of a picture run over many lines.
                ++m_pos;
            } else {
                ++m_pos;
                // Char gets the character and also its byte, since picture data is tested by byte
                // while text needs the Unicode character.
                Char(rtl::cp1252ToUnicode(static_cast<unsigned char>(c)),
                     static_cast<unsigned char>(c));
            }
        }
        // A text cut short leaves groups open. Closing them here still finishes a picture, field
        // or shape that was being read in one of them.
        while (m_states.size() > 1)
            EndGroup();
        // A \shp outside any group has depth 1, which EndGroup does not close, so it is finished
        // here.
        if (m_shape)
            FinishShape();
        // The last paragraph may lack its \par. Whatever m_current holds becomes a block, even
        // with no runs. This must come before the last CloseTable, which closes a table the flush
        // may have left.
        FlushParagraph(false);
        CloseTable();
        // Paragraphs refer to lists by \ls and the list table is keyed by \listid. The two are
        // joined here, so that the users of the content need one lookup; an override whose list is
        // not known is left out.
        for (auto it = m_overrides.cbegin(); it != m_overrides.cend(); ++it)
            if (m_lists.contains(it.value()))
                m_content.lists.insert(it.key(), m_lists.value(it.value()));
        return std::move(m_content);
    }

private:
    State& St() { return m_states.back(); }

    void EndGroup() {
        // A closing brace too many is ignored, which keeps the base state on the stack.
        if (m_states.size() <= 1)
            return;
        const int depth = int(m_states.size());
        const Dest dest = St().dest;
        if (dest == Dest::ColorTable) {
            // a colour table ends with its last ";"
        }
        // These steps come before the pop because they need the state and depth of the group that
        // ends. The picture goes first: it adds its run to an open field and marks an open shape
        // as pictured, which must be done before either of them is finished.
        if (m_pict && m_pict->depth == depth)
            FinishPicture();
        if (m_field && m_field->depth == depth)
            FinishField();
        if (m_shape && m_shape->depth == depth)
            FinishShape();
        m_states.pop_back();
    }

    // ---- tokens
    void ControlWord() {
        ++m_pos; // backslash
        if (m_pos >= m_data.size())
            return;
        const char c = m_data[m_pos];
        // The cast matters where char is signed: a byte above 127 would be passed to isalpha as a
        // negative number, which is undefined.
        if (!std::isalpha(static_cast<unsigned char>(c))) {
            ++m_pos;
            ControlSymbol(c);
            return;
        }
        const qsizetype start = m_pos;
        while (m_pos < m_data.size() && std::isalpha(static_cast<unsigned char>(m_data[m_pos])))
            ++m_pos;
        // A view into m_data, valid as long as the bytes are. They are not changed during the
        // parse.
        const QByteArrayView word(m_data.constData() + start, m_pos - start);
        bool hasParam = false;
        int param = 0;
        if (m_pos < m_data.size() &&
            (m_data[m_pos] == '-' || std::isdigit(static_cast<unsigned char>(m_data[m_pos])))) {
            const bool negative = m_data[m_pos] == '-';
            if (negative)
                ++m_pos;
            // digits past the int range are read and held at its bound
            qlonglong value = 0;
            while (m_pos < m_data.size() &&
                   std::isdigit(static_cast<unsigned char>(m_data[m_pos]))) {
                value = qMin<qlonglong>(value * 10 + (m_data[m_pos] - '0'), 2147483647LL);
                hasParam = true;
                ++m_pos;
            }
            // The bound is symmetric, from -2147483647 to 2147483647, so a parameter can be
            // negated or given to qAbs without overflow.
            param = int(negative ? -value : value);
        }
        // One blank after a word ends it and is not text; a second one is. "\b  x" gives a bold "
        // x".
        if (m_pos < m_data.size() && m_data[m_pos] == ' ')
            ++m_pos;
        Word({word}, hasParam, param);
    }

    // Handles a backslash followed by something other than a letter. Escaped characters go to Char
    // like ordinary ones, so they too end up where the current destination sends them.
    void ControlSymbol(char c) {
        switch (c) {
        case '\\':
        case '{':
        case '}':
            Char(QChar::fromLatin1(c), static_cast<unsigned char>(c));
            break;
        case '~':
            Char(QChar(0x00A0), 0xA0);
            break;
        case '-':
            // Marks a place where a word may be broken. It is dropped, so the text holds no
            // invisible character there.
            break; // optional hyphen
        case '_':
            Char(QChar(0x2011), '-');
            break;
        case '*':
            // Returns before the reset at the end, since the mark must last until the next control
            // word, where Word takes it up.
            m_starPending = true;
            return;
        case '\'': {
            if (m_pos + 2 <= m_data.size()) {
                bool ok = false;
                // Two hexadecimal digits give one code-page byte: \'e9 is 233, "é" in code page
                // 1252. If the pair is not a number it is passed over and adds nothing.
                const int v = m_data.mid(m_pos, 2).toInt(&ok, 16);
                m_pos += 2;
                if (ok)
                    Char(rtl::cp1252ToUnicode(static_cast<unsigned char>(v)), v);
            }
            break;
        }
        case '\r':
        case '\n':
            // A backslash at the end of a line means \par. With a "\r\n" pair the "\n" that is
            // left is skipped by the main loop, so one paragraph ends and not two.
            Word({QByteArrayView("par")}, false, 0);
            break;
        default:
            break;
        }
        m_starPending = false;
    }

    // Tells the destinations whose text is no part of the body even when no \* precedes them. Word
    // gives them Dest::Skip, which nested groups inherit, so the whole group is dropped.
    static bool IsDestination(const ControlName& w) {
        static const char* const skipped[] = {"info",
                                              "header",
                                              "footer",
                                              "headerl",
                                              "headerr",
                                              "headerf",
                                              "footerl",
                                              "footerr",
                                              "footerf",
                                              "footnote",
                                              "nonshppict",
                                              "revtbl",
                                              "rsidtbl",
                                              "generator",
                                              "xmlnstbl",
                                              "themedata",
                                              "colorschememapping",
                                              "latentstyles",
                                              "datastore",
                                              "pgdsctbl",
                                              "filetbl",
                                              "object",
                                              "bkmkstart",
                                              "bkmkend",
                                              "pn",
                                              "fldtype",
                                              "listname",
                                              "levelnumbers",
                                              "listpicture"};
        // std::hash reads no byte past the word, which Qt's vector hash of a view does.
        static const std::unordered_set<std::string_view> names(std::begin(skipped),
                                                                std::end(skipped));
        return names.count(std::string_view(w.text.constData(), size_t(w.text.size()))) > 0;
    }

    // Sends a word to the handler of the current destination, or on to Formatting when no
    // destination claims it. The order of the tests matters: words that files write with \*, such
    // as \shppict, \listtable and \fldinst, must be recognised before the test that skips unknown
    // starred groups.
    void Word(const ControlName& w, bool hasParam, int p) {
        // The mark applies to one word, so it is taken and cleared before anything can return.
        const bool star = m_starPending;
        m_starPending = false;
        State& s = St();
        if (s.dest == Dest::Skip)
            return;
        // Inside a picture the words describe its size and data. Sent further down, they could
        // change the format of the text around it.
        if (s.dest == Dest::Pict) {
            PictWord(w, hasParam, p);
            return;
        }
        // Applies inside an open shape. Elsewhere the word falls through to the starred test
        // below, and its group is skipped.
        if (w == "shpinst" && m_shape) {
            s.dest = Dest::ShapeInst;
            return;
        }
        if (s.dest == Dest::ShapeInst || s.dest == Dest::ShapeName) {
            if (w == "sn") {
                s.dest = Dest::ShapeName;
                m_shape->property.clear();
            } else if (w == "sv") {
                // A shape property is written as a name (\sn) and then a value (\sv), so the name
                // is complete by now. The value is read for pib; the others, such as colours and
                // positions, are skipped.
                s.dest = m_shape->property.trimmed() == QLatin1String("pib") ? Dest::ShapePicture
                                                                              : Dest::Skip;
            } else if (w == "shptxt") {
                s.dest = Dest::Skip; // a text box's text
            }
            return;
        }
        // In the value of pib only \pict leads anywhere. Other words must not reach Formatting.
        if (s.dest == Dest::ShapePicture && w != "pict")
            return;
        // destinations
        if (w == "fonttbl") {
            s.dest = Dest::FontTable;
            return;
        }
        if (w == "colortbl") {
            s.dest = Dest::ColorTable;
            m_content.colours.clear();
            // Holds until a word of the entry is read. An entry that is just ";" is then stored as
            // an invalid colour, meaning automatic.
            m_colourDefault = true;
            return;
        }
        if (w == "pict") {
            s.dest = Dest::Pict;
            m_pict = std::make_unique<PictBuild>();
            // The word sits inside the group that was opened for it, so this is the depth of the
            // picture's own group. Char compares against it to leave out the text of nested
            // groups.
            m_pict->depth = int(m_states.size());
            return;
        }
        if (w == "shppict")
            return; // its picture is read
        if (w == "shp" || w == "shpgrp") {
            // Shapes inside a group of shapes belong to the outermost one. The group then gives at
            // most one warning, and none if any of its shapes held a picture.
            if (!m_shape) {
                m_shape = std::make_unique<ShapeBuild>();
                m_shape->depth = int(m_states.size());
            }
            return;
        }
        if (w == "shprslt") {
            // the same picture again, for the readers that do not read shapes
            if (m_shape && m_shape->pictured)
                s.dest = Dest::Skip;
            return;
        }
        // lists: the table of list formats, the \ls numbers that paragraphs use, and the item
        // texts written before each paragraph
        if (w == "listtable") {
            s.dest = Dest::ListTable;
            return;
        }
        if (w == "listoverridetable") {
            s.dest = Dest::ListOverride;
            return;
        }
        if (w == "listtext" || w == "pntext") {
            s.dest = Dest::ListText;
            // Kept apart from the paragraph until FlushParagraph knows whether a list supplies the
            // number. Both words come before the starred test, since \pntext is written with \*.
            m_listText = RtfParagraph();
            return;
        }
        if (s.dest == Dest::ListTable || s.dest == Dest::LevelText) {
            ListTableWord(w, hasParam, p);
            return;
        }
        if (s.dest == Dest::ListOverride) {
            // An override names its list first and its own number after, so the \listid is
            // remembered until \ls arrives: \listid100 \ls2 maps 2 to 100.
            if (w == "listid" && hasParam)
                m_overrideList = p;
            else if (w == "ls" && hasParam)
                m_overrides.insert(p, m_overrideList);
            return;
        }
        if (s.dest == Dest::ListText) {
            if (w == "tab")
                Char(QChar('\t'), '\t');
            else if (w == "u" && hasParam) {
                Char(QChar(char16_t(p < 0 ? p + 65536 : p)), '?');
                SkipFallback(s.uc);
            } else if (w == "bullet")
                Char(QChar(0x2022), 0x95);
            else if (w == "uc" && hasParam)
                s.uc = qMax(0, p);
            return;
        }
        if (w == "field") {
            // One field is built at a time. A \field inside another starts no build of its own,
            // and what it shows goes into the result of the outer one.
            if (!m_field) {
                m_field = std::make_unique<FieldBuild>();
                m_field->depth = int(m_states.size());
                m_field->fieldFormat = s.chr;
            }
            return;
        }
        if (w == "fldinst") {
            s.dest = m_field ? Dest::FieldInst : Dest::Skip;
            return;
        }
        if (w == "fldrslt") {
            // With no open field the destination is left alone, so the result is read as ordinary
            // text.
            if (m_field) {
                s.dest = Dest::FieldResult;
            }
            return;
        }
        // RTF's rule for \*: a reader that does not know the word ignores its group. In a font
        // table this drops \*\falt, whose alternative name would otherwise be added to the font's.
        if (IsDestination(w) || (star && s.dest != Dest::FieldInst)) {
            s.dest = Dest::Skip;
            return;
        }
        if (w == "stylesheet") {
            s.dest = Dest::StyleSheet;
            m_style = {};
            m_styleIndex = -1;
            return;
        }
        if (s.dest == Dest::StyleSheet) {
            StyleSheetWord(w, hasParam, p);
            return;
        }
        if (s.dest == Dest::FontTable) {
            if (w == "f" && hasParam)
                m_fontIndex = p;
            return;
        }
        if (s.dest == Dest::ColorTable) {
            // Any word makes the entry a real colour, so \red0\green0\blue0; is black and not
            // automatic.
            m_colourDefault = false;
            if (w == "red")
                m_colour.setRed(qBound(0, p, 255));
            else if (w == "green")
                m_colour.setGreen(qBound(0, p, 255));
            else if (w == "blue")
                m_colour.setBlue(qBound(0, p, 255));
            return;
        }
        if (s.dest == Dest::FieldInst) {
            if (w == "tab")
                m_field->inst += ' ';
            return;
        }
        Formatting(w, hasParam, p);
    }

    // Fills m_listBuild as the words come: \list empties it, \listlevel adds a level and the words
    // after it set that level.
    void ListTableWord(const ControlName& w, bool hasParam, int p) {
        State& s = St();
        if (w == "list") {
            m_listBuild = RtfList();
        } else if (w == "listlevel") {
            m_listBuild.levels.append(RtfListLevel());
        } else if (w == "listid" && hasParam) {
            // RTF writes the \listid of a list after its levels, so the list is stored complete at
            // this point.
            m_lists.insert(p, m_listBuild);
        } else if (m_listBuild.levels.isEmpty()) {
            // The branches below use levels.last(), which needs at least one level.
            return;
        } else if ((w == "levelnfc" || w == "levelnfcn") && hasParam) {
            m_listBuild.levels.last().nfc = p;
        } else if (w == "leveltext") {
            s.dest = Dest::LevelText;
            m_listBuild.levels.last().text.clear();
        } else if (w == "li" && hasParam) {
            m_listBuild.levels.last().left = p;
        } else if (w == "fi" && hasParam) {
            m_listBuild.levels.last().first = p;
        } else if (w == "u" && hasParam && s.dest == Dest::LevelText) {
            Char(QChar(char16_t(p < 0 ? p + 65536 : p)), '?');
            SkipFallback(s.uc);
        } else if (w == "uc" && hasParam) {
            s.uc = qMax(0, p);
        }
    }

    // Only paragraph styles (\s) are kept; character, section and table styles are not.
    void StyleSheetWord(const ControlName& w, bool hasParam, int p) {
        // The words of one style definition fill m_style until its ";", where Char stores it. The
        // mark -2 makes Char drop the definition, so a character style numbered 10 cannot replace
        // paragraph style 10.
        if (w == "s" && hasParam)
            m_styleIndex = p;
        else if (w == "cs" || w == "ds" || w == "ts" || w == "tsrowd")
            m_styleIndex = -2;
        else if (w == "f" && hasParam)
            m_style.font = p;
        else if (w == "fs" && hasParam && p > 0)
            m_style.size = qMin(p, 3276);
        else if (w == "sbasedon" && hasParam)
            m_style.basedOn = p;
    }

    // The font and size a paragraph style gives, through the styles it is based on.
    void ApplyStyle(int index, QTextCharFormat& f) {
        int font = -1, size = -1;
        // The limit of 16 steps ends a chain of styles that refer back to one another. A basedOn
        // of -1 ends it earlier, as no style is stored under that number.
        for (int depth = 0; depth < 16 && m_styles.contains(index); ++depth) {
            const StyleFont& style = m_styles[index];
            if (font < 0)
                font = style.font;
            if (size < 0)
                size = style.size;
            if (style.basedOn == index)
                break;
            index = style.basedOn;
        }
        const QString family = font >= 0 ? m_content.fonts.value(font) : QString();
        if (!family.isEmpty()) {
            f.setFontFamilies({family});
            St().fontIndex = font;
        }
        // RTF gives sizes in half-points.
        if (size > 0)
            f.setFontPointSize(size / 2.0);
    }

    // Gives an invalid colour for index 0 and for one outside the table, which callers take as no
    // colour of its own: \cf0 clears the foreground. The table must have been read before the text
    // that uses it.
    QColor Colour(int index) const {
        if (index <= 0 || index >= m_content.colours.size())
            return QColor();
        return m_content.colours[index];
    }

    // Applies a word of the body text. Character words change the state on top of the stack and
    // end with the group; paragraph and table words change members of the reader and stay in force
    // until another word changes them.
    void Formatting(const ControlName& w, bool hasParam, int p) {
        State& s = St();
        QTextCharFormat& f = s.chr;
        QTextBlockFormat& b = m_para.block;
        // A toggle word without a number switches on, and with 0 off: \b and \b1 are bold, \b0 is
        // not.
        const bool on = !hasParam || p != 0;
        // characters
        if (w == "plain") {
            f = QTextCharFormat();
            s.fontIndex = -1;
        } else if (w == "b")
            f.setFontWeight(on ? QFont::Bold : QFont::Normal);
        else if (w == "i")
            f.setFontItalic(on);
        else if (w == "ul" || w == "uld" || w == "uldb" || w == "ulw" || w == "uldash")
            f.setFontUnderline(on);
        else if (w == "ulnone")
            f.setFontUnderline(false);
        else if (w == "strike")
            f.setFontStrikeOut(on);
        else if (w == "fs" && hasParam && p > 0)
            f.setFontPointSize(qMin(p, 3276) / 2.0); // 1,638 points at most, as Word
        else if (w == "s" && hasParam)
            ApplyStyle(p, f);
        else if (w == "f" && hasParam) {
            s.fontIndex = p;
            const QString family = m_content.fonts.value(p);
            // A font number missing from the table leaves the former family in place.
            if (!family.isEmpty())
                f.setFontFamilies({family});
        } else if (w == "cf") {
            const QColor c = Colour(p);
            if (c.isValid())
                f.setForeground(c);
            else
                f.clearForeground();
        } else if (w == "cb" || w == "highlight" || w == "chcbpat") {
            const QColor c = Colour(p);
            if (c.isValid())
                f.setBackground(c);
            else
                f.clearBackground();
        } else if (w == "super")
            f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
        else if (w == "sub")
            f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
        else if (w == "nosupersub")
            f.setVerticalAlignment(QTextCharFormat::AlignNormal);
        else if (w == "protect") {
            if (on)
                f.setProperty(ProtectedText, true);
            else
                f.clearProperty(ProtectedText);
        } else if (w == "uc" && hasParam)
            s.uc = qMax(0, p);
        else if (w == "u" && hasParam) {
            Char(QChar(char16_t(p < 0 ? p + 65536 : p)), '?');
            SkipFallback(s.uc);
        }
        // paragraphs
        else if (w == "pard") {
            // Paragraph properties last until this word. It clears table and list membership too,
            // so \intbl and \ls must be given again after it.
            b = QTextBlockFormat();
            m_para.inTable = false;
            m_para.list = m_para.level = 0;
        } else if (w == "ls" && hasParam)
            m_para.list = qMax(0, p);
        else if (w == "ilvl" && hasParam)
            m_para.level = qBound(0, p, 8); else if (w == "par") {
            FlushParagraph(m_para.inTable);
        } else if (w == "sect" || w == "page") {
            // The break itself is not kept: it ends the paragraph as \par does.
            FlushParagraph(m_para.inTable);
        } else if (w == "line")
            Char(QChar(QChar::LineSeparator), '\n');
        else if (w == "tab")
            Char(QChar('\t'), '\t');
        else if (w == "emdash")
            Char(QChar(0x2014), 0x97);
        else if (w == "endash")
            Char(QChar(0x2013), 0x96);
        else if (w == "bullet")
            Char(QChar(0x2022), 0x95);
        else if (w == "lquote")
            Char(QChar(0x2018), 0x91);
        else if (w == "rquote")
            Char(QChar(0x2019), 0x92);
        else if (w == "ldblquote")
            Char(QChar(0x201C), 0x93);
        else if (w == "rdblquote")
            Char(QChar(0x201D), 0x94);
        else if (w == "ql")
            b.setAlignment(Qt::AlignLeft);
        else if (w == "qc")
            b.setAlignment(Qt::AlignHCenter);
        else if (w == "qr")
            b.setAlignment(Qt::AlignRight);
        else if (w == "qj")
            b.setAlignment(Qt::AlignJustify);
        else if (w == "li")
            b.setLeftMargin(Length(p));
        else if (w == "ri")
            b.setRightMargin(Length(p));
        else if (w == "fi")
            b.setTextIndent(Length(p));
        else if (w == "sb")
            b.setTopMargin(Extent(p));
        else if (w == "sa")
            b.setBottomMargin(Extent(p));
        else if (w == "sl") {
            // \sl and \slmult depend on each other, so both are remembered and the height is set
            // again after either word. \sl360 first gives a minimum of 360 twips; \slmult1 after
            // it turns that into 150 per cent.
            m_lineSpacing = Length(p);
            ApplyLineSpacing();
        } else if (w == "slmult") {
            m_lineMultiple = on;
            ApplyLineSpacing();
        } else if (w == "tx" && hasParam) {
            auto tabs = b.tabPositions();
            tabs.append(QTextOption::Tab(Extent(p), QTextOption::LeftTab));
            b.setTabPositions(tabs);
        } else if (w == "cbpat") {
            const QColor c = Colour(p);
            if (c.isValid())
                b.setBackground(c);
        } else if (w == "intbl")
            m_para.inTable = true;
        // tables
        else if (w == "trowd") {
            // Starts a new row definition but leaves the cells read so far alone. A row that
            // brings no \trowd of its own keeps the last definition.
            m_rowDef = RtfRow();
            m_cellBorders = {};
            // With no side chosen the border words below do nothing, so a border given before the
            // first \clbrdr word does not reach a cell.
            m_borderSide = -1;
        } else if (w == "trgaph")
            m_rowDef.gap = Extent(p);
        else if (w == "trleft")
            m_rowDef.left = Edge(p);
        else if (w == "clbrdrt")
            m_borderSide = 0;
        else if (w == "clbrdrl")
            m_borderSide = 1;
        else if (w == "clbrdrb")
            m_borderSide = 2;
        else if (w == "clbrdrr")
            m_borderSide = 3;
        else if (w == "brdrs" || w == "brdrth" || w == "brdrdb" || w == "brdrdot" ||
                 w == "brdrdash") {
            // A border style without a width gets 15 twips, one pixel at 96 dpi. A width already
            // given stays: \brdrw30\brdrs is 30 wide, and \brdrs\brdrw30 is too.
            if (m_borderSide >= 0 && m_cellBorders[m_borderSide].width < 0)
                m_cellBorders[m_borderSide].width = 15;
        } else if (w == "brdrnone" || w == "brdrnil") {
            if (m_borderSide >= 0)
                m_cellBorders[m_borderSide].width = 0;
        } else if (w == "brdrw") {
            if (m_borderSide >= 0)
                m_cellBorders[m_borderSide].width = Extent(p);
        } else if (w == "brdrcf") {
            if (m_borderSide >= 0)
                m_cellBorders[m_borderSide].colour = p;
        } else if (w == "clcbpat") {
            m_cellShading = p;
        } else if (w == "cellx") {
            // \cellx closes the definition of a cell: the borders and shading read before it
            // belong to this cell and are then reset, so the next cell does not inherit them.
            RtfCellDef def;
            def.right = Edge(p);
            for (int i = 0; i < 4; ++i) {
                // A side that was not mentioned has width -1, which becomes 0 here: no border.
                def.border[i] = qMax(0, m_cellBorders[i].width);
                def.borderColour[i] = Colour(m_cellBorders[i].colour);
            }
            def.shading = Colour(m_cellShading);
            m_rowDef.cells.append(def);
            m_cellBorders = {};
            m_borderSide = -1;
            m_cellShading = 0;
        } else if (w == "cell") {
            // Flushes even when there is no text, so an empty cell still has one paragraph and
            // keeps its place in the row.
            FlushParagraph(true);
            m_rowCells.append(std::move(m_cell));
            m_cell = RtfCell();
        } else if (w == "row") {
            EndRow();
        }
    }

    // Chooses how Qt reads the line height. A multiple is counted in 240ths of a line, so 480
    // gives 200 per cent. Otherwise the sign decides: -300 is exactly 300 twips, 300 is at least
    // 300.
    void ApplyLineSpacing() {
        QTextBlockFormat& b = m_para.block;
        if (m_lineSpacing == 0 || m_lineSpacing == 1000) {
            b.setLineHeight(0, QTextBlockFormat::SingleHeight);
        } else if (m_lineMultiple) {
            b.setLineHeight(qAbs(m_lineSpacing) * 100.0 / 240.0,
                            QTextBlockFormat::ProportionalHeight);
        } else if (m_lineSpacing < 0) {
            b.setLineHeight(-m_lineSpacing, QTextBlockFormat::FixedHeight);
        } else {
            b.setLineHeight(m_lineSpacing, QTextBlockFormat::MinimumHeight);
        }
    }

    void SkipFallback(int count) {
        // The characters that stand in for a \u character, a \'xx escape counting as one.
        while (count > 0 && m_pos < m_data.size()) {
            const char c = m_data[m_pos];
            // A brace or another control word ends the fallback early. Skipping a brace would
            // upset the group stack.
            if (c == '{' || c == '}')
                return;
            if (c == '\\') {
                if (m_pos + 1 < m_data.size() && m_data[m_pos + 1] == '\'') {
                    m_pos += 4;
                } else {
                    return;
                }
            } else if (c == '\r' || c == '\n') {
                // Line ends are not text, so they are passed without being counted.
                ++m_pos;
                continue;
            } else {
                ++m_pos;
            }
            --count;
        }
    }

    // The one way for characters into the content, whether they come from plain bytes, escapes or
    // words such as \emdash. The same character may be body text, part of a font name or nothing,
    // by the destination.
    void Char(QChar ch, int byte) {
        State& s = St();
        switch (s.dest) {
        case Dest::Skip:
            return;
        case Dest::StyleSheet:
            if (ch == u';') {
                if (m_styleIndex != -2) // a style without \s is style 0
                    m_styles.insert(qMax(0, m_styleIndex), m_style);
                m_style = {};
                m_styleIndex = -1;
            }
            return;
        case Dest::FontTable:
            if (ch == u';') {
                // The name is complete at ";". It is stored under the last \f number; without one
                // it is dropped.
                if (m_fontIndex >= 0)
                    m_content.fonts.insert(m_fontIndex, m_fontName.trimmed());
                m_fontName.clear();
            } else {
                m_fontName += ch;
            }
            return;
        case Dest::ColorTable:
            if (ch == u';') {
                // In \colortbl;\red255; the first ";" stores an invalid colour as index 0 and the
                // second stores red as index 1. Going back to black afterwards makes a component
                // that is not given count as 0.
                m_content.colours.append(m_colourDefault ? QColor() : m_colour);
                m_colour = QColor(0, 0, 0);
                m_colourDefault = true;
            }
            return;
        case Dest::ListTable:
        case Dest::ListOverride:
        case Dest::ShapeInst:
        case Dest::ShapePicture:
            return;
        case Dest::ShapeName:
            m_shape->property += ch;
            return;
        case Dest::LevelText:
            if (!m_listBuild.levels.isEmpty())
                m_listBuild.levels.last().text += ch;
            return;
        case Dest::ListText:
            // The item text keeps its own format, since it may become the start of the paragraph.
            AppendText(m_listText, ch, s.chr);
            return;
        case Dest::Pict:
            // the picture's own group only: the text of nested groups (\*\picprop's property
            // names and values, \*\blipuid) is not picture data
            if (int(m_states.size()) == m_pict->depth && std::isxdigit(byte))
                m_pict->hex += char(byte);
            return;
        case Dest::FieldInst:
            m_field->inst += ch;
            return;
        case Dest::FieldResult:
            // The first character settles the format of the field, because an insertion point has
            // one format for the whole of its text.
            if (!m_field->hasResultFormat) {
                m_field->fieldFormat = s.chr;
                m_field->hasResultFormat = true;
            }
            AppendText(m_field->result, ch, s.chr);
            return;
        case Dest::Text:
            if (m_field && s.dest == Dest::Text && int(m_states.size()) > m_field->depth) {
                // text directly inside the field group after the instruction: our result group
                if (!m_field->hasResultFormat) {
                    m_field->fieldFormat = s.chr;
                    m_field->hasResultFormat = true;
                }
                AppendText(m_field->result, ch, s.chr);
                return;
            }
            AppendText(m_current, ch, s.chr);
            return;
        }
    }

    // Adds to the last run while the format stays the same, so a run is a stretch of equally
    // formatted text. A change of format, or an image or insertion point before it, starts a new
    // run.
    static void AppendText(RtfParagraph& para, QChar ch, const QTextCharFormat& f) {
        if (!para.runs.isEmpty() && para.runs.back().kind == RtfRun::Text &&
            para.runs.back().format == f) {
            para.runs.back().text += ch;
            return;
        }
        RtfRun run;
        run.kind = RtfRun::Text;
        run.text = ch;
        run.format = f;
        para.runs.append(run);
    }

    // ---- pictures
    void PictWord(const ControlName& w, bool hasParam, int p) {
        PictBuild& pb = *m_pict;
        if (w == "picw")
            pb.picw = p;
        else if (w == "pich")
            pb.pich = p;
        else if (w == "picwgoal")
            pb.goalw = p;
        else if (w == "pichgoal")
            pb.goalh = p;
        else if (w == "picscalex")
            pb.scalex = p;
        else if (w == "picscaley")
            pb.scaley = p;
        else if (w == "bin" && hasParam && p > 0) {
            // The bytes after \bin are raw and may contain braces or backslashes, so they are
            // taken by count and m_pos jumps over them. A count beyond the end of the data is cut
            // to what is left.
            const qsizetype n = qMin<qsizetype>(p, m_data.size() - m_pos);
            pb.bin += m_data.mid(m_pos, n);
            m_pos += n;
        } else if (m_starPending) {
            // ignorable destinations inside \pict (\*\blipuid)
        }
        (void)hasParam;
    }

    void FinishPicture() {
        // Taking the picture out leaves m_pict null on every path, including the early return
        // below.
        std::unique_ptr<PictBuild> pb = std::move(m_pict);
        if (m_shape)
            m_shape->pictured = true;
        // Raw bytes take precedence over hexadecimal digits if a picture has both.
        QByteArray bytes = pb->bin.isEmpty() ? QByteArray::fromHex(pb->hex) : pb->bin;
        QImage image;
        if (bytes.isEmpty() || (image = rtl::ReadBoundedPicture(bytes)).isNull()) {
            m_content.warnings << QStringLiteral("Une image du texte n'a pas pu être lue (%1) : "
                                                 "elle n'est pas affichée.")
                                      .arg(bytes.isEmpty() ? QStringLiteral("aucune donnée")
                                                           : QStringLiteral("format non reconnu"));
            return;
        }
        RtfRun run;
        run.kind = RtfRun::Image;
        run.imageBytes = bytes;
        // in double: a size times a scale overflows an int; a picture larger than a page is
        // made smaller, in its proportions, to fit one
        const double pw = pb->picw > 0 ? pb->picw : image.width();
        const double ph = pb->pich > 0 ? pb->pich : image.height();
        // The goal size is in twips; without it, pixels count 15 twips each. A picture of 200 by
        // 100 pixels with both scales at 50 comes out 1500 by 750 twips.
        double width = (pb->goalw > 0 ? pb->goalw : pw * 15.0) * qMax(1, pb->scalex) / 100.0;
        double height = (pb->goalh > 0 ? pb->goalh : ph * 15.0) * qMax(1, pb->scaley) / 100.0;
        const double larger = qMax(width, height);
        if (larger > kMaxLength) {
            // Both sides shrink by one factor: 63360 by 15840 becomes 31680 by 7920.
            width *= kMaxLength / larger;
            height *= kMaxLength / larger;
        }
        // At least one twip, so that a very flat picture does not lose a side to rounding or
        // scaling.
        run.imageWidth = qMax(1.0, width);
        run.imageHeight = qMax(1.0, height);
        run.format = St().chr;
        Target().runs.append(run);
    }

    // Inside a field a picture belongs to the result and moves into the paragraph with it when the
    // field ends.
    RtfParagraph& Target() { return m_field ? m_field->result : m_current; }

    // A shape that gave no picture is not shown: the reader is told.
    void FinishShape() {
        std::unique_ptr<ShapeBuild> shape = std::move(m_shape);
        if (!shape->pictured)
            m_content.warnings << QStringLiteral("Une image du texte n'a pas pu être lue (forme "
                                                 "sans image) : elle n'est pas affichée.");
    }

    // ---- fields
    void FinishField() {
        std::unique_ptr<FieldBuild> fb = std::move(m_field);
        ParsedInstruction pi = ParseInstruction(fb->inst);
        const QString name = PictureReference(fb->inst);
        if (!name.isNull())
            m_content.pictureReferences << name;
        QString resultText;
        for (const RtfRun& r : fb->result.runs)
            if (r.kind == RtfRun::Text)
                resultText += r.text;
        // Any other field is replaced by its result: a link, for example, stays as the text it
        // showed, with its formats and pictures, and its instruction is dropped.
        if (!pi.insertPoint) {
            for (const RtfRun& r : fb->result.runs)
                m_current.runs.append(r);
            return;
        }
        RtfRun run;
        run.kind = RtfRun::InsertPoint;
        run.ipKind = pi.kind;
        run.ipCommand = pi.command;
        run.ipTag = pi.tag;
        run.text =
            pi.bracketed ? QStringLiteral("[") + resultText + QStringLiteral("]") : resultText;
        run.format = fb->fieldFormat;
        m_current.runs.append(run);
    }

    // ---- paragraphs and tables
    void FlushParagraph(bool inTable) {
        m_current.format = m_para.block;
        // An item of a known list gets its bullet or number from the list; otherwise the text
        // written for it stays at the start of the paragraph.
        if (m_para.list > 0 && m_overrides.contains(m_para.list) &&
            m_lists.contains(m_overrides.value(m_para.list))) {
            m_current.list = m_para.list;
            m_current.level = m_para.level;
        } else if (!m_listText.runs.isEmpty()) {
            m_current.runs = m_listText.runs + m_current.runs;
        }
        m_listText = RtfParagraph();
        if (inTable) {
            m_cell.paragraphs.append(std::move(m_current));
        } else {
            // A paragraph outside a table ends the table before it. The table has to be added
            // first, or the two would change places in the document.
            CloseTable();
            RtfBlock block;
            block.paragraph = std::move(m_current);
            m_content.blocks.append(std::move(block));
        }
        m_current = RtfParagraph();
    }

    // Joins the cells read so far with the row definition. The two lists are filled separately, by
    // \cell and by \cellx, and nothing here makes their lengths equal.
    void EndRow() {
        // Text after the last \cell would otherwise run into the next row, so it gets a cell of
        // its own.
        if (!m_current.runs.isEmpty()) {
            FlushParagraph(true);
            m_rowCells.append(std::move(m_cell));
            m_cell = RtfCell();
        }
        // A copy: the definition stays for a following row that has no \trowd.
        RtfRow row = m_rowDef;
        row.contents = std::move(m_rowCells);
        m_rowCells.clear();
        if (!m_table) {
            m_table = std::make_unique<RtfTable>();
        }
        m_table->rows.append(std::move(row));
        // After the row, \par makes ordinary paragraphs until \intbl is read again.
        m_para.inTable = false;
    }

    // Ends the table, if there is one, and adds it as a block. Cells left from a row without its
    // \row are first made into a last row, so their text is kept. With nothing pending it does
    // nothing, so it can be called for any paragraph outside a table.
    void CloseTable() {
        if (!m_rowCells.isEmpty() || !m_cell.paragraphs.isEmpty()) {
            if (!m_cell.paragraphs.isEmpty()) {
                m_rowCells.append(std::move(m_cell));
                m_cell = RtfCell();
            }
            EndRow();
        }
        if (!m_table)
            return;
        RtfBlock block;
        // Leaves m_table null, which makes the next EndRow start a new table.
        block.table = std::move(m_table);
        m_content.blocks.append(std::move(block));
    }

    // A reference, not a copy: the bytes must outlive the reader.
    const QByteArray& m_data;
    qsizetype m_pos = 0;
    // The group stack. Its size is the group depth, and it holds at least the base state during
    // the parse.
    std::vector<State> m_states;
    ParaState m_para;
    bool m_starPending = false;
    RtfContent m_content;
    // The paragraph being read; FlushParagraph moves it away and starts an empty one.
    RtfParagraph m_current;
    int m_fontIndex = -1;
    QMap<int, StyleFont> m_styles;
    StyleFont m_style;
    int m_styleIndex = -1; // -1 none given, -2 not a paragraph style
    QString m_fontName;
    QColor m_colour{0, 0, 0};
    bool m_colourDefault = true;
    int m_lineSpacing = 0;
    bool m_lineMultiple = false;
    std::unique_ptr<PictBuild> m_pict;
    std::unique_ptr<FieldBuild> m_field;
    std::unique_ptr<ShapeBuild> m_shape;
    RtfRow m_rowDef;
    std::array<Border, 4> m_cellBorders{};
    // The index into m_cellBorders of the side that the border words apply to, or -1 for none.
    int m_borderSide = -1;
    int m_cellShading = 0;
    RtfCell m_cell;
    // The finished cells of the current row; m_cell holds the paragraphs of the one still open.
    QList<RtfCell> m_rowCells;
    std::unique_ptr<RtfTable> m_table;
    RtfList m_listBuild;
    QMap<int, RtfList> m_lists;  // by \listid
    QMap<int, int> m_overrides;  // \ls to \listid
    int m_overrideList = 0;
    RtfParagraph m_listText;
};

} // namespace

// The picture a field instruction names: INCLUDEPICTURE then the name, in double quotes (a
// backslash escapes the next character) or up to the first blank; switches after it are not
// read. Null for any other instruction.
QString PictureReference(const QString& instruction) {
    const QString s = instruction.trimmed();
    const QString head = s.section(QLatin1Char(' '), 0, 0).toUpper();
    if (head != QLatin1String("INCLUDEPICTURE"))
        return QString();
    QString rest = s.mid(head.size()).trimmed();
    QString name = QStringLiteral("");
    if (rest.startsWith(u'"')) {
        for (qsizetype i = 1; i < rest.size() && rest[i] != u'"'; ++i) {
            // Steps over the backslash and takes the next character as it is, so an escaped quote
            // does not end the name. A backslash as the very last character is kept.
            if (rest[i] == u'\\' && i + 1 < rest.size())
                ++i;
            name += rest[i];
        }
    } else {
        name = rest.section(QLatin1Char(' '), 0, 0);
    }
    return name;
}

// Recognises the two field names that make an insertion point and reads the argument and the
// switches. MERGEFIELD "Name" \k 35 \t 7 \b gives the command Name, the kind "#" (character 35),
// tag 7 and bracketed. For other instructions insertPoint stays false.
ParsedInstruction ParseInstruction(const QString& instruction) {
    ParsedInstruction out;
    QString s = instruction.trimmed();
    const QString head = s.section(QLatin1Char(' '), 0, 0).toUpper();
    if (head != QLatin1String("MERGEFIELD") && head != QLatin1String("INSERTPOINT"))
        return out;
    out.insertPoint = true;
    out.kind = head == QLatin1String("MERGEFIELD") ? QChar(u'@') : QChar(kBoundKind);
    qsizetype i = head.size();
    while (i < s.size() && s[i] == u' ')
        ++i;
    // the argument: quoted with backslash escapes, or up to the first switch
    if (i < s.size() && s[i] == u'"') {
        ++i;
        while (i < s.size() && s[i] != u'"') {
            if (s[i] == u'\\' && i + 1 < s.size())
                ++i;
            out.command += s[i];
            ++i;
        }
        // Passes the closing quote. If it is missing, i lies past the end and mid() gives no
        // switches.
        ++i;
    } else {
        // An unquoted argument may contain blanks, so it runs to a blank followed by a backslash:
        // MERGEFIELD First Name \b gives "First Name".
        qsizetype end = s.indexOf(QLatin1String(" \\"), i);
        if (end < 0)
            end = s.size();
        out.command = s.mid(i, end - i).trimmed();
        i = end;
    }
    // switches
    const QStringList parts = s.mid(i).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (int k = 0; k < parts.size(); ++k) {
        const QString& sw = parts[k];
        if (sw == QLatin1String("\\k") && k + 1 < parts.size()) {
            // Moves on to the value, so that it is not looked at as a switch in the next round. A
            // value that is no number reads as 0, which the range test refuses, and the kind
            // chosen from the field name remains.
            const int code = parts[++k].toInt();
            if (code > 0 && code < 0xFFFF) {
                out.kind = QChar(char16_t(code));
                out.ours = true;
            }
        } else if (sw == QLatin1String("\\t") && k + 1 < parts.size()) {
            // A negative or unreadable tag becomes 0, the same as no tag.
            out.tag = qMax(0, parts[++k].toInt());
        } else if (sw == QLatin1String("\\b")) {
            out.bracketed = true;
        }
    }
    return out;
}

RtfContent ParseRtfContent(const QByteArray& rtf) {
    Reader reader(rtf);
    return reader.Parse();
}

} // namespace richtext

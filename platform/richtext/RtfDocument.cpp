// Building a QTextDocument from what the reader collected, and writing a document back as RTF.
#include "RichText.h"
#include "RtfModel_p.h"

#include "Cp1252.h"
#include "RtlPicture.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

namespace richtext {

// RTF text of a string: specials escaped, non-ASCII as \'xx (lower case), or raw bytes when
// raw is set, and \uN for characters outside the code page.
QByteArray RtfText(const QString& s, bool raw) {
    QByteArray out;
    for (QChar ch : s) {
        const char16_t u = ch.unicode();
        // These three characters are RTF syntax, so a bare one in the text would open a group,
        // close one or start a control word.
        if (u == u'\\' || u == u'{' || u == u'}') {
            out += '\\';
            out += char(u);
        } else if (u == u'\t') {
            // The trailing space ends the control word and belongs to it. Without it, a following
            // letter or digit would be read as part of the word.
            out += "\\tab ";
        } else if (u == QChar::LineSeparator) {
            out += "\\line ";
        } else if (u >= 0x20 && u < 0x80) {
            out += char(u);
        } else {
            const int b = rtl::unicodeToCp1252(u);
            if (b >= 0x20 && b != 0x7F) {
                if (raw) {
                    out += char(b);
                } else {
                    static const char hex[] = "0123456789abcdef";
                    // Two hex digits, high nibble first: byte 0xE9 becomes \'e9.
                    out += "\\'";
                    out += hex[(b >> 4) & 15];
                    out += hex[b & 15];
                }
            } else if (u >= 0x20) {
                out += "\\u" + QByteArray::number(qint16(u)) + "?";
            }
        }
    }
    return out;
}

namespace {

// Prefix of the resource names that Runs gives to pictures. The number added to it keeps the names
// apart within one document.
const QString kImageScheme = QStringLiteral("rtfimage:");

// ---------------------------------------------------------------------------------------------
// Building

class Builder {
public:
    // The cursor starts at the beginning of the document, in the one block that even an empty
    // QTextDocument has.
    explicit Builder(QTextDocument& doc) : m_doc(doc), m_cursor(&doc) {}

    // Walks the blocks in order and keeps the cursor at the end of what has been built. The first
    // paragraph fills the block the document already has, and later ones insert their own. Only a
    // pointer to the lists is kept, so the content must outlive the build.
    void Build(const RtfContent& content) {
        m_lists = &content.lists;
        bool first = true;
        for (const RtfBlock& block : content.blocks) {
            if (block.table) {
                Table(*block.table, first);
                first = false;
                continue;
            }
            // A paragraph after a table starts in the block that follows the table.
            if (!first && !m_afterTable)
                m_cursor.insertBlock();
            // Only the paragraph directly after a table may reuse the block found there. With the
            // flag left set, the next paragraph would run into this one.
            m_afterTable = false;
            Paragraph(block.paragraph);
            first = false;
        }
    }

    // Fills the block the cursor stands in, for body text and table cells alike, so the caller
    // must have moved to an empty block first. ListItem comes after the plain format because it
    // replaces that format with one adjusted for the list.
    void Paragraph(const RtfParagraph& paragraph) {
        m_cursor.setBlockFormat(paragraph.format);
        if (paragraph.list > 0)
            ListItem(paragraph);
        Runs(paragraph.runs);
    }

    // The paragraph joins the document's list of its \ls number and level (items of one list
    // number on, whatever comes between them); the list draws the bullet or the number.
    void ListItem(const RtfParagraph& paragraph) {
        // An unknown list number gives an empty RtfList, and a level beyond the list's own gives a
        // default RtfListLevel, so the paragraph still becomes a list item.
        const RtfList list = m_lists->value(paragraph.list);
        const RtfListLevel level = paragraph.level < list.levels.size()
                                       ? list.levels[paragraph.level]
                                       : RtfListLevel();
        const QTextBlockFormat block = paragraph.format;
        const double indentWidth = m_doc.indentWidth() * FrameScale(); // twips a level
        const int indent = paragraph.level + 1;
        // The paragraph's own indent wins. The indent of the list level counts only where the
        // paragraph sets none.
        const double left = block.hasProperty(QTextFormat::BlockLeftMargin) ? block.leftMargin()
                                                                            : level.left;
        QTextBlockFormat item = block;
        // Qt moves a list item in by indent times indentWidth on top of its margin, so that share
        // is taken off here and Writer::Block adds it again. With 400 twips a level, a left indent
        // of 720 at level 0 is stored as 320 and written as 320 + 400 = 720. An indent smaller
        // than the list's share is held at 0.
        item.setLeftMargin(qMax(0.0, left - indent * indentWidth));
        item.setTextIndent(0);
        // The first-line indent is kept in a property of its own because the real text indent has
        // just been set to 0. Writer::Block reads it back for \fi.
        item.setProperty(ListItemFirstIndent,
                         block.hasProperty(QTextFormat::TextIndent) ? block.textIndent()
                                                                    : double(level.first));
        m_cursor.setBlockFormat(item);
        // Each level of a list becomes its own QTextList, because a QTextListFormat carries a
        // single indent and style. List 1 at levels 0 and 1 therefore gives two entries here.
        const auto key = qMakePair(paragraph.list, paragraph.level);
        if (QTextList* existing = m_madeLists.value(key)) {
            existing->add(m_cursor.block());
            return;
        }
        QTextListFormat format;
        format.setIndent(indent);
        format.setStyle(ListStyle(level));
        // the text around the number: "(" and ")" in "(1)", "." in "1."
        qsizetype firstHolder = -1, lastHolder = -1;
        // Index 0 of the level text holds its length, so the search starts at 1. Characters below
        // 9 stand for the number of a level. For length 3, "(", 0, ")" both holders are at index
        // 2, so the prefix is mid(1, 1) = "(" and the suffix is mid(3) = ")".
        for (qsizetype i = 1; i < level.text.size(); ++i) {
            if (level.text[i].unicode() < 9) {
                if (firstHolder < 0)
                    firstHolder = i;
                lastHolder = i;
            }
        }
        // 23 is a bullet and 255 means no number, so neither gets text around a number. A level
        // text without a holder leaves the prefix and suffix unset.
        if (level.nfc != 23 && level.nfc != 255 && firstHolder > 0) {
            format.setNumberPrefix(level.text.mid(1, firstHolder - 1));
            QString suffix = level.text.mid(lastHolder + 1);
            if (suffix.endsWith(u';'))
                suffix.chop(1);
            format.setNumberSuffix(suffix);
        }
        // createList makes the current block the first item. The list is remembered so that later
        // paragraphs with the same key join it and continue its numbering.
        m_madeLists.insert(key, m_cursor.createList(format));
    }

    // Number formats 0 to 4 map directly, and Writer::Nfc is the reverse mapping. Any other value
    // is treated as a bullet, and the bullet character decides the shape.
    static QTextListFormat::Style ListStyle(const RtfListLevel& level) {
        switch (level.nfc) {
        case 0:
            return QTextListFormat::ListDecimal;
        case 1:
            return QTextListFormat::ListUpperRoman;
        case 2:
            return QTextListFormat::ListLowerRoman;
        case 3:
            return QTextListFormat::ListUpperAlpha;
        case 4:
            return QTextListFormat::ListLowerAlpha;
        default:
            break;
        }
        // The bullet follows the length character, hence index 1. A level text without one falls
        // back to the round bullet, which ends up as ListDisc below.
        const QChar bullet = level.text.size() > 1 ? level.text[1] : QChar(0x2022);
        if (bullet == QChar(0x25E6) || bullet == u'o' || bullet == QChar(0x25CB))
            return QTextListFormat::ListCircle;
        if (bullet == QChar(0x25AA) || bullet == QChar(0x25A0) || bullet == QChar(0xA7))
            return QTextListFormat::ListSquare;
        return QTextListFormat::ListDisc;
    }

private:
    void Runs(const QList<RtfRun>& runs) {
        for (const RtfRun& run : runs) {
            switch (run.kind) {
            case RtfRun::Text:
                m_cursor.insertText(run.text, run.format);
                break;
            case RtfRun::Image: {
                // The counter goes up before use, so names start at 1 and no two pictures of the
                // document share a resource.
                const QString name = kImageScheme + QString::number(++m_images);
                // The encoded bytes are stored rather than a decoded image, which lets
                // Writer::Image write a PNG or JPEG back without encoding it again.
                m_doc.addResource(QTextDocument::ImageResource, QUrl(name), run.imageBytes);
                QTextImageFormat f;
                // The run's format is merged before name and size are set, so that these three are
                // the values that stand in the end.
                f.merge(run.format);
                f.setName(name);
                // in twips, stored as Qt scales picture sizes onto the twips device
                f.setWidth(run.imageWidth / FrameScale());
                f.setHeight(run.imageHeight / FrameScale());
                m_cursor.insertImage(f);
                break;
            }
            case RtfRun::InsertPoint: {
                int tag = run.ipTag;
                // A tag must be positive and unique in the document. One that is missing or
                // already taken becomes 0 here and gets a new number below. Tags 3, 3 and 0 in the
                // text end up as 3, 1 and 2.
                if (tag <= 0 || m_tags.contains(tag))
                    tag = 0;
                m_pending.append({run, tag});
                QTextCharFormat f = run.format;
                f.setProperty(InsertPointKind, int(run.ipKind.unicode()));
                f.setProperty(InsertPointCommand, run.ipCommand);
                f.setProperty(ProtectedText, true);
                if (tag == 0)
                    tag = NewTag();
                m_tags.insert(tag);
                f.setProperty(InsertPointTag, tag);
                // The type character goes in front of the visible text, and Writer::Field cuts it
                // off again with mid(1). As each tag is unique, two neighbouring insertpoints
                // differ in format and Qt does not join them into one fragment.
                m_cursor.insertText(QString(run.ipKind) + run.text, f);
                break;
            }
            }
        }
    }

    // Finds the smallest positive number not yet in use. It does not reserve it: the caller has to
    // insert it into m_tags before asking again.
    int NewTag() {
        int t = 1;
        while (m_tags.contains(t))
            ++t;
        return t;
    }

    // Makes a grid as wide as the widest row, then fills it cell by cell through Paragraph, moving
    // the shared cursor into each cell. At the end the cursor stands in the block after the table
    // and m_afterTable tells Build so.
    void Table(const RtfTable& table, bool first) {
        int columns = 0;
        for (const RtfRow& row : table.rows)
            columns = qMax(columns, int(qMax(row.cells.size(), row.contents.size())));
        if (columns == 0 || table.rows.isEmpty())
            return;
        // Frame lengths in twips, stored as Qt scales them onto the twips device.
        const double scale = FrameScale();
        QTextTableFormat tf;
        tf.setBorder(0);
        tf.setBorderCollapse(true);
        tf.setCellSpacing(0);
        const RtfRow& r0 = table.rows.first();
        // Gap, left edge and column widths of the whole table come from the first row. Later rows
        // add only their own cell borders, shading and padding.
        tf.setCellPadding(qMax(0, r0.gap) / scale);
        tf.setLeftMargin(qMax(0, r0.left) / scale);
        // The margin above cannot go below 0, so the row's true left edge, which may be negative,
        // is kept unscaled in this property for Writer::Table.
        tf.setProperty(TableRowLeft, r0.left);
        QList<QTextLength> widths;
        int previous = r0.left;
        for (int c = 0; c < columns; ++c) {
            // A cell is defined by its right edge, not its width, so a width is the distance from
            // the previous edge. With a left edge of -108 and right edges of 2000 and 4500, the
            // columns are 2108 and 2500 twips wide. A column the first row does not define gets
            // 1440, which is one inch.
            const int right = c < r0.cells.size() ? r0.cells[c].right : previous + 1440;
            // Right edges that do not increase would give a zero or negative width, so at least
            // one twip is kept.
            widths.append(
                QTextLength(QTextLength::FixedLength, qMax(1, right - previous) / scale));
            previous = right;
        }
        tf.setColumnWidthConstraints(widths);
        tf.setAlignment(Qt::AlignLeft);
        if (!first && !m_afterTable) {
            // the table follows the last paragraph
        }
        QTextTable* t = m_cursor.insertTable(int(table.rows.size()), columns, tf);
        for (int r = 0; r < table.rows.size(); ++r) {
            const RtfRow& row = table.rows[r];
            for (int c = 0; c < columns; ++c) {
                QTextTableCell cell = t->cellAt(r, c);
                QTextTableCellFormat cf = cell.format().toTableCellFormat();
                if (c < row.cells.size()) {
                    const RtfCellDef& d = row.cells[c];
                    // The border arrays run top, left, bottom, right, the same order in which
                    // Writer::Table writes the sides.
                    cf.setTopBorder(d.border[0] / scale);
                    cf.setLeftBorder(d.border[1] / scale);
                    cf.setBottomBorder(d.border[2] / scale);
                    cf.setRightBorder(d.border[3] / scale);
                    // A border without a colour is set to black explicitly. The writer in turn
                    // leaves the colour word out for black.
                    const QColor defaultColour(Qt::black);
                    cf.setTopBorderBrush(d.borderColour[0].isValid() ? d.borderColour[0]
                                                                     : defaultColour);
                    cf.setLeftBorderBrush(d.borderColour[1].isValid() ? d.borderColour[1]
                                                                      : defaultColour);
                    cf.setBottomBorderBrush(d.borderColour[2].isValid() ? d.borderColour[2]
                                                                        : defaultColour);
                    cf.setRightBorderBrush(d.borderColour[3].isValid() ? d.borderColour[3]
                                                                       : defaultColour);
                    cf.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
                    if (d.shading.isValid())
                        cf.setBackground(d.shading);
                } else {
                    // A cell beyond those defined by its row exists only because another row is
                    // wider, so it gets no borders.
                    cf.setTopBorder(0);
                    cf.setLeftBorder(0);
                    cf.setBottomBorder(0);
                    cf.setRightBorder(0);
                }
                cf.setPadding(qMax(0, row.gap) / scale);
                // The format was fetched as a copy, so nothing set above takes effect until it is
                // put back here.
                cell.setFormat(cf);
                if (c >= row.contents.size())
                    continue;
                // A new cell already holds one empty block. The first paragraph fills it, and only
                // the following ones insert a block.
                m_cursor = cell.firstCursorPosition();
                const RtfCell& content = row.contents[c];
                for (int p = 0; p < content.paragraphs.size(); ++p) {
                    if (p > 0)
                        m_cursor.insertBlock();
                    Paragraph(content.paragraphs[p]);
                }
            }
        }
        // Wherever the filling ended, the cursor first goes to the end of the last cell, since
        // only from there does NextBlock leave the table. Qt keeps a block behind each table, so
        // there is one to move to.
        m_cursor = QTextCursor(t->lastCursorPosition());
        m_cursor.movePosition(QTextCursor::NextBlock);
        m_afterTable = true;
    }

    QTextDocument& m_doc;
    QTextCursor m_cursor;
    const QMap<int, RtfList>* m_lists = nullptr;
    // Lists already created, by list number and level. The document owns the QTextList objects,
    // and the map only points to them.
    QMap<QPair<int, int>, QTextList*> m_madeLists;
    QSet<int> m_tags;
    QList<QPair<RtfRun, int>> m_pending;
    int m_images = 0;
    bool m_afterTable = false;
};

// ---------------------------------------------------------------------------------------------
// Writing

class Writer {
public:
    // Entry 0 of both tables is taken from the start: font 0 is the one \deff0 names, and colour 0
    // is the automatic colour.
    explicit Writer(const QTextDocument& doc) : m_doc(doc) {
        m_fonts.append(QStringLiteral("Arial"));
        m_colours.append(QColor()); // automatic
    }

    QByteArray Write() {
        // The body is written first, although it comes last in the file, because writing it fills
        // the font, colour and list tables that the header prints.
        QByteArray body;
        Frame(m_doc.rootFrame(), body);
        QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl";
        for (int i = 0; i < m_fonts.size(); ++i)
            out += "{\\f" + QByteArray::number(i) + "\\fnil " + Text(m_fonts[i], false) + ";}";
        out += "}{\\colortbl;";
        // Colour 0 is the empty entry already written as the lone semicolon after \colortbl, so
        // the loop starts at 1 and the indexes in the body stay right.
        for (int i = 1; i < m_colours.size(); ++i) {
            const QColor& c = m_colours[i];
            out += "\\red" + QByteArray::number(c.red()) + "\\green" +
                   QByteArray::number(c.green()) + "\\blue" + QByteArray::number(c.blue()) + ";";
        }
        out += "}";
        if (!m_lists.isEmpty())
            out += ListTables();
        out += "\n";
        out += body;
        out += "}";
        return out;
    }

private:
    int FontIndex(const QString& family) {
        int i = int(m_fonts.indexOf(family));
        if (i < 0) {
            m_fonts.append(family);
            i = int(m_fonts.size()) - 1;
        }
        return i;
    }
    int ColourIndex(const QColor& colour) {
        const QColor c = colour.toRgb();
        // The search skips entry 0 because an invalid QColor also reports black as its rgb value.
        // Starting at 0 would turn explicit black into the automatic colour. Alpha plays no part
        // in the comparison.
        for (int i = 1; i < m_colours.size(); ++i)
            if (m_colours[i].rgb() == c.rgb())
                return i;
        m_colours.append(c);
        return int(m_colours.size()) - 1;
    }

    // ---- lists: one list of the list table per list of the document, \ls numbers from 1
    int ListNumber(const QTextList* list) {
        // The position plus one is the \ls number, as ParseRtfContent's paragraphs count as list
        // items only above 0. Lists are numbered in the order the body first meets them.
        const int i = int(m_lists.indexOf(list));
        if (i >= 0)
            return i + 1;
        m_lists.append(list);
        return int(m_lists.size());
    }

    static int Nfc(QTextListFormat::Style style) {
        switch (style) {
        case QTextListFormat::ListDecimal:
            return 0;
        case QTextListFormat::ListUpperRoman:
            return 1;
        case QTextListFormat::ListLowerRoman:
            return 2;
        case QTextListFormat::ListUpperAlpha:
            return 3;
        case QTextListFormat::ListLowerAlpha:
            return 4;
        default:
            return 23;
        }
    }

    // Builder::ListStyle recognises these characters, so each bullet style survives being written
    // and read again.
    static QChar Bullet(QTextListFormat::Style style) {
        switch (style) {
        case QTextListFormat::ListCircle:
            return QChar(0x25E6);
        case QTextListFormat::ListSquare:
            return QChar(0x25AA);
        default:
            return QChar(0x2022);
        }
    }

    // Writes a small number as a \'xx byte, as \leveltext and \levelnumbers need for lengths,
    // level numbers and positions: 13 gives \'0d. Only the low eight bits are used.
    static QByteArray Placeholder(int value) {
        static const char hex[] = "0123456789abcdef";
        return QByteArray("\\'") + hex[(value >> 4) & 15] + hex[value & 15];
    }

    QByteArray ListTables() const {
        QByteArray table = "{\\*\\listtable";
        QByteArray overrides = "{\\*\\listoverridetable";
        for (int i = 0; i < m_lists.size(); ++i) {
            const QTextListFormat f = m_lists[i]->format();
            const int n = i + 1;
            // Qt counts list indents from 1 and RTF levels from 0 to 8. Block computes \ilvl with
            // the same formula, and the two must stay alike or items would point to a level that
            // is not theirs.
            const int ilvl = qBound(0, f.indent() - 1, 8);
            table += "{\\list\\listtemplateid" + QByteArray::number(n);
            for (int l = 0; l <= ilvl; ++l) {
                // RTF identifies a level by its position, so the levels above the real one have to
                // be written too, as plain round bullets. A list with indent 3 gets two such
                // levels and then its own style as level 2.
                const QTextListFormat::Style style =
                    l == ilvl ? f.style() : QTextListFormat::ListDisc;
                const int nfc = Nfc(style);
                table += "{\\listlevel\\levelnfc" + QByteArray::number(nfc) +
                         "\\leveljc0\\levelstartat1\\levelfollow0{\\leveltext ";
                QByteArray numbers;
                if (nfc == 23) {
                    table += Placeholder(1) + Text(QString(Bullet(style)), false);
                } else {
                    const QString prefix = l == ilvl ? f.numberPrefix() : QString();
                    const QString suffix = l == ilvl ? f.numberSuffix() : QStringLiteral(".");
                    // The length comes first, then the text with the level number as holder.
                    // Prefix "(" and suffix ")" at level 0 give \'03(\'00), and the position of
                    // the holder, counted from 1, is \'02 in \levelnumbers.
                    table += Placeholder(int(prefix.size() + 1 + suffix.size())) +
                             Text(prefix, false) + Placeholder(l) + Text(suffix, false);
                    numbers = Placeholder(int(prefix.size() + 1));
                }
                // Level 0 is indented by 720 twips, level 1 by 1080 and level 2 by 1440, with the
                // bullet or number hanging 360 to the left.
                table += ";}{\\levelnumbers" + numbers + ";}\\fi-360\\li" +
                         QByteArray::number(720 + 360 * l) + "}";
            }
            // List id and \ls number are the same n for each list, which keeps the override table
            // a plain one-to-one mapping.
            table += "\\listid" + QByteArray::number(n) + "}";
            overrides += "{\\listoverride\\listid" + QByteArray::number(n) +
                         "\\listoverridecount0\\ls" + QByteArray::number(n) + "}";
        }
        return table + "}" + overrides + "}";
    }

    static QByteArray Text(const QString& s, bool raw) { return RtfText(s, raw); }

    QByteArray CharFormat(const QTextCharFormat& f) {
        // \plain resets all character properties, so only what differs from the defaults has to
        // follow.
        QByteArray out = "\\plain";
        const QStringList families = f.fontFamilies().toStringList();
        if (!families.isEmpty())
            out += "\\f" + QByteArray::number(FontIndex(families.first()));
        // RTF counts font sizes in half points: 10.5 points become \fs21.
        if (f.hasProperty(QTextFormat::FontPointSize))
            out += "\\fs" + QByteArray::number(qRound(f.fontPointSize() * 2));
        if (f.fontWeight() >= QFont::DemiBold)
            out += "\\b";
        if (f.fontItalic())
            out += "\\i";
        if (f.fontUnderline())
            out += "\\ul";
        if (f.fontStrikeOut())
            out += "\\strike";
        if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript)
            out += "\\super";
        else if (f.verticalAlignment() == QTextCharFormat::AlignSubScript)
            out += "\\sub";
        if (f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().style() != Qt::NoBrush)
            out += "\\cf" + QByteArray::number(ColourIndex(f.foreground().color()));
        if (f.hasProperty(QTextFormat::BackgroundBrush) && f.background().style() != Qt::NoBrush)
            out += "\\cb" + QByteArray::number(ColourIndex(f.background().color()));
        // The builder marks every insertpoint as protected itself, so for text that carries a tag
        // this is not a setting of its own and is not written.
        if (f.boolProperty(ProtectedText) && !f.hasProperty(InsertPointTag))
            out += "\\protect";
        // The space ends the last control word. Without it, text starting with a digit would be
        // read as that word's number.
        out += ' ';
        return out;
    }

    QByteArray BlockFormat(const QTextBlockFormat& b, bool inTable) {
        QByteArray out = "\\pard";
        if (inTable)
            out += "\\intbl";
        switch (b.alignment() & Qt::AlignHorizontal_Mask) {
        case Qt::AlignHCenter:
            out += "\\qc";
            break;
        case Qt::AlignRight:
            out += "\\qr";
            break;
        case Qt::AlignJustify:
            out += "\\qj";
            break;
        default:
            break;
        }
        // Zero lengths are left out because \pard has already reset them. The values are twips as
        // they stand, without FrameScale, unlike the lengths of tables and pictures.
        auto length = [&](const char* word, double v) {
            if (qRound(v) != 0)
                out += QByteArray("\\") + word + QByteArray::number(qRound(v));
        };
        length("li", b.leftMargin());
        length("ri", b.rightMargin());
        length("fi", b.textIndent());
        length("sb", b.topMargin());
        length("sa", b.bottomMargin());
        switch (b.lineHeightType()) {
        case QTextBlockFormat::ProportionalHeight:
            // With \slmult1 a single line counts as 240, so 150 percent becomes \sl360.
            out += "\\sl" + QByteArray::number(qRound(b.lineHeight() * 240 / 100)) + "\\slmult1";
            break;
        case QTextBlockFormat::FixedHeight:
            // The sign carries the meaning: a negative \sl is an exact line height, a positive
            // one, as in the next case, a minimum.
            out += "\\sl-" + QByteArray::number(qRound(b.lineHeight())) + "\\slmult0";
            break;
        case QTextBlockFormat::MinimumHeight:
            out += "\\sl" + QByteArray::number(qRound(b.lineHeight())) + "\\slmult0";
            break;
        default:
            break;
        }
        for (const QTextOption::Tab& tab : b.tabPositions())
            out += "\\tx" + QByteArray::number(qRound(tab.position));
        if (b.hasProperty(QTextFormat::BackgroundBrush) && b.background().style() != Qt::NoBrush)
            out += "\\cbpat" + QByteArray::number(ColourIndex(b.background().color()));
        out += ' ';
        return out;
    }

    QByteArray Image(const QTextImageFormat& f) {
        const QVariant res = m_doc.resource(QTextDocument::ImageResource, QUrl(f.name()));
        QByteArray bytes;
        QImage image;
        if (res.typeId() == QMetaType::QByteArray) {
            bytes = res.toByteArray();
            // The bytes are decoded only to check that they form a picture and to learn its pixel
            // size. A picture that cannot be read is left out of the output altogether.
            image = rtl::ReadBoundedPicture(bytes);
        } else if (res.canConvert<QImage>()) {
            image = res.value<QImage>();
        }
        if (image.isNull())
            return QByteArray();
        const bool png = bytes.startsWith("\x89PNG");
        const bool jpeg = bytes.startsWith("\xFF\xD8");
        // Anything that is neither PNG nor JPEG, including a resource stored as a QImage, is
        // encoded as PNG into the same byte array. Its old content has to be cleared before the
        // buffer is opened.
        if (!png && !jpeg) {
            QBuffer buffer(&bytes);
            bytes.clear();
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
        }
        // A stored size is scaled back to twips, the reverse of what Builder::Runs did. Without
        // one, a pixel counts as 15 twips, that is 1440 / 96, so 200 pixels become 3000.
        const double w = f.width() > 0 ? f.width() * FrameScale() : image.width() * 15.0;
        const double h = f.height() > 0 ? f.height() * FrameScale() : image.height() * 15.0;
        QByteArray out = "{\\pict";
        out += jpeg ? "\\jpegblip" : "\\pngblip";
        out += "\\picw" + QByteArray::number(image.width()) + "\\pich" +
               QByteArray::number(image.height());
        out += "\\picwgoal" + QByteArray::number(qRound(w)) + "\\pichgoal" +
               QByteArray::number(qRound(h));
        out += "\n";
        const QByteArray hex = bytes.toHex();
        // 128 hex digits are 64 bytes a line. The even number keeps the two digits of a byte
        // together.
        for (qsizetype i = 0; i < hex.size(); i += 128) {
            out += hex.mid(i, 128);
            out += '\n';
        }
        out += "}";
        return out;
    }

    // Escapes the command for the quoted argument of the field instruction. RtfText then escapes
    // the result once more for RTF, so a quote in the command appears in the file as two
    // backslashes and a quote.
    static QString Quote(const QString& command) {
        QString out;
        for (QChar ch : command) {
            if (ch == u'\\' || ch == u'"')
                out += u'\\';
            out += ch;
        }
        return out;
    }

    // Writes an insertpoint as a field whose instruction holds kind, command and tag, and whose
    // result holds the visible text. For kind @ with command Name, tag 3 and text @[Name], the
    // instruction is MERGEFIELD "Name" \k 64 \t 3 \b and the result is Name.
    QByteArray Field(const QTextCharFormat& f, const QString& text) {
        const QChar kind = QChar(char16_t(f.intProperty(InsertPointKind)));
        const QString command = f.stringProperty(InsertPointCommand);
        const int tag = f.intProperty(InsertPointTag);
        QString visible = text.mid(1); // after the type character
        const bool merge = kind == u'@' || kind == u'~' || kind == u'+' || kind == u'*';
        const bool bracketed =
            merge && visible.size() >= 2 && visible.startsWith(u'[') && visible.endsWith(u']');
        // The brackets are dropped from the result and recorded by the \b switch instead.
        if (bracketed)
            visible = visible.mid(1, visible.size() - 2);
        QString inst =
            (merge ? QStringLiteral("MERGEFIELD \"") : QStringLiteral("INSERTPOINT \"")) +
            Quote(command) + QStringLiteral("\" \\k ") + QString::number(kind.unicode()) +
            QStringLiteral(" \\t ") + QString::number(tag) + QStringLiteral(" ");
        if (bracketed)
            inst += QStringLiteral("\\b ");
        QTextCharFormat plain = TRichText::WithoutInsertPoint(f);
        QByteArray out = "{" + CharFormat(plain) + "{\\field{\\*\\fldinst{" + Text(inst, true) +
                         "}}{" + Text(visible, false) + "}}}";
        return out;
    }

    void Block(const QTextBlock& block, QByteArray& out, bool inTable, bool last) {
        if (QTextList* list = block.textList()) {
            // An item: the indents as written, its list, and its bullet or number as text for
            // the readers that do not number lists themselves.
            const QTextListFormat lf = list->format();
            QTextBlockFormat f = block.blockFormat();
            // Adds the share of the list's indent that Builder::ListItem took off, so that \li
            // holds the full distance again.
            f.setLeftMargin(f.leftMargin() + lf.indent() * m_doc.indentWidth() * FrameScale());
            // A list that was not built by ListItem has no stored first-line indent and gets the
            // hanging indent that ListTables uses.
            f.setTextIndent(f.hasProperty(ListItemFirstIndent)
                                ? f.doubleProperty(ListItemFirstIndent)
                                : -360.0);
            out += BlockFormat(f, inTable);
            // These words must come after BlockFormat, because its \pard would reset them. Asking
            // for the number also enters the list for ListTables.
            out += "\\ls" + QByteArray::number(ListNumber(list)) + "\\ilvl" +
                   QByteArray::number(qBound(0, lf.indent() - 1, 8)) + " ";
            const QString item = Nfc(lf.style()) == 23 ? QString(Bullet(lf.style()))
                                                       : list->itemText(block);
            out += "{\\listtext\\pard\\plain " + Text(item, false) + "\\tab}";
        } else {
            out += BlockFormat(block.blockFormat(), inTable);
        }
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            if (!frag.isValid())
                continue;
            const QTextCharFormat f = frag.charFormat();
            if (f.isImageFormat()) {
                // one object replacement character per image
                for (int i = 0; i < frag.length(); ++i)
                    out += Image(f.toImageFormat());
                continue;
            }
            if (f.hasProperty(InsertPointTag)) {
                // One fragment may hold one insertpoint; neighbours with their own tags are
                // separate fragments.
                out += Field(f, frag.text());
                continue;
            }
            // Each fragment gets a group of its own, so its character format ends with the closing
            // brace.
            out += "{" + CharFormat(f) + Text(frag.text(), false) + "}";
        }
        // Inside a table the separators are left to Table, which puts \par between blocks and
        // \cell at the end. In the body, the last block of a frame gets no \par, which would add
        // an empty paragraph on reading.
        if (!last || inTable)
            out += inTable ? "" : "\\par\n";
    }

    // Columns without a fixed width (a table made by hand, a percentage) are written with the
    // width the layout gives them, not a guess.
    QList<int> LaidOutWidths(QTextTable* table) const {
        QList<int> widths;
        QAbstractTextDocumentLayout* layout = m_doc.documentLayout();
        // An empty result is allowed: Table then falls back to 1440 twips a column.
        if (!layout || table->rows() == 0)
            return widths;
        const QRectF frame = layout->frameBoundingRect(table);
        QList<double> starts;
        // A column's width is measured from the left edge of its first-row text to that of the
        // next column, or to the right edge of the table for the last one. Edges at 4 and 204 with
        // the table ending at 500 give 200 and 296.
        for (int c = 0; c < table->columns(); ++c)
            starts << layout->blockBoundingRect(table->cellAt(0, c).firstCursorPosition().block())
                          .left();
        for (int c = 0; c < starts.size(); ++c) {
            const double end = c + 1 < starts.size() ? starts[c + 1] : frame.right();
            widths << qMax(1, qRound(end - starts[c]));
        }
        return widths;
    }

    void Table(QTextTable* table, QByteArray& out) {
        const QTextTableFormat tf = table->format();
        const double scale = FrameScale(); // stored frame lengths to twips
        const QList<QTextLength> widths = tf.columnWidthConstraints();
        // One missing or non-fixed width is enough to have the layout asked. Columns that do have
        // a fixed width still use their own value below.
        bool fixed = widths.size() >= table->columns();
        for (const QTextLength& w : widths)
            fixed = fixed && w.type() == QTextLength::FixedLength;
        const QList<int> laidOut = fixed ? QList<int>() : LaidOutWidths(table);
        const int gap = qRound(tf.cellPadding() * scale);
        for (int r = 0; r < table->rows(); ++r) {
            out += "\\trowd\\trgaph" + QByteArray::number(gap);
            // The stored edge is preferred because it may be negative, which the frame margin made
            // by the builder cannot be.
            const int left = tf.hasProperty(TableRowLeft) ? tf.intProperty(TableRowLeft)
                                                          : qRound(tf.leftMargin() * scale);
            if (left != 0)
                out += "\\trleft" + QByteArray::number(left);
            // \cellx takes right edges, so the widths are added up from the row's left edge. From
            // -108, widths of 2108 and 2500 give 2000 and 4500, the values Builder::Table started
            // from.
            int right = left;
            for (int c = 0; c < table->columns(); ++c) {
                const QTextTableCellFormat cf = table->cellAt(r, c).format().toTableCellFormat();
                auto border = [&](const char* side, double width, const QBrush& brush) {
                    out += QByteArray("\\clbrdr") + side;
                    if (width <= 0) {
                        out += "\\brdrnone";
                        return;
                    }
                    out += "\\brdrs\\brdrw" + QByteArray::number(qRound(width * scale));
                    if (brush.style() != Qt::NoBrush && brush.color() != Qt::black)
                        out += "\\brdrcf" + QByteArray::number(ColourIndex(brush.color()));
                };
                border("t", cf.topBorder(), cf.topBorderBrush());
                border("l", cf.leftBorder(), cf.leftBorderBrush());
                border("b", cf.bottomBorder(), cf.bottomBorderBrush());
                border("r", cf.rightBorder(), cf.rightBorderBrush());
                if (cf.hasProperty(QTextFormat::BackgroundBrush) &&
                    cf.background().style() != Qt::NoBrush)
                    out += "\\clcbpat" + QByteArray::number(ColourIndex(cf.background().color()));
                const int w = c < widths.size() && widths[c].type() == QTextLength::FixedLength
                                  ? qRound(widths[c].rawValue() * scale)
                              : c < laidOut.size() ? laidOut[c]
                                                   : 1440;
                right += w;
                out += "\\cellx" + QByteArray::number(right);
            }
            out += "\n";
            for (int c = 0; c < table->columns(); ++c) {
                const QTextTableCell cell = table->cellAt(r, c);
                // For a merged cell, cellAt returns the same cell at each position it covers. Its
                // content is written only at its top left, and the other positions get an empty
                // cell, so that the row has as many \cell as \cellx.
                if (cell.row() != r || cell.column() != c) {
                    out += "\\pard\\intbl\\cell ";
                    continue;
                }
                QTextFrame::iterator it = cell.begin();
                bool firstBlock = true;
                for (; !it.atEnd(); ++it) {
                    if (it.currentBlock().isValid()) {
                        // The break comes before each further block rather than after each one,
                        // since \cell itself ends the last paragraph.
                        if (!firstBlock)
                            out += "\\par ";
                        Block(it.currentBlock(), out, true, true);
                        firstBlock = false;
                    }
                }
                out += "\\cell ";
            }
            out += "\\row\n";
        }
        // Resets \intbl, which would otherwise carry over and draw the text that follows into the
        // table.
        out += "\\pard ";
    }

    void Frame(QTextFrame* frame, QByteArray& out) {
        // The items are collected first so that the loop below can tell which one is the last.
        QList<QTextFrame::iterator> items;
        for (QTextFrame::iterator it = frame->begin(); !it.atEnd(); ++it)
            items.append(it);
        for (int i = 0; i < items.size(); ++i) {
            const QTextFrame::iterator& it = items[i];
            const bool last = i == items.size() - 1;
            if (QTextFrame* child = it.currentFrame()) {
                // A table is also a QTextFrame, so it has to be recognised before the general
                // case. Other frames have no form of their own here and their content is written
                // in line.
                if (auto* table = qobject_cast<QTextTable*>(child))
                    Table(table, out);
                else
                    Frame(child, out);
            } else if (it.currentBlock().isValid()) {
                Block(it.currentBlock(), out, false, last);
            }
        }
    }

    const QTextDocument& m_doc;
    QStringList m_fonts;
    QList<QColor> m_colours;
    // The index plus one is the \ls number used in the body, so entries may only be appended.
    QList<const QTextList*> m_lists;
};

// Tests for the RTF opening after any leading blanks. Input that is too short gives a shorter
// slice and therefore false.
bool LooksLikeRtf(const QByteArray& bytes) {
    qsizetype i = 0;
    while (i < bytes.size() &&
           (bytes[i] == ' ' || bytes[i] == '\r' || bytes[i] == '\n' || bytes[i] == '\t'))
        ++i;
    return bytes.mid(i, 5) == "{\\rtf";
}

} // namespace

QStringList PictureReferences(const QByteArray& rtf) {
    // Most texts hold no such field: no second full reading for them.
    if (!LooksLikeRtf(rtf) || !rtf.toUpper().contains("INCLUDEPICTURE"))
        return {};
    return ParseRtfContent(rtf).pictureReferences;
}

bool ReadRtf(QTextDocument& document, const QByteArray& rtf, QStringList* warnings) {
    // Whatever the document held is dropped first, and the twips layout is in place before content
    // measured in twips goes in.
    document.clear();
    UseTwipsLayout(document);
    const bool isRtf = LooksLikeRtf(rtf);
    const RtfContent content = isRtf ? ParseRtfContent(rtf) : RtfContent();
    // Built with the layout held back (a null page size), then laid out once, on demand.
    const QSizeF page = document.pageSize();
    document.setPageSize(QSizeF(0, 0));
    // The edit block belongs to the document, not to this cursor, so it also spans the changes the
    // builder makes with its own cursor.
    QTextCursor batch(&document);
    batch.beginEditBlock();
    if (isRtf) {
        Builder builder(document);
        builder.Build(content);
    } else {
        // Input that is not RTF is taken as plain cp1252 text, in which each line feed starts a
        // new paragraph.
        QString text = rtl::fromCp1252(rtf);
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        batch.insertText(text);
    }
    batch.endEditBlock(); // the frames of the tables are known from here on
    // A negative result means that nothing was cut. The limit is applied before the page size is
    // put back, so the layout that follows sees only the shortened text. A page without a width
    // falls back to the document's text width.
    const int cut =
        KeepWithinLayoutLimit(document, page.width() > 0 ? page.width() : document.textWidth());
    document.setPageSize(page);
    // The list is optional and is added to, not replaced. The text is cut even when no list was
    // passed.
    if (warnings) {
        *warnings += content.warnings;
        if (cut >= 0)
            warnings->append(QStringLiteral("Le texte est trop long pour être mis en page (plus "
                                            "de 140 mètres) : il a été coupé au caractère %1.")
                                 .arg(cut));
    }
    // False means that the input was read as plain text, not that reading failed: the document is
    // filled either way.
    return isRtf;
}

QByteArray WriteRtf(const QTextDocument& document) {
    // A writer gathers the tables of one document, so each call needs a new one.
    Writer writer(document);
    return writer.Write();
}

} // namespace richtext

/*
 * Checks the reading of RTF into a TRichText and its writing back: attributes, tables, lists,
 * pictures, styles, damaged input and very long texts. The usual pattern is to read a text, write
 * it, read the result into a second object and compare, and where the bytes of two writings are
 * equal nothing known to the writer was lost in between. Fixture files hold what a word processor
 * saves, and the other inputs are short texts in the code. Pictures or text that cannot be kept
 * are expected to show up in Warnings while the rest is still read.
 */
#include "RichText.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextList>
#include <QTextTable>
#include <gtest/gtest.h>

using namespace richtext;

namespace {

// Gives the format at the first place the text is found, so a word that occurs more than once must
// be sought by its first occurrence.
QTextCharFormat FormatAtText(TRichText& rt, const QString& text) {
    const int at = rt.Find(text);
    EXPECT_GE(at, 0) << text.toStdString();
    return rt.CharAttributesAt(at);
}

// Encodes a picture of one colour in memory, so the tests need no file for it.
QByteArray PngBytes(int w, int h, QColor colour) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

TEST(Rtf, ReadsCharacterAndParagraphAttributes) {
    TRichText rt;
    ASSERT_TRUE(rt.SetRtf(
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman Times New Roman;}}"
        "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"
        "\\pard\\qc\\li567\\sb120 {\\f1\\fs28\\b Gras} {\\i\\cf1 rouge} {\\ul\\cb2 fond}"
        "\\par\\pard\\qr \\'e9t\\'e9 \\u8364? fin\\par}"));
    // The last \par closes its paragraph and opens an empty one, hence the line end after "fin".
    EXPECT_EQ(rt.PlainText(),
              QString::fromUtf8("Gras rouge fond\n\xc3\xa9t\xc3\xa9 \xe2\x82\xac fin\n"));
    const QTextCharFormat bold = FormatAtText(rt, "Gras");
    EXPECT_EQ(bold.fontWeight(), QFont::Bold);
    EXPECT_EQ(bold.fontPointSize(), 14.0);
    EXPECT_EQ(bold.fontFamilies().toStringList().value(0), "Times New Roman");
    const QTextCharFormat red = FormatAtText(rt, "rouge");
    EXPECT_TRUE(red.fontItalic());
    EXPECT_EQ(red.foreground().color(), QColor(255, 0, 0));
    EXPECT_TRUE(FormatAtText(rt, "fond").fontUnderline());
    EXPECT_EQ(FormatAtText(rt, "fond").background().color(), QColor(0, 0, 255));
    const QTextBlock first = rt.Document().begin();
    EXPECT_EQ(first.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    // Paragraph margins are held in twips just as \li and \sb give them, unlike the lengths of
    // tables, which need FrameScale.
    EXPECT_EQ(first.blockFormat().leftMargin(), 567);
    EXPECT_EQ(first.blockFormat().topMargin(), 120);
    // \pard resets the paragraph, so neither the centring nor the indent of the first one carries
    // over.
    EXPECT_EQ(first.next().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
}

TEST(Rtf, RoundTripKeepsTextAttributesAndTables) {
    TRichText rt;
    rt.SetRtf("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1 Courier "
              "New;}}{\\colortbl;\\red0\\green128\\blue0;}"
              "\\pard\\qj\\fi-200\\li400\\sl360\\slmult1\\tx1000 {\\f1\\fs20\\strike "
              "barr\\'e9}\\tab {\\super 2}\\line suite\\par"
              "\\trowd\\trgaph50\\clbrdrt\\brdrs\\brdrw30\\clbrdrb\\brdrs\\brdrw15\\cellx2000\\clbr"
              "drl\\brdrs\\brdrw15\\brdrcf1\\cellx5000"
              "\\pard\\intbl A1\\cell\\pard\\intbl B1\\par B1bis\\cell\\row"
              "\\trowd\\cellx2000\\cellx5000\\pard\\intbl A2\\cell\\pard\\intbl B2\\cell\\row"
              "\\pard apr\\'e8s\\par}");
    const QString text = rt.PlainText();
    const QByteArray once = rt.Rtf();
    TRichText back;
    ASSERT_TRUE(back.SetRtf(once));
    EXPECT_EQ(back.PlainText(), text);
    // Writing the text read back gives the same bytes, so a text does not drift however often it
    // is saved and loaded.
    EXPECT_EQ(back.Rtf(), once) << once.constData();

    ASSERT_EQ(back.TableCount(), 1);
    QTextTable* table = back.Table(0);
    EXPECT_EQ(table->rows(), 2);
    EXPECT_EQ(table->columns(), 2);
    const auto widths = table->format().columnWidthConstraints();
    const double scale = FrameScale(); // stored frame lengths to twips
    EXPECT_EQ(qRound(widths[0].rawValue() * scale), 2000);
    // \cellx gives the right edge of a cell, not its width: the edges 2000 and 5000 make columns
    // of 2000 and 3000.
    EXPECT_EQ(qRound(widths[1].rawValue() * scale), 3000);
    const QTextTableCellFormat a1 = table->cellAt(0, 0).format().toTableCellFormat();
    EXPECT_EQ(qRound(a1.topBorder() * scale), 30);
    EXPECT_EQ(qRound(a1.bottomBorder() * scale), 15);
    // A1 was given just a top and a bottom border, and the left one of B1 must not spread to it.
    EXPECT_EQ(a1.leftBorder(), 0);
    const QTextTableCellFormat b1 = table->cellAt(0, 1).format().toTableCellFormat();
    EXPECT_EQ(qRound(b1.leftBorder() * scale), 15);
    EXPECT_EQ(b1.leftBorderBrush().color(), QColor(0, 128, 0));
    // The cell holds two paragraphs, so the whole content is selected; the text of its first block
    // alone would miss "B1bis".
    QTextCursor b1Cursor = table->cellAt(0, 1).firstCursorPosition();
    b1Cursor.setPosition(table->cellAt(0, 1).lastCursorPosition().position(),
                         QTextCursor::KeepAnchor);
    EXPECT_EQ(b1Cursor.selectedText(), QString("B1") + QChar::ParagraphSeparator + "B1bis");

    const QTextCharFormat strike = FormatAtText(back, QString::fromUtf8("barr\xc3\xa9"));
    EXPECT_TRUE(strike.fontStrikeOut());
    EXPECT_EQ(strike.fontFamilies().toStringList().value(0), "Courier New");
    EXPECT_EQ(strike.fontPointSize(), 10.0);
    EXPECT_EQ(FormatAtText(back, "2").verticalAlignment(), QTextCharFormat::AlignSuperScript);
    const QTextBlockFormat para = back.Document().begin().blockFormat();
    EXPECT_EQ(para.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignJustify);
    EXPECT_EQ(para.textIndent(), -200);
    EXPECT_EQ(para.lineHeightType(), QTextBlockFormat::ProportionalHeight);
    // With \slmult1, \sl counts in 240ths of a line, so 360 is 150 percent.
    EXPECT_EQ(para.lineHeight(), 150);
    ASSERT_EQ(para.tabPositions().size(), 1);
    EXPECT_EQ(para.tabPositions()[0].position, 1000);
    EXPECT_TRUE(text.contains(QChar::LineSeparator) || text.contains('\n'));
}

namespace {

// Reads a test file from the source tree, so the tests can run from any directory.
QByteArray Fixture(const char* name) {
    QFile f(QStringLiteral(KALMORA_SOURCE_DIR "/platform/richtext/tests/fixtures/") +
            QLatin1String(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

// Gives the first block that holds the text. When there is none the test is marked as failed and
// an invalid block is returned, which the caller must be able to take.
QTextBlock BlockWith(const QTextDocument& doc, const QString& text) {
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        if (b.text().contains(text))
            return b;
    ADD_FAILURE() << text.toStdString();
    return {};
}

// What a list paragraph shows: the bullet or number of its list, "" outside a list.
QString ItemOf(const QTextDocument& doc, const QString& text) {
    const QTextBlock b = BlockWith(doc, text);
    // A paragraph outside a list has a null list and gives "".
    QTextList* list = b.textList();
    if (!list)
        return QString();
    switch (list->format().style()) {
    case QTextListFormat::ListDisc:
        return QStringLiteral("disc");
    case QTextListFormat::ListCircle:
        return QStringLiteral("circle");
    // Numbered styles give the text shown for the item, such as "2.", which depends on its rank in
    // the list.
    default:
        return list->itemText(b);
    }
}

} // namespace

// Files as a word processor saves them: list items keep their bullets and numbers, table
// columns their widths, read and written back.
TEST(Rtf, WordProcessorListsAndTableWidthsBothWays) {
    TRichText lists;
    ASSERT_TRUE(lists.SetRtf(Fixture("libreoffice-liste.rtf")));
    const QString text = lists.PlainText();
    for (const char* word : {"Concession n\xc2\xb0 12", "gras", "italique", "rouge",
                             "\xc5\x92uvre, 15 \xe2\x82\xac.", "Caveau familial",
                             "Pleine terre", "Demande d\xe2\x80\x99inhumation", "Fin"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(word))) << word;
    TRichText back;
    ASSERT_TRUE(back.SetRtf(lists.Rtf()));
    EXPECT_EQ(back.PlainText(), text);
    // The same checks run on the file as read and on what was written from it, so a fault in
    // writing shows up as well as one in reading.
    for (const TRichText* rt : {&lists, &back}) {
        const QTextDocument& doc = rt->Document();
        EXPECT_EQ(ItemOf(doc, "Caveau familial"), "disc");
        EXPECT_EQ(ItemOf(doc, "Pleine terre"), "disc");
        // Both items belong to one list object. If each had a list of its own, the bullets would
        // still look right but numbers would start again at 1.
        EXPECT_EQ(BlockWith(doc, "Caveau").textList(), BlockWith(doc, "Pleine").textList());
        EXPECT_EQ(ItemOf(doc, "Demande"), "1.");
        EXPECT_EQ(ItemOf(doc, "Autorisation du maire"), "2.");
        EXPECT_EQ(ItemOf(doc, "Concession"), "");
        EXPECT_EQ(ItemOf(doc, "Fin"), "");
        EXPECT_TRUE(FormatAtText(const_cast<TRichText&>(*rt), "rouge").foreground().color() ==
                    QColor(201, 33, 30));
    }
    // the written file numbers its items for every reader: list table and item texts
    const QByteArray written = lists.Rtf();
    EXPECT_TRUE(written.contains("\\listoverride\\listid1\\listoverridecount0\\ls1"));
    // The number is also written as plain text in \listtext, for readers that do not know list
    // tables.
    EXPECT_TRUE(written.contains("\\ls2\\ilvl0 {\\listtext\\pard\\plain 2.\\tab}"));
    // an item text without a list table stays in the text
    TRichText legacy;
    // Here the bullet comes from the older \pntext group and there is no list table to take it
    // from, so dropping it would lose what the reader saw.
    legacy.SetRtf("{\\rtf1\\ansi{\\*\\pn\\pnlvlblt{\\pntxtb\\'b7}}{\\pntext\\'b7\\tab}Un\\par}");
    EXPECT_EQ(legacy.PlainText(), QString::fromUtf8("\xc2\xb7\tUn\n"));

    TRichText table;
    ASSERT_TRUE(table.SetRtf(Fixture("libreoffice-tableau.rtf")));
    const QByteArray once = table.Rtf();
    // The first edge is negative: the table starts 55 twips to the left of the text, and the
    // column widths are counted from there.
    EXPECT_TRUE(once.contains("\\trleft-55")) << once.constData();
    EXPECT_TRUE(once.contains("\\cellx1814"));
    EXPECT_TRUE(once.contains("\\cellx5443"));
    EXPECT_TRUE(once.contains("\\cellx9694"));
    TRichText tableBack;
    ASSERT_TRUE(tableBack.SetRtf(once));
    for (TRichText* rt : {&table, &tableBack}) {
        ASSERT_EQ(rt->TableCount(), 1);
        QTextTable* t = rt->Table(0);
        EXPECT_EQ(t->cellAt(0, 1).firstCursorPosition().block().text(),
                  QString::fromUtf8("Pr\xc3\xa9nom"));
        // the columns are drawn at their widths in twips, and "Prénom" stays on one line
        rt->SetPageWidth(CmToTwips(17.5));
        const QAbstractTextDocumentLayout* layout = rt->Document().documentLayout();
        // Gives the left edge of the text in a column. Differences between two of them cancel the
        // margin of the page and the padding of the cells.
        auto left = [&](int c) {
            return layout->blockBoundingRect(t->cellAt(0, c).firstCursorPosition().block()).left();
        };
        // From the edges -55, 1814 and 5443: 1814 + 55 = 1869, and 5443 - 1814 = 3629.
        EXPECT_NEAR(left(1) - left(0), 1869, 2);
        EXPECT_NEAR(left(2) - left(1), 3629, 2);
        EXPECT_LT(layout->frameBoundingRect(t).width(), 9900);
        EXPECT_EQ(t->cellAt(0, 1).firstCursorPosition().block().layout()->lineCount(), 1);
    }
    // a table whose columns are not fixed is written with the widths it is laid out with
    TRichText made;
    QTextCursor cursor(&made.Document());
    QTextTableFormat format;
    format.setWidth(QTextLength(QTextLength::FixedLength, 8000));
    format.setColumnWidthConstraints({QTextLength(QTextLength::PercentageLength, 25),
                                      QTextLength(QTextLength::PercentageLength, 75)});
    cursor.insertTable(1, 2, format);
    // Asking for the height forces the layout before the text is written, since the widths of
    // percentage columns are known only once the table is laid out.
    EXPECT_GT(made.TextHeight(), 0); // laid out
    const QByteArray madeRtf = made.Rtf();
    TRichText madeBack;
    ASSERT_TRUE(madeBack.SetRtf(madeRtf));
    const auto madeWidths = madeBack.Table(0)->format().columnWidthConstraints();
    ASSERT_EQ(madeWidths.size(), 2);
    // 75 against 25 percent makes a ratio of 3; the tolerance covers padding and rounding to whole
    // twips.
    EXPECT_NEAR(madeWidths[1].rawValue() / madeWidths[0].rawValue(), 3.0, 0.1) << madeRtf.constData();
}

TEST(Rtf, WritesWindows1252Escapes) {
    TRichText rt;
    rt.SetPlainText(QString::fromUtf8("\xc3\xa9t\xc3\xa9 {x} \\ \xe2\x82\xac \xce\xa9"));
    const QByteArray rtf = rt.Rtf();
    EXPECT_TRUE(rtf.contains("\\'e9t\\'e9 \\{x\\} \\\\ \\'80 \\u937?")) << rtf.constData();
    EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi\\ansicpg1252"));
}

TEST(Rtf, PicturesSurviveRoundTrip) {
    const QByteArray png = PngBytes(4, 3, Qt::red);
    QImage jpegImage(8, 8, QImage::Format_RGB32);
    jpegImage.fill(Qt::blue);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    jpegImage.save(&buffer, "JPG");
    // The second picture is given twice, as \shppict and as a \nonshppict copy for older readers.
    // Reading the copy too would put a third picture in the text.
    const QByteArray rtf =
        "{\\rtf1\\ansi avant {\\pict\\pngblip\\picw4\\pich3\\picwgoal600\\pichgoal450 " +
        png.toHex() + "} milieu {\\*\\shppict{\\pict\\jpegblip\\picwgoal300\\pichgoal300 " +
        jpeg.toHex() + "}}{\\nonshppict{\\pict\\wmetafile8 0102}} fin}";
    TRichText rt;
    rt.SetRtf(rtf);
    EXPECT_EQ(rt.PlainText(), QString("avant ") + QChar::ObjectReplacementCharacter + " milieu " +
                                  QChar::ObjectReplacementCharacter + " fin");
    const QByteArray out = rt.Rtf();
    EXPECT_TRUE(out.contains("\\pngblip\\picw4\\pich3\\picwgoal600\\pichgoal450"));
    EXPECT_TRUE(out.contains("\\jpegblip"));
    // The picture data is written as it was read, not encoded again; the first 64 hex digits stand
    // for its first 32 bytes.
    EXPECT_TRUE(out.contains(png.toHex().left(64)));
    TRichText back;
    back.SetRtf(out);
    EXPECT_EQ(back.Rtf(), out);
    // the picture takes its goal size in the layout: 450 twips high at least
    EXPECT_GE(back.TextHeight(), 450);
    EXPECT_LT(back.TextHeight(), 700) << "pictures drawn at their size in twips";
}

TEST(Rtf, MalformedInputIsReadWithoutCrash) {
    // Groups left open or closed too often, bad hex digits, numbers out of range, cells and rows
    // without a definition, a quoted command that never ends, and a \bin count far beyond the
    // data.
    const char* const cases[] = {
        "{\\rtf1 ouvert {\\b sans fin",
        "{\\rtf1 }}}} trop ferm\\'e9",
        "{\\rtf1 \\'zz\\'4",
        "{\\rtf1 {\\pict\\pngblip 0g0}}",
        "{\\rtf1 \\u-3913? \\fs-5 \\cf999 \\f12345678901 x}",
        "{\\rtf1 \\trowd\\cellx-5\\cell\\row\\cell\\row\\intbl y}",
        "{\\rtf1 {\\field{\\*\\fldinst{MERGEFIELD \"[a]\\\" \\\\k}}}",
        "{\\rtf1 \\bin999999 abc}",
    };
    for (const char* input : cases) {
        TRichText rt;
        rt.SetRtf(QByteArray(input));
        // What was made of the damaged text does not matter here, but writing it must again give
        // RTF that can be read.
        const QByteArray out = rt.Rtf();
        TRichText back;
        EXPECT_TRUE(back.SetRtf(out)) << input;
    }
    TRichText plain;
    // Text that does not start as RTF makes SetRtf return false, yet it is kept as plain text:
    // "\r\n" becomes one line end and the byte e9 is read as 'é'.
    EXPECT_FALSE(plain.SetRtf("texte simple\r\nligne 2 \xe9"));
    EXPECT_EQ(plain.PlainText(), QString::fromUtf8("texte simple\nligne 2 \xc3\xa9"));
}

TEST(RtfPictureReferences, IncludePictureFieldsAreReportedByNameInOrder) {
    // The path is escaped three times over: eight backslashes in the C++ literal are four in the
    // RTF, two in the field instruction and one in the name reported.
    const QByteArray rtf =
        "{\\rtf1\\ansi Avant {\\field{\\*\\fldinst{INCLUDEPICTURE \"#@CLIENT [Photo]\" \\\\d}}"
        "{\\fldrslt x}} puis {\\field{\\*\\fldinst INCLUDEPICTURE logo.bmp \\\\* MERGEFORMAT}"
        "{\\fldrslt y}} {\\field{\\*\\fldinst{INCLUDEPICTURE \"C:\\\\\\\\Images\\\\\\\\plan.jpg\"}}"
        "{\\fldrslt z}} {\\field{\\*\\fldinst{MERGEFIELD Nom}}{\\fldrslt Nom}}"
        "{\\pict\\pngblip 89504e47}}";
    // Quoted and bare names are both read, and switches are left out. The MERGEFIELD and the
    // picture held in the text itself are not references.
    EXPECT_EQ(richtext::PictureReferences(rtf),
              (QStringList{QStringLiteral("#@CLIENT [Photo]"), QStringLiteral("logo.bmp"),
                           QStringLiteral("C:\\Images\\plan.jpg")}));
    EXPECT_TRUE(richtext::PictureReferences("pas du RTF").isEmpty());
}

// A pasted text of tens of thousands of paragraphs is read and laid out in a time that follows
// its length; past what can be laid out it is cut, and the caller is told.
TEST(Rtf, ManyParagraphsAreReadAndLaidOutInLinearTime) {
    auto paragraphs = [](int count) {
        QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 ";
        for (int i = 0; i < count; ++i)
            rtf += "Ligne " + QByteArray::number(i) + "\\par\n";
        return rtf + "}";
    };
    QElapsedTimer clock;
    clock.start();
    TRichText kept;
    ASSERT_TRUE(kept.SetRtf(paragraphs(20000)));
    EXPECT_TRUE(kept.Warnings().isEmpty());
    // Each \par ends a paragraph and the last one opens another, hence 20001.
    EXPECT_EQ(kept.Document().blockCount(), 20001);
    EXPECT_GT(kept.TextHeight(), 20000 * 240);

    TRichText cut;
    ASSERT_TRUE(cut.SetRtf(paragraphs(40000)));
    // The reading still succeeds; the cut is told by this one warning.
    ASSERT_EQ(cut.Warnings().size(), 1);
    EXPECT_TRUE(cut.Warnings()[0].startsWith("Le texte est trop long pour être mis en page"));
    // The exact place of the cut depends on the height of the lines, so the test sets a range:
    // well over 20000 paragraphs are kept, but not all 40000.
    EXPECT_GT(cut.Document().blockCount(), 25000);
    EXPECT_LT(cut.Document().blockCount(), 40000);
    EXPECT_LE(cut.TextHeight(), kMaxLayoutHeight);
    // Looking for a page cut must still work in a text close to the greatest height.
    EXPECT_GT(cut.CutPosition(16000), 0);
    // The clock has run since before the first text, so the limit covers both. It is wide enough
    // for a slow machine, while a time growing with the square of the length should go past it.
    EXPECT_LT(clock.elapsed(), 20000) << "both texts read and laid out";
}

// A picture as LibreOffice Writer 7.4 saves it: its properties' names and values in
// {\*\picprop ...} before the data are not taken as picture data.
TEST(Rtf, LibreOfficePictureIsKeptAndAnUnreadableOneIsTold) {
    QFile file(QStringLiteral(KALMORA_SOURCE_DIR
                              "/platform/richtext/tests/fixtures/libreoffice-image.rtf"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    TRichText rt;
    ASSERT_TRUE(rt.SetRtf(file.readAll()));
    EXPECT_TRUE(rt.Warnings().isEmpty()) << rt.Warnings().join(u'|').toStdString();
    EXPECT_TRUE(rt.PlainText().startsWith("Plan du cimetière\nAvant "))
        << rt.PlainText().toStdString();
    int images = 0;
    for (QTextBlock b = rt.Document().begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat()) {
                ++images;
                const QTextImageFormat f = it.fragment().charFormat().toImageFormat();
                // The resource may be held as an image or as the encoded bytes, so both forms are
                // fetched and the bytes are decoded when there is no image.
                const QImage image = rt.Document()
                                         .resource(QTextDocument::ImageResource, QUrl(f.name()))
                                         .value<QImage>();
                const QByteArray bytes = rt.Document()
                                             .resource(QTextDocument::ImageResource, QUrl(f.name()))
                                             .toByteArray();
                QImage decoded = image.isNull() ? QImage::fromData(bytes) : image;
                EXPECT_EQ(decoded.size(), QSize(6, 4));
                EXPECT_EQ(QColor(decoded.pixel(2, 2)), QColor(200, 30, 30));
            }
    EXPECT_EQ(images, 1) << "the picture is read once, its placeholder for other readers skipped";
    EXPECT_TRUE(rt.Rtf().contains("\\pngblip"));

    // Data in no known format and a picture with no data at all. In both cases the text around it
    // stays whole and the warning gives the reason.
    const struct {
        const char* rtf;
        const char* told;
    } broken[] = {
        {"{\\rtf1 a{\\pict\\pngblip 0011aabbccdd}b}", "format non reconnu"},
        {"{\\rtf1 a{\\pict\\pngblip }b}", "aucune donnée"},
    };
    for (const auto& c : broken) {
        TRichText bad;
        ASSERT_TRUE(bad.SetRtf(c.rtf));
        EXPECT_EQ(bad.PlainText(), "ab");
        ASSERT_EQ(bad.Warnings().size(), 1) << c.rtf;
        EXPECT_EQ(bad.Warnings()[0],
                  QString("Une image du texte n'a pas pu être lue (%1) : elle n'est pas affichée.")
                      .arg(QString::fromUtf8(c.told)));
    }
}

// A picture anchored in a paragraph as LibreOffice Writer 7.4 saves it: a SHAPE field whose result
// is a shape, the picture being the value of its property pib. A shape that gives no picture is
// told of; a picture given twice (the property and the shape's result, for other readers) is
// read once.
TEST(Rtf, PictureOfAShapeIsReadAndAShapeWithoutOneIsTold) {
    QFile file(QStringLiteral(KALMORA_SOURCE_DIR
                              "/platform/richtext/tests/fixtures/libreoffice-forme.rtf"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    TRichText rt;
    ASSERT_TRUE(rt.SetRtf(file.readAll()));
    EXPECT_TRUE(rt.Warnings().isEmpty()) << rt.Warnings().join(u'|').toStdString();
    // A single U+FFFC marks the place of the picture within its sentence, so the shape kept its
    // anchor in the text.
    EXPECT_EQ(rt.PlainText(), QString::fromUtf8("Concession familiale\nAvant l'image \xef\xbf\xbc "
                                                "apr\xc3\xa8s l'image\n"));
    QTextImageFormat picture;
    for (QTextBlock b = rt.Document().begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                picture = it.fragment().charFormat().toImageFormat();
    ASSERT_TRUE(picture.isValid());
    const QImage image = QImage::fromData(
        rt.Document().resource(QTextDocument::ImageResource, QUrl(picture.name())).toByteArray());
    EXPECT_EQ(image.size(), QSize(6, 4));
    EXPECT_EQ(QColor(image.pixel(2, 2)), QColor(200, 30, 30));
    // The stored height is brought back to twips with FrameScale before it is compared.
    EXPECT_NEAR(picture.height() * FrameScale(), 60, 1);

    const QByteArray hex = PngBytes(3, 2, Qt::blue).toHex();
    const QString noPicture = QString::fromUtf8(
        "Une image du texte n'a pas pu être lue (forme sans image) : elle n'est pas affichée.");
    // In turn: the picture is in pib and again in the result, and counts once; there is no pib, so
    // the result gives it; the picture is a fill, which does not count, and the text of the shape
    // is left out too; pib holds data that cannot be read, so the warning names that reason and
    // not a shape without a picture.
    const struct {
        QByteArray rtf;
        int images;
        QString told;
    } cases[] = {
        {"{\\rtf1 a{\\shp{\\*\\shpinst{\\sp{\\sn pib}{\\sv {\\pict\\pngblip " + hex +
             "}}}}{\\shprslt{\\*\\shppict{\\pict\\pngblip " + hex + "}}}}b}",
         1, {}},
        {"{\\rtf1 a{\\shp{\\*\\shpinst{\\sp{\\sn shapeType}{\\sv 75}}}{\\shprslt{\\pict\\pngblip " +
             hex + "}}}b}",
         1, {}},
        {"{\\rtf1 a{\\shp{\\*\\shpinst{\\sp{\\sn fillBlip}{\\sv {\\pict\\pngblip " + hex +
             "}}}{\\shptxt texte}}}b}",
         0, noPicture},
        {"{\\rtf1 a{\\field{\\*\\fldinst SHAPE }{\\fldrslt{\\shp{\\*\\shpinst{\\sp{\\sn pib}"
         "{\\sv {\\pict\\pngblip 0011aabb}}}}}}}b}",
         0, QString::fromUtf8("Une image du texte n'a pas pu être lue (format non reconnu) : elle "
                              "n'est pas affichée.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rtf.constData());
        TRichText shape;
        ASSERT_TRUE(shape.SetRtf(c.rtf));
        int images = 0;
        for (QChar ch : shape.PlainText())
            images += ch == QChar::ObjectReplacementCharacter;
        EXPECT_EQ(images, c.images);
        EXPECT_EQ(QString(shape.PlainText()).remove(QChar::ObjectReplacementCharacter), "ab");
        // The whole list is compared, so a second warning for the same shape would fail as well.
        EXPECT_EQ(shape.Warnings(), c.told.isEmpty() ? QStringList() : QStringList{c.told});
    }
}

// A paragraph's font and size from its style, through the styles it is based on; the text's own
// words still win.
TEST(Rtf, ParagraphStylesGiveTheirFonts) {
    TRichText rt;
    // "Un" takes its font from style 1 and its size, \fs20 or 10 points, from style 0 below it.
    // "Deux" gets 16 points from style 2 and its font from style 1. For "Quatre" the \f0 written
    // in the text wins over the font of the style, while the size still comes from style 2.
    ASSERT_TRUE(
        rt.SetRtf("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}"
                  "{\\stylesheet{\\f0\\fs20 Normal;}{\\s1\\sbasedon0\\f1 Titre;}"
                  "{\\s2\\sbasedon1\\fs32 Grand titre;}{\\*\\cs10\\f1\\fs8 Car;}"
                  "{\\cs11\\f1\\fs8 Autre;}}"
                  "\\pard\\plain\\s1 Un\\par\\pard\\plain\\s2 Deux\\par\\pard\\plain\\s0 Trois\\par"
                  "\\pard\\plain\\s2\\f0 Quatre\\par\\pard\\plain\\s11 Cinq\\par}"));
    const struct {
        const char* text;
        const char* family;
        double size;
    } cases[] = {{"Un", "Courier New", 10},
                 {"Deux", "Courier New", 16},
                 {"Trois", "Arial", 10},
                 {"Quatre", "Arial", 16}};
    for (const auto& c : cases) {
        const QTextCharFormat f = FormatAtText(rt, c.text);
        EXPECT_EQ(f.fontFamilies().toStringList().value(0), c.family) << c.text;
        EXPECT_EQ(f.fontPointSize(), c.size) << c.text;
    }
    // Number 11 is defined as a character style with \cs, so \s11 must not find it and take its 4
    // points.
    EXPECT_NE(FormatAtText(rt, "Cinq").fontPointSize(), 4)
        << "a character style is no paragraph style";
}

/*
 * Checks how a TRichText is measured, cut into pages, edited by line and painted, and that
 * TPlainRows can lay out simple texts without their document. Lengths are in twips, 1440 to the
 * inch, and most expected sizes are multiples of FirstLineHeight, so they follow the font actually
 * found. Painting is judged by scanning the pixels of an image. The last test compares each bare
 * layout with the one of a full document and counts how often a document is asked for.
 */
#include "RichText.h"

#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextTable>
#include <gtest/gtest.h>

#include <memory>

using namespace richtext;

namespace {

// Ten paragraphs "Ligne 1" .. "Ligne 10" in Arial 12 (line height about 276 twips).
void TenLines(TRichText& rt) {
    QByteArray rtf = "{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 ";
    // The last line gets no \par, which would open an eleventh, empty paragraph and add a line to
    // the height.
    for (int i = 1; i <= 10; ++i)
        rtf += "Ligne " + QByteArray::number(i) + (i < 10 ? "\\par " : "");
    rtf += "}";
    rt.SetRtf(rtf);
    // At 10 cm each "Ligne n" fits on one line, so paragraphs and lines can be counted as one.
    rt.SetPageWidth(CmToTwips(10));
}

// Counts the pixel rows that hold at least one pixel other than the background. The inner loop
// stops at the first such pixel, so a row counts once however much is drawn on it.
int InkRows(const QImage& image, QRgb background) {
    int rows = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != background) {
                ++rows;
                break;
            }
    return rows;
}

} // namespace

TEST(Layout, HeightsPagesAndCut) {
    TRichText rt;
    TenLines(rt);
    const int line = rt.FirstLineHeight();
    EXPECT_GT(line, 240);
    EXPECT_LT(line, 320);
    // The height of a line is rounded to a whole number, so ten of them may differ a little from
    // the height of the text.
    EXPECT_NEAR(rt.TextHeight(), 10 * line, 10);
    // A page height of 0 means no limit, hence one page.
    EXPECT_EQ(rt.PageCount(0), 1);
    EXPECT_EQ(rt.PageCount(rt.TextHeight() + 5), 1);
    // three and a half lines a page: three lines fit
    const int page = line * 7 / 2;
    // Three whole lines fit on a page, so ten lines make 3 + 3 + 3 + 1, four pages.
    EXPECT_EQ(rt.PageCount(page), 4);
    // The text of the page keeps the line end after "Ligne 3", whereas Split below leaves the
    // first part without it.
    EXPECT_EQ(rt.FirstPageText(page), "Ligne 1\nLigne 2\nLigne 3\n");
    // Not even one line fits in half a line, and the result is empty instead of a line cut
    // through.
    EXPECT_EQ(rt.FirstPageText(line / 2), "");

    TRichText rest;
    // Split keeps the first page in rt and moves the remainder to rest. It returns false when the
    // text already fits, as the last check shows.
    ASSERT_TRUE(rt.Split(page, rest));
    EXPECT_EQ(rt.PlainText(), "Ligne 1\nLigne 2\nLigne 3");
    EXPECT_TRUE(rest.PlainText().startsWith("Ligne 4\n"));
    EXPECT_TRUE(rest.PlainText().endsWith("Ligne 10"));
    EXPECT_NEAR(rest.TextHeight(), 7 * line, 10);
    TRichText none;
    EXPECT_FALSE(rest.Split(rest.TextHeight() + 1, none));
}

TEST(Layout, CutInsideAParagraphAndBetweenTableRows) {
    TRichText rt;
    // At 3 cm the single paragraph wraps, so the cut has to fall between two lines and not between
    // two paragraphs.
    rt.SetPageWidth(CmToTwips(3));
    rt.SetPlainText("un deux trois quatre cinq six sept huit neuf dix onze douze");
    const int lines = rt.TextHeight() / rt.FirstLineHeight();
    ASSERT_GE(lines, 3);
    TRichText rest;
    ASSERT_TRUE(rt.Split(rt.FirstLineHeight() * 2 + 10, rest));
    EXPECT_EQ(rt.TextHeight() / rt.FirstLineHeight(), 2);
    // Spaces are left out of the comparison, so the test does not depend on which part keeps the
    // one at the cut. No word may be lost or doubled.
    EXPECT_EQ(QString(rt.PlainText() + rest.PlainText()).remove(u' '),
              QString("undeuxtroisquatrecinqsixsepthuitneufdixonzedouze"));

    TRichText table;
    table.SetRtf("{\\rtf1 avant\\par\\trowd\\cellx2000\\pard\\intbl "
                 "A\\cell\\row\\trowd\\cellx2000\\pard\\intbl B\\cell\\row"
                 "\\trowd\\cellx2000\\pard\\intbl C\\cell\\row\\pard apr\\'e8s}");
    const int line = table.FirstLineHeight();
    TRichText tail;
    // Two and a half lines hold "avant" and row A, while row B would end at about three. The cut
    // therefore falls between rows, and B and C go on in a table of their own.
    ASSERT_TRUE(table.Split(line * 2 + line / 2, tail));
    EXPECT_EQ(table.PlainText(), "avant\nA\n");
    ASSERT_EQ(tail.TableCount(), 1);
    EXPECT_EQ(tail.Table(0)->rows(), 2);
    EXPECT_TRUE(tail.PlainText().trimmed().startsWith("B\nC")) << tail.PlainText().toStdString();
}

TEST(Layout, EditingHelpers) {
    TRichText rt;
    rt.SetRtf("{\\rtf1 un\\par\\par deux\\par\\par\\par trois}");
    // Three of the six paragraphs are empty, and they go whether alone or in a pair.
    rt.RemoveEmptyLines();
    EXPECT_EQ(rt.PlainText(), "un\ndeux\ntrois");
    rt.SetPageWidth(CmToTwips(2.5));
    rt.SetPlainText("alpha beta gamma delta epsilon");
    // The first line is the one laid out at this width, not the paragraph: a single paragraph is
    // shortened to the words that fit.
    rt.KeepFirstLine();
    EXPECT_EQ(rt.TextHeight(), rt.FirstLineHeight());
    EXPECT_TRUE(QString("alpha beta gamma").startsWith(rt.PlainText().trimmed()));

    TRichText dots;
    dots.SetPageWidth(CmToTwips(5));
    dots.SetPlainText("Total");
    const int height = dots.TextHeight();
    // Dots fill what is left of the line without starting another. The height stays the same, and
    // one more dot below makes the text wrap, which shows that the line was full.
    dots.CompleteLines(u'.');
    EXPECT_GT(dots.PlainText().count('.'), 10);
    EXPECT_EQ(dots.TextHeight(), height);
    dots.InsertText(dots.CharacterCount(), ".", QTextCharFormat());
    EXPECT_GT(dots.TextHeight(), height);

    TRichText para;
    para.SetRtf("{\\rtf1 a\\par\\par b}");
    // In "a", "", "b" the positions are a 0, line ends 1 and 2, b 3, so 2 is the empty paragraph.
    // Once it is gone, b moves to 2.
    EXPECT_TRUE(para.DeleteParagraphIfEmpty(2));
    EXPECT_EQ(para.PlainText(), "a\nb");
    EXPECT_FALSE(para.DeleteParagraphIfEmpty(0));
    EXPECT_EQ(para.Find("b"), 2);
    EXPECT_EQ(para.FindBackward("a", 3), 0);
}

TEST(Layout, PaintsFirstPageAtZoom) {
    TRichText rt;
    TenLines(rt);
    const int line = rt.FirstLineHeight();
    const int page = line * 3 + line / 2;
    // 96 dots per inch: 10 cm are about 378 pixels; three lines about 55 pixels.
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The inner block ends the painter before the pixels are read.
        QPainter painter(&image);
        rt.PaintFirstPage(painter, QPointF(10, 20), 96, 100, page);
    }
    const QRgb white = QColor(Qt::white).rgb();
    // The text is painted from y = 20, so nothing may touch the rows above.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < image.width(); ++x)
            ASSERT_EQ(image.pixel(x, y), white) << x << "," << y;
    // Twips to pixels at 96 dots per inch: 1440 / 96 = 15 twips a pixel. With lines of 276 twips
    // the page is 966 twips, about 64 pixels, and bottom comes to 85.
    const double px = 96.0 / 1440.0;
    const int bottom = 20 + int(page * px) + 1;
    int lastInk = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != white)
                lastInk = y;
    // Ink must stop within the page, so the fourth line is not painted in part. The next check
    // wants ink below the second line, so the third one is there.
    EXPECT_LE(lastInk, bottom);
    EXPECT_GT(lastInk, 20 + int(2 * line * px));
    // Half the height of three lines is enough, since the gaps between lines hold no ink.
    EXPECT_GT(InkRows(image, white), int(3 * line * px / 2));

    // at 200 % the same page is twice as high
    QImage big(800, 600, QImage::Format_RGB32);
    big.fill(Qt::white);
    {
        QPainter painter(&big);
        rt.PaintFirstPage(painter, QPointF(0, 0), 96, 200, page);
    }
    int lastBig = 0;
    for (int y = 0; y < big.height(); ++y)
        for (int x = 0; x < big.width(); ++x)
            if (big.pixel(x, y) != white)
                lastBig = y;
    // The first image was painted from y = 20 and this one from 0, so the offset is taken off
    // before doubling. Four pixels allow for rounding and for the smoothed edges of glyphs.
    EXPECT_NEAR(lastBig, 2 * (lastInk - 20), 4);

    // a red word paints red pixels
    TRichText colour;
    colour.SetRtf("{\\rtf1{\\colortbl;\\red255\\green0\\blue0;}{\\cf1\\fs48\\b ROUGE}}");
    QImage small(200, 60, QImage::Format_RGB32);
    small.fill(Qt::white);
    {
        QPainter painter(&small);
        colour.PaintFirstPage(painter, QPointF(0, 0), 96, 100);
    }
    int red = 0;
    for (int y = 0; y < small.height(); ++y)
        for (int x = 0; x < small.width(); ++x) {
            const QColor c = small.pixelColor(x, y);
            // The limits keep solid red and leave out the paler pixels at the edges of the
            // letters.
            if (c.red() > 200 && c.green() < 60 && c.blue() < 60)
                ++red;
        }
    EXPECT_GT(red, 100);
}

namespace {

struct TStyled {
    QString family;
    double points;
    bool bold, italic;
    Qt::Alignment align;
    double lineHeight = 0; // twips, fixed; 0: the font's
};

// Makes the RTF of one paragraph in one run by giving the same formats to the whole text. With an
// empty text there is no run at all, a case the last test uses.
QByteArray StyledRtf(const QString& text, const TStyled& s, bool underline = false) {
    TRichText rt;
    rt.SetPlainText(text);
    QTextCursor cursor(&rt.Document());
    cursor.select(QTextCursor::Document);
    QTextCharFormat f;
    f.setFontFamilies({s.family});
    f.setFontPointSize(s.points);
    f.setFontWeight(s.bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(s.italic);
    f.setFontUnderline(underline);
    cursor.mergeCharFormat(f);
    QTextBlockFormat b;
    b.setAlignment(s.align);
    // Without a fixed height the line keeps that of its font. Twips are divided by FrameScale, the
    // factor that turns stored lengths into twips.
    if (s.lineHeight > 0)
        b.setLineHeight(s.lineHeight / FrameScale(), QTextBlockFormat::FixedHeight);
    cursor.mergeBlockFormat(b);
    return rt.Rtf();
}

} // namespace

// A text of one paragraph of one run is laid out bare once the first text of its formats and
// width was laid out by its document: the lines, glyphs and height of its own document. A text
// of more lines than that first one, a word wider than its line and other texts are not.
TEST(Layout, OneRunTextsLaidOutBareAsTheirDocuments) {
    const int width = CmToTwips(3);
    const TStyled styles[] = {
        {QStringLiteral("Arial"), 10, false, false, Qt::AlignLeft},
        {QStringLiteral("Arial"), 11, true, false, Qt::AlignRight},
        {QStringLiteral("Times New Roman"), 12, false, true, Qt::AlignHCenter},
        {QStringLiteral("Courier New"), 9, false, false, Qt::AlignLeft, 400},
    };
    // The two texts refused are one that needs several lines and a single word wider than 3 cm.
    const struct {
        QString text;
        bool bare;
    } texts[] = {
        {QStringLiteral("Dubois"), true},
        {QStringLiteral("Élise Hélène"), true},
        {QStringLiteral("1 234,50"), true},
        {QStringLiteral("A-12-0345"), true},
        {QStringLiteral("un texte bien trop long pour une seule ligne de la case"), false},
        {QStringLiteral("Anticonstitutionnellement"), false},
    };
    TPlainRows rows;
    for (const TStyled& style : styles) {
        std::unique_ptr<TRichText> laidOut;
        int calls = 0;
        // Makes the callback that Bare uses to get a laid out document, counting its calls. The
        // document is held by laidOut, outside the callback, because only a reference is returned
        // and it must outlive the call.
        auto document = [&](const QByteArray& rtf) {
            return [&, rtf]() -> const QTextDocument& {
                ++calls;
                laidOut = std::make_unique<TRichText>();
                laidOut->SetPageWidth(width);
                laidOut->SetRtf(rtf);
                return laidOut->Document();
            };
        };
        int height = 0;
        bool noInk = false;
        const QByteArray first = StyledRtf(QStringLiteral("MARTIN"), style);
        // The first text of a style gets no bare layout: its document is asked for once, and what
        // is learned there serves the texts that follow.
        EXPECT_FALSE(rows.Bare(first, width, height, noInk, document(first)));
        EXPECT_EQ(calls, 1);
        for (const auto& t : texts) {
            const QByteArray rtf = StyledRtf(t.text, style);
            // Reset to a value no layout gives, so a height left over from the text before cannot
            // pass.
            height = -1;
            const std::unique_ptr<QTextLayout> bare =
                rows.Bare(rtf, width, height, noInk, document(rtf));
            // The count stays at 1 for refused texts too: they are turned down without laying out
            // a document.
            EXPECT_EQ(calls, 1) << "checked once a style";
            ASSERT_EQ(bool(bare), t.bare) << t.text.toStdString();
            if (!bare)
                continue;
            TRichText rt;
            rt.SetPageWidth(width);
            rt.SetRtf(rtf);
            EXPECT_EQ(height, rt.TextHeight()) << t.text.toStdString();
            const QTextLayout* laid = rt.Document().begin().layout();
            EXPECT_EQ(bare->text(), t.text);
            // The styles include right and centred alignment, so equal line positions also show
            // that the bare layout aligns its lines as the document does.
            EXPECT_EQ(bare->position(), laid->position());
            ASSERT_EQ(bare->lineCount(), laid->lineCount());
            for (int i = 0; i < laid->lineCount(); ++i) {
                const QTextLine a = bare->lineAt(i), b = laid->lineAt(i);
                EXPECT_EQ(a.position(), b.position()) << t.text.toStdString();
                EXPECT_EQ(a.width(), b.width());
                EXPECT_EQ(a.height(), b.height());
                EXPECT_EQ(a.naturalTextWidth(), b.naturalTextWidth());
                EXPECT_EQ(a.glyphRuns(), b.glyphRuns()) << t.text.toStdString();
            }
        }
        // at another width the style is checked again
        const QByteArray other = StyledRtf(QStringLiteral("Dubois"), style);
        // The same text and style at 100 twips more need a new check, hence the second call.
        EXPECT_FALSE(rows.Bare(other, width + 100, height, noInk, document(other)));
        EXPECT_EQ(calls, 2);
    }
    // not one plain run: never laid out bare, nor their documents asked for
    int calls = 0;
    // A document has to be returned by reference, so an empty static one stands ready, though the
    // count must stay at 0.
    auto never = [&]() -> const QTextDocument& {
        ++calls;
        static QTextDocument none;
        return none;
    };
    TRichText table;
    QTextCursor(&table.Document()).insertTable(1, 2);
    TRichText twoParagraphs;
    twoParagraphs.SetPlainText(QStringLiteral("Deux\nparagraphes"));
    // Underlined text, a table, two paragraphs, text that is not RTF and a text with no run.
    const QByteArray others[] = {StyledRtf(QStringLiteral("Souligné"), styles[0], true),
                                 table.Rtf(), twoParagraphs.Rtf(), QByteArray("MARTIN sans RTF"),
                                 StyledRtf(QString(), styles[0])};
    for (const QByteArray& rtf : others) {
        int height = 0;
        bool noInk = false;
        // Asked twice, because the first text of a new style is refused anyway. The second refusal
        // shows that the kind of text is the reason.
        for (int i = 0; i < 2; ++i)
            EXPECT_FALSE(rows.Bare(rtf, width, height, noInk, never)) << rtf.toStdString();
    }
    EXPECT_EQ(calls, 0);
}

// Files whose sizes or lengths go past what a page holds: read in a bounded time, laid out at
// heights that are neither negative nor past the layout's limit, and drawn. They are the rich-text
// fuzzer's seeds too.
#include "RichText.h"

#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextTable>
#include <gtest/gtest.h>

using namespace richtext;

namespace {

QByteArray Seed(const char* name) {
    QFile file(QStringLiteral(KALMORA_SOURCE_DIR "/platform/richtext/fuzz/corpus/rtf_reader/") +
               QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

int Images(const QTextDocument& document) {
    int images = 0;
    for (QTextBlock b = document.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                images += it.fragment().length();
    return images;
}

} // namespace

TEST(Bounds, SizesPastAPageAreReadAndLaidOutWithinTheLimit) {
    const struct {
        const char* seed;
        bool cut;       // the text goes past the limit: its end is removed, and told
        int images;     // pictures kept
        int maxHeight;  // what the text may lay out at most
    } cases[] = {
        // space before and after of 1,000,000 twips: a 62-byte text that ran for minutes
        {"sb_sa_million", false, 0, 3000000},
        {"sb_three_million", false, 0, 500000},
        // a fixed line height of -14,217,728 gave a negative text height
        {"sl_negative", false, 0, 1000000},
        // picture heights of 20,000,000 pixels, ten of 1,000,000, a scale that overflowed
        {"pich_twenty_million", false, 1, 40000},
        {"ten_pictures_million", false, 10, 400000},
        {"picture_scale_overflow", false, 1, 40000},
        // a character a line: an indent or cells narrower than a character
        {"narrow_indent", true, 0, kMaxLayoutHeight},
        {"narrow_cells", true, 0, kMaxLayoutHeight},
        // rows of two cells past the limit: the table keeps its whole rows (this crashed)
        {"table_two_columns_cut", true, 0, kMaxLayoutHeight},
        // a cut after a line break, or before a tall line after a table, left one more line
        // of that height (the first hung the layout)
        {"cut_after_line_break", true, 0, kMaxLayoutHeight},
        {"table_then_tall_line", true, 0, kMaxLayoutHeight},
        {"fuzzed_cut_after_line_break", true, 0, kMaxLayoutHeight},
        {"row_cut_tall_after", true, 0, kMaxLayoutHeight},
        {"fuzzed_row_cut_tall_after", true, 0, kMaxLayoutHeight},
        // the rows removed gave an empty cell kept the line height of a paragraph removed
        {"fuzzed_empty_cell_after_row_cut", true, 0, kMaxLayoutHeight},
        // a column of 597,035 twips, which Qt lays out at its narrowest
        {"fuzzed_column_past_qt_widths", true, 0, kMaxLayoutHeight},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seed);
        const QByteArray rtf = Seed(c.seed);
        ASSERT_FALSE(rtf.isEmpty());
        QElapsedTimer clock;
        clock.start();
        TRichText text;
        text.SetPageWidth(9000);
        ASSERT_TRUE(text.SetRtf(rtf));
        const int height = text.TextHeight();
        EXPECT_GE(height, 0);
        EXPECT_LE(height, c.maxHeight);
        EXPECT_EQ(Images(text.Document()), c.images);
        EXPECT_EQ(text.Warnings().size(), c.cut ? 1 : 0) << text.Warnings().join(u'|').toStdString();
        if (c.cut)
            EXPECT_TRUE(text.Warnings().value(0).startsWith("Le texte est trop long"));
        QImage image(300, 300, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            text.PaintFirstPage(painter, QPointF(0, 0), 96, 100, 4000);
        }
        // written and read again, it stays within the limit
        TRichText again;
        again.SetPageWidth(9000);
        again.SetRtf(text.Rtf());
        EXPECT_GE(again.TextHeight(), 0);
        EXPECT_LE(again.TextHeight(), kMaxLayoutHeight);
        EXPECT_LT(clock.elapsed(), 10000) << "read, laid out, drawn, written and read again";
    }
}

TEST(Bounds, ATableIsCutBetweenWholeRows) {
    TRichText text;
    text.SetPageWidth(9000);
    ASSERT_TRUE(text.SetRtf(Seed("table_two_columns_cut")));
    ASSERT_EQ(text.TableCount(), 1);
    const QTextTable* table = text.Table(0);
    EXPECT_EQ(table->columns(), 2);
    ASSERT_GT(table->rows(), 0);
    EXPECT_LT(table->rows(), 4);
    for (int r = 0; r < table->rows(); ++r) {
        const QString line(QChar::LineSeparator);
        EXPECT_EQ(table->cellAt(r, 0).firstCursorPosition().block().text(),
                  QString("A%1").arg(r) + line + "2" + line + "3" + line + "4" + line + "5" + line + "6");
        EXPECT_EQ(table->cellAt(r, 1).firstCursorPosition().block().text(),
                  QString("B%1").arg(r) + line + "2" + line + "3" + line + "4" + line + "5" + line + "6");
    }
    EXPECT_FALSE(text.PlainText().contains("fin"));
    // the rows kept are those the layout holds: one more would pass the limit
    const int row = text.TextHeight() / table->rows();
    EXPECT_LE(text.TextHeight(), kMaxLayoutHeight);
    EXPECT_GT(text.TextHeight() + row, kMaxLayoutHeight);
}

// The limit is what the layout holds, not an estimate: Arial 12 lines of 276 twips are kept
// up to 8,000,000 twips, 28,985 of them.
TEST(Bounds, PlainLinesAreKeptUpToTheLimit) {
    QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 ";
    for (int i = 0; i < 30000; ++i)
        rtf += "L\\par\n";
    TRichText text;
    ASSERT_TRUE(text.SetRtf(rtf + "}"));
    ASSERT_EQ(text.FirstLineHeight(), 276);
    EXPECT_EQ(text.Document().blockCount(), kMaxLayoutHeight / 276);
    EXPECT_LE(text.TextHeight(), kMaxLayoutHeight);
    ASSERT_EQ(text.Warnings().size(), 1);
}

// A text read only to be edited and written again is laid out later, on its first measure: it is
// held within the same limit, its pictures counted though that reading sizes none.
TEST(Bounds, ATextReadWithoutLayoutIsHeldToTheLimitToo) {
    const QByteArray seed = Seed("pich_twenty_million"); // a 6 by 4 PNG in hexadecimal
    const qsizetype from = seed.indexOf("89504e47");
    const QByteArray hex = seed.mid(from, seed.indexOf('}', from) - from);
    ASSERT_FALSE(hex.isEmpty());
    QByteArray rtf = "{\\rtf1 ";
    for (int i = 0; i < 300; ++i)
        rtf += "{\\pict\\pngblip\\picw6\\pich4\\picwgoal90\\pichgoal31680 " + hex + "}\\par ";
    TRichText text;
    text.DeferLayout();
    ASSERT_TRUE(text.SetRtf(rtf + "}"));
    ASSERT_EQ(text.Warnings().size(), 1);
    const int kept = Images(text.Document());
    EXPECT_GT(kept, 200);
    EXPECT_LT(kept, 300);
    EXPECT_LE(text.TextHeight(), kMaxLayoutHeight);
}

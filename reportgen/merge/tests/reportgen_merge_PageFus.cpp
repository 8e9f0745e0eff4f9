#include "UPageFus.h"

#include "RichText.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include <cmath>
#include <functional>
#include <iterator>

using namespace reportgen;

namespace {

struct Cell {
    const char* name;
    double left, top, width, height; // cm
    QString text;
    QString family = QStringLiteral("Arial");
    double points = 10;
    bool bold = false, italic = false, underline = false;
    QColor colour; // none: the text colour of the drawing
    Qt::Alignment align = Qt::AlignLeft;
    bool plain = true; // drawn from its lines
};

QByteArray CellRtf(const Cell& c) {
    richtext::TRichText rt;
    rt.SetPlainText(c.text);
    QTextCursor cursor(&rt.Document());
    cursor.select(QTextCursor::Document);
    QTextCharFormat f;
    f.setFontFamilies({c.family});
    f.setFontPointSize(c.points);
    f.setFontWeight(c.bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(c.italic);
    f.setFontUnderline(c.underline);
    if (c.colour.isValid())
        f.setForeground(c.colour);
    cursor.mergeCharFormat(f);
    QTextBlockFormat b;
    b.setAlignment(c.align);
    cursor.mergeBlockFormat(b);
    return rt.Rtf();
}

// The cells of a list: plain texts in several fonts, weights, alignments and colours, accents,
// a text taller than its box and a word wider than its box; a table and a shaded paragraph are
// not plain.
std::vector<Cell> Cells() {
    std::vector<Cell> cells;
    const QString accents = QStringLiteral("Élise Hélène Françoise à l'Œuvre ÀÉÎÕÜ çà");
    cells.push_back({"Nom", 0, 0, 4, 0.6, QStringLiteral("MARTIN Jeanne")});
    cells.push_back(
        {"Gras", 4, 0, 3.5, 0.6, QStringLiteral("Dubois"), QStringLiteral("Arial"), 11, true});
    cells.push_back({"Italique", 7.5, 0, 3, 0.6, QStringLiteral("fjord ƒ Jour"),
                     QStringLiteral("Times New Roman"), 12, false, true});
    // a line under the text is drawn a pixel apart inside and outside a clip
    cells.push_back({"Souligne", 7.5, 2, 3, 0.6, QStringLiteral("Jour férié"),
                     QStringLiteral("Times New Roman"), 12, false, true, true, Qt::black,
                     Qt::AlignLeft, false});
    cells.push_back({"Droite", 10.5, 0, 3, 0.6, QStringLiteral("1 234,50"),
                     QStringLiteral("Courier New"), 10, false, false, false, QColor(200, 0, 0),
                     Qt::AlignRight});
    cells.push_back({"Centre", 13.5, 0, 4, 0.6, accents, QStringLiteral("Arial"), 8, false, false,
                     false, QColor(0, 0, 160), Qt::AlignHCenter});
    cells.push_back({"Haut", 0, 1, 3, 0.3,
                     QStringLiteral("Un texte de plusieurs lignes dans une case trop basse"),
                     QStringLiteral("Arial"), 10, false, false, false, Qt::black, Qt::AlignLeft,
                     false});
    cells.push_back({"Large", 3.5, 1, 1, 0.6, QStringLiteral("Anticonstitutionnellement"),
                     QStringLiteral("Arial"), 10, false, false, false, Qt::black, Qt::AlignLeft,
                     false});
    cells.push_back({"Lignes", 5, 1, 5, 1.6,
                     QStringLiteral("Deux paragraphes\nle second justifié sur toute la largeur de "
                                    "la case"),
                     QStringLiteral("Carlito"), 9, false, false, false, QColor(0, 120, 0),
                     Qt::AlignJustify});
    cells.push_back({"Vide", 10.5, 1, 2, 0.6, QString()});
    return cells;
}

QByteArray TableRtf() {
    richtext::TRichText rt;
    QTextCursor cursor(&rt.Document());
    QTextTable* table = cursor.insertTable(1, 2);
    table->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("Carré"));
    table->cellAt(0, 1).firstCursorPosition().insertText(QStringLiteral("12"));
    return rt.Rtf();
}

QByteArray ShadedRtf() {
    richtext::TRichText rt;
    rt.SetPlainText(QStringLiteral("Ombré"));
    QTextCursor cursor(&rt.Document());
    QTextBlockFormat b;
    b.setBackground(QColor(220, 220, 220));
    cursor.mergeBlockFormat(b);
    return rt.Rtf();
}

QRect Box(const TObjetFus& o, double dpi, double zoom) {
    auto px = [&](double cm) { return int(std::lround(dpi * cm / 2.54)); };
    return QRect(int(std::lround(px(o.Left) * zoom)), int(std::lround(px(o.Top) * zoom)),
                 int(std::lround(px(o.Width) * zoom)), int(std::lround(px(o.Height) * zoom)));
}

struct View {
    double dpi, zoom;
};

// The objects drawn through one TTextLayouts; `drawn` hears, for each, whether it was drawn from
// its lines.
QImage LayoutsPicture(const std::vector<TObjetFus>& objets, QSize size, const View& v,
                      const std::function<void(size_t, bool)>& drawn) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    TTextLayouts layouts;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    for (size_t i = 0; i < objets.size(); ++i) {
        const TObjetFus& o = objets[i];
        drawn(i, layouts.Paint(o.Text, richtext::CmToTwips(o.Width), painter,
                               Box(o, v.dpi, v.zoom).topLeft(), v.dpi, 100 * v.zoom,
                               richtext::CmToTwips(o.Height + 0.3)));
    }
    return image;
}

// The same objects, each drawn by its own rich text.
QImage RichTextPicture(const std::vector<TObjetFus>& objets, QSize size, const View& v) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    for (const TObjetFus& o : objets) {
        richtext::TRichText rt;
        rt.SetPageWidth(richtext::CmToTwips(o.Width));
        rt.SetRtf(o.Text);
        rt.PaintFirstPage(painter, Box(o, v.dpi, v.zoom).topLeft(), v.dpi, 100 * v.zoom,
                          richtext::CmToTwips(o.Height + 0.3));
    }
    return image;
}

struct Pixels {
    int different = 0; // between the two pictures
    int inked = 0;     // of the first
};

Pixels ComparePictures(const QImage& fast, const QImage& rich) {
    Pixels p;
    for (int y = 0; y < fast.height(); ++y)
        for (int x = 0; x < fast.width(); ++x) {
            p.different += fast.pixel(x, y) != rich.pixel(x, y);
            p.inked += fast.pixel(x, y) != qRgb(255, 255, 255);
        }
    return p;
}

} // namespace

// The cells drawn from their lines give the pixels of the rich-text drawing, at several
// resolutions and zooms; only the plain ones that fit take that road.
TEST(TextLayouts, PlainCellsDrawTheRichTextPixels) {
    std::vector<TObjetFus> objets;
    std::vector<int> plain; // 1 from its lines, 0 the rich-text way, -1 either
    for (const Cell& c : Cells()) {
        TObjetFus o;
        o.Name = QString::fromLatin1(c.name);
        o.Left = c.left;
        o.Top = c.top;
        o.Width = c.width;
        o.Height = c.height;
        o.Text = CellRtf(c);
        objets.push_back(o);
        plain.push_back(c.plain);
    }
    for (const QByteArray& rtf : {TableRtf(), ShadedRtf()}) {
        TObjetFus o;
        o.Left = 13;
        o.Top = 1 + 0.8 * double(objets.size() - 10);
        o.Width = 5;
        o.Height = 0.8;
        o.Text = rtf;
        objets.push_back(o);
        plain.push_back(rtf == ShadedRtf() ? 0 : -1); // a one-row table may be drawn as a row
    }
    const View views[] = {{72, 1.0}, {150, 1.0}, {96, 1.5}, {300, 0.75}};
    for (const View& v : views) {
        const QSize size(int(20 / 2.54 * v.dpi * v.zoom), int(4 / 2.54 * v.dpi * v.zoom));
        const QImage fast = LayoutsPicture(objets, size, v, [&](size_t i, bool drawn) {
            if (plain[i] >= 0) {
                EXPECT_EQ(drawn, plain[i] == 1) << objets[i].Name.toStdString() << " at " << v.dpi;
            }
        });
        const Pixels p = ComparePictures(fast, RichTextPicture(objets, size, v));
        EXPECT_EQ(p.different, 0) << "at " << v.dpi << " dpi, zoom " << v.zoom;
        EXPECT_GT(p.inked, 100);
    }
}

// The cells of a list column after column: the first text of each style is laid out by its
// document, the next ones bare; all give the pixels of the rich-text drawing, a text of more
// lines or a word wider than its box the rich-text way.
TEST(TextLayouts, CellsOfOneStyleDrawTheRichTextPixels) {
    struct Column {
        double left, width;
        Cell style;
    };
    const Column columns[] = {
        {0, 4, {"Nom", 0, 0, 4, 0.6, QString()}},
        {4, 3.5, {"Gras", 0, 0, 3.5, 0.6, QString(), QStringLiteral("Arial"), 11, true}},
        {7.5,
         3,
         {"Italique", 0, 0, 3, 0.6, QString(), QStringLiteral("Times New Roman"), 12, false, true,
          false, QColor(), Qt::AlignHCenter}},
        {10.5,
         3,
         {"Droite", 0, 0, 3, 0.6, QString(), QStringLiteral("Courier New"), 10, false, false, false,
          QColor(200, 0, 0), Qt::AlignRight}},
        {13.5,
         4,
         {"Centre", 0, 0, 4, 0.6, QString(), QStringLiteral("Arial"), 8, false, false, false,
          QColor(0, 0, 160), Qt::AlignHCenter}},
    };
    const QString words[] = {QStringLiteral("MARTIN"),
                             QStringLiteral("Hélène à l'été"),
                             QStringLiteral("01/02/1921"),
                             QStringLiteral("1 234,50"),
                             QStringLiteral("A-12-0345"),
                             QStringLiteral("Anticonstitutionnel"),
                             QStringLiteral("un texte de plusieurs lignes dans la case")};
    std::vector<TObjetFus> objets;
    for (int r = 0; r < int(std::size(words)); ++r)
        for (const Column& column : columns) {
            Cell c = column.style;
            c.text = words[(r + int(&column - columns)) % int(std::size(words))];
            TObjetFus o;
            o.Left = column.left;
            o.Top = 0.6 * r;
            o.Width = column.width;
            o.Height = 0.6;
            o.Text = CellRtf(c);
            objets.push_back(o);
        }
    const View views[] = {{72, 1.0}, {150, 1.0}, {300, 0.75}};
    for (const View& v : views) {
        const QSize size(int(18 / 2.54 * v.dpi * v.zoom), int(4.5 / 2.54 * v.dpi * v.zoom));
        int drawn = 0;
        const QImage fast =
            LayoutsPicture(objets, size, v, [&](size_t, bool fromLines) { drawn += fromLines; });
        EXPECT_EQ(ComparePictures(fast, RichTextPicture(objets, size, v)).different, 0)
            << "at " << v.dpi << " dpi, zoom " << v.zoom;
        EXPECT_GT(drawn, int(objets.size()) / 2) << "most cells drawn from their lines";
    }
}

namespace {

// One table row of equal fixed columns over the width, no border, cells padded.
QTextTable* InsertRowTable(QTextCursor& cursor, double widthCm, int columns) {
    QTextTableFormat tf;
    tf.setBorder(0);
    tf.setCellSpacing(0);
    tf.setCellPadding(2);
    const double total = richtext::CmToTwips(widthCm) * 96.0 / 1440.0;
    QList<QTextLength> widths;
    for (int i = 0; i < columns; ++i)
        widths << QTextLength(QTextLength::FixedLength, total / columns);
    tf.setColumnWidthConstraints(widths);
    return cursor.insertTable(1, columns, tf);
}

// Solid black left and right borders of a cell, none above or below.
void SetSideBorders(QTextTableCell& cell, double left, double right) {
    QTextTableCellFormat cf = cell.format().toTableCellFormat();
    cf.setTopBorder(0);
    cf.setBottomBorder(0);
    cf.setLeftBorder(left);
    cf.setRightBorder(right);
    cf.setBorderBrush(QBrush(Qt::black));
    cf.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    cell.setFormat(cf);
}

// A row of a list as the wizard makes it: one table row of fixed columns, a pixel between cells.
QByteArray RowRtf(const QStringList& values, double widthCm, Qt::Alignment last = Qt::AlignLeft,
                  double border = 1.0) {
    richtext::TRichText rt;
    QTextDocument& doc = rt.Document();
    QTextCursor cursor(&doc);
    QTextTable* table = InsertRowTable(cursor, widthCm, int(values.size()));
    QTextCharFormat f;
    f.setFontFamilies({QStringLiteral("Arial")});
    f.setFontPointSize(8);
    for (int i = 0; i < values.size(); ++i) {
        QTextTableCell cell = table->cellAt(0, i);
        SetSideBorders(cell, i > 0 ? border : 0, i < values.size() - 1 ? border : 0);
        QTextCursor c = cell.firstCursorPosition();
        QTextBlockFormat bf;
        bf.setAlignment(i == values.size() - 1 ? last : Qt::AlignLeft);
        c.setBlockFormat(bf);
        c.insertText(values[i], f);
    }
    return rt.Rtf();
}

} // namespace

// The rows of a list drawn cell by cell give the pixels of the table's drawing; a row whose cell
// takes more lines than its shape's, or a row of another shape, is still drawn right.
TEST(TextLayouts, PlainRowsDrawTheRichTextPixels) {
    struct Row {
        QStringList values;
        Qt::Alignment last = Qt::AlignLeft;
        int fast = 1; // 1 drawn as a row at 150 dpi and more, 0 not, -1 either
        double height = 0.45;
        double border = 1.0;
    };
    std::vector<Row> rows;
    for (int i = 0; i < 6; ++i)
        rows.push_back({{QStringLiteral("Nom %1").arg(i * 731), QStringLiteral("Prénom %1").arg(i),
                         QStringLiteral("Carré %1").arg(i % 4), QStringLiteral("Allée É%1").arg(i),
                         QStringLiteral("Tombe %1").arg(i * 13), QStringLiteral("Concession"),
                         QStringLiteral("Décès %1").arg(i * 61), QString::number(i * 1009)}});
    // a cell of two lines: a shape of its own, lent to the next row of two lines
    for (int i = 0; i < 2; ++i)
        rows.push_back({{QStringLiteral("Nom %1").arg(i), QStringLiteral("Prénom Jean-Baptiste"),
                         QStringLiteral("Carré"), QStringLiteral("Allée"), QStringLiteral("Tombe"),
                         QStringLiteral("Concession"), QStringLiteral("Décès"),
                         QString::number(i)},
                        Qt::AlignLeft,
                        1,
                        0.9});
    // taller than its box: the whole table is laid out and clipped
    rows.push_back({{QStringLiteral("Nom"), QStringLiteral("Prénom"),
                     QStringLiteral("Carré des anciens combattants de la commune"),
                     QStringLiteral("Allée"), QStringLiteral("Tombe"), QStringLiteral("Concession"),
                     QStringLiteral("Décès"), QStringLiteral("7")},
                    Qt::AlignLeft,
                    0});
    // an empty cell and a right-aligned last column make shapes of their own
    rows.push_back({{QStringLiteral("Nom"), QString(), QStringLiteral("Carré"),
                     QStringLiteral("Allée"), QStringLiteral("Tombe"), QStringLiteral("Concession"),
                     QStringLiteral("Décès"), QStringLiteral("8")},
                    Qt::AlignLeft,
                    -1});
    for (int i = 0; i < 3; ++i)
        rows.push_back(
            {{QStringLiteral("Nom %1").arg(i), QStringLiteral("Jean"), QStringLiteral("Carré"),
              QStringLiteral("Allée"), QStringLiteral("Tombe"), QStringLiteral("Concession"),
              QStringLiteral("Décès"), QStringLiteral("%1,50").arg(i * 77)},
             Qt::AlignRight,
             1});
    // the same words between wider borders, after and before rows of the narrow ones: a shape
    // of its own each time
    for (int i = 0; i < 3; ++i) {
        Row row = rows[size_t(i)];
        row.border = i == 1 ? 1.0 : 3.0;
        rows.push_back(row);
    }
    std::vector<TObjetFus> objets;
    double top = 0.2;
    for (size_t i = 0; i < rows.size(); ++i) {
        TObjetFus o;
        o.Left = 0.5;
        o.Top = top;
        o.Width = 18;
        o.Height = rows[i].height;
        top += o.Height + 0.1;
        o.Text = RowRtf(rows[i].values, o.Width, rows[i].last, rows[i].border);
        objets.push_back(o);
    }
    const View views[] = {{72, 1.0}, {150, 1.0}, {96, 1.5}, {300, 0.75}, {600, 1.0}};
    for (const View& v : views) {
        const QSize size(int(19 / 2.54 * v.dpi * v.zoom), int(11 / 2.54 * v.dpi * v.zoom));
        int asRows = 0;
        const QImage fast = LayoutsPicture(objets, size, v, [&](size_t i, bool drawn) {
            asRows += drawn;
            if (v.dpi * v.zoom >= 150 && rows[i].fast >= 0 && i > 0) {
                EXPECT_EQ(drawn, rows[i].fast == 1) << "row " << i << " at " << v.dpi;
            }
        });
        const Pixels p = ComparePictures(fast, RichTextPicture(objets, size, v));
        EXPECT_EQ(p.different, 0) << "at " << v.dpi << " dpi, zoom " << v.zoom;
        EXPECT_GT(p.inked, 100);
        if (v.dpi * v.zoom >= 150) {
            EXPECT_GE(asRows, 10) << "at " << v.dpi;
        }
    }
}

// Heights measured with the cells laid out on helper threads are the heights of the rows laid
// out whole, row after row, with cells kept, new and of more lines than their shape's.
TEST(TextLayouts, PlainRowsMeasuredAsideGiveTheLaidOutHeights) {
    richtext::TPlainRows here, aside;
    aside.MeasureAside(3);
    int measured = 0;
    for (int i = 0; i < 120; ++i) {
        const QStringList values = {
            QStringLiteral("Nom %1").arg(i * 731), QStringLiteral("Prénom %1").arg(i),
            QStringLiteral("Carré %1").arg(i % 7), i % 5 == 0 ? QStringLiteral("Allée des tilleuls "
                                                                               "et des platanes")
                                                              : QStringLiteral("Allée"),
            QStringLiteral("Tombe %1").arg(i), QStringLiteral("Concession"),
            QStringLiteral("Décès %1").arg(i % 3), QStringLiteral("%1,50").arg(i * 77)};
        const QByteArray rtf = RowRtf(values, 18, i % 2 ? Qt::AlignRight : Qt::AlignLeft);
        const int width = richtext::CmToTwips(18);
        richtext::TRichText rt;
        rt.SetPageWidth(width);
        rt.SetRtf(rtf);
        const int whole = rt.TextHeight();
        auto laidOut = [&] { return whole; };
        const int there = aside.Height(rtf, width, laidOut);
        EXPECT_EQ(there, here.Height(rtf, width, laidOut)) << "row " << i;
        if (there >= 0) {
            EXPECT_EQ(there, whole) << "row " << i;
            ++measured;
        }
    }
    EXPECT_GE(measured, 100);
    // measured aside, the rows are not drawn from it
    QImage image(200, 50, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    EXPECT_FALSE(aside.Paint(RowRtf({QStringLiteral("a"), QStringLiteral("b")}, 18),
                             richtext::CmToTwips(18), painter, QPointF(0, 0), 96, 100, 0));
}

namespace {

// The glyphs a PDF shows, font by font and move by move, from its inflated page streams.
QStringList ShownGlyphs(const QByteArray& pdf) {
    QStringList shown;
    qsizetype at = 0;
    while ((at = pdf.indexOf("stream\n", at)) >= 0) {
        const qsizetype begin = at + 7, end = pdf.indexOf("endstream", begin);
        if (end < 0)
            break;
        at = end;
        if (pdf.mid(qMax<qsizetype>(0, begin - 200), 200).contains("/FlateDecode")) {
            QByteArray z(4, '\0');
            z[0] = 0x01; // an expected size of 16 MiB, big-endian
            const QByteArray page = qUncompress(z + pdf.mid(begin, end - begin));
            static const QRegularExpression ops(
                QStringLiteral("(/F\\d+ \\S+ Tf|\\S+ \\S+ Td <[0-9a-f]+> Tj)"));
            for (auto m = ops.globalMatch(QString::fromLatin1(page)); m.hasNext();)
                shown << m.next().captured(1);
        }
    }
    return shown;
}

} // namespace

// The rows of a list drawn to PDF cell by cell, from the glyphs their cells' layouts keep, show
// the glyphs the table's own drawing shows, at the same places.
TEST(TextLayouts, PlainRowsWriteTheGlyphsOfTheTableToPdf) {
    std::vector<QByteArray> rows;
    for (int i = 0; i < 40; ++i)
        rows.push_back(
            RowRtf({QStringLiteral("Nom %1").arg(i * 731), QStringLiteral("Prénom %1").arg(i),
                    QStringLiteral("Carré %1").arg(i % 4), QStringLiteral("Allée É%1").arg(i % 3),
                    QStringLiteral("Tombe %1").arg(i * 13), QStringLiteral("Concession"),
                    QStringLiteral("Décès %1").arg(i % 5), QString::number(i * 1009)},
                   18, i % 2 ? Qt::AlignRight : Qt::AlignLeft));
    const int width = richtext::CmToTwips(18), height = richtext::CmToTwips(0.45 + 0.3);
    auto print = [&](bool fast, int* asRows) {
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        {
            QPdfWriter pdf(&out);
            pdf.setResolution(600);
            QPainter painter(&pdf);
            TTextLayouts layouts;
            for (size_t i = 0; i < rows.size(); ++i) {
                const QPointF at(300, 100 + double(i) * 120);
                if (fast) {
                    *asRows += layouts.Paint(rows[i], width, painter, at, 600, 100, height);
                } else {
                    richtext::TRichText rt;
                    rt.SetPageWidth(width);
                    rt.SetRtf(rows[i]);
                    rt.PaintFirstPage(painter, at, 600, 100, height);
                }
            }
        }
        return ShownGlyphs(out.data());
    };
    int asRows = 0;
    const QStringList fast = print(true, &asRows), rich = print(false, nullptr);
    EXPECT_GE(asRows, 30);
    EXPECT_GT(rich.size(), 40 * 8 * 5);
    EXPECT_EQ(fast, rich);
}

namespace {

// A cell's formats in a row of a list, as the designer's properties set them.
struct CellStyle {
    QColor colour; // none: the text colour of the drawing
    QTextBlockFormat::LineHeightTypes lineHeight = QTextBlockFormat::SingleHeight;
    double lineHeightValue = 0;
    Qt::Alignment align = Qt::AlignLeft;
    double leftMargin = 0, rightMargin = 0, textIndent = 0;
    bool bold = false, italic = false;
    double points = 8;
};

QByteArray StyledRowRtf(const QStringList& values, const std::vector<CellStyle>& styles) {
    richtext::TRichText rt;
    QTextDocument& doc = rt.Document();
    QTextCursor cursor(&doc);
    QTextTable* table = InsertRowTable(cursor, 18, int(values.size()));
    for (int i = 0; i < values.size(); ++i) {
        const CellStyle& s = styles[size_t(i) % styles.size()];
        QTextTableCell cell = table->cellAt(0, i);
        SetSideBorders(cell, i > 0 ? 1 : 0, 0);
        QTextCursor c = cell.firstCursorPosition();
        QTextBlockFormat bf;
        bf.setAlignment(s.align);
        bf.setLeftMargin(s.leftMargin);
        bf.setRightMargin(s.rightMargin);
        bf.setTextIndent(s.textIndent);
        if (s.lineHeight != QTextBlockFormat::SingleHeight)
            bf.setLineHeight(s.lineHeightValue, s.lineHeight);
        c.setBlockFormat(bf);
        QTextCharFormat f;
        f.setFontFamilies({QStringLiteral("Arial")});
        f.setFontPointSize(s.points);
        f.setFontWeight(s.bold ? QFont::Bold : QFont::Normal);
        f.setFontItalic(s.italic);
        if (s.colour.isValid())
            f.setForeground(s.colour);
        c.insertText(values[i], f);
    }
    return rt.Rtf();
}

} // namespace

// Cells of one run are laid out without their documents in the styles where that gives their
// documents' lines and glyphs: colours, line heights, alignments, margins and indents, bold and
// italic are drawn to PDF and to pixels as the table draws them, and so are the cells that go
// back to their documents (two lines, right-to-left words).
TEST(TextLayouts, PlainRowsOfStyledCellsDrawAsTheTable) {
    const std::vector<std::vector<CellStyle>> styles = {
        {{QColor(Qt::red)}, {QColor(0, 96, 0), QTextBlockFormat::FixedHeight, 18}},
        {{{}, QTextBlockFormat::MinimumHeight, 20, Qt::AlignHCenter},
         {{}, QTextBlockFormat::ProportionalHeight, 150, Qt::AlignRight}},
        {{{}, QTextBlockFormat::LineDistanceHeight, 4, Qt::AlignLeft, 6, 3, 5, true},
         {QColor(Qt::blue), QTextBlockFormat::SingleHeight, 0, Qt::AlignJustify, 0, 0, 0, false,
          true, 10}},
    };
    std::vector<QByteArray> rows;
    for (size_t s = 0; s < styles.size(); ++s)
        for (int i = 0; i < 12; ++i) {
            QStringList values = {
                QStringLiteral("Nom %1").arg(i * 731 + int(s)), QStringLiteral("Prénom %1").arg(i),
                QStringLiteral("Carré %1").arg(i % 4), QStringLiteral("Tombe %1").arg(i * 13),
                QString::number(i * 1009)};
            if (i == 5)
                values[1] = QStringLiteral("Prénom Jean-Baptiste Marie-Joseph"); // two lines
            if (i == 7)
                values[2] = QStringLiteral("\u05E9\u05DC\u05D5\u05DD %1").arg(i);
            rows.push_back(StyledRowRtf(values, styles[s]));
        }
    const int width = richtext::CmToTwips(18), height = richtext::CmToTwips(1.2);
    auto draw = [&](QPainter& painter, double dpi, bool fast, int* asRows) {
        TTextLayouts layouts;
        for (size_t i = 0; i < rows.size(); ++i) {
            const QPointF at(dpi / 4, dpi / 8 + double(i) * dpi * 1.3 / 2.54);
            if (fast) {
                *asRows += layouts.Paint(rows[i], width, painter, at, dpi, 100, height);
            } else {
                richtext::TRichText rt;
                rt.SetPageWidth(width);
                rt.SetRtf(rows[i]);
                rt.PaintFirstPage(painter, at, dpi, 100, height);
            }
        }
    };
    auto pdf = [&](bool fast, int* asRows) {
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        {
            QPdfWriter writer(&out);
            writer.setResolution(600);
            writer.setPageSize(QPageSize(QSizeF(200, 1200), QPageSize::Millimeter));
            QPainter painter(&writer);
            draw(painter, 600, fast, asRows);
        }
        return ShownGlyphs(out.data());
    };
    int asRows = 0;
    const QStringList fast = pdf(true, &asRows), rich = pdf(false, nullptr);
    EXPECT_GE(asRows, 24);
    EXPECT_GT(rich.size(), int(rows.size()) * 5 * 2);
    EXPECT_EQ(fast, rich);

    const double dpi = 150;
    const QSize size(int(19 / 2.54 * dpi), int(rows.size() * 1.3 / 2.54 * dpi + dpi / 4));
    QImage a(size, QImage::Format_RGB32), b(size, QImage::Format_RGB32);
    a.fill(Qt::white);
    b.fill(Qt::white);
    {
        QPainter painter(&a);
        int drawn = 0;
        draw(painter, dpi, true, &drawn);
        EXPECT_GE(drawn, 24);
    }
    {
        QPainter painter(&b);
        draw(painter, dpi, false, nullptr);
    }
    int different = 0, coloured = 0;
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            different += a.pixel(x, y) != b.pixel(x, y);
            const QRgb p = a.pixel(x, y);
            coloured += qRed(p) != qGreen(p) || qGreen(p) != qBlue(p);
        }
    EXPECT_EQ(different, 0);
    EXPECT_GT(coloured, 100);
}

/*
 * Checks the path from INI text to drawing parameters and label text. The first tests fix how
 * GisIniFile reads and writes sections, keys and numbers. The next ones load that syntax into a
 * TGIS_ParamsList, with a main section and numbered classes, from a file or from lines, and save
 * it again. Two tests then cover how colours and sizes are converted and how extreme sizes are
 * held to bounds. The last one follows a label template through its two steps, substitution of the
 * fields and then parsing of the markup into styled runs.
 */
#include "GisIniFile.h"
#include "GisLabelMarkup.h"
#include "GisParams.h"
#include "GisTypes.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <limits>

using namespace gis;

namespace {
// Header of the main section; a class adds a space and its number to it.
const QString kMain = TGIS_ParamsList::sectionPrefix();

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
} // namespace

TEST(GisIniFile, WindowsRules) {
    GisIniFile ini;
    // The text repeats a key within one section and repeats the section itself in another case
    // after [Other], so the lookups below show which one counts.
    ini.loadFromText(
        QStringLiteral("; comment\r\n[Sect]\r\n Key = \"quoted value\" \r\nkey=second\r\n"
                       "[Other]\r\nA=1\r\n[sect]\r\nB=2\r\n"));
    // The first of two equal keys wins, "second" being ignored, and the blanks and quotes around
    // the value are taken off.
    EXPECT_EQ(ini.readString(QStringLiteral("SECT"), QStringLiteral("KEY")),
              QStringLiteral("quoted value"));
    // B stands in the second [sect] block, yet is found: blocks whose names differ only in case
    // act as one section, listed once under its first spelling.
    EXPECT_EQ(ini.readString(QStringLiteral("sect"), QStringLiteral("b")), QStringLiteral("2"));
    EXPECT_EQ(ini.sections(), (QStringList{QStringLiteral("Sect"), QStringLiteral("Other")}));
    // Replaces the value of the existing A instead of adding a key; the key list still shows the
    // spelling it was read with.
    ini.writeString(QStringLiteral("OTHER"), QStringLiteral("a"), QStringLiteral("3"));
    ini.writeString(QStringLiteral("New"), QStringLiteral("X"), QStringLiteral("é"));
    EXPECT_EQ(ini.keys(QStringLiteral("Other")), QStringList{QStringLiteral("A")});
    EXPECT_EQ(ini.readInteger(QStringLiteral("Other"), QStringLiteral("A"), 0), 3);
    ini.deleteKey(QStringLiteral("Sect"), QStringLiteral("KEY"));
    // The text held this key twice, so the second line must not come to light once the first is
    // deleted.
    EXPECT_FALSE(ini.valueExists(QStringLiteral("Sect"), QStringLiteral("Key")));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.ini"));
    ini.saveToFile(path);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // A single byte for é, as in the Windows code page; UTF-8 would have written two, C3 A9.
    EXPECT_TRUE(f.readAll().contains("X=\xE9"));
    EXPECT_EQ(GisIniFile(path).readString(QStringLiteral("new"), QStringLiteral("x")),
              QStringLiteral("é"));
}

TEST(GisIniFile, KitRulesOnTopOfTheProfileRules) {
    GisIniFile ini;
    ini.loadFromText(QStringLiteral("orphan=1\r\n[Empty]\r\n[Nums]\r\nF1=0,5\r\nF2=2.25\r\n"
                                    "B=YES\r\nBad=x\r\n"));
    EXPECT_TRUE(ini.sectionExists(QStringLiteral("empty")));
    // The line before the first header belongs to no section and creates none, while a header
    // without keys counts as a section.
    EXPECT_EQ(ini.sections(), (QStringList{QStringLiteral("Empty"), QStringLiteral("Nums")}));
    // Both a comma and a point are taken as the decimal sign, whatever the locale of the machine.
    EXPECT_DOUBLE_EQ(ini.readFloat(QStringLiteral("Nums"), QStringLiteral("F1"), 0), 0.5);
    EXPECT_DOUBLE_EQ(ini.readFloat(QStringLiteral("Nums"), QStringLiteral("F2"), 0), 2.25);
    EXPECT_DOUBLE_EQ(ini.readFloat(QStringLiteral("Nums"), QStringLiteral("Bad"), 7), 7);
    EXPECT_TRUE(ini.readBool(QStringLiteral("Nums"), QStringLiteral("B"), false));
    // The default passed is true because false could also be what an unreadable text turns into;
    // only this way does the result show that the default was used.
    EXPECT_TRUE(ini.readBool(QStringLiteral("Nums"), QStringLiteral("Bad"), true));

    GisIniFile written;
    written.writeString(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("1"));
    written.writeString(QStringLiteral("B"), QStringLiteral("k"), QStringLiteral("2"));
    // The section "a" is the "A" written first, so j=3 joins that block although B was written in
    // between. Each block ends with a blank line, the last one too.
    written.writeString(QStringLiteral("a"), QStringLiteral("j"), QStringLiteral("3"));
    const QStringList expected{QStringLiteral("[A]"),
                               QStringLiteral("k=1"),
                               QStringLiteral("j=3"),
                               QString(),
                               QStringLiteral("[B]"),
                               QStringLiteral("k=2"),
                               QString()};
    EXPECT_EQ(written.toLines(), expected);
    const GisIniFile copy = written;
    // Clearing the source after the copy shows that the two share no content that a change can
    // reach.
    written.clear();
    EXPECT_EQ(copy.toLines(), expected);
}

TEST(GisParams, LoadsAThemeFileWithClasses) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("TOMBE_OCCUPATION.ini"));
    writeFile(path, "[" + kMain.toLatin1() +
                        "]\r\nArea.Color=$DED8D3\r\nArea.OutlineWidth=-2\r\n"
                        "Area.OutlineColor=GRAY\r\nLabel.Font.Name=Comic Sans "
                        "MS\r\nLabel.Font.Style=BOLD:ITALIC\r\n"
                        "Label.Position=MiddleRight\r\n\r\n"
                        "[" +
                        kMain.toLatin1() +
                        " 1]\r\nQuery=OCCUPATION=1\r\nArea.Color=$0000DD\r\n"
                        "Area.Pattern=FDIAGONAL\r\nVisible=YES\r\n\r\n"
                        "[" +
                        kMain.toLatin1() +
                        " 2]\r\nQuery=OCCUPATION=2\r\nArea.Color=YELLOW\r\n"
                        "MinScale=0,001\r\n");
    TGIS_ParamsList list;
    list.LoadFromIni(path);
    // The main section counts, so the two classes are at 1 and 2.
    ASSERT_EQ(list.Count(), 3);
    // A $ colour is written blue, green, red: in $DED8D3 the red is D3, the green D8 and the blue
    // DE. In the same way $0000DD is a pure red.
    EXPECT_EQ(list.Main().Area.Color, QColor(0xD3, 0xD8, 0xDE));
    // The sign is kept as read: a negative size is in pixels, and GisSizeToPixels turns it into a
    // positive one.
    EXPECT_EQ(list.Main().Area.OutlineWidth, -2);
    EXPECT_TRUE(list.Main().Label.FontBold && list.Main().Label.FontItalic);
    EXPECT_EQ(list.Main().Label.Position, gisLabelPositionMiddleRight);
    EXPECT_EQ(list[1].Query, QStringLiteral("OCCUPATION=1"));
    EXPECT_EQ(list[1].Area.Color, QColor(0xDD, 0, 0));
    EXPECT_EQ(list[1].Area.Pattern, gisBsFDiagonal);
    EXPECT_EQ(list[1].Area.OutlineColor,
              QColor(0x80, 0x80, 0x80)); // inherited from the main section
    EXPECT_EQ(list[2].Area.Color, QColor(Qt::yellow));
    EXPECT_DOUBLE_EQ(list[2].MinScale, 0.001);
    EXPECT_THROW(list.LoadFromIni(dir.filePath(QStringLiteral("none.ini"))), EGIS_Exception);
}

TEST(GisParams, TextLinesRoundTrip) {
    TGIS_ParamsList list;
    list.Main().Label.Value = QStringLiteral("<B>{NAME:$}</B>");
    list.Main().Label.Width = -60;
    list.Main().Marker.Style = gisMarkerStyleCircle;
    // A reference into the list, filled in before anything else is added to it.
    TGIS_ParamsSection& c = list.Add();
    c.Query = QStringLiteral("CD_T IN (1,2)");
    c.Area.Color = QColor(1, 2, 3);
    const QStringList lines = list.SaveToStrings();
    EXPECT_TRUE(lines.first().contains(kMain));
    TGIS_ParamsList back;
    back.LoadFromStrings(lines);
    ASSERT_EQ(back.Count(), 2);
    EXPECT_EQ(back.Main().Label.Value, QStringLiteral("<B>{NAME:$}</B>"));
    EXPECT_EQ(back.Main().Label.Width, -60);
    EXPECT_EQ(back.Main().Marker.Style, gisMarkerStyleCircle);
    EXPECT_EQ(back[1].Query, QStringLiteral("CD_T IN (1,2)"));
    EXPECT_EQ(back[1].Area.Color, QColor(1, 2, 3));
    // lines without their header line belong to the main section
    QStringList noHeader = lines.mid(1);
    // Keeps the lines up to the blank one that ends the main section; going further would bring in
    // the header of the class.
    noHeader = noHeader.mid(0, noHeader.indexOf(QString()));
    // Only the width is checked afterwards: this added line just must not keep the ones before it
    // from being read.
    noHeader << QStringLiteral("Label.Allocator=YES");
    TGIS_ParamsList again;
    again.LoadFromStrings(noHeader);
    EXPECT_EQ(again.Main().Label.Width, -60);
}

TEST(GisParams, ColoursAndSizes) {
    EXPECT_EQ(GisColorFromText(QStringLiteral("$008000")), QColor(0, 0x80, 0));
    EXPECT_EQ(GisColorFromText(QStringLiteral("NAVY")), QColor(0, 0, 0x80));
    EXPECT_EQ(GisColorFromText(QStringLiteral("clRed")), QColor(0xFF, 0, 0));
    EXPECT_EQ(GisColorFromText(QStringLiteral("nonsense"), Qt::green), QColor(Qt::green));
    EXPECT_EQ(GisColorToText(QColor(0xD3, 0xD8, 0xDE)), QStringLiteral("$DED8D3"));
    EXPECT_EQ(GisColorToText(QColor(0, 0, 0)), QStringLiteral("BLACK"));
    EXPECT_DOUBLE_EQ(GisSizeToPixels(-5, 96), 5);
    // Positive sizes are in twips, 1440 to the inch: 1440 * 96 / 1440 = 96 pixels.
    EXPECT_DOUBLE_EQ(GisSizeToPixels(1440, 96), 96);
    // The sign has to be changed as a double, since 2147483648 doesn't fit in an int.
    EXPECT_DOUBLE_EQ(GisSizeToPixels(std::numeric_limits<int>::min(), 96), 2147483648.0);
}

TEST(GisParams, SizesFromTextAreHeldToBounds) {
    const struct {
        const char* line;
        // Sizes stop at plus or minus GisMaxSize and fonts at GisMaxFontSize, while Transparency
        // is held only to the range of an int. 2,6 is rounded to 3. For nan and inf the expected
        // -6 and -30 appear nowhere in the text: they are the values a new section starts with.
        int expected;
        // The lambdas capture nothing, so they convert to a plain function pointer.
        int (*read)(const TGIS_ParamsSection&);
    } cases[] = {
        {"Area.OutlineWidth=-2147483648", -GisMaxSize,
         [](const TGIS_ParamsSection& s) { return s.Area.OutlineWidth; }},
        {"Area.OutlineWidth=-99999999999999999999", -GisMaxSize,
         [](const TGIS_ParamsSection& s) { return s.Area.OutlineWidth; }},
        {"Line.Width=1e300", GisMaxSize, [](const TGIS_ParamsSection& s) { return s.Line.Width; }},
        {"Marker.Size=-40", -40, [](const TGIS_ParamsSection& s) { return s.Marker.Size; }},
        {"Marker.Size=nan", -6, [](const TGIS_ParamsSection& s) { return s.Marker.Size; }},
        {"Chart.Size=inf", -30, [](const TGIS_ParamsSection& s) { return s.Chart.Size; }},
        {"Label.Width=2,6", 3, [](const TGIS_ParamsSection& s) { return s.Label.Width; }},
        {"Label.Font.Size=2147483647", GisMaxFontSize,
         [](const TGIS_ParamsSection& s) { return s.Label.FontSize; }},
        {"Transparency=1e10", std::numeric_limits<int>::max(),
         [](const TGIS_ParamsSection& s) { return s.Transparency; }},
    };
    for (const auto& c : cases) {
        TGIS_ParamsList list;
        // A single line without a header, which goes to the main section as in the round trip
        // above.
        list.LoadFromStrings({QString::fromLatin1(c.line)});
        EXPECT_EQ(c.read(list.Main()), c.expected) << c.line;
    }
    // and drawn without fault at that width
    TGIS_ParamsSection s;
    // Setting one value directly passes through the same bounds as loading a text.
    s.setValue(QStringLiteral("Area.OutlineWidth"), QStringLiteral("-2147483648"));
    EXPECT_DOUBLE_EQ(GisSizeToPixels(s.Area.OutlineWidth, 96), GisMaxSize);
    const auto lines =
        GisLabelMarkup::parse(QStringLiteral("<FONT SIZE=\"1e300\">x</FONT>"), QFont(), Qt::black);
    // Both levels are checked before first() is used, which needs a list that isn't empty.
    ASSERT_FALSE(lines.isEmpty());
    ASSERT_FALSE(lines.first().isEmpty());
    EXPECT_DOUBLE_EQ(lines.first().first().font.pointSizeF(), GisMaxFontSize);
}

TEST(GisLabelMarkup, TemplatesOfTheChartLabels) {
    const QString templ = QStringLiteral(
        "<B><FONT SIZE=\"12\" NAME=\"Comic Sans MS\" COLOR=NAVY>{NAME:$}</FONT></B><BR>"
        "<B><FONT SIZE=\"8\" NAME=\"Comic Sans MS\" COLOR=BLACK>Libre : "
        "{NBEMPLNONOCCUPE:d}</FONT></B>");
    // The callback gets the bare field name, without the format after the colon. That format
    // shapes the text: with d the double 12.0 becomes "12", not "12.0".
    const QString text = GisLabelMarkup::substitute(templ, [](const QString& f) -> QVariant {
        if (f == QLatin1String("NAME"))
            return QStringLiteral("Carré A");
        if (f == QLatin1String("NBEMPLNONOCCUPE"))
            return 12.0;
        return {};
    });
    // The font and colour given here are only the starting point: the FONT tags replace name, size
    // and colour, and B adds bold. BR starts the second line.
    const auto lines = GisLabelMarkup::parse(text, QFont(QStringLiteral("Arial"), 8), Qt::black);
    ASSERT_EQ(lines.size(), 2);
    ASSERT_EQ(lines[0].size(), 1);
    EXPECT_EQ(lines[0][0].text, QStringLiteral("Carré A"));
    EXPECT_TRUE(lines[0][0].font.bold());
    EXPECT_EQ(lines[0][0].font.family(), QStringLiteral("Comic Sans MS"));
    EXPECT_DOUBLE_EQ(lines[0][0].font.pointSizeF(), 12);
    EXPECT_EQ(lines[0][0].color, QColor(0, 0, 0x80));
    EXPECT_EQ(lines[1][0].text, QStringLiteral("Libre : 12"));
    EXPECT_DOUBLE_EQ(lines[1][0].font.pointSizeF(), 8);
    // An unknown tag stays as text, while a closing FONT that was never opened disappears.
    EXPECT_EQ(GisLabelMarkup::plainText(
                  GisLabelMarkup::parse(QStringLiteral("a<X>b</FONT>c"), QFont(), Qt::black)),
              QStringLiteral("a<X>bc"));
}

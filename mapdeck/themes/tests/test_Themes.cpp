// Theme files and chart templates, and the classes the statistics and the join give to due
// dates and works.
#include "MapdeckTestDb.h"

#include "UMapParams.h"
#include "UProcessingStatistiques.h"
#include "USymbologyCarto.h"

#include "GisIniFile.h"
#include "GisLayerVector.h"
#include "GisShape.h"

#include <cmath>

#include <QFile>
#include <QFileDevice>
#include <QTimeZone>
#include <gtest/gtest.h>

using namespace mapdeck;
using mapdeck::test::WorkDir;

namespace {

// The main section carries this name alone, and class n carries it with " n" appended, so class 2
// is "TatukGIS Layer 2". Classes count from 1.
const QString kMain = QStringLiteral("TatukGIS Layer");

QString section(int n) {
    return kMain + QStringLiteral(" %1").arg(n);
}

// Only the path of the project file is given, and this helper does not create the file. The code
// under test finds the theme files through the folder of that path, which is the folder where
// work.file() puts them.
TParamDict paramsFor(const WorkDir& work) {
    TParamDict p;
    p.setValue(QStringLiteral("ZAZ_PROJET"), work.file(QStringLiteral("cimetiere.ttkgp")));
    return p;
}

// Writes TOMBE_DUREE.ini from an empty ini object, with one class per value in list order. {"5",
// "15"} gives class 1 the query DUREE=5 and colour $000010, and class 2 DUREE=15 and $000011. The
// values stay text, so a test can also plant one that is no integer, such as "1.5".
void writeDuration(const WorkDir& work, const QStringList& values) {
    gis::GisIniFile ini;
    ini.writeString(kMain, QStringLiteral("Area.OutlineWidth"), QStringLiteral("2"));
    for (int i = 0; i < values.size(); ++i) {
        ini.writeString(section(i + 1), QStringLiteral("Query"), QStringLiteral("DUREE=") + values[i]);
        ini.writeString(section(i + 1), QStringLiteral("Area.Color"), QStringLiteral("$0000%1").arg(10 + i));
    }
    ini.saveToFile(work.file(QStringLiteral("TOMBE_DUREE.ini")));
}

// Comparing the whole text shows more than comparing keys would: a rewrite that only reordered
// sections or changed spacing also counts as a change.
QString readText(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}

} // namespace

// The name is the layer kind's prefix, then the theme's suffix. Kind 20 gives DECOUP1 and kind 24
// DECOUP5, so the digit is the kind less 19. Theme -1 has a name of its own, DEFAULT, while theme
// 9 or kind 30 gives an empty name and not a partial one.
TEST(ThemeFiles, NamesByLayerKindAndTheme) {
    const struct {
        int type, theme;
        const char* file;
    } cases[] = {
        {0, 0, "TOMBE_OCCUPATION.ini"},     {3, 2, "TERRAIN_COM_ETAT.ini"},
        {3, 4, "TERRAIN_DUREE.ini"},        {3, 3, "TERRAIN_DANGER.ini"},
        {6, 1, "PUITS_DISPERS_INDIV_ECHEANCE.ini"}, {20, 6, "DECOUP1_TRAVAUX.ini"},
        {24, 7, "DECOUP5_TC.ini"},          {50, 8, "BATI_MVT.ini"},
        {0, -1, "TOMBE_DEFAULT.ini"},       {0, 9, ""},
        {30, 0, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SymbolCarto::themeFileName(c.type, c.theme), QString::fromLatin1(c.file))
            << c.type << "/" << c.theme;
}

// Walks one duration file through a series of edits, each step starting from the file the previous
// one left. The operation word is passed in several letter cases ("add", "Remove", "ADD") and must
// work in each of them.
TEST(ThemeFiles, ClassesAddRemoveAndRenumber) {
    WorkDir work;
    const TParamDict p = paramsFor(work);
    writeDuration(work, {"5", "15", "30", "50"});
    const QString path = work.file(QStringLiteral("TOMBE_DUREE.ini"));
    SymbolCarto s;

    // Adding a value that has its class, removing one that has none: the file stays as it was.
    const QString before = readText(path);
    s.setThmClass(4, p, 15, QStringLiteral("add"));
    s.setThmClass(4, p, 99, QStringLiteral("REMOVE"));
    // An operation that is neither an addition nor a removal must leave the file alone as well.
    s.setThmClass(4, p, 99, QStringLiteral("RENAME"));
    EXPECT_EQ(readText(path), before);

    // Removing class 2 of 4: 1, 2, 3 remain, the old 3 and 4 renumbered.
    s.setThmClass(4, p, 15, QStringLiteral("Remove"));
    // Numbers must stay without gaps after a removal: the values 5, 15, 30, 50 become 5, 30, 50 in
    // sections 1 to 3, and section 4 has to disappear, or 50 would be listed twice.
    gis::GisIniFile after(path);
    EXPECT_EQ(after.readString(section(1), QStringLiteral("Query")), QStringLiteral("DUREE=5"));
    EXPECT_EQ(after.readString(section(2), QStringLiteral("Query")), QStringLiteral("DUREE=30"));
    EXPECT_EQ(after.readString(section(3), QStringLiteral("Query")), QStringLiteral("DUREE=50"));
    EXPECT_FALSE(after.sectionExists(section(4)));

    // Adding takes the first free number, with the neutral class.
    s.setThmClass(4, p, 100, QStringLiteral("ADD"));
    // The file is loaded again because the object above holds the content from before this
    // addition.
    gis::GisIniFile added(path);
    EXPECT_EQ(added.readString(section(4), QStringLiteral("Query")), QStringLiteral("DUREE=100"));
    EXPECT_EQ(added.readString(section(4), QStringLiteral("Area.Color")), QStringLiteral("$DED8D3"));
    EXPECT_EQ(added.readString(section(4), QStringLiteral("Ground")), QStringLiteral("AboveZero"));

    // A class value that is no whole number: nothing changes, no renumbering.
    writeDuration(work, {"5", "1.5", "30"});
    const QString damaged = readText(path);
    // The class to remove, 5, is valid and stands first; the value that raises is 1.5 in the class
    // after it. The exception therefore has to come before anything is saved, which the text
    // comparison below checks.
    EXPECT_ANY_THROW(s.setThmClass(4, p, 5, QStringLiteral("REMOVE")));
    EXPECT_EQ(readText(path), damaged);
}

// Follows the colours from the file into the object and back: initSymbCarto loads them,
// getChartColor looks them up by theme and class value, setChartColor changes one, and
// initChartFile puts the theme's standard classes in place.
TEST(ThemeFiles, ColoursOfClassesAndTheirReset) {
    WorkDir work;
    const TParamDict p = paramsFor(work);
    gis::GisIniFile ini;
    // Outline width and colour stand in the main section only, yet they are expected on the class
    // with value 0: the classes take their outline from there.
    ini.writeString(kMain, QStringLiteral("Area.OutlineWidth"), QStringLiteral("3"));
    ini.writeString(kMain, QStringLiteral("Area.OutlineColor"), QStringLiteral("$0000FF"));
    ini.writeString(section(1), QStringLiteral("Query"), QStringLiteral("OCCUPATION=0"));
    ini.writeString(section(1), QStringLiteral("Area.Color"), QStringLiteral("$00FF00"));
    // This class has a query but no Area.Color, so it must still be known by its value and come
    // out as 0x010101, distinct from the white returned for an unknown class.
    ini.writeString(section(2), QStringLiteral("Query"), QStringLiteral("OCCUPATION=1"));
    ini.saveToFile(work.file(QStringLiteral("TOMBE_OCCUPATION.ini")));
    SymbolCarto s;
    s.initSymbCarto(p);
    EXPECT_EQ(s.getChartColor(0, 0, p).getColor(), 0x00FF00u);
    EXPECT_EQ(s.getChartColor(0, 0, p).getOutlineWidth(), 3);
    EXPECT_EQ(s.getChartColor(0, 0, p).getOutlineColor(), 0x0000FFu);
    EXPECT_EQ(s.getChartColor(0, 1, p).getColor(), 0x010101u) << "a class without colour";
    // Two ways to find nothing: a known theme without a class for value 7, and a theme number
    // outside the table. Both must give the defaults of TSymbolParameters and not fail.
    for (const auto& [theme, value] : {std::pair{0, 7}, std::pair{12, 0}}) {
        const TSymbolParameters none = s.getChartColor(theme, value, p);
        EXPECT_EQ(none.getColor(), 0xFFFFFFu);
        EXPECT_EQ(none.getOutlineWidth(), 1);
        EXPECT_EQ(none.getOutlineColor(), 0u);
    }
    s.setChartColor(0, 1, QStringLiteral("$123456"), p);
    // Loading again before the check makes the colour come from the theme file, so the test covers
    // what setChartColor wrote and not just what it kept in memory.
    s.initSymbCarto(p);
    EXPECT_EQ(s.getChartColor(0, 1, p).getColor(), 0x123456u);

    s.initChartFile(0, p);
    gis::GisIniFile reset(work.file(QStringLiteral("TOMBE_OCCUPATION.ini")));
    EXPECT_EQ(reset.readString(kMain, QStringLiteral("Area.Color")), QStringLiteral("$DED8D3"));
    // The reset must replace the colours set above, $00FF00 for class 1 and $123456 for class 2,
    // and leave exactly two classes for this theme.
    EXPECT_EQ(reset.readString(section(1), QStringLiteral("Area.Color")), QStringLiteral("$80FF00"));
    EXPECT_EQ(reset.readString(section(2), QStringLiteral("Area.Color")), QStringLiteral("$0000DD"));
    EXPECT_FALSE(reset.sectionExists(section(3)));
}

// Blocks the temporary file and checks both halves of the promise: the call answers false, and the
// theme file keeps its text.
TEST(ThemeFiles, AFileThatCannotBeWrittenStaysWhole) {
    WorkDir work;
    const TParamDict p = paramsFor(work);
    writeDuration(work, {"5", "15"});
    const QString path = work.file(QStringLiteral("TOMBE_DUREE.ini"));
    const QString before = readText(path);
    // The temporary beside it cannot be made (a folder holds its name).
    ASSERT_TRUE(QDir().mkpath(path + QStringLiteral(".tmp~/x")));
    SymbolCarto s;
    // 30 is not among the classes 5 and 15, so the addition really has to write; a value already
    // present would leave the file unchanged in any case.
    const bool written = s.setThmClass(4, p, 30, QStringLiteral("ADD"));
    EXPECT_FALSE(written);
    EXPECT_EQ(readText(path), before);
}

TEST(ThemeFiles, DurationCountersAndTheirChartFields) {
    WorkDir work;
    const TParamDict p = paramsFor(work);
    // The values are out of order on purpose for the check below: counters are expected by rising
    // duration, 5 before 30, with the class of value 0 turned into the perpetual counter at the
    // end.
    writeDuration(work, {"30", "5", "0"});
    SymbolCarto s;
    const QStringList names = s.lstFldDuree(p, true);
    EXPECT_EQ(names, (QStringList{"NBEMPL5ANS", "NBEMPL30ANS", "NBEMPLPERPETUELLE"}));
    // Only two of the three counters are passed on. The chart entries of the division and building
    // files must list just these, joined by single colons between a leading and a closing double
    // colon.
    s.actualiseLstFldDuree(p, {"NBEMPL5ANS", "NBEMPLPERPETUELLE"});
    for (const char* f : {"DECOUP1_DUREE.ini", "BATI_DUREE.ini"}) {
        gis::GisIniFile ini(work.file(QLatin1String(f)));
        EXPECT_EQ(ini.readString(kMain, QStringLiteral("Chart.Legend")), QStringLiteral("::NBEMPL5ANS:NBEMPLPERPETUELLE::"));
        EXPECT_EQ(ini.readString(kMain, QStringLiteral("Render.Chart")), QStringLiteral("::NBEMPL5ANS:NBEMPLPERPETUELLE::"));
    }
    const QString open = QStringLiteral("<B><FONT SIZE=\"8\" NAME=\"Comic Sans MS\" COLOR=BLACK>");
    const QString head = QStringLiteral("<B><FONT SIZE=\"12\" NAME=\"Comic Sans MS\" COLOR=NAVY>{NAME:$}</FONT></B>");
    // The label still shows all three counters, including the 30 years left out of the chart
    // fields above: its lines follow the list built by lstFldDuree, not the fields handed to
    // actualiseLstFldDuree.
    EXPECT_EQ(s.chartLabelTemplate(4, 20, true, p),
              head + "<BR>" + open + "5 ans : {NBEMPL5ANS:d}</FONT></B><BR>" + open +
                  "30 ans : {NBEMPL30ANS:d}</FONT></B><BR>" + open +
                  "Perpétuelle : {NBEMPLPERPETUELLE:d}</FONT></B>");

    // Without positive classes: no counters, the chart falls back to the usual durations.
    writeDuration(work, {"0", "-3"});
    // A new object has no counter list yet, so the names found for the first file cannot reach
    // this result. With 0 and -3 there is no positive duration, and then the zero class gives no
    // perpetual counter either.
    SymbolCarto fresh;
    EXPECT_TRUE(fresh.lstFldDuree(p, true).isEmpty());
    const QString fallback = fresh.chartLabelTemplate(4, 20, true, p);
    EXPECT_TRUE(fallback.contains(open + "15 ans : {NBEMPL15ANS:d}</FONT></B><BR>"));
    EXPECT_TRUE(fallback.endsWith(open + "Perpétuelle : {NBEMPLPERPETUELLE:d}</FONT></B>"));
    // The fallback has its own set of durations: 15 years is in it, 10 years is not.
    EXPECT_FALSE(fallback.contains(QStringLiteral("NBEMPL10ANS")));
}

// Compares the templates character by character, because the position of each <BR> and of the bold
// tags differs from theme to theme.
TEST(ThemeFiles, ChartLabelTemplates) {
    WorkDir work;
    const TParamDict p = paramsFor(work);
    SymbolCarto s;
    const QString head = QStringLiteral("<B><FONT SIZE=\"12\" NAME=\"Comic Sans MS\" COLOR=NAVY>{NAME:$}</FONT></B>");
    const QString open = QStringLiteral("<B><FONT SIZE=\"8\" NAME=\"Comic Sans MS\" COLOR=BLACK>");
    // Builds one expected label line: line("Libre", "NBEMPLNONOCCUPE") gives the opening font tag,
    // then "Libre : {NBEMPLNONOCCUPE:d}", the closing tags and a <BR>. Passing false leaves out
    // the <BR>, for themes whose last line has none.
    auto line = [&](const QString& word, const QString& field, bool br = true) {
        return open + word + " : {" + field + ":d}</FONT></B>" + (br ? "<BR>" : "");
    };
    // Without a theme only the title with the name remains, and no <BR> follows it.
    EXPECT_EQ(s.chartLabelTemplate(-1, 20, true, p), head);
    EXPECT_EQ(s.chartLabelTemplate(0, 20, true, p),
              head + "<BR>" + line("Libre", "NBEMPLNONOCCUPE") + line("Occupé", "NBEMPLOCCUPE") +
                  line("Verrouillé", "NBEMPLVEROUILLE") + line("Réservé", "NBEMPLRESERVE") +
                  line("Jardin du souvenir/Ossuaire", "NBJSOSSUAIRE"));
    // Level 50 with the flag off keeps the first three counters and drops the reserved places and
    // the ossuary.
    EXPECT_EQ(s.chartLabelTemplate(0, 50, false, p),
              head + "<BR>" + line("Libre", "NBEMPLNONOCCUPE") + line("Occupé", "NBEMPLOCCUPE") +
                  line("Verrouillé", "NBEMPLVEROUILLE"));
    EXPECT_EQ(s.chartLabelTemplate(3, 20, true, p), head + "<BR>" + line("Dangereuse", "NBEMPLDANGEREUX", false));
    // The lines of theme 6 are not bold, so they need an opening tag without <B>.
    const QString plain = QStringLiteral("<FONT SIZE=\"8\" NAME=\"Comic Sans MS\" COLOR=BLACK>");
    EXPECT_EQ(s.chartLabelTemplate(6, 20, true, p),
              head + "<BR>" + plain + "Travaux finis : {NBEMPLFIN:d}</FONT><BR>" + plain +
                  "Travaux en cours : {NBEMPLACT:d}</FONT><BR>" + plain + "Travaux prévus : {NBEMPLNOUV:d}</FONT>");
    EXPECT_TRUE(s.chartLabelTemplate(7, 20, true, p).endsWith(open + "Caveau provisoire : {NBCP:d}</FONT></B></B>"));
    EXPECT_TRUE(s.chartLabelTemplate(8, 20, true, p).endsWith(
        line("Rétrocessions", "NBRETROCESSION") + open + "Reprises par la ville: {NBREPRISE:d}</FONT></B>"));
    EXPECT_TRUE(s.chartLabelTemplate(1, 20, true, p).endsWith(
        line("Echu depuis plus de 2 ans", "NBEMPLECHUDEPUISPLUS2ANS", false)));
}

// The bounds are tested a day apart around 31/03/2024. The day itself is already due (2) and the
// next day still to come (1); exactly 24 months back is 2 and one day more is 3; exactly five
// years ahead is 1 and one day more is 0, the same class as no date.
TEST(ThemeClasses, DueDatesByCalendarMonths) {
    const QDate r(2024, 3, 31);
    const struct {
        int value, expected;
    } cases[] = {
        {0, 0},          {20240331, 2}, {20240401, 1}, {20220331, 2}, {20220330, 3},
        {20290331, 1},   {20290401, 0}, {20220229, 3}, {20231330, 3}, {20240230, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dueDateClass(c.value, r), c.expected) << c.value;
    // A February day above 28 is read as the 28th: 24 months before 28/02/2026 exactly.
    EXPECT_EQ(dueDateClass(20240230, QDate(2026, 2, 28)), 2);
}

// The reference instant itself is the edge: a start at t is not yet begun (1), one at t - 10 is
// under way (0), and an end at t is already finished (2). With no time at all the state is -1.
TEST(ThemeClasses, WorksStatesFromUnixTimes) {
    const QDateTime r = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
    const qint64 t = r.toSecsSinceEpoch();
    using O = std::optional<qint64>;
    const struct {
        O startPlanned, start, endPlanned, end;
        int expected;
    } cases[] = {
        {{}, {}, {}, {}, -1},
        {{}, t - 10, {}, {}, 0},
        {t - 10, {}, {}, {}, 0},
        {{}, t, {}, {}, 1},
        {t - 50, t + 10, {}, {}, 1}, // the real start wins over the planned one
        {{}, t - 10, {}, t, 2},
        {{}, t + 10, t - 5, {}, 2},   // finished whatever the start
        {{}, {}, t + 100, {}, 0},     // no start: started before
    };
    for (const auto& c : cases)
        EXPECT_EQ(worksState(c.startPlanned, c.start, c.endPlanned, c.end, r), c.expected);
    // For several works the lowest state wins in these cases: one under way (0) outranks one
    // planned (1), which outranks one finished (2).
    EXPECT_EQ(joinedWorksState({2, 1}), 1);
    EXPECT_EQ(joinedWorksState({2, 0, 1}), 0);
    EXPECT_EQ(joinedWorksState({-1}), -1);
}

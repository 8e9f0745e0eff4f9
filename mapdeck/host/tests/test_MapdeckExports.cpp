// mapdeck.so driven as a host drives it: loaded by name, a window and a sink through the
// window-message layer, offscreen, on a SQLite fixture.
#include "MapdeckHost.h"
#include "MapdeckTestDb.h"

#include "GisLayerSHP.h"
#include "MapdeckExports.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <functional>

using namespace mapdeck;
using namespace mapdeck::test;

namespace {

// Host::count() takes these notice numbers. 7026 comes with an error text, so the failure tests
// check host.count(kError) together with host.error().
const int kError = 7026;
const int kTheme = 7030;

// A file that cannot be opened gives the digest of empty input. A file the update removed
// therefore does not match the digest taken of it earlier, and the comparison fails as it should.
QByteArray digest(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1);
}

// Decoded as UTF-8 because the log lines searched for hold accented French text. A file that
// cannot be opened reads as an empty string, so contains() and count() find nothing in it.
QString readAll(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}

} // namespace

// dlsym matches the exact symbol string, so the names must be exported unmangled and spelled as
// here, "isPreviousEventAvalaible" included. Renaming one export breaks the lookup at run time,
// not at build time.
TEST(MapdeckExports, LibraryHasTheExports) {
    // Must stop the test: on glibc a null handle means the default search scope to dlsym, so the
    // loop would go on looking elsewhere instead of in the library.
    ASSERT_NE(library(), nullptr) << dlerror();
    for (const char* name : {"CreateMainControl", "FreeMainControl", "ChargeCarto", "GetMsgHandle",
                             "isPreviousEventAvalaible", "containsDecoupLayer", "createNewEmpl",
                             "getWorkEditingSelectionValues", "exportToImage", "setValueForTest"})
        EXPECT_NE(dlsym(library(), name), nullptr) << name;
}

// Runs a table of exports with no control present and checks three things for each: the returned
// value, that neither buffer was touched, and exactly which message boxes appeared.
// CreateMainControl and GetMsgHandle are not in the table because they make an object;
// testValidTatukProject is not because it answers without a built control, as ProjectValidation
// relies on.
TEST(MapdeckExports, WithoutControlEveryExportGivesItsNoControlValue) {
    dialogs::ScriptedResponder boxes;
    dialogs::ScopedResponder scope(&boxes);
    // Sixteen bytes are enough here although the header asks for thousands, because without a
    // control an export must not write a single byte into them.
    char a[16], b[16];
    const char* t = "x";
    // The exports return bool, int32_t, HWND or nothing, and run brings them all to int so that
    // one comparison serves the whole table. This needs call<void> to yield something convertible
    // to int too, and the table expects 0 from it.
    struct Case {
        const char* name;
        std::function<int()> run;
        int expected;
    };
    // The value is not 0 everywhere. getThematique, getChartColor, getClickedControl and
    // getLastCodeWorkZone give -1, while the counting exports such as getNbWorkZoneForId give 0.
    // For getThematique the difference matters: 0 is a real theme once a map is loaded. An export
    // added to the library needs its row here.
    const Case cases[] = {
        {"SetSize", [] { return call<void>("SetSize", 1, 2, 3, 4); }, 0},
        {"ChargeCarto", [&] { return call<bool>("ChargeCarto", t); }, 0},
        {"LoadProject", [&] { return call<bool>("LoadProject", t); }, 0},
        {"loadMapUpdates", [] { return call<void>("loadMapUpdates"); }, 0},
        {"refreshMap", [] { return call<void>("refreshMap"); }, 0},
        {"maskWindow", [] { return call<void>("maskWindow"); }, 0},
        {"GetWindowHandle", [] { return call<HWND>("GetWindowHandle"); }, 0},
        {"SetMsgHandle", [] { return call<void>("SetMsgHandle", HWND(5)); }, 0},
        {"getErrorMessage", [&] { return call<void>("getErrorMessage", a); }, 0},
        {"SetLanguageDirectory", [&] { return call<void>("SetLanguageDirectory", t); }, 0},
        {"SetLanguage", [&] { return call<void>("SetLanguage", t); }, 0},
        {"setValueForTest", [&] { return call<void>("setValueForTest", t, t); }, 0},
        {"getSelectionValues", [&] { return call<void>("getSelectionValues", a); }, 0},
        {"getHintValue", [&] { return call<void>("getHintValue", a); }, 0},
        {"setHintValues", [&] { return call<bool>("setHintValues", t, 0); }, 0},
        {"getLayerList", [&] { return call<bool>("getLayerList", a); }, 0},
        {"getFieldsList", [&] { return call<bool>("getFieldsList", t, a); }, 0},
        {"getCemeteryList", [&] { return call<bool>("getCemeteryList", a); }, 0},
        {"getCemeteryFromIdEmpl", [&] { return call<bool>("getCemeteryFromIdEmpl", t, a, 0); }, 0},
        {"setCurrentCemetery", [&] { return call<bool>("setCurrentCemetery", t); }, 0},
        {"setCurrentCemeteryFromMnemo", [&] { return call<bool>("setCurrentCemeteryFromMnemo", t); }, 0},
        {"setLayerActive", [] { return call<bool>("setLayerActive", 0); }, 0},
        {"containsDecoupLayer", [] { return call<bool>("containsDecoupLayer"); }, 0},
        {"updateFieldBati", [] { return call<bool>("updateFieldBati"); }, 0},
        {"getNbBadEmplInZone", [&] { return call<int32_t>("getNbBadEmplInZone", t, t); }, 0},
        {"setUserRestrictedZones", [&] { return call<bool>("setUserRestrictedZones", t, 0); }, 0},
        {"setUserRights", [] { return call<void>("setUserRights", 1); }, 0},
        {"ZoomIn", [] { return call<void>("ZoomIn"); }, 0},
        {"ZoomOut", [] { return call<void>("ZoomOut"); }, 0},
        {"MoveUp", [] { return call<void>("MoveUp"); }, 0},
        {"MoveDown", [] { return call<void>("MoveDown"); }, 0},
        {"MoveLeft", [] { return call<void>("MoveLeft"); }, 0},
        {"MoveRight", [] { return call<void>("MoveRight"); }, 0},
        {"previousExtent", [] { return call<void>("previousExtent"); }, 0},
        {"nextExtent", [] { return call<void>("nextExtent"); }, 0},
        {"isNextExtentAvailable", [] { return call<bool>("isNextExtentAvailable"); }, 0},
        {"isPreviousEventAvalaible", [] { return call<bool>("isPreviousEventAvalaible"); }, 0},
        {"ZoomToEntity", [] { return call<void>("ZoomToEntity", true); }, 0},
        {"ZoomToCemeteryLayer", [] { return call<void>("ZoomToCemeteryLayer"); }, 0},
        {"affEmpl", [&] { return call<bool>("affEmpl", t, t, true, 0); }, 0},
        {"loadChart", [] { return call<bool>("loadChart", 0, 0, 0); }, 0},
        {"loadAllCharts", [] { return call<void>("loadAllCharts", 0); }, 0},
        {"changeTheme", [] { return call<void>("changeTheme", 0); }, 0},
        {"getThematique", [] { return call<int32_t>("getThematique"); }, -1},
        {"reinitThematique", [] { return call<void>("reinitThematique", 0); }, 0},
        {"setThmClass", [&] { return call<void>("setThmClass", 0, 0, t); }, 0},
        {"reloadThmDuration", [] { return call<void>("reloadThmDuration"); }, 0},
        {"getChartColor", [] { return call<int32_t>("getChartColor", 0, 0); }, -1},
        {"setChartColor", [&] { return call<void>("setChartColor", 0, 0, t); }, 0},
        {"visibilityLabel", [] { return call<void>("visibilityLabel", true); }, 0},
        {"setActive", [] { return call<void>("setActive", 1); }, 0},
        {"setControl", [] { return call<void>("setControl", 1, true); }, 0},
        {"getClickedControl", [] { return call<int32_t>("getClickedControl"); }, -1},
        {"indexEmpl", [&] { return call<bool>("indexEmpl", t); }, 0},
        {"setIndexMode", [] { return call<void>("setIndexMode", 0); }, 0},
        {"validateIDCarto", [&] { return call<bool>("validateIDCarto", t, a, true, 0); }, 0},
        {"calculateRoute", [&] { return call<bool>("calculateRoute", 0, t, true, 0); }, 0},
        {"clearRoute", [] { return call<void>("clearRoute"); }, 0},
        {"colorRoute", [&] { return call<void>("colorRoute", t); }, 0},
        {"getlistPointsFromPath", [&] { return call<bool>("getlistPointsFromPath", 10, a); }, 0},
        {"printView", [&] { return call<bool>("printView", t, 1, 1, 1); }, 0},
        {"exportToImage", [&] { return call<bool>("exportToImage", t, 1, 1, 1, a, b, 1, 1); }, 0},
        {"drawWorkMode", [] { return call<void>("drawWorkMode", true, 1, 1, true); }, 0},
        {"getEmplForWorkZone", [&] { return call<bool>("getEmplForWorkZone", a, b); }, 0},
        {"deleteWorkZone", [] { return call<bool>("deleteWorkZone", 1); }, 0},
        {"actualizeWorkCode", [] { return call<bool>("actualizeWorkCode", 1, 1); }, 0},
        {"getAccessCodeForWorkZone", [] { return call<int32_t>("getAccessCodeForWorkZone", 1); }, 0},
        {"getNbWorkZoneForId", [] { return call<int32_t>("getNbWorkZoneForId", 1); }, 0},
        {"getLastCodeWorkZone", [] { return call<int32_t>("getLastCodeWorkZone"); }, -1},
        {"setVisibleWorkToolBar", [] { return call<void>("setVisibleWorkToolBar", true); }, 0},
        {"getWorkExcludSelectionValues", [&] { return call<bool>("getWorkExcludSelectionValues", a); }, 0},
        {"getWorkEditingSelectionValues", [&] { return call<void>("getWorkEditingSelectionValues", a, b); }, 0},
        {"editingMode", [] { return call<void>("editingMode", true); }, 0},
        {"createNewEmpl", [&] { return call<void>("createNewEmpl", a); }, 0},
        {"FreeMainControl", [] { return call<void>("FreeMainControl"); }, 0},
    };
    for (int round = 0; round < 2; ++round) { // before any control, then after one was freed
        for (const Case& c : cases) {
            // Both buffers are filled anew before each call. Even a lone terminating zero written
            // at the start would replace a 'Q' and fail the comparison over all sixteen bytes.
            std::memset(a, 'Q', sizeof a);
            std::memset(b, 'Q', sizeof b);
            // Cleared per case so that boxes.texts() holds just what this one export showed.
            boxes.clear();
            EXPECT_EQ(c.run(), c.expected) << c.name;
            EXPECT_EQ(QByteArray(a, sizeof a), QByteArray(sizeof a, 'Q')) << c.name;
            EXPECT_EQ(QByteArray(b, sizeof b), QByteArray(sizeof b, 'Q')) << c.name;
            const QString name = QString::fromLatin1(c.name);
            // Stays empty for the exports that must be silent, so an unexpected box fails as well
            // as one that does not come. SetLanguage and SetLanguageDirectory show the text with
            // the <ChargeCarto> prefix, and createNewEmpl shows it with no prefix at all.
            QStringList expected;
            if (name == QLatin1String("ChargeCarto") || name == QLatin1String("SetLanguage") ||
                name == QLatin1String("SetLanguageDirectory"))
                expected << QStringLiteral("<ChargeCarto>Pas d'instance de déclarée");
            else if (name == QLatin1String("LoadProject"))
                expected << QStringLiteral("<LoadProject>Pas d'instance de déclarée");
            else if (name == QLatin1String("calculateRoute"))
                expected << QStringLiteral("<calculateRoute>Pas d'instance de déclarée");
            else if (name == QLatin1String("createNewEmpl"))
                expected << QStringLiteral("Pas d'instance de déclarée");
            EXPECT_EQ(boxes.texts(), expected) << c.name;
        }
        // Creating and freeing a control between the rounds makes the second round prove that
        // FreeMainControl brings back every no-control answer of the table, boxes included.
        Host host;
        ASSERT_TRUE(host.create());
        call<void>("FreeMainControl");
    }
}

TEST(MapdeckExports, ControlLifeCycle) {
    // Declared before the Host objects, so it is destroyed after them. The control writes its
    // CartoLogs folder under it, and the log is read from there at the end of the test.
    WorkDir work;
    {
        // GetMsgHandle makes the bare object; a map cannot load until the control is built.
        Host host;
        EXPECT_EQ(call<HWND>("GetMsgHandle", "", ""), HWND(0));
        EXPECT_EQ(call<bool>("ChargeCarto", "ZAZ_PROJET=x"), 0);
        // The absence of a box tells the bare object from no control at all. With no object
        // ChargeCarto would show "<ChargeCarto>Pas d'instance de déclarée"; here it only answers
        // false.
        EXPECT_TRUE(host.boxes.texts().isEmpty());
        EXPECT_EQ(call<HWND>("GetMsgHandle", "", ""), HWND(0));
        ASSERT_TRUE(host.create());
        // The control is built but nothing is loaded or clicked yet, so both still give -1, the
        // same value as without a control.
        EXPECT_EQ(call<int32_t>("getClickedControl"), -1);
        EXPECT_EQ(call<int32_t>("getThematique"), -1);
        EXPECT_NE(call<HWND>("GetWindowHandle"), HWND(0));
        QWidget* panel = host.window.findChild<QWidget*>(QStringLiteral("panelcarto"));
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->parentWidget(), &host.window);
        EXPECT_EQ(panel->size(), QSize(900, 600));
        // SetSize takes width, height, left, top, whereas QRect takes left, top, width, height.
        // The call with 500, 300, 10, 20 must therefore give QRect(10, 20, 500, 300).
        call<void>("SetSize", 500, 300, 10, 20);
        EXPECT_EQ(panel->geometry(), QRect(10, 20, 500, 300));
        // GetMsgHandle must hand back the window last given to SetMsgHandle, zero included, even
        // once the control is built.
        call<void>("SetMsgHandle", HWND(0));
        EXPECT_EQ(call<HWND>("GetMsgHandle", "", ""), HWND(0));
        call<void>("SetMsgHandle", host.sink);
    }
    {
        // An unknown host window: the build fails with its text and log line; the notice window
        // is not set yet, so no notice.
        Host host;
        EXPECT_EQ(call<bool>("CreateMainControl", HWND(0x7fff0001), host.sink, 10, 10, 0, 0), 0);
        // The failure can be read only through getErrorMessage and the log here. A host that waits
        // for notice 7026 alone would not learn that the build failed.
        EXPECT_EQ(host.count(kError), 0);
        EXPECT_TRUE(host.error().startsWith(QStringLiteral("Problème lors de la création de la carte")));
        EXPECT_TRUE(readAll(work.file(QStringLiteral("CartoLogs/ZAZLogMainMapdeck.log")))
                        .contains(QStringLiteral("<CreateMainControl> ERROR : Problème lors de la création de la carte")));
    }
}

// Base of the tests that load a map. googletest makes a new object for each test, so each one gets
// its own WorkDir member and a database written just before it runs, and may alter both without
// touching another test.
class MapdeckLoad : public ::testing::Test {
protected:
    // The database is written here and not in a constructor list, since it needs work to exist.
    // The connection text it returns goes to mapParams() in the tests.
    void SetUp() override { connection = sqliteFixture(work.file(QStringLiteral("cim.db"))); }
    // Returns the path of the project file, not its folder; the tests use
    // QFileInfo(p).absolutePath() when they need the folder with the layer files. The options
    // switch single layers or settings of the fixture on or off.
    QString project(const QString& name, const fixture::Options& o = {}) {
        return fixture::writeProject(work.file(name), o);
    }
    WorkDir work;
    QString connection;
};

// Follows one load from end to end: the lists given to the host, the popup menu, the drawn
// picture, then a second load on the same control. The picture checks depend on the fixture having
// no stored theme, so a change to the fixture data can break them without any change to the
// library.
TEST_F(MapdeckLoad, ChargeCartoLoadsTheFixtureAndDrawsIt) {
    Host host;
    ASSERT_TRUE(host.create());
    const QString p = project(QStringLiteral("projet"));
    ASSERT_TRUE(host.load(mapParams(p, connection))) << host.error().toStdString();
    EXPECT_EQ(host.count(kError), 0);
    const QStringList layers = host.list("getLayerList").split(QLatin1Char(','));
    for (const char* name : {"Cimetiere", "Divisions", "Emplacements", "KM_COUCHE_TRAV", "Selection"})
        EXPECT_TRUE(layers.contains(QString::fromLatin1(name))) << name;
    EXPECT_FALSE(layers.contains(QStringLiteral("Symbologie")));
    EXPECT_EQ(host.list("getCemeteryList"), QStringLiteral("CIM1"));
    EXPECT_EQ(call<bool>("containsDecoupLayer"), 1);
    char fields[256] = {};
    // The layer is listed as "Emplacements" but asked for in lower case, so the lookup must ignore
    // case. QV_SELECT is not a field of the files: the load adds it, and it goes again when the
    // layer is reloaded from them.
    ASSERT_TRUE(call<bool>("getFieldsList", "emplacements", static_cast<char*>(fields)));
    EXPECT_EQ(QString::fromLatin1(fields), QStringLiteral("ID_CARTO,NUM_EMPL,QV_SELECT"));
    // The per-user log takes over from the control's own.
    EXPECT_FALSE(QDir(work.file(QStringLiteral("CartoLogs"))).entryList({QStringLiteral("ZAZLogMain_*")}).isEmpty());

    // Menu: fixed items, the three submenus, French captions.
    QMenu* menu = host.window.findChild<QMenu*>(QStringLiteral("mnuPopUp"));
    ASSERT_NE(menu, nullptr);
    // Captions are compared after leaving out the separators. The theme submenu further down is
    // compared by object name without that filter, which is why its expected list holds an entry
    // named "separator".
    QStringList top;
    for (QAction* a : menu->actions())
        if (!a->isSeparator())
            top << a->text();
    EXPECT_EQ(top, (QStringList{"Désélectionner tout", "Ouvrir...", "Cadrer", "Tout voir", "Editer",
                                "Faces du columbarium...", "Copier", "Coller", "Supprimer", "Mini carte",
                                "Couches", "Thématique", "Etiquettes", "Options"}));
    QMenu* theme = menu->findChild<QMenu*>(QStringLiteral("theme"));
    ASSERT_NE(theme, nullptr);
    QStringList themes;
    for (QAction* a : theme->actions())
        themes << a->objectName();
    EXPECT_EQ(themes, (QStringList{"aucune", "occupation", "etat", "dangerosite", "duree", "remarquable",
                                   "concessiontc", "derniermouvement", "separator", "echeance", "travaux", "date"}));
    QMenu* layersMenu = menu->findChild<QMenu*>(QStringLiteral("layers"));
    ASSERT_NE(layersMenu, nullptr);
    QStringList items;
    for (QAction* a : layersMenu->actions())
        items << a->text();
    // The submenu offers two layers only, while getLayerList names at least five. A layer being
    // loaded does not by itself give it a menu entry.
    EXPECT_EQ(items, (QStringList{"Travaux", "Cimetiere"}));

    // The picture: the stored theme (occupation when none is stored) colours the plots, free
    // green, occupied red, locked orange; the outline keeps its project colour.
    QCoreApplication::processEvents();
    const QImage shot = host.window.grab().toImage();
    ASSERT_FALSE(shot.isNull());
    // Saved before any colour is compared, so a run that fails below leaves its picture on disk to
    // hold against themed_fixture.png.
    shot.save(QStringLiteral(KALMORA_BIN_DIR "/../tests/mapdeck_loaded.png"));
    // One pixel in four is sampled, which is enough for filled areas but could pass over a line
    // one pixel wide. The mask drops the alpha byte on both sides, since qRgb() sets it to 0xFF
    // and the sampled pixel may carry another value.
    QSet<QRgb> colours;
    for (int y = 0; y < shot.height(); y += 2)
        for (int x = 0; x < shot.width(); x += 2)
            colours.insert(shot.pixel(x, y) & 0xFFFFFF);
    EXPECT_TRUE(colours.contains(qRgb(0x00, 0xFF, 0x80) & 0xFFFFFF)) << "free plots";
    EXPECT_TRUE(colours.contains(qRgb(0xDD, 0x00, 0x00) & 0xFFFFFF)) << "occupied plots";
    EXPECT_TRUE(colours.contains(qRgb(0xF5, 0x9F, 0x00) & 0xFFFFFF)) << "locked plots";
    // Theme 0 is occupation, a loaded theme, and must not be taken for the -1 of a control without
    // a map.
    EXPECT_EQ(call<int32_t>("getThematique"), 0);
    // Against the stored picture of the themed fixture, within a small tolerance.
    const QImage reference(QStringLiteral(MAPDECK_TEST_DATA "/themed_fixture.png"));
    // Must stop the test before the loops, which read the reference at the coordinates of the
    // shot. A reference file that cannot be read gives a null image of size 0 by 0 and ends here
    // too.
    ASSERT_EQ(reference.size(), shot.size());
    int differing = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QColor a = shot.pixelColor(x, y), b = reference.pixelColor(x, y);
            // The three channel differences are added. A pixel that is off by 16 in each channel
            // gives 48 and still counts as equal; 17, 16 and 16 give 49 and count as different.
            // Small rendering differences are absorbed this way, and the check after the loops
            // lets fewer than one pixel in a hundred differ: 5,400 for a picture of 900 by 600.
            if (std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) > 48)
                ++differing;
        }
    EXPECT_LT(differing, shot.width() * shot.height() / 100) << "pixels away from the reference";
    EXPECT_TRUE(colours.contains(qRgb(0xE6, 0xF2, 0xE3) & 0xFFFFFF)) << "divisions";
    EXPECT_TRUE(colours.contains(qRgb(0xEF, 0xE9, 0xD6) & 0xFFFFFF)) << "outline";

    // A second load builds the menu once.
    ASSERT_TRUE(host.load(mapParams(p, connection)));
    // The menu pointer was taken before the second load and is used again after it, so a load must
    // keep the same QMenu object and not only avoid doubling its entries.
    EXPECT_EQ(menu->findChildren<QAction*>(QStringLiteral("deselect_all")).size(), 1);
    EXPECT_EQ(menu->findChildren<QMenu*>(QStringLiteral("theme")).size(), 1);
}

// Each case breaks one condition of ChargeCarto and leaves the others in order, so the text shows
// which check answered. The load must fail in all of them, and the viewer must be left hidden.
TEST_F(MapdeckLoad, EachFailureHasItsTextAndNotice) {
    fixture::Options noLocations;
    noLocations.withLocationLayer = false;
    fixture::Options noCemetery;
    noCemetery.withCemeteryLayer = false;
    fixture::Options badThreshold;
    // The value is written with a decimal comma, which the load must refuse as a number instead of
    // reading it as 0 or 0.01.
    badThreshold.productExtra = QStringLiteral("SEUIL_ZOOM_IMPRESSION_CARTE=0,01");
    const QString plain = project(QStringLiteral("plain"));
    const QString noWorksDb = sqliteFixture(work.file(QStringLiteral("noworks.db")), false);
    // A project with its own works layer file takes none from the database. The "join" case uses
    // it so that a database that cannot be opened shows up as the connection error and not as a
    // problem with the works layer.
    fixture::Options ownWorks;
    ownWorks.withWorksLayerFile = true;
    struct Case {
        const char* what;
        QString params;
        QString error; // empty: no text and no notice
        // Set for the works table case alone, whose text goes on after the colon; there only the
        // beginning is compared. The other texts must match entirely.
        bool prefix = false;
    };
    const Case cases[] = {
        {"no project", QStringLiteral("ZAZ_DSN_DataSource=x"), QString()},
        {"missing project", mapParams(work.file(QStringLiteral("none.ttkgp")), connection),
         QStringLiteral("Impossible de trouver le projet TatukGIS")},
        {"no connection", QStringLiteral("ZAZ_PROJET=") + plain,
         QStringLiteral("Chaine de connexion à la base de données inexistante")},
        {"threshold", mapParams(project(QStringLiteral("threshold"), badThreshold), connection),
         QStringLiteral("La valeur n'est pas une valeur numérique valide (SEUIL_ZOOM_IMPRESSION_CARTE)")},
        {"no locations", mapParams(project(QStringLiteral("nolocations"), noLocations), connection),
         QStringLiteral("Impossible de trouver la couche des emplacements")},
        {"no cemetery", mapParams(project(QStringLiteral("nocemetery"), noCemetery), connection),
         QStringLiteral("Impossible de trouver la couche des cimetières")},
        {"works table", mapParams(plain, noWorksDb),
         QStringLiteral("Problème lors de l'ouverture de la couche KM_COUCHE_TRAV :"), true},
        {"join", mapParams(project(QStringLiteral("ownworks"), ownWorks),
                           QStringLiteral("Provider=SQLite;Data Source=") + work.file(QStringLiteral("absent/x.db"))),
         QStringLiteral("Connexion à la base de données impossible")},
    };
    for (const Case& c : cases) {
        // A new Host for each case, so the notice count starts from zero and the error text cannot
        // come from the case before.
        Host host;
        ASSERT_TRUE(host.create());
        EXPECT_FALSE(host.load(c.params)) << c.what;
        // Parameters without a project make ChargeCarto answer false in silence. A host has only
        // the return value to go by in this case.
        if (c.error.isEmpty()) {
            EXPECT_EQ(host.count(kError), 0) << c.what;
            EXPECT_EQ(host.error(), QString()) << c.what;
        } else {
            // Exactly one notice: a failure reported both where it arises and again by its caller
            // would give 2.
            EXPECT_EQ(host.count(kError), 1) << c.what;
            if (c.prefix)
                EXPECT_TRUE(host.error().startsWith(c.error)) << c.what << " : " << host.error().toStdString();
            else
                EXPECT_EQ(host.error(), c.error) << c.what;
        }
        QWidget* viewer = host.window.findChild<QWidget*>(QStringLiteral("GIS"));
        ASSERT_NE(viewer, nullptr);
        EXPECT_FALSE(viewer->isVisible()) << c.what;
    }
}

// The project stays the same and only the connection text changes. If the control went on using
// the connection of the first load, the second would succeed and the test would fail.
TEST_F(MapdeckLoad, ASecondLoadOnAnotherDatabaseConnectsAgain) {
    fixture::Options ownWorks;
    ownWorks.withWorksLayerFile = true;
    const QString p = project(QStringLiteral("ownworks"), ownWorks);
    Host host;
    ASSERT_TRUE(host.create());
    ASSERT_TRUE(host.load(mapParams(p, connection))) << host.error().toStdString();
    // Its own works layer: no database one.
    EXPECT_FALSE(host.list("getLayerList").split(QLatin1Char(',')).contains(QStringLiteral("KM_COUCHE_TRAV")));
    // SQLite creates a database file that does not exist, but not its folder. Since "absent" is
    // never created, opening the file is certain to fail, which a mere unknown file name would not
    // ensure.
    EXPECT_FALSE(host.load(mapParams(p, QStringLiteral("Provider=SQLite;Data Source=") +
                                            work.file(QStringLiteral("absent/y.db")))));
    EXPECT_EQ(host.error(), QStringLiteral("Connexion à la base de données impossible"));
}

// Builds up the project folder one file at a time and asks again after each step, so every answer
// depends on what was written just before it. No control is created: the check must work without
// one.
TEST_F(MapdeckLoad, ProjectValidation) {
    const QString p = project(QStringLiteral("valid"));
    const QString folder = QFileInfo(p).absolutePath();
    // Opening with WriteOnly creates the file or empties an existing one. An empty text thus makes
    // a file of zero bytes, which is all the zones file needs, as only its presence counts here.
    auto write = [](const QString& path, const QString& text) {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(text.toUtf8());
    };
    Host host;
    // Missing project: told to the host, and answered true.
    EXPECT_EQ(call<bool>("testValidTatukProject", text(work.file(QStringLiteral("none.ttkgp"))).constData()), 1);
    EXPECT_EQ(host.boxes.texts(), QStringList{QStringLiteral("Impossible de trouver le projet TatukGIS")});
    // Kept in a variable because constData() points into the byte array, and the pointer is used
    // in several calls. In the one-line calls the temporary lives until the end of the statement,
    // which is long enough.
    const QByteArray path = text(p);
    EXPECT_EQ(call<bool>("testValidTatukProject", path.constData()), 0); // no TOMBE_TC.ini yet
    write(folder + QStringLiteral("/TOMBE_TC.ini"), QStringLiteral("[TatukGIS Layer 3]\nArea.Color=$FF0000\n"));
    EXPECT_EQ(call<bool>("testValidTatukProject", path.constData()), 0); // no zones file, no layer set
    write(folder + QStringLiteral("/HabillageKMW_Zones.shp"), QString());
    // The argument may carry a version after a semicolon. The same folder passes with no version
    // and with 04.03.999, but not with 04.02, so the path must be split from the version before
    // the file is looked for.
    struct Case {
        QString suffix;
        int expected;
    } cases[] = {{QString(), 1}, {QStringLiteral(";04.03.999"), 1}, {QStringLiteral(";04.02"), 0}};
    for (const Case& c : cases)
        EXPECT_EQ(call<bool>("testValidTatukProject", text(p + c.suffix).constData()), c.expected)
            << c.suffix.toStdString();
    // The zones file is taken away first, so that only the layer set with its PostGIS storage can
    // make the project valid again.
    QFile::remove(folder + QStringLiteral("/HabillageKMW_Zones.shp"));
    write(folder + QStringLiteral("/reseau.ttkls"), QStringLiteral("Storage=PostGIS\n"));
    EXPECT_EQ(call<bool>("testValidTatukProject", path.constData()), 1);
}

// Checks that loadMapUpdates replaces the files of a layer as one set. A first attempt is made to
// fail on one file and must leave the set as it was; the second, with the obstacle gone, must
// replace it, while the neighbouring files stay untouched in both.
TEST_F(MapdeckLoad, UpdatesAreTakenOverWholeOrNotAtAll) {
    const QString p = project(QStringLiteral("projet"));
    const QString folder = QFileInfo(p).absolutePath();
    Host host;
    ASSERT_TRUE(host.create());
    ASSERT_TRUE(host.load(mapParams(p, connection)));

    // The Edition copy of the plots: three plots only, and a file of another stem beside it.
    const QString edition = folder + QStringLiteral("/Edition");
    QDir().mkpath(edition);
    {
        // The inner block destroys the layer object before loadMapUpdates is called, so the
        // Edition files are complete and no longer held open when they are read.
        gis::TGIS_LayerSHP update;
        update.Build(edition + QStringLiteral("/plots.shp"), gis::GisExtent(0, 0, 10, 10),
                     gis::gisShapeTypePolygon, gis::gisDimensionXY);
        // Only one field is made. The field list then tells which set is loaded:
        // "ID_CARTO,NUM_EMPL" for the old files, "ID_CARTO" for the Edition ones.
        update.AddField(QStringLiteral("ID_CARTO"), gis::gisFieldTypeString, 40);
        for (int i = 0; i < 3; ++i) {
            gis::TGIS_Shape* s = update.CreateShape(gis::gisShapeTypePolygon);
            s->AddPart();
            // The first point is repeated to close the ring. For i = 2 the triangle is (2,0),
            // (2,1), (3,1), (2,0).
            for (const auto& pt : {gis::TGIS_Point{0.0 + i, 0}, {0.0 + i, 1}, {1.0 + i, 1}, {0.0 + i, 0}})
                s->AddPoint(pt);
        }
        update.SaveData();
    }
    // The name starts with "plots" but the stem is another one. An update that picked its files by
    // prefix would take this one too, and the digest check at the end would show it.
    QFile::copy(folder + QStringLiteral("/divisions.dbf"), folder + QStringLiteral("/plots2.dbf"));
    // A part of the set that is a link to a file elsewhere: the update neither follows nor
    // removes it.
    const QString outside = work.file(QStringLiteral("outside.qix"));
    QFile::copy(folder + QStringLiteral("/divisions.dbf"), outside);
    ASSERT_TRUE(QFile::link(outside, folder + QStringLiteral("/plots.qix")));
    const QByteArray before = digest(folder + QStringLiteral("/plots.dbf"));
    const QByteArray other = digest(folder + QStringLiteral("/plots2.dbf"));

    // A copy that cannot be made: nothing of the layer's files is replaced.
    QDir().mkpath(folder + QStringLiteral("/plots.dbf.kmupdate/blocked"));
    call<void>("loadMapUpdates");
    EXPECT_EQ(digest(folder + QStringLiteral("/plots.dbf")), before);
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/plots.shx")));
    // The copy of plots.shp could have been made before the one of plots.dbf failed, so none may
    // be left behind in the folder.
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/plots.shp.kmupdate")));
    char fields[256] = {};
    // NUM_EMPL shows that the old files are in use, and the absence of QV_SELECT shows that the
    // layer was nevertheless closed and read again from disk.
    call<bool>("getFieldsList", "Emplacements", static_cast<char*>(fields));
    EXPECT_EQ(QString::fromLatin1(fields), QStringLiteral("ID_CARTO,NUM_EMPL")); // reloaded as it was

    // Once the copies can be made, the whole set is replaced and reloaded; other stems stay.
    QDir(folder + QStringLiteral("/plots.dbf.kmupdate")).removeRecursively();
    call<void>("loadMapUpdates");
    EXPECT_EQ(digest(folder + QStringLiteral("/plots.dbf")), digest(edition + QStringLiteral("/plots.dbf")));
    EXPECT_EQ(digest(folder + QStringLiteral("/plots2.dbf")), other);
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/plots.qix")).isSymLink());
    // The file behind the link and plots2.dbf are both copies of divisions.dbf, so one digest
    // serves to check both.
    EXPECT_EQ(digest(outside), other);
    // The buffer is emptied first: if the call failed without writing, the list of the earlier
    // call would still be there and hide it.
    std::memset(fields, 0, sizeof fields);
    call<bool>("getFieldsList", "Emplacements", static_cast<char*>(fields));
    EXPECT_EQ(QString::fromLatin1(fields), QStringLiteral("ID_CARTO"));
}

// The user's settings are stored once and must have the same effect under both product versions,
// whereas two of the entries must exist under the newer one only.
TEST_F(MapdeckLoad, MenusFollowTheUserAndTheProductVersion) {
    {
        // A named connection keeps this access apart from the default one. The block matters: Qt
        // requires that no QSqlDatabase or QSqlQuery using the connection is left when
        // removeDatabase() is called, so both must go out of scope first.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("menus"));
        db.setDatabaseName(work.file(QStringLiteral("cim.db")));
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        // Each part of the stored value is traced below: THM:4 must tick "duree",
        // COUCHE_INVIS:Cimetiere must untick that layer, and OPT1:1 must tick "smooth".
        ASSERT_TRUE(q.exec(QStringLiteral(
            "INSERT INTO KM_DIV (TYPE, CODE, PARAM, NUMERO, VALEUR) VALUES ('CONF_CARTO', "
            "'CARTO_USER_CONTEXT', 'TEST', 1, 'THM:4;ETIQ:3;COUCHE_INVIS:Cimetiere;OPT1:1;')")));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("menus"));
    const QString p = project(QStringLiteral("projet"));
    struct Case {
        const char* version;
        bool newer;
    } cases[] = {{"04.03.000", true}, {"04.01.000", false}};
    // The version is written before the control is created and loaded, and each turn has a Host of
    // its own, so no menu built for the other version can be seen.
    for (const Case& c : cases) {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("version"));
            db.setDatabaseName(work.file(QStringLiteral("cim.db")));
            ASSERT_TRUE(db.open());
            QSqlQuery(db).exec(QStringLiteral("UPDATE APPLI SET VERSION_PRG = '%1'").arg(QString::fromLatin1(c.version)));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("version"));
        Host host;
        ASSERT_TRUE(host.create());
        ASSERT_TRUE(host.load(mapParams(p, connection))) << host.error().toStdString();
        QMenu* menu = host.window.findChild<QMenu*>(QStringLiteral("mnuPopUp"));
        ASSERT_NE(menu, nullptr);
        // Searches the submenus as well, since findChildren() is recursive. It returns null when
        // there is no such entry, and the version checks compare exactly that.
        auto item = [&](const char* name) {
            QAction* found = nullptr;
            for (QAction* a : menu->findChildren<QAction*>())
                if (a->objectName() == QLatin1String(name))
                    found = a;
            return found;
        };
        ASSERT_NE(item("duree"), nullptr);
        EXPECT_TRUE(item("duree")->isChecked()) << c.version; // the saved theme's handler ran
        EXPECT_FALSE(item("aucune")->isChecked());
        // The stored smoothing (OPT1 1) is applied by running the command once: ticked, smooth.
        EXPECT_TRUE(item("smooth")->isChecked());
        EXPECT_EQ(item("concessiontc") != nullptr, c.newer) << c.version;
        EXPECT_EQ(item("derniertitulaire") != nullptr, c.newer) << c.version;
        EXPECT_NE(item("dateecheance"), nullptr);
        QMenu* layers = menu->findChild<QMenu*>(QStringLiteral("layers"));
        ASSERT_NE(layers, nullptr);
        // Counts the entries found. Without it a submenu that lacks "Cimetiere" would never reach
        // the check inside the loop, and the test would pass.
        int masked = 0;
        for (QAction* a : layers->actions()) {
            if (a->text() == QLatin1String("Cimetiere")) {
                ++masked;
                EXPECT_FALSE(a->isChecked()); // masked by the user: loaded invisible
            }
        }
        EXPECT_EQ(masked, 1);
        // refreshMap gives the items their captions again.
        item("view_all")->setText(QStringLiteral("?"));
        call<void>("refreshMap");
        EXPECT_EQ(item("view_all")->text(), QStringLiteral("Tout voir"));
    }
}

// The codes alone take 1,500 x 15 = 22,500 bytes, before any separator, against the 16,384 of
// kListBufferSize. Anyone who raises that constant must make the fixture grow with it, or the list
// will fit and the test will fail.
TEST_F(MapdeckLoad, ATextLongerThanItsBufferIsRefused) {
    const QString p = project(QStringLiteral("projet"));
    {
        // 1,500 cemeteries of 15-character codes: more than the list buffer holds.
        gis::TGIS_LayerSHP outline;
        // Writes over the outline layer of the fixture project, so it has to happen after
        // project() and before the load.
        outline.Build(QFileInfo(p).absolutePath() + QStringLiteral("/cimetiere.shp"),
                      gis::GisExtent(652000, 6862000, 652100, 6862100), gis::gisShapeTypePolygon,
                      gis::gisDimensionXY);
        outline.AddField(QStringLiteral("CODE_CIM"), gis::gisFieldTypeString, 20);
        for (int i = 0; i < 1500; ++i) {
            gis::TGIS_Shape* s = outline.CreateShape(gis::gisShapeTypePolygon);
            // Lays the squares out in rows of 40, two units apart, so those of side 1 never meet.
            // i / 40 is an integer division on purpose. The last one, i = 1499, is at x = 652038,
            // y = 6862074, inside the extent given to Build().
            const double x = 652000 + (i % 40) * 2, y = 6862000 + (i / 40) * 2;
            s->AddPart();
            for (const auto& pt : {gis::TGIS_Point{x, y}, {x, y + 1}, {x + 1, y + 1}, {x, y}})
                s->AddPoint(pt);
            // Padding with zeros to five digits gives every code the same length, 10 + 5
            // characters: i = 7 becomes CIMETIERE-00007.
            s->SetField(QStringLiteral("CODE_CIM"), QStringLiteral("CIMETIERE-%1").arg(i, 5, 10, QLatin1Char('0')));
        }
        outline.SaveData();
    }
    Host host;
    ASSERT_TRUE(host.create());
    ASSERT_TRUE(host.load(mapParams(p, connection))) << host.error().toStdString();
    static char buffer[kListBufferSize];
    // With the buffer full of 'Q', a zero in the first byte and a 'Q' still in the second prove
    // that only the empty text was written, and not the beginning of the list.
    std::memset(buffer, 'Q', sizeof buffer);
    EXPECT_EQ(call<bool>("getCemeteryList", static_cast<char*>(buffer)), 0);
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_EQ(buffer[1], 'Q');
    EXPECT_EQ(host.count(kError), 1);
    EXPECT_TRUE(host.error().startsWith(
        QStringLiteral("Dépassement de la limite de taille de chaine de caractères :")))
        << host.error().toStdString();
}

TEST_F(MapdeckLoad, LoadProjectOpensAProjectWithoutTheProductLayers) {
    Host host;
    ASSERT_TRUE(host.create());
    // An empty path is an error with its text and notice here, unlike ChargeCarto without a
    // project, which fails in silence.
    EXPECT_EQ(call<bool>("LoadProject", ""), 0);
    EXPECT_EQ(host.error(), QStringLiteral("Impossible de trouver le projet TatukGIS"));
    EXPECT_EQ(host.count(kError), 1);
    const QByteArray p = text(project(QStringLiteral("projet")));
    EXPECT_EQ(call<bool>("LoadProject", p.constData()), 1);
    // Still 1, the notice of the refused call above: the load that worked must not add another.
    EXPECT_EQ(host.count(kError), 1);
    EXPECT_TRUE(host.list("getLayerList").split(QLatin1Char(',')).contains(QStringLiteral("Emplacements")));
}

// Uses a second copy of the library because the configuration is looked for beside the library
// file. Writing it next to the shared one would change the answers of the other tests.
TEST_F(MapdeckLoad, EditorConfigurationBesideTheLibraryMustNameTheThreeDrawingTools) {
    // A copy of the library in a folder of its own, with its "ParamCarto/appconfig.json".
    const QString folder = work.file(QStringLiteral("lib"));
    QDir().mkpath(folder + QStringLiteral("/ParamCarto"));
    const QString copy = folder + QStringLiteral("/mapdeck.so");
    ASSERT_TRUE(QFile::copy(QStringLiteral(KALMORA_BIN_DIR "/mapdeck.so"), copy));
    // The copy is another file, so the loader maps it as a library of its own, with its own global
    // state, apart from the one the other tests use. RTLD_LOCAL keeps its symbols out of later
    // lookups.
    void* handle = dlopen(QFile::encodeName(copy).constData(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
    // dlsym gives a bare address, so nothing checks these signatures. They must be kept in step
    // with the exports by hand.
    auto test = reinterpret_cast<bool (*)(const char*)>(dlsym(handle, "testValidTatukProject"));
    auto freeControl = reinterpret_cast<void (*)()>(dlsym(handle, "FreeMainControl"));

    const QString p = project(QStringLiteral("valid"));
    const QString projectFolder = QFileInfo(p).absolutePath();
    // These two files make the project pass every other check, as in ProjectValidation, so that
    // the JSON alone decides. They are closed at once to have their content on disk before the
    // library looks.
    QFile tc(projectFolder + QStringLiteral("/TOMBE_TC.ini"));
    tc.open(QIODevice::WriteOnly);
    tc.write("[TatukGIS Layer 3]\nArea.Color=$FF0000\n");
    tc.close();
    QFile zones(projectFolder + QStringLiteral("/HabillageKMW_Zones.shp"));
    zones.open(QIODevice::WriteOnly);
    zones.close();
    // The three names must each appear exactly once, in any letter case, and other tools may stand
    // beside them. "polyline twice" does name all three, yet the repetition makes it invalid; text
    // that cannot be parsed counts as invalid too.
    struct Case {
        const char* what;
        const char* json;
        bool valid;
    } cases[] = {
        {"three tools and another",
         R"({"tools":[{"name":"emplacement_rectangulaire_zone"},{"name":"Emplacement_Polygone_Zone"},)"
         R"({"name":"polyline"},{"name":"texte"}]})",
         true},
        {"polyline twice",
         R"({"tools":[{"name":"emplacement_rectangulaire_zone"},{"name":"emplacement_polygone_zone"},)"
         R"({"name":"polyline"},{"name":"polyline"}]})",
         false},
        {"two tools", R"({"tools":[{"name":"polyline"},{"name":"emplacement_polygone_zone"}]})", false},
        {"not JSON", "tools: polyline", false},
    };
    const QByteArray path = text(p);
    // The same loaded library is asked each time while the file changes, so the configuration must
    // be read again at each call and not kept from the first.
    for (const Case& c : cases) {
        QFile config(folder + QStringLiteral("/ParamCarto/appconfig.json"));
        ASSERT_TRUE(config.open(QIODevice::WriteOnly | QIODevice::Truncate));
        config.write(c.json);
        config.close();
        EXPECT_EQ(test(path.constData()), c.valid) << c.what;
    }
    // Has to come before dlclose(), after which the function pointers lead to unmapped code.
    freeControl();
    dlclose(handle);
}

TEST_F(MapdeckLoad, NavigationWidgetSitsAtTheRightEdge) {
    const QString p = project(QStringLiteral("projet"));
    // The expected positions follow from the width less 60: 900 gives 840 and 61 gives 1. For 60
    // nothing would be left, and the widget goes to 10 instead.
    struct Case {
        int width;
        int left;
    } cases[] = {{60, 10}, {61, 1}, {900, 840}};
    for (const Case& c : cases) {
        Host host;
        ASSERT_TRUE(call<bool>("CreateMainControl", host.parent, host.sink, int32_t(c.width), int32_t(400),
                               int32_t(0), int32_t(0)));
        ASSERT_TRUE(host.load(mapParams(p, connection)));
        QWidget* nav = host.window.findChild<QWidget*>(QStringLiteral("mapCtrl"));
        ASSERT_NE(nav, nullptr);
        EXPECT_EQ(nav->x(), c.left) << c.width;
    }
}

// The sink calls back into ChargeCarto while the outer load is still announcing its own failure.
// The inner call must be turned away without disturbing the state the outer one is using.
TEST_F(MapdeckLoad, ALoadStartedFromANoticeOfAnotherLoadIsRefused) {
    const QString good = mapParams(project(QStringLiteral("projet")), connection);
    Host host;
    QList<int> nested;
    // The handler refers to good and nested by reference, so it is unregistered at the end of the
    // test, while both still exist. It answers only 7026 with a load; other notices pass without
    // effect.
    const HWND sink = winmsg::RegisterSink([&](winmsg::UINT msg, winmsg::WPARAM, winmsg::LPARAM) {
        if (msg == kError)
            nested << call<bool>("ChargeCarto", good.toUtf8().constData());
        return winmsg::LRESULT(0);
    });
    ASSERT_TRUE(call<bool>("CreateMainControl", host.parent, sink, 900, 600, 0, 0));
    EXPECT_FALSE(host.load(mapParams(work.file(QStringLiteral("none.ttkgp")), connection)));
    // One entry of 0 says two things: the inner load was refused, and its refusal raised no notice
    // 7026, which would have called the handler again and added further entries.
    EXPECT_EQ(nested, QList<int>{0});
    EXPECT_EQ(host.error(), QStringLiteral("Impossible de trouver le projet TatukGIS"));
    // Once the first load is over, the next one runs.
    EXPECT_TRUE(host.load(good));
    winmsg::UnregisterWindow(sink);
}

// The field list serves as the witness: QV_SELECT is there as long as the layer is the one from
// the load, and is lost once the layer is taken over from the files.
TEST_F(MapdeckLoad, UpdateComparesChecksumSizeAndTime) {
    const QString p = project(QStringLiteral("projet"));
    const QString folder = QFileInfo(p).absolutePath();
    const QString edition = folder + QStringLiteral("/Edition");
    Host host;
    ASSERT_TRUE(host.create());
    ASSERT_TRUE(host.load(mapParams(p, connection)));
    // A reload from the files drops the selection field the load adds: it shows which layers
    // were taken over.
    auto fields = [] {
        char buffer[256] = {};
        call<bool>("getFieldsList", "Emplacements", static_cast<char*>(buffer));
        return QString::fromLatin1(buffer);
    };
    const QString loaded = QStringLiteral("ID_CARTO,NUM_EMPL,QV_SELECT");
    QDir().mkpath(edition);
    call<void>("loadMapUpdates"); // the Edition folder lacks the file: left as loaded
    EXPECT_EQ(fields(), loaded);
    for (const char* ext : {"shp", "shx", "dbf"})
        ASSERT_TRUE(QFile::copy(folder + QStringLiteral("/plots.%1").arg(QLatin1String(ext)),
                                edition + QStringLiteral("/plots.%1").arg(QLatin1String(ext))));
    const QDateTime stamp = QFileInfo(folder + QStringLiteral("/plots.shp")).lastModified();
    {
        // The original's time is set explicitly, so the result does not depend on what time
        // QFile::copy() gives the new file. ReadWrite is needed because WriteOnly would empty the
        // file and change its size and checksum.
        QFile f(edition + QStringLiteral("/plots.shp"));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(stamp, QFileDevice::FileModificationTime));
    }
    call<void>("loadMapUpdates"); // same checksum, size and time: left as loaded
    EXPECT_EQ(fields(), loaded);
    {
        QFile f(edition + QStringLiteral("/plots.shp"));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // The content is untouched, so checksum and size still agree. A minute is far more than
        // the time resolution of a file system, so the difference cannot be rounded away.
        ASSERT_TRUE(f.setFileTime(stamp.addSecs(60), QFileDevice::FileModificationTime));
    }
    call<void>("loadMapUpdates"); // only the time differs: taken over
    EXPECT_EQ(fields(), QStringLiteral("ID_CARTO,NUM_EMPL"));
}

TEST_F(MapdeckLoad, AControlWhoseHostWindowWentTouchesNoneOfItsWidgets) {
    const QString p = project(QStringLiteral("projet"));
    // Held by a unique_ptr instead of a Host because the window has to be destroyed in the middle
    // of the test. Deleting it makes Qt delete its child widgets, the panel of the control among
    // them, while the control object itself lives on.
    auto window = std::make_unique<QWidget>();
    window->resize(400, 300);
    const HWND parent = winmsg::RegisterWindow(window.get());
    ASSERT_TRUE(call<bool>("CreateMainControl", parent, HWND(0), 400, 300, 0, 0));
    const QByteArray params = mapParams(p, connection).toUtf8();
    ASSERT_TRUE(call<bool>("ChargeCarto", params.constData()));
    window.reset();
    // The control outlives its widgets: the exports answer without them.
    EXPECT_EQ(call<bool>("ChargeCarto", params.constData()), 0);
    char buffer[64];
    EXPECT_EQ(call<bool>("getCemeteryList", static_cast<char*>(buffer)), 0);
    call<void>("refreshMap");
    call<void>("SetSize", 10, 10, 0, 0);
    call<void>("loadMapUpdates");
    EXPECT_EQ(call<HWND>("GetWindowHandle"), HWND(0));
    call<void>("FreeMainControl");
    EXPECT_EQ(call<int32_t>("getThematique"), -1);
}

// Separates the ways a theme can change by whether the host is told: the user's menu choice and
// loadChart send notice 7030, whereas changeTheme and loadAllCharts do not, so a host is not
// notified of the change it asked for through those two.
TEST_F(MapdeckLoad, ThemesFromThePopupMenuAndFromTheHost) {
    const QString p = project(QStringLiteral("themes")); // the works layer comes from the database
    Host host;
    ASSERT_TRUE(host.create());
    ASSERT_TRUE(host.load(mapParams(p, connection))) << host.error().toStdString();
    QMenu* menu = host.window.findChild<QMenu*>(QStringLiteral("mnuPopUp"));
    ASSERT_NE(menu, nullptr);
    auto item = [&](const char* name) {
        for (QAction* a : menu->findChildren<QAction*>())
            if (a->objectName() == QLatin1String(name))
                return a;
        return static_cast<QAction*>(nullptr);
    };
    ASSERT_NE(item("etat"), nullptr);
    // Counts are compared with this starting value, since notices sent during the load are of no
    // interest here.
    const int before = host.count(kTheme);

    // The user's choice: notice 7030, the theme stored for the user, the entry checked.
    item("etat")->trigger();
    EXPECT_EQ(host.count(kTheme), before + 1);
    EXPECT_EQ(call<int32_t>("getThematique"), 2);
    EXPECT_TRUE(item("etat")->isChecked());
    EXPECT_FALSE(item("occupation")->isChecked());
    item("etat")->trigger(); // the same theme again still notifies
    EXPECT_EQ(host.count(kTheme), before + 2);

    // The host's change: no notice.
    call<void>("changeTheme", 0);
    EXPECT_EQ(call<int32_t>("getThematique"), 0);
    EXPECT_EQ(host.count(kTheme), before + 2);

    // The works theme shows the works layer and checks it; another theme hides it.
    QAction* works = nullptr;
    for (QAction* a : menu->findChild<QMenu*>(QStringLiteral("layers"))->actions())
        if (!works && a->text() == QLatin1String("Travaux"))
            works = a;
    ASSERT_NE(works, nullptr);
    call<void>("loadAllCharts", 6);
    EXPECT_TRUE(works->isChecked());
    call<void>("loadAllCharts", 0);
    EXPECT_FALSE(works->isChecked());

    // A single layer's theme through loadChart notifies, and getThematique follows it.
    EXPECT_EQ(call<bool>("loadChart", 0, 0, 3), 1);
    EXPECT_EQ(call<int32_t>("getThematique"), 3);
    // Three in total since the start: two from the menu and this one. It also shows that the two
    // loadAllCharts calls above sent none.
    EXPECT_EQ(host.count(kTheme), before + 3);

    // Class colours for the host: the fixture's occupied class, white for a value without one.
    call<void>("loadAllCharts", 0);
    // The colour is an integer with red in the lowest byte. The occupied red that the picture test
    // finds as DD, 00, 00 is thus 0x0000DD here, not 0xDD0000.
    EXPECT_EQ(call<int32_t>("getChartColor", 0, 1), 0x0000DD);
    EXPECT_EQ(call<int32_t>("getChartColor", 0, 9), 0xFFFFFF);
    call<void>("setChartColor", 0, 1, "$00FF00");
    EXPECT_EQ(call<int32_t>("getChartColor", 0, 1), 0x00FF00);
}

// Rebuilds cannot be seen through an export, so they are counted by the line each one leaves in
// the log. Changing the wording of that log line breaks this test.
TEST_F(MapdeckLoad, TheVisibleCopiesAreRebuiltOncePerNewExtent) {
    const QString p = project(QStringLiteral("extent"));
    Host host;
    ASSERT_TRUE(host.create());
    ASSERT_TRUE(host.load(mapParams(p, connection))) << host.error().toStdString();
    const QString logs = work.file(QStringLiteral("CartoLogs"));
    auto rebuilds = [&] {
        int n = 0;
        // The underscore in the pattern leaves out ZAZLogMainMapdeck.log, the log used before a
        // load. Lines are added up over all the files that match, and only differences between
        // counts are compared.
        for (const QString& f : QDir(logs).entryList({QStringLiteral("ZAZLogMain_*")}))
            n += int(readAll(QDir(logs).filePath(f)).count(QStringLiteral("[GISExtentChange] End")));
        return n;
    };
    const int loaded = rebuilds();
    EXPECT_GE(loaded, 1);
    // The same extent again: nothing rebuilt, nor by a theme over the same data; after a data
    // notice the next theme joins the view again.
    call<void>("ZoomToCemeteryLayer");
    call<void>("ZoomToCemeteryLayer");
    const int zoomed = rebuilds();
    // At most one more: the first zoom may change the extent and rebuild once, or find it already
    // in place. The second cannot change anything, so from here on the count is exact.
    EXPECT_LE(zoomed, loaded + 1);
    call<void>("ZoomToCemeteryLayer");
    EXPECT_EQ(rebuilds(), zoomed);
    call<void>("changeTheme", 2);
    EXPECT_EQ(rebuilds(), zoomed);
    call<void>("refreshMap");
    call<void>("changeTheme", 0);
    // refreshMap marks the data as changed, so this theme rebuilds once although the extent is the
    // same. The next theme finds the copies up to date and adds nothing.
    EXPECT_EQ(rebuilds(), zoomed + 1);
    call<void>("changeTheme", 2);
    EXPECT_EQ(rebuilds(), zoomed + 1);
}

TEST_F(MapdeckLoad, HostLocationsRightsAndWorksThroughTheExports) {
    Host host;
    ASSERT_TRUE(host.create());
    const QString params = mapParams(project(QStringLiteral("projet")), connection);
    ASSERT_TRUE(host.load(params)) << host.error().toStdString();
    using AffEmpl = bool;
    struct Case {
        const char *ids, *modes;
        int result;
    };
    // An empty identifier list is accepted, an empty mode list is not. An unknown plot and a text
    // that is no plot identifier both give 0, and none of the cases may send notice 7027.
    for (const Case& c : {Case{"CIM1/A/1,CIM1/B/2", "0", 1}, Case{"", "0", 1}, Case{"CIM1/A/1", "", 0},
                          Case{"CIM1/Z/99", "0", 0}, Case{"1 OR 1=1", "80", 0}})
        EXPECT_EQ((call<AffEmpl>("affEmpl", c.ids, c.modes, false, int32_t(0))), c.result) << c.ids;
    EXPECT_EQ(host.count(7027), 0);
    // Rights and zones given before a reload still hold after it.
    call<void>("setUserRights", int32_t(0));
    ASSERT_EQ(call<bool>("setUserRestrictedZones", R"(["MSTE0102",9,"CRC00000000",0,0,31,1,21,"D1"])",
                         int32_t(0)),
              1);
    // This second load is the point of the check: the rights and zones were given before it, and
    // the results below hold only if the load keeps them.
    ASSERT_TRUE(host.load(params));
    static char kept[4096];
    ASSERT_EQ(call<bool>("validateIDCarto", "CIM1/A/1,CIM1/B/1", static_cast<char*>(kept), true, int32_t(0)), 1);
    EXPECT_STREQ(kept, "CIM1/B/1");
    EXPECT_EQ(call<int32_t>("getNbBadEmplInZone", "D2", "D2"), 1);
    // The test hook is off in the shipped library.
    call<void>("setValueForTest", "GETHINTVALUE", "x");
    EXPECT_EQ(host.list("getHintValue"), QString());
    // A work: no zone yet, then the host stamps nothing and reads the empty lists.
    call<void>("drawWorkMode", true, int32_t(-1), int32_t(2), true);
    EXPECT_EQ(call<int32_t>("getLastCodeWorkZone"), -1);
    EXPECT_EQ(call<int32_t>("getNbWorkZoneForId", int32_t(-1)), 0);
    static char in[4096], out[4096];
    // Static arrays start out as zeros, so without this fill the comparison with "" would pass
    // even if the export wrote nothing.
    std::memset(in, 'Q', sizeof in);
    EXPECT_EQ(call<bool>("getEmplForWorkZone", static_cast<char*>(in), static_cast<char*>(out)), 1);
    EXPECT_STREQ(in, "");
    // Answers true although there is no zone to stamp. The access code for work 12 is then -1,
    // different from the 0 that the same export gives without a control.
    EXPECT_EQ(call<bool>("actualizeWorkCode", int32_t(12), int32_t(3)), 1);
    EXPECT_EQ(call<int32_t>("getAccessCodeForWorkZone", int32_t(12)), -1);
    call<void>("setVisibleWorkToolBar", false);
    call<void>("drawWorkMode", false, int32_t(-1), int32_t(2), false);
}

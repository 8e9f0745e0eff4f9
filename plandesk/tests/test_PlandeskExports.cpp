// plandesk.so loaded by name, as a host loads it: a window and a message sink through the
// window-message layer, the library's message boxes answered by this program's dialog layer.
#include "Dialogs.h"
#include "KalmoraTestSupport.h"
#include "PlanSite.h"
#include "WinMsg.h"

#include <QApplication>
#include <QDateTime>
#include <QWidget>
#include <dlfcn.h>
#include <gtest/gtest.h>

using namespace plantest;

namespace {

// The handle is opened once and kept for the whole process, so the tests share one library and
// whatever state it holds. The exports take no instance argument: a test that left its instance
// open would pass it on to the next one.
void* library() {
    static void* handle = dlopen(KALMORA_BIN_DIR "/plandesk.so", RTLD_NOW | RTLD_LOCAL);
    return handle;
}

// Looks up an export and throws when it, or the library itself, is absent, so callers can call the
// result directly. The cast checks nothing: F has to match the export's real signature.
template <class F> F fn(const char* name) {
    void* s = library() ? dlsym(library(), name) : nullptr;
    if (!s)
        throw std::runtime_error(std::string("export absent : ") + name);
    return reinterpret_cast<F>(s);
}

using InitFn = int32_t (*)(uintptr_t, uintptr_t, uint8_t, int32_t, int32_t, int32_t, int32_t);
using TextFn = int32_t (*)(const char*);
using IntArgFn = int32_t (*)(int32_t);
using IntFn = int32_t (*)();
using VoidFn = void (*)();
using RowsFn = char** (*)();
using RowsNFn = char** (*)(int32_t);
using FreeFn = void (*)(char**);

// Plays the host program: it owns the window, records the messages the library sends and answers
// its message boxes. The sink's callback captures this, so a Host has to stay where it was built.
struct Host {
    QWidget window;
    HWND parent = 0, sink = 0;
    QList<int> messages;
    dialogs::ScriptedResponder answers;
    // Declared after answers because it points to it: members are destroyed in reverse order, so
    // the responder is withdrawn before the answers disappear.
    dialogs::ScopedResponder scoped{&answers};

    Host() {
        window.resize(900, 600);
        window.show();
        parent = winmsg::RegisterWindow(&window);
        sink = winmsg::RegisterSink([this](UINT msg, WPARAM, LPARAM) {
            messages << int(msg);
            return LRESULT(0);
        });
    }
    ~Host() {
        if (fn<IntFn>("OnCloseMenu") && instance)
            fn<VoidFn>("close")();
        // The handles are given up after close, because initMap handed both of them to the
        // library.
        winmsg::UnregisterWindow(sink);
        winmsg::UnregisterWindow(parent);
    }
    // Remembers whether an instance came into being, which is what the destructor consults before
    // closing.
    bool init(bool connected = true) {
        instance = fn<InitFn>("initMap")(parent, sink, connected ? 1 : 0, 800, 500, 0, 0) == 1;
        return instance;
    }
    bool load(const QString& config) {
        // The array is a named local so that its bytes last through the call. The text crosses the
        // boundary as Latin-1.
        const QByteArray b = config.toLatin1();
        return fn<TextFn>("loadMap")(b.constData()) == 1;
    }
    // Clearing the flag keeps the destructor from closing a second time.
    void close() {
        fn<VoidFn>("close")();
        instance = false;
    }
    bool instance = false;
};

} // namespace

TEST(PlandeskExports, WithoutInstanceOnlyTheDocumentedExportsSpeak) {
    // Comes before the first fn call, which would throw without giving the loader's reason.
    ASSERT_NE(library(), nullptr) << dlerror();
    // The Host is built without init, so a window and a sink exist but no instance does.
    Host host;
    EXPECT_EQ(fn<TextFn>("loadMap")("ZAZ_DSN_DataSource=x"), 0);
    EXPECT_EQ(fn<IntArgFn>("IsMenuChecked")(3), 0);
    EXPECT_EQ(fn<IntArgFn>("IsMenuEnable")(9), 0);
    EXPECT_EQ(fn<IntFn>("OnCloseMenu")(), 0);
    // The text is a marker: if an export wrote to the buffer before returning 0, the comparison
    // would show it.
    char buffer[8] = "intact";
    EXPECT_EQ(fn<int32_t (*)(char*)>("OnSelectEmpl")(buffer), 0);
    EXPECT_STREQ(buffer, "intact");
    EXPECT_EQ(fn<int32_t (*)(char*)>("getErrorMessage")(buffer), 0);
    EXPECT_EQ(fn<RowsFn>("createNewEmpl")(), nullptr);
    EXPECT_EQ(fn<IntFn>("canCloseMap")(), 0);
    fn<VoidFn>("close")();
    // loadMap, getErrorMessage, createNewEmpl, canCloseMap and close told the user; the rest
    // stayed silent.
    EXPECT_EQ(host.answers.texts(), QStringList(5, QStringLiteral("Pas d'instance de déclarée")));
}

TEST(PlandeskExports, MenuStatesAfterInitAndCloseTwice) {
    Host host;
    ASSERT_TRUE(host.init());
    struct Case {
        int command;
        int enabled, checked;
    };
    // Commands 1 to 11 are enabled as soon as the instance exists, while 0 and 12, just outside
    // that range, are not. Nothing is checked before a map is loaded.
    for (const Case& c : {Case{0, 0, 0}, Case{1, 1, 0}, Case{2, 1, 0}, Case{3, 1, 0}, Case{4, 1, 0}, Case{5, 1, 0},
                          Case{6, 1, 0}, Case{7, 1, 0}, Case{8, 1, 0}, Case{9, 1, 0}, Case{10, 1, 0}, Case{11, 1, 0},
                          Case{12, 0, 0}}) {
        EXPECT_EQ(fn<IntArgFn>("IsMenuEnable")(c.command), c.enabled) << c.command;
        EXPECT_EQ(fn<IntArgFn>("IsMenuChecked")(c.command), c.checked) << c.command;
    }
    EXPECT_EQ(fn<IntFn>("OnCloseMenu")(), 0);
    char buffer[8] = "intact";
    // With an instance the call succeeds and overwrites the marker with an empty text, unlike the
    // call without one, which leaves the buffer alone.
    EXPECT_EQ(fn<int32_t (*)(char*)>("getErrorMessage")(buffer), 1);
    EXPECT_STREQ(buffer, "");
    host.close();
    // The first close is silent; this second one finds no instance and produces the single message
    // expected.
    fn<VoidFn>("close")();
    EXPECT_EQ(host.answers.texts(), QStringList{QStringLiteral("Pas d'instance de déclarée")});
}

TEST(PlandeskExports, TestArraysCarryTheirCountBeforeElementZero) {
    // No Host is needed here, as this export works without an instance.
    char** rows = fn<RowsNFn>("createNewEmpl3")(4);
    ASSERT_NE(rows, nullptr);
    // The pointer handed out addresses element 0. Two 32-bit integers lie in front of it, the
    // reference count at -2 and the element count at -1.
    const int32_t* header = reinterpret_cast<const int32_t*>(rows) - 2;
    EXPECT_EQ(header[0], 1); // reference count
    EXPECT_EQ(header[1], 4); // element count
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(QString::fromLatin1(rows[i]), QStringLiteral("nom cimeti\u00e8re %1").arg(i));
    // "nom cimeti" fills indexes 0 to 9, so index 10 is the accented letter, a single byte here
    // where UTF-8 would use two.
    EXPECT_EQ(static_cast<unsigned char>(rows[0][10]), 0xE8u) << "Windows-1252 at the boundary";
    // This call clears element 0 and leaves the array and its other elements readable, so
    // PlandeskFreeRows still has to release the block.
    fn<FreeFn>("FreeNewEmpl3")(rows);
    EXPECT_EQ(rows[0], nullptr);
    EXPECT_NE(rows[3], nullptr);
    fn<FreeFn>("PlandeskFreeRows")(rows);
    EXPECT_EQ(fn<RowsNFn>("createNewEmpl3")(0), nullptr);
    // Starts as null so that a value afterwards proves the export filled the out parameter.
    char** two = nullptr;
    fn<void (*)(char***)>("createNewEmpl2")(&two);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(reinterpret_cast<const int32_t*>(two)[-1], 2);
    // The numbering starts at 1 in this export, so element 1 ends in 2, whereas createNewEmpl3
    // numbers from 0. The hex escape stops before the r, which is not a hex digit.
    EXPECT_STREQ(two[1], "nom cimeti\xe8re 2");
    fn<FreeFn>("PlandeskFreeRows")(two);
}

// The lock row as another station reads it: taken by loadMap, released by canCloseMap.
TEST(PlandeskExports, LoadMapOnSqliteTakesTheLockAndCloseReleasesIt) {
    PlanSite site;
    Host host;
    ASSERT_TRUE(host.init());
    ASSERT_TRUE(host.load(site.configuration())) << host.answers.texts().join(u'|').toStdString();
    EXPECT_TRUE(site.lockValue().contains(QStringLiteral("TEST"))) << site.lockValue().toStdString();
    EXPECT_TRUE(host.messages.contains(7035));
    // After loading, the basic palette and the inspector are shown: commands 2 and 4 checked.
    EXPECT_EQ(fn<IntArgFn>("IsMenuChecked")(2), 1);
    EXPECT_EQ(fn<IntArgFn>("IsMenuChecked")(4), 1);
    char id[PLANDESK_TEST_MAX + 1];
    EXPECT_EQ(fn<int32_t (*)(char*)>("OnSelectEmpl")(id), 0);
    EXPECT_EQ(fn<RowsFn>("createNewEmpl")(), nullptr);
    // The lock is given up by canCloseMap itself, which is why it is read before close is called.
    EXPECT_EQ(fn<IntFn>("canCloseMap")(), 1);
    EXPECT_EQ(site.lockValue(), QString());
    host.close();
}

TEST(PlandeskExports, RefusedLoadsChangeNothing) {
    PlanSite site;
    struct Case {
        const char* name;
        QString config;
        QString message;
    };
    // Built once and kept, so that the row can later be compared character for character with what
    // was inserted.
    const QString other = QStringLiteral("poste2/AUTRE/1;") +
                          QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
    // The order matters, because the cases share one database. "missing project" updates the
    // CARTO_PROJET row and "no project named" deletes it; the other way round the update would
    // find no row to change.
    const QList<Case> cases{
        {"no data source", QStringLiteral("ZAZ_CURRENT_USER=TEST"),
         QStringLiteral("Chaine de connexion à la base de données inexistante")},
        {"locked elsewhere", site.configuration(),
         QStringLiteral("Les données sont actuellement éditées par un autre utilisateur, vous ne pouvez pas "
                        "utiliser Kalmora Plan")},
        {"missing project", site.configuration(), QStringLiteral("Problème lors de l'ouverture du projet :/nulle/part.ttkgp")},
        {"no project named", site.configuration(),
         QStringLiteral("Problème lors de l'ouverture du projet : la base ne nomme aucun projet (KM_DIV, TYPE "
                        "CONF_CARTO, CODE CARTO_PROJET)")},
    };
    for (const Case& c : cases) {
        // Removes the lock row left by an earlier round, so that a refusal comes from the case at
        // hand.
        sql(site.connection, QStringLiteral("DELETE FROM KM_DIV WHERE CODE = 'LOCK'"));
        if (QLatin1String(c.name) == QLatin1String("locked elsewhere"))
            sql(site.connection,
                QStringLiteral(
                    "INSERT INTO KM_DIV (TYPE, CODE, VALEUR) VALUES ('CONF_CARTO', 'LOCK', '%1')")
                    .arg(other));
        if (QLatin1String(c.name) == QLatin1String("no project named"))
            sql(site.connection, QStringLiteral("DELETE FROM KM_DIV WHERE CODE = 'CARTO_PROJET'"));
        if (QLatin1String(c.name) == QLatin1String("missing project"))
            sql(site.connection, QStringLiteral("UPDATE KM_DIV SET VALEUR = '/nulle/part.ttkgp' WHERE CODE = "
                                                "'CARTO_PROJET'"));
        Host host;
        ASSERT_TRUE(host.init());
        EXPECT_FALSE(host.load(c.config)) << c.name;
        // last() needs a non-empty list, hence the assertion that stops the test here.
        ASSERT_FALSE(host.answers.texts().isEmpty()) << c.name;
        // Compares the beginning alone, which leaves room for details after the fixed text.
        EXPECT_TRUE(host.answers.texts().last().startsWith(c.message)) << c.name;
        const QString lock = site.lockValue();
        if (QLatin1String(c.name) == QLatin1String("locked elsewhere"))
            EXPECT_EQ(lock, other) << "another station's lock is left alone";
        else
            EXPECT_FALSE(lock.contains(QStringLiteral("TEST"))) << c.name << " keeps no lock";
        host.close();
    }
}

TEST(PlandeskExports, LoadMapOnPostgresTakesTheLock) {
    KALMORA_REQUIRE_POSTGRES(pg);
    const auto db = kalmora::test::createPostgresDatabase(pg, "plandesk");
    // The first two calls fill %1 and %2. The remaining three values go in together, so a percent
    // sequence inside one of them is not taken for a marker.
    const QString cs = QStringLiteral("Provider=PostgreSQL;Data Source=%1:%2;Location=%3;User ID=%4;Password=%5")
                           .arg(db.host)
                           .arg(db.port)
                           .arg(db.database, db.user, db.password);
    PlanSite site({QStringLiteral("1")}, cs);
    Host host;
    ASSERT_TRUE(host.init());
    ASSERT_TRUE(host.load(site.configuration())) << host.answers.texts().join(u'|').toStdString();
    EXPECT_TRUE(site.lockValue().contains(QStringLiteral("TEST")));
    EXPECT_EQ(fn<IntFn>("canCloseMap")(), 1);
    EXPECT_EQ(site.lockValue(), QString());
    host.close();
}

// 7033 goes to the handle the settings name only when this process registered it; the
// password of the connection string never reaches the log.
TEST(PlandeskExports, ClosingNoticeOnlyToARegisteredHandleAndNoPasswordLogged) {
    PlanSite site;
    const QString cwd = QDir::currentPath();
    // The CartoLogs folder examined at the end is looked for under the site's folder, so that
    // folder becomes the current one for the whole test.
    QDir::setCurrent(site.dir.path());
    // The connection string sits inside a list that uses = and ; itself, so its own signs are
    // written %EGAL% and %PV%. %PWD% marks the place of the password, which is given as a separate
    // entry.
    const QString config = QStringLiteral("ZAZ_DSN_DataSource=Provider%EGAL%SQLite%PV%Data Source%EGAL%") +
                           site.dir.filePath(QStringLiteral("site.db")) +
                           QStringLiteral("%PV%Password%EGAL%%PWD%;ZAZ_DSN_PWD=s3cr3t;ZAZ_CURRENT_USER=TEST");
    for (bool registered : {false, true}) {
        Host host;
        sql(site.connection, QStringLiteral("DELETE FROM KM_DIV WHERE CODE = 'ID_HANDLE_MSG'"));
        // The Host is built before this insert because the second round needs its sink's handle.
        // The first round stores a number that this test registered for no window or sink.
        sql(site.connection, QStringLiteral("INSERT INTO KM_DIV (TYPE, CODE, VALEUR) VALUES "
                                            "('CONF_CARTO', 'ID_HANDLE_MSG', '%1')")
                                 .arg(registered ? qulonglong(host.sink) : qulonglong(987654)));
        ASSERT_TRUE(host.init());
        ASSERT_TRUE(host.load(config)) << host.answers.texts().join(u'|').toStdString();
        EXPECT_EQ(fn<int32_t (*)(const char*, int32_t)>("setUserRestrictedZones")("", 0), 1);
        // Drops what loading sent, so the check below sees just the messages that canCloseMap
        // causes.
        host.messages.clear();
        EXPECT_EQ(fn<IntFn>("canCloseMap")(), 1);
        EXPECT_EQ(host.messages.contains(7033), registered);
        host.close();
    }
    QDir logs(site.dir.filePath(QStringLiteral("CartoLogs")));
    // Proves that a log was written; on an empty folder the loop below would pass without reading
    // anything.
    EXPECT_TRUE(logs.entryList(QDir::Files).contains(QStringLiteral("ZAZLogBddRequest.log")));
    for (const QString& f : logs.entryList(QDir::Files)) {
        QFile log(logs.filePath(f));
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        EXPECT_FALSE(log.readAll().contains("s3cr3t")) << f.toStdString();
    }
    QDir::setCurrent(cwd);
}

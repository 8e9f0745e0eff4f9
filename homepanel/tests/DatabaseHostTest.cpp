// homepanel.so in database mode as a host drives it: the desk-menu updater's tables on the
// test's engine, notifications as messages to the host's sink, the profile saved on leaving
// edit mode.
#include "MenuTestContext.h"
#include "homepanel/homepanel.h"

#include "Dialogs.h"
#include "ProductFixture.h"
#include "UAdoConfig.h"
#include "UMajMainMenu.h"
#include "WinMsg.h"

#include <QLibrary>
#include <QTest>

namespace {

// One message the sink received. Member-by-member equality lets the test compare the whole
// sequence at once, so order and count matter as well as values.
struct Msg {
    UINT code;
    qint64 w, l;
    bool operator==(const Msg&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Msg& m) {
    return os << "{" << m.code << ", " << m.w << ", " << m.l << "}";
}

} // namespace

class DatabaseHost : public ProductFixture {
protected:
    dialogs::ScriptedResponder answers;
    dialogs::ScopedResponder scope{&answers};
    QLibrary lib;
    // Finds an export as a host would. The signature comes from the caller and the cast checks
    // nothing, so each one must match homepanel.h; an unknown name gives a null pointer.
    template <class F> F fn(const char* name) { return reinterpret_cast<F>(lib.resolve(name)); }
};

TEST_P(DatabaseHost, ClicksSendMessagesAndEditModeSavesTheProfile) {
    OPEN_SITE(OlderRightsLayout);
    dbupgrade::TDbupgradeApplication caller;
    caller.Code = "CIM";
    caller.Name = "Kalmora";
    globals->record(caller);
    {
        dbupgrade::TMajMainMenu menu(caller);
        ASSERT_EQ(menu.CreateDeskTables(), 0);
        ASSERT_EQ(menu.AddOrUpdateItem(12, "Défunts", "defunt"), 0);
        ASSERT_EQ(menu.AddOrUpdateItem(14, "Plan", "plan"), 0);
        ASSERT_EQ(menu.AddOrUpdateProfile(11, "Accueil", "AGENT", 0,
                                          "IconSize=3\r\nCimetière=12,14\r\n"), 0);
    }
    exec("UPDATE UTILIS SET PROFIL_UT = 11 WHERE N_UT = 'AGENT'");
    // The connection text given to CreateMainMenu only names this entry, so it must be saved
    // before the panel is created.
    commun::TAdoInfo entry(QString(), data->ADOCnx.connectionString(), false);
    if (postgres()) {
        const auto server = kalmora::test::postgresSettings();
        entry.User = server->user;
        entry.Pwd = server->password;
        entry.Schema = "public";
    }
    entry.Save(QStringLiteral("Menu test"));

    lib.setFileName(QStringLiteral(KALMORA_BIN_DIR "/homepanel.so"));
    ASSERT_TRUE(lib.load()) << lib.errorString().toStdString();
    QWidget parent;
    parent.resize(640, 420);
    parent.show();
    const HWND parentHandle = winmsg::RegisterWindow(&parent);
    std::vector<Msg> got;
    const HWND sink = winmsg::RegisterSink([&got](UINT m, WPARAM w, LPARAM l) {
        // The narrowing to int32_t gives the -1 sent in wParam its sign back before it is widened
        // for the comparison.
        got.push_back({m, qint64(int32_t(w)), qint64(l)});
        return LRESULT(0);
    });
    fn<void (*)()>("InitializeMainMenu")();
    fn<void (*)(const char*)>("SetAvailableIDs")("12,14");
    fn<void (*)(HWND, HWND, int32_t, int32_t, const char*)>("CreateMainMenu")(
        parentHandle, sink, 640, 420, "\"Menu test\" AGENT");
    QWidget* menu = nullptr;
    for (QWidget* w : parent.findChildren<QWidget*>())
        if (QByteArray(w->metaObject()->className()).endsWith("TGraphMenu"))
            menu = w;
    ASSERT_NE(menu, nullptr);
    QTest::mouseClick(menu, Qt::LeftButton, {}, QPoint(48 + 96, 60));
    QTest::mouseClick(menu, Qt::LeftButton, {}, QPoint(600, 400));
    // Each click first reports its position with 7028. At (144, 60) it then hits item 14 and sends
    // 7025 with that ID; at (600, 400) it hits none and 7030 carries -1.
    EXPECT_EQ(got, (std::vector<Msg>{{7028, 144, 60}, {7025, 14, 0}, {7028, 600, 400},
                                     {7030, -1, 0}}));
    fn<void (*)(int32_t)>("SetEditMode")(1);
    // The row is altered behind the panel's back, so finding the old content again proves that
    // leaving edit mode wrote it.
    exec("UPDATE MENU_PROFILS SET CONTENT = 'changed' WHERE ID = 11");
    fn<void (*)(int32_t)>("SetEditMode")(0);
    EXPECT_EQ(scalar("SELECT CONTENT FROM MENU_PROFILS WHERE ID = 11").toString(),
              "IconSize=3\r\nCimetière=12,14\r\n");
    EXPECT_EQ(text("SELECT OWNER FROM MENU_PROFILS WHERE ID = 11"), "AGENT");
    // Freed while parent and sink are still registered, since the panel sits in one and sends to
    // the other.
    fn<void (*)()>("FreeMainMenu")();
    winmsg::UnregisterWindow(sink);
    winmsg::UnregisterWindow(parentHandle);
}

INSTANTIATE_TEST_SUITE_P(Engines, DatabaseHost, KALMORA_ENGINES);

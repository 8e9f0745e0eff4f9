// homepanel.so as a host loads it: by file name, its parent widget behind a winmsg handle,
// callback mode with scripted answers; clicks give the notifications, malformed answers
// stay inside, and the pictures are written for a look.
#include "homepanel/homepanel.h"

#include "Cp1252.h"
#include "WinMsg.h"
#include "KalmoraGuiApp.h"

#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QLibrary>
#include <QMap>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QApplication& app() {
    return kalmora::test::GuiApplication("homepanel_gui_tests");
}

// The scripted side of the callbacks: it looks up answers by command and logs what the library
// asks and reports. The callbacks are static and take the Host through the void pointer because
// the library's interface accepts plain function pointers.
struct Host {
    QMap<QString, QByteArray> answers;
    QStringList requests, events;
    // Keeps the bytes of the latest answer alive after request returns. The next request replaces
    // them, so a returned pointer is good only until then.
    QByteArray last;
    static const char* request(void* d, const char* c, const char* a) {
        auto* h = static_cast<Host*>(d);
        const QString command = rtl::fromCp1252(c);
        h->requests << command + "|" + rtl::fromCp1252(a);
        // A command without a scripted answer yields an empty string, not a null pointer, because
        // constData of an empty QByteArray points to a terminator.
        h->last = h->answers.value(command);
        return h->last.constData();
    }
    static void notify(void* d, const char* name, int32_t w, int32_t l) {
        // An empty notification name leaves a leading space, which is why the tests look for " -1
        // 0".
        static_cast<Host*>(d)->events << QString("%1 %2 %3").arg(rtl::fromCp1252(name)).arg(w).arg(l);
    }
};

class HostedPanel : public ::testing::Test {
protected:
    // Destroying a QLibrary does not unload the library, so its state outlives a test and TearDown
    // has to free the menu.
    QLibrary lib;
    QWidget* parent = nullptr;
    HWND parentHandle = 0;
    Host host;

    // F must match the exported function's real signature, since the cast hides a mismatch from
    // the compiler. A missing export is reported by name.
    template <class F> F fn(const char* name) {
        auto f = reinterpret_cast<F>(lib.resolve(name));
        EXPECT_NE(f, nullptr) << name;
        return f;
    }
    void SetUp() override {
        app();
        lib.setFileName(QStringLiteral(KALMORA_BIN_DIR "/homepanel.so"));
        ASSERT_TRUE(lib.load()) << lib.errorString().toStdString();
        parent = new QWidget;
        parent->resize(640, 420);
        parent->show();
        // The exports take a window handle, not a QWidget, so the parent is registered under one.
        // The handle is withdrawn before the widget is deleted.
        parentHandle = winmsg::RegisterWindow(parent);
        host.answers["UserID"] = "AGENT";
        // Records are separated by CRLF and fields by semicolons, in code page 1252 so that the
        // accents arrive as single bytes.
        host.answers["loadResourceItems"] = rtl::toCp1252(
            u"12;Défunts;DEFUNT\r\n14;&Plan du cimetière;PLAN\r\n15;Concessions;CONC\r\n"
            u"16;Inhumations;INHUM\r\n17;Éditions;EDIT");
        host.answers["loadProfiles_SelectedProfilIDForUser"] = "11";
        host.answers["loadProfiles_AllProfilesForUser"] =
            rtl::toCp1252(u"11;AGENT;0;Accueil\r\n1;QUORVEL;1;Système");
        // After the icon size, each line is a category with its item ids in display order. Item 17
        // appears in none of them, so it starts in the pool in edit mode, and "Impressions" is
        // there to show that an empty category is kept.
        host.answers["loadProfile"] = rtl::toCp1252(
            u"IconSize=3\r\nCimetière=12,14,15\r\nÉtat civil=16\r\nImpressions=\r\n");
    }
    void TearDown() override {
        // The menu goes first, while its parent widget and the handle still exist.
        fn<void (*)()>("FreeMainMenu")();
        fn<void (*)()>("FreeMainMenu")(); // twice: the second does nothing
        winmsg::UnregisterWindow(parentHandle);
        delete parent;
    }
    // The ids are given again after InitializeMainMenu because the first call has no effect. The
    // default list has a blank after the first comma, which the parser must accept.
    void create(const char* ids = "12, 14,15,16,17") {
        fn<void (*)(const char*)>("SetAvailableIDs")(ids); // before the controller: nothing
        fn<void (*)()>("InitializeMainMenu")();
        fn<void (*)(const char*)>("SetAvailableIDs")(ids);
        fn<void (*)(HWND, HomepanelNotifyFn, void*, HomepanelRequestFn, void*, int32_t, int32_t)>(
            "CreateDovarisMainMenu")(parentHandle, &Host::notify, &host, &Host::request, &host,
                                     640, 420);
    }
    // The widget's class belongs to the loaded library, so it is found by its meta-object name.
    // Matching the end of the name allows for a namespace prefix. The result is null when no menu
    // exists.
    QWidget* menu() const {
        const auto all = parent->findChildren<QWidget*>();
        for (QWidget* w : all)
            if (QByteArray(w->metaObject()->className()).endsWith("TGraphMenu"))
                return w;
        return nullptr;
    }
    // Needs an existing menu. The picture is not compared with anything; it is only written out.
    void save(const QString& name) {
        const QString dir = QStringLiteral(KALMORA_BIN_DIR "/../tests/homepanel-shots");
        QDir().mkpath(dir);
        menu()->grab().save(dir + "/" + name + ".png");
    }
};

} // namespace

TEST_F(HostedPanel, CallbackModeRequestsInOrderAndClicksNotify) {
    create();
    // Later arguments come from earlier answers: "AGENT" was the reply to UserID, and 11 the reply
    // to the selected profile request. UserID is asked a second time just before loadProfile.
    EXPECT_EQ(host.requests,
              QStringList({"loadResourceItems|", "UserID|",
                           "loadProfiles_SelectedProfilIDForUser|AGENT",
                           "loadProfiles_AllProfilesForUser|AGENT", "UserID|", "loadProfile|11"}));
    QWidget* m = menu();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->size(), QSize(640, 420));
    QTest::mouseClick(m, Qt::LeftButton, {}, QPoint(48, 60)); // first cell of the first row
    QTest::mouseClick(m, Qt::LeftButton, {}, QPoint(630, 410)); // nothing there
    // Every click reports WM_FOCUS with its position first. The cell click then names item 12, the
    // first id of the first category, while the click on empty ground gives an empty name and -1.
    EXPECT_EQ(host.events, QStringList({"WM_FOCUS 48 60", "WM_ITEMCLICK 12 0", "WM_FOCUS 630 410",
                                        " -1 0"}));
    // The arguments are the item id and the number to show; one badge has a single digit and the
    // other has two.
    fn<void (*)(int32_t, int32_t)>("SetBadge")(14, 3);
    fn<void (*)(int32_t, int32_t)>("SetBadge")(16, 12);
    save("menu-badges");
    fn<void (*)(int32_t)>("SetEditMode")(1);
    save("menu-edit");
    fn<void (*)(int32_t)>("SetEditMode")(0);
    // leaving edit mode saved the user's own profile
    EXPECT_TRUE(host.requests.last().startsWith("saveProfile|11;AGENT;0;Accueil;IconSize=3\r\n"))
        << host.requests.last().toStdString();
}

TEST_F(HostedPanel, DisabledItemAndDoubleClickMode) {
    create();
    fn<void (*)(const char*)>("SetDisabledIDs")("12");
    // Only the low byte counts as the flag: 0x100 is non-zero as an integer but its low byte is 0,
    // so the mode stays off.
    fn<void (*)(int32_t)>("SetUseDblClickToSelect")(0x100); // low byte 0: single click
    QWidget* m = menu();
    QTest::mouseClick(m, Qt::LeftButton, {}, QPoint(48, 60));
    fn<void (*)(int32_t)>("SetUseDblClickToSelect")(1);
    // In double-click mode this single click must not open item 14. The double click that follows
    // opens it, so exactly one WM_ITEMCLICK is expected.
    QTest::mouseClick(m, Qt::LeftButton, {}, QPoint(48 + 96, 60));
    QTest::mouseDClick(m, Qt::LeftButton, {}, QPoint(48 + 96, 60));
    EXPECT_EQ(host.events.filter("WM_ITEMCLICK"), QStringList({"WM_ITEMCLICK 14 0"}));
    EXPECT_TRUE(host.events.contains(" -1 0")); // the disabled item opens nothing
}

TEST_F(HostedPanel, MalformedAnswersAndNullCallbacksStayInside) {
    // The first line has a word where the id belongs, and the second has an id but no further
    // fields.
    host.answers["loadResourceItems"] = "douze;x;y\r\n12";
    host.answers["loadProfiles_SelectedProfilIDForUser"] = "";
    // The same two defects in the profile list: an id that is no number, and a record cut short
    // after the user.
    host.answers["loadProfiles_AllProfilesForUser"] = "onze;AGENT;0;Accueil\r\n11;AGENT";
    create();
    ASSERT_NE(menu(), nullptr);
    save("menu-no-profile");
    // Frees the menu in mid-test so that the next creation starts without one. TearDown calling it
    // again is harmless.
    fn<void (*)()>("FreeMainMenu")();
    // no request function at all: empty lists, no crash
    fn<void (*)(HWND, HomepanelNotifyFn, void*, HomepanelRequestFn, void*, int32_t, int32_t)>(
        "CreateDovarisMainMenu")(parentHandle, nullptr, nullptr, nullptr, nullptr, 200, 100);
    fn<void (*)()>("ForceRepaint")();
    fn<void (*)(int32_t)>("SetEditMode")(1);
    fn<void (*)()>("FreeMainMenu")();
    // a profile whose icon size is out of range is still painted
    host.answers = {{"UserID", "AGENT"}, {"loadResourceItems", "12;Un;A"},
                    {"loadProfiles_SelectedProfilIDForUser", "11"},
                    {"loadProfiles_AllProfilesForUser", "11;AGENT;0;P"},
                    {"loadProfile", "IconSize=9\r\nA=12"}};
    create("12");
    // grab renders at once, without waiting for the event loop, so the painting code really runs
    // with this icon size.
    menu()->grab();
    SUCCEED();
}

TEST_F(HostedPanel, ExportsBeforeTheControllerDoNothing) {
    fn<void (*)(HWND, HWND, int32_t, int32_t, const char*)>("CreateMainMenu")(parentHandle, 0, 100,
                                                                               100, "x");
    // No child widget may appear, since InitializeMainMenu was not called. The calls below have no
    // result to compare; returning normally is the check.
    EXPECT_EQ(menu(), nullptr);
    fn<void (*)(int32_t, int32_t)>("SetBadge")(1, 1);
    fn<void (*)()>("ForceRepaint")();
    fn<void (*)(HWND, HWND, int32_t, const char*)>("AddMROItem")(0, 0, 1, "x");
}

TEST_F(HostedPanel, EditModeDragsGiveTheStoredText) {
    create();
    QWidget* m = menu();
    fn<void (*)(int32_t)>("SetEditMode")(1);
    QFont f("Arial");
    f.setPointSize(8);
    // The caption height comes from the font metrics because it varies with the installed fonts;
    // fixed pixel positions would miss the cells on another machine.
    const int caption = 2 * QFontMetrics(f).boundingRect("Wg").height();
    const int cellHeight = 48 + 12 + caption;
    const int poolTop = 420 - (48 + 12 + 54);
    // the pool's only item (17) onto the second cell of the first category
    const QPoint grab(8 + 40, poolTop + 15 + 30);
    // The pool starts at 420 - 114 = 306, so the grab point is (48, 351). The drop at (144, 72)
    // lies in the second cell, which begins at x = 104.
    QTest::mousePress(m, Qt::LeftButton, {}, grab);
    QTest::mouseMove(m, QPoint(8 + 96 + 20, 42 + 20));
    QTest::mouseMove(m, QPoint(8 + 96 + 40, 42 + 30));
    QTest::mouseRelease(m, Qt::LeftButton, {}, QPoint(8 + 96 + 40, 42 + 30));
    // the second category's item (16) dropped on the pool goes back to it
    const int second = (cellHeight + 20) + 32;
    // The second category sits one cell height plus 52 pixels lower. With a caption height of 28,
    // the cell height is 88, the offset 140 and the press lands at y = 212.
    QTest::mousePress(m, Qt::LeftButton, {}, QPoint(8 + 40, second + 42 + 30));
    QTest::mouseMove(m, QPoint(300, poolTop + 40));
    QTest::mouseRelease(m, Qt::LeftButton, {}, QPoint(300, poolTop + 40));
    save("menu-edit-dragged");
    // Drops the requests made on creation, so that the last one can only come from the edits.
    host.requests.clear();
    fn<void (*)(int32_t)>("SetEditMode")(0);
    ASSERT_FALSE(host.requests.isEmpty());
    // Item 17 was inserted at the drop position and pushed 14 back. Item 16 is in no line because
    // the pool is not stored, and its emptied category keeps its line.
    EXPECT_EQ(host.requests.last(),
              QString("saveProfile|11;AGENT;0;Accueil;IconSize=3\r\nCimetière=12,17,14,15\r\n"
                      "État civil=\r\nImpressions=\r\n"));
}

// The connection window, offscreen.
#include "UFenFrdCnxADOV4.h"

#include "AdoConnection.h"
#include "Dialogs.h"
#include "Registry.h"
#include "ImgBtn.h"
#include "UAdoCnxV4.h"
#include "UAdoConfig.h"
#include "KalmoraGuiApp.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace querydesk;

TEST(FenFrdCnxADOV4, ListsSelectsAndConnects) {
    QTemporaryDir dir;
    // Both registry trees are redirected to files in the temporary folder before anything reads
    // them, so the test neither sees nor changes the connections of the machine it runs on.
    qputenv("KALMORA_REGISTRY_USER", dir.filePath("user.reg").toLocal8Bit());
    qputenv("KALMORA_REGISTRY_MACHINE", dir.filePath("machine.reg").toLocal8Bit());
    const QString db = dir.filePath("cim.db");
    ado::Connection::createSqliteDatabase(db);
    for (const char* name : {"Cimetière", "Archives"}) {
        commun::TAdoInfo info(name, "Provider=SQLite;Data Source=" + db, false);
        info.Save(name);
    }
    ado::Connection cnx;
    TAdoCnxV4 c(&cnx);
    // Written in lower case although the record is named Cimetière: the list has to find it
    // without regard to case and show the record's own spelling.
    c.Source = "cimetière";
    c.User = "agent";
    TFenFrdCnxADOV4 window(c);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(window.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(window.Cb_Cnx->count(), 2);
    EXPECT_EQ(window.Cb_Cnx->currentText(), "Cimetière");
    EXPECT_EQ(window.Ed_User->text(), "agent");
    EXPECT_EQ(window.Ed_Pwd->echoMode(), QLineEdit::Password);
    // The user is known: the password takes the focus once the window is active (a real
    // display without a window manager activates nothing by itself).
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_EQ(QApplication::focusWidget(), window.Ed_Pwd);

    // The picture: the frame colour at the edge, the cut corner left out of the window.
    const QImage shot = window.grab().toImage();
    shot.save(dir.filePath("fenetre.png"));
    if (!qEnvironmentVariableIsEmpty("QUERYDESK_SHOT"))
        shot.save(qEnvironmentVariable("QUERYDESK_SHOT"));
    EXPECT_EQ(QColor(shot.pixel(1, 120)), QColor(59, 138, 207));
    // The mask leaves out the very corner but has the left edge again ten pixels down, so the cut
    // is at most ten pixels high there.
    EXPECT_FALSE(window.mask().contains(QPoint(0, 0)));
    EXPECT_TRUE(window.mask().contains(QPoint(0, 10)));

    QTest::keyClicks(window.Ed_Pwd, "secret");
    // The choice made in the list has to replace the source given to the component beforehand.
    window.Cb_Cnx->setCurrentIndex(window.Cb_Cnx->findText("Archives"));
    QTest::mouseClick(window.Bt_Connect, Qt::LeftButton);
    // Connecting ends with 1 and cancelling with 2, as the cancel test checks.
    EXPECT_EQ(window.result(), 1);
    EXPECT_EQ(c.Source, "Archives");
    EXPECT_EQ(c.Pwd, "secret");
}

TEST(FenFrdCnxADOV4, ComponentShowsItWhenNothingConnects) {
    QTemporaryDir dir;
    qputenv("KALMORA_REGISTRY_USER", dir.filePath("user.reg").toLocal8Bit());
    qputenv("KALMORA_REGISTRY_MACHINE", dir.filePath("machine.reg").toLocal8Bit());
    const QString db = dir.filePath("cim.db");
    ado::Connection::createSqliteDatabase(db);
    commun::TAdoInfo info("Cimetière", "Provider=SQLite;Data Source=" + db, false);
    info.Save("Cimetière");
    ado::Connection cnx;
    TAdoCnxV4 c(&cnx);
    // No record bears this name, so Connect cannot succeed by itself and has to fall back on the
    // window.
    c.Source = "Inconnue";
    InstallConnectionDialog(c);
    // Must be queued before Connect, which does not return until the window is answered. The timer
    // fires in the window's own event loop, finds it among the top-level widgets since the test
    // holds no pointer to it, and clicks for the user.
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* win = qobject_cast<TFenFrdCnxADOV4*>(w)) {
                win->Cb_Cnx->setCurrentIndex(0);
                QTest::mouseClick(win->Bt_Connect, Qt::LeftButton);
            }
    });
    EXPECT_TRUE(c.Connect());
    EXPECT_EQ(c.Source, "Cimetière");
}

TEST(FenFrdCnxADOV4, ConfigurationPanelKeepsTheNamedConnections) {
    QTemporaryDir dir;
    qputenv("KALMORA_REGISTRY_USER", dir.filePath("user.reg").toLocal8Bit());
    qputenv("KALMORA_REGISTRY_MACHINE", dir.filePath("machine.reg").toLocal8Bit());
    commun::TAdoInfo info("Archives", "Provider=SQLite;Data Source=/data/archives.db", false);
    info.Save("Archives");
    dialogs::ScriptedResponder answers;
    dialogs::ScopedResponder scoped(&answers);
    QStringList prompted;
    // Takes the place of the connection string editor. An empty initial text means a new
    // connection and gets a full PostgreSQL string; any other text comes back unchanged, as if the
    // user had just confirmed it. Each initial text is kept for the checks below.
    TFenFrdCnxADOV4::DataLinkPrompt = [&](QWidget*, const QString& initial) {
        prompted << initial;
        return initial.isEmpty()
                   ? QString("Provider=PostgreSQL OLE DB Provider;Data Source=mairie;Location=cim;User ID=x;Password=y")
                   : initial;
    };
    ado::Connection cnx;
    TAdoCnxV4 c(&cnx);
    TFenFrdCnxADOV4 window(c);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // Ctrl+F12 shows the way in; "Configurer" swaps the panels and resizes the window.
    EXPECT_FALSE(window.Bt_Conf->isVisible());
    QTest::keyClick(&window, Qt::Key_F12, Qt::ControlModifier);
    EXPECT_TRUE(window.Bt_Conf->isVisible());
    EXPECT_TRUE(window.Lib_ModeAvance->isVisible());
    // The width is taken before the panels are swapped, so that the growth can be measured.
    const int narrow = window.width();
    QTest::mouseClick(window.Bt_Conf, Qt::LeftButton);
    EXPECT_TRUE(window.Panel_Conf->isVisible());
    EXPECT_GT(window.width(), narrow);
    EXPECT_EQ(window.Cb_ConfCnx->currentText(), "Archives");
    EXPECT_EQ(window.Ch_DataSource->text(), "/data/archives.db");
    // An existing connection is only displayed at first: its fields are filled, but saving is not
    // offered until an edit begins.
    EXPECT_FALSE(window.EditMode);
    EXPECT_FALSE(window.Bt_Save->isVisible());

    // A new connection: the editor's string, refused without a name, then saved.
    window.NewConnection();
    EXPECT_TRUE(window.EditMode);
    // The name field starts with a prompt in angle brackets, which does not count as a name:
    // saving is refused and the edit goes on.
    EXPECT_EQ(window.Ch_NewCnx->text(), "<Nom de la connexion>");
    EXPECT_EQ(window.Ch_Provider->text(), "PostgreSQL OLE DB Provider");
    EXPECT_FALSE(window.Bt_NewCnx->isEnabled());
    EXPECT_FALSE(window.SaveConnection());
    EXPECT_EQ(answers.texts().last(), "Veuillez saisir le nom de la connexion");
    window.Ch_NewCnx->setText("Mairie");
    window.Ch_Schema->setText("cim");
    // These replace the user x and the password y that came with the editor's string.
    window.Ch_UniqueUser->setText("agent");
    window.Ch_UniquePwd->setText("secret");
    EXPECT_TRUE(window.SaveConnection());
    EXPECT_FALSE(window.EditMode);
    EXPECT_EQ(window.Cb_ConfCnx->currentText(), "Mairie");
    // Built with the name and an empty string, the record is read back from what was saved. The
    // user and password come back in their own fields and no longer form part of the connection
    // string.
    commun::TAdoInfo saved("Mairie", {}, false);
    EXPECT_EQ(saved.Schema, "cim");
    EXPECT_EQ(saved.User, "agent");
    EXPECT_EQ(saved.Pwd, "secret");
    EXPECT_FALSE(saved.ConnectionString.contains("Password"));
    // Reads the raw value, past TAdoInfo, to check what was really written: no user in the string,
    // and a Pwd value that does not contain the typed text even though the record above gives it
    // back.
    const QString stored = registry::readValue(registry::HKEY_CURRENT_USER, "\\Software\\Quorvel\\ADOConfig\\Mairie", "Cnx_Str")->text;
    EXPECT_TRUE(stored.contains("Persist Security Info=False"));
    EXPECT_FALSE(stored.contains("User ID"));
    EXPECT_FALSE(registry::readValue(registry::HKEY_CURRENT_USER, "\\Software\\Quorvel\\ADOConfig\\Mairie", "Pwd")->text.contains("secret"));

    // Changed to all users: the record moves to the machine's tree.
    TFenFrdCnxADOV4::MachineWritable = [] { return true; };
    window.ModifyConnection();
    // For a change, the editor receives the stored string with the user and password put back in.
    EXPECT_EQ(prompted.last(), commun::ConnectionStringWithCredentials(saved.ConnectionString, "agent", "secret"));
    EXPECT_TRUE(window.Cb_AllUsers->isEnabled());
    window.Cb_AllUsers->setChecked(true);
    EXPECT_TRUE(window.SaveConnection());
    // Both checks are needed: a copy left in the user's tree would mean the record was duplicated
    // instead of moved.
    EXPECT_FALSE(registry::keyExists(registry::HKEY_CURRENT_USER, "\\Software\\Quorvel\\ADOConfig\\Mairie"));
    EXPECT_TRUE(registry::keyExists(registry::HKEY_LOCAL_MACHINE, "\\Software\\Quorvel\\ADOConfig\\Mairie"));

    // Deleted after a yes; then back on the connection panel a choice reaches the component.
    window.Cb_ConfCnx->setCurrentIndex(window.Cb_ConfCnx->findText("Archives"));
    answers.push(dialogs::mrYes);
    window.DeleteConnection();
    EXPECT_TRUE(answers.texts().contains("Supprimer la connexion ?"));
    EXPECT_EQ(window.Cb_ConfCnx->findText("Archives"), -1);
    QTest::mouseClick(window.Bt_Back, Qt::LeftButton);
    EXPECT_TRUE(window.Panel_Cnx->isVisible());
    // Mairie now lives in the machine's tree, yet the connection list has to offer it too.
    window.Cb_Cnx->setCurrentIndex(window.Cb_Cnx->findText("Mairie"));
    QTest::mouseClick(window.Bt_Connect, Qt::LeftButton);
    EXPECT_EQ(c.Source, "Mairie");
    EXPECT_EQ(c.Schema, "cim");
    // The user saved with the connection arrives in CnxUser, apart from the User field that the
    // window's own input fills.
    EXPECT_EQ(c.CnxUser, "agent");
    if (!qEnvironmentVariableIsEmpty("QUERYDESK_SHOT")) {
        window.ShowConfiguration(true);
        window.grab().toImage().save(qEnvironmentVariable("QUERYDESK_SHOT") + ".conf.png");
    }
    // The hooks are static and outlive the test. DataLinkPrompt also refers to the local list of
    // prompts, so it must be cleared before that list goes away.
    TFenFrdCnxADOV4::MachineWritable = {};
    TFenFrdCnxADOV4::DataLinkPrompt = {};
}

TEST(FenFrdCnxADOV4, CancelEmptiesTheChoice) {
    QTemporaryDir dir;
    qputenv("KALMORA_REGISTRY_USER", dir.filePath("user.reg").toLocal8Bit());
    ado::Connection cnx;
    TAdoCnxV4 c(&cnx);
    c.Source = "Mairie";
    c.User = "agent";
    c.CnxPwd = "x";
    TFenFrdCnxADOV4 window(c);
    QTest::mouseClick(window.Bt_Cancel, Qt::LeftButton);
    EXPECT_EQ(window.result(), 2);
    // Cancelling clears the values given beforehand as well, so the caller cannot go on with the
    // earlier source or user.
    EXPECT_TRUE(c.Source.isEmpty() && c.User.isEmpty() && c.CnxPwd.isEmpty());
}

// The window shows its labels whole at their own fonts, beside their fields: on the connection
// panel, with "Configurer" shown, on the configuration panel, in its advanced mode and while a
// connection is edited. Off screen, and on the display pass at scale 1 and then 2.
TEST(FenFrdCnxADOV4, EveryLabelReadsWhole) {
    QTemporaryDir dir;
    qputenv("KALMORA_REGISTRY_USER", dir.filePath("user.reg").toLocal8Bit());
    qputenv("KALMORA_REGISTRY_MACHINE", dir.filePath("machine.reg").toLocal8Bit());
    commun::TAdoInfo info("Archives", "Provider=SQLite;Data Source=/data/archives.db", false);
    info.Save("Archives");
    dialogs::ScriptedResponder answers;
    dialogs::ScopedResponder scoped(&answers);
    // Returns the same string whatever it is given, since this test looks at the labels and not at
    // what is saved.
    TFenFrdCnxADOV4::DataLinkPrompt = [](QWidget*, const QString&) {
        return QString("Provider=PostgreSQL OLE DB Provider;Data Source=mairie;Location=cim");
    };
    ado::Connection cnx;
    TAdoCnxV4 c(&cnx);
    c.User = "agent";
    TFenFrdCnxADOV4 window(c);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(kalmora::test::LabelsReadable(&window)) << "connection";
    QTest::keyClick(&window, Qt::Key_F12, Qt::ControlModifier);
    EXPECT_TRUE(kalmora::test::LabelsReadable(&window)) << "Configurer shown";
    window.ShowConfiguration(true);
    EXPECT_TRUE(kalmora::test::LabelsReadable(&window)) << "configuration";
    window.ToggleAdvanced();
    EXPECT_TRUE(kalmora::test::LabelsReadable(&window)) << "advanced";
    window.NewConnection();
    EXPECT_TRUE(kalmora::test::LabelsReadable(&window)) << "editing";
    // The edit is abandoned before the advanced mode is switched off, so the last check sees the
    // simple panel with nothing being edited.
    window.CancelEdit();
    window.ToggleAdvanced();
    EXPECT_TRUE(kalmora::test::LabelsReadable(&window)) << "back to simple";
    TFenFrdCnxADOV4::DataLinkPrompt = {};
    // Only Qt's X11 platform gets the pass at scale 2; offscreen runs stop here.
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        KALMORA_ON_SCALED_SCREEN("2");
    }
}

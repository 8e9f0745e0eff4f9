// The connection window, offscreen.
#include "UFenFrdCnxADOV4.h"

#include "AdoConnection.h"
#include "ImgBtn.h"
#include "UAdoCnxV4.h"
#include "UAdoConfig.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace querydesk;

TEST(FenFrdCnxADOV4, ListsSelectsAndConnects) {
    QTemporaryDir dir;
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
    EXPECT_EQ(QApplication::focusWidget(), window.Ed_Pwd); // the user is known

    // The picture: the frame colour at the edge, the cut corner left out of the window.
    const QImage shot = window.grab().toImage();
    shot.save(dir.filePath("fenetre.png"));
    if (!qEnvironmentVariableIsEmpty("QUERYDESK_SHOT"))
        shot.save(qEnvironmentVariable("QUERYDESK_SHOT"));
    EXPECT_EQ(QColor(shot.pixel(1, 120)), QColor(59, 138, 207));
    EXPECT_FALSE(window.mask().contains(QPoint(0, 0)));
    EXPECT_TRUE(window.mask().contains(QPoint(0, 10)));

    QTest::keyClicks(window.Ed_Pwd, "secret");
    window.Cb_Cnx->setCurrentIndex(window.Cb_Cnx->findText("Archives"));
    QTest::mouseClick(window.Bt_Connect, Qt::LeftButton);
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
    c.Source = "Inconnue";
    InstallConnectionDialog(c);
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

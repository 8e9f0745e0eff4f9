// The window in its two modes, driven headless.
#include "Dialogs.h"
#include "MapsyncFixture.h"
#include "UMapsyncLog.h"
#include "UMapsyncRun.h"
#include "mapsync1.h"
#include "KalmoraGuiApp.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace mapsync;
using namespace mapsync::test;

namespace {
// Lives to the end of the process: destroying it among the other statics at exit crashes.
QApplication& app() {
    return kalmora::test::GuiApplication("mapsync_window_tests");
}
} // namespace

TEST(Window, InteractiveModeListsTheSourcesAndWaitsForTheButton) {
    app();
    QTemporaryDir tmp;
    ScopedCurrentDir cd(tmp.path());
    QFile f(tmp.path() + "/odbc.ini");
    f.open(QIODevice::WriteOnly);
    f.write("[ODBC Data "
            "Sources]\nzeta=SQLite3\nAlpha=SQLite3\n\n[zeta]\nDatabase=/x.db\n\n[Alpha]\nDatabase=/"
            "y.db\n");
    f.close();
    qputenv("ODBCINI", (tmp.path() + "/odbc.ini").toUtf8());
    qputenv("ODBCSYSINI", (tmp.path() + "/none").toUtf8());
    dialogs::ScriptedResponder boxes;
    dialogs::ScopedResponder r(&boxes);
    TfrmMapsync w(QString{});
    w.show();
    QApplication::processEvents();
    EXPECT_EQ(w.height(), 172);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Mise à jour de la cartographie Kalmora"));
    ASSERT_EQ(w.ComboBox1->count(), 2);
    EXPECT_EQ(w.ComboBox1->itemText(0), "Alpha");
    EXPECT_TRUE(w.btnMAJ->isVisible());
    EXPECT_FALSE(w.ProgressBar1->isVisible());
    EXPECT_TRUE(boxes.shown().isEmpty());
    // no source chosen: the connection box, the window stays
    QTest::mouseClick(w.btnMAJ, Qt::LeftButton);
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_EQ(boxes.shown().first().icon, dialogs::Icon::Error);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.exitCode(), exConnection);
    EXPECT_TRUE(w.ProgressBar1->isVisible());
    qunsetenv("ODBCINI");
    qunsetenv("ODBCSYSINI");
}

TEST(Window, ParameterModeRunsAtOnceAndAFailureLeavesTheWindowOpen) {
    app();
    QTemporaryDir tmp;
    ScopedCurrentDir cd(tmp.path());
    dialogs::ScriptedResponder boxes;
    dialogs::ScopedResponder r(&boxes);
    TfrmMapsync w(QStringLiteral("ZAZ_DSN_USER=u;ZAZ_DSN_PWD=p"));
    w.show();
    QTRY_COMPARE(boxes.texts().size(), 1);
    EXPECT_EQ(boxes.texts().first(),
              QStringLiteral("Chaine de connexion à la base de données inexistante"));
    EXPECT_EQ(w.height(), 75);
    EXPECT_FALSE(w.btnMAJ->isVisible());
    EXPECT_FALSE(w.ComboBox1->isVisible());
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.exitCode(), exNoConnectionString);
    EXPECT_EQ(w.Label3->pos(), QPoint(3, 10));
    EXPECT_EQ(w.ProgressBar1->geometry(), QRect(111, 8, 560, 17));
}

TEST(Window, ASuccessfulRunClosesTheWindowAtFullProgress) {
    app();
    QTemporaryDir tmp;
    const Site site = makeSite(tmp.path());
    ScopedCurrentDir cd(site.root);
    dialogs::ScriptedResponder boxes;
    dialogs::ScopedResponder r(&boxes);
    TfrmMapsync w(site.parameter());
    w.appFolder = site.appFolder;
    w.show();
    QTRY_COMPARE(boxes.texts().size(), 1);
    EXPECT_EQ(boxes.shown().first().icon, dialogs::Icon::Information);
    EXPECT_EQ(w.ProgressBar1->value(), 100);
    QTRY_VERIFY(!w.isVisible());
    EXPECT_EQ(w.exitCode(), exOk);
}

// On a screen of 800x500 (1600x1000 at scale 2) the window opens inside the screen, its buttons
// in reach, in both of its modes.
TEST(Window, FitsAScaledScreen) {
    app();
    KALMORA_REQUIRE_DISPLAY();
    KALMORA_ON_SCALED_SCREEN("2");
    QTemporaryDir tmp;
    ScopedCurrentDir cd(tmp.path());
    dialogs::ScriptedResponder boxes;
    dialogs::ScopedResponder r(&boxes);
    for (const QString& parameter : {QString(), QStringLiteral("ZAZ_DSN_USER=u;ZAZ_DSN_PWD=p")}) {
        TfrmMapsync w(parameter);
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        EXPECT_TRUE(kalmora::test::InsideScreen(&w)) << parameter.toStdString();
        if (parameter.isEmpty()) {
            EXPECT_TRUE(kalmora::test::ReachableOnScreen(w.btnMAJ));
            EXPECT_TRUE(kalmora::test::ReachableOnScreen(w.btnAnnuler));
        } else {
            // Centred on the screen once its run has failed.
            QTRY_COMPARE(boxes.texts().size(), 1);
            EXPECT_TRUE(kalmora::test::InsideScreen(&w));
        }
    }
}

// The window shows its labels whole at its own font, beside its fields, waiting for the button
// and once a run has failed: off screen, and on the display pass at scale 1 and then 2.
TEST(Window, EveryLabelReadsWhole) {
    app();
    QTemporaryDir tmp;
    ScopedCurrentDir cd(tmp.path());
    dialogs::ScriptedResponder boxes;
    dialogs::ScopedResponder r(&boxes);
    for (const QString& parameter : {QString(), QStringLiteral("ZAZ_DSN_USER=u;ZAZ_DSN_PWD=p")}) {
        SCOPED_TRACE(parameter.toStdString());
        TfrmMapsync w(parameter);
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        if (!parameter.isEmpty())
            QTRY_COMPARE(boxes.texts().size(), 1);
        EXPECT_TRUE(kalmora::test::LabelsReadable(&w));
    }
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        KALMORA_ON_SCALED_SCREEN("2");
    }
}

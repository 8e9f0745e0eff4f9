#include "HostProcess.h"

#include <QFile>
#include <QHash>
#include <QRect>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(HostWindow, SinkLogsEveryMessage) {
    auto env = QProcessEnvironment::systemEnvironment();
    if (!env.contains("QT_QPA_PLATFORM"))
        env.insert("QT_QPA_PLATFORM", "offscreen");
    const HostRun r = runHost(
        {"gui", "soundkey32", "--send", "7026,1,-5", "--send", "1025", "--quit-after", "300"}, env);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QString all = r.out.join('\n');
    EXPECT_TRUE(all.contains("bibliothèque " KALMORA_BIN_DIR "/soundkey32.so"))
        << all.toStdString();
    EXPECT_TRUE(all.contains("message 7026 (WM_USER + 6002) wParam=1 lParam=-5 -> 0"))
        << all.toStdString();
    EXPECT_TRUE(all.contains("message 1025 (WM_USER + 1) wParam=0 lParam=0 -> 0"))
        << all.toStdString();
}

// On a screen of 800x500 (1600x1000 at scale 2) the host's window, sized by each library's
// driver, opens inside the screen; the far corners of the library's panel and of the log are
// reached by scrolling. Looked at on a real display only (QT_QPA_PLATFORM=xcb).
TEST(HostWindow, FitsAScaledScreen) {
    auto env = QProcessEnvironment::systemEnvironment();
    if (env.value("QT_QPA_PLATFORM") != "xcb")
        GTEST_SKIP() << "looks at a real display: run with QT_QPA_PLATFORM=xcb (scripts/test does)";
    env.insert("QT_SCALE_FACTOR", "2");
    auto rect = [](const QString& text) {
        const QStringList p = text.split(QRegularExpression("[, x]"));
        return p.size() == 4 ? QRect(p[0].toInt(), p[1].toInt(), p[2].toInt(), p[3].toInt()) : QRect();
    };
    for (const char* library : {"mapdeck", "plandesk", "homepanel"}) {
        SCOPED_TRACE(library);
        const HostRun r = runHost({"gui", library, "--geometrie", "--quit-after", "1500"}, env);
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        QHash<QString, QString> seen;
        for (const QString& line : r.out) {
            const QRegularExpressionMatch m =
                QRegularExpression("^(écran|cadre|panelArea coin|messageLog coin) (.*)$").match(line);
            if (m.hasMatch())
                seen.insert(m.captured(1), m.captured(2));
        }
        const QRect screen = rect(seen.value("écran"));
        ASSERT_EQ(screen.size(), QSize(800, 500)) << r.out.join('\n').toStdString();
        EXPECT_TRUE(screen.contains(rect(seen.value("cadre")))) << seen.value("cadre").toStdString();
        for (const char* part : {"panelArea coin", "messageLog coin"}) {
            const QStringList corner = seen.value(part).split(' ');
            ASSERT_EQ(corner.size(), 3) << part;
            EXPECT_EQ(corner[2], "visible") << part;
            EXPECT_TRUE(screen.contains(rect(corner[0] + ' ' + corner[1]).topLeft())) << part;
        }
    }
}

// A named connection to a base without the revenue tables: the payment library's error boxes
// have no one to answer them, on a display or off it. The host ends with 3 and says in French
// why, instead of waiting on a box.
TEST(HostWindow, TillcoreOnAnOfficeWithoutItsTablesEndsWithThree) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile base(dir.filePath("vide.db")); // an empty SQLite base
    ASSERT_TRUE(base.open(QIODevice::WriteOnly));
    base.close();
    QFile registry(dir.filePath("user.reg"));
    ASSERT_TRUE(registry.open(QIODevice::WriteOnly));
    registry.write(("[Software\\Quorvel\\ADOConfig\\Caisse vide]\n\"Cnx_Str\"=\"Provider=SQLite;"
                    "Data Source=" +
                    base.fileName() + "\"\n")
                       .toUtf8());
    registry.close();
    auto env = QProcessEnvironment::systemEnvironment();
    if (!env.contains("QT_QPA_PLATFORM"))
        env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("KALMORA_REGISTRY_USER", registry.fileName());
    env.insert("KALMORA_REGISTRY_MACHINE", dir.filePath("machine.reg"));
    env.remove("KALMORA_UNSEEN_BOXES");
    const HostRun r = runHost({"tillcore", dir.filePath("run"), "\"Caisse vide\""}, env, 30000);
    ASSERT_NE(r.err, "timeout") << "the host waited on a box";
    EXPECT_EQ(r.exitCode, 3) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(
        QString::fromUtf8("La régie 1 n'a pas pu être lue dans « Caisse vide » : no such table: "
                          "RG_ZUZOV")))
        << r.err.toStdString();
    EXPECT_FALSE(r.out.join('\n').contains("Zuzov_Paiement_Save")) << "nothing is tried after it";

    // A connection that fails is named, without the password that followed it.
    const HostRun refused = runHost(
        {"tillcore", dir.filePath("run"), "\"Caisse absente\" agent mdp-secret"}, env, 30000);
    EXPECT_EQ(refused.exitCode, 3) << refused.err.toStdString();
    EXPECT_TRUE(
        refused.err.contains(QString::fromUtf8("Connexion impossible : « Caisse absente »")))
        << refused.err.toStdString();
    EXPECT_FALSE(refused.err.contains("mdp-secret"));
}

// Against the throw-away print server of scripts/lib/cups.sh (CUPS_SERVER, KALMORA_CUPS_PDF_DIR):
// skipped when it is not running, failed under CI=true.
#include "PrintSystem.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QThread>
#include <QUuid>

using namespace printing;

// A macro and not a function, because FAIL and GTEST_SKIP return from the function they stand in:
// they have to end the test body itself.
#define REQUIRE_CUPS()                                                                             \
    do {                                                                                           \
        if (qEnvironmentVariableIsEmpty("KALMORA_CUPS_PDF_DIR")) {                                 \
            if (qgetenv("CI") == "true")                                                           \
                FAIL() << "the print server is missing (scripts/lib/cups.sh)";                     \
            GTEST_SKIP() << "no print server (scripts/lib/cups.sh)";                               \
        }                                                                                          \
    } while (0)

namespace {

void app() {
    // QGuiApplication keeps references to argc and argv, so they must live as long as it does;
    // statics do. The application is needed for the fonts of drawText.
    static int argc = 1;
    static char name[] = "test";
    static char* argv[] = {name, nullptr};
    if (!QGuiApplication::instance())
        new QGuiApplication(argc, argv);
}

// The PDF that the queue wrote for a job whose title holds the tag.
QString waitForOutput(const QString& tag) {
    const QDir dir(qEnvironmentVariable("KALMORA_CUPS_PDF_DIR"));
    QElapsedTimer timer;
    timer.start();
    // The server writes its output after finish has returned, so the folder is polled every 200 ms
    // for up to 60 seconds. An empty result means that nothing came in that time.
    while (timer.elapsed() < 60000) {
        for (const QString& name : dir.entryList({QStringLiteral("*.pdf")}, QDir::Files)) {
            if (name.contains(tag))
                return dir.filePath(name);
        }
        QThread::msleep(200);
    }
    return {};
}

} // namespace

TEST(CupsPrintSystem, ListsPrintersWithTheirTrays) {
    REQUIRE_CUPS();
    CupsPrintSystem cups;
    const QStringList names = cups.printerNames();
    EXPECT_TRUE(names.contains(QStringLiteral("KalmoraPDF")));
    EXPECT_TRUE(names.contains(QStringLiteral("KalmoraPDFSimple")));
    EXPECT_EQ(cups.defaultPrinter(), QStringLiteral("KalmoraPDF"));

    PrinterDescription trays;
    QString error;
    // Asked for in lower case on purpose of the lookup rule: the name is matched without case and
    // comes back in the server's spelling.
    ASSERT_TRUE(cups.describe(QStringLiteral("kalmorapdf"), trays, &error)) << error.toStdString();
    EXPECT_EQ(trays.name, QStringLiteral("KalmoraPDF"));
    EXPECT_EQ(trays.trayNames, (QStringList{QStringLiteral("Bac 1"), QStringLiteral("Bac 2")}));
    // Keywords lie at the same index as the names: "Bac 2" is requested from the queue as "Bac2".
    EXPECT_EQ(trays.trayKeywords, (QStringList{QStringLiteral("Bac1"), QStringLiteral("Bac2")}));
    EXPECT_EQ(trays.defaultTray, QStringLiteral("Bac 1"));
    EXPECT_TRUE(trays.duplex);

    PrinterDescription simple;
    ASSERT_TRUE(cups.describe(QStringLiteral("KalmoraPDFSimple"), simple, &error));
    // The second queue covers the opposite case, with neither trays nor duplex.
    EXPECT_TRUE(simple.trayNames.isEmpty());
    EXPECT_FALSE(simple.duplex);

    PrinterDescription none;
    EXPECT_FALSE(cups.describe(QStringLiteral("Imprimante absente"), none, &error));
}

TEST(CupsPrintSystem, PrintsAJobFromATray) {
    REQUIRE_CUPS();
    app();
    CupsPrintSystem cups;
    // Twelve random hex digits in the title tell this job's output from files that earlier runs
    // left in the folder.
    const QString tag = QUuid::createUuid().toString(QUuid::Id128).left(12);
    JobSettings settings;
    settings.printer = QStringLiteral("KalmoraPDF");
    settings.title = QStringLiteral("job") + tag;
    // The second tray is not the default one, so the job carries an explicit tray option.
    settings.trayKeyword = QStringLiteral("Bac2");
    settings.duplex = Duplex::LongEdge;
    settings.resolution = 150;
    QString error;
    std::unique_ptr<PrintJob> job = cups.beginJob(settings, &error);
    ASSERT_TRUE(job) << error.toStdString();
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(job->beginPage(QSizeF(210, 297), false, &error));
        job->painter()->drawText(200, 200, QStringLiteral("Autorisation %1").arg(i));
    }
    ASSERT_TRUE(job->finish(&error)) << error.toStdString();
    EXPECT_FALSE(waitForOutput(tag).isEmpty());
}

TEST(CupsPrintSystem, UnknownPrinterJobIsRefused) {
    REQUIRE_CUPS();
    app();
    CupsPrintSystem cups;
    JobSettings settings;
    settings.printer = QStringLiteral("Imprimante absente");
    QString error;
    std::unique_ptr<PrintJob> job = cups.beginJob(settings, &error);
    // beginJob only reserves a temporary file, so it succeeds even for a queue that does not
    // exist.
    ASSERT_TRUE(job);
    // The page is needed: a job without pages finishes with true before the server is asked.
    ASSERT_TRUE(job->beginPage(QSizeF(210, 297), false, &error));
    // The server is first addressed here, and its refusal arrives as false with its message in
    // error.
    EXPECT_FALSE(job->finish(&error));
    EXPECT_FALSE(error.isEmpty());
}

// Needs neither a server nor an application object, so it runs without REQUIRE_CUPS.
TEST(NoPrinterSystem, AnswersNone) {
    NoPrinterSystem none;
    EXPECT_TRUE(none.printerNames().isEmpty());
    EXPECT_TRUE(none.defaultPrinter().isEmpty());
    PrinterDescription d;
    QString error;
    EXPECT_FALSE(none.describe(QStringLiteral("x"), d, &error));
    // A null job converts to false.
    EXPECT_FALSE(none.beginJob(JobSettings{}, &error));
}

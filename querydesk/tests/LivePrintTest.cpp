// A stored query with its list document printed from the command line through the real
// reportgen.so to the throw-away PDF queue of scripts/lib/cups.sh, as a user would run it.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>

namespace {

#define REQUIRE_CUPS()                                                                             \
    do {                                                                                           \
        if (qEnvironmentVariableIsEmpty("KALMORA_CUPS_PDF_DIR")) {                                 \
            if (qgetenv("CI") == "true")                                                           \
                FAIL() << "the print server is missing (scripts/lib/cups.sh)";                     \
            GTEST_SKIP() << "no print server (scripts/lib/cups.sh)";                               \
        }                                                                                          \
    } while (0)

struct Outcome {
    int status = -1;
    QString output;
};

// Each program runs with its own home, so the named connection stays in the test's folder.
Outcome Start(const QString& home, const QString& program, const QStringList& args,
          const QString& input = {}, int timeoutMs = 120000) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home);
    env.insert("XDG_CONFIG_HOME", home + "/.config");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    if (!input.isEmpty())
        p.setStandardInputFile(input);
    p.start(program, args);
    Outcome r;
    if (!p.waitForFinished(timeoutMs))
        return r;
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.output = QString::fromLocal8Bit(p.readAll());
    return r;
}

QSet<QString> PdfFiles() {
    const QStringList names =
        QDir(qEnvironmentVariable("KALMORA_CUPS_PDF_DIR")).entryList({"*.pdf"}, QDir::Files);
    return {names.begin(), names.end()};
}

// The report copy the library prints is named "<temporary>.eta"; the queue keeps that name.
QString WaitForNewPdf(const QSet<QString>& before) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 60000) {
        for (const QString& name : PdfFiles())
            if (!before.contains(name) && name.contains(".eta")) {
                const QString path = qEnvironmentVariable("KALMORA_CUPS_PDF_DIR") + '/' + name;
                QThread::msleep(500); // the backend may still be writing
                return path;
            }
        QThread::msleep(200);
    }
    return {};
}

int PageCount(const QString& pdf) {
    QProcess p;
    p.start("pdfinfo", {pdf});
    p.waitForFinished(30000);
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split('\n'))
        if (line.startsWith("Pages:"))
            return line.mid(6).trimmed().toInt();
    return -1;
}

// A fresh cemetery base filled by querydesk-demo; query 3 gets its list document for the PDF
// queue, query 4 keeps none.
class LivePrint : public ::testing::Test {
protected:
    QTemporaryDir dir;
    const QString bin = KALMORA_BIN_DIR;

    void MakeSite() {
        const QString home = dir.path(), db = dir.filePath("cimetiere.db");
        Outcome r = Start(home, "sqlite3", {db},
                      KALMORA_SOURCE_DIR "/dbupgrade/products/cemetery/sql/cim_base_sqlite.sql");
        ASSERT_EQ(r.status, 0) << r.output.toStdString();
        r = Start(home, bin + "/querydesk-demo", {db});
        ASSERT_EQ(r.status, 0) << r.output.toStdString();
        r = Start(home, bin + "/querydesk-report", {db, "3", "KalmoraPDF", dir.filePath("travail")});
        ASSERT_EQ(r.status, 0) << r.output.toStdString();
        EXPECT_TRUE(r.output.contains("document 1 de la requête 3")) << r.output.toStdString();
    }
};

QString PdfText(const QString& pdf) {
    QProcess p;
    p.start("pdftotext", {"-layout", pdf, "-"});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

TEST_F(LivePrint, StoredQueryPrintedFromTheCommandLineOnSqlite) {
    REQUIRE_CUPS();
    ASSERT_NO_FATAL_FAILURE(MakeSite());
    const QSet<QString> before = PdfFiles();
    const Outcome r = Start(dir.path(), bin + "/querydesk", {"Cimetière démo", "/req=3", "/imp=2"});
    EXPECT_EQ(r.status, 0) << r.output.toStdString();
    const QString pdf = WaitForNewPdf(before);
    ASSERT_FALSE(pdf.isEmpty()) << "no PDF reached the queue";
    EXPECT_EQ(PageCount(pdf), 1);
    // The column titles and the rows' words read back from the printed page, accents too.
    const QString text = PdfText(pdf);
    for (const char* word : {"Nom", "Prénom", "Tombe", "Décès", "Perpétuelle"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(word))) << word << " not in:\n"
                                                             << text.toStdString();
}

// Nothing to print: the notice goes to the output and the run ends at once with status 2,
// instead of waiting on a box no one can close.
TEST_F(LivePrint, QueryWithoutDocumentEndsWithStatusTwo) {
    ASSERT_NO_FATAL_FAILURE(MakeSite());
    const Outcome r =
        Start(dir.path(), bin + "/querydesk", {"Cimetière démo", "/req=4", "/imp=2"}, {}, 30000);
    EXPECT_EQ(r.status, 2) << "still running after 30 s, or: " << r.output.toStdString();
    EXPECT_TRUE(r.output.contains("Document : Aucun document")) << r.output.toStdString();
}

} // namespace

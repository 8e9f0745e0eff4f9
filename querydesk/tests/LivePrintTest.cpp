// A stored query with its list document printed from the command line through the real
// reportgen.so to the throw-away PDF queue of scripts/lib/cups.sh, as a user would run it.
#include "LivePrint.h"

#include <QTemporaryDir>

using namespace liveprint;

namespace {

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

TEST_F(LivePrint, StoredQueryPrintedFromTheCommandLineOnSqlite) {
    REQUIRE_CUPS();
    ASSERT_NO_FATAL_FAILURE(MakeSite());
    const QSet<QString> before = PdfFiles();
    const Outcome r = Start(dir.path(), bin + "/querydesk", {"Cimetière démo", "/req=3", "/imp=2"});
    EXPECT_EQ(r.status, 0) << r.output.toStdString();
    const QString pdf = WaitForNewPdf(before);
    ASSERT_FALSE(pdf.isEmpty()) << "no PDF reached the queue";
    ExpectBurialList(pdf);
}

// Query 4 has a bar chart: its document, made by the wizard from a run with the chart, lists
// the grouped rows and then the chart's screen, which the run draws again and prints as an
// image of the chart's size.
TEST_F(LivePrint, ChartPrintedAsAnImageBelowItsRows) {
    REQUIRE_CUPS();
    ASSERT_NO_FATAL_FAILURE(MakeSite());
    Outcome r = Start(dir.path(), bin + "/querydesk-report",
                      {dir.filePath("cimetiere.db"), "4", "KalmoraPDF", dir.filePath("travail")});
    ASSERT_EQ(r.status, 0) << r.output.toStdString();
    const QSet<QString> before = PdfFiles();
    r = Start(dir.path(), bin + "/querydesk", {"Cimetière démo", "/req=4", "/imp=2"});
    EXPECT_EQ(r.status, 0) << r.output.toStdString();
    const QString pdf = WaitForNewPdf(before);
    ASSERT_FALSE(pdf.isEmpty()) << "no PDF reached the queue";
    EXPECT_EQ(PageCount(pdf), 1);
    EXPECT_EQ(PdfImageSizes(pdf), QStringList{"640x400"});
    const QString text = PdfText(pdf);
    for (const char* word : {"Mois", "Défunt (Compte)", "180", "360", "600"})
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

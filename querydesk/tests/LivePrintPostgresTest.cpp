// The command-line print run on a PostgreSQL cemetery base: the same programs as on SQLite, the
// base given as a connection string and its password by the environment only.
#include "KalmoraTestSupport.h"
#include "LivePrint.h"

#include <QTemporaryDir>

using namespace liveprint;

namespace {

TEST(LivePrintPostgres, StoredQueryPrintedFromTheCommandLine) {
    KALMORA_REQUIRE_POSTGRES(server);
    REQUIRE_CUPS();
    const auto db = kalmora::test::createPostgresDatabase(server, "qdprint");
    QTemporaryDir dir;
    const QString bin = KALMORA_BIN_DIR, home = dir.path();
    QProcessEnvironment pg;
    pg.insert("PGPASSWORD", db.password);
    Outcome r = Start(home, "psql",
                      {"-q", "-v", "ON_ERROR_STOP=1", "-h", db.host, "-p", QString::number(db.port),
                       "-U", db.user, "-d", db.database, "-f",
                       KALMORA_SOURCE_DIR "/dbupgrade/products/cemetery/sql/cim_base_postgres.sql"},
                      {}, 120000, pg);
    ASSERT_EQ(r.status, 0) << r.output.toStdString();
    const QString cs = QString("Provider=PostgreSQL OLE DB Provider;Data Source=%1;Location=%2;"
                               "Initial Catalog=public;Port=%3;User ID=%4")
                           .arg(db.host, db.database)
                           .arg(db.port)
                           .arg(db.user);
    r = Start(home, bin + "/querydesk-demo", {cs}, {}, 120000, pg);
    ASSERT_EQ(r.status, 0) << r.output.toStdString();
    EXPECT_TRUE(r.output.contains("inhumations : 300")) << r.output.toStdString();
    r = Start(home, bin + "/querydesk-report", {cs, "3", "KalmoraPDF", dir.filePath("travail")}, {},
              120000, pg);
    ASSERT_EQ(r.status, 0) << r.output.toStdString();

    // querydesk connects by the connection's name alone, its account as it was stored.
    const QSet<QString> before = PdfFiles();
    r = Start(home, bin + "/querydesk", {"Cimetière démo", "/req=3", "/imp=2"}, {}, 60000);
    EXPECT_EQ(r.status, 0) << r.output.toStdString();
    const QString pdf = WaitForNewPdf(before);
    ASSERT_FALSE(pdf.isEmpty()) << "no PDF reached the queue";
    ExpectBurialList(pdf);
}

} // namespace

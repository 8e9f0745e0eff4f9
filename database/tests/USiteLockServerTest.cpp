// The update lock of a PostgreSQL site, reached with or without a schema: one run at a time,
// and a run alone is never refused.
#include "AdoConnection.h"
#include "KalmoraTestSupport.h"
#include "USiteLock.h"

#include <gtest/gtest.h>

using namespace database;

namespace {

struct Station {
    ado::Connection cnx;
    TSiteLock lock;
    QString refusal;
};

void connect(Station& s, const kalmora::test::ServerSettings& db) {
    s.cnx.setConnectionString(
        QString("Provider=PostgreSQL OLE DB Provider;Data Source=%1;Location=%2;Port=%3")
            .arg(db.host, db.database)
            .arg(db.port));
    s.cnx.open(db.user, db.password);
}

} // namespace

TEST(SiteLockPostgres, TheSchemaInUseKeysTheLock) {
    KALMORA_REQUIRE_POSTGRES(server);
    const auto db = kalmora::test::createPostgresDatabase(server);
    // Without -SCHEMA=, or a named connection's empty "Schema": the session's own schema.
    for (const QString& schema : {QString(), QString("")}) {
        SCOPED_TRACE(schema.isNull() ? "aucun schéma" : "schéma vide");
        Station a, b, c;
        connect(a, db);
        connect(b, db);
        connect(c, db);
        ASSERT_TRUE(a.lock.Acquire(a.cnx, schema, {}, &a.refusal)) << a.refusal.toStdString();
        // Two stations at once: the second is refused, naming the first, whether it names the
        // schema or not.
        EXPECT_FALSE(b.lock.Acquire(b.cnx, schema, {}, &b.refusal));
        EXPECT_TRUE(b.refusal.contains("par le poste " + TSiteLock::ThisStation()))
            << b.refusal.toStdString();
        EXPECT_FALSE(c.lock.Acquire(c.cnx, "public", {}, &c.refusal));
        a.lock.Release();
        EXPECT_TRUE(b.lock.Acquire(b.cnx, schema, {}, &b.refusal)) << b.refusal.toStdString();
    }
    // Another schema of the same database is another site.
    Station a, b;
    connect(a, db);
    connect(b, db);
    a.cnx.execute("CREATE SCHEMA autre");
    b.cnx.execute("SET search_path TO autre");
    ASSERT_TRUE(a.lock.Acquire(a.cnx, {}, {}, &a.refusal));
    EXPECT_TRUE(b.lock.Acquire(b.cnx, "autre", {}, &b.refusal)) << b.refusal.toStdString();
}

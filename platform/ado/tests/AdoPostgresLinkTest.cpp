// Statements over a town hall's network (the benchmarks' relay on loopback): what one round trip
// carries.

#include "AdoCatalogueCases.h"
#include "AdoConnection.h"
#include "AdoQuery.h"
#include "BenchLink.h"
#include "KalmoraTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

using namespace ado;

namespace {

QVariant cell(Connection& cnx, const QString& sql, const QVariantList& values = {}) {
    Query q(cnx);
    q.setSql(sql);
    for (qsizetype i = 0; i < values.size(); ++i)
        q.parameters().at(int(i)).setValue(values.at(i));
    q.open();
    return q.eof() ? QVariant() : q.field(0).value();
}

// A connection through the relay, on a database of its own.
void openOverLink(Connection& cnx, const kalmora::test::ServerSettings& server,
                  const kalmora::bench::Link& link) {
    const auto db = kalmora::test::createPostgresDatabase(server);
    kalmora::test::ServerSettings relayed = db;
    relayed.host = "127.0.0.1";
    relayed.port = link.port();
    cnx.setConnectionString(kalmora::test::postgresConnectionString(relayed));
    cnx.open(db.user, db.password);
}

// A statement's savepoint set, released, and the next one waiting, as the updater leaves them
// between two statements.
void savepointWaiting(Connection& cnx) {
    cnx.beginStatementSavepoint("maj_statement");
    cnx.execute("SELECT 1"); // sets the savepoint
    cnx.endStatementSavepoint(true); // its release waits for the next statement
    cnx.beginStatementSavepoint("maj_statement");
}

} // namespace

// Over a town hall's network, a read by key with a list of codes, a maximum, a LIKE with its
// escape or a look at the catalogue's rights goes with the release and savepoint waiting in one
// round trip; one that calls a function still runs once.
TEST(AdoPostgresLink, AReadWithAListOrAMaximumTakesOneRoundTripWithTheSavepoint) {
    KALMORA_REQUIRE_POSTGRES(server);
    kalmora::bench::Link link(0.0); // outlives the connection, which frees its statements
    Connection cnx;
    openOverLink(cnx, server, link);
    cnx.execute("CREATE TABLE villes (id_v INTEGER, actual CHAR(1))");
    cnx.execute("INSERT INTO villes VALUES (1, '1'), (2, '9'), (3, '0')");
    cnx.execute("CREATE SEQUENCE compteur");
    cnx.beginTrans();
    const struct {
        const char* sql;
        QVariant first;
    } cases[] = {
        {"SELECT id_v FROM villes WHERE actual IN ('1', '9', '3') ORDER BY id_v", 1},
        {"select Max(id_v ) from villes", 3},
        {"SELECT COUNT(*) FROM villes WHERE id_v IN (SELECT id_v FROM villes WHERE actual = '0')",
         1},
        {"SELECT id_v FROM villes WHERE actual LIKE '9' ESCAPE '\\'", 2},
        {"SELECT COUNT(*) FROM pg_catalog.pg_class c WHERE c.relname = 'villes' AND "
         "(pg_catalog.pg_has_role(c.relowner, 'USAGE') OR "
         "pg_catalog.has_table_privilege(c.oid, 'SELECT'))",
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        cnx.beginStatementSavepoint("maj_statement");
        cnx.execute("UPDATE villes SET actual = actual WHERE id_v = 0"); // sets the savepoint
        cnx.endStatementSavepoint(true); // its release waits for the next statement
        cnx.beginStatementSavepoint("maj_statement");
        const quint64 before = link.roundTrips();
        EXPECT_EQ(cell(cnx, c.sql).toInt(), c.first.toInt());
        EXPECT_EQ(link.roundTrips() - before, 1u);
        cnx.endStatementSavepoint(true);
    }
    cnx.beginStatementSavepoint("maj_statement");
    EXPECT_EQ(cell(cnx, "SELECT nextval('compteur')").toInt(), 1);
    cnx.endStatementSavepoint(true);
    EXPECT_EQ(cell(cnx, "SELECT nextval('compteur')").toInt(), 2);
    cnx.commitTrans();
}

// Keys read from NUMERIC columns come back as doubles: a whole one goes with the savepoint
// waiting in one round trip, whether its text is kept prepared or run once, with its rows
// counted. A fraction keeps the driver's own form (rounded into an integer column), and a
// refused row still rolls back only itself, in the engine's words.
TEST(AdoPostgresLink, AStatementKeyedByAWholeDoubleTakesOneRoundTripWithTheSavepoint) {
    KALMORA_REQUIRE_POSTGRES(server);
    kalmora::bench::Link link(0.0); // outlives the connection, which frees its statements
    Connection cnx;
    openOverLink(cnx, server, link);
    cnx.execute("CREATE TABLE actes (id_acte NUMERIC(10) PRIMARY KEY, etat INTEGER)");
    cnx.execute("INSERT INTO actes VALUES (1, 0), (2, 0), (3, 0)");
    const QString kept = "UPDATE actes SET etat = ? WHERE id_acte = ?";
    cnx.executePrepared(kept, {0, 9.0}); // seen once, then prepared and kept
    cnx.executePrepared(kept, {0, 9.0});
    cnx.beginTrans();
    const struct {
        QString sql;
        QVariantList values;
        int rows;
    } cases[] = {
        {kept, {5, 1.0}, 1},
        {kept, {6, 2.0}, 1},
        {"DELETE FROM actes WHERE id_acte = ? AND etat = ?", {9.0, 0}, 0},
        {"UPDATE actes SET etat = etat + 1 WHERE id_acte IN (?, ?)", {-0.0, 3.0}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql.toStdString());
        savepointWaiting(cnx);
        const quint64 before = link.roundTrips();
        EXPECT_EQ(cnx.executePrepared(c.sql, c.values), c.rows);
        EXPECT_EQ(link.roundTrips() - before, 1u);
        cnx.endStatementSavepoint(true);
    }
    savepointWaiting(cnx);
    EXPECT_EQ(cnx.executePrepared(kept, {2.5, 1.0}), 1);
    cnx.endStatementSavepoint(true);
    EXPECT_EQ(cell(cnx, "SELECT etat FROM actes WHERE id_acte = :pId", {1.0}).toInt(), 3);
    // The driver's statement takes the column's type for its place: 2.5 reads as 3 there too.
    EXPECT_EQ(cell(cnx, "SELECT COUNT(*) FROM actes WHERE etat = :pEtat", {2.5}).toInt(), 1);
    savepointWaiting(cnx);
    try {
        cnx.executePrepared("INSERT INTO actes VALUES (?, ?)", {2.0, 0});
        ADD_FAILURE() << "a second key 2 was taken";
    } catch (const Error& e) {
        EXPECT_TRUE(e.message().contains("actes_pkey")) << e.message().toStdString();
    }
    cnx.endStatementSavepoint(false);
    EXPECT_EQ(cell(cnx, "SELECT etat FROM actes WHERE id_acte = :pId", {2.0}).toInt(), 6);
    EXPECT_EQ(cell(cnx, "SELECT etat FROM actes WHERE id_acte = :pId", {3.0}).toInt(), 1);
    cnx.commitTrans();
}

// A text that comes back while the savepoint waits is prepared, described and run with it in
// one round trip, then kept; a failure there (the text refused, or its run) undoes only itself,
// in the engine's words. A batch's first row prepares its statement for the rows after it.
TEST(AdoPostgresLink, ATextMetAgainWhileASavepointWaitsTakesOneRoundTrip) {
    KALMORA_REQUIRE_POSTGRES(server);
    kalmora::bench::Link link(0.0); // outlives the connection, which frees its statements
    Connection cnx;
    openOverLink(cnx, server, link);
    cnx.execute("CREATE TABLE pk (nom VARCHAR(30) PRIMARY KEY, dernier INTEGER)");
    cnx.beginTrans();
    const QString sql = "INSERT INTO pk (nom, dernier) VALUES (?, ?)";
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        savepointWaiting(cnx);
        const quint64 before = link.roundTrips();
        EXPECT_EQ(cnx.executePrepared(sql, {QString("T%1").arg(i), i}), 1);
        EXPECT_EQ(link.roundTrips() - before, 1u);
        cnx.endStatementSavepoint(true);
    }
    auto refused = [&](const QString& text, const QVariantList& values) {
        savepointWaiting(cnx);
        QString words;
        try {
            cnx.executePrepared(text, values);
        } catch (const Error& e) {
            words = e.message();
        }
        cnx.endStatementSavepoint(false);
        return words.toStdString();
    };
    const QString again = "INSERT INTO pk (dernier, nom) VALUES (?, ?)";
    const QString wrong = "INSERT INTO pk (nom, nul) VALUES (?, ?)";
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_THAT(refused(again, {i, "T0"}), testing::HasSubstr("pk_pkey"));
        EXPECT_THAT(refused(wrong, {"W", i}), testing::HasSubstr("\"nul\""));
        EXPECT_FALSE(cnx.transactionAborted());
    }
    savepointWaiting(cnx);
    quint64 before = link.roundTrips();
    EXPECT_EQ(cnx.executePrepared(again, {7, "U"}), 1);
    EXPECT_EQ(link.roundTrips() - before, 1u);
    cnx.endStatementSavepoint(true);
    EXPECT_EQ(cnx.executePrepared("DELETE FROM pk WHERE nom = ?", {"U"}), 1);
    savepointWaiting(cnx);
    const QString batch = "UPDATE pk SET dernier = ? WHERE nom = ?";
    std::vector<QVariantList> rows;
    for (int i = 0; i < 50; ++i)
        rows.push_back({i, QString("T%1").arg(i % 3)});
    before = link.roundTrips();
    EXPECT_EQ(cnx.executeBatch(batch, rows), 50);
    EXPECT_LE(link.roundTrips() - before, 8u);
    cnx.endStatementSavepoint(true);
    EXPECT_EQ(cell(cnx, "SELECT SUM(dernier) FROM pk").toInt(), 47 + 48 + 49);
    cnx.commitTrans();
}

// A savepoint a step opens for each row it changes waits for the row's first statement and
// goes with it: none of its own round trip, yet set before the statement (a rollback to it undoes
// the row). In a failed transaction it is sent at once and refused in the engine's words.
TEST(AdoPostgresLink, ASavepointOpenedByTextGoesWithTheNextStatement) {
    KALMORA_REQUIRE_POSTGRES(server);
    kalmora::bench::Link link(0.0);
    Connection cnx;
    openOverLink(cnx, server, link);
    cnx.execute("CREATE TABLE actes (id_acte INTEGER PRIMARY KEY, etat INTEGER)");
    cnx.execute("INSERT INTO actes VALUES (1, 0), (2, 0)");
    cnx.beginTrans();
    const QString sql = "UPDATE actes SET etat = ? WHERE id_acte = ?";
    for (int id = 1; id <= 2; ++id) {
        SCOPED_TRACE(id);
        const quint64 before = link.roundTrips();
        EXPECT_EQ(cnx.execute(QString("SAVEPOINT ec_tx_%1").arg(id)), 0);
        EXPECT_EQ(link.roundTrips(), before);
        cnx.beginStatementSavepoint("maj_statement");
        EXPECT_EQ(cnx.executePrepared(sql, {5, id}), 1);
        cnx.endStatementSavepoint(true);
        EXPECT_EQ(link.roundTrips() - before, 1u);
        cnx.execute(QString(id == 1 ? "RELEASE SAVEPOINT ec_tx_%1" : "ROLLBACK TO SAVEPOINT ec_tx_%1")
                        .arg(id));
        EXPECT_EQ(link.roundTrips() - before, 2u);
    }
    EXPECT_EQ(cell(cnx, "SELECT SUM(etat) FROM actes").toInt(), 5);
    EXPECT_THROW(cnx.execute("INSERT INTO actes VALUES (1, 0)"), Error);
    try {
        cnx.execute("SAVEPOINT ec_tx_3");
        ADD_FAILURE() << "a savepoint was taken in a failed transaction";
    } catch (const Error& e) {
        EXPECT_THAT(e.message().toStdString(), testing::HasSubstr("aborted"));
    }
    cnx.rollbackTrans();
}

// Bound statements under the updater's savepoint, a batch by COPY among them: each statement
// takes one round trip, the savepoint and the releases before it included, and the batch no
// more than its savepoint and COPY's two (its release goes with the next statement). A statement
// refused in the middle is undone alone (the rollback to its savepoint a round trip of its own,
// so that the session is live again at once), in the engine's words, and the transaction goes on.
TEST(AdoPostgresLink, BoundStatementsAndABatchTakeOneRoundTripEach) {
    KALMORA_REQUIRE_POSTGRES(server);
    kalmora::bench::Link link(0.0); // outlives the connection, which frees its statements
    Connection cnx;
    openOverLink(cnx, server, link);
    cnx.execute("CREATE TABLE actes (id_acte INTEGER PRIMARY KEY, etat INTEGER)");
    cnx.beginTrans();
    const QString insert = "INSERT INTO actes (id_acte, etat) VALUES (?, ?)";
    const QString pair = "INSERT INTO actes (id_acte, etat) VALUES (?, ?), (?, ?)";
    const QString update = "UPDATE actes SET etat = ? WHERE id_acte = ?";
    std::vector<QVariantList> batch;
    for (int i = 10; i < 610; ++i) // more than one statement holds: by COPY
        batch.push_back({i, 1});
    const struct {
        const QString& sql;
        QVariantList values; // none: the batch's rows
        int rows;
        const char* refusal; // the engine's words, when refused
        quint64 trips;
    } cases[] = {
        {insert, {1, 0}, 1, nullptr, 1},
        {insert, {2, 0}, 1, nullptr, 1},
        {pair, {3, 0, 4, 0}, 2, nullptr, 1},
        {pair, {5, 0, 1, 0}, 0, "actes_pkey", 2},
        {update, {2, 2}, 1, nullptr, 1},
        {insert, {}, 600, nullptr, 3},
        {update, {3, 10}, 1, nullptr, 1},
        {update, {QVariant(), 11}, 1, nullptr, 1},
        {pair, {610, 0, 609, 0}, 0, "actes_pkey", 2},
        {update, {4, 3}, 1, nullptr, 1},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        const auto& c = cases[i];
        const quint64 before = link.roundTrips();
        cnx.beginStatementSavepoint("maj_statement");
        int rows = -1;
        std::string words;
        try {
            rows = c.values.isEmpty() ? cnx.executeBatch(c.sql, batch)
                                      : cnx.executePrepared(c.sql, c.values);
        } catch (const Error& e) {
            words = e.message().toStdString();
        }
        cnx.endStatementSavepoint(words.empty());
        if (c.refusal) {
            EXPECT_THAT(words, testing::HasSubstr(c.refusal));
        } else {
            EXPECT_EQ(words, "");
            EXPECT_EQ(rows, c.rows);
        }
        EXPECT_LE(link.roundTrips() - before, c.trips);
        EXPECT_FALSE(cnx.transactionAborted());
    }
    EXPECT_TRUE(cnx.inTransaction());
    cnx.commitTrans();
    EXPECT_EQ(cell(cnx, "SELECT COUNT(*) FROM actes").toInt(), 604); // neither 5 nor 610 kept
    EXPECT_EQ(cell(cnx, "SELECT SUM(etat) FROM actes").toInt(), 2 + 4 + 3 + 598);
    EXPECT_EQ(cell(cnx, "SELECT COUNT(*) FROM actes WHERE etat IS NULL").toInt(), 1);
}

// A step that goes round more texts than the statements kept: the one pushed out is freed with
// the next statement, not in a round trip of its own, and a failed statement in between leaves
// the freeing until its savepoint has undone it.
TEST(AdoPostgresLink, AStatementPushedOutIsFreedWithTheNextOne) {
    KALMORA_REQUIRE_POSTGRES(server);
    kalmora::bench::Link link(0.0); // outlives the connection, which frees its statements
    Connection cnx;
    openOverLink(cnx, server, link);
    cnx.execute("CREATE TABLE mentions (id_mention INTEGER PRIMARY KEY, ord INTEGER)");
    cnx.execute("INSERT INTO mentions VALUES (1, 0)");
    cnx.beginTrans();
    const auto text = [](int i) {
        return QStringLiteral("UPDATE mentions SET ord = ord + ? WHERE id_mention = 1 AND %1 = %1")
            .arg(i);
    };
    int sum = 0;
    quint64 most = 0;
    // 40 texts, three times over: met once, then prepared and kept, then prepared again.
    for (int round = 0; round < 3; ++round)
        for (int i = 0; i < 40; ++i) {
            SCOPED_TRACE(std::to_string(round) + "/" + std::to_string(i));
            cnx.beginStatementSavepoint("maj_statement");
            const quint64 before = link.roundTrips();
            EXPECT_EQ(cnx.executePrepared(text(i), {1}), 1);
            most = std::max(most, link.roundTrips() - before);
            cnx.endStatementSavepoint(true);
            ++sum;
            if (i == 20) {
                // A refusal under its savepoint: the freeings waiting go after the undoing.
                cnx.beginStatementSavepoint("maj_statement");
                EXPECT_THROW(cnx.executePrepared("INSERT INTO mentions VALUES (?, 0)", {1}), Error);
                cnx.endStatementSavepoint(false);
                EXPECT_FALSE(cnx.transactionAborted());
            }
        }
    EXPECT_EQ(most, 1u);
    cnx.commitTrans();
    EXPECT_EQ(cell(cnx, "SELECT ord FROM mentions").toInt(), sum);
    // Every statement pushed out is freed on the server, none twice.
    EXPECT_LE(cell(cnx, "SELECT COUNT(*) FROM pg_prepared_statements").toInt(), 33);
}

// Schema lookups made again cost no round trip while nothing changed the schema, the tables
// listed none after a change of columns or indexes alone; after any change (another
// connection's, a savepoint or transaction undone, a site's function that creates a table)
// they answer as the catalogue stands.
TEST(AdoPostgresLink, ALookupMadeAgainIsAnsweredWithoutARoundTripUntilTheSchemaChanges) {
    KALMORA_REQUIRE_POSTGRES(server);
    kalmora::bench::Link link(0.0); // outlives the connection, which frees its statements
    const auto db = kalmora::test::createPostgresDatabase(server);
    Connection other(kalmora::test::postgresConnectionString(db));
    other.open(db.user, db.password);
    other.execute("CREATE TABLE lieux (id INTEGER)");
    other.execute("CREATE FUNCTION cree() RETURNS integer LANGUAGE plpgsql AS "
                  "$$ BEGIN CREATE TABLE faite (id INTEGER); RETURN 1; END $$");
    kalmora::test::ServerSettings relayed = db;
    relayed.host = "127.0.0.1";
    relayed.port = link.port();
    Connection cnx(kalmora::test::postgresConnectionString(relayed));
    cnx.open(db.user, db.password);
    ado::test::checkCatalogueAfterChanges(cnx, other, "public", [&] { return link.roundTrips(); },
                                          {{"a site's function",
                                            [&] { cell(cnx, "SELECT cree()"); },
                                            {"autres", "faite", "lieux"},
                                            {"id"}}});
}

// A group of texts goes in one round trip with the release waiting, each under its own
// savepoint: a refused one is undone alone with the engine's words and its place, the ones
// before it stay, none after it runs, and the transaction goes on.
TEST(AdoPostgresLink, AGroupOfTextsTakesOneRoundTripAndARefusedOneIsUndoneAlone) {
    KALMORA_REQUIRE_POSTGRES(server);
    kalmora::bench::Link link(0.0);
    Connection cnx;
    openOverLink(cnx, server, link);
    cnx.execute("CREATE TABLE plaintes (id_p INTEGER PRIMARY KEY, motif VARCHAR(20))");
    qsizetype failed = -2;
    // Out of a transaction nothing goes.
    EXPECT_FALSE(
        cnx.executeGroup({"CREATE INDEX idx_a ON plaintes (motif)"}, "maj_statement", &failed));
    cnx.beginTrans();
    cnx.beginStatementSavepoint("maj_statement");
    cnx.execute("UPDATE plaintes SET motif = motif"); // sets the savepoint
    cnx.endStatementSavepoint(true);                  // its release waits
    quint64 before = link.roundTrips();
    EXPECT_TRUE(cnx.executeGroup({"CREATE INDEX idx_motif ON plaintes (motif)",
                                  "INSERT INTO plaintes VALUES (1, 'bruit')",
                                  "INSERT INTO plaintes VALUES (2, 'vol')"},
                                 "maj_statement", &failed));
    EXPECT_EQ(failed, -1);
    EXPECT_EQ(link.roundTrips() - before, 1u);
    // A text of several commands, or a statement savepoint open, keeps the path one by one.
    EXPECT_FALSE(cnx.executeGroup({"SELECT 1; SELECT 2", "SELECT 3"}, "maj_statement", &failed));
    before = link.roundTrips();
    std::string words, code;
    try {
        cnx.executeGroup({"INSERT INTO plaintes VALUES (3, 'tapage')",
                          "INSERT INTO plaintes VALUES (1, 'double')",
                          "INSERT INTO plaintes VALUES (4, 'jamais')"},
                         "maj_statement", &failed);
    } catch (const Error& e) {
        words = e.message().toStdString();
        code = e.nativeCode().toStdString();
    }
    EXPECT_THAT(words, testing::HasSubstr("plaintes_pkey"));
    EXPECT_EQ(code, "23505");
    EXPECT_EQ(failed, 1);
    EXPECT_FALSE(cnx.transactionAborted());
    EXPECT_LE(link.roundTrips() - before, 2u); // the group, then the rollback to its savepoint
    cnx.execute("INSERT INTO plaintes VALUES (5, 'suite')");
    cnx.commitTrans();
    EXPECT_EQ(cell(cnx, "SELECT COUNT(*) FROM plaintes").toInt(), 4); // 1, 2, 3 and 5
    EXPECT_EQ(cell(cnx, "SELECT COUNT(*) FROM plaintes WHERE id_p = 4").toInt(), 0);
    EXPECT_EQ(cell(cnx, "SELECT COUNT(*) FROM pg_indexes WHERE indexname = 'idx_motif'").toInt(),
              1);
}

// Rows that one statement holds, under the updater's savepoint waiting: the batch's own
// savepoint goes with its statement, in one round trip. A row refused in the middle raises its
// own error in the engine's words and leaves what one statement a row would have: all undone
// under the statement's savepoint, the rows before it kept (and the transaction failed) without.
TEST(AdoPostgresLink, ASmallBatchTakesItsSavepointInItsStatementsRoundTrip) {
    KALMORA_REQUIRE_POSTGRES(server);
    kalmora::bench::Link link(0.0);
    Connection cnx;
    openOverLink(cnx, server, link);
    cnx.execute("CREATE TABLE actes (id_acte INTEGER PRIMARY KEY, etat INTEGER)");
    cnx.beginTrans();
    const QString insert = "INSERT INTO actes (id_acte, etat) VALUES (?, ?)";
    auto batch = [&](std::vector<QVariantList> rows, qsizetype* failedRow) {
        std::string words;
        try {
            EXPECT_EQ(cnx.executeBatch(insert, rows, failedRow), int(rows.size()));
        } catch (const Error& e) {
            words = e.message().toStdString();
        }
        return words;
    };
    qsizetype failedRow = -2;
    savepointWaiting(cnx);
    quint64 before = link.roundTrips();
    EXPECT_EQ(batch({{1, 0}, {2, 0}, {3, 0}}, &failedRow), "");
    EXPECT_EQ(link.roundTrips() - before, 1u);
    EXPECT_EQ(failedRow, -1);
    cnx.endStatementSavepoint(true);

    cnx.beginStatementSavepoint("maj_statement");
    EXPECT_THAT(batch({{4, 0}, {2, 0}, {5, 0}}, &failedRow), testing::HasSubstr("actes_pkey"));
    EXPECT_EQ(failedRow, 1);
    cnx.endStatementSavepoint(false);
    EXPECT_FALSE(cnx.transactionAborted());
    EXPECT_EQ(cell(cnx, "SELECT COUNT(*) FROM actes").toInt(), 3);

    // Nothing waiting before it: one round trip too.
    before = link.roundTrips();
    EXPECT_EQ(batch({{6, 0}, {7, 0}}, &failedRow), "");
    EXPECT_EQ(link.roundTrips() - before, 1u);
    EXPECT_EQ(cell(cnx, "SELECT COUNT(*) FROM actes").toInt(), 5);
    cnx.execute("SAVEPOINT mine");
    EXPECT_THAT(batch({{8, 0}, {1, 0}, {9, 0}}, &failedRow), testing::HasSubstr("actes_pkey"));
    EXPECT_EQ(failedRow, 1);
    EXPECT_TRUE(cnx.transactionAborted());
    cnx.execute("ROLLBACK TO SAVEPOINT mine");
    EXPECT_EQ(cell(cnx, "SELECT COUNT(*) FROM actes").toInt(), 5);
    cnx.commitTrans();
    EXPECT_EQ(cell(cnx, "SELECT SUM(id_acte) FROM actes").toInt(), 1 + 2 + 3 + 6 + 7);
}

// The end of a step: the release and the freeings waiting go with the commit, in one round trip.
// A commit refused, by a check deferred to it or by a command waiting, throws the engine's words
// and keeps nothing of the transaction.
TEST(AdoPostgresLink, WhatWaitsGoesWithTheCommit) {
    KALMORA_REQUIRE_POSTGRES(server);
    kalmora::bench::Link link(0.0);
    Connection cnx;
    openOverLink(cnx, server, link);
    cnx.execute("CREATE TABLE actes (id_acte INTEGER PRIMARY KEY, etat INTEGER)");
    cnx.execute("CREATE TABLE liens (id_acte INTEGER REFERENCES actes DEFERRABLE INITIALLY "
                "DEFERRED)");
    const QString insert = "INSERT INTO actes (id_acte, etat) VALUES (?, ?)";
    cnx.beginTrans();
    savepointWaiting(cnx);
    EXPECT_EQ(cnx.executePrepared(insert, {1, 0}), 1);
    cnx.endStatementSavepoint(true);
    cnx.dropPreparedStatements(); // as after a schema change: the statement's freeing waits
    quint64 before = link.roundTrips();
    cnx.commitTrans();
    EXPECT_EQ(link.roundTrips() - before, 1u);
    EXPECT_FALSE(cnx.inTransaction());

    struct {
        const char* name;
        std::function<void()> spoil;
        const char* words;
    } refusals[] = {
        {"deferred check",
         [&] {
             cnx.execute("INSERT INTO liens VALUES (99)");
             cnx.releaseSavepointLater("maj_statement");
         },
         "liens_id_acte_fkey"},
        {"command waiting", [&] { cnx.releaseSavepointLater("jamais_pose"); }, "jamais_pose"},
    };
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.name);
        cnx.beginTrans();
        cnx.execute("SAVEPOINT maj_statement");
        EXPECT_EQ(cnx.executePrepared(insert, {2, 0}), 1);
        r.spoil();
        std::string words;
        try {
            cnx.commitTrans();
        } catch (const Error& e) {
            words = e.message().toStdString();
        }
        EXPECT_THAT(words, testing::HasSubstr(r.words));
        EXPECT_FALSE(cnx.inTransaction());
        EXPECT_EQ(cell(cnx, "SELECT COUNT(*) FROM actes").toInt(), 1);
    }
    EXPECT_EQ(cell(cnx, "SELECT COUNT(*) FROM liens").toInt(), 0);
}

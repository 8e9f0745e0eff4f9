// Failures injected into a step on PostgreSQL: the server's connection killed, the server
// restarted, a statement timeout, a constraint that fails at the commit. Each stopped step's report
// names its cause, gives the engine's words and the version the site keeps, which is the one it
// records.
#include "KalmoraPrivatePostgres.h"
#include "KalmoraTestSupport.h"
#include "maj_PostgresFixture.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <functional>

using namespace dbupgrade;

namespace {

struct Injection {
    const char* What;
    std::function<void(TMaj&)> During; // run in the step after its first row
    const char* Cause;                 // the start of the "Cause : " line, or none
    const char* Message;               // part of the engine's words
};

class MajStepFailuresPg : public MajFixture {
protected:
    kalmora::test::ServerSettings site;
    void openPostgres(const kalmora::test::ServerSettings& server) {
        site = kalmora::test::createPostgresDatabase(server);
        data->ADOCnx.setConnectionString(majPgString(site));
        data->ADOCnx.open(site.user, site.password);
        exec("CREATE TABLE vq_appli (id_appli INTEGER, code VARCHAR(10), nom VARCHAR(50), prog "
             "VARCHAR(50), version_prg VARCHAR(10), version_bd VARCHAR(5));"
             "INSERT INTO vq_appli VALUES (1, 'TST', 'Produit', '', '01.00.00', '01');"
             "CREATE TABLE t (id INTEGER PRIMARY KEY);"
             "CREATE TABLE r (id INTEGER REFERENCES t (id) DEFERRABLE INITIALLY DEFERRED)");
        cnx->AdoptConnection({"agent", ""}, "public", ado::tbPostGre);
        maj = std::make_unique<TMajProbe>(app);
    }
    // Read on a connection of its own: the step's may be gone.
    QString fresh(const QString& sql) {
        ado::Connection c(majPgString(site));
        c.open(site.user, site.password);
        ado::Query q(c);
        q.setSql(sql);
        q.open();
        return q.eof() ? QString() : q.field(0).asString();
    }
    void expectStopped(const kalmora::test::ServerSettings& server, const Injection& c) {
        SCOPED_TRACE(c.What);
        log = TMajRowList();
        openPostgres(server);
        const quint8 result = maj->RunStep([&] {
            quint8 r = maj->ExecuteSql("INSERT INTO t (id) VALUES (-1)") ? 0 : 2;
            c.During(*maj);
            if (!maj->SetApplicationVersions("02.00.00", "02"))
                r = 2;
            return r;
        });
        EXPECT_EQ(result, 2);
        EXPECT_EQ(fresh("SELECT version_bd FROM vq_appli"), "01");
        EXPECT_EQ(fresh("SELECT count(*) FROM t"), "0");
        EXPECT_EQ(maj->DbVersion, "01");
        EXPECT_FALSE(data->ADOCnx.inTransaction());
        const auto stop = std::find_if(log.Rows.begin(), log.Rows.end(), [](const TMajRow& r) {
            return r.Text == " Interruption de la mise à jour";
        });
        if (stop == log.Rows.end()) {
            ADD_FAILURE() << "aucune ligne d'interruption";
            return;
        }
        const QString details = stop->Details.join("\n");
        EXPECT_EQ(stop->Status, 3);
        if (c.Cause) {
            EXPECT_EQ(stop->Details.filter(c.Cause).size(), 1) << details.toStdString();
        }
        EXPECT_TRUE(
            stop->Details.filter("Message de la base de données : ").join("").contains(c.Message))
            << details.toStdString();
        EXPECT_EQ(stop->Details.filter("La base reste en version 01.").size(), 1)
            << details.toStdString();
        maj.reset();
        data->ADOCnx.close();
    }
};

} // namespace

TEST_F(MajStepFailuresPg, EachStoppedStepNamesItsCauseAndTheVersionKept) {
    KALMORA_REQUIRE_POSTGRES(server);
    const std::vector<Injection> cases = {
        {"connexion coupée par le serveur",
         [this](TMaj& u) {
             const QString pid = scalar("SELECT pg_backend_pid()").toString();
             ado::Connection admin(majPgString(site));
             admin.open(site.user, site.password);
             ado::Query q(admin);
             q.setSql("SELECT pg_terminate_backend(" + pid + ")");
             q.open();
             for (int i = 0; i < 20; ++i)
                 u.ExecuteSql("INSERT INTO t (id) VALUES (" + QString::number(i) + ")");
         },
         "Cause : connexion perdue", "connection"},
        {"délai d'exécution dépassé",
         [this](TMaj& u) {
             // Run by the step outside the statements' savepoints: the transaction fails.
             data->ADOCnx.execute("SET statement_timeout = 200");
             try {
                 data->ADOCnx.execute("UPDATE t SET id = id WHERE pg_sleep(2) IS NOT NULL");
             } catch (const ado::Error&) {
             }
             u.ExecuteSql("INSERT INTO t (id) VALUES (5)");
         },
         "Cause : délai dépassé", "statement timeout"},
        {"contrainte refusée à l'enregistrement",
         [](TMaj& u) { u.ExecuteSql("INSERT INTO r (id) VALUES (99)"); }, nullptr,
         "violates foreign key constraint"},
    };
    for (const Injection& c : cases)
        expectStopped(server, c);
}

// The server goes down under the step and comes back: the step does not carry on with a new
// session, it stops and the site keeps its version.
TEST_F(MajStepFailuresPg, ServerRestartedUnderTheStep) {
    KALMORA_REQUIRE_PRIVATE_POSTGRES(pg);
    expectStopped(pg.settings(),
                  {"serveur redémarré",
                   [&pg](TMaj& u) {
                       ASSERT_TRUE(pg.restart()) << pg.why().toStdString();
                       for (int i = 0; i < 20; ++i)
                           u.ExecuteSql("INSERT INTO t (id) VALUES (" + QString::number(i) + ")");
                   },
                   "Cause : connexion perdue", "connection"});
}

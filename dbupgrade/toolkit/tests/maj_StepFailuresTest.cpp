// Failures injected into a step on SQLite: each stopped step's report names its cause in French,
// gives the engine's words, and says the version the site keeps, which is the one it records.
#include "maj_Fixture.h"
#include "maj_FullDisk.h"

#include <functional>

using namespace dbupgrade;

namespace {

const char* appli = "CREATE TABLE VQ_APPLI (ID_APPLI INTEGER, CODE VARCHAR(10), NOM VARCHAR(50), "
                    "PROG VARCHAR(50), VERSION_PRG VARCHAR(10), VERSION_BD VARCHAR(5));"
                    "INSERT INTO VQ_APPLI VALUES (1, 'TST', 'Produit', '', '01.00.00', '01');"
                    "CREATE TABLE T (ID INTEGER, TXT VARCHAR(4000))";

struct Injection {
    const char* What;
    // Run in the step after its first row: what makes the step fail.
    std::function<void(TMaj&)> During;
    const char* Cause;   // the start of the "Cause : " line, or none
    const char* Message; // part of the engine's words
    bool AtOnce;         // stopped at the failure, before the rest of the step
};

class MajStepFailures : public MajFixture {};

} // namespace

TEST_F(MajStepFailures, EachStoppedStepNamesItsCauseAndTheVersionKept) {
    // Another connection of the file, as another program holding it.
    std::unique_ptr<ado::Connection> reader;
    const std::vector<Injection> cases = {
        {"disque plein pendant une requête",
         [this](TMaj& u) {
             const int pages = scalar("PRAGMA page_count").toInt();
             data->ADOCnx.execute("PRAGMA max_page_count = " + QString::number(pages + 5));
             for (int i = 0; i < 50; ++i)
                 u.Execute("INSERT INTO T (ID, TXT) VALUES (:pParam0, :pParam1)",
                           {i, QString(3000, u'x')});
         },
         "Cause : disque plein", "database or disk is full", true},
        {"lecture d'un autre programme au moment de l'enregistrement",
         [this, &reader](TMaj&) {
             reader = std::make_unique<ado::Connection>(data->ADOCnx.connectionString());
             reader->open();
             reader->beginTrans();
             ado::Query q(*reader);
             q.setSql("SELECT count(*) FROM VQ_APPLI");
             q.open();
         },
         "Cause : base verrouillée", "locked", false},
        {"disque plein au moment de l'enregistrement",
         [](TMaj& u) {
             u.ExecuteSql("INSERT INTO T (ID) VALUES (1)");
             test::fullAtCommit::armed = true;
         },
         "Cause : disque plein", "database or disk is full", false},
        {"requête refusée par la base",
         [](TMaj& u) {
             // A table of that name already there.
             u.RenameTable("T", "VQ_APPLI");
             u.ExecuteSql("INSERT INTO T (ID) VALUES (7)");
         },
         nullptr, "already another table", true},
    };
    const test::fullAtCommit::Scope disk;
    for (const Injection& c : cases) {
        SCOPED_TRACE(c.What);
        log = TMajRowList();
        openSqlite(appli);
        maj->StopAtRefusal = true;
        bool ranOn = false;
        const quint8 result = maj->RunStep([&] {
            quint8 r = maj->ExecuteSql("INSERT INTO T (ID) VALUES (-1)") ? 0 : 2;
            c.During(*maj);
            ranOn = true;
            if (!maj->SetApplicationVersions("02.00.00", "02"))
                r = 2;
            return r;
        });
        reader.reset();
        test::fullAtCommit::armed = false;
        data->ADOCnx.execute("PRAGMA max_page_count = 1000000");
        EXPECT_EQ(result, 2);
        EXPECT_EQ(scalar("SELECT VERSION_BD FROM VQ_APPLI").toString(), "01");
        EXPECT_EQ(maj->DbVersion, "01");
        EXPECT_EQ(scalar("SELECT count(*) FROM T").toInt(), 0);
        EXPECT_FALSE(data->ADOCnx.inTransaction());
        const auto stop = std::find_if(log.Rows.begin(), log.Rows.end(), [](const TMajRow& r) {
            return r.Text == " Interruption de la mise à jour";
        });
        ASSERT_NE(stop, log.Rows.end());
        EXPECT_EQ(stop->Status, 3);
        if (c.Cause) {
            EXPECT_TRUE(stop->Details.filter(c.Cause).size() == 1)
                << stop->Details.join("\n").toStdString();
        }
        // The engine's words once, on the stop's row or on the failed operation's.
        QStringList said;
        for (const TMajRow& r : log.Rows)
            said << r.Details.filter("Message de la base de données : ");
        EXPECT_EQ(said.filter(c.Message).size(), 1) << said.join("\n").toStdString();
        EXPECT_EQ(stop->Details.filter("La base reste en version 01.").size(), 1);
        EXPECT_EQ(ranOn, !c.AtOnce);
    }
}

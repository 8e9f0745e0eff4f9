// The journal's MySQL branch (the slip number turned to text with CAST ... AS CHAR) lives on
// MariaDB, on the tables the journal reads.
#include "KalmoraTestSupport.h"
#include "ProductBenchSite.h"
#include "UClasses.h"

#include <gtest/gtest.h>

using namespace regie;

// Takes the journal from real tables to loaded entries on a MariaDB server. A database made for
// the test gets the offices, modes, payments and slips, its open connection is handed over as a
// MySQL one, and the reference lists are loaded before the journal, which is then read for the
// first office.
TEST(RegieMariadb, JournalSlipNumberAsTextOnTheMysqlBranch) {
    KALMORA_REQUIRE_MARIADB(server);
    const auto db = kalmora::test::createMariadbDatabase(server, "regie");
    dbupgrade::bench::TBenchRun run;
    run.Data.ADOCnx.setConnectionString(QString("Provider=MySQLProv;Data Source=%1;Location=%2;Port=%3")
                                            .arg(db.database, db.host)
                                            .arg(db.port));
    run.Data.ADOCnx.open(db.user, db.password);
    for (const char* sql :
         {"CREATE TABLE RG_ZUZOV (ID_R INTEGER NOT NULL PRIMARY KEY, NUM_R VARCHAR(30), LIB_R "
          "VARCHAR(50), REG_R VARCHAR(50), REG_SUP_R VARCHAR(50), SIGN_R INTEGER)",
          "CREATE TABLE RG_MODE_REGLT (ID_M INTEGER NOT NULL PRIMARY KEY, LIB_M VARCHAR(30), "
          "TYPE_M INTEGER)",
          "CREATE TABLE RG_PAIEMENT (ID_P INTEGER NOT NULL PRIMARY KEY, DT_PAIE_P CHAR(8), "
          "MONTANT_P DECIMAL(10,2), SERVICE_P VARCHAR(100), REF_TXT_P VARCHAR(250), TYPE_P "
          "VARCHAR(250), ID_R INTEGER, ID_M INTEGER, ID_BO INTEGER, ID_BA INTEGER)",
          "CREATE TABLE RG_BORDEREAU (ID_BO INTEGER NOT NULL PRIMARY KEY, NUM_BO INTEGER, DT_BO "
          "CHAR(8), TOTAL_BO DECIMAL(10,2), SERVICE_BO VARCHAR(100), ID_M INTEGER, ID_R INTEGER)",
          "INSERT INTO RG_ZUZOV VALUES (1, 'R-01', 'Zavid principale', 'Jean Caisse', '', 1)",
          "INSERT INTO RG_MODE_REGLT VALUES (1, 'Chèque', 1), (2, 'Espèces', 2)",
          "INSERT INTO RG_PAIEMENT VALUES (1, '20100302', 100.10, 'Cimetière', 'Dossier 1', "
          "'Concession', 1, 2, 1, NULL), (2, '20100305', 25, 'Cimetière', 'Dossier 2', "
          "'Concession', 1, 1, NULL, NULL)",
          "INSERT INTO RG_BORDEREAU VALUES (1, 7, '20100303', 100.10, 'Cimetière', 2, 1)"})
        run.Data.ADOCnx.execute(QString::fromUtf8(sql));
    // The connection is already open when it is adopted; the kind given here decides how the
    // journal's SQL is written.
    run.Cnx.AdoptConnection({"agent", ""}, "", ado::tbMySql);
    TReferenceData reference;
    reference.Connexion = &run.Cnx;
    Reference = &reference;
    ASSERT_TRUE(reference.Regies.Load());
    ASSERT_TRUE(reference.Modes.Load());

    TJournal journal;
    ASSERT_TRUE(journal.Load(reference.Regies.Items(0), nullptr, {}, {}, nullptr));
    // In date order: the cash payment of 2 March, the slip of 3 March, the cheque of 5 March. The
    // slip is therefore entry 1.
    ASSERT_EQ(journal.Count(), 3);
    EXPECT_EQ(journal.Items(1)->Object, "Versement");
    EXPECT_EQ(journal.Items(1)->Reference, "7"); // the slip number as text
    // Slips count as negative cents, and 100.10 must arrive as exactly 10010.
    EXPECT_EQ(journal.Items(1)->Amount, -10010);
    EXPECT_EQ(journal.Items(2)->Mode.Label, "Chèque");
    // Reference is global and points at a local object, so it is cleared before that object goes
    // out of scope.
    Reference = nullptr;
}

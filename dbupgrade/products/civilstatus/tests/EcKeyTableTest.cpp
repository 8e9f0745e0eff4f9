// The key-table refresh of the civil-status tables and the data repairs of the step to
// version 31, on the tables that step creates first.
#include "EcFixture.h"

#include "UDbServices.h"
#include "UKeyTable.h"

using namespace dbupgrade;

class EcKeyTable : public EcFixture {
protected:
    // What the step to version 31 (and the earlier ones) create before the repairs run.
    void laterTables(bool withOnlineStatus) {
        exec("CREATE TABLE EC_EXPORT_INSEE (ID_EXPORT NUMERIC(10) NOT NULL);"
             "CREATE TABLE VQ_HISTO_SITE (ID_HISTO_SITE NUMERIC(10) NOT NULL);"
             "CREATE TABLE EC_MENTIONS_SUIVI (ID_MENTION_SUIVI NUMERIC(10) NOT NULL, "
             "ID_EC_SUIVI_ACTE NUMERIC(10), ID_MENTION NUMERIC(10), DT_APPOSITION VARCHAR(8), "
             "EXTERN_TYPE VARCHAR(15), SELECTED NUMERIC(1));"
             "CREATE TABLE EC_ECD (ID_EC_SUIVI_ACTE NUMERIC(10) NOT NULL, STATUT_REPONSE "
             "NUMERIC(3));"
             "CREATE TABLE EC_ECD_MENTIONS (ID_EC_SUIVI_ACTE NUMERIC(10) NOT NULL, ID_MENTION "
             "NUMERIC(10) NOT NULL, DT_APPOSITION VARCHAR(8), TYPE_PFECD VARCHAR(15));"
             "ALTER TABLE EC_HISTORIQUE ADD ID_HST NUMERIC(10);"
             "ALTER TABLE EC_HISTORIQUE ADD ID_TMODULE NUMERIC(3);"
             "ALTER TABLE EC_MENTIONS ADD ID_HISTO NUMERIC(10)");
        if (withOnlineStatus)
            exec("CREATE TABLE QNT_STATUT (ID_QNTST NUMERIC(10) NOT NULL)");
    }
    // The site with every later table and the key table, and its updater.
    std::unique_ptr<TMajJorvaneV4> keyTableSite() {
        EXPECT_TRUE(openSite());
        laterTables(true);
        auto maj = updater();
        EXPECT_EQ(CreateKeyTable(*maj), 0);
        return maj;
    }
    QString lastId(const QString& table) {
        return text("SELECT LAST_ID FROM VQ_PK_TABLE WHERE TABLENAME = '" + table + "'");
    }
};

TEST_P(EcKeyTable, RefreshKeepsTheLargestKeyBelowOneHundredMillion) {
    OPEN_SITE();
    ASSERT_TRUE(openSite());
    laterTables(false);
    auto maj = updater();
    ASSERT_EQ(CreateKeyTable(*maj), 0);
    cnx->RefreshTables();
    // One of the 32 tables is missing: the refresh fails.
    EXPECT_EQ(maj->RefreshKeyTable(), 2);
    exec("CREATE TABLE QNT_STATUT (ID_QNTST NUMERIC(10) NOT NULL);"
         "INSERT INTO EC_RUE (ID_U, CL_U) VALUES (7, 'R');"
         "INSERT INTO EC_RUE (ID_U, CL_U) VALUES (100000005, 'X')");
    EXPECT_EQ(maj->RefreshKeyTable(), 0);
    EXPECT_EQ(count("VQ_PK_TABLE"), 32);
    EXPECT_EQ(lastId("EC_ACTE"), "3");
    EXPECT_EQ(lastId("EC_SSTYPE"), "38");
    EXPECT_EQ(lastId("VQ_SITE"), "3");
    EXPECT_EQ(lastId("EC_RUE"), "7");
    EXPECT_EQ(lastId("QNT_STATUT"), "0");
    EXPECT_EQ(KeyTableRegistrationCount(), 0);
}

// Every table in the catalogue read: the refresh goes in two statements, with the keys and the
// status row of the refresh table by table. A table dropped since the catalogue was read fails
// them: the refresh table by table then reports it.
TEST_P(EcKeyTable, RefreshOfTablesTheCatalogueKnowsGoesTogether) {
    OPEN_SITE();
    auto maj = keyTableSite();
    exec("INSERT INTO EC_RUE (ID_U, CL_U) VALUES (7, 'R');"
         "INSERT INTO EC_RUE (ID_U, CL_U) VALUES (100000005, 'X')");
    cnx->RefreshTables();
    int sent = 0;
    Services().SqlTraceOn = [] { return true; };
    Services().WriteSqlTrace = [&](const QString&, const QString&) { ++sent; };
    const int from = log.Count();
    EXPECT_EQ(maj->RefreshKeyTable(), 0);
    EXPECT_LE(sent, 4);
    ASSERT_EQ(log.Count(), from + 1);
    EXPECT_EQ(log.Rows[size_t(from)].Text, QString::fromUtf8("Mise à jour de la table des clés :"));
    EXPECT_EQ(count("VQ_PK_TABLE"), 32);
    EXPECT_EQ(lastId("EC_ACTE"), "3");
    EXPECT_EQ(lastId("EC_SSTYPE"), "38");
    EXPECT_EQ(lastId("EC_RUE"), "7");
    EXPECT_EQ(lastId("QNT_STATUT"), "0");
    exec("DROP TABLE QNT_STATUT");
    EXPECT_EQ(maj->RefreshKeyTable(), 2);
    Services().SqlTraceOn = [] { return false; };
    EXPECT_EQ(log.Count(), from + 2);
    EXPECT_GT(sent, 30);
    // The tables before the missing one are refreshed, as table by table.
    EXPECT_EQ(lastId("EC_RUE"), "7");
    EXPECT_EQ(KeyTableRegistrationCount(), 0);
}

// The refresh in one round trip ends as the refresh table by table: the result, the counters,
// the log rows, the errors and the script lines, for a table already counted, one listed twice,
// an empty one, one that does not exist and a counter the engine refuses.
TEST_P(EcKeyTable, RefreshInOneTripEndsAsTableByTable) {
    OPEN_SITE();
    auto maj = keyTableSite();
    exec("INSERT INTO EC_RUE (ID_U, CL_U) VALUES (7, 'R');"
         "INSERT INTO VQ_PK_TABLE (TABLENAME, LAST_ID) VALUES ('EC_RUE', 99);"
         "INSERT INTO VQ_PK_TABLE (TABLENAME, LAST_ID) VALUES ('VQ_SITE', 55);"
         "INSERT INTO VQ_PK_TABLE (TABLENAME) VALUES ('AUTRE')");
    cnx->RefreshTables();
    const QStringList all = {"EC_RUE", "EC_ACTE", "EC_ACTE", "QNT_STATUT", "VQ_SITE"};
    struct Case {
        const char* Name;
        QStringList Tables;
        const char* Refused; // the counter row the engine refuses
    };
    const std::vector<Case> cases = {
        {"all there", all, nullptr},
        {"missing table", {"EC_RUE", "EC_ACTE", "ABSENT_T", "VQ_SITE"}, nullptr},
        {"refused counter", all, "EC_ACTE"},
        {"one table", {"QNT_STATUT"}, nullptr}};
    const QString script = dir.path() + "/keys.sql";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        QStringList outcome[2];
        for (const bool grouped : {false, true}) {
            QFile::remove(script);
            maj->ScriptFile = script;
            errors.clear();
            const TRefusal refusal{"INSERT", "VQ_PK_TABLE", "TABLENAME", c.Refused};
            int reads = 0;
            outcome[grouped] = outcomeOf(
                c.Refused ? &refusal : nullptr, "", reads,
                [&] {
                    for (const QString& t : c.Tables)
                        RegisterKeyTable(t, t == "EC_RUE"       ? "ID_U"
                                            : t == "EC_ACTE"    ? "ID_ACTE"
                                            : t == "QNT_STATUT" ? "ID_QNTST"
                                            : t == "VQ_SITE"    ? "ID_SITE"
                                                                : "ID");
                    return RefreshKeyTables(*maj, grouped);
                },
                "SELECT TABLENAME, LAST_ID FROM VQ_PK_TABLE ORDER BY 1");
            QFile f(script);
            outcome[grouped] << (f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll())
                                                             : QString("(pas de script)"));
            // The engine's words, less its quote of the text it was sent (a place or a value).
            for (const QString& e : errors)
                outcome[grouped] << e.section('\n', 0, 0) + "|" + e.section('|', -1);
        }
        EXPECT_EQ(outcome[1], outcome[0]);
        EXPECT_TRUE(outcome[0].join("\n").contains("TABLENAME = '" + c.Tables.front() + "'"))
            << outcome[0].join("\n").toStdString();
        if (c.Tables == all && !c.Refused) {
            for (const char* row :
                 {"AUTRE|0", "EC_ACTE|3", "EC_RUE|7", "QNT_STATUT|0", "VQ_SITE|3"})
                EXPECT_TRUE(outcome[0].contains(row)) << row;
        }
        EXPECT_EQ(KeyTableRegistrationCount(), 0);
    }
}

TEST_P(EcKeyTable, VersionThirtyOneRepairs) {
    OPEN_SITE();
    ASSERT_TRUE(openSite());
    laterTables(true);
    auto maj = updater();
    ASSERT_EQ(CreateKeyTable(*maj), 0);
    cnx->RefreshTables();

    // Mentions of the requests: copied and numbered, all or nothing.
    EXPECT_EQ(maj->MoveNoticeMentions(), 0);
    EXPECT_EQ(count("EC_MENTIONS_SUIVI"), 0);
    exec("INSERT INTO EC_ECD_MENTIONS VALUES (4, 1, '20240101', 'M02');"
         "INSERT INTO EC_ECD_MENTIONS VALUES (4, 2, NULL, NULL)");
    failOn("INSERT INTO (public\\.)?EC_MENTIONS_SUIVI");
    EXPECT_EQ(maj->MoveNoticeMentions(), 2);
    failOn({});
    EXPECT_EQ(count("EC_MENTIONS_SUIVI"), 0);
    EXPECT_EQ(maj->MoveNoticeMentions(), 0);
    EXPECT_EQ(rows("SELECT ID_MENTION_SUIVI, ID_EC_SUIVI_ACTE, ID_MENTION, DT_APPOSITION, "
                   "EXTERN_TYPE FROM EC_MENTIONS_SUIVI ORDER BY ID_MENTION_SUIVI"),
              QStringList({"1|4|1|20240101|M02", "2|4|2||"}));
    EXPECT_EQ(maj->SelectTrackedMentions(), 0);
    EXPECT_EQ(count("EC_MENTIONS_SUIVI", "SELECTED = 1"), 2);

    // Sent requests tied to no act get 100; the others without a status 0.
    exec("INSERT INTO EC_SUIVI_ACTE (ID_SUIVI, TYPE_SUIVI, DT_ENVOI) VALUES (10, 5, '20240101');"
         "INSERT INTO EC_SUIVI_ACTE (ID_SUIVI, TYPE_SUIVI, DT_ENVOI) VALUES (11, 5, '');"
         "INSERT INTO EC_ECD (ID_EC_SUIVI_ACTE) VALUES (10);"
         "INSERT INTO EC_ECD (ID_EC_SUIVI_ACTE) VALUES (11)");
    EXPECT_EQ(maj->SetNoticeResponseStatus(), 0);
    EXPECT_EQ(rows("SELECT ID_EC_SUIVI_ACTE, STATUT_REPONSE FROM EC_ECD ORDER BY 1"),
              QStringList({"10|100", "11|0"}));

    // History rows numbered by act, date and time; equal ones share their number.
    exec("INSERT INTO EC_HISTORIQUE (ID_ACTE, DATE_HST, HEURE_HST) VALUES (1, '20240101', '1000');"
         "INSERT INTO EC_HISTORIQUE (ID_ACTE, DATE_HST, HEURE_HST) VALUES (1, '20240101', '1000');"
         "INSERT INTO EC_HISTORIQUE (ID_ACTE, DATE_HST, HEURE_HST) VALUES (1, '20240102', '0900');"
         "INSERT INTO EC_HISTORIQUE (ID_ACTE, DATE_HST, HEURE_HST) VALUES (2, '20240101', '0800')");
    EXPECT_EQ(maj->NumberActHistory(), 0) << failedRows().join("\n").toStdString();
    EXPECT_EQ(
        rows("SELECT ID_ACTE, DATE_HST, ID_HST, ID_TMODULE FROM EC_HISTORIQUE ORDER BY "
             "ID_HST"),
        QStringList({"1|20240101|2|1", "1|20240101|2|1", "1|20240102|3|1", "2|20240101|4|1"}));
    EXPECT_FALSE(hasTable("TBL_TEMP"));
    EXPECT_EQ(lastId("EC_HISTORIQUE"), "4");

    // The newest mention takes the newest history row; a surplus mention keeps its own.
    exec("DELETE FROM EC_HISTORIQUE;"
         "INSERT INTO EC_HISTORIQUE (ID_ACTE, DATE_HST, HEURE_HST, ID_HST) VALUES (3, '20240101', "
         "'0800', 10);"
         "INSERT INTO EC_HISTORIQUE (ID_ACTE, DATE_HST, HEURE_HST, ID_HST) VALUES (3, '20240105', "
         "'0800', 11);"
         "INSERT INTO EC_MENTIONS (ID_MENTION, ID_ACTE, NUM_ORD, ID_HISTO) VALUES (31, 3, 1, 99);"
         "INSERT INTO EC_MENTIONS (ID_MENTION, ID_ACTE, NUM_ORD) VALUES (32, 3, 2);"
         "INSERT INTO EC_MENTIONS (ID_MENTION, ID_ACTE, NUM_ORD) VALUES (33, 3, 3)");
    EXPECT_EQ(maj->LinkMentionsToHistory(), 0);
    EXPECT_EQ(rows("SELECT ID_MENTION, ID_HISTO FROM EC_MENTIONS WHERE ID_ACTE = 3 ORDER BY 1"),
              QStringList({"31|99", "32|10", "33|11"}));

    exec("UPDATE EC_LIB SET ID_SITE = 2");
    EXPECT_EQ(maj->ResetLabelSites(), 0);
    EXPECT_EQ(maj->FillMissingEventPlaces("Angers", 1), 0);
    EXPECT_EQ(count("EC_ACTE", "COM_EVN = 'Angers'"), 3);
    failOn("Update (public\\.)?EC_LIB");
    EXPECT_EQ(maj->ResetLabelSites(), 2);
    failOn({});
    EXPECT_EQ(log.Rows.back().Details.value(0), "Erreur lors de l'exécution de la requête.");
}

INSTANTIATE_TEST_SUITE_P(Engines, EcKeyTable, KALMORA_ENGINES);

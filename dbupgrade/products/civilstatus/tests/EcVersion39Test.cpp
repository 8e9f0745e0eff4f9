// The step from 38 to 39 through the version loop on a site brought to 37 by the earlier steps:
// the loop runs 38 then 39; the choice of a name from filiation with its printing data and the
// officers' domains, the sheet table's keys, INS_ME_MA, the requests switched on, the desk
// profile; a failure in the act types, then the rerun; a second run that adds nothing.
#include "EcAt37Fixture.h"
#include "UMajJorvaneV4Steps.h"

namespace {
class Ec39 : public EcAt37 {
protected:
    std::unique_ptr<TMajJorvaneV4> at38() {
        auto maj = siteAt37();
        step(*maj, 38, &TMajJorvaneV4::UpdateToVersion38, 1);
        return maj;
    }
    QStringList nameChoiceTypes() {
        return rows("SELECT T.TREG, T.CODE, S.CODE FROM EC_TYPE_ACTE T JOIN EC_SSTYPE S ON "
                    "S.ID_TYPE_ACTE = T.ID_TACTE WHERE T.CODE IN ('PN5', 'N13') ORDER BY T.CODE, "
                    "S.CODE");
    }
};
} // namespace

TEST_P(Ec39, From37To39ThroughTheLoop) {
    OPEN_SITE();
    ASSERT_TRUE(openSite());
    siteAt37();
    exec("INSERT INTO EC_INFOGENE (FAM_PARA, TYPE_PARA, CLE_PARA, NBRE_PARA) VALUES ('PARAM', "
         "'DMDR', 'DMDR_ACTIVATED', 0)");
    const int conditions = count("EC_EDT_CONDITION");
    // The run stops at 39, as "EC=39" on the command line asks: 40 and 41 have tests of their own.
    catalogue->CommandLineRequests.append(TCommandLine::TVersionRequest{"EC", "39"});
    detect();
    const int first = log.Count();
    const quint8 result = run("EC");
    EXPECT_EQ(result, 1) << failedRows(first).join("\n").toStdString();
    EXPECT_EQ(failedRows(first), QStringList());
    const QStringList h = headings(first);
    EXPECT_TRUE(h.contains("Mise à jour vers la version 38")) << h.join(", ").toStdString();
    EXPECT_TRUE(h.contains("Mise à jour vers la version 39")) << h.join(", ").toStdString();
    EXPECT_TRUE(scriptExists("Jorvane_39.sql"));
    EXPECT_EQ(versions("EC"), "04.37.00/39");
    EXPECT_FALSE(h.contains("Mise à jour vers la version 40")) << h.join(", ").toStdString();
    EXPECT_EQ(nameChoiceTypes(),
              QStringList({"N|N13|N13_MAJ", "N|N13|N13_MIN_MOINS_TR", "N|N13|N13_MIN_PLUS_TR",
                           "PN|PN5|PN5_MAJ", "PN|PN5|PN5_MIN_MOINS_TR", "PN|PN5|PN5_MIN_PLUS_TR"}));
    EXPECT_EQ(count("EC_LIB L JOIN EC_FAM_LIB F ON F.ID_FAM = L.ID_FAMILLE",
                    "F.CODE = 'TYPE_PIECES_JUSTIF_CHGTNM_FIL'"),
              13);
    EXPECT_EQ(count("EC_SCENARIO", "NOM LIKE 'Sc%nario d''%ditions - % de choix de nom issu de "
                                   "la filiation'"),
              2);
    EXPECT_EQ(count("EC_EDITIONS", "CODE = 'N_AVCGT_NM_FIL_MAR_ENF20'"), 1);
    EXPECT_EQ(count("EC_COM_EDT", "ID_EDITION = (SELECT ID_EDT FROM EC_EDITIONS WHERE CODE = "
                                  "'PN5_CREATE')"),
              count("VQ_SITE"));
    EXPECT_EQ(count("EC_EDT_CONDITION") - conditions, 87);
    EXPECT_EQ(text("SELECT KEY_A FROM EC_EDT_CONDITION WHERE ID_EDITION = (SELECT ID_EDT FROM "
                   "EC_EDITIONS WHERE CODE = 'N_CONSENT_CGT_NM_FIL_ENF20')"),
              "03 - Type d'acte:Changement de nom:Consentement mineur plus de 13 ans 20 (O/N)");
    // The sample site's officer of the birth acts now holds the two new act types.
    EXPECT_EQ(rows("SELECT T.CODE FROM EC_OEC_TACTE O JOIN EC_TYPE_ACTE T ON T.ID_TACTE = "
                   "O.ID_TACTE WHERE O.ID_OEC = 1 AND T.CODE IN ('N13', 'PN5') ORDER BY T.CODE"),
              QStringList({"N13", "PN5"}));
    // The sheet table keeps its key under the short name; the flag row is there once.
    EXPECT_TRUE(TMaj::ConstraintExists(globals->run(), "EC_PV_OUVERT_DETAIL_FEUILLET",
                                       "PK_EC_PV_OUVERT_DETAIL_FEUIL"));
    EXPECT_ANY_THROW(exec("INSERT INTO EC_PV_OUVERT_DETAIL_FEUILLET (ID_EC_PV_OUVERT_DETAIL, "
                          "NUM_ORD) VALUES (9002, 1)"));
    EXPECT_EQ(sheets(), copied);
    EXPECT_EQ(count("EC_INFOGENE", "CLE_PARA = 'V043601'"), 1);
    EXPECT_EQ(text("SELECT NBRE_PARA FROM EC_INFOGENE WHERE CLE_PARA = 'DMDR_ACTIVATED'"), "1");
    EXPECT_EQ(text("SELECT CONTENT FROM MENU_PROFILS WHERE ID = 1"),
              jorvanev4::AdministratorProfile39());
    for (const auto& [table, column] :
         std::vector<std::pair<const char*, const char*>>{{"EC_ACTES_MAJ", "NOM_DBL_COMPOSE"},
                                                          {"EC_MENTIONS", "NOM_DBL_COMPOSE"},
                                                          {"EC_PERS_ACTE", "CODE_PROF"},
                                                          {"INS_RE", "RECOAVANT"},
                                                          {"EC_OPP_RECO", "CIRCONSTANCE"},
                                                          {"INS_TR", "SITUATP"}})
        EXPECT_TRUE(hasColumn(table, column)) << column;
    // INS_ME_MA has no key: two rows of one key are taken.
    exec("INSERT INTO INS_ME_MA (CLE, NOMEPX, ETRGDVC) VALUES ('M1', 'DUPONT', 1)");
    exec("INSERT INTO INS_ME_MA (CLE, NOMEPX) VALUES ('M1', 'DURAND')");
    EXPECT_EQ(count("INS_ME_MA", "CLE = 'M1'"), 2);
    EXPECT_TRUE(TMaj::IndexExists(globals->run(), "INS_ME_MA", "IDX_INS_ME_MA_CLE"));
    EXPECT_TRUE(TMaj::IndexExists(globals->run(), "INS_ME_MA", "IDX_INS_ME_MA_ID_ACTE"));
}

// The act types cannot be inserted: 2 from the start, the guarded work skipped, nothing recorded;
// the rerun reaches 39.
TEST_P(Ec39, FailedActTypesSkipTheGuardedWorkAndTheRerunReaches39) {
    OPEN_SITE();
    ASSERT_TRUE(openSite());
    auto maj = at38();
    const int first = log.Count();
    failOn("INSERT INTO (\\w+\\.)?EC_TYPE_ACTE");
    step(*maj, 39, &TMajJorvaneV4::UpdateToVersion39, 2);
    failOn({});
    EXPECT_EQ(versions("EC"), "04.36.00/38");
    EXPECT_EQ(findRow(" Nouveaux types d'actes pour le choix de nom issu de la filiation ")->Status,
              3);
    // Neither the labels, the documents nor the table were attempted.
    bool documents = false, table = false;
    for (int i = first; i < log.Count(); ++i) {
        documents |= log.Rows[size_t(i)].Text.contains("N_AVCGT_NM_FIL_ENF1");
        table |= log.Rows[size_t(i)].Text.contains("INS_ME_MA");
    }
    EXPECT_FALSE(documents);
    EXPECT_FALSE(table);
    EXPECT_FALSE(hasTable("INS_ME_MA"));
    EXPECT_EQ(count("EC_EDITIONS", "CODE = 'N13_CREATE'"), 0);
    auto again = updater();
    step(*again, 39, &TMajJorvaneV4::UpdateToVersion39, 1);
    EXPECT_EQ(versions("EC"), "04.37.00/39");
    EXPECT_EQ(nameChoiceTypes().size(), 6);
    EXPECT_TRUE(hasTable("INS_ME_MA"));
}

TEST_P(Ec39, SecondRunAddsNothing) {
    OPEN_SITE();
    ASSERT_TRUE(openSite());
    auto maj = at38();
    step(*maj, 39, &TMajJorvaneV4::UpdateToVersion39, 1);
    const QStringList tables = {
        "EC_TYPE_ACTE", "EC_SSTYPE",        "EC_EDITIONS",  "EC_COM_EDT",  "EC_EDT_TACTE_SSTYPE",
        "EC_EDT_SCN",   "EC_EDT_CONDITION", "EC_SCENARIO",  "EC_COM_SCN",  "EC_SCN_TACTE_SSTYPE",
        "EC_LIB",       "EC_FAM_LIB",       "EC_OEC_TACTE", "EC_INFOGENE", "MENU_PROFILS"};
    std::vector<int> before;
    for (const QString& t : tables)
        before.push_back(count(t));
    atVersion(38);
    auto again = updater();
    const int first = log.Count();
    step(*again, 39, &TMajJorvaneV4::UpdateToVersion39, 1);
    EXPECT_EQ(failedRows(first), QStringList());
    EXPECT_EQ(versions("EC"), "04.37.00/39");
    for (int i = 0; i < int(tables.size()); ++i)
        EXPECT_EQ(count(tables[i]), before[size_t(i)]) << tables[i].toStdString();
}

INSTANTIATE_TEST_SUITE_P(Engines, Ec39, KALMORA_ENGINES);

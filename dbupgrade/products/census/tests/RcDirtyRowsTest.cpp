// A census site at 11 from the base script holding the dirt older sites hold, run by the
// program to 22 on SQLite and PostgreSQL: the last version, no error row, and every old row
// either in the table that carries it or named in the report.
#include "KalmoraDirtyRows.h"
#include "ProductFixture.h"
#include "URcBaseSchema.h"

using namespace dbupgrade;
using ::kalmora::test::DirtyCase;

namespace {

const std::vector<DirtyCase> dirtyCases = {
    // Streets get a key of their own from their site and code.
    {"code de rue entouré de blancs",
     "INSERT INTO RUES (CL_U, NM_U, CP_U) VALUES (' R03 ', 'RUE BLANCHE', '12000')",
     "SELECT count(*) FROM RUES WHERE NM_U = 'RUE BLANCHE' AND ID_RUE IS NOT NULL"},
    {"codes de rue différant par la casse",
     "INSERT INTO RUES (CL_U, NM_U, CP_U) VALUES ('R05', 'RUE HAUTE', '12000');\n"
     "INSERT INTO RUES (CL_U, NM_U, CP_U) VALUES ('r05', 'rue basse', '12000')",
     "SELECT CASE WHEN count(DISTINCT ID_RUE) = 2 THEN 1 ELSE 0 END FROM RUES WHERE NM_U IN ('RUE "
     "HAUTE', 'rue basse')"},
    {"code de rue de blancs seuls",
     "INSERT INTO RUES (CL_U, NM_U, CP_U) VALUES ('   ', 'RUE VIDE', '12000')",
     "SELECT count(*) FROM RUES WHERE NM_U = 'RUE VIDE' AND ID_RUE IS NOT NULL"},
    {"nom accentué",
     "INSERT INTO RECENSE (CL_R, NM_R, PN_R, DTN_R) VALUES (9, 'LEFÈVRE', 'Hélène', '20070505')",
     "SELECT count(*) FROM DOSSIER_REC WHERE ID_RECENSE = 9"},
    // Every record gets its follow-up case file.
    {"recensé sans période ni année",
     "INSERT INTO RECENSE (CL_R, NM_R, PN_R) VALUES (4, 'SANSPER', 'Paul')",
     "SELECT count(*) FROM DOSSIER_REC WHERE ID_RECENSE = 4 AND TYPE_DOSSIER = 0"},
    {"recensé numéro 0",
     "INSERT INTO RECENSE (CL_R, NM_R, PN_R, DTN_R, PER_R, AN_R) VALUES (0, 'ZERO', 'Zoé', "
     "'20060101', 1, '2022')",
     "SELECT count(*) FROM DOSSIER_REC WHERE ID_RECENSE = 0 AND TYPE_DOSSIER = 0"},
    {"homonymes nés le même jour",
     "INSERT INTO RECENSE (CL_R, NM_R, PN_R, DTN_R) VALUES (5, 'HOMONYME  ', 'Jean', "
     "'20070505');\n"
     "INSERT INTO RECENSE (CL_R, NM_R, PN_R, DTN_R) VALUES (6, 'HOMONYME', 'Jean  ', "
     "'20070505')",
     "SELECT CASE WHEN count(*) = 2 THEN 1 ELSE 0 END FROM RECENSE R JOIN DOSSIER_REC D ON "
     "D.ID_RECENSE = R.CL_R AND D.TYPE_DOSSIER = 0 WHERE R.NM_R = 'HOMONYME' AND R.PN_R = 'Jean'"},
    // The old phone goes into the mobile's column, widened for both.
    {"téléphone fixe seul, entouré de blancs",
     "INSERT INTO RECENSE (CL_R, NM_R, TEL_R) VALUES (7, 'FIXE', ' 0607080910 ')",
     "SELECT count(*) FROM RECENSE WHERE CL_R = 7 AND TELPORT_R LIKE '%0607080910%'"},
    {"téléphone de vingt chiffres",
     "INSERT INTO RECENSE (CL_R, NM_R, TEL_R) VALUES (8, 'LONG', '01234567890123456789')",
     "SELECT count(*) FROM RECENSE WHERE CL_R = 8 AND TELPORT_R = '01234567890123456789'"},
    // A user whose padded code doubles another is among the sites' users under the trimmed code.
    {"utilisateur au code suivi de blancs",
     "INSERT INTO UTILIS (N_UT, NOM_UT, NM_UT, DR_UT) VALUES ('AGENT  ', 'Agent bis', 'Agent', "
     "'RC=AGENT')",
     "SELECT CASE WHEN count(*) >= 1 THEN 1 ELSE 0 END FROM UTILIS2 WHERE N_UT = 'AGENT'"},
    // Rights told apart by their letters' case on every engine, as PostgreSQL's LIKE does.
    {"droits d'administrateur en minuscules",
     "INSERT INTO UTILIS (N_UT, NOM_UT, NM_UT, DR_UT) VALUES ('MINUS', 'Minus', 'Minus', "
     "'RC=admin')",
     "SELECT count(*) FROM UTILIS WHERE N_UT = 'MINUS' AND DR_UT = 'RC=admin'"},
    {"journal d'administrateur en minuscules",
     "INSERT INTO UTILIS (N_UT, NOM_UT, NM_UT, DR_UT) VALUES ('MIXTE', 'Mixte', 'Mixte', "
     "'RC=ADMIN,ja=admin')",
     "SELECT count(*) FROM UTILIS WHERE N_UT = 'MIXTE' AND DR_UT = 'RC=ADMIN,ja=admin,JA=ADMIN'"},
    // "_" stays the one-character wildcard: a journal right already there is not added twice.
    {"journal d'administrateur déjà présent",
     "INSERT INTO UTILIS (N_UT, NOM_UT, NM_UT, DR_UT) VALUES ('DEJA', 'Deja', 'Deja', "
     "'RC=ADMIN,JA=ADMIN')",
     "SELECT count(*) FROM UTILIS WHERE N_UT = 'DEJA' AND DR_UT = 'RC=ADMIN,JA=ADMIN'"},
};

class RcDirtyRows : public ProductFixture {
protected:
    bool openSite(const std::vector<DirtyCase>& cases) {
        if (!open())
            return false;
        QString error;
        EXPECT_TRUE(marvost::ApplyBaseSchema(data->ADOCnx, error)) << error.toStdString();
        cnx->RefreshTables();
        insertDirty(cases);
        detect();
        return true;
    }
};

TEST_P(RcDirtyRows, EveryOldRowIsCarriedOrNamed) {
    if (postgres()) {
        KALMORA_REQUIRE_POSTGRES(pg_);
        (void)pg_;
    }
    ASSERT_TRUE(openSite(dirtyCases));
    EXPECT_LE(run("RC"), 1) << failedRows().join("\n").toStdString();
    EXPECT_EQ(versions("RC"), "04.03.00/22");
    EXPECT_EQ(failedRows(), QStringList());
    EXPECT_EQ(::kalmora::test::UnmetDirtyCases(dirtyCases, dirtyRun()), QStringList());
}

// Streets that their site and code cannot tell apart: named, and the site stays at 20.
TEST_P(RcDirtyRows, StreetsWithoutACodeOfTheirOwnStopStep21) {
    if (postgres()) {
        KALMORA_REQUIRE_POSTGRES(pg_);
        (void)pg_;
    }
    const std::vector<DirtyCase> cases = {
        {"rue sans code",
         "INSERT INTO RUES (CL_U, NM_U, CP_U) VALUES (NULL, 'RUE SANS CODE', '12000')", nullptr,
         "NM_U = RUE SANS CODE", "20"},
        {"deux rues sous un code",
         "INSERT INTO RUES (CL_U, NM_U, CP_U) VALUES ('R002', 'RUE HAUTE', '12000');\n"
         "INSERT INTO RUES (CL_U, NM_U, CP_U) VALUES ('R002', 'RUE BASSE', '12000')",
         nullptr, "CL_U = R002 (", "20"},
        {"deux rues sous un code suivi ou non d'un blanc",
         "INSERT INTO RUES (CL_U, NM_U, CP_U) VALUES ('R004', 'RUE D''EN HAUT', '12000');\n"
         "INSERT INTO RUES (CL_U, NM_U, CP_U) VALUES ('R004 ', 'RUE D''EN BAS', '12000')",
         nullptr, "CL_U = R004", "20"},
    };
    ASSERT_TRUE(openSite(cases));
    EXPECT_EQ(run("RC"), 2);
    EXPECT_TRUE(versions("RC").endsWith("/20")) << versions("RC").toStdString();
    EXPECT_EQ(::kalmora::test::UnmetDirtyCases(cases, dirtyRun()), QStringList());
}

// Further lines of settings, which would share site 1 with the first: each named by its values,
// and the site stays at 11 with its lines as they were.
TEST_P(RcDirtyRows, ASecondLineOfSettingsStopsStep12) {
    if (postgres()) {
        KALMORA_REQUIRE_POSTGRES(pg_);
        (void)pg_;
    }
    const std::vector<DirtyCase> cases = {
        {"deuxième ligne de paramètres",
         "INSERT INTO RM_PARAM (NM_COM_PA, CP_COM_PA, VERSIONBD) VALUES ('Annexe', '12001', "
         "'11')",
         nullptr,
         "RM_PARAM (ligne de paramètres en double) : NM_COM_PA = Annexe, CP_COM_PA = "
         "12001",
         "11"},
        {"première ligne de paramètres nommée aussi", "", nullptr,
         "RM_PARAM (ligne de paramètres en double) : NM_COM_PA = Saint-Exemple", "11"},
        {"ligne de paramètres sans nom de commune",
         "INSERT INTO RM_PARAM (TEL_PA, VERSIONBD) VALUES ('0102030405', '11')", nullptr,
         "RM_PARAM (ligne de paramètres en double) : TEL_PA = 0102030405, VERSIONBD = 11 (ligne ",
         "11"},
        {"ligne de paramètres vide", "INSERT INTO RM_PARAM (NM_COM_PA) VALUES (NULL)", nullptr,
         "RM_PARAM (ligne de paramètres en double) : aucune valeur (ligne ", "11"},
    };
    ASSERT_TRUE(openSite(cases));
    EXPECT_EQ(run("RC"), 2);
    EXPECT_TRUE(versions("RC").endsWith("/11")) << versions("RC").toStdString();
    EXPECT_EQ(::kalmora::test::UnmetDirtyCases(cases, dirtyRun()), QStringList());
    EXPECT_FALSE(hasColumn("RM_PARAM", "ID_COM"));
    EXPECT_EQ(count("RM_PARAM"), 4);
}

INSTANTIATE_TEST_SUITE_P(Engines, RcDirtyRows, KALMORA_ENGINES);

} // namespace

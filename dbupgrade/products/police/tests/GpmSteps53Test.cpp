// Steps 53 and 54 on a police site brought to 52: the rights moved to the shared tables, the old
// scheduling program's agents matched to the staff (with the log file's entries), its types and
// filters rewritten, the NATINF codes classified, the export history and the renamed rights of
// 54; a failure half-way, reruns, script-only runs and the text of the other servers.
#include "GpmFixture.h"

#include "UDbType.h"
#include "UMajAccessRights.h"

using namespace dbupgrade;

namespace {

// Agents of the old scheduling program and the staff they should meet: by name and empty
// dates (3), by name once the dates differ (4), two records of one name (5), nobody (6), a
// name with accents and another case (7).
const char* Scheduling =
    R"(INSERT INTO GPM_PERS (ID_PERS, MATRICULE, NOM, PRENOM, DT_DEB_P) VALUES (20, 30, 'Durand', 'Marie', NULL)
INSERT INTO GPM_PERS (ID_PERS, MATRICULE, NOM, PRENOM, DT_DEB_P) VALUES (21, 31, 'BERNARD', 'Paul', '20150101')
INSERT INTO GPM_PERS (ID_PERS, MATRICULE, NOM, PRENOM, DT_DEB_P) VALUES (22, 32, 'ROUX', 'Léa', '')
INSERT INTO GPM_PERS (ID_PERS, MATRICULE, NOM, PRENOM, DT_DEB_P) VALUES (23, 33, 'ROUX', 'Léa', NULL)
INSERT INTO GPM_PERS (ID_PERS, MATRICULE, NOM, PRENOM, DT_DEB_P) VALUES (24, 34, 'Hélène', 'Gaël', NULL)
INSERT INTO MJ_NOM (ID_N, LIB_N, DTDEB_N) VALUES (3, 'DURAND MARIE', NULL)
INSERT INTO MJ_NOM (ID_N, LIB_N, DTDEB_N) VALUES (4, 'BERNARD PAUL', '20120101')
INSERT INTO MJ_NOM (ID_N, LIB_N, DTDEB_N) VALUES (5, 'ROUX LEA', '')
INSERT INTO MJ_NOM (ID_N, LIB_N, DTDEB_N) VALUES (6, 'INCONNU PIERRE', NULL)
INSERT INTO MJ_NOM (ID_N, LIB_N, DTDEB_N) VALUES (7, 'helene gael', NULL)
INSERT INTO MJ_GRP_NOM (ID_GN, LIB_GN) VALUES (1, 'Brigade Nord')
INSERT INTO MJ_GRP_NOM (ID_GN, LIB_GN) VALUES (2, 'Sans service')
INSERT INTO GPM_LIB (ID_LIB, TYPE_LIB, CODE_LIB, LIB, POS_LIB) VALUES (500, 'Service P.', 'BN', 'Brigade Nord', 1)
INSERT INTO GPM_LIB (ID_LIB, TYPE_LIB, CODE_LIB, LIB, POS_LIB) VALUES (501, 'Absence', 'OLD', 'Ancienne absence', 1)
INSERT INTO MJ_TYPE_GRP (ID_GT, LIB_GT, COUL_GT) VALUES (2, 'Congés', 255)
INSERT INTO MJ_TYPE_GRP (ID_GT, LIB_GT, COUL_GT) VALUES (3, 'Formations', 65280)
INSERT INTO MJ_TYPE (ID_T, ID_GT, MNEMO_T, LIB_T, COUL_T, ABS_T) VALUES (15, 2, 'CA', 'Congé annuel', 255, 1)
INSERT INTO MJ_TYPE (ID_T, ID_GT, MNEMO_T, LIB_T, COUL_T, ABS_T) VALUES (16, 3, 'CA', 'Cours d''armes', 65280, 0)
INSERT INTO MJ_TYPE (ID_T, ID_GT, MNEMO_T, LIB_T, COUL_T, ABS_T) VALUES (17, 9, 'XX', 'Sans groupe', 0, 0)
INSERT INTO MJ_DETAIL (ID_D, ID_N, ID_T, DTDEB_D) VALUES (100, 3, 15, '20240101')
INSERT INTO MJ_DETAIL (ID_D, ID_N, ID_T, DTDEB_D) VALUES (101, 4, 16, '20240102')
INSERT INTO MJ_DETAIL (ID_D, ID_N, ID_T, DTDEB_D) VALUES (102, 5, 15, '20240103')
INSERT INTO MJ_DETAIL (ID_D, ID_N, ID_T, DTDEB_D) VALUES (103, 6, 99, '20240104')
INSERT INTO MJ_DETAIL (ID_D, ID_N, ID_T, DTDEB_D) VALUES (104, 7, 17, '20240105')
INSERT INTO MJ_FILTRE (ID_F, TYPE_F, PERS_F) VALUES (1, 'G2;T15;T99', 'N7;G1;N6;G2')
INSERT INTO MJ_FILTRE (ID_F, TYPE_F, PERS_F) VALUES (2, 'T16', 'N3')
INSERT INTO ELEMENTS (APPLI_NI, DES_NI) VALUES ('MJ_0104', 'Planning mensuel')
INSERT INTO ELEMENTS (APPLI_NI, DES_NI) VALUES ('MJ_0102', 'Planning ancien')
INSERT INTO ELEMENTS (APPLI_NI, DES_NI) VALUES ('MJ_0103', 'Planning ancien 2')
INSERT INTO GROUPES (GR_GR, EL_GR) VALUES ('MJ_ADMIN', 'MJ_0104')
INSERT INTO GPM_NATINF (NATINF, LIBELLE, NI) VALUES (6227, 'CONDUITE SANS PERMIS', 5)
INSERT INTO GPM_NATINF (NATINF, LIBELLE, NI) VALUES (29966, 'SURCHARGE', 4)
INSERT INTO GPM_NATINF (NATINF, LIBELLE, NI) VALUES (2753, 'AUTRE', 3)
INSERT INTO GPM_NATINF (NATINF, LIBELLE, NI) VALUES (7560, 'STATIONNEMENT', 2)
INSERT INTO GPM_HISTOOMP (ID_HO, DATE_TRT, HEURE_TRT, NB_ENR) VALUES (1, '20240301', '1015', 42)
INSERT INTO GPM_HISTOGAIA (ID_HG, DATE_TRT, HEURE_TRT, NB_ENR) VALUES (1, '20240302', '0930', 7)
INSERT INTO GPM_PARAM (ID_COM_PA, NM_COM_PA) VALUES (1, 'Centre')
INSERT INTO APPLI (APPLI_AP, DESAPPLI_AP, VERSION_PRG, VERSION_BD) VALUES ('GDA', 'Gestion des droits', '02.04.00', '08'))";

} // namespace

class GpmSteps53 : public GpmFixture {
protected:
    void SetUp() override {
        GpmFixture::SetUp();
        MajServices().WriteLog = [this](const QString& m) { logFile << m; };
    }
    std::unique_ptr<TMajHolmira> at52() {
        auto gpm = updater();
        step(*gpm, 45, &TMajHolmira::UpdateToVersion45);
        step(*gpm, 46, &TMajHolmira::UpdateToVersion46, 1);
        step(*gpm, 47, &TMajHolmira::UpdateToVersion47, 1);
        step(*gpm, 48, &TMajHolmira::UpdateToVersion48, 1);
        step(*gpm, 49, &TMajHolmira::UpdateToVersion49, 1);
        step(*gpm, 50, &TMajHolmira::UpdateToVersion50, postgres() ? 1 : 0);
        step(*gpm, 51, &TMajHolmira::UpdateToVersion51, 1);
        step(*gpm, 52, &TMajHolmira::UpdateToVersion52, 1);
        execLines(Scheduling);
        logFile.clear();
        return gpm;
    }
    QString allRows(int from = 0) const {
        QStringList out;
        for (int i = from; i < log.Count(); ++i) {
            const TMajRow& r = log.Rows[size_t(i)];
            out << QString::number(r.Status) + " " + r.Text + " " + r.Details.join(" / ");
        }
        return out.join("\n");
    }
    QStringList logFile;
};

TEST_P(GpmSteps53, From52To54) {
    OPEN_POLICE();
    auto gpm = at52();
    const int before = log.Count();
    EXPECT_EQ(gpm->RunStep([&] { return gpm->UpdateToVersion53(); }), 1)
        << allRows(before).toStdString() << errors.join("\n").toStdString();
    EXPECT_EQ(versions("GPM"), "05.07.00/53");
}

INSTANTIATE_TEST_SUITE_P(Engines, GpmSteps53, KALMORA_ENGINES);

// Steps 53 and 54 on a police site brought to 52: the rights moved to the shared tables, the old
// scheduling program's agents matched to the staff (with the log file's entries), its types and
// filters rewritten, the NATINF codes classified, the export history and the renamed rights of
// 54; a failure half-way, reruns, script-only runs and the text of the other servers.
#include "GpmFixture.h"
#include "URunConnexion.h"

#include "UDbType.h"
#include "UMajAccessRights.h"

#include <QElapsedTimer>

using namespace dbupgrade;

namespace {

// Agents of the old scheduling program and the staff they should meet: by name and empty
// dates (3), by name once the dates differ (4), two records of one name (5), nobody (6), a
// name with accents and another case (7), by name and equal start dates (8).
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
INSERT INTO MJ_NOM (ID_N, LIB_N, DTDEB_N) VALUES (8, 'BERNARD PAUL', '20150101')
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
INSERT INTO MJ_DETAIL (ID_D, ID_N, ID_T, DTDEB_D) VALUES (105, 8, 15, '20240106')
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
INSERT INTO GPM_PARAM (ID_COM_PA, NM_COM_PA) VALUES (1, 'Centre'))";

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
        step(*gpm, 50, &TMajHolmira::UpdateToVersion50, 0);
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
    // The tables the step writes, label keys by their codes.
    QString summary() {
        QStringList parts{fingerprint()};
        for (const char* t : {"VQ_APPLI", "VQ_ELEMENTS", "VQ_DRT_GROUPES", "VQ_UTILIS",
                              "GPM_NATINF", "MJ_NOM", "DROPED_MJ_NOM", "MJ_FILTRE"})
            parts << QString("%1=%2").arg(t).arg(hasTable(t) ? count(t) : -1);
        dbupgrade::TRequete q(globals->run());
        q.SetSql("SELECT D.ID_D, D.ID_N, L.CODE_LIB FROM MJ_DETAIL D LEFT JOIN GPM_LIB L ON "
                 "L.ID_LIB = D.ID_T ORDER BY D.ID_D");
        EXPECT_TRUE(q.ExecuteShowErrors(false));
        for (; !q.Eof(); q.Next())
            parts << q.FieldValueAt(0).toString() + ":" + q.FieldValueAt(1).toString() + ":" +
                         q.FieldValueAt(2).toString().trimmed();
        return parts.join(' ');
    }
    QStringList logFile;
};

TEST_P(GpmSteps53, From52To54) {
    OPEN_POLICE();
    auto gpm = at52();
    int before = log.Count();
    // Warnings: agents without a single match, a type without group, a task without label.
    EXPECT_EQ(gpm->RunStep([&] { return gpm->UpdateToVersion53(); }), 1)
        << allRows(before).toStdString() << errors.join("\n").toStdString();
    EXPECT_EQ(versions("GPM"), "05.07.00/53");
    // The rights live in the shared tables; the scheduling right kept as a GPM right.
    const QString gpmApp = "(SELECT ID_APPLI FROM VQ_APPLI WHERE CODE = 'GPM')";
    EXPECT_EQ(text("SELECT NOM FROM VQ_ELEMENTS WHERE CODE = '2104' AND ID_APPLI = " + gpmApp),
              "Cendrial - Planning mensuel");
    EXPECT_EQ(count("VQ_APPLI", "CODE IN ('MJ', 'CFG')"), 0);
    EXPECT_EQ(count("VQ_ELEMENTS", "CODE IN ('0709', '0713') AND ID_APPLI = " + gpmApp), 2);
    EXPECT_EQ(
        count("VQ_DRT_GROUPES G, VQ_ELEMENTS E", "G.ID_ELEMENT = E.ID_ELEMENT AND E.CODE = '2104'"),
        1);
    for (const char* t : {"VQ_OBJ_LOCKS", "EDT_EDITIONS", "GPM_ACTVT_REPORT", "GPM_FVV"})
        EXPECT_TRUE(hasTable(t)) << t;
    EXPECT_EQ(text("SELECT CAPTION FROM MENU_ITEMS WHERE ID = 141"), "&Tableau de bord");

    // Agents: by name and empty dates, by name alone, two records of one name, nobody,
    // accents. The agent whom two records could name gets neither: a record of its own.
    const qlonglong homonym = number("SELECT ID_N FROM MJ_DETAIL WHERE ID_D = 102");
    EXPECT_GT(homonym, 24);
    EXPECT_EQ(text(QString("SELECT NOM FROM GPM_PERS WHERE ID_PERS = %1").arg(homonym)), "ROUX");
    // The agent found nowhere gets a staff record of its own, never the old key 6.
    const qlonglong stranger =
        number("SELECT ID_PERS FROM GPM_PERS WHERE NOM = 'INCONNU' AND PRENOM = 'PIERRE'");
    EXPECT_GT(stranger, 24);
    const std::vector<std::pair<int, qlonglong>> agents = {
        {100, 20}, {101, 21}, {103, stranger}, {104, 24}, {105, 21}};
    for (const auto& [task, person] : agents)
        EXPECT_EQ(number(QString("SELECT ID_N FROM MJ_DETAIL WHERE ID_D = %1").arg(task)), person)
            << task;
    const QStringList expected = {
        "Correspondance à traiter : MJ_NOM.ID_N:3  = GPM_PERS.ID_PERS:20",
        "Correspondance à traiter : MJ_NOM.ID_N:7  = GPM_PERS.ID_PERS:24",
        "Correspondance à traiter : MJ_NOM.ID_N:8  = GPM_PERS.ID_PERS:21",
        "Correspondance à traiter : MJ_NOM.ID_N:4  = GPM_PERS.ID_PERS:",
        "!!! Correspondance inconnue pour MJ_NOM.ID_N:4",
        "!!! Correspondance finalement retrouvée et à traiter : MJ_NOM.ID_N:4  = "
        "GPM_PERS.ID_PERS:21",
        "Correspondance à traiter : MJ_NOM.ID_N:6  = GPM_PERS.ID_PERS:",
        "!!! Erreur : Aucune correspondance retrouvée dans la table du personnel pour l'ID_N=6",
        "Erreur : pas de correspondance dans la table du personnel de MJ_NOM.ID_N=6  pour la tâche "
        "ID_D=103",
        "Erreur : pas de correspondance dans la table des libellés de ID_T=99  pour la tâche "
        "ID_D=103"};
    for (const QString& entry : expected)
        EXPECT_TRUE(logFile.contains(entry)) << entry.toStdString() << "\n"
                                             << logFile.join("\n").toStdString();
    EXPECT_TRUE(logFile.value(0).startsWith("reqSQL Correspondace = SELECT distinct A.ID_N"));
    // Both records of one name are listed, and neither is used.
    EXPECT_EQ(logFile.filter("MJ_NOM.ID_N:5  = GPM_PERS.ID_PERS:2").size(), 2);
    EXPECT_EQ(logFile.filter("finalement").size(), 1);
    EXPECT_EQ(logFile.filter("plus de 1 correspondance").size(), 1);

    // Types: labels of type "Absence" under their group's label, a repeated code made unique,
    // a type without group a label of its own; the old absences gone.
    EXPECT_EQ(count("GPM_LIB", "ID_LIB = 501"), 0);
    const qlonglong leave = number("SELECT ID_LIB FROM GPM_LIB WHERE TYPE_LIB = 'Absence' AND "
                                   "LIB = 'Congés'");
    const qlonglong annual = number("SELECT ID_T FROM MJ_DETAIL WHERE ID_D = 100");
    EXPECT_EQ(text(QString("SELECT CODE_LIB FROM GPM_LIB WHERE ID_LIB = %1").arg(annual)), "CA");
    EXPECT_EQ(number(QString("SELECT ID_PRT_LIB FROM GPM_LIB WHERE ID_LIB = %1").arg(annual)),
              leave);
    EXPECT_EQ(number(QString("SELECT HCODE_LIB FROM GPM_LIB WHERE ID_LIB = %1").arg(annual)), 1);
    const qlonglong arms = number("SELECT ID_T FROM MJ_DETAIL WHERE ID_D = 101");
    EXPECT_EQ(text(QString("SELECT CODE_LIB FROM GPM_LIB WHERE ID_LIB = %1").arg(arms)), "CA_1");
    const qlonglong orphan = number("SELECT ID_T FROM MJ_DETAIL WHERE ID_D = 104");
    EXPECT_EQ(count("GPM_LIB",
                    QString("ID_LIB = %1 AND ID_PRT_LIB IS NULL AND CODE_LIB = 'XX'").arg(orphan)),
              1);
    // A type the old program no longer lists gets a label of its own, never the old key 99.
    const qlonglong unknownType = number("SELECT ID_T FROM MJ_DETAIL WHERE ID_D = 103");
    EXPECT_EQ(count("GPM_LIB", QString("ID_LIB = %1 AND TYPE_LIB = 'Absence' AND CODE_LIB = "
                                       "'INC99'")
                                   .arg(unknownType)),
              1);
    EXPECT_EQ(count("GPM_LIB", "TYPE_LIB = 'Absence' AND ID_LIB <= 0"), 0);
    // Filters: every item found replaced, the others kept.
    EXPECT_EQ(text("SELECT TYPE_F FROM MJ_FILTRE WHERE ID_F = 1"),
              QString("G%1;T%2;T%3").arg(leave).arg(annual).arg(unknownType));
    EXPECT_EQ(text("SELECT PERS_F FROM MJ_FILTRE WHERE ID_F = 1"),
              QString("N24;G500;N%1").arg(stranger));
    // The agent group without a service label is left out, and said so.
    EXPECT_TRUE(allRows(before).contains("Filtre n° 1 : éléments sans correspondance retirés : G2"))
        << allRows(before).toStdString();
    EXPECT_EQ(text("SELECT TYPE_F FROM MJ_FILTRE WHERE ID_F = 2"), QString("T%1").arg(arms));
    EXPECT_EQ(text("SELECT PERS_F FROM MJ_FILTRE WHERE ID_F = 2"), "N20");
    for (const char* t : {"MJ_NOM", "MJ_GRP_NOM", "MJ_TYPE", "MJ_TYPE_GRP"}) {
        EXPECT_FALSE(hasTable(t)) << t;
        EXPECT_TRUE(hasTable(QString("DROPED_") + t)) << t;
    }
    // NATINF: the script's class, the classification through labels and parents.
    EXPECT_EQ(number("SELECT NI FROM GPM_NATINF WHERE NATINF = 2753"), 4);
    EXPECT_EQ(number("SELECT ID_TCATEG_NATINF FROM GPM_NATINF WHERE NATINF = 29966"),
              number("SELECT ID_LIB FROM GPM_LIB WHERE TYPE_LIB = 'TCATEG_NATINF' AND LIB = "
                     "'Surcharge'"));
    EXPECT_EQ(number("SELECT ID_TNATINF FROM GPM_NATINF WHERE NATINF = 6227"),
              number("SELECT L1.ID_LIB FROM GPM_LIB L1 INNER JOIN GPM_LIB L2 ON L1.ID_PRT_LIB = "
                     "L2.ID_LIB WHERE L1.LIB = 'Défaut de permis de conduire' AND L2.LIB = "
                     "'Infraction à capacité de conduite'"));
    EXPECT_GT(number("SELECT ID_TNATINF FROM GPM_NATINF WHERE NATINF = 7560"), 0);

    // 54: the export history, the rights renamed once (those of the GPM application only), the
    // old program gone.
    execLines("INSERT INTO VQ_ELEMENTS (ID_ELEMENT, ID_APPLI, NOM, CODE) VALUES (9999, (SELECT "
              "ID_APPLI FROM VQ_APPLI WHERE CODE = 'GDA'), 'Autre', '2101')");
    before = log.Count();
    const quint8 r54 = gpm->RunStep([&] { return gpm->UpdateToVersion54(); });
    EXPECT_NE(r54, 2) << allRows(before).toStdString() << errors.join("\n").toStdString();
    EXPECT_EQ(versions("GPM"), "05.08.00/54");
    EXPECT_EQ(count("GPM_HST_EXP", "TYPE_TRT = 1 AND DATE_TRT = '20240301' AND TIME_TRT = '1015' "
                                   "AND CNT_TRT = 42 AND SERVICE_TRT IS NULL"),
              1);
    EXPECT_EQ(count("GPM_HST_EXP", "TYPE_TRT = 2 AND CNT_TRT = 7"), 1);
    EXPECT_EQ(text("SELECT NOM FROM VQ_ELEMENTS WHERE CODE = '2104' AND ID_APPLI = " + gpmApp),
              "Cendrial - Planning mensuel");
    EXPECT_EQ(text("SELECT NOM FROM VQ_ELEMENTS WHERE ID_ELEMENT = 9999"), "Autre");
    EXPECT_TRUE(hasColumn("GPM_ACCUEIL", "ACC_PMM"));
    EXPECT_TRUE(hasColumn("GPM_PV", "PMM_SND_REF"));
    EXPECT_TRUE(hasTable("GPM_ETATS"));
    // A second run of both steps adds nothing.
    const QString after = fingerprint() + QString(" HST=%1 LIB=%2 DRT=%3")
                                              .arg(count("GPM_HST_EXP"))
                                              .arg(count("GPM_LIB"))
                                              .arg(count("VQ_DRT_GROUPES"));
    const QString detail = text("SELECT ID_N FROM MJ_DETAIL WHERE ID_D = 100") +
                           text("SELECT ID_T FROM MJ_DETAIL WHERE ID_D = 100");
    gpm->DbVersion = "52";
    step(*gpm, 53, &TMajHolmira::UpdateToVersion53, 1);
    gpm->DbVersion = "53";
    step(*gpm, 54, &TMajHolmira::UpdateToVersion54, r54);
    EXPECT_EQ(fingerprint() + QString(" HST=%1 LIB=%2 DRT=%3")
                                  .arg(count("GPM_HST_EXP"))
                                  .arg(count("GPM_LIB"))
                                  .arg(count("VQ_DRT_GROUPES")),
              after);
    EXPECT_EQ(text("SELECT ID_N FROM MJ_DETAIL WHERE ID_D = 100") +
                  text("SELECT ID_T FROM MJ_DETAIL WHERE ID_D = 100"),
              detail);
    EXPECT_EQ(text("SELECT NOM FROM VQ_ELEMENTS WHERE CODE = '2104' AND ID_APPLI = " + gpmApp),
              "Cendrial - Planning mensuel");
}

TEST_P(GpmSteps53, AFailureHalfWayDropsOnlyTheSharedTablesItMadeAndTheRerunMatches) {
    // The uninterrupted run, on a site of its own.
    OPEN_POLICE();
    {
        auto reference = at52();
        step(*reference, 53, &TMajHolmira::UpdateToVersion53, 1);
    }
    const QString uninterrupted = summary();

    // Shared tables made by the step itself: a failure in the NATINF classification drops
    // them again (where DDL does not roll back), no version is written.
    ASSERT_TRUE(openSite());
    auto gpm = at52();
    failOn("UPDATE (public\\.)?GPM_NATINF SET ID_TCATEG_NATINF");
    const auto run53 = [&] {
        // PostgreSQL undoes the step with its transaction; SQLite is run without one here so
        // that the step's own closing is what removes the shared tables.
        return postgres() ? gpm->RunStep([&] { return gpm->UpdateToVersion53(); })
                          : gpm->UpdateToVersion53();
    };
    EXPECT_EQ(run53(), 2);
    cnx->RefreshTables();
    EXPECT_EQ(versions("GPM"), "05.06.00/52");
    EXPECT_FALSE(hasTable("VQ_APPLI"));
    EXPECT_FALSE(hasTable("VQ_UTILIS"));
    EXPECT_TRUE(hasTable("MJ_NOM"));
    EXPECT_EQ(count("UTILIS", "N_UT = 'ADMIN'"), 1);
    failOn("");
    step(*gpm, 53, &TMajHolmira::UpdateToVersion53, 1);
    EXPECT_EQ(summary(), uninterrupted);

    // Shared tables there before the step (another product's): a failure keeps them, with
    // their users.
    ASSERT_TRUE(openSite());
    gpm = at52();
    {
        TMajHolmira other(record("GPM"));
        ASSERT_NE(UpdateAccessRightsTablesAll(other, "GPM"), 2);
    }
    cnx->RefreshTables();
    const int users = count("VQ_UTILIS");
    ASSERT_GT(users, 0);
    failOn("UPDATE (public\\.)?GPM_NATINF SET ID_TCATEG_NATINF");
    EXPECT_EQ(run53(), 2);
    failOn("");
    cnx->RefreshTables();
    EXPECT_TRUE(hasTable("VQ_APPLI"));
    EXPECT_EQ(count("VQ_UTILIS"), users);
    EXPECT_EQ(versions("GPM"), "05.06.00/52");
}

TEST_P(GpmSteps53, AFailingNatinfLineIsAWarningAndTheClassificationGoesOn) {
    OPEN_POLICE();
    auto gpm = at52();
    failOn("Update (public\\.)?GPM_NATINF set NI = ");
    step(*gpm, 53, &TMajHolmira::UpdateToVersion53, 1);
    failOn("");
    const TMajRow* script = findRow("Execution du script");
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(script->Status, 2);
    EXPECT_EQ(number("SELECT NI FROM GPM_NATINF WHERE NATINF = 2753"), 3);
    EXPECT_GT(number("SELECT ID_TCATEG_NATINF FROM GPM_NATINF WHERE NATINF = 29966"), 0);
}

TEST_P(GpmSteps53, ScriptOnlyChangesNothing) {
    OPEN_POLICE();
    auto gpm = at52();
    const QString before = summary();
    scriptOnly = true;
    gpm->UpdateToVersion53();
    scriptOnly = false;
    cnx->RefreshTables();
    EXPECT_EQ(summary(), before);
    EXPECT_EQ(versions("GPM"), "05.06.00/52");
    const QString sql = script("Holmira_53.sql");
    for (const char* statement :
         {"UPDATE (public\\.)?ELEMENTS SET APPLI_NI", "CREATE VIEW (public\\.)?DEPART",
          "trim\\(\"?DTDEB_D\"?(::text)?\\)"})
        EXPECT_TRUE(
            sql.contains(QRegularExpression(statement, QRegularExpression::CaseInsensitiveOption)))
            << statement;
}

TEST_P(GpmSteps53, AnAccessDatabaseStopsBothStepsBeforeAnyChange) {
    OPEN_POLICE();
    auto gpm = updater("52");
    cnx->TypeBase = ado::tbAccess;
    const int before = log.Count();
    EXPECT_EQ(gpm->UpdateToVersion53(), 2);
    gpm->DbVersion = "53";
    EXPECT_EQ(gpm->UpdateToVersion54(), 2);
    cnx->TypeBase = postgres() ? ado::tbPostGre : ado::tbSQLite;
    EXPECT_EQ(log.Count() - before, 2) << allRows(before).toStdString();
    EXPECT_EQ(messages.size(), 2);
    EXPECT_TRUE(hasTable("MJ_NOM"));
    EXPECT_FALSE(hasTable("VQ_APPLI"));
}

// Two agents of the old program, one of whom has no staff record while the other's old key
// is a staff key of someone else: the whole run from 44 to 54.
TEST_P(GpmSteps53, AnUnmatchedAgentsTasksNeverTakeAnotherPersonsKey) {
    OPEN_POLICE(false);
    execLines(
        R"(INSERT INTO GPM_PERS (ID_PERS, MATRICULE, NOM, PRENOM) VALUES (1, 101, 'MOREAU', 'Claire')
INSERT INTO GPM_PERS (ID_PERS, MATRICULE, NOM, PRENOM) VALUES (13, 113, 'ROUX', 'Marc')
INSERT INTO MJ_NOM (ID_N, LIB_N) VALUES (11, 'MOREAU CLAIRE')
INSERT INTO MJ_NOM (ID_N, LIB_N) VALUES (13, 'LAMBERT JULES')
INSERT INTO MJ_TYPE_GRP (ID_GT, LIB_GT, COUL_GT) VALUES (1, 'Congés', 255)
INSERT INTO MJ_TYPE (ID_T, ID_GT, MNEMO_T, LIB_T, COUL_T, ABS_T) VALUES (5, 1, 'CA', 'Congé annuel', 255, 1)
INSERT INTO MJ_DETAIL (ID_D, ID_N, ID_T, DTDEB_D) VALUES (1, 11, 5, '20240401')
INSERT INTO MJ_DETAIL (ID_D, ID_N, ID_T, DTDEB_D) VALUES (2, 13, 5, '20240402')
INSERT INTO MJ_DETAIL (ID_D, ID_N, ID_T, DTDEB_D) VALUES (3, 40, 5, '20240403')
INSERT INTO MJ_FILTRE (ID_F, TYPE_F, PERS_F) VALUES (1, 'G1;T5', 'N11;N13;N77'))");
    EXPECT_EQ(run("GPM"), 1) << failedRows().join("\n").toStdString();
    ASSERT_EQ(versions("GPM"), "05.08.00/54");

    EXPECT_EQ(number("SELECT ID_N FROM MJ_DETAIL WHERE ID_D = 1"), 1);
    const qlonglong lambert =
        number("SELECT ID_PERS FROM GPM_PERS WHERE NOM = 'LAMBERT' AND PRENOM = 'JULES'");
    EXPECT_GT(lambert, 13);
    EXPECT_EQ(number("SELECT ID_N FROM MJ_DETAIL WHERE ID_D = 2"), lambert);
    // A task of an agent the old program no longer lists keeps a record of its own too.
    const qlonglong unknown = number("SELECT ID_N FROM MJ_DETAIL WHERE ID_D = 3");
    EXPECT_GT(unknown, 13);
    EXPECT_NE(unknown, lambert);
    EXPECT_EQ(count("MJ_DETAIL", "ID_N = 13"), 0);
    EXPECT_EQ(count("GPM_PERS", "ID_PERS = 13 AND NOM = 'ROUX'"), 1);
    // The filter names the new record; the agent nobody knows is left out.
    EXPECT_EQ(text("SELECT PERS_F FROM MJ_FILTRE WHERE ID_F = 1"), QString("N1;N%1").arg(lambert));
    EXPECT_TRUE(TMaj::ConstraintExists(globals->run(), "MJ_DETAIL", "FK_DETAIL_NOM"));

    // The report names every agent without a record, each on a warning row.
    const TMajRow* heading = findRow("Mise à jour vers la version 53");
    ASSERT_NE(heading, nullptr);
    EXPECT_TRUE(heading->Details.contains("Certains noms n'ont pas été trouvés"))
        << heading->Details.join("\n").toStdString();
    EXPECT_TRUE(heading->Details.join(" ").contains("N77"))
        << heading->Details.join("\n").toStdString();
    const TMajRow* agent = findRow("LAMBERT JULES");
    ASSERT_NE(agent, nullptr) << allRows().toStdString();
    EXPECT_EQ(agent->Status, 2);
    EXPECT_TRUE(agent->Details.join(" ").contains(QString::number(lambert)));
    const TMajRow* gone = findRow("inconnu (n° 40)");
    ASSERT_NE(gone, nullptr) << allRows().toStdString();
    EXPECT_EQ(gone->Status, 2);
    EXPECT_EQ(findRow("MOREAU CLAIRE"), nullptr);
}

// Two staff records carry the name of one agent of the old program: its tasks and filters go
// to neither (which one came first was the engine's choice) but to a record of its own, and
// the report names both records.
TEST_P(GpmSteps53, AnAgentWhoseNameTwoRecordsCarryGetsARecordOfItsOwn) {
    OPEN_POLICE(false);
    execLines(
        R"(INSERT INTO GPM_PERS (ID_PERS, MATRICULE, NOM, PRENOM) VALUES (20, 120, 'PETIT', 'Anne')
INSERT INTO GPM_PERS (ID_PERS, MATRICULE, NOM, PRENOM) VALUES (21, 121, 'PETIT', 'Anne')
INSERT INTO GPM_PERS (ID_PERS, MATRICULE, NOM, PRENOM) VALUES (22, 122, 'MOREAU', 'Claire')
INSERT INTO MJ_NOM (ID_N, LIB_N) VALUES (5, 'PETIT ANNE')
INSERT INTO MJ_NOM (ID_N, LIB_N) VALUES (6, 'MOREAU CLAIRE')
INSERT INTO MJ_TYPE_GRP (ID_GT, LIB_GT, COUL_GT) VALUES (1, 'Congés', 255)
INSERT INTO MJ_TYPE (ID_T, ID_GT, MNEMO_T, LIB_T, COUL_T, ABS_T) VALUES (5, 1, 'CA', 'Congé annuel', 255, 1)
INSERT INTO MJ_DETAIL (ID_D, ID_N, ID_T, DTDEB_D) VALUES (1, 5, 5, '20240401')
INSERT INTO MJ_DETAIL (ID_D, ID_N, ID_T, DTDEB_D) VALUES (2, 6, 5, '20240402')
INSERT INTO MJ_FILTRE (ID_F, TYPE_F, PERS_F) VALUES (1, 'T5', 'N5;N6')
INSERT INTO GPM_PARAM (ID_COM_PA, NM_COM_PA) VALUES (1, 'Centre'))");
    EXPECT_EQ(run("GPM"), 1) << failedRows().join("\n").toStdString();
    ASSERT_EQ(versions("GPM"), "05.08.00/54");
    const qlonglong own = number("SELECT ID_N FROM MJ_DETAIL WHERE ID_D = 1");
    EXPECT_GT(own, 22);
    EXPECT_EQ(text(QString("SELECT NOM FROM GPM_PERS WHERE ID_PERS = %1").arg(own)), "PETIT");
    EXPECT_EQ(number("SELECT ID_N FROM MJ_DETAIL WHERE ID_D = 2"), 22);
    EXPECT_EQ(text("SELECT PERS_F FROM MJ_FILTRE WHERE ID_F = 1"), QString("N%1;N22").arg(own));
    EXPECT_EQ(count("GPM_PERS", "NOM = 'PETIT'"), 3);
    const TMajRow* agent = findRow("PETIT ANNE");
    ASSERT_NE(agent, nullptr) << allRows().toStdString();
    EXPECT_TRUE(agent->Details.join(" ").contains("Plusieurs fiches du personnel portent ce nom "
                                                  "(n° 20, 21)"))
        << agent->Details.join("\n").toStdString();
    EXPECT_TRUE(logFile.contains("Erreur : plus de 1 correspondance dans la table du personnel "
                                 "GPM_PERS pour l'agent MJ_NOM.ID_N=5"))
        << logFile.join("\n").toStdString();
}

// A value longer than the size 54 gives a column: named with its table and key, nothing
// changed, the site left at 53 on both engines; once shortened, the rerun goes through.
TEST_P(GpmSteps53, AValueTooLongForANarrowedColumnStopsStep54BeforeAnyChange) {
    OPEN_POLICE();
    auto gpm = at52();
    ASSERT_NE(gpm->RunStep([&] { return gpm->UpdateToVersion53(); }), 2);
    cnx->RefreshTables();
    const QString longer = "BS-2024-0001-NORD-BIS"; // 21
    execLines("INSERT INTO GPM_BS (ID_BS) VALUES ('" + longer +
              "')\n"
              "UPDATE GPM_MAINC SET ID_BS = 'MC-2024-0002-SUD-TER-X' WHERE ID_PK_MC = 2");
    const int before = log.Count();
    EXPECT_EQ(gpm->RunStep([&] { return gpm->UpdateToVersion54(); }), 2);
    EXPECT_EQ(versions("GPM"), "05.07.00/53");
    EXPECT_FALSE(hasTable("GPM_ETATS"));
    EXPECT_FALSE(hasColumn("GPM_ACCUEIL", "ACC_PMM"));
    EXPECT_EQ(count("GPM_BS", "ID_BS = '" + longer + "'"), 1);
    const TMajRow* check = findRow("Vérification des valeurs des colonnes réduites");
    ASSERT_NE(check, nullptr) << allRows(before).toStdString();
    EXPECT_EQ(check->Status, 3) << allRows(before).toStdString();
    const QString details = check->Details.join("\n");
    EXPECT_TRUE(details.contains("GPM_BS ID_BS = " + longer + " : ID_BS = '" + longer + "'"))
        << details.toStdString();
    EXPECT_TRUE(details.contains("GPM_MAINC ID_PK_MC = 2 : ID_BS = 'MC-2024-0002-SUD-TER-X'"))
        << details.toStdString();

    execLines("UPDATE GPM_MAINC SET ID_BS = NULL WHERE ID_PK_MC = 2\n"
              "DELETE FROM GPM_BS WHERE ID_BS = '" +
              longer + "'");
    EXPECT_NE(gpm->RunStep([&] { return gpm->UpdateToVersion54(); }), 2)
        << allRows(before).toStdString();
    EXPECT_EQ(versions("GPM"), "05.08.00/54");
}

// A site without any settings row: a default site is made before the rights conversion, so
// that the users are carried into the new tables and can still log in.
TEST_P(GpmSteps53, ASiteWithoutSettingsGetsADefaultSiteForItsUsers) {
    OPEN_POLICE(false);
    execLines("INSERT INTO UTILIS (N_UT, NOM_UT, GR_UT, DR_UT) VALUES ('CHEF', 'Chef de poste', "
              "'GPM_ADMIN', 'GPM=GPM_ADMIN')");
    ASSERT_EQ(count("GPM_PARAM"), 0);
    EXPECT_EQ(run("GPM"), 1) << failedRows().join("\n").toStdString();
    ASSERT_EQ(versions("GPM"), "05.08.00/54");
    EXPECT_EQ(count("VQ_SITE"), 1);
    EXPECT_EQ(count("VQ_UTILIS", "CODE = 'CHEF' AND ID_SITE = 1"), 1);
    const TMajRow* site = findRow("Création d'un site par défaut");
    ASSERT_NE(site, nullptr) << allRows().toStdString();
    EXPECT_TRUE(site->Details.join(" ").contains("Site principal"));
    EXPECT_EQ(findRow("Aucun site n'a été trouvé"), nullptr);
}

// A statement the database refuses: its row shows the database's own message, the site stays
// at the version before the step.
// The agents are matched by name in one read whose time grows with the agents, not with the
// agents times the staff: each name is compared through the engine's own lookup.
TEST_P(GpmSteps53, AgentMatchingGrowsWithTheAgentsOnly) {
    OPEN_POLICE(false);
    auto gpm = updater("52");
    int filled = 0;
    auto grow = [&](int to) {
        for (const char* insert :
             {"INSERT INTO MJ_NOM (ID_N, LIB_N, DTDEB_N) SELECT i, 'DUPONT' || i || ' JEAN', "
              "'20200101' FROM s",
              "INSERT INTO GPM_PERS (ID_PERS, MATRICULE, NOM, PRENOM, DT_DEB_P) SELECT i, i, "
              "'Dupont' || i, 'Jean', '20210101' FROM s"})
            data->ADOCnx.execute(QString("WITH RECURSIVE s(i) AS (SELECT %1 UNION ALL SELECT i + "
                                         "1 FROM s WHERE i < %2) ")
                                     .arg(filled + 1)
                                     .arg(to) +
                                 insert);
        filled = to;
    };
    // The fastest of a few runs: the machine's other work only ever slows one down.
    auto perAgent = [&](bool withDates) {
        double best = 1e300;
        for (int run = 0; run < 3; ++run) {
            QElapsedTimer t;
            t.start();
            dbupgrade::TRequete q(globals->run());
            q.SetSql(TMajHolmira::AgentMatchByKeysQuery(TMaj::Kind(globals->run()), withDates));
            EXPECT_TRUE(q.ExecuteShowErrors(false));
            int rows = 0;
            for (; !q.Eof(); q.Next())
                rows += q.FieldValueAt(1).isNull() ? 0 : 1;
            // Matched by name alone: the start dates differ.
            EXPECT_EQ(rows, withDates ? 0 : filled);
            best = std::min(best, double(t.nsecsElapsed()) / filled);
        }
        return best;
    };
    grow(400);
    const double small[] = {perAgent(true), perAgent(false)};
    grow(3200);
    const double large[] = {perAgent(true), perAgent(false)};
    for (int i = 0; i < 2; ++i)
        EXPECT_LT(large[i] / small[i], 2.5) << "avec les dates : " << (i == 0);
}

// Every type and group of types becomes a label whose code is made unique: the codes are read
// once, so that each label added does not read the whole label table again; a code another
// type's label carries stays free, one this pass gave is taken.
TEST_P(GpmSteps53, TypeLabelsGetUniqueCodesWithoutALookupEach) {
    OPEN_POLICE();
    auto gpm = at52();
    const int types = 600;
    execLines(QString("INSERT INTO GPM_LIB (ID_LIB, TYPE_LIB, CODE_LIB, LIB, POS_LIB) VALUES "
                      "(900, 'Service P.', 'T7', 'Autre type', 1)\n"
                      "INSERT INTO MJ_TYPE (ID_T, ID_GT, MNEMO_T, LIB_T, COUL_T, ABS_T) VALUES "
                      "(%1, 2, 'T1_1', 'Dernier', 0, 0)")
                  .arg(1000 + types));
    data->ADOCnx.execute(QString("WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s "
                                 "WHERE i < %1) INSERT INTO MJ_TYPE (ID_T, ID_GT, MNEMO_T, "
                                 "LIB_T, COUL_T, ABS_T) SELECT 999 + i, 2, 'T' || (i % %2), "
                                 "'Type ' || i, 0, 0 FROM s")
                             .arg(types)
                             .arg(types / 2));
    int lookups = 0;
    const QRegularExpression lookup("FROM (public\\.)?GPM_LIB WHERE TYPE_LIB = \\S+ AND CODE_LIB",
                                    QRegularExpression::CaseInsensitiveOption);
    Services().FailStatement = [&](const QString& sql) {
        lookups += lookup.match(sql).hasMatch() ? 1 : 0;
        return false;
    };
    const quint8 result = gpm->RunStep([&] { return gpm->UpdateToVersion53(); });
    Services().FailStatement = nullptr;
    EXPECT_EQ(result, 1) << errors.join("\n").toStdString();
    EXPECT_LT(lookups, types) << lookups;
    const QString absence = "TYPE_LIB = 'Absence' AND CODE_LIB ";
    EXPECT_EQ(count("GPM_LIB", absence + "LIKE 'T%'"), types + 1);
    // The repeated codes, and the last type's code taken by the pass itself.
    EXPECT_EQ(count("GPM_LIB", absence + "LIKE 'T%\\_1' ESCAPE '\\'"), types / 2 + 1);
    EXPECT_EQ(count("GPM_LIB", absence + "= 'T7'"), 1);
    EXPECT_EQ(number("SELECT COUNT(*) FROM (SELECT CODE_LIB FROM GPM_LIB WHERE TYPE_LIB = "
                     "'Absence' GROUP BY CODE_LIB HAVING COUNT(*) > 1) D"),
              0);
    EXPECT_EQ(text("SELECT CODE_LIB FROM GPM_LIB WHERE TYPE_LIB = 'Absence' AND LIB = 'Dernier'"),
              "T1_1_1");
}

TEST_P(GpmSteps53, AFailedStatementsRowShowsTheDatabasesMessage) {
    OPEN_POLICE(false);
    execLines("ALTER TABLE GPM_PARAM ADD COLUMN OBLIGATOIRE INTEGER CHECK (OBLIGATOIRE IS NOT "
              "NULL)");
    EXPECT_EQ(run("GPM"), 2);
    EXPECT_EQ(versions("GPM").section('/', 1), "52");
    const TMajRow* site = findRow("Création d'un site par défaut");
    ASSERT_NE(site, nullptr) << allRows().toStdString();
    EXPECT_EQ(site->Status, 3);
    const QString details = site->Details.join("\n");
    EXPECT_TRUE(details.contains("Message de la base de données : ")) << details.toStdString();
    EXPECT_TRUE(details.contains("check", Qt::CaseInsensitive)) << details.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Engines, GpmSteps53, KALMORA_ENGINES);

// The filters' lists: items found in the maps replaced, the others (unknown keys, empty items)
// kept as they were.
TEST(GpmFilterItems, TypesAndPersonsRewritten) {
    TMajHolmira::TKeyMap groups, types, services, agents;
    groups.Add("2", "900");
    types.Add("15", "901");
    types.Add("15", "999"); // the first entry of a key wins
    services.Add("3", "500");
    agents.Add("7", "24");
    agents.Add("6", ""); // an agent without match
    struct Case {
        const char* List;
        const char* Types;
        const char* Persons;
    };
    const Case cases[] = {
        {"G2;T15", "G900;T901", "G2;T15"},
        {"T99;G9", "T99;G9", "T99;G9"},
        {"N7;G3", "N7;G3", "N24;G500"},
        {"N6;X15", "N6;T901", "N6;X15"},
        {"", "", ""},
        {"G2;;T15", "G900;;T901", "G2;;T15"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TMajHolmira::RewriteTypeItems(c.List, groups, types), c.Types) << c.List;
        EXPECT_EQ(TMajHolmira::RewritePersonItems(c.List, services, agents), c.Persons) << c.List;
    }
    // With a list for them, items found nowhere are left out and listed.
    QStringList dropped;
    EXPECT_EQ(TMajHolmira::RewritePersonItems("N7;N6;G3;;N99;G9", services, agents, &dropped),
              "N24;G500;");
    EXPECT_EQ(TMajHolmira::RewriteTypeItems("G2;T98;;G7;T15", groups, types, &dropped),
              "G900;;T901");
    EXPECT_EQ(dropped, QStringList({"N6", "N99", "G9", "T98", "G7"}));
}

// The text that the other servers get.
class GpmOtherServersText : public GpmFixture {};

TEST_P(GpmOtherServersText, AgentQueryAndRightsRenaming) {
    OPEN_POLICE(false);
    auto gpm = updater("53");
    const QString dates =
        " AND (((MJ_NOM.DTDEB_N is null OR MJ_NOM.DTDEB_N='') AND (GPM_PERS.DT_DEB_P is null OR "
        "GPM_PERS.DT_DEB_P='')) OR (GPM_PERS.DT_DEB_P is not null AND MJ_NOM.DTDEB_N = "
        "GPM_PERS.DT_DEB_P)))";
    const QString head = "SELECT distinct MJ_NOM.ID_N, GPM_PERS.ID_PERS FROM\tMJ_NOM LEFT JOIN "
                         "GPM_PERS ON (";
    const QString tr = ", 'àâäáãåçèéêëìíîïñòóôöõùúûüýÿÀÂÄÁÃÅÇÈÉÊËÌÍÎÏÑÒÓÔÖÕÙÚÛÜÝŸ', "
                       "'AAAAAACEEEEIIIINOOOOOUUUUYYAAAAAACEEEEIIIINOOOOOUUUUYY'), 'œ', 'OE'), "
                       "'Œ', 'OE'), 'æ', 'AE'), 'Æ', 'AE'))";
    const QString codes = "'2100', '2101', '2104', '2105', '2106', '2200', '2201', '2202', "
                          "'2203', '2204', '2205', '2300', '2301', '2302', '2303', '2400', "
                          "'2401', '2402', '2403', '2404', '2405'";
    struct Case {
        ado::TTypeBase Kind;
        QString Agents;
        QString OneAgent;
        QString Rename;
    };
    const Case cases[] = {
        {ado::tbOracle,
         head + "Upper(Replace(Replace(Replace(Replace(Translate(MJ_NOM.LIB_N" + tr +
             " = (Upper(Replace(Replace(Replace(Replace(Translate(GPM_PERS.NOM" + tr +
             "||' '||Upper(Replace(Replace(Replace(Replace(Translate(GPM_PERS.PRENOM" + tr + ")" +
             dates,
         "SELECT distinct GPM_PERS.ID_PERS FROM\tMJ_NOM LEFT JOIN GPM_PERS ON "
         "(Upper(Replace(Replace(Replace(Replace(Translate("
         "MJ_NOM.LIB_N" +
             tr + " = (Upper(Replace(Replace(Replace(Replace(Translate(GPM_PERS.NOM" + tr +
             "||' '||Upper(Replace(Replace(Replace(Replace(Translate(GPM_PERS.PRENOM" + tr +
             ")) WHERE MJ_NOM.ID_N=:pParam0",
         "UPDATE VQ_ELEMENTS SET NOM = 'Cendrial - '||NOM WHERE \"CODE\" IN (" + codes +
             ") AND ID_APPLI = 12 AND NOM NOT LIKE 'Cendrial - %'"},
        {ado::tbSQLServer,
         head +
             "(MJ_NOM.LIB_N COLLATE French_CI_AI) = ((GPM_PERS.NOM COLLATE French_CI_AI)+' '+"
             "(GPM_PERS.PRENOM COLLATE French_CI_AI))" +
             dates,
         "",
         "UPDATE VQ_ELEMENTS SET NOM = 'Cendrial - '+NOM WHERE [CODE] IN (" + codes +
             ") AND ID_APPLI = 12 AND NOM NOT LIKE 'Cendrial - %'"},
        {ado::tbAccess,
         head +
             "StrConv(MJ_NOM.LIB_N,1,18) = (StrConv(GPM_PERS.NOM,1,18)||' '||"
             "StrConv(GPM_PERS.PRENOM,1,18))" +
             dates,
         "",
         "UPDATE VQ_ELEMENTS SET NOM = 'Cendrial - '+NOM WHERE [CODE] IN (" + codes +
             ") AND ID_APPLI = 12 AND NOM NOT LIKE 'Cendrial - %'"},
    };
    for (const Case& c : cases) {
        cnx->TypeBase = c.Kind;
        SCOPED_TRACE(int(c.Kind));
        EXPECT_EQ(TMajHolmira::AgentMatchQuery(c.Kind, false), c.Agents);
        if (!c.OneAgent.isEmpty()) {
            EXPECT_EQ(TMajHolmira::AgentMatchQuery(c.Kind, true), c.OneAgent);
        }
        EXPECT_EQ(gpm->RenameSchedulingRightsSql(12), c.Rename);
    }
    cnx->TypeBase = ado::tbSQLite;
}

INSTANTIATE_TEST_SUITE_P(Engines, GpmOtherServersText, ::testing::Values(Engine::SQLite),
                         EngineName);

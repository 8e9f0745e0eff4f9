/*
 * Creates the two query generator tables, RQ_ETA and RQ_FIC, and brings them from database version
 * 0 to 4, one method per version. RunUpdate gives the ordered steps to the loop. A step opens its
 * log heading with BeginStep, merges the results of its statements and closes with EndStep, which
 * receives the merged result with the program version and number reached. Results run from 0
 * (done) through 1 (warning) to 2 (error). The order matters: step 3 converts columns that step 1
 * creates, and step 4 puts keys on those same tables.
 */
#include "UMajQuerydesk.h"

#include "UApplications.h"
#include "UDbType.h"
#include "URequete.h"
#include "URunConnexion.h"
#include "UTable.h"

namespace dbupgrade {

// Version 1 gets no text here; versions 3 and 4 share one sentence.
void TMajQuerydesk::AddVersionDescriptions(TDbupgradeApplication& record) {
    const char* structure = "Mise à jour de la structure des données du querydesk";
    AddVersionLines(
        record,
        {{2, {"Mise à jour des données du querydesk"}}, {3, {structure}}, {4, {structure}}});
}

// The namespace must be spelled out: inside the class the plain name finds this one-argument
// member, which hides the free function taking the product code.
quint8 TMajQuerydesk::InstallIfAbsent(const TRunConnexion& run) {
    return dbupgrade::InstallIfAbsent(run, Product().Code);
}

quint8 TMajQuerydesk::RunUpdate() {
    TLoop loop;
    // The 0 is the version before the first listed step, so the position in the list decides the
    // target: a site at 2 resumes with UpdateToVersion3. A new step goes at the end, never in the
    // middle.
    loop.StepFor = StepsFrom<TMajQuerydesk>(
        0, {&TMajQuerydesk::UpdateToVersion1, &TMajQuerydesk::UpdateToVersion2,
            &TMajQuerydesk::UpdateToVersion3, &TMajQuerydesk::UpdateToVersion4});
    return RunLoop(loop);
}

namespace {
// Step 2 spells RQ_FIC out in its SQL text and step 4 builds it into a key name, so changing this
// constant alone is not enough.
const QString rqFic = QStringLiteral("RQ_FIC");
const QString rqEta = QStringLiteral("RQ_ETA");
} // namespace

// A table already there is left as it is, even if it lacks some of these columns. ID_ETAT and
// ID_ENT are declared NOT NULL but get no key before step 4, so duplicate numbers can exist until
// then.
quint8 TMajQuerydesk::UpdateToVersion1() {
    const int heading = BeginStep(QStringLiteral("Initialisation du querydesk version 1"), 1);
    AddApplication(Product().Code, Product().DisplayName);
    quint8 result = 0;
    const QString notNull = QStringLiteral("NOT NULL");
    if (!TableExists(rqEta)) {
        TTable t(rqEta);
        t.AddColumnConstraint(QStringLiteral("ID_ETAT"), TdbType::NumberType(10), notNull);
        t.AddColumn(QStringLiteral("ID_REQ"), TdbType::NumberType(10));
        t.AddColumn(QStringLiteral("DEF_ETA"), TdbType::NumberType(1));
        t.AddColumn(QStringLiteral("STD_ETA"), TdbType::NumberType(1));
        t.AddColumn(QStringLiteral("NOM_ETA"), TdbType::VarCharType(100));
        t.AddColumn(QStringLiteral("IMP_ETA"), TdbType::VarCharType(50));
        t.AddColumn(QStringLiteral("BAC_ETA"), TdbType::VarCharType(50));
        t.AddColumn(QStringLiteral("NBEX_ETA"), TdbType::NumberType(2));
        t.AddColumn(QStringLiteral("ETA_ETA"), TdbType::BlobType());
        t.SetStorage(QStringLiteral("10K"), QStringLiteral("10K"), QStringLiteral("0"));
        result = CreateTable(t);
    }
    SetProgress(25);
    if (!TableExists(rqFic)) {
        TTable t(rqFic);
        t.AddColumn(QStringLiteral("TYP_ENT"), TdbType::VarCharType(1));
        t.AddColumnConstraint(QStringLiteral("ID_ENT"), TdbType::NumberType(10), notNull);
        t.AddColumn(QStringLiteral("BDD_ENT"), TdbType::VarCharType(5));
        t.AddColumn(QStringLiteral("CD_ENT"), TdbType::VarCharType(20));
        t.AddColumn(QStringLiteral("RQNIV_ENT"), TdbType::NumberType(1));
        t.AddColumn(QStringLiteral("TIT_ENT"), TdbType::VarCharType(80));
        t.AddColumn(QStringLiteral("AUT_ENT"), TdbType::VarCharType(30));
        t.AddColumn(QStringLiteral("DTC_ENT"), TdbType::VarCharType(8));
        t.AddColumn(QStringLiteral("MOD_ENT"), TdbType::VarCharType(30));
        t.AddColumn(QStringLiteral("DTM_ENT"), TdbType::VarCharType(8));
        t.AddColumn(QStringLiteral("VER_ENT"), TdbType::VarCharType(8));
        t.AddColumn(QStringLiteral("SIG_ENT"), TdbType::VarCharType(3));
        t.AddColumn(QStringLiteral("CONT_ENT"), TdbType::BlobType());
        t.AddColumn(QStringLiteral("CRC_ENT"), TdbType::NumberType(12));
        t.AddColumn(QStringLiteral("DESC_ENT"), TdbType::VarCharType(200));
        t.SetStorage(QStringLiteral("10K"), QStringLiteral("10K"), QStringLiteral("0"));
        // Merged rather than assigned, so that a failure on RQ_ETA is not hidden by a success on
        // RQ_FIC.
        result = CombineResults(result, CreateTable(t));
    }
    SetProgress(50);
    return EndStep(heading, result, QStringLiteral("01.00.00"), 1);
}

// Deletes the surplus entries of kind 'G', reports them, then adds CONCEPTION_ENT. With G entries
// 5, 9 and 12 the minimum is 5, so 9 and 12 go. Without any G entry the minimum is NULL, the
// comparison holds for no row and nothing is deleted.
quint8 TMajQuerydesk::UpdateToVersion2() {
    const int heading = BeginStep(QStringLiteral("Mise à jour vers la version 2"), 2);
    // One entry of kind 'G' stays: the one with the smallest number. The inner select reads a
    // derived table so that no server refuses a subquery on the table being deleted from.
    const QString further = QStringLiteral(
        " FROM RQ_FIC WHERE TYP_ENT = :pParam0 AND ID_ENT > (SELECT MIN(G.ID_ENT) FROM (SELECT "
        "ID_ENT FROM RQ_FIC WHERE TYP_ENT = :pParam1) G)");
    // The entries that go are named first, so that the report says what the site lost.
    QStringList removed;
    {
        // The block ends the read query before the delete starts on the same table.
        TRequete q(RunConnexion());
        q.ShowErrors = false;
        // The read and the delete share one condition, so the entries named are those the delete
        // aims at; change it in one place for both.
        q.SetSql(QStringLiteral("SELECT ID_ENT, CD_ENT, TIT_ENT") + further +
                 QStringLiteral(" ORDER BY ID_ENT"));
        q.SetParam(QStringLiteral("pParam0"), QStringLiteral("G"));
        q.SetParam(QStringLiteral("pParam1"), QStringLiteral("G"));
        if (q.ExecuteShowErrors(false))
            for (; !q.Eof(); q.Next())
                removed << QStringLiteral("RQ_FIC (entrée de type G supprimée) : ID_ENT = ") +
                               q.FieldValueAt(0).toString() + QStringLiteral(", CD_ENT = ") +
                               q.FieldValueAt(1).toString().trimmed() +
                               QStringLiteral(", TIT_ENT = ") +
                               q.FieldValueAt(2).toString().trimmed();
    }
    // A refused delete gives 1 and not 2: the step goes on and its version is still recorded.
    quint8 result =
        Execute(QStringLiteral("DELETE") + further, {QStringLiteral("G"), QStringLiteral("G")}) ? 0
                                                                                                : 1;
    // Named as removed only once the delete has succeeded; after a failure the entries are still
    // in the table.
    if (result == 0 && !removed.isEmpty()) {
        const int row =
            AddStatusRow(QStringLiteral(" Suppression des entrées de type G en double"));
        AddRowDetail(row, QString::number(removed.size()) +
                              QStringLiteral(" entrée(s) supprimée(s), l'entrée de plus petit "
                                             "numéro restant :"));
        for (const QString& r : removed)
            AddRowDetail(row, r);
        SetRowResult(row, 1);
        // Raised to a warning although nothing failed, because the site lost rows. Entries 9 and
        // 12 give a count of 2 followed by two detail lines.
        result = 1;
    }
    result = CombineResults(
        result, AddColumn(rqFic, QStringLiteral("CONCEPTION_ENT"), TdbType::NumberType(2)));
    AddProgress(10);
    return EndStep(heading, result, QStringLiteral("02.02.00"), 2);
}

// An install from 00 finds STD_ETA already created by step 1, and this still counts as success.
quint8 TMajQuerydesk::UpdateToVersion3() {
    const int heading = BeginStep(QStringLiteral("Mise à jour vers la version 3"), 3);
    quint8 result = AddColumn(rqEta, QStringLiteral("STD_ETA"), TdbType::NumberType(2));
    AddProgress(33);
    // After an error on the column neither conversion is tried, and the step ends with that error.
    if (result != 2) {
        quint8 lob = ConvertColumnToLob(rqFic, QStringLiteral("CONT_ENT"), true, false);
        AddProgress(33);
        // Runs even when the first conversion failed, so one run reports the state of both
        // columns.
        lob =
            CombineResults(lob, ConvertColumnToLob(rqEta, QStringLiteral("ETA_ETA"), true, false));
        AddProgress(33);
        // A conversion that fails is an error: the product stays below this version.
        result = CombineResults(result, lob);
    }
    return EndStep(heading, result, QStringLiteral("02.03.00"), 3, false, true);
}

// The two keys and the index are tried in turn whatever the earlier ones returned. Two entries
// numbered 3 keep PK_RQ_FIC out with a warning; the rows stay and version 4 is recorded all the
// same. Keys and an index that a site already has are accepted.
quint8 TMajQuerydesk::UpdateToVersion4() {
    const int heading = BeginStep(QStringLiteral("Mise à jour vers la version 4"), 4);
    quint8 result = AddPrimaryKey(rqFic, QStringLiteral("ID_ENT"), QStringLiteral("PK_RQ_FIC"));
    AddProgress(33);
    result = CombineResults(
        result, AddPrimaryKey(rqEta, QStringLiteral("ID_ETAT"), QStringLiteral("PK_RQ_ETA")));
    AddProgress(33);
    result = CombineResults(
        result, CreateIndex(QStringLiteral("IDX_ETA_ID_REQ"), rqEta, QStringLiteral("ID_REQ")));
    AddProgress(33);
    return EndStep(heading, result, QStringLiteral("02.04.00"), 4, false, true);
}

} // namespace dbupgrade

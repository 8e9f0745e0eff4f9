// The key-table refresh of the civil-status tables and the data repairs that the step to
// version 31 runs.
#include "UConnexion.h"
#include "UDbServices.h"
#include "UKeyTable.h"
#include "UMajJorvaneV4.h"
#include "URequete.h"
#include "URunConnexion.h"
#include "UStatementGuard.h"
#include "UTableList.h"

#include <memory>
#include <optional>

namespace dbupgrade {

// Each pair is a table and its numeric key column, whose highest value ends up in VQ_PK_TABLE. The
// list is built once, on the first call, and the returned reference stays valid afterwards. A pair
// whose table or column the catalogue lacks stops the grouped refresh for the whole list, not just
// for that table. The names go into SQL as they are, so they must stay fixed identifiers.
const std::vector<std::pair<const char*, const char*>>& TMajJorvaneV4::KeyTablePairs() {
    static const std::vector<std::pair<const char*, const char*>> pairs = {
        {"EC_ACTE", "ID_ACTE"},
        {"EC_ADRESSE", "ID_ADR"},
        {"EC_DECLARANT", "ID_DECLARANT"},
        {"EC_DOC_CPLMT", "ID_CPLMT"},
        {"EC_DOCUMENTS", "ID_DOC"},
        {"EC_EDITIONS", "ID_EDT"},
        {"EC_EDT_CONDITION", "ID_COND"},
        {"EC_EDT_DIFFEREE", "IDENT"},
        {"EC_EXPORT_INSEE", "ID_EXPORT"},
        {"EC_FAM_LIB", "ID_FAM"},
        {"EC_LIB", "ID_LIB"},
        {"EC_MENTIONS", "ID_MENTION"},
        {"EC_OEC", "ID_OEC"},
        {"EC_ORGANISME", "ID_ORGANISME"},
        {"EC_PERS_ACTE", "ID_PERS"},
        {"EC_PV_CLOT_DETAIL", "ID_PV_DETAIL"},
        {"EC_PV_OUVERT_DETAIL", "ID_PV_OUVERT"},
        {"EC_REGISTRE", "ID_REG"},
        {"EC_RUE", "ID_U"},
        {"EC_SCENARIO", "ID_SCN"},
        {"EC_SSTYPE", "ID_STYPE"},
        {"EC_SUIVI_ACTE", "ID_SUIVI"},
        {"EC_TIERS_ACTE", "ID_TIERS"},
        {"EC_TYPE_ACTE", "ID_TACTE"},
        {"INS_COMMUNE", "CD_CO"},
        {"INS_DEPARTEMENT", "CD_DEP"},
        {"INS_PAYS", "CD_PA"},
        {"VQ_HISTO_SITE", "ID_HISTO_SITE"},
        {"VQ_SITE", "ID_SITE"},
        {"QNT_STATUT", "ID_QNTST"},
        {"EC_HISTORIQUE", "ID_HST"},
        {"EC_MENTIONS_SUIVI", "ID_MENTION_SUIVI"}};
    return pairs;
}

namespace {

// The refresh of every table in one deletion and one insertion, where the toolkit's refresh goes
// table by table: the same rows in the key table and the same status row. None (nothing left
// done) in script-only mode, with other tables waiting for a refresh, when a table or its key is
// not in the catalogue read, or when a statement fails: the refresh then goes table by table and
// reports what fails as it always did.
std::optional<quint8> refreshTogether(TMajJorvaneV4& m) {
    const TRunConnexion& run = m.RunConnexion();
    // The pointer tests must come before the catalogue call, which goes through Connexion and
    // Tables. Nothing has been executed or displayed when this returns, so the caller can still
    // take the other path.
    if (m.IsScriptOnly() || !run.Data || !run.Connexion || !run.Connexion->Tables ||
        KeyTableRegistrationCount() > 0 || !run.Connexion->Tables->TableExists("VQ_PK_TABLE"))
        return std::nullopt;
    // Names of the fixed list, each checked by the catalogue before it is written.
    QStringList names, maxima;
    // Both lists are filled in the same pass, so the deletion and the insertion cover the same
    // tables. A column that is missing ends the function before any statement has run.
    for (const auto& [table, key] : TMajJorvaneV4::KeyTablePairs()) {
        const QString t = QString::fromLatin1(table);
        const QString k = QString::fromLatin1(key);
        if (!run.Connexion->Tables->ColumnExists(t, k))
            return std::nullopt;
        names << u'\'' + t + u'\'';
        // Keys of 100000000 and above are left out of the maximum: with keys 5, 12 and 100000003
        // the table gets 12. An empty table, or one with no key under that bound, still yields one
        // row, with a null maximum that the last update turns into 0.
        maxima << QStringLiteral("Select '%1', max(%2) From %1 where %2 < 100000000").arg(t, k);
    }
    // The executed requests are kept so that their trace text can go to the script file only once
    // both have succeeded.
    std::vector<std::unique_ptr<TRequete>> done;
    // The deletion has to run first: the insertion adds a row per table without looking for one
    // already there.
    for (const QString& sql :
         {QStringLiteral("Delete from VQ_PK_TABLE Where TABLENAME IN (") + names.join(u',') + u')',
          QStringLiteral("Insert into VQ_PK_TABLE (TABLENAME, LAST_ID) ") +
              maxima.join(QStringLiteral(" UNION ALL "))}) {
        auto q = std::make_unique<TRequete>(run);
        q->SetSql(sql);
        q->ShowErrors = false;
        StatementGuard guard(run);
        const bool ok = q->Execute();
        guard.Done(ok);
        if (!ok) {
            // The error is taken and dropped, since the caller then goes table by table and that
            // path does its own reporting.
            TakeLastStatementError();
            return std::nullopt;
        }
        done.push_back(std::move(q));
    }
    // The status row appears only after both statements have passed. Added earlier, it would stay
    // on display next to the rows of the table-by-table refresh.
    const int row = TMaj::AddStatusRow(QStringLiteral("Mise à jour de la table des clés :"));
    m.SetRowProgress(row, 0);
    if (!m.ScriptFile.isEmpty())
        for (const auto& q : done)
            Services().AppendScriptLine(m.ScriptFile, q->GetTraceText());
    TRequete fix(run);
    // This covers the whole of VQ_PK_TABLE, not only the tables in the list. From here on a
    // failure gives 2 instead of no value, so it is reported and does not start the other path.
    fix.SetSql(QStringLiteral("Update VQ_PK_TABLE set LAST_ID = 0 where LAST_ID is Null"));
    StatementGuard guard(run);
    const bool ok = fix.ExecuteScript(false, m.ScriptFile, m.StatementNumber);
    guard.Done(ok);
    m.SetRowProgress(row, 100);
    TMaj::SetRowResult(row, ok ? 0 : 2);
    return quint8(ok ? 0 : 2);
}

} // namespace

quint8 TMajJorvaneV4::RefreshKeyTable() {
    // A value of 2 counts as an answer too: only an empty optional leads to the table-by-table
    // refresh.
    if (const std::optional<quint8> together = refreshTogether(*this))
        return *together;
    // The pairs are registered first, then handled by a single RefreshKeyTables call, together
    // with whatever was registered before; that is why the grouped path declines when
    // registrations are pending.
    for (const auto& [table, key] : KeyTablePairs())
        RegisterKeyTable(QString::fromLatin1(table), QString::fromLatin1(key));
    return RefreshKeyTables(*this);
}

namespace {

// One statement of a repair: the two error lines under the row on a failure.
bool repairStatement(TMaj& self, int row, const QString& sql, const QVariantList& values = {}) {
    // The values fill :pParam0, :pParam1 and so on, in list order. The caller keeps the status row
    // and must still set its result, as only the error lines are added here.
    if (self.Execute(sql, values))
        return true;
    TMaj::AddErrorDetails(row);
    return false;
}

// Handles a repair made of one statement from start to finish: it adds the row, runs the statement
// and closes the row with 0 or 2. It opens no transaction of its own.
quint8 oneStatement(TMaj& self, const QString& caption, const QString& sql,
                    const QVariantList& values = {}) {
    const int row = TMaj::AddStatusRow(caption);
    const quint8 result = repairStatement(self, row, sql, values) ? 0 : 2;
    TMaj::SetRowResult(row, result);
    return result;
}

// The rows of a read on the main connection; false when it fails.
bool readColumn(const TRunConnexion& run, const QString& sql, QVariantList& values) {
    // Clearing first means that a failed read leaves an empty list, not the values of an earlier
    // call. Only the first column is kept, and nothing is written under a status row, so a caller
    // that wants error lines adds them itself.
    values.clear();
    TRequete q(run);
    q.SetSql(sql);
    q.ShowErrors = false;
    StatementGuard guard(q);
    const bool ok = q.Execute();
    guard.Done(ok);
    if (!ok)
        return false;
    for (; !q.Eof(); q.Next())
        values << q.FieldValueAt(0);
    return true;
}

// Turns a key into plain digits whatever type the driver returned: 12.0 becomes "12". A null or
// non-numeric value becomes "0". Since the result holds only a number, it can be joined into SQL
// without quotes.
QString keyText(const QVariant& v) {
    return QString::number(qlonglong(v.toString().toDouble()));
}

} // namespace

quint8 TMajJorvaneV4::MoveNoticeMentions() {
    const int row =
        AddStatusRow(QStringLiteral(" Déplacement des mentions des suivis de dossiers"));
    jorvanev4::TTransaction tx(RunConnexion());
    quint8 result = 0;
    if (IsScriptOnly()) {
        // The script's base gets the table from an earlier step of the same script: the copy
        // is written as one statement that numbers the rows in the same order.
        result = repairStatement(*this, row,
                                 QStringLiteral("INSERT INTO EC_MENTIONS_SUIVI (ID_MENTION_SUIVI, "
                                                "ID_EC_SUIVI_ACTE, ID_MENTION, DT_APPOSITION, "
                                                "EXTERN_TYPE) SELECT ROW_NUMBER() OVER (ORDER BY "
                                                "ID_EC_SUIVI_ACTE, ID_MENTION), ID_EC_SUIVI_ACTE, "
                                                "ID_MENTION, DT_APPOSITION, TYPE_PFECD FROM "
                                                "EC_ECD_MENTIONS"))
                     ? 0
                     : 2;
        SetRowResult(row, result);
        return result;
    }
    // The sort decides the new keys, because the rows are numbered in reading order. It must stay
    // the same as the ROW_NUMBER order of the script statement, or the two modes would number
    // differently.
    TRequete q(RunConnexion());
    q.SetSql(QStringLiteral("SELECT ID_EC_SUIVI_ACTE, ID_MENTION, DT_APPOSITION, TYPE_PFECD FROM "
                            "EC_ECD_MENTIONS ORDER BY ID_EC_SUIVI_ACTE, ID_MENTION"));
    q.ShowErrors = false;
    bool read = false;
    {
        // The inner block ends this guard as soon as the read is settled, before the insertions
        // start.
        StatementGuard guard(RunConnexion());
        read = q.Execute();
        guard.Done(read);
    }
    if (!read) {
        result = 2;
    } else {
        // All rows are copied to memory and the query is closed before the first insertion, so no
        // read is open on the connection while it is being written to.
        std::vector<QVariantList> rows;
        for (; !q.Eof(); q.Next())
            rows.push_back(
                {q.FieldValueAt(0), q.FieldValueAt(1), q.FieldValueAt(2), q.FieldValueAt(3)});
        q.Close();
        // Keys start at 1 without a look at what EC_MENTIONS_SUIVI holds, so the copy expects a
        // table without rows. Source pairs 7/3, 7/9 and 8/1 become keys 1, 2 and 3.
        int number = 0;
        for (const QVariantList& r : rows) {
            ++number;
            // A null stays null in the copy; a plain toString would turn it into an empty text.
            auto text = [](const QVariant& v) {
                return v.isValid() && !v.isNull() ? QVariant(v.toString()) : QVariant();
            };
            if (!repairStatement(*this, row,
                                 QStringLiteral("INSERT INTO EC_MENTIONS_SUIVI (ID_MENTION_SUIVI, "
                                                "ID_EC_SUIVI_ACTE, ID_MENTION, DT_APPOSITION, "
                                                "EXTERN_TYPE) VALUES (:pParam0, :pParam1, "
                                                ":pParam2, :pParam3, :pParam4)"),
                                 {number, keyText(r[0]), keyText(r[1]), text(r[2]), text(r[3])})) {
                // The first failed insertion ends the copy, and the transaction is then closed
                // with 2.
                result = 2;
                break;
            }
        }
    }
    tx.End(result);
    SetRowResult(row, result);
    return result;
}

quint8 TMajJorvaneV4::SetNoticeResponseStatus() {
    const int row = AddStatusRow(QStringLiteral(" Mise à jour des statuts des réponses Comedec"));
    quint8 result = 0;
    // The first update writes 100 whatever the status was, for sent type 5 rows whose act is null
    // or 0. The second only fills statuses that are still null, so it leaves the 100s alone. It
    // does not run if the first one fails.
    if (!repairStatement(*this, row,
                         QStringLiteral("Update EC_ECD set STATUT_REPONSE = 100 Where "
                                        "ID_EC_SUIVI_ACTE in (Select ID_SUIVI From EC_SUIVI_ACTE "
                                        "Where (ID_ACTE is Null or ID_ACTE = 0) and TYPE_SUIVI = 5 "
                                        "and (DT_ENVOI is not null and DT_ENVOI <> ''))")) ||
        !repairStatement(*this, row,
                         QStringLiteral("Update EC_ECD set STATUT_REPONSE = 0 Where "
                                        "STATUT_REPONSE is Null")))
        result = 2;
    SetRowResult(row, result);
    return result;
}

// The insertions of MoveNoticeMentions do not write SELECTED, so this has to run after them to
// reach the copied rows.
quint8 TMajJorvaneV4::SelectTrackedMentions() {
    return oneStatement(*this, QStringLiteral(" Mise à jour des mentions des réponses Comedec"),
                        QStringLiteral("Update EC_MENTIONS_SUIVI set SELECTED = 1"));
}

// The number of statements tells the caller what to do. A single one numbers the rows directly;
// with two, the first creates TBL_TEMP with the computed numbers and the second copies them back
// by matching act, date and time.
QStringList TMajJorvaneV4::HistoryNumberingStatements(ado::TTypeBase kind) {
    switch (kind) {
    // ROWNUM gives 1 to n in the order in which the update meets the rows, which is not tied to
    // act or date.
    case ado::tbOracle:
        return {QStringLiteral("Update EC_HISTORIQUE set ID_HST = ROWNUM")};
    case ado::tbSQLServer:
        return {
            QStringLiteral("SELECT H1.ID_ACTE as ID_ACT, H1.DATE_HST as DT, H1.HEURE_HST as HR, "
                           "ROW_NUMBER() OVER (ORDER BY H1.ID_ACTE + H1.DATE_HST + "
                           "H1.HEURE_HST) AS CALC_ID into TBL_TEMP FROM EC_HISTORIQUE AS H1"),
            QStringLiteral("Update EC_HISTORIQUE set ID_HST = T.CALC_ID FROM TBL_TEMP T WHERE "
                           "(ID_ACTE = T.ID_ACT) and (DATE_HST = T.DT) and (HEURE_HST = "
                           "T.HR)")};
    // The & operator joins the three parts as text and takes a null as empty. Each row's number is
    // the count of rows whose joined text is not greater than its own.
    case ado::tbAccess:
        return {
            QStringLiteral("SELECT H1.ID_ACTE as ID_ACT, H1.DATE_HST as DT, H1.HEURE_HST as HR, "
                           "(Select count(*) from EC_HISTORIQUE H2 where (H2.ID_ACTE & "
                           "H2.DATE_HST & H2.HEURE_HST) <= (H1.ID_ACTE & H1.DATE_HST & "
                           "H1.HEURE_HST)) AS CALC_ID into TBL_TEMP FROM EC_HISTORIQUE AS H1"),
            QStringLiteral("Update EC_HISTORIQUE H inner join TBL_TEMP T on (H.ID_ACTE = "
                           "T.ID_ACT) and (H.DATE_HST = T.DT) and (H.HEURE_HST = T.HR) set "
                           "H.ID_HST = T.CALC_ID")};
    // Joined texts a, b, b, c get 1, 3, 3, 4: equal rows share the highest rank of their group.
    // The order is that of text, not of numbers, so act 10 comes before act 9.
    default: {
        // The same rank on the other kinds: the count of rows whose act, date and time joined as
        // text (a missing part as an empty text) sort at or before the row's own, its equals
        // included; counted in one sorted pass rather than a count over the table for each row.
        const QString create = QStringLiteral(
            "CREATE TABLE TBL_TEMP AS SELECT H1.ID_ACTE as ID_ACT, H1.DATE_HST as DT, H1.HEURE_HST "
            "as HR, COUNT(*) OVER (ORDER BY COALESCE(CAST(H1.ID_ACTE AS VARCHAR(20)), '') || "
            "COALESCE(H1.DATE_HST, '') || COALESCE(H1.HEURE_HST, '')) AS CALC_ID FROM "
            "EC_HISTORIQUE H1");
        // PostgreSQL takes the UPDATE with a FROM clause; the remaining kinds get the same match
        // as a subquery evaluated for each history row.
        const QString update =
            kind == ado::tbPostGre
                ? QStringLiteral("Update EC_HISTORIQUE set ID_HST = T.CALC_ID FROM TBL_TEMP T "
                                 "WHERE (EC_HISTORIQUE.ID_ACTE = T.ID_ACT) and "
                                 "(EC_HISTORIQUE.DATE_HST = T.DT) and (EC_HISTORIQUE.HEURE_HST = "
                                 "T.HR)")
                : QStringLiteral("Update EC_HISTORIQUE set ID_HST = (SELECT T.CALC_ID FROM "
                                 "TBL_TEMP T WHERE (EC_HISTORIQUE.ID_ACTE = T.ID_ACT) and "
                                 "(EC_HISTORIQUE.DATE_HST = T.DT) and (EC_HISTORIQUE.HEURE_HST = "
                                 "T.HR))");
        return {create, update};
    }
    }
}

quint8 TMajJorvaneV4::NumberActHistory() {
    const int row = AddStatusRow(QStringLiteral(" Mise à jour de l'historique des actes"));
    if (!repairStatement(*this, row, QStringLiteral("Update EC_HISTORIQUE set ID_TMODULE = 1"))) {
        SetRowResult(row, 2);
        return 2;
    }
    quint8 result = 0;
    const QStringList statements = HistoryNumberingStatements(Kind());
    if (statements.size() == 1) {
        if (!repairStatement(*this, row, statements.front()))
            result = 2;
    } else {
        // Dropped beforehand as well, because a table left by an interrupted run would make the
        // creation fail.
        DropTable(QStringLiteral("TBL_TEMP"));
        if (!repairStatement(*this, row, statements[0])) {
            result = 2;
        } else {
            if (!repairStatement(*this, row, statements[1]))
                result = 2;
            // Reached whether or not the update succeeded, so the work table does not outlive the
            // step.
            DropTable(QStringLiteral("TBL_TEMP"));
        }
    }
    // The numbering has changed the highest ID_HST, so the last key recorded for EC_HISTORIQUE
    // must be refreshed. After a failure the recorded key is left as it was.
    if (result != 2) {
        RegisterKeyTable(QStringLiteral("EC_HISTORIQUE"), QStringLiteral("ID_HST"));
        result = CombineResults(result, RefreshKeyTables(*this));
    }
    SetRowResult(row, result);
    return result;
}

// Pairs mentions with history rows by rank, the latest with the latest, since no shared column
// links them beyond the act. It stores ID_HST values, so NumberActHistory must have run before.
quint8 TMajJorvaneV4::LinkMentionsToHistory() {
    const int row = AddStatusRow(QStringLiteral(" Mise à jour de l'historique lié aux mentions"));
    jorvanev4::TTransaction tx(RunConnexion());
    quint8 result = 0;
    // In this form a mention without a history row of the same rank gets a null ID_HISTO, as the
    // subquery then returns nothing.
    if (IsScriptOnly()) {
        // The history keys are numbered by the script itself: the pairing is written as one
        // statement, the k-th latest mention of an act on its k-th latest history row.
        result =
            repairStatement(
                *this, row,
                QStringLiteral(
                    "UPDATE EC_MENTIONS SET ID_HISTO = (SELECT H.ID_HST FROM (SELECT ID_HST, "
                    "ID_ACTE, ROW_NUMBER() OVER (PARTITION BY ID_ACTE ORDER BY DATE_HST DESC, "
                    "HEURE_HST DESC) AS RN FROM EC_HISTORIQUE) H, (SELECT ID_MENTION, ID_ACTE, "
                    "ROW_NUMBER() OVER (PARTITION BY ID_ACTE ORDER BY NUM_ORD DESC) AS RN FROM "
                    "EC_MENTIONS) M WHERE M.ID_MENTION = EC_MENTIONS.ID_MENTION AND H.ID_ACTE = "
                    "M.ID_ACTE AND H.RN = M.RN)"))
                ? 0
                : 2;
        tx.End(result);
        SetRowResult(row, result);
        return result;
    }
    QVariantList acts;
    if (!readColumn(RunConnexion(),
                    QStringLiteral("SELECT ID_ACTE FROM EC_HISTORIQUE GROUP BY ID_ACTE"), acts)) {
        result = 2;
    } else {
        // Acts come from the history, so an act that has mentions but no history row is not
        // visited.
        for (const QVariant& a : acts) {
            const QString act = keyText(a);
            QVariantList mentions, history;
            if (!readColumn(RunConnexion(),
                            QStringLiteral("SELECT ID_MENTION FROM EC_MENTIONS WHERE ID_ACTE = ") +
                                act + QStringLiteral(" ORDER BY NUM_ORD DESC"),
                            mentions) ||
                !readColumn(RunConnexion(),
                            QStringLiteral("SELECT ID_HST FROM EC_HISTORIQUE WHERE ID_ACTE = ") +
                                act + QStringLiteral(" ORDER BY DATE_HST DESC, HEURE_HST DESC"),
                            history)) {
                // readColumn reports nothing itself, so the error lines are added here;
                // repairStatement below adds its own.
                AddErrorDetails(row);
                result = 2;
                break;
            }
            // The shorter list sets the limit. With mentions ordered 3, 2, 1 and two history rows,
            // mention 3 gets the latest row, mention 2 the one before, and mention 1 keeps its
            // ID_HISTO.
            for (int i = 0; i < history.size() && i < mentions.size(); ++i)
                if (!repairStatement(*this, row,
                                     QStringLiteral("UPDATE EC_MENTIONS SET ID_HISTO = :pParam0 "
                                                    "WHERE ID_MENTION = :pParam1"),
                                     {history[i], mentions[i]})) {
                    result = 2;
                    break;
                }
        }
    }
    tx.End(result);
    SetRowResult(row, result);
    return result;
}

quint8 TMajJorvaneV4::ResetLabelSites() {
    // Only the labels without a site: on a rerun the sites' own wordings keep their site.
    return oneStatement(*this, QStringLiteral(" Mise à jour du site des libellés"),
                        QStringLiteral("Update EC_LIB set ID_SITE = 0 Where ID_SITE is Null"));
}

// An act belongs to a commune through its register, hence the subquery. Only null places are
// filled: an empty text is left alone, and a second call does not overwrite a place already set.
quint8 TMajJorvaneV4::FillMissingEventPlaces(const QString& place, int communeId) {
    return oneStatement(*this, QStringLiteral(" Mise à jour des lieux d'événements manquants"),
                        QStringLiteral("UPDATE EC_ACTE SET COM_EVN = :pParam0 WHERE COM_EVN IS "
                                       "NULL AND ID_REGISTRE IN (SELECT ID_REG FROM EC_REGISTRE "
                                       "WHERE ID_COMMUNE = :pParam1)"),
                        {place, communeId});
}

} // namespace dbupgrade

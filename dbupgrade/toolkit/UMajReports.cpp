/*
 * Executes statements under a guard with their error messages off, and builds on that to add a
 * report definition to a product's table. AddReportRow looks the code up, inserts a missing report
 * under the next NUM_ED through RunScriptWrite, and closes its status row with the result.
 * RunQuiet leaves the error in place for AddErrorDetails, while RunQuietForgotten takes it away.
 */
#include "UMajReports.h"

#include "UMaj.h"
#include "URequete.h"
#include "URunConnexion.h"
#include "UStatementGuard.h"

namespace dbupgrade {

// ShowErrors is switched off on the caller's query and not restored here.
bool RunQuiet(database::TRequete& q) {
    q.ShowErrors = false;
    StatementGuard guard(q);
    const bool ok = q.ExecuteShowErrors(false);
    guard.Done(ok);
    return ok;
}

bool RunQuietForgotten(database::TRequete& q) {
    const bool ok = RunQuiet(q);
    if (!ok)
        database::TakeLastStatementError();
    return ok;
}

bool RunScriptWrite(database::TRequete& q, const QString& scriptFile) {
    q.ShowErrors = false;
    StatementGuard guard(q);
    const bool ok = q.ExecuteScript(false, scriptFile, 0);
    guard.Done(ok);
    return ok;
}

// The table name is joined into the SQL because an identifier cannot be bound; the report's own
// values all go through parameters.
quint8 AddReportRow(const TRunConnexion& run, const QString& table, const TReportRow& r,
                    const QString& scriptFile) {
    const int row = TMaj::AddStatusRow(QStringLiteral(" Ajout de l'état : ") + r.Title +
                                       QStringLiteral(" ( ") + r.Code + QStringLiteral(" )"));
    quint8 result = 0;
    bool found = false;
    {
        // The lookup has a block of its own, so its query is destroyed before the insert begins.
        TRequete q(run);
        q.SetSql(QStringLiteral("SELECT CODE FROM ") + table +
                 QStringLiteral(" WHERE CODE = :pCODE"));
        q.SetParam(QStringLiteral("pCODE"), r.Code);
        if (!RunQuiet(q)) {
            TMaj::AddErrorDetails(row);
            result = 2;
        } else {
            // A code already there is left untouched: its title, printer and other columns are not
            // brought up to date, and the result is 0.
            found = !q.Eof();
        }
    }
    if (!found) {
        TRequete q(run);
        q.SetSql(QStringLiteral("INSERT INTO ") + table +
                 QStringLiteral(
                     " (NUM_ED, FAMILLE, CODE, NM_ED, NM_ETAT, NM_IMP, BAC, NB_ED, LOGO_ED, "
                     "UTILISE, TYPE_ED, TYPE, MODIF) VALUES (:pNUM, :pFAMILLE, :pCODE, :pNM_ED, "
                     ":pNM_ETAT, :pNM_IMP, :pBAC, :pNB_ED, :pLOGO, :pUTILISE, :pTYPE_ED, :pTYPE, "
                     ":pMODIF)"));
        // The key is asked for only when a row is to be added, just before the insert that uses
        // it.
        q.SetParam(QStringLiteral("pNUM"), TMaj::NextKey(run, table, QStringLiteral("NUM_ED")));
        q.SetParam(QStringLiteral("pFAMILLE"), r.Family);
        q.SetParam(QStringLiteral("pCODE"), r.Code);
        q.SetParam(QStringLiteral("pNM_ED"), r.Title);
        q.SetParam(QStringLiteral("pNM_ETAT"), r.File);
        q.SetParam(QStringLiteral("pNM_IMP"), r.Printer);
        q.SetParam(QStringLiteral("pBAC"), r.Tray);
        q.SetParam(QStringLiteral("pNB_ED"), r.Copies);
        q.SetParam(QStringLiteral("pLOGO"), r.Logo);
        q.SetParam(QStringLiteral("pUTILISE"), r.Used);
        q.SetParam(QStringLiteral("pTYPE_ED"), r.EditionType);
        q.SetParam(QStringLiteral("pTYPE"), r.Type);
        q.SetParam(QStringLiteral("pMODIF"), r.Modifiable);
        if (!RunScriptWrite(q, scriptFile)) {
            TMaj::AddErrorDetails(row);
            result = 2;
        }
    }
    TMaj::SetRowResult(row, result);
    return result;
}

} // namespace dbupgrade

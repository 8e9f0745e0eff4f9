#pragma once
// What the updaters share to add their report definitions: a statement run quietly, a write whose
// statement goes to the step's script, and a report row added once to a product's report table.

#include <QString>

namespace database {
class TRequete;
}

namespace dbupgrade {

class TRunConnexion;

// Runs a statement without showing its error; false on an error.
bool RunQuiet(database::TRequete& q);
// The same for a read whose failure the caller answers another way (one row at a time): its
// error is not kept for a later row either.
bool RunQuietForgotten(database::TRequete& q);
// Runs a write without showing its error, its statement written to the script file; false on
// an error.
bool RunScriptWrite(database::TRequete& q, const QString& scriptFile);

// A report definition of a product's report table.
struct TReportRow {
    QString Family, Code, Title, File, Printer, Tray;
    int Copies = 1;
    QString Logo, Used, EditionType, Type, Modifiable;
};

// Adds the report to the table (NUM_ED, FAMILLE, CODE, NM_ED, NM_ETAT, NM_IMP, BAC, NB_ED,
// LOGO_ED, UTILISE, TYPE_ED, TYPE, MODIF) under the next NUM_ED when no row has its code, under
// the status row " Ajout de l'état : <title> ( <code> )"; 2 on an error, its details under the
// row. The table is the product's own name, never outside input.
quint8 AddReportRow(const TRunConnexion& run, const QString& table, const TReportRow& report,
                    const QString& scriptFile);

} // namespace dbupgrade

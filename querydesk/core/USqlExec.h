#pragma once
// The one routine through which querydesk runs its SQL texts (list reads excepted): a shared
// query of the program's connection, driven by an action word. A database error is written to
// the log with the statement, shown as "Erreur lors de l'exécution de la requête", and the
// routine answers false; the caller decides what follows.

#include "AdoQuery.h"

#include <QString>

namespace ado {
class Connection;
}

namespace querydesk {

class TCommObj;

class TSqlExec {
public:
    explicit TSqlExec(ado::Connection& connection, QString logFolder = {});

    ado::Query SqlExec;
    QString LastError;

    // Actions, case-sensitive: "Open" (first row), "Edit" (first row in edit mode), "Exec",
    // "Post" (posts the edit, closes), "Close"; any other does nothing. An empty sql keeps the
    // query's text.
    bool RunSql(const QString& sql, const QString& action);
    // "Exec" of one statement, for the routines that take a runner.
    bool Exec(const QString& sql) { return RunSql(sql, "Exec"); }

private:
    QString m_logFolder;
};

// The values already present for a name, as a values list shows them: its pick-list statement
// run on the shared query, each first column in display form (dates cut to their first ten
// characters), empty texts left out. Empty when the statement failed.
QStringList PickListValues(TSqlExec& exec, const TCommObj& name);

} // namespace querydesk

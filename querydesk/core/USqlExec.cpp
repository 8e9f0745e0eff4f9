/*
 * Runs SQL texts on one shared query and turns a database exception into a log entry, a message
 * and a false result. RunSql replaces the query's text only when given one, so a later call with
 * an empty text acts on the statement set before. PickListValues builds on it: it opens a
 * statement, walks the rows and closes the query again.
 */
#include "USqlExec.h"

#include "AdoConnection.h"
#include "URuntime.h"
#include "UReqStruct.h"
#include "AdoFields.h"

namespace querydesk {

TSqlExec::TSqlExec(ado::Connection& connection, QString logFolder)
    : SqlExec(connection), m_logFolder(std::move(logFolder)) {}

bool TSqlExec::RunSql(const QString& sql, const QString& action) {
    try {
        if (!sql.isEmpty()) {
            SqlExec.close();
            SqlExec.setSql(sql);
        }
        if (action == "Open") {
            SqlExec.close();
            SqlExec.open();
            SqlExec.first();
        } else if (action == "Edit") {
            SqlExec.close();
            SqlExec.open();
            SqlExec.first();
            SqlExec.edit();
        } else if (action == "Exec") {
            SqlExec.close();
            SqlExec.execSql();
            SqlExec.close();
        } else if (action == "Post") {
            // The pending edit lives in the open query, so "Post" needs an empty sql: a text would
            // close the query before this line.
            SqlExec.post();
            SqlExec.close();
        } else if (action == "Close") {
            SqlExec.close();
        }
        return true;
    } catch (const std::exception& e) {
        LastError = QString::fromUtf8(e.what());
        // This close can throw too; caught here, it cannot keep the first error from being logged
        // and shown.
        try {
            SqlExec.close();
        } catch (const std::exception&) {
        }
        WriteLog(LastError, SqlExec.sql(), m_logFolder);
        ShowMessageText(TMessageKind::Error, QString::fromUtf8("Erreur lors de l'exécution de la requête"),
                        LastError);
        return false;
    }
}

QStringList PickListValues(TSqlExec& exec, const TCommObj& name) {
    QStringList values;
    if (!exec.RunSql(name.PickListSql(), "Open"))
        return values;
    try {
        for (; !exec.SqlExec.eof(); exec.SqlExec.next()) {
            QString v = name.ForDisplay(exec.SqlExec.field(0).asString());
            if (name.IsDate)
                v = v.left(10);
            if (!v.isEmpty())
                values << v;
        }
    } catch (const std::exception& e) {
        // A failure between rows goes into LastError alone, and the values read so far are
        // returned.
        exec.LastError = QString::fromUtf8(e.what());
    }
    exec.RunSql({}, "Close");
    return values;
}

} // namespace querydesk

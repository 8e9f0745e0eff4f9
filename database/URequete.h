#pragma once
// The statement object through which the engine and every updater run their SQL: one statement
// at a time on the main connection (or on a connection component's connection). It classifies
// the statement by its first word, translates it for Oracle and PostgreSQL (schema prefix,
// positional parameters), binds parameters, runs it, gives access to rows and fields, and writes
// it with its values to the SQL trace, the step's script file and, in script-only mode, to the
// DDL/DML script pair instead of the database. Failures are logged and, when asked, shown; no
// operation raises for a database error.

#include "AdoKinds.h"
#include "AdoQuery.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

class QIODevice;

namespace ado {
class Connection;
}
namespace commun {
class TAdoCnx;
}

namespace database {

class cConnexion;

// Script-only state shared with the updater base class (which clears it when it closes a
// step's script file) and cleared at program end.
extern QString CurrentDdlScript;
extern QString CurrentDmlScript;
extern int CurrentScriptPart;

class TRequete {
public:
    // On the main connection of a connection object's data module, translated for its kind and
    // schema.
    explicit TRequete(const cConnexion& connexion, const QString& sql = {});
    // On a connection component's connection, untranslated (no kind, no schema).
    explicit TRequete(commun::TAdoCnx& component, const QString& sql = {}); // CreateOnConnection
    ~TRequete();
    TRequete(const TRequete&) = delete;
    TRequete& operator=(const TRequete&) = delete;

    // Fields, in the order the callers know them.
    QString Sql;
    bool ShowErrors = true;
    QString ScriptFile;
    int StatementNumber = 0;
    quint8 Kind = 7;
    std::unique_ptr<ado::Query> Query;
    int RecordCount = 0;
    int RowsAffected = -1; // by the last statement without rows run; -1 when unknown
    QStringList ParamTexts;

    void SetSql(const QString& text);
    void SetSqlRaw(const QString& text);
    void ClassifyStatement();

    void SetParam(const QString& name, const QVariant& value, bool showMissing = true);
    // False when the parameter is missing or the file cannot be read whole.
    bool SetParamFromFile(const QString& name, const QString& path, bool showMissing = true);
    void SetParamFromStream(const QString& name, QIODevice& stream, bool showMissing = true);
    bool CheckParam(const QString& name, bool showMissing = true);
    QString GetParamText() const;
    QString GetTraceText() const;

    bool Execute();
    bool ExecuteSql(const QString& text);
    bool ExecuteSqlShowErrors(const QString& text, bool showErrors);
    bool ExecuteToScript(const QString& text, const QString& scriptFile, int number);
    bool ExecuteSqlToScript(const QString& text, bool showErrors, const QString& scriptFile,
                            int number);
    bool ExecuteShowErrors(bool showErrors);
    bool ExecuteScript(bool showErrors, const QString& scriptFile, int number);

    // Runs kept for one round trip: AddBatch keeps the statement with its current values as
    // one run; ExecuteBatch runs them all in order, writing each run to the SQL trace and the
    // script file and reporting a failure as Execute does, for the run that failed (the runs
    // after it neither run nor are written). CanBatch is false where Execute must run each
    // statement itself: script-only mode, a statement of rows, a simulated failure.
    bool CanBatch() const;
    // The parameters and their lines cleared, the text kept: the next run's values are bound
    // anew, as after SetSql with the same text.
    void ClearParams();
    void AddBatch();
    // Sets RowsAffected to the rows all the runs changed (-1 when they failed).
    bool ExecuteBatch();
    // Statements without parameters, each as SetSql left it, run in order as Execute runs each
    // but in one round trip where their connection can group them (see
    // ado::Connection::executeGroup), each under its own savepoint `savepoint`. Returns how
    // many were dealt with: all, or up to the one that failed (*failedRun, reported as Execute
    // reports it; -1 when none did); 0 when they cannot go so, nothing run or written.
    static size_t ExecuteGroup(const std::vector<TRequete*>& statements, const QString& savepoint,
                               qsizetype* failedRun);
    // The place of the run that failed in the last ExecuteBatch; -1 when none did.
    qsizetype BatchFailedRun = -1;
    // Cleared when a failed batch is undone and its caller runs the rows again one by one,
    // which write their own script lines: the failed batch then writes none.
    bool ScriptOfFailedBatch = true;

    void Close();
    bool IsOpen() const;
    void First();
    void Next();
    bool Eof() const;
    int RecNo() const;
    QVariant FieldValue(const QString& name) const; // invalid (Unassigned) for Null
    QVariant FieldValueAt(int index) const;
    std::optional<ado::Field> FieldByIndex(int index) const;
    std::optional<ado::Field> FieldByName(const QString& name) const; // throws for a missing name
    int FieldCount() const;
    QString FieldName(int index) const;
    void Edit();
    void Insert();
    void SetFieldValue(const QString& name, const QVariant& value);
    void Post();

    bool IsScriptOnly() const;
    void CaptureStatement();
    void WriteCommit(bool skipScriptFile);
    void ShowError(const QString& text, const QString& title = {}) const;

    // Statement translation for Oracle and PostgreSQL (uses the connection's schema prefix).
    QString QualifyStatement(const QString& text) const;
    QString QualifySelect(const QString& text) const;
    QString QualifyInsert(const QString& text) const;
    QString QualifyUpdate(const QString& text) const;
    QString QualifyDelete(const QString& text) const;
    QString QualifyDrop(const QString& text) const;
    QString QualifyTruncate(const QString& text) const;
    static QString ToPositionalParams(const QString& text);

    // The same translations with an explicit prefix and kind (no connection needed).
    static quint8 ClassifyText(const QString& text);
    static QString QualifyWith(const QString& text, quint8 kind, const QString& prefix);
    static QString QualifySelectWith(const QString& text, const QString& prefix);

protected:
    // On this connection, translated for the connection object when one is given: for a
    // program's statement object on its own run's objects.
    TRequete(ado::Connection& connection, const cConnexion* connexion, const QString& sql);

private:
    void CreateQuery(ado::Connection& connection);
    ado::TTypeBase TypeBase() const;
    QString Prefix() const;
    void QueryPostError(const QString& message);
    void NoteMessages();
    // The parameter a value goes to: a new one of that type when parameters are positional,
    // else the named one (null when missing).
    ado::Parameter* ParamFor(const QString& name, ado::DataType positionalType, int size,
                             bool showMissing);

    // The line of ParamTexts of each name, kept with the lines' count it was made for.
    void IndexParamLines();
    void AddParamLine(const QString& line);
    void AddParamLine(const QString& line, const QString& key); // key: the name case-folded
    QHash<QString, int> paramLines_;
    qsizetype paramLinesCount_ = 0;
    bool paramsPositional_ = false;
    bool placesTranslated_ = false; // Sql holds "?" places in place of the names
    const cConnexion* connexion_ = nullptr; // none on a component's connection
    qint64 lastMessageTime_ = 0;
    // Script-only mode: a read of the live database that failed on a table or column that the
    // scripts of earlier steps create; it answers as an empty result.
    bool readSkipped_ = false;
    // The "?" places of the translated text placesText_, for the script lines.
    mutable QString placesText_;
    mutable std::vector<qsizetype> places_;
    // Each run kept: the parameters' text for the SQL trace, the statement's for the script.
    std::vector<std::pair<QString, QString>> batchTraces_;
};

// The transaction that a step runs in was ended (SQLite) or failed (PostgreSQL) by the engine
// itself: whatever the step would run next would go to the database outside it, or be refused.
// Raised by the statement object so that the step stops at once; Cause is the engine's text of
// the error that ended it.
class EStepTransactionLost : public std::runtime_error {
public:
    explicit EStepTransactionLost(const QString& cause)
        : std::runtime_error(cause.toStdString()), Cause(cause) {}
    QString Cause;
};

// Steps running (the engine's version steps); script-only mode skips their reads of what the
// earlier steps' scripts create.
extern int StepsRunning;

// The engine's text of the last failed statement not yet shown in a report row; cleared by the
// call.
QString TakeLastStatementError();
void NoteStatementError(const QString& engineText);
// Called with the text of every statement other than a read, before it runs (or is written to
// a script): a caller keeping what it read of a table learns that the table may have changed.
void WatchWrites(std::function<void(const QString& sql)> watcher);
// The cause of an engine error said in French when the user can act on it (a full disk, a lost
// connection, a timeout, a file locked by another program or read only), else empty.
QString FrenchCauseOf(const QString& engineText);

// Smallest value that is not 0 of a list of positions (1-based), 0 when all are 0.
int SmallestPosition(std::initializer_list<int> positions);

} // namespace database

#pragma once
// The base class of every product updater: the state of one product's update (versions, the
// script file of the current step, the objects created), its rows in the log list, the
// three-valued result of every operation, the version bookkeeping in the application table,
// and the toolkit through which the steps change the schema, the rights and the data. Every
// toolkit operation opens one status row, adds its details, sets the row's status and returns
// 0 (done), 1 (warnings) or 2 (error); none raises for a database error.
//
// Safety: every value goes in as a bound parameter; on the kinds whose DDL is transactional
// (SQLite, PostgreSQL) RunStep runs a whole step in one transaction and rolls it back on 2.

#include "AdoKinds.h"
#include "UDbType.h"
#include "UMajRows.h"
#include "URunConnexion.h"

#include <QIODevice>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <vector>

namespace database {
class TView;
class cFonctionsSql;
} // namespace database

namespace dbupgrade {

// The toolkit and the updaters use the database layer's classes unqualified; their statement
// object is the run's (URunConnexion.h).
using namespace database;
class TRequete;

class TDbupgradeApplication;
class TTable;
class TTableExtension;
class TTableIndex;
class TTablePrimaryKey;

// What the toolkit needs from the program (functions object, options, installers). The
// defaults let the toolkit run alone: program folder = current folder, no test mode, no
// package installers, resources read from the Qt resource ":/dbupgrade/<type>/<name>".
struct TMajServices {
    std::function<QString()> ProgramFolder; // ends with a separator
    std::function<QString()> ErrorFile;     // full path of "Moucharddbupgrade.txt"
    std::function<bool()> IsTestMode;
    std::function<void(const QString&)> WriteLog;
    std::function<QString(const QString&)> RemoveAccents;
    std::function<void(int milliseconds)> Sleep;
    std::function<QString()> TempFolder; // ends with a separator
    // Lines of a resource of the program, or nothing when it cannot be loaded.
    std::function<std::optional<QStringList>(const QString& name, const QString& type)>
        LoadResource;
    // Data package (".dbe") written on the run: true when imported; the report lines are shown
    // under the row.
    std::function<bool(const TRunConnexion& run, const QString& path, const QString& scriptFile,
                       QStringList& report)>
        ImportDataPackage;
    // Query-generator package (".maj"); parameters only when the flag is set.
    struct QueryPackageResult {
        QString QueryControlFile;  // empty when no query rows were written to load
        QString ReportControlFile; // empty when no report rows were written to load
        QString TempFolder;
    };
    std::function<bool(const QString& path, bool parametersOnly, QueryPackageResult& result)>
        InstallQueryPackage;
    cFonctionsSql* Fonctions = nullptr; // next keys and single-value lookups
};
TMajServices& MajServices();
// Back to the defaults; the toolkit's own functions object then works on no run.
void ResetMajServices();
// The run the toolkit's own functions object (the default of Fonctions) works on.
void SetDefaultFonctionsRun(const TRunConnexion* run);

// A current version that is not a number.
class EMajError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The column types of the run's kind are the updater's own (TdbType::IntegerType() in a step).
class TMaj : public TdbType {
public:
    explicit TMaj(TDbupgradeApplication& application);
    virtual ~TMaj();
    TMaj(const TMaj&) = delete;
    TMaj& operator=(const TMaj&) = delete;

    virtual quint8 RunUpdate() = 0;

    // The run given with the record at construction, or one without data module or connection.
    const TRunConnexion& RunConnexion() const;

    // Fields, in the order the callers know them.
    QString DbVersion;
    QString TargetDbVersion;
    QString ProgramVersion;
    int AppRowIndex = -1;
    TDbupgradeApplication* Application = nullptr; // not owned
    QStringList CreatedObjects;
    QString ProductName;
    QString ScriptFile;
    int StatementNumber = 0;

    // ---- versions, results, the version loop ----
    bool SetApplicationVersions(const QString& programVersion, const QString& dbVersion);
    static quint8 CombineResults(quint8 a, quint8 b);
    // Integer value of DbVersion; throws EMajError when it is not a number.
    int CurrentVersion() const;
    // Runs one version step: in one transaction where DDL is transactional (rolled back on 2,
    // the versions in memory restored); a step that ends without 2 but leaves DbVersion where
    // it was (its version could not be written) becomes 2, so that no loop meets it again.
    quint8 RunStep(const std::function<quint8()>& step);
    // The tables whose statistics RunStep refreshes, when loaded or much changed, before the
    // step that starts at this version: those the step reads by joins or row by row. None
    // given: every such table of the site (see UTableStatistics.h).
    virtual std::optional<QStringList> TablesToAnalyzeBefore(int current) const;
    // Whether the last step's rows already say the version the site is left at.
    bool KeptVersionTold() const { return keptVersionTold_; }
    // With StopAtRefusal, within a step of its own transaction, an operation that fails on a
    // refused statement stops the step there (the rest would be rolled back anyway): its rows
    // are closed as failed, StepStopped is called with the step's heading row, and a row says
    // the version kept. Without it the step runs its other operations, as the products whose
    // steps go on past a failed operation need.
    bool StopAtRefusal = false;
    virtual void StepStopped(int heading);
    // The test-target stop of the loops: outside test mode, with a test target above the
    // normal target, false for the step whose version would be the test target.
    bool TestTargetAllows(const QString& normalTarget, const QString& testTarget) const;
    // The loops' stop at the target announced for the run (TargetDbVersion): true once the
    // database is there.
    bool TargetReached() const;

    // ---- rows ----
    // The updater whose step runs a package installer (set around the installer's call).
    static TMaj* PackageOwner;
    // Goes up when a step begins or ends and when part of a step is undone: what was read of
    // the database under an older value may have changed since.
    static quint64 StateSerial;
    static TMajRowList* LogList;
    static TMajRowList* ApplicationList;
    static void SetLogList(TMajRowList* list) { LogList = list; }
    static void SetApplicationList(TMajRowList* list) { ApplicationList = list; }
    static int AddLogRow(int kind, const QString& text);
    static int AddStatusRow(const QString& text);
    static void AddRowDetail(int row, const QString& text);
    static void SetRowStatus(int row, int status);
    static void SetRowResult(int row, quint8 result);
    static TMajRow* GetRow(int index);
    void SetRowProgress(int row, int percent);
    static int AddEndRow(quint8 result); // the row added, -1 for none
    void Wait(int seconds, const QString& caption);
    void StartProgress();
    void SetProgress(int percent);
    void AddProgress(int delta);
    void EndProgress();
    void AddApplicationRow(const QString& name);
    // The two detail lines of a failed statement, then the engine's own text.
    static void AddErrorDetails(int row);
    // The engine's text of the last failed statement not yet shown, and its cause in French
    // when the user can act on it (a full disk).
    static void AddEngineMessage(int row);
    static QString ErrorFile();

    // ---- existence tests (catalogue of the live database) ----
    // On the updater's run; the static forms on the run given, for the routines given no updater.
    bool TableExists(const QString& name) const { return TableExists(RunConnexion(), name); }
    bool ColumnExists(const QString& table, const QString& column) const {
        return ColumnExists(RunConnexion(), table, column);
    }
    bool ConstraintExists(const QString& table, const QString& constraint) const {
        return ConstraintExists(RunConnexion(), table, constraint);
    }
    bool IndexExists(const QString& table, const QString& index) const {
        return IndexExists(RunConnexion(), table, index);
    }
    // The names of a table's indexes, as IndexExists compares them.
    QStringList TableIndexNames(const QString& table) const {
        return TableIndexNames(RunConnexion(), table);
    }
    static bool TableExists(const TRunConnexion& run, const QString& name);
    static bool ColumnExists(const TRunConnexion& run, const QString& table, const QString& column);
    static bool ConstraintExists(const TRunConnexion& run, const QString& table,
                                 const QString& constraint);
    static bool IndexExists(const TRunConnexion& run, const QString& table, const QString& index);
    static QStringList TableIndexNames(const TRunConnexion& run, const QString& table);

    // ---- tables and columns ----
    quint8 CreateTable(TTable& definition);
    quint8 CreateTableExtension(TTableExtension& definition);
    quint8 DropTable(const QString& name);
    quint8 TruncateTable(const QString& name);
    quint8 RenameTable(const QString& oldName, const QString& newName);
    quint8 AddColumn(const QString& table, const QString& column, const QString& type);
    quint8 AddColumnConstraint(const QString& table, const QString& column, const QString& type,
                               const QString& constraint);
    quint8 RenameColumn(const QString& table, const QString& oldName, const QString& newName);
    quint8 DropColumn(const QString& table, const QString& column);
    quint8 ModifyColumnType(const QString& table, const QString& column, const QString& type);
    quint8 ModifyColumn(const QString& table, const QString& column, const QString& type,
                        const QString& constraint);
    // The type changes of several columns of one table, one status row each and the results
    // combined; on SQLite one rebuild of the table for all of them, on PostgreSQL and MariaDB
    // one ALTER TABLE, the columns changed one by one only when it fails. SQLite and
    // PostgreSQL also trim the columns' values when asked (the other kinds leave the trimming
    // to the caller). A column keeps its null attribute and its default.
    quint8 ModifyColumnTypes(const QString& table, const QStringList& columns,
                             const QStringList& types, bool trimValues = false);
    quint8 ModifyColumnNullAttribute(const QString& table, const QString& column,
                                     const QString& type, bool notNull);
    quint8 ConvertColumnToLob(const QString& table, const QString& column, bool transferData,
                              bool isText);
    static QString FindDaoVersion();

    // ---- indexes, keys, views, grants, sequences ----
    quint8 CreateIndex(const QString& name, const QString& table, const QString& columns);
    quint8 CreateUniqueIndex(const QString& name, const QString& table, const QString& columns);
    // CreateIndex for each, in order, with the same rows and statements; the catalogue is read
    // once for each run of indexes of one table instead of before each index.
    quint8 CreateIndexes(const QList<TTableIndex*>* list);
    struct TIndexColumns {
        QString Name;
        QString Columns;
    };
    quint8 CreateIndexes(const QString& table, const std::vector<TIndexColumns>& indexes);
    quint8 CreateIndexObject(std::unique_ptr<TTableIndex> definition);
    quint8 DropIndex(const QString& name, const QString& table);
    quint8 AddPrimaryKey(const QString& table, const QString& columns, const QString& name);
    quint8 AddPrimaryKeyObject(const TTablePrimaryKey* key);
    // AddPrimaryKey then CreateIndexes on a table that CreateTable has just made in the step
    // (no key nor index yet), with the same rows, statements and results; on PostgreSQL inside
    // the step's transaction without reading the catalogue, their statements sent together.
    quint8 AddKeyAndIndexesToNewTable(const QString& table, const QString& columns,
                                      const QString& name,
                                      const std::vector<TIndexColumns>& indexes);
    quint8 AddForeignKey(const QString& table, const QString& columns, const QString& name,
                         const QString& refTable, const QString& refColumns);
    quint8 DropConstraint(const QString& table, const QString& name);
    quint8 DropConstraintIfExists(const QString& table, const QString& name);
    quint8 CreateView(const TView& view);
    quint8 DropView(const QString& name, bool warnOnFailure);
    quint8 GrantTableToUsers(const QString& privileges, const QString& table);
    quint8 CreateSequence(const QString& name);

    // ---- rights, groups, application rows ----
    int GetApplicationId(const QString& code) const {
        return GetApplicationId(RunConnexion(), code);
    }
    static int GetApplicationId(const TRunConnexion& run, const QString& code);
    void RefreshApplicationId(const QString& code);
    void InsertApplication(const QString& code, const QString& name, const QString& programVersion,
                           const QString& dbVersion) const {
        InsertApplication(RunConnexion(), code, name, programVersion, dbVersion);
    }
    static void InsertApplication(const TRunConnexion& run, const QString& code,
                                  const QString& name, const QString& programVersion,
                                  const QString& dbVersion);
    bool AddApplication(const QString& code, const QString& name);
    bool DeleteApplication(const QString& code);
    quint8 DeleteApplicationRights(const QString& code);
    quint8 DeleteApplicationJournal(const QString& code);
    quint8 DeleteAllGroups(const QString& code);
    quint8 DeleteAllGroupsFromUser(const QString& code);
    quint8 AddRight(const QString& code, const QString& label);
    quint8 AddRightWithType(const QString& code, const QString& type, const QString& label);
    quint8 AddRightForApplication(const QString& code, const QString& type, const QString& label,
                                  const QString& productCode);
    struct TNewRight {
        QString Code;
        QString Type;
        QString Label;
    };
    // AddRightForApplication for each right in order, with the same rows, rights written and
    // combined result: the product's key read once, the rights already there in one read and
    // the new ones written together.
    quint8 AddRightsForApplication(const std::vector<TNewRight>& rights,
                                   const QString& productCode);
    // New rights' rows (key, product, name, type, code, function), the keys following one
    // another: at once on PostgreSQL under the step's transaction, answering as
    // ExecuteRowsCounted (-2: one refused, all undone, the error taken for the calls one by one).
    int InsertRightsAtOnce(const std::vector<QVariantList>& rights);
    // Then, when they did not go at once (sent below 0), each in turn, a refused right's key
    // going to the next as its own reading finds (refused told its place); the key counter left
    // as the last insert's own reading leaves it.
    void InsertRightsInTurn(std::vector<QVariantList>& rights, int sent,
                            const std::function<void(size_t)>& refused);
    quint8 AddRightForApplicationId(const QString& code, const QString& type, const QString& label,
                                    int applicationId);
    quint8 AddRightWithId(const QString& code, const QString& type, const QString& label,
                          const QString& description, int applicationId);
    quint8 UpdateRightName(const QString& code, const QString& label);
    // The statement by which UpdateRightName renames a right of the shared table: (name,
    // product, code).
    static const QString& RightNameUpdate();
    // known: the product's right codes read once by RightCodes for a run of updates, so that
    // none counts its own row first.
    quint8 UpdateRightDescription(const QString& code, const QString& description,
                                  const std::optional<QStringList>& known = std::nullopt);
    // The product's right codes as the engine's equality finds them; none where texts compare
    // otherwise than exactly or when the read fails.
    std::optional<QStringList> RightCodes();
    quint8 AddOrUpdateRight(const QVariant& code, const QVariant& label,
                            const QVariant& description);
    struct TRightValues {
        QVariant Code;
        QVariant Label;
        QVariant Description;
    };
    // AddOrUpdateRight for each right in order, with the same rows, statements, script lines
    // and combined result; on PostgreSQL with the per-product rights table, the codes present
    // are read in one query and the writes go without a round trip each.
    quint8 AddOrUpdateRights(const std::vector<TRightValues>& rights);
    quint8 DeleteRight(const QString& code, const QString& productCode);
    quint8 DeleteOwnRight(const QString& code);
    quint8 AddRightToGroupList(const QString& groupCode, const QString& rightCode,
                               int applicationId);
    quint8 AddRightToGroups(const QString& groupCode, const QString& rightCode,
                            const QString& productCode);
    // AddRightToGroups for each right in order, with the same rows, rows written and combined
    // result; the groups, rights and grants already there read once for all.
    quint8 AddRightsToGroups(const QString& groupCode, const QStringList& rightCodes,
                             const QString& productCode);
    quint8 AddRightToOwnGroups(const QString& groupCode, const QString& rightCode);
    // AddRightToOwnGroups for each right in order, with the same rows, rows written and
    // combined result; the groups, rights and grants already there read once for all.
    quint8 AddRightsToOwnGroups(const QString& groupCode, const QStringList& rightCodes);
    quint8 AddRightToAllGroupsOfApplication(const QString& rightCode);
    quint8 AddRightToAllGroupsOfApplicationCode(const QString& rightCode,
                                                const QString& productCode);
    quint8 AddRightToAllGroupsOfApplicationId(const QString& rightCode, int applicationId);
    quint8 DeleteRightFromGroup(const QString& groupCode, const QString& rightCode);
    quint8 AddGroupeToAllUsers(const QString& productCode, const QString& groupCode);
    // A code as a LIKE prefix that matches itself literally ("_" and "%" escaped with "\").
    QString LikePrefix(const QString& code) const { return LikePrefix(Kind(), code); }
    static QString LikePrefix(ado::TTypeBase kind, const QString& code);
    QString LikeEscapeClause() const { return LikeEscapeClause(Kind()); }
    static QString LikeEscapeClause(ado::TTypeBase kind); // " ESCAPE '\'" where the kind needs it
    // The condition like ("COLUMN LIKE …" or its NOT LIKE form, pattern the value it matches,
    // "\" escaping) telling letter case apart on every kind, as PostgreSQL's LIKE does.
    QString CaseSensitiveLike(const QString& like, const QString& column, const QString& pattern,
                              bool negated = false) const {
        return CaseSensitiveLike(Kind(), like, column, pattern, negated);
    }
    static QString CaseSensitiveLike(ado::TTypeBase kind, const QString& like,
                                     const QString& column, const QString& pattern,
                                     bool negated = false);
    // "COLUMN LIKE :param" with the escape clause, case-sensitive as above.
    QString CaseSensitiveLikeParam(const QString& column, const QString& param,
                                   const QString& pattern) const {
        return CaseSensitiveLikeParam(Kind(), column, param, pattern);
    }
    static QString CaseSensitiveLikeParam(ado::TTypeBase kind, const QString& column,
                                          const QString& param, const QString& pattern);
    // "COLUMN op 'pattern'" (op "like", "not like" in either case, kept as written for the
    // statement's text), case-sensitive as above; "_" and "%" keep their LIKE meaning.
    QString CaseSensitiveLikeText(const QString& column, const QString& op,
                                  const QString& pattern) const {
        return CaseSensitiveLikeText(Kind(), column, op, pattern);
    }
    static QString CaseSensitiveLikeText(ado::TTypeBase kind, const QString& column,
                                         const QString& op, const QString& pattern);

    // ---- statements, scripts, resource scripts, packages ----
    using TStreams = std::vector<std::unique_ptr<QIODevice>>;
    bool ExecuteParams(const QString& statement, const QVariantList& values, TStreams streams,
                       int* rowsAffected = nullptr);
    bool Execute(const QString& statement, const QVariantList& values);
    // As Execute; *rowsAffected receives the rows the statement changed (-1 when unknown, as in
    // a script-only run).
    bool Execute(const QString& statement, const QVariantList& values, int* rowsAffected);
    // The statement once per row of values, in order, as Execute row after row that stops at
    // the first failure (the same trace and script lines, the failing row's error), for loops
    // whose step fails with any of its rows. On PostgreSQL the rows go without a round trip
    // each, and a failure undoes every row of the call.
    bool ExecuteRows(const QString& statement, const std::vector<QVariantList>& rows);
    // The statement once per row of values, in order, in one batch on PostgreSQL: the rows
    // they changed in all. -1 when they cannot go so (nothing sent: another engine, one row,
    // script-only mode), -2 when one failed (all undone under the step's transaction, the error
    // logged but not taken, and no script line written for an undone batch): the caller then
    // goes row by row.
    int ExecuteRowsCounted(const QString& statement, const std::vector<QVariantList>& rows);
    // The statement once per row of values, as Execute row after row that goes on past a
    // failing row (the same trace and script lines, each failing row's own error, failed called
    // with its place). On PostgreSQL the rows go together first; only when that fails do they
    // run one by one from the failing row on (and the rows before it again, when the failure
    // undid them).
    void ExecuteEachRow(const QString& statement, const std::vector<QVariantList>& rows,
                        const std::function<void(size_t)>& failed);
    bool ExecuteSql(const QString& statement);
    // ExecuteSql for each statement (without parameters), in order, with the same results,
    // trace and script lines, going on past a failing one (failed called with its place, its
    // error noted). On PostgreSQL inside the step's transaction they go in one round trip, each
    // under its own statement savepoint; after a failure the rest go one by one.
    void ExecuteSqlEach(const QStringList& statements, const std::function<void(size_t)>& failed);
    // For each key (values of the columns), the rows of the table that the engine finds equal
    // to it, and the lowest value of the column asked for among them (none asked: empty), in
    // one read; none when the read fails, in script-only mode, or when two keys may name the
    // same rows (letter case, trailing blanks), where only lookups one by one tell.
    struct TKeyMatch {
        int Rows = 0;
        QVariant Lowest;
    };
    std::optional<std::vector<TKeyMatch>> MatchKeys(const QString& table,
                                                    const QStringList& columns,
                                                    const std::vector<QVariantList>& keys,
                                                    const QString& lowest = {});
    // Statements with their values (":pParam<i>"), written in order, each run of one statement
    // sent at once as ExecuteEachRow does; failed is called with the place of each row that
    // failed, its error not yet taken.
    struct TWrite {
        QString Sql;
        QVariantList Values;
    };
    void ExecuteWrites(const std::vector<TWrite>& writes,
                       const std::function<void(size_t)>& failed);
    // The groups whose code starts with each code (as a grant to it reads them), in one read;
    // none when the read fails.
    std::optional<std::vector<std::vector<qlonglong>>> GroupsOfCodes(const QStringList& codes);
    // The (group, right) grants already there among these keys, in one read; none when it fails.
    std::optional<std::set<std::pair<qlonglong, qlonglong>>> GrantsThere(QStringList groupIds,
                                                                         QStringList rightIds);
    // Grants each right its groups but those there, in order, written together; a grant an
    // earlier target writes is tried again for a later one only when that write failed.
    // refused is called with the place of each target a write failed for (its error not yet
    // taken). A target without groups grants nothing.
    struct TGrantTarget {
        size_t Owner = 0; // the caller's own place for it
        qlonglong Element = -1;
        const std::vector<qlonglong>* Groups = nullptr;
    };
    void WriteGrants(const std::vector<TGrantTarget>& targets,
                     const std::set<std::pair<qlonglong, qlonglong>>& there,
                     const std::function<void(size_t)>& refused);
    int CountRows(const QString& statement, const QVariantList& values);
    int CountRowsSql(const QString& statement);
    // The next free key of a table's integer key: the services' key reader when there is one,
    // else one past the highest key (1 for an empty or unreadable table).
    int NextKey(const QString& table, const QString& key) const {
        return NextKey(RunConnexion(), table, key);
    }
    static int NextKey(const TRunConnexion& run, const QString& table, const QString& key);
    static std::unique_ptr<QIODevice> VariantToStream(const QVariant& value);
    static QString ScriptFolder();
    void CreateScriptFile(const QString& name);
    bool IsScriptOnly() const;
    void NextStatement() { ++StatementNumber; }
    void WriteToScript(const QString& statement);
    void CloseScriptFile();
    quint8 RunResourceScript(const QString& resourceName, const QString& resourceType,
                             const QString& caption, bool stopOnError);
    quint8 ImportDataFile(const QString& path);
    quint8 UpdateQueryGenerator(const QString& path);
    quint8 UpdateQueryGeneratorParameters(const QString& path);

    // ---- expression pieces of the connected kind ----
    QString SqlToChar(const QString& x) const;
    QString SqlTrim(const QString& x) const;
    QString SqlChar(const QString& n) const;
    QString SqlConcat(const QString& a, const QString& b) const;

    // The kind of the run's connection object (tbNone without one).
    ado::TTypeBase Kind() const { return Kind(RunConnexion()); }
    static ado::TTypeBase Kind(const TRunConnexion& run);
    // DDL rolls back with the transaction on these kinds.
    bool TransactionalDdl() const { return TransactionalDdl(Kind()); }
    static bool TransactionalDdl(ado::TTypeBase kind);

private:
    // AddRightToGroupList for each (group code, right code) in order, read once and written
    // together; nothing when it cannot be done so (the caller then goes one by one).
    std::optional<quint8> grantTogether(const std::vector<std::pair<QString, QString>>& grants,
                                        int applicationId);
    int executeBatched(const QString& statement, const std::vector<QVariantList>& rows,
                       qsizetype* failedRow = nullptr, bool* undone = nullptr,
                       int* rowsAffected = nullptr, bool scriptOfFailure = true);
    TRunConnexion* run_ = nullptr; // not owned
    bool stepTransaction_ = false;
    bool keptVersionTold_ = false;
};

// Raises DbVersion-style two-digit texts: 3 -> "03".
QString TwoDigits(int version);

// Column type changes for one table, applied through an updater.
class TMajDbColumns {
public:
    explicit TMajDbColumns(TMaj& updater) : Updater(&updater) {}
    TMaj* Updater;
    QString TableName;
    QStringList ColumnNames;
    QStringList ColumnTypes;

    void Clear();
    void Add(const QString& column, const QString& type);
    void SetTable(const QString& name) { TableName = name; }
    quint8 ApplyToTable(const QString& name);
    quint8 Apply();
};

} // namespace dbupgrade

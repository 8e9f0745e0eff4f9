/*
 * Gives the cemetery updates their SQL fragments for each database engine, helpers that run one
 * statement under a guard, and a queue that sends many small writes as few large ones. Single
 * statements go through Exec or RunScript to Run, which reports to the guard. GroupedWrites
 * numbers and scripts each write as it comes, then holds its values until Flush sends inserts,
 * updates and deletes in that order. A read made before the flush does not see the held rows. When
 * the services ask for the script only, nothing is held and each write goes straight through Exec.
 */
#include "UCimSql.h"

#include "AdoConnection.h"
#include "AdoError.h"
#include "UConnexion.h"
#include "UData.h"
#include "UDbServices.h"
#include "UDbType.h"
#include "UFonctionsSql.h"
#include "UMaj.h"
#include "URequete.h"
#include "URunConnexion.h"
#include "UStatementGuard.h"
#include "UTable.h"

#include <algorithm>
#include <set>

namespace dbupgrade::cim {

bool IsOracle(ado::TTypeBase kind) {
    return kind == ado::tbOracle;
}
bool IsAccess(ado::TTypeBase kind) {
    return kind == ado::tbAccess;
}
bool IsPostgres(ado::TTypeBase kind) {
    return kind == ado::tbPostGre;
}
bool IsFileDb(ado::TTypeBase kind) {
    return kind == ado::tbAccess || kind == ado::tbSQLite;
}

// The hooks of Services() are optional: an unset one is skipped, since calling an empty
// std::function would throw.
void Trace(const QString& text) {
    if (Services().Trace)
        Services().Trace(text);
}

// A missing hook counts as no, so statements are then grouped and run as usual.
bool ScriptOnly() {
    return Services().ScriptOnly && Services().ScriptOnly();
}


// The guard is set up before the statement and must be told the outcome. In PostgreSQL a failed
// statement blocks the rest of its transaction until a rollback to a savepoint.
bool Run(TRequete& q) {
    StatementGuard guard(q);
    const bool ok = q.Execute();
    guard.Done(ok);
    return ok;
}

// Appends one readable line per row matching the condition, such as "T (why) : A = 3, B = (vide)"
// for a null B. The columns must not be empty, because the first one orders the rows; on a failed
// query the lines are left as they were.
bool NameRows(const TRunConnexion& run, const QString& table, const QStringList& columns,
              const QString& where, const QString& why, QStringList& lines) {
    TRequete q(run);
    q.SetSql(QStringLiteral("select ") + columns.join(QStringLiteral(", ")) +
             QStringLiteral(" from ") + table + QStringLiteral(" where ") + where +
             QStringLiteral(" order by ") + columns.first());
    q.ShowErrors = false;
    if (!Run(q))
        return false;
    for (; !q.Eof(); q.Next()) {
        QStringList values;
        for (const QString& column : columns) {
            const QVariant v = q.FieldValue(column);
            values << column + QStringLiteral(" = ") +
                          (v.isNull() ? QStringLiteral("(vide)") : v.toString().trimmed());
        }
        lines << table + QStringLiteral(" (") + why + QStringLiteral(") : ") +
                     values.join(QStringLiteral(", "));
    }
    return true;
}

// Runs the query as a numbered statement of the updater's script. NextStatement comes before the
// number is read, so that the query carries its own number and not that of the statement before
// it.
bool RunScript(TRequete& q, TMaj& updater) {
    q.ShowErrors = false;
    q.ScriptFile = updater.ScriptFile;
    updater.NextStatement();
    q.StatementNumber = updater.StatementNumber;
    return Run(q);
}

// Binds the parameters by name, then runs the statement once. With an updater in scriptOf it takes
// a script number through RunScript; with null it runs outside the script's numbering. Errors are
// not shown, so the caller must look at the result.
bool Exec(const TRunConnexion& run, const QString& sql,
          const std::vector<std::pair<QString, QVariant>>& params, TMaj* scriptOf) {
    TRequete q(run);
    q.SetSql(sql);
    for (const auto& [name, value] : params)
        q.SetParam(name, value);
    if (scriptOf)
        return RunScript(q, *scriptOf);
    q.ShowErrors = false;
    return Run(q);
}

// The arguments are SQL expressions, pasted in unquoted: a literal must bring its own quotes. In
// each engine the result is the position counted from 1, and 0 when the part is not found. Oracle
// and Access share the default case.
QString InStr(ado::TTypeBase kind, const QString& text, const QString& part) {
    switch (kind) {
    case ado::tbPostGre:
        return QStringLiteral("strpos(") + text + QStringLiteral(", ") + part + u')';
    case ado::tbSQLite:
        return QStringLiteral("instr(") + text + QStringLiteral(", ") + part + u')';
    default:
        return QStringLiteral("InStr(") + text + QStringLiteral(", ") + part + u')';
    }
}

QString Length(ado::TTypeBase kind, const QString& text) {
    return (IsAccess(kind) ? QStringLiteral("Len(") : QStringLiteral("Length(")) + text + u')';
}

// The engines differ on text that is not a number: for '12a', Access and SQLite give 12 from the
// leading digits, while PostgreSQL and Oracle fail the statement. Filter such rows first where
// they can occur.
QString ToNumber(ado::TTypeBase kind, const QString& text) {
    if (IsAccess(kind))
        return QStringLiteral("Val(") + text + u')';
    if (IsOracle(kind))
        return QStringLiteral("To_Number(") + text + u')';
    return QStringLiteral("CAST(") + text + QStringLiteral(" AS INTEGER)");
}

QString Upper(ado::TTypeBase kind, const QString& text) {
    return (IsAccess(kind) ? QStringLiteral("UCase(") : QStringLiteral("Upper(")) + text + u')';
}

// Eight digits with the year first, so comparing two such texts compares the days.
QString TodayText(ado::TTypeBase kind) {
    switch (kind) {
    case ado::tbOracle:
        return QStringLiteral("To_Char(SysDate, 'YYYYMMDD')");
    case ado::tbPostGre:
        return QStringLiteral("to_char(current_date, 'YYYYMMDD')");
    case ado::tbSQLite:
        // SQLite's 'now' is in UTC; without 'localtime' the day would be wrong for some hours
        // around midnight.
        return QStringLiteral("strftime('%Y%m%d', 'now', 'localtime')");
    default:
        return QStringLiteral("Format(Date(), 'YYYYMMDD')");
    }
}

// On Oracle the long text is an ordinary VARCHAR2, so values are limited to 2000 there; the other
// engines get their own long text type.
QString LongTextType(ado::TTypeBase kind) {
    if (IsOracle(kind))
        return QStringLiteral("VARCHAR2(2000)");
    if (IsAccess(kind))
        return QStringLiteral("MEMO");
    return TdbType(kind).ClobType();
}

// The size goes into the type as given: 50 makes VARCHAR2(50) on Oracle and TEXT(50) on Access.
QString TextType(ado::TTypeBase kind, int size) {
    if (IsOracle(kind))
        return QStringLiteral("VARCHAR2(%1)").arg(size);
    if (IsAccess(kind))
        return QStringLiteral("TEXT(%1)").arg(size);
    return TdbType(kind).VarCharType(size);
}

// Uses the registered functions object when there is one, otherwise the highest key in the table
// plus one: 41 gives 42. That second way reads the table itself, so rows still held by a
// GroupedWrites are not counted; flush them first.
int NextId(const TRunConnexion& run, const QString& table, const QString& key) {
    if (MajServices().Fonctions)
        return MajServices().Fonctions->NextId(table, key);
    TRequete q(run);
    q.SetSql(QStringLiteral("select Max(") + key + QStringLiteral(") as MAXKEY from ") + table);
    q.ShowErrors = false;
    if (!Run(q) || q.Eof())
        return 1;
    return ToInt(q.FieldValue(QStringLiteral("MAXKEY"))) + 1;
}

// Tells whether a text is a zero in any written form, with a comma or a point as separator. Empty
// text, "0", "000" and "0,00" are zeros; "0,5" is not, nor is "0.0,0", which mixes the two
// separators. A sign or a space also makes it false, so trim beforehand.
bool IsZeroText(const QString& text) {
    if (text.isEmpty())
        return true;
    QChar separator;
    for (const QChar c : text) {
        if (c == u'0')
            continue;
        if ((c == u',' || c == u'.') && (separator.isNull() || separator == c)) {
            separator = c;
            continue;
        }
        return false;
    }
    return true;
}

namespace {
// True only while LogError is inside the log service, which lets code called from there recognise
// an entry written by this module through LoggingOwnEntry.
bool ownEntry = false;
}

bool LoggingOwnEntry() {
    return ownEntry;
}

void LogError(const QString& message, const QString& detail) {
    if (!Services().LogError)
        return;
    ownEntry = true;
    Services().LogError(message, detail);
    ownEntry = false;
}

int ToInt(const QVariant& value, int fallback) {
    bool ok = false;
    const QString text = value.toString().trimmed();
    const int n = text.toInt(&ok);
    if (ok)
        return n;
    const double d = text.toDouble(&ok);
    return ok ? int(d) : fallback;
}

// Creates the table with its key and foreign keys, unless it already exists: then it returns 0 and
// adds nothing, not even a key the existing table lacks. The results of the steps are merged into
// one.
quint8 CreateBlock(TMaj& updater, const TableBlock& b, bool* created) {
    if (created)
        *created = false;
    if (updater.TableExists(b.Name))
        return 0;
    TTable t(b.Name);
    for (const BlockColumn& c : b.Columns) {
        if (c.Constraint.isEmpty())
            t.AddColumn(c.Name, c.Type);
        else
            t.AddColumnConstraint(c.Name, c.Type, c.Constraint);
    }
    if (b.Storage)
        t.SetStorage(b.Initial, b.Next, QStringLiteral("0"));
    // The value 2 is the one result for which the table is not reported as created. The flag
    // depends on this step alone, not on the keys added after it.
    quint8 r = updater.CreateTable(t);
    if (r != 2 && created)
        *created = true;
    if (!b.Key.isEmpty())
        r = TMaj::CombineResults(r, updater.AddPrimaryKey(b.Name, b.KeyColumns, b.Key));
    for (const BlockForeignKey& f : b.ForeignKeys)
        r = TMaj::CombineResults(
            r, updater.AddForeignKey(b.Name, QString::fromLatin1(f.Column),
                                     QString::fromLatin1(f.Name), QString::fromLatin1(f.RefTable),
                                     QString::fromLatin1(f.RefColumn)));
    return r;
}

// The lambda keeps a reference to the updater, which must outlive this object. The scripted flag
// decides whether the index statements are numbered in the script or run directly.
WorkIndexes::WorkIndexes(TMaj& updater, const List& indexes, bool scripted)
    : TWorkIndexes(updater, indexes, {.Run = [&updater, scripted](const QString& sql) {
                       return Exec(updater.RunConnexion(), sql, {}, scripted ? &updater : nullptr);
                   }}) {}

QString KeyType(ado::TTypeBase kind) {
    return TdbType(kind).NumberType(IsAccess(kind) ? 9 : 10);
}

} // namespace dbupgrade::cim

namespace dbupgrade::cim {

// The mode is read once, here: a later change of the script-only setting does not affect an object
// already made.
GroupedWrites::GroupedWrites(TMaj& updater) : updater_(updater), live_(!ScriptOnly()) {}

// Sends what is still held, but the result is lost here. Call Flush beforehand when the outcome
// matters, and keep the updater alive until this point, since the flush uses it.
GroupedWrites::~GroupedWrites() {
    Flush();
}

// Does everything for a statement except run it: SQL trace, script number, script line. It takes
// the full statement with its own parameters, so the script shows one readable statement per row
// although the database receives groups.
bool GroupedWrites::Record(const QString& sql, const Params& params) {
    const TRunConnexion& run = updater_.RunConnexion();
    TRequete q(run);
    q.SetSql(sql);
    for (const auto& [name, value] : params)
        q.SetParam(name, value);
    if (Services().SqlTraceOn && Services().SqlTraceOn())
        Services().WriteSqlTrace(q.Sql, q.GetParamText());
    updater_.NextStatement();
    if (!updater_.ScriptFile.isEmpty())
        Services().AppendScriptLine(updater_.ScriptFile, q.GetTraceText());
    // A simulated failure stops here, before the caller queues the row, so the write is reported
    // as failed and never sent.
    if (Services().FailStatement && Services().FailStatement(q.Sql)) {
        LogError(QStringLiteral("Échec simulé de la requête."), q.GetTraceText());
        return false;
    }
    return true;
}

// The count covers inserts and updates of all groups together: the first 19,999 just return true
// and the 20,000th flushes, which sets the count back to 0. False therefore may concern rows
// queued by earlier calls.
bool GroupedWrites::keptFew() {
    // Every statement kept can run once the one before it did: a long pass is sent in parts
    // rather than held whole.
    if (++kept_ < 20000)
        return true;
    return Flush();
}

// Rows share a group only if both their statement and their rank match, and they keep their order
// within it. The same statement under two ranks makes two groups, since Flush orders groups by
// rank.
void GroupedWrites::QueueInsert(const QString& shape, const QVariantList& values, int rank) {
    for (InsertGroup& g : inserts_)
        if (g.Shape == shape && g.Rank == rank) {
            g.Rows.push_back(values);
            return;
        }
    inserts_.push_back({shape, rank, {values}});
}

void GroupedWrites::QueueUpdate(const QString& table, const QString& column,
                                const QString& keyColumn, const QVariant& key,
                                const QVariant& value) {
    for (UpdateGroup& g : updates_)
        if (g.Table == table && g.Column == column && g.KeyColumn == keyColumn) {
            g.Rows.emplace_back(key, value);
            return;
        }
    // Columns stays empty in a group made here; Flush relies on that to choose flushUpdates rather
    // than flushRowUpdates.
    updates_.push_back({table, column, keyColumn, {{key, value}}});
}

// Takes the write in two forms that must say the same thing: the statement and its parameters for
// the script, the shape and its values for the batch. True means queued, not yet written; a
// database refusal shows up at a later flush.
bool GroupedWrites::Insert(const QString& sql, const Params& params, const QString& shape,
                           const QVariantList& values, int rank) {
    if (!live_)
        return Exec(updater_.RunConnexion(), sql, params, &updater_);
    if (!Record(sql, params))
        return false;
    QueueInsert(shape, values, rank);
    return keptFew();
}

bool GroupedWrites::Update(const QString& sql, const Params& params, const QString& table,
                           const QString& column, const QString& keyColumn, const QVariant& key,
                           const QVariant& value) {
    if (!live_)
        return Exec(updater_.RunConnexion(), sql, params, &updater_);
    if (!Record(sql, params))
        return false;
    QueueUpdate(table, column, keyColumn, key, value);
    return keptFew();
}

// Queues several columns of one row as a single update. The types are not compared when looking
// for a group: those of the first call serve all its rows. The columns must not be empty, or Flush
// would take the group for a single-column one.
bool GroupedWrites::UpdateRow(const QString& sql, const Params& params, const QString& table,
                              const QStringList& columns, const QStringList& types,
                              const QString& keyColumn, qint64 key, const QVariantList& values) {
    if (!live_)
        return Exec(updater_.RunConnexion(), sql, params, &updater_);
    if (!Record(sql, params))
        return false;
    auto it = std::find_if(updates_.begin(), updates_.end(), [&](const UpdateGroup& g) {
        return g.Table == table && g.KeyColumn == keyColumn && g.Columns == columns;
    });
    if (it == updates_.end()) {
        updates_.push_back({table, QString(), keyColumn, {}, columns, types, {}});
        // The iterator is taken again because push_back may have moved the vector's storage.
        it = updates_.end() - 1;
    }
    it->RowValues.emplace_back(key, values);
    return keptFew();
}

// The condition is part of the group, as it is added once to the whole statement. The rank sets
// the order between groups, lowest first, so rows that refer to others need a lower rank than the
// rows they refer to.
bool GroupedWrites::Delete(const QString& sql, const QString& table, const QString& keyColumn,
                           qint64 key, const QString& condition, int rank) {
    if (!live_)
        return Exec(updater_.RunConnexion(), sql, {}, &updater_);
    if (!Record(sql))
        return false;
    auto it = std::find_if(deletes_.begin(), deletes_.end(), [&](const DeleteGroup& g) {
        return g.Table == table && g.KeyColumn == keyColumn && g.Condition == condition &&
               g.Rank == rank;
    });
    if (it == deletes_.end()) {
        deletes_.push_back({table, keyColumn, condition, rank, {}});
        it = deletes_.end() - 1;
    }
    // Keys only, kept whole: a delete that ran before the rows referring to its row went would
    // be refused.
    it->Keys.push_back(key);
    return true;
}

// Inserts go first so that later writes can use the new rows, and deletes last so that the updates
// have already released the rows to be removed. One failed group does not stop the others: each
// flush call stands to the left of "&& ok" and so is always made. Groups of equal rank keep the
// order in which they were first queued.
bool GroupedWrites::Flush() {
    bool ok = true;
    // Taken first: a failure leaves nothing kept for a second flush to run again.
    auto inserts = std::move(inserts_);
    auto updates = std::move(updates_);
    auto deletes = std::move(deletes_);
    inserts_.clear();
    updates_.clear();
    deletes_.clear();
    kept_ = 0;
    // A group can start after another that refers to its rows (a flush in the middle of a row).
    std::stable_sort(inserts.begin(), inserts.end(),
                     [](const InsertGroup& a, const InsertGroup& b) { return a.Rank < b.Rank; });
    for (const InsertGroup& g : inserts)
        ok = flushInserts(g.Shape, g.Rows) && ok;
    for (const UpdateGroup& g : updates)
        ok = (g.Columns.isEmpty() ? flushUpdates(g) : flushRowUpdates(g)) && ok;
    std::stable_sort(deletes.begin(), deletes.end(),
                     [](const DeleteGroup& a, const DeleteGroup& b) { return a.Rank < b.Rank; });
    for (const DeleteGroup& g : deletes)
        ok = flushDeletes(g) && ok;
    return ok;
}

namespace {

// Runs the batch of the query under the statement savepoint; the error is logged.
bool runBatch(TRequete& q, const QString& shown) {
    StatementGuard guard(q);
    try {
        // The whole batch stands under one guard, so a single refused row is reported as a failure
        // of the batch.
        q.Query->execBatch();
        guard.Done(true);
        return true;
    } catch (const ado::Error& e) {
        LogError(e.message(), shown);
        guard.Done(false);
        return false;
    }
}

} // namespace

// The shape must name its places b0, b1 and so on, in the order of the values: a row of three
// values fills b0 to b2.
bool GroupedWrites::flushInserts(const QString& shape, const std::vector<QVariantList>& rows) {
    const TRunConnexion& run = updater_.RunConnexion();
    TRequete q(run);
    q.SetSql(shape);
    const bool positional = IsPostgres(updater_.Kind());
    for (const QVariantList& row : rows) {
        // Positional places (PostgreSQL) take their values in the order they are set.
        if (positional)
            q.Query->parameters().clear();
        for (qsizetype i = 0; i < row.size(); ++i)
            q.SetParam(QStringLiteral("b") + QString::number(i), row.at(i));
        q.Query->addBatch();
    }
    return runBatch(q, shape);
}

// Writes one column for many keys. Elsewhere than PostgreSQL it is a batch of single updates, run
// in order, so the last value of a repeated key wins by itself. PostgreSQL gets one update joined
// to a list of values, where that has to be arranged beforehand.
bool GroupedWrites::flushUpdates(const UpdateGroup& g) {
    const TRunConnexion& run = updater_.RunConnexion();
    if (!IsPostgres(updater_.Kind()) || !run.Data) {
        TRequete q(run);
        q.SetSql(QStringLiteral("update ") + g.Table + QStringLiteral(" set ") + g.Column +
                 QStringLiteral(" = :b0 where ") + g.KeyColumn + QStringLiteral(" = :b1"));
        for (const auto& [key, value] : g.Rows) {
            q.SetParam(QStringLiteral("b0"), value);
            q.SetParam(QStringLiteral("b1"), key);
            q.Query->addBatch();
        }
        return runBatch(q, q.Sql);
    }
    // Each key once, with its last value: a join takes any one of a key's rows.
    std::map<QString, size_t> last;
    for (size_t i = 0; i < g.Rows.size(); ++i)
        last[g.Rows[i].first.toString()] = i;
    std::vector<size_t> kept;
    kept.reserve(last.size());
    for (size_t i = 0; i < g.Rows.size(); ++i)
        if (last[g.Rows[i].first.toString()] == i)
            kept.push_back(i);
    // Integers are written in; texts are bound, typed on the first row.
    auto place = [](const QVariant& v, bool first, QVariantList& values) {
        if (v.metaType().id() == QMetaType::Int || v.metaType().id() == QMetaType::LongLong)
            return QString::number(v.toLongLong());
        values << v.toString();
        return first ? QStringLiteral("CAST(? AS TEXT)") : QStringLiteral("?");
    };
    // A null has no type the column would take from a list of values: those keys go apart.
    std::vector<size_t> nulls, given;
    for (const size_t i : kept)
        (g.Rows[i].second.isValid() && !g.Rows[i].second.isNull() ? given : nulls).push_back(i);
    // These statements go straight to the connection and not through TRequete, so the schema
    // prefix is written in here.
    const QString prefix = run.Connexion ? run.Connexion->SchemaPrefix() : QString();
    const QString head = QStringLiteral("update ") + prefix + g.Table + QStringLiteral(" set ") +
                         g.Column;
    // A few thousand keys a statement: each statement reads the table once to join its keys.
    constexpr size_t perStatement = 5000;
    std::vector<std::pair<QString, QVariantList>> statements;
    for (size_t at = 0; at < nulls.size(); at += perStatement) {
        QStringList keys;
        QVariantList values;
        // No cast is needed for a key here: compared with the key column, it takes that column's
        // type.
        for (size_t k = at; k < nulls.size() && k < at + perStatement; ++k)
            keys << place(g.Rows[nulls[k]].first, false, values);
        statements.emplace_back(head + QStringLiteral(" = NULL where ") + g.KeyColumn +
                                    QStringLiteral(" in (") + keys.join(QStringLiteral(", ")) +
                                    u')',
                                values);
    }
    for (size_t at = 0; at < given.size(); at += perStatement) {
        QStringList rows;
        QVariantList values;
        for (size_t k = at; k < given.size() && k < at + perStatement; ++k) {
            const auto& [key, value] = g.Rows[given[k]];
            // The key is placed in its own statement, before the value: inside one expression the
            // order of the two calls would not be certain and the bound values could be swapped.
            const QString a = place(key, k == at, values);
            rows << u'(' + a + QStringLiteral(", ") + place(value, k == at, values) + u')';
        }
        statements.emplace_back(head + QStringLiteral(" = v.c from (values ") +
                                    rows.join(QStringLiteral(", ")) +
                                    QStringLiteral(") as v(k, c) where ") + g.KeyColumn +
                                    QStringLiteral(" = v.k"),
                                values);
    }
    bool ok = true;
    for (const auto& [sql, values] : statements) {
        // Each statement has its own guard, so a failed part is undone alone and the next ones
        // still run. The log gets only the start of the text, which can list thousands of rows.
        StatementGuard guard(run);
        try {
            if (values.isEmpty())
                run.Data->ADOCnx.execute(sql);
            else
                run.Data->ADOCnx.executePrepared(sql, values);
            guard.Done(true);
        } catch (const ado::Error& e) {
            LogError(e.message(), sql.left(2000));
            guard.Done(false);
            ok = false;
        }
    }
    return ok;
}

// Writes several columns for each key, with the same two ways as flushUpdates. For columns A and B
// the batch form is "set A = :b0, B = :b1 where K = :b2": the key takes the place after the last
// column.
bool GroupedWrites::flushRowUpdates(const UpdateGroup& g) {
    const TRunConnexion& run = updater_.RunConnexion();
    if (!IsPostgres(updater_.Kind()) || !run.Data) {
        QStringList sets;
        for (qsizetype c = 0; c < g.Columns.size(); ++c)
            sets << g.Columns.at(c) + QStringLiteral(" = :b") + QString::number(c);
        TRequete q(run);
        q.SetSql(QStringLiteral("update ") + g.Table + QStringLiteral(" set ") +
                 sets.join(QStringLiteral(", ")) + QStringLiteral(" where ") + g.KeyColumn +
                 QStringLiteral(" = :b") + QString::number(g.Columns.size()));
        for (const auto& [key, values] : g.RowValues) {
            for (qsizetype c = 0; c < values.size(); ++c)
                q.SetParam(QStringLiteral("b") + QString::number(c), values.at(c));
            q.SetParam(QStringLiteral("b") + QString::number(g.Columns.size()), key);
            q.Query->addBatch();
        }
        return runBatch(q, q.Sql);
    }
    // Each key once, with its last values: a join takes any one of a key's rows.
    std::map<qint64, size_t> last;
    for (size_t i = 0; i < g.RowValues.size(); ++i)
        last[g.RowValues[i].first] = i;
    std::vector<size_t> kept;
    kept.reserve(last.size());
    for (size_t i = 0; i < g.RowValues.size(); ++i)
        if (last[g.RowValues[i].first] == i)
            kept.push_back(i);
    // For columns A and B this builds "set A = v.c0, B = v.c1 from (values ...) as v(k, c0, c1)".
    // The numbered names keep the list independent of the real column names.
    QStringList sets, names{QStringLiteral("k")};
    for (qsizetype c = 0; c < g.Columns.size(); ++c) {
        sets << g.Columns.at(c) + QStringLiteral(" = v.c") + QString::number(c);
        names << QStringLiteral("c") + QString::number(c);
    }
    const QString head = QStringLiteral("update ") +
                         (run.Connexion ? run.Connexion->SchemaPrefix() : QString()) + g.Table +
                         QStringLiteral(" set ") + sets.join(QStringLiteral(", ")) +
                         QStringLiteral(" from (values ");
    const QString tail = QStringLiteral(") as v(") + names.join(QStringLiteral(", ")) +
                         QStringLiteral(") where ") + g.KeyColumn + QStringLiteral(" = v.k");
    // Well under the 65,535 places of one statement.
    const size_t perStatement = size_t(qBound(1, 4000 / int(g.Columns.size()), 500));
    bool ok = true;
    for (size_t at = 0; at < kept.size(); at += perStatement) {
        QStringList rows;
        QVariantList values;
        for (size_t k = at; k < kept.size() && k < at + perStatement; ++k) {
            const auto& [key, row] = g.RowValues[kept[k]];
            QStringList places{QString::number(key)};
            for (qsizetype c = 0; c < g.Columns.size(); ++c) {
                // Typed on the first row; the others take the type of their column.
                places << (k == at ? QStringLiteral("CAST(? AS ") + g.Types.value(c) + u')'
                                   : QStringLiteral("?"));
                const QVariant& v = row.value(c);
                // Nulls can stay among the other rows here, since the cast in the first row has
                // already given the column its type. A row shorter than the column list gets null
                // for what is missing.
                values << (v.isValid() && !v.isNull() ? QVariant(v.toString()) : QVariant());
            }
            rows << u'(' + places.join(QStringLiteral(", ")) + u')';
        }
        const QString sql = head + rows.join(QStringLiteral(", ")) + tail;
        StatementGuard guard(run);
        try {
            run.Data->ADOCnx.executePrepared(sql, values);
            guard.Done(true);
        } catch (const ado::Error& e) {
            LogError(e.message(), sql.left(2000));
            guard.Done(false);
            ok = false;
        }
    }
    return ok;
}

// Deletes by lists of keys, 500 at a time: 1200 different keys make 500, 500 and 200. The keys are
// integers, so they are written into the text and nothing is bound.
bool GroupedWrites::flushDeletes(const DeleteGroup& g) {
    const TRunConnexion& run = updater_.RunConnexion();
    // A key deleted twice is gone after the first time: each once, in the order they came.
    std::set<qint64> seen;
    std::vector<qint64> keys;
    for (const qint64 k : g.Keys)
        if (seen.insert(k).second)
            keys.push_back(k);
    const QString head = QStringLiteral("delete from ") +
                         (run.Connexion ? run.Connexion->SchemaPrefix() : QString()) + g.Table +
                         QStringLiteral(" where ") + g.KeyColumn + QStringLiteral(" in (");
    // The condition follows "and" as it stands, so one that contains "or" must bring its own
    // parentheses; otherwise it would reach rows outside the key list.
    const QString tail =
        g.Condition.isEmpty() ? QStringLiteral(")") : QStringLiteral(") and ") + g.Condition;
    constexpr size_t perStatement = 500;
    bool ok = true;
    for (size_t at = 0; at < keys.size(); at += perStatement) {
        QStringList list;
        for (size_t k = at; k < keys.size() && k < at + perStatement; ++k)
            list << QString::number(keys[k]);
        const QString sql = head + list.join(QStringLiteral(", ")) + tail;
        StatementGuard guard(run);
        try {
            // Thrown inside the try so that a missing connection is logged and reported to the
            // guard like a refused statement.
            if (!run.Data)
                throw ado::Error(QStringLiteral("Aucune connexion ouverte."));
            run.Data->ADOCnx.execute(sql);
            guard.Done(true);
        } catch (const ado::Error& e) {
            LogError(e.message(), sql.left(2000));
            guard.Done(false);
            ok = false;
        }
    }
    return ok;
}

} // namespace dbupgrade::cim

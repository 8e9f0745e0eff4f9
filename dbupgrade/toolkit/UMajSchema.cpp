// Schema toolkit of the updater base class: existence tests, tables and columns, indexes, keys,
// views, grants and sequences, with the SQLite table rebuild where its ALTER TABLE falls short.
#include "UMaj.h"

#include "AdoQuery.h"
#include "AdoSchema.h"
#include "UConnexion.h"
#include "UData.h"
#include "UDbServices.h"
#include "UDbType.h"
#include "UMajInternal_p.h"
#include "URequete.h"
#include "URunConnexion.h"
#include "UStatementGuard.h"
#include "UTable.h"
#include "UTableList.h"
#include "UTableRebuild.h"

#include <QDir>
#include <QRegularExpression>
#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

namespace dbupgrade {

using namespace ado;

namespace {

Connection* live(const TRunConnexion& run) {
    return run.Data && run.Data->ADOCnx.isOpen() ? &run.Data->ADOCnx : nullptr;
}
QString schema(const TRunConnexion& run) {
    return run.Connexion ? run.Connexion->Schema : QString();
}
void trace(const QString& t) {
    if (Services().Trace)
        Services().Trace(t);
}

// Opens a rowset; false (query closed) when it fails.
bool openRowset(Query& q, SchemaKind kind, const QStringList& restrictions) {
    try {
        openSchema(q, kind, restrictions);
        return true;
    } catch (const ado::Error& e) {
        trace(QStringLiteral("OpenSchema : ") + e.message());
        return false;
    }
}

// The forms trimmed; false when one is empty.
bool trimmedForms(const QStringList& forms, QStringList& trimmed) {
    for (const QString& f : forms) {
        if (f.trimmed().isEmpty())
            return false;
        trimmed << f.trimmed();
    }
    return true;
}

// Runs `open`, then files each row's `field` under the form its TABLE_NAME is. False, with
// nothing filed and the query closed, when the read fails.
bool readByForm(Query& q, const QStringList& forms, const QString& field,
                std::vector<QStringList>& found, const std::function<void()>& open) {
    try {
        open();
        found.assign(size_t(forms.size()), {});
        for (q.first(); !q.eof(); q.next()) {
            const QString t = q.fieldByName(QStringLiteral("TABLE_NAME")).asString();
            const QString name = q.fieldByName(field).asString();
            for (qsizetype k = 0; k < forms.size(); ++k)
                if (forms.at(k) == t)
                    found[size_t(k)] << name;
        }
        q.close();
        return true;
    } catch (const ado::Error& e) {
        trace(QStringLiteral("OpenSchema : ") + e.message());
        q.close();
        found.clear();
        return false;
    }
}

// PostgreSQL: a field of a rowset's rows for a table under each form of its name, read in one
// catalogue query (one per form costs a round trip and a read of the catalogue's views each).
// False, with nothing read, when a form is empty or the query fails: the caller then reads
// form by form.
bool rowsOfForms(Query& q, SchemaKind kind, const QString& tableColumn, const QString& field,
                 const QString& schemaForm, const QStringList& forms,
                 std::vector<QStringList>& found) {
    QStringList trimmed;
    if (!trimmedForms(forms, trimmed))
        return false;
    SchemaStatement st = schemaStatement(tbPostGre, kind, {QString(), schemaForm, trimmed.first()});
    const QString one = tableColumn + QStringLiteral(" = :pTable");
    const qsizetype at = st.paramNames.indexOf(QStringLiteral("pTable"));
    if (!st.sql.contains(one) || at < 0)
        return false;
    QStringList places, names;
    QVariantList values;
    for (qsizetype i = 0; i < st.paramNames.size(); ++i) {
        if (i != at) {
            names << st.paramNames.at(i);
            values << st.values.at(i);
            continue;
        }
        for (qsizetype k = 0; k < trimmed.size(); ++k) {
            names << QStringLiteral("pTable") + QString::number(k);
            values << trimmed.at(k);
            places << u':' + names.last();
        }
    }
    st.sql.replace(one, tableColumn + QStringLiteral(" IN (") + places.join(QStringLiteral(", ")) +
                            u')');
    st.paramNames = names;
    st.values = values;
    return readByForm(q, trimmed, field, found, [&] { openStatement(q, st); });
}

// The columns of a table under each form of its name, in one read of the system catalogue.
bool columnsOfForms(Query& q, const QString& schemaForm, const QStringList& forms,
                    std::vector<QStringList>& found) {
    QStringList trimmed;
    if (!trimmedForms(forms, trimmed))
        return false;
    return readByForm(q, trimmed, QStringLiteral("COLUMN_NAME"), found,
                      [&] { openStatement(q, postgresColumnNames(schemaForm, trimmed)); });
}

// The table name in the forms an engine may have stored it (PostgreSQL folds to small letters).
QStringList nameForms(const QString& name) {
    QStringList forms{name};
    if (!forms.contains(name.toLower()))
        forms << name.toLower();
    if (!forms.contains(name.toUpper()))
        forms << name.toUpper();
    return forms;
}

// PostgreSQL: what the catalogue answered of a table's columns ('C'), indexes ('I') or
// constraints ('K'), by the forms of its name, kept while the data layer's catalogue generation
// stays the one it was read at, so that a step's checks of one table read it once. The toolkit's
// own change of a table amends that table's answers (see ownChange).
struct TKeptAnswer {
    QChar kind;
    QString schemaForm;
    QStringList forms;
    std::vector<QStringList> found;
};
struct TKeptAnswers {
    const Connection* connection = nullptr;
    quint64 generation = 0;
    QHash<QString, TKeptAnswer> answers;
};
TKeptAnswers& keptAnswers() {
    thread_local TKeptAnswers kept; // the generation is the program's, the answers a thread's
    return kept;
}

QString answerKey(QChar kind, const QString& schemaForm, const QStringList& forms) {
    return kind + schemaForm + u'\x1f' + forms.join(u'\x1f');
}

// The answer kept under key, or none; every answer is dropped once the catalogue may have moved.
const std::vector<QStringList>* keptAnswer(const Connection& c, const QString& key) {
    TKeptAnswers& kept = keptAnswers();
    if (kept.connection != &c || kept.generation != Connection::catalogueGeneration()) {
        kept.answers.clear();
        return nullptr;
    }
    const auto it = kept.answers.constFind(key);
    return it == kept.answers.constEnd() ? nullptr : &it->found;
}

// Keeps what a read begun at generation readAt answered, unless anything moved since.
void keepAnswer(const Connection& c, quint64 readAt, QChar kind, const QString& schemaForm,
                const QStringList& forms, const std::vector<QStringList>& found) {
    if (c.engine() != tbPostGre || readAt != Connection::catalogueGeneration())
        return;
    TKeptAnswers& kept = keptAnswers();
    if (kept.connection != &c || kept.generation != readAt) {
        kept.answers.clear();
        kept.connection = &c;
        kept.generation = readAt;
    }
    kept.answers.insert(answerKey(kind, schemaForm, forms), {kind, schemaForm, forms, found});
}

} // namespace

void ForgetKeptCatalogueAnswers() {
    keptAnswers().answers.clear();
}

namespace {

// A name PostgreSQL folds to small letters, and that names nothing else once folded.
bool plainName(const QString& name) {
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return plain.match(name).hasMatch();
}

// What the toolkit's own statement did to a table.
enum class TOwnChange {
    AddPlainColumn, // a column without key, check or NOT NULL
    AddColumn,      // with any of them
    DropColumn,     // name dropped
    RenameColumn,   // name renamed to newName
    AddIndex,       // index name
    AddForeignKey,  // constraint name
    CreateTable,    // the table itself, by a plain CREATE TABLE
    Other,          // anything else: every answer dropped
};

// Right after the toolkit's statement on `table` succeeded, with the catalogue generation taken
// just before it: when that statement alone moved the generation, the table's answers that the
// change leaves true are kept, amended as the engine stores the names, and all others dropped.
// Anything else (a script-only run, another statement in between, a quoted name, a schema not
// in small letters) drops every answer, so that the next check reads the catalogue.
void ownChange(const TRunConnexion& run, quint64 before, const QString& table, TOwnChange change,
               const QString& name = {}, const QString& newName = {}) {
    TKeptAnswers& kept = keptAnswers();
    Connection* c = live(run);
    const QString s = schema(run);
    if (!c || kept.connection != c || kept.generation != before ||
        Connection::catalogueGeneration() != before + 1 || !plainName(table) ||
        (change != TOwnChange::CreateTable && !plainName(name)) ||
        (change == TOwnChange::RenameColumn && !plainName(newName)) ||
        change == TOwnChange::Other || s.isEmpty() || s != s.toLower()) {
        kept.answers.clear();
        return;
    }
    const QString folded = table.toLower();
    QHash<QString, TKeptAnswer> answers;
    for (auto it = kept.answers.cbegin(); it != kept.answers.cend(); ++it) {
        TKeptAnswer a = it.value();
        if (a.kind == u'T') {
            // The tables listed change only by the table made, under the session's schema.
            const qsizetype in = a.forms.indexOf(s);
            if (change == TOwnChange::CreateTable && in >= 0 &&
                !a.found[size_t(in)].contains(folded))
                a.found[size_t(in)] << folded;
            if (change != TOwnChange::CreateTable || in >= 0)
                answers.insert(it.key(), std::move(a));
            continue;
        }
        const qsizetype at = a.forms.indexOf(folded);
        // Only the table the statement named in the session's schema; its children or
        // dependants may have changed too and are read again.
        if (a.schemaForm != s || at < 0 || a.forms.first().toLower() != folded)
            continue;
        QStringList& names = a.found[size_t(at)];
        bool keep = false;
        switch (change) {
        case TOwnChange::AddPlainColumn:
        case TOwnChange::AddColumn:
            keep = a.kind == u'C' || change == TOwnChange::AddPlainColumn;
            if (a.kind == u'C')
                names << name.toLower();
            break;
        case TOwnChange::DropColumn:
            keep = a.kind == u'C';
            names.removeAll(name.toLower());
            break;
        case TOwnChange::RenameColumn:
            keep = a.kind == u'C' && names.contains(name.toLower());
            names.replaceInStrings(
                QRegularExpression(u'^' + QRegularExpression::escape(name.toLower()) + u'$'),
                newName.toLower());
            break;
        case TOwnChange::AddIndex:
            keep = true;
            if (a.kind == u'I')
                names << name.toLower();
            break;
        case TOwnChange::AddForeignKey:
            keep = a.kind == u'C' || a.kind == u'K';
            if (a.kind == u'K')
                names << name.toLower();
            break;
        case TOwnChange::CreateTable:
        case TOwnChange::Other:
            break;
        }
        // The statement succeeded on the folded name: the table is there under it.
        if (keep && (a.kind != u'C' || !names.isEmpty()))
            answers.insert(it.key(), std::move(a));
    }
    kept.answers = std::move(answers);
    kept.generation = before + 1;
}

QString bracketed(const QString& table) {
    return QStringLiteral("[dbo].[") + table + u']';
}

bool run(TMaj& m, int row, const QString& sql) {
    if (m.ExecuteSql(sql))
        return true;
    TMaj::AddErrorDetails(row);
    return false;
}

// Runs the toolkit's own statement on a table and tells the answers kept what it did.
bool runOwn(TMaj& m, int row, const QString& sql, const QString& table, TOwnChange change,
            const QString& name = {}, const QString& newName = {}) {
    const quint64 before = Connection::catalogueGeneration();
    if (!run(m, row, sql))
        return false;
    ownChange(m.RunConnexion(), before, table, change, name, newName);
    return true;
}

quint8 finish(int row, quint8 result) {
    TMaj::SetRowResult(row, result);
    return result;
}

void columnMissingReport(int row, const QString& table, const QString& column) {
    TMaj::AddRowDetail(row, QStringLiteral("Colonne inexistante"));
    Services().LogError(QStringLiteral("La colonne \"") + table + u'.' + column +
                            QStringLiteral("\" n'existe pas."),
                        QStringLiteral("Impossible de la modifier."));
}

bool constraintNamed(const QString& text, const QString& name) {
    const QRegularExpression re(QStringLiteral("\\bCONSTRAINT\\s+[\"`\\[]?") +
                                    QRegularExpression::escape(name) +
                                    QStringLiteral("[\"`\\]]?(\\s|\\(|$)"),
                                QRegularExpression::CaseInsensitiveOption);
    return re.match(text).hasMatch();
}

// The columns of the table's primary key, in key order (upper case, empty when it has none or
// the catalogue cannot tell).
QStringList primaryKeyColumns(const TRunConnexion& run, const QString& table) {
    Connection* c = live(run);
    if (!c)
        return {};
    Query q(*c);
    std::vector<QStringList> found;
    if (c->engine() == tbPostGre &&
        rowsOfForms(q, SchemaKind::PrimaryKeys, QStringLiteral("k.table_name"),
                    QStringLiteral("COLUMN_NAME"), schema(run).toLower(), nameForms(table),
                    found)) {
        for (const QStringList& columns : found)
            if (!columns.isEmpty()) {
                QStringList upper;
                for (const QString& column : columns)
                    upper << column.toUpper();
                return upper;
            }
        return {};
    }
    for (const QString& t : nameForms(table)) {
        if (!openRowset(q, SchemaKind::PrimaryKeys, {QString(), schema(run).toLower(), t}) &&
            !openRowset(q, SchemaKind::PrimaryKeys, {QString(), QString(), t}))
            continue;
        QStringList columns;
        for (q.first(); !q.eof(); q.next())
            columns << q.fieldByName(QStringLiteral("COLUMN_NAME")).asString().toUpper();
        if (!columns.isEmpty())
            return columns;
    }
    return {};
}

QStringList columnList(const QString& columns) {
    QStringList list;
    for (const QString& c : columns.split(u',', Qt::SkipEmptyParts))
        list << c.trimmed().toUpper();
    return list;
}

// The kinds whose constraints the catalogue reads here (the others answer "present").
bool hasCatalogue(TTypeBase kind) {
    return kind == tbOracle || kind == tbSQLite || kind == tbPostGre || kind == tbMySql;
}

// A session setting of the rebuild written to the step's script (and to the definitions' part
// in script-only mode) without running it: the live run sets it on the connection itself.
void writeSetting(TMaj& m, const QString& setting) {
    if (m.ScriptFile.isEmpty() || !m.RunConnexion().Data)
        return;
    TRequete q(m.RunConnexion());
    q.SetSqlRaw(setting);
    q.Kind = 5;
    q.ScriptFile = m.ScriptFile;
    q.StatementNumber = m.StatementNumber;
    // A script that cannot be written must not leave the rebuild's savepoint open.
    try {
        Services().AppendScriptLine(q.ScriptFile, setting);
        if (q.IsScriptOnly())
            q.CaptureStatement();
    } catch (const std::exception& e) {
        Services().LogError(QString::fromUtf8(e.what()), q.ScriptFile);
    }
}

// The rebuild of a SQLite table under one savepoint. The change edits the plan and may refuse
// (it then adds its own detail and gives false). Its script renames under the setting of the
// live run: without it a view reading the table stops the rename of the copy.
quint8 rebuild(TMaj& m, int row, const QString& table,
               const std::function<bool(TRebuildPlan&)>& change, bool checkForeignKeys = false) {
    Connection* c = live(m.RunConnexion());
    if (!c) {
        TMaj::AddErrorDetails(row);
        return 2;
    }
    TRebuildPlan original;
    QString error;
    if (!ReadSqliteTable(*c, table, original, error)) {
        TMaj::AddRowDetail(row, error);
        return 2;
    }
    TRebuildPlan changed = original;
    if (!change(changed))
        return 2;
    const QStringList statements = RebuildStatements(original, changed);
    const QString legacyOn = QStringLiteral("PRAGMA legacy_alter_table = ON");
    const QString legacyOff = QStringLiteral("PRAGMA legacy_alter_table = OFF");
    if (m.IsScriptOnly()) {
        // Each part runs its definitions before its data: the drop opens a new part, so that
        // the copy's rows are written before it, and that part renames under the setting.
        for (qsizetype i = 0; i < statements.size(); ++i) {
            if (i == 2) {
                m.NextStatement();
                writeSetting(m, legacyOn);
            }
            m.ExecuteSql(statements.at(i));
        }
        writeSetting(m, legacyOff);
        return 0;
    }
    bool foreignKeysOn = false;
    try {
        Query q(*c);
        q.setSql(QStringLiteral("PRAGMA foreign_keys"));
        q.open();
        foreignKeysOn = !q.eof() && q.field(0).asInteger() != 0;
    } catch (const ado::Error&) {
    }
    if (foreignKeysOn && c->inTransaction()) {
        // Dropping the old table would fire the actions of the keys that refer to it.
        TMaj::AddRowDetail(row, QStringLiteral("Reconstruction de la table impossible : les clés "
                                               "étrangères sont actives."));
        return 2;
    }
    bool ok = true;
    try {
        c->dropPreparedStatements();
        if (foreignKeysOn)
            c->execute(QStringLiteral("PRAGMA foreign_keys = OFF"));
        c->execute(QStringLiteral("SAVEPOINT maj_rebuild"));
        c->execute(legacyOn);
    } catch (const ado::Error& e) {
        Services().LogError(e.message(), table);
        TMaj::AddErrorDetails(row);
        return 2;
    }
    writeSetting(m, legacyOn);
    for (const QString& s : statements)
        if (!m.ExecuteSql(s)) {
            ok = false;
            break;
        }
    if (ok && checkForeignKeys) {
        try {
            Query q(*c);
            q.setSql(QStringLiteral("SELECT count(*) FROM pragma_foreign_key_check(:pTable)"));
            q.parameters().paramByName(QStringLiteral("pTable")).setValue(original.Table);
            q.open();
            if (q.field(0).asInteger() > 0) {
                TMaj::AddRowDetail(row, QStringLiteral("Des lignes de la table ne respectent pas "
                                                       "la contrainte."));
                ok = false;
            }
        } catch (const ado::Error& e) {
            Services().LogError(e.message(), table);
            ok = false;
        }
    }
    try {
        c->dropPreparedStatements();
        if (!ok)
            c->execute(QStringLiteral("ROLLBACK TO SAVEPOINT maj_rebuild"));
        c->execute(QStringLiteral("RELEASE SAVEPOINT maj_rebuild"));
        c->execute(legacyOff);
        if (foreignKeysOn)
            c->execute(QStringLiteral("PRAGMA foreign_keys = ON"));
    } catch (const ado::Error& e) {
        Services().LogError(e.message(), table);
        ok = false;
    }
    writeSetting(m, legacyOff);
    if (!ok) {
        TMaj::AddErrorDetails(row);
        return 2;
    }
    return 0;
}

} // namespace

// ---- parameters and statement guard ----

namespace {

// For each k below count, whether the text holds mark followed by k's digits (as a search for
// that text would find it: ":pParam12" holds 1 and 12), in one pass over the text.
std::vector<bool> placesIn(const QString& text, QLatin1String mark, int count) {
    std::vector<bool> found(size_t(std::max(count, 0)), false);
    const qsizetype n = text.size();
    for (qsizetype at = text.indexOf(mark); at >= 0; at = text.indexOf(mark, at)) {
        at += mark.size();
        qint64 k = 0;
        for (qsizetype j = at; j < n && k < count; ++j) {
            const char16_t d = text.at(j).unicode();
            if (d < u'0' || d > u'9')
                break;
            k = k * 10 + (d - u'0');
            if (k < count)
                found[size_t(k)] = true;
            if (k == 0)
                break; // no number is written with a leading 0
        }
    }
    return found;
}

} // namespace

void BindParameters(TRequete& q, const QString& statement, const QVariantList& values,
                    TMaj::TStreams& streams) {
    auto bindValue = [&](const QString& name, int index) {
        q.SetParam(name, index < values.size() ? values.at(index) : QVariant(), false);
    };
    auto bindStream = [&](const QString& name, int index) {
        if (index >= int(streams.size()) || !streams[size_t(index)]) {
            q.SetParam(name, QVariant(), false);
            return;
        }
        QIODevice& s = *streams[size_t(index)];
        s.seek(0);
        q.SetParamFromStream(name, s, false);
        s.seek(0);
    };
    if (TMaj::Kind(q.Run()) != tbPostGre) {
        const std::vector<bool> valuePlaces =
            placesIn(statement, QLatin1String(":pParam"), int(values.size()));
        for (int i = 0; i < values.size(); ++i)
            if (valuePlaces[size_t(i)])
                bindValue(QStringLiteral("pParam") + QString::number(i), i);
        const std::vector<bool> streamPlaces =
            placesIn(statement, QLatin1String(":pStreamParam"), int(streams.size()));
        for (int i = 0; i < int(streams.size()); ++i)
            if (streamPlaces[size_t(i)])
                bindStream(QStringLiteral("pStreamParam") + QString::number(i), i);
        return;
    }
    // Positional places: one value per place, in text order (quoted literals skipped). The
    // places of the last text are kept: a statement run row after row binds the same ones.
    struct Place {
        QString name;
        int index;
        bool stream;
    };
    static QString placesOf;
    static std::vector<Place> places;
    if (statement != placesOf || placesOf.isNull()) {
        static const QRegularExpression place(
            QStringLiteral("'[^']*'|::|:(p(?:Stream)?Param)(\\d+)"));
        places.clear();
        auto it = place.globalMatch(statement);
        while (it.hasNext()) {
            const auto m = it.next();
            if (m.captured(1).isEmpty())
                continue;
            places.push_back({m.captured(1) + m.captured(2), m.captured(2).toInt(),
                              m.captured(1) != QLatin1String("pParam")});
        }
        placesOf = statement;
    }
    for (const Place& p : places) {
        if (p.stream)
            bindStream(p.name, p.index);
        else
            bindValue(p.name, p.index);
    }
}

bool OpenRead(TRequete& q, const QString& statement, const QVariantList& values) {
    q.SetSql(statement);
    TMaj::TStreams none;
    BindParameters(q, statement, values, none);
    StatementGuard guard(q);
    const bool ok = q.ExecuteShowErrors(true);
    guard.Done(ok);
    return ok;
}

// ---- existence tests ----

namespace {

// The relations the catalogue's tables view lists to the connected user.
const char* const postgresVisible =
    "c.relkind IN ('r', 'v', 'f', 'p') AND (pg_catalog.pg_has_role(c.relowner, 'USAGE') OR "
    "pg_catalog.has_table_privilege(c.oid, 'SELECT, INSERT, UPDATE, DELETE, TRUNCATE, "
    "REFERENCES, TRIGGER') OR pg_catalog.has_any_column_privilege(c.oid, 'SELECT, INSERT, "
    "UPDATE, REFERENCES'))";

// PostgreSQL: the answer of the table listing without listing the tables. For each schema form
// (the name, then upper and lower case, as the listing tries them), whether the schema holds any
// table and whether one of them is the name (case ignored); the first form holding tables
// answers. Nothing when the read fails: the caller then lists the tables.
std::optional<bool> postgresTableExists(Connection& c, const QString& s, const QString& name) {
    QStringList forms{s};
    for (const QString& f : {s.toUpper(), s.toLower()})
        if (!forms.contains(f))
            forms << f;
    SchemaStatement st;
    const QString visible = QLatin1String(postgresVisible);
    st.sql = QStringLiteral("SELECT n.nspname AS \"TABLE_SCHEMA\", CASE WHEN EXISTS (SELECT 1 "
                            "FROM pg_catalog.pg_class c WHERE c.relnamespace = n.oid AND ") +
             visible +
             QStringLiteral(") THEN 1 ELSE 0 END AS \"ANY_TABLE\", CASE WHEN EXISTS (SELECT 1 "
                            "FROM pg_catalog.pg_class c WHERE c.relnamespace = n.oid AND "
                            "c.relname IN (");
    // The name as given, upper and lower answer by the catalogue's name index; only a name
    // stored in mixed case needs the scan of every name.
    const QString names = st.bindList(QStringLiteral("pForm"), nameForms(name));
    st.sql += names + QStringLiteral(") AND ") + visible +
              QStringLiteral(") THEN 1 WHEN EXISTS (SELECT 1 FROM pg_catalog.pg_class c WHERE "
                             "c.relnamespace = n.oid AND lower(c.relname) = lower(:pTable) AND ") +
              visible +
              QStringLiteral(") THEN 1 ELSE 0 END AS \"FOUND\" FROM pg_catalog.pg_namespace n "
                             "WHERE NOT pg_catalog.pg_is_other_temp_schema(n.oid) AND n.nspname "
                             "IN (");
    st.sql += st.bindList(QStringLiteral("pSchema"), forms) + u')';
    st.paramNames << QStringLiteral("pTable");
    st.values << name;
    Query q(c);
    std::vector<int> answer(size_t(forms.size()), -1); // -1: no table in that schema
    try {
        openStatement(q, st);
        for (q.first(); !q.eof(); q.next()) {
            const qsizetype k =
                forms.indexOf(q.fieldByName(QStringLiteral("TABLE_SCHEMA")).asString());
            if (k >= 0 && q.fieldByName(QStringLiteral("ANY_TABLE")).asInteger() != 0)
                answer[size_t(k)] = q.fieldByName(QStringLiteral("FOUND")).asInteger() != 0;
        }
        q.close();
    } catch (const ado::Error& e) {
        trace(QStringLiteral("OpenSchema : ") + e.message());
        return std::nullopt;
    }
    for (int a : answer)
        if (a >= 0)
            return a == 1;
    return false;
}

// PostgreSQL: the same answer from every table of the schema's forms listed in one read, kept
// for the checks of other names. Nothing for a name beyond ASCII (whose small letters the
// engine may make otherwise) or when the read fails.
std::optional<bool> keptTableExists(Connection& c, const QString& s, const QString& name) {
    for (const QChar ch : name)
        if (ch.unicode() > 127)
            return std::nullopt;
    QStringList forms{s};
    for (const QString& f : {s.toUpper(), s.toLower()})
        if (!forms.contains(f))
            forms << f;
    std::vector<QStringList> found;
    const std::vector<QStringList>* known = keptAnswer(c, answerKey(u'T', QString(), forms));
    if (!known) {
        SchemaStatement st;
        st.sql = QStringLiteral("SELECT n.nspname AS \"TABLE_SCHEMA\", c.relname AS "
                                "\"TABLE_NAME\" FROM pg_catalog.pg_namespace n JOIN "
                                "pg_catalog.pg_class c ON c.relnamespace = n.oid WHERE NOT "
                                "pg_catalog.pg_is_other_temp_schema(n.oid) AND ") +
                 QLatin1String(postgresVisible) + QStringLiteral(" AND n.nspname IN (") +
                 st.bindList(QStringLiteral("pSchema"), forms) + u')';
        const quint64 readAt = Connection::catalogueGeneration();
        Query q(c);
        try {
            openStatement(q, st);
            found.assign(size_t(forms.size()), {});
            for (q.first(); !q.eof(); q.next()) {
                const qsizetype k =
                    forms.indexOf(q.fieldByName(QStringLiteral("TABLE_SCHEMA")).asString());
                if (k >= 0)
                    found[size_t(k)] << q.fieldByName(QStringLiteral("TABLE_NAME")).asString();
            }
            q.close();
        } catch (const ado::Error& e) {
            trace(QStringLiteral("OpenSchema : ") + e.message());
            return std::nullopt;
        }
        keepAnswer(c, readAt, u'T', QString(), forms, found);
        known = &found;
    }
    // The first form holding any table answers.
    for (const QStringList& tables : *known)
        if (!tables.isEmpty())
            return tables.contains(name, Qt::CaseInsensitive);
    return false;
}

} // namespace

bool TMaj::TableExists(const TRunConnexion& run, const QString& name) {
    Connection* c = live(run);
    if (!c)
        return false;
    const QString s = schema(run);
    // The system schemas list their tables as system ones, which never count.
    static const QStringList system{QStringLiteral("pg_catalog"),
                                    QStringLiteral("information_schema"),
                                    QStringLiteral("pg_toast")};
    if (c->engine() == tbPostGre && !s.trimmed().isEmpty() && s == s.trimmed() &&
        !system.contains(s.toLower()))
        if (const std::optional<bool> found = keptTableExists(*c, s, name))
            return *found;
        else if (const std::optional<bool> read = postgresTableExists(*c, s, name))
            return *read;
    Query q(*c);
    bool opened = openRowset(q, SchemaKind::Tables, {QString(), s});
    if (!s.isEmpty() && (!opened || q.recordCount() == 0)) {
        opened = openRowset(q, SchemaKind::Tables, {QString(), s.toUpper()});
        if (!opened || q.recordCount() == 0)
            opened = openRowset(q, SchemaKind::Tables, {QString(), s.toLower()});
    }
    if (!opened)
        return false;
    for (q.first(); !q.eof(); q.next()) {
        const QString type = q.fieldByName(QStringLiteral("TABLE_TYPE")).asString().toUpper();
        if (type != QLatin1String("TABLE") && type != QLatin1String("VIEW"))
            continue;
        const QString rowSchema = q.fieldByName(QStringLiteral("TABLE_SCHEMA")).asString();
        if (!s.isEmpty() && !rowSchema.isEmpty() && rowSchema.compare(s, Qt::CaseInsensitive) != 0)
            continue;
        if (q.fieldByName(QStringLiteral("TABLE_NAME"))
                .asString()
                .compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool TMaj::ColumnExists(const TRunConnexion& run, const QString& table, const QString& column) {
    const QString s = schema(run);
    trace(QStringLiteral("Exist : ") + table + u'.' + column);
    if (Services().Indent)
        Services().Indent();
    trace(QStringLiteral("NomSchema : ") + s);
    bool result = false;
    Connection* c = live(run);
    if (c) {
        Query q(*c);
        QString form = s;
        trace(QStringLiteral("1-OpenSchema(siTables) : oleSchema = ") + form);
        openRowset(q, SchemaKind::Tables, {QString(), form});
        trace(QStringLiteral("1-Data.ADOListFields.RecordCount = ") +
              QString::number(q.active() ? q.recordCount() : 0));
        if (!q.active() || q.recordCount() == 0) {
            form = s.toUpper();
            trace(QStringLiteral("2-OpenSchema(siTables) : oleSchema = ") + form);
            openRowset(q, SchemaKind::Tables, {QString(), form});
            trace(QStringLiteral("2-Data.ADOListFields.RecordCount = ") +
                  QString::number(q.active() ? q.recordCount() : 0));
            if (!q.active() || q.recordCount() == 0) {
                form = s.toLower();
                trace(QStringLiteral("   3-OpenSchema(siTables) : oleSchema = ") + form);
                openRowset(q, SchemaKind::Tables, {QString(), form});
            }
        }
        const QStringList forms = nameForms(table);
        std::vector<QStringList> found;
        const std::vector<QStringList>* known = nullptr;
        if (c->engine() == tbPostGre) {
            known = keptAnswer(*c, answerKey(u'C', form, forms));
            const quint64 readAt = Connection::catalogueGeneration();
            if (!known && columnsOfForms(q, form, forms, found)) {
                keepAnswer(*c, readAt, u'C', form, forms, found);
                known = &found;
            }
        }
        if (known) {
            // The same answer and trace as one read per form, in the same order.
            for (size_t i = 0; i < known->size() && !result; ++i) {
                trace(QStringLiteral("3-OpenSchema(siColumns) : oleSchema = ") + form +
                      QStringLiteral(" / pTableName = ") + forms.at(qsizetype(i)));
                trace(QStringLiteral("3-Data.ADOListFields.RecordCount = ") +
                      QString::number((*known)[i].size()));
                for (const QString& name : (*known)[i]) {
                    trace(QStringLiteral("FieldByName('COLUMN_NAME') = ") + name);
                    result = name.compare(column, Qt::CaseInsensitive) == 0;
                    if (result)
                        break;
                }
            }
        } else {
            for (const QString& t : forms) {
                trace(QStringLiteral("3-OpenSchema(siColumns) : oleSchema = ") + form +
                      QStringLiteral(" / pTableName = ") + t);
                try {
                    openSchema(q, SchemaKind::Columns, {QString(), form, t});
                    trace(QStringLiteral("3-Data.ADOListFields.RecordCount = ") +
                          QString::number(q.recordCount()));
                    for (q.first(); !q.eof() && !result; q.next()) {
                        const QString name =
                            q.fieldByName(QStringLiteral("COLUMN_NAME")).asString();
                        trace(QStringLiteral("FieldByName('COLUMN_NAME') = ") + name);
                        result = name.compare(column, Qt::CaseInsensitive) == 0;
                    }
                    q.close();
                } catch (const ado::Error& e) {
                    trace(QStringLiteral("ado::Error error raised, with message : ") + e.message());
                    result = false;
                }
                if (result)
                    break;
            }
        }
    }
    trace(result ? QStringLiteral("Result = true") : QStringLiteral("Result = false"));
    if (Services().Unindent)
        Services().Unindent();
    return result;
}

bool TMaj::ConstraintExists(const TRunConnexion& run, const QString& table,
                            const QString& constraint) {
    const TTypeBase kind = Kind(run);
    // Kinds without a catalogue here keep the answer of their dialect: present.
    if (kind != tbOracle && kind != tbSQLite && kind != tbPostGre && kind != tbMySql)
        return true;
    Connection* c = live(run);
    if (!c)
        return false;
    switch (c->engine()) {
    case tbOracle: {
        TRequete q(run);
        q.SetSqlRaw(QStringLiteral("SELECT CONSTRAINT_NAME FROM SYS.USER_CONSTRAINTS WHERE "
                                   "TABLE_NAME = :pParam0 AND CONSTRAINT_NAME = :pParam1"));
        q.SetParam(QStringLiteral("pParam0"), table, false);
        q.SetParam(QStringLiteral("pParam1"), constraint, false);
        return q.ExecuteShowErrors(false) && q.RecordCount > 0;
    }
    case tbSQLite: {
        TRebuildPlan plan;
        QString error;
        if (!ReadSqliteTable(*c, table, plan, error))
            return false;
        for (const QString& k : plan.Constraints)
            if (constraintNamed(k, constraint))
                return true;
        for (const TRebuildColumn& col : plan.Columns)
            if (constraintNamed(col.Definition, constraint))
                return true;
        return false;
    }
    case tbPostGre:
    case tbMySql: {
        Query q(*c);
        std::vector<QStringList> found;
        const std::vector<QStringList>* known = nullptr;
        const QString s = schema(run).toLower();
        const QStringList forms = nameForms(table);
        if (c->engine() == tbPostGre) {
            known = keptAnswer(*c, answerKey(u'K', s, forms));
            const quint64 readAt = Connection::catalogueGeneration();
            if (!known && rowsOfForms(q, SchemaKind::Constraints, QStringLiteral("table_name"),
                                      QStringLiteral("CONSTRAINT_NAME"), s, forms, found)) {
                keepAnswer(*c, readAt, u'K', s, forms, found);
                known = &found;
            }
        }
        if (known) {
            for (const QStringList& names : *known)
                for (const QString& name : names)
                    if (name.compare(constraint, Qt::CaseInsensitive) == 0)
                        return true;
            return false;
        }
        for (const QString& t : nameForms(table)) {
            if (!openRowset(q, SchemaKind::Constraints, {QString(), schema(run).toLower(), t}) &&
                !openRowset(q, SchemaKind::Constraints, {QString(), QString(), t}))
                continue;
            for (q.first(); !q.eof(); q.next())
                if (q.fieldByName(QStringLiteral("CONSTRAINT_NAME"))
                        .asString()
                        .compare(constraint, Qt::CaseInsensitive) == 0)
                    return true;
        }
        return false;
    }
    default:
        return true;
    }
}

bool TMaj::IndexExists(const TRunConnexion& run, const QString& table, const QString& index) {
    return TableIndexNames(run, table).contains(index, Qt::CaseInsensitive);
}

QStringList TMaj::TableIndexNames(const TRunConnexion& run, const QString& table) {
    QStringList names;
    Connection* c = live(run);
    if (!c)
        return names;
    Query q(*c);
    if (c->engine() == tbPostGre) {
        // The index names of the table under every form of its name, in one read that leaves
        // out the columns of the indexes.
        QStringList forms;
        if (trimmedForms(nameForms(table), forms)) {
            SchemaStatement st;
            st.sql = QStringLiteral(
                "SELECT t.relname AS \"TABLE_NAME\", i.relname AS \"INDEX_NAME\" FROM "
                "pg_catalog.pg_index x JOIN pg_catalog.pg_class t ON t.oid = x.indrelid JOIN "
                "pg_catalog.pg_class i ON i.oid = x.indexrelid JOIN pg_catalog.pg_namespace n ON "
                "n.oid = t.relnamespace WHERE ");
            const QString s = schema(run).trimmed();
            if (s.isEmpty()) {
                st.sql += QStringLiteral("n.nspname NOT IN ('pg_catalog', 'information_schema', "
                                         "'pg_toast')");
            } else {
                st.sql += QStringLiteral("n.nspname = :pSchema");
                st.paramNames << QStringLiteral("pSchema");
                st.values << s;
            }
            st.sql += QStringLiteral(" AND t.relname IN (") +
                      st.bindList(QStringLiteral("pTable"), forms) + u')';
            std::vector<QStringList> found;
            if (const std::vector<QStringList>* known = keptAnswer(*c, answerKey(u'I', s, forms))) {
                for (const QStringList& form : *known)
                    names << form;
                return names;
            }
            const quint64 readAt = Connection::catalogueGeneration();
            if (readByForm(q, forms, QStringLiteral("INDEX_NAME"), found,
                           [&] { openStatement(q, st); })) {
                keepAnswer(*c, readAt, u'I', s, forms, found);
                for (const QStringList& form : found)
                    names << form;
                return names;
            }
        }
    }
    for (const QString& t : nameForms(table)) {
        if (!openRowset(q, SchemaKind::Indexes, {QString(), schema(run), t}))
            continue;
        for (q.first(); !q.eof(); q.next())
            names << q.fieldByName(QStringLiteral("INDEX_NAME")).asString();
    }
    return names;
}

// ---- tables and columns ----

quint8 TMaj::CreateTable(TTable& definition) {
    const int row = AddStatusRow(QStringLiteral(" Création d'une table : ") + definition.Name);
    quint8 result = 0;
    if (!TableExists(definition.Name) || IsScriptOnly()) {
        const QString sql = definition.GetCreateStatement(RunConnexion());
        static const QRegularExpression plain(QStringLiteral("^CREATE TABLE \\w+ \\("));
        const bool plainCreate = plain.match(sql).hasMatch() &&
                                 !sql.contains(QLatin1String("INHERITS"), Qt::CaseInsensitive);
        if (!runOwn(*this, row, sql, definition.Name,
                    plainCreate ? TOwnChange::CreateTable : TOwnChange::Other))
            result = 2;
    } else {
        AddRowDetail(row, QStringLiteral("Table déjà existante"));
    }
    if (result == 0 && !CreatedObjects.contains(definition.Name))
        CreatedObjects << definition.Name;
    SetRowResult(row, result);
    if (Kind() == tbOracle && result == 0)
        result = CombineResults(result, GrantTableToUsers(QStringLiteral("SELECT, INSERT, UPDATE, "
                                                                         "DELETE"),
                                                          definition.Name));
    return result;
}

quint8 TMaj::CreateTableExtension(TTableExtension& definition) {
    const int row =
        AddStatusRow(QStringLiteral(" Création de la table extension ") + definition.Name);
    quint8 result = 0;
    if (TableExists(definition.Name)) {
        AddRowDetail(row, QStringLiteral("Table déjà existante : ") + definition.Name);
    } else if (definition.OwnerKeyCount() > 0) {
        definition.SetStorage(QStringLiteral("4096K"), QStringLiteral("4096K"),
                              QStringLiteral("0"));
        if (!run(*this, row, definition.GetCreateStatement(RunConnexion())))
            result = 2;
    } else {
        AddRowDetail(row, QStringLiteral("Colonne(s) de la table propriétaire non définie(s) : ") +
                              definition.Name);
        result = 2;
    }
    if (result == 0) {
        if (!CreatedObjects.contains(definition.Name))
            CreatedObjects << definition.Name;
        if (Kind() == tbOracle)
            result = CombineResults(
                result, GrantTableToUsers(QStringLiteral("SELECT, INSERT, UPDATE, DELETE"),
                                          definition.Name));
    }
    if (result == 0) {
        result = CombineResults(result, AddPrimaryKeyObject(definition.PrimaryKey()));
        result = CombineResults(result, CreateIndexes(definition.GetIndexes()));
    }
    return finish(row, result);
}

quint8 TMaj::DropTable(const QString& name) {
    const int row = AddStatusRow(QStringLiteral(" Suppression de la table ") + name);
    if (!TableExists(name)) {
        AddRowDetail(row, QStringLiteral("Table inexistante"));
        return finish(row, 0);
    }
    const QString sql = Kind() == tbSQLServer ? QStringLiteral("DROP TABLE [dbo].[") + name + u']'
                                              : QStringLiteral("DROP TABLE ") + name;
    return finish(row, run(*this, row, sql) ? 0 : 1);
}

quint8 TMaj::TruncateTable(const QString& name) {
    const int row = AddStatusRow(QStringLiteral(" Truncate de la table ") + name);
    const QString sql = Kind() == tbOracle || Kind() == tbSQLServer
                            ? QStringLiteral("TRUNCATE TABLE ") + name
                            : QStringLiteral("Delete From ") + name;
    return finish(row, run(*this, row, sql) ? 0 : 2);
}

quint8 TMaj::RenameTable(const QString& oldName, const QString& newName) {
    const int row = AddStatusRow(QStringLiteral(" Renommage de la table ") + oldName +
                                 QStringLiteral(" en ") + newName);
    if (!TableExists(oldName)) {
        AddRowDetail(row, QStringLiteral("Table inexistante"));
        return finish(row, 2);
    }
    QString sql;
    if (Kind() == tbOracle)
        sql = QStringLiteral("RENAME ") + oldName + QStringLiteral(" TO ") + newName;
    else if (Kind() == tbSQLite || Kind() == tbPostGre)
        sql = QStringLiteral("ALTER TABLE ") + oldName + QStringLiteral(" RENAME TO ") + newName;
    if (sql.isEmpty()) {
        AddRowDetail(row, QStringLiteral("Fonction non supportée pas ce SGBD."));
        return finish(row, 2);
    }
    return finish(row, run(*this, row, sql) ? 0 : 2);
}

quint8 TMaj::AddColumn(const QString& table, const QString& column, const QString& type) {
    return AddColumnConstraint(table, column, type, QString());
}

quint8 TMaj::AddColumnConstraint(const QString& table, const QString& column,
                                 const QString& typeText, const QString& constraint) {
    const QString type = TdbType::ForKind(typeText);
    const int row = AddStatusRow(QStringLiteral(" Ajout d'une colonne : ") + table + u'.' + column);
    if (Kind() != tbDB2_400 && ColumnExists(table, column)) {
        AddRowDetail(row, QStringLiteral("Colonne déjà existante"));
        return finish(row, 0);
    }
    if (Kind() == tbSQLServer)
        return finish(row, run(*this, row,
                               QStringLiteral("ALTER TABLE ") + bracketed(table) +
                                   QStringLiteral(" ADD [") + column + QStringLiteral("]") + u' ' +
                                   type + u' ' + constraint)
                               ? 0
                               : 2);
    if (Kind() == tbSQLite) {
        // SQLite adds neither a key nor a NOT NULL column without a default: the table is
        // rebuilt with the column, which succeeds only while the table has no row.
        static const QRegularExpression needsRebuild(
            QStringLiteral("\\b(PRIMARY|UNIQUE)\\b|\\bNOT\\s+NULL\\b"),
            QRegularExpression::CaseInsensitiveOption);
        if (needsRebuild.match(constraint).hasMatch() &&
            !constraint.contains(QLatin1String("DEFAULT"), Qt::CaseInsensitive))
            return finish(
                row, rebuild(*this, row, table, [&](TRebuildPlan& plan) {
                    plan.Columns.push_back({column, column + u' ' + type + u' ' + constraint, {}});
                    return true;
                }));
    }
    // A column without key, check or NOT NULL leaves the table's indexes and constraints as
    // they were.
    static const QRegularExpression keyed(
        QStringLiteral("\\b(?:PRIMARY|UNIQUE|REFERENCES|CHECK|CONSTRAINT|NOT|KEY|GENERATED|"
                       "IDENTITY|\\w*SERIAL\\w*)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    const TOwnChange change = keyed.match(type + u' ' + constraint).hasMatch()
                                  ? TOwnChange::AddColumn
                                  : TOwnChange::AddPlainColumn;
    return finish(row, runOwn(*this, row,
                              QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" ADD ") +
                                  column + u' ' + type + u' ' + constraint,
                              table, change, column)
                           ? 0
                           : 2);
}

quint8 TMaj::RenameColumn(const QString& table, const QString& oldName, const QString& newName) {
    const int row =
        AddStatusRow(QStringLiteral(" Modification du nom d'une colonne : ") + table + u'.' +
                     oldName + QStringLiteral(" vers ") + table + u'.' + newName);
    const TTypeBase k = Kind();
    if (k != tbOracle && k != tbDB2_400 && k != tbPostGre && k != tbSQLite) {
        AddRowDetail(row, QStringLiteral("Fonction non supportée par ce SGBD."));
        return finish(row, 2);
    }
    if (k != tbDB2_400 && !ColumnExists(table, oldName)) {
        columnMissingReport(row, table, oldName);
        return finish(row, 2);
    }
    return finish(row, runOwn(*this, row,
                              QStringLiteral("ALTER TABLE ") + table +
                                  QStringLiteral(" RENAME COLUMN ") + oldName +
                                  QStringLiteral(" TO ") + newName,
                              table, TOwnChange::RenameColumn, oldName, newName)
                           ? 0
                           : 2);
}

quint8 TMaj::DropColumn(const QString& table, const QString& column) {
    const int row =
        AddStatusRow(QStringLiteral(" Suppression de la colonne : ") + table + u'.' + column);
    const QString plain =
        Kind() == tbSQLServer
            ? QStringLiteral("ALTER TABLE ") + bracketed(table) + QStringLiteral(" DROP COLUMN [") +
                  column + u']'
            : QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" DROP COLUMN ") + column;
    if (!TableExists(table)) {
        // A script may drop a column of a table that an earlier statement of it creates.
        if (IsScriptOnly())
            return finish(row, run(*this, row, plain) ? 0 : 2);
        AddRowDetail(row, QStringLiteral("Table inexistante"));
        return finish(row, 2);
    }
    if (Kind() != tbDB2_400 && !ColumnExists(table, column)) {
        AddRowDetail(row, QStringLiteral("Colonne inexistante"));
        return finish(row, 0);
    }
    if (Kind() == tbSQLite)
        return finish(row, rebuild(*this, row, table, [&](TRebuildPlan& plan) {
                          plan.Columns.erase(plan.Columns.begin() + plan.FindColumn(column));
                          return true;
                      }));
    return finish(row, runOwn(*this, row, plain, table, TOwnChange::DropColumn, column) ? 0 : 2);
}

namespace {

// A column of a live table as its type change needs it.
struct TLiveColumn {
    QString Name;
    bool NotNull = false;
    QVariant Default; // the catalogue's text, null when none
};

// The columns of a table read once for the existence tests of several columns (the schema and
// the table under each form the catalogue may have stored them, as ColumnExists tries them);
// nothing when the live engine is not the connected kind or the catalogue cannot be read.
std::optional<std::vector<TLiveColumn>> liveColumns(const TRunConnexion& run,
                                                    const QString& table) {
    Connection* c = live(run);
    if (!c || c->engine() != TMaj::Kind(run))
        return std::nullopt;
    const QString s = schema(run);
    QStringList schemaForms{s};
    for (const QString& f : {s.toUpper(), s.toLower()})
        if (!schemaForms.contains(f))
            schemaForms << f;
    const QStringList forms = nameForms(table);
    Query q(*c);
    bool read = false;
    for (const QString& form : schemaForms) {
        std::vector<TLiveColumn> columns;
        std::vector<QStringList> found;
        if (c->engine() == tbPostGre && columnsOfForms(q, form, forms, found)) {
            read = true;
            for (const QStringList& names : found)
                for (const QString& name : names)
                    columns.push_back({name, false, {}});
        } else {
            for (const QString& t : forms) {
                if (!openRowset(q, SchemaKind::Columns, {QString(), form, t}))
                    continue;
                read = true;
                for (q.first(); !q.eof(); q.next())
                    columns.push_back(
                        {q.fieldByName(QStringLiteral("COLUMN_NAME")).asString(),
                         q.fieldByName(QStringLiteral("IS_NULLABLE"))
                                 .asString()
                                 .compare(QLatin1String("NO"), Qt::CaseInsensitive) == 0,
                         q.fieldByName(QStringLiteral("COLUMN_DEFAULT")).value()});
                q.close();
                if (!columns.empty())
                    break; // the first form that names the table is the one its ALTER reaches
            }
        }
        if (!columns.empty())
            return columns;
    }
    if (!read)
        return std::nullopt;
    return std::vector<TLiveColumn>{};
}

const TLiveColumn* findLive(const std::optional<std::vector<TLiveColumn>>& columns,
                            const QString& name) {
    if (!columns)
        return nullptr;
    for (const TLiveColumn& c : *columns)
        if (c.Name.compare(name, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

// MariaDB's MODIFY states the whole column: the null attribute and the default the column has
// are stated again unless the new text gives its own.
QString keptAttributes(const TLiveColumn* column, const QString& given) {
    if (!column)
        return {};
    static const QRegularExpression nullWord(QStringLiteral("\\bNULL\\b"),
                                             QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression defaultWord(QStringLiteral("\\bDEFAULT\\b"),
                                                QRegularExpression::CaseInsensitiveOption);
    QString kept;
    if (column->NotNull && !nullWord.match(given).hasMatch())
        kept += QStringLiteral(" NOT NULL");
    const QString d = column->Default.isNull() ? QString() : column->Default.toString().trimmed();
    if (!d.isEmpty() && d.compare(QLatin1String("NULL"), Qt::CaseInsensitive) != 0 &&
        !defaultWord.match(given).hasMatch()) {
        // The catalogue gives a literal as written ('a', 7) and an expression bare.
        static const QRegularExpression literal(
            QStringLiteral("^('([^']|'')*'|[-+]?[0-9]+(\\.[0-9]+)?)$"));
        kept += QStringLiteral(" DEFAULT ") + (literal.match(d).hasMatch() ? d : u'(' + d + u')');
    }
    return kept;
}

// What follows "ALTER TABLE <table> " to change one column on PostgreSQL and MariaDB; the
// clauses of several columns join with commas into one statement.
QString changeClause(TTypeBase kind, const QString& column, const QString& type,
                     const QString& constraint, const TLiveColumn* live, bool trim) {
    if (kind == tbMySql)
        // MariaDB changes a column's type with MODIFY.
        return QStringLiteral("MODIFY ") + column + u' ' + type + u' ' + constraint +
               keptAttributes(live, type + u' ' + constraint);
    // PostgreSQL takes the type and the null attribute as two clauses.
    QString sql = QStringLiteral("ALTER COLUMN ") + column + QStringLiteral(" TYPE ") + type;
    // A text column has no automatic cast to a number: the explicit one still refuses a
    // value that is not a number.
    static const QRegularExpression numeric(
        QStringLiteral("^\\s*(NUMERIC|DECIMAL|INTEGER|SMALLINT|BIGINT)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    // The trim rides on the rewrite of the table that the type change makes anyway.
    const QString source =
        trim ? QStringLiteral("trim(") + column + QStringLiteral("::text)") : column;
    if (numeric.match(type).hasMatch())
        sql += QStringLiteral(" USING ") + source + QStringLiteral("::") + type;
    else if (trim)
        sql += QStringLiteral(" USING ") + source;
    static const QRegularExpression notNull(QStringLiteral("\\bNOT\\s+NULL\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression null(QStringLiteral("^\\s*NULL\\s*$"),
                                         QRegularExpression::CaseInsensitiveOption);
    if (notNull.match(constraint).hasMatch())
        sql += QStringLiteral(", ALTER COLUMN ") + column + QStringLiteral(" SET NOT NULL");
    else if (null.match(constraint).hasMatch())
        sql += QStringLiteral(", ALTER COLUMN ") + column + QStringLiteral(" DROP NOT NULL");
    return sql;
}

// A statement that stands for several whose failure the caller reports by running them one
// by one: no error file line and, where it fails, no script line for it.
bool runQuietly(TMaj& m, const QString& sql) {
    Connection* c = live(m.RunConnexion());
    if (!c)
        return false;
    if (Services().SqlTraceOn && Services().SqlTraceOn() && Services().WriteSqlTrace)
        Services().WriteSqlTrace(sql, QString());
    bool ok = !(Services().FailStatement && Services().FailStatement(sql));
    if (ok) {
        StatementGuard guard(m.RunConnexion());
        try {
            c->execute(sql);
        } catch (const ado::Error& e) {
            trace(e.message());
            ok = false;
        }
        guard.Done(ok);
    }
    if (ok && !m.ScriptFile.isEmpty())
        Services().AppendScriptLine(m.ScriptFile, sql);
    if (Services().ProcessMessages)
        Services().ProcessMessages();
    return ok;
}

// The type changes of columns of one table on SQLite, PostgreSQL and MariaDB, one status row
// each: SQLite rebuilds the table once, the others change every column in one ALTER TABLE
// (the table and its indexes are rewritten once, not once per column); SQLite and PostgreSQL
// trim the values on the way when asked, MariaDB leaves it to the caller. When that statement
// fails, the columns are changed one by one, so that each gets its own result and the failing
// one its error as alone.
quint8 modifyColumns(TMaj& m, const QString& table, const QStringList& columns,
                     const QStringList& typeTexts, const QStringList& constraints,
                     bool trimValues) {
    const TTypeBase k = m.Kind();
    const qsizetype n = columns.size();
    QStringList types;
    for (qsizetype i = 0; i < n; ++i)
        types << m.ForKind(typeTexts.value(i));
    std::vector<int> rows;
    for (const QString& column : columns)
        rows.push_back(TMaj::AddStatusRow(QStringLiteral(" Modification d'une colonne : ") + table +
                                          u'.' + column));
    std::vector<quint8> results(size_t(n), 0);
    auto done = [&] {
        quint8 result = 0;
        for (qsizetype i = 0; i < n; ++i)
            result = TMaj::CombineResults(result, finish(rows[size_t(i)], results[size_t(i)]));
        return result;
    };
    const bool scriptOnly = m.IsScriptOnly();
    if (k == tbSQLite) {
        // The rebuild reads the live table: one that only the script creates cannot be
        // rebuilt in it.
        if (scriptOnly && !m.TableExists(table)) {
            for (qsizetype i = 0; i < n; ++i) {
                TMaj::AddRowDetail(rows[size_t(i)], QStringLiteral("Table inexistante"));
                results[size_t(i)] = 1;
            }
            return done();
        }
        if (!scriptOnly && !m.TableExists(table)) {
            for (qsizetype i = 0; i < n; ++i) {
                columnMissingReport(rows[size_t(i)], table, columns.at(i));
                results[size_t(i)] = 2;
            }
            return done();
        }
        // A missing column fails its own row; the others are still changed.
        bool changes = false;
        bool onlyScriptColumns = false; // every column is one that only the script adds
        const quint8 rebuilt =
            rebuild(m, rows.empty() ? -1 : rows.front(), table, [&](TRebuildPlan& plan) {
                onlyScriptColumns = n > 0;
                for (qsizetype i = 0; i < n; ++i) {
                    const int c = plan.FindColumn(columns.at(i));
                    if (c < 0 && scriptOnly) {
                        // Added by an earlier step's script: the live table the rebuild
                        // reads does not have it yet.
                        TMaj::AddRowDetail(rows[size_t(i)], QStringLiteral("Colonne inexistante"));
                        results[size_t(i)] = 1;
                        continue;
                    }
                    onlyScriptColumns = false;
                    if (c < 0) {
                        columnMissingReport(rows[size_t(i)], table, columns.at(i));
                        results[size_t(i)] = 2;
                        continue;
                    }
                    TRebuildColumn& col = plan.Columns[size_t(c)];
                    col.Definition =
                        ChangedColumnDefinition(col.Definition, types.at(i), constraints.value(i));
                    if (trimValues)
                        col.Source = QStringLiteral("trim(\"") + col.Name + QStringLiteral("\")");
                    changes = true;
                }
                return changes;
            });
        if (rebuilt == 2 && !onlyScriptColumns)
            for (quint8& r : results)
                r = 2;
        return done();
    }
    // The catalogue is read once for all the columns (not twice per column).
    const auto found = k == tbMySql || !scriptOnly ? liveColumns(m.RunConnexion(), table)
                                                   : std::optional<std::vector<TLiveColumn>>();
    const QString alter = QStringLiteral("ALTER TABLE ") + table + u' ';
    std::vector<qsizetype> pending;
    QStringList clauses;
    for (qsizetype i = 0; i < n; ++i) {
        const TLiveColumn* live = findLive(found, columns.at(i));
        if (!scriptOnly && !(found ? live != nullptr : m.ColumnExists(table, columns.at(i)))) {
            columnMissingReport(rows[size_t(i)], table, columns.at(i));
            results[size_t(i)] = 2;
            continue;
        }
        pending.push_back(i);
        clauses << changeClause(k, columns.at(i), types.at(i), constraints.value(i), live,
                                trimValues && k == tbPostGre);
    }
    if (pending.size() > 1) {
        const QString all = alter + clauses.join(u", ");
        if (scriptOnly) {
            // Nothing runs: the script gets the one statement.
            m.ExecuteSql(all);
            return done();
        }
        if (runQuietly(m, all))
            return done();
    }
    for (size_t p = 0; p < pending.size(); ++p) {
        const qsizetype i = pending[p];
        if (!run(m, rows[size_t(i)], alter + clauses.at(qsizetype(p))))
            results[size_t(i)] = 2;
    }
    return done();
}

} // namespace

quint8 TMaj::ModifyColumnType(const QString& table, const QString& column, const QString& type) {
    return ModifyColumn(table, column, type, QString());
}

quint8 TMaj::ModifyColumn(const QString& table, const QString& column, const QString& typeText,
                          const QString& constraint) {
    const TTypeBase k = Kind();
    if (k == tbSQLite || k == tbPostGre || k == tbMySql)
        return modifyColumns(*this, table, {column}, {typeText}, {constraint}, false);
    const QString type = TdbType::ForKind(typeText);
    const int row =
        AddStatusRow(QStringLiteral(" Modification d'une colonne : ") + table + u'.' + column);
    if (k != tbDB2_400 && !IsScriptOnly() && !ColumnExists(table, column)) {
        columnMissingReport(row, table, column);
        return finish(row, 2);
    }
    const QString alter = QStringLiteral("ALTER TABLE ") + table;
    QString sql;
    switch (k) {
    case tbOracle:
        sql = alter + QStringLiteral(" MODIFY ") + column + u' ' + type + u' ' + constraint;
        break;
    case tbSQLServer:
        sql = QStringLiteral("ALTER TABLE ") + bracketed(table) +
              QStringLiteral(" ALTER COLUMN [") + column + QStringLiteral("]") + u' ' + type +
              u' ' + constraint;
        break;
    case tbDB2_400:
        sql = alter + QStringLiteral(" ALTER COLUMN ") + column +
              QStringLiteral(" SET DATA TYPE ") + u' ' + type + u' ' + constraint;
        break;
    default:
        sql = alter + QStringLiteral(" ALTER COLUMN [") + column + QStringLiteral("]") + u' ' +
              type + u' ' + constraint;
        break;
    }
    return finish(row, run(*this, row, sql) ? 0 : 2);
}

quint8 TMaj::ModifyColumnTypes(const QString& table, const QStringList& columns,
                               const QStringList& types, bool trimValues) {
    const TTypeBase k = Kind();
    if (k == tbSQLite || k == tbPostGre || k == tbMySql)
        return modifyColumns(*this, table, columns, types, QStringList(columns.size()), trimValues);
    // The text-only kinds keep one statement per column, which each of their dialects takes.
    quint8 result = 0;
    for (int i = 0; i < columns.size(); ++i)
        result = CombineResults(result, ModifyColumnType(table, columns.at(i), types.value(i)));
    return result;
}

QString TMaj::FindDaoVersion() {
    QString base = qEnvironmentVariable("COMMONPROGRAMFILES(X86)");
    if (base.isEmpty())
        base = qEnvironmentVariable("COMMONPROGRAMFILES");
    if (base.isEmpty())
        return {};
    const QDir dir(base + QStringLiteral("/Microsoft Shared/DAO"));
    int best = -1;
    for (const QString& f : dir.entryList({QStringLiteral("dao*.dll")}, QDir::Files)) {
        bool ok = false;
        const int v = f.mid(3, 3).toInt(&ok);
        best = std::max(best, ok ? v : 0);
    }
    if (best < 0)
        return {};
    return QString::number(best / 100.0, 'f', 1).replace(u'.', u',');
}

quint8 TMaj::ModifyColumnNullAttribute(const QString& table, const QString& column,
                                       const QString& type, bool notNull) {
    const int row =
        AddStatusRow(QStringLiteral(" Modification de l'attribut Null autorisé d'une colonne : ") +
                     table + u'.' + column + QStringLiteral(", Valeur : ") +
                     (notNull ? QStringLiteral("-1") : QStringLiteral("0")));
    const TTypeBase k = Kind();
    if (k == tbMySql || k == tbPostGre) {
        AddRowDetail(row, QStringLiteral("Type de base de données non supporté par la fonction"));
        return finish(row, 2);
    }
    if (k != tbDB2_400 && !ColumnExists(table, column)) {
        AddRowDetail(row, QStringLiteral("Colonne inexistante"));
        return finish(row, 2);
    }
    const QString n = notNull ? QStringLiteral("not null") : QStringLiteral("null");
    switch (k) {
    case tbOracle:
        return finish(row, run(*this, row,
                               QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" MODIFY ") +
                                   column + u' ' + n)
                               ? 0
                               : 2);
    case tbDB2_400:
        return finish(row, run(*this, row,
                               QStringLiteral("ALTER TABLE ") + table +
                                   QStringLiteral(" ALTER COLUMN ") + column +
                                   QStringLiteral(" SET ") + n)
                               ? 0
                               : 2);
    case tbSQLServer:
        return finish(row, run(*this, row,
                               QStringLiteral("ALTER TABLE ") + bracketed(table) +
                                   QStringLiteral(" ALTER COLUMN [") + column +
                                   QStringLiteral("]") + u' ' + type + u' ' + n)
                               ? 0
                               : 2);
    case tbSQLite:
        return finish(row, rebuild(*this, row, table, [&](TRebuildPlan& plan) {
                          TRebuildColumn& c = plan.Columns[size_t(plan.FindColumn(column))];
                          c.Definition = WithNullAttribute(c.Definition, notNull);
                          return true;
                      }));
    default: {
        // The file database of the other platform changed this through its automation engine,
        // which does not exist here.
        if (FindDaoVersion().isEmpty()) {
            Services().LogError(QStringLiteral("function UMAJ.ModifyColumnNullAttribute"),
                                QStringLiteral("La version de l'ActiveX DAO n'a pas été trouvé.\r\n"
                                               "Contacter votre administrateur informatique pour "
                                               "vérifier la disponibilité des pilotes DAO sur "
                                               "votre machine."));
        } else {
            Services().LogError(QStringLiteral("function UMAJ.ModifyColumnNullAttribute"),
                                QStringLiteral("L'utilisation de l'ActiveX DAO a échoué.\r\n"
                                               "Message OLE: moteur indisponible"));
        }
        return finish(row, 2);
    }
    }
}

quint8 TMaj::ConvertColumnToLob(const QString& table, const QString& column, bool transferData,
                                bool isText) {
    const int row = AddStatusRow(QStringLiteral(" Modification d'une colonne en LOB : ") + table +
                                 u'.' + column);
    const QString lob = isText ? TdbType::ClobType() : TdbType::BlobType();
    const QString work = QStringLiteral("tmp_") + column;
    // In script-only mode the column may be one that an earlier step's script adds: the
    // change is written as for a column that is there.
    if (Kind() != tbDB2_400 && !IsScriptOnly() && !ColumnExists(table, column)) {
        columnMissingReport(row, table, column);
        return finish(row, 2);
    }
    if (Kind() != tbOracle)
        return finish(row, ModifyColumnType(table, column, lob));
    quint8 result = RenameColumn(table, column, work);
    if (result != 2)
        result = CombineResults(result, AddColumn(table, column, lob));
    if (result != 2 && transferData) {
        const int t = AddStatusRow(QStringLiteral(" Transfert des données"));
        if (TMajRow* r = GetRow(t)) {
            r->Running = true;
            r->Progress = 0;
        }
        TRequete q(RunConnexion());
        q.SetSql(QStringLiteral("SELECT ") + work + u',' + column + QStringLiteral(" FROM ") +
                 table);
        if (IsScriptOnly()) {
            // The copy edits rows one by one and cannot be scripted: say so in the script.
            WriteToScript(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + column +
                          QStringLiteral(" = ") + work);
        } else if (!q.ExecuteShowErrors(false)) {
            result = CombineResults(result, 1);
        } else {
            const int count = q.RecordCount;
            int done = 0;
            for (q.First(); !q.Eof(); q.Next()) {
                q.Edit();
                q.SetFieldValue(column, q.FieldValueAt(0));
                q.Post();
                ++done;
                SetRowProgress(t, count ? done * 100 / count : 100);
            }
        }
        SetRowProgress(t, 100);
    }
    if (result != 2 && !transferData &&
        !run(*this, row,
             QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + column +
                 QStringLiteral(" = ") + work))
        result = 2;
    if (result != 2) {
        NextStatement();
        result = CombineResults(result, DropColumn(table, work));
    }
    return finish(row, result);
}

// ---- indexes ----

namespace {
// The table's state read once for several indexes: whether it exists, and its index names then.
struct TIndexedTable {
    bool Exists = false;
    QStringList Names;
};

// The checks of an index on its row: the statement that makes it, or none when the row is
// finished with result.
QString indexStatement(TMaj& m, int row, const QString& create, const QString& name,
                       const QString& table, const QString& columns, const TIndexedTable* known,
                       quint8& result) {
    if (!m.IsScriptOnly() && !(known ? known->Exists : m.TableExists(table))) {
        TMaj::AddRowDetail(row, QStringLiteral("Table inexistante"));
        result = finish(row, 1);
        return {};
    }
    if (!m.IsScriptOnly() &&
        (known ? known->Names.contains(name, Qt::CaseInsensitive) : m.IndexExists(table, name))) {
        TMaj::AddRowDetail(row, QStringLiteral("Index déjà existant"));
        result = finish(row, 0);
        return {};
    }
    QString sql = create + name;
    switch (m.Kind()) {
    case tbOracle: {
        QString space =
            m.RunConnexion().Connexion ? m.RunConnexion().Connexion->IndexTablespace : QString();
        if (space.isEmpty() && m.RunConnexion().Connexion)
            space = m.RunConnexion().Connexion->TableTablespace;
        sql += QStringLiteral(" ON ") + table + QStringLiteral(" (") + columns +
               QStringLiteral(") ") + QStringLiteral(" TABLESPACE ") + space;
        break;
    }
    case tbSQLServer:
        sql += QStringLiteral(" ON [dbo].") + table + QStringLiteral(" (") + columns +
               QStringLiteral(") ") + QStringLiteral(" ON [PRIMARY]");
        break;
    default:
        sql +=
            QStringLiteral(" ON ") + table + QStringLiteral(" (") + columns + QStringLiteral(") ");
        break;
    }
    return sql;
}

quint8 createIndex(TMaj& m, const QString& caption, const QString& create, const QString& name,
                   const QString& table, const QString& columns) {
    const int row = TMaj::AddStatusRow(caption + name);
    quint8 result = 0;
    const QString sql = indexStatement(m, row, create, name, table, columns, nullptr, result);
    if (sql.isEmpty())
        return result;
    return finish(row, runOwn(m, row, sql, table, TOwnChange::AddIndex, name) ? 0 : 1);
}

// The plain indexes of one table, each as createIndex makes it, with the same rows and results:
// their statements go together (TMaj::ExecuteSqlEach), after the key's when one is given (its
// row and statement); a name met again waits for the outcome of the first.
quint8 createTableIndexes(TMaj& m, const QString& table,
                          const std::vector<std::pair<QString, QString>>& indexes,
                          TIndexedTable& known, const std::pair<int, QString>& key = {-1, {}}) {
    quint8 result = 0;
    std::vector<int> rows;
    QStringList names, statements;
    if (key.first >= 0) {
        rows.push_back(key.first);
        names << QString();
        statements << key.second;
    }
    auto flush = [&] {
        std::vector<bool> made(rows.size(), true);
        m.ExecuteSqlEach(statements, [&](size_t i) {
            TMaj::AddErrorDetails(rows[i]);
            made[i] = false;
        });
        for (size_t i = 0; i < rows.size(); ++i) {
            if (made[i] && !names[qsizetype(i)].isEmpty())
                known.Names << names[qsizetype(i)];
            result = TMaj::CombineResults(result, finish(rows[i], made[i] ? 0 : 1));
        }
        rows.clear();
        names.clear();
        statements.clear();
    };
    for (const auto& [name, columns] : indexes) {
        if (names.contains(name, Qt::CaseInsensitive) && !name.isEmpty())
            flush();
        const int row = TMaj::AddStatusRow(QStringLiteral(" Création d'un index : ") + name);
        quint8 checked = 0;
        const QString sql = indexStatement(m, row, QStringLiteral("CREATE INDEX "), name, table,
                                           columns, &known, checked);
        if (sql.isEmpty()) {
            result = TMaj::CombineResults(result, checked);
            continue;
        }
        rows.push_back(row);
        names << name;
        statements << sql;
    }
    flush();
    return result;
}

TIndexedTable readIndexedTable(TMaj& m, const QString& table) {
    TIndexedTable t;
    if (m.IsScriptOnly())
        return t;
    t.Exists = m.TableExists(table);
    if (t.Exists)
        t.Names = m.TableIndexNames(table);
    return t;
}
} // namespace

quint8 TMaj::CreateIndex(const QString& name, const QString& table, const QString& columns) {
    return createIndex(*this, QStringLiteral(" Création d'un index : "),
                       QStringLiteral("CREATE INDEX "), name, table, columns);
}

quint8 TMaj::CreateUniqueIndex(const QString& name, const QString& table, const QString& columns) {
    return createIndex(*this, QStringLiteral(" Création d'un index unique : "),
                       QStringLiteral("CREATE UNIQUE INDEX "), name, table, columns);
}

quint8 TMaj::CreateIndexes(const QList<TTableIndex*>* list) {
    if (!list)
        return 0;
    quint8 result = 0;
    // The catalogue is read once for each run of indexes of the same table.
    for (qsizetype first = 0; first < list->size();) {
        if (!list->at(first)) {
            ++first;
            continue;
        }
        const QString table = list->at(first)->Table;
        std::vector<std::pair<QString, QString>> run;
        qsizetype end = first;
        for (; end < list->size() && (!list->at(end) || list->at(end)->Table == table); ++end)
            if (const TTableIndex* i = list->at(end))
                run.emplace_back(i->Name, i->ColumnsText());
        TIndexedTable known = readIndexedTable(*this, table);
        result = CombineResults(result, createTableIndexes(*this, table, run, known));
        first = end;
    }
    return result;
}

quint8 TMaj::CreateIndexes(const QString& table, const std::vector<TIndexColumns>& indexes) {
    if (indexes.empty())
        return 0;
    TIndexedTable known = readIndexedTable(*this, table);
    std::vector<std::pair<QString, QString>> run;
    for (const TIndexColumns& i : indexes)
        run.emplace_back(i.Name, i.Columns);
    return createTableIndexes(*this, table, run, known);
}

quint8 TMaj::CreateIndexObject(std::unique_ptr<TTableIndex> definition) {
    if (!definition)
        return 0;
    const QList<TTableIndex*> list{definition.get()};
    return CreateIndexes(&list);
}

quint8 TMaj::DropIndex(const QString& name, const QString& table) {
    const int row = AddStatusRow(QStringLiteral(" Suppression de l'index : ") + name);
    if (!IsScriptOnly() && !TableExists(table)) {
        AddRowDetail(row, QStringLiteral("Table inexistante"));
        return finish(row, 1);
    }
    QString sql;
    switch (Kind()) {
    case tbSQLServer:
        sql = QStringLiteral("DROP INDEX ") + table + u'.' + name;
        break;
    case tbAccess:
    case tbMySql:
        sql = QStringLiteral("DROP INDEX ") + name + QStringLiteral(" ON ") + table;
        break;
    default:
        sql = QStringLiteral("DROP INDEX ") + name;
        break;
    }
    return finish(row, run(*this, row, sql) ? 0 : 1);
}

// ---- keys and constraints ----

quint8 TMaj::AddKeyAndIndexesToNewTable(const QString& table, const QString& columns,
                                        const QString& name,
                                        const std::vector<TIndexColumns>& indexes) {
    const database::TData* data = RunConnexion().Data;
    if (Kind() != tbPostGre || IsScriptOnly() || !data || !data->ADOCnx.isOpen() ||
        !data->ADOCnx.inTransaction()) {
        const quint8 result = AddPrimaryKey(table, columns, name);
        return CombineResults(result, CreateIndexes(table, indexes));
    }
    // What the checks would read: the table there, without key or index.
    const int row =
        AddStatusRow(QStringLiteral(" Ajout d'une clé primaire : ") + name + QStringLiteral(" : ") +
                     table + QStringLiteral(" (") + columns + u')');
    TIndexedTable known{true, {}};
    std::vector<std::pair<QString, QString>> run;
    for (const TIndexColumns& i : indexes)
        run.emplace_back(i.Name, i.Columns);
    return createTableIndexes(*this, table, run, known,
                              {row, QStringLiteral("ALTER TABLE ") + table +
                                        QStringLiteral(" ADD CONSTRAINT ") + name +
                                        QStringLiteral(" PRIMARY KEY(") + columns + u')'});
}

quint8 TMaj::AddPrimaryKey(const QString& table, const QString& columns, const QString& name) {
    const int row =
        AddStatusRow(QStringLiteral(" Ajout d'une clé primaire : ") + name + QStringLiteral(" : ") +
                     table + QStringLiteral(" (") + columns + u')');
    if (!IsScriptOnly() && !TableExists(table)) {
        AddRowDetail(row, QStringLiteral("Table inexistante : ") + table);
        return finish(row, 1);
    }
    if (!IsScriptOnly()) {
        // A table holds one primary key: the statement would fail where it has one already.
        const QStringList present = primaryKeyColumns(RunConnexion(), table);
        if (!present.isEmpty() && present == columnList(columns)) {
            AddRowDetail(row, QStringLiteral("Clé primaire déjà existante"));
            return finish(row, 0);
        }
        if (!present.isEmpty()) {
            AddRowDetail(row, QStringLiteral("La table a déjà une clé primaire sur d'autres "
                                             "colonnes : ") +
                                  present.join(QStringLiteral(", ")));
            return finish(row, 1);
        }
    }
    switch (Kind()) {
    case tbSQLServer: {
        QString cols = columns;
        cols.remove(u' ');
        cols.replace(u',', QLatin1String("],["));
        return finish(row, run(*this, row,
                               QStringLiteral("ALTER TABLE [dbo].[") + table +
                                   QStringLiteral("] ") + QStringLiteral(" ADD CONSTRAINT [") +
                                   name + QStringLiteral("] ") + QStringLiteral(" PRIMARY KEY( [") +
                                   cols + QStringLiteral("] )") + QStringLiteral(" ON [PRIMARY]"))
                               ? 0
                               : 1);
    }
    case tbSQLite:
        return finish(row, rebuild(*this, row, table,
                                   [&](TRebuildPlan& plan) {
                                       // The other engines make a key's columns NOT NULL, and
                                       // they stay so when the key goes.
                                       for (const QString& c : columnList(columns)) {
                                           const int i = plan.FindColumn(c);
                                           if (i >= 0)
                                               plan.Columns[size_t(i)].Definition =
                                                   WithNullAttribute(
                                                       plan.Columns[size_t(i)].Definition, true);
                                       }
                                       plan.Constraints << QStringLiteral("CONSTRAINT ") + name +
                                                               QStringLiteral(" PRIMARY KEY(") +
                                                               columns + u')';
                                       return true;
                                   }) == 0
                               ? 0
                               : 1);
    default:
        return finish(row, run(*this, row,
                               QStringLiteral("ALTER TABLE ") + table +
                                   QStringLiteral(" ADD CONSTRAINT ") + name +
                                   QStringLiteral(" PRIMARY KEY(") + columns + u')')
                               ? 0
                               : 1);
    }
}

quint8 TMaj::AddPrimaryKeyObject(const TTablePrimaryKey* key) {
    if (!key)
        return 0;
    return AddPrimaryKey(key->Table, key->Columns, key->Name);
}

quint8 TMaj::AddForeignKey(const QString& table, const QString& columns, const QString& name,
                           const QString& refTable, const QString& refColumns) {
    const int row = AddStatusRow(QStringLiteral(" Ajout d'une clé étrangère : ") + name +
                                 QStringLiteral(" : ") + table + QStringLiteral(" (") + columns +
                                 QStringLiteral(") >> ") + refTable + QStringLiteral(" (") +
                                 refColumns + QStringLiteral(") "));
    if (!IsScriptOnly()) {
        if (!TableExists(table)) {
            AddRowDetail(row, QStringLiteral("Table inexistante : ") + table);
            return finish(row, 1);
        }
        if (!TableExists(refTable)) {
            AddRowDetail(row, QStringLiteral("Table inexistante : ") + refTable);
            return finish(row, 1);
        }
        if (hasCatalogue(Kind()) && ConstraintExists(table, name)) {
            AddRowDetail(row, QStringLiteral("Clé étrangère déjà existante"));
            return finish(row, 0);
        }
    }
    switch (Kind()) {
    case tbSQLServer:
        return finish(row,
                      run(*this, row,
                          QStringLiteral("ALTER TABLE [dbo].[") + table + QStringLiteral("] ") +
                              QStringLiteral(" ADD CONSTRAINT [") + name + QStringLiteral("] ") +
                              QStringLiteral(" FOREIGN KEY( ") + columns + QStringLiteral(" )") +
                              QStringLiteral(" REFERENCES [dbo].[") + refTable +
                              QStringLiteral("] (") + refColumns + u')')
                          ? 0
                          : 1);
    case tbSQLite:
        return finish(row, rebuild(
                               *this, row, table,
                               [&](TRebuildPlan& plan) {
                                   plan.Constraints
                                       << QStringLiteral("CONSTRAINT ") + name +
                                              QStringLiteral(" FOREIGN KEY( ") + columns +
                                              QStringLiteral(" ) REFERENCES ") + refTable +
                                              QStringLiteral(" (") + refColumns + u')';
                                   return true;
                               },
                               true) == 0
                               ? 0
                               : 1);
    default:
        return finish(row, runOwn(*this, row,
                                  QStringLiteral("ALTER TABLE ") + table + u' ' +
                                      QStringLiteral(" ADD CONSTRAINT ") + name + u' ' +
                                      QStringLiteral(" FOREIGN KEY( ") + columns +
                                      QStringLiteral(" )") + QStringLiteral(" REFERENCES ") +
                                      refTable + QStringLiteral(" (") + refColumns + u')',
                                  table, TOwnChange::AddForeignKey, name)
                               ? 0
                               : 1);
    }
}

quint8 TMaj::DropConstraint(const QString& table, const QString& name) {
    const int row = AddStatusRow(QStringLiteral(" Suppression d'une contrainte : ") + name +
                                 QStringLiteral(" : ") + table);
    if (!IsScriptOnly() && !TableExists(table)) {
        AddRowDetail(row, QStringLiteral("Table inexistante : ") + table);
        return finish(row, 1);
    }
    if (!ConstraintExists(table, name)) {
        AddRowDetail(row, QStringLiteral("Contrainte inexistante : ") + name);
        return finish(row, 1);
    }
    switch (Kind()) {
    case tbSQLServer:
        return finish(row,
                      run(*this, row,
                          QStringLiteral("ALTER TABLE [dbo].[") + table + QStringLiteral("] ") +
                              QStringLiteral(" DROP CONSTRAINT [") + name + QStringLiteral("] "))
                          ? 0
                          : 1);
    case tbSQLite:
        return finish(row, rebuild(*this, row, table,
                                   [&](TRebuildPlan& plan) {
                                       const int i = plan.FindConstraint(name);
                                       if (i < 0) {
                                           AddRowDetail(
                                               row,
                                               QStringLiteral("Contrainte inexistante : ") + name);
                                           return false;
                                       }
                                       plan.Constraints.removeAt(i);
                                       return true;
                                   }) == 0
                               ? 0
                               : 1);
    default:
        return finish(row, run(*this, row,
                               QStringLiteral("ALTER TABLE ") + table + u' ' +
                                   QStringLiteral(" DROP CONSTRAINT ") + name + u' ')
                               ? 0
                               : 1);
    }
}

quint8 TMaj::DropConstraintIfExists(const QString& table, const QString& name) {
    return DropConstraint(table, name);
}

// ---- views ----

quint8 TMaj::CreateView(const TView& view) {
    const int row = AddStatusRow(QStringLiteral(" Création de la vue : ") + view.Name);
    quint8 result = 0;
    if (TableExists(view.Name) && !IsScriptOnly()) {
        AddRowDetail(row, QStringLiteral("Vue déjà existante"));
    } else if (Kind() != tbAccess) {
        if (!run(*this, row, view.GetCreateStatement()))
            result = 2;
        if (result != 2 && Kind() == tbOracle &&
            !run(*this, row,
                 QStringLiteral("ALTER VIEW ") + view.Name + QStringLiteral(" COMPILE")))
            result = 1;
    } else if (IsScriptOnly()) {
        WriteToScript(view.GetCreateStatement());
    } else {
        // The automation engine that stored these views does not exist here.
        AddRowDetail(row, QStringLiteral("Impossible de créer la vue ") + view.Name +
                              QStringLiteral("via l'ActiveX DAO."));
        AddRowDetail(row, QStringLiteral("Chaine de connexion non trouvée."));
        result = 2;
    }
    if (result == 0 && !CreatedObjects.contains(view.Name))
        CreatedObjects << view.Name;
    SetRowResult(row, result);
    if (Kind() == tbOracle && result == 0)
        result = CombineResults(
            result, GrantTableToUsers(QStringLiteral("SELECT, INSERT, UPDATE, DELETE"), view.Name));
    return result;
}

quint8 TMaj::DropView(const QString& name, bool warnOnFailure) {
    const int row = AddStatusRow(QStringLiteral(" Suppression de la vue ") + name);
    // A view is dropped as a view on every kind (DROP TABLE refuses views).
    const QString sql = Kind() == tbSQLServer ? QStringLiteral("DROP VIEW [dbo].[") + name + u']'
                                              : QStringLiteral("DROP VIEW ") + name;
    if (run(*this, row, sql))
        return finish(row, 0);
    const quint8 result = warnOnFailure ? 1 : 0;
    // The row shows the failure even when the caller does not count it.
    SetRowStatus(row, 2);
    return result;
}

// ---- grants and sequences ----

quint8 TMaj::GrantTableToUsers(const QString& privileges, const QString& table) {
    const int row = AddStatusRow(
        QStringLiteral(" Mise à jour des autorisations des utilisateurs sur la table ") + table);
    if (!IsScriptOnly() && !TableExists(table)) {
        AddRowDetail(row, QStringLiteral("Table inexistante : ") + table);
        return finish(row, 1);
    }
    if (Kind() != tbOracle)
        return finish(row, 0);
    quint8 result = 0;
    QStringList accounts;
    {
        TRequete q(RunConnexion());
        q.SetSqlRaw(QStringLiteral("SELECT USERNAME FROM ALL_USERS"));
        if (q.ExecuteShowErrors(false))
            for (; !q.Query->eof(); q.Query->next())
                accounts << q.Query->field(0).asString().trimmed().toUpper();
    }
    const QString owner = RunConnexion().Connexion ? RunConnexion().Connexion->Owner : QString();
    QStringList grantees;
    {
        TRequete q(RunConnexion());
        const bool shared = RunConnexion().Connexion &&
                            RunConnexion().Connexion->TableExists(QStringLiteral("VQ_UTILIS"));
        q.SetSql(shared ? QStringLiteral("SELECT CODE, NOM FROM VQ_UTILIS")
                        : QStringLiteral("SELECT N_UT, NM_UT FROM UTILIS"));
        if (q.ExecuteShowErrors(false))
            for (; !q.Query->eof(); q.Query->next()) {
                const QString code = q.Query->field(0).asString();
                if (code.trimmed().compare(owner, Qt::CaseInsensitive) != 0 &&
                    accounts.contains(code.trimmed().toUpper()))
                    grantees << code;
            }
    }
    static const QRegularExpression account(QStringLiteral("^[A-Za-z0-9_$#@ ]+$"));
    for (const QString& g : grantees) {
        // A grantee is an identifier in the statement: only plain account names are used.
        if (!account.match(g).hasMatch())
            continue;
        if (!run(*this, row,
                 QStringLiteral("GRANT ") + privileges + QStringLiteral(" ON ") + owner.toUpper() +
                     u'.' + table + QStringLiteral(" TO ") + g))
            result = 1;
    }
    return finish(row, result);
}

quint8 TMaj::CreateSequence(const QString& name) {
    const int row = AddStatusRow(QStringLiteral(" Ajout de la séquence ") + name);
    if (Kind() != tbOracle)
        return finish(row, 0);
    return finish(row, run(*this, row, QStringLiteral("CREATE SEQUENCE ") + name) ? 0 : 1);
}

} // namespace dbupgrade

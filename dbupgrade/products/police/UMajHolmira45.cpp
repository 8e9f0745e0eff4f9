// Steps 45 and 46 of the police updater: the staff members' keys beside their registration
// numbers, then the new columns, data, labels, involved staff and rights of 46.
#include "UMajHolmira.h"

#include "UDbServices.h"
#include "UDbType.h"
#include "UMajReports.h"
#include "URequete.h"
#include "URunConnexion.h"
#include "UStatementGuard.h"
#include "UWorkIndexes.h"

#include <QDate>
#include <QSet>
#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <utility>

namespace dbupgrade {

using namespace ado;

namespace {

// Applies two version steps from static tables: the arrays give the columns, labels and
// statements, and the step methods walk them between BeginStep and EndStep. Staff registration
// numbers held in the data are turned into staff keys, either a whole column at a time by SQL
// updates or list by list through ConvertPersonList. A cache from number to keys, filled by group
// reads and completed by single lookups, serves the lists of a step. Columns are added before the
// statements that fill them, and a failure is combined into the step's result while the remaining
// work goes on.
enum class TColumnKind { Integer, VarChar, Decimal, Char };

// One row drives two passes of UpdateToVersion45: the column is added whatever From holds, then
// filled from the registration column named in From. Rows with nullptr or "*" are skipped by that
// fill; the "*" lists are converted by their own blocks, which name their table and columns
// themselves.
struct TPersonColumn {
    const char* Table;
    const char* Column;
    TColumnKind Kind;
    int Size;
    const char* From; // registration column; nullptr when not filled; "*" for a list
};

// A plain registration column added here is filled without further code, but a new "*" row would
// only get its column. ID_P_DECL_TR is recognised by its name in the fill code, because its match
// also depends on a date, so renaming it here alone would drop that condition.
const TPersonColumn personColumns[] = {
    {"GPM_ABS", "ID_PERS", TColumnKind::Integer, 0, "MATRICULE"},
    {"GPM_AFFAIRE", "ID_P_OUV_AF", TColumnKind::Integer, 0, "MATR_OUV_AF"},
    {"GPM_AFFAIRE", "ID_P_CLOT_AF", TColumnKind::Integer, 0, "MATR_CLOT_AF"},
    {"GPM_AFFAIRE", "ID_P_LST_AF", TColumnKind::VarChar, 100, "*"},
    {"GPM_CALICOT", "ID_PERS", TColumnKind::Integer, 0, "MATRICULE"},
    {"GPM_CARNET", "ID_PERS", TColumnKind::Integer, 0, "MATRICULE"},
    {"GPM_CONVOC", "ID_P_AGENT", TColumnKind::Integer, 0, "AGENT"},
    {"GPM_DOTATION", "ID_P_DOT", TColumnKind::Integer, 0, "MATRICULE_DOT"},
    {"GPM_FOURANIMAL", "ID_P_ENREG", TColumnKind::Integer, 0, "MATR_ENREG"},
    {"GPM_FOURANIMAL", "ID_P_DEPOT", TColumnKind::Integer, 0, "MATR_DEPOT"},
    {"GPM_FOURANIMAL", "ID_P_CAPT", TColumnKind::Integer, 0, "MATR_CAPT"},
    {"GPM_FOURANIMAL", "ID_P_SORTIE", TColumnKind::Integer, 0, "MATR_SORTIE"},
    {"GPM_FOURAUTO", "ID_P_ENREG", TColumnKind::Integer, 0, "ENREG_MAT"},
    {"GPM_FOURAUTO", "ID_P_VERB", TColumnKind::Integer, 0, "VERB_MAT"},
    {"GPM_FOURAUTO", "ID_P_INTER", TColumnKind::Integer, 0, "INTER_MAT"},
    {"GPM_FOURAUTO", "ID_P_VERB2", TColumnKind::Integer, 0, "VERB2_MAT"},
    {"GPM_FOURCOMPL", "ID_P_SUIVI", TColumnKind::Integer, 0, "SUIVI_MAT"},
    {"GPM_TA", "ID_P_AGENT", TColumnKind::Integer, 0, "AGENT"},
    {"GPM_TA", "ID_P_REDACTEUR", TColumnKind::Integer, 0, "REDACTEUR"},
    {"GPM_TAPAIEMENT", "ID_PERS", TColumnKind::Integer, 0, "MATRICULE"},
    {"GPM_TROUVE", "ID_P_DECL_TR", TColumnKind::Integer, 0, "MATR_DECL_TR"},
    {"GPM_TROUVE", "ID_P_REST_TR", TColumnKind::Integer, 0, "MATR_REST_TR"},
    {"GPM_TROUVE_BORD", "ID_P_AGTRANSF_TRB", TColumnKind::Integer, 0, "MATR_AGTRANSF_TRB"},
    {"GPM_MAINC", "ID_P_AGENT", TColumnKind::Integer, 0, "AGENT"},
    {"GPM_MAINC", "ID_P_IMPLIQUE", TColumnKind::VarChar, 200, "*"},
    {"GPM_MAINC_OBS", "ID_P_OBS", TColumnKind::Integer, 0, "MATR_OBS"},
    {"GPM_HORO_SAISIE", "ID_P_AGENT_HRS", TColumnKind::Integer, 0, "AGENT_HRS"},
    {"GPM_EQUIPEMENT", "COUT_EQT", TColumnKind::Decimal, 10, nullptr},
    {"GPM_EQUIPEMENT", "DT_RENOUVEL_EQT", TColumnKind::Char, 8, nullptr},
};

// Asks the connected database's type object for the SQL type, so that the table above stays free
// of engine syntax. Size is not used for Integer, and Decimal is given 2 as its second argument:
// COUT_EQT is requested as DecimalType(10, 2).
QString typeOf(const TdbType& types, TColumnKind kind, int size) {
    switch (kind) {
    case TColumnKind::Integer:
        return types.IntegerType();
    case TColumnKind::VarChar:
        return types.VarCharType(size);
    case TColumnKind::Decimal:
        return types.DecimalType(size, 2);
    case TColumnKind::Char:
        return types.CharType(size);
    }
    return {};
}

// Reads a key or registration number as a whole number, or gives a null value when the text is
// empty or not numeric. Callers test for null to leave out rows that have no usable key.
QVariant registration(const QString& text) {
    bool ok = false;
    const qlonglong n = text.trimmed().toLongLong(&ok);
    if (ok)
        return n;
    // Reached when the text is not a plain integer: "1204.0" fails as an integer, reads as the
    // double 1204.0 and gives 1204. A fraction is cut off, not rounded. Integers are tried first
    // so that long ones do not lose digits in a double.
    const double d = text.trimmed().toDouble(&ok);
    return ok ? QVariant(qlonglong(d)) : QVariant();
}

// The rows of a reading query, taken whole so that the updates that follow never run under an
// open cursor of the same table.
bool readAll(const TRunConnexion& run, const QString& sql, int columns,
             std::vector<QVariantList>& rows) {
    // Fields are taken by position, so the indexes used by the callers follow the order of their
    // SELECT list. When the query fails, the result is false and rows is left as it was given.
    TRequete q(run);
    q.ShowErrors = true;
    q.SetSql(sql);
    StatementGuard guard(q);
    const bool ok = q.ExecuteShowErrors(true);
    guard.Done(ok);
    if (!ok)
        return false;
    for (q.First(); !q.Eof(); q.Next()) {
        QVariantList row;
        for (int i = 0; i < columns; ++i)
            row << q.FieldValueAt(i);
        rows.push_back(std::move(row));
    }
    q.Close();
    return true;
}

// Null and blank both become an empty string, and padding from fixed-length columns is removed, so
// callers need only one test for "nothing there".
QString text(const QVariant& v) {
    return v.isNull() || !v.isValid() ? QString() : v.toString().trimmed();
}

// The registration numbers of the lists in a column of rows.
std::set<qlonglong> listedNumbers(const std::vector<QVariantList>& rows, int column,
                                  QChar separator) {
    // Uses the same parser as ConvertPersonList, so the numbers read ahead are exactly those the
    // conversion will ask for. The set keeps a number found in many rows to a single lookup.
    std::set<qlonglong> numbers;
    for (const QVariantList& row : rows)
        for (const qlonglong n :
             TMajHolmira::ListRegistrationNumbers(text(row.at(column)), separator))
            numbers.insert(n);
    return numbers;
}

// The statement that sets the column of a group of rows, each by its key, to its list (the
// values, in order). On PostgreSQL the lists of keys that differ are joined from a list of
// values, which the server matches once, instead of a CASE that tries every key of the group
// on each row; elsewhere, and for a group holding a key twice, the CASE.
QString groupUpdate(ado::TTypeBase kind, const QString& table, const QString& column,
                    const QString& key, const QStringList& keys) {
    // The set is smaller than the list when a key occurs twice. Such a group must not take the
    // join: PostgreSQL would then pick one of the matching rows without a defined order, whereas
    // CASE takes the first match.
    if (kind == ado::tbPostGre && QSet<QString>(keys.begin(), keys.end()).size() == keys.size()) {
        QStringList rows;
        // Keys 7 and 9 give "(7, :pParam0),(9, :pParam1)". The keys go into the statement as
        // literal text, so callers must pass digits made from numbers, while the lists themselves
        // are bound in the same order.
        for (qsizetype i = 0; i < keys.size(); ++i)
            rows << u'(' + keys.at(i) + QStringLiteral(", :pParam") + QString::number(i) + u')';
        return QStringLiteral("UPDATE %1 SET %2 = V.LST FROM (VALUES %4) AS V(ID, LST) WHERE "
                              "%1.%3 = V.ID")
            .arg(table, column, key, rows.join(u','));
    }
    // Keys 7 and 9 give "CASE ID WHEN 7 THEN :pParam0 WHEN 9 THEN :pParam1 END" for a key column
    // ID. There is no ELSE, so the IN list of the statement below is essential: without it the
    // column of all other rows would be set to NULL.
    QString cases;
    for (qsizetype i = 0; i < keys.size(); ++i)
        cases += QStringLiteral(" WHEN ") + keys.at(i) + QStringLiteral(" THEN :pParam") +
                 QString::number(i);
    return QStringLiteral("UPDATE %1 SET %2 = CASE %3%4 END WHERE %3 IN (%5)")
        .arg(table, column, key, cases, keys.join(u','));
}

} // namespace

// With ';' as separator, ";12;abc;-3;15;;20" gives 12 and 15: the leading empty item is stepped
// over, "abc" and "-3" are left out, and the empty item after 15 ends the reading before 20.
std::vector<qlonglong> TMajHolmira::ListRegistrationNumbers(const QString& list, QChar separator) {
    const QStringList items = list.trimmed().split(separator);
    std::vector<qlonglong> out;
    int n = 0;
    // split gives at least one item, even for an empty text. An empty list therefore starts at
    // index 1 of a list of one item, and the loop below does not run.
    if (items.value(0).isEmpty())
        n = 1;
    for (; n < items.size() && !items.at(n).isEmpty(); ++n) {
        bool ok = false;
        const qlonglong value = items.at(n).toLongLong(&ok);
        if (ok && value > 0)
            out.push_back(value);
    }
    return out;
}

// The cache lives for this call only, so a number repeated inside the list is queried once but
// nothing is kept for the next list.
bool TMajHolmira::ConvertPersonList(const QString& list, QChar separator, QString& keys) {
    std::map<qlonglong, QStringList> none;
    return ConvertPersonList(list, separator, keys, none);
}

// Replaces each number by the keys of all staff members who carry it. If number 12 belongs to keys
// 3 and 8 and number 15 to key 21, "12;15" becomes "3;8;21". A number without a staff member adds
// nothing. After a failed lookup the other numbers are still converted, so keys can hold a partial
// list when the result is false.
bool TMajHolmira::ConvertPersonList(const QString& list, QChar separator, QString& keys,
                                    std::map<qlonglong, QStringList>& known) {
    bool ok = true;
    QStringList found;
    for (const qlonglong number : ListRegistrationNumbers(list, separator)) {
        const auto it = known.find(number);
        // A number known to have no staff member is stored with an empty list, so finding it here
        // also saves the query.
        if (it != known.end()) {
            found << it->second;
            continue;
        }
        QStringList mine;
        TRequete q(RunConnexion());
        q.SetSql(QStringLiteral("SELECT ID_PERS FROM GPM_PERS WHERE MATRICULE = :pMatricule"));
        q.SetParam(QStringLiteral("pMatricule"), number);
        // A failed lookup is not put into the cache, so a later list holding the same number asks
        // the database again.
        if (!RunQuiet(q)) {
            ok = false;
            continue;
        }
        // The key goes through a double and back to an integer, so that a value the driver returns
        // with decimals is still written as plain digits.
        for (q.First(); !q.Eof(); q.Next())
            mine << QString::number(qlonglong(q.FieldValueAt(0).toDouble()));
        q.Close();
        found << mine;
        known.emplace(number, mine);
    }
    keys = found.join(separator);
    return ok;
}

// Fills the cache ahead of ConvertPersonList. Callers may ignore the result, since a number
// missing from the cache is simply looked up alone during the conversion; a failure here costs
// time, not correctness.
bool TMajHolmira::LookUpRegistrationNumbers(const std::set<qlonglong>& numbers,
                                            std::map<qlonglong, QStringList>& known) {
    if (Kind() != ado::tbSQLite && Kind() != ado::tbPostGre)
        return false;
    std::vector<qlonglong> missing;
    for (const qlonglong n : numbers)
        if (!known.count(n))
            missing.push_back(n);
    // Limits how many parameters one statement binds. With 1,200 missing numbers the groups are 0
    // to 499, 500 to 999 and 1000 to 1199, and the parameter names start again at pParam0 in each.
    constexpr std::size_t group = 500;
    bool ok = true;
    for (std::size_t from = 0; from < missing.size(); from += group) {
        const std::size_t to = std::min(missing.size(), from + group);
        // The engine compares, as for one number: each row goes to the number it equals, in
        // the order one lookup reads them.
        std::map<qlonglong, QStringList> found;
        QStringList places;
        TRequete q(RunConnexion());
        for (std::size_t i = from; i < to; ++i) {
            // Creates an empty entry for the number before the read. A number that no row answers
            // is thereby recorded as having no staff member, instead of being looked up again
            // later.
            found[missing[i]];
            places << QStringLiteral(":pParam") + QString::number(i - from);
        }
        q.SetSql(QStringLiteral("SELECT MATRICULE, ID_PERS FROM GPM_PERS WHERE MATRICULE IN (") +
                 places.join(u',') + u')');
        for (std::size_t i = from; i < to; ++i)
            q.SetParam(QStringLiteral("pParam") + QString::number(i - from), missing[i]);
        // A failed read is answered by the lookups one by one: its error is not kept.
        bool read = RunQuietForgotten(q);
        for (q.First(); read && !q.Eof(); q.Next()) {
            const double number = q.FieldValueAt(0).toDouble();
            // The value read must equal the number asked for, not just truncate to it: 12.5 would
            // find the entry 12, but 12.0 differs from 12.5, so the group is given up.
            const auto it = found.find(qlonglong(number));
            if (it == found.end() || double(it->first) != number)
                read = false; // a match the numbers do not tell: each looked up alone
            else
                it->second << QString::number(qlonglong(q.FieldValueAt(1).toDouble()));
        }
        q.Close();
        // Merged only after the whole group was read without doubt, so that a partial answer does
        // not enter the cache. The numbers of the group were absent from known, so each entry
        // moves over.
        if (read)
            known.merge(found);
        // One failed group does not stop the following ones; it only makes the final result false.
        ok = ok && read;
    }
    return ok;
}

// Returns the "table.column" names that need no further work, which UpdateToVersion45 uses to skip
// them in its own column loop. A table missing from the result is not a failure, since its columns
// are then set there one at a time.
std::set<QString> TMajHolmira::SetPersonKeysTogether() {
    // PostgreSQL writes a new version of each row it updates: the key columns of one table set
    // by one statement write its rows once instead of once a column.
    const QString staff =
        QStringLiteral("(SELECT MATRICULE, MAX(ID_PERS) AS ID_PERS FROM GPM_PERS GROUP BY "
                       "MATRICULE)");
    // ID_P_DECL_TR stays out because it needs the staff member's period as well as the number.
    // That leaves GPM_TROUVE with one column, so the size test below leaves that table out too;
    // GPM_AFFAIRE, GPM_FOURANIMAL, GPM_FOURAUTO and GPM_TA remain.
    std::map<QString, std::vector<const TPersonColumn*>> byTable;
    for (const TPersonColumn& c : personColumns)
        if (c.From && c.From[0] != '*' && QLatin1String(c.Column) != QLatin1String("ID_P_DECL_TR"))
            byTable[QLatin1String(c.Table)].push_back(&c);
    std::set<QString> done;
    for (const auto& [table, columns] : byTable) {
        if (columns.size() < 2)
            continue;
        // A column is set where its number is a staff member's, kept elsewhere; rows of no
        // staff member at all are left as they are.
        QStringList sets, keys, joins, matched;
        // For GPM_TA, column 0 gives "ID_P_AGENT = COALESCE(V.K0, GPM_TA.ID_P_AGENT)" with P0
        // joined on X.AGENT, and column 1 does the same for REDACTEUR with P1. The joins are outer
        // joins so that a row with only one known number is still updated; the conditions joined
        // by OR then drop rows with none.
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const QString n = QString::number(i);
            const QString column = QLatin1String(columns[i]->Column);
            sets << column + QStringLiteral(" = COALESCE(V.K") + n + QStringLiteral(", ") + table +
                        u'.' + column + u')';
            keys << u'P' + n + QStringLiteral(".ID_PERS AS K") + n;
            joins << QStringLiteral(" LEFT JOIN ") + staff + QStringLiteral(" P") + n +
                         QStringLiteral(" ON P") + n + QStringLiteral(".MATRICULE = X.") +
                         QLatin1String(columns[i]->From);
            matched << u'P' + n + QStringLiteral(".ID_PERS IS NOT NULL");
        }
        TRequete q(RunConnexion());
        // ctid, PostgreSQL's physical row address, ties the inner rows to the updated ones without
        // needing to know the table's key. It is used within a single statement, where it stays
        // valid. Because the staff subquery has one row per MATRICULE, the joins do not multiply a
        // row.
        q.SetSql(QStringLiteral("UPDATE %1 SET %2 FROM (SELECT X.ctid AS RID, %3 FROM %1 X%4 "
                                "WHERE %5) V WHERE %1.ctid = V.RID")
                     .arg(table, sets.join(QStringLiteral(", ")), keys.join(QStringLiteral(", ")),
                          joins.join(QString()), matched.join(QStringLiteral(" OR "))));
        // Refused, it is undone and its columns go one statement each, which name the refusal
        // in the error log as they always did.
        bool ok = false;
        {
            // Building the object swaps the error logger for one that does nothing, and its
            // destructor puts the saved one back, even when an exception leaves the block. The
            // inner braces keep the silence to this one statement.
            struct TMuted {
                std::function<void(const QString&, const QString&)> Saved =
                    std::exchange(Services().LogError, [](const QString&, const QString&) {});
                ~TMuted() { Services().LogError = std::move(Saved); }
            } muted;
            ok = RunQuietForgotten(q);
        }
        if (!ok)
            continue;
        // Written after success only, so that a refused statement leaves no line in the script
        // file.
        if (!ScriptFile.isEmpty())
            Services().AppendScriptLine(ScriptFile, q.GetTraceText());
        // The names must be spelled exactly as UpdateToVersion45 builds them, otherwise the
        // columns would be set a second time.
        for (const TPersonColumn* c : columns)
            done.insert(table + u'.' + QLatin1String(c->Column));
    }
    return done;
}

// Adds the columns, fills the single keys, converts the two list columns, then makes the small
// data changes. A read that fails counts as 1 and a write that fails as 2; neither stops the parts
// that follow.
quint8 TMajHolmira::UpdateToVersion45() {
    const int heading = BeginStep(QStringLiteral("Mise à jour vers la version 45"), 45);
    quint8 result = 0;
    // Every addition and update counts: a failure keeps the base at 44.
    for (const TPersonColumn& c : personColumns)
        Combine(result, AddColumn(QLatin1String(c.Table), QLatin1String(c.Column),
                                  typeOf(*this, c.Kind, c.Size)));
    SetProgress(40);

    std::vector<QVariantList> staff;
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    // The staff's registration numbers carry no index: one for the step's run keeps each
    // column's lookup of them linear in its rows.
    TWorkIndexes runIndex(*this);
    // The index has to last until both list conversions are done, because their lookups in
    // GPM_PERS also search by MATRICULE.
    if (Kind() == ado::tbSQLite || Kind() == ado::tbPostGre)
        runIndex.Add(QStringLiteral("IDX_GPM45_MATRICULE"), QStringLiteral("GPM_PERS"),
                     QStringLiteral("MATRICULE"));
    if (Kind() == ado::tbSQLite || Kind() == ado::tbPostGre) {
        // SetPersonKeysTogether runs its statements directly, so in script-only mode it is passed
        // over and each column goes through Execute below.
        const std::set<QString> together = Kind() == ado::tbPostGre && !IsScriptOnly()
                                               ? SetPersonKeysTogether()
                                               : std::set<QString>();
        // One statement per column: the highest key of the registration number (the one the
        // staff loop below leaves last), the found objects within the declaring agent's period,
        // an open period running to today; rows of no staff member left as they are.
        for (const TPersonColumn& c : personColumns) {
            if (!c.From || c.From[0] == '*' ||
                together.count(QLatin1String(c.Table) + u'.' + QLatin1String(c.Column)))
                continue;
            const QString table = QLatin1String(c.Table);
            // Qualified with the table's name so that, inside the subquery on GPM_PERS, it refers
            // to the row being updated.
            const QString from = table + u'.' + QLatin1String(c.From);
            // This fragment is used twice in the general form of the statement, once to find the
            // highest key and once in EXISTS. Without the EXISTS test, rows whose number belongs
            // to no staff member would have their column overwritten with NULL.
            QString match = QStringLiteral("FROM GPM_PERS P WHERE P.MATRICULE = ") + from;
            QVariantList values;
            // Dates are compared as text, which follows time order for the yyyyMMdd form. For a
            // staff member who started on 20100105 with a blank end date, an object declared on
            // 20150310 lies between 20100105 and today and gets the key. A missing start date
            // becomes an empty text, which sorts before the dates.
            if (QLatin1String(c.Column) == QLatin1String("ID_P_DECL_TR")) {
                match += QStringLiteral(" AND ") + table +
                         QStringLiteral(".DT_DECL_TR BETWEEN COALESCE(TRIM(P.DT_DEB_P), '') AND "
                                        "COALESCE(NULLIF(TRIM(P.DT_FIN_P), ''), :pParam0)");
                values << today;
            }
            // PostgreSQL scans a small staff table again for every row of the subquery, index
            // or not: there the highest key of each number is joined once.
            const QString sql =
                Kind() == ado::tbPostGre && values.isEmpty()
                    ? QStringLiteral("UPDATE %1 SET %2 = P.ID_PERS FROM (SELECT MATRICULE, "
                                     "MAX(ID_PERS) AS ID_PERS FROM GPM_PERS GROUP BY MATRICULE) P "
                                     "WHERE P.MATRICULE = %3")
                          .arg(table, QLatin1String(c.Column), from)
                    : QStringLiteral("UPDATE %1 SET %2 = (SELECT MAX(P.ID_PERS) %3) "
                                     "WHERE EXISTS (SELECT 1 %3)")
                          .arg(table, QLatin1String(c.Column), match);
            if (!Execute(sql, values))
                Combine(result, 2);
        }
    } else if (!readAll(RunConnexion(),
                        QStringLiteral("SELECT ID_PERS, MATRICULE, DT_DEB_P, DT_FIN_P FROM "
                                       "GPM_PERS ORDER BY ID_PERS"),
                        4, staff)) {
        Combine(result, 1);
    } else {
        // Relies on the query's ORDER BY ID_PERS. If keys 3 and 8 share a registration number, the
        // column is first set to 3 and then to 8, so the highest key remains, as with MAX in the
        // branch above.
        for (const QVariantList& person : staff) {
            const QVariant id = registration(text(person.at(0)));
            const QVariant matricule = registration(text(person.at(1)));
            const QString start = text(person.at(2));
            QString end = text(person.at(3));
            // A blank end date means the period is still open; left empty, it would make the
            // BETWEEN below match nothing.
            if (end.isEmpty())
                end = today;
            for (const TPersonColumn& c : personColumns) {
                if (!c.From || c.From[0] == '*')
                    continue;
                const bool declared = QLatin1String(c.Column) == QLatin1String("ID_P_DECL_TR");
                QString sql = QStringLiteral("UPDATE %1 SET %2 = :pParam0 WHERE %3 = :pParam1")
                                  .arg(QLatin1String(c.Table), QLatin1String(c.Column),
                                       QLatin1String(c.From));
                QVariantList values{id, matricule};
                if (declared) {
                    sql += QStringLiteral(" AND DT_DECL_TR BETWEEN :pParam2 AND :pParam3");
                    values << start << end;
                }
                if (!Execute(sql, values))
                    Combine(result, 2);
            }
        }
    }
    SetProgress(60);

    // The lists: each registration number's keys, looked up once for the step.
    std::map<QString, QString> known;
    // Each registration number is looked up once for the step.
    std::map<qlonglong, QStringList> numbers;
    // Caches whole lists by their text, on top of the numbers cache, since many rows can hold the
    // same list. Only complete conversions are stored; a list with a failed lookup is tried again
    // at its next row.
    auto convert = [&](const QString& list, QChar separator, QString& keys) {
        const auto it = known.find(list);
        if (it != known.end()) {
            keys = it->second;
            return true;
        }
        const bool ok = ConvertPersonList(list, separator, keys, numbers);
        if (ok)
            known.emplace(list, keys);
        return ok;
    };
    // The converted lists of one table, each row by its key; on SQLite and PostgreSQL written
    // by groups of rows in one statement, elsewhere one statement a row.
    const bool grouped = Kind() == ado::tbSQLite || Kind() == ado::tbPostGre;
    auto writeLists = [&](const QString& table, const QString& column, const QString& key,
                          const std::vector<std::pair<QVariant, QString>>& rows) {
        constexpr std::size_t chunk = 200;
        // With 450 rows the groups are 0 to 199, 200 to 399 and 400 to 449; when not grouped, the
        // step is 1 and each row has its own statement.
        for (std::size_t from = 0; from < rows.size(); from += grouped ? chunk : 1) {
            const std::size_t to = grouped ? std::min(rows.size(), from + chunk) : from + 1;
            if (!grouped) {
                if (!Execute(QStringLiteral("UPDATE %1 SET %2 = :pParam0 WHERE %3 = :pParam1")
                                 .arg(table, column, key),
                             {rows[from].second, rows[from].first}))
                    Combine(result, 2);
                continue;
            }
            QStringList keys;
            QVariantList values;
            for (std::size_t i = from; i < to; ++i) {
                // Callers pass only rows whose key was read as a number, so the conversion to
                // digits is exact. keys and values are filled together because groupUpdate pairs
                // them by position.
                keys << QString::number(rows[i].first.toLongLong());
                values << rows[i].second;
            }
            if (!Execute(groupUpdate(Kind(), table, column, key, keys), values))
                Combine(result, 2);
        }
    };
    std::vector<QVariantList> cases;
    if (!readAll(RunConnexion(),
                 QStringLiteral("SELECT NUM_AF, LST_MATR_AF, DT_OUV_AF FROM GPM_AFFAIRE"), 3,
                 cases)) {
        Combine(result, 1);
    } else {
        LookUpRegistrationNumbers(listedNumbers(cases, 1, u';'), numbers);
        std::vector<std::pair<QVariant, QString>> lists;
        for (const QVariantList& row : cases) {
            QString keys;
            // A failed lookup is counted in the result, but the keys that were found are still
            // written for the row. Rows left with no keys, or without a numeric NUM_AF, are not
            // updated.
            if (!convert(text(row.at(1)), u';', keys))
                Combine(result, 1);
            const QVariant key = registration(text(row.at(0)));
            if (!keys.isEmpty() && !key.isNull())
                lists.emplace_back(key, keys);
        }
        writeLists(QStringLiteral("GPM_AFFAIRE"), QStringLiteral("ID_P_LST_AF"),
                   QStringLiteral("NUM_AF"), lists);
    }
    SetProgress(70);
    // Must be emptied before the second table, because the cached texts are already joined with
    // ';' and GPM_MAINC uses ','. A list "12" cached as "3;8" has to become "3,8" here. The
    // numbers cache is kept, as it holds the keys unjoined.
    known.clear();
    std::vector<QVariantList> entries;
    if (!readAll(RunConnexion(), QStringLiteral("SELECT ID_PK_MC, IMPLIQUE, M_DATE FROM GPM_MAINC"),
                 3, entries)) {
        Combine(result, 1);
    } else {
        LookUpRegistrationNumbers(listedNumbers(entries, 1, u','), numbers);
        std::vector<std::pair<QVariant, QString>> lists;
        for (const QVariantList& row : entries) {
            QString keys;
            if (!convert(text(row.at(1)), u',', keys))
                Combine(result, 1);
            const QVariant key = registration(text(row.at(0)));
            if (!keys.isEmpty() && !key.isNull())
                lists.emplace_back(key, keys);
        }
        writeLists(QStringLiteral("GPM_MAINC"), QStringLiteral("ID_P_IMPLIQUE"),
                   QStringLiteral("ID_PK_MC"), lists);
    }
    runIndex.Drop();
    SetProgress(80);

    if (!ExecuteSql(QStringLiteral("UPDATE GPM_FOURAUTO SET GENRE = '08' WHERE GENRE = '06'")))
        Combine(result, 2);
    {
        TRequete q(RunConnexion());
        q.SetSql(QStringLiteral("SELECT COUNT(*) FROM GPM_INFOGENE WHERE RUBRIQUE = "
                                "'REUTIL_MATR'"));
        // The row is added only when the count could be read and is zero, so running the step
        // again does not duplicate it. A failed count inserts nothing and leaves the result
        // unchanged.
        if (RunQuiet(q) && !q.Eof() && q.FieldValueAt(0).toDouble() == 0 &&
            !ExecuteSql(QStringLiteral("INSERT INTO GPM_INFOGENE (RUBRIQUE,DER_ENREG) VALUES "
                                       "('REUTIL_MATR','0')")))
            Combine(result, 2);
    }
    SetProgress(90);
    SetProgress(100);
    return EndStep(heading, result, StepProgramVersion(45), 45);
}

// ---- 46 ----

namespace {

struct TNewColumn {
    const char* Table;
    const char* Column;
    char Kind; // I integer, V varchar, N number
    int Size;
};

// These columns have to exist before data46 runs, since it writes to several of them, such as
// ACTIV_LIB, MODELE_DOC and PRINTED_P. Size is not used for kind 'I'.
const TNewColumn columns46[] = {
    {"GPM_LIB", "ACTIV_LIB", 'I', 0},           {"GPM_CODE", "ACTIV", 'I', 0},
    {"GPM_TYPE_DEM", "ACTIV_TD", 'I', 0},       {"GPM_PVMODELE", "ACTIV", 'I', 0},
    {"GPM_PVMODELE", "FAMILLE", 'V', 255},      {"GPM_PV", "FAMILLE_PV", 'V', 255},
    {"GPM_DOC", "MODELE_DOC", 'V', 100},        {"GPM_DOC", "OBJET_DOC", 'V', 255},
    {"GPM_DOC", "AGENT_SIGN", 'N', 10},         {"GPM_DOC", "NM_AGENT_SIGN", 'V', 80},
    {"GPM_DOC", "ID_P_AGENT_SIGN", 'N', 10},    {"GPM_CONVOC", "OBJET_CONVOC", 'V', 255},
    {"GPM_CONVOC", "AGENT_SIGN", 'N', 10},      {"GPM_CONVOC", "NM_AGENT_SIGN", 'V', 80},
    {"GPM_CONVOC", "ID_P_AGENT_SIGN", 'N', 10}, {"GPM_CONVOC", "NUM_AFF", 'N', 10},
    {"GPM_PHOTO", "FILENAME_P", 'V', 255},      {"GPM_PHOTO", "PRINTED_P", 'I', 0},
    {"GPM_PHOTO", "FILETYPE_P", 'I', 0},        {"GPM_VACATION", "VPAYE", 'I', 0},
    {"GPM_VACATION", "NDATE", 'V', 8},          {"GPM_VACATION", "VLIEU", 'V', 255},
    {"GPM_VACATION", "VHEURE", 'V', 6},         {"ELEMENTS", "DESC_NI", 'V', 150},
};

// A kind other than 'I' or 'N' falls through to the variable-length text type.
QString type46(const TdbType& types, const TNewColumn& c) {
    if (c.Kind == 'I')
        return types.IntegerType();
    if (c.Kind == 'N')
        return types.NumberType(c.Size);
    return types.VarCharType(c.Size);
}

struct TLabel46 {
    const char* Type;
    const char* Code;
    const char* Text;
};
const TLabel46 labels46[] = {
    {"Vac Lieu", "CIM", "Cimetière"},
    {"Famille PV", "NS", "Nuissance sonore"},
    {"Famille PV", "VIT", "Vitesse"},
    {"Famille PV", "IV", "Ivresse"},
};

// Each statement stands alone, so one failure does not block the next, and repeating them sets the
// same values. The last one touches only rows of GPM_CARNET with neither an attribution date nor a
// count.
const char* data46[] = {
    "UPDATE GPM_LIB SET ACTIV_LIB=1",
    "UPDATE GPM_CODE SET ACTIV=1",
    "UPDATE GPM_TYPE_DEM SET ACTIV_TD=1",
    "UPDATE GPM_PVMODELE SET ACTIV=1",
    "UPDATE GPM_DOC SET MODELE_DOC='courrier.eta' WHERE TYPE_DOC='CONVOC'",
    "UPDATE GPM_PHOTO SET PRINTED_P=1",
    "UPDATE GPM_PHOTO SET FILETYPE_P=1",
    "UPDATE GPM_CARNET SET NB_UTILIS=0 WHERE DT_ATTR IS NULL AND NB_UTILIS IS NULL",
};

// Makes an SQL text literal from UTF-8, doubling apostrophes so that a text such as l'eau becomes
// 'l''eau' and does not end the literal early.
QString quoted(const char* text) {
    return u'\'' + QString::fromUtf8(text).replace(u'\'', QStringLiteral("''")) + u'\'';
}

} // namespace

// The type argument matters only on the toolkit's route; the PostgreSQL statement does not need
// it. Dropping NOT NULL from a column that already accepts nulls succeeds there, so the step can
// be repeated.
quint8 TMajHolmira::AllowNulls(const QString& table, const QString& column, const QString& type) {
    if (Kind() != tbPostGre)
        return ModifyColumnNullAttribute(table, column, type, false);
    // The toolkit has no PostgreSQL form of the null change; the server's own statement does it,
    // so that a PostgreSQL site is not kept at 45 for ever.
    const int row =
        AddStatusRow(QStringLiteral(" Modification de l'attribut Null autorisé d'une colonne : ") +
                     table + u'.' + column + QStringLiteral(", Valeur : 0"));
    quint8 result = 0;
    // Tested first so that a missing column is reported as such in the status row, instead of as a
    // failed statement.
    if (!ColumnExists(table, column)) {
        AddRowDetail(row, QStringLiteral("Colonne inexistante"));
        result = 2;
    } else if (!ExecuteSql(QStringLiteral("ALTER TABLE ") + table +
                           QStringLiteral(" ALTER COLUMN ") + column +
                           QStringLiteral(" DROP NOT NULL"))) {
        AddErrorDetails(row);
        result = 2;
    }
    SetRowResult(row, result);
    return result;
}

// Rebuilds ID_P_IMPLIQUE from the registration numbers in IMPLIQUE for the whole table, replacing
// what is already there. Rows whose list yields no key keep their present value. Gives 1 when the
// table cannot be read.
quint8 TMajHolmira::UpdateInvolvedStaff46() {
    quint8 result = 0;
    std::vector<QVariantList> entries;
    if (!readAll(RunConnexion(), QStringLiteral("SELECT ID_PK_MC, IMPLIQUE, M_DATE FROM GPM_MAINC"),
                 3, entries))
        return 1;
    std::map<QString, QString> known;
    std::map<qlonglong, QStringList> numbers;
    LookUpRegistrationNumbers(listedNumbers(entries, 1, u','), numbers);
    // One round trip a row is what PostgreSQL pays for; SQLite does the rows one by one faster
    // than grouped.
    const bool grouped = Kind() == ado::tbPostGre;
    // A map holds each key once, so the groups sent to groupUpdate qualify for its joined form on
    // PostgreSQL.
    std::map<qlonglong, QString> lists;
    for (const QVariantList& row : entries) {
        const QString key = text(row.at(0));
        if (key.isEmpty())
            continue;
        const QString list = text(row.at(1));
        QString keys;
        const auto it = known.find(list);
        if (it != known.end()) {
            keys = it->second;
        } else if (ConvertPersonList(list, u',', keys, numbers)) {
            known.emplace(list, keys);
        } else {
            Combine(result, 1);
        }
        if (keys.isEmpty())
            continue;
        if (!grouped) {
            if (!Execute(QStringLiteral("UPDATE GPM_MAINC SET ID_P_IMPLIQUE = :pParam0 WHERE "
                                        "ID_PK_MC = :pParam1"),
                         {keys, registration(key)}))
                Combine(result, 2);
            continue;
        }
        // A key no number reads as matches no row; a key seen twice keeps its last list.
        const QVariant number = registration(key);
        if (!number.isNull())
            lists[number.toLongLong()] = keys;
    }
    // On PostgreSQL the lists go by groups of 200 rows in one statement.
    constexpr std::size_t chunk = 200;
    // The loop header has no increment because the inner loop moves the iterator on: 450 entries
    // give statements of 200, 200 and 50 rows.
    for (auto it = lists.begin(); it != lists.end();) {
        QStringList numbers;
        QVariantList values;
        for (std::size_t n = 0; n < chunk && it != lists.end(); ++n, ++it) {
            numbers << QString::number(it->first);
            values << it->second;
        }
        if (!Execute(groupUpdate(Kind(), QStringLiteral("GPM_MAINC"),
                                 QStringLiteral("ID_P_IMPLIQUE"), QStringLiteral("ID_PK_MC"),
                                 numbers),
                     values))
            Combine(result, 2);
    }
    return result;
}

// The order matters: new columns come first, then type changes, including the width of
// ID_P_IMPLIQUE, then the data and labels that use those columns, and only then the rewriting of
// the involved staff.
quint8 TMajHolmira::UpdateToVersion46() {
    const int heading = BeginStep(QStringLiteral("Mise à jour vers la version 46"), 46);
    quint8 result = 0;
    for (const TNewColumn& c : columns46)
        Combine(result,
                AddColumn(QLatin1String(c.Table), QLatin1String(c.Column), type46(*this, c)));
    SetProgress(10);
    Combine(result, ModifyColumnType(QStringLiteral("GPM_TIERS"), QStringLiteral("DEPNAIS_T"),
                                     TdbType::VarCharType(3)));
    Combine(result, ModifyColumnType(QStringLiteral("GPM_TIERS"), QStringLiteral("DEP_PC_T"),
                                     TdbType::VarCharType(3)));
    Combine(result, ModifyColumnType(QStringLiteral("GPM_MAINC"), QStringLiteral("ID_P_IMPLIQUE"),
                                     TdbType::VarCharType(200)));
    Combine(result, AllowNulls(QStringLiteral("GPM_FOURANIMAL"), QStringLiteral("DT_CAPTURE"),
                               TdbType::CharType(8)));
    Combine(result, AllowNulls(QStringLiteral("GPM_FOURANIMAL"), QStringLiteral("LIEU_CAPTURE"),
                               TdbType::VarCharType(254)));
    SetProgress(20);
    for (const char* sql : data46)
        if (!ExecuteSql(QString::fromUtf8(sql)))
            Combine(result, 2);
    // The four labels, each only when its family and code are not there yet.
    for (const TLabel46& l : labels46) {
        // FindLabelId gives -1 when no label has this type and code; otherwise the existing label
        // keeps its text and settings.
        if (FindLabelId(RunConnexion(), QString::fromUtf8(l.Type), QString::fromUtf8(l.Code)) != -1)
            continue;
        // The new key is computed inside the insert: with a highest ID_LIB of 120 the first label
        // gets 121 and the next 122. MAX returns one row even for an empty table, so the insert
        // still happens there, with key 1. Access has no COALESCE, hence its own expression.
        const QString sql =
            QStringLiteral("INSERT INTO GPM_LIB (ID_LIB,TYPE_LIB,CODE_LIB,LIB,COULEUR_LIB,"
                           "COMPL_LIB,SYS_LIB,POS_LIB,ACTIV_LIB) SELECT ") +
            (Kind() == ado::tbAccess ? QStringLiteral("(IIf(IsNull(MAX(ID_LIB)),0,MAX(ID_LIB))+1)")
                                     : QStringLiteral("(COALESCE(MAX(ID_LIB),0)+1)")) +
            QStringLiteral(", ") + quoted(l.Type) + u',' + quoted(l.Code) + u',' + quoted(l.Text) +
            QStringLiteral(",0,NULL,NULL,0,1 FROM GPM_LIB");
        if (!ExecuteSql(sql))
            Combine(result, 2);
    }
    SetProgress(30);
    Combine(result, UpdateInvolvedStaff46());
    SetProgress(50);
    Combine(result, AddStep46Rights());
    SetProgress(100);
    return EndStep(heading, result, StepProgramVersion(46), 46);
}

// Creates the new rights, grants them to the administrators' groups, then sets the descriptions.
// The grants follow the creation because some rights are deleted and added again first.
quint8 TMajHolmira::AddStep46Rights() {
    struct TDeclared {
        const char* Code;
        const char* Label;
        bool RemoveFirst;
    };
    static const TDeclared declared[] = {
        {"GPM_0550", "Photo - Ouvrir avec logiciel par défaut", false},
        {"GPM_0551", "Photo - Sauvegarder sur l'ordinateur", false},
        {"GPM_0552", "Courrier - Lier à une affaire", false},
        {"GPM_0542", "Dotation - Restitution rapide", true},
        {"GPM_0610", "Trelmont - Configuration Poste Scanner", true},
        {"GPM_0611", "Trelmont - Annuler liaisons", true},
        {"GPM_0612", "Trelmont - Réaffectation", true},
        {"GPM_0613", "Trelmont - Saisie - Heure", true},
        {"GPM_0614", "Trelmont - Annulation de lot", true},
    };
    quint8 result = 0;
    for (const TDeclared& d : declared) {
        const QString code = QLatin1String(d.Code);
        // AddRight leaves an existing code alone: removing it first lets the new label in.
        if (d.RemoveFirst &&
            !ExecuteSql(QStringLiteral("DELETE FROM ELEMENTS WHERE APPLI_NI='") + code + u'\''))
            Combine(result, 2);
        Combine(result, AddRight(code, QString::fromUtf8(d.Label)));
    }
    AddRightsToOwnGroups(
        QStringLiteral("ADMIN"),
        {QStringLiteral("GPM_0550"), QStringLiteral("GPM_0551"), QStringLiteral("GPM_0552"),
         QStringLiteral("GPM_0542"), QStringLiteral("GPM_0610"), QStringLiteral("GPM_0611"),
         QStringLiteral("GPM_0612"), QStringLiteral("GPM_0613"), QStringLiteral("GPM_0614")});
    // Nothing below adds or removes a right: which exist is read once.
    const std::optional<QStringList> known = RightCodes();
    for (const holmira::TRightText& r : holmira::RightDescriptions46()) {
        // The codes serve as markers of how far the ordered list has been worked through. Moving
        // or removing one of them affects only the progress shown, not the descriptions.
        if (r.Code == QLatin1String("GPM_0100"))
            SetProgress(60);
        else if (r.Code == QLatin1String("GPM_0263"))
            SetProgress(70);
        else if (r.Code == QLatin1String("GPM_0425"))
            SetProgress(80);
        else if (r.Code == QLatin1String("JA_0100"))
            SetProgress(85);
        Combine(result, UpdateRightDescription(r.Code, r.Description.toString(), known));
    }
    SetProgress(90);
    return result;
}

} // namespace dbupgrade

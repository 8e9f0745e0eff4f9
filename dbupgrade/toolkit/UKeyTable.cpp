/*
 * Keeps one counter row per registered table in VQ_PK_TABLE, holding the largest key in use below
 * a fixed bound. Steps first register table and key names in process-wide lists; RefreshKeyTables
 * then deletes and reinserts the row of each name, turns Null counters into 0 and empties the
 * lists. On PostgreSQL the statements can go as one group; otherwise, or when the group cannot be
 * sent, they run one by one with the same outcome. The names are joined into SQL text, so they
 * must pass the identifier test first.
 */
#include "UKeyTable.h"

#include "UDbType.h"
#include "UFonctionsSql.h"
#include "UMaj.h"
#include "UMajInternal_p.h"
#include "URequete.h"
#include "URunConnexion.h"
#include "UStatementGuard.h"
#include "UTable.h"

#include <QRegularExpression>
#include <memory>
#include <optional>
#include <vector>

namespace dbupgrade {

namespace {
// Parallel lists: the key column at an index belongs to the table at the same index, so both must
// grow together.
struct Registrations {
    QStringList tables;
    QStringList keys;
};
// Null until the first registration and again after a clear, which counts as zero registrations.
std::unique_ptr<Registrations> registrations;

// Keys from this value up are left out of the maximum: with keys 5, 42 and 100000000 the counter
// becomes 42.
constexpr int keyBound = 100000000;

bool runScripted(TMaj& updater, TRequete& q) {
    StatementGuard guard(updater.RunConnexion());
    const bool ok = q.ExecuteScript(false, updater.ScriptFile, updater.StatementNumber);
    guard.Done(ok);
    return ok;
}

// Has no filter on the table name, so Null counters of tables that were not registered become 0 as
// well.
const QString fixNulls = QStringLiteral("Update VQ_PK_TABLE set LAST_ID = 0 where LAST_ID is Null");

// The name is either a parameter place or a quoted literal; table and key go in as identifiers.
// max() without grouping returns one row even when no key qualifies, so the counter row is still
// inserted, with a Null that fixNulls turns into 0.
QString insertCounter(const QString& name, const QString& table, const QString& key) {
    return QStringLiteral("Insert into VQ_PK_TABLE (TABLENAME, LAST_ID)") +
           QStringLiteral(" Select ") + name + QStringLiteral(", max(") + key +
           QStringLiteral(") From ") + table + QStringLiteral(" where ") + key +
           QStringLiteral(" < ") + QString::number(keyBound);
}

// On PostgreSQL the statements of the row-by-row refresh, the same texts as its script lines,
// go in one round trip, each under its own savepoint: those before a failure stay done and none
// after it runs, as row by row. None when they cannot go so (nothing sent); else the result.
std::optional<quint8> refreshInOneTrip(TMaj& updater, int valid, bool invalidFollows) {
    if (updater.Kind() != ado::tbPostGre || updater.IsScriptOnly() || valid == 0)
        return std::nullopt;
    // Owns the requests for as long as the group below holds plain pointers to them.
    std::vector<std::unique_ptr<TRequete>> owned;
    auto add = [&](const QString& sql) {
        owned.push_back(std::make_unique<TRequete>(updater.RunConnexion()));
        owned.back()->SetSql(sql);
        owned.back()->ShowErrors = false;
        owned.back()->ScriptFile = updater.ScriptFile;
        owned.back()->StatementNumber = updater.StatementNumber;
    };
    for (int i = 0; i < valid; ++i) {
        const QString& table = registrations->tables.at(i);
        // A name of letters, digits and _$# only: its literal is the bound value's script text.
        const QString name = cFonctionsSql::QuotedSqlFor(ado::tbPostGre, table);
        // The delete comes first: TABLENAME is the primary key, so inserting beside an old row
        // would be refused.
        add(QStringLiteral("Delete from VQ_PK_TABLE Where TABLENAME = ") + name);
        add(insertCounter(name, table, registrations->keys.at(i)));
    }
    if (!invalidFollows)
        add(fixNulls);
    std::vector<database::TRequete*> group;
    for (const auto& q : owned)
        group.push_back(q.get());
    qsizetype failed = -1;
    if (TRequete::ExecuteGroup(group, QStringLiteral("maj_statement"), &failed) == 0)
        return std::nullopt;
    // An invalid name after the valid ones fails the refresh even when each statement sent went
    // through, as in the loop.
    return quint8(failed >= 0 || invalidFollows ? 2 : 0);
}
} // namespace

quint8 CreateKeyTable(TMaj& updater) {
    TTable table(QStringLiteral("VQ_PK_TABLE"));
    table.AddColumnConstraint(QStringLiteral("TABLENAME"), updater.VarCharType(50),
                              QStringLiteral("NOT NULL"));
    table.AddColumn(QStringLiteral("LAST_ID"), updater.NumberType(10));
    table.SetStorage(QStringLiteral("100K"), QStringLiteral("100K"), QStringLiteral("0"));
    const quint8 result = TMaj::CombineResults(updater.CreateTable(table), 0);
    // Asked in any case; a key that exists already leaves a warning row of its own.
    updater.AddPrimaryKey(QStringLiteral("VQ_PK_TABLE"), QStringLiteral("TABLENAME"),
                          QStringLiteral("PK_VQ_PK_TABLE"));
    return result;
}

// An empty name is dropped silently. Duplicates are kept: the later registration of a table
// replaces the row written by the earlier one, so its key column decides.
void RegisterKeyTable(const QString& table, const QString& keyColumn) {
    if (table.isEmpty() || keyColumn.isEmpty())
        return;
    if (!registrations)
        registrations = std::make_unique<Registrations>();
    registrations->tables << table;
    registrations->keys << keyColumn;
}

void ClearKeyTableRegistrations() {
    registrations.reset();
}

int KeyTableRegistrationCount() {
    return registrations ? int(registrations->tables.size()) : 0;
}

quint8 RefreshKeyTables(TMaj& updater, bool grouped) {
    const int row = TMaj::AddStatusRow(QStringLiteral("Mise à jour de la table des clés :"));
    if (TMajRow* r = TMaj::GetRow(row))
        r->Running = true;
    updater.SetRowProgress(row, 0);
    quint8 result = 0;
    // Table and key names become identifiers: only plain names are accepted.
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$#]*$"));
    const int count = KeyTableRegistrationCount();
    // Counts the leading registrations whose two names are plain. If the second of three is not,
    // valid is 1: the first table is refreshed, the result becomes 2 and the third is not touched.
    int valid = 0;
    while (valid < count && identifier.match(registrations->tables.at(valid)).hasMatch() &&
           identifier.match(registrations->keys.at(valid)).hasMatch())
        ++valid;
    if (const std::optional<quint8> together =
            grouped ? refreshInOneTrip(updater, valid, valid < count) : std::nullopt) {
        result = *together;
    } else {
        for (int i = 0; i < count; ++i) {
            updater.SetRowProgress(row, i * 100 / count);
            // After a failure the loop goes on without running anything more, so that the row's
            // progress still advances.
            if (result == 2)
                continue;
            if (i >= valid) {
                result = 2;
                continue;
            }
            const QString table = registrations->tables.at(i);
            const QString key = registrations->keys.at(i);
            TRequete del(updater.RunConnexion());
            del.SetSql(QStringLiteral("Delete from VQ_PK_TABLE Where TABLENAME = :pTableName"));
            del.SetParam(QStringLiteral("pTableName"), table, false);
            if (!runScripted(updater, del)) {
                result = 2;
                continue;
            }
            TRequete ins(updater.RunConnexion());
            ins.SetSql(insertCounter(QStringLiteral(":pTableName"), table, key));
            ins.SetParam(QStringLiteral("pTableName"), table, false);
            if (!runScripted(updater, ins))
                result = 2;
            del.Close();
            ins.Close();
        }
        if (result != 2) {
            TRequete fix(updater.RunConnexion());
            fix.SetSql(fixNulls);
            if (!runScripted(updater, fix))
                result = 2;
        }
    }
    updater.SetRowProgress(row, 100);
    if (TMajRow* r = TMaj::GetRow(row))
        r->Running = false;
    // Cleared before the row gets its result, since SetRowResult may leave by exception on a
    // refused row and the next step would inherit these names.
    ClearKeyTableRegistrations();
    TMaj::SetRowResult(row, result);
    return result;
}

} // namespace dbupgrade

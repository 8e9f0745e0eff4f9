#include "UKeyTable.h"

#include "UDbType.h"
#include "UMaj.h"
#include "UMajInternal_p.h"
#include "URequete.h"
#include "URunConnexion.h"
#include "UStatementGuard.h"
#include "UTable.h"

#include <QRegularExpression>
#include <memory>

namespace dbupgrade {

namespace {
struct Registrations {
    QStringList tables;
    QStringList keys;
};
std::unique_ptr<Registrations> registrations;

constexpr int keyBound = 100000000;

bool runScripted(TMaj& updater, TRequete& q) {
    StatementGuard guard(updater.RunConnexion());
    const bool ok = q.ExecuteScript(false, updater.ScriptFile, updater.StatementNumber);
    guard.Done(ok);
    return ok;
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

quint8 RefreshKeyTables(TMaj& updater) {
    const int row = TMaj::AddStatusRow(QStringLiteral("Mise à jour de la table des clés :"));
    if (TMajRow* r = TMaj::GetRow(row))
        r->Running = true;
    updater.SetRowProgress(row, 0);
    quint8 result = 0;
    // Table and key names become identifiers: only plain names are accepted.
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$#]*$"));
    const int count = KeyTableRegistrationCount();
    for (int i = 0; i < count; ++i) {
        updater.SetRowProgress(row, i * 100 / count);
        if (result == 2)
            continue;
        const QString table = registrations->tables.at(i);
        const QString key = registrations->keys.at(i);
        if (!identifier.match(table).hasMatch() || !identifier.match(key).hasMatch()) {
            result = 2;
            continue;
        }
        TRequete del(updater.RunConnexion());
        del.SetSql(QStringLiteral("Delete from VQ_PK_TABLE Where TABLENAME = :pTableName"));
        del.SetParam(QStringLiteral("pTableName"), table, false);
        if (!runScripted(updater, del)) {
            result = 2;
            continue;
        }
        TRequete ins(updater.RunConnexion());
        ins.SetSql(QStringLiteral("Insert into VQ_PK_TABLE (TABLENAME, LAST_ID)") +
                   QStringLiteral(" Select :pTableName, max(") + key + QStringLiteral(") From ") +
                   table + QStringLiteral(" where ") + key + QStringLiteral(" < ") +
                   QString::number(keyBound));
        ins.SetParam(QStringLiteral("pTableName"), table, false);
        if (!runScripted(updater, ins))
            result = 2;
        del.Close();
        ins.Close();
    }
    if (result != 2) {
        TRequete fix(updater.RunConnexion());
        fix.SetSql(QStringLiteral("Update VQ_PK_TABLE set LAST_ID = 0 where LAST_ID is Null"));
        if (!runScripted(updater, fix))
            result = 2;
    }
    updater.SetRowProgress(row, 100);
    if (TMajRow* r = TMaj::GetRow(row))
        r->Running = false;
    ClearKeyTableRegistrations();
    TMaj::SetRowResult(row, result);
    return result;
}

} // namespace dbupgrade

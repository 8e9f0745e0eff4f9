/*
 * Replaces the postal codes of the Corsican communes in COMMUNE_PTT with those of a generated
 * table, and serves single overseas codes from a second one. The update takes the table one
 * commune at a time, finds the commune's key, then deletes and reinserts its codes in a
 * transaction of its own. A live run reads the keys in one query and falls back to a query per
 * commune if that fails. A script-only run reads none and puts the key lookup inside each
 * statement.
 */
#include "UMajJorvaneV4PostalCodes.h"

#include "UMaj.h"
#include "URequete.h"
#include "URunConnexion.h"
#include "UStepTransaction.h"

#include <QString>
#include <QStringList>
#include <cmath>
#include <cstring>
#include <iterator>
#include <map>
#include <optional>
#include <set>

namespace dbupgrade::jorvanev4 {

namespace {
#include "UMajJorvaneV4PostalCodes.inc"

// The commune's key, the smallest above 0 where the number is found twice.
const QString CommuneKey = QStringLiteral("SELECT MIN(CD_CO) FROM INS_COMMUNE WHERE COM_CO = "
                                          ":pParam%1 AND CD_DEP = :pParam%2 AND CD_CO > 0");

// The live key, 0 when none; failed set when the query cannot be run.
int liveKey(const TRunConnexion& run, int commune, int department, bool& failed) {
    TRequete q(run);
    q.ShowErrors = false;
    // Each arg call fills the lowest remaining marker, so this gives :pParam0 for the commune and
    // :pParam1 for the department.
    q.SetSql(CommuneKey.arg(0).arg(1));
    q.SetParam(QStringLiteral("pParam0"), commune);
    q.SetParam(QStringLiteral("pParam1"), department);
    failed = !q.ExecuteShowErrors(false);
    int key = 0;
    if (!failed && !q.Eof()) {
        const QVariant v = q.FieldValueAt(0);
        // MIN over no rows still returns one row, holding null, so a commune that is absent shows
        // up here as null and becomes 0. Going through text reads the key alike whether it arrives
        // as a whole number or a decimal.
        key = v.isValid() && !v.isNull() ? int(v.toString().toDouble()) : 0;
    }
    q.Close();
    return key;
}

// The live keys of every commune of the departments in one read, as liveKey finds each; none
// when the read fails (each is then looked up alone).
std::optional<std::map<std::pair<int, int>, int>> liveKeys(const TRunConnexion& run,
                                                           const std::set<int>& departments) {
    // One placeholder per department, so three departments give ":pParam0, :pParam1, :pParam2".
    QStringList places;
    for (size_t i = 0; i < departments.size(); ++i)
        places << QStringLiteral(":pParam") + QString::number(i);
    TRequete q(run);
    q.ShowErrors = false;
    q.SetSql(QStringLiteral("SELECT COM_CO, CD_DEP, MIN(CD_CO) FROM INS_COMMUNE WHERE CD_CO > 0 "
                            "AND CD_DEP IN (") +
             places.join(QStringLiteral(", ")) + QStringLiteral(") GROUP BY COM_CO, CD_DEP"));
    int i = 0;
    for (int d : departments)
        q.SetParam(QStringLiteral("pParam") + QString::number(i++), d);
    if (!q.ExecuteShowErrors(false))
        return std::nullopt;
    // An empty map is not a failed read: it means that no commune was found, and the caller then
    // leaves them all alone.
    std::map<std::pair<int, int>, int> keys;
    for (; !q.Eof(); q.Next()) {
        const double commune = q.FieldValueAt(0).toString().toDouble();
        // Without the whole-number test, a commune number of 4.5 would be cut to 4 and could
        // overwrite the key of commune 4.
        const QVariant key = q.FieldValueAt(2);
        // A number that is not whole matches no commune of the table.
        if (!q.FieldValueAt(0).isNull() && commune == std::floor(commune) && !key.isNull())
            keys[{int(commune), int(q.FieldValueAt(1).toString().toDouble())}] =
                int(key.toString().toDouble());
    }
    q.Close();
    return keys;
}

} // namespace

const std::vector<TCorsicaPostalCode>& CorsicaPostalCodes() {
    static const std::vector<TCorsicaPostalCode> t(std::begin(CorsicaTable),
                                                   std::end(CorsicaTable));
    return t;
}

// Returns the first entry with this number and department, or null when there is none; the caller
// must test for it. The number alone is not enough, as departments reuse them.
const char* OverseasPostalCode(const char* department, int commune) {
    for (const TOverseasPostalCode& p : OverseasTable)
        if (p.Commune == commune && std::strcmp(p.Department, department) == 0)
            return p.Code;
    return nullptr;
}

quint8 UpdateCorsicaPostalCodes(TMaj& m) {
    const int row = TMaj::AddStatusRow(QString::fromUtf8(" Codes postaux des communes de Corse "));
    quint8 result = 0;
    const std::vector<TCorsicaPostalCode>& table = CorsicaPostalCodes();
    // Notes one commune under the shared status row and turns the result to 2; the loop then
    // carries on with the next commune.
    auto failed = [&](int commune, int department) {
        TMaj::AddRowDetail(row, QString::fromUtf8("Codes postaux de la commune %1 du département "
                                                  "%2 non écrits")
                                    .arg(commune)
                                    .arg(department));
        TMaj::AddErrorDetails(row);
        result = 2;
    };
    // Stays empty in a script-only run and when the common read fails; in the second case each key
    // is looked up alone below.
    std::optional<std::map<std::pair<int, int>, int>> keys;
    if (!m.IsScriptOnly()) {
        std::set<int> departments;
        for (const TCorsicaPostalCode& c : table)
            departments.insert(c.Department);
        keys = liveKeys(m.RunConnexion(), departments);
    }
    for (size_t first = 0; first < table.size();) {
        const int commune = table[first].Commune, department = table[first].Department;
        // Gathers neighbouring rows of one commune: with two rows for commune 4 and then one for
        // 6, the first group is rows 0 and 1. A commune's rows must stand together in the table,
        // or its second group would delete the codes inserted by the first.
        size_t end = first;
        while (end < table.size() && table[end].Commune == commune &&
               table[end].Department == department)
            ++end;
        const size_t from = first;
        // Moved on before any continue below; otherwise a skipped commune would be met again
        // without end.
        first = end;
        // A script-only run writes every commune, its key looked up by the statements when the
        // script is replayed (the live keys may not be the replayed database's).
        const bool script = m.IsScriptOnly();
        int key = 0;
        if (!script) {
            bool lookupFailed = false;
            if (keys) {
                const auto k = keys->find({commune, department});
                key = k == keys->end() ? 0 : k->second;
            } else {
                key = liveKey(m.RunConnexion(), commune, department, lookupFailed);
            }
            if (lookupFailed) {
                failed(commune, department);
                continue;
            }
            // A commune the base does not have is passed over without an error.
            if (key <= 0)
                continue;
        }
        // Deleted and inserted together: a commune that fails keeps its codes.
        TStepTransaction transaction(m.RunConnexion(), QStringLiteral("ec_cp_"));
        // In a script the key is a subquery; if the commune is absent it gives null, which equals
        // nothing, so no row is deleted.
        bool ok = script ? m.Execute(QStringLiteral("DELETE FROM COMMUNE_PTT WHERE COM_PTT = (") +
                                         CommuneKey.arg(0).arg(1) + u')',
                                     {commune, department})
                         : m.Execute(QStringLiteral("DELETE FROM COMMUNE_PTT WHERE COM_PTT = "
                                                    ":pParam0"),
                                     {key});
        // The first failed statement ends the loop, leaving the rollback to restore the deleted
        // codes.
        for (size_t i = from; ok && i < end; ++i) {
            const QString code = QString::fromLatin1(table[i].Code);
            // The code takes :pParam0 here, so the lookup's placeholders shift to 1 and 2.
            // Selecting from INS_COMMUNE inserts nothing when the commune is absent, where VALUES
            // would still write a row.
            ok = script ? m.Execute(QStringLiteral("INSERT INTO COMMUNE_PTT (CD_DEP, CODE_PTT, "
                                                   "COM_PTT) SELECT CD_DEP, :pParam0, CD_CO FROM "
                                                   "INS_COMMUNE WHERE CD_CO = (") +
                                        CommuneKey.arg(1).arg(2) + u')',
                                    {code, commune, department})
                        : m.Execute(QStringLiteral("INSERT INTO COMMUNE_PTT (CD_DEP, CODE_PTT, "
                                                   "COM_PTT) VALUES (:pParam0, :pParam1, "
                                                   ":pParam2)"),
                                    {department, code, key});
        }
        if (ok) {
            transaction.Commit();
        } else {
            transaction.Rollback();
            failed(commune, department);
        }
    }
    // Set once after the loop, so the row shows a failure if any commune failed.
    TMaj::SetRowResult(row, result);
    return result;
}

} // namespace dbupgrade::jorvanev4

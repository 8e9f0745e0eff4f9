/*
 * Turns a table written as plain data into calls on the updater: the columns are gathered in a
 * TTable, the table is created from it, then come the primary key, the foreign keys and the
 * indexes. CombineResults folds each outcome into the one returned. No outcome is tested between
 * the steps, so a failure reported by one does not skip the next.
 */
#include "UTableSpec.h"

#include "UDbType.h"
#include "UMaj.h"
#include "UTable.h"

namespace dbupgrade {

QString ColumnSpecType(const TdbType& types, const TColumnSpec& c) {
    switch (c.kind) {
    case 'N':
        return types.NumberType(c.size);
    case 'V':
        return types.VarCharType(c.size);
    case 'C':
        return types.CharType(c.size);
    case 'B':
        return types.BlobType();
    // 'L' and any letter not listed above give a text large object. The size counts only for 'N',
    // 'V' and 'C'.
    default:
        return types.ClobType();
    }
}

quint8 CreateSpecTable(TMaj& m, const TTableSpec& t,
                       const std::function<QString(const QString&)>& columnName) {
    TTable def(QLatin1String(t.name));
    for (const TColumnSpec& c : t.columns) {
        const QString name =
            columnName ? columnName(QLatin1String(c.name)) : QString(QLatin1String(c.name));
        if (c.notNull)
            def.AddColumnConstraint(name, ColumnSpecType(m, c), QStringLiteral("NOT NULL"));
        else
            def.AddColumn(name, ColumnSpecType(m, c));
    }
    // A null initial or next becomes an empty text, which BuildCreateStatement leaves out of the
    // Oracle clause.
    def.SetStorage(QLatin1String(t.initial), QLatin1String(t.next), QStringLiteral("0"));
    quint8 result = m.CreateTable(def);
    const QString table = QLatin1String(t.name);
    if (t.pkColumns)
        result =
            TMaj::CombineResults(result, m.AddPrimaryKey(table, QLatin1String(t.pkColumns),
                                                         t.pkName ? QString(QLatin1String(t.pkName))
                                                                  : QStringLiteral("PK_") + table));
    for (const TForeignKeySpec& k : t.keys)
        result = TMaj::CombineResults(
            result, m.AddForeignKey(table, QLatin1String(k.columns), QLatin1String(k.name),
                                    QLatin1String(k.refTable),
                                    QLatin1String(k.refColumns ? k.refColumns : k.columns)));
    for (const TIndexSpec& i : t.indexes)
        result = TMaj::CombineResults(
            result, m.CreateIndex(QLatin1String(i.name), table, QLatin1String(i.columns)));
    return result;
}

} // namespace dbupgrade

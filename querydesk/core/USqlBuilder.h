#pragma once
// The SELECT statement of a query for the connection's database kind, and the views of the
// dictionary it needs.
//
// One rule decides which fields are result columns (IsResultColumn): the select list, and the
// readers of result rows, use it, so columns never shift. Joins: a nested JOIN expression for
// Access, SQL Server, MariaDB, PostgreSQL and SQLite (tables no relation reaches appended with
// ","), WHERE equalities for Oracle, DB2/400 and none.

#include "UReqStruct.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace querydesk {

// Whether a field is a column of the result: shown, sorted or aggregated.
bool IsResultColumn(const TReqChampInfo& field);

struct TSelectOptions {
    bool Distinct = true;
    int MaxResult = 0; // not part of the text: the caller limits the rows it reads
};

class TListRelation {
public:
    std::vector<const TRelation*> Relations;
    QStringList Tables;
    QString EqualityText(TTypeBase kind) const;
};

QString SelectList(const TReqStruct& query);
int CollectTables(const TReqStruct& query, QStringList& tables);
int SelectRelations(const TParamStruct& param, QStringList& tables,
                    std::vector<const TRelation*>& relations);
QString WhereText(const TReqStruct& query, bool having);
QString OrderByText(const TReqStruct& query);
QString GroupByText(const TReqStruct& query);
// Table names an SQL expression refers to ("name." outside quoted literals) that the catalogue
// knows, added to list once each.
int CollectTableNames(TTableList& catalogue, const QString& sql, QStringList& list);

// Runs one statement; false when it failed.
using TRunSql = std::function<bool(const QString& sql)>;

// Views of the dictionary among the tables, created when the database lacks them. Only the
// views this run created are added to created (to be dropped at exit).
void CreateViews(const TParamStruct& param, const QStringList& tables, const TRunSql& run,
                 QStringList& created);

// The statement; with run set, missing views are created first.
QString BuildSelectSql(TReqStruct& query, const TSelectOptions& options,
                       const TRunSql& run = {}, QStringList* createdViews = nullptr);

// At exit: drops the views of the list (those this run created), last first; a name leaves the
// list when its view was dropped or is gone already. The names that remain are shown
// ("Attention", "Les vues suivantes n'ont pas été supprimées") and returned.
QStringList DropUsedViews(QStringList& usedViews, TTableList& catalogue, const TRunSql& run);

} // namespace querydesk

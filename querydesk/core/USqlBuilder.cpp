#include "USqlBuilder.h"

#include "UFindJoin.h"

#include <algorithm>

namespace querydesk {

namespace {
const QString kCrLf = QStringLiteral("\r\n");

QString sortWord(const QString& sort) {
    if (sort == "Croissant")
        return "ASC";
    if (sort == QString::fromUtf8("Décroissant"))
        return "DESC";
    return {};
}

QString restrictionTables(const TReqStruct& q, QStringList& tables) {
    for (const auto& r : q.Param->Restrictions)
        CollectTableNames(q.Param->Catalogue, VariantFor(r->Condition, q.Kind), tables);
    return {};
}
} // namespace

bool IsResultColumn(const TReqChampInfo& f) {
    return f.Shown || !f.Sort.isEmpty() || IsAggregate(f.Operation);
}

QString SelectList(const TReqStruct& query) {
    QStringList items;
    for (const auto& f : query.Fields) {
        if (!IsResultColumn(*f))
            continue;
        const TCommObj obj = query.Resolve(*f);
        const QString expr = obj.QualifiedExpr();
        QString item = IsAggregate(f->Operation)
                           ? AggregateFunction(f->Operation) + '(' + expr + ')'
                           : expr;
        if (expr.size() > 20)
            item += " as " + DashToUnderscore(obj.Name);
        items << item;
    }
    return items.join(',');
}

int CollectTableNames(TTableList& catalogue, const QString& sql, QStringList& list) {
    const TTypeBase kind = catalogue.Kind;
    const QChar closeQuote = (kind == ado::tbAccess || kind == ado::tbSQLServer) ? QChar(']')
                             : kind == ado::tbMySql                              ? QChar('`')
                                                                                 : QChar('"');
    const QChar openQuote = closeQuote == ']' ? QChar('[') : closeQuote;
    for (int i = 0; i < sql.size(); ++i) {
        if (sql[i] != '.' || InsideQuotedText(sql.left(i)))
            continue;
        int start = i;
        if (i > 0 && sql[i - 1] == closeQuote) {
            start = sql.lastIndexOf(openQuote, i - 2);
            if (start < 0)
                continue;
        } else {
            while (start > 0 && (sql[start - 1].isLetterOrNumber() || sql[start - 1] == '_'))
                --start;
        }
        const QString name = sql.mid(start, i - start).trimmed();
        if (name.isEmpty() || list.contains(name))
            continue;
        if (catalogue.FindTable(name))
            list << name;
    }
    return int(list.size());
}

int CollectTables(const TReqStruct& query, QStringList& tables) {
    for (const auto& f : query.Fields) {
        const TCommObj obj = query.Resolve(*f);
        if (obj.Kind == "F") {
            CollectTableNames(query.Param->Catalogue, obj.Expression, tables);
            continue;
        }
        const QString t = obj.TableExpr();
        if (!t.isEmpty() && !tables.contains(t))
            tables << t;
    }
    restrictionTables(query, tables);
    return int(tables.size());
}

int SelectRelations(const TParamStruct& param, QStringList& tables,
                    std::vector<const TRelation*>& relations) {
    relations.clear();
    const QStringList required = tables;
    auto touches = [](const TRelation& r, const QString& t) { return r.TableA == t || r.TableB == t; };
    // Closure over the relations.
    QStringList list = tables;
    for (;;) {
        QStringList next;
        for (const QString& t : list)
            for (const auto& r : param.Relations)
                if (touches(*r, t))
                    for (const QString& side : {r->TableA, r->TableB})
                        if (!next.contains(side))
                            next << side;
        const bool same = next.size() == list.size();
        list = next;
        if (same)
            break;
    }
    struct TEdge {
        QString A, B;
        const TRelation* R;
        bool Alive = true;
    };
    std::vector<TEdge> edges;
    QStringList degreeList;
    for (const QString& t : list)
        for (const auto& r : param.Relations) {
            if (!touches(*r, t))
                continue;
            const QString other = r->TableA == t ? r->TableB : r->TableA;
            const bool known = std::any_of(edges.begin(), edges.end(), [&](const TEdge& e) {
                return (e.A == t && e.B == other) || (e.A == other && e.B == t);
            });
            if (known || other == t)
                continue;
            edges.push_back({t, other, r.get()});
            for (const QString& side : {t, other})
                if (!degreeList.contains(side))
                    degreeList << side;
        }
    auto degree = [&](const QString& t) {
        return int(std::count_if(edges.begin(), edges.end(),
                                 [&](const TEdge& e) { return e.Alive && (e.A == t || e.B == t); }));
    };
    bool removed = true;
    while (removed) {
        removed = false;
        for (int i = int(degreeList.size()) - 1; i >= 0; --i) {
            const QString t = degreeList[i];
            if (degree(t) != 1 || required.contains(t))
                continue;
            for (auto& e : edges)
                if (e.Alive && (e.A == t || e.B == t)) {
                    e.Alive = false;
                    break;
                }
            degreeList.removeAt(i);
            removed = true;
        }
    }
    for (const auto& e : edges)
        if (e.Alive)
            relations.push_back(e.R);
    QStringList result = degreeList;
    for (const QString& t : required)
        if (!result.contains(t))
            result << t;
    tables = result;
    return int(relations.size());
}

QString TListRelation::EqualityText(TTypeBase kind) const {
    if (Relations.empty())
        return {};
    QString text;
    for (const TRelation* r : Relations)
        text += " AND " + TFindJoin::Equality(*r, kind, kind == ado::tbOracle || kind == ado::tbDB2_400);
    return '(' + text.mid(4) + ')';
}

QString WhereText(const TReqStruct& query, bool having) {
    QString restrictions;
    if (!having) {
        QStringList parts;
        for (const auto& r : query.Param->Restrictions) {
            const QString c = VariantFor(r->Condition, query.Kind);
            if (!c.isEmpty())
                parts << c;
        }
        if (!parts.isEmpty())
            restrictions = '(' + parts.join(" AND ") + ')';
    }
    QString conditions;
    for (const auto& b : query.Conditions) {
        const QString sql = b->SqlText(having);
        if (!sql.isEmpty())
            conditions += ConnectorSql(b->ConnectorOfBlock()) + sql;
    }
    conditions = conditions.mid(5);
    if (!restrictions.isEmpty() && !conditions.isEmpty())
        return restrictions + " AND (" + conditions + ')';
    return restrictions.isEmpty() ? conditions : restrictions;
}

QString OrderByText(const TReqStruct& query) {
    QStringList items;
    for (const TReqChampInfo* f : query.SortOrder) {
        const QString word = sortWord(f->Sort);
        const QString sortText = word.isEmpty() ? QString() : ' ' + word;
        const QString expr = query.Resolve(*f).QualifiedExpr();
        if (IsAggregate(f->Operation))
            items << AggregateFunction(f->Operation) + '(' + expr + ") " + sortText;
        else
            items << expr + sortText;
    }
    return items.isEmpty() ? QString() : " ORDER BY " + items.join(',');
}

QString GroupByText(const TReqStruct& query) {
    QStringList items;
    for (const TReqChampInfo* f : query.OperationOrder)
        items << query.Resolve(*f).QualifiedExpr();
    return items.isEmpty() ? QString() : " GROUP BY " + items.join(',');
}

void CreateViews(const TParamStruct& param, const QStringList& tables, const TRunSql& run,
                 QStringList& created) {
    for (const QString& table : tables) {
        const TVueList* view = param.FindView(RemoveNameQuotes(param.Catalogue.Kind, table));
        if (!view || param.Catalogue.ViewExists(view->Name))
            continue;
        const QString sql = "CREATE VIEW " + param.Catalogue.SchemaPrefix() + view->Name + " AS " +
                            VariantFor(view->Sql, param.Catalogue.Kind);
        if (run(sql) && !created.contains(view->Name, Qt::CaseInsensitive))
            created << view->Name;
    }
}

void DropUsedViews(QStringList& createdViews, const TRunSql& run, TTypeBase,
                   const QString& schemaPrefix) {
    for (const QString& v : createdViews)
        run("DROP VIEW " + schemaPrefix + v);
    createdViews.clear();
}

QString BuildSelectSql(TReqStruct& query, const TSelectOptions& options, const TRunSql& run,
                       QStringList* createdViews) {
    TTableList& catalogue = query.Param->Catalogue;
    const TTypeBase kind = query.Kind;
    query.Tables.clear();
    TListRelation relations;
    const QString select = SelectList(query);
    const QString distinct = options.Distinct ? "DISTINCT " : "";
    CollectTables(query, query.Tables);
    SelectRelations(*query.Param, query.Tables, relations.Relations);
    relations.Tables = query.Tables;
    if (run) {
        QStringList local;
        CreateViews(*query.Param, query.Tables, run, createdViews ? *createdViews : local);
    }
    const QString prefix = catalogue.SchemaPrefix();
    auto tableText = [&](const QString& t) {
        QString real;
        if (catalogue.IsAliasTable(t, &real))
            return prefix + QuoteName(kind, real) + ' ' + t;
        return prefix + t;
    };
    QStringList fromItems;
    for (const QString& t : query.Tables)
        fromItems << tableText(t);
    QString from = fromItems.join(',');
    QString where = WhereText(query, false);
    const QString having = WhereText(query, true);
    const QString orderBy = OrderByText(query);
    const QString groupBy = GroupByText(query);
    if (UsesJoinSyntax(kind) && !relations.Relations.empty()) {
        TFindJoin join(catalogue, kind, prefix);
        for (const TRelation* r : relations.Relations)
            join.AddRelation(*r);
        join.BuildGraph();
        from = join.JoinText();
        for (const QString& t : query.Tables)
            if (!join.JoinedTables().contains(t))
                from += ',' + tableText(t);
    } else if (!UsesJoinSyntax(kind)) {
        const QString eq = relations.EqualityText(kind);
        if (!eq.isEmpty())
            where = where.isEmpty() ? eq : eq + " AND (" + where + ')';
    }
    QString sql = "SELECT " + distinct + select + kCrLf + "FROM " + from;
    if (!where.isEmpty())
        sql += kCrLf + " WHERE " + where;
    if (!groupBy.isEmpty())
        sql += kCrLf + groupBy;
    if (!having.isEmpty())
        sql += kCrLf + " HAVING " + having;
    if (!orderBy.isEmpty())
        sql += kCrLf + orderBy;
    return sql;
}

} // namespace querydesk

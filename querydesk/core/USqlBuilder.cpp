/*
 * Builds the SELECT text of a query and manages the database views it stands on. BuildSelectSql
 * gathers the tables named by fields and restrictions, lets SelectRelations add the tables and
 * relations that link them, has missing views created, and then puts the clauses together.
 * query.Tables is rewritten along the way, so the order of these steps matters. Relations end up
 * in FROM where the database has join syntax, otherwise as equalities in WHERE. DropUsedViews
 * takes the list of created views and drops them afterwards.
 */
#include "USqlBuilder.h"

#include "URuntime.h"

#include "UFindJoin.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace querydesk {

namespace {
const QString kCrLf = QStringLiteral("\r\n");

// Any other text gives an empty word, and the column is then sorted in the database's default
// direction.
QString sortWord(const QString& sort) {
    if (sort == "Croissant")
        return "ASC";
    if (sort == QString::fromUtf8("Décroissant"))
        return "DESC";
    return {};
}

// Restrictions go into WHERE whatever fields are chosen, so their tables have to be in FROM even
// when no field uses them. The outcome is in tables.
QString restrictionTables(const TReqStruct& q, QStringList& tables) {
    for (const auto& r : q.Param->Restrictions)
        CollectTableNames(q.Param->Catalogue, VariantFor(r->Condition, q.Kind), tables);
    return {};
}
} // namespace

// A hidden field still becomes a column when it is sorted or aggregated, so columns must be
// matched to fields with this test, not with Shown alone.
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
        // The length is that of the bare expression, without the aggregate call: 20 characters get
        // no alias, 21 do.
        if (expr.size() > 20)
            item += " as " + DashToUnderscore(obj.Name);
        items << item;
    }
    return items.join(',');
}

// Looks at each dot and takes the name before it, keeping its quotes: "[Ma table].Nom" gives "[Ma
// table]", "CLIENT.NOM" gives "CLIENT". The catalogue decides what counts, so the 1 of 1.5 is
// dropped unless a table has that name. Returns the size of the whole list, not the number added.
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
            // Starts before the closing quote: with double quotes or backticks both ends are the
            // same character, and a search from i - 1 would find the closing one.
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
        // These expressions hold their table names inside the text; the other fields name one
        // table directly.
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

// Finds the relations that link the tables asked for, and rewrites tables to include those in
// between. With relations A-B, B-C and C-D and the tables A and C, the closure reaches A, B, C and
// D; D is a leaf that was not asked for and is pruned, leaving A, B, C and the relations A-B and
// B-C.
int SelectRelations(const TParamStruct& param, QStringList& tables,
                    std::vector<const TRelation*>& relations) {
    relations.clear();
    const QStringList required = tables;
    // Tables as numbers, and the relations touching each, in dictionary order.
    QHash<QString, int> ids;
    QStringList names;
    auto id = [&](const QString& t) {
        auto it = ids.constFind(t);
        if (it != ids.constEnd())
            return *it;
        names << t;
        return *ids.insert(t, int(names.size()) - 1);
    };
    struct TRel {
        int A, B;
        const TRelation* R;
    };
    std::vector<TRel> rels;
    rels.reserve(param.Relations.size());
    for (const auto& r : param.Relations)
        rels.push_back({id(r->TableA), id(r->TableB), r.get()});
    std::vector<int> list;
    for (const QString& t : required)
        list.push_back(id(t));
    // Counted only now, because required tables that appear in no relation also get a number.
    const int n = int(names.size());
    std::vector<std::vector<int>> touching(n);
    for (int i = 0; i < int(rels.size()); ++i) {
        touching[rels[i].A].push_back(i);
        if (rels[i].B != rels[i].A)
            touching[rels[i].B].push_back(i);
    }
    std::vector<char> isRequired(n, 0);
    for (int t : list)
        isRequired[t] = 1;
    // Closure: every table on either side of a relation touching the list, until it stops
    // growing.
    for (;;) {
        std::vector<int> next;
        std::vector<char> seen(n, 0);
        for (int t : list)
            for (int ri : touching[t])
                for (int side : {rels[ri].A, rels[ri].B})
                    if (!seen[side]) {
                        seen[side] = 1;
                        next.push_back(side);
                    }
        const bool same = next.size() == list.size();
        list = std::move(next);
        if (same)
            break;
    }
    struct TEdge {
        int A, B;
        const TRelation* R;
        bool Alive = true;
    };
    std::vector<TEdge> edges;
    // An n by n table of the pairs already linked. Both directions are marked, so meeting a
    // relation again from its other table adds no second edge.
    std::vector<char> paired(size_t(n) * size_t(n), 0);
    std::vector<int> degreeList, degree(n, 0);
    std::vector<char> listed(n, 0);
    for (int t : list)
        for (int ri : touching[t]) {
            const int other = rels[ri].A == t ? rels[ri].B : rels[ri].A;
            // The first relation between two tables is the one used.
            if (other == t || paired[size_t(t) * n + other])
                continue;
            paired[size_t(t) * n + other] = paired[size_t(other) * n + t] = 1;
            edges.push_back({t, other, rels[ri].R});
            for (int side : {t, other}) {
                ++degree[side];
                if (!listed[side]) {
                    listed[side] = 1;
                    degreeList.push_back(side);
                }
            }
        }
    // Pruning: leaves that are not required go with their edge, until a walk removes nothing.
    bool removed = true;
    // Taking a leaf away can turn its neighbour into a leaf, hence the repeated walks. Tables on a
    // ring of relations keep two edges and stay. Walking from the end means erase shifts only
    // positions already visited.
    while (removed) {
        removed = false;
        for (int i = int(degreeList.size()) - 1; i >= 0; --i) {
            const int t = degreeList[i];
            if (degree[t] != 1 || isRequired[t])
                continue;
            for (auto& e : edges)
                if (e.Alive && (e.A == t || e.B == t)) {
                    e.Alive = false;
                    --degree[e.A];
                    --degree[e.B];
                    break;
                }
            degreeList.erase(degreeList.begin() + i);
            listed[t] = 0;
            removed = true;
        }
    }
    for (const auto& e : edges)
        if (e.Alive)
            relations.push_back(e.R);
    QStringList result;
    for (int t : degreeList)
        result << names[t];
    // Required tables that no relation touches have no edge, so they are added back here.
    for (const QString& t : required)
        if (!listed[ids.value(t)]) {
            listed[ids.value(t)] = 1;
            result << t;
        }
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

// Serves WHERE and HAVING from the same blocks: each block's SqlText gives its part for the clause
// asked for, or nothing. Restrictions belong to WHERE only.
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
    // Drops the connector before the first block, which has nothing to join; this relies on that
    // text being five characters long, as " AND " is.
    conditions = conditions.mid(5);
    // The parentheses keep an OR among the conditions from bypassing the restrictions: r AND a OR
    // b would also let in rows that meet only b.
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

// Groups by exactly the fields of OperationOrder, in that order, without looking at Fields.
QString GroupByText(const TReqStruct& query) {
    QStringList items;
    for (const TReqChampInfo* f : query.OperationOrder)
        items << query.Resolve(*f).QualifiedExpr();
    return items.isEmpty() ? QString() : " GROUP BY " + items.join(',');
}

// created receives only views made by this call. Those already in the database and those whose
// statement failed are not added, so a later drop does not touch views that were there before.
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

// Shortens usedViews in place and returns what is left: views that are gone or dropped leave the
// list, the others stay and are named in a warning. run is called without a test, so it must be
// set.
QStringList DropUsedViews(QStringList& usedViews, TTableList& catalogue, const TRunSql& run) {
    // Last created first: a view may stand on one made before it.
    for (qsizetype i = usedViews.size() - 1; i >= 0; --i) {
        const QString name = usedViews[i];
        if (!catalogue.ViewExists(name) || run("DROP VIEW " + catalogue.SchemaPrefix() + name))
            usedViews.removeAt(i);
    }
    if (!usedViews.isEmpty())
        ShowMessageText(TMessageKind::Warning, "Attention",
                        QString::fromUtf8("Les vues suivantes n'ont pas été supprimées") + "\r\n" +
                            usedViews.join("\r\n"));
    return usedViews;
}

// Without run no view is created and only the text is built. Without createdViews the caller does
// not learn the names of new views and can't hand them to DropUsedViews.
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
    // Comes after SelectRelations, because a table added as a link may itself be a view.
    if (run) {
        QStringList local;
        CreateViews(*query.Param, query.Tables, run, createdViews ? *createdViews : local);
    }
    const QString prefix = catalogue.SchemaPrefix();
    auto tableText = [&](const QString& t) {
        QString real;
        // An alias follows its real table: CLIENT2 standing for CLIENT gives the prefix, the
        // quoted CLIENT, a blank and CLIENT2.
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
        // Tables in no join would be missing from FROM; the comma adds them as a cross product.
        for (const QString& t : query.Tables)
            if (!join.JoinedTables().contains(t))
                from += ',' + tableText(t);
    } else if (!UsesJoinSyntax(kind)) {
        // The conditions go in parentheses behind the equalities, so that an OR among them can't
        // loosen the joins.
        const QString eq = relations.EqualityText(kind);
        if (!eq.isEmpty())
            where = where.isEmpty() ? eq : eq + " AND (" + where + ')';
    }
    // SQL fixes this order of clauses. The GROUP BY and ORDER BY texts bring their keywords along,
    // while WHERE and HAVING get theirs here.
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

/*
 * Turns a set of relations into nested JOIN text by walking a graph whose nodes are the relations,
 * linked when they share a table. The calls go in a fixed order: AddRelation for each relation,
 * BuildGraph once, then JoinText. The walk collects one clause per newly named table in m_clauses,
 * and flush wraps them in parentheses whenever a chain ends.
 */
#include "UFindJoin.h"

#include <algorithm>

namespace querydesk {

bool TNode::Shares(const TNode& o) const {
    return A == o.A || A == o.B || B == o.A || B == o.B;
}

TFindJoin::TFindJoin(TTableList& catalogue, TTypeBase kind, QString prefix)
    : m_catalogue(&catalogue), m_kind(kind), m_prefix(std::move(prefix)) {}

// Only the address of the relation is kept, so the relation must outlive the search. Table names
// are numbered by first appearance, which lets Shares compare integers.
void TFindJoin::AddRelation(const TRelation& relation) {
    auto n = std::make_unique<TNode>();
    n->Relation = &relation;
    auto id = [&](const QString& t) {
        auto it = m_tableIds.find(t);
        if (it == m_tableIds.end())
            it = m_tableIds.insert(t, int(m_tableIds.size()));
        return *it;
    };
    n->A = id(relation.TableA);
    n->B = id(relation.TableB);
    m_nodes.push_back(std::move(n));
}

void TFindJoin::BuildGraph() {
    m_unvisited.clear();
    for (auto& a : m_nodes) {
        a->Neighbours.clear();
        for (auto& b : m_nodes)
            if (a != b && a->Shares(*b))
                a->Neighbours.push_back(b.get());
        m_unvisited.push_back(a.get());
    }
}

// The outer mark is added before the template wraps the column: with the template UPPER(%s),
// column T.C marked as outer becomes UPPER(T.C(+)).
QString TFindJoin::Equality(const TRelation& r, TTypeBase kind, bool oracleOuter) {
    QString left = r.TableA + '.' + r.ColumnA;
    QString right = r.TableB + '.' + r.ColumnB;
    if (oracleOuter && r.Outer == 1)
        left += "(+)";
    if (oracleOuter && r.Outer == 2)
        right += "(+)";
    const QString ta = VariantFor(r.TemplateA, kind);
    const QString tb = VariantFor(r.TemplateB, kind);
    if (!ta.isEmpty())
        left = QString(ta).replace("%s", left);
    if (!tb.isEmpty())
        right = QString(tb).replace("%s", right);
    return left + '=' + right;
}

// Results are cached by table name. An alias is written as the quoted real table followed by the
// quoted alias, and only the real name takes the prefix.
QString TFindJoin::tableText(const QString& table) const {
    if (auto it = m_tableTexts.constFind(table); it != m_tableTexts.constEnd())
        return *it;
    QString real;
    if (m_catalogue->IsAliasTable(table, &real))
        return m_tableTexts[table] = m_prefix + QuoteName(m_kind, real) + ' ' +
                                     QuoteName(m_kind, RemoveNameQuotes(m_kind, table));
    return m_tableTexts[table] = m_prefix + table;
}

QString TFindJoin::clauseText(const TNode& node) const {
    const TRelation& r = *node.Relation;
    int k = r.Outer;
    QString a = tableText(r.TableA), b = tableText(r.TableB);
    if (node.Flipped) {
        std::swap(a, b);
        // Swapping the tables also swaps the side that keeps its unmatched rows: A RIGHT JOIN B is
        // the same as B LEFT JOIN A.
        k = k == 1 ? 2 : k == 2 ? 1 : 0;
    }
    // Only the first clause of a chain names its left table; later ones attach to the text before
    // them.
    if (!node.IsRoot)
        a.clear();
    const char* join = k == 0 ? " INNER JOIN " : k == 1 ? " RIGHT JOIN " : " LEFT JOIN ";
    return a + join + b + " ON " + Equality(r, m_kind, false);
}

void TFindJoin::walk(TNode* node, QString& text) {
    node->Visited = true;
    const QString to = node->ToTable();
    if (m_joinedSet.contains(to)) {
        // Both tables are already named: the relation closes a cycle inside the last ON.
        m_clauses.back() += " AND " + Equality(*node->Relation, m_kind, false);
        return;
    }
    if (node->IsRoot) {
        m_joined << node->FromTable();
        m_joinedSet.insert(node->FromTable());
    }
    m_joined << to;
    m_joinedSet.insert(to);
    // The text grows as "(" + text + " " + clause + ")": kept as the clauses, joined at the end.
    m_clauses << clauseText(*node);
    for (TNode* n : node->Neighbours) {
        if (n->Visited)
            continue;
        // Turns the neighbour so that it leads away from the table just joined. After reaching T2,
        // a relation T3-T2 is flipped to run from T2 to T3. Neighbours that share only the other
        // table are left for joinRest.
        if (to == n->ToTable())
            n->Flipped = !n->Flipped;
        if (to == n->FromTable())
            walk(n, text);
    }
}

void TFindJoin::joinRest(QString& text) {
    for (;;) {
        // A relation that touches a table already named continues the chain from there.
        TNode* next = nullptr;
        TNode* firstLeft = nullptr;
        for (TNode* n : m_unvisited) {
            if (n->Visited)
                continue;
            if (!firstLeft)
                firstLeft = n;
            if (m_joinedSet.contains(n->Relation->TableA) || m_joinedSet.contains(n->Relation->TableB)) {
                next = n;
                break;
            }
        }
        if (!firstLeft)
            return;
        if (next) {
            next->IsRoot = false;
            // The known table has to be the starting side, so the relation is flipped when TableA
            // is not yet named. If both are named, walk only adds the equality.
            next->Flipped = !m_joinedSet.contains(next->Relation->TableA);
            walk(next, text);
            continue;
        }
        // A group of tables not linked to the others: a chain of its own.
        TNode* start = firstLeft;
        start->IsRoot = true;
        start->Flipped = false;
        // flush empties m_clauses, so the new chain starts with its own parentheses after the
        // comma.
        text += flush() + ',';
        walk(start, text);
    }
}

QString TFindJoin::JoinText() {
    m_clauses.clear();
    m_joined.clear();
    m_joinedSet.clear();
    if (m_unvisited.empty())
        return {};
    TNode* start = nullptr;
    for (TNode* n : m_unvisited)
        if (n->Neighbours.size() == 1) {
            start = n;
            break;
        }
    // With no leaf, as in a closed cycle, the last relation serves as the start.
    if (!start)
        start = m_unvisited.back();
    start->IsRoot = true;
    if (!start->Neighbours.empty()) {
        const TNode* n = start->Neighbours.front();
        // The first neighbour hangs on the root's TableA, so the root is flipped to end at that
        // shared table and the walk can continue.
        if (n->FromTable() != start->ToTable() && n->ToTable() != start->ToTable())
            start->Flipped = true;
    }
    QString text;
    walk(start, text);
    joinRest(text);
    return text + flush();
}

QString TFindJoin::flush() {
    // All opening parentheses come first, one per clause. Two clauses give "(( A INNER JOIN B ON
    // x)  INNER JOIN C ON y)".
    QString out(m_clauses.size(), '(');
    for (const QString& c : m_clauses)
        out += ' ' + c + ')';
    m_clauses.clear();
    return out;
}

} // namespace querydesk

#pragma once
// The nested JOIN text of the FROM part over the relations a statement selected.
//
// The walk starts at a leaf relation and orients each relation so that it continues the chain.
// Every table is named once: a relation between two tables already in the chain adds its
// equality to the ON of the clause that closes the cycle; relations the first walk does not
// reach continue from any table already named, or start a new chain joined by ","; tables no
// relation touches are appended by the caller.

#include "UParamStruct.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <vector>

namespace querydesk {

struct TNode {
    bool Flipped = false;
    const TRelation* Relation = nullptr;
    std::vector<TNode*> Neighbours;
    bool IsRoot = false;
    bool Visited = false;
    int A = 0, B = 0; // table numbers of TableA and TableB within the search
    QString FromTable() const { return Flipped ? Relation->TableB : Relation->TableA; }
    QString ToTable() const { return Flipped ? Relation->TableA : Relation->TableB; }
    bool Shares(const TNode& other) const;
};

class TFindJoin {
public:
    // prefix: the schema prefix put before real table names ("" for none).
    TFindJoin(TTableList& catalogue, TTypeBase kind, QString prefix = {});
    void AddRelation(const TRelation& relation);
    void BuildGraph();
    QString JoinText();
    // The tables the join text names, in order.
    const QStringList& JoinedTables() const { return m_joined; }

    // "left=right" of one relation with its templates (and "(+)" for Oracle and DB2/400).
    static QString Equality(const TRelation& r, TTypeBase kind, bool oracleOuter);

private:
    QString tableText(const QString& table) const;
    QString clauseText(const TNode& node) const;
    void walk(TNode* node, QString& text);
    void joinRest(QString& text);
    QString flush(); // the clauses of the current chain as nested text
    QStringList m_clauses;

    TTableList* m_catalogue;
    TTypeBase m_kind;
    QString m_prefix;
    std::vector<std::unique_ptr<TNode>> m_nodes;
    std::vector<TNode*> m_unvisited; // in order; visited ones are skipped, not erased
    QStringList m_joined;
    QSet<QString> m_joinedSet;
    QHash<QString, int> m_tableIds;
    mutable QHash<QString, QString> m_tableTexts;
};

} // namespace querydesk

// The nested JOIN walk and the choice of relations.
#include "UFindJoin.h"
#include "USqlBuilder.h"

#include <gtest/gtest.h>

using namespace querydesk;

namespace {

// Parses the relations and returns the JOIN text. All relations are added before BuildGraph, and
// JoinText comes last. Holding them through unique_ptr keeps each at a fixed address while the
// vector grows. Without a catalogue, an empty one is used.
QString joinOf(const std::vector<QString>& lines, TTypeBase kind = ado::tbSQLServer,
               TTableList* catalogue = nullptr) {
    TTableList own(kind);
    TTableList& c = catalogue ? *catalogue : own;
    std::vector<std::unique_ptr<TRelation>> relations;
    TFindJoin join(c, kind);
    for (const QString& l : lines) {
        relations.push_back(TParamStruct::ParseRelation(kind, l));
        join.AddRelation(*relations.back());
    }
    join.BuildGraph();
    return join.JoinText();
}

} // namespace

// The ON text keeps each relation as written, even when the tables are joined in the other order.
// A (+) marks the optional side: A.x=B.y(+) gives A LEFT JOIN B when the walk starts from A, and B
// RIGHT JOIN A when it starts from B.
TEST(FindJoin, WalkCases) {
    struct Case {
        const char* name;
        std::vector<QString> relations;
        QString join;
    } cases[] = {
        {"chain", {"A.x=B.y", "B.z=C.w"},
         "(( A INNER JOIN B ON A.x=B.y)  INNER JOIN C ON B.z=C.w)"},
        {"first flipped", {"B.y=A.x", "B.z=C.w"},
         "(( A INNER JOIN B ON B.y=A.x)  INNER JOIN C ON B.z=C.w)"},
        {"optional side B", {"A.x=B.y(+)"}, "( A LEFT JOIN B ON A.x=B.y)"},
        {"optional side B flipped", {"A.x=B.y(+)", "C.z=A.w"},
         "(( B RIGHT JOIN A ON A.x=B.y)  INNER JOIN C ON C.z=A.w)"},
        {"one relation", {"A.x=B.y"}, "( A INNER JOIN B ON A.x=B.y)"},
        // No leaf: the walk starts at the last relation; the others continue from A.
        {"star", {"A.x=B.y", "A.x=C.y", "A.x=D.y"},
         "((( D INNER JOIN A ON A.x=D.y)  INNER JOIN B ON A.x=B.y)  INNER JOIN C ON A.x=C.y)"},
        // Each table named once: the relation closing the cycle joins the last ON.
        {"cycle", {"A.x=B.y", "B.z=C.w", "C.v=A.u"},
         "(( C INNER JOIN A ON C.v=A.u)  INNER JOIN B ON A.x=B.y AND B.z=C.w)"},
        // Two groups of tables not linked (no leaf: the last starts): two chains.
        {"two groups", {"A.x=B.y", "C.z=D.w"},
         "( C INNER JOIN D ON C.z=D.w),( A INNER JOIN B ON A.x=B.y)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(joinOf(c.relations).toStdString(), c.join.toStdString());
    }
}

TEST(FindJoin, AliasTableNamesItsRealTable) {
    TTableList c(ado::tbSQLServer);
    TTableInfo& t = c.AddTable("T");
    t.ColumnsLoaded = true;
    c.AddAlias("T2", "T");
    // The JOIN names the real table followed by its alias, while the ON condition uses the alias
    // alone. A is not in the catalogue and appears under its own name.
    EXPECT_EQ(joinOf({"A.x=T2.y"}, ado::tbSQLServer, &c), "( A INNER JOIN T T2 ON A.x=T2.y)");
}

TEST(SelectRelations, KeepsPathsAndCyclesPrunesLeaves) {
    struct Case {
        const char* name;
        std::vector<QString> relations;
        QStringList required, tables;
        int count;
    } cases[] = {
        {"no relation", {}, {"A"}, {"A"}, 0},
        {"path through C", {"A.x=C.y", "C.z=B.w"}, {"A", "B"}, {"A", "C", "B"}, 2},
        {"cycle stays", {"A.x=B.y", "B.z=C.w", "C.v=A.u"}, {"A", "B"}, {"A", "B", "C"}, 3},
        {"first of two relations", {"A.x=B.y", "A.q=B.r"}, {"A", "B"}, {"A", "B"}, 1},
        {"leaf pruned", {"A.x=B.y", "B.z=D.w"}, {"A", "B"}, {"A", "B"}, 1},
        {"unrelated table kept", {"A.x=B.y"}, {"A", "B", "E"}, {"A", "B", "E"}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TTableList catalogue(ado::tbSQLite);
        TParamStruct param(catalogue);
        for (const QString& r : c.relations)
            param.Relations.push_back(TParamStruct::ParseRelation(ado::tbSQLite, r));
        // The list goes in with the required tables and comes out with those the path needs. For A
        // and B linked only through C, it becomes A, C, B with two relations; a table D that
        // merely hangs off B is left out.
        QStringList tables = c.required;
        std::vector<const TRelation*> chosen;
        EXPECT_EQ(SelectRelations(param, tables, chosen), c.count);
        EXPECT_EQ(tables, c.tables);
        // Both relations link A to B, so the count of 1 does not say which was kept. The column
        // shows that it is the first.
        if (QString(c.name) == "first of two relations") {
            EXPECT_EQ(chosen.front()->ColumnA, "x");
        }
    }
}

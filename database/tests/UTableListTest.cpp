/*
 * Checks two things: table lookups that ignore case for a to z but not for accented letters, and
 * the CREATE VIEW text a view builds from its columns and its select part.
 */
#include "UTableList.h"

#include <gtest/gtest.h>

using namespace database;

TEST(TTableList, NamesComparedWithAsciiCapitalsOnly) {
    TTableList list;
    list.Add("vq_appli").Columns << "ID_APPLI"
                                 << "code";
    list.Add("défunt");
    EXPECT_TRUE(list.TableExists("VQ_APPLI"));
    EXPECT_TRUE(list.ColumnExists("VQ_APPLI", "CODE"));
    EXPECT_FALSE(list.ColumnExists("VQ_APPLI", "NOM"));
    EXPECT_FALSE(list.ColumnExists("ABSENTE", "CODE"));
    EXPECT_TRUE(list.TableExists("DéFUNT"));
    EXPECT_FALSE(list.TableExists("DÉFUNT")); // accented letters keep their case
}

TEST(TView, CreateStatements) {
    TView v("V");
    v.AddColumns({"A", "B"});
    v.SetSelect("SELECT X, Y FROM T");
    EXPECT_EQ(v.GetCreateStatement(), "CREATE VIEW V ( A,B ) AS SELECT X, Y FROM T");
    TView empty("W");
    empty.SetSelect("SELECT 1");
    // No column list rather than "(  )", which no engine accepts.
    EXPECT_EQ(empty.GetCreateStatement(), "CREATE VIEW W AS SELECT 1");
    // SetSelect is not called here, so the select part comes from SelectList, From and Where. In
    // the column list C"D is quoted and its inner quote doubled, giving "C""D".
    TView q("Q");
    q.AddColumn("A,B");
    q.AddColumn("C\"D");
    q.SelectList << "T.A"
                 << "T.B";
    q.From = "T";
    q.Where = "T.A > 0";
    EXPECT_EQ(q.GetCreateStatement(),
              "CREATE VIEW Q ( \"A,B\",\"C\"\"D\" ) AS SELECT T.A,T.B FROM T WHERE T.A > 0");
    EXPECT_EQ(CommaDelimited({""}), "\"\"");
    // The name survives Clear, so the same view can be filled again.
    q.Clear();
    EXPECT_EQ(q.Name, "Q");
    EXPECT_TRUE(q.Columns.isEmpty());
}

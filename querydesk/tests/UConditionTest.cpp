// Conditions to SQL, and the clauses they feed.
#include "QuerydeskFixture.h"
#include "USqlBuilder.h"

#include <gtest/gtest.h>

using namespace querydesk;
using namespace querydesk::test;

namespace {
// A query ready for conditions. The dictionary is built on the catalogue and the query on the
// dictionary, hence the order of the members. The same kind goes to the catalogue and to the
// query, so that names and SQL dialect agree.
struct Env {
    explicit Env(TTypeBase kind = ado::tbSQLServer) : catalogue(kind), param(catalogue), q(param, kind) {
        fillCatalogue(catalogue);
        // A time held as text and a date held as text, for the kinds of values.
        const QString s = QString(QChar(0xA7));
        param.LoadFromText(dictionaryText() + rtl::toCp1252("HEURE=Défunt:Heure" + s + "DEFUNT.HEURE" + s + s + "T" + s + "3\n" +
                                                            "DTXT=Défunt:Date texte" + s + "DEFUNT.DTXT" + s + s + "T" + s + "2\n"));
        // A fixed day makes relative dates come out the same whenever the test runs.
        q.Today = QDate(2024, 2, 15);
    }
    TTableList catalogue;
    TParamStruct param;
    TReqStruct q;
};
} // namespace

// An empty sql means that the value was refused or missing and the condition adds nothing to the
// statement. A number is rewritten rather than copied: " 12,5 " loses its blanks and its comma
// becomes a point, giving 12.5, while "1; DROP TABLE X" is no number and gives no SQL. An interval
// with one bound differs by type: a date becomes a simple >=, a text keeps BETWEEN with an empty
// second value.
TEST(Conditions, SqlPerKindOfField) {
    struct Case {
        const char* name;
        const char* field;
        const char* op;
        QString v1, v2;
        QString sql;
    } cases[] = {
        {"quote doubled", "NOM", "commence par", "O'Brien", "", "(DEFUNT.NOM LIKE 'O''Brien%')"},
        {"contains", "NOM", "ne contient pas", "X", "", "(DEFUNT.NOM NOT LIKE '%X%')"},
        {"ends", "NOM", "termine par", "X", "", "(DEFUNT.NOM LIKE '%X')"},
        {"between one value", "NOM", "est compris entre", "A", "", "(DEFUNT.NOM BETWEEN 'A' AND '')"},
        {"empty text value", "NOM", "est égal à", "''", "", ""},
        {"text empty test", "NOM", "est vide", "", "", "((DEFUNT.NOM = '' OR DEFUNT.NOM IS NULL))"},
        {"number empty", "DUREE", "est égal à", "", "", "(CONCESSION.DUREE = 0)"},
        {"number rewritten", "DUREE", "est inférieur ou égal à", " 12,5 ", "", "(CONCESSION.DUREE <=12.5)"},
        {"number refused", "DUREE", "est égal à", "1; DROP TABLE X", "", ""},
        {"number null", "DUREE", "n'est pas vide", "", "", "(CONCESSION.DUREE IS NOT NULL)"},
        {"date", "DATE_DECES", "est comprise entre", "01/02/2020", "31/12/2020",
         "(DEFUNT.DATE_DECES BETWEEN Convert(DateTime,'01/02/2020', 103) AND Convert(DateTime,'31/12/2020', 103))"},
        {"date one bound", "DATE_DECES", "est comprise entre", "01/02/2020", "",
         "(DEFUNT.DATE_DECES >= Convert(DateTime,'01/02/2020', 103))"},
        {"date refused", "DATE_DECES", "est égale à", "32/01/2020'", "", ""},
        {"date as text", "DTXT", "est supérieure à", "05/03/2010", "", "(DEFUNT.DTXT > '20100305')"},
        {"time midnight", "HEURE", "est égale à", "00:00", "", "(DEFUNT.HEURE = '0000')"},
        {"time missing", "HEURE", "est égale à", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new Env for each case keeps Conditions[0] the block of that case alone.
        Env e;
        auto& f = e.q.AddField(e.param.FindInformation(c.field));
        addCondition(e.q, f, QString::fromUtf8(c.op), c.v1, c.v2);
        EXPECT_EQ(e.q.Conditions[0]->SqlText(false).toStdString(), c.sql.toStdString());
    }
}

TEST(Conditions, RelativeDateFromStartOfMonth) {
    // PostgreSQL is chosen here for its DATE '...' literals, where the cases above expect the SQL
    // Server Convert form.
    Env e(ado::tbPostGre);
    auto& f = e.q.AddField(e.param.FindInformation("DATE_DECES"));
    auto& c = addCondition(e.q, f, "est comprise entre", "", "");
    c.IsRelative = true;
    c.IsPeriod = true;
    // The spec reads: starting point, then days, months, years and weeks to add, then the period
    // flag, then the period's days, months, years and weeks. From 15/02/2024, code 3 goes back to
    // 1 February, -1 month gives 1 January, and the period of one month ends on 1 February.
    // BETWEEN includes that last day.
    c.RelativeSpec = "3|0|-1|0|0|1|0|1|0|0"; // a month from the start of last month
    EXPECT_EQ(e.q.Conditions[0]->SqlText(false),
              "(DEFUNT.DATE_DECES BETWEEN DATE '2024-01-01' AND DATE '2024-02-01')");
}

TEST(Conditions, ListsAndAggregatesGoWhereTheyBelong) {
    Env e;
    auto& nom = e.q.AddField(e.param.FindInformation("NOM"));
    auto& prenom = e.q.AddField(e.param.FindInformation("PRENOM"));
    auto& duree = e.q.AddField(e.param.FindInformation("DUREE"));
    // The operation turns DUREE into an aggregate, which SQL does not accept in WHERE. Its
    // condition therefore has to leave the WHERE text and come out in the HAVING text.
    duree.Operation = "Somme";
    duree.Sort = QString::fromUtf8("Décroissant");
    e.q.SortOrder = {&duree};
    e.q.OperationOrder = {&nom, &prenom};
    addCondition(e.q, nom, "commence par", "A");
    addCondition(e.q, nom, "est vide", "", "", 0);
    // The last argument 0 links with OR. Given on a second condition of NOM it links inside that
    // field's block; given on the first condition of PRENOM it links the two blocks.
    addCondition(e.q, prenom, "est égal à", "Jean", "", 0);
    addCondition(e.q, duree, "est supérieur à", "10");
    // The fixed filter on ID_DEF stands outside the parentheses that hold the user's conditions.
    // Without them the OR before PRENOM would let rows through that the filter excludes, since AND
    // binds tighter than OR.
    EXPECT_EQ(WhereText(e.q, false),
              "(DEFUNT.ID_DEF > 0) AND ((DEFUNT.NOM LIKE 'A%' OR  (DEFUNT.NOM = '' OR DEFUNT.NOM IS NULL))"
              " OR  (DEFUNT.PRENOM = 'Jean'))");
    EXPECT_EQ(WhereText(e.q, true), "(SUM(CONCESSION.DUREE) > 10)");
    EXPECT_EQ(OrderByText(e.q), " ORDER BY SUM(CONCESSION.DUREE)  DESC");
    const QString sql = BuildSelectSql(e.q, {false});
    EXPECT_TRUE(sql.startsWith("SELECT DEFUNT.NOM,DEFUNT.PRENOM,SUM(CONCESSION.DUREE)\r\n"));
    const auto group = sql.indexOf("GROUP BY"), having = sql.indexOf("HAVING"), order = sql.indexOf("ORDER BY");
    EXPECT_TRUE(group < having && having < order) << sql.toStdString();
}

TEST(SqlBuilder, LongExpressionsGetANameAndHiddenFieldsStayOut) {
    Env e;
    auto& num = e.q.AddField(e.param.FindInformation("NUM_EMP")); // EMPLACEMENT.NUM_EMP: 19
    auto& conj = e.q.AddField(e.param.FindInformation("NOM_CONJOINT")); // CONJOINT.NOM: 11
    auto& full = e.q.AddField(e.param.FindInformation("NOM_COMPLET"));
    auto& hidden = e.q.AddField(e.param.FindInformation("PRENOM"));
    hidden.Shown = false;
    (void)num, (void)conj, (void)full;
    // The two column names, 19 and 11 characters long, are listed as they are; the 32 characters
    // of the NOM_COMPLET expression get a name. PRENOM is hidden and has no column of its own,
    // although the expression still reads it.
    EXPECT_EQ(SelectList(e.q), "EMPLACEMENT.NUM_EMP,CONJOINT.NOM,"
                               "DEFUNT.NOM + ' ' + DEFUNT.PRENOM as NOM_COMPLET");
    // The alias table is named with its real table.
    const QString sql = BuildSelectSql(e.q, {});
    // CONJOINT is DEFUNT joined to itself, so the join must give the real table first and then the
    // alias, or the database would look for a table called CONJOINT.
    EXPECT_NE(sql.indexOf("INNER JOIN DEFUNT CONJOINT ON DEFUNT.ID_CONJ=CONJOINT.ID_DEF"), -1)
        << sql.toStdString();
}

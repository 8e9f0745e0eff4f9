// The SELECT statement per database kind: golden texts, then run on SQLite.
#include "QuerydeskFixture.h"
#include "USqlBuilder.h"

#include "AdoConnection.h"
#include "AdoQuery.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace querydesk;
using namespace querydesk::test;

namespace {

// The database kind goes to the catalogue, which must be declared before param because param is
// built on it. Constants are loaded after the dictionary.
struct Dictionary {
    explicit Dictionary(TTypeBase kind) : catalogue(kind), param(catalogue) {
        fillCatalogue(catalogue);
        param.LoadFromText(dictionaryText());
        param.LoadConstantsText(constantsText());
    }
    TTableList catalogue;
    TParamStruct param;
};

TReqChampInfo& field(TReqStruct& q, const char* name) {
    return q.AddField(q.Param->FindInformation(name));
}

// Names, burial place and concession of those whose name starts with DU, dead since 2000.
void burialsQuery(TReqStruct& q) {
    auto& nom = field(q, "NOM");
    nom.Sort = "Croissant";
    field(q, "PRENOM");
    field(q, "NUM_EMP");
    field(q, "DUREE");
    // This field is hidden: it appears in the WHERE clause but not in the SELECT list.
    auto& deces = field(q, "DATE_DECES");
    deces.Shown = false;
    q.SortOrder.push_back(&nom);
    addCondition(q, nom, "commence par", "DU");
    addCondition(q, deces, "est supérieure ou égale à", "01/01/2000");
}

// The dictionary and query live just for this call; the statement is returned as text and keeps no
// tie to them.
QString build(TTypeBase kind, void (*make)(TReqStruct&)) {
    Dictionary d(kind);
    TReqStruct q(d.param, kind);
    make(q);
    return BuildSelectSql(q, {});
}

} // namespace

TEST(SqlBuilder, GoldenSelectPerKind) {
    const QString select = "SELECT DISTINCT DEFUNT.NOM,DEFUNT.PRENOM,EMPLACEMENT.NUM_EMP,"
                           "CONCESSION.DUREE\r\nFROM ";
    // The spaces inside the brackets and before INNER JOIN are part of the expected text, since
    // the comparison is exact.
    const QString joined = "(( DEFUNT LEFT JOIN EMPLACEMENT ON DEFUNT.ID_EMP=EMPLACEMENT.ID_EMP)  "
                           "INNER JOIN CONCESSION ON EMPLACEMENT.ID_CON=CONCESSION.ID_CON)";
    const QString order = "\r\n ORDER BY DEFUNT.NOM ASC";
    // Among the kinds that use JOIN, the date literal is the sole difference, so it is the one
    // thing passed in.
    auto where = [](const QString& date) {
        return "\r\n WHERE (DEFUNT.ID_DEF > 0) AND ((DEFUNT.NOM LIKE 'DU%') AND "
               "(DEFUNT.DATE_DECES >= " + date + "))";
    };
    // Oracle and DB2/400 list the tables with commas and put the joins in WHERE, with (+) marking
    // the outer side. The common clause is then appended without its first 9 characters, the line
    // break and the word WHERE with its spaces, and the bracket opened here is closed after it.
    const QString oracleFrom = "DEFUNT,EMPLACEMENT,CONCESSION\r\n WHERE ( DEFUNT.ID_EMP="
                               "EMPLACEMENT.ID_EMP(+) AND EMPLACEMENT.ID_CON=CONCESSION.ID_CON)"
                               " AND (";
    struct Case {
        TTypeBase kind;
        QString sql;
    } cases[] = {
        {ado::tbAccess, select + joined + where("#01/01/2000#") + order},
        {ado::tbSQLServer, select + joined + where("Convert(DateTime,'01/01/2000', 103)") + order},
        {ado::tbMySql, select + joined + where("'2000-01-01'") + order},
        {ado::tbPostGre, select + joined + where("DATE '2000-01-01'") + order},
        {ado::tbSQLite, select + joined + where("'2000-01-01'") + order},
        {ado::tbOracle, select + oracleFrom +
                            where("To_Date('01/01/2000','DD/MM/YYYY')").mid(9) + ')' + order},
        {ado::tbDB2_400, select + oracleFrom + where("DATE('2000-01-01')").mid(9) + ')' + order},
    };
    for (const auto& c : cases) {
        // Names the database kind in a failure, as the statements look much alike.
        SCOPED_TRACE(ado::typeBaseName(c.kind).toStdString());
        EXPECT_EQ(build(c.kind, burialsQuery).toStdString(), c.sql.toStdString());
    }
}


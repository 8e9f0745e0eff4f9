#pragma once
// The same query on a live engine: catalogue read through the schema rowsets, the dictionary
// checked against it, the statement built for the engine's kind and run.

#include "QuerydeskFixture.h"
#include "USqlBuilder.h"

#include "AdoConnection.h"
#include "AdoQuery.h"

#include <gtest/gtest.h>

#include <iterator>

namespace querydesk::test {

inline QStringList runRows(ado::Connection& cnx, const QString& sql) {
    ado::Query q(cnx);
    q.setSql(sql);
    q.open();
    QStringList rows;
    for (; !q.eof(); q.next()) {
        QStringList cells;
        for (int i = 0; i < q.fieldCount(); ++i)
            cells << q.field(i).asString();
        rows << cells.join('|');
    }
    return rows;
}

inline void liveScenario(ado::Connection& cnx, TTypeBase kind) {
    for (const char* sql : tablesSql)
        cnx.execute(sql);
    TTableList catalogue(kind, &cnx);
    ASSERT_TRUE(catalogue.LoadTables());
    TParamStruct param(catalogue);
    param.LoadFromText(dictionaryText());
    // The engine's types agree with the dictionary's letters.
    EXPECT_TRUE(param.Messages.isEmpty()) << param.Messages.join('\n').toStdString();
    const TChampInfo* deces = catalogue.FindColumn("DEFUNT", "DATE_DECES");
    ASSERT_NE(deces, nullptr);
    EXPECT_EQ(deces->TypeLetter, "D");

    TReqStruct q(param, kind);
    auto& nom = q.AddField(param.FindInformation("NOM"));
    nom.Sort = "Croissant";
    q.AddField(param.FindInformation("PRENOM"));
    q.AddField(param.FindInformation("NUM_EMP"));
    q.AddField(param.FindInformation("DUREE"));
    auto& date = q.AddField(param.FindInformation("DATE_DECES"));
    date.Shown = false;
    q.SortOrder.push_back(&nom);
    addCondition(q, nom, "commence par", "DU");
    addCondition(q, date, "est supérieure ou égale à", "01/01/2000");
    // Sorted by name only: the engines order the two DUPONT rows as they please.
    QStringList rows = runRows(cnx, BuildSelectSql(q, {}));
    rows.sort();
    EXPECT_EQ(rows, QStringList({"DUPONT|Jean|A-1|30", "DUPONT|Marie|A-1|30"}));

    // A constant evaluated once on the database, as a condition value.
    param.LoadConstantsText(constantsText());
    TReqStruct last(param, kind);
    last.AddField(param.FindInformation("PRENOM"));
    auto& when = last.AddField(param.FindInformation("DATE_DECES"));
    when.Shown = false;
    addCondition(last, when, "est égale à", QString(QChar(0xA4)) + "DERNIER");
    EXPECT_EQ(runRows(cnx, BuildSelectSql(last, {})), QStringList({"Marie"}));

    // Burials counted per concession length in months, over a view the builder creates.
    TReqStruct t(param, kind);
    auto& mois = t.AddField(param.FindInformation("MOIS"));
    auto& count = t.AddField(param.FindInformation("NOM"));
    count.Operation = "Compte";
    count.Sort = QString::fromUtf8("Décroissant");
    t.OperationOrder.push_back(&mois);
    t.SortOrder.push_back(&count);
    QStringList created;
    auto run = [&](const QString& sql) {
        try {
            cnx.execute(sql);
            return true;
        } catch (const std::exception&) {
            return false;
        }
    };
    // The view relates to nothing: it is appended to the FROM part.
    const QString sql = BuildSelectSql(t, {}, run, &created);
    EXPECT_EQ(created, QStringList({"V_DUREE"}));
    EXPECT_EQ(runRows(cnx, sql).size(), 2);
    DropUsedViews(created, catalogue, run);
    EXPECT_TRUE(created.isEmpty());
    EXPECT_FALSE(catalogue.ViewExists("V_DUREE"));

    // A function and the alias table: a burial and the spouse's name.
    TReqStruct s(param, kind);
    auto& full = s.AddField(param.FindInformation("NOM_COMPLET"));
    s.AddField(param.FindInformation("NOM_CONJOINT"));
    s.SortOrder.push_back(&full);
    full.Sort = "Croissant";
    EXPECT_EQ(runRows(cnx, BuildSelectSql(s, {})),
              QStringList({"DUPONT Jean|DUPONT", "DUPONT Marie|DUPONT"}));
}

// Hostile condition values on a live engine: each finds the same rows on every kind, and none
// leaves its literal. Quotes and backslashes are data; "%" and "_" stay LIKE wildcards.
inline void hostileValuesScenario(ado::Connection& cnx, TTypeBase kind) {
    for (const char* sql : tablesSql)
        cnx.execute(sql);
    const char* names[] = {R"(x\)", "O'Brien", R"(A\B)", "50%", "A_B", "AxB", R"(x\'')"};
    ado::Query ins(cnx);
    ins.setSql("INSERT INTO DEFUNT (ID_DEF, NOM, PRENOM) VALUES (:i, :n, :p)");
    for (int i = 0; i < int(std::size(names)); ++i) {
        ins.parameters().paramByName("i").setValue(10 + i);
        ins.parameters().paramByName("n").setValue(QString::fromUtf8(names[i]));
        ins.parameters().paramByName("p").setValue(QString("r%1").arg(10 + i));
        ins.execSql();
    }
    TTableList catalogue(kind, &cnx);
    ASSERT_TRUE(catalogue.LoadTables());
    TParamStruct param(catalogue);
    param.LoadFromText(dictionaryText());
    const struct {
        const char *op, *value;
        QStringList rows;
    } cases[] = {
        {"commence par", R"(x\'') OR 1=1 -- )", {}},
        {"commence par", R"(x\'')) OR 1=1 -- )", {}},
        {"est égal à", R"(x\'') OR 1=1 -- )", {}},
        {"contient", R"(') OR 1=1 -- )", {}},
        {"est égal à", R"(x\)", {"r10"}},
        {"commence par", R"(x\)", {"r10", "r16"}},
        {"est égal à", R"(x\'')", {"r16"}},
        {"termine par", R"(\)", {"r10"}},
        {"contient", R"(\)", {"r10", "r12", "r16"}},
        {"est égal à", "O'Brien", {"r11"}},
        {"commence par", "O'", {"r11"}},
        {"est égal à", R"(A\B)", {"r12"}},
        {"commence par", R"(A\B)", {"r12"}},
        {"est égal à", R"(\')", {}},
        {"commence par", "50%", {"r13"}},
        {"commence par", "A_B", {"r12", "r14", "r15"}},
        {"est compris entre", R"(A\)", {"r12"}},
    };
    for (const auto& c : cases) {
        TReqStruct q(param, kind);
        auto& nom = q.AddField(param.FindInformation("NOM"));
        nom.Shown = false;
        q.AddField(param.FindInformation("PRENOM"));
        // The range's second bound, A\~, sorts the same under every engine's collation.
        addCondition(q, nom, QString::fromUtf8(c.op), QString::fromUtf8(c.value),
                     QString::fromUtf8(c.op) == QString::fromUtf8("est compris entre") ? R"(A\~)" : "");
        const QString sql = BuildSelectSql(q, {});
        QStringList rows;
        try {
            rows = runRows(cnx, sql);
        } catch (const std::exception& e) {
            rows << QString("erreur: ") + e.what();
        }
        rows.sort();
        EXPECT_EQ(rows, c.rows) << int(kind) << ' ' << c.op << ' ' << c.value << '\n'
                                << sql.toStdString();
    }
}

} // namespace querydesk::test

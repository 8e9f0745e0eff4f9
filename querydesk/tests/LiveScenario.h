#pragma once
// The same query on a live engine: catalogue read through the schema rowsets, the dictionary
// checked against it, the statement built for the engine's kind and run.

#include "QuerydeskFixture.h"
#include "USqlBuilder.h"

#include "AdoConnection.h"
#include "AdoQuery.h"

#include <gtest/gtest.h>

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

} // namespace querydesk::test

// Conditions as the user sees them, run-time questions, and the values of a resolved name.
#include "QuerydeskFixture.h"
#include "UCollection.h"
#include "UGraphInfo.h"
#include "URuntime.h"

#include <gtest/gtest.h>

using namespace querydesk;
using namespace querydesk::test;

namespace {
// Same layout as the other query tests, with the constants loaded as well, since some cases name
// DERNIER. The dictionary text is in code page 1252, so the added entries are converted before
// they are joined to it.
struct Env {
    explicit Env(TTypeBase kind = ado::tbSQLServer) : catalogue(kind), param(catalogue), q(param, kind) {
        fillCatalogue(catalogue);
        const QString s = QString(QChar(0xA7));
        param.LoadFromText(dictionaryText() +
                           rtl::toCp1252("HEURE=Défunt:Heure" + s + "DEFUNT.HEURE" + s + s + "T" + s + "3\n" +
                                         "DTXT=Défunt:Date texte" + s + "DEFUNT.DTXT" + s + s + "T" + s + "2\n"));
        param.LoadConstantsText(constantsText());
    }
    TTableList catalogue;
    TParamStruct param;
    TReqStruct q;
};
// Short names for the style marks that DisplayText puts inside its text, so that the expected
// strings below stay readable.
const QString K = kStyleBlack, R = kStyleRed, B = kStyleBlue, G = kStyleGreenUnderlined;
} // namespace

// With colours on, the field is in black, the operator in red and the value in blue, and the text
// ends with a return to black so that what follows is not tinted. With colours off the same words
// come out without marks. Stored values are turned into what the user knows: F becomes Féminin,
// 20100305 becomes 05/03/2010 and 0930 becomes 09:30.
TEST(ConditionDisplay, OneCondition) {
    struct Case {
        const char* name;
        const char* field;
        const char* op;
        QString v1, v2;
        bool ask, coloured;
        QString shown;
    } cases[] = {
        {"coloured", "NOM", "commence par", "DU", "", false, true, K + QString::fromUtf8("Défunt:Nom") + R + " commence par" + B + " DU" + K},
        {"two values", "DUREE", "est compris entre", "10", "30", false, true,
         K + QString::fromUtf8("Concession:Durée") + R + " est compris entre" + B + " 10" + K + " et " + B + "30" + K},
        {"asked", "NOM", "est égal à", "x", "", true, true, K + QString::fromUtf8("Défunt:Nom") + R + QString::fromUtf8(" est égal à") + B + " [Poser la question]" + K},
        {"no value", "NOM", "est vide", "", "", false, true, K + QString::fromUtf8("Défunt:Nom") + R + " est vide" + K},
        {"plain", "DUREE", "est compris entre", "10", "30", false, false, QString::fromUtf8("Concession:Durée est compris entre 10 et 30")},
        {"plain asked", "NOM", "contient", "", "", true, false, QString::fromUtf8("Défunt:Nom contient [Poser la question]")},
        {"code as label", "SEXECODE", "est égal à", "F", "", false, false, QString::fromUtf8("Défunt:Sexe est égal à Féminin")},
        {"constant label", "DATE_DECES", "est égale à", QString(QChar(0xA4)) + "DERNIER", "", false, false,
         QString::fromUtf8("Défunt:Date de décès est égale à Dernier décès")},
        {"date text", "DTXT", "est égale à", "20100305", "", false, false, QString::fromUtf8("Défunt:Date texte est égale à 05/03/2010")},
        {"time text", "HEURE", "est égale à", "0930", "", false, false, QString::fromUtf8("Défunt:Heure est égale à 09:30")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Env e;
        auto& f = e.q.AddField(e.param.FindInformation(c.field));
        auto& cond = addCondition(e.q, f, QString::fromUtf8(c.op), c.v1, c.v2);
        // When a condition is asked, the mark "[Poser la question]" takes the place of the value,
        // even where one is present, like the "x" of the third case.
        cond.AskAtRunTime = c.ask;
        cond.Coloured = c.coloured;
        EXPECT_EQ(cond.DisplayText().toStdString(), c.shown.toStdString());
    }
}

TEST(ConditionDisplay, ListsGroupsAndAggregates) {
    Env e;
    auto& nom = e.q.AddField(e.param.FindInformation("NOM"));
    addCondition(e.q, nom, "commence par", "A");
    addCondition(e.q, nom, "commence par", "B", {}, 0);
    TCondBlock& block = *e.q.Conditions[0];
    // Only the list's flag is changed, yet its conditions lose their marks too: the list decides
    // for what it contains.
    block.Lists[0]->Coloured = false;
    EXPECT_EQ(block.Lists[0]->DisplayText(), QString::fromUtf8("(Défunt:Nom commence par A ou Défunt:Nom commence par B)"));
    block.Lists[0]->Coloured = true;
    EXPECT_EQ(block.Lists[0]->DisplayText(),
              '(' + K + QString::fromUtf8("Défunt:Nom") + R + " commence par" + B + " A" + K + ' ' + G + "ou" + K + ' ' + K + QString::fromUtf8("Défunt:Nom") + R +
                  " commence par" + B + " B" + K + ')');
    // A group of one list is not parenthesised, a group of two is.
    block.Coloured = false;
    EXPECT_EQ(block.DisplayText(), QString::fromUtf8("(Défunt:Nom commence par A ou Défunt:Nom commence par B)"));
    // The second list is built by hand because it must be a separate list in the same block. Its
    // connector 1 gives "et" between the two lists, where 0 gave "ou" between the conditions of
    // the first. Holding a single condition, it gets no parentheses of its own.
    block.Lists.push_back(std::make_unique<TListCond>());
    block.Lists.back()->Connector = 1;
    auto c = std::make_unique<TSimpleCond>(e.q);
    c->Field = &nom;
    c->Operator = "est vide";
    block.Lists.back()->Conditions.push_back(std::move(c));
    EXPECT_EQ(block.DisplayText(), QString::fromUtf8("((Défunt:Nom commence par A ou Défunt:Nom commence par B) et Défunt:Nom est vide)"));
    // Simple conditions are counted, not lists or blocks: two in the first list and one in the
    // second.
    EXPECT_EQ(CountConditions(e.q), 3);

    auto& duree = e.q.AddField(e.param.FindInformation("DUREE"));
    duree.Operation = "Somme";
    auto& sum = addCondition(e.q, duree, QString::fromUtf8("est supérieur à"), "100");
    sum.Coloured = false;
    // The operation is shown after the field's label, so a condition on a sum cannot be mistaken
    // for one on the plain value.
    EXPECT_EQ(sum.DisplayText(), QString::fromUtf8("Concession:Durée (Somme) est supérieur à 100"));
}

// The spacing is part of what is checked. Each offset brings its own leading space, and the labels
// of codes 3 and 6 also end with one, hence the two spaces in "[Début du mois]  -1 mois" and the
// final space in "[Fin de l'année] ". The label of code 0 has none. Offsets of the start carry a
// plus sign, lengths of the period do not. The spec "9", with an unknown code and no other part,
// falls back to the current date.
TEST(ConditionDisplay, RelativeLabels) {
    struct Case {
        const char* relative;
        bool period;
        QString v1, v2;
    } cases[] = {
        {"3|0|-1|0|0|0|0|0|0|0", false, QString::fromUtf8("[Début du mois]  -1 mois"), ""},
        {"0|3|0|2|1|0|0|0|0|0", false, QString::fromUtf8("[Date du jour] +3 jours +2 années +1 semaine"), ""},
        {"6|0|0|0|0|1|0|1|0|-2", true, QString::fromUtf8("[Fin de l'année] "), QString::fromUtf8("Période de 1 mois -2 semaines")},
        {"9", false, "[Date du jour]", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.relative);
        Env e;
        TSimpleCond cond(e.q);
        cond.IsRelative = true;
        cond.IsPeriod = c.period;
        cond.RelativeSpec = c.relative;
        // Writes the two labels into Value1 and Value2; without a period, Value2 is left empty.
        cond.BuildRelativeLabels();
        EXPECT_EQ(cond.Value1, c.v1);
        EXPECT_EQ(cond.Value2, c.v2);
    }
}

TEST(RuntimeQuestions, AskedConditionsInOrder) {
    Env e;
    // With nothing to ask the result is true and the callback is not needed, so a null one is
    // accepted.
    EXPECT_TRUE(CollectQuestions(e.q, nullptr)); // none to ask
    auto& nom = e.q.AddField(e.param.FindInformation("NOM"));
    auto& duree = e.q.AddField(e.param.FindInformation("DUREE"));
    auto& a = addCondition(e.q, duree, QString::fromUtf8("est égal à"), "");
    addCondition(e.q, nom, "contient", "X");
    auto& b = addCondition(e.q, nom, "commence par", "");
    a.AskAtRunTime = b.AskAtRunTime = true;
    std::vector<TSimpleCond*> seen;
    // Returning false from the callback makes CollectQuestions return false, which tells the
    // caller to give up the run.
    EXPECT_FALSE(CollectQuestions(e.q, [&](const std::vector<TSimpleCond*>& asked) {
        seen = asked;
        return false; // the user cancelled
    }));
    // The conditions come in the query's order, and the one on "X", which is not asked, is left
    // out.
    EXPECT_EQ(seen, (std::vector<TSimpleCond*>{&a, &b}));
    // The answers written into the values reach the statement.
    EXPECT_TRUE(CollectQuestions(e.q, [&](const std::vector<TSimpleCond*>& asked) {
        // The pointers lead to the query's own conditions, so writing Value1 here is how an answer
        // gets into the SQL. The positions in asked follow the order checked above.
        asked[0]->Value1 = "30";
        asked[1]->Value1 = "DU";
        return true;
    }));
    // Conditions[1] is the block of NOM, as DUREE was given its condition first. It joins the
    // fixed value and the answered one with AND.
    EXPECT_EQ(e.q.Conditions[1]->SqlText(false).toStdString(), "(DEFUNT.NOM LIKE '%X%' AND DEFUNT.NOM LIKE 'DU%')");
}

// Checks one resolved name of each kind. ForDisplay gives what the user reads, ForData what is
// handed on as data, and PickListSql the statement that lists the values to choose from.
TEST(ResolvedNames, ValuesAndPickLists) {
    Env e;
    const TCommObj sexe = e.q.Resolve(e.param.FindInformation("SEXECODE"));
    EXPECT_EQ(sexe.CodeOfLabel(QString::fromUtf8("Féminin")), "F");
    EXPECT_EQ(sexe.ForDisplay("M"), "Masculin");
    // A code without a label is shown as it is, so unexpected data stays visible.
    EXPECT_EQ(sexe.ForDisplay("X"), "X");
    // The second argument chooses between the label (true) and the stored code (false).
    EXPECT_EQ(sexe.ForData("F", true), QString::fromUtf8("Féminin"));
    EXPECT_EQ(sexe.ForData("F", false), "F");
    EXPECT_EQ(sexe.DataTypeLetter(), 'C');
    QStringList labels;
    sexe.Labels(labels);
    EXPECT_EQ(labels, QStringList({"Masculin", QString::fromUtf8("Féminin")}));
    EXPECT_EQ(sexe.PickListSql(), "Select distinct SEXE From DEFUNT order by SEXE");

    const TCommObj dtxt = e.q.Resolve(e.param.FindInformation("DTXT"));
    // The digits are cut by position, year, month then day, and put back as day/month/year without
    // a look at the calendar: 2010, 13, 05 gives 05/13/2010.
    EXPECT_EQ(dtxt.ForDisplay("20101305"), "05/13/2010"); // no such month: the digits kept
    EXPECT_EQ(dtxt.ForDisplay("01/01/2000"), "01/01/2000"); // a value typed in the user's form
    EXPECT_EQ(dtxt.ForData("20100305", false), "05/03/2010");
    EXPECT_EQ(dtxt.DataTypeLetter(), 'D');
    const TCommObj heure = e.q.Resolve(e.param.FindInformation("HEURE"));
    EXPECT_EQ(heure.ForDisplay("0930"), "09:30");
    // For data the blanks are trimmed but no colon is put in, unlike the time shown to the user on
    // the line above.
    EXPECT_EQ(heure.ForData(" 0930 ", false), "0930");
    EXPECT_EQ(heure.DataTypeLetter(), 'H');
    EXPECT_EQ(e.q.Resolve(e.param.FindInformation("DUREE")).DataTypeLetter(), 'N');
    // A column of a true date type gives 'C' here; 'D' is what the date held as text gave above.
    EXPECT_EQ(e.q.Resolve(e.param.FindInformation("DATE_DECES")).DataTypeLetter(), 'C');

    // An alias lists from its real table; a function over the tables its expression names.
    EXPECT_EQ(e.q.Resolve(e.param.FindInformation("NOM_CONJOINT")).PickListSql(),
              "Select distinct NOM From DEFUNT order by NOM");
    EXPECT_EQ(e.q.Resolve(e.param.FindInformation("NOM_COMPLET")).PickListSql(),
              "Select distinct DEFUNT.NOM + ' ' + DEFUNT.PRENOM From DEFUNT order by DEFUNT.NOM + ' ' + DEFUNT.PRENOM");
    // A constant has a statement of its own, and that statement is what its list runs.
    EXPECT_EQ(e.q.Resolve(TSourceRef{TSourceKind::Constant, e.param.FindConstant("DERNIER")}).PickListSql(),
              "SELECT MAX(DATE_DECES) FROM DEFUNT");
}

// Items are written under numbered keys in the order they were added, 8 before 5, each followed by
// its checked state as -1 or 0. On reading, each id is looked up in the loaded queries, and one
// that is not found is dropped with a message.
TEST(Collections, TextRoundTripAndLostQueries) {
    std::vector<std::unique_ptr<TBaseInfo>> queries;
    for (int id : {5, 8}) {
        queries.push_back(std::make_unique<TBaseInfo>());
        queries.back()->Id = id;
    }
    TCollectionStruct c;
    c.ImpMode = 2;
    c.Distinct = false;
    c.Add(8, false);
    c.Add(5, true);
    const QByteArray text = WriteCollectionText(c);
    EXPECT_EQ(rtl::fromCp1252(text), QString::fromUtf8("[Général]\r\nFormatVer=1\r\nImpMode=2\r\nDistinct=0\r\n"
                                                       "MaxResult=0\r\n[Requêtes]\r\n000=8") +
                                         QChar(0xA7) + "0\r\n001=5" + QChar(0xA7) + "-1\r\n");
    TCollectionStruct back;
    ReadCollectionText(text, queries, back);
    EXPECT_EQ(back.ImpMode, 2);
    EXPECT_FALSE(back.Distinct);
    ASSERT_EQ(back.Items.size(), 2u);
    EXPECT_EQ(back.Items[0].QueryId, 8);
    EXPECT_FALSE(back.Items[0].Checked);

    LastMessages().clear();
    // Read into the object that already holds two items: the size of 1 afterwards shows that they
    // are replaced, not added to. Query 5, stored under 001, moves up to the first place because
    // 17 is dropped.
    ReadCollectionText(rtl::toCp1252(QString::fromUtf8("[Général]\r\nFormatVer=1\r\n[Requêtes]\r\n000=17") + QChar(0xA7) +
                                     "-1\r\n001=5\r\n"),
                       queries, back);
    ASSERT_EQ(back.Items.size(), 1u);
    EXPECT_EQ(back.Items[0].QueryId, 5);
    EXPECT_TRUE(back.Items[0].Checked); // no second field
    EXPECT_EQ(LastMessages(), QStringList({QString::fromUtf8(": La requête ID 17 n'existe plus")}));
}

// Checks that a chart's settings survive being written as key lines and read back, and which sets
// of lines are refused.
TEST(ChartKeys, ReadWriteAndComplete) {
    TGraphInfo pyramid;
    pyramid.TypeGraph = TGraphInfo::kPyramid;
    pyramid.Title = "Pyramide des âges";
    pyramid.IDData = "0000";
    pyramid.IDValue = "0001";
    // With the data and value fields alone a pyramid is not complete; it becomes so once the field
    // that splits the data and the list of ranges are set as well.
    EXPECT_FALSE(pyramid.IsComplete());
    pyramid.IDRepart = "0002";
    pyramid.RangeList = "0,17,18,120";
    pyramid.ShowValue = true;
    EXPECT_TRUE(pyramid.IsComplete());
    const QStringList keys = pyramid.WriteKeys();
    EXPECT_EQ(keys.mid(0, 5), QStringList({"TypeGraph=8", QString::fromUtf8("Titre=Pyramide des âges"),
                                           "ChartHeight=100", "ChartWidth=100", "IDData=0000"}));
    EXPECT_EQ(keys.size(), 22);
    TGraphInfo back;
    ASSERT_TRUE(back.ReadKeys(keys));
    // Comparing the rewritten lines covers each written setting at once, with no need to compare
    // member by member.
    EXPECT_EQ(back.WriteKeys(), keys);

    // No lines at all is accepted and means there is no chart. Once there are lines, the kind is
    // required, a bar chart also needs its NbGraph, and a boolean has to be a number such as -1 or
    // 0: "oui" makes the whole read fail.
    struct Case {
        const char* name;
        QStringList lines;
        bool ok;
    } cases[] = {
        {"no section", {}, true},
        {"no kind", {"Titre=x"}, false},
        {"bar chart", {"TypeGraph=1", "IDAbs=0000", "IDVal=0001", "NbGraph=5", "ShowLegend=-1", "Is3D=0", "AffNumPage=0"}, true},
        {"missing count", {"TypeGraph=1", "IDAbs=0000", "IDVal=0001", "ShowLegend=-1", "Is3D=0", "AffNumPage=0"}, false},
        {"bad boolean", {"TypeGraph=1", "NbGraph=5", "ShowLegend=oui", "Is3D=0", "AffNumPage=0"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TGraphInfo g;
        // A leftover from an earlier chart. It must be gone even when the read fails, so that old
        // field ids do not mix with new settings.
        g.IDAbs = "old";
        EXPECT_EQ(g.ReadKeys(c.lines), c.ok);
        EXPECT_NE(g.IDAbs, "old"); // the ids are cleared first
    }
}

// The operators offered depend on the kind of value and not on the column type alone: a date held
// as text gets the same list as a true date.
TEST(ResolvedNames, OperatorsPerKindOfField) {
    Env e;
    auto labels = [&](const char* name) { return OperatorLabels(e.q.Resolve(e.param.FindInformation(name))); };
    EXPECT_EQ(labels("NOM").size(), 15);
    EXPECT_EQ(labels("SEXECODE"), labels("NOM")); // coded texts take the text operators
    EXPECT_EQ(labels("DUREE"),
              QString::fromUtf8("est égal à,est différent de,est supérieur à,est supérieur ou égal à,est inférieur à,"
                                "est inférieur ou égal à,est compris entre,est vide,n'est pas vide")
                  .split(','));
    EXPECT_EQ(labels("DTXT"), labels("DATE_DECES"));
    // The labels agree in gender with the kind of value, "égale" for a time or a date and "égal"
    // for a text or a number, so code that looks for an operator by its label must use the right
    // form.
    EXPECT_EQ(labels("HEURE").first(), QString::fromUtf8("est égale à"));
    EXPECT_EQ(labels("HEURE").size(), 9);
    // The first label is empty and stands for no sort.
    EXPECT_EQ(SortLabels().join(','), QString::fromUtf8(",Croissant,Décroissant"));
    EXPECT_EQ(OperationLabels().size(), 7);

    auto& a = e.q.AddField(e.param.FindInformation("NOM"));
    auto& b = e.q.AddField(e.param.FindInformation("PRENOM"));
    b.Shown = false;
    auto& c = e.q.AddField(e.param.FindInformation("DUREE"));
    addCondition(e.q, a, "contient", "X");
    // ShownField counts shown fields only: NOM is 0 and DUREE is 1, as the hidden PRENOM is
    // skipped. Past the last one it returns null, which a caller has to expect.
    EXPECT_EQ(e.q.ShownField(1), &c);
    EXPECT_EQ(e.q.ShownField(2), nullptr);
    // These positions are those of the full list, hidden fields included, so DUREE is 2 here
    // although it was 1 for ShownField.
    e.q.ExchangeFields(0, 2);
    EXPECT_EQ(e.q.Fields[0].get(), &c);
    EXPECT_EQ(e.q.Conditions[0]->Field, &a); // the block follows its field
}

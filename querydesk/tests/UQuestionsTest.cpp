// The questions form: inputs per field type, answers into the conditions, criteria records.
#include "QuerydeskFixture.h"
#include "FrdDate.h"
#include "UFonctEtat.h"
#include "UQuestions.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace querydesk;

namespace {
struct Query {
    Query() : param(catalogue) {
        test::fillCatalogue(catalogue);
        param.LoadFromText(test::dictionaryText());
    }
    TTableList catalogue{ado::tbSQLite, nullptr};
    TParamStruct param;
};
} // namespace

TEST(Questions, InputsAnswersAndCriteria) {
    Query fx;
    TReqStruct q(fx.param, ado::tbSQLite);
    auto& deces = q.AddField(fx.param.FindInformation("DATE_DECES"));
    auto& sexe = q.AddField(fx.param.FindInformation("SEXECODE"));
    auto& nom = q.AddField(fx.param.FindInformation("NOM"));
    TSimpleCond& between = test::addCondition(q, deces, "est comprise entre", "", "");
    between.AskAtRunTime = true;
    TSimpleCond& coded = test::addCondition(q, sexe, "est égal à", "");
    coded.AskAtRunTime = true;
    coded.Question = "Quel sexe ?";
    TSimpleCond& text = test::addCondition(q, nom, "est égal à", "");
    text.AskAtRunTime = true;
    TSimpleCond& again = test::addCondition(q, nom, "est égal à", "");
    again.AskAtRunTime = true;
    EXPECT_EQ(QuestionConditions(q).size(), 4u);

    TReportgen reportgen(QStringLiteral("/nonexistent/reportgen.so"));
    TFQuestions form(&reportgen, nullptr);
    for (TSimpleCond* c : QuestionConditions(q))
        form.AddQuestion(*c);
    ASSERT_EQ(form.QuestionCount(), 4);
    form.show();
    form.adjustSize();
    QCoreApplication::processEvents();
    EXPECT_FALSE(form.Bt_Cancel->isVisible());

    // A date range: two date edits on one line, both today.
    TQuestion* d = form.Questions[0];
    ASSERT_EQ(d->Input, TQuestion::TInput::Date);
    ASSERT_NE(d->Input2, nullptr);
    EXPECT_EQ(d->Input1->y(), d->Input2->y());
    EXPECT_GT(d->Input2->x(), d->Input1->x());
    EXPECT_EQ(static_cast<TFrdDate*>(d->Input1)->Date(), QDate::currentDate());
    EXPECT_EQ(static_cast<TFrdDate*>(d->Input2)->Date(), QDate::currentDate());
    static_cast<TFrdDate*>(d->Input1)->SetDate(QDate(2020, 1, 1));
    static_cast<TFrdDate*>(d->Input2)->SetDate(QDate(2020, 12, 31));

    // A coded list: the labels and an empty item; the label chosen hands back its code.
    TQuestion* c = form.Questions[1];
    ASSERT_EQ(c->Input, TQuestion::TInput::List);
    auto* combo = static_cast<QComboBox*>(c->Input1);
    EXPECT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->itemText(2), "");
    EXPECT_TRUE(c->Lib_Question->isVisible());
    EXPECT_FALSE(c->Cb_Operateur->isEnabled());
    combo->setCurrentIndex(combo->findText("Féminin"));

    // Two questions with the same answers add their criteria once.
    QTest::keyClicks(static_cast<QLineEdit*>(form.Questions[2]->Input1), "DUPONT");
    QTest::keyClicks(static_cast<QLineEdit*>(form.Questions[3]->Input1), "DUPONT");
    EXPECT_FALSE(form.Questions[2]->Lib_Question->isVisible());

    QTest::mouseClick(form.Bt_Ok, Qt::LeftButton);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(between.Value1, "01/01/2020");
    EXPECT_EQ(between.Value2, "31/12/2020");
    EXPECT_EQ(coded.Value1, "F");
    EXPECT_EQ(text.Value1, "DUPONT");
    const QString sexeLabel = q.DisplayLabel(sexe), nomLabel = q.DisplayLabel(nom);
    const QStringList& r = reportgen.Records;
    EXPECT_TRUE(r.contains("([[Critères de recherche " + sexeLabel + ":Valeur 1@#@C@#@Féminin]])"));
    EXPECT_TRUE(r.contains("([[Critères de recherche " + sexeLabel + ":Texte@#@C@#@" + sexeLabel +
                           " est égal à Féminin]])"));
    EXPECT_TRUE(r.contains("([[Critères de recherche " + q.DisplayLabel(deces) +
                           ":Valeur 2@#@D@#@31/12/2020]])"));
    EXPECT_EQ(r.filter("Critères de recherche " + nomLabel + ":").size(), 3);
}

TEST(Questions, CancelLeavesConditionsAndNoQuestionShowsNothing) {
    Query fx;
    TReqStruct q(fx.param, ado::tbSQLite);
    auto& nom = q.AddField(fx.param.FindInformation("NOM"));
    int shown = 0;
    auto ask = [&](const std::vector<TSimpleCond*>&) { ++shown; return false; };
    EXPECT_TRUE(CollectQuestions(q, ask));
    EXPECT_EQ(shown, 0);
    TSimpleCond& c = test::addCondition(q, nom, "est égal à", "AVANT");
    c.AskAtRunTime = true;
    TFQuestions form(nullptr, nullptr);
    form.AddQuestion(c);
    QTest::keyClicks(static_cast<QLineEdit*>(form.Questions[0]->Input1), "APRES");
    form.reject();
    EXPECT_EQ(c.Value1, "AVANT");
}

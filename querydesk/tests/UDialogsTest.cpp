/*
 * Drives the query editor's dialogs through their public widgets and methods and checks what they
 * leave in the query. Each test builds a small query in memory, opens a dialog on it, then plays
 * the user: it sets a control, calls the method behind a button or sends key and mouse events. The
 * condition editor collects conditions in a started group, and only validating that group moves it
 * into the query's block. The order dialog, by contrast, writes to the query at each move. Message
 * boxes are answered by a scripted responder, which has to be in place before the action that
 * asks.
 */
#include "Dialogs.h"
#include "FrdDate.h"
#include "QuerydeskFixture.h"
#include "UCondNiv3.h"
#include "UGenDate.h"
#include "USelChamp.h"
#include "UTreeFunc.h"
#include "UTri.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>
#include <QScrollBar>
#include <gtest/gtest.h>

using namespace querydesk;
using namespace querydesk::test;

namespace {
// The members are built in the order they refer to one another: catalogue, dictionary, query. The
// query owns the fields and conditions that the dialogs point to, so a Model must outlive the
// dialogs opened on it, as it does when declared first.
struct Model {
    TTableList catalogue{ado::tbSQLite};
    TParamStruct param{catalogue};
    TReqStruct query{param, ado::tbSQLite};
    Model() {
        fillCatalogue(catalogue);
        param.LoadFromText(dictionaryText());
        param.LoadConstantsText(constantsText());
        query.Level = 3;
    }
    TReqChampInfo& add(const char* name) { return query.AddField(param.FindInformation(name)); }
};
} // namespace

// One editor is taken through a chain of steps, each starting from the state the last one left, so
// moving or removing a step changes the counts expected further down.
TEST(ConditionEditor, StoredLines) {
    Model m;
    TReqChampInfo& nom = m.add("NOM");
    TCondBlock& block = m.query.AddCondition(&nom);
    TF_CondNiv3 ed(m.query, block, nullptr);
    ed.InitChamp(&nom, 1, true);
    EXPECT_EQ(ed.Lib_Champ->text(), "Défunt:Nom");
    EXPECT_EQ(ed.CB_Operateur->count(), 15);
    EXPECT_EQ(ed.ShownControl(0), ed.Ed_Txt[0]);

    // An empty text is stored as two quotes.
    ed.AddCondition();
    ASSERT_NE(ed.CurrentGroup, nullptr);
    EXPECT_EQ(ed.CurrentGroup->Conditions.back()->Value1, "''");
    EXPECT_TRUE(block.Lists.empty()) << "a started group joins the set only when validated";
    // A constant in place of the value.
    ed.Constant1 = m.param.FindConstant("DERNIER");
    ed.AddCondition();
    EXPECT_EQ(ed.CurrentGroup->Conditions.back()->Value1, QString(QChar(0xA4)) + "DERNIER");
    // The constant would otherwise go on standing in for the value of the conditions added next.
    ed.Constant1 = nullptr;
    // "est vide": no value control, no toggle, no value stored.
    ed.CB_Operateur->setCurrentIndex(ed.CB_Operateur->count() - 2);
    // With the 15 operators of a text field, count() - 2 is index 13, the last but one.
    // ToggleRoutine then fits the value controls and the question button to the chosen operator,
    // so the checks come after it.
    ed.ToggleRoutine();
    EXPECT_EQ(ed.ShownControl(0), nullptr);
    EXPECT_FALSE(ed.Bt_Question->isVisibleTo(&ed));
    ed.AddCondition();
    EXPECT_TRUE(ed.CurrentGroup->Conditions.back()->Value1.isEmpty());
    // Asked at run time: the question, no value.
    ed.CB_Operateur->setCurrentIndex(0);
    ed.Bt_Question->setChecked(true);
    ed.ToggleRoutine();
    ed.Memo_Question->setPlainText("Quel nom ?");
    // A value is typed on purpose although the condition is asked at run time: what is stored must
    // be the question, with the value left empty.
    ed.Ed_Txt[0]->setText("DUPONT");
    ed.AddCondition();
    EXPECT_TRUE(ed.CurrentGroup->Conditions.back()->AskAtRunTime);
    EXPECT_EQ(ed.CurrentGroup->Conditions.back()->Question, "Quel nom ?");
    EXPECT_TRUE(ed.CurrentGroup->Conditions.back()->Value1.isEmpty());
    // One line for each condition added so far: the empty text, the constant, "est vide" and the
    // question.
    EXPECT_EQ(ed.ListBoxCond->count(), 4);

    // Validated twice, the group is in the set once.
    TListCond* group = ed.CurrentGroup;
    ed.ValidateGroup();
    ed.ValidateGroup();
    ASSERT_EQ(block.Lists.size(), 1u);
    // The set holds the very object that was being edited, not a copy, so the pointer kept in
    // group stays good for the comparisons further down.
    EXPECT_EQ(block.Lists[0].get(), group);
    EXPECT_EQ(ed.ListBoxGroupe->count(), 1);
    EXPECT_EQ(ed.Bt_Groupe->text(), "Ajouter");
    // The group's line, longer than its list, is reached by scrolling sideways: none is cut.
    ed.resize(420, ed.height());
    // The list has to be shown and its events processed before its scroll range is worked out.
    ed.show();
    QApplication::processEvents();
    EXPECT_GT(ed.ListBoxGroupe->horizontalScrollBar()->maximum(), 0);
    ed.hide();

    // A second group of one condition; deleting that condition drops only its group.
    ed.Bt_Question->setChecked(false);
    ed.ToggleRoutine();
    ed.Ed_Txt[0]->setText("MARTIN");
    ed.AddCondition();
    ed.ValidateGroup();
    ASSERT_EQ(block.Lists.size(), 2u);
    // Groups are numbered from 0, so 1 is the MARTIN group. Clicking it also selects its
    // condition, which is the one RemoveCondition takes out; the group, now empty, leaves the set
    // with it.
    ed.GroupClicked(1);
    EXPECT_EQ(ed.Bt_Groupe->text(), "Modifier");
    ASSERT_NE(ed.Selected, nullptr);
    EXPECT_EQ(ed.Selected->Value1, "MARTIN");
    ed.RemoveCondition();
    ASSERT_EQ(block.Lists.size(), 1u);
    EXPECT_EQ(block.Lists[0].get(), group);
    EXPECT_EQ(ed.ListBoxGroupe->count(), 1);
    EXPECT_EQ(ed.CurrentGroup, group) << "the first remaining group is selected";

    // Quit copies Link into the block's connector. No question comes up here, as no started group
    // is waiting.
    ed.Link = 0;
    ed.Quit();
    EXPECT_EQ(block.Connector, 0);
}

// A group started with the upper Ajouter and not added with the lower one: Quitter and Escape
// ask first; Oui adds it, Non drops it, Annuler stays in the editor.
TEST(ConditionEditor, QuittingAsksBeforeDroppingAStartedGroup) {
    // A new model and editor for each answer, because each answer leaves the block and the window
    // in a different state.
    for (int answer : {dialogs::mrYes, dialogs::mrNo, dialogs::mrCancel}) {
        SCOPED_TRACE(answer);
        Model m;
        TReqChampInfo& nom = m.add("NOM");
        TCondBlock& block = m.query.AddCondition(&nom);
        TF_CondNiv3 ed(m.query, block, nullptr);
        ed.InitChamp(&nom, 1, true);
        ed.Ed_Txt[0]->setText("DUPONT");
        ed.AddCondition();
        dialogs::ScriptedResponder answers;
        dialogs::ScopedResponder scope(&answers);
        // The answer is queued before the key is sent, since the question is put and answered
        // while keyClick is still running.
        answers.push(answer);
        ed.show();
        QTest::keyClick(&ed, Qt::Key_Escape);
        // ASSERT rather than EXPECT, because the next line reads shown()[0].
        ASSERT_EQ(answers.shown().size(), 1);
        EXPECT_TRUE(answers.shown()[0].text.contains("n'a pas été ajouté"));
        EXPECT_EQ(block.Lists.size(), answer == dialogs::mrYes ? 1u : 0u);
        EXPECT_EQ(ed.isVisible(), answer == dialogs::mrCancel);
        // Nothing pending any more (or nothing started): no question.
        if (answer == dialogs::mrYes) {
            // No second answer is queued; the count staying at 1 shows that quitting again asks
            // nothing once the group has been added.
            ed.Quit();
            EXPECT_EQ(answers.shown().size(), 1);
        }
    }
}

// The run-time question takes a click where it stands, and Tab leaves it without typing a tab.
TEST(ConditionEditor, TheQuestionTakesClicksAndTabLeavesIt) {
    Model m;
    TReqChampInfo& nom = m.add("NOM");
    TCondBlock& block = m.query.AddCondition(&nom);
    TF_CondNiv3 ed(m.query, block, nullptr);
    ed.InitChamp(&nom, 1, true);
    ed.show();
    ed.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&ed));
    // Keyboard focus is given only in an active window, so without this wait the hasFocus checks
    // could fail for reasons foreign to the editor.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&ed));
    ed.Bt_Question->click();
    ASSERT_TRUE(ed.Memo_Question->isVisible());
    QWidget* area = ed.Memo_Question->viewport();
    const QPoint centre = area->rect().center();
    // childAt returns the topmost child at that point. It must be the text area or something
    // inside the question, which shows that no other control lies over it and takes the click.
    QWidget* hit = ed.childAt(area->mapTo(&ed, centre));
    EXPECT_TRUE(hit == area || ed.Memo_Question->isAncestorOf(hit))
        << (hit ? hit->metaObject()->className() : "nothing");
    // The click goes to the viewport because that is the widget of a QPlainTextEdit that receives
    // mouse events over the text.
    QTest::mouseClick(area, Qt::LeftButton, {}, centre);
    EXPECT_TRUE(ed.Memo_Question->hasFocus());
    QTest::keyClicks(ed.Memo_Question, "Quel nom ?");
    QTest::keyClick(ed.Memo_Question, Qt::Key_Tab);
    EXPECT_EQ(ed.Memo_Question->toPlainText(), "Quel nom ?");
    EXPECT_FALSE(ed.Memo_Question->hasFocus());
}

// Follows a relative date from the generator to the stored condition. The spec has its period flag
// at -1 and 2 weeks at its end, so the editor moves by itself to the interval operator, index 6,
// and replaces the date controls with read texts. The condition keeps the spec itself, so the
// dates can be worked out again on another day.
TEST(ConditionEditor, RelativeDateWithAPeriodChoosesTheInterval) {
    Model m;
    TReqChampInfo& deces = m.add("DATE_DECES");
    TCondBlock& block = m.query.AddCondition(&deces);
    TF_CondNiv3 ed(m.query, block, nullptr);
    ed.InitChamp(&deces, 1, true);
    EXPECT_EQ(ed.CB_Operateur->count(), 9);
    EXPECT_TRUE(ed.Bt_GenDate->isVisibleTo(&ed));
    EXPECT_EQ(ed.ShownControl(0), ed.Ed_Date[0]);
    TF_GenDate gen;
    gen.ChargeExpression("3|0|-1|0|0|-1|0|0|0|2");
    gen.Valider();
    ed.ApplyRelative(gen.ResultSpec, gen.ResultFirst, gen.ResultPeriod, gen.ResultPeriodFlag);
    EXPECT_EQ(ed.CB_Operateur->currentIndex(), 6);
    EXPECT_EQ(ed.CB_Operateur->currentText(), "est comprise entre");
    EXPECT_EQ(ed.ShownControl(0), ed.Ed_DtTxt[0]);
    EXPECT_EQ(ed.Ed_DtTxt[0]->text(), "[Début du mois]  -1 mois");
    EXPECT_EQ(ed.Ed_DtTxt[1]->text(), "Période de 2 semaines");
    ed.AddCondition();
    const TSimpleCond& c = *ed.CurrentGroup->Conditions.back();
    EXPECT_TRUE(c.IsRelative);
    EXPECT_EQ(c.RelativeSpec, "3|0|-1|0|0|-1|0|0|0|2");
}

// Each spec must come back unchanged from the dialog, and its texts name only the parts that are
// not zero. In the last case -2 years and +1 week move the start, and -31 days with 12 months make
// the period. With the flag at 0 the period text stays at its bare beginning, "Période de".
TEST(RelativeDate, TextsAndPreview) {
    struct Case {
        const char* spec;
        const char* first;
        const char* period;
        bool withPeriod;
    } cases[] = {
        {"0|0|0|0|0|0|0|0|0|0", "[Date du jour]", "Période de", false},
        {"0|3|-1|0|0|0|0|0|0|0", "[Date du jour] +3 jours -1 mois", "Période de", false},
        {"6|1|0|0|0|-1|0|0|0|2", "[Fin de l'année]  +1 jour", "Période de 2 semaines", true},
        {"5|0|0|-2|1|-1|-31|12|0|0", "[Début de l'année]  -2 années +1 semaine", "Période de -31 jours 12 mois", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spec);
        TF_GenDate gen;
        ASSERT_TRUE(gen.ChargeExpression(c.spec));
        gen.Valider();
        EXPECT_EQ(gen.ResultSpec, c.spec);
        EXPECT_EQ(gen.ResultFirst, c.first);
        EXPECT_EQ(gen.ResultPeriod, c.period);
        EXPECT_EQ(gen.ResultPeriodFlag, c.withPeriod);
    }
    TF_GenDate gen;
    EXPECT_FALSE(gen.ChargeExpression("x|1|0|0|0|0|0|0|0|0"));
    // Code 0 previews from the dialog's date; a period of nothing ends on the first date.
    gen.ChargeExpression("0|1|1|0|0|-1|0|0|0|0");
    // One day and one month from 31/01/2024 give 01/03/2024 whichever is added first: 1 February
    // plus a month, or 29 February plus a day. The flag is set but the period is all zeros, so
    // both ends of the preview are the same day.
    gen.Ed_Date->SetDate(QDate(2024, 1, 31));
    EXPECT_EQ(gen.Lib_Apercu->text(), "Du 01/03/2024 au 01/03/2024");
    const QDate wednesday(2024, 5, 15);
    // Codes 1 and 2 are the two ends of a week running from Monday to Sunday: Wednesday 15 May
    // gives the 13th and the 19th. Code 4 is the end of the month, the 29th in February of a leap
    // year.
    EXPECT_EQ(RelativeStart(1, wednesday), QDate(2024, 5, 13));
    EXPECT_EQ(RelativeStart(2, wednesday), QDate(2024, 5, 19));
    EXPECT_EQ(RelativeStart(4, QDate(2024, 2, 10)), QDate(2024, 2, 29));
}

TEST(OrderAndPicker, SwapInPlaceAndFolderNodes) {
    Model m;
    TReqChampInfo& a = m.add("NOM");
    TReqChampInfo& b = m.add("DUREE");
    b.Operation = "Somme";
    m.query.SortOrder = {&a, &b};
    TF_Tri order(m.query, true);
    order.ChargeOrdre("TRI");
    EXPECT_EQ(order.Lib_Titre->text(), "Ordre de tri");
    EXPECT_EQ(order.ListBox1->item(1)->text(), "Concession:Durée (Somme)");
    order.ListBox1->setCurrentRow(0);
    order.Move(-1); // the first row does not go up
    order.Move(1);
    // The dialog has no copy of its own: the move has already changed the query's SortOrder, which
    // is why leaving with reject does not undo it.
    EXPECT_EQ(m.query.SortOrder[0], &b);
    order.reject(); // quitting keeps the swap
    EXPECT_EQ(m.query.SortOrder[0], &b);
    TF_Tri shown(m.query, false);
    EXPECT_TRUE(shown.Bt_Up->isHidden());

    TF_SelChamp picker(m.query);
    picker.Remplir(false, {}, 0);
    QTreeWidgetItem* folder = FindChild(picker.TreeView1, nullptr, "Défunt");
    ASSERT_NE(folder, nullptr);
    picker.TreeView1->setCurrentItem(folder);
    picker.Selectionner();
    // A folder is not a field, so choosing it does not accept the dialog, and the same picker can
    // be used for the next choice.
    EXPECT_EQ(picker.result(), QDialog::Rejected);
    picker.TreeView1->setCurrentItem(folder->child(0));
    picker.Selectionner();
    EXPECT_EQ(picker.PickedField, &a);
    TF_SelChamp constants(m.query);
    // The first argument asks for the constants instead of the fields; they stand at the top
    // level, shown by their label and in red.
    constants.Remplir(true, "D", 0);
    EXPECT_TRUE(constants.Bt_Supprimer->isVisibleTo(&constants));
    ASSERT_EQ(constants.TreeView1->topLevelItemCount(), 1);
    EXPECT_EQ(constants.TreeView1->topLevelItem(0)->text(0), "Dernier décès");
    EXPECT_EQ(constants.TreeView1->topLevelItem(0)->foreground(0).color(), QColor(255, 0, 0));
}

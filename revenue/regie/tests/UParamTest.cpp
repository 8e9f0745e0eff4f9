// The options window: offices added, changed and deleted, the design switch and slip orders.
#include "RegieFixture.h"
#include "UMain.h"
#include "UParam.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace regie;

// Works the options window through its widgets, by clicks, typing and row selection, and then
// reads the tables directly to see what was stored. Messages shown to the user collect in answers,
// and a reply pushed there answers the next question. The window and the main window share the
// same office objects, so a change made in one must show in the other.
class RegieOptions : public RegieFixture {
protected:
    // Gives "?" when the query fails or finds no row. Converted to a number that becomes 0, so
    // numeric checks through this method should expect something other than 0. Trimming removes
    // the padding of fixed-width columns.
    QString text(const QString& sql) {
        database::TRequete q(*cnx);
        q.SetSql(sql);
        return q.Execute() && !q.Eof() ? q.FieldValueAt(0).toString().trimmed() : QStringLiteral("?");
    }
};

INSTANTIATE_TEST_SUITE_P(Engines, RegieOptions, KALMORA_ENGINES);

TEST_P(RegieOptions, AddReplaceAndRefuseABlankLabel) {
    // The cents are there to be hidden by the window, which shows whole euros; the checks on
    // replacing depend on them.
    exec("UPDATE RG_ZUZOV SET MAXBORD_CHQ_R = 150.50, MAXENC_ESP_R = 80.25");
    TFMain main;
    main.LoadRegies();
    main.show();
    QTest::mouseClick(main.bt_options, Qt::LeftButton);
    TFParam* w = main.OptionsWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(main.lb_Title->text(), "OPTIONS");
    ASSERT_EQ(w->sg_Regies->rowCount(), 1);
    EXPECT_EQ(w->sg_Regies->item(0, 4)->text(), "Régisseur principal");

    // Only digits reach the number fields.
    w->ed_RG_Bord_Esp->clear();
    // The sign, comma and point are dropped one by one and the digits kept, which leaves 1, 5 and
    // 0.
    QTest::keyClicks(w->ed_RG_Bord_Esp, "-1,5.0");
    EXPECT_EQ(w->ed_RG_Bord_Esp->text(), "150");

    // A label of spaces counts as blank: one message, and no row added.
    w->ed_RG_Lib->setText("   ");
    QTest::mouseClick(w->bt_RG_Add, Qt::LeftButton);
    EXPECT_EQ(answers.texts().value(0), "\r\n\r\nVeuillez saisir un libellé pour la régie");
    EXPECT_EQ(text("Select count(*) from RG_ZUZOV"), "1");

    w->ed_RG_Lib->setText("Annexe");
    w->ed_RG_Num->setText("R-02");
    w->cb_RG_Sgn->setCurrentIndex(1);
    w->ed_RG_MaxNb_Chq->setText("12");
    QTest::mouseClick(w->bt_RG_Add, Qt::LeftButton);
    ASSERT_EQ(w->sg_Regies->rowCount(), 2);
    // The 150 typed earlier is still in the field and is stored with the new office.
    EXPECT_EQ(text("Select MAXBORD_ESP_R from RG_ZUZOV where ID_R = 2").toDouble(), 150.0);
    // The stored value is the list index plus one: index 1 gives 2.
    EXPECT_EQ(text("Select SIGN_R from RG_ZUZOV where ID_R = 2").toInt(), 2);
    EXPECT_EQ(main.pm_Zuzov->actions().size(), 1); // offered from the next start

    // The first office: receipt numbering off keeps the last number, which is stored anyway.
    w->sg_Regies->setCurrentCell(0, 0);
    EXPECT_EQ(w->ed_RG_Lib->text(), "Zavid principale");
    EXPECT_TRUE(w->bt_RG_Replace->isEnabled());
    w->cb_RG_NBQuitAuto->setChecked(true);
    w->ed_RG_DerQuitNB->setText("41");
    w->cb_RG_NBQuitAuto->setChecked(false);
    EXPECT_FALSE(w->ed_RG_DerQuitNB->isEnabled());
    w->ed_RG_Princ->setText("Paul Guichet");
    QTest::mouseClick(w->bt_RG_Replace, Qt::LeftButton);
    EXPECT_EQ(text("Select DERNB_QUIT_R from RG_ZUZOV where ID_R = 1").toInt(), 41);
    EXPECT_EQ(text("Select REG_R from RG_ZUZOV where ID_R = 1"), "Paul Guichet");
    // Whole euros on screen: unchanged maxima keep their cents, a changed one takes the euros.
    EXPECT_EQ(text("Select MAXBORD_CHQ_R from RG_ZUZOV where ID_R = 1").toDouble(), 150.5);
    // The field showed 80 for the stored 80.25; 81 differs from what was shown, so it replaces the
    // amount, cents included.
    w->ed_RG_Enc_Esp->setText("81");
    QTest::mouseClick(w->bt_RG_Replace, Qt::LeftButton);
    EXPECT_EQ(text("Select MAXENC_ESP_R from RG_ZUZOV where ID_R = 1").toDouble(), 81.0);
    EXPECT_EQ(main.CurrentZuzov()->Principal, "Paul Guichet"); // the same object everywhere
    // Replacing with an empty label leaves the stored one as it was.
    w->ed_RG_Lib->clear();
    QTest::mouseClick(w->bt_RG_Replace, Qt::LeftButton);
    EXPECT_EQ(text("Select LIB_R from RG_ZUZOV where ID_R = 1"), "Zavid principale");
}

TEST_P(RegieOptions, DeleteRefusedWhenUsedAndTheSelectorMovesOn) {
    exec("INSERT INTO RG_ZUZOV (ID_R, NUM_R, LIB_R, SIGN_R) VALUES (2, 'R-02', 'Annexe', 1)");
    // This balance is what makes the second office count as used.
    exec("INSERT INTO RG_BALANCE (ID_BA, PERIODE_BA, MONTANT_BA, ID_R) VALUES (1, '201003', 0, 2)");
    TFMain main;
    main.LoadRegies();
    main.show();
    TFParam* w = main.OpenOptions();
    ASSERT_EQ(w->sg_Regies->rowCount(), 2);
    // The grid's order is not assumed: the row is found by its label, and 1 - annexe is the other
    // one.
    const int annexe = w->sg_Regies->item(0, 0)->text() == "Annexe" ? 0 : 1;

    w->sg_Regies->setCurrentCell(annexe, 0);
    QTest::mouseClick(w->bt_RG_Delete, Qt::LeftButton);
    EXPECT_EQ(answers.texts().value(0),
              "\r\n\r\nCette régie est utilisée, vous ne pouvez pas\r\nla supprimer.");
    EXPECT_EQ(text("Select count(*) from RG_ZUZOV"), "2");

    main.SelectZuzov(1);
    w->sg_Regies->setCurrentCell(1 - annexe, 0);
    answers.clear();
    // The first click is answered no and must change nothing; the second is answered yes.
    answers.push(dialogs::mrNo);
    QTest::mouseClick(w->bt_RG_Delete, Qt::LeftButton);
    EXPECT_EQ(text("Select count(*) from RG_ZUZOV"), "2");
    answers.push(dialogs::mrYes);
    QTest::mouseClick(w->bt_RG_Delete, Qt::LeftButton);
    EXPECT_TRUE(answers.texts().last().endsWith("la régie\r\nZavid principale ?"));
    EXPECT_EQ(text("Select count(*) from RG_ZUZOV"), "1");
    EXPECT_EQ(w->sg_Regies->rowCount(), 1);
    // The current office was the deleted one, so the main window must move to the one left instead
    // of keeping a pointer to a removed object.
    ASSERT_NE(main.CurrentZuzov(), nullptr);
    EXPECT_EQ(main.CurrentZuzov()->Key, 2);
    EXPECT_EQ(main.lb_Zuzov->text(), "Annexe");
    EXPECT_EQ(main.pm_Zuzov->actions().size(), 1);
}

TEST_P(RegieOptions, DesignSwitchAndOrders) {
    TFParam w;
    w.show();
    EXPECT_FALSE(w.cb_Conception->isChecked());
    w.cb_Conception->setChecked(true);
    EXPECT_TRUE(reference.Param.Design);
    // Choosing an order stores it at once, with no button to press, and the value is the list
    // index itself.
    w.cb_Tri_Esp->setCurrentIndex(4);
    w.cb_Tri_Chq->setCurrentIndex(7);
    EXPECT_EQ(text("Select VALEUR_P from RG_PARAM where CODE_P = 'BRD_TRI_ESP'"), "4");
    EXPECT_EQ(text("Select VALEUR_P from RG_PARAM where CODE_P = 'BRD_TRI_CHQ'"), "7");
    // Loading again shows that the 4 comes from the table and not from memory.
    reference.Param.Load();
    EXPECT_EQ(reference.Param.CashOrder, 4);
}

TEST_P(RegieOptions, NoOfficeAtAll) {
    exec("DELETE FROM RG_ZUZOV");
    // The list in memory has to be read again, since the row was deleted behind its back.
    reference.Regies.Load();
    TFParam w;
    w.show();
    EXPECT_EQ(w.sg_Regies->rowCount(), 0);
    EXPECT_TRUE(w.ed_RG_Lib->text().isEmpty());
    EXPECT_EQ(w.ed_RG_Enc_Esp->text(), "0");
    // With no office selected, both actions return without a message or a question.
    w.ReplaceClick();
    w.DeleteClick();
    EXPECT_TRUE(answers.texts().isEmpty());
}

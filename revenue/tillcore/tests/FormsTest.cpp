// The entry form and the bank form driven off screen on each engine.
#include "TillcoreFixture.h"

#include "QVDateEdit.h"
#include "QVNumericEdit.h"
#include "ReceiptLayout.h"
#include "UFenBanque.h"
#include "UPopup.h"
#include "UReportgen.h"
#include "USaisie.h"

#include "KalmoraGuiApp.h"

#include <QDir>
#include <QLibrary>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace tillcore;

// Starts the library for each test with fixed contents that the tests count on: two banks, two
// agents, two modes, two services and 200 € due for concession 7. Adding to these lists shifts the
// row numbers and counts expected further down.
class TillcoreForms : public TillcoreFixture {
protected:
    void SetUp() override {
        TillcoreFixture::SetUp();
        // A skip or a failed assertion leaves only the function it happens in, so the state is
        // asked for after each stage; going on would use a library that was not set up.
        if (IsSkipped() || HasFatalFailure())
            return;
        startLibrary();
        if (HasFatalFailure())
            return;
        // The table is emptied first so that exactly these two banks are left. Their keys also
        // settle the next one: the bank form test expects 902.
        exec("DELETE FROM RG_BANQUE;"
             "INSERT INTO RG_BANQUE (ID_BQ, CODE_BQ, NOM_BQ) VALUES (900, 1234, 'Banque du Lac');"
             "INSERT INTO RG_BANQUE (ID_BQ, CODE_BQ, NOM_BQ) VALUES (901, 77, 'Crédit des Monts')");
        Zuzov->LoadSettings();
        Zuzov->Agents.AddAgent(42, "Paul Agent", "Cimetière");
        Zuzov->Agents.AddAgent(43, "Lise Guichet", "État civil");
        Zuzov->Modes.AddMode("Chèque", 1);
        Zuzov->Modes.AddMode("Espèces", 2);
        Zuzov->Services << "Cimetière"
                        << "État civil";
        Zuzov->DefaultMode = "Espèces";
        load(200);
    }
    // The form is closed before the base class takes down what it works on.
    void TearDown() override {
        CloseSaisieForm();
        TillcoreFixture::TearDown();
    }
    // The argument is in whole euros and is turned into cents: 200 becomes 20000 and shows as
    // 200,00. Agent 42 and "M. Durand" are what the form offers for a new payment.
    void load(Cents due) {
        ASSERT_TRUE(Zuzov->Paiements.Load("CONCESSION", 7, "Renouvellement", "Concession 7",
                                          due * 100, 42, "M. Durand", "", ""));
    }
    // The form is created on the first call and reused afterwards, so a test can call this at any
    // point and get the same window in its present state.
    TFSaisie& form() {
        if (!FSaisie)
            FSaisie = new TFSaisie;
        FSaisie->show();
        return *FSaisie;
    }
    // The extra argument is one column and its value joined by an equals sign: "ID_BO=5" adds ",
    // ID_BO" to the columns and ", 5" to the values. The receipt number is made from the key, Q-1
    // for payment 1, so the régie's counter does not move.
    void pay(int id, const QString& extra = {}) {
        exec(QString("INSERT INTO RG_PAIEMENT (ID_P, DT_SAISIE_P, DT_PAIE_P, MONTANT_P, REF_P, "
                     "REF_TXT_P, REF_TYPE_P, ID_R, ID_M, QUITT_NUM_P%1) VALUES (%2, '20260301', "
                     "'20260301', 30, 7, 'Concession 7', 'CONCESSION', 1, 2, 'Q-%2'%3)")
                 .arg(extra.isEmpty() ? "" : ", " + extra.section('=', 0, 0))
                 .arg(id)
                 .arg(extra.isEmpty() ? "" : ", " + extra.section('=', 1)));
    }
    static void shoot(QWidget& w, const char* name) {
        // Pictures are saved only when the variable names a folder; an ordinary run writes none.
        const QByteArray folder = qgetenv("TILLCORE_SHOTS");
        if (!folder.isEmpty())
            w.grab().save(QString::fromLocal8Bit(folder) + "/" + name);
    }
};

TEST_P(TillcoreForms, ValidationRefusesInOrderThenSavesWithTheNextReceiptNumber) {
    TFSaisie& f = form();
    EXPECT_EQ(f.windowTitle(), "Encaissement Zavid : Régie des cimetières");
    EXPECT_FALSE(f.Editing());
    EXPECT_FALSE(f.Bt_PrintQuit->isEnabled()); // no payment yet
    EXPECT_TRUE(f.ch_AgentNom->text().isEmpty() || !f.ch_AgentNom->isEnabled());

    // A new payment is filled in from what was loaded: agent 42, the payer, the whole amount due
    // and the default mode. The number field shows a placeholder and is locked, since the régie
    // draws its numbers itself.
    f.Bt_NewClick();
    ASSERT_TRUE(f.Editing());
    EXPECT_EQ(f.ch_AgentNom->text(), "Paul Agent");
    EXPECT_EQ(f.ch_ChqTireur->text(), "M. Durand");
    EXPECT_EQ(f.ch_MontantPaiement->text(), "200,00");
    EXPECT_EQ(f.ch_NumQuittance->text(), "<Automatique>");
    EXPECT_FALSE(f.ch_NumQuittance->isEnabled());
    EXPECT_EQ(f.cb_ModeRglt->currentText(), "Espèces");

    // The slip of 20 March and the balance of 10 March will each close a period for régie 1. The
    // slip of 31 December belongs to régie 2 and must hold nothing back.
    exec("INSERT INTO RG_BORDEREAU (ID_BO, ID_R, NUM_BO, DT_BO) VALUES (1, 1, '1', '20260320');"
         "INSERT INTO RG_BALANCE (ID_BA, ID_R, DT_BA) VALUES (1, 1, '20260310');"
         "INSERT INTO RG_BORDEREAU (ID_BO, ID_R, NUM_BO, DT_BO) VALUES (2, 2, '1', '20261231')");
    struct Step {
        std::function<void()> change;
        QString message;
    };
    // Each step mends the previous fault and brings in the next, so the list also fixes the order
    // of the checks. A step expects exactly one message, and moving one breaks those that follow.
    const Step steps[] = {
        {[&] { f.ch_AgentMat->clear(); }, "Le matricule n'est pas renseigné."},
        {[&] {
             f.ch_AgentMat->setText("42");
             f.ch_AgentService->clear();
         },
         "Le service n'est pas renseigné."},
        {[&] {
             f.ch_AgentService->setText("Cimetière");
             f.ch_DatePaiement->clear();
         },
         "La date de saisie n'est pas renseignée."},
        {[&] {
             // The 5th already falls before the slip of the 20th, yet the message about slips
             // appears only two repairs later, because the amount and the mode are checked first.
             f.ch_DatePaiement->SetDateAsString("20260305");
             f.ch_MontantPaiement->clear();
         },
         "Le montant du paiement n'est pas renseignée."},
        {[&] { f.ch_MontantPaiement->setText("200,01"); },
         "Le montant total perçu est supérieur au montant dû."},
        {[&] {
             // 25,50 is within the 200,00 due, whereas 200,01 was one cent over it.
             f.ch_MontantPaiement->setText("25,50");
             f.cb_ModeRglt->setCurrentIndex(-1);
         },
         "Le mode de règlement n'est pas renseigné."},
        {[&] { f.cb_ModeRglt->setCurrentIndex(1); },
         "Il existe des bordereaux de remise de paiements ultérieur au 05/03/2026,\r\nCe paiement "
         "ferait parti d'un borderau qui est déjà transmis à la Trésorerie Générale"},
        {[&] {
             // With the slip gone, the 9th still falls before the balance of the 10th, so the next
             // check answers.
             f.ch_DatePaiement->SetDateAsString("20260309");
             exec("DELETE FROM RG_BORDEREAU WHERE ID_BO = 1");
         },
         "La balance des comptes est déjà cloturée pour cette période.\r\nImpossible d'enregistrer "
         "un paiement au09/03/2026\r\nCe paiement ferai parti d'un bordereau et d'une balance déjà "
         "emis."},
    };
    // The messages are cleared before each step so that the list holds only those of this save. A
    // refusal must leave the form in editing, or the entry typed so far would be lost.
    for (const Step& s : steps) {
        answers.clear();
        s.change();
        f.Bt_SaveClick();
        EXPECT_EQ(answers.texts(), QStringList{s.message});
        EXPECT_TRUE(f.Editing()) << s.message.toStdString();
    }
    answers.clear();
    // The 25th is later than the balance of régie 1, whose slip has been deleted, so every check
    // passes.
    f.ch_DatePaiement->SetDateAsString("20260325");
    f.Bt_SaveClick();
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join("|").toStdString();
    EXPECT_FALSE(f.Editing());
    ASSERT_EQ(Zuzov->Paiements.Count(), 1);
    // The refused attempts above drew no number, so the first payment stored gets 1.
    EXPECT_EQ(Zuzov->Paiements.Items(0)->QUITT_NUM_P, "1");
    EXPECT_EQ(text("SELECT QUITT_NUM_P FROM RG_PAIEMENT WHERE ID_P = 1"), "1");
    // Row 0 of the grid is the header, so the first payment stands in row 1. What remains due is
    // 200,00 - 25,50 = 174,50.
    EXPECT_EQ(f.StringGrid->item(1, 3)->text(), "25,50 €");
    EXPECT_EQ(f.ch_MontantPercu->text(), "25,50 €");
    EXPECT_EQ(f.ch_MontantDu->text(), "174,50 €");
    EXPECT_TRUE(f.Bt_PrintQuit->isEnabled());

    // over the cash maximum of 100 €: warned, then saved all the same
    f.Bt_NewClick();
    f.ch_DatePaiement->SetDateAsString("20260326");
    // 80,00 alone is below the limit of 100,00; only together with the 25,50 already paid, 105,50
    // in all, does it go over.
    f.ch_MontantPaiement->setText("80");
    answers.clear();
    f.Bt_SaveClick();
    ASSERT_EQ(answers.texts().size(), 1);
    EXPECT_TRUE(answers.texts().at(0).startsWith(
        "Le montant maximum de la régie Régie des cimetières, fixé à 100,00€ est dépassé"));
    EXPECT_EQ(Zuzov->Paiements.Count(), 2);
    EXPECT_EQ(Zuzov->Paiements.Items(1)->QUITT_NUM_P, "2");

    // a modified payment keeps its number
    f.StringGrid->setCurrentCell(1, 0);
    f.Bt_ModClick();
    EXPECT_FALSE(f.ch_NumQuittance->isEnabled());
    // The change replaces 25,50 by 20,00 through an ordinary save, which must draw no new number:
    // the counter stays at 2.
    f.ch_MontantPaiement->setText("20");
    f.Bt_SaveClick();
    EXPECT_EQ(text("SELECT QUITT_NUM_P FROM RG_PAIEMENT WHERE ID_P = 1"), "1");
    EXPECT_EQ(number("SELECT DERNB_QUIT_R FROM RG_ZUZOV WHERE ID_R = 1"), 2);
    shoot(f, "tillcore-saisie.png");
}

TEST_P(TillcoreForms, RemittedPaymentsAreLockedAndRightsWithhold) {
    exec("INSERT INTO RG_BORDEREAU (ID_BO, ID_R, NUM_BO) VALUES (5, 1, '5')");
    // Payment 1 is in slip 5, which has no date, payment 2 names a balance that has no row, and
    // payment 3 is free. The reference in the payment alone has to be enough to lock it.
    pay(1, "ID_BO=5");
    pay(2, "ID_BA=3");
    pay(3);
    // The list was loaded in the set-up, before these rows existed, and has to be read again.
    load(200);
    TFSaisie& f = form();
    EXPECT_EQ(f.StringGrid->rowCount(), 4);
    for (int row : {1, 2}) { // in a slip (undated), counted in a balance
        f.StringGrid->setCurrentCell(row, 0);
        EXPECT_FALSE(f.Bt_Mod->isEnabled()) << row;
        EXPECT_FALSE(f.Bt_Del->isEnabled()) << row;
        EXPECT_TRUE(f.Bt_PrintQuit->isEnabled()) << row;
    }
    f.StringGrid->setCurrentCell(0, 0); // the header row is refused
    // Row 2 was the last one chosen, so the selection goes back to it and does not end up on no
    // payment.
    EXPECT_EQ(f.StringGrid->currentRow(), 2);
    f.StringGrid->setCurrentCell(3, 0);
    EXPECT_TRUE(f.Bt_Mod->isEnabled());
    // A changed right reaches the buttons when ApplyRights runs, hence the call after each change.
    Zuzov->DroitSuppr = false;
    f.ApplyRights();
    EXPECT_FALSE(f.Bt_Del->isEnabled());
    Zuzov->DroitSuppr = true;
    f.ApplyRights();
    // The answer is queued before the click because the question is asked and answered inside it.
    answers.push(dialogs::mrYes);
    f.Bt_DelClick();
    EXPECT_EQ(answers.texts(),
              QStringList{"Confirmez-vous la suppression du paiement courant pour Concession 7 ?"});
    EXPECT_EQ(count("RG_PAIEMENT"), 2);
    EXPECT_EQ(Zuzov->Paiements.Count(), 2);
    // the locked ones stay whatever the caller asks
    EXPECT_FALSE(Zuzov->Paiements.DeletePayment(Zuzov->Paiements.Items(0)));
    // The button was only the first barrier; the list itself refuses to delete a payment in a
    // slip, and its row stays.
    EXPECT_EQ(count("RG_PAIEMENT"), 2);
}

TEST_P(TillcoreForms, AFailedSaveLeavesNoPaymentAndUsesUpNoNumber) {
    // A trigger makes the insert fail in the engine, after all the checks of the form have passed.
    // PostgreSQL needs a function for the trigger to call, created first; SQLite raises the error
    // in the trigger's own body.
    if (postgres())
        data->ADOCnx.execute(
            "CREATE FUNCTION refuse_payment() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION "
            "'paiement refusé'; END $$ LANGUAGE plpgsql");
    data->ADOCnx.execute(
        postgres() ? "CREATE TRIGGER refuse BEFORE INSERT ON RG_PAIEMENT FOR EACH ROW EXECUTE "
                     "FUNCTION refuse_payment()"
                   : "CREATE TRIGGER refuse BEFORE INSERT ON RG_PAIEMENT BEGIN SELECT "
                     "RAISE(ABORT, 'paiement refusé'); END");
    TFSaisie& f = form();
    f.Bt_NewClick();
    f.ch_DatePaiement->SetDateAsString("20260325");
    f.ch_MontantPaiement->setText("10");
    f.Bt_SaveClick();
    // The form leaves editing although nothing was stored. The new payment must go from the list,
    // the grid and the total alike, or the screen would show money that is not in the table.
    EXPECT_FALSE(f.Editing());
    EXPECT_EQ(Zuzov->Paiements.Count(), 0);
    EXPECT_EQ(f.StringGrid->rowCount(), 1);
    EXPECT_EQ(f.ch_MontantPercu->text(), "0,00 €");
    EXPECT_EQ(count("RG_PAIEMENT"), 0);
    // The counter is null before the first draw. Null or 0 afterwards both mean that the drawn
    // number was given back with the failed insert.
    EXPECT_TRUE(text("SELECT DERNB_QUIT_R FROM RG_ZUZOV WHERE ID_R = 1").isEmpty() ||
                number("SELECT DERNB_QUIT_R FROM RG_ZUZOV WHERE ID_R = 1") == 0);
    ASSERT_FALSE(answers.texts().isEmpty());
    // The engine's own text has to reach the user, as the last message.
    EXPECT_TRUE(answers.texts().last().contains("paiement refusé"));
}

TEST_P(TillcoreForms, PickListsAndF2) {
    TFSaisie& f = form();
    f.activateWindow();
    f.Bt_NewClick();
    f.ch_AgentMat->setText("99");
    f.ch_AgentMatExit(); // an unknown matricule empties the three fields
    EXPECT_EQ(f.ch_AgentMat->text(), "");
    EXPECT_EQ(f.ch_AgentService->text(), "");

    // The key is sent while the matricule field has the focus. Where no window can be active the
    // field may not get it, and the button then opens the same list.
    f.ch_AgentMat->setFocus();
    QTest::keyClick(&f, Qt::Key_F2);
    if (!f.Popup->isVisible()) // without window activation off screen
        f.Bt_SelAgentClick();
    ASSERT_TRUE(f.Popup->isVisible());
    EXPECT_EQ(f.Popup->Panel_Caption->text().trimmed(), "Sélection d'un agent");
    // Two agents and the header row.
    EXPECT_EQ(f.Popup->StringGrid->rowCount(), 3);
    EXPECT_GE(f.Popup->width(), 200);
    // The agents stand in the order they were added, not by name, so row 2 is agent 43.
    f.Popup->StringGrid->setCurrentCell(2, 0);
    f.Popup->Bt_SelClick();
    EXPECT_FALSE(f.Popup->isVisible());
    EXPECT_EQ(f.ch_AgentNom->text(), "Lise Guichet");
    EXPECT_EQ(f.ch_AgentService->text(), "État civil");

    f.Bt_SelServiceClick();
    f.Popup->StringGrid->setCurrentCell(1, 0);
    f.Popup->Bt_SelClick();
    EXPECT_EQ(f.ch_AgentService->text(), "Cimetière");

    // a typed bank number names its bank; a name that is no bank opens the list filtered
    f.ch_ChqBanque->setText("300021234");
    f.ch_ChqNumExit();
    EXPECT_EQ(f.ch_ChqLibBanque->text(), "Banque du Lac");
    // "monts" is no bank's full name but is part of "Crédit des Monts" when case is ignored, so
    // the list opens with that bank alone under its header.
    f.ch_ChqLibBanque->setText("monts");
    f.ch_ChqLibBanqueExit();
    ASSERT_TRUE(f.Popup->isVisible());
    EXPECT_EQ(f.Popup->Panel_Caption->text().trimmed(), "Sélection d'une banque");
    ASSERT_EQ(f.Popup->StringGrid->rowCount(), 2);
    EXPECT_EQ(f.Popup->StringGrid->item(1, 0)->text(), "Crédit des Monts");
    shoot(f, "tillcore-saisie-banques.png");
    shoot(*f.Popup, "tillcore-liste-banques.png");
    // No row is picked first: the only match is already the current one.
    f.Popup->Bt_SelClick();
    EXPECT_EQ(f.ch_ChqLibBanque->text(), "Crédit des Monts");
}

TEST_P(TillcoreForms, BankFormKeepsTheList) {
    TFenBanque b;
    b.show();
    ASSERT_EQ(b.StringGrid->rowCount(), 3);
    EXPECT_EQ(b.ch_Lib->text(), "Banque du Lac"); // row 1, the list by name
    b.Bt_NewClick();
    EXPECT_EQ(b.ch_ID->text(), "<automatique>");
    // Saved at once with an empty name, this must be refused and the entry kept, since the next
    // lines fill in the same new bank.
    b.Bt_SaveClick();
    EXPECT_EQ(answers.texts(), QStringList{"Le libellé de la banque est obligatoire."});
    b.Ch_Code->setText("4321");
    b.ch_Lib->setText("Aval Banque");
    b.Bt_SaveClick();
    // The new key follows the highest one, 901. The abbreviation left empty is stored as null and
    // not as an empty text.
    EXPECT_EQ(count("RG_BANQUE", "CODE_BQ = 4321 AND ID_BQ = 902 AND MNEMO_BQ IS NULL"), 1);
    ASSERT_EQ(b.StringGrid->rowCount(), 4);
    // The list is sorted by name, so the new bank moves to row 1 and pushes "Banque du Lac" down
    // to row 2, the one chosen next.
    EXPECT_EQ(b.StringGrid->item(1, 0)->text(), "Aval Banque");
    b.StringGrid->setCurrentCell(2, 0);
    b.ch_Lib->setText("Banque du Lac et des Prés");
    b.Bt_SaveClick();
    EXPECT_EQ(text("SELECT NOM_BQ FROM RG_BANQUE WHERE ID_BQ = 900"), "Banque du Lac et des Prés");
    shoot(b, "tillcore-banques.png");
    // Row 1 is the bank added above; deleting it leaves the renamed one and "Crédit des Monts".
    b.StringGrid->setCurrentCell(1, 0);
    b.Bt_DelClick();
    EXPECT_EQ(count("RG_BANQUE", "ID_BQ = 902"), 0);
    // The list held in memory has to follow the table without being loaded again by the test.
    EXPECT_EQ(Zuzov->Banques.Count(), 2);
}

// On a screen of 800x500 (1600x1000 at scale 2) the entry form, its pick list and the bank
// form open inside the screen, their lowest buttons in reach.
TEST_P(TillcoreForms, FitsAScaledScreen) {
    KALMORA_REQUIRE_DISPLAY();
    KALMORA_ON_SCALED_SCREEN("2");
    TFSaisie& f = form();
    // Position and size are looked at only once the window is really on the screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    EXPECT_TRUE(kalmora::test::InsideScreen(&f));
    for (QWidget* w : std::initializer_list<QWidget*>{f.Bt_Close, f.Bt_Save, f.Bt_Del})
        EXPECT_TRUE(kalmora::test::ReachableOnScreen(w)) << w->objectName().toStdString();
    f.Bt_SelAgentClick();
    ASSERT_TRUE(f.Popup->isVisible());
    EXPECT_TRUE(kalmora::test::ReachableOnScreen(f.Popup->Bt_Sel));
    EXPECT_TRUE(kalmora::test::ReachableOnScreen(f.Popup->Bt_Cancel));
    // The pick list is closed before the next form opens, so that it does not stay over it.
    f.Popup->Bt_CancelClick();
    TFenBanque b;
    b.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&b));
    EXPECT_TRUE(kalmora::test::InsideScreen(&b));
    // The helper may find no button, so the pointer is checked before its text is used.
    QAbstractButton* last = kalmora::test::LastButton(&b);
    ASSERT_TRUE(last);
    EXPECT_TRUE(kalmora::test::ReachableOnScreen(last)) << last->text().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Engines, TillcoreForms, KALMORA_ENGINES);

// A class of its own lets this test run on one engine only, as labels do not depend on the
// database. The tests of TillcoreForms are not run again by it.
class TillcoreLabels : public TillcoreForms {};

// Each form shows its labels whole at its own font, beside their fields: off screen, and on the
// display pass at scale 1 and then 2, where the font's rounding differs.
TEST_P(TillcoreLabels, EveryLabelReadsWhole) {
    // Kept outside the function that creates it, because the window has to live on while the loop
    // looks at it.
    std::unique_ptr<TFenBanque> banks;
    // The order counts: the first four entries share one form, seen first at rest, then in
    // editing, and the two lists are opened from that form while it is still editing.
    const std::pair<const char*, std::function<QWidget*()>> forms[] = {
        {"entry", [&]() -> QWidget* { return &form(); }},
        {"entry while editing",
         [&]() -> QWidget* {
             form().Bt_NewClick();
             return &form();
         }},
        {"agent list",
         [&]() -> QWidget* {
             form().Bt_SelAgentClick();
             return form().Popup;
         }},
        {"bank list",
         [&]() -> QWidget* {
             form().Bt_SelBanqueClick();
             return form().Popup;
         }},
        {"banks",
         [&]() -> QWidget* {
             banks = std::make_unique<TFenBanque>();
             banks->show();
             return banks.get();
         }},
    };
    for (const auto& [name, open] : forms) {
        QWidget* w = open();
        // A window that never appears ends the test here, before its labels are measured.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w)) << name;
        EXPECT_TRUE(kalmora::test::LabelsReadable(w)) << name;
    }
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        KALMORA_ON_SCALED_SCREEN("2");
    }
}

// SQLite alone, as the texts measured are the same on each engine.
INSTANTIATE_TEST_SUITE_P(Engines, TillcoreLabels, ::testing::Values(Engine::SQLite), EngineName);

class TillcoreReceipt : public TillcoreForms {};

TEST_P(TillcoreReceipt, DataStringMergedToPdfAndTheDesignerGate) {
    // The fields are filled with values that differ from one another, such as the 10th for the
    // entry and the 11th for the payment, so that two swapped fields show up. Only the observation
    // is left out.
    exec("INSERT INTO RG_PAIEMENT (ID_P, DT_SAISIE_P, DT_PAIE_P, MONTANT_P, REF_P, REF_TXT_P, "
         "REF_TYPE_P, ID_R, ID_M, QUITT_NUM_P, QUITT_DT_P, CHQ_NUM_P, CHQ_COMPTE_P, "
         "CHQ_BANQ_NUM_P, CHQ_BANQUE_P, CHQ_TIREUR_P, TYPE_P, SERVICE_P, AGENT_P, AGENT_MAT_P, "
         "STATUT_P) VALUES (1, '20260310', '20260311', 45.5, 7, 'Concession 7', 'CONCESSION', 1, "
         "1, '12', '20260311', 'CHQ-77', 'ACC-1', '300021234', 'Banque du Lac', 'M. Durand', "
         "'Renouvellement', 'Cimetière', 'Paul Agent', 42, 0)");
    load(200);
    ASSERT_EQ(Zuzov->Paiements.Count(), 1);
    TPaiement* p = Zuzov->Paiements.Items(0);
    {
        // The global pointer has to be set before the fields are added and is emptied before this
        // object goes out of scope at the end of the block.
        commun::TReportgen rg(KALMORA_BIN_DIR, dir.path(), "RG");
        Reportgen = &rg;
        rg.Reset();
        // The fields of the régie are added before those of the payment, and the data string keeps
        // that order.
        Zuzov->AddReportFields();
        p->AddReportFields();
        // Each field is a name, a letter and a value: N goes with numbers, C with texts and D with
        // dates written as yyyymmdd. Decimals take a comma, so 45.5 reads 45,5, and the empty
        // observation still has its field.
        const QString golden =
            "([[Zavid:Numéro@#@N@#@1]])([[Zavid:Nom@#@C@#@Régie des cimetières]])"
            "([[Zavid:RefType@#@C@#@CONCESSION]])([[Zavid:RefNum@#@N@#@7]])"
            "([[Zavid:RefText@#@C@#@Concession 7]])([[Zavid:TypePaiement@#@C@#@Renouvellement]])"
            "([[Zavid:Montant@#@N@#@200]])([[Paiement:Date de saisie@#@D@#@20260310]])"
            "([[Paiement:Date de paiement@#@D@#@20260311]])([[Paiement:Montant@#@N@#@45,5]])"
            "([[Paiement:RefNum@#@N@#@7]])([[Paiement:RefText@#@C@#@Concession 7]])"
            "([[Paiement:RefType@#@C@#@CONCESSION]])([[Paiement:Chèque:Tireur@#@C@#@M. Durand]])"
            "([[Paiement:Chèque:N° de "
            "compte@#@C@#@ACC-1]])([[Paiement:Chèque:Numéro@#@C@#@CHQ-77]])"
            "([[Paiement:Chèque:Banque@#@C@#@Banque du Lac]])"
            "([[Paiement:Chèque:N° de banque@#@C@#@300021234]])"
            "([[Paiement:Chèque:Montant total@#@N@#@45,5]])([[Paiement:Statut@#@N@#@0]])"
            "([[Paiement:Observation@#@C@#@]])([[Paiement:Quittance:Numéro@#@C@#@12]])"
            "([[Paiement:Quittance:Date@#@D@#@20260311]])([[Paiement:Service@#@C@#@Cimetière]])"
            "([[Paiement:Type@#@C@#@Renouvellement]])([[Paiement:Agent:Nom@#@C@#@Paul Agent]])"
            "([[Paiement:Agent:Matricule@#@N@#@42]])([[Paiement:Règlement:Mode@#@C@#@Chèque]])"
            "([[Paiement:Règlement:Type@#@C@#@Chèque]])";
        EXPECT_EQ(rg.DataString(), golden);

        const QString layout = dir.path() + "/RGQuittance.Eta";
        ASSERT_TRUE(sample::WriteReceiptLayout(layout));
        const QByteArray shots = qgetenv("TILLCORE_SHOTS");
        const QString pdf = (shots.isEmpty() ? dir.path() : QString::fromLocal8Bit(shots)) +
                            "/tillcore-quittance.pdf";
        // The folder for pictures may still hold the file of an earlier run, which would pass the
        // checks below even if nothing had been merged.
        QFile::remove(pdf);
        // The file name is queued before Run, as the question for it comes up during that call.
        // The closing message is prepared for in the same way on the next line.
        answers.push(dialogs::Answer::ok(pdf));
        const auto ended = kalmora::test::AnswerLibraryBox();
        EXPECT_EQ(rg.Run(4, layout, 1, "", ""), 0);
        if (kalmora::test::LibraryBoxesShown())
            EXPECT_TRUE(ended->startsWith("Le document a été fusionné dans le fichier"))
                << ended->toStdString();
        // The merged file is checked by its text, drawn out by pdftotext to standard output. The
        // texts looked for come from the régie as well as from the payment.
        QProcess text;
        text.start("pdftotext", {pdf, "-"});
        ASSERT_TRUE(text.waitForFinished(30000));
        const QString merged = QString::fromUtf8(text.readAllStandardOutput());
        EXPECT_TRUE(merged.contains("Quittance n° 12")) << merged.toStdString();
        EXPECT_TRUE(merged.contains("Régie des cimetières")) << merged.toStdString();
        EXPECT_TRUE(merged.contains("Banque du Lac")) << merged.toStdString();
        // The object ends with this block, and the print button below uses the same pointer.
        Reportgen = nullptr;
    }

    // The print button: the designer (mode 3) only for the modify right.
    commun::TReportgen fake(KALMORA_BIN_DIR "/../tests/fake_reportgen", dir.path(), "RG");
    // From here a fake report library takes the calls and keeps the last one as text, so the
    // button is judged by the arguments it passes.
    ASSERT_TRUE(fake.Loaded());
    Reportgen = &fake;
    auto lastCall = [] {
        // Loading the same file again in one process gives the library already loaded, so this
        // reads the record the click has just written. If the function is not found the text is
        // empty and the comparison fails.
        QLibrary lib(KALMORA_BIN_DIR "/../tests/fake_reportgen/reportgen.so");
        auto fn = reinterpret_cast<const char* (*)()>(lib.resolve("FakeLastCall"));
        return fn ? QString::fromLatin1(fn()) : QString();
    };
    // The layout is looked for in the current folder: the one above the test's has none, the
    // test's own has the one written earlier. The folder holds for the whole process, so the old
    // one is put back at the end.
    const QString before = QDir::currentPath();
    QDir::setCurrent(dir.path() + "/..");
    TFSaisie& f = form();
    bool shift = false;
    // The function given to the form captures nothing, so it reaches the local flag through a
    // static pointer, which is set afresh for each run.
    static bool* shiftState;
    shiftState = &shift;
    TFSaisie::ShiftHeld = [] { return *shiftState; };
    f.Bt_PrintQuitClick(); // no layout here: the designer
    EXPECT_TRUE(lastCall().contains("RGQuittance.Eta|0|1|1|RG|")) << lastCall().toStdString();
    // With neither a layout nor the right to make one, there is nothing to open, and the button
    // can only say which file is absent.
    Zuzov->DroitModif = false;
    answers.clear();
    f.Bt_PrintQuitClick();
    EXPECT_EQ(answers.texts(),
              QStringList{"Le modèle de quittance \"RGQuittance.Eta\" est introuvable."});
    QDir::setCurrent(dir.path());
    shift = true;
    f.Bt_PrintQuitClick(); // Shift without the right: the preview
    EXPECT_TRUE(lastCall().contains("RGQuittance.Eta|1|1|0|RG||1|1|0|"))
        << lastCall().toStdString();
    // Shift is still held and the layout is there; with the right restored, the same click opens
    // the designer again.
    Zuzov->DroitModif = true;
    f.Bt_PrintQuitClick();
    EXPECT_TRUE(lastCall().contains("RGQuittance.Eta|0|1|1|RG|")) << lastCall().toStdString();
    // The folder and the pointer are restored before the test ends, since both would outlast the
    // folder and the fake library they refer to.
    QDir::setCurrent(before);
    Reportgen = nullptr;
}

// One engine is enough here, as the receipt is made from the loaded objects and the layout.
INSTANTIATE_TEST_SUITE_P(Engines, TillcoreReceipt, ::testing::Values(Engine::SQLite), EngineName);

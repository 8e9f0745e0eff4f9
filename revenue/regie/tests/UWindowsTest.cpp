// The new-slip window and the main window, driven off screen.
#include "RegieFixture.h"
#include "QVDateEdit.h"
#include "UAdoConfig.h"
#include "UBO_New.h"
#include "UBA_Srch.h"
#include "UBO_Srch.h"
#include "UJO_Srch.h"
#include "UMain.h"
#include "UParam.h"

#include <QComboBox>
#include <QHeaderView>
#include <QStyle>
#include <QLabel>
#include <QSpinBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

using namespace regie;

class RegieWindows : public RegieFixture {
protected:
    void type(TFBO_New& w, int row, const QString& n) {
        QTableWidget* g = w.sg_Detail;
        g->setCurrentCell(row, 1);
        g->editItem(g->item(row, 1));
        QLineEdit* editor = nullptr;
        const QRect cell = g->visualItemRect(g->item(row, 1));
        for (QLineEdit* e : g->viewport()->findChildren<QLineEdit*>()) {
            if (e->isVisible() && cell.contains(e->geometry().center()))
                editor = e;
        }
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QTest::keyClicks(editor, n);
        QTest::keyClick(editor, Qt::Key_Return);
    }
    // Pictures of the windows for the demonstration, when it asks for them.
    void shot(QWidget& w, const QString& name) {
        const QString folder = qEnvironmentVariable("REGIE_SHOTS");
        if (!folder.isEmpty()) {
            EXPECT_TRUE(w.grab().save(folder + "/" + name)) << name.toStdString();
        }
    }
};

TEST_P(RegieWindows, CashCountValidatedThenCancelled) {
    pay(1, 2, "20.10", "20100301");
    pay(2, 2, "40.40", "20100302");
    TFMain main;
    main.LoadRegies();
    main.resize(1000, 700);
    main.show();
    main.FillSlipTree();
    QTreeWidgetItem* cash = main.TreeView1->topLevelItem(0)->child(1);
    ASSERT_EQ(cash->text(0), "Espèces");
    main.TreeView1->itemClicked(cash, 0);
    ASSERT_EQ(main.NewSlipWindows().size(), 1);
    TFBO_New& w = *main.NewSlipWindows()[0];
    EXPECT_EQ(w.lb_Mode->text(), "ESPÈCES");
    EXPECT_FALSE(w.sg_Detail->isHidden());

    QTest::mouseClick(w.bt_Start, Qt::LeftButton);
    ASSERT_EQ(w.sg_Result->rowCount(), 2);
    EXPECT_EQ(w.sg_Result->item(1, 4)->text(), "60,50");
    EXPECT_FALSE(w.bt_Print->isHidden());

    type(w, 11, "3"); // 20 euro notes
    type(w, 6, "1");  // 50 cent coins
    type(w, 3, " ");
    EXPECT_EQ(w.sg_Detail->item(16, 1)->text(), "60,50");
    shot(main, "regie-bordereau-especes.png");

    // First slip ever: the last number used is asked; then validated.
    answers.push(dialogs::Answer::ok("41"));
    answers.push(dialogs::mrYes);
    int saved = 0;
    QObject::connect(&main, &TFMain::SlipSaved, [&](int key) { saved = key; });
    QTest::mouseClick(w.bt_Print, Qt::LeftButton);
    EXPECT_EQ(saved, 1) << answers.texts().join("|").toStdString();
    EXPECT_EQ(number("SELECT NUM_BO FROM RG_BORDEREAU WHERE ID_BO = 1"), 42);
    EXPECT_EQ(number("SELECT DETAIL_ESP_20E_BO FROM RG_BORDEREAU WHERE ID_BO = 1"), 3);
    EXPECT_EQ(count("RG_PAIEMENT", "ID_BO = 1"), 2);
    QTest::qWait(1);
    EXPECT_TRUE(main.NewSlipWindows().isEmpty());

    // The search window lists the new slip alone; cancelled from the task tree.
    TFBO_Srch* search = main.SearchWindow();
    ASSERT_NE(search, nullptr);
    ASSERT_EQ(search->sg_Result->rowCount(), 1);
    EXPECT_EQ(search->sg_Result->item(0, 1)->text(),
              QString::number(QDate::currentDate().year()) + "000042");
    EXPECT_EQ(search->sg_Result->item(0, 4)->text(), "60,50");
    shot(main, "regie-recherche.png");
    QTreeWidgetItem* tasks = main.TreeView1->topLevelItem(1);
    ASSERT_NE(tasks, nullptr);
    ASSERT_EQ(tasks->child(0)->text(0), "Annuler");
    answers.push(dialogs::mrNo);
    main.TreeView1->itemClicked(tasks->child(0), 0);
    EXPECT_EQ(count("RG_BORDEREAU"), 1);
    answers.push(dialogs::mrYes);
    main.TreeView1->itemClicked(tasks->child(0), 0);
    EXPECT_TRUE(answers.texts().last().startsWith(
        "\r\n\r\nSouhaitez-vous réellement annuler le bordereau\r\nn° "));
    EXPECT_EQ(count("RG_BORDEREAU"), 0);
    EXPECT_EQ(count("RG_PAIEMENT", "ID_BO IS NULL"), 2);
    EXPECT_EQ(search->sg_Result->rowCount(), 0);
    EXPECT_FALSE(search->lb_NoResult->isHidden());
}

TEST_P(RegieWindows, MismatchedCountAsksAndDecliningStoresNothing) {
    pay(1, 2, "10", "20100301");
    TFBO_New w;
    w.CurrentZuzov = [this] { return &office(); };
    w.SetMode(mode(2));
    w.show();
    w.StartClick();
    answers.push(dialogs::mrYes); // correct it
    w.PrintClick();
    EXPECT_TRUE(answers.texts()[0].contains("La somme détaillée ne correspond pas"));
    EXPECT_EQ(count("RG_BORDEREAU"), 0);
    answers.clear();
    answers.push(dialogs::mrNo);            // print anyway
    answers.push(dialogs::Answer::ok("0")); // last number used
    answers.push(dialogs::mrNo);            // not validated
    w.PrintClick();
    EXPECT_EQ(count("RG_BORDEREAU"), 0);
    EXPECT_EQ(count("RG_PAIEMENT", "ID_BO IS NULL"), 1);
}

// Two cash windows started on the same payments: the second one's validation finds its number
// and its payments taken by the first, says so, and stores nothing.
TEST_P(RegieWindows, SecondWindowOnTheSamePaymentsIsToldAndStoresNothing) {
    pay(1, 1, "10", "20100301", "Cimetière", "N1");
    pay(2, 1, "15", "20100302", "Cimetière", "N2");
    TFBO_New first, second;
    for (TFBO_New* w : {&first, &second}) {
        w->CurrentZuzov = [this] { return &office(); };
        w->SetMode(mode(1));
        w->StartClick();
        ASSERT_EQ(w->sg_Result->rowCount(), 2);
    }
    answers.push(dialogs::Answer::ok("0")); // first slip ever: the last number used
    answers.push(dialogs::mrYes);           // validated
    first.PrintClick();
    ASSERT_EQ(count("RG_PAIEMENT", "ID_BO = 1"), 2) << answers.texts().join("|").toStdString();
    answers.clear();
    answers.push(dialogs::mrYes); // validated on the number shown
    answers.push(dialogs::mrOk);  // the new number
    answers.push(dialogs::mrYes); // validated again
    answers.push(dialogs::mrOk);  // the payments gone
    second.PrintClick();
    const QStringList shown = answers.texts();
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_TRUE(shown.last().contains("Un autre poste a mis entre-temps dans un autre bordereau"))
        << shown.join("|").toStdString();
    EXPECT_TRUE(shown.last().contains("le paiement du 02/03/2010 de 15,00 € (Cimetière)"));
    EXPECT_TRUE(shown.last().contains("Le bordereau n'a pas été enregistré."));
    EXPECT_EQ(count("RG_BORDEREAU"), 1);
    EXPECT_EQ(text("SELECT TOTAL_BO FROM RG_BORDEREAU").toDouble(), 25.0);
}

// Amounts on screen are in the French form whatever the session's locale; the service box's
// first line takes every service and is stored as no service.
TEST_P(RegieWindows, FrenchAmountsAndAllServicesAsNoService) {
    const QLocale before;
    QLocale::setDefault(QLocale::c());
    pay(1, 2, "25.50", "20100301");
    pay(2, 2, "10", "20100302", "Salle d'accueil");
    TFBO_New w;
    w.CurrentZuzov = [this] { return &office(); };
    w.SetMode(mode(2));
    w.show();
    EXPECT_EQ(w.sg_Detail->item(16, 1)->text(), "0,00");
    ASSERT_EQ(w.cb_Service->currentText(), "< Tous les services >");
    w.StartClick();
    ASSERT_EQ(w.sg_Result->rowCount(), 2);
    EXPECT_EQ(w.sg_Result->item(0, 3)->text(), "25,50");
    EXPECT_EQ(w.sg_Result->item(1, 4)->text(), "35,50");
    answers.push(dialogs::mrNo);            // the count differs: print anyway
    answers.push(dialogs::Answer::ok("0")); // last number used
    answers.push(dialogs::mrYes);           // validated
    w.PrintClick();
    QLocale::setDefault(before);
    ASSERT_EQ(count("RG_BORDEREAU"), 1) << answers.texts().join("|").toStdString();
    EXPECT_EQ(count("RG_BORDEREAU", "SERVICE_BO IS NULL OR SERVICE_BO = ''"), 1);
    EXPECT_EQ(count("RG_PAIEMENT", "ID_BO IS NULL"), 0);
}

TEST_P(RegieWindows, ChequeModeAndRights) {
    TDroits rights;
    rights.Rights = {"0100", "0200", "0201"}; // no printing
    Droits = &rights;
    pay(1, 1, "10", "20100301", "Cimetière", "N1");
    TFBO_New w;
    w.CurrentZuzov = [this] { return &office(); };
    w.SetMode(mode(1));
    w.show();
    EXPECT_TRUE(w.sg_Detail->isHidden());
    w.StartClick();
    EXPECT_EQ(w.sg_Result->rowCount(), 1);
    EXPECT_TRUE(w.bt_Print->isHidden());
    EXPECT_TRUE(w.lb_NoResult->isHidden());
    w.ed_Debut->SetDateAsString("01/04/2010");
    answers.push(dialogs::mrYes); // earlier payments: keep the date
    w.StartClick();
    EXPECT_TRUE(answers.texts()[0].contains("Il existe des paiements antérieurs au 01/04/2010"));
    EXPECT_EQ(w.sg_Result->rowCount(), 0);
    EXPECT_FALSE(w.lb_NoResult->isHidden());

    TFMain main;
    main.LoadRegies();
    main.show();
    EXPECT_TRUE(main.bt_JO->isHidden());
    EXPECT_FALSE(main.bt_BO->isHidden());
    EXPECT_TRUE(main.bt_options->isHidden());
}

TEST_P(RegieWindows, NoOfficeDefined) {
    exec("DELETE FROM RG_ZUZOV");
    TFMain main;
    main.LoadRegies();
    EXPECT_EQ(main.lb_Zuzov->text(), "Aucune régie définie");
    EXPECT_EQ(main.CurrentZuzov(), nullptr);
}

// On a screen of 800x500 (1600x1000 at scale 2) the main window and each of its tasks open
// inside the screen, their last buttons in reach.
TEST_P(RegieWindows, MainWindowAndTasksFitAScaledScreen) {
    KALMORA_REQUIRE_DISPLAY();
    KALMORA_ON_SCALED_SCREEN("2");
    pay(1, 2, "20.10", "20100301");
    TFMain main;
    main.LoadRegies();
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    EXPECT_TRUE(kalmora::test::InsideScreen(&main));
    EXPECT_TRUE(kalmora::test::ReachableOnScreen(main.bt_Exit));
    QList<QWidget*> tasks;
    tasks << main.OpenNewSlip(*reference.Modes.Items(0)) << main.OpenNewSlip(*reference.Modes.Items(1))
          << main.OpenSearch() << main.OpenJournal() << main.OpenBalance() << main.OpenOptions();
    for (QWidget* task : tasks) {
        main.Mdi->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(task->parentWidget()));
        QApplication::processEvents();
        EXPECT_TRUE(kalmora::test::InsideScreen(&main)) << task->metaObject()->className();
        QAbstractButton* last = kalmora::test::LastButton(task);
        ASSERT_TRUE(last) << task->metaObject()->className();
        EXPECT_TRUE(kalmora::test::ReachableOnScreen(last)) << task->metaObject()->className();
        // The task is never squeezed under its own minimum, which would cut its bottom.
        EXPECT_GE(task->height(), task->minimumSizeHint().height()) << task->metaObject()->className();
        EXPECT_TRUE(kalmora::test::ReachableOnScreen(main.bt_Exit));
    }
}

// A month of cash and cheque payments for two services: one slip of each mode for March, the
// cheque slip capped at 20 cheques, the rest left waiting.
TEST_P(RegieWindows, MonthOfPaymentsIntoTwoSlips) {
    int id = 0;
    for (int day = 1; day <= 31; ++day) {
        const QString date = QString("201003%1").arg(day, 2, 10, QChar('0'));
        const QString service = day % 2 ? "Cimetière" : "Salle d'accueil";
        pay(++id, 2, QString::number(10 + day % 7) + ".50", date, service);
        ++id;
        pay(id, 1, QString::number(25 + day), date, service, QString("C%1").arg(id));
    }
    exec("UPDATE RG_ZUZOV SET MAXNB_CHQ_R = 20");
    TFMain main;
    main.LoadRegies();
    main.resize(1100, 760);
    main.show();
    main.FillSlipTree();
    QTreeWidgetItem* root = main.TreeView1->topLevelItem(0);

    main.TreeView1->itemClicked(root->child(1), 0);
    TFBO_New* cash = main.NewSlipWindows().value(0);
    ASSERT_NE(cash, nullptr);
    cash->StartClick();
    ASSERT_EQ(cash->sg_Result->rowCount(), 31);
    Cents total = 0;
    for (int r = 0; r < 31; ++r)
        total += CentsFromVariant(cash->sg_Result->item(r, 3)->text());
    // The count in notes of 10, then coins of 1 euro and 50 cents.
    cash->sg_Detail->item(10, 1)->setText(QString::number(total / 1000));
    cash->sg_Detail->item(7, 1)->setText(QString::number(total % 1000 / 100));
    cash->sg_Detail->item(6, 1)->setText(QString::number(total % 100 / 50));
    EXPECT_EQ(cash->sg_Detail->item(16, 1)->text(), CentsText(total, u','));
    shot(main, "regie-bordereau-especes.png");
    answers.push(dialogs::Answer::ok("0"));
    answers.push(dialogs::mrYes);
    cash->PrintClick();
    EXPECT_EQ(count("RG_BORDEREAU", "ID_M = 2"), 1);
    QTest::qWait(1); // the validated window goes
    ASSERT_TRUE(main.NewSlipWindows().isEmpty());

    root = main.TreeView1->topLevelItem(0); // the tree is rebuilt with the search window
    main.TreeView1->itemClicked(root->child(0), 0);
    TFBO_New* cheque = main.NewSlipWindows().value(0);
    ASSERT_NE(cheque, nullptr);
    cheque->StartClick();
    EXPECT_EQ(cheque->sg_Result->rowCount(), 20);
    EXPECT_TRUE(answers.texts().last().contains("(20)"));
    shot(main, "regie-bordereau-cheques.png");
    answers.push(dialogs::Answer::ok("0"));
    answers.push(dialogs::mrYes);
    cheque->PrintClick();
    EXPECT_EQ(number("SELECT NB_ELEM_BO FROM RG_BORDEREAU WHERE ID_M = 1"), 20);
    EXPECT_EQ(count("RG_PAIEMENT", "ID_BO IS NULL"), 11);
    QTest::qWait(1);
    shot(main, "regie-principale.png");

    // The month in the journal (credits, then the two slips as debits), then closed.
    TFJO_Srch* journal = main.OpenJournal();
    journal->SearchClick();
    EXPECT_EQ(journal->sg_Result->rowCount(), 62 + 2);
    journal->cb_Mode->setCurrentIndex(2); // cash, from the 25th: the last credits and the slip
    journal->ed_Debut->SetDateAsString("25/03/2010");
    journal->SearchClick();
    ASSERT_EQ(journal->sg_Result->rowCount(), 7 + 1);
    EXPECT_EQ(journal->sg_Result->item(7, 2)->text(), "Versement");
    shot(main, "regie-journal.png");
    TFBA_Srch* balance = main.OpenBalance();
    balance->cb_Mois->setCurrentIndex(4);
    balance->ed_Annee->setValue(2010);
    answers.push(dialogs::mrYes);
    balance->ClotureClick();
    ASSERT_EQ(balance->sg_Result->rowCount(), 1);
    EXPECT_EQ(balance->sg_Result->item(0, 0)->text(), "Mars 2010");
    shot(main, "regie-balance.png");
    TFParam* options = main.OpenOptions();
    ASSERT_EQ(options->sg_Regies->rowCount(), 1);
    options->sg_Regies->setCurrentCell(0, 0);
    shot(main, "regie-options.png");

    // For the demonstration: the month's documents merged to PDF with the delivered layouts.
    if (qEnvironmentVariableIsEmpty("REGIE_SHOTS"))
        return;
    commun::TReportgen report(KALMORA_BIN_DIR, dir.path(), "RG");
    ASSERT_TRUE(report.Loaded());
    reference.ReportFolder = KALMORA_BIN_DIR;
    TBordereaux slips;
    ASSERT_TRUE(slips.Load(0, &office(), nullptr, {}, {}, nullptr));
    ASSERT_EQ(slips.Count(), 2);
    for (int i = 0; i < slips.Count(); ++i) {
        TBordereau* s = slips.Items(i);
        const QString layout = s->WriteReport(report);
        mergeToPdf(report, layout, s->Mode.Kind == 2 ? "regie-bordereau-especes.pdf"
                                                     : "regie-bordereau-cheques.pdf");
    }
    mergeToPdf(report, slips.WriteListReport(report), "regie-liste-bordereaux.pdf");
    TJournal month;
    ASSERT_TRUE(month.Load(&office(), nullptr, {}, {}, nullptr)); // the slips are dated today
    EXPECT_TRUE(mergeToPdf(report, month.WriteReport(report), "regie-journal.pdf")
                    .contains("Versement"));
    TBalances closed;
    ASSERT_TRUE(closed.Load(0, &office(), nullptr, {}, {}, 0, 0));
    ASSERT_EQ(closed.Count(), 1);
    EXPECT_TRUE(mergeToPdf(report, closed.Items(0)->WriteReport(report), "regie-balance.pdf")
                    .contains("Mars 2010"));
}

// Payments recorded without a window by the payment library, loaded by file name by a host
// program, are remitted at the cash desk: one slip of each mode takes them all.
TEST_P(RegieWindows, LibraryPaymentsRemittedInSlips) {
    commun::TAdoInfo entry(QString(), data->ADOCnx.connectionString(), false);
    if (postgres()) {
        const auto server = kalmora::test::postgresSettings();
        entry.User = server->user;
        entry.Pwd = server->password;
        entry.Schema = "public";
    }
    entry.Save("Caisse regie");
    QProcess host;
    host.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    host.start(KALMORA_BIN_DIR "/../tests/tillcore_host",
               {KALMORA_BIN_DIR "/tillcore.so", "\"Caisse regie\"", "save"});
    ASSERT_TRUE(host.waitForFinished(60000));
    const QString saved = QString::fromLatin1(host.readAllStandardOutput());
    for (const char* line : {"save.cash=1", "save.cheque=1", "save.other=1"})
        ASSERT_TRUE(saved.contains(line)) << line << "\n" << saved.toStdString();
    ASSERT_EQ(count("RG_PAIEMENT", "ID_BO IS NULL AND ID_M IN (1, 2)"), 3);

    TFMain main;
    main.LoadRegies();
    main.resize(1100, 760);
    main.show();
    main.FillSlipTree();
    main.TreeView1->itemClicked(main.TreeView1->topLevelItem(0)->child(1), 0);
    TFBO_New* cash = main.NewSlipWindows().value(0);
    ASSERT_NE(cash, nullptr);
    cash->StartClick();
    ASSERT_EQ(cash->sg_Result->rowCount(), 1);
    EXPECT_EQ(CentsFromVariant(cash->sg_Result->item(0, 3)->text()), 2550);
    cash->sg_Detail->item(10, 1)->setText("2"); // two notes of 10, five coins of 1, one of 50 cents
    cash->sg_Detail->item(7, 1)->setText("5");
    cash->sg_Detail->item(6, 1)->setText("1");
    EXPECT_EQ(cash->sg_Detail->item(16, 1)->text(), "25,50");
    shot(main, "regie-remise-especes.png");
    answers.push(dialogs::Answer::ok("0"));
    answers.push(dialogs::mrYes);
    cash->PrintClick();
    QTest::qWait(1);

    main.TreeView1->itemClicked(main.TreeView1->topLevelItem(0)->child(0), 0);
    TFBO_New* cheque = main.NewSlipWindows().value(0);
    ASSERT_NE(cheque, nullptr);
    cheque->StartClick();
    ASSERT_EQ(cheque->sg_Result->rowCount(), 2); // one cheque paying two references
    shot(main, "regie-remise-cheques.png");
    answers.push(dialogs::Answer::ok("0"));
    answers.push(dialogs::mrYes);
    cheque->PrintClick();
    QTest::qWait(1);
    EXPECT_EQ(count("RG_BORDEREAU"), 2);
    EXPECT_EQ(count("RG_PAIEMENT", "ID_BO IS NULL AND ID_M IN (1, 2)"), 0);
    EXPECT_EQ(number("SELECT NB_ELEM_BO FROM RG_BORDEREAU WHERE ID_M = 1"), 1); // one cheque
}

// A slip listed but not validated is not dropped unasked, whether its "Fermer" is clicked, its
// window closed or the program left: Annuler keeps it as it was, Non drops it with nothing stored,
// Oui prints and validates it. Escape closes no task window: nothing asked, the slip kept.
TEST_P(RegieWindows, ClosingASlipBeingMadeAsksToSaveIt) {
    pay(1, 2, "20", "20100301");
    TFMain main;
    main.LoadRegies();
    main.resize(1000, 700);
    const std::pair<const char*, std::function<void(TFBO_New*)>> closers[] = {
        {"Fermer", [](TFBO_New* w) { QTest::mouseClick(w->lb_Close, Qt::LeftButton); }},
        {"window closed", [](TFBO_New* w) { w->parentWidget()->close(); }},
        {"program left", [&main](TFBO_New*) { main.close(); }},
    };
    for (const auto& [how, closeIt] : closers) {
        SCOPED_TRACE(how);
        main.show();
        answers.clear();
        TFBO_New* w = main.OpenNewSlip(mode(2));
        closeIt(w); // nothing listed yet: nothing to ask
        QTest::qWait(1);
        EXPECT_TRUE(answers.shown().isEmpty());
        main.show();
        w = main.OpenNewSlip(mode(2));
        QTest::mouseClick(w->bt_Start, Qt::LeftButton);
        ASSERT_EQ(w->sg_Result->rowCount(), 1);
        type(*w, 11, "1");
        QTest::keyClick(w, Qt::Key_Escape);
        EXPECT_TRUE(answers.shown().isEmpty());
        EXPECT_TRUE(w->isVisible());

        answers.push(dialogs::mrCancel);
        closeIt(w);
        ASSERT_EQ(answers.texts().size(), 1);
        EXPECT_TRUE(answers.texts()[0].contains("Voulez-vous enregistrer les modifications"))
            << answers.texts()[0].toStdString();
        QTest::qWait(1);
        ASSERT_EQ(main.NewSlipWindows(), QList<TFBO_New*>{w});
        EXPECT_TRUE(w->isVisible());
        EXPECT_TRUE(main.isVisible());
        EXPECT_EQ(w->sg_Result->rowCount(), 1);
        EXPECT_EQ(w->sg_Detail->item(11, 1)->text(), "1");

        answers.push(dialogs::mrNo);
        closeIt(w);
        QTest::qWait(1);
        EXPECT_TRUE(main.NewSlipWindows().isEmpty());
        EXPECT_EQ(answers.texts().size(), 2);
        EXPECT_EQ(count("RG_BORDEREAU"), 0);
        EXPECT_EQ(count("RG_PAIEMENT", "ID_BO IS NULL"), 1);
    }

    main.show();
    TFBO_New* w = main.OpenNewSlip(mode(2));
    QTest::mouseClick(w->bt_Start, Qt::LeftButton);
    type(*w, 11, "1");
    answers.clear();
    answers.push(dialogs::mrYes);           // save it
    answers.push(dialogs::Answer::ok("0")); // first slip ever: the last number used
    answers.push(dialogs::mrYes);           // validated
    QTest::mouseClick(w->lb_Close, Qt::LeftButton);
    QTest::qWait(1);
    EXPECT_EQ(count("RG_BORDEREAU"), 1) << answers.texts().join("|").toStdString();
    EXPECT_EQ(count("RG_PAIEMENT", "ID_BO = 1"), 1);
    EXPECT_TRUE(main.NewSlipWindows().isEmpty());
    EXPECT_NE(main.SearchWindow(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Engines, RegieWindows, KALMORA_ENGINES);

class RegieLabels : public RegieWindows {};

// The main window and each of its tasks show their labels whole, beside their fields; on the
// display pass at scale 1 and then 2, where the font's rounding differs.
TEST_P(RegieLabels, EveryLabelReadsWhole) {
    pay(1, 2, "20.10", "20100301");
    TFMain main;
    main.LoadRegies();
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    const std::pair<const char*, std::function<QWidget*()>> forms[] = {
        {"main", [&]() -> QWidget* { return &main; }},
        {"cash slip", [&]() -> QWidget* { return main.OpenNewSlip(*reference.Modes.Items(0)); }},
        {"cheque slip", [&]() -> QWidget* { return main.OpenNewSlip(*reference.Modes.Items(1)); }},
        {"slips", [&]() -> QWidget* { return main.OpenSearch(); }},
        {"journal", [&]() -> QWidget* { return main.OpenJournal(); }},
        {"balance", [&]() -> QWidget* { return main.OpenBalance(); }},
        {"balance of a month", [&]() -> QWidget* {
             auto* balance = qobject_cast<TFBA_Srch*>(main.OpenBalance());
             if (balance)
                 balance->cb_Mois->setCurrentIndex(4); // the year shows beside the month
             return balance;
         }},
        {"options", [&]() -> QWidget* { return main.OpenOptions(); }},
    };
    for (const auto& [name, open] : forms) {
        QWidget* w = open();
        ASSERT_TRUE(w) << name;
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget()))
            main.Mdi->setActiveSubWindow(sub);
        EXPECT_TRUE(kalmora::test::LabelsReadable(w)) << name;
        // Its "Fermer" in the page, off the right edge.
        for (auto* close : w->findChildren<QPushButton*>())
            if (close->text() == "Fermer" && close->isVisibleTo(w))
                EXPECT_LE(close->mapTo(w, QPoint(close->width(), 0)).x(), w->width() - 4) << name;
    }
    // The cash slip's grid shows its amounts and running total whole.
    QTableWidget* slip = main.NewSlipWindows().value(0)->sg_Result;
    for (int c = 3; c < slip->columnCount(); ++c)
        EXPECT_LE(slip->columnViewportPosition(c) + slip->columnWidth(c), slip->viewport()->width())
            << slip->horizontalHeaderItem(c)->text().toStdString();
    // The options' grid of offices: each column holds its header and its cells whole.
    auto* options = qobject_cast<TFParam*>(main.OpenOptions());
    ASSERT_TRUE(options);
    QTableWidget* grid = options->sg_Regies;
    ASSERT_GT(grid->rowCount(), 0);
    const int pad = 2 * grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1;
    for (int c = 0; c < grid->columnCount(); ++c) {
        const QString header = grid->horizontalHeaderItem(c)->text();
        EXPECT_GE(grid->columnWidth(c), grid->horizontalHeader()->sectionSizeHint(c))
            << header.toStdString();
        for (int r = 0; r < grid->rowCount(); ++r)
            if (QTableWidgetItem* it = grid->item(r, c))
                EXPECT_GE(grid->columnWidth(c),
                          grid->fontMetrics().horizontalAdvance(it->text()) + pad)
                    << header.toStdString() << ": " << it->text().toStdString();
    }
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        KALMORA_ON_SCALED_SCREEN("2");
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, RegieLabels, ::testing::Values(Engine::SQLite), EngineName);

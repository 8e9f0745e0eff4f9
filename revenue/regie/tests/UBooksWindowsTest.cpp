// The journal and balance windows, driven off screen.
#include "RegieFixture.h"
#include "QVDateEdit.h"
#include "UBA_Srch.h"
#include "UBO_Srch.h"
#include "UJO_Srch.h"
#include "UMain.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QMenu>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

using namespace regie;

// These tests drive the journal and balance windows through a real main window, checking what the
// grids show as well as what reaches the tables. Payments, slips or balances are stored first,
// then LoadRegies fills the main window before any child window is opened. Dialog answers are
// queued before the click that asks for them. Rights are read through the global Droits pointer,
// which SetUp leaves null, so a test that restricts them points it at a local object.
class RegieBooksWindows : public RegieFixture {
protected:
    // Keeps the rows in grid order, so a comparison also checks the sort. A cell without an item
    // reads as an empty string, the same as a cell with empty text.
    static QStringList column(const QTableWidget* g, int c) {
        QStringList out;
        for (int r = 0; r < g->rowCount(); ++r)
            out << (g->item(r, c) ? g->item(r, c)->text() : QString());
        return out;
    }
    // Returns -1 when the query fails, so that a failed read cannot pass for an empty table's 0.
    int balances() {
        database::TRequete q(*cnx);
        q.SetSql("Select count(*) from RG_BALANCE");
        return q.Execute() && !q.Eof() ? q.FieldValueAt(0).toInt() : -1;
    }
};

INSTANTIATE_TEST_SUITE_P(Engines, RegieBooksWindows, KALMORA_ENGINES);

TEST_P(RegieBooksWindows, JournalRunningBalance) {
    pay(1, 2, "100", "20100302");
    // The journal takes the slip as 60 paid out the day after the 100 came in, which makes the
    // running balance 100, then 100 - 60 = 40.
    exec("INSERT INTO RG_BORDEREAU (ID_BO, NUM_BO, DT_BO, HR_BO, NB_ELEM_BO, TOTAL_BO, SERVICE_BO, "
         "ID_M, ID_R) VALUES (1, 1, '20100303', '0900', 1, 60, 'Cimetière', 2, 1)");
    // Declared before the main window so that it is destroyed after it: Droits keeps a plain
    // pointer to this object while the windows live.
    TDroits rights;
    rights.Rights = {"0100", "0210"}; // the journal without its print
    Droits = &rights;
    TFMain main;
    main.LoadRegies();
    main.resize(1000, 700);
    main.show();
    QTest::mouseClick(main.bt_JO, Qt::LeftButton);
    TFJO_Srch* w = main.JournalWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(main.lb_Title->text(), "LIVRE JOURNAL");
    EXPECT_EQ(main.TreeView1->topLevelItemCount(), 0);
    EXPECT_TRUE(w->bt_Print->isHidden());
    EXPECT_FALSE(w->bt_Print->isEnabled());

    QTest::mouseClick(w->bt_Search, Qt::LeftButton);
    ASSERT_EQ(w->sg_Result->rowCount(), 2);
    // Column 5 is the running balance, 3 the money paid out, 4 the money received and 2 the label,
    // which only the deposit has.
    EXPECT_EQ(column(w->sg_Result, 5), (QStringList{"100,00", "40,00"}));
    EXPECT_EQ(column(w->sg_Result, 3), (QStringList{"", "60,00"}));
    EXPECT_EQ(column(w->sg_Result, 4), (QStringList{"100,00", ""}));
    EXPECT_EQ(column(w->sg_Result, 2), (QStringList{"", "Versement"}));
    // Enabled by the result while still hidden for want of the right: the two states are set
    // independently.
    EXPECT_TRUE(w->bt_Print->isEnabled());
    EXPECT_TRUE(w->sg_Result->selectedItems().isEmpty());

    w->cb_Mode->setCurrentIndex(1); // cheques only
    // Both movements are cash and dated after 1 March, so the start date excludes neither and the
    // mode alone empties the grid.
    w->ed_Debut->SetDateAsString("01/03/2010");
    QTest::mouseClick(w->bt_Search, Qt::LeftButton);
    EXPECT_EQ(w->sg_Result->rowCount(), 0);
    EXPECT_FALSE(w->lb_NoResult->isHidden());
    EXPECT_FALSE(w->bt_Print->isEnabled());
    QTest::mouseClick(w->bt_Clear, Qt::LeftButton);
    EXPECT_EQ(w->cb_Mode->currentIndex(), 0);
    EXPECT_TRUE(w->ed_Debut->IsEmpty());

    // Appended in place, since Droits already points at this object. Opening the journal again
    // must return the same window, with its rights read afresh.
    rights.Rights << "0211"; // shown again on the next activation
    EXPECT_EQ(main.OpenJournal(), w);
    EXPECT_FALSE(w->bt_Print->isHidden());
}

TEST_P(RegieBooksWindows, ClosingMarchTwiceAndAcrossServices) {
    pay(1, 2, "100", "20100315");
    pay(2, 1, "50", "20100316", "Salle d'accueil");
    TFMain main;
    main.LoadRegies();
    main.resize(1000, 700);
    main.show();
    TFBA_Srch* w = main.OpenBalance();
    EXPECT_EQ(main.lb_Title->text(), "BALANCE");
    ASSERT_EQ(main.TreeView1->topLevelItemCount(), 1);
    EXPECT_EQ(main.TreeView1->topLevelItem(0)->childCount(), 2);

    // Index 0 is no period, 1 a whole year and 2 to 13 January to December, so a month sits at its
    // number plus one (March is 4). Only a month can be closed, and the year field shows as soon
    // as a period needs one.
    struct Line {
        int index;
        bool closing, year;
    } lines[] = {{0, false, false}, {1, false, true}, {2, true, true}, {13, true, true}};
    for (const Line& l : lines) {
        w->cb_Mois->setCurrentIndex(l.index);
        EXPECT_EQ(w->bt_Cloture->isEnabled(), l.closing) << l.index;
        EXPECT_EQ(!w->ed_Annee->isHidden(), l.year) << l.index;
    }
    w->cb_Mois->setCurrentIndex(4); // Mars
    w->ed_Annee->setValue(2010);
    w->cb_Service->setCurrentIndex(1); // the cemetery alone
    answers.push(dialogs::mrYes);
    QTest::mouseClick(w->bt_Cloture, Qt::LeftButton);
    EXPECT_TRUE(answers.texts().value(0).endsWith("Souhaitez-vous clôturer le mois de\r\nMars 2010 ?"));
    ASSERT_EQ(w->sg_Result->rowCount(), 1);
    EXPECT_EQ(w->sg_Result->item(0, 0)->text(), "Mars 2010");
    EXPECT_EQ(w->sg_Result->item(0, 2)->text(), "Cimetière");
    EXPECT_EQ(w->sg_Result->item(0, 3)->text(), "200,00");

    // Again, this time for the other service: refused, for the period is closed for the office.
    w->cb_Service->setCurrentIndex(2);
    // Empties the recorded texts too, so the single text found afterwards proves that the refusal
    // came without a question first.
    answers.clear();
    QTest::mouseClick(w->bt_Cloture, Qt::LeftButton);
    ASSERT_EQ(answers.texts().size(), 1);
    EXPECT_EQ(answers.texts()[0], "\r\n\r\nLa période Mars 2010 a déjà été clôturée !");
    EXPECT_EQ(balances(), 1);

    // Declining the question stores nothing.
    w->cb_Mois->setCurrentIndex(5);
    answers.push(dialogs::mrNo);
    QTest::mouseClick(w->bt_Cloture, Qt::LeftButton);
    EXPECT_EQ(balances(), 1);

    // A count that cannot be read refuses the closing before asking anything.
    exec("DROP TABLE RG_BALANCE");
    answers.clear();
    QTest::mouseClick(w->bt_Cloture, Qt::LeftButton);
    // Error messages are allowed here; only the question is forbidden. The count helper is of no
    // use any more, its table being gone.
    for (const QString& t : answers.texts())
        EXPECT_FALSE(t.contains("Souhaitez-vous clôturer")) << t.toStdString();
}

TEST_P(RegieBooksWindows, SearchCancelAndTreeRights) {
    // Closed directly on the domain class, without the window and without a service. Months count
    // from 1 here, unlike the combo's indexes. December 2009 is added below as the row that the
    // 2010 search must leave out.
    for (int m = 1; m <= 3; ++m) {
        TBalance b;
        ASSERT_TRUE(b.Close(&office(), nullptr, m, 2010));
    }
    TBalance old;
    ASSERT_TRUE(old.Close(&office(), nullptr, 12, 2009));
    TFMain main;
    main.LoadRegies();
    main.show();
    TFBA_Srch* w = main.OpenBalance();
    w->cb_Mois->setCurrentIndex(1); // the year
    w->ed_Annee->setValue(2010);
    QTest::mouseClick(w->bt_Search, Qt::LeftButton);
    EXPECT_EQ(column(w->sg_Result, 0), (QStringList{"Mars 2010", "Février 2010", "Janvier 2010"}));

    // The cancel entry works on the current row, so the row is chosen before the tree is clicked:
    // row 1 is February in a list sorted newest first.
    w->sg_Result->setCurrentCell(1, 0);
    answers.push(dialogs::mrYes);
    QTreeWidgetItem* cancel = main.TreeView1->topLevelItem(0)->child(0);
    ASSERT_EQ(cancel->text(0), "Annuler");
    // The signal is emitted directly, so the test does not depend on where the item is drawn.
    main.TreeView1->itemClicked(cancel, 0);
    EXPECT_TRUE(answers.texts().value(0).endsWith("la période \r\nFévrier 2010 ?"));
    EXPECT_EQ(column(w->sg_Result, 0), (QStringList{"Mars 2010", "Janvier 2010"}));
    EXPECT_EQ(balances(), 3);

    // Back on the slips, the tree's "Annuler" is theirs again.
    main.OpenSearch();
    EXPECT_EQ(main.lb_Title->text(), "BORDEREAUX");
    // The MDI area activates the frame around the window, hence the parent widget. The title must
    // follow the activation.
    main.Mdi->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(w->parentWidget()));
    EXPECT_EQ(main.lb_Title->text(), "BALANCE");

    QTest::mouseClick(w->bt_Clear, Qt::LeftButton);
    EXPECT_EQ(w->cb_Mois->currentIndex(), 0);
    QTest::mouseClick(w->bt_Search, Qt::LeftButton);
    // With the period cleared December 2009 comes back: four balances closed, one cancelled, three
    // left.
    EXPECT_EQ(w->sg_Result->rowCount(), 3);

    TDroits rights;
    rights.Rights = {"0100", "0220"};
    Droits = &rights;
    main.OpenBalance();
    EXPECT_EQ(main.TreeView1->topLevelItemCount(), 0);
    // A window built under these rights hides its closing button from the start, while the one
    // already open loses its tree entries on reactivation.
    TFBA_Srch fresh;
    EXPECT_TRUE(fresh.bt_Cloture->isHidden());
}

TEST_P(RegieBooksWindows, TasksMenuNextTaskManualAndHighlightedLabels) {
    TFMain main;
    main.LoadRegies();
    main.show();
    main.ActivateTask(); // no task: nothing happens
    main.OpenSearch();
    TFJO_Srch* journal = main.OpenJournal();
    main.OpenBalance();
    QStringList captions;
    for (QAction* a : main.pm_Tasks->actions()) {
        captions << a->text();
        EXPECT_FALSE(a->icon().isNull()) << a->text().toStdString();
    }
    EXPECT_EQ(captions, (QStringList{"Recherche de bordereaux", "Livre journal", "Balance"}));
    EXPECT_EQ(main.lb_Tache->text(), "3");
    // Usable only once a window is open: activeSubWindow is null when there is none.
    auto active = [&] { return main.Mdi->activeSubWindow()->widget(); };
    EXPECT_EQ(active(), static_cast<QWidget*>(main.BalanceWindow()));
    // After the last task comes the first, in order of opening.
    QTest::mouseClick(main.bt_Tache, Qt::LeftButton);
    EXPECT_EQ(active(), static_cast<QWidget*>(main.SearchWindow()));
    main.ActivateTask();
    EXPECT_EQ(active(), static_cast<QWidget*>(journal));
    main.pm_Tasks->actions()[2]->trigger();
    EXPECT_EQ(active(), static_cast<QWidget*>(main.BalanceWindow()));
    EXPECT_EQ(main.lb_Title->text(), "BALANCE");

    QString opened;
    // Replaces the opening of the manual by a record of its path, so no outside viewer starts.
    main.OpenDocument = [&](const QString& path) { opened = path; };
    main.activateWindow();
    // The key press stands for a shortcut, which Qt delivers only in an active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    QTest::keyClick(main.TreeView1, Qt::Key_F1);
    EXPECT_EQ(opened, QDir::current().absoluteFilePath("68_Gestion de la régie.pdf"));
    opened.clear();
    EXPECT_EQ(main.imAide->toolTip(), "Afficher l'aide contextuelle (F1)");
    QTest::mouseClick(main.imAide, Qt::LeftButton);
    EXPECT_FALSE(opened.isEmpty());

    // "Fermer" lights up under the mouse, and goes back when the mouse leaves.
    QPushButton* close = main.BalanceWindow()->lb_Close;
    QEvent enter(QEvent::Enter), leave(QEvent::Leave);
    QApplication::sendEvent(close, &enter);
    EXPECT_TRUE(close->property("highlighted").toBool());
    EXPECT_TRUE(close->styleSheet().contains("underline"));
    QApplication::sendEvent(close, &leave);
    EXPECT_FALSE(close->property("highlighted").toBool());
    // Done after the leave event has cleared the highlight; otherwise a leftover highlight would
    // be mistaken for a new one.
    close->setEnabled(false); // a disabled label stays plain
    QApplication::sendEvent(close, &enter);
    EXPECT_FALSE(close->property("highlighted").toBool());
}

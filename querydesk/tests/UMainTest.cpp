/*
 * Drives the query designer's main window against a small SQLite base in a temporary folder, and
 * checks both what the window shows and what it stores. Tests call the window's own handlers or
 * send it real clicks, then read the grid, the tree, the model and the RQ_FIC rows. Message boxes
 * are answered from a scripted list, which also records what was shown. Other dialogs are reached
 * through the window's OnDialog hook or through a polling timer. Both must be set up before the
 * call that opens the dialog. Tests that need proof of storage rebuild the window on the same base
 * and open the query again.
 */
#include "UMain.h"
#include "DesignerSite.h"
#include "KalmoraGuiApp.h"
#include "QrvMsg.h"
#include "UApercu.h"
#include "UApropos.h"
#include "UExec.h"
#include "UGraph.h"
#include "UGraphView.h"
#include "UImport.h"
#include "UInfo.h"
#include "UQuestions.h"
#include "UReqStruct.h"
#include "URuntime.h"
#include "USelParam.h"
#include "UTreeFunc.h"
#include <QClipboard>
#include <QFile>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLibrary>
#include <QPlainTextEdit>
#include <QTest>

#include "Dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace querydesk;
using namespace querydesk::test;

namespace {

// One site with its window. The members are destroyed from last to first, so the window goes
// before the store, the table list and the state it was built on, and the site with its connection
// goes last. Keep this order when adding a member.
struct Designer {
    DesignerSite site;
    TProgramState state;
    std::unique_ptr<TTableList> tables;
    std::unique_ptr<TEntryStore> store;
    std::unique_ptr<TF_Main> main;

    // The state is filled in before the window is made, because the window is built on it and
    // FormCreate runs at once.
    Designer() {
        state.Kind = ado::tbSQLite;
        state.UserName = "agent";
        state.TempFolder = site.dir.path();
        reopenWindow();
    }
    // Stands for leaving the program and starting it again on the same base. The old window goes
    // first, since it was built on the table list and store replaced here. The state is kept.
    // Every TBaseInfo pointer taken from the old window dangles afterwards, so look the query up
    // again.
    void reopenWindow() {
        main.reset();
        tables = std::make_unique<TTableList>(ado::tbSQLite, site.cnx.get());
        store = std::make_unique<TEntryStore>(*site.cnx);
        main = std::make_unique<TF_Main>(state, *tables, *store);
        main->resize(900, 560);
        main->FormCreate();
    }
    // Gives the first query with this exact title, or null. The window's list owns the entry, so
    // the pointer lasts no longer than that entry.
    TBaseInfo* query(const QString& title) {
        for (auto& q : main->Queries)
            if (q->Title == title)
                return q.get();
        return nullptr;
    }
    // Reads column 1 from top to bottom. A row without a cell gives an empty string, so the list
    // is as long as the grid has rows, even for the single empty row of a blank query.
    QStringList labels() const {
        QStringList l;
        for (int r = 0; r < main->Grid_Champ->rowCount(); ++r)
            l << (main->Grid_Champ->item(r, 1) ? main->Grid_Champ->item(r, 1)->text() : QString());
        return l;
    }
    // Walks down one level for each part of the path: "Défunt:Nom" looks for "Défunt" from the top
    // (null parent), then for "Nom" under it.
    QTreeWidgetItem* node(const QString& path) {
        QTreeWidgetItem* n = nullptr;
        for (const QString& part : path.split(':'))
            n = FindChild(main->Tw_Info, n, part);
        return n;
    }
    // AddSelectedInformation takes no argument and works on the tree's current item, so that item
    // is set first.
    void add(const QString& path) {
        main->Tw_Info->setCurrentItem(node(path));
        main->AddSelectedInformation();
    }
    // The break is the check box of column 5. The cell must exist, so call this only for rows that
    // hold a field.
    bool broken(int row) const { return main->Grid_Champ->item(row, 5)->checkState() == Qt::Checked; }
};

// Answers the next modal dialog once it is up.
// Acts on the next modal dialog, whenever it opens (on a real display a box shown before it
// runs the event loop first).
void onModal(std::function<void(QDialog*)> act) {
    // The call that opens a modal dialog does not return until the dialog closes, so the action
    // has to run from inside the dialog's own event loop. A timer set beforehand does that. If no
    // dialog opens, it goes on waiting and takes the next one that does.
    auto* poll = new QTimer(qApp);
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            // Stopped before acting: the action may run an event loop itself, and a live timer
            // would then call it a second time on the same dialog.
            poll->stop();
            // The timer is still emitting its signal here, so its deletion is left to the event
            // loop.
            poll->deleteLater();
            act(d);
        }
    });
    poll->start();
}

} // namespace

TEST(MainWindow, OpenShowsTheStoredGridAndTree) {
    Designer d;
    dialogs::ScriptedResponder answers;
    dialogs::ScopedResponder scope(&answers);
    // An assertion rather than an expectation, since the cells read below exist only if the query
    // was opened.
    ASSERT_TRUE(d.main->OpenQuery(d.query("Décès depuis 2000")));
    EXPECT_TRUE(d.main->Panel_Main->isVisibleTo(d.main.get()));
    EXPECT_EQ(d.main->Lib_Req->text(), "Décès depuis 2000");
    EXPECT_EQ(d.main->Lib_Ensemble->text(), "Cimetière");
    EXPECT_EQ(d.labels(), QStringList({"Défunt:Nom", "Défunt:Prénom", "Défunt:Date de décès"}));
    EXPECT_EQ(d.main->Grid_Champ->item(2, 3)->text(), "Décroissant");
    EXPECT_FALSE(d.main->Grid_Champ->item(2, 2)->icon().isNull()); // the condition picture
    EXPECT_TRUE(d.main->Grid_Champ->item(0, 2)->icon().isNull());
    // The tree: informations, view items and functions by path, with their colours.
    ASSERT_TRUE(d.node("Défunt:Nom complet"));
    EXPECT_EQ(d.node("Défunt:Nom complet")->foreground(0).color(), QColor(0, 128, 0));
    EXPECT_EQ(d.node("Concession:Mois")->foreground(0).color(), QColor(128, 0, 0));
    EXPECT_EQ(d.node("Défunt:Sexe")->foreground(0).color(), QColor(128, 0, 128));
    EXPECT_EQ(d.node("Défunt:Note")->foreground(0).color(), QColor(128, 128, 128));
    // Browsing: modify, duplicate are offered, editing commands are not.
    EXPECT_TRUE(d.main->BT_Modif->isEnabled());
    EXPECT_TRUE(d.main->Bt_copie->isEnabled());
    EXPECT_FALSE(d.main->Bt_AddChamp->isEnabled());
    EXPECT_FALSE(d.main->CanEdit(0, 0));
    // All conditions: the one of the date field, as styled text.
    d.main->CB_AffCond->setCurrentIndex(1);
    // Called by hand, so the text is up to date whichever signal of the combo box the window
    // listens to.
    d.main->ShowConditions();
    EXPECT_TRUE(d.main->RichEdit_Cond->toPlainText().contains("01/01/2000"));
    // Opening an intact query shows no message at all.
    EXPECT_TRUE(answers.shown().isEmpty());
}

TEST(MainWindow, EditSaveAndReopenToTheSameGrid) {
    Designer d;
    dialogs::ScriptedResponder answers;
    dialogs::ScopedResponder scope(&answers);
    TBaseInfo* q = d.query("Décès depuis 2000");
    ASSERT_TRUE(d.main->OpenQuery(q));
    // The save updates this same entry, so the old checksum is copied now to be compared later.
    const double before = q->Checksum;
    d.main->BT_ModifClick();
    EXPECT_FALSE(d.main->Menu_Load->isVisibleTo(d.main.get()));
    EXPECT_TRUE(d.main->Menu_Save->isVisibleTo(d.main.get()));

    // Break propagation over the sort order.
    d.main->SetBreak(2, true);
    // The three fields are sorted in row order. A break on the last one also sets it on those
    // sorted before it.
    EXPECT_TRUE(d.broken(0) && d.broken(1) && d.broken(2));
    d.main->SetBreak(0, false);
    // The other direction: clearing the first sorted field clears those sorted after it.
    EXPECT_FALSE(d.broken(0) || d.broken(1) || d.broken(2));
    d.main->SetBreak(1, true);
    // Rows 0 and 1 have a break at this point. Removing the sort of row 1 clears its own break
    // only, and row 0 keeps its break.
    d.main->SetSort(1, ""); // an empty sort clears the break
    EXPECT_FALSE(d.broken(1));
    EXPECT_TRUE(d.broken(0));
    d.main->SetSort(1, "Croissant"); // sorted again: last in the sort order
    // The sort order is now rows 0, 2, 1, no longer the order of the grid.
    EXPECT_EQ(d.main->Query.SortOrder.back(), d.main->FieldOfRow(1));
    // As row 1 is last in that order, its break sets all three rows. Hiding row 0, the first in
    // the order, must then clear all three.
    d.main->SetBreak(1, true);
    d.main->SetDisplayed(0, false); // hiding clears its break and those sorted after it
    EXPECT_FALSE(d.broken(0) || d.broken(1) || d.broken(2));
    d.main->SetDisplayed(0, true);
    // The one break left set for the save. It is looked for again after the window is reopened.
    d.main->SetBreak(0, true);

    // Operations: leaving "Regroupement" takes the field out of the grouping order.
    d.main->SetOperation(0, "Regroupement");
    EXPECT_EQ(d.main->Query.OperationOrder.size(), 1u);
    d.main->SetOperation(0, "Compte");
    EXPECT_TRUE(d.main->Query.OperationOrder.empty());
    // Leaves no operation behind: with "Compte" on one shown field and none on the others, the
    // save further down would be refused.
    d.main->ClearOperations();

    // Add, move, remove.
    d.add("Emplacement:Numéro");
    EXPECT_EQ(d.labels().last(), "Emplacement:Numéro");
    // MoveRow takes only a direction, 1 for down and 0 for up, and moves the selected row.
    d.main->SelectRow(3);
    d.main->MoveRow(1); // the last row does not go down
    EXPECT_EQ(d.labels().last(), "Emplacement:Numéro");
    d.main->MoveRow(0);
    EXPECT_EQ(d.labels()[2], "Emplacement:Numéro");
    // The grid and the model must move together, as the save depends on the order of the fields
    // and not only on what is painted.
    EXPECT_EQ(d.main->Query.Fields[2].get(), d.main->FieldOfRow(2));
    d.main->SelectRow(0);
    d.main->MoveRow(0); // the first row does not go up
    EXPECT_EQ(d.labels()[0], "Défunt:Nom");
    d.main->SelectRow(1);
    d.main->RemoveCurrentField();
    // Before the removal the rows were Nom, Prénom, Numéro, Date de décès. Row 1 goes and the
    // others close up.
    EXPECT_EQ(d.labels(), QStringList({"Défunt:Nom", "Emplacement:Numéro", "Défunt:Date de décès"}));

    ASSERT_TRUE(d.main->Bt_EnregClick());
    EXPECT_TRUE(answers.shown().isEmpty());
    EXPECT_TRUE(d.state.EditMode.isEmpty());
    EXPECT_NE(q->Checksum, before);
    // The new checksum must be the same in memory and in the base, because opening a query whose
    // stored checksum does not fit its text is refused.
    EXPECT_EQ(d.site.scalar(QString("SELECT CRC_ENT FROM RQ_FIC WHERE ID_ENT = %1").arg(q->Id)), qint64(q->Checksum));
    const QStringList saved = d.labels();
    d.main->show();
    // Lets the event loop lay out and paint the window before its picture is taken.
    QTest::qWait(20);
    const QImage first = d.main->Grid_Champ->grab().toImage();

    // From here on q points into a list that is gone. The query is looked up again by title.
    d.reopenWindow();
    ASSERT_TRUE(d.main->OpenQuery(d.query("Décès depuis 2000")));
    EXPECT_EQ(d.labels(), saved);
    EXPECT_TRUE(d.broken(0));
    EXPECT_FALSE(d.broken(2));
    d.main->show();
    QTest::qWait(20);
    const QImage second = d.main->Grid_Champ->grab().toImage();
    // The loops below read both images at the same coordinates, so different sizes must stop the
    // test here.
    ASSERT_EQ(first.size(), second.size());
    // The reopened grid paints as the saved one did (a few pixels of cursor aside).
    int differing = 0;
    for (int y = 0; y < first.height(); ++y)
        for (int x = 0; x < first.width(); ++x)
            differing += first.pixel(x, y) != second.pixel(x, y);
    // Fewer than one pixel in fifty may differ: for a grid of 600 by 300, that is fewer than 3600
    // of 180000.
    EXPECT_LT(differing, first.width() * first.height() / 50);
}

// Made for a large screen, the main window still opens inside a small one (or a scaled one).
TEST(MainWindow, OpensInsideItsScreen) {
    Designer d;
    // A second window on the same state, tables and store. The one in the fixture is resized to
    // 900 by 560 and would not show the size the window takes by itself.
    TF_Main main(d.state, *d.tables, *d.store); // as the program makes it, not resized
    main.show();
    const QRect area = main.screen()->availableGeometry();
    // The frame is measured and not only the contents, as the title bar and borders must fit in
    // too.
    EXPECT_LE(main.frameGeometry().width(), area.width());
    EXPECT_LE(main.frameGeometry().height(), area.height());
}

TEST(MainWindow, SaveRefusals) {
    Designer d;
    dialogs::ScriptedResponder answers;
    dialogs::ScopedResponder scope(&answers);
    TBaseInfo* param = d.main->Params.front().get();
    ASSERT_EQ(param->Type, "P");
    ASSERT_TRUE(d.main->CreateQuery(param));
    EXPECT_EQ(d.state.EditMode, "Nouveau");
    d.main->Current->Title = "Sans Titre";
    // Set before the save, which opens the information dialog for an untitled query and waits
    // there until it is closed.
    onModal([](QDialog* info) { info->reject(); }); // the information dialog left untitled
    EXPECT_FALSE(d.main->Bt_EnregClick());
    ASSERT_FALSE(answers.shown().isEmpty());
    EXPECT_EQ(answers.shown()[0].title, "Information obligatoire");
    EXPECT_EQ(answers.shown()[0].text, "Veuillez donner un titre à votre requête");

    // The cases run in order on the same query and build on each other: the first hides both
    // fields, the second shows them again and gives an operation to only one of the two.
    struct Case {
        const char* what;
        std::function<void(TF_Main&)> setUp;
        const char* caption;
    } cases[] = {
        {"no shown field", [](TF_Main& m) { m.SetDisplayed(0, false); m.SetDisplayed(1, false); }, "Affichage"},
        {"mixed operations",
         [](TF_Main& m) {
             m.SetDisplayed(0, true);
             m.SetDisplayed(1, true);
             m.SetOperation(0, "Compte");
         },
         "Opérations"},
    };
    // With a title and two fields, the refusals below can come only from what each case sets up.
    d.main->Current->Title = "Liste";
    d.add("Défunt:Nom");
    d.add("Défunt:Prénom");
    // Counted before the refused saves. Each of them must leave this number as it is.
    const int rows = d.site.scalar("SELECT COUNT(*) FROM RQ_FIC");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Forgets the earlier messages, so the count of one below stands for this case alone.
        answers.clear();
        c.setUp(*d.main);
        EXPECT_FALSE(d.main->Bt_EnregClick());
        ASSERT_EQ(answers.shown().size(), 1);
        EXPECT_EQ(answers.shown()[0].title, c.caption);
        EXPECT_EQ(d.site.scalar("SELECT COUNT(*) FROM RQ_FIC"), rows); // nothing stored
    }
    answers.clear();
    // Takes back the "Compte" of the last case. Both fields are shown and neither has an
    // operation, so the save goes through.
    d.main->SetOperation(0, "");
    ASSERT_TRUE(d.main->Bt_EnregClick());
    EXPECT_EQ(d.site.scalar("SELECT COUNT(*) FROM RQ_FIC"), rows + 1);
    EXPECT_NE(d.query("Liste"), nullptr);
    // The new query was edited in the blank entry. Once saved, the current entry is the one in the
    // query list.
    EXPECT_EQ(d.main->Current, d.query("Liste"));
    EXPECT_EQ(d.main->Blank.Id, -1); // a fresh blank entry for the next creation
}

TEST(MainWindow, LongTextFieldsAndTheWarningPanel) {
    Designer d;
    dialogs::ScriptedResponder answers;
    dialogs::ScopedResponder scope(&answers);
    d.main->CreateQuery(d.main->Params.front().get());
    d.add("Défunt:Nom");
    EXPECT_TRUE(d.main->CB_Distinct->isEnabled());
    d.add("Défunt:Note");
    EXPECT_FALSE(d.main->CB_Distinct->isChecked());
    EXPECT_FALSE(d.main->CB_Distinct->isEnabled());
    // The setting is cleared in the query as well as in the check box, otherwise a disabled box
    // would hide a value still to be saved.
    EXPECT_FALSE(d.main->Current->Distinct);
    EXPECT_TRUE(d.main->Panel_Warrning->isVisibleTo(d.main.get()));
    EXPECT_EQ(d.main->Grid_Champ->item(1, 1)->foreground().color(), QColor(255, 0, 0));
    EXPECT_FALSE(d.main->CanEdit(1, 3)); // no sort on a long text
    d.main->SelectRow(1);
    // The commands follow the selected row, so they are refreshed after it changes and before they
    // are read.
    d.main->RefreshCommands();
    EXPECT_FALSE(d.main->Bt_MajCond->isEnabled());
    d.main->RemoveCurrentField();
    EXPECT_FALSE(d.main->Panel_Warrning->isVisibleTo(d.main.get()));
    d.main->SelectRow(0);
    d.main->RemoveCurrentField(); // the only field: one empty row stays
    EXPECT_EQ(d.main->Grid_Champ->rowCount(), 1);
    EXPECT_EQ(d.main->FieldOfRow(0), nullptr);
    // The empty row belongs to the grid only. The model has no field for it, which is why
    // FieldOfRow gives null.
    EXPECT_TRUE(d.main->Query.Fields.empty());
}

TEST(MainWindow, DuplicateCopiesTheDocuments) {
    Designer d;
    dialogs::ScriptedResponder answers;
    dialogs::ScopedResponder scope(&answers);
    const int id = d.site.queryId;
    // The two documents have the numbers 4 and 7. The copies are numbered after the highest one in
    // use, so the lower of them must be 8.
    d.site.cnx->execute(QString("INSERT INTO RQ_ETA (ID_ETAT, ID_REQ, NOM_ETA) VALUES (4, %1, 'Liste')").arg(id));
    d.site.cnx->execute(QString("INSERT INTO RQ_ETA (ID_ETAT, ID_REQ, NOM_ETA) VALUES (7, %1, 'Etiquettes')").arg(id));
    ASSERT_TRUE(d.main->OpenQuery(d.query("Décès depuis 2000")));
    d.main->Bt_copieClick();
    TBaseInfo* copy = d.query("Copie de Décès depuis 2000");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(d.main->Current, copy);
    // The last message is the one checked, whatever came before it.
    EXPECT_EQ(answers.shown().back().title, "Copie");
    EXPECT_EQ(answers.shown().back().text, "Copie de Décès depuis 2000 terminée.");
    EXPECT_EQ(d.site.scalar(QString("SELECT COUNT(*) FROM RQ_ETA WHERE ID_REQ = %1").arg(copy->Id)), 2);
    EXPECT_EQ(d.site.scalar(QString("SELECT MIN(ID_ETAT) FROM RQ_ETA WHERE ID_REQ = %1").arg(copy->Id)), 8);
    EXPECT_EQ(d.labels().size(), 3);
}

TEST(MainWindow, DeletingTheShownQueryLeavesAnEmptyUntitledGrid) {
    Designer d;
    dialogs::ScriptedResponder answers;
    dialogs::ScopedResponder scope(&answers);
    ASSERT_TRUE(d.main->OpenQuery(d.query("Décès depuis 2000")));
    // Answers are used in the order they are pushed: No for the first Pick, Yes for the second.
    answers.push(dialogs::mrNo);
    answers.push(dialogs::mrYes);
    int refreshed = 0;
    // Runs while Bt_SupprimeClick is still waiting on its dialog. It must end by closing that
    // dialog, or the call would not return.
    onModal([&](QDialog* dlg) {
        auto* sel = static_cast<TF_SelParam*>(dlg);
        EXPECT_EQ(sel->windowTitle(), "Suppression d'un fichier de requête");
        EXPECT_EQ(sel->Bt_Ok->text(), "Supprimer");
        sel->Pick(); // no: nothing deleted, the window still refreshed
        // Adds one only if a query is still current after the No. The total is checked once the
        // dialog has closed.
        refreshed += d.main->Current != nullptr;
        EXPECT_EQ(sel->List->topLevelItemCount(), 1);
        sel->Pick(); // yes
        EXPECT_EQ(sel->List->topLevelItemCount(), 0);
        EXPECT_FALSE(sel->Bt_Ok->isEnabled());
        sel->reject();
    });
    d.main->Bt_SupprimeClick();
    EXPECT_EQ(refreshed, 1);
    EXPECT_EQ(answers.shown()[0].text, "Voulez-vous supprimer\rDécès depuis 2000");
    EXPECT_EQ(d.main->Current, nullptr);
    EXPECT_TRUE(d.main->Queries.empty());
    EXPECT_EQ(d.main->Lib_Req->text(), "Sans titre");
    EXPECT_EQ(d.main->FieldOfRow(0), nullptr);
    EXPECT_TRUE(d.main->Panel_Main->isVisibleTo(d.main.get()));
    // The panel stays visible with its empty row, but each command that needs a query must be off.
    for (QToolButton* b : {d.main->BT_Modif, d.main->Bt_ExecPlus, d.main->Bt_ExecSQL, d.main->Bt_Aprecu,
                           d.main->Bt_Racc, d.main->Bt_copie})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_EQ(d.site.scalar("SELECT COUNT(*) FROM RQ_FIC WHERE TYP_ENT = 'R'"), 0);
}

TEST(MainWindow, QueryChangedByHandLeavesNothingToSaveOver) {
    Designer d;
    dialogs::ScriptedResponder answers;
    dialogs::ScopedResponder scope(&answers);
    // Changes the row without going through the store, so the checksum no longer fits the text.
    d.site.cnx->execute(QString("UPDATE RQ_FIC SET CRC_ENT = 12345 WHERE ID_ENT = %1").arg(d.site.queryId));
    // A new window, so that its query list is read from the changed row.
    d.reopenWindow();
    EXPECT_FALSE(d.main->OpenQuery(d.query("Décès depuis 2000")));
    ASSERT_EQ(answers.shown().size(), 1);
    EXPECT_EQ(answers.shown()[0].title, "ERREUR");
    EXPECT_EQ(answers.shown()[0].text,
              "Le fichier de requête a été modifié manuellement\rLe fichier n'a pas été chargé");
    EXPECT_EQ(d.main->Current, nullptr);
    EXPECT_FALSE(d.main->BT_Modif->isEnabled());
    EXPECT_FALSE(d.main->Bt_EnregClick());
    // The refused save must not have replaced the checksum written by hand.
    EXPECT_EQ(d.site.scalar(QString("SELECT CRC_ENT FROM RQ_FIC WHERE ID_ENT = %1").arg(d.site.queryId)), 12345);
}

// A new query, or a query that was deleted, shows no condition of the query shown before.
TEST(MainWindow, ANewQueryShowsNoEarlierCondition) {
    Designer d;
    dialogs::ScriptedResponder answers;
    dialogs::ScopedResponder scope(&answers);
    ASSERT_TRUE(d.main->OpenQuery(d.query("Décès depuis 2000")));
    d.main->CB_AffCond->setCurrentIndex(1);
    d.main->ShowConditions();
    // Without this condition on screen first, the empty text checked at the end would prove
    // nothing.
    ASSERT_TRUE(d.main->RichEdit_Cond->toPlainText().contains("01/01/2000"));
    d.main->CreateQuery(d.main->Params.front().get());
    EXPECT_TRUE(d.main->RichEdit_Cond->toPlainText().trimmed().isEmpty())
        << d.main->RichEdit_Cond->toPlainText().toStdString();
}

// After a save the commands come back where Enregistrer stood: a double click on Enregistrer
// does not open the deletion under it; a later click does.
TEST(MainWindow, ADoubleClickOnSaveOpensNothingUnderIt) {
    Designer d;
    dialogs::ScriptedResponder answers;
    dialogs::ScopedResponder scope(&answers);
    ASSERT_TRUE(d.main->OpenQuery(d.query("Décès depuis 2000")));
    d.main->show();
    // The clicks below are real mouse events, so the window must be on screen before they are
    // sent.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(d.main.get()));
    d.main->BT_ModifClick();
    int opened = 0;
    // Counts each dialog that opens and closes it at once, so an unwanted one shows up in the
    // count instead of blocking the test.
    auto rejectNext = [&] {
        onModal([&](QDialog* dlg) {
            ++opened;
            dlg->reject();
        });
    };
    // Set up once for all three clicks. Saving opens nothing, so the timer is still waiting at the
    // second click, and then serves the third.
    rejectNext();
    QTest::mouseClick(d.main->Bt_Enreg, Qt::LeftButton);
    ASSERT_TRUE(d.state.EditMode.isEmpty());
    // Sent right after the save, within the double-click interval, as the second half of a double
    // click would be.
    QTest::mouseClick(d.main->Bt_Supprime, Qt::LeftButton);
    EXPECT_EQ(opened, 0) << "the second click opened the deletion";
    // The margin of 50 ms puts the next click clearly outside the interval.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    QTest::mouseClick(d.main->Bt_Supprime, Qt::LeftButton);
    EXPECT_EQ(opened, 1);
}

TEST(MainWindow, CloseWhileEditingAsks) {
    Designer d;
    dialogs::ScriptedResponder answers;
    dialogs::ScopedResponder scope(&answers);
    // Nothing has been changed in this new query, so closing asks only whether to quit, with no
    // offer to save.
    d.main->CreateQuery(d.main->Params.front().get());
    d.main->show();
    answers.push(dialogs::mrNo);
    EXPECT_FALSE(d.main->close());
    EXPECT_EQ(answers.shown()[0].text, "Voulez-vous quitter l'application ?");
    answers.push(dialogs::mrYes);
    EXPECT_TRUE(d.main->close());
}

// A changed query is never lost by closing: the question is to save it (Oui, Non, Annuler).
TEST(MainWindow, ClosingAChangedQueryAsksToSaveIt) {
    const QString question = "Voulez-vous enregistrer les modifications apportées à la requête ?";
    struct Case {
        const char* name;
        bool stored; // a stored query modified, or a new one
    };
    // Each case builds its own site, so what the first one stores is not seen by the second.
    for (const Case c : {Case{"stored query", true}, Case{"new query", false}}) {
        SCOPED_TRACE(c.name);
        Designer d;
        dialogs::ScriptedResponder answers;
        dialogs::ScopedResponder scope(&answers);
        TBaseInfo* q = d.query("Décès depuis 2000");
        if (c.stored) {
            ASSERT_TRUE(d.main->OpenQuery(q));
            d.main->BT_ModifClick();
        } else {
            d.main->CreateQuery(d.main->Params.front().get());
        }
        d.main->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(d.main.get()));
        // Entering edit mode is not a change in itself. Otherwise closing would offer to save an
        // untouched query.
        EXPECT_FALSE(d.main->QueryChanged());
        // A new query needs a title of its own, since an untitled one is refused when saved.
        if (!c.stored)
            d.main->Current->Title = "Concessions échues";
        d.add("Emplacement:Numéro");
        EXPECT_TRUE(d.main->QueryChanged());
        // Annuler: the window stays open and the edit goes on, with nothing saved.
        answers.push(dialogs::mrCancel);
        EXPECT_FALSE(d.main->close());
        ASSERT_EQ(answers.shown().size(), 1);
        EXPECT_EQ(answers.shown()[0].text, question);
        EXPECT_EQ(answers.shown()[0].results.size(), 3);
        EXPECT_FALSE(d.state.EditMode.isEmpty()) << "still editing";
        // Oui: the window saves first and closes only then, leaving edit mode on the way.
        answers.push(dialogs::mrYes);
        EXPECT_TRUE(d.main->close());
        EXPECT_TRUE(d.state.EditMode.isEmpty());
        // Saved: the reopened window shows the added field.
        d.reopenWindow();
        const QString title = c.stored ? "Décès depuis 2000" : "Concessions échues";
        ASSERT_TRUE(d.main->OpenQuery(d.query(title)));
        EXPECT_TRUE(d.labels().contains("Emplacement:Numéro"));
        // Non leaves without saving.
        d.main->BT_ModifClick();
        // A change that will be thrown away. The count at the end shows whether it reached the
        // base.
        d.main->SelectRow(0);
        d.main->RemoveCurrentField();
        d.main->show();
        // Drops the messages of the first two closings, so the count below is for this closing
        // only.
        answers.clear();
        answers.push(dialogs::mrNo);
        EXPECT_TRUE(d.main->close());
        EXPECT_EQ(answers.shown().size(), 1);
        d.reopenWindow();
        ASSERT_TRUE(d.main->OpenQuery(d.query(title)));
        // The stored query had three fields and gained one, so 4. The new one has only the added
        // field, so 1. A removal saved by mistake would give 3 or 0.
        EXPECT_EQ(d.labels().size(), c.stored ? 4 : 1);
    }
}

// A save that fails keeps the window open and the edit in it.
TEST(MainWindow, AFailedSaveLeavesTheEditOpen) {
    Designer d;
    dialogs::ScriptedResponder answers;
    dialogs::ScopedResponder scope(&answers);
    ASSERT_TRUE(d.main->OpenQuery(d.query("Décès depuis 2000")));
    d.main->BT_ModifClick();
    d.add("Emplacement:Numéro");
    d.main->show();
    // Takes away the table the save writes to, so the failure comes from the base itself and not
    // from a refusal by the window.
    d.site.cnx->execute("DROP TABLE RQ_FIC");
    answers.push(dialogs::mrYes);
    // The user said yes to saving, but as the save failed the closing is given up too.
    EXPECT_FALSE(d.main->close());
    EXPECT_FALSE(d.state.EditMode.isEmpty());
    EXPECT_TRUE(answers.texts().join("|").contains("Erreur lors de l'enregistrement de la requête"))
        << answers.texts().join("|").toStdString();
    // Answering Non is still a way out when the query cannot be saved.
    answers.push(dialogs::mrNo);
    EXPECT_TRUE(d.main->close());
}

TEST(MainWindow, PrintRunsTheDefaultDocument) {
    Designer d;
    dialogs::ScriptedResponder answers;
    dialogs::ScopedResponder scope(&answers);
    // The fixture has already run FormCreate once. Both objects are dropped and the library path
    // is set before it runs again, so that they are made anew from the test library.
    d.main->Reportgen.reset();
    d.main->Runs.reset();
    d.main->ReportLibrary = QStringLiteral(QD_FAKE_REPORTGEN);
    d.main->FormCreate();
    ASSERT_TRUE(d.main->Runs);
    // Loading the same file again gives the copy already in the process, so the log read here is
    // the one the window's calls write to.
    QLibrary fake(QStringLiteral(QD_FAKE_REPORTGEN));
    ASSERT_TRUE(fake.load());
    // The resolved address carries no type. The signature given here has to match the exported
    // function exactly.
    auto log = reinterpret_cast<const char* (*)()>(fake.resolve("FakeLog"));
    auto reset = reinterpret_cast<void (*)(const char*, const char*, int)>(fake.resolve("FakeReset"));
    reset("Titre=Liste\r\n", "", 1);
    const QString report = d.site.dir.filePath("doc.eta");
    {
        // The inner block closes the file at its end, so its contents are on disk before
        // SaveDocument is given its path.
        QFile f(report);
        f.open(QIODevice::WriteOnly);
        f.write("REPORT");
    }
    TEtat doc;
    doc.Default = true;
    doc.Name = "Liste";
    // Stored as the default document of the query, the one printed when no other is chosen.
    ASSERT_TRUE(d.main->Runs->SaveDocument(doc, d.site.queryId, report));
    ASSERT_TRUE(d.main->OpenQuery(d.query("Décès depuis 2000")));
    d.main->Current->ImpMode = 2;
    d.main->SetPrintChoice(0);
    EXPECT_TRUE(d.main->Bt_ExecClick());
    const QString text = QString::fromLatin1(log());
    EXPECT_TRUE(text.contains("RunEtat|path|REPORT|1|0|0|CIM||1|0|1||1|")) << text.toStdString();
    // The window must take input again once the print is over.
    EXPECT_TRUE(d.main->isEnabled());

    // From the blank entry: a query is chosen, printed, and the window is back on the blank
    // entry with the printed query's fields still in the model.
    d.main->Current = &d.main->Blank;
    // Answers the selection dialog without a user: it names the query and sets the accepted result
    // that the window reads.
    d.main->OnDialog = [&](QDialog* dlg) {
        if (auto* sel = qobject_cast<TF_SelParam*>(dlg)) {
            sel->PickedQuery = d.query("Décès depuis 2000");
            sel->setResult(QDialog::Accepted);
        }
    };
    d.main->Bt_ExecClick();
    EXPECT_EQ(d.main->Current, &d.main->Blank);
    EXPECT_EQ(d.main->Query.Fields.size(), 3u);
    // The log has not been emptied since the first print, so the second one brings the count to 2.
    EXPECT_EQ(QString::fromLatin1(log()).count("RunEtat|"), 2);
}

// The chart settings run the query: its run-time question is asked before the wait box, and a
// click reaches it (under the box every input to another window is refused).
TEST(MainWindow, ChartSettingsAskTheQuestionBeforeTheWait) {
    Designer d;
    dialogs::ScriptedResponder answers;
    dialogs::ScopedResponder scope(&answers);
    d.main->Reportgen.reset();
    d.main->Runs.reset();
    d.main->ReportLibrary = QStringLiteral(QD_FAKE_REPORTGEN);
    d.main->FormCreate();
    d.main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(d.main.get()));
    ASSERT_TRUE(d.main->OpenQuery(d.query("Décès depuis 2000")));
    // Every condition that has a value is turned into a question. The next check makes sure that
    // this gives exactly one.
    for (const auto& b : d.main->Query.Conditions)
        for (const auto& l : b->Lists)
            for (const auto& c : l->Conditions)
                if (!c->Value1.isEmpty())
                    c->AskAtRunTime = true;
    ASSERT_EQ(QuestionConditions(d.main->Query).size(), 1u);
    int questions = 0;
    // Both start at the failing value, so the test cannot pass if the question never comes up.
    bool waitOpen = true, answered = false;
    onModal([&](QDialog* dlg) {
        auto* form = qobject_cast<TFQuestions*>(dlg);
        // Any other dialog is closed, and the count of questions then stays at 0, which fails the
        // test without hanging it.
        if (!form) {
            dlg->reject();
            return;
        }
        ++questions;
        // Read while the question is open, the only moment when the order of the two boxes can be
        // seen.
        waitOpen = TQrvMsg::Instance().Busy();
        QTest::mouseClick(form->Bt_Ok, Qt::LeftButton);
        answered = !form->isVisible();
        if (!answered)
            form->reject(); // a refused click: the test fails instead of hanging
    });
    TF_Graph* graph = d.main->Mi_GraphClick();
    EXPECT_EQ(questions, 1);
    EXPECT_FALSE(waitOpen) << "the question came under the wait box";
    EXPECT_TRUE(answered) << "the question box could not be clicked";
    ASSERT_TRUE(graph);
    EXPECT_FALSE(TQrvMsg::Instance().Busy());
    // The preview opens beside the settings, as tall as they are and inside the screen (once a
    // window manager has framed them).
    ASSERT_TRUE(QTest::qWaitForWindowExposed(graph->View));
    // The frame may be added shortly after the window is exposed, and it changes the outer size
    // and position checked next.
    QTest::qWait(200);
    EXPECT_TRUE(kalmora::test::InsideScreen(graph));
    EXPECT_TRUE(kalmora::test::InsideScreen(graph->View));
    EXPECT_EQ(graph->View->height(), graph->height());
    const QRect area = graph->View->screen()->availableGeometry();
    // At least 400 pixels, or all that is left up to the screen's edge. On a screen 1024 wide with
    // the preview at x = 700, right() is 1023, so 1023 + 1 - 700 = 324 is enough.
    EXPECT_GE(graph->View->width(), qMin(400, area.right() + 1 - graph->View->x()))
        << "a readable chart";
    // The main window is held disabled while the chart settings are open, and closing them gives
    // it back.
    graph->close();
    EXPECT_TRUE(d.main->isEnabled());
    // Cancelled, the question builds nothing and opens no chart.
    onModal([](QDialog* dlg) { dlg->reject(); });
    EXPECT_FALSE(d.main->Mi_GraphClick());
    EXPECT_FALSE(TQrvMsg::Instance().Busy());
    EXPECT_TRUE(d.main->isEnabled());
}

TEST(MainWindow, SqlViewAndAboutBox) {
    Designer d;
    dialogs::ScriptedResponder answers;
    dialogs::ScopedResponder scope(&answers);
    ASSERT_TRUE(d.main->OpenQuery(d.query("Décès depuis 2000")));
    QString sql, heading;
    bool readOnly = false;
    // The texts are copied out inside the hook, so the checks after the click do not need the
    // dialog any more.
    d.main->OnDialog = [&](QDialog* dialog) {
        auto* view = qobject_cast<TF_Exec*>(dialog);
        // A failed assertion leaves only this function, not the test, but it still prevents the
        // null pointer from being used.
        ASSERT_NE(view, nullptr);
        sql = view->MemoSql->toPlainText();
        heading = view->Lib_Req->text();
        readOnly = view->MemoSql->isReadOnly();
        // Emptied first, so the message at index 0 comes from this click. value(0) gives an empty
        // string if there is none.
        LastMessages().clear();
        view->Bt_ClipBoardClick();
        EXPECT_EQ(QGuiApplication::clipboard()->text(), sql);
        EXPECT_EQ(LastMessages().value(0), "Presse-Papier: La requête est dans le Presse-Papier");
    };
    d.main->Bt_ExecSQLClick();
    EXPECT_TRUE(sql.startsWith("SELECT")) << sql.toStdString();
    EXPECT_TRUE(sql.contains("DATE_DECES"));
    EXPECT_EQ(heading, "Décès depuis 2000");
    EXPECT_TRUE(readOnly);

    QString library;
    // Replaces the hook set above, which expects the SQL view and would fail on this dialog.
    d.main->OnDialog = [&](QDialog* dialog) {
        auto* box = qobject_cast<TFApropos*>(dialog);
        ASSERT_NE(box, nullptr);
        library = box->l_DateReportgen->text();
        EXPECT_EQ(box->windowTitle(), "A propos de...");
    };
    d.main->Bt_AproposClick();
    EXPECT_TRUE(library.startsWith("reportgen "));
}

TEST(MainWindow, ToolPicturesKeepTheirLettersInsideTheirTile) {
    Designer d;
    for (QToolButton* b : {d.main->Bt_ExecSQL, d.main->Bt_Exec, d.main->Bt_Quitter}) {
        // Brought back to 22 by 22, because on a scaled display the pixmap can hold more pixels
        // than asked for.
        const QImage picture = b->icon().pixmap(22, 22).toImage().scaled(22, 22);
        // Counts the pixels that are not fully transparent in the first and last columns, x = 0
        // and x = 21. One of them would mean a letter cut at the edge.
        int outside = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x : {0, picture.width() - 1})
                outside += qAlpha(picture.pixel(x, y)) > 0;
        EXPECT_EQ(outside, 0) << b->objectName().toStdString();
    }
}

TEST(MainWindow, PreviewTitlesSizesAndDeveloperSwitch) {
    Designer d;
    dialogs::ScriptedResponder answers;
    dialogs::ScopedResponder scope(&answers);
    ASSERT_TRUE(d.main->OpenQuery(d.query("Décès depuis 2000")));
    // Changed before the preview is opened, so the long name is in the rows it reads.
    d.site.cnx->execute("UPDATE DEFUNT SET NOM = 'DUPONT-DE-LA-GRANDE-MAISON-AU-BOUT' WHERE ID_DEF = 2");
    bool checked = false;
    d.main->OnDialog = [&](QDialog* dialog) {
        auto* p = qobject_cast<TF_Apercu*>(dialog);
        ASSERT_NE(p, nullptr);
        checked = true;
        ASSERT_EQ(p->DBGrid1->columnCount(), 3);
        EXPECT_EQ(p->DBGrid1->horizontalHeaderItem(0)->text(), "Défunt:Nom");
        EXPECT_EQ(p->DBGrid1->rowCount(), 3);
        // A long value widens its column; a short column keeps its title's width.
        const QFontMetrics fm(p->DBGrid1->font()), hm(p->DBGrid1->horizontalHeader()->font());
        // The name is wider than its title, so the width is exactly that of the text plus 5
        // pixels.
        EXPECT_EQ(p->DBGrid1->columnWidth(0), fm.horizontalAdvance("DUPONT-DE-LA-GRANDE-MAISON-AU-BOUT") + 5);
        // Starts from the title and takes the longest value. With a title of 80, values up to 60
        // and a header hint of 90, widest is 80 and the column is max(85, 90) = 90.
        int widest = hm.horizontalAdvance("Défunt:Prénom");
        for (int r = 0; r < p->DBGrid1->rowCount(); ++r)
            widest = qMax(widest, fm.horizontalAdvance(p->DBGrid1->item(r, 1)->text()));
        EXPECT_EQ(p->DBGrid1->columnWidth(1),
                  qMax(widest + 5, p->DBGrid1->horizontalHeader()->sectionSizeHint(1)));
        // Every title shows whole, as the header draws it.
        for (int c = 0; c < p->DBGrid1->columnCount(); ++c)
            EXPECT_GE(p->DBGrid1->columnWidth(c), p->DBGrid1->horizontalHeader()->sectionSizeHint(c))
                << p->DBGrid1->horizontalHeaderItem(c)->text().toStdString();
        // Not a developer: no developer controls, Ctrl+F12 does nothing.
        EXPECT_FALSE(p->Bt_Open->isVisibleTo(p));
        EXPECT_TRUE(p->MemoSql->isReadOnly());
        // Set by hand in place of holding the key down. The click then brings Ctrl.
        p->F12Down = true;
        QTest::mouseClick(p->Panel1, Qt::LeftButton, Qt::ControlModifier);
        EXPECT_FALSE(d.state.DeveloperSwitch);
        EXPECT_FALSE(p->Bt_OpenClick());
    };
    d.main->Bt_AprecuClick();
    // Shows that the hook went past its first check. Without it, a preview that never opened would
    // pass.
    EXPECT_TRUE(checked);
}

// After an import the parameter file is read again: the open query is reopened on the new
// dictionary (its fields kept, the information added by the new file in the tree).
TEST(MainWindow, AnImportReadsTheParameterFileAgainUnderTheOpenQuery) {
    Designer d;
    dialogs::ScriptedResponder answers;
    dialogs::ScopedResponder scope(&answers);
    ASSERT_TRUE(d.main->OpenQuery(d.query("Décès depuis 2000")));
    // The information must be missing at first, so that finding it later can only come from the
    // new file.
    ASSERT_FALSE(d.node("Défunt:Matricule"));
    // What an imported package brings: a new version of the site's parameter file.
    TBaseInfo* param = nullptr;
    for (auto& p : d.main->Params)
        if (p->Type == "P")
            param = p.get();
    ASSERT_NE(param, nullptr);
    QByteArray text = designerDictionary();
    // The new line goes in just under the section heading. It is encoded in code page 1252 like
    // the rest of the file, where the separator 0xA7 is a single byte.
    text.replace("[Informations]\n",
                 "[Informations]\n" +
                     rtl::toCp1252(QString("MATRICULE=Défunt:Matricule") + QChar(0xA7) +
                                   "DEFUNT.ID_DEF" + QChar(0xA7) + "Matricule" + QChar(0xA7) + "N" +
                                   QChar(0xA7) + "0\n"));
    // A copy is stored, so the window's own entry stays as it was and the new text can reach it
    // only by reading the base again.
    TBaseInfo stored = *param;
    ASSERT_TRUE(d.store->Store(stored, text));
    int imports = 0;
    // Stands for an import that succeeded: the dialog's callback is called without any package
    // being read.
    d.main->OnDialog = [&](QDialog* w) {
        if (auto* import = qobject_cast<TF_Import*>(w)) {
            ++imports;
            import->OnImported();
        }
    };
    d.main->Bt_ImportClick();
    ASSERT_EQ(imports, 1);
    EXPECT_TRUE(d.node("Défunt:Matricule"));
    ASSERT_NE(d.main->Current, nullptr);
    // The query is looked up after the import, since the lists have been read again and earlier
    // pointers may be gone.
    EXPECT_EQ(d.main->Current, d.query("Décès depuis 2000")); // an entry of the list read again
    EXPECT_EQ(d.main->Lib_Req->text(), "Décès depuis 2000");
    EXPECT_EQ(d.labels(), QStringList({"Défunt:Nom", "Défunt:Prénom", "Défunt:Date de décès"}));
}

// A dictionary view that an earlier run left in the base: the query still shows its field (the
// base reports the view's column in its own terms, not the dictionary's).
TEST(MainWindow, AViewAlreadyInTheBaseKeepsItsFieldsInTheLoadedQuery) {
    Designer d;
    dialogs::ScriptedResponder answers;
    dialogs::ScopedResponder scope(&answers);
    // Made before the window is, as an earlier run would have left it. MOIS is an expression, and
    // SQLite has no declared type for such a column.
    d.site.cnx->execute("CREATE VIEW V_DUREE AS SELECT ID_CON, DUREE * 12 AS MOIS FROM CONCESSION");
    const QString s(QChar(0xA7));
    TBaseInfo entry;
    entry.Type = "R", entry.Code = "CIM", entry.Signature = "CIM", entry.Title = "Durées";
    // Two fields are stored: NOM, a plain column, and MOIS, which comes from the view. Both must
    // be in the loaded grid, in this order.
    ASSERT_TRUE(d.store->Store(entry, rtl::toCp1252("[Général]\r\nFormatVer=1\r\n[Champs]\r\n"
                                                    "0000=NOM=-1" +
                                                    s + "T" + s + "0" + s + s + s +
                                                    "0\r\n"
                                                    "0001=MOIS=-1" +
                                                    s + "N" + s + "0" + s + s + s + "0\r\n")));
    // The entry was added behind the window's back, so a new window is needed to list it.
    d.reopenWindow();
    ASSERT_TRUE(d.main->OpenQuery(d.query("Durées")));
    EXPECT_EQ(d.labels(), QStringList({"Défunt:Nom", "Concession:Mois"}))
        << answers.texts().join("|").toStdString();
}

// The main window and each dialog it opens show their labels whole at their own font, beside
// their fields: off screen, and on the display pass at scale 1 and then 2.
TEST(MainWindow, EveryLabelReadsWhole) {
    Designer d;
    dialogs::ScriptedResponder answers;
    dialogs::ScopedResponder scope(&answers);
    // The window is set up again with the test library, so the dialogs that depend on reports can
    // open.
    d.main->Reportgen.reset();
    d.main->Runs.reset();
    d.main->ReportLibrary = QStringLiteral(QD_FAKE_REPORTGEN);
    d.main->FormCreate();
    d.main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(d.main.get()));
    ASSERT_TRUE(d.main->OpenQuery(d.query("Décès depuis 2000")));
    EXPECT_TRUE(kalmora::test::LabelsReadable(d.main.get())) << "main window";
    {
        // The field list's sort and operation cells hold their longest choice.
        QTableWidget* grid = d.main->Grid_Champ;
        const QFontMetrics fm(grid->font());
        // The space on both sides of a cell's text: with a focus margin of 2, that is 2 * (2 + 1)
        // = 6 pixels.
        const int margins =
            2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1);
        EXPECT_GE(grid->columnWidth(3), fm.horizontalAdvance(QString::fromUtf8("Décroissant")) + margins);
        EXPECT_GE(grid->columnWidth(4), fm.horizontalAdvance("Regroupement") + margins);
    }
    QString opened;
    // Shows each dialog just long enough to measure its labels, then hides it so that the next one
    // opens alone.
    d.main->OnDialog = [&](QDialog* dialog) {
        // Keeps what follows the last colon, so "querydesk::TF_Exec" gives "TF_Exec".
        opened = QString::fromLatin1(dialog->metaObject()->className()).section(':', -1);
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog)) << opened.toStdString();
        EXPECT_TRUE(kalmora::test::LabelsReadable(dialog)) << opened.toStdString();
        dialog->hide();
    };
    const std::pair<const char*, std::function<void()>> opens[] = {
        {"TF_SelParam", [&] { d.main->Bt_OuvrirClick(); }},
        {"TF_Exec", [&] { d.main->Bt_ExecSQLClick(); }},
        {"TF_Etats", [&] { d.main->Bt_ExecPlusClick(); }},
        {"TF_Racc", [&] { d.main->Bt_RaccClick(); }},
        {"TF_Import", [&] { d.main->Bt_ImportClick(); }},
        {"TF_Collection", [&] { d.main->Bt_CollectionClick(); }},
        {"TFApropos", [&] { d.main->Bt_AproposClick(); }},
    };
    for (const auto& [name, open] : opens) {
        // Emptied before each opening. A command that opens nothing then fails, instead of passing
        // on the name left by the one before.
        opened.clear();
        open();
        EXPECT_EQ(opened, QString::fromLatin1(name));
    }
    // These last two forms are built directly, so they do not pass through the hook and are shown
    // and measured by hand.
    TF_Info info(d.main.get());
    info.ChargeInfo(*d.main->Current);
    info.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&info));
    EXPECT_TRUE(kalmora::test::LabelsReadable(&info)) << "TF_Info";
    info.hide();
    // Declared before the form that is given it, so it is destroyed after that form.
    TGraphInfo chart;
    TF_Graph graph(d.main->Query, chart, d.state, d.main.get());
    graph.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&graph));
    EXPECT_TRUE(kalmora::test::LabelsReadable(&graph)) << "TF_Graph";
    graph.close();
    // The pass at scale 2 needs a real X11 display, so it is skipped when the tests run off
    // screen.
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        KALMORA_ON_SCALED_SCREEN("2");
    }
}

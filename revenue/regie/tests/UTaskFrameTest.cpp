// The frame the task windows share, built on its own: the header band and its rows, the actions,
// the grid's rows, "Fermer", the empty-result label and the first lines of the boxes; and on a
// screen, a window of it shown whole.
#include "UTaskFrame.h"
#include "UClasses.h"

#include "KalmoraGuiApp.h"
#include "QVDateEdit.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>

using namespace regie;

namespace {

// The texts of a layout's labels and buttons, in order.
QStringList textsOf(QLayout* layout) {
    // Nested layouts and stretches have no widget, so itemAt(i)->widget() is null for them, the
    // casts fail and they leave no entry. A row ending in a stretch therefore lists only its
    // visible parts.
    QStringList out;
    for (int i = 0; i < layout->count(); ++i) {
        QWidget* w = layout->itemAt(i)->widget();
        if (auto* l = qobject_cast<QLabel*>(w))
            out << l->text();
        else if (auto* b = qobject_cast<QPushButton*>(w))
            out << b->text();
        else if (qobject_cast<QComboBox*>(w))
            out << "<box>";
        else if (qobject_cast<commun::TQVDateEdit*>(w))
            out << "<date>";
    }
    return out;
}

// A search window as the task windows build theirs.
struct Frame {
    // The window owns the widgets created under it; the pointers below only refer to them and are
    // valid as long as this member lives.
    TTaskWindow window;
    TTaskHeader header;
    // Stays null when the frame is built without a mode box.
    QComboBox* mode = nullptr;
    QPushButton *search = nullptr, *clear = nullptr;
    QVBoxLayout* actions = nullptr;
    explicit Frame(bool labelled = true, bool withMode = true) {
        // Comes first: the later calls add to the layouts that this header carries.
        header = AddTaskHeader(&window, "Recherche de paiements");
        AddServiceRow(header, window.cb_Service, labelled, withMode ? &mode : nullptr)
            ->addStretch();
        AddPeriodRow(header, window.ed_Debut, window.ed_Fin);
        // Sets both pointers, so it has to run before AddActions receives them by value on the
        // next line.
        NewSearchLabels(header, search, clear);
        actions = AddActions(header, {search, clear});
        window.sg_Result = NewTaskGrid(&window, {"N°", "Date", "Montant"}, {40, 90, 120});
        // Added before the close row, which keeps "Fermer" below the grid.
        header.Root->addWidget(window.sg_Result);
        window.lb_Close = AddCloseRow(&window, header.Root);
        // Not added to a layout: ShowNoResult places it over the grid.
        window.lb_NoResult = NewNoResultLabel(&window);
    }
};

} // namespace

TEST(TaskFrame, TheHeaderHoldsTheTitleTheCriteriaRowsAndTheActionsInOrder) {
    Frame f;
    EXPECT_EQ(f.header.Root->contentsMargins(), QMargins());
    EXPECT_EQ(f.header.Root->itemAt(0)->widget(), f.header.Band);
    // Equal minimum and maximum heights fix the band at 104 pixels, whatever the window's size.
    EXPECT_EQ(f.header.Band->minimumHeight(), 104);
    EXPECT_EQ(f.header.Band->maximumHeight(), 104);
    EXPECT_EQ(f.header.Title->text(), "Recherche de paiements");
    EXPECT_TRUE(f.header.Title->styleSheet().contains("bold"));
    // The criteria column: the title, then one layout a row.
    ASSERT_EQ(f.header.Criteria->count(), 3);
    EXPECT_EQ(f.header.Criteria->itemAt(0)->widget(), f.header.Title);
    // The stretch added after this row does not appear, since textsOf passes over items without a
    // widget.
    EXPECT_EQ(textsOf(f.header.Criteria->itemAt(1)->layout()),
              (QStringList{"Service", "<box>", "Mode", "<box>"}));
    EXPECT_EQ(textsOf(f.header.Criteria->itemAt(2)->layout()),
              (QStringList{"Début", "<date>", "Fin", "<date>"}));
    EXPECT_EQ(f.window.cb_Service->minimumWidth(), 220);
    EXPECT_TRUE(f.mode);
    // The row: the criteria, then the actions one above the other.
    ASSERT_EQ(f.header.Row->count(), 2);
    EXPECT_EQ(f.header.Row->itemAt(1)->layout(), f.actions);
    EXPECT_EQ(textsOf(f.actions), (QStringList{"Chercher", "Effacer les critères"}));
    // Under the grid, "Fermer" at the right of the last row.
    QLayout* bottom = f.header.Root->itemAt(f.header.Root->count() - 1)->layout();
    // layout() is null when the last item is a widget or a spacer, and the next line dereferences
    // it.
    ASSERT_TRUE(bottom);
    EXPECT_EQ(bottom->itemAt(bottom->count() - 1)->widget(), f.window.lb_Close);
    EXPECT_EQ(f.window.lb_Close->text(), "Fermer");
    EXPECT_EQ(f.window.lb_NoResult->text(), "Aucun élément n'a été trouvé");
    // The window is never shown in this test, so isVisible() would be false in any case;
    // isVisibleTo tells whether the label itself is hidden.
    EXPECT_FALSE(f.window.lb_NoResult->isVisibleTo(&f.window));

    // Without labels or a mode, the service box is alone in its row.
    Frame bare(false, false);
    EXPECT_EQ(textsOf(bare.header.Criteria->itemAt(1)->layout()), QStringList{"<box>"});
    EXPECT_FALSE(bare.mode);
}

TEST(TaskFrame, TheGridIsReadOnlyAndEachRowAlignsItsColumnsByKind) {
    QWidget window;
    // Four widths for five captions: the last column is given none.
    QTableWidget* grid =
        NewTaskGrid(&window, {"N°", "Nom", "Service", "Montant", "Reste"}, {40, 150, 100, 90});
    ASSERT_EQ(grid->columnCount(), 5);
    EXPECT_EQ(grid->horizontalHeaderItem(3)->text(), "Montant");
    EXPECT_EQ(grid->columnWidth(1), 150);
    EXPECT_EQ(grid->columnWidth(3), 90);
    EXPECT_FALSE(grid->verticalHeader()->isVisibleTo(&window));
    EXPECT_EQ(grid->verticalHeader()->defaultSectionSize(), 20);
    EXPECT_EQ(grid->editTriggers(), QAbstractItemView::NoEditTriggers);

    grid->setRowCount(2);
    // Only its address matters, standing in for the object a row represents.
    int payment = 0;
    // The two numbers split the columns: those before the first are centred, those from the second
    // on are right-aligned, and those between are left-aligned. With 1 and 3, column 0 is centred,
    // 1 and 2 go left, 3 and 4 go right.
    SetGridRow(grid, 0, {"1", "Durand", "Cimetière", "12,00", "0,00"}, 1, 3, &payment);
    // With 0 and 1 nothing is centred: column 0 goes left and column 1 right. No object is given
    // for this row.
    SetGridRow(grid, 1, {"2", "Martin"}, 0, 1);
    struct Cell {
        int row, column;
        Qt::Alignment horizontal;
    } cells[] = {{0, 0, Qt::AlignHCenter}, {0, 1, Qt::AlignLeft},  {0, 2, Qt::AlignLeft},
                 {0, 3, Qt::AlignRight},   {0, 4, Qt::AlignRight}, {1, 0, Qt::AlignLeft},
                 {1, 1, Qt::AlignRight}};
    for (const Cell& c : cells) {
        SCOPED_TRACE(testing::Message() << c.row << "," << c.column);
        const QTableWidgetItem* it = grid->item(c.row, c.column);
        ASSERT_TRUE(it);
        EXPECT_EQ(Qt::Alignment(it->textAlignment()), c.horizontal | Qt::AlignVCenter);
    }
    // The object's pointer is kept as void* on the row's first cell alone, so code looking for it
    // must read column 0.
    EXPECT_EQ(grid->item(0, 0)->data(Qt::UserRole).value<void*>(), &payment);
    EXPECT_FALSE(grid->item(0, 1)->data(Qt::UserRole).isValid());
    EXPECT_FALSE(grid->item(1, 0)->data(Qt::UserRole).isValid());
    EXPECT_FALSE(grid->item(1, 2)) << "a short row leaves the other cells alone";
}

TEST(TaskFrame, TheBoxesStartWithEverythingThenTheProgramsLists) {
    QComboBox services, modes;
    FillServiceBox(&services);
    FillModeBox(&modes);
    // Reference is not set yet, so the boxes hold just their first entry.
    EXPECT_EQ(services.count(), 1) << "no lists outside the program";
    EXPECT_EQ(services.itemText(0), "< Tous les services >");
    ASSERT_EQ(modes.count(), 1);
    EXPECT_EQ(modes.itemText(0), "< Tous >");
    // toInt() on missing data would give 0, so -1 proves that the entry carries a value of its
    // own.
    EXPECT_EQ(modes.itemData(0).toInt(), -1);

    TReferenceData reference;
    reference.Services.Labels = {"Cimetière", "Salle d'accueil"};
    Reference = &reference;
    QComboBox listed;
    FillServiceBox(&listed);
    // Reset before the assertions: a failing ASSERT leaves the test at once, and the global
    // pointer would then outlive the local object it points to.
    Reference = nullptr;
    // The "all" entry plus two services; the services start at index 1, so index 2 is the second
    // label.
    ASSERT_EQ(listed.count(), 3);
    EXPECT_EQ(listed.itemText(0), "< Tous les services >");
    EXPECT_EQ(listed.itemText(2), "Salle d'accueil");
}

TEST(TaskFrame, AWindowShowsItsFrameWholeAndSaysNothingWasFoundInItsMiddle) {
    Frame f;
    f.window.resize(720, 420);
    f.window.show();
    // Positions and visibility are only meaningful once the window is really on the screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.window));
    kalmora::test::SettleWindow(&f.window);
    EXPECT_TRUE(kalmora::test::InsideScreen(&f.window));
    EXPECT_TRUE(kalmora::test::LabelsReadable(&f.window));
    ShowNoResult(f.window.lb_NoResult, &f.window, true);
    EXPECT_TRUE(f.window.lb_NoResult->isVisible());
    // Centred across, with its top edge at half the height. In a window of 720 by 420, a label 200
    // wide would stand at x = (720 - 200) / 2 = 260 and y = 210.
    EXPECT_EQ(
        f.window.lb_NoResult->pos(),
        QPoint((f.window.width() - f.window.lb_NoResult->width()) / 2, f.window.height() / 2));
    // Laid over the empty grid, whole, and above it.
    QLabel* none = f.window.lb_NoResult;
    EXPECT_GE(none->width(), none->fontMetrics().horizontalAdvance(none->text()));
    // childAt returns the topmost visible child at that point, so getting the label rather than
    // the grid proves the stacking order.
    EXPECT_EQ(f.window.childAt(none->geometry().center()), none);
    // The same call with false hides the label again, as a search that finds rows needs.
    ShowNoResult(f.window.lb_NoResult, &f.window, false);
    EXPECT_FALSE(f.window.lb_NoResult->isVisible());
    kalmora::test::HideWindow(&f.window);
}

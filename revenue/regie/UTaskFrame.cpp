/*
 * Builds the common parts of a task window from free functions that the window calls in display
 * order. AddTaskHeader comes first, as the row and action functions append to the layouts it
 * returns. The grid and the close row then go under the band, and the fill functions load the
 * boxes from the program-wide Reference. Widgets get the window or its band as parent, so Qt frees
 * them with the window.
 */
#include "UTaskFrame.h"

#include "UClasses.h"
#include "UStyle.h"

#include "QVDateEdit.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace regie {

// The window must not have a layout yet, because the root layout installs itself on it. The
// criteria column alone has a stretch factor, so it takes the spare width and pushes the actions
// to the right.
TTaskHeader AddTaskHeader(QWidget* window, const QString& title) {
    TTaskHeader h;
    h.Root = new QVBoxLayout(window);
    h.Root->setContentsMargins(0, 0, 0, 0);
    h.Band = new QWidget(window);
    h.Band->setFixedHeight(104);
    h.Row = new QHBoxLayout(h.Band);
    h.Criteria = new QVBoxLayout;
    h.Title = new QLabel(title, h.Band);
    h.Title->setStyleSheet("font-family: Verdana; font-weight: bold; font-size: 12pt;");
    h.Criteria->addWidget(h.Title);
    h.Row->addLayout(h.Criteria, 1);
    h.Root->addWidget(h.Band);
    return h;
}

// The mode box is optional, so it is passed by pointer: null leaves out both the box and its
// caption. The row is returned without a final stretch so that the caller can still add to it.
QHBoxLayout* AddServiceRow(const TTaskHeader& header, QComboBox*& service, bool labelled,
                           QComboBox** mode) {
    auto* row = new QHBoxLayout;
    if (labelled)
        row->addWidget(new QLabel(QStringLiteral("Service"), header.Band));
    service = new QComboBox(header.Band);
    service->setMinimumWidth(220);
    row->addWidget(service);
    if (mode) {
        row->addWidget(new QLabel(QStringLiteral("Mode"), header.Band));
        *mode = new QComboBox(header.Band);
        row->addWidget(*mode);
    }
    header.Criteria->addLayout(row);
    return row;
}

void AddPeriodRow(const TTaskHeader& header, commun::TQVDateEdit*& start,
                  commun::TQVDateEdit*& end) {
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Début"), header.Band));
    start = new commun::TQVDateEdit(header.Band);
    row->addWidget(start);
    row->addWidget(new QLabel(QStringLiteral("Fin"), header.Band));
    end = new commun::TQVDateEdit(header.Band);
    row->addWidget(end);
    row->addStretch();
    header.Criteria->addLayout(row);
}

// The two labels belong to the band but sit in no layout until they are passed to AddActions.
void NewSearchLabels(const TTaskHeader& header, QPushButton*& search, QPushButton*& clear) {
    search = TStyle::ActionLabel(QStringLiteral("Chercher"), header.Band);
    clear = TStyle::ActionLabel(QStringLiteral("Effacer les critères"), header.Band);
}

QVBoxLayout* AddActions(const TTaskHeader& header, const QList<QPushButton*>& labels) {
    auto* actions = new QVBoxLayout;
    for (QPushButton* label : labels)
        actions->addWidget(label);
    header.Row->addLayout(actions);
    return actions;
}

// The titles fix the number of columns; with fewer widths than titles, the remaining columns keep
// the default width. The grid starts without rows.
QTableWidget* NewTaskGrid(QWidget* window, const QStringList& titles, const QList<int>& widths) {
    auto* grid = new QTableWidget(0, int(titles.size()), window);
    TStyle::StyleGrid(grid);
    grid->setHorizontalHeaderLabels(titles);
    for (int c = 0; c < widths.size(); ++c)
        grid->setColumnWidth(c, widths[c]);
    grid->verticalHeader()->hide();
    // The hidden header still governs the row height.
    grid->verticalHeader()->setDefaultSectionSize(20);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return grid;
}

// With centred 2 and left 4, cells 0 and 1 are centred, 2 and 3 left-aligned and the rest
// right-aligned. The row must already exist, as setItem adds none.
void SetGridRow(QTableWidget* grid, int row, const QStringList& cells, int centred, int left,
                void* object) {
    for (int c = 0; c < cells.size(); ++c) {
        auto* it = new QTableWidgetItem(cells[c]);
        it->setTextAlignment((c < centred ? Qt::AlignHCenter
                              : c < left  ? Qt::AlignLeft
                                          : Qt::AlignRight) |
                             Qt::AlignVCenter);
        // The bare pointer is not owned by the grid, so the object must live as long as the cell
        // is read.
        if (c == 0 && object)
            it->setData(Qt::UserRole, QVariant::fromValue<void*>(object));
        grid->setItem(row, c, it);
    }
}

QPushButton* AddCloseRow(QWidget* window, QVBoxLayout* root) {
    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(0, 2, 8, 4); // off the window's edge
    bottom->addStretch();
    QPushButton* close = TStyle::ActionLabel(QStringLiteral("Fermer"), window);
    bottom->addWidget(close);
    root->addLayout(bottom);
    return close;
}

QLabel* NewNoResultLabel(QWidget* window) {
    auto* label = new QLabel(QStringLiteral("Aucun élément n'a été trouvé"), window);
    label->setStyleSheet("color: navy; background: white; font-weight: bold; font-size: 12pt;");
    // No layout sizes this label, and ShowNoResult needs its real width to centre it.
    label->adjustSize();
    label->hide();
    return label;
}

// The position is worked out at each call, not when the window is resized: a 300 pixel label in an
// 800 pixel window goes to x 250.
void ShowNoResult(QLabel* label, QWidget* window, bool none) {
    label->setVisible(none);
    label->move((window->width() - label->width()) / 2, window->height() / 2);
}

// The box is not cleared first, so a second call would repeat the lines. The first line shifts the
// rest: service i is at box index i + 1.
void FillServiceBox(QComboBox* box) {
    box->addItem(QStringLiteral("< Tous les services >"));
    if (Reference)
        box->addItems(Reference->Services.Labels);
}

void FillModeBox(QComboBox* box) {
    box->addItem(QStringLiteral("< Tous >"), -1);
    if (Reference)
        for (int i = 0; i < Reference->Modes.Count(); ++i)
            box->addItem(Reference->Modes.Items(i)->Label, i);
}

} // namespace regie

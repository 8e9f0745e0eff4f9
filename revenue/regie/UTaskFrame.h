#pragma once
// The frame that the cash desk's task windows share: the header band with the title, the
// criteria and the action labels, the result grid, the "Fermer" row under it, the label that
// says nothing was found, and the service and mode boxes' first lines.

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

class QComboBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QTableWidget;
class QVBoxLayout;

namespace commun {
class TQVDateEdit;
}

namespace regie {

class TZuzov;

// What every task window has: the office it works on, the service box, the period, the result
// grid, the empty-result label and "Fermer".
class TTaskWindow : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    // The office whose rows are shown (none: every office).
    std::function<const TZuzov*()> CurrentZuzov;

    QComboBox* cb_Service = nullptr;
    commun::TQVDateEdit* ed_Debut = nullptr;
    commun::TQVDateEdit* ed_Fin = nullptr;
    QTableWidget* sg_Result = nullptr;
    QLabel* lb_NoResult = nullptr;
    QPushButton* lb_Close = nullptr;

signals:
    void CloseRequested();
};

struct TTaskHeader {
    QVBoxLayout* Root = nullptr;     // the window's layout: the band, then what follows
    QWidget* Band = nullptr;         // 104 pixels high
    QHBoxLayout* Row = nullptr;      // the criteria column, then the actions
    QVBoxLayout* Criteria = nullptr; // the title, then one layout per criteria row
    QLabel* Title = nullptr;         // bold Verdana 12 points
};

// The window's layout, without margins, and its header band, put first in it.
TTaskHeader AddTaskHeader(QWidget* window, const QString& title);
// The first criteria row: "Service" (when labelled) and the service box, 220 pixels at least,
// then "Mode" and the mode box when mode is given; the caller ends it.
QHBoxLayout* AddServiceRow(const TTaskHeader& header, QComboBox*& service, bool labelled,
                           QComboBox** mode = nullptr);
// The criteria row "Début" date "Fin" date.
void AddPeriodRow(const TTaskHeader& header, commun::TQVDateEdit*& start,
                  commun::TQVDateEdit*& end);
// The search windows' first two action labels, "Chercher" and "Effacer les critères".
void NewSearchLabels(const TTaskHeader& header, QPushButton*& search, QPushButton*& clear);
// The action labels one above the other at the band's right.
QVBoxLayout* AddActions(const TTaskHeader& header, const QList<QPushButton*>& labels);

// A read-only grid in the cash desk's style, with its column titles and widths, rows 20 pixels
// high and no row numbers.
QTableWidget* NewTaskGrid(QWidget* window, const QStringList& titles, const QList<int>& widths);
// One row of the grid: the columns before centred are centred, those from centred to before
// left are left-aligned, the others right-aligned; object, when given, rides on the first cell.
void SetGridRow(QTableWidget* grid, int row, const QStringList& cells, int centred, int left,
                void* object = nullptr);

// Under the grid, at the right and off the window's edge: the "Fermer" label.
QPushButton* AddCloseRow(QWidget* window, QVBoxLayout* root);
// "Aucun élément n'a été trouvé", hidden, laid over the window.
QLabel* NewNoResultLabel(QWidget* window);
// Shown when none is true, in the middle of the window.
void ShowNoResult(QLabel* label, QWidget* window, bool none);

// "< Tous les services >", then the program's services.
void FillServiceBox(QComboBox* box);
// "< Tous >" (data -1), then the program's payment modes (data: their index in the list).
void FillModeBox(QComboBox* box);

} // namespace regie

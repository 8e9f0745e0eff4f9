#pragma once
// "Création d'un Bâti": the two modal dialogs that describe a building before its plots are
// generated: TfrmCreateBati takes its name and dimensions, TfrmGenerateBati shows each face as
// a grid of cells (row 0 the top level) in which plots are removed, added and numbered. Both
// write only into the building object (not owned); refused inputs keep the dialog open.

#include "UBuilding.h"

#include <QDialog>

class QLineEdit;
class QRadioButton;
class QComboBox;
class QSpinBox;
class QCheckBox;
class QPushButton;
class QLabel;
class QGridLayout;
class QWidget;
class QMenu;

namespace plandesk {

class TfrmCreateBati : public QDialog {
public:
    explicit TfrmCreateBati(QWidget* owner);
    void SetObjBuilding(TBuilding* building);
    void btnSuivClick();

    QRadioButton* rdbNewBuild = nullptr;
    QLineEdit* edtNewBuildName = nullptr;
    QRadioButton* rdbExistingBuild = nullptr;
    QComboBox* cmbBuildName = nullptr;
    QLineEdit* EdtNbLevel = nullptr;
    QRadioButton* rdbSingleFace = nullptr;
    QRadioButton* rdbTwoFaces = nullptr;
    QLineEdit* edtBuildHeight = nullptr;
    QLineEdit* edtAlt = nullptr;
    QLineEdit* edtNbEmpl = nullptr;
    QLineEdit* edtEmplHeight = nullptr;
    QLineEdit* edtDistEmpl = nullptr;
    QPushButton* btnSuiv = nullptr;
    QPushButton* BtnClose = nullptr;

private:
    TBuilding* building = nullptr;
};

class TfrmGenerateBati : public QDialog {
public:
    explicit TfrmGenerateBati(QWidget* owner);
    void showBuilding(TBuilding* b) { building = b; }
    void loadFace(int face);
    bool saveFace(int face);
    void numberFace(int face);
    void btnCreateClick();
    // The edit of cell n (1-based, row by row); null for an empty cell.
    QLineEdit* cellEdit(int n) const;
    void addPlot(int n);
    void removePlot(int n);

    QLabel* LblName = nullptr;
    QWidget* GPIdent = nullptr;
    QRadioButton* rdbFront = nullptr;
    QRadioButton* rdbRear = nullptr;
    QCheckBox* chkNumAuto = nullptr;
    QCheckBox* chkCreateEmplKm = nullptr;
    QPushButton* btnCreate = nullptr;
    QPushButton* btnClose = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    int currentFace() const;
    void autoNumber();

    TBuilding* building = nullptr;
    QGridLayout* grid = nullptr;
    QList<QWidget*> cells;
    bool reloading = false;
};

} // namespace plandesk

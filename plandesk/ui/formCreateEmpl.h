#pragma once
// "Création des emplacements": the modal dialog in which the user chooses the rows and plots of
// a construction, their spacing and identifiers. On OK it hands its inputs to the plot-row
// object (not owned) and closes; it creates nothing itself. Refused inputs show a warning and
// keep the dialog open.

#include "UApplicationLayer.h"
#include "UPlaces.h"

#include <QDialog>

class QLineEdit;
class QLabel;
class QSpinBox;
class QTableWidget;
class QCheckBox;
class QRadioButton;
class QPushButton;

namespace plandesk {

class TfrmCreateEmpl : public QDialog {
public:
    explicit TfrmCreateEmpl(QWidget* owner);
    void setDictionaries(TLayerDict* layers, TDictionary<QString>* cemeteryNames);
    void initFromPlaces(TPlaces* places);
    int execute(); // modal result: 1 OK, 2 cancel

    // Controls, named as the user sees them
    QLineEdit* EdtDECOUP[5] = {};
    QLabel* LblDecoup[5] = {};
    QLineEdit* EdtNbRg = nullptr;
    QLineEdit* EdtNbEmpl = nullptr;
    QLineEdit* edtDistH = nullptr;
    QLineEdit* edtDistV = nullptr;
    QLineEdit* EdtAlt = nullptr;
    QLineEdit* EdtHaut = nullptr;
    QTableWidget* sgRang = nullptr;
    QCheckBox* chkNumAuto = nullptr;
    QRadioButton* RdbAsc = nullptr;
    QRadioButton* RdbDesc = nullptr;
    QCheckBox* chkCreateEmplKm = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnAnnuler = nullptr;

    void btnOKClick();
    void renumber();
    const TRowTable* rowTable() const { return rows.get(); }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void nbRgChanged();
    void nbEmplChanged();
    void numAutoChanged();
    void rewriteRowIds();
    QString cell(int r, int c) const;
    void setCell(int r, int c, const QString& text);

    TPlaces* places = nullptr;
    TLayerDict* dictLayers = nullptr;
    TDictionary<QString>* dictNameCim = nullptr;
    int defaultNbRg = 1, defaultNbEmpl = 1;
    double defaultDistH = 0, defaultDistV = 0;
    std::unique_ptr<TRowTable> rows;
    bool updating = false;
};

} // namespace plandesk

// "Format d'étiquette": the sheet of a label page (paper, orientation, margins, label size, gaps)
// and the list the labels are bound to, with a preview of the grid of labels.
#pragma once

#include "UDocument.h"

#include <QDialog>

class QComboBox;
class QDoubleSpinBox;
class QRadioButton;

namespace commun {
class TExtPanel;
}

namespace reportgen {

class TPaperSheet;
class TReportData;

class TFEtiquette : public QDialog {
    Q_OBJECT
public:
    TFEtiquette(QWidget* parent, const TReportData& data);
    void Initialise(const TPage& page);

    QComboBox *co_Papier, *co_Liste;
    QDoubleSpinBox *sa_PapL, *sa_PapH, *sp_Top, *sp_Left, *sp_Width, *sp_Height, *sp_SpaceH, *sp_SpaceV;
    QRadioButton *rb_Portrait, *rb_Paysage;
    commun::TExtPanel* Feuille;

    // Columns and rows of labels on the sheet.
    int Columns() const;
    int Rows() const;
    void ChooseFormat(int index);

private:
    void UpdatePreview();
    void PaintSheet();
    TPaperSheet* m_paper;
};

} // namespace reportgen

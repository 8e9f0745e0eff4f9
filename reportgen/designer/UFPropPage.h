// "Propriétés de la page en cours": paper format, size, orientation, margins and visibility of a
// page, with a scaled preview of the sheet; "Marges de l'imprimante" takes the printer's
// physical margins.
#pragma once

#include "UDocument.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QRadioButton;

namespace commun {
class TExtPanel;
}

namespace reportgen {

class TColorBtn;
class TPaperSheet;

struct TPrinterMargins {
    double ResX = 0, ResY = 0;             // dots per inch
    double OffsetX = 0, OffsetY = 0;       // physical offsets, dots
    double PrintableW = 0, PrintableH = 0; // dots
    double PhysicalW = 0, PhysicalH = 0;   // dots
};

class TFPropPage : public QDialog {
    Q_OBJECT
public:
    TFPropPage(QWidget* parent, const TPage& page);

    QComboBox* co_Papier;
    QDoubleSpinBox *sa_PapL, *sa_PapH, *sa_MH, *sa_MB, *sa_MG, *sa_MD;
    QRadioButton *rb_Portrait, *rb_Paysage;
    QCheckBox* cb_Visible;
    TColorBtn* bt_MargesImpr;
    commun::TExtPanel* Feuille;

    void ChooseFormat(int index);
    // Reads the current printer's metrics; warns and changes nothing without a printer.
    void PrinterMargins();
    void ApplyPrinterMargins(const TPrinterMargins& m);
    void UpdatePreview();

private:
    void PaintSheet();
    TPaperSheet* m_paper;
};

} // namespace reportgen

// "Propriétés de la bande": name, the four borders (chosen on a preview by clicking its edges),
// visibility and the layout flags of a band.
#pragma once

#include "UDocument.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QListWidget;

namespace commun {
class TExtPanel;
}

namespace reportgen {

class TBorderEditor;
class TColorBtn;

class TFPropBande : public QDialog {
    Q_OBJECT
public:
    TFPropBande(QWidget* parent, const TPage& page, const TSection& section, const TBande& band);

    QLineEdit* sa_Nom;
    QListWidget* lbTypeLigne;
    commun::TExtPanel* PnlBande;
    QCheckBox *cb_Visible, *cb_TailleFixe, *cb_seccable, *cbRepeat, *cb_SautPage, *cbSDPNotFirst,
        *cbSDPDouble, *cb_EndPage;
    TColorBtn *btAll, *btNone, *btChoixCouleur;
    TBorders Borders{};
    quint32 CurrentColour = 0;

    // The side under a point of the preview (bdTop ...), -1 outside the four zones.
    int SideAt(const QPoint& p) const;
    void ClickPreview(const QPoint& p);
    void AllBorders();
    void NoBorders();
    void SetColour(quint32 bgr);

private:
    void FixedSizeChanged();
    TBorderEditor* m_borders;
    const TPage& m_page;
    const TSection& m_section;
    const TBande& m_band;
};

} // namespace reportgen

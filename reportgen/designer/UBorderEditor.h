// The border editor of the band and object property pages: a sample panel whose edge strips are
// clicked to toggle a border, the hand-drawn list of line styles and the buttons that set all
// borders, clear them or pick the line colour. The page owns the borders and the colour (the
// object page keeps its colour from one dialog to the next) and lays the widgets out.
#pragma once

#include "UDocument.h"

#include <QObject>

class QListWidget;
class QPoint;
class QWidget;

namespace commun {
class TExtPanel;
}

namespace reportgen {

class TColorBtn;

class TBorderEditor : public QObject {
public:
    // The widgets are made as children of parent.
    TBorderEditor(QWidget* parent, TBorders& borders, quint32& colour);

    commun::TExtPanel* Sample; // "PnlBande", 169 x 135
    QListWidget* Styles;       // "aucune", "simple", "double", "pointillée"
    TColorBtn *AllButton, *NoneButton, *ColourButton;
    // The sample's last bar starts as far right as the first (the band page's sample).
    bool IndentLastBar = false;

    // The border whose strip (15 pixels along an edge, corners left out) holds the point:
    // bdTop ..., -1 elsewhere.
    int SideAt(const QPoint& p) const;
    // The side takes the colour and the selected style, or none when it already has that style;
    // "aucune" clears it; with no style selected only the colour changes.
    void Toggle(int side);
    // Every border takes the top's colour and the selected style (on) or none (off).
    void SetAll(bool on);
    void SetColour(quint32 bgr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Paint();
    TBorders& m_borders;
    quint32& m_colour;
};

} // namespace reportgen

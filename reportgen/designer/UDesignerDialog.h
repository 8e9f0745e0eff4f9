// Small pieces shared by the designer's dialogs: the flat dialog buttons with their glyphs, a
// framed group, a spin edit for centimetres.
#pragma once

#include <QString>

class QDialog;
class QDoubleSpinBox;
class QHBoxLayout;
class QGroupBox;
class QWidget;

namespace reportgen {

class TColorBtn;

// A gradient button 31 pixels high with its caption, the hint as tooltip (the glyph name is kept
// for the toolbars, which show glyphs).
TColorBtn* DialogButton(QWidget* parent, const QString& caption, const QString& glyph,
                        const QString& hint, int width = 96);
// The "&Valider" and "&Annuler" buttons of a property page, after a stretch when asked; cancel
// rejects the dialog, the caller connects ok.
QHBoxLayout* ValidateCancelRow(QDialog* dialog, TColorBtn*& ok, TColorBtn*& cancel,
                               bool leadingStretch);
// An icon-only button 25 × 25.
TColorBtn* ToolButton(QWidget* parent, const QString& glyph, const QString& hint);
// Centimetres with two decimals.
QDoubleSpinBox* CmSpin(QWidget* parent, double minimum, double maximum, double step = 0.1);

} // namespace reportgen

// The creation and common look of the designer's windows: a form is created with the widget
// behind the run's host handle as owner and gets the run's background colour, the library icon
// and tooltips. Also the designer's pictures (drawn here, our own artwork) and the conversion of
// stored colours.
#pragma once

#include "UParam.h"

#include <QColor>
#include <QImage>
#include <QWidget>

#include <utility>

namespace reportgen {

// The widget registered behind the run's host handle; null when none.
QWidget* HostOwner(const TParam& param);

// Creates a form owned by the host window of the run (no owner when the host gave none).
template <class F, class... Args> F* CreateForm(const TParam& param, Args&&... args) {
    return new F(HostOwner(param), std::forward<Args>(args)...);
}

// Background colour of the run, the icon "MAINICON", tooltips shown.
void InitForm(const TParam& param, QWidget* form);

// A stored colour (0x00BBGGRR) as a Qt colour.
QColor ColorFromBgr(quint32 colour);
quint32 BgrFromColor(const QColor& colour);

// "MAINICON", "FOND" (89 × 97), "RAQ" (24 × 4), "BLOC" (16 × 8), "BALLE" (5 × 5), "APROPOS",
// and the button glyphs "VALIDER", "ANNULER", "HAUT", "BAS", "AJOUTER", "SUPPRIMER",
// "MODIFIER", "SEPARATEUR", "DOSSIER", "CHAMP"; a null picture for an unknown name.
QImage DesignerPicture(const QString& name);

} // namespace reportgen

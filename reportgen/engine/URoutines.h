// Small routines shared by the designer windows and the engine: centimetre and pixel
// conversions, rounding, unique names for new and pasted objects, the renaming that follows an
// object's properties dialog, the question asked before discarding changes, band offsets in the
// designer's page and the placeholder picture of image objects fed by a field.
#pragma once

#include "UDocument.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <functional>

namespace reportgen {

int CmToPixels(int dotsPerInch, double cm);
double PixelsToCm(int pixels, int dotsPerInch);
// n > 0: through the pattern "0." and n zeros and back; n = 0: rounded halves to even.
double RoundDecimals(int n, double value);

QString NewObjetCaption(const TDocument& document, const QString& base);
QString NewObjetName(const TDocument& document, const QString& base);
QString MakeCopyCaption(const TDocument& document, const QString& name);

// After an object was renamed from oldName to its current name: conditions that target the
// object and anchors on it follow the new name.
void ApplyObjetRename(TDocument& document, const QString& oldName, const QString& newName);

// Asks "Voulez-vous enregistrer les éventuelles" / "modifications apportées à l'état ?" when the
// report is modified: Yes runs save and gives true, No true, Cancel false.
bool ConfirmSaveChanges(const TDocument& document, const std::function<void()>& save);
// The same with a save that answers: Yes gives false when the save was cancelled or failed, so
// that no change is lost.
bool ConfirmSaveChanges(const TDocument& document, const std::function<bool()>& save);
// The three-line question before break levels are removed; true for Yes.
bool ConfirmBreakLevelRemoval();
// Empties the condition list of the designer's clipboard object.
void ClearObjetConditions();

// Page or section index -1: the current page or the document's first section of it.
double BandOffsetInSection(const TDocument& document, int pageIndex, int sectionIndex, int n);
double BandOffsetInPage(const TDocument& document, int pageIndex, int sectionIndex, int n);

// The text centred in a box of the given size centred in the picture; word wrap, an ellipsis
// when it does not fit.
void DrawCaptionInBitmap(QImage& bitmap, const QString& text, const QSize& box = QSize(130, 40));

} // namespace reportgen

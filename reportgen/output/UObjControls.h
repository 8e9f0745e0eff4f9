// The controls that show report objects on a drawing panel (designer, list window, object
// library window): a read-only rich-text control for a text, a picture panel for a picture, a
// bar code or a script; the loading of a picture object's picture, the deletion of an object
// with its control, the report's modified state, and text centred in a rectangle.
#pragma once

#include "ImgPanel.h"

#include <QFrame>
#include <QImage>
#include <QString>

#include <functional>

class QPainter;

namespace reportgen {

class TDocument;
class TObjet;
class TReportData;

// The picture panel of image, bar-code and script objects is the designer's picture panel.
using TObjImagePanel = TImgPanel;

// Each creates the control of the object on the drawing panel and links it to the object; false
// when it could not be made. listWindow: the band top is taken within the section (the list
// window), else within the designer's page; positioned false (the object library window): at
// (0, 0).
bool CreateTexteControl(TObjet& objet, QWidget* panel, bool listWindow, bool positioned);
bool CreateScriptControl(TObjet& objet, QWidget* panel, bool listWindow, bool positioned);
bool CreateBarCodeControl(TObjet& objet, QWidget* panel, bool listWindow, bool positioned);
bool CreateImageControl(TObjet& objet, QWidget* panel, bool listWindow, bool positioned);

// The file a picture object shows: its image file, or the current value of the field that the
// image file names; load is false when no file is to be read.
struct TObjetImageFile {
    QString Path;
    bool Load = false;
};
TObjetImageFile ObjetImageFile(const TObjet& objet, const TReportData& data);

// Sets up the picture panel of a picture object and loads its picture.
void LoadObjetImage(TObjet& objet);

// Removes the object's name from the object list of the window that shows it (the list window
// when open, else the designer); set by those windows.
void SetObjetListRemover(std::function<void(const QString& name)> remover);
// Deletes the object shown by the control (asking first when the option "Suppression Objet" is
// on); true when it was deleted.
bool DeleteObjet(QObject* control);

// The report's modified flag, and the designer's save button with it.
void SetModified(bool modified);

// Word-wrapped, centred, ending in an ellipsis when it does not fit, moved down to the middle
// when it is shorter than the rectangle; the number of characters of the text drawn.
int DrawCenteredText(QPainter& painter, const QRect& rect, const QString& text);

} // namespace reportgen

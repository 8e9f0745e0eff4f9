// The paper part of the page and label-sheet property pages: the format list with the width,
// height and orientation of the sheet, and the "Aperçu" frame whose sheet panel is scaled to the
// paper. Each page draws its own sheet and lays the two groups out.
#pragma once

#include "UDocument.h"

#include <QObject>

class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QRadioButton;
class QWidget;

namespace commun {
class TExtPanel;
}

namespace reportgen {

class TPaperSheet : public QObject {
public:
    // The groups are made as children of the page; the paper group takes its title.
    TPaperSheet(QWidget* page, const QString& paperTitle);

    QGroupBox* PaperGroup;
    QComboBox* Formats;
    QDoubleSpinBox *Width, *Height;
    QRadioButton *Portrait, *Landscape;
    QGroupBox* PreviewFrame;
    commun::TExtPanel* Sheet;
    // Set while fields are filled: changing the orientation then leaves the sizes alone.
    bool Loading = false;

    // A format of the list: portrait; a sized format fixes the width and height fields.
    void ChooseFormat(int index);
    // The list's format of a page's paper (its portrait sizes), as the list finds it.
    static int FormatIndexOf(const TPage& page);
    // The sheet panel at the paper's proportions, centred in the preview frame.
    void UpdatePreview();

private:
    QWidget* m_page;
};

} // namespace reportgen

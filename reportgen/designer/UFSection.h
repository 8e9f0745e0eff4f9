// "Propriétés de la section": name, kind, list, break levels and visibility of a section. The
// kind is refused when the page already has a header or a footer, or when the report has no list;
// checked breaks always form a prefix of the list's breaks.
#pragma once

#include "UDocument.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QWidget;

namespace reportgen {

class TReportData;

class TFSection : public QDialog {
    Q_OBJECT
public:
    TFSection(QWidget* parent, const TDocument& document, const TPage& page, const TReportData& data);
    void Initialise(const TSection& section);

    QButtonGroup* rg_TypeSec;
    QLineEdit* ed_NomSec;
    QListWidget* Li_Listes;
    QListWidget* Li_Ruptures;
    QCheckBox* cb_Visible;
    QWidget* Pnl_Liste;
    QWidget* KindBox;

    void ChooseKind(int kind);
    void ChooseList(int row);
    // Says that the report keeps 32 characters of the name (a longer one typed, pasted or taken
    // from a list was cut).
    void SayNameCut();
    void CheckBreak(int row, bool on);
    int CheckedBreaks() const;
    // The list chosen in Li_Listes; empty when none.
    QString ChosenList() const;
    int Kind() const;
    void Validate();

private:
    const TDocument& m_document;
    const TPage& m_page;
    const TReportData& m_data;
    const TSection* m_section = nullptr;
    bool m_updating = false;
    // A name the user typed is kept when a list is chosen.
    bool m_nameTyped = false;
};

} // namespace reportgen

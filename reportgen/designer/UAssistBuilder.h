// The document that the creation wizard builds, without any window: the choices of the wizard's
// pages go in, one page with its sections, bands and text and image objects comes out. Also the
// reading of the wizard's presets from the extra lines of the run. Texts are built on the
// rich-text layer: fields typed as "¤[name]" become data fields, list columns list fields, and
// tables get their cell borders.
#pragma once

#include "UDocument.h"
#include "UOptions.h"

#include <QColor>
#include <QString>

#include <array>
#include <vector>

namespace reportgen {

class TReportData;

enum TWizardType { wtNone = -1, wtSimple = 0, wtList = 1, wtLabels = 2 };

// Paragraph colour 13 of the rich-text colour table: the background of break titles.
QColor ParagraphColour13();

struct TWizardChoices {
    TWizardType Type = wtNone;
    bool Landscape = false;
    bool PageHeader = false, DocumentStart = false, DocumentEnd = false, PageFooter = false;
    std::array<bool, 3> HeaderOn{}, FooterOn{}; // left, centre, right
    std::array<QString, 3> HeaderText, FooterText;
    bool TitleOn = false;
    QString Title;
    bool AddressOn = false;
    QString Address;
    std::vector<TWizList> Lists; // grid rows, top to bottom
    TListe* LabelList = nullptr;
    QString InfoTitle, InfoAuthor, InfoVersion, InfoComment;
};

// Discards the document's pages and objects (its global conditions stay), fills the header and
// builds the page. The caller sets the report path.
void BuildWizardDocument(TDocument& document, const TWizardChoices& choices, const St_Font& font,
                         const QString& ownerCode);

// The rich text of a generated object: the typed text with its "¤[name]" fields, in the default
// font (of another size when size > 0), every paragraph aligned (0 left, 1 centre, 2 right).
QByteArray WizardText(const QString& typed, const St_Font& font, int alignment, int size = 0);

// The presets of the wizard.
struct TWizardPresets {
    bool Any = false;
    QString Title, Author;
    QChar TypeDoc;     // 'L', 'E' or null
    QChar Orientation; // 'V', 'H' or null
    bool ChoixType = false, ChoixOrientation = false;
    std::vector<TWizList> Lists;
    QString ListeKey; // value of "Liste"
};
TWizardPresets ReadWizardPresets(const QString& lines, const TReportData& data);

} // namespace reportgen

#pragma once
// The mention templates that name the "tribunal judiciaire": 44 existing sub-types rewritten,
// the court label, and the legal separation recorded by a notary on marriage and birth acts with
// their creation documents. A template is one RTF document as the mention editor stores it.

#include <QString>
#include <vector>

namespace dbupgrade {

class TMaj;

namespace jorvanev4 {

struct TCourtTemplate {
    const char* SubType;
    const char* MentionType;
    QString Rtf;
};

// The RTF of a wording written as text with placeholders between "<" and ">": fixed wording in
// bold, placeholders not bold in dark red; "|p|" starts a new paragraph, "|l|" breaks the line.
// withBlack adds black to the colour table; generator, when given, the editor's group.
QString CourtTemplateRtf(const QString& wording, bool withBlack = false,
                         const QString& generator = {});

// The 44 rewritten templates, in the order they run.
const std::vector<TCourtTemplate>& CourtTemplates();
// A sub-type that is gone is passed over; each result combined.
quint8 ReplaceCourtTemplates(TMaj& updater);
// The label "TRIBJUD" of the court family.
quint8 AddJudicialCourtLabel(TMaj& updater);
// The marriage-act sub-type, its creation document, the birth-act sub-type, its document.
QString NotarisedSeparationTemplate(bool birthAct);
quint8 AddNotarisedSeparation(TMaj& updater);

} // namespace jorvanev4
} // namespace dbupgrade

#pragma once
// The documents that the later civil-status steps register: the multilingual death extracts and
// the administrative-rectification notices with their conditions, the conditions of the
// resumption-of-married-life notices, and the documents, scenarios, links and conditions of the
// choice of a name from filiation. Rows only, through the document routines; a document, link
// or condition already there is kept.

#include <QString>
#include <vector>

namespace dbupgrade {

class TMaj;

namespace jorvanev4 {

class TStepResult;

// The address type of "M_AVIS_RVC_MAR" (an update that fails gives 2), then the conditions of
// the two resumption notices.
quint8 SetResumptionNoticeConditions(TMaj& updater);
// The three extracts, each with its act-type links.
quint8 AddMultilingualExtracts(TMaj& updater);
// The four notices, each with its links and its condition.
quint8 AddRectificationNotices(TMaj& updater);

// One document of the choice of name: code, name, report file, value set (1 to 4).
struct TNameChoiceDocument {
    QString Code, Name, File;
    int Set;
};
const std::vector<TNameChoiceDocument>& NameChoiceDocuments();
// The four groups (scenarios and documents, act-type links, scenario links, conditions), each
// run only while the step's result is not 2.
void AddNameChoicePrintingData(TMaj& updater, TStepResult& result);

} // namespace jorvanev4
} // namespace dbupgrade

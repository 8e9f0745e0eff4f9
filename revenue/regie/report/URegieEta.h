#pragma once
// regie's five report layouts, built in code with the report model and written at build time
// beside the program: the cash slip "RG_Brd_E.eta", the cheque slip "RG_Brd_C.eta", the list of
// slips "RG_Brd_L.eta", the cash journal "RG_Jrnl.eta" and the monthly balance
// "RG_Balance.eta". Each merges the records and the one list that its print writes.

#include <QString>
#include <QStringList>

namespace reportgen {
class TDocument;
}

namespace regie {

// The file names, in the order above.
QStringList ReportLayoutNames();
// Fills the document with the named layout (owner code "RG"); false for an unknown name.
bool BuildReportLayout(const QString& name, reportgen::TDocument& document);
// Builds every layout into the folder; false when one cannot be written.
bool WriteReportLayouts(const QString& folder);

} // namespace regie

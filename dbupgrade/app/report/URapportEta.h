#pragma once
// The update report's template "dbupgrade_Rapport.eta", built in code with the report model and
// written at build time beside the program. It merges the list "Rapport" of the update log
// (columns Type, Texte, Commentaire, Statut, Rupture) with one break on "Rupture", so that the
// detail lines of one log row stay under their row.

#include <QString>

namespace reportgen {
class TDocument;
}

namespace dbupgrade {

inline const QString kRapportEtaFileName = QStringLiteral("dbupgrade_Rapport.eta");

// Fills the document with the template (owner code "UPG").
void BuildRapportEta(reportgen::TDocument& document);
// Builds the template and saves it to the path; false when it cannot be written.
bool WriteRapportEta(const QString& path);

} // namespace dbupgrade

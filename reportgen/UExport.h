// Export of a list's rows (the host data, not the merged pages) to a text file with a separator,
// a CSV file or an XML file. The list file is read through a reader of its own, so an export
// never disturbs a merge that reads the same list. Cells: D fields as DD/MM/YYYY, H fields as
// HH:MM, the others as stored. CSV and text cells are quoted when they hold the separator, a
// double quote, CR or LF (inner quotes doubled), and a text cell that a spreadsheet would run as
// a formula ("=", "+", "-", "@" first) gets a leading apostrophe.
#pragma once

#include <QString>
#include <QStringList>

namespace reportgen {

class TListe;

enum class TExportFormat { Text, Csv, Xml };

// Writes the ticked columns (names, in order) of the list; false with the French message in
// error when the file cannot be created.
bool ExportListe(const TListe& liste, const QStringList& columns, TExportFormat format,
                 QChar separator, const QString& path, QString* error = nullptr);

// One cell of a text or CSV export.
QString ExportCell(const QString& value, QChar separator, bool number);

} // namespace reportgen

// Export of a list's rows (the host data, not the merged pages) to a text file with a separator,
// a CSV file, an XML file or a workbook of the old binary spreadsheet layout. The list file is read
// through a reader of its own, so an export never disturbs a merge that reads the same list. Cells:
// D fields as DD/MM/YYYY, H fields as HH:MM, the others as stored. CSV and text cells are quoted
// when they hold the separator, a double quote, CR or LF (inner quotes doubled), and a text cell
// that a spreadsheet would run as a formula ("=", "+", "-", "@" first) gets a leading apostrophe.
// Workbook: row 1 the column names, then one row per list row; N fields as number cells (0 when the
// value is no number), the others as plain text cells (never formulas) with CR LF turned into LF. A
// sheet holds 65535 list rows at most: the rows beyond are left out.
#pragma once

#include <QString>
#include <QStringList>

namespace reportgen {

class TListe;

enum class TExportFormat { Text, Csv, Xml, Excel };

// Writes the ticked columns (names, in order) of the list; false with the French message in
// error when the file cannot be created.
bool ExportListe(const TListe& liste, const QStringList& columns, TExportFormat format,
                 QChar separator, const QString& path, QString* error = nullptr);

// One cell of a text or CSV export.
QString ExportCell(const QString& value, QChar separator, bool number);
// The number of an N cell of a workbook ("12,5" or "12.5"); 0 when it does not convert.
double ExportNumber(const QString& value);

} // namespace reportgen

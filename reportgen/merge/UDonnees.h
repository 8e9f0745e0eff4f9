// The host's data of a run: the report data string (records "([[" name "@#@" type "@#@" value
// "]])", or the path of a file holding them) and the report list files (":#Champs" declarations,
// ":#Données" rows), turned into the single fields, the lists and the RTF documents of a run, and
// the row reader that list sections and exports walk. Files are Windows-1252; lines may end with
// CR LF or a bare LF. Nothing here throws: a missing or unusable file gives an empty result.
#pragma once

#include "UDocument.h"

#include <QString>

namespace reportgen {

class TReportData;

// The n-th item (from 1) of text cut at separator, items taken literally; empty out of range.
QString ExtractItem(const QString& text, int n, const QString& separator);

// Parses the data into data (cleared first). reportPath places ".\" paths; globalListName is the
// report's global list (empty for none). keptText receives the text after file expansion.
// traceLine receives the "NOT FOUND - " line of a missing data file.
void ParseReportData(TReportData& data, const QString& text, const QString& reportPath,
                     const QString& globalListName, QString* keptText = nullptr);

// Stores a value with the conversions of its type letter.
void SetChampValue(TChamp& champ, const QString& text);
// Whether a 10-character DD/MM/YYYY text is a calendar date with non-zero parts.
bool IsValidDateText(const QString& text);

// Locating, declarations and rows of one list.
bool LoadListeFromRecord(TListe& liste, const QString& record, const QString& reportPath,
                         TReportData* data);
bool ReadListeHeader(TListe& liste, TReportData* data);
bool OpenListe(TListe& liste, TReportData* data = nullptr);
void NextListe(TListe& liste, TReportData* data = nullptr);
void ParseListeRow(TListe& liste, TReportData* data = nullptr);
void ParseListePreviousRow(TListe& liste, TReportData* data = nullptr);
void CloseListe(TListe& liste);

// The whole file as text, cut at its first NUL byte; empty when it does not exist.
QString ReadTextFile(const QString& path);
// A path the host gave in Windows form (drive and ":\", "\\" or ".\") for this system: ".\" in the
// report's folder, backslashes as separators.
QString HostPath(const QString& path, const QString& reportFolder = QString());
bool IsHostFilePath(const QString& text);

} // namespace reportgen

// What the report library keeps for the whole time it is loaded: the run parameters, the open
// report, the data of the current run (single fields, lists, the global list copy, RTF
// documents), the variables reports can print, the designer's clipboard object and a private
// temporary base folder. InitReportgenUnit creates everything, DoneReportgenUnit frees it (safe
// twice). Look-ups of fields and lists ignore ASCII case; the first match wins.
#pragma once

#include "UDocument.h"
#include "UParam.h"

#include <QString>

#include <memory>

class QStandardItemModel;
class QStandardItem;

namespace reportgen {

// The data a run merges: what conditions, counters and totals read.
class TReportData {
public:
    TOwnedList<TChamp> SingleFields;
    TOwnedList<TListe> Lists;
    std::unique_ptr<TListe> GlobalList; // named after its list + " (*)"
    TOwnedList<TObjetRTF> RtfDocuments;
    TOwnedList<TChamp> Variables;

    // First list of that name; failing that, the global list when its name matches.
    TListe* FindListe(const QString& name) const;
    // "list::field" in that list ("***LISTE GLOBALE***" as list part: the global list); a plain
    // name among the single fields, then among the variables.
    TChamp* ResolveChamp(const QString& reference) const;
    TChamp* FindVariable(const QString& name) const;
    void Clear(); // single fields, lists, global list, RTF documents; not the variables
};

// First field of the collection whose name equals the given one ignoring ASCII case.
TChamp* FindChamp(const TOwnedList<TChamp>& fields, const QString& name);
bool SameTextAscii(const QString& a, const QString& b);
bool StartsWithTextAscii(const QString& text, const QString& prefix);

class TReportgenGlobals {
public:
    std::unique_ptr<TParam> Param;
    std::unique_ptr<TDocument> Document;
    TReportData Data;
    std::unique_ptr<TObjet> Clipboard;
    QString TempBaseFolder; // ends with "/"
    int TempFolderLock = -1; // held for the life of the folder (see InitTempFolder)
    QString LibraryFolder;  // ends with "/"; set by the export that runs
    bool Loaded = false;
};

TReportgenGlobals& Globals();
TReportData& ReportData();
TDocument& Document();

void InitReportgenUnit();
void DoneReportgenUnit();

void CreateSystemVariables();
void FreeSystemVariables();
void SetPageNumber(int n);
void IncPageNumber();

// Creates "<user temp>/reportgen/<4 hex><8 hex tick><4 hex>/" with its parents, holding the
// folder's lock file "reportgen.lck" until DeleteTempFolder; first removes the folders there
// whose process ended without removing them.
void InitTempFolder();
// Deletes a folder and everything below it, depth first; failures are traced only.
void DeleteFolder(const QString& folder);
void DeleteTempFolder();

// Variables node of a field tree: "_Variables" first, one child per variable (text without the
// 11-character prefix, UserRole+1 the full name, UserRole+2 the state icon 1 C, 2 D, 3 H, 4 N).
void AddVariablesToTree(QStandardItemModel& tree);
// Finds or creates the group levels of a "a:b:c" field name; the node of the last group level,
// or the first node of the tree for a name without ":".
QStandardItem* FindOrAddTreePath(QStandardItemModel& tree, const QString& name);

// The library's own file (the running program when not inside a loaded library).
QString GetLibraryFileName();
// "v. <version> " + " du " + "d mmmm yyyy - hh:nn" of the library file; empty when not found.
QString GetVersionText(const QString& version = QString());
// Waits that long while the event loop runs.
void Pause(int milliseconds);
// 1-based position of the n-th occurrence of the character; 0 when there are fewer.
int PosNth(const QString& text, int n, QChar character);
// Completes the run's report path with the library folder, "Document.eta" or ".eta"; true when
// the file exists.
bool NormalizeReportPath(TParam& param, const QString& libraryFolder);

} // namespace reportgen

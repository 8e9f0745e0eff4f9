#pragma once
// querydesk's start-up and exit without the windows: the report library check, the command
// line read into the program state, the connection and the facts copied from it, the lists
// every window needs, the command-line and print-file runs planned for the printing code, and
// the views dropped at exit.

#include "UAdoCnxV4.h"
#include "UEntries.h"
#include "UParamStruct.h"
#include "USqlBuilder.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace querydesk {

// The program-wide facts of one run; written at start-up and by the main window.
struct TProgramState {
    QString TempFolder;
    QString UserName;
    QString SchemaPrefix; // "schema." or empty
    QString Source, CnxUser, CnxPwd, ConnectionString;
    TTypeBase Kind = ado::tbNone;
    bool Odbc = false;
    QString LikeWildcard;
    int RequestedQuery = -1;
    int RequestedCollection = -1;
    int PrintMode = 0;
    QString PrintFile;
    bool RunDone = false;
    bool DeveloperSwitch = false;
    QString EditMode; // "", "Nouveau", "Modif"
    bool ParamLoaded = true;
    bool EntriesReadable = false;
    bool TablesPresent = false;
    int ConditionLevel = 3;
    bool FormatConflict = false;
    bool FieldFormatChanged = false;
    bool FirstActivation = true;
    bool InfoOpen = false;
    QStringList UsedViews; // views this run created, dropped at exit
};

using TEntryList = std::vector<std::unique_ptr<TBaseInfo>>;

// The module's start: the temporary folder (said when it cannot be made), the user name and
// the reserved words of "ReservedWords.txt" in the program's folder.
void InitProgramState(TProgramState& state, const QString& programFolder);
// The start-up before the main window: the report library, the command line (arguments
// without the program path), the connection. False ends the program without a window.
bool StartProgram(const QString& programFolder, const QStringList& arguments, TAdoCnxV4& component,
                  TProgramState& state);

// The report library beside the program; on refusal the message is shown and false returned.
bool CheckStartLibraries(const QString& programFolder);

// The program's arguments (the program path left out): the requests go into the state, the
// print file from "/file=" among the arguments; the connection text is returned. A print file
// that does not exist is said ("<path> not found").
QString ReadCommandLine(const QStringList& arguments, TProgramState& state,
                        const QString& passPhrase);

// The connection text handed to the component, then its connection sequence; on success the
// schema, accounts, source, connection string and kind are copied into the state.
bool ConnectProgram(TAdoCnxV4& component, const QString& connectionText, TProgramState& state);

enum class TListLoad { Loaded, TablesMissing, EntriesUnreadable };
// The tables of the database, the parameter entries and the stored queries. Missing RQ_FIC or
// RQ_ETA, or an unreadable RQ_FIC, are said; noQuery is set when no query is stored.
TListLoad LoadStartupLists(TTableList& tables, TEntryStore& store, TEntryList& params,
                           TEntryList& queries, TProgramState& state, bool* noQuery = nullptr);

// The first entry of the list with that id (queries), or the last one (collections).
TBaseInfo* FindFirstById(const TEntryList& list, int id);
TBaseInfo* FindLastById(const TEntryList& list, int id);
// The parameter file ('P') of a query, by its code.
TBaseInfo* FindParamOf(const TEntryList& params, const TBaseInfo& query);

// What the command line asks to print: the collection and/or the query with its parameter
// file; a query or parameter file not found leaves Query empty (the window then opens).
struct TCommandLineRun {
    TBaseInfo* Collection = nullptr;
    TBaseInfo* Query = nullptr;
    TBaseInfo* Param = nullptr;
};
TCommandLineRun FindCommandLineEntries(const TProgramState& state, const TEntryList& collections,
                                       const TEntryList& queries, const TEntryList& params);

// The print file: [Global] Imprimante, Bac, Impression; every other section, in file order, a
// document: IDReq, IDEtat, NbEx (a missing integer reads -1).
struct TPrintFileSection {
    QString Name;
    int QueryId = -1, DocumentId = -1, Copies = -1;
};
struct TPrintFile {
    QString Printer, Tray;
    int Mode = 0;
    std::vector<TPrintFileSection> Sections;
};
bool ReadPrintFile(const QString& path, TPrintFile& out);

// One document of the print file. The parameter file is loaded when the query's code differs
// from the previous section's, the query and its report data when the query differs; the
// binding is prepared for every document, so each prints its own report, printer, tray and
// copies. Sections whose query is not stored are left out.
struct TPrintStep {
    TPrintFileSection Section;
    TBaseInfo* Query = nullptr;
    bool LoadParam = false;
    bool LoadQuery = false;
    bool BuildData = false;
};
std::vector<TPrintStep> PlanPrintFile(const TPrintFile& file, const TEntryList& queries);

// At exit: the views this run created dropped, then the temporary folder removed.
void ExitProgram(TProgramState& state, TTableList& tables, const TRunSql& run);

} // namespace querydesk

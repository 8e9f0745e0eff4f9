/*
 * Takes the program from its arguments to a connected state with its lists loaded, plans what is
 * to be printed without printing it, and cleans up at exit. TProgramState carries the facts
 * between the steps: the command line fills in the requests, a successful connection adds its own
 * data, and later steps read both. The lookups return plain pointers into lists that own their
 * entries, so a command-line run or a print plan is valid only as long as those lists keep their
 * entries.
 */
#include "UStartup.h"

#include "AdoConnection.h"
#include "IniFiles.h"
#include "UAdoConfig.h"
#include "UCommandLine.h"
#include "URuntime.h"
#include "UVersionText.h"

#include <QFileInfo>

namespace querydesk {

void InitProgramState(TProgramState& state, const QString& programFolder) {
    QString message;
    state.TempFolder = CreateTempFolder(&message);
    // A failure here does not stop the start: TempFolder stays empty and the remaining facts are
    // still read.
    if (state.TempFolder.isEmpty())
        ShowMessageText(TMessageKind::Error, "Erreur", message);
    state.UserName = ReadUserName();
    LoadReservedWords(programFolder);
}

bool StartProgram(const QString& programFolder, const QStringList& arguments, TAdoCnxV4& component,
                  TProgramState& state) {
    // Checked first, so that a refusal ends the start before an argument is read or a connection
    // tried.
    if (!CheckStartLibraries(programFolder))
        return false;
    const QString text = ReadCommandLine(arguments, state, CommandLinePassPhrase());
    return ConnectProgram(component, text, state);
}

bool CheckStartLibraries(const QString& programFolder) {
    QString caption, message;
    if (CheckReportLibrary(programFolder, caption, message))
        return true;
    ShowMessageText(caption == "Erreur" ? TMessageKind::Error : TMessageKind::Warning, caption, message);
    return false;
}

QString ReadCommandLine(const QStringList& arguments, TProgramState& state, const QString& passPhrase) {
    // Without arguments the state keeps its requests as they were (-1 by default), and the empty
    // text makes ConnectProgram skip the parsing.
    if (arguments.isEmpty())
        return {};
    const TCommandLine cl = DecodeCommandLine(JoinCommandLine(arguments), passPhrase);
    state.RequestedQuery = cl.QueryId;
    state.RequestedCollection = cl.CollectionId;
    state.PrintMode = cl.PrintMode;
    state.PrintFile = FindPrintFile(arguments);
    // The missing file is only reported; its path stays in the state, and ReadPrintFile answers
    // false for it.
    if (!state.PrintFile.isEmpty() && !QFileInfo::exists(state.PrintFile))
        ShowMessageText(TMessageKind::Error, {}, state.PrintFile + " not found");
    state.Odbc = cl.Connection.toUpper().startsWith("[ODBC]");
    return cl.Connection;
}

bool ConnectProgram(TAdoCnxV4& component, const QString& connectionText, TProgramState& state) {
    // A text that cannot be parsed leaves a message in the component, but the connection is still
    // tried.
    if (!connectionText.isEmpty() && !component.ParseConnectionArgs(connectionText))
        component.Messages << QString::fromUtf8("Le schéma donné n'est pas un nom valide");
    // A connection's name given in quotes of its own ('"Requêtes démo"') is that name.
    const QString& source = component.Source;
    // The length test keeps a lone quote, which both starts and ends with '"', from being taken
    // for a pair.
    if (source.size() >= 2 && source.startsWith('"') && source.endsWith('"'))
        component.Source = source.mid(1, source.size() - 2);
    if (!component.Connect()) {
        // Only an unknown connection name is reported here: a source is given, there is no
        // connection string and the configuration has no such name. Other failures return false
        // without a message from this function.
        if (!component.Source.isEmpty() && component.ConnectionString.isEmpty() &&
            !component.Config().FindByName(component.Source))
            ShowMessageText(TMessageKind::Error, "Erreur",
                            QString::fromUtf8("La connexion « %1 » n'a pas été trouvée.")
                                .arg(component.Source));
        return false;
    }
    // Copied only after a successful connection, so a failed attempt leaves the earlier facts in
    // place. The prefix carries its own dot: schema "dbo" gives "dbo.", and no schema gives an
    // empty prefix.
    state.SchemaPrefix = component.Schema.isEmpty() ? QString() : component.Schema + '.';
    state.CnxUser = component.CnxUser;
    state.CnxPwd = component.CnxPwd;
    state.Source = component.Source;
    state.ConnectionString = component.ADOConnection ? component.ADOConnection->connectionString() : QString();
    state.Kind = component.TypeBase;
    state.LikeWildcard = "%";
    return true;
}

TListLoad LoadStartupLists(TTableList& tables, TEntryStore& store, TEntryList& params,
                           TEntryList& queries, TProgramState& state, bool* noQuery) {
    // Reset before the early returns, so false can also mean that loading stopped before the
    // queries were read; the returned value tells which.
    if (noQuery)
        *noQuery = false;
    state.TablesPresent = tables.LoadTables();
    if (!state.TablesPresent) {
        state.EntriesReadable = false;
        ShowMessageText(TMessageKind::Error, "Erreur",
                        QString::fromUtf8("Au moins une des deux tables nécessaires à l'application "
                                          "n'a pas été trouvé."));
        return TListLoad::TablesMissing;
    }
    // Clearing destroys the entries, so pointers found in these lists before a reload must not be
    // used afterwards.
    params.clear();
    queries.clear();
    state.EntriesReadable = store.LoadEntries("PG", params);
    if (!state.EntriesReadable) {
        ShowMessageText(TMessageKind::Error, "Erreur", "Erreur lors de la lecture de la table RQ_FIC");
        return TListLoad::EntriesUnreadable;
    }
    store.LoadEntries("R", queries);
    if (noQuery)
        *noQuery = queries.empty();
    return TListLoad::Loaded;
}

TBaseInfo* FindFirstById(const TEntryList& list, int id) {
    for (const auto& e : list)
        if (e->Id == id)
            return e.get();
    return nullptr;
}

// Walks from the end, so among entries sharing an id the one added last wins, where FindFirstById
// takes the earliest.
TBaseInfo* FindLastById(const TEntryList& list, int id) {
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if ((*it)->Id == id)
            return it->get();
    return nullptr;
}

TBaseInfo* FindParamOf(const TEntryList& params, const TBaseInfo& query) {
    // The type is tested along with the code, so an entry of another type with the same code is
    // passed over.
    for (const auto& e : params)
        if (e->Type == "P" && e->Code == query.Code)
            return e.get();
    return nullptr;
}

TCommandLineRun FindCommandLineEntries(const TProgramState& state, const TEntryList& collections,
                                       const TEntryList& queries, const TEntryList& params) {
    TCommandLineRun run;
    // -1 stands for "not requested", so no lookup is made for it.
    if (state.RequestedCollection != -1)
        run.Collection = FindLastById(collections, state.RequestedCollection);
    if (state.RequestedQuery != -1) {
        TBaseInfo* query = FindFirstById(queries, state.RequestedQuery);
        TBaseInfo* param = query ? FindParamOf(params, *query) : nullptr;
        // Query and Param are set together or not at all: a query found without its parameter file
        // leaves both null, while Collection is unaffected.
        if (query && param) {
            run.Query = query;
            run.Param = param;
        }
    }
    return run;
}

bool ReadPrintFile(const QString& path, TPrintFile& out) {
    // Emptied first, so a false return never leaves the sections of an earlier file in out.
    out = {};
    if (!QFileInfo(path).isFile())
        return false;
    const rtl::TMemIniFile ini(path);
    out.Printer = ini.ReadString("Global", "Imprimante", {});
    out.Tray = ini.ReadString("Global", "Bac", {});
    out.Mode = ini.ReadInteger("Global", "Impression", 0);
    for (const QString& name : ini.ReadSections()) {
        if (name.compare("Global", Qt::CaseInsensitive) == 0)
            continue;
        TPrintFileSection s;
        s.Name = name;
        s.QueryId = ini.ReadInteger(name, "IDReq", -1);
        s.DocumentId = ini.ReadInteger(name, "IDEtat", -1);
        s.Copies = ini.ReadInteger(name, "NbEx", -1);
        out.Sections.push_back(s);
    }
    return true;
}

// The load flags compare each step with the one before, so the steps must be run in order and none
// skipped. With queries A and B of code 1 and C of code 2, the sections A, A, B, C give LoadParam
// true, false, false, true and LoadQuery true, false, true, true.
std::vector<TPrintStep> PlanPrintFile(const TPrintFile& file, const TEntryList& queries) {
    std::vector<TPrintStep> steps;
    const TBaseInfo* previous = nullptr;
    for (const TPrintFileSection& section : file.Sections) {
        TBaseInfo* query = FindFirstById(queries, section.QueryId);
        // A skipped section leaves previous alone, so the next one is compared with the last
        // document really planned.
        if (!query)
            continue;
        TPrintStep step;
        step.Section = section;
        step.Query = query;
        step.LoadParam = !previous || previous->Code != query->Code;
        step.LoadQuery = previous != query;
        step.BuildData = step.LoadQuery;
        steps.push_back(step);
        previous = query;
    }
    return steps;
}

void ExitProgram(TProgramState& state, TTableList& tables, const TRunSql& run) {
    // The views are dropped through run, so the connection behind it must still be open when this
    // is called. Names that could not be dropped stay in UsedViews.
    if (!state.UsedViews.isEmpty())
        DropUsedViews(state.UsedViews, tables, run);
    DeleteTempFolder(state.TempFolder);
    state.TempFolder.clear();
}

} // namespace querydesk

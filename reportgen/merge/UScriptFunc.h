// The routines the report engine offers to object scripts: field values read and written by
// name, totals of the object that runs the script, objects hidden and shown for the merge,
// date parts and arithmetic, formatting, and the text a script field prints.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace pascalscript {
class TPSCompiler;
class TPSExec;
} // namespace pascalscript

namespace reportgen {

class TChamp;
class TDocument;
class TReportData;

// The 38 declarations the compiler is given, in order.
const QStringList& HostDeclarations();
void RegisterHostDeclarations(pascalscript::TPSCompiler& compiler);
// The 37 handlers under the routines' upper-case names (GetValue and GetValueStr share one).
void RegisterHostRoutines(pascalscript::TPSExec& exec);

// Where the routines reach the data and objects of the merge that runs scripts; until set, the
// library's own report and data. designerRun: a run from the designer (errors in a box).
void SetScriptContext(TReportData* data, TDocument* document, bool designerRun);
TReportData& ScriptData();
TDocument& ScriptDocument();
bool ScriptDesignerRun();

// A field named as scripts name it: "list::field" (the list "***LISTE GLOBALE***" is the global
// list), else a single field; failing that, a variable. Null when none.
TChamp* ScriptChamp(const QString& name);

// Runs fn on the user-interface thread and waits for it (directly when already there or when
// there is no application).
void RunOnUiThread(const std::function<void()>& fn);

} // namespace reportgen

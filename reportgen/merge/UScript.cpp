/*
 * Runs the Pascal scripts attached to merge objects and returns the text they write. A run
 * compiles the source to byte code, loads it into the executor and collects what the host routines
 * add to Output, while CurrentScript and CurrentScriptObjet tell those routines which script and
 * object they are serving. The band pass runs an object's scripts for their effects and drops
 * their text; a script field runs one script and keeps its text. Both set the script context
 * first, then the current object, then run. A script that fails gives a fixed error text and a
 * report instead of its output.
 */
#include "UScript.h"

#include "UDocument.h"
#include "UObjetMerge.h"
#include "UParam.h"
#include "UReportServices.h"
#include "UScriptFunc.h"
#include "UThreadFusion.h"

#include "PsCompiler.h"
#include "PsExec.h"

#include <QObject>

namespace reportgen {

using pascalscript::TPSCompiler;
using pascalscript::TPSExec;

// Stands in for the output of a script that failed to compile, load or run, so a script field
// shows it in the merged text.
const QString kScriptError = QStringLiteral("*ERREUR DE SCRIPT*");
// Set by Execute just before the run and cleared by the destructor of the script it points to; it
// owns nothing.
TScript* CurrentScript = nullptr;
// The object whose script is running, set by the callers before they run it and not owned here.
TObjet* CurrentScriptObjet = nullptr;

namespace {

// Appends to the list without emptying it, so a second call on the same list would double the
// entries. The table is built once, on the first call.
void FillFunctions(std::vector<std::unique_ptr<TFunction>>& list) {
    struct Entry {
        const char* name;
        // Number of parameters, to be kept in step with the declaration text: 2 for Pos, 0 for Pi.
        int count;
        const char* declaration; // null: none
    };
    struct Group {
        const char* category;
        std::vector<Entry> entries;
    };
    static const std::vector<Group> groups = {
        {"Transtypage",
         {{"IntToStr", 1, "IntToStr(Value: Integer): String"},
          {"StrToInt", 1, "StrToInt(const S: String): Integer"},
          {"StrToIntDef", 2, "StrToIntDef(const S: String; Default: Integer): Integer"},
          {"StrToFloat", 1, "StrToFloat(const S: String): Extended"},
          {"FloatToStr", 1, "FloatToStr(e : Extended) : String"}}},
        {"Manipulation de cha\xc3\xaenes",
         {{"Pos", 2, "Pos(SubStr, S: String): Integer"},
          {"Copy", 3, "Copy(var S: String; Index, Count:Integer)"},
          {"Delete", 3, "Delete(var S: String; Index, Count:Integer)"},
          {"Insert", 3, "Insert(Source: String; var S: String; Index:Integer)"},
          {"UpperCase", 1, "Uppercase(s : String) : String"},
          {"LowerCase", 1, "Lowercase(s : String) : String"},
          {"Trim", 1, "Trim(s : String) : String"},
          {"Length", 1, "Length(s : String) : Longint"},
          {"SetLength", 2, "SetLength(var S: String; L: Longint)"},
          {"PadL", 2, "Padl(s : string;I : longInt) : String"},
          {"PadR", 2, "Padr(s : string;I : longInt) : String"},
          {"PadZ", 2, "Padz(s : string;I : longInt) : String"},
          {"SameText", 2, "SameText(const S1, S2:string): Boolean"},
          {"StringOfChar", 2, "StringOfChar(c : Char;I : longInt) : String"},
          {"StringReplace", 4,
           "StringReplace(const S, OldPattern, NewPattern: String; ReplaceAll: Boolean): string"}}},
        {"Manipulation de dates",
         {{"DayOfTheWeek", 1, "DayOfTheWeek(Value: Double):Integer;"},
          {"YearOf", 1, "YearOf(Value: Double):Integer;"},
          {"MonthOf", 1, "MonthOf(Value: Double):Integer;"},
          {"DayOf", 1, "DayOf(Value: Double):Integer;"},
          {"HourOf", 1, "HourOf(Value: Double):Integer;"},
          {"MinuteOf", 1, "MinuteOf(Value: Double):Integer;"},
          {"SecondOf", 1, "SecondOf(Value: Double):Integer;"},
          {"MilliSecondOf", 1, "MilliSecondOf(Value: Double):Integer;"},
          {"AddYear", 2, "AddYear(ADate: Double; ANumberOfYears: Integer): Extended;"},
          {"AddMonth", 2, "AddMonth(ADate: Double; ANumberOfMonths: Integer): Extended;"},
          {"AddWeek", 2, "AddWeek(ADate: Double; ANumberOfWeeks: Integer): Extended;"},
          {"AddDay", 2, "AddDay(ADate: Double; ANumberOfDays: Integer): Extended;"},
          {"AddHour", 2, "AddHour(ADate: Double; ANumberOfHours: Integer): Extended;"},
          {"AddMinute", 2, "AddMinute(ADate: Double; ANumberOfMinutes: Integer): Extended;"},
          {"AddSecond", 2, "AddSecond(ADate: Double; ANumberOfSeconds: Integer): Extended;"},
          {"AddMilliSecond", 2,
           "AddMilliSecond(ADate: Double; ANumberOfMilliSeconds: Integer): Extended;"}}},
        {"Math\xc3\xa9matiques",
         {{"Sin", 1, "Sin(e : Extended) : Extended"},
          {"Cos", 1, "Cos(e : Extended) : Extended"},
          {"Sqrt", 1, "Sqrt(e : Extended) : Extended"},
          {"Round", 1, "Round(e : Extended) : Longint"},
          {"Trunc", 1, "Trunc(e : Extended) : Longint"},
          {"Int", 1, "Int(e : Extended) : Longint"},
          {"Pi", 0, "Pi : Extended"},
          {"Abs", 1, "Abs(e : Extended) : Extended"}}},
        {"Formatage",
         {{"FormatDateTime", 2, "FormatDateTime(Format: String; Value: Double): String"},
          {"FormatFloat", 2, "FormatFloat(Format: String; Value: Double): String"},
          {"NumericToTTL", 1, "NumericToTTL(Value: Single): String"}}},
        {"Acc\xc3\xa8s aux champs",
         {{"GetValueStr", 1, "GetValueStr(Name: string): String;"},
          {"GetValueInt", 1, "GetValueInt(Name: string): Integer;"},
          {"GetValueDbl", 1, "GetValueDbl(Name: string): Extended;"},
          {"GetValueDate", 1, "GetValueDate(Name: string): Double;"},
          {"GetValueTime", 1, "GetValueTime(Name: string): Double;"},
          {"GetCumulDbl", 1, "GetCumulDbl(FieldName: string): Extended;"},
          {"SetValueStr", 2, "SetValueStr(Name: String; Value: String)"},
          {"SetValueInt", 2, "SetValueInt(Name: String; Value: Integer)"},
          {"SetValueDbl", 2, "SetValueDbl(Name: String; Value: Double)"},
          {"SetValueDate", 2, "SetValueDate(Name: String; Value: Double)"},
          {"SetValueTime", 2, "SetValueTime(Name: String; Value: Double)"}}},
        {"Ecriture",
         {{"WriteText", 1, "WriteText(Str: String);"},
          {"WriteTextLn", 1, "WriteTextLn(Str: String);"}}},
        {"Manipulation d'objets", {{"ShowObject", 1, nullptr}, {"HideObject", 1, nullptr}}},
    };
    for (const Group& g : groups) {
        const QString category = QString::fromUtf8(g.category);
        for (const Entry& e : g.entries) {
            // An entry without declaration text, such as ShowObject, goes through the constructor
            // that takes none, so a null pointer never reaches fromUtf8 here.
            if (e.declaration)
                list.push_back(std::make_unique<TFunction>(
                    category, QString::fromUtf8(e.declaration), e.count, QString::fromUtf8(e.name)));
            else
                list.push_back(
                    std::make_unique<TFunction>(category, e.count, QString::fromUtf8(e.name)));
        }
    }
}

// True if the settings say so or the parameters are in design mode; Param may be null.
bool DesignerRun(const TMergeSettings& settings) {
    return settings.DesignerRun || (settings.Param && settings.Param->IsDesignMode());
}

// The name of the designer's control wins when there is a control and its name is not empty;
// otherwise the object's own identifier is used.
QString ControlIdentifier(const TObjet& objet) {
    if (objet.DesignerControl && !objet.DesignerControl->objectName().isEmpty())
        return objet.DesignerControl->objectName();
    return objet.Identifier;
}

} // namespace

TScript::TScript() {
    m_exec = std::make_unique<TPSExec>();
    // No importer of outside libraries: a script reaches the host routines and the standard
    // library only.
    RegisterHostRoutines(*m_exec);
    FillFunctions(Functions);
    m_exec->RegisterStandardLibrary();
    m_compiler = std::make_unique<TPSCompiler>();
    // Decides which units a script may use: SYSTEM, in any letter case, brings in the host and
    // standard declarations, and any other name is refused. What is declared here must match what
    // was registered in the executor above, since the compiler checks calls against the first and
    // the run resolves them through the second.
    m_compiler->OnUses = [](TPSCompiler& compiler, const QString& unit) {
        if (unit.compare(QLatin1String("SYSTEM"), Qt::CaseInsensitive) != 0)
            return false;
        RegisterHostDeclarations(compiler);
        compiler.AddStandardLibrary();
        return true;
    };
    Clear();
}

std::unique_ptr<TScript> TScript::CreateWithSource(const QString& source) {
    auto s = std::make_unique<TScript>();
    s->SetScript(source);
    return s;
}

TScript::~TScript() {
    if (CurrentScript == this)
        CurrentScript = nullptr; // the host routines must not write into a freed script
}

void TScript::SetScript(const QString& source) {
    // Clear also empties Source, so it has to come before the assignment.
    Clear();
    Source = source;
}

void TScript::Clear() {
    Source.clear();
    Code.clear();
    Output.clear();
    CompileMessages.clear();
    RunMessages.clear();
}

// Goes further than Clear: the compiler and the executor drop their state too.
void TScript::Reset() {
    Clear();
    m_compiler->Clear();
    m_exec->Clear();
}

// Adds one line per compiler message, with its position in upper-case hexadecimal padded to at
// least four digits: 26 gives "001A", while 70000 gives "11170" uncut. Both values go through a
// single arg call, so a "%1" inside the message text is left as it is.
void TScript::ListMessages() {
    for (const auto& m : m_compiler->Messages())
        CompileMessages << QStringLiteral("%1 %2")
                               .arg(QString::number(m.Pos, 16).toUpper().rightJustified(4, u'0'),
                                    m.Text);
}

bool TScript::Compile() {
    CompileMessages.clear();
    bool ok = m_compiler->Compile(Source);
    if (ok) {
        QByteArray code;
        // Code is replaced only once the output has been obtained; a failed compilation leaves the
        // earlier byte code in place.
        if (m_compiler->GetOutput(code)) {
            Code = code;
        } else {
            // The literal is cut after the escape because "c" is a hexadecimal digit and would
            // otherwise be read as part of it.
            CompileMessages << QString::fromUtf8("Impossible de r\xc3\xa9"
                                                 "cup\xc3\xa9rer le script compil\xc3\xa9...");
            ok = false;
        }
    }
    // Done on success as well, so messages that did not stop the compilation are kept.
    ListMessages();
    return ok;
}

// Compiles on each call, so a changed Source is always taken into account. False means that
// compiling, loading or running failed.
bool TScript::Execute() {
    if (!Compile())
        return false;
    RunMessages.clear();
    if (!m_exec->LoadData(Code)) {
        RunMessages << QString::fromUtf8("[Erreur] : Impossible de lire le script compil\xc3\xa9");
        return false;
    }
    // Must precede RunScript: the host routines find the script to write to through this pointer.
    CurrentScript = this;
    Output.clear();
    if (!m_exec->RunScript()) {
        // Drops the text written before the error, so that no partial output is taken for a
        // result.
        Output.clear();
        RunMessages << QString::fromUtf8("[Erreur d'ex\xc3\xa9"
                                         "cution] : %1  dans %2 \xc3\xa0 %3")
                           .arg(m_exec->ExceptionText)
                           .arg(m_exec->ExceptionProc)
                           .arg(m_exec->ExceptionPos);
        return false;
    }
    return true;
}

// Uses a new TScript for each run, so no variable or output passes from one run to the next. The
// result is always assigned, even when false is returned.
bool RunScriptObjet(TScriptObjet& script, QString& result) {
    auto s = TScript::CreateWithSource(script.ScriptText);
    if (s->Execute()) {
        result = s->Output;
        return true;
    }
    result = kScriptError;
    // Owner may be null, in which case the report has an empty name; with an owner named Texte1 it
    // starts with "Texte1(Texte1)".
    const QString id = script.Owner ? ControlIdentifier(*script.Owner) : QString();
    QString text = id + u'(' + id + QStringLiteral(") - Script ERROR ") + u'\n';
    for (const QString& line : s->RunMessages)
        text += line + u'\n';
    // A designer run tells the user in a message box, through the interface thread; other runs
    // only write to the error log.
    if (ScriptDesignerRun())
        RunOnUiThread([&] { ReportServices().ShowMessage(TMessageKind::Error, text); });
    else
        ReportServices().WriteErrorLog(text.trimmed());
    return false;
}

void RunObjetScripts(TObjet& objet) {
    for (const auto& script : objet.Scripts) {
        // Set before the run because the error report takes the object's name from Owner. A
        // failing script does not stop the ones after it.
        script->Owner = &objet;
        QString discarded;
        RunScriptObjet(*script, discarded);
    }
}

void RunBandScripts(TDocument& document, TReportData& data, const TMergeSettings& settings) {
    SetScriptContext(&data, &document, DesignerRun(settings));
    // VisibleNow is read as the loop reaches each object, not beforehand, so a change made to it
    // earlier in the pass counts.
    for (const auto& o : document.Objets)
        if (MergeOf(*o).RunsScripts() && o->VisibleNow) {
            CurrentScriptObjet = o.get();
            RunObjetScripts(*o);
        }
}

// Takes the number after the first dash of the reference as the script's id: "X-12" runs script
// 12. With no dash, no valid number or no such script, the text is empty; when the script fails,
// it is the error text.
QString ScriptFieldText(TObjet& objet, const QString& reference, TDocument& document,
                        TReportData& data, const TMergeSettings& settings) {
    const qsizetype dash = reference.indexOf(u'-');
    bool ok = false;
    const int id = dash < 0 ? -1 : reference.mid(dash + 1).toInt(&ok);
    // The range check comes before the cast to quint8, which would otherwise turn 256 into 0 and
    // pick another script. "X-3-4" is refused too, as "3-4" is not a number.
    if (!ok || id < 0 || id > 255)
        return QString();
    TScriptObjet* script = objet.FindScript(quint8(id));
    if (!script)
        return QString();
    SetScriptContext(&data, &document, DesignerRun(settings));
    // The script's own Owner goes first; the object passed in serves when none has been set yet.
    CurrentScriptObjet = script->Owner ? script->Owner : &objet;
    QString result;
    RunScriptObjet(*script, result);
    return result;
}

} // namespace reportgen

// One object script compiled and run: its text, byte code, output and messages; the routine
// help list of the script editor; and the two ways a merge runs scripts (the script fields of a
// text, the script objects before each band).
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace pascalscript {
class TPSCompiler;
class TPSExec;
} // namespace pascalscript

namespace reportgen {

class TDocument;
class TObjet;
class TReportData;
class TScriptObjet;
struct TMergeSettings;

class TFunction {
public:
    QString Category;
    QString Name;
    int ParamCount = 0;
    QString Declaration;

    TFunction(const QString& category, const QString& declaration, int paramCount,
              const QString& name)
        : Category(category), Name(name), ParamCount(paramCount), Declaration(declaration) {}
    TFunction(const QString& category, int paramCount, const QString& name)
        : Category(category), Name(name), ParamCount(paramCount) {}
};

class TScript {
public:
    QString Source;
    QByteArray Code;
    QString Output;
    QStringList CompileMessages; // "<hex position, 4 digits or more> <text>"
    QStringList RunMessages;
    std::vector<std::unique_ptr<TFunction>> Functions;

    TScript();
    static std::unique_ptr<TScript> CreateWithSource(const QString& source);
    ~TScript();
    TScript(const TScript&) = delete;
    TScript& operator=(const TScript&) = delete;

    void SetScript(const QString& source);
    void Clear();
    // Clear, and the compiler's and executer's state too (registered routines stay).
    void Reset();
    bool Compile();
    bool Execute();

private:
    void ListMessages();
    std::unique_ptr<pascalscript::TPSCompiler> m_compiler;
    std::unique_ptr<pascalscript::TPSExec> m_exec;
};

// What a merge field of a failed script prints.
extern const QString kScriptError;

// The running script (WriteText writes to its output) and the object that owns it (totals are
// read from it). Only one script runs at a time.
extern TScript* CurrentScript;
extern TObjet* CurrentScriptObjet;

// Runs one script of an object; result is its output, or "*ERREUR DE SCRIPT*" on failure (with
// an error box in a designer run, an error report in a silent one). False on failure.
bool RunScriptObjet(TScriptObjet& script, QString& result);
// Every script of a script object in order, for their effects.
void RunObjetScripts(TObjet& objet);

// The merge's two entry points. Band step: every visible script object of the whole report, in
// list order. Script field "Script-NNN": the text of that script of the object, empty when the
// object has none of that number. A designer run (the settings' flag, or run parameters in
// design mode) shows script errors in a box.
void RunBandScripts(TDocument& document, TReportData& data, const TMergeSettings& settings);
QString ScriptFieldText(TObjet& objet, const QString& reference, TDocument& document,
                        TReportData& data, const TMergeSettings& settings);

} // namespace reportgen

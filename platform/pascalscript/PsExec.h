// Executer of the report script language's byte code.
//
// The host registers its routines by upper-case name; the byte code names the ones it calls
// and loading fails when one is missing. A run stops with a run-time error at the bounds of
// PsValue.h (steps, nested calls, text length); those stops cannot be caught by the script.
#pragma once

#include "PsByteCode.h"

#include <QHash>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace pascalscript {

class TPSExec {
public:
    // A host routine: reads its arguments (by value, in declaration order: integers, characters
    // and booleans in i, reals in d, texts in s) and sets result for a function. Raising
    // EPSError (or any exception) makes a run-time error of the script.
    using HostRoutine = std::function<void(std::vector<Value>& args, Value& result)>;

    TPSExec();
    ~TPSExec();

    void RegisterFunction(const QString& upperName, HostRoutine routine);
    void RegisterStandardLibrary() { stdLib_ = true; }

    // False when the code is damaged or names a routine that is not registered.
    bool LoadData(const QByteArray& code);
    // Runs the main block; false after a run-time error (see the Exception* members).
    bool RunScript();
    // Unloads the code; registered routines stay.
    void Clear();

    // Loop turns and calls a run may take (tests and the fuzzer lower it).
    qint64 MaxSteps = kMaxSteps;

    // The last run-time error: its text, the procedure where it occurred and the position of
    // the instruction in that procedure's byte code.
    QString ExceptionText;
    int ExceptionProc = -1;
    int ExceptionPos = -1;

private:
    struct Frame;
    struct Stack;
    bool CallStd(int number, Stack& stack);

    QHash<QString, HostRoutine> routines_;
    bool stdLib_ = false;
    std::unique_ptr<Program> program_;
    std::vector<const HostRoutine*> bound_;
    QStringList handled_; // messages of the exceptions being handled, innermost last
};

} // namespace pascalscript

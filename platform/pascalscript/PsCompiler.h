// Compiler of the report script language to byte code.
//
// The language is a Pascal subset: "Begin ... End." with an optional program header, var and
// const sections, procedures and functions (value and var parameters, Result, Exit), if, case,
// for, while, repeat, break, continue, try except / finally, raise; Integer (Longint, Byte,
// Word, Cardinal), Double (Single, Extended, Real, Currency), String, Char, Boolean and arrays
// (static "array[a..b] of T" and dynamic "array of T"); identifiers ignore case. Anything else
// is a compile error at its position.
//
// Routines a script may call are the host's, declared through AddFunction (usually from the
// uses hook, which the compiler calls with "SYSTEM" when it starts), and the standard library
// (AddStandardLibrary). A script reaches nothing else: "external" routines and any unit the uses
// hook does not accept are refused.
#pragma once

#include "PsByteCode.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace pascalscript {

enum class MessageKind { Error, Warning, Hint };

struct CompilerMessage {
    MessageKind Kind = MessageKind::Error;
    qint32 Pos = 0; // character position in the source, from 0
    QString Text;
};

class TPSCompiler {
public:
    // Called with "SYSTEM" when compilation starts, then with each unit of a uses clause;
    // returns false to refuse the unit (the compilation then fails).
    using UsesHook = std::function<bool(TPSCompiler& compiler, const QString& unitName)>;

    TPSCompiler();
    ~TPSCompiler();

    UsesHook OnUses;

    // Declares a host routine from its Pascal header ("function GetValue(Name: String):String");
    // false when the header cannot be read.
    bool AddFunction(const QString& declaration);
    // Declares the standard library (conversions, texts, arithmetic, errors); names already
    // declared by the host keep the host's routine.
    void AddStandardLibrary();

    bool Compile(const QString& source);
    // The byte code of the last successful compilation.
    bool GetOutput(QByteArray& code) const;
    const std::vector<CompilerMessage>& Messages() const { return messages_; }
    // Forgets the last compilation and the declarations made since the last Compile started.
    void Clear();

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
    std::vector<CompilerMessage> messages_;
    QByteArray output_;
    bool compiled_ = false;
};

} // namespace pascalscript

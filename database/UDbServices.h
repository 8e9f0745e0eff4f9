#pragma once
// What the connection and statement objects need from the rest of the program: traces, the
// error file, the SQL trace, script lines, the script-only option, the password transform of the
// application constants, message boxes and the message pump. The program installs its own
// functions object and options here at start-up; the defaults below let the objects run alone
// (tests, tools): no trace, no error file, script lines written as the functions object writes
// them, messages through the platform's dialogs.

#include <QString>
#include <functional>

namespace database {

struct TDbServices {
    std::function<void(const QString&)> Trace;
    std::function<void()> Indent;
    std::function<void()> Unindent;
    std::function<void(const QString& message, const QString& detail)> LogError;
    std::function<void(const QString& sql, const QString& params)> WriteSqlTrace;
    // Empty line first when the file holds statements, then the statement and ";" (Windows-1252).
    std::function<void(const QString& file, const QString& statement)> AppendScriptLine;
    std::function<bool()> ScriptOnly;
    std::function<bool()> SqlTraceOn;
    std::function<quint32(const QString& password)> PasswordNumber;
    // The program's message dialog with an OK button only.
    std::function<void(const QString& text, const QString& title)> ShowMessage;
    std::function<void()> ProcessMessages;
    // Tests: a statement for which this answers true fails as the engine would refuse it
    // (nothing is run); empty in the program.
    std::function<bool(const QString& sql)> FailStatement;
};

TDbServices& Services();
// Restores every default (tests).
void ResetServices();

// Default script-line writer; throws std::runtime_error when the file cannot be written.
void DefaultAppendScriptLine(const QString& file, const QString& statement);
// Default password transform: 32-bit FNV-1a of the Windows-1252 bytes (the program replaces it
// with its application constants' transform).
quint32 DefaultPasswordNumber(const QString& password);

} // namespace database

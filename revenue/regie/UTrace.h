#pragma once
// The cash desk's traces: "<program>.trc" for its steps and "SQL.trc" for its statements, in
// the program's folder, written only when the file exists at start (emptied then, and kept
// readable by its owner only). A trace that cannot be written is dropped, never an error.

#include <QFile>
#include <QString>
#include <memory>

namespace regie {

class TTraceFile {
public:
    // False (and nothing written later) when the file does not exist or cannot be emptied.
    bool Start(const QString& path);
    bool Active() const { return file_ != nullptr; }
    // ">" at the start opens a level after the line, "<" closes one before it.
    void Write(const QString& text);
    void Indent() { ++level_; }
    void Unindent() { level_ = level_ > 0 ? level_ - 1 : 0; }

private:
    std::unique_ptr<QFile> file_;
    int level_ = 0;
};

// Starts both traces in the folder and routes the statement object's traces to them.
void StartTraces(const QString& folder, const QString& programName, TTraceFile& trace,
                 TTraceFile& sql);

} // namespace regie

// Status lines for hosts that drive the library without a user (one JSON object a line on the
// standard output, errors on the standard error), and the rule that turns messages into boxes
// or error lines by the silent option. Writing never fails a run: output errors are ignored.
#pragma once

#include <QString>

#include <cstdio>
#include <functional>

namespace reportgen {

class TStatusOutput {
public:
    // The process streams by default; tests give files of their own.
    static TStatusOutput& Instance();

    // On when the run gives both "TemporaryFolder" and "FusionFolder".
    void SetStatusLinesEnabled(bool on) { m_enabled = on; }
    bool StatusLinesEnabled() const { return m_enabled; }
    // Silent runs turn warnings into error reports and drop information messages.
    void SetSilent(bool on) { m_silent = on; }
    bool Silent() const { return m_silent; }
    void SetStreams(FILE* out, FILE* err);

    // Where boxes go (the dialogs layer in the library, a recorder in tests). kind: 0 warning,
    // 1 information.
    using BoxHandler = std::function<void(int kind, const QString& text)>;
    void SetBoxHandler(BoxHandler handler) { m_boxes = std::move(handler); }

    // {"process":"rgn","action":A,"msg":M}; M loses its double quotes, CR and LF.
    void WriteStatus(const QString& action, const QString& message);
    // {"process":"rgn","action":A,"state":S,"id":I}.
    void WriteJobStatus(const QString& action, const QString& state, const QString& id);
    // One line, CR LF, flushed at once; "error" lines go to the standard error.
    void WriteStatusLine(const QByteArray& line, bool toStandardError);

    // Status line "error", then "dd/mm/yyyy - hh:nn:ss :" and the text on the standard output.
    void ReportError(const QString& text);
    void ShowWarning(const QString& text);
    void ShowInfo(const QString& text);

private:
    TStatusOutput();
    bool m_enabled = false;
    bool m_silent = false;
    FILE* m_out;
    FILE* m_err;
    BoxHandler m_boxes;
};

void WriteStatus(const QString& action, const QString& message);
void WriteJobStatus(const QString& action, const QString& state, const QString& id);
void ReportError(const QString& text);
void ShowWarning(const QString& text);
void ShowInfo(const QString& text);

// Position of the progress bar for a page of the range [first, last] (0-based).
int ProgressBarPosition(int page, int first, int last);

} // namespace reportgen

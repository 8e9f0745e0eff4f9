// Log and trace files of the libraries and programs: one line per call, appended to a file that
// is created with its folder when missing (readable and writable by its owner only) and closed
// again after each line. A line is the time
// stamp "dd/mm/yyyy - hh:nn:ss", a blank, the indentation of the current depth and the text.
//
// Depth: a text starting with ">" opens a level before its line is written, one starting with
// "<" closes it after its line (both kept in the text); Indent/Unindent do the same explicitly.
// Each level is three blanks, or one "-" in the dashed style.
//
// Writing never throws: a line that cannot be written gives false. Every call is thread-safe.
#pragma once

#include <QDateTime>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <functional>

namespace commun {

enum class TIndentStyle { Blanks, Dashes };

struct TLogFormat {
    TIndentStyle indent = TIndentStyle::Blanks;
    bool milliseconds = false;               // stamp "dd/mm/yyyy - hh:nn:ss - zzz"
    QString separator = QStringLiteral(" "); // between the stamp and the indentation (" - ")
    bool markers = true;                     // ">" / "<" change the depth
};

class TLog {
public:
    explicit TLog(const QString& fileName = QString(), const TLogFormat& format = TLogFormat());

    QString FileName() const;
    void SetFileName(const QString& fileName);
    bool Enabled() const;
    void SetEnabled(bool on); // off: Write does nothing and answers true
    TLogFormat Format() const;

    // One line, then each non-empty detail on a line of its own aligned under the text.
    bool Write(const QString& text, const QStringList& details = QStringList());
    void Indent();
    void Unindent();
    int Depth() const;
    bool Clear(); // removes the file (logs started afresh at load)

    // The line Write would produce at the current depth (no depth change, nothing written).
    QString FormatLine(const QDateTime& when, const QString& text) const;
    // For tests: the clock the stamps come from (local time by default).
    void SetClock(std::function<QDateTime()> clock);

private:
    QString indentation(int depth) const;

    mutable QMutex m_lock;
    QString m_fileName;
    TLogFormat m_format;
    bool m_enabled = true;
    int m_depth = 0;
    std::function<QDateTime()> m_clock;
};

QString LogTimeStamp(const QDateTime& when, bool milliseconds = false);
// Appends lines (each followed by a line end, the breaks inside one escaped) to the file; creates
// it (owner-only) and its folder. False when the name is a link or not a plain file of the user.
bool AppendLines(const QString& fileName, const QStringList& lines);
// The trace switch of a log: true when a file named like it with the extension ".trc" exists
// ("summarypane.log" -> "summarypane.trc"; relative names against the current folder).
bool TraceEnabledByFile(const QString& logPath);

} // namespace commun

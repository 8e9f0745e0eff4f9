#include "UTrace.h"

#include "RtlOwnFile.h"
#include "UDbServices.h"

#include <QDateTime>
#include <QFileInfo>

namespace regie {

bool TTraceFile::Start(const QString& path) {
    file_.reset();
    level_ = 0;
    // The file's presence turns the trace on; beside the program another user may have made
    // it, or a link: only a plain file of the user running regie gets the session.
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
        return false;
    auto f = std::make_unique<QFile>(path);
    if (!rtl::OpenOwnFile(*f, QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    file_ = std::move(f);
    return true;
}

void TTraceFile::Write(const QString& text) {
    if (!file_)
        return;
    if (text.startsWith(u'<'))
        Unindent();
    const QString line = QDateTime::currentDateTime().toString("dd/MM/yyyy - hh:mm:ss") + u' ' +
                         QString(level_ * 3, u' ') + rtl::EscapeLineBreaks(text) + "\r\n";
    if (file_->write(line.toUtf8()) < 0 || !file_->flush())
        file_.reset(); // an unwritable trace stops quietly
    if (text.startsWith(u'>'))
        Indent();
}

void StartTraces(const QString& folder, const QString& programName, TTraceFile& trace,
                 TTraceFile& sql) {
    const QString base = folder.endsWith(u'/') ? folder : folder + u'/';
    trace.Start(base + programName + ".trc");
    sql.Start(base + "SQL.trc");
    auto& s = database::Services();
    s.Trace = [&trace](const QString& t) { trace.Write(t); };
    s.Indent = [&trace] { trace.Indent(); };
    s.Unindent = [&trace] { trace.Unindent(); };
    const bool sqlOn = sql.Active();
    s.SqlTraceOn = [sqlOn] { return sqlOn; };
    // Statements are traced with their parameter names only: values may be passwords.
    s.WriteSqlTrace = [&sql](const QString& statement, const QString&) { sql.Write(statement); };
}

} // namespace regie

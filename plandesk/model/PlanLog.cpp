/*
 * Appends one timestamped line per call to a log file, opening and closing the file within the
 * call, and builds log file names from a machine and a user. A folder that cannot be created, a
 * file that does not open and a failed write all show only in the returned false.
 */
#include "PlanLog.h"

#include "RtlOwnFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace plandesk {

bool planLog(const QString& fileName, const QString& text) {
    QString path = fileName;
    path.replace(u'\\', u'/');
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath()))
        return false;
    QFile f(info.absoluteFilePath());
    // The log folder sits where every station's user can write: a planted name is not followed.
    if (!rtl::OpenOwnFile(f, QIODevice::WriteOnly | QIODevice::Append))
        return false;
    QString line = QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy - HH:mm:ss - zzz"));
    line += u' ';
    // Line breaks become blanks so that one call stays one line; a CR LF pair leaves two.
    line += QString(text).replace(u'\n', u' ').replace(u'\r', u' ');
    line += u'\n';
    return f.write(line.toUtf8()) >= 0;
}

QString planLogFileName(const QString& prefix, const QString& machine, const QString& user) {
    auto clean = [](QString s) {
        for (QChar& c : s)
            if (c == u'/' || c == u'\\' || c == u':')
                c = u'_';
        // Runs after the separators are replaced: "..\A" becomes ".._A", then "___A".
        return s.replace(QStringLiteral(".."), QStringLiteral("__"));
    };
    return QStringLiteral("CartoLogs/") + prefix + clean(machine) + u'_' + clean(user) +
           QStringLiteral(".log");
}

} // namespace plandesk

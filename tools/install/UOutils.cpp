/*
 * Cuts texts into fields, brings paths to one form and moves folders to the trash.
 */
#include "UOutils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace install {

QString Field(const QString& separator, const QString& text, int n) {
    if (n < 1 || separator.isEmpty())
        return {};
    // "a;b" becomes "a;b;" and splits into "a", "b" and "": field 2 is "b", field 3 is missing.
    const QStringList fields = (text + separator).split(separator);
    // The added separator leaves one empty piece at the end, which is no field.
    return n < fields.size() ? fields.at(n - 1) : QString();
}

bool RemoveFolder(const QString& path) {
    QString p = path;
    while (p.size() > 1 && p.endsWith(u'/'))
        p.chop(1);
    if (p.isEmpty() || p.size() > 254 || !QFileInfo(p).isDir())
        return false;
    return QFile::moveToTrash(p);
}

QString WithSlash(const QString& path) {
    if (path.isEmpty())
        return path;
    QString p = path;
    while (p.size() > 1 && p.endsWith(u'/'))
        p.chop(1);
    // The root stays "/" instead of becoming "//"; an empty path was returned above, so it never
    // turns into the root.
    return p == QLatin1String("/") ? p : p + u'/';
}

QString NativePath(const QString& path) {
    QString p = path;
    p.replace(u'\\', u'/');
    return p;
}

} // namespace install

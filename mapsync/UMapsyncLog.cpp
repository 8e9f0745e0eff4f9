#include "UMapsyncLog.h"

#include "AdoConnectionSyntax.h"
#include "Cp1252.h"
#include "RtlOwnFile.h"

#include <QDateTime>
#include <QFile>
#include <QMutex>

namespace mapsync {

namespace {
QMutex& secretLock() {
    static QMutex m;
    return m;
}
QStringList& secrets() {
    static QStringList s;
    return s;
}
} // namespace

QString logFileName() {
    return QStringLiteral("ZAZLogMapsync.log");
}

void addSecret(const QString& secret) {
    if (secret.isEmpty())
        return;
    QMutexLocker l(&secretLock());
    if (!secrets().contains(secret))
        secrets().append(secret);
}

void clearSecrets() {
    QMutexLocker l(&secretLock());
    secrets().clear();
}

QString maskSecrets(const QString& text) {
    QString out = ado::maskPasswords(text);
    QMutexLocker l(&secretLock());
    // longest first, so a password holding a shorter one is masked whole
    QStringList list = secrets();
    std::sort(list.begin(), list.end(),
              [](const QString& a, const QString& b) { return a.size() > b.size(); });
    for (const QString& s : list)
        out.replace(s, QStringLiteral("***"));
    return out;
}

void writeLog(const QString& text) {
    // One entry, one line: layer settings and server messages may hold line breaks.
    const QString line =
        QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy - HH:mm:ss - zzz")) +
        u' ' + rtl::EscapeLineBreaks(maskSecrets(text));
    QFile f(logFileName());
    QString error;
    // Owner-only (it names the site's database and its users), and never written through a
    // name another user planted in the site's folder.
    if (!rtl::OpenOwnFile(f, QIODevice::WriteOnly | QIODevice::Append, &error) ||
        f.write(rtl::toCp1252(line) + "\r\n") < 0) {
        if (error.isEmpty())
            error = f.errorString();
        throw MapsyncError(QStringLiteral("Impossible d'écrire dans le fichier %1 : %2")
                               .arg(logFileName(), error));
    }
}

} // namespace mapsync

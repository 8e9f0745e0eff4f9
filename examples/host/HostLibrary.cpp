/*
 * Finds a library in a single folder, loads it on construction and hands out its exports by name,
 * turning each failure into a HostError that carries the exit code.
 */
#include "HostLibrary.h"

#include "HostCommands.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <dlfcn.h>

namespace host {

QString HostLibrary::folder() {
    const QString env = qEnvironmentVariable("KALMORA_HOST_LIBDIR");
    if (!env.isEmpty())
        return env;
    // The link leads to the running program; dropping the last section of its real path leaves the
    // folder: /opt/suite/kalmora-host gives /opt/suite.
    return QFileInfo(QStringLiteral("/proc/self/exe"))
        .canonicalFilePath()
        .section(QLatin1Char('/'), 0, -2);
}

HostLibrary::HostLibrary(const QString& name) : m_name(name) {
    // Only a bare name: the library must come from the programs' folder.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.startsWith(QLatin1Char('.')))
        throw HostError(QStringLiteral("Nom de bibliothèque invalide : \"%1\"").arg(name),
                        ExitUsage);
    m_path = QDir(folder()).filePath(name + QStringLiteral(".so"));
    if (!QFileInfo(m_path).isFile())
        throw HostError(QStringLiteral("Bibliothèque introuvable : %1").arg(m_path), ExitMissing);
    // RTLD_NOW makes an unresolved function fail here rather than at some later call; RTLD_LOCAL
    // keeps this library's symbols from resolving those of libraries loaded after it.
    m_handle = ::dlopen(QFile::encodeName(m_path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle)
        throw HostError(QStringLiteral("Impossible de charger %1 : %2")
                            .arg(m_path, QString::fromLocal8Bit(::dlerror())),
                        ExitMissing);
}

void* HostLibrary::symbol(const char* exportName) const {
    ::dlerror();
    void* s = ::dlsym(m_handle, exportName);
    if (!s)
        throw HostError(QStringLiteral("Fonction \"%1\" absente de %2")
                            .arg(QString::fromLatin1(exportName), m_path),
                        ExitMissing);
    return s;
}

} // namespace host

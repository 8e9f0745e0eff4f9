/*
 * Maps each TSysFolder value to a path, from QStandardPaths or from the XDG variables with their
 * fallbacks under the home. Path only builds the text: it neither creates the folder nor checks
 * that it exists.
 */
#include "GetFolder.h"

#include <QDir>
#include <QStandardPaths>

namespace install {

namespace {

QString dataHome() {
    // Unset and set to nothing are treated alike: both give the fallback below the home.
    const QString d = qEnvironmentVariable("XDG_DATA_HOME");
    return d.isEmpty() ? QDir::homePath() + QStringLiteral("/.local/share") : d;
}

QString configHome() {
    const QString d = qEnvironmentVariable("XDG_CONFIG_HOME");
    return d.isEmpty() ? QDir::homePath() + QStringLiteral("/.config") : d;
}

} // namespace

QString TGetFolder::Path() const {
    using SP = QStandardPaths;
    switch (WhatFolder) {
    case sfWindowsDesktop:
    case sfDesktop:
        return SP::writableLocation(SP::DesktopLocation);
    case sfCommonDesktop:
        return {};
    case sfCommonPrograms:
    case sfCommonStartMenu:
        return QStringLiteral("/usr/share/applications");
    case sfFonts:
        return SP::writableLocation(SP::FontsLocation);
    case sfNetworkNeighborhood:
        return {};
    case sfCommonDocuments:
        return SP::writableLocation(SP::DocumentsLocation);
    case sfPrograms:
    case sfStartMenu:
        return dataHome() + QStringLiteral("/applications");
    // The path returned here names a file, so nothing can be appended to it.
    case sfUsingDoc:
        return dataHome() + QStringLiteral("/recently-used.xbel");
    case sfSendTo:
        return {};
    case sfStartUp:
        return configHome() + QStringLiteral("/autostart");
    case sfTemplates:
        return SP::writableLocation(SP::HomeLocation) + QStringLiteral("/Modèles");
    }
    // Reached only when WhatFolder holds a value outside the enumeration.
    return {};
}

} // namespace install

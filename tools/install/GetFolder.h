#pragma once
// The user's and the machine's special folders, as the desktop keeps them on Linux (XDG).

#include <QObject>
#include <QString>

namespace install {

enum TSysFolder {
    sfWindowsDesktop,
    sfDesktop,
    sfCommonDesktop,
    sfCommonPrograms,
    sfCommonStartMenu,
    sfFonts,
    sfNetworkNeighborhood,
    sfCommonDocuments,
    sfPrograms,
    sfUsingDoc,
    sfSendTo,
    sfStartMenu,
    sfStartUp,
    sfTemplates
};

class TGetFolder : public QObject {
    Q_OBJECT
public:
    explicit TGetFolder(QObject* owner = nullptr) : QObject(owner) {}
    TSysFolder WhatFolder = sfDesktop;
    // The folder's path without a trailing "/"; empty when the desktop has none.
    QString Path() const;
};

} // namespace install

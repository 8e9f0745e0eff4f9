#pragma once
// The application constants of dbupgrade: its application code, title, registry keys, the SQL
// trace switch settled at creation, and the password transform shared with the login check.

#include <QString>

namespace dbupgrade {

class cConstAppli {
public:
    // Sets the fields; the SQL trace and trace switches are read from their files (which are
    // deleted) through the functions object when it exists.
    cConstAppli();

    QString Code = QStringLiteral("UPG");
    QString Title = QStringLiteral("Mise à jour des bases de données");
    QString RegistryRoot = QStringLiteral("\\Software\\Quorvel\\");
    bool SqlTraceOn = false;

    static QString GetRegistryKey();
    static QString GetConnectionKey();
    static QString GetOptionsKey();
    static quint32 PasswordNumber(const QString& password);
};

extern cConstAppli* ConstAppli;

} // namespace dbupgrade

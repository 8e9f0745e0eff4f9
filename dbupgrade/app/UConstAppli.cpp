/*
 * Holds the program's registry paths and settles both trace switches when the object is created.
 */
#include "UConstAppli.h"

#include "UDbServices.h"
#include "UFonctions.h"

namespace dbupgrade {

using namespace database;

cConstAppli* ConstAppli = nullptr;

cConstAppli::cConstAppli() {
    // Fonctions must exist before this object, otherwise neither switch file is looked for.
    // InitTrace keeps its own result in TracingOn, so only the SQL one is stored here.
    if (Fonctions) {
        SqlTraceOn = Fonctions->InitSqlTrace();
        Fonctions->InitTrace();
    }
}

QString cConstAppli::GetRegistryKey() {
    return QStringLiteral("\\Software\\Quorvel\\Mise à jour des bases de données");
}

QString cConstAppli::GetConnectionKey() {
    return GetRegistryKey() + QStringLiteral("\\Connexion");
}

QString cConstAppli::GetOptionsKey() {
    return GetRegistryKey() + QStringLiteral("\\Options");
}

quint32 cConstAppli::PasswordNumber(const QString& password) {
    // One transform for the whole suite: the data layer's.
    return DefaultPasswordNumber(password);
}

} // namespace dbupgrade

#include "URunConnexion.h"

#include "UConnexion.h"
#include "UData.h"

#include <stdexcept>

namespace dbupgrade {

database::TData* Data = nullptr;
database::cConnexion* Connexion = nullptr;

namespace {
ado::Connection& runConnection() {
    if (!Data)
        throw std::logic_error("TRequete: no data module");
    return Data->ADOCnx;
}
} // namespace

TRequete::TRequete() : database::TRequete(runConnection(), Connexion, {}) {}

TRequete::TRequete(const QString& sql) : database::TRequete(runConnection(), Connexion, sql) {}

} // namespace dbupgrade

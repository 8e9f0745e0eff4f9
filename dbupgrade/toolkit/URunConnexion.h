#pragma once
// The update run's data module and connection object, which the program binds at its start and
// the updaters reach unqualified, and the statement object and SQL services that run on them. The
// database layer itself holds no such objects: everything there is given its connection.

#include "UFonctionsSql.h"
#include "URequete.h"

#include <QString>

namespace database {
class TData;
class cConnexion;
} // namespace database

namespace dbupgrade {

// Set by the program (or a test) for the length of a run; nullptr outside it.
extern database::TData* Data;
extern database::cConnexion* Connexion;

class TRequete : public database::TRequete {
public:
    // On the run's main connection, translated for the run's connection object; throws
    // std::logic_error when no data module is set.
    TRequete();
    explicit TRequete(const QString& sql);
    using database::TRequete::TRequete;
};

// The SQL services of the functions object on the run's connection object.
class cRunFonctionsSql : public database::cFonctionsSql {
protected:
    const database::cConnexion* Connection() const override { return Connexion; }
};

} // namespace dbupgrade

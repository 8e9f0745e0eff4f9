#pragma once
// The update run's data module and connection object, handed to each updater with its record,
// and the statement object and SQL services that run on them. The database layer itself holds no
// such objects: everything there is given its connection.

#include "UFonctionsSql.h"
#include "URequete.h"

#include <QString>

namespace database {
class TData;
class cConnexion;
} // namespace database

namespace dbupgrade {

class TDbupgradeApplication;

// What one run works on. Either may be missing: a run without a data module writes scripts
// only, and a test may give a data module without a connection object.
class TRunConnexion {
public:
    TRunConnexion() = default;
    TRunConnexion(database::TData* data, database::cConnexion* connexion)
        : Data(data), Connexion(connexion) {}
    database::TData* Data = nullptr;
    database::cConnexion* Connexion = nullptr;
};

// For its life, a record handed no run is handed the one given, so that the updater made with it
// works where its caller does.
class TRecordRun {
public:
    TRecordRun(TDbupgradeApplication& record, const TRunConnexion& run);
    ~TRecordRun();
    TRecordRun(const TRecordRun&) = delete;
    TRecordRun& operator=(const TRecordRun&) = delete;

private:
    TDbupgradeApplication& record_;
    TRunConnexion run_;
    bool bound_;
};

class TRequete : public database::TRequete {
public:
    // On the run's main connection, translated for the run's connection object; throws
    // std::logic_error when the run has no data module.
    explicit TRequete(const TRunConnexion& run);
    TRequete(const TRunConnexion& run, const QString& sql);
    using database::TRequete::TRequete;

    // The run the statement was made on (none for one made on a connection object or component).
    const TRunConnexion& Run() const { return run_; }

private:
    TRunConnexion run_;
};

// The SQL services of the functions object on the connection object of the run it is given
// (none before: no kind, and a key or a lookup throws std::logic_error).
class cRunFonctionsSql : public database::cFonctionsSql {
public:
    void SetRun(const TRunConnexion* run) { run_ = run; }

protected:
    const database::cConnexion* Connection() const override {
        return run_ ? run_->Connexion : nullptr;
    }

private:
    const TRunConnexion* run_ = nullptr; // not owned
};

} // namespace dbupgrade

#pragma once
// The lock that one update run holds on its site from before its first statement to its end,
// so that a second run (another station, a scheduled run) refuses before it changes anything.
// PostgreSQL: an advisory lock of the run's session on a key of the database and schema, the
// holder's station and process given by its session's application name. SQLite: a lock file
// beside the database file, holding the station and process, and a lock on the database file
// itself, which every name of the file meets. Other kinds take no lock.

#include <QString>
#include <memory>

class QLockFile;

namespace ado {
class Connection;
}

namespace database {

class TSiteLock {
public:
    TSiteLock();
    ~TSiteLock();
    TSiteLock(const TSiteLock&) = delete;
    TSiteLock& operator=(const TSiteLock&) = delete;

    // connection: the run's own, which keeps the PostgreSQL lock for as long as it is held;
    // schema: the updated schema (PostgreSQL); databaseFile: the SQLite file. False, with the
    // refusal in French, when another run holds the site or the lock cannot be taken.
    bool Acquire(ado::Connection& connection, const QString& schema, const QString& databaseFile,
                 QString* refusal);
    void Release();
    bool Held() const { return held_; }
    // After a refused Acquire: another run holds the site (else the lock could not be taken).
    bool HeldElsewhere() const { return heldElsewhere_; }

    // "station (processus pid)" of this process, as a holder is named.
    static QString ThisStation();
    // The refusal's text for a holder ("" when it cannot be told).
    static QString RefusalText(const QString& holder);

private:
    bool acquirePostgres(const QString& schema, QString* refusal);
    bool acquireSqlite(const QString& databaseFile, QString* refusal);
    void releaseFileLock();
    ado::Connection* connection_ = nullptr;
    QString schema_;
    QString previousName_;
    std::unique_ptr<QLockFile> file_;
    int fileLock_ = -1; // the database file, locked by its identity
    bool held_ = false;
    bool heldElsewhere_ = false;
};

} // namespace database

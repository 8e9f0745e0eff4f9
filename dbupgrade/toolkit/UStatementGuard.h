#pragma once
// On PostgreSQL inside a transaction, a failed statement would abort the whole transaction:
// each statement runs under a savepoint that is released on success and rolled back on failure.
// The savepoint and the release travel with the statements themselves (see
// ado::Connection::beginStatementSavepoint).

namespace ado {
class Connection;
}
namespace database {
class TRequete;
}

namespace dbupgrade {

class TRunConnexion;

class StatementGuard {
public:
    // On the run's main connection.
    explicit StatementGuard(const TRunConnexion& run);
    // On the statement's own connection.
    explicit StatementGuard(const database::TRequete& statement);
    StatementGuard(const StatementGuard&) = delete;
    StatementGuard& operator=(const StatementGuard&) = delete;
    void Done(bool ok);
    // A savepoint was taken: a failure is undone up to it.
    bool Active() const { return active_; }
    ~StatementGuard();

private:
    void begin();
    ado::Connection* connection_ = nullptr; // not owned; none when closed
    bool active_ = false;
    bool nested_ = false;
};

} // namespace dbupgrade

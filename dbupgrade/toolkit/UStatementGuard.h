#pragma once
// On PostgreSQL inside a transaction, a failed statement would abort the whole transaction:
// each statement runs under a savepoint that is released on success and rolled back on failure.
// The savepoint and the release travel with the statements themselves (see
// ado::Connection::beginStatementSavepoint).

namespace dbupgrade {

class StatementGuard {
public:
    StatementGuard();
    StatementGuard(const StatementGuard&) = delete;
    StatementGuard& operator=(const StatementGuard&) = delete;
    void Done(bool ok);
    // A savepoint was taken: a failure is undone up to it.
    bool Active() const { return active_; }
    ~StatementGuard();

private:
    bool active_ = false;
    bool nested_ = false;
};

} // namespace dbupgrade

#pragma once
// The transaction of a product step: one of its own, or a savepoint when the step already runs
// in one; rolled back when left open; nothing in script-only mode. A rollback refreshes the
// connection's table list, which the rolled-back statements may have changed.

#include "URunConnexion.h"

#include <QString>

namespace dbupgrade {

class TStepTransaction {
public:
    // prefix: the first part of the savepoint names ("cim_tx_" ...).
    TStepTransaction(const TRunConnexion& run, const QString& prefix);
    ~TStepTransaction();
    TStepTransaction(const TStepTransaction&) = delete;
    TStepTransaction& operator=(const TStepTransaction&) = delete;
    void Commit();
    void Rollback();
    // Commit when the result is not 2, else roll back.
    void End(quint8 result) { result == 2 ? Rollback() : Commit(); }

private:
    TRunConnexion run_;
    QString savepoint_;
    bool open_ = false;
};

} // namespace dbupgrade

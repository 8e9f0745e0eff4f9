/*
 * Runs a database step between a constructor that opens a transaction, or a savepoint when a
 * transaction is already running, and one closing call. open_ tells whether there is something to
 * close: the first Commit or Rollback clears it, and the destructor rolls back while it is still
 * set. A filled savepoint_ makes both calls act on the savepoint instead of the whole transaction.
 * Database errors met on the way are caught and logged.
 */
#include "UStepTransaction.h"

#include "AdoConnection.h"
#include "AdoError.h"
#include "UConnexion.h"
#include "UData.h"
#include "UDbServices.h"
#include "UMaj.h"
#include "UMajInternal_p.h"
#include "URunConnexion.h"

namespace dbupgrade {

using namespace database;

namespace {

// Shared by all steps of the process, so nested steps with the same prefix get different names:
// "cim_tx_1", then "cim_tx_2".
int savepointCounter = 0;

void logError(const ado::Error& e) {
    if (Services().LogError)
        Services().LogError(e.message(), QString());
}

} // namespace

TStepTransaction::TStepTransaction(const TRunConnexion& run, const QString& prefix) : run_(run) {
    if ((Services().ScriptOnly && Services().ScriptOnly()) || !run_.Data ||
        !run_.Data->ADOCnx.isOpen())
        return;
    try {
        if (run_.Data->ADOCnx.inTransaction()) {
            savepoint_ = prefix + QString::number(++savepointCounter);
            run_.Data->ADOCnx.execute(QStringLiteral("SAVEPOINT ") + savepoint_);
        } else if (run_.Connexion) {
            run_.Connexion->BeginTransaction();
        } else {
            run_.Data->ADOCnx.beginTrans();
        }
        // Set last: when opening throws, it stays false and the later calls neither commit nor
        // roll back.
        open_ = true;
    } catch (const ado::Error& e) {
        logError(e);
    }
}

TStepTransaction::~TStepTransaction() {
    if (open_)
        Rollback();
}

void TStepTransaction::Commit() {
    ForgetKeptCatalogueAnswers();
    if (!open_)
        return;
    open_ = false;
    try {
        if (!savepoint_.isEmpty()) {
            run_.Data->ADOCnx.execute(QStringLiteral("RELEASE SAVEPOINT ") + savepoint_);
        } else {
            run_.Data->ADOCnx.dropPreparedStatements();
            run_.Data->ADOCnx.commitTrans();
        }
    } catch (const ado::Error& e) {
        logError(e);
    }
}

void TStepTransaction::Rollback() {
    ForgetKeptCatalogueAnswers();
    if (!open_)
        return;
    open_ = false;
    ++TMaj::StateSerial;
    try {
        if (!savepoint_.isEmpty()) {
            run_.Data->ADOCnx.execute(QStringLiteral("ROLLBACK TO SAVEPOINT ") + savepoint_);
            // ROLLBACK TO undoes the work but keeps the savepoint itself, so it is released as
            // well.
            run_.Data->ADOCnx.execute(QStringLiteral("RELEASE SAVEPOINT ") + savepoint_);
        } else {
            run_.Data->ADOCnx.dropPreparedStatements();
            run_.Data->ADOCnx.rollbackTrans();
        }
    } catch (const ado::Error& e) {
        logError(e);
    }
    if (run_.Connexion)
        run_.Connexion->RefreshTables();
}

} // namespace dbupgrade

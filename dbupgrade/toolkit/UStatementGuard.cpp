#include "UStatementGuard.h"

#include "AdoConnection.h"
#include "AdoError.h"
#include "AdoQuery.h"
#include "UData.h"
#include "UDbServices.h"
#include "URequete.h"
#include "URunConnexion.h"

namespace dbupgrade {

using namespace database;

namespace {
ado::Connection* live(ado::Connection* c) {
    return c && c->isOpen() ? c : nullptr;
}
} // namespace

StatementGuard::StatementGuard(const TRunConnexion& run)
    : connection_(run.Data ? live(&run.Data->ADOCnx) : nullptr) {
    begin();
}

StatementGuard::StatementGuard(const database::TRequete& statement)
    : connection_(statement.Query ? live(&statement.Query->connection()) : nullptr) {
    begin();
}

void StatementGuard::begin() {
    ado::Connection* c = connection_;
    if (!c || c->engine() != ado::tbPostGre || !c->inTransaction() ||
        (Services().ScriptOnly && Services().ScriptOnly()))
        return;
    try {
        // Sent with the statement itself when the statement is kept prepared; a guard within
        // another sets its own at once.
        nested_ = c->statementSavepointActive();
        if (nested_)
            c->execute(QStringLiteral("SAVEPOINT maj_statement"));
        else
            c->beginStatementSavepoint(QStringLiteral("maj_statement"));
        active_ = true;
    } catch (const ado::Error&) {
    }
}

void StatementGuard::Done(bool ok) {
    if (!active_)
        return;
    active_ = false;
    ado::Connection* c = live(connection_);
    if (!c)
        return;
    try {
        // The release is sent with the next statement's savepoint when one follows.
        if (!nested_) {
            c->endStatementSavepoint(ok);
            return;
        }
        if (!ok)
            c->execute(QStringLiteral("ROLLBACK TO SAVEPOINT maj_statement"));
        c->releaseSavepointLater(QStringLiteral("maj_statement"));
    } catch (const ado::Error&) {
    }
}

StatementGuard::~StatementGuard() {
    Done(false);
}

} // namespace dbupgrade

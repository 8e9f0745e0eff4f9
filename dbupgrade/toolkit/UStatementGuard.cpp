#include "UStatementGuard.h"

#include "AdoConnection.h"
#include "AdoError.h"
#include "UData.h"
#include "UDbServices.h"

namespace dbupgrade {

namespace {
ado::Connection* live() {
    return Data && Data->ADOCnx.isOpen() ? &Data->ADOCnx : nullptr;
}
} // namespace

StatementGuard::StatementGuard() {
    ado::Connection* c = live();
    if (!c || c->engine() != ado::tbPostGre || !c->inTransaction() ||
        (Services().ScriptOnly && Services().ScriptOnly()))
        return;
    try {
        c->execute(QStringLiteral("SAVEPOINT maj_statement"));
        active_ = true;
    } catch (const ado::Error&) {
    }
}

void StatementGuard::Done(bool ok) {
    if (!active_)
        return;
    active_ = false;
    ado::Connection* c = live();
    if (!c)
        return;
    try {
        if (!ok)
            c->execute(QStringLiteral("ROLLBACK TO SAVEPOINT maj_statement"));
        // Sent with the next statement's savepoint when one follows.
        c->releaseSavepointLater(QStringLiteral("maj_statement"));
    } catch (const ado::Error&) {
    }
}

StatementGuard::~StatementGuard() {
    Done(false);
}

} // namespace dbupgrade

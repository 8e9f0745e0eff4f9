/*
 * Ties statements and records to a run, refusing a missing data module before the base statement
 * is built but passing on a null connection object.
 */
#include "URunConnexion.h"

#include "UApplications.h"
#include "UConnexion.h"
#include "UData.h"

#include <stdexcept>

namespace dbupgrade {

namespace {
ado::Connection& runConnection(const TRunConnexion& run) {
    if (!run.Data)
        throw std::logic_error("TRequete: no data module");
    return run.Data->ADOCnx;
}
} // namespace

TRequete::TRequete(const TRunConnexion& run)
    : database::TRequete(runConnection(run), run.Connexion, {}), run_(run) {}

TRequete::TRequete(const TRunConnexion& run, const QString& sql)
    : database::TRequete(runConnection(run), run.Connexion, sql), run_(run) {}

TRecordRun::TRecordRun(TDbupgradeApplication& record, const TRunConnexion& run)
    : record_(record), run_(run), bound_(record.Run == nullptr) {
    // The pointer leads to this object's own copy, not the caller's run.
    if (bound_)
        record_.Run = &run_;
}

TRecordRun::~TRecordRun() {
    // With two nested on one record, the inner leaves the outer's run in place.
    if (bound_)
        record_.Run = nullptr;
}

} // namespace dbupgrade

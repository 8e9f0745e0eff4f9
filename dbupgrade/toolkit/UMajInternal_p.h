#pragma once
// Private helpers of the updater base class, shared by its implementation files.

#include "UMaj.h"
#include "URunConnexion.h"

#include <QString>
#include <QVariantList>

namespace dbupgrade {

// Binds ":pParam<i>" to values[i] and ":pStreamParam<i>" to streams[i]. Where parameters are
// positional (PostgreSQL) one value is bound per place, in the order of the places, so that a
// name used twice or out of order still gets its own value everywhere.
void BindParameters(TRequete& q, const QString& statement, const QVariantList& values,
                    TMaj::TStreams& streams);

// Opens a read with its values bound, errors shown, under its own statement guard.
bool OpenRead(TRequete& q, const QString& statement, const QVariantList& values);

// Drops the catalogue answers the existence checks keep (at the end of each step).
void ForgetKeptCatalogueAnswers();

} // namespace dbupgrade

#pragma once
// The shared key counter table VQ_PK_TABLE: its creation, and the refresh of the counter rows of
// the tables that a step registered (each counter becomes the largest key below one hundred
// million, 0 when there is none). Registrations are process-wide and cleared by every refresh.

#include <QString>

namespace dbupgrade {

class TMaj;

quint8 CreateKeyTable(TMaj& updater);
void RegisterKeyTable(const QString& table, const QString& keyColumn);
// On PostgreSQL the statements go in one round trip unless `grouped` is false.
quint8 RefreshKeyTables(TMaj& updater, bool grouped = true);
void ClearKeyTableRegistrations();
int KeyTableRegistrationCount();

} // namespace dbupgrade

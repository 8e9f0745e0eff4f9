#pragma once
// The access-rights tables that every product of the range shares (applications, sites, users,
// groups, rights, journal), their four views and their version steps; the entry that product
// steps call to create them or bring them to a given version. Everything runs through the
// shared rights updater, whose rows, statements and script are used.

#include <QString>

namespace dbupgrade {

class TMaj;

void SetSharedRightsUpdater(TMaj* updater);
TMaj* SharedRightsUpdater();

// Detail lines of a failed operation: the message, then where to read more; returns 2.
quint8 LogErrorWithHint(int row, const QString& message);
// Detail lines of a warning; returns 1.
quint8 LogWarning(int row, const QString& message, const QString& second = {});

quint8 CreateAccessRightsTables();
quint8 CreateAccessRightsViews();
quint8 UpgradeAccessRightsStep5();
quint8 UpgradeAccessRightsStep6();
quint8 UpgradeAccessRightsStep7();
quint8 UpgradeAccessRightsStep8();
quint8 UpgradeAccessRightsTablesToVersion5(TMaj& updater);
quint8 AddMayorTownColumn();
quint8 WidenPasswordColumn();
quint8 DropNextVersionColumns();

// "ToBeCreated" when the shared application table is absent.
quint8 GetAccessRightsVersion(int row, QString& version);
// Creates (and converts the older layout) or upgrades up to target (below 1: the last one).
quint8 UpdateAccessRightsTables(TMaj& updater, const QString& productCode, int target);
quint8 UpdateAccessRightsTablesAll(TMaj& updater, const QString& productCode);

quint8 DropSharedTables();
quint8 DropObsoleteTables(const QString& productCode);

} // namespace dbupgrade

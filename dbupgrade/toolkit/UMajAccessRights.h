#pragma once
// The access-rights tables that every product of the range shares (applications, sites, users,
// groups, rights, journal), their four views and their version steps; the entry that product
// steps call to create them or bring them to a given version. Everything runs through the
// shared rights updater, whose rows, statements and script are used.

#include <QMap>
#include <QString>
#include <QStringList>

namespace dbupgrade {

class TMaj;
class TRunConnexion;

void SetSharedRightsUpdater(TMaj* updater);
TMaj* SharedRightsUpdater();

// Detail lines of a failed operation: the message, then where to read more; returns 2.
quint8 LogErrorWithHint(int row, const QString& message);
// Detail lines of a warning; returns 1.
quint8 LogWarning(int row, const QString& message, const QString& second = {});

quint8 CreateAccessRightsTables();
quint8 CreateAccessRightsViews();
quint8 DropAccessRightsViews();
quint8 UpgradeAccessRightsStep5();
quint8 UpgradeAccessRightsStep6();
quint8 UpgradeAccessRightsStep7();
quint8 UpgradeAccessRightsStep8();
quint8 UpgradeAccessRightsTablesToVersion5(TMaj& updater);
quint8 AddMayorTownColumn();
quint8 WidenPasswordColumn();
quint8 DropNextVersionColumns();

// "ToBeCreated" when the shared application table is absent.
quint8 GetAccessRightsVersion(const TRunConnexion& run, int row, QString& version);
// Creates (and converts the older layout) or upgrades up to target (below 1: the last one).
quint8 UpdateAccessRightsTables(TMaj& updater, const QString& productCode, int target);
quint8 UpdateAccessRightsTablesAll(TMaj& updater, const QString& productCode);

quint8 DropSharedTables();

// ---- conversion of the older layout (APPLI, ELEMENTS, GROUPES, UTILIS, JOURNAL, sites) ----
// Nothing and 0 for an empty product code; on 2 the shared tables it created are dropped.
quint8 ConvertOldAccessRights(const QString& productCode);
quint8 ClearAccessRightsTables();
quint8 TransferApplications(const QString& productCode);
quint8 FillTownDepartmentNames();
quint8 TransferSites(const QString& productCode);
quint8 BuildSiteHistory();
quint8 ConvertApplicationRights();
quint8 TransferUsers(const QString& productCode);
quint8 TransferJournal();
// Entries "CODE=key" of the shared application table, read once per conversion.
QStringList GetApplicationList(QString& error);
// Entries "CODE=element key" of one product's rights.
QStringList GetApplicationRights(int productKey, QString& error);
// Older right codes -> right codes of the access-rights product.
const QMap<QString, QStringList>& GetRightsMapping();
// The new group's key, or -1 with the error text.
int CreateGroupFromOldRights(const QString& groupCode, QString& error);
// Empty when done, else the error text.
QString AddGroupRightsToUser(const QString& groupCode, int userKey);
// Notes which shared tables are absent, before they are created for a conversion.
void NoteSharedTablesBeforeCreation();
// Drops the shared tables that the running conversion created.
quint8 DropCreatedSharedTables();
quint8 DropObsoleteTables(const QString& productCode);

} // namespace dbupgrade

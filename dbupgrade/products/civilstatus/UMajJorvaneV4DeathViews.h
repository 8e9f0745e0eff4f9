#pragma once
// The death project (register type "PD": its act type, officers, rights and creation document)
// and the death views that find death projects (register type "PD") with the death acts: on Access
// the acts view V_ACT_DECES (every column of the four tables), elsewhere the search view
// V_RECH_DECES (133 columns: register, act, national-statistics transmission, the deceased, the
// four parents and the spouse). Nothing is read from the database.

#include "AdoKinds.h"

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace database {
class TView;
}

namespace dbupgrade {

class TMaj;
using database::TView;

namespace jorvanev4 {

// (view column, source) of the register, act and transmission groups that the search views
// share; Access reads the transmission view's own column names.
std::vector<std::pair<QString, QString>> SearchViewActItems(ado::TTypeBase kind);
// The 18 columns of a parent (prefix_ID to prefix_ETAT_MATR) read from the person of that alias.
std::vector<std::pair<QString, QString>> SearchViewPersonItems(const QString& prefix,
                                                               const QString& alias);

QStringList DeathActsViewColumns();
QString GetDeathActsViewSql();
QStringList DeathSearchViewColumns();
// Nested left joins on SQL Server, "(+)" joins on Oracle, ANSI joins on the other kinds; every
// act of type "D" or "PD" gives its row, with empty person columns when it has no death record.
QString GetDeathSearchViewSql(ado::TTypeBase kind);
// The view the step makes for the kind: V_ACT_DECES on Access, V_RECH_DECES elsewhere.
TView DeathView(ado::TTypeBase kind);

// The 34 rights of the version-37 step, in their order: code, label.
const std::vector<std::pair<QString, QString>>& Version37Rights();
// The act type PD1, given to every officer of status 1 who keeps death acts, the death-project
// rights (0218 to 2549) granted to every group, the creation document and its act-type link.
quint8 AddDeathProjectModule(TMaj& updater);

} // namespace jorvanev4
} // namespace dbupgrade

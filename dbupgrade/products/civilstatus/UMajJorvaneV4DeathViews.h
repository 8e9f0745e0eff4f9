#pragma once
// The death views that find death projects (register type "PD") with the death acts: on Access
// the acts view V_ACT_DECES (every column of the four tables), elsewhere the search view
// V_RECH_DECES (133 columns: register, act, national-statistics transmission, the deceased, the
// four parents and the spouse). Nothing is read from the database.

#include "AdoKinds.h"

#include <QString>
#include <QStringList>

namespace dbupgrade {

class TView;

namespace jorvanev4 {

QStringList DeathActsViewColumns();
QString GetDeathActsViewSql();
QStringList DeathSearchViewColumns();
// Nested left joins on SQL Server, "(+)" joins on Oracle, ANSI joins on the other kinds; every
// act of type "D" or "PD" gives its row, with empty person columns when it has no death record.
QString GetDeathSearchViewSql(ado::TTypeBase kind);
// The view the step makes for the kind: V_ACT_DECES on Access, V_RECH_DECES elsewhere.
TView DeathView(ado::TTypeBase kind);

} // namespace jorvanev4
} // namespace dbupgrade

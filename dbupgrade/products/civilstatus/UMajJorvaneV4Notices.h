#pragma once
// The SELECT texts of the five notice views as the version-40 step recreates them: one view per
// kind of act, 43 columns, the notice's act update named on every kind but deaths. Nested joins
// on Access and SQL Server, "(+)" outer joins on Oracle, plain ANSI joins on the other kinds
// (SQLite, PostgreSQL, MySQL and DB2 run no "(+)"). Nothing is read from the database.

#include "AdoKinds.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace database {
class TView;
}

namespace dbupgrade {

using database::TView;

namespace jorvanev4 {

// The 43 columns of the notice views, in their order.
QStringList NoticeViewColumns();

QString GetBirthNoticeViewSql(ado::TTypeBase kind);
QString GetRecognitionNoticeViewSql(ado::TTypeBase kind);
QString GetMarriageNoticeViewSql(ado::TTypeBase kind);
QString GetDeathNoticeViewSql(ado::TTypeBase kind);
QString GetCivilUnionNoticeViewSql(ado::TTypeBase kind);

// The five views in the order the step recreates them (V_AVIS_NAIS, V_AVIS_RECO, V_AVIS_MAR,
// V_AVIS_DECES, V_AVIS_PACS), each with its columns and SELECT for the kind.
std::vector<TView> NoticeViews(ado::TTypeBase kind);

} // namespace jorvanev4
} // namespace dbupgrade

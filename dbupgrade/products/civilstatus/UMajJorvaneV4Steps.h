#pragma once
// The bodies of the later civil-status steps, written apart from the version loop: each runs the
// step's work between the frame's heading and its end (key refresh, progress, versions, script
// file), which the caller keeps, and returns the step's result.

#include <QString>
#include <QStringList>

namespace dbupgrade {

class TMajJorvaneV4;

namespace jorvanev4 {

// 39 to 40: notices and their five views, statistics columns, commune names, the name-change
// editions and template, the body-transfer document, the 2022 communes.
quint8 Version40Body(TMajJorvaneV4& updater);
// The template of the spouse's or partner's change of name by the civil-status officer.
QString SpouseNameChangeTemplate();
// The three title statements of the updated acts for the connected kind.
QStringList UpdatedActTitleStatements();

} // namespace jorvanev4
} // namespace dbupgrade

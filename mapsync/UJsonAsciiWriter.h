#pragma once
// JSON text written indented (two blanks a level), in plain ASCII: every character outside
// ASCII is written as a \u escape (a UTF-16 pair for characters beyond the first plane), as the
// map control's readers of the drawing-tool file expect.

#include <QByteArray>
#include <QJsonValue>

namespace mapsync {

QByteArray toAsciiJson(const QJsonValue& value);

} // namespace mapsync

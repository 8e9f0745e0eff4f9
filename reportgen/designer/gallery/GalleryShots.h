// The pictures of the gallery: each dialog and wizard page shown offscreen on the fixtures.
#pragma once

#include <QString>
#include <QStringList>

namespace reportgen::gallery {

// Writes every picture into the folder; the files written, in order.
QStringList WriteAllShots(const QString& folder);

} // namespace reportgen::gallery

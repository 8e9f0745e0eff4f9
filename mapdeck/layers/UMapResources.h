#pragma once
// The library's own pictures, by resource name ("MCThumb", "PRINTPNG", ...): drawn by the
// project's artwork program at build time and compiled into the library as Qt resources.

#include <QImage>
#include <QString>

namespace mapdeck {

// True when the library holds a picture of that name.
bool hasLibraryResource(const QString& name);
// The picture of that name; a null image when the library has none.
QImage libraryPng(const QString& name);

} // namespace mapdeck

#pragma once
// The file of the library (or program) this code is linked into.

#include <QString>

namespace qvcarto {

QString getModuleFileName();

} // namespace qvcarto

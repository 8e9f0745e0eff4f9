#pragma once
// The first public-space occupation product (SLV).
// The folder's updater classes, each declaring its product (Declaration) and registering itself
// (RegisterClass); products/CMakeLists.txt gathers every folder's list.

#include "UMajSLV.h"

namespace dbupgrade::declared_occupation {
using Updaters = TUpdaterList<TMajSLV>;
} // namespace dbupgrade::declared_occupation

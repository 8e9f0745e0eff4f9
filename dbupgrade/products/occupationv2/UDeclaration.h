#pragma once
// The public-space occupation product (TRM).
// The folder's updater classes, each declaring its product (Declaration) and registering itself
// (RegisterClass); products/CMakeLists.txt gathers every folder's list.

#include "UMajSLV_V2.h"

namespace dbupgrade::declared_occupationv2 {
using Updaters = TUpdaterList<TMajSLV_V2>;
} // namespace dbupgrade::declared_occupationv2

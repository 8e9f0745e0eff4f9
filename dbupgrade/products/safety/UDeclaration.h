#pragma once
// The safety and prevention product (XG).
// The folder's updater classes, each declaring its product (Declaration) and registering itself
// (RegisterClass); products/CMakeLists.txt gathers every folder's list.

#include "UMajIxtaval.h"

namespace dbupgrade::declared_safety {
using Updaters = TUpdaterList<TMajIxtaval>;
} // namespace dbupgrade::declared_safety

#pragma once
// The population-register product (CSL).
// The folder's updater classes, each declaring its product (Declaration) and registering itself
// (RegisterClass); products/CMakeLists.txt gathers every folder's list.

#include "UMajCorsalis.h"

namespace dbupgrade::declared_population {
using Updaters = TUpdaterList<TMajCorsalis>;
} // namespace dbupgrade::declared_population

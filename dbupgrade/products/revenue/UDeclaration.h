#pragma once
// The revenue office (REG).
// The folder's updater classes, each declaring its product (Declaration) and registering itself
// (RegisterClass); products/CMakeLists.txt gathers every folder's list.

#include "UMajZuzov.h"

namespace dbupgrade::declared_revenue {
using Updaters = TUpdaterList<TMajZuzov>;
} // namespace dbupgrade::declared_revenue

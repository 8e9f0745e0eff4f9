#pragma once
// The configuration store (VQCFG).
// The folder's updater classes, each declaring its product (Declaration) and registering itself
// (RegisterClass); products/CMakeLists.txt gathers every folder's list.

#include "UMajAbrilon.h"

namespace dbupgrade::declared_config {
using Updaters = TUpdaterList<TMajAbrilon>;
} // namespace dbupgrade::declared_config

#pragma once
// The municipal-police product (GPM).
// The folder's updater classes, each declaring its product (Declaration) and registering itself
// (RegisterClass); products/CMakeLists.txt gathers every folder's list.

#include "UMajHolmira.h"

namespace dbupgrade::declared_police {
using Updaters = TUpdaterList<TMajHolmira>;
} // namespace dbupgrade::declared_police

#pragma once
// The civil-status product (EC).
// The folder's updater classes, each declaring its product (Declaration) and registering itself
// (RegisterClass); products/CMakeLists.txt gathers every folder's list.

#include "UMajJorvaneV4.h"

namespace dbupgrade::declared_civilstatus {
using Updaters = TUpdaterList<TMajJorvaneV4>;
} // namespace dbupgrade::declared_civilstatus

#pragma once
// The streets and districts product (VQO).
// The folder's updater classes, each declaring its product (Declaration) and registering itself
// (RegisterClass); products/CMakeLists.txt gathers every folder's list.

#include "UMajUlvera.h"

namespace dbupgrade::declared_streets {
using Updaters = TUpdaterList<TMajUlvera>;
} // namespace dbupgrade::declared_streets

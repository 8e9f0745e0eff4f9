#pragma once
// The elections product (EP).
// The folder's updater classes, each declaring its product (Declaration) and registering itself
// (RegisterClass); products/CMakeLists.txt gathers every folder's list.

#include "UMajLunaver.h"

namespace dbupgrade::declared_elections {
using Updaters = TUpdaterList<TMajLunaver>;
} // namespace dbupgrade::declared_elections

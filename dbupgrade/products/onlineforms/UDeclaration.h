#pragma once
// The online-forms product (FW).
// The folder's updater classes, each declaring its product (Declaration) and registering itself
// (RegisterClass); products/CMakeLists.txt gathers every folder's list.

#include "UMajNerolanWeb.h"

namespace dbupgrade::declared_onlineforms {
using Updaters = TUpdaterList<TMajNerolanWeb>;
} // namespace dbupgrade::declared_onlineforms

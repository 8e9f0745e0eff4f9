#pragma once
// The query generator's dictionary (RQ).
// The folder's updater classes, each declaring its product (Declaration) and registering itself
// (RegisterClass); products/CMakeLists.txt gathers every folder's list.

#include "UMajQuerydesk.h"

namespace dbupgrade::declared_querygen {
using Updaters = TUpdaterList<TMajQuerydesk>;
} // namespace dbupgrade::declared_querygen

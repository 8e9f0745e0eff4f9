#pragma once
// The citizen-requests product (PLM).
// The folder's updater classes, each declaring its product (Declaration) and registering itself
// (RegisterClass); products/CMakeLists.txt gathers every folder's list.

#include "UMajPLM.h"

namespace dbupgrade::declared_requests {
using Updaters = TUpdaterList<TMajPLM>;
} // namespace dbupgrade::declared_requests

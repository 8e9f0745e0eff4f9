#pragma once
// The two web-partner products (FRT, RSM).
// The folder's updater classes, each declaring its product (Declaration) and registering itself
// (RegisterClass); products/CMakeLists.txt gathers every folder's list.

#include "UMajFerratil.h"
#include "UMajRSM.h"

namespace dbupgrade::declared_webpartners {
using Updaters = TUpdaterList<TMajFerratil, TMajRSM>;
} // namespace dbupgrade::declared_webpartners

#pragma once
// The test product, registered only in test mode.
// The folder's updater classes, each declaring its product (Declaration) and registering itself
// (RegisterClass); products/CMakeLists.txt gathers every folder's list.

#include "UMajTEST.h"

namespace dbupgrade::declared_testproduct {
using Updaters = TUpdaterList<TMajTEST>;
} // namespace dbupgrade::declared_testproduct

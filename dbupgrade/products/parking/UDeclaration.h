#pragma once
// The parking-cards product (ZU).
// The folder's updater classes, each declaring its product (Declaration) and registering itself
// (RegisterClass); products/CMakeLists.txt gathers every folder's list.

#include "UMajBrevantis.h"

namespace dbupgrade::declared_parking {
using Updaters = TUpdaterList<TMajBrevantis>;
} // namespace dbupgrade::declared_parking

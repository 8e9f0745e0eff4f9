#pragma once
// The citizen-portal product (DRM).
// The folder's updater classes, each declaring its product (Declaration) and registering itself
// (RegisterClass); products/CMakeLists.txt gathers every folder's list.

#include "UMajDremont.h"

namespace dbupgrade::declared_portal {
using Updaters = TUpdaterList<TMajDremont>;
} // namespace dbupgrade::declared_portal

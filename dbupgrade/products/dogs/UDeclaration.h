#pragma once
// The dangerous-dogs register (CHW).
// The folder's updater classes, each declaring its product (Declaration) and registering itself
// (RegisterClass); products/CMakeLists.txt gathers every folder's list.

#include "UMajGalvory.h"

namespace dbupgrade::declared_dogs {
using Updaters = TUpdaterList<TMajGalvory>;
} // namespace dbupgrade::declared_dogs

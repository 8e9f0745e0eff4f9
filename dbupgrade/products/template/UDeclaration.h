#pragma once
// The product template (CODE): the shape of a product updater.
// The folder's updater classes, each declaring its product (Declaration) and registering itself
// (RegisterClass); products/CMakeLists.txt gathers every folder's list.

#include "UMajJorvaneV3.h"

namespace dbupgrade::declared_template {
using Updaters = TUpdaterList<TMajJorvaneV3>;
} // namespace dbupgrade::declared_template

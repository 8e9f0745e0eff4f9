#pragma once
// The census product (RC).
// The folder's updater classes, each declaring its product (Declaration) and registering itself
// (RegisterClass); products/CMakeLists.txt gathers every folder's list.

#include "UMajMarvost.h"

namespace dbupgrade::declared_census {
using Updaters = TUpdaterList<TMajMarvost>;
} // namespace dbupgrade::declared_census

#pragma once
// The online-services product (QNT).
// The folder's updater classes, each declaring its product (Declaration) and registering itself
// (RegisterClass); products/CMakeLists.txt gathers every folder's list.

#include "UMajQNT.h"

namespace dbupgrade::declared_online {
using Updaters = TUpdaterList<TMajQNT>;
} // namespace dbupgrade::declared_online

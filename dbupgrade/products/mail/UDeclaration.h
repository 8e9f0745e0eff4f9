#pragma once
// The mail product (VQM).
// The folder's updater classes, each declaring its product (Declaration) and registering itself
// (RegisterClass); products/CMakeLists.txt gathers every folder's list.

#include "UMajVarnost.h"

namespace dbupgrade::declared_mail {
using Updaters = TUpdaterList<TMajVarnost>;
} // namespace dbupgrade::declared_mail

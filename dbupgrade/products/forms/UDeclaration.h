#pragma once
// The administrative-forms product (CNI).
// The folder's updater classes, each declaring its product (Declaration) and registering itself
// (RegisterClass); products/CMakeLists.txt gathers every folder's list.

#include "UMajNerolan.h"

namespace dbupgrade::declared_forms {
using Updaters = TUpdaterList<TMajNerolan>;
} // namespace dbupgrade::declared_forms

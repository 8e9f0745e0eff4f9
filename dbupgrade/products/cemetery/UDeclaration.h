#pragma once
// The cemetery product (CIM) and its two kiosk databases (KMB, KMBP).
// The folder's updater classes, each declaring its product (Declaration) and registering itself
// (RegisterClass); products/CMakeLists.txt gathers every folder's list.

#include "UMajKalmora.h"
#include "UMajKmBorne.h"
#include "UMajKmImportBase.h"

namespace dbupgrade::declared_cemetery {
using Updaters = TUpdaterList<TMajKalmora, TMajKmBorne, TMajKmImportBase>;
} // namespace dbupgrade::declared_cemetery

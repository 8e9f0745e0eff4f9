#pragma once
// The election-results product (RES).
// The folder's updater classes, each declaring its product (Declaration) and registering itself
// (RegisterClass); products/CMakeLists.txt gathers every folder's list.

#include "UMajBelvoran.h"

namespace dbupgrade::declared_electionresults {
using Updaters = TUpdaterList<TMajBelvoran>;
} // namespace dbupgrade::declared_electionresults

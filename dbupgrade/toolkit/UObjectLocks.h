#pragma once
// The shared tables that the product updaters create on demand: the object locks table and the
// configurable editions tables. Both work through the shared log updater that the calling step
// records first; without one they give 2 and do nothing.

namespace dbupgrade {

class TMaj;

// The updater whose rows, statements and script the shared routines use (not owned).
void SetSharedLogUpdater(TMaj* updater);
TMaj* SharedLogUpdater();

unsigned char CreateObjectLocksTable();
unsigned char CreateEditionTables();

} // namespace dbupgrade

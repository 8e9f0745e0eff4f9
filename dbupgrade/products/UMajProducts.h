#pragma once
// The product updaters of this program: RegisterProductUpdaters() records each updater class
// with the registry (UMajRegistry.h); the program calls it once at start, before it builds its
// catalogue with RegisterAllApplications.

namespace dbupgrade {

void RegisterProductUpdaters();

} // namespace dbupgrade

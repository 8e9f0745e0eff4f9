#pragma once
// The product updaters of this program: RegisterProductUpdaters() declares every product of the
// range and records each updater class with the registry (UMajRegistry.h); the program calls it
// once at start, before it builds its catalogue with RegisterApplications. Written from the
// product folders by products/CMakeLists.txt.

namespace dbupgrade {

void RegisterProductUpdaters();

} // namespace dbupgrade

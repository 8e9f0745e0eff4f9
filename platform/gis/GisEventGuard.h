#pragma once
// Qt event handlers must not let an exception out: Qt cannot unwind through its event loop and
// the program would end. Handlers of the map widgets run their work through this guard.

#include <functional>

namespace gis {

// Runs work; an exception it throws is caught and written as a warning naming where.
void GisGuardEvent(const char* where, const std::function<void()>& work) noexcept;

} // namespace gis

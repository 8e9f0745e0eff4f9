#pragma once
// The plan editor's localizer: the map framework's, tracing every step in "QVLocaliser.log" of
// the current folder.

#include "QVLocalizer.h"

#include <memory>

namespace plandesk {

std::unique_ptr<qvcarto::TLocalizer> createPlanLocalizer();

} // namespace plandesk

/*
 * Gives the caller sole ownership of a new localizer.
 */
#include "UPlanLocalizer.h"

namespace plandesk {

std::unique_ptr<qvcarto::TLocalizer> createPlanLocalizer() {
    return std::make_unique<qvcarto::TLocalizer>(QStringLiteral("QVLocaliser.log"));
}

} // namespace plandesk

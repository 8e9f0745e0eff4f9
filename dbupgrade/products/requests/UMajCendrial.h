#pragma once
// The scheduling product's constants (application code MJ). No updater uses them and the
// catalogue does not register the product, so the program never offers it.

#include "UMajFrame.h"

namespace dbupgrade {

const TProductConstants& CendrialConstants();

} // namespace dbupgrade

#pragma once
// The products of the range, declared without their updaters: DeclareRangeProducts() records the
// declaration of every product (UMajRegistry.h) so that the catalogue lists a product even where
// its updater is not part of the build. Written from the product folders by
// products/CMakeLists.txt; calling it again changes nothing.

namespace dbupgrade {

void DeclareRangeProducts();

} // namespace dbupgrade

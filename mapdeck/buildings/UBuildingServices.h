#pragma once
// Puts the real building manager, bays and columbarium requests in place of the map control's
// stand-ins. The module calls it once before it makes its control; tests may call it too.
namespace mapdeck {
void installBuildingServices();
}

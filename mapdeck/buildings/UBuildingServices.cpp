/*
 * Fills four slots of the shared service factory with lambdas that build a new object on each
 * call, so installing creates no service itself and installing again merely overwrites the slots.
 */
#include "UBuildingServices.h"

#include "UBuildingManager.h"
#include "UFrmColumbarium.h"
#include "UManageBay.h"
#include "URequestColumb.h"

namespace mapdeck {

void installBuildingServices() {
    CartoServiceFactory& f = cartoServices();
    f.buildingManager = [](TServiceLog) { return std::make_unique<TBuildingManager>(); };
    f.bayManager = [](TServiceLog) { return std::make_unique<TManageBayImpl>(); };
    f.columbRequests = [](TServiceLog) { return std::make_unique<RequestColumb>(); };
    f.faceEditor = [](QWidget* parent) { return std::make_unique<TFrmColumbarium>(parent); };
}

} // namespace mapdeck

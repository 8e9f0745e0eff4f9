#include "UMajProducts.h"

#include "UMajRegistry.h"
#include "UMajTEST.h"

namespace dbupgrade {

void RegisterProductUpdaters() {
    RegisterUpdaterClass({TMajTEST::Code, &TMajTEST::RegisterApplication,
                          [](TDbupgradeApplication& record) -> std::unique_ptr<TMaj> {
                              return std::make_unique<TMajTEST>(record);
                          }});
}

} // namespace dbupgrade

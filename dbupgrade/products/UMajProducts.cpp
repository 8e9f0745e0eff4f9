#include "UMajProducts.h"

#include "UMajRegistry.h"
#include "UMajTEST.h"
#include "UMajKalmora.h"
#include "UMajKmBorne.h"
#include "UMajKmImportBase.h"

namespace dbupgrade {

void RegisterProductUpdaters() {
    RegisterUpdaterClass({TMajTEST::Code, &TMajTEST::RegisterApplication,
                          [](TDbupgradeApplication& record) -> std::unique_ptr<TMaj> {
                              return std::make_unique<TMajTEST>(record);
                          }});
    TMajKalmora::RegisterClass();
    TMajKmBorne::RegisterClass();
    TMajKmImportBase::RegisterClass();
}

} // namespace dbupgrade

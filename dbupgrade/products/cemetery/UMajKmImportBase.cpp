/*
 * Registers and builds the updater for the kiosk import database from its own Declaration. The
 * update itself runs in the shared kiosk base class, so what differs from the other kiosk is the
 * constants given to it.
 */
#include "UMajKmImportBase.h"

#include "UApplications.h"
#include "UMajRegistry.h"

namespace dbupgrade {

TMajKmImportBase::TMajKmImportBase(TDbupgradeApplication& application)
    : TMajKiosk(application, Constants()) {}

// One instance lives to the end of the program; the base class holds a reference to it.
const TKioskConstants& TMajKmImportBase::Constants() {
    static const TKioskConstants c = TKioskConstants::Of(Declaration);
    return c;
}

void TMajKmImportBase::RegisterApplication(TApplications& applications) {
    Register(applications, Constants());
}

void TMajKmImportBase::AddDescriptions(TDbupgradeApplication& application) {
    auto d = std::make_unique<TDescription>(21);
    d->Add(QStringLiteral("DESCRIPTION"));
    application.AddDescription(std::move(d));
}

void TMajKmImportBase::RegisterClass() {
    RegisterUpdaterClass({Constants().ApplicationCode,
                          [](TApplications& catalogue, const TRunConnexion&) {
                              TMajKmImportBase::RegisterApplication(catalogue);
                          },
                          [](TDbupgradeApplication& r) -> std::unique_ptr<TMaj> {
                              return std::make_unique<TMajKmImportBase>(r);
                          }});
}

} // namespace dbupgrade

#pragma once
// The updater of the kiosk import database (KMBP); see UMajKmBorne.h.

#include "UMajKmBorne.h"

namespace dbupgrade {

class TMajKmImportBase : public TMajKiosk {
public:
    explicit TMajKmImportBase(TDbupgradeApplication& application);
    static const TKioskConstants& Constants();
    static void RegisterApplication(TApplications& applications);
    static void AddDescriptions(TDbupgradeApplication& application);
    static void RegisterClass();
};

} // namespace dbupgrade

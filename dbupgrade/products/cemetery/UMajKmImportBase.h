#pragma once
// The updater of the kiosk import database (KMBP); see UMajKmBorne.h.

#include "UMajKmBorne.h"

namespace dbupgrade {

class TMajKmImportBase : public TMajKiosk {
public:
    explicit TMajKmImportBase(TDbupgradeApplication& application);
    // The product in the range: its code, name and the versions this program brings.
    static constexpr TProductDeclaration Declaration{
        .Code = "KMBP",
        .Name = "Kalmora - Borne cimetières (KmImportBase)",
        .MinDbVersion = "1",
        .ProgramVersion = "01.02.00",
        .TargetDbVersion = "2",
        .TestTargetDbVersion = "2"};
    static const TKioskConstants& Constants();
    static void RegisterApplication(TApplications& applications);
    static void AddDescriptions(TDbupgradeApplication& application);
    static void RegisterClass();
};

} // namespace dbupgrade

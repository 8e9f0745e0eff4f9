#pragma once
// The updaters of the two kiosk databases of the cemetery product: the kiosk database (KMB) and
// the kiosk import database (KMBP). Both know one step, 1 to 2, which only records the versions.

#include "UMaj.h"
#include "UMajRegistry.h"

namespace dbupgrade {

class TApplications;

struct TKioskConstants {
    QString ProductName;
    QString ApplicationCode;
    QString MinDbVersion;
    QString ProgramVersion;
    QString TargetDbVersion;
    QString TestTargetDbVersion;
    // The constants of a declared kiosk product.
    static TKioskConstants Of(const TProductDeclaration& declaration);
};

// The behaviour both kiosk updaters share; each class gives its constants.
class TMajKiosk : public TMaj {
public:
    TMajKiosk(TDbupgradeApplication& application, const TKioskConstants& constants);
    quint8 RunUpdate() override;
    quint8 UpdateToVersion2();
    static void Register(TApplications& applications, const TKioskConstants& constants);

protected:
    const TKioskConstants& constants_;
};

class TMajKmBorne : public TMajKiosk {
public:
    explicit TMajKmBorne(TDbupgradeApplication& application);
    // The product in the range: its code, name and the versions this program brings.
    static constexpr TProductDeclaration Declaration{.Code = "KMB",
                                                     .Name = "Kalmora - Borne cimetières (KmBorne)",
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

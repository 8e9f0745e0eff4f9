#include "UMajKmBorne.h"

#include "UApplications.h"
#include "UMajRegistry.h"

namespace dbupgrade {

namespace {
bool testMode() {
    return MajServices().IsTestMode && MajServices().IsTestMode();
}
} // namespace

TMajKiosk::TMajKiosk(TDbupgradeApplication& application, const TKioskConstants& constants)
    : TMaj(application), constants_(constants) {}

void TMajKiosk::Register(TApplications& applications, const TKioskConstants& c) {
    TDbupgradeApplication& record =
        applications.Add(c.ApplicationCode, c.ProductName, c.MinDbVersion, c.ProgramVersion,
                         testMode() ? c.TestTargetDbVersion : c.TargetDbVersion);
    auto d = std::make_unique<TDescription>(21);
    d->Add(QStringLiteral("DESCRIPTION"));
    record.AddDescription(std::move(d));
}

quint8 TMajKiosk::RunUpdate() {
    const int title = AddLogRow(1, constants_.ProductName);
    quint8 result = 0;
    for (;;) {
        if (CurrentVersion() != 1)
            break;
        if (result != 2)
            result = CombineResults(result, RunStep([this] { return UpdateToVersion2(); }));
        if (result == 2 ||
            !TestTargetAllows(constants_.TargetDbVersion, constants_.TestTargetDbVersion) ||
            TargetReached())
            break;
    }
    SetRowResult(title, result);
    AddEndRow(result);
    AddLogRow(4, QString());
    return result;
}

quint8 TMajKiosk::UpdateToVersion2() {
    StartProgress();
    const int row = AddLogRow(2, QStringLiteral("Mise à jour vers la version 2"));
    CreateScriptFile(constants_.ProductName + QStringLiteral("_2.sql"));
    SetApplicationVersions(QStringLiteral("01.02.00"), QStringLiteral("2"));
    SetRowResult(row, 0);
    EndProgress();
    return 0;
}

TMajKmBorne::TMajKmBorne(TDbupgradeApplication& application)
    : TMajKiosk(application, Constants()) {}

const TKioskConstants& TMajKmBorne::Constants() {
    static const TKioskConstants c{QStringLiteral("Kalmora - Borne cimetières (KmBorne)"),
                                   QStringLiteral("KMB"),
                                   QStringLiteral("1"),
                                   QStringLiteral("01.02.00"),
                                   QStringLiteral("2"),
                                   QStringLiteral("2")};
    return c;
}

void TMajKmBorne::RegisterApplication(TApplications& applications) {
    Register(applications, Constants());
}

void TMajKmBorne::AddDescriptions(TDbupgradeApplication& application) {
    auto d = std::make_unique<TDescription>(21);
    d->Add(QStringLiteral("DESCRIPTION"));
    application.AddDescription(std::move(d));
}

void TMajKmBorne::RegisterClass() {
    RegisterUpdaterClass({Constants().ApplicationCode, &TMajKmBorne::RegisterApplication,
                          [](TDbupgradeApplication& r) -> std::unique_ptr<TMaj> {
                              return std::make_unique<TMajKmBorne>(r);
                          }});
}

} // namespace dbupgrade

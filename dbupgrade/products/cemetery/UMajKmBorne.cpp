/*
 * Registers and runs the updater of one kiosk product. RegisterClass hands the registry two
 * callbacks: one adds the product to the catalogue, the other builds the updater for a record of
 * it. Both draw on one set of constants made from Declaration, which the shared base class turns
 * into a catalogue record and a version loop whose single step writes the new versions.
 */
#include "UMajKmBorne.h"

#include "UApplications.h"
#include "UMajFrame.h"
#include "UMajRegistry.h"

namespace dbupgrade {

namespace {
// The hook may be unset, so it is tested before it is called; unset counts as normal mode.
bool testMode() {
    return MajServices().IsTestMode && MajServices().IsTestMode();
}
} // namespace

// Keeps a reference, not a copy: the constants must outlive the updater, as the static ones of
// Constants() do.
TMajKiosk::TMajKiosk(TDbupgradeApplication& application, const TKioskConstants& constants)
    : TMaj(application), constants_(constants) {}

// The target recorded in the catalogue is settled here by testMode(), while RunUpdate gives the
// loop both targets.
void TMajKiosk::Register(TApplications& applications, const TKioskConstants& c) {
    TDbupgradeApplication& record =
        applications.Add(c.ApplicationCode, c.ProductName, c.MinDbVersion, c.ProgramVersion,
                         testMode() ? c.TestTargetDbVersion : c.TargetDbVersion);
    auto d = std::make_unique<TDescription>(21);
    d->Add(QStringLiteral("DESCRIPTION"));
    record.AddDescription(std::move(d));
}

quint8 TMajKiosk::RunUpdate() {
    TVersionLoop loop;
    loop.Title = constants_.ProductName;
    loop.Target = constants_.TargetDbVersion;
    loop.TestTarget = constants_.TestTargetDbVersion;
    loop.StepFor = VersionSteps(this, 1, {&TMajKiosk::UpdateToVersion2});
    return RunVersionLoop(*this, loop);
}

quint8 TMajKiosk::UpdateToVersion2() {
    StartProgress();
    const int row = AddLogRow(2, QStringLiteral("Mise à jour vers la version 2"));
    CreateScriptFile(constants_.ProductName + QStringLiteral("_2.sql"));
    // These literals equal ProgramVersion and TargetDbVersion in both kiosk declarations; change
    // them together.
    SetApplicationVersions(QStringLiteral("01.02.00"), QStringLiteral("2"));
    SetRowResult(row, 0);
    EndProgress();
    return 0;
}

TKioskConstants TKioskConstants::Of(const TProductDeclaration& d) {
    return {QString::fromUtf8(d.Name),
            QString::fromUtf8(d.Code),
            QString::fromUtf8(d.MinDbVersion),
            QString::fromUtf8(d.ProgramVersion),
            QString::fromUtf8(d.TargetDbVersion),
            QString::fromUtf8(d.TestTargetDbVersion)};
}

TMajKmBorne::TMajKmBorne(TDbupgradeApplication& application)
    : TMajKiosk(application, Constants()) {}

// Static and built on first use, so the constructor can pass it to the base before this object
// exists.
const TKioskConstants& TMajKmBorne::Constants() {
    static const TKioskConstants c = TKioskConstants::Of(Declaration);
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
    RegisterUpdaterClass({Constants().ApplicationCode,
                          [](TApplications& catalogue, const TRunConnexion&) {
                              TMajKmBorne::RegisterApplication(catalogue);
                          },
                          [](TDbupgradeApplication& r) -> std::unique_ptr<TMaj> {
                              return std::make_unique<TMajKmBorne>(r);
                          }});
}

} // namespace dbupgrade

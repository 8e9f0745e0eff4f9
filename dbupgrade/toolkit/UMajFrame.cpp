/*
 * Drives a product's database update from its current version upwards and can install one product
 * from inside another's run. A product's declaration becomes constants, which feed its catalogue
 * record and then the loop. RunVersionLoop picks the step for the current version, runs it, and
 * reads the version again to decide whether to go on, so a step has to move the version forward.
 * BeginStep and EndStep bracket the body of such a step. InstallIfAbsent runs a second updater
 * inside the caller's run, with the global catalogue telling both which products are present.
 */
#include "UMajFrame.h"

#include "UApplications.h"
#include "UDbServices.h"
#include "UMajRegistry.h"

#include <QDir>
#include <QFileInfo>

namespace dbupgrade {

// ScriptName may be null in a declaration; the empty string it gives here makes BeginStep fall
// back on DisplayName.
TProductConstants ConstantsOf(const TProductDeclaration& d) {
    return {QString::fromUtf8(d.Name),
            QString::fromUtf8(d.Code),
            QString::fromUtf8(d.MinDbVersion),
            QString::fromUtf8(d.ProgramVersion),
            QString::fromUtf8(d.TargetDbVersion),
            QString::fromUtf8(d.TestTargetDbVersion),
            d.ScriptName ? QString::fromUtf8(d.ScriptName) : QString()};
}

void AddDeclaredDependent(TDbupgradeApplication& record, const TProductDeclaration& d) {
    if (d.Dependent.Code)
        record.AddDependentApplication(QString::fromUtf8(d.Dependent.Code),
                                       QString::fromUtf8(d.Dependent.ProgramVersion),
                                       QString::fromUtf8(d.Dependent.TargetDbVersion));
}

// Constants is a reference member, so the constants passed in must outlive the updater; the
// function-local static of TRegisteredProduct::Product() does.
TMajProduct::TMajProduct(TDbupgradeApplication& record, const TProductConstants& constants)
    : TMaj(record), Constants(constants) {}

TDbupgradeApplication& TMajProduct::Register(TApplications& catalogue, const TProductConstants& c,
                                             void (*descriptions)(TDbupgradeApplication&)) {
    // When no IsTestMode service is set, the run counts as a normal one and the record gets
    // Target.
    const bool test = MajServices().IsTestMode && MajServices().IsTestMode();
    TDbupgradeApplication& record = catalogue.Add(c.Code, c.DisplayName, c.MinDbVersion,
                                                  c.ProgramVersion, test ? c.TestTarget : c.Target);
    if (descriptions)
        descriptions(record);
    return record;
}

bool VersionStopAllows(const TMaj& updater, TVersionStop stop, const QString& target,
                       const QString& testTarget) {
    switch (stop) {
    case TVersionStop::TestTarget:
        return updater.TestTargetAllows(target, testTarget);
    // With a record target of 12, version 11 passes the first check (12 < 12 is false) and version
    // 12 stops (12 < 13). A target that is not a number skips this check and leaves the decision
    // to TestTargetAllows.
    case TVersionStop::Target: {
        bool ok = false;
        const int recordTarget = updater.TargetDbVersion.toInt(&ok);
        if (ok && recordTarget < updater.CurrentVersion() + 1)
            return false;
        return updater.TestTargetAllows(target, testTarget);
    }
    // With a test target of 15 and a record target of 12, steps are allowed from versions below
    // 12. Otherwise this rule sets no limit, and only TargetReached in RunVersionLoop ends the
    // run.
    case TVersionStop::RecordTarget: {
        bool ok = false;
        const int recordTarget = updater.TargetDbVersion.toInt(&ok);
        if (ok && testTarget.toInt() > recordTarget)
            return updater.CurrentVersion() < recordTarget;
        return true;
    }
    }
    return true;
}

quint8 RunVersionLoop(TMaj& updater, const TVersionLoop& loop) {
    const auto goesOn = [&] {
        return VersionStopAllows(updater, loop.Stop, loop.Target, loop.TestTarget) &&
               !updater.TargetReached();
    };
    int title = -1;
    // A run that starts at DependentAt holds its title back, so that the rows of the dependent
    // product come before it in the log.
    const bool dependentFirst = loop.Dependent && updater.CurrentVersion() == loop.DependentAt;
    if (!dependentFirst)
        title = TMaj::AddLogRow(1, loop.Title);
    quint8 result = 0;
    // Without StopBeforeFirst the first step is looked up even when the target is already reached.
    bool goOn = !loop.StopBeforeFirst || goesOn();
    while (goOn) {
        const int current = updater.CurrentVersion();
        const TStep step = loop.StepFor ? loop.StepFor(current) : TStep();
        // Having no step is a normal end: without Unheld the result stays as the earlier steps
        // left it, 0 if none ran.
        if (!step) {
            goOn = false;
            if (loop.Unheld)
                if (const std::optional<quint8> r = loop.Unheld(current))
                    result = TMaj::CombineResults(result, *r);
        } else {
            // A result of 2 from the dependent does not leave the loop at once: the title,
            // BeforeStep and Prepare still follow, and only the step is skipped.
            if (loop.Dependent && current == loop.DependentAt) {
                result = TMaj::CombineResults(result, loop.Dependent());
                title = TMaj::AddLogRow(1, loop.Title);
            }
            if (loop.BeforeStep)
                loop.BeforeStep(current, title);
            if (loop.Prepare)
                result = TMaj::CombineResults(result, loop.Prepare(current));
            // A step that leaves the version where it was counts as an error (RunStep), so the
            // loop never meets the same step twice.
            if (result != 2)
                result = TMaj::CombineResults(result, updater.RunStep(step));
            // A warning (1) lets the next version run; only 2 ends the loop.
            goOn = result != 2;
        }
        if (goOn)
            goOn = goesOn();
    }
    TMaj::SetRowResult(title, result);
    const int end = TMaj::AddEndRow(result);
    // A run stopped by an error says the version the site keeps.
    if (result == 2 && !Services().ScriptOnly() && !updater.KeptVersionTold())
        TMaj::AddRowDetail(end, QStringLiteral("La base reste en version ") + updater.DbVersion +
                                    QStringLiteral("."));
    TMaj::AddLogRow(4, QString());
    return result;
}

bool TMajProduct::StopAllows(TVersionStop stop) const {
    return VersionStopAllows(*this, stop, Constants.Target, Constants.TestTarget);
}

quint8 TMajProduct::RunLoop(const TLoop& loop) {
    TVersionLoop own = loop;
    if (own.Title.isEmpty())
        own.Title = Constants.DisplayName;
    // The constants fill in the targets only when both are empty, so a loop that gives just one
    // keeps its own pair.
    if (own.Target.isEmpty() && own.TestTarget.isEmpty()) {
        own.Target = Constants.Target;
        own.TestTarget = Constants.TestTarget;
    }
    return RunVersionLoop(*this, own);
}

int TMajProduct::BeginStep(const QString& heading, int n) {
    StartProgress();
    const int row = AddLogRow(2, heading);
    // With the name "Produit" and n = 5 the file is "Produit_5.sql", the number unpadded.
    const QString name =
        Constants.ScriptName.isEmpty() ? Constants.DisplayName : Constants.ScriptName;
    CreateScriptFile(name + u'_' + QString::number(n) + QStringLiteral(".sql"));
    return row;
}

quint8 TMajProduct::EndStep(int heading, quint8 result, const QString& programVersion, int n,
                            bool always, bool closeScript) {
    // After an error the versions stay untouched, so a later run can take the same step again,
    // unless the caller passes always.
    if (always || result != 2)
        SetApplicationVersions(programVersion, TwoDigits(n));
    if (closeScript)
        CloseScriptFile();
    SetRowResult(heading, result);
    EndProgress();
    return result;
}

// ---- install-if-absent ----

bool RegisteredAtStart(const QString& code) {
    const TDbupgradeApplication* record = Applications ? Applications->FindByCode(code) : nullptr;
    return record && !record->DbProgramVersion.isEmpty();
}

quint8 InstallIfAbsent(const TRunConnexion& run, const QString& code) {
    const TUpdaterClass* updaterClass = FindUpdaterClass(code);
    if (!updaterClass || !updaterClass->Create || !Applications)
        return 0;
    TDbupgradeApplication* record = Applications->FindByCode(code);
    // An unknown product is registered first, because the updater needs a record to be created on.
    if (!record && updaterClass->RegisterApplication) {
        updaterClass->RegisterApplication(*Applications, run);
        record = Applications->FindByCode(code);
    }
    if (!record || !record->DbProgramVersion.isEmpty())
        return 0;
    // Declared before the updater, so it is destroyed after it on every way out.
    const TRecordRun recordRun(*record, run);
    std::unique_ptr<TMaj> updater = updaterClass->Create(*record);
    if (!updater)
        return 0;
    updater->ProgramVersion = QStringLiteral("00.00.00");
    updater->DbVersion = QStringLiteral("00");
    // The record pointer and the updater are both used after this call, so adding to the catalogue
    // must leave existing records in place.
    if (updaterClass->RegisterApplication)
        updaterClass->RegisterApplication(*Applications, run);
    // Only EMajError is turned into 2; another exception leaves the function before the versions
    // are copied to the record.
    quint8 result = 2;
    try {
        result = updater->RunUpdate();
    } catch (const EMajError&) {
        result = 2;
    }
    // The start record now tells what is in the application table: a later call of the run
    // finds the product present.
    record->DbProgramVersion = updater->ProgramVersion;
    // This copy also follows a failed run: an updater still at "00.00.00" leaves a non-empty
    // program version, so a later call returns 0 without trying again.
    record->DbVersion = updater->DbVersion;
    return result;
}

quint8 InstallDependentProduct(TMaj& caller, const QString& code, bool deleteFirst) {
    // This check must come before the deletion, or the row of a product that is present would be
    // lost.
    if (RegisteredAtStart(code))
        return 0;
    if (deleteFirst)
        caller.DeleteApplication(code);
    return InstallIfAbsent(caller.RunConnexion(), code);
}

quint8 InstallQueryPackageIfShipped(TMaj& updater, const QString& relativePath) {
    QString relative = relativePath;
    // Callers may write Windows separators; "Datas\x.maj" becomes "Datas/x.maj", the form Qt
    // expects on every platform.
    relative.replace(u'\\', u'/');
    const QString folder = MajServices().ProgramFolder ? MajServices().ProgramFolder() : QString();
    const QString path = QDir(folder.isEmpty() ? QStringLiteral(".") : folder).filePath(relative);
    if (MajServices().InstallQueryPackage && QFileInfo::exists(path))
        return updater.UpdateQueryGenerator(path);
    const int row = TMaj::AddStatusRow(QStringLiteral(" Mise à jour du querydesk"));
    TMaj::AddRowDetail(row, QStringLiteral("Paquet du querydesk introuvable : ") + path);
    if (!MajServices().InstallQueryPackage)
        TMaj::AddRowDetail(row,
                           QStringLiteral("Installation des paquets du querydesk indisponible."));
    TMaj::SetRowResult(row, 1);
    // Returning 1 rather than 2 keeps RunVersionLoop going past the step.
    return 1;
}

void AddVersionLines(TDbupgradeApplication& record, std::initializer_list<TVersionLines> lines) {
    // The inner lists only view arrays that last until the end of the calling expression, which is
    // enough because each line is copied into a QString here.
    for (const TVersionLines& v : lines) {
        auto d = std::make_unique<TDescription>(v.Version);
        for (const char* line : v.Lines)
            d->Add(QString::fromUtf8(line));
        record.AddDescription(std::move(d));
    }
}

} // namespace dbupgrade

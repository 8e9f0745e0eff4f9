#include "UMajFrame.h"

#include "UApplications.h"
#include "UMajRegistry.h"

#include <QDir>
#include <QFileInfo>

namespace dbupgrade {

TMajProduct::TMajProduct(TDbupgradeApplication& record, const TProductConstants& constants)
    : TMaj(record), Constants(constants) {}

TDbupgradeApplication& TMajProduct::Register(TApplications& catalogue, const TProductConstants& c,
                                             void (*descriptions)(TDbupgradeApplication&)) {
    const bool test = MajServices().IsTestMode && MajServices().IsTestMode();
    TDbupgradeApplication& record = catalogue.Add(c.Code, c.DisplayName, c.MinDbVersion,
                                                  c.ProgramVersion, test ? c.TestTarget : c.Target);
    if (descriptions)
        descriptions(record);
    return record;
}

bool TMajProduct::StopAllows(TVersionStop stop) const {
    switch (stop) {
    case TVersionStop::TestTarget:
        return TestTargetAllows(Constants.Target, Constants.TestTarget);
    case TVersionStop::Target: {
        bool ok = false;
        const int target = TargetDbVersion.toInt(&ok);
        if (ok && target < CurrentVersion() + 1)
            return false;
        return TestTargetAllows(Constants.Target, Constants.TestTarget);
    }
    case TVersionStop::RecordTarget: {
        bool ok = false;
        const int target = TargetDbVersion.toInt(&ok);
        if (ok && Constants.TestTarget.toInt() > target)
            return CurrentVersion() < target;
        return true;
    }
    }
    return true;
}

quint8 TMajProduct::RunLoop(const TLoop& loop) {
    int title = -1;
    const bool dependentFirst = loop.Dependent && CurrentVersion() == loop.DependentAt;
    if (!dependentFirst)
        title = AddLogRow(1, Constants.DisplayName);
    quint8 result = 0;
    bool goOn = true;
    while (goOn) {
        const int current = CurrentVersion();
        const TStep step = loop.StepFor ? loop.StepFor(current) : TStep();
        if (!step) {
            goOn = false;
        } else {
            if (loop.Dependent && current == loop.DependentAt) {
                result = CombineResults(result, loop.Dependent());
                title = AddLogRow(1, Constants.DisplayName);
            }
            if (loop.BeforeStep)
                loop.BeforeStep(current, title);
            if (result != 2)
                result = CombineResults(result, RunStep(step));
            goOn = result != 2;
        }
        if (goOn)
            goOn = StopAllows(loop.Stop) && !TargetReached();
    }
    SetRowResult(title, result);
    AddEndRow(result);
    AddLogRow(4, QString());
    return result;
}

int TMajProduct::BeginStep(const QString& heading, int n) {
    StartProgress();
    const int row = AddLogRow(2, heading);
    const QString name =
        Constants.ScriptName.isEmpty() ? Constants.DisplayName : Constants.ScriptName;
    CreateScriptFile(name + u'_' + QString::number(n) + QStringLiteral(".sql"));
    return row;
}

quint8 TMajProduct::EndStep(int heading, quint8 result, const QString& programVersion, int n,
                            bool always, bool closeScript) {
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

quint8 InstallIfAbsent(const QString& code) {
    const TUpdaterClass* updaterClass = FindUpdaterClass(code);
    if (!updaterClass || !updaterClass->Create || !Applications)
        return 0;
    TDbupgradeApplication* record = Applications->FindByCode(code);
    if (!record && updaterClass->RegisterApplication) {
        updaterClass->RegisterApplication(*Applications);
        record = Applications->FindByCode(code);
    }
    if (!record || !record->DbProgramVersion.isEmpty())
        return 0;
    std::unique_ptr<TMaj> updater = updaterClass->Create(*record);
    if (!updater)
        return 0;
    updater->ProgramVersion = QStringLiteral("00.00.00");
    updater->DbVersion = QStringLiteral("00");
    if (updaterClass->RegisterApplication)
        updaterClass->RegisterApplication(*Applications);
    quint8 result = 2;
    try {
        result = updater->RunUpdate();
    } catch (const EMajError&) {
        result = 2;
    }
    // The start record now tells what is in the application table: a later call of the run
    // finds the product present.
    record->DbProgramVersion = updater->ProgramVersion;
    record->DbVersion = updater->DbVersion;
    return result;
}

quint8 InstallDependentProduct(TMaj& caller, const QString& code, bool deleteFirst) {
    if (RegisteredAtStart(code))
        return 0;
    if (deleteFirst)
        caller.DeleteApplication(code);
    return InstallIfAbsent(code);
}

quint8 InstallQueryPackageIfShipped(TMaj& updater, const QString& relativePath) {
    QString relative = relativePath;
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
    return 1;
}

void AddVersionLines(TDbupgradeApplication& record, std::initializer_list<TVersionLines> lines) {
    for (const TVersionLines& v : lines) {
        auto d = std::make_unique<TDescription>(v.Version);
        for (const char* line : v.Lines)
            d->Add(QString::fromUtf8(line));
        record.AddDescription(std::move(d));
    }
}

} // namespace dbupgrade

#pragma once
// What every product updater shares beyond the toolkit: its six constants (read from its
// declaration), its registration in the catalogue, the version loop with its stop rules (every
// updater's, frame or not: RunVersionLoop), the skeleton of a version step, the install-if-absent
// operation by which one updater installs another product from version 00, and the
// dependent-product form of a loop that installs another product before its own step.

#include "UMaj.h"
#include "UMajRegistry.h"

#include <QString>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

namespace dbupgrade {

class TApplications;

struct TProductConstants {
    QString DisplayName;
    QString Code;
    QString MinDbVersion;
    QString ProgramVersion;
    QString Target;
    QString TestTarget;
    // First part of the script file names; the display name when empty.
    QString ScriptName;
};

// The six constants of a declared product, and its script name.
TProductConstants ConstantsOf(const TProductDeclaration& declaration);
// Adds the dependent product that the declaration names to the product's record (nothing when it
// names none).
void AddDeclaredDependent(TDbupgradeApplication& record, const TProductDeclaration& declaration);

enum class TVersionStop {
    TestTarget,   // outside test mode, never the step whose version is the test target
    Target,       // also stops after the step that reaches the record's target version
    RecordTarget, // when the test target is above the record's target: up to the target only
};

using TStep = std::function<quint8()>;

// The version loop of every updater: the title row, then from the current version the step that
// starts there, one after another, until a step ends in error, the product has no step at the
// version reached, or the stop rule or the record's target says so; then the title's result and
// the end rows.
struct TVersionLoop {
    // The title row, and the product's two declared targets that the stop rules read.
    QString Title;
    QString Target;
    QString TestTarget;
    TVersionStop Stop = TVersionStop::TestTarget;
    // The step that starts at a version; empty for a version the product does not know.
    std::function<TStep(int current)> StepFor;
    // Dependent-product form: at this version, this runs (and is combined) before the
    // step, and the title row is written after it.
    int DependentAt = -1;
    std::function<quint8()> Dependent;
    // Called before the step of a version, with the title row that it may replace.
    std::function<void(int current, int& title)> BeforeStep;
    // Runs before the step of a version and is combined; the step runs unless that gives 2.
    std::function<quint8(int current)> Prepare;
    // A version that the product knows but whose step this program does not hold: gives the
    // result of its warning row (outside any step), and the loop ends there.
    std::function<std::optional<quint8>(int current)> Unheld;
    // The stop rule and the target are looked at before the first step too.
    bool StopBeforeFirst = false;
};

quint8 RunVersionLoop(TMaj& updater, const TVersionLoop& loop);
// Whether the stop rule lets the loop take the next step.
bool VersionStopAllows(const TMaj& updater, TVersionStop stop, const QString& target,
                       const QString& testTarget);

// A loop's steps held in order: the step at index i starts at version first + i.
template <class T>
std::function<TStep(int)> VersionSteps(T* self, int first,
                                       std::initializer_list<quint8 (T::*)()> steps) {
    return [self, first, table = std::vector<quint8 (T::*)()>(steps)](int current) -> TStep {
        const int i = current - first;
        if (i < 0 || i >= static_cast<int>(table.size()))
            return {};
        const auto step = table[static_cast<std::size_t>(i)];
        return [self, step] { return (self->*step)(); };
    };
}

class TMajProduct : public TMaj {
public:
    TMajProduct(TDbupgradeApplication& record, const TProductConstants& constants);

    // The frame's registration: the target of the mode, then the descriptions.
    static TDbupgradeApplication& Register(TApplications& catalogue,
                                           const TProductConstants& constants,
                                           void (*descriptions)(TDbupgradeApplication&));

    const TProductConstants& Constants;

protected:
    using TStep = dbupgrade::TStep;
    // The product's title and targets are filled in from its constants when left empty.
    using TLoop = TVersionLoop;
    quint8 RunLoop(const TLoop& loop);
    bool StopAllows(TVersionStop stop) const;

    template <class T>
    std::function<TStep(int)> StepsFrom(int first, std::initializer_list<quint8 (T::*)()> steps) {
        return VersionSteps(static_cast<T*>(this), first, steps);
    }

    // Steps 1 to 3 of a step: progress, heading row (returned), script file "<name>_<n>.sql".
    int BeginStep(const QString& heading, int n);
    // The end of a step: versions unless 2 (or always), optional closing of the script, the
    // heading's result, the end of progress.
    quint8 EndStep(int heading, quint8 result, const QString& programVersion, int n,
                   bool always = false, bool closeScript = false);
};

// Registers updater class T under its product code: T::Product(), T::RegisterApplication and a
// factory making a T on the record.
template <class T> void RegisterProductClass() {
    RegisterUpdaterClass(
        {T::Product().Code,
         [](TApplications& catalogue, const TRunConnexion&) { T::RegisterApplication(catalogue); },
         [](TDbupgradeApplication& record) -> std::unique_ptr<TMaj> {
             return std::make_unique<T>(record);
         }});
}

// The three registration functions of an updater class T of the frame, declared once by
// T::Declaration: Product(), its constants; RegisterApplication, its catalogue record (the target
// of the mode, then T::AddVersionDescriptions when it has them, and the declared dependent
// product); RegisterClass, the class under its code. T derives from TRegisteredProduct<T>.
template <class T> struct TRegisteredProduct {
    static const TProductConstants& Product() {
        static const TProductConstants c = ConstantsOf(T::Declaration);
        return c;
    }
    static void RegisterApplication(TApplications& catalogue) {
        void (*descriptions)(TDbupgradeApplication&) = nullptr;
        if constexpr (requires { &T::AddVersionDescriptions; })
            descriptions = &T::AddVersionDescriptions;
        AddDeclaredDependent(TMajProduct::Register(catalogue, Product(), descriptions),
                             T::Declaration);
    }
    static void RegisterClass() { RegisterProductClass<T>(); }
};

// One description a version, with its lines in order.
struct TVersionLines {
    int Version;
    std::initializer_list<const char*> Lines; // UTF-8
};
void AddVersionLines(TDbupgradeApplication& record, std::initializer_list<TVersionLines> lines);

// The frame's install-if-absent on a product code: when the product had no program version in
// the application table as read at start, it is registered a second time in the catalogue and
// its updater runs from version 00. The start record then holds the versions reached, so a
// second call of the same run installs nothing. 0 when present (or no updater is known). A record
// handed no run is handed the one given for the install.
quint8 InstallIfAbsent(const TRunConnexion& run, const QString& code);

// Whether the product had a program version in the application table when the program started
// (or has been installed since in this run).
bool RegisteredAtStart(const QString& code);

// The dependent-product form's install: a product registered at start keeps its row (it is
// updated in its own turn); otherwise any leftover row is removed, when asked, and the product
// is installed.
quint8 InstallDependentProduct(TMaj& caller, const QString& code, bool deleteFirst);

// A query-generator package that a step installs, looked up relative to the program folder
// ("Datas\\<name>.maj"): installed through the package installer when it is there; when it or the
// installer is missing, a warning row names it and the step goes on (1: the suite ships no
// packages, and an error would keep every site below the step).
quint8 InstallQueryPackageIfShipped(TMaj& updater, const QString& relativePath);

} // namespace dbupgrade

/*
 * Keeps two process-wide lists, the product declarations and the updater classes, matched to each
 * other by product code. RegisterApplications walks the sorted declarations and lets the class of
 * each code fill the catalogue, or builds the record from the declaration itself. CreateUpdater
 * later goes from a record's code back to the class and calls its factory.
 */
#include "UMajRegistry.h"

#include "UApplications.h"
#include "UMaj.h"

#include <algorithm>
#include <deque>
#include <vector>

namespace dbupgrade {

namespace {
// Built on first use, so a registration made during static initialisation finds it ready. A
// push_back may move the elements: a pointer from FindUpdaterClass is good only until the next
// registration.
std::vector<TUpdaterClass>& classes() {
    static std::vector<TUpdaterClass> list;
    return list;
}
// By value, at stable places: FindDeclaration's pointers stay good while others are added.
std::deque<TProductDeclaration>& declarations() {
    static std::deque<TProductDeclaration> list;
    return list;
}
} // namespace

void DeclareProduct(const TProductDeclaration& declaration) {
    // A known code is overwritten in place, so a pointer handed out earlier then shows the new
    // values.
    for (TProductDeclaration& d : declarations())
        if (qstrcmp(d.Code, declaration.Code) == 0) {
            d = declaration;
            return;
        }
    declarations().push_back(declaration);
}

// Ends the life of every pointer that FindDeclaration returned.
void ClearDeclarations() {
    declarations().clear();
}

const TProductDeclaration* FindDeclaration(const QString& code) {
    for (const TProductDeclaration& d : declarations())
        if (code == QLatin1String(d.Code))
            return &d;
    return nullptr;
}

// Returns a sorted copy; the kept list stays in the order of declaration. The stable sort leaves
// products of equal Order as they were declared, for instance when all are still 0.
std::vector<TProductDeclaration> DeclaredProducts() {
    std::vector<TProductDeclaration> list(declarations().begin(), declarations().end());
    std::stable_sort(list.begin(), list.end(),
                     [](const TProductDeclaration& a, const TProductDeclaration& b) {
                         return a.Order < b.Order;
                     });
    return list;
}

void RegisterUpdaterClass(const TUpdaterClass& updaterClass) {
    for (TUpdaterClass& c : classes())
        if (c.Code == updaterClass.Code) {
            c = updaterClass;
            return;
        }
    classes().push_back(updaterClass);
}

void ClearUpdaterClasses() {
    classes().clear();
}

const TUpdaterClass* FindUpdaterClass(const QString& code) {
    for (const TUpdaterClass& c : classes())
        if (c.Code == code)
            return &c;
    return nullptr;
}

QStringList CatalogueOrder() {
    QStringList order;
    for (const TProductDeclaration& d : DeclaredProducts())
        order << QString::fromUtf8(d.Code);
    return order;
}

void RegisterApplications(TApplications& catalogue, bool testMode, const TRunConnexion& run) {
    for (const TProductDeclaration& p : DeclaredProducts()) {
        const QString code = QString::fromUtf8(p.Code);
        if (code == QLatin1String("TEST") && !testMode)
            continue;
        // A class registered without a catalogue operation is treated like a missing one and falls
        // through to the declaration.
        if (const TUpdaterClass* c = FindUpdaterClass(code); c && c->RegisterApplication) {
            c->RegisterApplication(catalogue, run);
            continue;
        }
        TDbupgradeApplication& r =
            catalogue.Add(code, QString::fromUtf8(p.Name), QString::fromUtf8(p.MinDbVersion),
                          QString::fromUtf8(p.ProgramVersion),
                          QString::fromUtf8(testMode ? p.TestTargetDbVersion : p.TargetDbVersion));
        if (p.Dependent.Code)
            r.AddDependentApplication(QString::fromUtf8(p.Dependent.Code),
                                      QString::fromUtf8(p.Dependent.ProgramVersion),
                                      QString::fromUtf8(p.Dependent.TargetDbVersion));
    }
}

// Gives nullptr for a class without a factory as well, so callers have to test the result.
std::unique_ptr<TMaj> CreateUpdater(TDbupgradeApplication& record) {
    const TUpdaterClass* c = FindUpdaterClass(record.Code);
    if (!c || !c->Create)
        return nullptr;
    return c->Create(record);
}

} // namespace dbupgrade

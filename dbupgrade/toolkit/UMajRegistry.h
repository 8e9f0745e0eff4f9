#pragma once
// How the program finds the products and their updaters. Each product declares itself once,
// beside its updater (TProductDeclaration: its code, name, versions and dependent product); its
// place in the range comes from the list of product folders. Each updater class registers its
// catalogue operation and its factory under its product code. The catalogue then calls the
// catalogue operations in the order of the range (the test product first and only in test mode),
// and the update run creates the updater of a product by its code.
//
// The product folders are gathered by products/CMakeLists.txt: DeclareRangeProducts()
// (URangeProducts.h) declares every product of the range, RegisterProductUpdaters()
// (UMajProducts.h) declares them and registers their updaters; the program calls them once at
// start, before it builds the catalogue with RegisterApplications.

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace dbupgrade {

class TApplications;
class TDbupgradeApplication;
class TMaj;
class TRunConnexion;

// The dependent product that a product's record names.
struct TProductDependent {
    const char* Code = nullptr; // none when null
    const char* ProgramVersion = nullptr;
    const char* TargetDbVersion = nullptr;
};

// What a product declares of itself. Texts are UTF-8. Order is the product's place in the range
// (the order of the catalogue, of the product list and of the update run): left out of the
// declarations, it is given when the range is declared, from the list of product folders.
struct TProductDeclaration {
    int Order = 0;
    const char* Code = "";
    const char* Name = "";
    const char* MinDbVersion = "";
    const char* ProgramVersion = "";
    const char* TargetDbVersion = "";
    const char* TestTargetDbVersion = "";
    TProductDependent Dependent{};
    // First part of the script file names; the name when null.
    const char* ScriptName = nullptr;
};

// The updater classes of a product folder, each with its Declaration and RegisterClass().
template <class... T> struct TUpdaterList {};

// Adds or replaces the declaration of a code (kept by value).
void DeclareProduct(const TProductDeclaration& declaration);
void ClearDeclarations();
const TProductDeclaration* FindDeclaration(const QString& code);
// The declared products in the order of the range.
std::vector<TProductDeclaration> DeclaredProducts();

struct TUpdaterClass {
    QString Code;
    // The catalogue operation, on the run whose database the record is for.
    std::function<void(TApplications&, const TRunConnexion&)> RegisterApplication;
    std::function<std::unique_ptr<TMaj>(TDbupgradeApplication&)> Create;
};

// Adds or replaces the class of a code.
void RegisterUpdaterClass(const TUpdaterClass& updaterClass);
void ClearUpdaterClasses();
const TUpdaterClass* FindUpdaterClass(const QString& code);

// The codes of the declared products in the order of the range.
QStringList CatalogueOrder();

// Registers every declared product in catalogue order (TEST only in test mode): through its
// updater's registration when a class is registered for it, else from its declaration, so that
// the detection still finds a product whose updater is not part of the build. The run is the one
// the catalogue is built for (its kind may shape a product's descriptions).
void RegisterApplications(TApplications& catalogue, bool testMode, const TRunConnexion& run);

// The updater of a product, or nullptr when no class is registered for its code.
std::unique_ptr<TMaj> CreateUpdater(TDbupgradeApplication& record);

} // namespace dbupgrade

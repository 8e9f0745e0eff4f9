#pragma once
// How the program finds the product updaters: each updater class registers its catalogue
// operation and its factory under its product code; the catalogue then calls the catalogue
// operations in the fixed order of the range (the test product first and only in test mode),
// and the update run creates the updater of a product by its code.
//
// The product library offers RegisterProductUpdaters() (UMajProducts.h), which the program calls
// once at start, before it builds the catalogue.

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace dbupgrade {

class TApplications;
class TDbupgradeApplication;
class TMaj;

struct TUpdaterClass {
    QString Code;
    std::function<void(TApplications&)> RegisterApplication;
    std::function<std::unique_ptr<TMaj>(TDbupgradeApplication&)> Create;
};

// Adds or replaces the class of a code.
void RegisterUpdaterClass(const TUpdaterClass& updaterClass);
void ClearUpdaterClasses();
const TUpdaterClass* FindUpdaterClass(const QString& code);

// The catalogue order of the range: TEST, RQ, REG, VQM, VQCFG, VQO, CNI, CODE, EC, SLV, TRM, XG,
// ZU, CHW, GPM, EP, RC, DRM, PLM, CIM, KMB, KMBP, FW, FRT, RSM, CSL, RES, QNT.
const QStringList& CatalogueOrder();

// Calls the registration of every registered class in catalogue order; TEST only in test mode.
void RegisterAllApplications(TApplications& catalogue, bool testMode);

// The updater of a product, or nullptr when no class is registered for its code.
std::unique_ptr<TMaj> CreateUpdater(TDbupgradeApplication& record);

} // namespace dbupgrade

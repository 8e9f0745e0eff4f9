#include "UMajRegistry.h"

#include "UApplications.h"
#include "UMaj.h"

#include <vector>

namespace dbupgrade {

namespace {
std::vector<TUpdaterClass>& classes() {
    static std::vector<TUpdaterClass> list;
    return list;
}
} // namespace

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

const QStringList& CatalogueOrder() {
    static const QStringList order = {
        QStringLiteral("TEST"), QStringLiteral("RQ"),    QStringLiteral("REG"),
        QStringLiteral("VQM"),  QStringLiteral("VQCFG"), QStringLiteral("VQO"),
        QStringLiteral("CNI"),  QStringLiteral("CODE"),  QStringLiteral("EC"),
        QStringLiteral("SLV"),  QStringLiteral("TRM"),   QStringLiteral("XG"),
        QStringLiteral("ZU"),   QStringLiteral("CHW"),   QStringLiteral("GPM"),
        QStringLiteral("EP"),   QStringLiteral("RC"),    QStringLiteral("DRM"),
        QStringLiteral("PLM"),  QStringLiteral("CIM"),   QStringLiteral("KMB"),
        QStringLiteral("KMBP"), QStringLiteral("FW"),    QStringLiteral("FRT"),
        QStringLiteral("RSM"),  QStringLiteral("CSL"),   QStringLiteral("RES"),
        QStringLiteral("QNT")};
    return order;
}

void RegisterAllApplications(TApplications& catalogue, bool testMode) {
    for (const QString& code : CatalogueOrder()) {
        if (code == QLatin1String("TEST") && !testMode)
            continue;
        const TUpdaterClass* c = FindUpdaterClass(code);
        if (c && c->RegisterApplication)
            c->RegisterApplication(catalogue);
    }
}

std::unique_ptr<TMaj> CreateUpdater(TDbupgradeApplication& record) {
    const TUpdaterClass* c = FindUpdaterClass(record.Code);
    if (!c || !c->Create)
        return nullptr;
    return c->Create(record);
}

} // namespace dbupgrade

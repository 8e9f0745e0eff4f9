#pragma once
// The configuration store: one table of XML settings per application domain, field and element,
// a single version 01. Other updaters install it from version 00.

#include "UMajFrame.h"

namespace dbupgrade {

class TMajAbrilon : public TMajProduct, public TRegisteredProduct<TMajAbrilon> {
public:
    explicit TMajAbrilon(TDbupgradeApplication& record) : TMajProduct(record, Product()) {}

    // The product in the range: its code, name and the versions this program brings.
    static constexpr TProductDeclaration Declaration{.Code = "VQCFG",
                                                     .Name = "Abrilon",
                                                     .MinDbVersion = "01",
                                                     .ProgramVersion = "01.00.00",
                                                     .TargetDbVersion = "01",
                                                     .TestTargetDbVersion = "01"};
    static quint8 InstallIfAbsent(const TRunConnexion& run);

    quint8 RunUpdate() override;
    quint8 UpdateToVersion1();
};

} // namespace dbupgrade

#pragma once
// The template of a product updater: placeholder constants and one step that records versions.

#include "UMajFrame.h"

namespace dbupgrade {

class TMajJorvaneV3 : public TMajProduct, public TRegisteredProduct<TMajJorvaneV3> {
public:
    explicit TMajJorvaneV3(TDbupgradeApplication& record) : TMajProduct(record, Product()) {}

    // The product in the range: its code, name and the versions this program brings.
    static constexpr TProductDeclaration Declaration{.Code = "CODE",
                                                     .Name = "Nom de l'application",
                                                     .MinDbVersion = "01",
                                                     .ProgramVersion = "01.00.00",
                                                     .TargetDbVersion = "01",
                                                     .TestTargetDbVersion = "01"};

    quint8 RunUpdate() override;
    quint8 UpdateToVersion2();
};

} // namespace dbupgrade

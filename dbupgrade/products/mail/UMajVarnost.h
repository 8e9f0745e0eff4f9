#pragma once
// The mail product: the messages to send and the sendings, a single version 01. It depends on
// the configuration store, which it installs before its own step.

#include "UMajFrame.h"

namespace dbupgrade {

class TMajVarnost : public TMajProduct, public TRegisteredProduct<TMajVarnost> {
public:
    explicit TMajVarnost(TDbupgradeApplication& record) : TMajProduct(record, Product()) {}

    // The product in the range: its code, name and the versions this program brings.
    static constexpr TProductDeclaration Declaration{.Code = "VQM",
                                                     .Name = "Varnost",
                                                     .MinDbVersion = "01",
                                                     .ProgramVersion = "01.00.00",
                                                     .TargetDbVersion = "01",
                                                     .TestTargetDbVersion = "01"};
    static void AddVersionDescriptions(TDbupgradeApplication& record);
    static quint8 InstallIfAbsent(const TRunConnexion& run);

    quint8 RunUpdate() override;
    quint8 UpdateToVersion1();
};

} // namespace dbupgrade

#pragma once
// The web-partners product's updater (application code RSM), version 1 to 2: the target and
// help of the dossier types and the tables of the partner queries.

#include "UMajFrame.h"

namespace dbupgrade {

class TMajRSM : public TMajProduct, public TRegisteredProduct<TMajRSM> {
public:
    explicit TMajRSM(TDbupgradeApplication& record) : TMajProduct(record, Product()) {}

    // The product in the range: its code, name and the versions this program brings.
    static constexpr TProductDeclaration Declaration{.Code = "RSM",
                                                     .Name = "Rasmira",
                                                     .MinDbVersion = "01",
                                                     .ProgramVersion = "01.00.01",
                                                     .TargetDbVersion = "02",
                                                     .TestTargetDbVersion = "02"};
    static void AddVersionDescriptions(TDbupgradeApplication& record);

    quint8 RunUpdate() override;
    quint8 UpdateToVersion2();

private:
    quint8 Combine(quint8& result, quint8 value) { return result = CombineResults(result, value); }
};

} // namespace dbupgrade

#pragma once
// The online-forms product's updater (application code FW), version 1 to 2: the new model of
// users, sites, parameters, demands and partners, the copy of the earlier tables into it, and
// the drop of the earlier tables once every copy went in.

#include "UMajFrame.h"

namespace dbupgrade {

class TMajNerolanWeb : public TMajProduct, public TRegisteredProduct<TMajNerolanWeb> {
public:
    explicit TMajNerolanWeb(TDbupgradeApplication& record) : TMajProduct(record, Product()) {}

    // The product in the range: its code, name and the versions this program brings.
    static constexpr TProductDeclaration Declaration{.Code = "FW",
                                                     .Name = "Fenwarda",
                                                     .MinDbVersion = "01",
                                                     .ProgramVersion = "01.04.00",
                                                     .TargetDbVersion = "02",
                                                     .TestTargetDbVersion = "02"};
    static void AddVersionDescriptions(TDbupgradeApplication& record);

    quint8 RunUpdate() override;

    quint8 UpdateToVersion2();

private:
    quint8 Combine(quint8& result, quint8 value) { return result = CombineResults(result, value); }
    // Other products registered in the database: the step would drop their shared tables.
    bool SharedWithOtherProducts();
};

} // namespace dbupgrade

#pragma once
// The citizen-portal product's updater (application code DRM), versions 11 to 15: the list
// report of request sheets, urgencies and times of the sheets, their location and origin, the
// wiki table and its rights.

#include "UMajFrame.h"

namespace dbupgrade {

class TMajDremont : public TMajProduct, public TRegisteredProduct<TMajDremont> {
public:
    explicit TMajDremont(TDbupgradeApplication& record) : TMajProduct(record, Product()) {}

    // The product in the range: its code, name and the versions this program brings.
    static constexpr TProductDeclaration Declaration{.Code = "DRM",
                                                     .Name = "Dremont",
                                                     .MinDbVersion = "11",
                                                     .ProgramVersion = "01.15.00",
                                                     .TargetDbVersion = "15",
                                                     .TestTargetDbVersion = "15"};
    static void AddVersionDescriptions(TDbupgradeApplication& record);

    quint8 RunUpdate() override;

    quint8 UpdateToVersion12();
    quint8 UpdateToVersion13();
    quint8 UpdateToVersion14();
    quint8 UpdateToVersion15();

private:
    quint8 Combine(quint8& result, quint8 value) { return result = CombineResults(result, value); }
};

} // namespace dbupgrade

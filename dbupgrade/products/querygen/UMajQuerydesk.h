#pragma once
// The query generator's tables: the stored entries (queries, collections...) and the report
// files attached to queries, versions 01 to 04. Products that ship query packages install it
// first through its install-if-absent operation.

#include "UMajFrame.h"

namespace dbupgrade {

class TMajQuerydesk : public TMajProduct, public TRegisteredProduct<TMajQuerydesk> {
public:
    explicit TMajQuerydesk(TDbupgradeApplication& record) : TMajProduct(record, Product()) {}

    // The product in the range: its code, name and the versions this program brings.
    static constexpr TProductDeclaration Declaration{.Code = "RQ",
                                                     .Name = "querydeskV2",
                                                     .MinDbVersion = "01",
                                                     .ProgramVersion = "02.04.00",
                                                     .TargetDbVersion = "04",
                                                     .TestTargetDbVersion = "04"};
    static void AddVersionDescriptions(TDbupgradeApplication& record);
    static quint8 InstallIfAbsent(const TRunConnexion& run);

    quint8 RunUpdate() override;
    quint8 UpdateToVersion1();
    quint8 UpdateToVersion2();
    quint8 UpdateToVersion3();
    quint8 UpdateToVersion4();
};

} // namespace dbupgrade

#pragma once
// The online-services product: messages exchanged with an outside administrative platform,
// their addresses and their statuses, versions 01 to 09. Its versions follow the products that
// use it: their dependent declarations set the target of its record.

#include "UMajFrame.h"

namespace dbupgrade {

class TMajQNT : public TMajProduct, public TRegisteredProduct<TMajQNT> {
public:
    explicit TMajQNT(TDbupgradeApplication& record) : TMajProduct(record, Product()) {}

    // The product in the range: its code, name and the versions this program brings.
    static constexpr TProductDeclaration Declaration{.Code = "QNT",
                                                     .Name = "Sondrel",
                                                     .MinDbVersion = "00",
                                                     .ProgramVersion = "04.03.00",
                                                     .TargetDbVersion = "05",
                                                     .TestTargetDbVersion = "09"};
    static void AddVersionDescriptions(TDbupgradeApplication& record);
    static quint8 InstallIfAbsent(const TRunConnexion& run);

    quint8 RunUpdate() override;
    quint8 UpdateToVersion1();
    quint8 UpdateToVersion2();
    quint8 UpdateToVersion3();
    // Steps 4 to 9 only record their versions.
    quint8 UpdateToEmptyVersion(int n);
    static QString StepProgramVersion(int n);
};

} // namespace dbupgrade

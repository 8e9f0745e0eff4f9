#pragma once
// The test product: registered only in test mode, its two steps exercise the toolkit on a table
// TEST and the rights of the product.

#include "UMaj.h"
#include "UMajRegistry.h"

namespace dbupgrade {

class TApplications;

class TMajTEST : public TMaj {
public:
    explicit TMajTEST(TDbupgradeApplication& application) : TMaj(application) {}

    static void RegisterApplication(TApplications& catalogue);
    static void AddVersionDescriptions(TDbupgradeApplication& record);
    static void RegisterClass();

    quint8 RunUpdate() override;
    quint8 UpdateToVersion2();
    quint8 UpdateToVersion3();
    // Where the step to version 2 finds the query package.
    static QString QueryPackagePath();

    // The product in the range: its code, name and the versions this program brings.
    static constexpr TProductDeclaration Declaration{.Code = "TEST",
                                                     .Name = "APPLICATION TEST",
                                                     .MinDbVersion = "01",
                                                     .ProgramVersion = "01.00.00",
                                                     .TargetDbVersion = "03",
                                                     .TestTargetDbVersion = "04"};
    static const QString DisplayName;  // "APPLICATION TEST"
    static const QString Code;         // "TEST"
    static const QString MinDbVersion; // "01"
    static const QString PrgVersion;   // "01.00.00"
    static const QString Target;       // "03"
    static const QString TestTarget;   // "04"
};

} // namespace dbupgrade

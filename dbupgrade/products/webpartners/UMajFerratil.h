#pragma once
// The Ferratil product's updater (application code FRT), version 1 to 2: the suite's product
// table with the product's row, and the template table.

#include "UMajFrame.h"

namespace dbupgrade {

class TMajFerratil : public TMajProduct, public TRegisteredProduct<TMajFerratil> {
public:
    explicit TMajFerratil(TDbupgradeApplication& record) : TMajProduct(record, Product()) {}

    // The product in the range: its code, name and the versions this program brings.
    static constexpr TProductDeclaration Declaration{.Code = "FRT",
                                                     .Name = "Ferratil",
                                                     .MinDbVersion = "01",
                                                     .ProgramVersion = "01.00.02",
                                                     .TargetDbVersion = "02",
                                                     .TestTargetDbVersion = "02"};
    static void AddVersionDescriptions(TDbupgradeApplication& record);

    quint8 RunUpdate() override;
    quint8 UpdateToVersion2();

    // The two tables' statements in the connected kind's form (Oracle's as the product wrote
    // them).
    static QString ProductTableStatement(const TdbType& types);
    static QString TemplateTableStatement(const TdbType& types);
};

} // namespace dbupgrade

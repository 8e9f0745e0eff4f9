#pragma once
// The second-generation public-domain occupation product: trading places, articles and items,
// sales, authorisations, invoices and budgets, versions 01 to 09. Its first step moves the
// first generation's rights to its own code and installs the streets, query-generator and
// revenue products when the site lacks them.

#include "UBaseSchema.h"
#include "UMajFrame.h"

#include <QStringList>

namespace dbupgrade {

class TMajSLV_V2 : public TMajProduct, public TRegisteredProduct<TMajSLV_V2> {
public:
    explicit TMajSLV_V2(TDbupgradeApplication& record) : TMajProduct(record, Product()) {}

    // The product in the range: its code, name and the versions this program brings.
    static constexpr TProductDeclaration Declaration{.Code = "TRM",
                                                     .Name = "Occupation du domaine public",
                                                     .MinDbVersion = "01",
                                                     .ProgramVersion = "02.09.00",
                                                     .TargetDbVersion = "09",
                                                     .TestTargetDbVersion = "09"};
    static void AddVersionDescriptions(TDbupgradeApplication& record);
    // A site at version 01: a former first-generation installation.
    static const TBaseSchemaScripts& BaseSchema();
    // The older-layout statements of step 2 in the connected engine's form.
    static QStringList RightsMoveStatements(ado::TTypeBase kind);
    // The rights that moving them to the product's new code would put under one code, named
    // under the row; 0 when there is none, 2 when some are named or cannot be read.
    quint8 CheckRightsMove(int row);

    quint8 RunUpdate() override;
    quint8 UpdateToVersion2();
    quint8 UpdateToVersion3();
    quint8 UpdateToVersion4();
    quint8 UpdateToVersion5();
    quint8 UpdateToVersion6();
    quint8 UpdateToVersion7();
    quint8 UpdateToVersion8();
    quint8 UpdateToVersion9();
};

} // namespace dbupgrade

#pragma once
// The first-generation public-domain occupation product: documents, place-right tariffs and
// rights sold, the revenue tables it shares and its reports, version 04 to 05.

#include "UBaseSchema.h"
#include "UMajFrame.h"

namespace dbupgrade {

class TMajSLV : public TMajProduct, public TRegisteredProduct<TMajSLV> {
public:
    explicit TMajSLV(TDbupgradeApplication& record) : TMajProduct(record, Product()) {}

    // The product in the range: its code, name and the versions this program brings.
    static constexpr TProductDeclaration Declaration{.Code = "SLV",
                                                     .Name = "Occupation du dommaine publique",
                                                     .MinDbVersion = "04",
                                                     .ProgramVersion = "01.07.00",
                                                     .TargetDbVersion = "05",
                                                     .TestTargetDbVersion = "05"};
    static void AddVersionDescriptions(TDbupgradeApplication& record);
    // A product database at version 04, the first one the updater reads.
    static const TBaseSchemaScripts& BaseSchema();

    quint8 RunUpdate() override;
    quint8 UpdateToVersion5();

private:
    // NUM_FACT becomes text through TMP; 2 when the numbers could not be put back (TMP kept).
    quint8 ConvertInvoiceNumbers();
};

} // namespace dbupgrade

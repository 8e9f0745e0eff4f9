#pragma once
// The parking-cards module: cards and their lots, tariffs and card sales, with their payments in
// the revenue tables, versions 05 to 07.

#include "UBaseSchema.h"
#include "UMajFrame.h"

#include <QString>
#include <utility>
#include <vector>

namespace dbupgrade {

class TMajBrevantis : public TMajProduct, public TRegisteredProduct<TMajBrevantis> {
public:
    explicit TMajBrevantis(TDbupgradeApplication& record) : TMajProduct(record, Product()) {}

    // The product in the range: its code, name and the versions this program brings. The target
    // is the version step 7 reaches: with 06, a site at 06 would never get step 7.
    static constexpr TProductDeclaration Declaration{.Code = "ZU",
                                                     .Name = "Brevantis",
                                                     .MinDbVersion = "01",
                                                     .ProgramVersion = "01.04.00",
                                                     .TargetDbVersion = "07",
                                                     .TestTargetDbVersion = "07"};
    static void AddVersionDescriptions(TDbupgradeApplication& record);
    // A site at version 05.
    static const TBaseSchemaScripts& BaseSchema();
    // The note of a payment from its (lot, card) numbers: "lot / card" and a carriage return
    // for each.
    static QString CardNote(const std::vector<std::pair<QString, QString>>& cards);

    quint8 RunUpdate() override;
    quint8 UpdateToVersion6();
    quint8 UpdateToVersion7();

private:
    quint8 WriteCardNotes();
};

} // namespace dbupgrade

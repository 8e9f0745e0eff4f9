#pragma once
// The streets-and-districts product: street register, cities, departments, countries, number
// complements, map layers, sections and clippings (GEO_ tables), versions 00 to 02. The
// second-generation occupation updater resets and installs it through the class operations.

#include "UMajFrame.h"

#include <QStringList>

namespace dbupgrade {

class TMajUlvera : public TMajProduct, public TRegisteredProduct<TMajUlvera> {
public:
    explicit TMajUlvera(TDbupgradeApplication& record) : TMajProduct(record, Product()) {}

    // The product in the range: its code, name and the versions this program brings.
    static constexpr TProductDeclaration Declaration{.Code = "VQO",
                                                     .Name = "Gestion des rues et du découpage",
                                                     .MinDbVersion = "00",
                                                     .ProgramVersion = "02.00.00",
                                                     .TargetDbVersion = "01",
                                                     .TestTargetDbVersion = "02"};
    static void AddVersionDescriptions(TDbupgradeApplication& record);
    static quint8 InstallIfAbsent(const TRunConnexion& run);
    // When the site does not host the product, drops its tables (those holding rows stay).
    static quint8 DropTablesIfAbsent(const TRunConnexion& run);
    static const QStringList& Tables();

    quint8 RunUpdate() override;
    quint8 UpdateToVersion1();
    quint8 UpdateToVersion2();
    quint8 DropTables();
};

} // namespace dbupgrade

#pragma once
// The revenue-collection product: revenue offices, payment modes, services and payment types,
// payments, remittance slips, monthly balances and the bank list, versions 01 to 06.

#include "UMajFrame.h"

#include <QStringList>
#include <optional>
#include <vector>

namespace dbupgrade {

class TMajZuzov : public TMajProduct, public TRegisteredProduct<TMajZuzov> {
public:
    explicit TMajZuzov(TDbupgradeApplication& record) : TMajProduct(record, Product()) {}

    // The product in the range: its code, name and the versions this program brings.
    static constexpr TProductDeclaration Declaration{.Code = "REG",
                                                     .Name = "Zavid",
                                                     .MinDbVersion = "01",
                                                     .ProgramVersion = "02.04.00",
                                                     .TargetDbVersion = "06",
                                                     .TestTargetDbVersion = "06",
                                                     .ScriptName = "Régie"};
    static void AddVersionDescriptions(TDbupgradeApplication& record);
    static quint8 InstallIfAbsent(const TRunConnexion& run);

    quint8 RunUpdate() override;
    quint8 UpdateToVersion1();
    quint8 UpdateToVersion2();
    quint8 UpdateToVersion3();
    quint8 UpdateToVersion4();
    quint8 UpdateToVersion5();
    quint8 UpdateToVersion6();

    // Spreads the cash-count text of the slips over the denomination columns.
    quint8 ConvertCashDetail();
    // NUM_BO becomes a five-digit number.
    quint8 ConvertSlipNumbers();

    // The fifteen counts of a cash-count text (1 cent first), or nothing when it does not hold
    // fifteen comma-separated integers.
    static std::optional<std::vector<qlonglong>> ParseCashDetail(const QString& text);
    // The denomination columns, 1 cent first.
    static const QStringList& CashColumns();

private:
    // The product's rights, the administrators' group on every user (older layout only) and
    // the administrators' grants; the result of the three groups.
    quint8 AddRights();
};

} // namespace dbupgrade

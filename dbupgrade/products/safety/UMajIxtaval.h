#pragma once
// The safety-and-prevention product: incidents, actions, meetings and partners, with label
// families and labels (XG_ tables), versions 02 to 06.

#include "UBaseSchema.h"
#include "UMajFrame.h"

#include <QString>
#include <vector>

namespace dbupgrade {

class TMajIxtaval : public TMajProduct, public TRegisteredProduct<TMajIxtaval> {
public:
    explicit TMajIxtaval(TDbupgradeApplication& record) : TMajProduct(record, Product()) {}

    // The product in the range: its code, name and the versions this program brings.
    static constexpr TProductDeclaration Declaration{.Code = "XG",
                                                     .Name = "Sécurité et prévention",
                                                     .MinDbVersion = "02",
                                                     .ProgramVersion = "01.06.00",
                                                     .TargetDbVersion = "06",
                                                     .TestTargetDbVersion = "06"};
    static void AddVersionDescriptions(TDbupgradeApplication& record);
    // A site at version 02.
    static const TBaseSchemaScripts& BaseSchema();
    // The positions 1 to 5 of an action's axes text that hold "1".
    static std::vector<int> AxesOf(const QString& axes);

    quint8 RunUpdate() override;
    quint8 UpdateToVersion3();
    quint8 UpdateToVersion4();
    quint8 UpdateToVersion5();
    quint8 UpdateToVersion6();

private:
    struct TLabel {
        const char* Code;
        const char* Label;
        int Colour;
        int Position;
    };
    // The family (added when absent) and its labels (each added when absent); the label keys in
    // order, 0 for one that could not be written. result takes 2 on a failed insert.
    std::vector<int> AddFamily(const char* code, const char* title,
                               const std::vector<TLabel>& labels, quint8& result);
    // The rights that renaming the reaction right would set on one code, named under the row;
    // 0 when there is none, 2 when some are named or cannot be read.
    quint8 CheckReactionRight(int row);
};

} // namespace dbupgrade

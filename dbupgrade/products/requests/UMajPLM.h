#pragma once
// The citizen-requests product's updater (application code PLM), versions 2 to 10: split dates
// (3), documents, letter templates and rights (4), mobile phone (5), case addresses (6),
// requester quality and signatories (7), rights on every sheet (8), tasks per service (9),
// letter reports (10). The catalogue's target is 11, which no step reaches.

#include "UMajFrame.h"

namespace dbupgrade {

class TMajPLM : public TMajProduct, public TRegisteredProduct<TMajPLM> {
public:
    explicit TMajPLM(TDbupgradeApplication& record) : TMajProduct(record, Product()) {}

    // The product in the range: its code, name and the versions this program brings.
    static constexpr TProductDeclaration Declaration{.Code = "PLM",
                                                     .Name = "Dremont",
                                                     .MinDbVersion = "02",
                                                     .ProgramVersion = "01.11.00",
                                                     .TargetDbVersion = "11",
                                                     .TestTargetDbVersion = "11"};
    static void AddVersionDescriptions(TDbupgradeApplication& record);

    quint8 RunUpdate() override;

    quint8 UpdateToVersion3();
    quint8 UpdateToVersion4();
    quint8 UpdateToVersion5();
    quint8 UpdateToVersion6();
    quint8 UpdateToVersion7();
    quint8 UpdateToVersion8();
    quint8 UpdateToVersion9();
    quint8 UpdateToVersion10();

    // The plain statements of the steps written for Oracle, in the connected kind's form.
    static QString DocumentTableStatement(const TdbType& types);
    static QString LetterTableStatement(const TdbType& types);
    static QString MobilePhoneStatement(const TdbType& types);

private:
    quint8 AddReport(const QString& code, const QString& label, const QString& file,
                     const QString& type);
    void AddRights(std::initializer_list<std::pair<const char*, const char*>> rights);
    quint8 Combine(quint8& result, quint8 value) { return result = CombineResults(result, value); }
};

} // namespace dbupgrade

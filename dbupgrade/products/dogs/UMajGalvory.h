#pragma once
// The dangerous-dogs register: dogs and their owners, addresses, veterinarians, breeds,
// organisations and letters (GALVORY_ tables), versions 04 to 09; the last step moves the
// product to the shared access-rights tables.

#include "UBaseSchema.h"
#include "UMajFrame.h"

#include <QDate>
#include <QString>

namespace dbupgrade {

class TMajGalvory : public TMajProduct, public TRegisteredProduct<TMajGalvory> {
public:
    explicit TMajGalvory(TDbupgradeApplication& record) : TMajProduct(record, Product()) {}

    // The product in the range: its code, name and the versions this program brings.
    static constexpr TProductDeclaration Declaration{.Code = "CHW",
                                                     .Name = "Chiens Dangereux",
                                                     .MinDbVersion = "04",
                                                     .ProgramVersion = "02.01.00",
                                                     .TargetDbVersion = "09",
                                                     .TestTargetDbVersion = "09"};
    static void AddVersionDescriptions(TDbupgradeApplication& record);
    // A site at version 04.
    static const TBaseSchemaScripts& BaseSchema();
    // The vaccination due date of a YYYYMMDD text: twelve months later (29 February gives
    // 28 February); empty when the text holds no date.
    static QString VaccinationDueDate(const QString& vaccinationDate);

    quint8 RunUpdate() override;
    quint8 UpdateToVersion5();
    quint8 UpdateToVersion6();
    quint8 UpdateToVersion7();
    quint8 UpdateToVersion8();
    quint8 UpdateToVersion9();

private:
    struct TReport {
        const char* File;
        const char* Title;
        bool DefaultPrinter;
        int Logo;
        const char* Tray; // as it stands in the statement
        const char* Copies;
        char Type;
        const char* Priority;
        const char* Status;
    };
    // The rows numbered from one key read.
    quint8 AddReports(std::initializer_list<TReport> reports);
    quint8 WriteRightDescriptions(int from, int to);
    quint8 MoveSettings();
    quint8 WriteVaccinationDueDates();
    quint8 SetSites(int site);
    quint8 DropOlderTables();
};

} // namespace dbupgrade

#pragma once
// The administrative-forms product's updater (application code CNI), versions 25 to 36: its
// registration, the version loop that installs the mail product at 27, the three reference-data
// routines (report definitions, labels, parameters) and the steps. The FO_ tables exist before
// 25; the steps only add to them. Every routine gives a step result (0, 1, 2) and binds the
// values it writes.

#include "UMajFrame.h"

#include <QString>
#include <vector>

namespace dbupgrade {

class TMajNerolan : public TMajProduct, public TRegisteredProduct<TMajNerolan> {
public:
    explicit TMajNerolan(TDbupgradeApplication& record) : TMajProduct(record, Product()) {}

    // The product in the range: its code, name and the versions this program brings.
    static constexpr TProductDeclaration Declaration{.Code = "CNI",
                                                     .Name = "Zororedizu Rudozozevazezed",
                                                     .MinDbVersion = "25",
                                                     .ProgramVersion = "04.19.00",
                                                     .TargetDbVersion = "36",
                                                     .TestTargetDbVersion = "36"};
    static void AddVersionDescriptions(TDbupgradeApplication& record);

    quint8 RunUpdate() override;

    quint8 UpdateToVersion26();
    quint8 UpdateToVersion27();
    quint8 UpdateToVersion28();
    quint8 UpdateToVersion29();
    quint8 UpdateToVersion30();
    quint8 UpdateToVersion31();
    quint8 UpdateToVersion32();
    quint8 UpdateToVersion33();
    quint8 UpdateToVersion34();
    quint8 UpdateToVersion35();
    quint8 UpdateToVersion36();

    // A report definition of FO_ETATS, added when no row has the code (in any family).
    quint8 AddReport(const QString& family, const QString& code, const QString& title,
                     const QString& file, const QString& printer, const QString& tray, int copies,
                     const QString& logo, const QString& used, const QString& letter,
                     const QString& kind, const QString& modifiable);
    // The same with the printer, tray, copies and flags every step uses.
    quint8 AddReport(const QString& family, const QString& code, const QString& title,
                     const QString& file, const QString& kind, const QString& letter);
    // A label of FO_LIB, added when the family has no label of that code.
    quint8 AddFamilyLabel(const QString& familyCode, const QString& familyTitle,
                          const QString& labelCode, const QString& label);
    // A parameter of FO_DIV, added when absent (a failure is only a warning).
    quint8 AddParameter(const QString& group, const QString& code, const QString& value);

    // The data package of the mail configuration, beside the program: imported when there, a
    // warning row when it (or the importer) is missing.
    quint8 ImportShippedDataFile(const QString& relativePath);

private:
    quint8 Combine(quint8& result, quint8 value) { return result = CombineResults(result, value); }
    // The older rights whose codes are one code once their blanks go: named under row, 2; else 0.
    quint8 CheckTrimmedRightCodes(int row);
};

// The product's data tables.
namespace nerolan {

struct TText {
    const char* A;
    const char* B;
    const char* C;
};
// Choice texts of 26: type, code, text.
const std::vector<TText>& NationalityChoices26();
// Conversion pairs of 26: old text, type and code of the new text.
const std::vector<TText>& NationalityConversions26();
// Rights of 29: code, label, description.
const std::vector<TText>& OpeningRights29();

struct TDeskItem {
    int Id;
    const char* Caption;
    const char* Resource;
};
const std::vector<TDeskItem>& DeskItems30();
// The content of the administrator's profile of 30, lines joined by CR LF.
QString DeskProfile30();

} // namespace nerolan

} // namespace dbupgrade

#pragma once
// The elections product's updater (application code EP), versions 30 to 39: its registration
// with the online-services product as a dependent, the version loop that installs the mail and
// query-generator products at 30 and the online-services product at 33, the report-definition
// routine, the rule by which the division tables' simulation copies follow their main table,
// and the steps. Values read from the database go back as bound parameters.

#include "UMajFrame.h"
#include "UMajQNT.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace dbupgrade {

class TMajLunaver : public TMajProduct, public TRegisteredProduct<TMajLunaver> {
public:
    explicit TMajLunaver(TDbupgradeApplication& record) : TMajProduct(record, Product()) {}

    // The product in the range: its code, name and the versions this program brings; the
    // dependent is the online-services product at the version this product's programs need (the
    // same in test mode).
    static constexpr TProductDeclaration Declaration{
        .Code = "EP",
        .Name = "Lunaver",
        .MinDbVersion = "30",
        .ProgramVersion = "08.09.00",
        .TargetDbVersion = "39",
        .TestTargetDbVersion = "39",
        .Dependent = {TMajQNT::Declaration.Code, "04.04.00", "06"}};
    static void AddVersionDescriptions(TDbupgradeApplication& record);

    quint8 RunUpdate() override;

    // "08.NN.00" with NN = version - 30.
    static QString StepProgramVersion(int version);

    quint8 UpdateToVersion31();
    quint8 UpdateToVersion32();
    quint8 UpdateToVersion33();
    quint8 UpdateToVersion34();
    quint8 UpdateToVersion35();
    quint8 UpdateToVersion36();
    quint8 UpdateToVersion37();
    quint8 UpdateToVersion38();
    quint8 UpdateToVersion39();

    // The young electors of an automatic registration moved to motif 107 (37). An elector whose
    // dates do not read as dd/mm/yyyy is skipped with a warning.
    quint8 ReclassifyAutomaticRegistrations(int headingRow);
    // The key of MODELE_C on the commune and the change type (37): an empty change type gets
    // that of the C files; rows the new key cannot hold keep the old key and stop the step.
    quint8 ReplaceModelCKey();
    // Whether an elector born and registered at these dates (dd/mm/yyyy) is reclassified; false
    // with ok false when a month or year is not digits.
    static bool Reclassified(const QString& birth, const QString& registration, bool& ok);
    // Fields 138 and 139 placed in the prefecture export, all or nothing.
    quint8 AddMissingExportFields();

    // A usage name that differs from the married name goes into it ("married (usage)") with its
    // phonetic key; the usage columns are cleared. Electors, then third parties.
    quint8 MergeUsageNames(int headingRow);
    // The upper-case names rewritten without accented capitals, for the persons that need it.
    quint8 FoldUpperNames(int headingRow);
    // The 27 accented capitals replaced by their plain letters; everything else kept.
    static QString RemoveAccents(const QString& text);
    // The phonetic key of a name (empty when none can be computed).
    static QString PhoneticKey(const QString& name);

    quint8 AddReport(const QString& family, const QString& code, const QString& title,
                     const QString& file, const QString& printer, const QString& tray, int copies,
                     const QString& logo, const QString& used, const QString& editionType,
                     const QString& type, const QString& modifiable);
    // The values every step passes: default printer and tray, one copy, edition type 1, type
    // ELECTION, modifiable.
    quint8 AddReport(const QString& family, const QString& code, const QString& title,
                     const QString& file, const QString& logo);

    // The simulation numbers of SIMU, in the order returned; false (with the two detail lines
    // under the row) when they could not be read. Numbers that are not positive integers are
    // left out with a detail line: a copy's name is built from them.
    bool Simulations(int row, std::vector<int>& numbers);
    // The operation on the table, then on its copy for each simulation (table + number).
    quint8 ForTableAndCopies(int row, const QString& table,
                             const std::function<quint8(const QString&)>& operation);

    // The grant of EP_0001 turned around for every group of the older layout, once: a site where
    // it already ran (its marker row in EP_DIV) keeps its grants.
    quint8 InvertSupplementaryListsRight();

    // The third parties' elector key copied from their elector, in the form the kind runs.
    static QString ThirdPartyKeyStatement(int kind);

private:
    quint8 Combine(quint8& result, quint8 value) { return result = CombineResults(result, value); }
    quint8 Step31Rights();
    quint8 pending_ = 0; // result of the install that precedes the next step
};

namespace lunaver {

struct TRight {
    const char* Code;
    const char* Label;
    const char* Description;
};
const std::vector<TRight>& NewRights31();
// The 79 relabelled rights of 31 in order (code, label).
const std::vector<TRight>& Relabels31();
// The 158 described rights of 31 in order (code, description).
const std::vector<TRight>& Descriptions31();
const std::vector<TRight>& Rights34();

struct TExportField {
    int Id;
    const char* Label;
    int Kind;
    int Position;
    int Selected;
};
const std::vector<TExportField>& ExportFields32();

struct TDeskItem {
    int Id;
    const char* Caption;
    const char* Resource;
};
const std::vector<TDeskItem>& DeskItems34();
QString DeskProfile34();

} // namespace lunaver

} // namespace dbupgrade

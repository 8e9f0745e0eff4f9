#pragma once
// The census product's updater (application code RC), versions 11 to 22: the site key on every
// table (12), variable-width texts (13), clean-ups (14), attached files (15), tool rights (16,
// 17), request origin and flags (18, after the online-services product is reinstalled), longer
// civil-status logins and single blanks in city names (19), case files from the online requests
// (20), the journal, districts and sections of streets, desk, views and reference data (21),
// schooling and activity (22).

#include "UMajFrame.h"
#include "UMajQNT.h"

#include <QStringList>
#include <QVariantList>
#include <utility>
#include <vector>

namespace dbupgrade {

class TMajMarvost : public TMajProduct, public TRegisteredProduct<TMajMarvost> {
public:
    explicit TMajMarvost(TDbupgradeApplication& record) : TMajProduct(record, Product()) {}

    // The product in the range: its code, name and the versions this program brings; the
    // dependent is the online-services product at the version the census programs need (same in
    // test mode).
    static constexpr TProductDeclaration Declaration{
        .Code = "RC",
        .Name = "Marvost",
        .MinDbVersion = "11",
        .ProgramVersion = "04.04.01",
        .TargetDbVersion = "22",
        .TestTargetDbVersion = "22",
        .Dependent = {TMajQNT::Declaration.Code, "06.01.00", "09"}};
    static void AddVersionDescriptions(TDbupgradeApplication& record);

    quint8 RunUpdate() override;

    quint8 UpdateToVersion12();
    quint8 UpdateToVersion13();
    quint8 UpdateToVersion14();
    quint8 UpdateToVersion15();
    quint8 UpdateToVersion16();
    quint8 UpdateToVersion17();
    quint8 UpdateToVersion18();
    quint8 UpdateToVersion19();
    quint8 UpdateToVersion20();
    quint8 UpdateToVersion21();
    quint8 UpdateToVersion22();

    // The text columns that the step to 13 redefines: per table, in order, each column with its
    // width, and the columns whose trailing blanks are trimmed after the table's changes.
    struct TWidths {
        const char* Table;
        std::vector<std::pair<const char*, int>> Columns;
        std::vector<const char*> Trims;
    };
    static const std::vector<TWidths>& Step13Widths();
    // Gives each further record of a shared number a new number of its own. Together (on
    // PostgreSQL) the new numbers come from one read and the updates go in one batch a
    // statement; else one read of the next number and one update a record.
    quint8 SplitSharedKeys(bool together = true);

private:
    // A constraint drop whose outcome the step does not look at; SQLite drops it by a rebuild.
    void DropConstraintQuietly(const QString& table, const QString& name);
    void SetOwnVersion(int n);
    quint8 AddToolRights();
    // Turns every run of blanks of a city-name column into one blank.
    quint8 SingleBlanks(const QString& column, const QString& caption);
    quint8 FillNewColumns();
    quint8 RequestCaseFiles(int& listed);
    quint8 ExportCaseFiles(int listed);
    quint8 StreetKeys();
    quint8 CreateDesk();
    quint8 CreateViews();
    quint8 JournalApplication();
    quint8 NationalityLabels();
    quint8 DefaultOptions();
    // A general follow-up case file for every record still without one, 1000 keys at a time.
    quint8 FollowUpCaseFiles();
    quint8 FollowUpCaseFilesAtOnce(int row);
    // On PostgreSQL, the case files' link to the records off while many files go in, and made
    // again after, checked by one join: each file's check by a query of its own may not use the
    // records' key (an index built since rows were updated is kept from a transaction as long as
    // an older one runs on the server) and would then read every record. Off: true when taken
    // off; false with the detail lines under the row when the statement fails.
    bool RecordLinkOff(int row, bool& off);
    bool RecordLinkOn(int row, bool off);
    // Gives every old key its new one through keys above all of them, so that no key is taken
    // twice on the way; pairs of (new, old) keys.
    bool Renumber(const QString& table, const QString& column,
                  const std::vector<std::pair<qlonglong, qlonglong>>& keys);
    // The messages, their statuses and addresses renumbered together; pairs of (new, old) keys.
    bool RenumberMessages(const std::vector<std::pair<qlonglong, qlonglong>>& keys);
    // RM_FICHIERS' case file of each record: (new, old) pairs.
    bool LinkFiles(const std::vector<std::pair<qlonglong, qlonglong>>& keys);
    // The rows of a read; on failure the detail lines under the row and false.
    bool ReadRows(int row, const QString& sql, int columns, std::vector<QVariantList>& rows);
    quint8 Combine(quint8& result, quint8 value) { return result = CombineResults(result, value); }
};

} // namespace dbupgrade

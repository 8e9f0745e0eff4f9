#pragma once
// The municipal-police product's updater (application code GPM): its registration with the
// version descriptions, the version loop with the target stop, the routines that several steps
// share (general-information rows, labels, equipment groups and types, check columns, the two
// refusal checks) and the version steps from 44. Every routine gives a step result (0, 1, 2)
// and never raises for a database error; values read from the database go back as bound
// parameters.

#include "UMajFrame.h"
#include "URunConnexion.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace dbupgrade {

class TMajHolmira : public TMajProduct, public TRegisteredProduct<TMajHolmira> {
public:
    explicit TMajHolmira(TDbupgradeApplication& record) : TMajProduct(record, Product()) {}

    // The product in the range: its code, name and the versions this program brings.
    static constexpr TProductDeclaration Declaration{.Code = "GPM",
                                                     .Name = "Holmira",
                                                     .MinDbVersion = "44",
                                                     .ProgramVersion = "05.08.00",
                                                     .TargetDbVersion = "54",
                                                     .TestTargetDbVersion = "54"};
    static void AddVersionDescriptions(TDbupgradeApplication& record);

    quint8 RunUpdate() override;
    // The toolkit's details of a failed statement, then the database's own message.
    static void AddErrorDetails(int row);

    // The program version that the step to a version records ("" for a version without step).
    static QString StepProgramVersion(int version);

    quint8 UpdateToVersion45();
    quint8 UpdateToVersion46();
    quint8 UpdateToVersion47();
    quint8 UpdateToVersion48();
    quint8 UpdateToVersion49();
    quint8 UpdateToVersion50();
    quint8 UpdateToVersion51();
    quint8 UpdateToVersion52();
    quint8 UpdateToVersion53();
    quint8 UpdateToVersion54();
    // Seconds that the last step to 53 spent on its text columns (read by the benchmark).
    double TextColumnsSeconds53 = 0;

    // ---- shared routines ----
    quint8 SaveGeneralInfo(const QVariant& rubrique, const QVariant& annee,
                           const QVariant& derEnreg, const QVariant& type, const QVariant& numero);
    struct TGeneralInfo {
        QVariant Rubrique, Annee, DerEnreg, Type, Numero;
    };
    // SaveGeneralInfo for each, in order, with the same rows and result: the rows already there
    // read in one query and the writes sent together.
    quint8 SaveGeneralInfos(const std::vector<TGeneralInfo>& infos);
    static int FindLabelId(const TRunConnexion& run, const QString& type, const QString& code);
    quint8 AddOrUpdateLabelWithId(const QVariant& type, const QVariant& code, const QVariant& text,
                                  const QVariant& pos, const QVariant& active, const QVariant& sys,
                                  const QVariant& colour, const QVariant& compl_, int& id);
    quint8 AddOrUpdateLabel(const QVariant& type, const QVariant& code, const QVariant& text,
                            const QVariant& pos, const QVariant& active, const QVariant& sys,
                            const QVariant& colour, const QVariant& compl_);
    struct TLabelValues {
        QVariant Type, Code, Text, Pos, Active, Sys, Colour, Compl;
    };
    // AddOrUpdateLabel for each, in order, with the same rows, keys and results: the labels
    // already there read in one query and the writes sent together.
    quint8 AddOrUpdateLabels(const std::vector<TLabelValues>& labels);
    quint8 AddLabelWithUniqueCode(const QVariant& type, const QVariant& code, const QVariant& text,
                                  const QVariant& pos, const QVariant& active, const QVariant& sys,
                                  const QVariant& colour, const QVariant& compl_, int& id);
    quint8 AddOrUpdateChildLabelWithId(int parentId, const QString& type, const QString& code,
                                       const QVariant& text, const QVariant& pos,
                                       const QVariant& active, const QVariant& sys,
                                       const QVariant& colour, const QVariant& compl_, int hCode,
                                       int& id);
    quint8 AddOrUpdateChildLabel(int parentId, const QString& type, const QString& code,
                                 const QVariant& text, const QVariant& pos, const QVariant& active,
                                 const QVariant& sys, const QVariant& colour,
                                 const QVariant& compl_, int hCode);
    quint8 AddChildLabelWithUniqueCode(int parentId, const QString& type, const QString& code,
                                       const QVariant& text, const QVariant& pos,
                                       const QVariant& active, const QVariant& sys,
                                       const QVariant& colour, const QVariant& compl_, int hCode,
                                       int& id);
    quint8 SaveEquipmentGroup(const QString& groupName, int& groupId);
    quint8 SaveEquipmentFamily(int groupId, const QString& familyName);
    quint8 AddCheckColumns(const QString& table, const QString& prefix);
    quint8 StopOnHiddenColumns();
    quint8 StopOnAccessDatabase();

    // ---- step 45 and 46: person keys ----
    // The registration numbers of a list as the conversion reads them: from the first item (the
    // second when the list starts with the separator) up to the first empty item; items that are
    // not a number above 0 are left out.
    static std::vector<qlonglong> ListRegistrationNumbers(const QString& list, QChar separator);
    // The keys of the staff members of a list, joined by the separator; false when a lookup
    // could not be run.
    bool ConvertPersonList(const QString& list, QChar separator, QString& keys);
    // The same with the keys of the numbers already looked up (filled as it goes).
    bool ConvertPersonList(const QString& list, QChar separator, QString& keys,
                           std::map<qlonglong, QStringList>& known);
    // The keys of the numbers not yet known, as ConvertPersonList looks each up, added to known
    // by one read per group of numbers on SQLite and PostgreSQL; false, leaving the numbers of a
    // group to their own lookups, when its read fails or elsewhere.
    bool LookUpRegistrationNumbers(const std::set<qlonglong>& numbers,
                                   std::map<qlonglong, QStringList>& known);
    // On PostgreSQL, the staff keys of 45 of each table with several of them set by one
    // statement: the table.column names so set (a refused table's are left out).
    std::set<QString> SetPersonKeysTogether();

    // ---- step 49 ----
    quint8 LinkBalanceDockets(int headingRow);
    quint8 SetFineStampTariffTypes();
    // The tariff type of a fine stamp's class and price by the rules of 49 (0 when none).
    static int TariffType(int fineClass, int price);
    // The continuation merge of 48 for the connected kind: "Update GPM_BS set <col> = ...".
    QString ContinuationMergeStatement(const QString& column, const QString& continuation) const;
    // ---- steps 50 to 52 ----
    // The link table between a module's records and the geocoded objects, with its keys and
    // indexes; 0 without touching anything when a name is empty or the table exists. The link
    // column takes the key's type (a number of 15 digits unless given).
    quint8 CreateObjectXYTable(const QString& word, const QString& table, const QString& key,
                               const QString& keyType = {});
    // The land sections' table name as the connected kind writes it.
    static QString SectionTableName(ado::TTypeBase kind);
    struct TVehicleCopy {
        QString Owner;
        QString Key;
        QString Target;
        QStringList Sources; // the first three decide whether an entry holds a vehicle
        QStringList Targets;
    };
    // Copies the vehicles of an owner table into its vehicle list (order 1), entries already
    // listed left out; nothing when the result is already 2.
    quint8 CopyVehicles(int heading, const TVehicleCopy& copy, quint8& result);

    // ---- step 53 ----
    // The text columns of 53 made variable-length, one table at a time, then trimmed; the
    // result combined into the step's.
    quint8 ConvertTextColumns53(quint8& result);
    // The new tables of 53 (activity reports, hashed registrations), the fines' extension
    // table and the new columns, keys and indexes; the site keys of the found objects moved to
    // the shared sites.
    quint8 AddTablesAndColumns53(quint8& result);
    // The rights of the old scheduling program kept as GPM_2... rights (descriptions prefixed),
    // granted to the administrators; its grants removed.
    quint8 ConvertSchedulingRights53(int heading, quint8& result);
    // The departments' table (or the view of an earlier run) replaced by a view over the
    // product's departments, then the pause that lets the view settle.
    quint8 ReplaceDepartByView53(quint8& result);
    quint8 UpdateDesk53(quint8& result);
    // The dashboard rights (when GPM has an application key), right 0305 of the rights
    // program, the last rights of the old scheduling program and the program itself removed.
    quint8 AddDashboardRights53(quint8& result);
    // The label types of 53 (themes with their sub-themes, classes, categories, street kinds
    // and the exchanged code lists), the verbalisation devices; nothing when result is 2.
    quint8 AddLabels53(int heading, quint8& result);
    // Sets the column of the listed NATINF codes (every code still null when the list is
    // empty) to the key of the label found by type, text and parent text; 0 when not found.
    quint8 LinkNatinfCodes(const QString& type, const QString& parent, const QString& codes,
                           const QString& column, const QString& label);

    // The NATINF group of 53: the upgrade script, then the classification entries in order.
    quint8 UpgradeNatinf53(int heading, quint8& result);
    // The rights conversion gives each user the first site: a site without any settings row
    // gets one, so that its users are carried into the new tables and can still log in.
    quint8 EnsureSiteForUsers53(int heading, quint8& result);

    // ---- the scheduling conversion of 53 ----
    // Entries "key=value" searched by key: the first entry of a key wins, an absent key gives
    // an empty value.
    struct TKeyMap {
        std::vector<std::pair<QString, QString>> Entries;
        // The places of each key's entries: a map holds one entry per agent or type, and each
        // task looks its own up.
        QHash<QString, QList<qsizetype>> Places;
        void Add(const QString& key, const QString& value) {
            Places[key].append(qsizetype(Entries.size()));
            Entries.emplace_back(key, value);
        }
        // Every entry of the key given the value (a new entry when there is none).
        void Set(const QString& key, const QString& value);
        QString Value(const QString& key) const;
        int Count() const { return int(Entries.size()); }
    };
    // The agent match with the start dates over every agent (empty agent), or on the name
    // alone for one agent (its key as the parameter pParam0).
    static QString AgentMatchQuery(ado::TTypeBase kind, bool oneAgent);
    // The same matches on SQLite and PostgreSQL, with or without the start dates, for every
    // agent at once: each name is put in its compared form once, and the engine looks each one
    // up instead of comparing every pair of names.
    static QString AgentMatchByKeysQuery(ado::TTypeBase kind, bool withDates);
    // A filter's list of types and type groups, or of agents and agent groups, with every item
    // found in the maps replaced by its new key; items not found kept as they were, or, with a
    // list for them, left out and listed there: an old key kept as it was would read as another
    // record's key.
    static QString RewriteTypeItems(const QString& list, const TKeyMap& groups,
                                    const TKeyMap& types, QStringList* dropped = nullptr);
    static QString RewritePersonItems(const QString& list, const TKeyMap& services,
                                      const TKeyMap& agents, QStringList* dropped = nullptr);
    // A staff record for an agent of the old program that has none (name cut into family
    // name and first name, start date); its key, or 0 when it could not be written.
    qlonglong AddStaffForAgent(const QString& name, const QString& start);
    // The tasks, types, groups and filters of the old scheduling program pointed at the staff
    // and the labels, every match and doubt written to the log file; its old tables renamed.
    quint8 ConvertScheduling53(int heading, quint8& result);

    // ---- step 54 ----
    // The renaming of the rights taken over from the old scheduling program.
    QString RenameSchedulingRightsSql(int applicationId) const;
    quint8 CopyExportHistory54(quint8& result);
    // The values that the columns 54 narrows could not hold, each named (table, key, value)
    // under a row of its own; 2 when there is one, so that nothing is changed.
    quint8 CheckNarrowedColumns54();

    // The refusal texts of the two checks (CR LF separated lines).
    static QString HiddenColumnsText();
    static QString AccessDatabaseText();

private:
    // The lookup of a label's or group's row run with errors not shown, under a savepoint.
    static bool RunQuiet(TRequete& q);
    quint8 LabelStatement(int row, bool insert, int key, const QVariant& type, const QVariant& code,
                          const QVariant& text, const QVariant& pos, const QVariant& active,
                          const QVariant& sys, const QVariant& colour, const QVariant& compl_);
    quint8 SetLabelParent(int key, int parentId, int hCode);
    // The codes of one label type, read once for a pass adding many labels of it: each
    // label's lookup would read the whole label table, which grows with each one added.
    struct TLabelCodes {
        QString Type;
        std::set<QString> Codes;
    };
    std::optional<TLabelCodes> labelCodes_;
    // Keeps the codes of the type until ForgetLabelCodes; false (none kept) where texts do not
    // compare exactly, in script-only mode (the labels are not written) or when the read fails.
    bool KeepLabelCodes(const QString& type);
    void ForgetLabelCodes() { labelCodes_.reset(); }
    bool LabelCodeTaken(const QString& type, const QString& code);
    quint8 Combine(quint8& result, quint8 value) { return result = CombineResults(result, value); }
    quint8 AddStep46Rights();
    quint8 AddStep47Tables();
    quint8 AddStep47Desk();
    quint8 AddStep47Rights();
    quint8 UpdateInvolvedStaff46();
    // Rights written in order, then (when asked) granted to the GPM_ADMIN groups in order.
    quint8 AddRightsGranted(const std::vector<std::array<const char*, 3>>& rights, bool grant);
    quint8 AllowNulls(const QString& table, const QString& column, const QString& type);
};

// The product's data tables (right texts, desk items and profiles).
namespace holmira {

struct TRightText {
    QString Code;
    QString Label;        // empty where the step sets no label
    QVariant Description; // null where the right has none
};

// The 439 right descriptions of 46, in the order they are applied.
const std::vector<TRightText>& RightDescriptions46();
// The 298 harmonised rights of 47 in increasing code order (GPM_0950 included, last).
const std::vector<TRightText>& HarmonisedRights47();

struct TDeskItem {
    int Id;
    const char* Caption;
    const char* Resource;
};
const std::vector<TDeskItem>& DeskItems47();

struct TDeskProfile {
    int Id;
    const char* Caption;
    std::vector<const char*> Categories;
};
const std::vector<TDeskProfile>& DeskProfiles47();
// The three profiles that 53 rewrites (the dashboard item among their tasks).
const std::vector<TDeskProfile>& DeskProfiles53();
// "IconSize=3" and the categories, joined by CR LF, no line break at the end.
QString ProfileContent(const TDeskProfile& profile);

// The 28 cancellation rights of 51 (cancel, withdraw a cancellation), in order.
const std::vector<std::array<const char*, 3>>& CancellationRights51();

// The text columns that 53 makes variable-length, table by table, with their sizes.
struct TTextColumns {
    const char* Table;
    std::vector<std::pair<const char*, int>> Columns;
};
const std::vector<TTextColumns>& TextColumns53();
// Whether a text column of 53 holds a date or a time (DT_DEB, HR_FIN, DATE_PV, HEURE, M_DATE,
// C_DTNAISS...): those lose the blanks on both sides, the other columns only their padding.
bool HoldsDateOrTime(const QString& column);

// One classification entry of the NATINF codes: label type, parent theme (empty when none),
// codes (comma-separated, no blanks), column and label.
struct TNatinfClass {
    const char* Type;
    const char* Parent;
    const char* Codes;
    const char* Column;
    const char* Label;
};
const std::vector<TNatinfClass>& NatinfClassification53();

// The obsolete rights that the clean-up of 47 removes.
const QStringList& ObsoleteRights47();

} // namespace holmira

} // namespace dbupgrade

#pragma once
// The updater of the civil-status product's database (application code EC): registration with
// its version descriptions and its dependent online-services product, the version loop from
// version 19, the version steps this program holds (20 to 25), the key-table refresh and the
// data repairs that a later step calls.

#include "UMaj.h"
#include "UMajRegistry.h"
#include "UStepTransaction.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <type_traits>

namespace dbupgrade {

class TApplications;
class TDbupgradeApplication;

namespace jorvanev4 {
// The product in the range: its code, name and the versions this program brings, and the
// online-services product at the version the civil-status programs need.
inline constexpr TProductDeclaration Declaration{.Code = "EC",
                                                 .Name = "Jorvane",
                                                 .MinDbVersion = "19",
                                                 .ProgramVersion = "04.39.00",
                                                 .TargetDbVersion = "41",
                                                 .TestTargetDbVersion = "41",
                                                 .Dependent = {"QNT", "06.00.00", "08"}};
inline const QString ProductName = QString::fromUtf8(Declaration.Name);
inline const QString ApplicationCode = QString::fromUtf8(Declaration.Code);
inline const QString MinDbVersion = QString::fromUtf8(Declaration.MinDbVersion);
inline const QString ProgramVersion = QString::fromUtf8(Declaration.ProgramVersion);
inline const QString TargetDbVersion = QString::fromUtf8(Declaration.TargetDbVersion);
inline const QString TestTargetDbVersion = QString::fromUtf8(Declaration.TestTargetDbVersion);
inline const QString DependentCode = QString::fromUtf8(Declaration.Dependent.Code);

// The result of a step from 31 on: guarded operations (or groups, tested once before the group)
// run while it is not 2, regardless ones always; both are combined. An ignored operation is
// simply called without its result being added.
class TStepResult {
public:
    quint8 Value = 0;
    bool Open() const { return Value != 2; }
    quint8 Add(quint8 r) {
        Value = TMaj::CombineResults(Value, r);
        return r;
    }
    template <class F> void Guarded(F&& f) {
        if (Open())
            run(f);
    }
    template <class F> void Regardless(F&& f) { run(f); }

private:
    template <class F> void run(F& f) {
        if constexpr (std::is_void_v<decltype(f())>)
            f();
        else
            Add(f());
    }
};

// A transaction of its own, or a savepoint when the step already runs in one; rolled back when
// left open. Nothing in script-only mode.
class TTransaction : public TStepTransaction {
public:
    explicit TTransaction(const TRunConnexion& run)
        : TStepTransaction(run, QStringLiteral("ec_tx_")) {}
};
} // namespace jorvanev4

class TMajJorvaneV4 : public TMaj {
public:
    explicit TMajJorvaneV4(TDbupgradeApplication& application);
    ~TMajJorvaneV4() override;

    static constexpr const TProductDeclaration& Declaration = jorvanev4::Declaration;
    static void RegisterApplication(TApplications& applications);
    static void AddVersionDescriptions(TDbupgradeApplication& application);
    static void RegisterClass();

    quint8 RunUpdate() override;

    // "04." + (n - 2) on two digits + ".00".
    static QString StepProgramVersion(int n);
    // Whether this program holds the step to version n.
    static bool HasStep(int n);
    // The step to version n (20 to 41); a step this program does not hold ends the loop on a
    // warning row, recording nothing.
    quint8 UpdateToVersion(int n);
    // The warning row of a step this program does not hold.
    quint8 MissingStep(int n);

    quint8 UpdateToVersion20();
    quint8 UpdateToVersion21();
    quint8 UpdateToVersion22();
    quint8 UpdateToVersion23();
    quint8 UpdateToVersion24();
    quint8 UpdateToVersion25();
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
    quint8 UpdateToVersion37();
    quint8 UpdateToVersion38();
    quint8 UpdateToVersion39();
    quint8 UpdateToVersion40();
    quint8 UpdateToVersion41();

    // ---- version 21 ----
    quint8 SetActTypeEcdCode(const QString& actTypeCode, const QString& ecdCode);
    quint8 SetSubTypeEcdCode(const QString& actTypeCode, const QString& subTypeCode,
                             const QString& ecdCode);
    // The five register rights of each (code, label) in order, read and written together.
    quint8 AddRightsPerRegister(const std::vector<std::pair<const char*, const char*>>& rights);
    quint8 AddVersion21MentionSubTypes();
    quint8 CreateVersion21Views();
    quint8 AddVersion21Editions();
    quint8 AddFugitiveDocuments();
    quint8 AddMentionCreationEditions();

    // The columns of the tracking views and their SELECT texts, for the connected kind.
    static QStringList TrackingViewColumns();
    static QString GetBirthNoticeViewSql(ado::TTypeBase kind);
    static QString GetRecognitionNoticeViewSql(ado::TTypeBase kind);
    static QString GetMarriageNoticeViewSql(ado::TTypeBase kind);
    static QString GetDeathNoticeViewSql(ado::TTypeBase kind);
    static QString GetCopyRequestViewSql(ado::TTypeBase kind);
    static QString GetEcdViewSql21(ado::TTypeBase kind);
    static QString GetEcdViewSql23(ado::TTypeBase kind);
    static TView EcdView23(ado::TTypeBase kind); // V_ECD with the reception date and agent
    // V_INSEE over the bulletin tables of the version (six at 21, seven from 24).
    static TView InseeView(ado::TTypeBase kind, bool withDiscoveryReports);
    // Drops a view: on Access always (a failure counts as success), elsewhere only when the
    // cached table list holds it (a failure is a warning).
    quint8 DropViewIfPresent(const QString& name);
    // The RTF template of a mention sub-type (code-page 1252, as the mention editor stores it).
    static QString MentionTemplate(const QString& subTypeCode);

    // ---- version 25 ----
    quint8 ConvertMarriageOpponents();

    // ---- version 26 ----
    // A court label without its leading "par jugement"/"près le" words and its trailing link.
    static QString NormalizeCourtLabel(const QString& label);
    quint8 NormalizeCourtLabels();
    quint8 ReviseMentionSubTypes();
    // The IGEC number of a mention code, empty for a code the revision does not list.
    static QString MentionIgecCode(const QString& code);
    // The revised template of a code, empty when the code keeps the template it has.
    static QString RevisedMentionTemplate(const QString& code);
    static QString PacsAnnulmentTemplate();
    static QString GetCopyExtractViewSql26(ado::TTypeBase kind);
    static QString GetNoticeTrackingViewSql26(ado::TTypeBase kind);
    static TView CopyExtractView26(ado::TTypeBase kind);
    static TView EcdView26(ado::TTypeBase kind);
    // An RTF mention template from alternating wording and placeholder parts.
    static QString MentionRtf(const QStringList& parts);

    // ---- version 27 ----
    static void FillStreetTypes(QStringList& list);
    // The specific-edition value of an edition code, empty when the code gets none.
    static QString EditionSpecific(const QString& code);
    quint8 GetHistoINSEE_27();
    quint8 ConvertStreetTypeColumn(const QStringList& list, const QString& table,
                                   const QString& newColumn, const QString& oldColumn);
    quint8 ConvertMentionStreetTypes(const QStringList& list);
    quint8 AddStreetTypeLabels(const QStringList& list);
    quint8 SetEditionSpecifics();
    static QString GetSitesViewSql();
    static TView SitesView();

    // ---- versions 28 to 30 ----
    // The five edition renamings, in order, for a kind.
    static QStringList SpouseEditionRenamings(ado::TTypeBase kind);
    quint8 RenameSpouseEditions();
    static QString GetCopyExtractViewSql29(ado::TTypeBase kind);
    static TView CopyExtractView29(ado::TTypeBase kind);
    quint8 AddFamilyBookEditions(const QString& file, const QString& general, bool attach,
                                 const QString& model, const QString& marriage,
                                 const QString& birth);
    static QString GetNoticeTrackingViewSql(ado::TTypeBase kind);
    static TView EcdView30(ado::TTypeBase kind);
    quint8 FillSiteHistory();

    // ---- version 31 ----
    // The document wordings as labels: parameter key, label code, text, order.
    struct TDocumentLabel {
        const char* Key;
        const char* Code;
        const char* Text;
        int Order;
    };
    static const std::vector<TDocumentLabel>& DocumentLabels();
    quint8 MoveDocumentLabels();
    quint8 UpdateEditionConditions();
    // Renames right 0539; a base without it gets a warning (it is optional there).
    quint8 RenameEcdCheckRight();
    // A right's new label: a base without the right gets a warning, a script the statement.
    quint8 RenameRightOfStep(const QString& code, const QString& name);
    // RenameRightOfStep for each (code, name) in order, with the same rows and reports; on
    // PostgreSQL under the step's transaction the codes are read once and the names set in one
    // batch.
    quint8 RenameRightsOfStep(const std::vector<std::pair<QString, QString>>& rights);

    // ---- version 32 ----
    static QString GetTownsViewSql(ado::TTypeBase kind);
    static TView TownsView(ado::TTypeBase kind);
    // The code of a label without one: its first 20 characters without accents, in capitals,
    // blanks as "_", then its key.
    static QString LabelCode(const QString& label, int id);
    quint8 SetPartialActTypesOrder();
    quint8 AddMissingLabelCodes();
    // The commune list before the view: a view dropped as a view, a table (SQLite, PostgreSQL)
    // as a table; a failure is a warning.
    quint8 DropOldTownList();

    // ---- version 33 ----
    // The mention templates T1 to T6 of the change of first names and mutual-consent divorce.
    static QString FirstNameChangeTemplate(int n);
    static QString GetDeathCertificateViewSql(ado::TTypeBase kind);
    static TView DeathCertificateView(ado::TTypeBase kind);
    static QStringList BirthSearchViewColumns();
    static QString GetBirthSearchViewSql(ado::TTypeBase kind);
    static TView BirthSearchView(ado::TTypeBase kind);
    static QString GetBirthActViewSql(ado::TTypeBase kind); // Access only
    static TView BirthActView(ado::TTypeBase kind);
    static QString GetEcdViewSql(ado::TTypeBase kind);
    static TView EcdView33(ado::TTypeBase kind);
    quint8 AddFirstNameChangeActTypes();
    quint8 AddFirstNameChangeLabels();
    quint8 AddFirstNameChangeScenarios();
    // Whole years between a yyyymmdd birth date and today (days / 365.25, truncated); an empty
    // date counts from 30 December 1899.
    static int AgeInYears(const QString& birth, const QDate& today);
    struct TFirstNameChangeKind {
        QString Code;
        int PersonType;
        int Consent;
    };
    static TFirstNameChangeKind FirstNameChangeKind(int age);
    // Today for the age rule; the current date when empty.
    std::function<QDate()> Clock;
    quint8 ConvertPartialFirstNameChangeActs();
    static QString NotaryReferencesSql(ado::TTypeBase kind);
    quint8 FillNotaryReferences();
    // The five document blocks, each guarded by the step's result.
    quint8 AddFirstNameChangeDocuments(jorvanev4::TStepResult& r);
    // The birth-project rights by block: the act rights, then four blocks added before granted.
    static const std::vector<std::vector<std::pair<QString, QString>>>& BirthProjectRights();
    static QString DeskProfile33();

    // ---- version 34 ----
    // The templates of the eight mention sub-types the step rewrites, by sub-type code.
    static QString Version34Template(const QString& code);
    // The templates of the ten name-concordance mention sub-types, by sub-type code.
    static QString NameConcordanceTemplate(const QString& code);
    static QStringList PacsSearchViewColumns();
    static QString GetPacsViewSql(ado::TTypeBase kind);
    static QString GetPacsNoticeViewSql(ado::TTypeBase kind);
    static TView PacsSearchView(ado::TTypeBase kind);
    static TView PacsNoticeView(ado::TTypeBase kind);
    static TView PacsBaseView(); // Access only
    static TView InseeView34(ado::TTypeBase kind);
    // The catalogue query of the foreign keys without index (Oracle, SQL Server; else empty)
    // and the name of the index a candidate gets.
    static QString ForeignKeyIndexCatalogSql(ado::TTypeBase kind);
    static QString ForeignKeyIndexName(ado::TTypeBase kind, const QString& constraint,
                                       const QString& table, const QString& column);
    quint8 AddMissingForeignKeyIndexes();
    quint8 AddPacsActTypes();
    quint8 AddPacsLabels();
    quint8 AddPacsRegisters2017();
    quint8 AddNameConcordanceMentions();
    quint8 AddNameConcordanceDocuments();
    // The document codes of a block in creation order: 0 civil unions, 1 first-name notices,
    // 2 name concordance.
    static std::vector<QString> Version34DocumentCodes(int block);
    quint8 AddPacsDocuments(jorvanev4::TStepResult& r);
    quint8 AddFirstNameNotices(jorvanev4::TStepResult& r);
    quint8 AddNameConcordanceDocumentBlock(jorvanev4::TStepResult& r);
    static const std::vector<std::pair<QString, QString>>& PacsRights();
    static QString DeskProfile34(int id);

    // ---- version 35 ----
    static QStringList EcdRequestViewColumns();
    // The SELECT of the request view of a type (VAN, VAM, VAD, AUTRES), or without a type the
    // union V_ECD of the four.
    static QString GetEcdRequestViewSql(ado::TTypeBase kind, const QString& type);
    static TView EcdRequestView(ado::TTypeBase kind, const QString& type);
    // The statement that links a partner's civil-union notices to their receiving body.
    static QString PacsNoticeBodySql(ado::TTypeBase kind, int partner);
    quint8 AddComedecRequestReasons();
    static QString DeskProfile35(int id);
    static QStringList ViewsAsideStatements(const QString& table, const QString& column);
    quint8 ModifyColumnTypeUnderViews(const QString& table, const QString& column,
                                      const QString& type);

    // ---- version 36 ----
    static QStringList CopyTrackingViewColumns();
    QString GetCopyTrackingViewSql();
    QString GetRecognitionSearchViewSql();
    static QString DeskProfile36();
    static QString OppositionLiftTemplate();
    quint8 AddRecognitionProjectActTypes();
    quint8 AddRecognitionProjectDocuments();
    quint8 WidenFirstNameColumns();

    // ---- key table and the repairs of a later step ----
    quint8 RefreshKeyTable();
    static const std::vector<std::pair<const char*, const char*>>& KeyTablePairs();
    quint8 MoveNoticeMentions();
    quint8 SetNoticeResponseStatus();
    quint8 SelectTrackedMentions();
    quint8 NumberActHistory();
    quint8 LinkMentionsToHistory();
    quint8 ResetLabelSites();
    quint8 FillMissingEventPlaces(const QString& place, int communeId);
    // The statements that number the history rows on the connected kind.
    static QStringList HistoryNumberingStatements(ado::TTypeBase kind);

private:
    using Step = quint8 (TMajJorvaneV4::*)();
    static const std::map<int, Step>& Steps();
    int BeginStep(int n);
    quint8 EndStep(int heading, quint8 result, int n);
    void Combine(quint8& result, quint8 value) { result = CombineResults(result, value); }
};

} // namespace dbupgrade

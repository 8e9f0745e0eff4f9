#pragma once
// The updater of the cemetery product's main database (application code CIM): registration with
// its version descriptions, the version loop, the version steps and the routines several steps
// share (date check, WHERE fragments, report rows, letter templates, grave-schema codes).

#include "UMaj.h"
#include "UMajRegistry.h"
#include "UTableList.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace dbupgrade {

class TApplications;
class TDbupgradeApplication;
namespace cim {
class GroupedWrites;
}

namespace kalmora {
// The product in the range: its code, name and the versions this program brings.
inline constexpr TProductDeclaration Declaration{.Code = "CIM",
                                                 .Name = "Kalmora",
                                                 .MinDbVersion = "20",
                                                 .ProgramVersion = "04.04.00",
                                                 .TargetDbVersion = "38",
                                                 .TestTargetDbVersion = "38"};
inline const QString ProductName = QString::fromUtf8(Declaration.Name);
inline const QString ApplicationCode = QString::fromUtf8(Declaration.Code);
inline const QString MinDbVersion = QString::fromUtf8(Declaration.MinDbVersion);
inline const QString ProgramVersion = QString::fromUtf8(Declaration.ProgramVersion);
inline const QString TargetDbVersion = QString::fromUtf8(Declaration.TargetDbVersion);
inline const QString TestTargetDbVersion = QString::fromUtf8(Declaration.TestTargetDbVersion);
} // namespace kalmora

class TMajKalmora : public TMaj {
public:
    explicit TMajKalmora(TDbupgradeApplication& application);
    ~TMajKalmora() override;

    static constexpr const TProductDeclaration& Declaration = kalmora::Declaration;
    // Version 21's lines depend on the kind of the run the catalogue is built for.
    static void RegisterApplication(TApplications& applications, const TRunConnexion& run);
    static void AddDescriptions(TDbupgradeApplication& application, const TRunConnexion& run);
    // Registers the class with the updater registry (code CIM).
    static void RegisterClass();

    quint8 RunUpdate() override;
    // Only the burial repair (steps 25 and 27), the grave schemas (step 29) and the temporary
    // concessions (step 37) read tables by joins that an earlier step loaded or changed much;
    // every other step reads by key or once.
    std::optional<QStringList> TablesToAnalyzeBefore(int current) const override;

    // Program version written by the step to each version (21 to 38).
    static QString StepProgramVersion(int version);
    // Whether this program holds the step to the version.
    static bool HasStep(int version);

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

    // ---- shared routines ----
    static bool IsValidDateText(const QString& text);
    static QString ValueCondition(const QString& column, const QString& value, bool nullWhenEmpty);
    quint8 AddReport(const QString& name, const QString& file, const QString& printer,
                     const QString& logo, const QString& tray, int count, const QString& kind,
                     const QString& family, const QString& type, const QString& inUse,
                     const QString& code, const QString& modifiable, const QString& followUp);
    quint8 AddLetterTemplate(const QString& key, const QString& text);
    static QString SchemaCharToCode(const QString& text, int position);
    // Installs a query-generator package of the "Datas" folder; a package or an installer that
    // is missing is reported on its row without failing the step.
    quint8 InstallQueryPackage(const QString& relativePath);
    // The install-if-absent of another product's updater (query generator).
    quint8 InstallProductIfAbsent(const QString& code);

    // ---- sub-steps ----
    quint8 ResizeApplicationColumns();
    quint8 ChangeFamilySituationType();
    quint8 AddCompanyTypes();
    quint8 ChangeLogoType();
    quint8 RestoreBurialDatesFromExhumations();
    quint8 ConvertSchemaCodes();

    static QString WorkNatureLabel(int code);

    quint8 ConvertGraveSchemas(int start, int width);
    quint8 ConvertLocationSchemas(int start, int width);
    quint8 AssignBurialLocations();
    quint8 ConvertBurialPositions(int start, int width);
    quint8 ConvertTemporaryVaultSchemas();
    static QString SchemaNumbers(const QString& schema); // "0302" -> "3,2"

    quint8 ConvertLocationCodifications();
    quint8 RebuildCodificationKey();
    quint8 RenameStatisticsQueries();
    quint8 FillUpperCaseFirstNames();
    static QString StripAccents(const QString& text);

    quint8 ImportProcedurePersons();
    quint8 ConvertLetterRecipients();
    quint8 FlagRecipientReports();
    quint8 CreateTemporaryVaultLocations();
    quint8 CreateTemporaryVaultLocation(const QString& cemetery, const QString& oldMnemo, int key);
    quint8 LinkOssuaryLocations();
    quint8 CreateDeceasedRecords();
    quint8 AddOfficiantCompanyType();
    quint8 ShiftBurialLevels();

    quint8 FillMapLocations();
    quint8 InsertMapLocations();
    quint8 InsertMapOssuaries();
    quint8 InsertMapTemporaryVaults();
    quint8 FillMapLastBurials();
    quint8 FillMapExpiryDates();
    quint8 FillMapDeceased();
    quint8 SetExceptUdate();
    quint8 AddQuestionnaireQuestions();

    // The map identifier of the locations the updater creates: eight fields joined by the
    // currency sign.
    // Map identifier of a location: its first fields and blanks up to eight, joined by the
    // site's map separator (the "CARTO_ID_SEP" settings row, char 164 when the site has none).
    static QString MapIdentifier(const QStringList& firstFields, QChar separator = QChar(0x00A4));
    static QChar MapSeparator(const TRunConnexion& run);

    // ---- version 34: reference rows, comments, phonetic keys ----
    struct KinshipKind {
        int Code;
        const char* Male;
        const char* Female;
        const char* Plural;
        const char* Either;
        int Opposite;
        int Degree;
        int Correspondence;
        int Order;
    };
    struct CommentType {
        int Code;
        const char* Label;
        const char* Concerned; // C concession, P person, I burial, E exhumation, M movement
    };
    static const std::vector<KinshipKind>& KinshipKinds();
    static const std::vector<std::pair<int, const char*>>& PersonStatuses();
    static const std::vector<CommentType>& CommentTypes();
    quint8 FillKinshipKinds();
    quint8 FillPersonStatuses();
    quint8 FillCommentTypes();
    // A reference row: its key and its insert, with the values of the insert's places.
    struct ReferenceRow {
        int Key;
        QString Insert;
        std::vector<std::pair<QString, QVariant>> Params;
    };
    // Each row inserted unless a row with its key is there (a run interrupted after the inserts
    // reruns), the later of two rows of one key left out unless the first was refused. Grouped:
    // the keys there read at once, the inserts without places sent together; else a lookup and
    // an insert a row.
    quint8 InsertReferenceRows(const QString& table, const QString& keyColumn,
                               const std::vector<ReferenceRow>& rows, bool grouped = true);
    // The insert made of each row the select reads, run unless empty. Grouped: the rows read
    // first, the inserts then sent together.
    quint8 LinkRowsToFirstSite(const QString& select,
                               const std::function<QString(TRequete&)>& insert,
                               bool grouped = true);
    // Statements without places sent as ExecuteSqlEach sends them, each counted as one Exec
    // counts its statement.
    void ExecuteEachCounted(const QStringList& statements,
                            const std::function<void(size_t)>& failed);
    quint8 MoveConcessionComments();
    quint8 MoveBurialObservations();
    quint8 MoveMovementObservations();
    quint8 MoveDeceasedNotes();
    quint8 ComputePersonPhoneticKeys();
    // The key of a name as the person tables store it.
    static QString PersonPhoneticKey(const QString& name);

    // ---- version 34: clean-up, photos, works ----
    quint8 ReleaseOrphanBurials();
    quint8 RemoveDuplicateRows();
    quint8 CopyReprisePhotos();
    quint8 ReorganiseWorks();
    // Seconds since 1 January 1970 of a local yyyymmdd date and hhmm time taken as they are
    // (no time-zone shift); a blank time is 23:59; 0 for a date that is not one.
    static qint64 DateTimeSeconds(const QString& date, const QString& time);

    // ---- version 34: sites, subdivisions, cemetery numbers ----
    quint8 NumberRowsByKey(const QString& table, const QString& numberColumn,
                           const QString& textColumn);
    quint8 NumberSubdivisions();
    quint8 SetSubdivisionCutIds();
    quint8 SetCemeteryIds();
    quint8 AssignSettingsToFirstSite();
    quint8 FillSiteReports();
    quint8 FillSiteDocuments();
    quint8 FillSiteSubdivisions();
    // The insert, its places :pParam0… taking the values made of each row the select reads
    // (none: the row passed over), as Exec row after row. Grouped: the rows read first, then
    // sent together (one batch on PostgreSQL, as ExecuteEachRow sends them).
    quint8 InsertRowsRead(const QString& select, const QString& insert,
                          const std::function<QVariantList(TRequete&)>& values,
                          bool grouped = true);
    quint8 FillSiteLocationParts(bool grouped = true);
    quint8 FillSiteKioskProfiles();
    quint8 FillUserSites(bool grouped = true);
    quint8 LinkLocationsToSubdivisions();
    quint8 CopySubdivisionsToMapLocations();
    quint8 CreateKioskItineraries();

    // ---- version 34: the person import (counters passed along, one transaction) ----
    // A person column and the source column it is read from.
    struct PassColumn {
        const char* Person;
        const char* Source;
        bool Number = false;
    };
    quint8 ImportPersons(int budget);
    static std::vector<std::array<const char*, 3>> ImportIndexes();
    quint8 ImportUnlinkedPersons(int& person, int& link);
    quint8 ImportInvoiceDebtors(int& person, int& link);
    quint8 ImportAmendmentApplicants(int& person, int& link);
    quint8 ImportNotaries(int& person, int& link);
    quint8 ImportWorksApplicants(int& person, int& link);
    quint8 ImportConcessionApplicants(int& person, int& link);
    quint8 ImportConcessionPersons(int& person, int& link, int& kinship);
    quint8 ImportHolders(int& person, int& link, bool additional, bool typeA, int& kinship);
    quint8 ImportTransfers(int& person, int& link, int& kinship);
    quint8 ImportMovementDebtors(int& person, int& link, int& kinship);
    quint8 ImportBurialDeceased(int& person, int& link, int& kinship);
    quint8 LinkFlaggedPersons(int& link, int& kinship);
    quint8 AssignDeceasedKey(int burial, int& deceased);
    int MapBurialQualifier(int code);
    quint8 ImportDeceasedRelatedPersons(int& person, int& link, int& kinship);
    quint8 ImportBurialDebtors(int& person, int& link, int& kinship);
    quint8 ImportExhumationPersons(int& person, int& link, const QString& prefix, int& kinship);
    quint8 ImportContacts(int& person, int& link, int& kinship);
    quint8 AddKinshipLinks(const QString& kinship, int person, int& counter, int reference);
    quint8 FindKinship(const QString& kinship, int& code, int& opposite);
    static bool KinshipLabelsEqual(const QString& a, const QString& b);
    int GetConcessionaire(int concession);
    int FindPersonByAddressCode(const QString& code);
    int GetBurialDeceased(int burial);
    int FindContactReference(int rowKey, const QString& kind, int concession);

    // ---- version 35: the invoicing model ----
    // One article of the conversion: type, chapter, mnemonic, reference date, prices excluding
    // and including tax in euros, the same in francs, then the key; empty texts for nulls.
    struct TArticle {
        QStringList Texts; // nine texts
        QString Text(int i) const { return i < Texts.size() ? Texts.at(i) : QString(); }
    };
    // The articles a charge may be billed on, in the order they were added.
    class TMyArticles {
    public:
        void Add(const QStringList& texts) { items_.push_back(TArticle{texts}); }
        // Key of the first article whose first texts equal the non-empty criteria; -1 if none.
        int Find(const QStringList& criteria) const;
        int IndexOfId(int key) const;
        const TArticle& GetArticle(int position) const { return items_.at(size_t(position)); }
        int Count() const { return int(items_.size()); }

    private:
        std::vector<TArticle> items_;
    };

    quint8 CreateInvoicingTables();
    quint8 CreateInvoiceLinkTables();
    quint8 UpdateEuroPrices();
    quint8 ConvertInvoicing();
    quint8 UpdateOldInvoicingModel();
    quint8 TransferVatRates();
    quint8 TransferPaymentModes();
    quint8 TransferArticles();
    quint8 AddFixedTakeoverArticles();
    quint8 TransferOldInvoices();
    int MaxValue(const QString& column, const QString& table);
    // Registers a table's key counter at the column's largest value (once per conversion).
    void RegisterKeyCounter(const QString& table, const QString& column);
    int ReserveKey(const QString& table);
    int FindVatRateId(const QString& rate);
    quint8 LinkInvoiceLine(const QString& kind, int line, int charge);
    quint8 EnsureArticleType(const QString& kind, int article);
    quint8 AddArticleType(int article, int type);
    // AddArticleType for each (article, type) in order; grouped, the inserts go together.
    quint8 AddArticleTypes(const std::vector<std::pair<int, int>>& types, bool grouped = true);
    quint8 AddInvoicePayment(int invoice, int currency, int mode, const QString& totalFr,
                             const QString& totalEuro, const QString& date,
                             const QString& reference, const QString& receipt,
                             const QString& receiptDate, const QString& payer);
    quint8 TransferPayments();
    quint8 LoadArticles();
    quint8 TransferMovementPayments();
    quint8 TransferBurialPayments();
    quint8 TransferExhumationPayments();
    bool HasSingleMovement(int concession);
    quint8 CreateTakeoverArticle(const QString& type, const QString& chapter, const QString& date,
                                 int kind, const QString& mnemonic, int& article);
    quint8 AddLineWithAmounts(int article, int invoice, const QString& quantity, double francsHt,
                              double eurosHt, double francs, double euros, const QString& kind,
                              int charge);
    quint8 AddLineFromArticle(int article, int invoice, const QString& kind, int charge);
    quint8 CompleteInvoice(int invoice, const QString& payer, int currency,
                           const QString& receiptDate, const QString& receipt,
                           const QString& reference, int mode, const QString& date);
    QString NextInvoiceNumber(const QString& date);
    // The latest reference date not after the date; the first one when all are after it.
    QString ReferenceDateOf(const QString& date) const;
    static bool TariffMatches(const TArticle& article, double francs, double euros, int currency);
    // Amounts as the statements write them: shortest form with a point ("12.5").
    static QString AmountText(double value);
    static double RoundCents(double value);
    static QString VatRateText(double value); // "05.50"
    static double EurosFromFrancs(double francs);
    // The reading of an amount text with a point or a comma; 0 for an empty text.
    static double AmountValue(const QVariant& value, bool* ok = nullptr);
    // The conversion's invoice keys, article list and reference dates, empty.
    void ResetInvoicingState();
    const TMyArticles& Articles() const { return articles_; }
    const QStringList& ReferenceDates() const { return referenceDates_; }

    // ---- version 36 ----
    quint8 UpdateMapLabels();
    quint8 FillHolderLabels();
    quint8 FillCommonGroundFlag();
    quint8 SplitWorksNatureAndCompany();
    quint8 AddSchemaCommentType();
    bool HasWorksMapReport();
    quint8 RemoveAdditionalHolders();
    // Code of a movement type for the map ("A" 0 ... "P" 10); the fallback for other types.
    static int MovementTypeCode(const QString& type, int fallback);
    static QString PersonLabel(const QString& name, const QString& maidenName,
                               const QString& firstName);

    // ---- version 37 ----
    quint8 CleanTemporaryConcessions();
    quint8 AddOtherMovementArticle();
    quint8 ConvertMultipleExhumations();
    quint8 FlagSealedUrns();
    quint8 ConvertConcessionStates();
    quint8 LinkReminderLetters();
    quint8 RebuildLineQuantity();
    quint8 RenumberLetterTemplates();
    // Whether the last item of a schema position text, read as a comma list, is "0".
    static bool HoldsSealedUrn(const QString& schema);
    // A reference row with a fixed key, inserted only when its key is free.
    quint8 InsertFixedRow(const QString& table, const QString& keyColumn, int key,
                          const QString& insert);

    // The map views of version 31 for the connected kind.
    static TView MapLocationView(ado::TTypeBase kind);
    static TView MapSubdivisionView();

    // Drops a view when the catalogue lists it (the Access rule: a failure counts as success).
    quint8 DropViewIfListed(const QString& name, bool accessLookup);

private:
    using Step = quint8 (TMajKalmora::*)();
    static const std::map<int, Step>& Steps();
    // Steps 1 to 3 and 5 to 8 of the version-step pattern around the operations.
    int BeginStep();
    quint8 EndStep(int row, quint8 result);
    // The database's messages of a step's failed statements, each with the row that was the
    // last one when it came; shown under those rows that end with a warning or an error, and
    // under the step's own row when it failed.
    void CatchStepErrors();
    void ShowStepErrors(int heading);
    void StepStopped(int heading) override;
    std::function<void(const QString&, const QString&)> savedLogError_;
    std::vector<std::pair<int, QString>> stepErrors_;
    bool catching_ = false;
    void Combine(quint8& result, quint8 value) { result = CombineResults(result, value); }
    void Progress(quint8 result, int amount) {
        if (result != 2)
            AddProgress(amount);
    }
    quint8 StatementResult(bool ok) { return ok ? 0 : 2; }
    // Names under the row the old invoices that match the condition, after a line with their
    // count and the caption; their number, or -1 when the selection fails.
    int ListOldInvoices(int row, const QString& where, const QString& caption);
    // The rows of an older site that version 34's keys cannot hold, listed for the
    // administrator (2); addresses without a number numbered after the largest.
    quint8 CheckRowsForVersion34();
    // A kind of row a step deletes: its table, the columns that name it (the key first; those the
    // table lacks are left out), the step's own selection of it, and why it goes.
    struct DeletedRows {
        const char* Table;
        const char* Columns;
        QString Where;
        const char* Why;
    };
    // Names under the row every row of each kind before the step deletes it; 1 when there are
    // any, 2 when a selection fails.
    quint8 NameDeletedRows(int row, const std::vector<DeletedRows>& deleted);
    // Names the rows of missing concessions, burials and duplicate reports the step deletes;
    // 1 when there are any.
    quint8 ListRowsDeletedAt34(int row);
    // The old invoicing rows the new model cannot hold (2, the step stops) and the amounts it
    // does not take (1), each named.
    quint8 CheckRowsForVersion35();
    // Names the attributions of temporary concessions, their invoices, payments and links that
    // version 37 deletes; 1 when there are any.
    quint8 ListRowsDeletedAt37();
    quint8 CreateKioskTables(quint8& result);
    quint8 InsertMapRows(const QString& select, int kind);

    // One pass of the first import group: a source table whose rows each give a person.
    struct SimplePass {
        QString Table;
        QString Key;       // the source row's key
        QString PersonKey; // the column that receives the person key
        QString Name;      // rows whose name is empty give no person; every row when empty
        QString Code;      // address-book code of an existing person, none when empty
        int Status;
        bool HasConcession;  // the person row takes the source's concession
        bool LinkConcession; // the status link names it
        QString Cleanup;
        std::vector<PassColumn> Map;
    };
    quint8 ImportSimplePass(int& person, int& link, const SimplePass& pass);
    struct KinshipRow {
        int Code;
        int Opposite;
        QStringList Labels;
    };
    std::optional<std::vector<KinshipRow>> kinshipRows_;
    std::map<int, int> qualifierCodes_;

    // The invoicing conversion of version 35.
    QStringList keyCounters_;
    TMyArticles articles_;
    QStringList referenceDates_;
    QString latestReferenceDate_;
    std::map<QString, qint64> invoiceNumbers_; // last number given per year
    struct LineTotals {
        double HtFr = 0, HtEuro = 0, TtcFr = 0, TtcEuro = 0;
    };
    std::map<int, LineTotals> invoiceTotals_;
    // Rows the conversion reads again and again, read once: none of them changes meanwhile.
    struct ArticleRow {
        QString Unit, Label;
        double HtFr = 0, HtEuro = 0, TtcFr = 0, TtcEuro = 0;
        int Vat = 0;
        bool Found = false;
    };
    std::map<int, ArticleRow> articleRows_;
    struct ConcessionRow {
        QString Designation, Duration;
        int Movements = -1;   // -1 until counted
        int Attribution = -1; // first attribution movement, -1 until read
        bool Typed = false;   // a location of a known type, when the rows were read at once
    };
    std::map<int, ConcessionRow> concessionRows_;
    // The rows above of every concession, read by three selections of the whole tables; a
    // concession absent from them has no movement, attribution or typed location, one with
    // several candidate rows is still read on its own.
    bool concessionsPreloaded_ = false;
    void PreloadConcessionRows();
    std::map<QString, int> vatIds_;
    // The settings rows of the old VAT rates and tariff texts that the new model now holds, by
    // their stored codes: only these go once the conversion is done.
    QStringList carriedSettings_;
    std::set<std::pair<int, int>> articleTypes_; // (article, type) rows known to exist
    // The invoices, lines, payments and their links, grouped while the conversion runs; null
    // outside it (each statement then runs alone).
    cim::GroupedWrites* invoiceWrites_ = nullptr;
    bool InsertInvoicingRow(const QString& sql,
                            const std::vector<std::pair<QString, QVariant>>& params,
                            const QString& table, const QString& columns,
                            const QVariantList& values, int rank);
    // The article's row, read on first use; null when its read failed.
    const ArticleRow* articleRow(int article);
    QString priceText(double value, bool nullWhenNotPositive) const;
};

} // namespace dbupgrade

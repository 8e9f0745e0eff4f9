#pragma once
// The updater of the cemetery product's main database (application code CIM): registration with
// its version descriptions, the version loop, the version steps and the routines several steps
// share (date check, WHERE fragments, report rows, letter templates, grave-schema codes).

#include "UMaj.h"
#include "UTableList.h"

#include <QString>
#include <QStringList>
#include <map>

namespace dbupgrade {

class TApplications;
class TDbupgradeApplication;
class TRequete;

namespace kalmora {
inline const QString ProductName = QStringLiteral("Kalmora");
inline const QString ApplicationCode = QStringLiteral("CIM");
inline const QString MinDbVersion = QStringLiteral("20");
inline const QString ProgramVersion = QStringLiteral("04.04.00");
inline const QString TargetDbVersion = QStringLiteral("38");
inline const QString TestTargetDbVersion = QStringLiteral("38");
} // namespace kalmora

class TMajKalmora : public TMaj {
public:
    explicit TMajKalmora(TDbupgradeApplication& application);
    ~TMajKalmora() override;

    static void RegisterApplication(TApplications& applications);
    static void AddDescriptions(TDbupgradeApplication& application);
    // Registers the class with the updater registry (code CIM).
    static void RegisterClass();

    quint8 RunUpdate() override;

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
    static QChar MapSeparator();

    // The map views of version 31 for the connected kind.
    static TView MapLocationView();
    static TView MapSubdivisionView();

    // Drops a view when the catalogue lists it (the Access rule: a failure counts as success).
    quint8 DropViewIfListed(const QString& name, bool accessLookup);

private:
    using Step = quint8 (TMajKalmora::*)();
    static const std::map<int, Step>& Steps();
    // Steps 1 to 3 and 5 to 8 of the version-step pattern around the operations.
    int BeginStep();
    quint8 EndStep(int row, quint8 result);
    void Combine(quint8& result, quint8 value) { result = CombineResults(result, value); }
    void Progress(quint8 result, int amount) {
        if (result != 2)
            AddProgress(amount);
    }
    quint8 StatementResult(bool ok) { return ok ? 0 : 2; }
    quint8 CreateKioskTables(quint8& result);
    quint8 InsertMapRows(const QString& select, int kind);
};

} // namespace dbupgrade

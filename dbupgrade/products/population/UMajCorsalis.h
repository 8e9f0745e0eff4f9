#pragma once
// The population-register product's updater (application code CSL), versions 1 to 5: age bands,
// cards and statistics (2), parents and indexes (3), entities, addresses, edition parameters and
// folded names (4), arrival and departure per household and wedding anniversaries (5).

#include "UMajFrame.h"

#include <QVariantList>
#include <vector>

namespace dbupgrade {

class TMajCorsalis : public TMajProduct, public TRegisteredProduct<TMajCorsalis> {
public:
    explicit TMajCorsalis(TDbupgradeApplication& record) : TMajProduct(record, Product()) {}

    // The product in the range: its code, name and the versions this program brings.
    static constexpr TProductDeclaration Declaration{.Code = "CSL",
                                                     .Name = "Corsalis",
                                                     .MinDbVersion = "01",
                                                     .ProgramVersion = "01.05.00",
                                                     .TargetDbVersion = "05",
                                                     .TestTargetDbVersion = "05"};
    static void AddVersionDescriptions(TDbupgradeApplication& record);

    quint8 RunUpdate() override;

    quint8 UpdateToVersion2();
    quint8 UpdateToVersion3();
    quint8 UpdateToVersion4();
    quint8 UpdateToVersion5();

    quint8 AddEdition(const QString& family, const QString& code, const QString& label,
                      const QString& file);
    static QString FoldAccents(const QString& text);

    // The wedding anniversaries: years as text and names, in order.
    static const std::vector<std::pair<QString, QString>>& WeddingAnniversaries();

private:
    quint8 RenameEditionCode(const QString& code, const QString& prefix, int row);
    quint8 AddEditionParameter(int id, const QString& label, int event);
    quint8 FoldPersonNames(int row);
    quint8 NumberHouseholdStatuses(int row);
    quint8 FillHouseholdDates();
    quint8 AddWeddingAnniversaryLabels(int row);
    quint8 AddMenuItem(int id, const QString& caption, const QString& resource);
    quint8 AddRightFully(const QString& code, const QString& label, const QString& description);
    quint8 SetMenuProfiles(const QStringList& lines);
    // A statement on the older rights tables: their absence is only a warning.
    quint8 OlderRightsStatement(const QString& sql, const QVariantList& values);
    // The rows of a read; on failure the detail lines under the row (the query's text when
    // asked) and false.
    bool ReadRows(int row, const QString& sql, int columns, std::vector<QVariantList>& rows,
                  bool withQuery);
    quint8 Combine(quint8& result, quint8 value) { return result = CombineResults(result, value); }
};

} // namespace dbupgrade

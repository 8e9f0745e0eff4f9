#pragma once
// The election-results product's updater (application code RES), versions 3 to 6: per-ballot
// lists, parties and tendencies with the candidates moved beside them, the community council's
// seats and the prefecture export (4), blank votes (5), the parameter and counting-sheet
// editions (6).

#include "UMajFrame.h"

#include <QVariantList>

namespace dbupgrade {

class TMajBelvoran : public TMajProduct, public TRegisteredProduct<TMajBelvoran> {
public:
    explicit TMajBelvoran(TDbupgradeApplication& record) : TMajProduct(record, Product()) {}

    // The product in the range: its code, name and the versions this program brings.
    static constexpr TProductDeclaration Declaration{.Code = "RES",
                                                     .Name = "Belvoran",
                                                     .MinDbVersion = "03",
                                                     .ProgramVersion = "03.00.00",
                                                     .TargetDbVersion = "06",
                                                     .TestTargetDbVersion = "06"};
    static void AddVersionDescriptions(TDbupgradeApplication& record);

    quint8 RunUpdate() override;

    quint8 UpdateToVersion4();
    quint8 UpdateToVersion5();
    quint8 UpdateToVersion6();

    quint8 AddEdition(const QString& family, const QString& code, const QString& label,
                      const QString& file, const QString& type, const QString& editionType);

    // At most this many candidate keys go in one update of the ballot move.
    static constexpr int CandidateBatch = 250;

private:
    quint8 MoveListsToBallotTables();
    quint8 FillBureauConstituencies();
    // A column of the older rights tables: their absence is only a warning.
    quint8 AddOlderRightsColumn(const QString& table, const QString& column, const QString& type);
    quint8 SetParamVersion(const QString& version);
    // Rows of a read, or nothing with 2 and the detail lines under the row when it failed.
    bool ReadRows(int row, const QString& sql, const QVariantList& values, int columns,
                  std::vector<QVariantList>& rows, quint8& result);
    quint8 Combine(quint8& result, quint8 value) { return result = CombineResults(result, value); }
};

} // namespace dbupgrade

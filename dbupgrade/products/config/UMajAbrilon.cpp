/*
 * Brings the configuration store from nothing to its single version. RunUpdate hands RunLoop one
 * step, which enters the product, creates VQ_CFG_XML if it is absent and then asks for its three
 * indexes. InstallIfAbsent is the other way in, for a caller that holds a run connection but no
 * updater object; it passes on the declared product code.
 */
#include "UMajAbrilon.h"

#include "UApplications.h"
#include "UDbType.h"
#include "UTable.h"

namespace dbupgrade {

quint8 TMajAbrilon::InstallIfAbsent(const TRunConnexion& run) {
    return dbupgrade::InstallIfAbsent(run, Product().Code);
}

quint8 TMajAbrilon::RunUpdate() {
    TLoop loop;
    // The 0 is the version the list starts from, so its first entry leads to version 1 and a later
    // step belongs behind it.
    loop.StepFor = StepsFrom<TMajAbrilon>(0, {&TMajAbrilon::UpdateToVersion1});
    return RunLoop(loop);
}

quint8 TMajAbrilon::UpdateToVersion1() {
    const int heading = BeginStep(QStringLiteral("Initialisation de Abrilon version 1"), 1);
    AddApplication(Product().Code, Product().DisplayName);
    const QString table = QStringLiteral("VQ_CFG_XML");
    quint8 result = 0;
    // A table left by an earlier run is kept as it stands and result stays 0. The index calls
    // stand outside this block and run in either case.
    if (!TableExists(table)) {
        TTable t(table);
        t.AddColumnConstraint(QStringLiteral("ID_CFG"), TdbType::NumberType(10),
                              QStringLiteral(" NOT NULL"));
        t.AddColumn(QStringLiteral("XML_DATA"), TdbType::BlobType());
        t.AddColumn(QStringLiteral("APPLICATION_DOMAIN"), TdbType::VarCharType(30));
        t.AddColumn(QStringLiteral("APPLICATION_FIELD"), TdbType::VarCharType(30));
        t.AddColumn(QStringLiteral("APPLICATION_ELEMENT"), TdbType::VarCharType(254));
        t.AddColumn(QStringLiteral("LEGACY_RULE"), TdbType::NumberType(4));
        t.AddColumn(QStringLiteral("PRIORITY"), TdbType::NumberType(2));
        t.AddColumn(QStringLiteral("STANDARD_FLAG"), TdbType::BooleanType());
        t.SetStorage(QStringLiteral("100K"), QStringLiteral("100K"), QStringLiteral("0"));
        result = CreateTable(t);
        AddPrimaryKey(table, QStringLiteral("ID_CFG"), QStringLiteral("PK_CFG_XML"));
    }
    // Only the table decides: the key and the indexes show their failures on their own rows.
    SetProgress(50);
    CreateIndex(QStringLiteral("IDX_CFG_XML_APP_DOMAIN"), table,
                QStringLiteral("APPLICATION_DOMAIN"));
    SetProgress(70);
    CreateIndex(QStringLiteral("IDX_CFG_XML_APP_FIELD"), table,
                QStringLiteral("APPLICATION_FIELD"));
    SetProgress(80);
    CreateIndex(QStringLiteral("IDX_CFG_XML_APP_ELT"), table,
                QStringLiteral("APPLICATION_ELEMENT"));
    SetProgress(100);
    return EndStep(heading, result, QStringLiteral("01.00.00"), 1);
}

} // namespace dbupgrade

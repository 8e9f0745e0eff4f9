/*
 * Creates the two mail tables, VQ_MESSAGES and VQ_ENVOIS, in the single update step of the product
 * VQM. InstallIfAbsent passes the product's code to the shared installer, while RunUpdate
 * describes the work to RunLoop: the list of steps, and a callback that installs the product VQCFG
 * before them. The step tests for each table before making it, so a database that already has them
 * keeps their rows and columns as they are.
 */
#include "UMajVarnost.h"

#include "UApplications.h"
#include "UDbType.h"
#include "UTable.h"

namespace dbupgrade {

void TMajVarnost::AddVersionDescriptions(TDbupgradeApplication& record) {
    AddVersionLines(record, {{2, {"DESCRIPTION"}}});
}

quint8 TMajVarnost::InstallIfAbsent(const TRunConnexion& run) {
    return dbupgrade::InstallIfAbsent(run, Product().Code);
}

quint8 TMajVarnost::RunUpdate() {
    TLoop loop;
    // The 0 is the version the list starts after, so its first entry leads to version 1; a step to
    // version 2 would be appended behind it.
    loop.StepFor = StepsFrom<TMajVarnost>(0, {&TMajVarnost::UpdateToVersion1});
    // The configuration store's rows come before this product's title row.
    loop.DependentAt = 0;
    loop.Dependent = [this] {
        return InstallDependentProduct(*this, QStringLiteral("VQCFG"), true);
    };
    return RunLoop(loop);
}

quint8 TMajVarnost::UpdateToVersion1() {
    const int heading = BeginStep(QStringLiteral("Initialisation de Varnost version 1"), 1);
    AddApplication(Product().Code, Product().DisplayName);
    // Stays 0 when both tables already exist, so the step still ends as a success and the version
    // is recorded.
    quint8 result = 0;
    const QString messages = QStringLiteral("VQ_MESSAGES");
    const QString sendings = QStringLiteral("VQ_ENVOIS");
    if (!TableExists(messages)) {
        TTable t(messages);
        t.AddColumnConstraint(QStringLiteral("ID_MESSAGE"), TdbType::NumberType(7),
                              QStringLiteral(" NOT NULL"));
        t.AddColumn(QStringLiteral("TYPE_MESSAGE"), TdbType::BooleanType());
        t.AddColumn(QStringLiteral("DEST_MESSAGE"), TdbType::VarCharType(100));
        t.AddColumn(QStringLiteral("TEXTE_MESSAGE"), TdbType::ClobType());
        t.AddColumn(QStringLiteral("OBJ_MESSAGE"), TdbType::VarCharType(255));
        t.AddColumn(QStringLiteral("PJ_MESSAGE"), TdbType::BlobType());
        result = CreateTable(t);
        AddPrimaryKey(messages, QStringLiteral("ID_MESSAGE"), QStringLiteral("PK_VQ_MESSAGES"));
    }
    SetProgress(50);
    if (!TableExists(sendings)) {
        TTable t(sendings);
        t.AddColumnConstraint(QStringLiteral("ID_ENVOI"), TdbType::NumberType(10),
                              QStringLiteral(" NOT NULL"));
        t.AddColumn(QStringLiteral("EVT_ENVOI"), TdbType::VarCharType(254));
        t.AddColumn(QStringLiteral("EVT_ID_ENVOI"), TdbType::VarCharType(254));
        t.AddColumn(QStringLiteral("TYPE_ENVOI"), TdbType::NumberType(2));
        t.AddColumn(QStringLiteral("DATE_ENVOI"), TdbType::VarCharType(8));
        t.AddColumn(QStringLiteral("HEURE_ENVOI"), TdbType::VarCharType(4));
        // Combined with the first table's code instead of assigned over it, so that a failure
        // there still counts when this table is made.
        result = CombineResults(result, CreateTable(t));
        AddPrimaryKey(sendings, QStringLiteral("ID_ENVOI"), QStringLiteral("PK_VQ_ENVOIS"));
    }
    SetProgress(75);
    // Outside the table test, so the index is asked for even when VQ_ENVOIS was there before the
    // step.
    CreateIndex(QStringLiteral("IDX_EVT_ID"), sendings, QStringLiteral("EVT_ID_ENVOI"));
    SetProgress(99);
    return EndStep(heading, result, QStringLiteral("01.00.00"), 1);
}

} // namespace dbupgrade

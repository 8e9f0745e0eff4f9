/*
 * Registers a product whose two version steps run table, column, index and rights operations of
 * the toolkit against a table TEST. One registered callback adds the product to the catalogue with
 * the target of the current mode, the other creates the updater for a record. RunUpdate hands both
 * steps to the shared version loop. Each step starts the progress, opens a heading row, names its
 * script file, does its work and writes its result on that row. Results are 0 for success, 1 for a
 * warning and 2 for a failure.
 */
#include "UMajTEST.h"

#include "UApplications.h"
#include "UDbServices.h"
#include "UMajFrame.h"
#include "URequete.h"
#include "URunConnexion.h"

#include "Registry.h"

namespace dbupgrade {

QString TMajTEST::QueryPackagePath() {
    // The folder of the test package is a setting; by default "req/" in the temporary folder.
    const auto v = registry::readValue(
        registry::HKEY_CURRENT_USER,
        QStringLiteral("\\Software\\Quorvel\\Mise à jour des bases de données\\Options"),
        QStringLiteral("DossierPaquetTest"));
    // A value that is absent or not a string counts as empty and leads to the default folder.
    QString folder = v && v->kind == registry::ValueKind::String ? v->text : QString();
    // Nothing is inserted before "req", so the hook's path needs its own final separator: "/tmp/"
    // gives "/tmp/req/querydesk.zip". Without a hook the path is relative.
    if (folder.isEmpty())
        folder = (MajServices().TempFolder ? MajServices().TempFolder() : QString()) +
                 QStringLiteral("req");
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder + QStringLiteral("querydesk.zip");
}

// These strings are built during static initialization, so RegisterClass and the steps must not be
// called from another file's static initializer, where they may still be unconstructed.
const QString TMajTEST::DisplayName = QString::fromUtf8(Declaration.Name);
const QString TMajTEST::Code = QString::fromUtf8(Declaration.Code);
const QString TMajTEST::MinDbVersion = QString::fromUtf8(Declaration.MinDbVersion);
const QString TMajTEST::PrgVersion = QString::fromUtf8(Declaration.ProgramVersion);
const QString TMajTEST::Target = QString::fromUtf8(Declaration.TargetDbVersion);
const QString TMajTEST::TestTarget = QString::fromUtf8(Declaration.TestTargetDbVersion);

void TMajTEST::RegisterClass() {
    RegisterUpdaterClass({Code,
                          [](TApplications& catalogue, const TRunConnexion&) {
                              TMajTEST::RegisterApplication(catalogue);
                          },
                          [](TDbupgradeApplication& record) -> std::unique_ptr<TMaj> {
                              return std::make_unique<TMajTEST>(record);
                          }});
}

void TMajTEST::RegisterApplication(TApplications& catalogue) {
    // The mode is read at registration: the record gets 04 in test mode and 03 otherwise, and a
    // later change of mode does not alter it.
    const QString target = MajServices().IsTestMode() ? TestTarget : Target;
    TDbupgradeApplication& record =
        catalogue.Add(Code, DisplayName, MinDbVersion, PrgVersion, target);
    AddVersionDescriptions(record);
}

// Descriptions are numbered by the version they lead to, 2 and 3, like the steps. Each is moved
// into the record, so its pointer is empty afterwards.
void TMajTEST::AddVersionDescriptions(TDbupgradeApplication& record) {
    auto v2 = std::make_unique<TDescription>(2);
    v2->Add(QStringLiteral("DESCRIPTION 1 "));
    v2->Add(QStringLiteral("DESCRIPTION 2 "));
    record.AddDescription(std::move(v2));
    auto v3 = std::make_unique<TDescription>(3);
    v3->Add(QStringLiteral("Ligne 1 "));
    v3->Add(QStringLiteral("Ligne 2 "));
    record.AddDescription(std::move(v3));
}

quint8 TMajTEST::RunUpdate() {
    TVersionLoop loop;
    loop.Title = DisplayName;
    loop.Target = Target;
    loop.TestTarget = TestTarget;
    // The list starts at version 1 and its order matters: a database at 01 takes the first step,
    // one at 02 the second.
    loop.StepFor =
        VersionSteps(this, 1, {&TMajTEST::UpdateToVersion2, &TMajTEST::UpdateToVersion3});
    return RunVersionLoop(*this, loop);
}

quint8 TMajTEST::UpdateToVersion2() {
    StartProgress();
    const int heading = AddLogRow(2, QStringLiteral("Mise à jour vers la version 2"));
    CreateScriptFile(DisplayName + QStringLiteral("_2.sql"));
    quint8 result = 0;
    {
        // The query has a block of its own, so it is destroyed before the column operations alter
        // the same table.
        TRequete q(RunConnexion());
        DropTable(QStringLiteral("TEST"));
        q.SetSql(QStringLiteral("CREATE TABLE TEST (ID INTEGER)"));
        // Creation is attempted only if the drop really removed TEST; the columns added below then
        // start from a table holding just ID.
        if (!TableExists(QStringLiteral("TEST")) && !q.ExecuteScript(false, ScriptFile, 0))
            Services().ShowMessage(QStringLiteral("Creation de la table impossible"),
                                   QStringLiteral("Erreur"));
    }
    const QString text10 = QStringLiteral("TEXT(10)");
    // NOM_TST4 is listed twice, so the last call meets a column that already exists.
    for (const char* column :
         {"NOM_TST", "NOM_TST1", "NOM_TST2", "NOM_TST3", "NOM_TST4", "NOM_TST4"})
        result = CombineResults(result,
                                AddColumn(QStringLiteral("TEST"), QLatin1String(column), text10));
    SetProgress(20);
    result =
        CombineResults(result, ModifyColumnType(QStringLiteral("TEST"), QStringLiteral("NOM_TST"),
                                                QStringLiteral("TEXT(255)")));
    // NOM_TST2 is not one of the columns indexed below, so no index depends on it.
    result = CombineResults(result, DropColumn(QStringLiteral("TEST"), QStringLiteral("NOM_TST2")));
    SetProgress(50);
    result = CombineResults(result, CreateIndex(QStringLiteral("monindex4"), QStringLiteral("TEST"),
                                                QStringLiteral("NOM_TST4")));
    result = CombineResults(result,
                            CreateUniqueIndex(QStringLiteral("monindex3"), QStringLiteral("TEST"),
                                              QStringLiteral("NOM_TST3")));
    SetProgress(70);
    // The second pass asks for a right that is already there; a single element must result.
    for (int i = 0; i < 2; ++i)
        result = CombineResults(result,
                                AddRight(QStringLiteral("0999"), QStringLiteral("Droit en test")));
    // The list holds a repeated pair and the right 0998, which this step never adds; that one
    // turns the result into a warning.
    for (const auto& [group, right] : {std::pair{"EC_ADM", "0999"}, std::pair{"EC_ADM", "0999"},
                                       std::pair{"TEST", "0999"}, std::pair{"EC_ADM", "0998"}})
        result =
            CombineResults(result, AddRightToOwnGroups(QLatin1String(group), QLatin1String(right)));
    result = CombineResults(result, AddRightToAllGroupsOfApplication(QStringLiteral("0999")));
    result = CombineResults(result, UpdateQueryGeneratorParameters(QueryPackagePath()));
    SetProgress(100);
    // A warning still records the new version. After a failure the versions are left alone, so the
    // database stays at 01.
    if (result != 2 && !SetApplicationVersions(QStringLiteral("02.00.00"), QStringLiteral("02")))
        result = 2;
    SetRowResult(heading, result);
    EndProgress();
    return result;
}

// Moves the database version from 02 to 03 while the program version stays at the 02.00.00 written
// by the previous step.
quint8 TMajTEST::UpdateToVersion3() {
    StartProgress();
    const int heading = AddLogRow(2, QStringLiteral("Mise à jour vers la version 3"));
    CreateScriptFile(DisplayName + QStringLiteral("_3.sql"));
    // The only operation of the step: a version that cannot be written is its failure.
    const quint8 result =
        SetApplicationVersions(QStringLiteral("02.00.00"), QStringLiteral("03")) ? 0 : 2;
    SetRowResult(heading, result);
    EndProgress();
    return result;
}

} // namespace dbupgrade

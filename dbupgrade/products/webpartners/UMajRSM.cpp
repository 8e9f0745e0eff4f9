/*
 * Brings a web-partners site from version 1 to 2 in a single step. RunLoop receives
 * UpdateToVersion2 through StepFor, and that method adds two columns to an existing table and then
 * creates three new ones. Each change returns a code that Combine folds into one result, and
 * EndStep receives that result with the versions to record.
 */
#include "UMajRSM.h"

#include "UApplications.h"
#include "UDbType.h"
#include "UTable.h"

namespace dbupgrade {

void TMajRSM::AddVersionDescriptions(TDbupgradeApplication&) {}

// The 1 given to StepsFrom is the version the first listed method starts from, so a later step
// goes after UpdateToVersion2 in the list, in version order.
quint8 TMajRSM::RunUpdate() {
    TLoop loop;
    loop.StepFor = StepsFrom<TMajRSM>(1, {&TMajRSM::UpdateToVersion2});
    return RunLoop(loop);
}

quint8 TMajRSM::UpdateToVersion2() {
    const int head = BeginStep(QStringLiteral("Mise à jour vers la version 2"), 2);
    quint8 result = 0;
    const QString types = QStringLiteral("PLM_TYPE_DOSSIER");
    Combine(result, AddColumn(types, QStringLiteral("ID_APP_TARGET"), TdbType::VarCharType(5)));
    Combine(result, AddColumn(types, QStringLiteral("HELP_DOSSIER"), TdbType::VarCharType(500)));

    const QString I = TdbType::IntegerType();
    const QString notNull = QStringLiteral(" NOT NULL");
    // Each call returns a fresh TTable with the same storage settings, so no columns carry over
    // from one table to the next. The name is read as Latin-1.
    const auto table = [](const char* name) {
        TTable t{QString::fromLatin1(name)};
        t.SetStorage(QStringLiteral("10K"), QStringLiteral("10K"), QStringLiteral("0"));
        return t;
    };
    {
        // A site that already has this table keeps it in its own shape: the columns below are not
        // added to it, and the result stays 0.
        TTable t = table("PLM_QUERY");
        t.AddColumnConstraint(QStringLiteral("ID_QUERY"), I, notNull);
        t.AddColumn(QStringLiteral("TYPE_QUERY"), TdbType::VarCharType(100));
        t.AddColumn(QStringLiteral("LIB_QUERY"), TdbType::VarCharType(255));
        t.AddColumn(QStringLiteral("HELP_QUERY"), TdbType::VarCharType(500));
        t.AddColumn(QStringLiteral("HTML_ID_QUERY"), TdbType::VarCharType(100));
        t.AddColumn(QStringLiteral("HTML_NAME_QUERY"), TdbType::VarCharType(100));
        t.AddColumn(QStringLiteral("PAGE_NUMBER"), TdbType::NumberType(2));
        t.AddColumn(QStringLiteral("ORDER_NUMBER"), TdbType::NumberType(2));
        t.AddColumn(QStringLiteral("XML_XPATH"), TdbType::VarCharType(255));
        t.AddColumn(QStringLiteral("XML_ATTRIBUT_NAME"), TdbType::VarCharType(100));
        t.AddColumn(QStringLiteral("SPECIFIC_VAL"), TdbType::NumberType(2));
        Combine(result, CreateTable(t));
    }
    {
        TTable t = table("PLM_DOSSIER_QUERY");
        t.AddColumnConstraint(QStringLiteral("ID_TYPE"), I, notNull);
        t.AddColumnConstraint(QStringLiteral("ID_QUERY"), I, notNull);
        Combine(result, CreateTable(t));
    }
    {
        TTable t = table("PLM_DATA_LIST");
        t.AddColumnConstraint(QStringLiteral("ID_QUERY"), I, notNull);
        t.AddColumn(QStringLiteral("ID_TYPE_LIST"), TdbType::VarCharType(100));
        t.AddColumn(QStringLiteral("ID_ELEMENT"), I);
        t.AddColumn(QStringLiteral("CODE_ELEMENT"), TdbType::VarCharType(100));
        t.AddColumn(QStringLiteral("LIB_ELEMENT"), TdbType::VarCharType(255));
        Combine(result, CreateTable(t));
    }
    // No fifth argument here, unlike the Ferratil step, which passes true to have its versions
    // written regardless. When a creation fails with 2, the site stays at version 1 and a rerun
    // takes the whole step again.
    return EndStep(head, result, Product().ProgramVersion, 2);
}

} // namespace dbupgrade

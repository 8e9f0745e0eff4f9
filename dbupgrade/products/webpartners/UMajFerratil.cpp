#include "UMajFerratil.h"

#include "UApplications.h"
#include "UConnexion.h"
#include "UDbServices.h"
#include "UDbType.h"
#include "UFonctionsSql.h"
#include "URequete.h"
#include "URunConnexion.h"
#include "UStatementGuard.h"

namespace dbupgrade {

void TMajFerratil::AddVersionDescriptions(TDbupgradeApplication&) {}

quint8 TMajFerratil::RunUpdate() {
    TLoop loop;
    loop.StepFor = StepsFrom<TMajFerratil>(1, {&TMajFerratil::UpdateToVersion2});
    return RunLoop(loop);
}

QString TMajFerratil::ProductTableStatement(const TdbType& types) {
    return QStringLiteral("CREATE TABLE VQ_APPLI (ID_APPLI ") + types.NumberType(10) +
           QStringLiteral(", CODE ") + types.VarCharType(30) + QStringLiteral(", NOM ") +
           types.VarCharType(80) + QStringLiteral(", PROG ") + types.CharType(20) +
           QStringLiteral(", VERSION_PRG ") + types.CharType(8) + QStringLiteral(", VERSION_BD ") +
           types.CharType(2) + u')';
}

QString TMajFerratil::TemplateTableStatement(const TdbType& types) {
    return QStringLiteral("CREATE TABLE FRT_TMPL (ID_TMPL ") + types.NumberType(10) +
           QStringLiteral(", ID_APP_SOURCE ") + types.VarCharType(5) +
           QStringLiteral(", XML_TMPL ") + types.BlobType() + QStringLiteral(", STATUS_CODE ") +
           types.NumberType(1) + QStringLiteral(", STATUS_DATE ") + types.CharType(14) +
           QStringLiteral(", STATUS_TXT ") + types.ClobType() + u')';
}

quint8 TMajFerratil::UpdateToVersion2() {
    const int head = BeginStep(QStringLiteral("Mise à jour vers la version 2"), 2);
    quint8 result = 0;
    const QString products = QStringLiteral("VQ_APPLI");
    // Each table only when absent: the templates keep their rows, and a site whose product
    // table exists keeps it as it is.
    const bool productTable = TableExists(products);
    if (!productTable) {
        ExecuteSql(ProductTableStatement(*this));
        if (RunConnexion().Connexion && !IsScriptOnly())
            RunConnexion().Connexion->RefreshTables();
    }
    // The product's row once; in script-only mode it goes to the script alone.
    const bool present =
        !IsScriptOnly() && TableExists(products) &&
        CountRows(QStringLiteral("SELECT * FROM VQ_APPLI WHERE CODE = :pParam0"),
                  {Product().Code}) > 0;
    if (!present &&
        !Execute(QStringLiteral("INSERT INTO VQ_APPLI (ID_APPLI, CODE, NOM, PROG, VERSION_PRG, "
                                "VERSION_BD) VALUES (:pParam0, :pParam1, :pParam2, :pParam3, "
                                ":pParam4, :pParam5)"),
                 {TMaj::NextKey(products, QStringLiteral("ID_APPLI")), Product().Code,
                  Product().DisplayName, QStringLiteral(""), QStringLiteral("01.00.01"),
                  QStringLiteral("01")}))
        result = 1;
    if (!TableExists(QStringLiteral("FRT_TMPL"))) {
        ExecuteSql(TemplateTableStatement(*this));
        if (RunConnexion().Connexion && !IsScriptOnly())
            RunConnexion().Connexion->RefreshTables();
    }
    // A script creating the product table also carries its version update, which the version
    // write leaves out for a table the database does not have yet.
    if (IsScriptOnly() && !productTable)
        Execute(QStringLiteral("UPDATE VQ_APPLI SET VERSION_PRG = :pParam0, VERSION_BD = :pParam1 "
                               "WHERE CODE = :pParam2"),
                {Product().ProgramVersion, QStringLiteral("02"), Product().Code});
    // The versions are written whatever the table statements gave.
    return EndStep(head, result, Product().ProgramVersion, 2, true);
}

} // namespace dbupgrade

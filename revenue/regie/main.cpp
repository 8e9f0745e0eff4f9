// regie: the revenue office's cash desk. Its arguments are the connection argument string;
// passwords left out of it may come from REGIE_PASSWORD and REGIE_DB_PASSWORD.
#include "UClasses.h"
#include "UConnexion.h"
#include "UData.h"
#include "UDroits.h"
#include "UAdoCnx.h"
#include "UMain.h"
#include "UStartup.h"
#include "UTrace.h"

#include "UReportgen.h"

#include <QApplication>
#include <QDir>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zavid de recettes"));
    regie::TTraceFile trace, sqlTrace;
    regie::StartTraces(QCoreApplication::applicationDirPath(), QStringLiteral("regie"), trace,
                       sqlTrace);
    trace.Write(QString(80, u'*'));
    trace.Write(QStringLiteral("**** Démarrage de la régie ****"));
    dbupgrade::TData data;
    dbupgrade::Data = &data;
    data.AdoCnxV41 = std::make_unique<commun::TAdoCnx>(commun::TAdoCnxOptions{.OdbcFirstMatch = true});
    data.AdoCnxV41->ADOConnection = &data.ADOCnx;
    data.AdoCnxV41->AppReg = QStringLiteral("Zavid");
    data.AdoCnxV41->Caption = QStringLiteral("Connexion à l'application Zavid de recettes");
    data.AdoCnxV41->UseAppRegInfo = dbupgrade::UnderDebugger();
    dbupgrade::cConnexion connexion;
    dbupgrade::Connexion = &connexion;
    regie::TReferenceData reference;
    regie::Reference = &reference;
    commun::TReportgen report(QCoreApplication::applicationDirPath(), QDir::tempPath(), "RG");
    reference.Report = &report;
    regie::TDroits rights;
    regie::Droits = &rights;

    int rc = 0;
    QString version;
    if (regie::RunStartup(regie::DefaultStartSteps(), rights, version)) {
        regie::TFMain main;
        main.LoadRegies();
        main.show();
        rc = app.exec();
        trace.Write(QStringLiteral("**** Arrêt de la régie ****"));
        trace.Write(QString(80, u'*'));
    }
    regie::Droits = nullptr;
    regie::Reference = nullptr;
    dbupgrade::Connexion = nullptr;
    dbupgrade::Data = nullptr;
    return rc;
}

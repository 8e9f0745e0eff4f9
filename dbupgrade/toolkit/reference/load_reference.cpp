// Fills a site's town-layout tables with the territorial reference data carried by dbupgrade:
// the departments with their chief towns, the communes nouvelles with their delegated
// communes, then the postal codes; prints what the tables hold. Used by the demo.
// Usage: dbupgrade_reference <SQLite file> (created when missing)

#include "AdoConnection.h"
#include "UApplications.h"
#include "UConnexion.h"
#include "UData.h"
#include "UMaj.h"
#include "UMajCommunes.h"
#include "URequete.h"
#include "URunConnexion.h"

#include "UProgramArgs.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>

using namespace dbupgrade;

namespace {

// Has no update steps of its own: main calls the updater's methods directly, and this class is
// there to give it an object.
class TReferenceLoader : public TMaj {
public:
    using TMaj::TMaj;
    quint8 RunUpdate() override { return 0; }
};

// First field of the first row, or an invalid QVariant when the query fails or finds nothing.
// toInt() turns that into 0, so for the counts below a failed query and an empty table look the
// same.
QVariant scalar(const TRunConnexion& run, const QString& sql) {
    dbupgrade::TRequete q(run);
    q.SetSql(sql);
    return q.ExecuteShowErrors(false) && !q.Eof() ? q.FieldValueAt(0) : QVariant();
}

const char* const Usage =
    "Usage : dbupgrade_reference <base SQLite>\n"
    "Remplit les tables du découpage territorial d'un site (DEPART, VILLES) avec les données de\n"
    "référence de dbupgrade : départements et chefs-lieux, communes nouvelles et communes\n"
    "déléguées, codes postaux ; la base est créée si elle n'existe pas. Sert à la démonstration.\n"
    "Code de sortie : 0 fait ; 1 base impossible à ouvrir ou mise à jour en erreur ; 2 argument\n"
    "absent ou option inconnue.\n"
    "Exemple : dbupgrade_reference /srv/site/cimetiere.db";
} // namespace

int main(int argc, char** argv) {
    const QStringList arguments = commun::ProgramArguments(argc, argv);
    // A result of zero or more is the exit code of a run that ends here; a negative one lets the
    // program go on.
    if (const int rc = commun::CheckProgramArguments(arguments, QString::fromUtf8(Usage)); rc >= 0)
        return rc;
    if (arguments.size() != 1) {
        commun::PrintError(QStringLiteral("dbupgrade_reference : un argument attendu, la base "
                                          "SQLite\n") +
                           QString::fromUtf8(Usage));
        return commun::UsageExitCode;
    }
    QCoreApplication app(argc, argv);
    TData data;
    cConnexion cnx(data, *data.AdoCnxV41);
    TMajRowList log;
    TMaj::SetLogList(&log);
    const QString path = QString::fromLocal8Bit(argv[1]);
    try {
        // An existing database is kept and added to. Creation and opening share the try, so a
        // failure of either prints its message and exits with 1.
        if (!QFile::exists(path))
            ado::Connection::createSqliteDatabase(path);
        data.ADOCnx.setConnectionString(QStringLiteral("Provider=SQLite;Data Source=") + path);
        data.ADOCnx.open();
    } catch (const ado::Error& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    cnx.AdoptConnection({QStringLiteral("reference"), {}}, {}, ado::tbSQLite);
    TRunConnexion run(&data, &cnx);
    SetDefaultFonctionsRun(&run);
    TDbupgradeApplication product;
    product.Run = &run;
    product.Code = QStringLiteral("REF");
    product.Name = QStringLiteral("Référentiel");
    TReferenceLoader maj(product);

    // Each table is created only where it is missing, so a site's own layout and rows stay. This
    // happens before the transaction begins, so a rollback further down does not undo it.
    if (!maj.TableExists(QStringLiteral("DEPART")))
        maj.ExecuteSql(QStringLiteral(
            "CREATE TABLE DEPART (CL_P INTEGER, CD_INS_P VARCHAR(3), ACTUAL VARCHAR(1), NM_P "
            "VARCHAR(80), NM_P_MIN VARCHAR(80), ART_P VARCHAR(10), CHA_P VARCHAR(10))"));
    if (!maj.TableExists(QStringLiteral("VILLES")))
        maj.ExecuteSql(QStringLiteral(
            "CREATE TABLE VILLES (CL_P INTEGER, CL_V INTEGER, CD_INS_V INTEGER, ACTUAL "
            "VARCHAR(1), NM_V VARCHAR(80), NM_V_MIN VARCHAR(80), CODE_DEP VARCHAR(3), NM_DEP_MIN "
            "VARCHAR(100), ART_V VARCHAR(10), CHA_V VARCHAR(10), CODE_PTT VARCHAR(5))"));
    cnx.RefreshTables();

    // One transaction, as in a product's version step: one disk sync instead of one a statement.
    data.ADOCnx.beginTrans();
    QElapsedTimer timer;
    timer.start();
    // The departments and, as the first town of each, its chief town.
    const auto departments =
        MajServices().LoadResource(QStringLiteral("departements"), QStringLiteral("RCDATA"));
    if (!departments) {
        std::fprintf(stderr, "ressource des départements absente\n");
        return 1;
    }
    quint8 result = 0;
    for (const QString& line : *departments) {
        const QStringList f = line.split(u'\t');
        // Fields up to f[8] are read below, so a line with fewer than nine, a blank one included,
        // is passed over.
        if (f.size() < 9)
            continue;
        // The results of all the stages are folded into one, which decides at the end between
        // commit and rollback.
        result = TMaj::CombineResults(result, AddDepartments(maj, f[0], f[1], f[2], {}, f[3]));
        // AddDepartments hands back a result and not the key, so the key is looked up by the
        // department's code.
        const QVariant key = scalar(
            run, QStringLiteral("SELECT CL_P FROM DEPART WHERE CD_INS_P = '") + f[0] + u'\'');
        // The chief town goes in only when the department has no town yet, so a second run adds no
        // duplicate. Its number is its code without the department's prefix: 01053 in 01 gives 53,
        // 2A004 in 2A gives 4. An empty f[7] is stored as null.
        if (scalar(run,
                   QStringLiteral("SELECT COUNT(*) FROM VILLES WHERE CL_P = ") + key.toString())
                .toInt() == 0)
            maj.Execute(QStringLiteral("INSERT INTO VILLES (CL_P, CL_V, CD_INS_V, ACTUAL, NM_V, "
                                       "NM_V_MIN, CODE_DEP, NM_DEP_MIN, ART_V, CHA_V) VALUES "
                                       "(:pParam0, 1, :pParam1, '1', :pParam2, :pParam3, "
                                       ":pParam4, :pParam5, :pParam6, :pParam7)"),
                        {key, f[4].mid(f[0].size()).toInt(), f[5], f[6], f[0], f[2],
                         f[7].isEmpty() ? QVariant() : QVariant(f[7]), f[8]});
    }
    result = TMaj::CombineResults(result,
                                  UpdateNewCommunes(maj, QStringLiteral("ResCommNouvActuelles")));
    // restart() returns the time so far and starts again from zero: this figure also holds the
    // loop over the departments, and the next one the postal codes alone.
    const qint64 communesMs = timer.restart();
    // Comes last, once the departments and the communes nouvelles have been loaded.
    result = TMaj::CombineResults(result, UpdatePostalCodes(maj));
    const qint64 postalMs = timer.elapsed();
    // A result of 2 undoes the departments, the towns and the postal codes together, so that no
    // half-loaded reference is left.
    if (result == 2)
        data.ADOCnx.rollbackTrans();
    else
        data.ADOCnx.commitTrans();

    // The counts are taken after the commit or rollback, so they show what the database really
    // keeps. The condition is pasted into the SQL as it is; the calls pass fixed text.
    auto count = [&run](const char* where) {
        return scalar(run,
                      QStringLiteral("SELECT COUNT(*) FROM VILLES WHERE ") + QLatin1String(where))
            .toInt();
    };
    std::printf("communes actuelles : %d\n", count("ACTUAL = '1'"));
    std::printf("communes déléguées : %d\n", count("ACTUAL = '9'"));
    std::printf("communes fermées : %d\n", count("ACTUAL = '3'"));
    // COUNT(DISTINCT) skips nulls, so towns without a postal code do not add one to the first
    // number.
    std::printf("codes postaux distincts : %d (communes pourvues : %d)\n",
                scalar(run, QStringLiteral("SELECT COUNT(DISTINCT CODE_PTT) FROM VILLES")).toInt(),
                count("CODE_PTT IS NOT NULL"));
    std::printf("durée : communes %.1f s, codes postaux %.1f s\n", communesMs / 1000.0,
                postalMs / 1000.0);
    // Of the updater's log, only the entries of status 2 or 3 are printed, with their details on
    // one line.
    for (const TMajRow& row : log.Rows)
        if (row.Status == 3 || row.Status == 2)
            std::printf("%s : %s\n", qPrintable(row.Text), qPrintable(row.Details.join(" / ")));
    // The log and the run are locals of main, so the pointers to them are cleared before it
    // returns.
    TMaj::SetLogList(nullptr);
    SetDefaultFonctionsRun(nullptr);
    // Results other than 2 exit with 0, even when entries were printed just above.
    return result == 2 ? 1 : 0;
}

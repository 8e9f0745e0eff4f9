// The step to 54, the product's last version: printable documents, one export history filled
// from the two older ones, mobile columns of the reception register and the reports, resized
// columns, the found objects' site keys, the shared tables at least at 5, the rights taken over
// from the old scheduling program named, that program removed, new communes and postal codes.
#include "UMajHolmira.h"

#include "UConnexion.h"
#include "UDbType.h"
#include "UFonctionsSql.h"
#include "UMajAccessRights.h"
#include "UMajCommunes.h"
#include "UObjectLocks.h"
#include "URequete.h"
#include "URunConnexion.h"
#include "UStatementGuard.h"
#include "UTable.h"
#include "UValueTooLong.h"

#include <set>
#include <tuple>

namespace dbupgrade {

using namespace ado;

namespace {

// Runs a read with error display switched off, so a failure comes back only as false and the
// caller must report it or set its own result. On true, the query is left open for the caller to
// walk with Eof and Next.
bool readQuiet(TRequete& q) {
    q.ShowErrors = false;
    StatementGuard guard(q);
    const bool ok = q.ExecuteShowErrors(false);
    guard.Done(ok);
    return ok;
}

} // namespace

// Only builds the UPDATE text; UpdateToVersion54 executes it. The filter on ID_APPLI matters
// because a right is matched by code and application together: the same code under another
// application keeps its name. For example 'Planning' becomes 'Cendrial - Planning', and on a
// second run the NOT LIKE test leaves it out. A null NOM makes that test unknown in SQL, so such a
// row is not touched.
QString TMajHolmira::RenameSchedulingRightsSql(int applicationId) const {
    static const char* const codes = "'2100', '2101', '2104', '2105', '2106', '2200', '2201', "
                                     "'2202', '2203', '2204', '2205', '2300', '2301', '2302', "
                                     "'2303', '2400', '2401', '2402', '2403', '2404', '2405'";
    const QString concat = SqlConcat(QStringLiteral("'Cendrial - '"), QStringLiteral("NOM"));
    // A quoted capital name on PostgreSQL is another column than the folded one it holds.
    const QString code = Kind() == tbPostGre
                             ? QStringLiteral("CODE")
                             : cFonctionsSql::QuoteIdentifierFor(Kind(), QStringLiteral("CODE"));
    // A name that has the prefix already is left as it is: a rerun names nothing twice.
    return QStringLiteral("UPDATE VQ_ELEMENTS SET NOM = ") + concat + QStringLiteral(" WHERE ") +
           code + QStringLiteral(" IN (") + QLatin1String(codes) +
           QStringLiteral(") AND ID_APPLI = ") + QString::number(applicationId) +
           QStringLiteral(" AND NOM NOT LIKE 'Cendrial - %'");
}

// Looks for stored values that would not fit the reduced columns before UpdateToVersion54 makes
// its first schema change. Returns 0 when they all fit and 2 when a value is too long or a table
// could not be read; 2 keeps the caller out of its whole change block. The sizes here must stay in
// step with the 20-character entries of the resized list in UpdateToVersion54, otherwise the check
// tests another limit than the one applied.
quint8 TMajHolmira::CheckNarrowedColumns54() {
    // The two columns that become shorter than 53 made them (30 to 20), with their tables' keys.
    static const char* const narrowed[][4] = {{"GPM_BS", "ID_BS", "20", "ID_BS"},
                                              {"GPM_MAINC", "ID_BS", "20", "ID_PK_MC"}};
    // The answer depends on the stored values, so script-only mode leaves with 0 before a status
    // row is added.
    if (IsScriptOnly())
        return 0;
    const int row = AddStatusRow(QStringLiteral(" Vérification des valeurs des colonnes réduites"));
    // SQL Server and Access name the length function LEN; the other databases handled here get
    // LENGTH. A null value gives a null length, fails the comparison and is not reported.
    const QString length = Kind() == tbSQLServer || Kind() == tbAccess ? QStringLiteral("LEN")
                                                                       : QStringLiteral("LENGTH");
    // The limit applies to both tables together, because found is not reset between them.
    constexpr int shown = 20;
    int found = 0;
    quint8 result = 0;
    for (const auto& c : narrowed) {
        const QString table = QLatin1String(c[0]);
        const QString column = QLatin1String(c[1]);
        const QString key = QLatin1String(c[3]);
        // A table or column that does not exist holds no value to lose, so it is passed over
        // without changing the result.
        if (!TableExists(table) || !ColumnExists(table, column))
            continue;
        TRequete q(RunConnexion());
        // The key comes first and the checked value second, and both are read back by position.
        // For GPM_BS the key is the checked column itself, so ID_BS is selected twice; reading by
        // position makes the repeated name harmless.
        q.SetSql(QStringLiteral("SELECT ") + key + u',' + column + QStringLiteral(" FROM ") +
                 table + QStringLiteral(" WHERE ") + length + u'(' + column +
                 QStringLiteral(") > ") + QLatin1String(c[2]) + QStringLiteral(" ORDER BY ") + key);
        // A table that cannot be read counts as a failure, since its values remain unchecked. The
        // loop still goes on, so that one run reports on both tables.
        if (!readQuiet(q)) {
            AddErrorDetails(row);
            result = 2;
            continue;
        }
        for (; !q.Eof(); q.Next()) {
            // Counting continues past the limit while the details stop. With 23 long values, the
            // first 20 are listed, found ends at 23, and the closing line announces 3 more.
            if (++found > shown)
                continue;
            const QString value = q.FieldValueAt(1).toString();
            AddRowDetail(row, ValueTooLongDetail(table, key, q.FieldValueAt(0).toString().trimmed(),
                                                 column, value, QByteArray(c[2]).toInt()));
        }
    }
    if (found > shown)
        AddRowDetail(row, QStringLiteral("... et ") + QString::number(found - shown) +
                              QStringLiteral(" autre(s) valeur(s)"));
    if (found > 0) {
        AddRowDetail(row, QStringLiteral("Ces valeurs sont trop longues pour la nouvelle taille "
                                         "de la colonne : les raccourcir, puis relancer la mise à "
                                         "jour. Aucune modification n'a été faite."));
        result = 2;
    }
    SetRowResult(row, result);
    return result;
}

// Copies both older histories into GPM_HST_EXP, which must exist by then. The outcome goes through
// the reference: a failure sets result to 2, while success leaves it alone, so a 1 from an earlier
// step stays 1. The returned value is the same one, which is why UpdateToVersion54 can ignore it.
quint8 TMajHolmira::CopyExportHistory54(quint8& result) {
    // Rows already copied by an earlier run are not written again.
    std::set<std::tuple<int, QString, QString, qlonglong>> present;
    {
        TRequete q(RunConnexion());
        q.SetSql(QStringLiteral("SELECT TYPE_TRT, DATE_TRT, TIME_TRT, CNT_TRT FROM GPM_HST_EXP"));
        // The key is made of type, date, time and count, the four columns the copy writes. Counts
        // are converted through double to qlonglong here and for the source rows alike, so equal
        // numbers compare equal.
        if (readQuiet(q))
            for (; !q.Eof(); q.Next())
                present.insert({q.FieldValueAt(0).toInt(), q.FieldValueAt(1).toString(),
                                q.FieldValueAt(2).toString(),
                                qlonglong(q.FieldValueAt(3).toDouble())});
    }
    // The number becomes TYPE_TRT and tells afterwards which history a row came from. As part of
    // the key, it keeps rows of the two sources apart: the same date, time and count in both
    // tables gives two rows, one of type 1 and one of type 2.
    const std::pair<int, const char*> sources[] = {{1, "GPM_HISTOOMP"}, {2, "GPM_HISTOGAIA"}};
    for (const auto& [kind, table] : sources) {
        TRequete q(RunConnexion());
        q.SetSql(QStringLiteral("SELECT DATE_TRT,HEURE_TRT, NB_ENR FROM ") + QLatin1String(table));
        // One unreadable source sets the result to 2 but does not stop the other from being
        // copied.
        if (!readQuiet(q)) {
            result = 2;
            continue;
        }
        // The source is read completely and its query closed before the first insert.
        std::vector<std::tuple<QString, QString, qlonglong>> rows;
        for (; !q.Eof(); q.Next())
            rows.emplace_back(q.FieldValueAt(0).toString(), q.FieldValueAt(1).toString(),
                              qlonglong(q.FieldValueAt(2).toDouble()));
        q.Close();
        // The rows of one history go together, not with a round trip each.
        std::vector<QVariantList> copies;
        // The insert into the set does the test and the recording in one go: second is false when
        // the key is already there. A row copied by an earlier run is skipped, and two identical
        // rows within one source give a single copy.
        for (const auto& [date, time, count] : rows)
            if (present.insert({kind, date, time, count}).second)
                copies.push_back({date, time, count});
        // The type is placed in the text through %1, and the three other values are bound in the
        // order date, time, count. Service, site and selection are not named in the INSERT, so
        // copied rows get no value for them.
        if (!copies.empty() &&
            !ExecuteRows(QStringLiteral("INSERT INTO GPM_HST_EXP (TYPE_TRT, DATE_TRT, TIME_TRT, "
                                        "CNT_TRT) VALUES (%1,:pParam0,:pParam1,:pParam2 )")
                             .arg(kind),
                         copies))
            result = 2;
    }
    return result;
}

// Runs the whole step and returns its result, where 2 is the blocking value. The first three
// checks come before any schema change, and a 2 from one of them skips the change block. Inside
// it, the later stages test for 2 again, and a 1 lets them continue.
quint8 TMajHolmira::UpdateToVersion54() {
    const int heading = BeginStep(QStringLiteral("Mise à jour vers la version 54"), 54);
    quint8 result = StopOnAccessDatabase();
    if (result != 2)
        Combine(result, StopOnHiddenColumns());
    if (result != 2)
        Combine(result, CheckNarrowedColumns54());
    // Captures result by reference, so each index created through it is combined into the result
    // of the step.
    auto index = [&](const char* name, const char* table, const char* column) {
        Combine(result,
                CreateIndex(QLatin1String(name), QLatin1String(table), QLatin1String(column)));
    };
    if (result != 2) {
        const QString states = QStringLiteral("GPM_ETATS");
        // The primary key and the index are created only together with the table. When GPM_ETATS
        // exists already, it is left as it stands.
        if (!TableExists(states)) {
            {
                TTable t(states);
                t.AddColumn(QStringLiteral("CODE"), VarCharType(20));
                t.AddColumn(QStringLiteral("NUM_ED"), NumberType(3));
                t.AddColumn(QStringLiteral("NM_ED"), VarCharType(250));
                t.AddColumn(QStringLiteral("NM_ETAT"), VarCharType(80));
                t.AddColumn(QStringLiteral("NM_IMP"), VarCharType(80));
                t.AddColumn(QStringLiteral("BAC"), VarCharType(50));
                t.AddColumn(QStringLiteral("LOGO_ED"), VarCharType(1));
                t.AddColumn(QStringLiteral("NB_ED"), NumberType(8));
                t.AddColumn(QStringLiteral("TYPE_ED"), VarCharType(1));
                // LONG RAW exists on Oracle only: a binary large object elsewhere.
                t.AddColumn(QStringLiteral("ETAT_BIN"),
                            Kind() == tbOracle ? TdbType::LongRawType() : TdbType::BlobType());
                t.AddColumn(QStringLiteral("FAMILLE"), VarCharType(10));
                t.AddColumn(QStringLiteral("TYPE"), VarCharType(10));
                t.AddColumn(QStringLiteral("UTILISE"), VarCharType(1));
                t.AddColumn(QStringLiteral("MODIF"), VarCharType(1));
                t.AddColumn(QStringLiteral("SUIVI_ED"), VarCharType(1));
                t.AddColumn(QStringLiteral("NUM_SUIVI_ED"), NumberType(10));
                t.AddColumn(QStringLiteral("APPLI"), VarCharType(50));
                t.AddColumn(QStringLiteral("COCHE_DEFAUT"), VarCharType(1));
                t.SetStorage(QStringLiteral("2M"), QStringLiteral("1M"), QStringLiteral("0"));
                Combine(result, CreateTable(t));
            }
            Combine(result, AddPrimaryKey(states, QStringLiteral("NUM_ED"),
                                          QStringLiteral("PK_ETATS_NUM")));
            index("IDX_ETATS_CODE", "GPM_ETATS", "CODE");
        }
        const QString history = QStringLiteral("GPM_HST_EXP");
        // Must come before CopyExportHistory54, which reads and fills this table. As above, the
        // indexes are created only along with it.
        if (!TableExists(history)) {
            {
                TTable t(history);
                t.AddColumn(QStringLiteral("TYPE_TRT"), NumberType(2));
                t.AddColumn(QStringLiteral("DATE_TRT"), VarCharType(8));
                t.AddColumn(QStringLiteral("TIME_TRT"), VarCharType(4));
                t.AddColumn(QStringLiteral("CNT_TRT"), NumberType(6));
                t.AddColumn(QStringLiteral("SERVICE_TRT"), VarCharType(100));
                t.AddColumn(QStringLiteral("SITE_ID_TRT"), NumberType(10));
                t.AddColumn(QStringLiteral("SELECTION_TRT"), VarCharType(2000));
                t.SetStorage(QStringLiteral("1M"), QStringLiteral("2M"), QStringLiteral("0"));
                Combine(result, CreateTable(t));
            }
            index("IDX_HST_EXP_TYPE", "GPM_HST_EXP", "TYPE_TRT");
            index("IDX_HST_EXP_DATE", "GPM_HST_EXP", "DATE_TRT");
            index("IDX_HST_EXP_TIME", "GPM_HST_EXP", "TIME_TRT");
            index("IDX_HST_EXP_SITEID", "GPM_HST_EXP", "SITE_ID_TRT");
            index("IDX_HST_EXP_SERVICE", "GPM_HST_EXP", "SERVICE_TRT");
        }
        SetProgress(40);
        // Both tables get the same three additions; only the flag column and the index prefix
        // differ. GPM_ACCUEIL receives ACC_PMM with IDX_ACC_PMM and IDX_ACC_SND_REF, GPM_PV
        // receives PV_PMM with IDX_PV_PMM and IDX_PV_SND_REF. The separate prefixes are needed
        // where index names are unique per schema and not per table, as on Oracle and PostgreSQL.
        for (const char* table : {"GPM_ACCUEIL", "GPM_PV"}) {
            const bool reception = QLatin1String(table) == QLatin1String("GPM_ACCUEIL");
            const QString t = QLatin1String(table);
            const QString flag = reception ? QStringLiteral("ACC_PMM") : QStringLiteral("PV_PMM");
            Combine(result, AddColumn(t, flag, NumberType(1)));
            Combine(result, AddColumn(t, QStringLiteral("PMM_STATUS"), NumberType(2)));
            Combine(result, AddColumn(t, QStringLiteral("PMM_SND_REF"), VarCharType(60)));
            const QString prefix =
                reception ? QStringLiteral("IDX_ACC_") : QStringLiteral("IDX_PV_");
            Combine(result, CreateIndex(prefix + QStringLiteral("PMM"), t, flag));
            Combine(result, CreateIndex(prefix + QStringLiteral("SND_REF"), t,
                                        QStringLiteral("PMM_SND_REF")));
        }
        // The two ID_BS entries are the reductions that CheckNarrowedColumns54 has cleared
        // beforehand. Another column made shorter here needs an entry in that check too.
        static const char* const resized[][3] = {{"GPM_TA", "DEP_IMMAT", "100"},
                                                 {"GPM_TA", "RUE_GAIA", "100"},
                                                 {"GPM_RUE", "NMAGIA_U", "100"},
                                                 {"GPM_BS", "ID_BS", "20"},
                                                 {"GPM_MAINC", "ID_BS", "20"}};
        for (const auto& c : resized)
            Combine(result, ModifyColumnType(QLatin1String(c[0]), QLatin1String(c[1]),
                                             VarCharType(QByteArray(c[2]).toInt())));
        const QString found = QStringLiteral("GPM_TROUVE");
        // The keys are dropped first so that the same names can be created again, on a rerun as
        // well, this time pointing to VQ_SITE.ID_SITE.
        Combine(result, DropConstraintIfExists(found, QStringLiteral("FK_TROUVE_SITE_INIT")));
        Combine(result, DropConstraintIfExists(found, QStringLiteral("FK_TROUVE_SITE_ACTUAL")));
        if (result != 2) {
            AddForeignKey(found, QStringLiteral("ID_SITE_DEPOT_INIT_TR"),
                          QStringLiteral("FK_TROUVE_SITE_INIT"), QStringLiteral("VQ_SITE"),
                          QStringLiteral("ID_SITE"));
            AddForeignKey(found, QStringLiteral("ID_SITE_ACTUAL_TR"),
                          QStringLiteral("FK_TROUVE_SITE_ACTUAL"), QStringLiteral("VQ_SITE"),
                          QStringLiteral("ID_SITE"));
        }
        // A failed removal is noted under the heading and combined as 1, not as the 2 that the
        // later stages test for.
        if (!DeleteApplication(QStringLiteral("CFG"))) {
            AddRowDetail(heading, QStringLiteral("Suppression d'une application obsolète "
                                                 "'Vozudizudiriv IZ'"));
            Combine(result, 1);
        }
        SetSharedLogUpdater(this);
        Combine(result, CreateObjectLocksTable());
        if (result != 2)
            Combine(result, UpdateAccessRightsTables(*this, QStringLiteral("GPM"), 5));
        SetProgress(30);
        if (result != 2)
            CopyExportHistory54(result);
        SetProgress(60);
        // The application id is looked up for GPM, so the renaming concerns the rights held under
        // GPM and not those of MJ, which is removed just below. A failed update sets 2, which
        // skips the communes, the postal codes and the version record.
        if (!ExecuteSql(RenameSchedulingRightsSql(GetApplicationId(QStringLiteral("GPM")))))
            result = 2;
        // The two rights of MJ go before the application they belong to.
        Combine(result, DeleteRight(QStringLiteral("0102"), QStringLiteral("MJ")));
        Combine(result, DeleteRight(QStringLiteral("0103"), QStringLiteral("MJ")));
        if (!DeleteApplication(QStringLiteral("MJ")))
            Combine(result, 1);
        SetProgress(65);
        if (result != 2)
            // The program ships one list of every merger to date in place of the 2016 one.
            Combine(result, UpdateNewCommunes(*this, QStringLiteral("ResCommNouvActuelles")));
        if (result != 2)
            Combine(result, UpdatePostalCodes(*this));
    }
    SetProgress(100);
    // The version is recorded for a result of 0 or 1. After a 2 it is not set to 54, so the steps
    // above have to withstand being run again, hence the existence tests, the key set of the
    // history copy and the prefix test of the renaming.
    if (result != 2)
        SetApplicationVersions(QStringLiteral("05.08.00"), QStringLiteral("54"));
    // Reached also when an early check stopped the step, so the script file, the heading row and
    // the progress display are closed in either case.
    CloseScriptFile();
    SetRowResult(heading, result);
    EndProgress();
    return result;
}

} // namespace dbupgrade

// The elections steps to versions 37, 38 and 39.
#include "UMajLunaver.h"

#include "UConnexion.h"
#include "UData.h"
#include "UDbType.h"
#include "UMajCommunes.h"
#include "URequete.h"
#include "URunConnexion.h"
#include "UStatementGuard.h"
#include "UTable.h"

#include <QRegularExpression>

namespace dbupgrade {

namespace {

// Failures are left for the caller to report: after a false return it adds the error details to a
// status row and ends with a result of 2.
bool queryRows(TRequete& q) {
    q.ShowErrors = false;
    StatementGuard guard(q);
    const bool ok = q.ExecuteShowErrors(false);
    guard.Done(ok);
    return ok;
}

QString u8(const char* s) {
    return QString::fromUtf8(s);
}

// For messages only, unlike the function of the same name in the steps to 35 and 36: a NULL reads
// "(vide)" and padding is cut, so the text must not be written back to a table.
QString textOf(const QVariant& v) {
    return v.isNull() ? QStringLiteral("(vide)") : v.toString().trimmed();
}

// The first column listed is the one made NOT NULL, so it has to be the column named in key. A
// table that already exists counts as success and is left as it stands, without a look at its
// columns or its key.
quint8 createIfAbsent(TMaj& u, const QString& table,
                      std::initializer_list<std::pair<const char*, QString>> columns,
                      const char* initial, const char* next, const char* key) {
    if (u.TableExists(table))
        return 0;
    TTable t(table);
    bool first = true;
    for (const auto& [name, type] : columns) {
        if (first)
            t.AddColumnConstraint(u8(name), type, QStringLiteral(" NOT NULL"));
        else
            t.AddColumn(u8(name), type);
        first = false;
    }
    t.SetStorage(u8(initial), u8(next), QStringLiteral("0"));
    const quint8 result = u.CreateTable(t);
    // The key is tried even when the table could not be created; both outcomes go into the result.
    return TMaj::CombineResults(result,
                                u.AddPrimaryKey(table, u8(key), QStringLiteral("PK_") + table));
}

// Characters from..to (1-based, inclusive) as a whole number, when they are all digits.
bool digitsAt(const QString& text, int from, int to, int& value) {
    // Positions count from 1 while mid counts from 0. In "05/03/1990", 7 to 10 becomes mid(6, 4)
    // and gives 1990. A text that ends too early yields a shorter part, which the size test
    // refuses. The value is left untouched on failure.
    const QString part = text.mid(from - 1, to - from + 1);
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    if (part.size() != to - from + 1 || !digits.match(part).hasMatch())
        return false;
    value = part.toInt();
    return true;
}

} // namespace

// Both dates are read as day, month, year: the month at characters 4 and 5, the year at 7 to 10.
// The day is not looked at. When ok comes back false, a date could not be read and the returned
// false says nothing about the elector.
bool TMajLunaver::Reclassified(const QString& birth, const QString& registration, bool& ok) {
    int birthYear = 0, insYear = 0, birthMonth = 0, insMonth = 0;
    ok = digitsAt(birth, 7, 10, birthYear) && digitsAt(registration, 7, 10, insYear) &&
         digitsAt(birth, 4, 5, birthMonth) && digitsAt(registration, 4, 5, insMonth);
    if (!ok)
        return false;
    // This is a difference of years, not the age reached. Someone born in March has not had the
    // birthday in January or February, hence the higher bound there. Born 15/03/2000 and
    // registered 10/02/2018 gives 18, under 19, so true; registered 10/04/2018 gives 18, not under
    // 18, so false; registered 10/04/2017 gives 17, so true.
    const int age = insYear - birthYear;
    const bool early = insMonth == 1 || insMonth == 2;
    return birthMonth == 3 && ((early && age < 19) || (!early && age < 18));
}

// Moves electors from the reasons with MF_MODI 7 to reason 107 when Reclassified says so.
// UpdateToVersion37 inserts 107 with MF_MODI 9 before calling this, so an elector already moved is
// not selected again through that reason.
quint8 TMajLunaver::ReclassifyAutomaticRegistrations(int headingRow) {
    TRequete q(RunConnexion());
    q.SetSql(QStringLiteral("SELECT CL_L, DT_NAI_L, DT_INS_L FROM ELECTEUR WHERE MF_INS_L IN "
                            "(SELECT MF_CODE FROM MF_INS WHERE MF_MODI=7)"));
    if (!queryRows(q)) {
        TMaj::AddErrorDetails(headingRow);
        return 2;
    }
    struct TRow {
        QVariant Key;
        QString Birth, Registration;
    };
    // Read in full and closed before the updates, which change MF_INS_L, the column the query
    // selects on.
    std::vector<TRow> rows;
    for (; !q.Eof(); q.Next())
        rows.push_back({q.FieldValueAt(0), q.FieldValueAt(1).toString().trimmed(),
                        q.FieldValueAt(2).toString().trimmed()});
    q.Close();
    quint8 result = 0;
    // Stays at -1 until a date turns out unreadable, so the status row appears only when there is
    // something to list, and once for all the electors concerned.
    int warningRow = -1;
    for (const TRow& r : rows) {
        // A missing date is passed over without a message; only a date that is present but
        // unreadable is reported.
        if (r.Birth.isEmpty() || r.Registration.isEmpty())
            continue;
        bool ok = true;
        const bool move = Reclassified(r.Birth, r.Registration, ok);
        if (!ok) {
            if (warningRow < 0)
                warningRow =
                    AddStatusRow(QStringLiteral(" Reclassement des inscriptions d'office"));
            AddRowDetail(warningRow, QStringLiteral("Electeur %1 ignoré : date illisible (%2, %3)")
                                         .arg(r.Key.toString(), r.Birth, r.Registration));
            // Result 1 says that electors were skipped, against 2 for a statement that failed. The
            // loop goes on with the next elector.
            result = CombineResults(result, 1);
            continue;
        }
        if (move && !Execute(QStringLiteral("UPDATE ELECTEUR SET  MF_INS_L = 107  WHERE CL_L = "
                                            ":pParam0"),
                             {r.Key}))
            result = 2;
    }
    // The row takes its result after the loop. A failed update is not shown on it and counts only
    // in the returned result.
    if (warningRow >= 0)
        SetRowResult(warningRow, 1);
    return result;
}

// Replaces the key of MODELE_C with the pair NUMCOM, TYPE_CHG. The data is prepared and checked
// first, and each failure found there returns 2 before the old constraint is touched.
quint8 TMajLunaver::ReplaceModelCKey() {
    const QString table = QStringLiteral("MODELE_C");
    // The preparation reads and corrects rows, so it is left out when only a script is produced or
    // the table is absent. The two constraint changes at the end are requested in those cases too.
    if (!IsScriptOnly() && TableExists(table)) {
        // A site that had no change file when it passed 35 left the change type empty: its
        // notices are those of the C files the table is named after.
        const int empty =
            CountRows(QStringLiteral("SELECT CL_MC FROM MODELE_C WHERE TYPE_CHG IS NULL"), {});
        // Must come before the search for duplicates: a key column cannot hold NULL, and giving
        // type 0 can itself create a pair in double. A commune with one row of type 0 and one
        // without a type ends up with two rows of type 0, which the query below then lists.
        if (empty > 0) {
            const int row = AddStatusRow(QStringLiteral(" Type de changement des fiches C"));
            if (!ExecuteSql(QStringLiteral("UPDATE MODELE_C SET TYPE_CHG = 0 WHERE TYPE_CHG IS "
                                           "NULL"))) {
                SetRowResult(row, 2);
                return 2;
            }
            AddRowDetail(row, QString::number(empty) +
                                  QStringLiteral(" fiche(s) sans type de changement : type 0 "
                                                 "(fichier C) donné"));
            SetRowResult(row, 0);
        }
        // The old key goes only when the new one can hold every row. The pairs in double are
        // grouped once: a count per row would read the table once per row.
        TRequete q(RunConnexion());
        // Returns the rows that would break the new key: those without NUMCOM, and each member of
        // a repeated pair. Two rows with NUMCOM 12 and type 0 are both listed, while 12 with type
        // 0 and 12 with type 1 are accepted. The sort puts the members of a pair next to each
        // other.
        q.SetSql(QStringLiteral(
            "SELECT CL_MC, NUMCOM, TYPE_CHG FROM MODELE_C M WHERE NUMCOM IS NULL OR EXISTS "
            "(SELECT 1 FROM (SELECT NUMCOM AS DN, TYPE_CHG AS DT FROM MODELE_C GROUP BY NUMCOM, "
            "TYPE_CHG HAVING COUNT(*) > 1) D WHERE D.DN = M.NUMCOM AND D.DT = M.TYPE_CHG) "
            "ORDER BY NUMCOM, TYPE_CHG, CL_MC"));
        if (!queryRows(q)) {
            TMaj::AddErrorDetails(AddStatusRow(QStringLiteral(" Clé primaire de MODELE_C")));
            return 2;
        }
        // A single row is enough to give up. They are all listed so that they can be corrected in
        // one go, and the existing key stays in place.
        if (!q.Eof()) {
            const int row = AddStatusRow(
                QStringLiteral(" Clé primaire PK_MODELE_C (NUMCOM, TYPE_CHG) impossible : la "
                               "clé actuelle est gardée"));
            AddRowDetail(row, QStringLiteral("Fiches sans numéro de commune ou en double, à "
                                             "corriger avant de relancer la mise à jour :"));
            for (; !q.Eof(); q.Next())
                AddRowDetail(row, QStringLiteral("CL_MC = %1, NUMCOM = %2, TYPE_CHG = %3")
                                      .arg(textOf(q.FieldValueAt(0)), textOf(q.FieldValueAt(1)),
                                           textOf(q.FieldValueAt(2))));
            q.Close();
            SetRowResult(row, 2);
            return 2;
        }
        q.Close();
    }
    // The old key has to go first: a table has one primary key, and the new one takes the same
    // constraint name. The addition is attempted even if the drop reports a failure.
    quint8 result = DropConstraint(table, QStringLiteral("PK_MODELE_C"));
    return CombineResults(result, AddPrimaryKey(table, QStringLiteral("NUMCOM, TYPE_CHG"),
                                                QStringLiteral("PK_MODELE_C")));
}

// Failures do not stop this step; they are gathered for EndStep. The order still matters: tables
// and columns come before the statements that fill them, and the new reasons come before the
// electors are moved to one of them.
quint8 TMajLunaver::UpdateToVersion37() {
    const int head = BeginStep(QStringLiteral("Mise à jour vers la version 37"), 37);
    quint8 result = 0;
    const QString v100 = TdbType::VarCharType(100);
    Combine(result, createIfAbsent(*this, QStringLiteral("EDITIONS_PARAM"),
                                   {{"ID_EP", TdbType::NumberType(10)},
                                    {"LIB_EP", TdbType::VarCharType(255)},
                                    {"VALEUR_EP", TdbType::VarCharType(255)},
                                    {"ID_EVT", TdbType::NumberType(3)},
                                    {"PROPRIETAIRE_EP", TdbType::NumberType(1)}},
                                   "32K", "16K", "ID_EP"));
    AddProgress(8);
    // The function receives the table name, so that BUREAUX and its copies get the same two
    // columns.
    Combine(result, ForTableAndCopies(head, QStringLiteral("BUREAUX"), [&](const QString& t) {
                return CombineResults(AddColumn(t, QStringLiteral("POS_X_B"), v100),
                                      AddColumn(t, QStringLiteral("POS_Y_B"), v100));
            }));
    const std::tuple<const char*, const char*, QString> columns[] = {
        {"CENTRE_INS", "RM_DATE_CI", TdbType::VarCharType(8)},
        {"CENTRE_INS", "RM_FICHIER_CI", v100},
        {"CENTRE_INS", "RM_INSEE_CI", TdbType::NumberType(1)},
        {"CENTRE_INS", "RM_MOTIF_CI", v100},
        {"COMMISSION", "IO2_1_COM", TdbType::NumberType(1)},
        {"MODELE_C", "RR_DATE", TdbType::VarCharType(8)},
        {"MODELE_C", "RR_FICHIER", v100},
        {"MODELE_C", "RR_INSEE", TdbType::NumberType(1)},
    };
    for (const auto& [table, column, type] : columns)
        Combine(result, AddColumn(u8(table), u8(column), type));
    AddProgress(30);
    Combine(result, AddReport(QStringLiteral("COURRIER"), QStringLiteral("EP_C_CITOYENNETE"),
                              QStringLiteral("Convocation à la cérémonie de citoyenneté"),
                              QStringLiteral("C_CITOYENNETE.ETA"), QStringLiteral("0")));
    Combine(result, AddRight(QStringLiteral("EP_4092"),
                             QStringLiteral("Portail Web\\Débloquer un dossier")));
    UpdateRightDescription(QStringLiteral("EP_4092"),
                           QStringLiteral("Permet de débloquer un dossier WEB"));
    Combine(result, AddRightToOwnGroups(QStringLiteral("EP_ADMIN"), QStringLiteral("EP_4092")));
    AddProgress(13);
    Combine(result, ReplaceModelCKey());
    AddProgress(13);
    // The two RC_CODE updates touch only rows still at 0, so a code already set is kept, and their
    // ST_L lists do not overlap. The INSEE marks added above start at 0, and IO2_1_COM starts as a
    // copy of IO1_COM.
    static const char* const statements[] = {
        "UPDATE ELECTEUR SET RC_CODE=2 WHERE ST_L IN (4,6,7) AND RC_CODE=0",
        "UPDATE ELECTEUR SET RC_CODE=1 WHERE ST_L IN (3,5) AND RC_CODE=0",
        "UPDATE MODELE_C SET RR_INSEE=0",
        "UPDATE CENTRE_INS SET RM_INSEE_CI=0",
        "UPDATE COMMISSION SET IO2_1_COM=IO1_COM",
    };
    for (const char* sql : statements)
        if (!ExecuteSql(u8(sql)))
            result = 2;
    // The label is bound as a parameter, so its apostrophe needs no doubling.
    if (!Execute(QStringLiteral("UPDATE MF_INS SET MF_DESI=:pParam0 WHERE MF_CODE IN (104, 105)"),
                 {QStringLiteral("Inscription d'office L11-2 alinéa 2")}))
        result = 2;
    if (!ExecuteSql(QStringLiteral("UPDATE PARAM SET VERSIONBD = '37'")))
        result = 2;
    AddProgress(21);
    const char* const parameters[] = {"Date de la cérémonie", "Lieu de la cérémonie",
                                      "Date de réponse", "Heure de la cérémonie"};
    // The identifiers come from the order of the labels: the first gets 1, the last 4. The bound
    // must follow the size of the array. VALEUR_EP is not given here.
    for (int i = 0; i < 4; ++i)
        if (!Execute(QStringLiteral("INSERT INTO EDITIONS_PARAM(ID_EP, LIB_EP, ID_EVT, "
                                    "PROPRIETAIRE_EP) VALUES(:pParam0, :pParam1, :pParam2, "
                                    ":pParam3)"),
                     {i + 1, u8(parameters[i]), 101, 1}))
            result = 2;
    const QString removal =
        QStringLiteral("INSERT INTO MF_RAD(MF_CODE, MF_DESI, MF_ACTN, MF_MODI, MF_ORGD, MF_NORD, "
                       "MF_RECP, MF_ACTUAL, MF_ENVINS, MF_NOTIF) VALUES(:pParam0, :pParam1, "
                       ":pParam2, :pParam3, :pParam4, :pParam5, :pParam6, :pParam7, :pParam8, "
                       ":pParam9)");
    const std::tuple<int, const char*, int, int> motifs[] = {
        {127, "Changement de commune(judiciaire)", 7, 1},
        {128, "Changement de commune(judiciaire)", 8, 1},
        {129, "Condamnation", 7, 2},
        {130, "Condamnation", 8, 2}};
    // Each code is bound twice, as MF_CODE and as MF_NORD. The row for 129 goes in as 129,
    // "Condamnation", 2, 7, 2, 129, 1, 0, 0, 0. The two labels appear twice because each has one
    // row with MF_MODI 7 and one with 8.
    for (const auto& [code, label, modi, orgd] : motifs)
        if (!Execute(removal, {code, u8(label), 2, modi, orgd, code, 1, 0, 0, 0}))
            result = 2;
    // The target of ReclassifyAutomaticRegistrations, which is why it is inserted before that
    // call. Its MF_MODI is 9, outside the 7 which that method searches for.
    if (!Execute(QStringLiteral("INSERT INTO MF_INS(MF_CODE, MF_DESI, MF_ACTN, MF_MODI, MF_ORGD, "
                                "MF_NORD, MF_RECP, MF_ACTUAL) VALUES(:pParam0, :pParam1, "
                                ":pParam2, :pParam3, :pParam4, :pParam5, :pParam6, :pParam7)"),
                 {107, QStringLiteral("Inscription d'office L11-2 alinéa 1"), 1, 9, 2, 107, 1, 0}))
        result = 2;
    AddProgress(10);
    Combine(result, ReclassifyAutomaticRegistrations(head));
    AddProgress(5);
    return EndStep(head, result, StepProgramVersion(37), 37);
}

// Unlike step 37, this one is cut into blocks that run only while the result is not 2; a result of
// 1 lets it go on. The database version, written in the last block, is therefore not reached once
// an earlier block has failed. EndStep is called in each case.
quint8 TMajLunaver::UpdateToVersion38() {
    const int head = BeginStep(QStringLiteral("Mise à jour vers la version 38"), 38);
    quint8 result = createIfAbsent(*this, QStringLiteral("INSEE_HISTO_DLFILES"),
                                   {{"ID_HISTO", TdbType::NumberType(10)},
                                    {"FILE_NAME", TdbType::VarCharType(255)},
                                    {"FILE_DATE", TdbType::VarCharType(8)},
                                    {"DATA_TYPE", TdbType::NumberType(2)},
                                    {"DISTANT_LOCATION", TdbType::VarCharType(255)},
                                    {"LOCAL_LOCATION", TdbType::VarCharType(255)},
                                    {"FILE_STATUS", TdbType::NumberType(2)}},
                                   "30000K", "500K", "ID_HISTO");
    AddProgress(20);
    if (result != 2) {
        // For CANTONS and each copy, the column is added first and then set to 1 in every row. A
        // failed update makes the result 2 for that table, whatever AddColumn returned.
        Combine(result, ForTableAndCopies(head, QStringLiteral("CANTONS"), [&](const QString& t) {
                    quint8 r = AddColumn(t, QStringLiteral("ACTUAL_C"), TdbType::NumberType(1));
                    if (!ExecuteSql(QStringLiteral("UPDATE ") + t +
                                    QStringLiteral(" SET ACTUAL_C = 1")))
                        r = 2;
                    return r;
                }));
        AddProgress(90);
    }
    if (result != 2) {
        Combine(result, AddRight(QStringLiteral("EP_0611"),
                                 QStringLiteral("INSEE - Réception fichiers SDRFi")));
        UpdateRightDescription(
            QStringLiteral("EP_0611"),
            QStringLiteral("Autorise l'accès à la réception des fichiers INSEE via le Système de "
                           "Dépôt/Retrait de Fichiers Intégré (SDRFi)"));
        const char* const labels[] = {
            "INSEE - Envoi - Liste nationale",         "INSEE - Radiations - Chargement",
            "INSEE - Radiations - Traitement",         "INSEE - Envoi - Liste complémentaire",
            "INSEE - Inscrits d'office - Chargement",  "INSEE - Inscrits d'office - Traitement",
            "INSEE - Mentions LEC et MF - Chargement", "INSEE - Mentions LEC et MF - Traitement",
            "INSEE - Envoi - Annuler un envoi"};
        // The number is padded to two digits, so the nine labels go to EP_0601 up to EP_0609 in
        // the order of the array. A label inserted in the middle would rename the rights after it.
        for (int i = 0; i < 9; ++i)
            Combine(result,
                    UpdateRightName(QStringLiteral("EP_06%1").arg(i + 1, 2, 10, QLatin1Char('0')),
                                    u8(labels[i])));
    }
    if (result != 2) {
        static const char* const statements[] = {
            "UPDATE MF_RAD SET MF_DESI='Changement de commune(INSEE)' WHERE MF_CODE IN "
            "(103,112,115,116,117,118)",
            "UPDATE ELECTEUR SET BV_FIXE_L=1 WHERE CL_1_E=-1 AND BV_FIXE_L=0",
            "UPDATE PARAM SET VERSIONBD = '38'",
        };
        for (const char* sql : statements)
            if (!ExecuteSql(u8(sql)))
                result = 2;
        AddProgress(50);
    }
    return EndStep(head, result, StepProgramVersion(38), 38);
}

// Adds field 138 right after 119 and field 139 right before 122, shifting the positions of the
// others to make room. The statements build on each other, so the first failure stops them and the
// earlier ones are undone where a savepoint or transaction was opened here.
quint8 TMajLunaver::AddMissingExportFields() {
    const int row = AddStatusRow(QStringLiteral(" Ajout des codes de libellés manquants"));
    // A savepoint inside the step's transaction (or a transaction of its own outside one), so
    // that a failure takes back exactly these statements.
    const bool savepoint = RunConnexion().Data && RunConnexion().Data->ADOCnx.isOpen() &&
                           RunConnexion().Data->ADOCnx.inTransaction();
    // Used only on an open connection without a running transaction, and not when just a script is
    // produced. With neither flag set, the statements still run, but there is nothing to roll back
    // here.
    const bool own = !savepoint && RunConnexion().Data && RunConnexion().Data->ADOCnx.isOpen() &&
                     !IsScriptOnly();
    try {
        if (savepoint)
            RunConnexion().Data->ADOCnx.execute(QStringLiteral("SAVEPOINT EXP_PREF_FIELDS"));
        else if (own)
            RunConnexion().Data->ADOCnx.beginTrans();
    } catch (const ado::Error& e) {
        // Without the savepoint or transaction nothing could be taken back, so the method leaves
        // before the first statement.
        AddRowDetail(row, e.message());
        SetRowResult(row, 2);
        return 2;
    }
    // The order matters, as each position is read from the table at that moment. With 119 at 10
    // and 122 at 14, the first shift moves 122 to 15 and 138 goes in at 11. The second shift moves
    // 122 to 16 and 139 goes in at 15, the place just freed. If there is no row 119, the
    // comparison with NULL shifts nothing and the insert copies nothing; the same holds for 122.
    static const char* const statements[] = {
        "UPDATE EXP_PREF SET LIB_EXP = 'Complément destinataire (point de remise)' WHERE ID_EXP "
        "= 119",
        "UPDATE EXP_PREF SET POS_EXP = POS_EXP+1 WHERE POS_EXP > (SELECT POS_EXP FROM EXP_PREF "
        "WHERE ID_EXP = 119)",
        "INSERT INTO EXP_PREF(ID_EXP, LIB_EXP, TP_RUB_EXP, PROP_EXP, POS_EXP, SEL_EXP) SELECT 138, "
        "'Complément rue', 2, 1, POS_EXP+1, 0 FROM EXP_PREF WHERE ID_EXP = 119",
        "UPDATE EXP_PREF SET POS_EXP = POS_EXP+1 WHERE POS_EXP >= (SELECT POS_EXP FROM EXP_PREF "
        "WHERE ID_EXP = 122 AND ID_EXP <> 138)",
        "INSERT INTO EXP_PREF(ID_EXP, LIB_EXP, TP_RUB_EXP, PROP_EXP, POS_EXP, SEL_EXP) SELECT 139, "
        "'Commmune déléguée / lieu-dit', 2, 1, POS_EXP-1, 0 FROM EXP_PREF WHERE ID_EXP = 122",
    };
    quint8 result = 0;
    for (const char* sql : statements) {
        if (result == 2)
            break;
        if (!ExecuteSql(u8(sql))) {
            TMaj::AddErrorDetails(row);
            result = 2;
        }
    }
    try {
        // Going back to the savepoint undoes these statements alone and leaves the step's
        // transaction open, with its earlier work. A transaction opened here is instead ended
        // here, one way or the other.
        if (savepoint)
            RunConnexion().Data->ADOCnx.execute(
                result == 2 ? QStringLiteral("ROLLBACK TO SAVEPOINT EXP_PREF_FIELDS")
                            : QStringLiteral("RELEASE SAVEPOINT EXP_PREF_FIELDS"));
        else if (own)
            result == 2 ? RunConnexion().Data->ADOCnx.rollbackTrans()
                        : RunConnexion().Data->ADOCnx.commitTrans();
    } catch (const ado::Error& e) {
        AddRowDetail(row, e.message());
        // If closing fails, the statements cannot be taken as kept, so the result is 2 even when
        // each of them succeeded.
        result = 2;
    }
    SetRowResult(row, result);
    return result;
}

// The column changes are all attempted, even after a failure, so that one run reports every
// problem. What follows depends on them: the data updates and version number, then the merged
// communes, then the postal codes are each skipped if the result is 2 by then. Progress advances
// between these parts whether they ran or not.
quint8 TMajLunaver::UpdateToVersion39() {
    const int head = BeginStep(QStringLiteral("Mise à jour vers la version 39"), 39);
    quint8 result = 0;
    const QString v100 = TdbType::VarCharType(100), v20 = TdbType::VarCharType(20),
                  n2 = TdbType::NumberType(2), v10 = TdbType::VarCharType(10);
    // Both helpers write into the step's result by reference, so a plain call is enough and no
    // outcome is lost.
    const auto add = [&](const char* t, const char* c, const QString& type) {
        Combine(result, AddColumn(u8(t), u8(c), type));
    };
    const auto widen = [&](const char* t, const char* c, const QString& type) {
        Combine(result, ModifyColumnType(u8(t), u8(c), type));
    };
    add("ADRELEC", "CR_E", v100);
    add("ADRELEC", "BP_E", v20);
    add("ADRELEC", "CV_E", v100);
    add("ADRELEC", "TCV_E", n2);
    widen("ADRELEC", "CN_E", v100);
    SetProgress(5);
    add("ADRCIL", "NO_RUE_2_A", v10);
    add("ADRCIL", "CR_A", v100);
    add("ADRCIL", "BP_A", v20);
    add("ADRCIL", "CV_A", v100);
    add("ADRCIL", "TCV_A", n2);
    widen("ADRCIL", "AD_1_A", v100);
    widen("ADRCIL", "CN_A", v100);
    SetProgress(10);
    // Takes the table name and returns its own result, because it serves BUREAUX here and each
    // numbered copy further down. The copies must end up with the same columns and widths as the
    // original.
    const auto stations = [&](const QString& t) {
        quint8 r = 0;
        for (const char* c : {"PT_REMISE_B", "COMPL_RUE_B", "COMPL_VILLE_B"})
            r = CombineResults(r, AddColumn(t, u8(c), v100));
        for (const char* c : {"AD_1_B", "AD_2_B"})
            r = CombineResults(r, ModifyColumnType(t, u8(c), v100));
        return r;
    };
    Combine(result, stations(QStringLiteral("BUREAUX")));
    SetProgress(15);
    // Covers the six address lines, AD1_INS to AD6_INS.
    for (int i = 1; i <= 6; ++i)
        Combine(result, ModifyColumnType(QStringLiteral("INSOFF"),
                                         QStringLiteral("AD%1_INS").arg(i), v100));
    SetProgress(20);
    add("EP_FOYER", "CR_E", v100);
    add("EP_FOYER", "BP_E", v20);
    add("EP_FOYER", "CV_E", v100);
    add("EP_FOYER", "TCV_E", n2);
    widen("EP_FOYER", "CN_E", v100);
    widen("EP_FOYER", "LIBRUE", v100);
    SetProgress(25);
    const auto sectors = [&](const QString& t) {
        return CombineResults(AddColumn(t, QStringLiteral("SP_COMPLVILLE"), v100),
                              ModifyColumnType(t, QStringLiteral("SP_DESIG"), v100));
    };
    Combine(result, sectors(QStringLiteral("SECTPOST")));
    SetProgress(30);
    // These columns were created with four characters by step 36; the copies are widened in the
    // loop below.
    widen("CIRCONSCRIPTIONS", "CR_CODE_SUBDIV", v10);
    widen("CANTONS", "CODE_SUBDIV_C", v10);
    {
        std::vector<int> simulations;
        if (!Simulations(head, simulations))
            result = 2;
        // One reading of the list serves four tables per number: for 2, these are BUREAUX2,
        // SECTPOST2, CIRCONSCRIPTIONS2 and CANTONS2. If the reading fails, the result of 2 also
        // holds back the data part of the step.
        for (int n : simulations) {
            const QString s = QString::number(n);
            Combine(result, stations(QStringLiteral("BUREAUX") + s));
            Combine(result, sectors(QStringLiteral("SECTPOST") + s));
            Combine(result, ModifyColumnType(QStringLiteral("CIRCONSCRIPTIONS") + s,
                                             QStringLiteral("CR_CODE_SUBDIV"), v10));
            Combine(result, ModifyColumnType(QStringLiteral("CANTONS") + s,
                                             QStringLiteral("CODE_SUBDIV_C"), v10));
            AddProgress(5);
        }
    }
    AddProgress(90);
    // Within this block, electors without a BV_FIXE_L value get 0; those already at 0 or 1 are not
    // touched.
    if (result != 2) {
        Combine(result, AddMissingExportFields());
        if (!ExecuteSql(
                QStringLiteral("UPDATE ELECTEUR SET BV_FIXE_L = 0 WHERE BV_FIXE_L IS NULL")))
            result = 2;
        if (!ExecuteSql(QStringLiteral("UPDATE PARAM SET VERSIONBD = '39'")))
            result = 2;
        AddProgress(5);
    }
    // The merged communes as the program knows them today, 2016 and 2017 included.
    if (result != 2)
        Combine(result, UpdateNewCommunes(*this, QStringLiteral("ResCommNouvActuelles")));
    AddProgress(20);
    if (result != 2)
        Combine(result, UpdatePostalCodes(*this));
    AddProgress(20);
    return EndStep(head, result, StepProgramVersion(39), 39);
}

} // namespace dbupgrade

// The civil-status step from 36 to 37.
#include "UDbType.h"
#include "UJorvaneV4Fonctions.h"
#include "UKeyTable.h"
#include "UMajAccessRights.h"
#include "UMajFrame.h"
#include "UMajJorvaneV4.h"
#include "UMajJorvaneV4CourtTemplates.h"
#include "UMajJorvaneV4DeathViews.h"
#include "UMajJorvaneV4Documents.h"
#include "UMajJorvaneV4Overseas.h"
#include "UMajJorvaneV4Rights.h"
#include "UMajJorvaneV4Sdfi.h"
#include "UMajJorvaneV4Steps.h"
#include "UMajMainMenu.h"
#include "URequete.h"
#include "URunConnexion.h"
#include "UTableList.h"

#include <QDate>
#include <set>

namespace dbupgrade::jorvanev4 {

namespace {

// Decodes a literal as UTF-8, which the accented captions need; the literals passed to
// QString::fromLatin1 elsewhere are plain ASCII.
QString u(const char* s) {
    return QString::fromUtf8(s);
}

// The step's Clock wins over the system date when one is set, so a run can be given a fixed day.
// The text is eight digits, year, month, day, the form stored in DT_CREATION.
QString today(const TMajJorvaneV4& m) {
    return (m.Clock ? m.Clock() : QDate::currentDate()).toString(QStringLiteral("yyyyMMdd"));
}

// Both first and last are inclusive indexes into Version37Rights(), and last must exist there.
// Each right queues two items, the addition and then its grant: addRights(m, 0, 1) queues add 0,
// grant 0, add 1, grant 1. Inserting a right in the middle of that list shifts the ranges that
// Version37Body passes (0 to 1, 2 to 9, 10, 22, 23 to 33).
quint8 addRights(TMaj& m, size_t first, size_t last) {
    const auto& rights = Version37Rights();
    std::vector<TRightWork> work;
    for (size_t i = first; i <= last; ++i) {
        work.push_back(TRightWork::Add(rights[i].first, rights[i].second));
        work.push_back(TRightWork::GrantToAll(rights[i].first));
    }
    return AddAndGrantRights(m, work);
}

// Rows of a query, every field as text; false on a failed read.
bool readRows(const TRunConnexion& run, const QString& sql, std::vector<QStringList>& out) {
    TRequete q(run);
    q.ShowErrors = false;
    q.SetSql(sql);
    if (!q.ExecuteShowErrors(false))
        return false;
    for (; !q.Eof(); q.Next()) {
        QStringList row;
        // Ids become text here as well; ConvertRecognitionProjects turns them back with toLongLong
        // or toInt.
        for (int i = 0; i < q.FieldCount(); ++i)
            row << q.FieldValueAt(i).toString();
        // Rows are appended and out is not cleared first, so a caller that wants only this query's
        // rows must pass an empty vector.
        out.push_back(row);
    }
    q.Close();
    return true;
}

// A code changed only while the new code is not taken: a rerun leaves the codes that the step
// gave, and the new birth project's document, as they are. 0 or 2.
quint8 renameCode(TMaj& m, const QString& table, const QString& from, const QString& to,
                  const QString& extraSet = {}) {
    const int taken = m.CountRows(
        QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE CODE = :pParam0"), {to});
    // A negative count is a failed read. It must not pass for zero, or the update would run
    // without knowing whether the new code is free.
    if (taken < 0)
        return 2;
    if (taken > 0)
        return 0;
    // The extra text is spliced in right after the new code, so it has to begin with a comma and
    // bring no parameter of its own. First run for PN4_CREATE: no PR1_CREATE is counted, so the
    // row is renamed. Second run: PR1_CREATE is counted, and the PN4_CREATE that the birth project
    // has added since is left alone.
    return m.Execute(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET CODE = :pParam0") +
                         extraSet + QStringLiteral(" WHERE CODE = :pParam1"),
                     {to, from})
               ? 0
               : 2;
}

// Folds one more result into the running one, so a loop can go on after a failure and still report
// it at the end.
void joinResult(quint8& r, quint8 v) {
    r = TMaj::CombineResults(r, v);
}

// The documents and sub-types the recognition projects rename: table, old code, new code.
const std::vector<std::tuple<const char*, const char*, const char*>>& recognitionCodeRenames() {
    // Both the live conversion and the script writer loop over this list, so a pair added here
    // reaches both. No new code is also an old code, so the order of the pairs does not matter.
    static const std::vector<std::tuple<const char*, const char*, const char*>> renames{
        {"EC_EDITIONS", "PN4_CREATE", "PR1_CREATE"}, {"EC_EDITIONS", "PN5_CREATE", "PR2_CREATE"},
        {"EC_SSTYPE", "PN4_CNJ", "PR1_CNJ"},         {"EC_SSTYPE", "PN4_MS", "PR1_MS"},
        {"EC_SSTYPE", "PN4_PS", "PR1_PS"},           {"EC_SSTYPE", "PN5_CNJ", "PR2_CNJ"},
        {"EC_SSTYPE", "PN5_MS", "PR2_MS"},           {"EC_SSTYPE", "PN5_PS", "PR2_PS"}};
    return renames;
}

// The conversion as a script writes it: the script's base holds the projects that earlier
// scripts add and the live base lacks, so every statement finds its rows when it runs, with the
// same guards as the live conversion (a type whose new code is taken stays, a register of the
// commune and year is reused, a code whose new one is taken stays).
quint8 writeRecognitionProjectConversion(TMajJorvaneV4& m) {
    quint8 result = 0;
    // Only a 2 is remembered, and the statements after it are still issued; the function therefore
    // returns 0 or 2.
    const auto run = [&](const QString& text, const QString& sql, const QVariantList& values) {
        if (jorvane::ExecuteUnderStatusRow(m, text, sql, values) == 2)
            result = 2;
    };
    // PN4 becomes PR1 with order 1, and PN5 becomes PR2 with order 2. The new code is bound twice,
    // once for the SET and once for the NOT EXISTS guard, because each placeholder takes its own
    // value.
    for (const auto& [from, to, order] : std::vector<std::tuple<const char*, const char*, int>>{
             {"PN4", "PR1", 1}, {"PN5", "PR2", 2}})
        run(QStringLiteral(" Conversion du type d'acte ") + QString::fromLatin1(from),
            QStringLiteral("UPDATE EC_TYPE_ACTE SET CODE = :pParam0, TREG = 'PR', NUM_ORD = "
                           ":pParam1 WHERE CODE = :pParam2 AND NOT EXISTS (SELECT * FROM "
                           "EC_TYPE_ACTE T WHERE T.CODE = :pParam3)"),
            {QString::fromLatin1(to), order, QString::fromLatin1(from), QString::fromLatin1(to)});
    // A subquery replaces the list of ids that the live conversion collects, since the ids are not
    // known while the script is being written. It finds the converted types only once the two
    // updates above have run.
    const QString projects =
        QStringLiteral("SELECT ID_TACTE FROM EC_TYPE_ACTE WHERE CODE IN ('PR1', 'PR2')");
    // The years that still have project acts outside a PR register. The test for NULL is needed
    // because a comparison with NULL is not true in SQL and would drop those registers. Once the
    // acts are moved this gives no year, so the registers have to be inserted before the move.
    const QString pending = QStringLiteral("SELECT REG.ANNEE FROM EC_ACTE A INNER JOIN EC_REGISTRE "
                                           "REG ON A.ID_REGISTRE = REG.ID_REG "
                                           "WHERE A.ID_TYPE_ACTE IN (") +
                            projects +
                            QStringLiteral(") AND (REG.TREG IS NULL OR REG.TREG <> 'PR')");
    const ado::TTypeBase kind = m.Kind();
    // The opening day is 1 January of the register's year, so 2023 gives 20230101; only the way to
    // join two texts differs between the kinds of base. In the insert that uses it, ROW_NUMBER is
    // added to the highest ID_REG: with 40 as the highest, three new registers get 41, 42 and 43.
    // Its first NOT EXISTS keeps one model per commune and year, PN before U, then the lowest
    // ID_REG.
    const QString opening = kind == ado::tbSQLServer ? QStringLiteral("M.ANNEE + '0101'")
                            : kind == ado::tbAccess  ? QStringLiteral("M.ANNEE & '0101'")
                            : kind == ado::tbMySql   ? QStringLiteral("CONCAT(M.ANNEE, '0101')")
                                                     : QStringLiteral("M.ANNEE || '0101'");
    // One register per commune and year, modelled on its first birth-project or common register.
    run(QStringLiteral(" Ajout des registres Projet Reco"),
        QStringLiteral("INSERT INTO EC_REGISTRE (ID_REG, ID_COMMUNE, TREG, DT_CREATION, ANNEE, "
                       "NUMERO, TYPE_NUM, NUM_SUIVANT, FORMAT_ACTES, REG_COMMUN, DT_OUVERT_PV) "
                       "SELECT (SELECT COALESCE(MAX(ID_REG), 0) FROM EC_REGISTRE) + ROW_NUMBER() "
                       "OVER (ORDER BY M.ANNEE, M.ID_COMMUNE), M.ID_COMMUNE, 'PR', :pParam0, "
                       "M.ANNEE, M.ANNEE, M.TYPE_NUM, '1', 1, 0, ") +
            opening +
            QStringLiteral(" FROM EC_REGISTRE M WHERE M.TREG IN ('PN', 'U') AND NOT EXISTS "
                           "(SELECT * FROM EC_REGISTRE O WHERE O.ID_COMMUNE = M.ID_COMMUNE AND "
                           "O.ANNEE = M.ANNEE AND O.TREG IN ('PN', 'U') AND (O.TREG < M.TREG OR "
                           "(O.TREG = M.TREG AND O.ID_REG < M.ID_REG))) AND M.ANNEE IN (") +
            pending +
            QStringLiteral(") AND NOT EXISTS (SELECT * FROM EC_REGISTRE P WHERE P.ID_COMMUNE = "
                           "M.ID_COMMUNE AND P.TREG = 'PR' AND P.ANNEE = M.ANNEE AND P.NUMERO = "
                           "M.ANNEE)"),
        {today(m)});
    // Correlated with the act being updated: O is the act's present register, and P the PR
    // register of the same commune and year whose number is the year. MIN reduces several matches
    // to one value, as a subquery in SET requires.
    const QString target = QStringLiteral(
        "SELECT MIN(P.ID_REG) FROM EC_REGISTRE P, EC_REGISTRE O WHERE O.ID_REG = "
        "EC_ACTE.ID_REGISTRE AND P.ID_COMMUNE = O.ID_COMMUNE AND P.TREG = 'PR' AND P.ANNEE = "
        "O.ANNEE AND P.NUMERO = O.ANNEE");
    // Has to follow the insert, which creates the registers that the acts go to. The act's own
    // TREG changes together with its register, and acts already in a PR register are not selected,
    // so a rerun does not move them again.
    run(QStringLiteral(" Déplacement des projets de reconnaissance"),
        QStringLiteral("UPDATE EC_ACTE SET ID_REGISTRE = (") + target +
            QStringLiteral("), TREG = 'PR' WHERE ID_TYPE_ACTE IN (") + projects +
            QStringLiteral(") AND ID_REGISTRE IN (SELECT ID_REG FROM EC_REGISTRE WHERE TREG IS "
                           "NULL OR TREG <> 'PR') AND EXISTS (") +
            target + u')',
        {});
    // The guard reads the same table under the alias X, with the new code bound a second time. It
    // does the work that the count does in renameCode.
    for (const auto& [table, from, to] : recognitionCodeRenames()) {
        const QString t = QString::fromLatin1(table);
        run(QStringLiteral(" Mise à jour du code ") + QString::fromLatin1(from),
            QStringLiteral("UPDATE ") + t +
                QStringLiteral(" SET CODE = :pParam0 WHERE CODE = :pParam1 AND NOT EXISTS "
                               "(SELECT * FROM ") +
                t + QStringLiteral(" X WHERE X.CODE = :pParam2)"),
            {QString::fromLatin1(to), QString::fromLatin1(from), QString::fromLatin1(to)});
    }
    return result;
}

} // namespace

// Builds the text of one desk profile: a line for the icon size, then one line per block, as
// caption=item ids. Version37Body stores it twice, first without and then with the recognition
// items 7 and 1011. Profile 3 without them has four lines; profile 1 has eight either way.
QString DeskProfile37(int id, bool recognitionBlock) {
    const QString projects =
        recognitionBlock ? QStringLiteral("Projets de l'Etat civil=7,1009,1005,6002,1010,1011")
                         : QStringLiteral("Projets de l'Etat civil=1009,1005,6002,1010");
    QStringList lines = {QStringLiteral("IconSize=3")};
    // Profile 3 gets short lists and sees a project block only when recognition is on; the other
    // ids share the longer lists.
    if (id == 3) {
        lines << QStringLiteral("Actes de l'Etat civil=1,1007");
        if (recognitionBlock)
            lines << QStringLiteral("Projets de l'Etat civil=7");
        lines << QStringLiteral("PACS=6") << QStringLiteral("Courriers=4001,4002,2002");
    } else {
        lines << QStringLiteral("Actes de l'Etat civil=1,1001,1002,1003,1004,1006,1007,1008")
              << projects << QStringLiteral("PACS=6,6001")
              << QStringLiteral("Courriers=4,4001,4002,2002,2001");
        // Only profile 1 also receives the three blocks below.
        if (id == 1)
            lines << u("Dématérialisation=503,508,501,504,507,505,509,510")
                  << u("Données=27,22,29,25,506,28,26")
                  << QStringLiteral("Administration=16,20,24,23,18");
    }
    // Lines are separated by CR LF, with none after the last.
    return lines.join(QStringLiteral("\r\n"));
}

// The names and their order form a contract with GetRecognitionProjectSearchViewSql: the view
// declares these columns, and the select must yield its values in the same sequence: act, child,
// father, mother. Change both functions together.
QStringList RecognitionSearchViewColumns() {
    QStringList out;
    // The names are read under the SQLite kind whatever the real base is, so SearchViewActItems
    // has to give the same names in the same order for each kind.
    for (const auto& [name, source] : SearchViewActItems(ado::tbSQLite))
        out << name;
    // Seventeen names, matched by position with the seventeen child sources in the select builder.
    // A name added here without a source at the same place would shift the pairs after it.
    const QStringList child =
        QString::fromLatin1("ENF_ID,ENF_NOM,ENF_NOM_MAJ,ENF_NOM1,ENF_NOM1_MAJ,ENF_NOM1_PHON,"
                            "ENF_NOM2,ENF_NOM2_MAJ,ENF_NOM2_PHON,ENF_NOM1_USG,ENF_NOM2_USG,"
                            "ENF_PRENOMS,ENF_PRENOMS_MAJ,ENF_PRENOMS_PHON,ENF_SEXE,"
                            "ENF_ADR1_ID,ENF_ADR2_ID")
            .split(u',');
    out << child;
    // The second argument can stay empty because the sources are dropped and only the names are
    // used.
    for (const char* p : {"PERE", "MERE"})
        for (const auto& [name, source] : SearchViewPersonItems(QString::fromLatin1(p), {}))
            out << name;
    return out;
}

// The projects text is the TREG value accepted beside 'R'. It goes straight between quotes in the
// SQL, so it must not contain an apostrophe.
QString GetRecognitionProjectSearchViewSql(ado::TTypeBase kind, const QString& projects) {
    auto items = SearchViewActItems(kind);
    // The upper-case name forms come from the act A and not from the person ENF. A.TIT1_NOM1_MAJ
    // appears twice on purpose of position: it feeds both ENF_NOM_MAJ and ENF_NOM1_MAJ.
    const QStringList childSources =
        QString::fromLatin1("ENF.ID_PERS,ENF.NOM,A.TIT1_NOM1_MAJ,ENF.NOM1,"
                            "A.TIT1_NOM1_MAJ,ENF.NOM1_PHON,ENF.NOM2,A.TIT1_NOM2_MAJ,"
                            "ENF.NOM2_PHON,ENF.NOM1_USAGE,ENF.NOM2_USAGE,ENF.PRENOMS,"
                            "A.TIT1_PRENOMS_MAJ,ENF.PRENOMS_PHON,ENF.SEXE,"
                            "ENF.ID_ADRESSE,ENF.ID_ADRESSE2")
            .split(u',');
    const QStringList columns = RecognitionSearchViewColumns();
    // The child names start right after the act names, so the number of act items is their offset:
    // with 30 act items, childSources[0] pairs with columns[30], which is ENF_ID. It must be taken
    // before the loop makes items grow.
    const int firstChild = int(items.size());
    for (int i = 0; i < childSources.size(); ++i)
        items.emplace_back(columns[firstChild + i], childSources[i]);
    for (const char* p : {"PERE", "MERE"}) {
        // PERE and MERE are also the join aliases in the FROM clauses below, so renaming an alias
        // there means changing it here. The father comes first, as in the column list.
        const auto parent = SearchViewPersonItems(QString::fromLatin1(p), QString::fromLatin1(p));
        items.insert(items.end(), parent.begin(), parent.end());
    }
    QStringList list;
    for (const auto& [name, source] : items)
        list << source + QStringLiteral(" AS ") + name;
    const QString select = QStringLiteral("SELECT ") + list.join(QStringLiteral(", "));
    // Oracle gets the old join notation, where (+) marks the side that may be absent: an act
    // without a child, parent or V_INSEE row stays, with NULLs. The parentheses around the OR are
    // required, since AND binds tighter and acts with TREG 'R' would otherwise escape the join
    // conditions.
    if (kind == ado::tbOracle)
        return select +
               QStringLiteral(" FROM EC_ACTE A, V_INSEE I, EC_RECO_ACTE R, EC_PERS_ACTE ENF, "
                              "EC_PERS_ACTE PERE, EC_PERS_ACTE MERE, EC_TYPE_ACTE TY, EC_REGISTRE "
                              "REG WHERE (A.TREG = 'R' OR A.TREG = '") + projects +
               QStringLiteral("') AND A.ID_REGISTRE = REG.ID_REG AND A.ID_TYPE_ACTE = TY.ID_TACTE AND A.ID_ACTE = "
                              "R.ID_EC_ACTE(+) AND R.ID_ENFANT = ENF.ID_PERS(+) AND R.ID_PERE = "
                              "PERE.ID_PERS(+) AND R.ID_MERE = MERE.ID_PERS(+) AND A.ID_ACTE = "
                              "I.ID_ACTE(+)");
    // The flag is true for an inner join. Register and type must exist for an act to be listed;
    // the rest may be missing. EC_RECO_ACTE has to come before the ENF, MERE and PERE joins, whose
    // conditions refer to R.
    const std::vector<std::pair<bool, QString>> joins = {
        {false, QStringLiteral("EC_RECO_ACTE R ON A.ID_ACTE = R.ID_EC_ACTE")},
        {true, QStringLiteral("EC_REGISTRE REG ON A.ID_REGISTRE = REG.ID_REG")},
        {true, QStringLiteral("EC_TYPE_ACTE TY ON A.ID_TYPE_ACTE = TY.ID_TACTE")},
        {false, QStringLiteral("EC_PERS_ACTE ENF ON R.ID_ENFANT = ENF.ID_PERS")},
        {false, QStringLiteral("EC_PERS_ACTE MERE ON R.ID_MERE = MERE.ID_PERS")},
        {false, QStringLiteral("EC_PERS_ACTE PERE ON R.ID_PERE = PERE.ID_PERS")},
        {false, QStringLiteral("V_INSEE I ON A.ID_ACTE = I.ID_ACTE")}};
    // Access and SQL Server want each join of the chain in its own parentheses; the other kinds
    // read the flat chain the same way.
    const bool nested = kind == ado::tbAccess || kind == ado::tbSQLServer;
    // As many opening parentheses as joins, each closed right after its join in the loop. Two
    // joins would give ((EC_ACTE A LEFT JOIN x) INNER JOIN y).
    QString from = nested ? QString(int(joins.size()), u'(') : QString();
    from += QStringLiteral("EC_ACTE A");
    for (const auto& [inner, j] : joins)
        from += (inner ? QStringLiteral(" INNER JOIN ") : QStringLiteral(" LEFT JOIN ")) + j +
                (nested ? QStringLiteral(")") : QString());
    // The OR needs no parentheses while it is the whole WHERE clause; a further AND condition
    // would require them.
    return select + QStringLiteral(" FROM ") + from +
           QStringLiteral(" WHERE A.TREG = 'R' or A.TREG = '") + projects + u'\'';
}

// Makes the PR register of one year for each commune that has a PN or U register that year. On
// return, created holds the id of the last register really added, or 0 when there was none to add;
// it has a meaning only if the result is not 2.
quint8 AddRecognitionProjectRegisters(TMajJorvaneV4& m, const QString& year, int& created) {
    created = 0;
    const int row =
        TMaj::AddStatusRow(QStringLiteral(" Ajout des registres Projet Reco pour ") + year);
    quint8 result = 0;
    std::vector<QStringList> pairs;
    {
        TRequete q(m.RunConnexion());
        q.ShowErrors = false;
        // The order is what the loop further down relies on: rows of a commune follow each other,
        // and PN sorts before U, so the first row of each commune is its preferred model.
        q.SetSql(QStringLiteral("SELECT ID_REG, ID_COMMUNE FROM EC_REGISTRE WHERE TREG IN ('PN', "
                                "'U') AND ANNEE = :pParam0 ORDER BY ID_COMMUNE, TREG"));
        q.SetParam(QStringLiteral("pParam0"), year);
        if (!q.ExecuteShowErrors(false))
            result = 2;
        else
            for (; !q.Eof(); q.Next())
                pairs.push_back({q.FieldValueAt(0).toString(), q.FieldValueAt(1).toString()});
        q.Close();
    }
    // One transaction covers the whole year, opened once the query has been read and closed.
    // Either the registers of every commune are kept or none is.
    TTransaction tx(m.RunConnexion());
    if (result != 2) {
        QString last;
        bool any = false;
        for (const QStringList& p : pairs) {
            // Skips the further registers of a commune already handled. The flag is needed for the
            // first row: an empty commune id would equal the initial empty text and be skipped.
            if (any && p[1] == last)
                continue;
            any = true;
            last = p[1];
            jorvane::TRegister model;
            jorvane::GetRegisterInfo(m.RunConnexion(), p[0].toInt(), model);
            // GetRegisterInfo reports its outcome through Treg: ERROR ends the year as a failure,
            // while NOTFOUND only passes over this commune.
            if (model.Treg == QStringLiteral("ERROR")) {
                result = 2;
                break;
            }
            if (model.Treg == QStringLiteral("NOTFOUND"))
                continue;
            jorvane::TRegister pr;
            pr.IdCommune = model.IdCommune;
            pr.Treg = QStringLiteral("PR");
            // The number equals the year. ConvertRecognitionProjects looks the register up by
            // exactly that pair, so another number here would leave it without a target.
            pr.Annee = pr.Numero = year;
            pr.TypeNum = model.TypeNum;
            pr.NumSuivant = QStringLiteral("1");
            pr.FormatActes = 1;
            pr.RegCommun = 0;
            pr.DtCreation = today(m);
            pr.DtOuvertPv = year + QStringLiteral("0101");
            // An existing register leaves id at 0.
            int id = 0;
            result = jorvane::AddRegister(m, pr, id);
            if (result == 2)
                break;
            if (id > 0)
                created = id;
        }
    }
    // A failure on one commune also undoes the registers added for the communes before it. The
    // details go under the status row opened at the start, so they have to be written with that
    // row's number.
    if (result == 2) {
        tx.Rollback();
        TMaj::AddRowDetail(row, QStringLiteral("Erreur lors de l'exécution de la requête."));
        TMaj::AddRowDetail(row, QStringLiteral("Consulter le fichier ") + m.ErrorFile() +
                                    QStringLiteral(" pour plus d'information"));
    } else {
        tx.Commit();
    }
    TMaj::SetRowResult(row, result);
    return result;
}

// Converts the types, then the acts, then the codes of documents and sub-types. Each part skips
// what is already converted, so the function can be run again after a partial failure. A script
// takes the separate route, because here each decision depends on rows read from the live base.
quint8 ConvertRecognitionProjects(TMajJorvaneV4& m) {
    if (m.IsScriptOnly())
        return writeRecognitionProjectConversion(m);
    quint8 result = 0;
    // 1. The two act types: one whose new code is taken was converted by an earlier run (the
    // code PN4 then names the birth project, which stays as it is); it still counts for the acts.
    QStringList ids;
    for (const auto& [from, to, order] : std::vector<std::tuple<const char*, const char*, int>>{
             {"PN4", "PR1", 1}, {"PN5", "PR2", 2}}) {
        std::vector<QStringList> done, todo;
        // A failed read gives up on this type only; the other type is still tried and the result
        // stays 2.
        if (!readRows(m.RunConnexion(),
                      QStringLiteral("SELECT ID_TACTE FROM EC_TYPE_ACTE WHERE CODE = '") +
                          QString::fromLatin1(to) + u'\'',
                      done)) {
            result = 2;
            continue;
        }
        // The trip through a number leaves only digits, so the ids can be joined into the IN lists
        // below as plain text.
        for (const QStringList& d : done)
            ids << QString::number(d[0].toLongLong());
        if (!done.empty())
            continue;
        if (!readRows(m.RunConnexion(),
                      QStringLiteral("SELECT ID_TACTE FROM EC_TYPE_ACTE WHERE CODE = '") +
                          QString::fromLatin1(from) + u'\'',
                      todo)) {
            result = 2;
            continue;
        }
        for (const QStringList& t : todo) {
            // An id is collected whether the type was converted now or earlier, because acts may
            // remain to be moved in both cases.
            ids << QString::number(t[0].toLongLong());
            if (!m.Execute(QStringLiteral("UPDATE EC_TYPE_ACTE SET CODE = :pParam0, TREG = 'PR', "
                                          "NUM_ORD = :pParam1 WHERE ID_TACTE = :pParam2"),
                           {QString::fromLatin1(to), order, t[0].toLongLong()}))
                result = 2;
        }
    }
    // 2. The acts of those types that are not in a recognition-project register yet, register by
    // register; each year's registers are made once.
    if (!ids.isEmpty()) {
        std::vector<QStringList> registers;
        if (!readRows(m.RunConnexion(),
                      QStringLiteral("SELECT DISTINCT REG.ID_REG, REG.ANNEE, REG.ID_COMMUNE FROM "
                                     "EC_ACTE A INNER JOIN EC_REGISTRE REG ON A.ID_REGISTRE = "
                                     "REG.ID_REG WHERE A.ID_TYPE_ACTE IN (") +
                          ids.join(QStringLiteral(", ")) +
                          QStringLiteral(") AND (REG.TREG IS NULL OR REG.TREG <> 'PR') ORDER BY "
                                         "REG.ANNEE, REG.ID_COMMUNE, REG.ID_REG"),
                      registers))
            result = 2;
        std::set<QString> years;
        for (const QStringList& reg : registers) {
            // Also stops before the first register when a type could not be read or updated above,
            // so no act is moved on an incomplete list of types. The renames of part 3 still run.
            if (result == 2)
                break;
            const QString& year = reg[1];
            // The insertion succeeds only the first time a year is met. With registers 5 and 6 of
            // 2022 and 9 of 2023, the PR registers are made twice, once per year, while the acts
            // are moved three times, once per register.
            if (years.insert(year).second) {
                int created = 0;
                if (AddRecognitionProjectRegisters(m, year, created) == 2) {
                    result = 2;
                    break;
                }
            }
            // The new register is found again by commune, kind, year and number, since
            // AddRecognitionProjectRegisters returns at most one id for the whole year. No match
            // counts as a failure: the acts would have no register to go to.
            const int target = jorvane::GetRegisterId(m.RunConnexion(), reg[2].toInt(),
                                                      QStringLiteral("PR"), year, year);
            if (target <= 0 ||
                !m.Execute(QStringLiteral("UPDATE EC_ACTE SET ID_REGISTRE = :pParam0, TREG = 'PR' "
                                          "WHERE ID_REGISTRE = :pParam1 AND ID_TYPE_ACTE IN (") +
                               ids.join(QStringLiteral(", ")) + u')',
                           {target, reg[0].toLongLong()}))
                result = 2;
        }
    }
    // 3. The documents and sub-types, each whatever the others give.
    for (const auto& [table, from, to] : recognitionCodeRenames())
        joinResult(result, renameCode(m, QString::fromLatin1(table), QString::fromLatin1(from),
                                      QString::fromLatin1(to)));
    return result;
}

// Runs the actions of the step in a fixed order and gathers their results in r, whose value is
// returned. Later blocks depend on earlier ones, above all the birth project, which reuses codes
// that the recognition conversion has to free first.
quint8 Version37Body(TMajJorvaneV4& m) {
    TStepResult r;
    const ado::TTypeBase kind = m.Kind();
    // Shortens the column additions; each result is added to r like that of the other actions.
    const auto col = [&](const char* table, const char* column, const QString& type) {
        r.Add(m.AddColumn(QString::fromLatin1(table), QString::fromLatin1(column), type));
    };
    // 2. The court's new name in the mention templates.
    r.Guarded([&] {
        r.Add(ReplaceCourtTemplates(m));
        m.AddProgress(20);
    });
    // 3. Columns of the opening details, organisations, deaths and marriages.
    r.Add(m.ModifyColumnType(QStringLiteral("EC_PV_OUVERT_DETAIL"),
                             QStringLiteral("FEUIL_MANQU_EX"), m.VarCharType(2000)));
    col("EC_ORGANISME", "TYPE_ADR_DEFAUT", m.NumberType(3));
    col("EC_TDECES_ACTE", "AUTORITE_JUDICIAIRE_CREM_FERM", m.VarCharType(255));
    col("EC_TDECES_ACTE", "DECISION_PROC_CREM_FERM", m.NumberType(1));
    col("EC_TDECES_ACTE", "DATE_DECISION_CREM_FERM", m.CharType(8));
    col("EC_TDECES_ACTE", "ID_ADR_CABINET_MEDICAL", m.NumberType(10));
    // A key made by an earlier run is kept.
    if (m.IsScriptOnly() || !m.ConstraintExists(QStringLiteral("EC_TDECES_ACTE"),
                                                QStringLiteral("FK_TDECES_ACTE_CABINET_MEDICAL")))
        r.Add(m.AddForeignKey(QStringLiteral("EC_TDECES_ACTE"),
                              QStringLiteral("ID_ADR_CABINET_MEDICAL"),
                              QStringLiteral("FK_TDECES_ACTE_CABINET_MEDICAL"),
                              QStringLiteral("EC_ADRESSE"), QStringLiteral("ID_ADR")));
    col("EC_MARIAGE_ACTE", "ADR_AUTRE_MAIRIE", m.NumberType(1));
    // 4 to 9.
    r.Add(AddJudicialCourtLabel(m));
    r.Add(SetResumptionNoticeConditions(m));
    // The table is registered before the refresh, so that the refresh can take it into account.
    RegisterKeyTable(QStringLiteral("QNT_ADRESSE"), QStringLiteral("ID"));
    r.Add(RefreshKeyTables(m));
    r.Add(AddMultilingualExtracts(m));
    r.Add(UpdateSdfiUrl(m));
    col("QNT_STATUT", "ACK_PROVIDER", m.VarCharType(20));
    r.Add(addRights(m, 0, 1));
    // 10. Commune names.
    r.Add(CleanCommuneNames(m));
    m.AddProgress(5);
    // 11, 12.
    r.Add(AddRectificationNotices(m));
    r.Add(AddNotarisedSeparation(m));
    m.AddProgress(5);
    // 13. The search rights.
    r.Add(addRights(m, 2, 9));
    m.AddProgress(5);
    r.Add(addRights(m, 10, 10));
    // 14, 15. The death project and its desk block.
    r.Add(AddDeathProjectModule(m));
    // Runs twice, before and after the recognition rights exist. Each time the new desk items are
    // stored before the profiles that list their ids, and the second pass stores the same three
    // profiles again with the recognition items included.
    const auto deskBlock = [&](bool recognition) {
        r.Guarded([&] {
            TMajMainMenu desk(*m.Application);
            r.Add(desk.CreateDeskTables());
            m.AddProgress(5);
            if (recognition)
                r.Add(desk.AddOrUpdateItems(
                    {{1011, QStringLiteral("Projet de reconnaissance"),
                      QStringLiteral("FAMILYFOLDER")},
                     {7, QStringLiteral("Rechercher un projet"), QStringLiteral("FOLDERSEARCH")}}));
            else
                r.Add(desk.AddOrUpdateItems(
                    {{1010, u("Projet de décès"), QStringLiteral("COFFINFOLDER")},
                     {1004, u("Décès"), QStringLiteral("INVERTEDCOFFIN")}}));
            std::vector<TMajMainMenu::TProfile> profiles;
            // These ids select the branches in DeskProfile37: 1 gets the longest text, 3 the
            // shortest.
            for (const auto& [id, caption] : std::vector<std::pair<int, const char*>>{
                     {1, "Administrateur"}, {2, "Agent"}, {3, "Accueil"}})
                profiles.push_back({id, QString::fromLatin1(caption), QStringLiteral("QUORVEL"), 1,
                                    DeskProfile37(id, recognition)});
            r.Add(desk.AddOrUpdateProfiles(profiles));
            m.AddProgress(10);
        });
    };
    deskBlock(false);
    // 16, 17. The death search view, the death columns.
    {
        // The view is dropped and created again, so a definition left from before is replaced; the
        // order of the two calls matters.
        const TView view = DeathView(kind);
        r.Add(m.DropViewIfPresent(view.Name));
        r.Add(m.CreateView(view));
    }
    m.AddProgress(5);
    col("EC_DECES_ACTE", "OBSERVATIONS", m.VarCharType(2000));
    col("EC_DECES_ACTE", "CODE_ORIGINE", m.NumberType(2));
    m.AddProgress(20);
    // 18 to 21. The recognition project: rights and officers, desk, the conversion; before the
    // conversion the officers find no recognition-project act type (a warning).
    const auto recognitionOfficers = [&] {
        // Called on both sides of the conversion. The second call is the one that finds PR1 and
        // PR2 on a first run, since the conversion is what gives the types those codes.
        for (const char* code : {"PR1", "PR2"})
            r.Add(jorvane::AttachActTypesToOfficers(m, QStringLiteral("PN"), QString(),
                                                    QStringLiteral("PR"), QString::fromLatin1(code),
                                                    1));
    };
    r.Add(addRights(m, 22, 22));
    recognitionOfficers();
    r.Add(addRights(m, 23, 33));
    deskBlock(true);
    // Must stay ahead of the creation of PN4 below. Were the birth project created first, the
    // conversion would find no PR1, take the new type for the old one and rename it too.
    r.Add(ConvertRecognitionProjects(m));
    recognitionOfficers();
    // 22. The recognition search view.
    {
        TView view(QStringLiteral("V_RECH_RECO"));
        // The declared columns and the select are built by two functions that agree only by
        // position.
        view.AddColumns(RecognitionSearchViewColumns());
        view.SetSelect(GetRecognitionProjectSearchViewSql(kind));
        r.Add(m.DropViewIfPresent(view.Name));
        r.Add(m.CreateView(view));
    }
    if (r.Open())
        m.AddProgress(1);
    m.AddProgress(20);
    // 23. The birth project takes the freed code.
    r.Add(jorvane::AddActType(m, QStringLiteral("PN4"), QStringLiteral("Projet de naissance"),
                              QStringLiteral("PN"), QVariant(), 4, QVariant(), QVariant()));
    r.Add(jorvane::AttachActTypesToOfficers(m, QStringLiteral("PN"), QString(),
                                            QStringLiteral("PN"), QStringLiteral("PN4"), 1));
    {
        // PN4_CREATE is reused in the same way: the old document of that code became PR1_CREATE
        // during the conversion. The edition is added to the sites before it is attached to the
        // act type.
        jorvane::TEdition e = jorvane::DocumentEdition(
            QStringLiteral("PN4_CREATE"), u("Projet de naissance - Création"),
            QStringLiteral("[default_directory]_create\\N1_CREATE.eta"), 2, 0, 1);
        r.Add(jorvane::AddEditionToAllSites(m, e));
        r.Add(jorvane::AttachEditionToActTypes(m, QStringLiteral("PN4_CREATE"), e.Name.toString(),
                                               QStringLiteral("PN"), QStringLiteral("PN4"),
                                               QString()));
    }
    // 24 to 27.
    col("EC_NAIS_ACTE", "CODE_ORIGINE", m.NumberType(2));
    m.AddProgress(10);
    col("EC_MARIAGE_ACTE", "CODE_ORIGINE", m.NumberType(2));
    col("EC_RECO_ACTE", "CODE_ORIGINE", m.NumberType(2));
    m.AddProgress(3);
    r.Guarded([&] { return UpdateAccessRightsTablesAll(m, ApplicationCode); });
    m.AddProgress(2);
    r.Add(AddOverseasCollectivities(m));
    m.AddProgress(10);
    r.Add(InstallQueryPackageIfShipped(m, QStringLiteral("Datas\\Jorvane_043500.maj")));
    if (r.Open())
        m.AddProgress(10);
    return r.Value;
}

} // namespace dbupgrade::jorvanev4

namespace dbupgrade {

// Wraps the body between the opening and closing of step 37; the heading returned by the first
// call is handed to the last, together with the result.
quint8 TMajJorvaneV4::UpdateToVersion37() {
    const int heading = BeginStep(37);
    quint8 result = 0;
    {
        // The object is not used by name; what counts is its lifetime. It exists while the body
        // runs and is destroyed at the end of the block, before EndStep, and also if the body
        // throws.
        const jorvane::TSiteLinkIndexes links(*this);
        result = jorvanev4::Version37Body(*this);
    }
    return EndStep(heading, result, 37);
}

} // namespace dbupgrade

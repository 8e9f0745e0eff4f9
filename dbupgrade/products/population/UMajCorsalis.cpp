/*
 * Brings a population database from version 1 to version 5, one step per version, under a loop
 * that RunUpdate sets up. A step opens its row with BeginStep, changes tables and columns before
 * the data that needs them, and closes with EndStep. Helpers return 0 for success, 2 for a failed
 * read or statement and, in a few cases, 1 for a lesser problem; the steps gather these with
 * Combine and carry on. Later steps lean on earlier ones: the flags added to PERSONNES at 2 are
 * indexed at 3 and read at 5, and editions added at 2 get new codes at 4.
 */
#include "UMajCorsalis.h"

#include "UApplications.h"
#include "UDbServices.h"
#include "UDbType.h"
#include "UFonctionsSql.h"
#include "UMajQuerydesk.h"
#include "URequete.h"
#include "URunConnexion.h"
#include "UStatementGuard.h"
#include "UTable.h"
#include "UWorkIndexes.h"

#include <set>

namespace dbupgrade {

// The lines are keyed by the version they lead to, 2 to 5. Version 1 has none, being the point
// where updating begins.
void TMajCorsalis::AddVersionDescriptions(TDbupgradeApplication& record) {
    AddVersionLines(
        record,
        {{2,
          {"Cartes d'anniversaires et anniversaires de mariage.", "Possibilité de fixer une école.",
           "Possibilité de désactiver la génération automatique du libellé du foyer."}},
         {3,
          {"Restylage de l'assistant pour la gestion des foyers.",
           "Saisie de parents multiples pour les personnes."}},
         {4, {"Refonte des écrans d'édition."}},
         {5,
          {"Ajout des dates de départs / d'arrivée sur chaque personne par foyer.",
           "Ajout des noces de mariage dans la table des libellés."}}});
}

// Describes the run in a TLoop and leaves the looping to RunLoop, whose status is returned. The
// lambdas capture this and are held by a local, so they serve for this one call.
quint8 TMajCorsalis::RunUpdate() {
    TLoop loop;
    // The methods stand in version order, counted from version 1: UpdateToVersion2 is the step
    // that leaves 1. A new step belongs at the end of the list, since a place in it stands for a
    // version.
    loop.StepFor = StepsFrom<TMajCorsalis>(
        1, {&TMajCorsalis::UpdateToVersion2, &TMajCorsalis::UpdateToVersion3,
            &TMajCorsalis::UpdateToVersion4, &TMajCorsalis::UpdateToVersion5});
    // At 3 the query generator goes and comes back from its first version; it goes only when
    // this pass reinstalls it, so that a site keeps the one it had.
    loop.DependentAt = 3;
    loop.Dependent = [this] {
        if (!RegisteredAtStart(TMajQuerydesk::Product().Code))
            DeleteApplication(TMajQuerydesk::Product().Code);
        return TMajQuerydesk::InstallIfAbsent(RunConnexion());
    };
    // Every other pass has its own title row, the one that receives the final status.
    loop.BeforeStep = [this](int current, int& title) {
        // title is a reference: at 3 it is left as the caller set it, otherwise it takes the
        // number of the new row.
        if (current != 3)
            title = AddLogRow(1, Constants.DisplayName);
    };
    return RunLoop(loop);
}

namespace {

QString heading(int n) {
    return QStringLiteral("Mise à jour vers la version ") + QString::number(n);
}

bool isNull(const QVariant& v) {
    return !v.isValid() || v.isNull();
}

// Null and invalid values become an empty string, so callers can trim, compare and fold without a
// test of their own.
QString textOf(const QVariant& v) {
    return isNull(v) ? QString() : v.toString();
}

// Adds two detail lines to the row: the statement that failed, then the error file to consult.
// plural changes only the wording of the second line.
void traceLines(int row, const QString& sql, bool plural = false) {
    TMaj::AddRowDetail(row, QStringLiteral("Erreur lors de l'exécution de la requête : ") + sql);
    TMaj::AddRowDetail(row, QStringLiteral("Consulter le fichier ") + TMaj::ErrorFile() +
                                (plural ? QStringLiteral(" pour plus d'informations")
                                        : QStringLiteral(" pour plus d'information")));
}

// Describes a table for the loop in UpdateToVersion4. key names the single primary key column,
// without the "!" mark, and initial and next are passed on as the first two storage values.
struct NewTable {
    const char* name;
    const char* key;
    const char* initial;
    const char* next;
    std::vector<std::pair<const char*, QString>> columns; // "!" ends a NOT NULL column
};

} // namespace

// Copies the whole result into memory, so callers can run their own updates while walking the rows
// without this query still open. columns must not exceed the number of columns the query selects,
// as values are fetched by position.
bool TMajCorsalis::ReadRows(int row, const QString& sql, int columns,
                            std::vector<QVariantList>& rows, bool withQuery) {
    // Cleared before the query runs, so a failed read leaves the caller with an empty list and not
    // with rows from an earlier call.
    rows.clear();
    TRequete q(RunConnexion());
    q.ShowErrors = false;
    q.SetSql(sql);
    StatementGuard guard(RunConnexion());
    const bool ok = q.ExecuteShowErrors(false);
    guard.Done(ok);
    if (!ok) {
        // withQuery chooses what the log row receives: the text of the query and the name of the
        // error file, or the details that AddErrorDetails supplies.
        if (withQuery)
            traceLines(row, sql);
        else
            AddErrorDetails(row);
        return false;
    }
    for (; !q.Eof(); q.Next()) {
        QVariantList r;
        for (int i = 0; i < columns; ++i)
            r << q.FieldValueAt(i);
        rows.push_back(r);
    }
    return true;
}

// Replaces accented capitals one for one, so the length of the text does not change: "HÉLÈNE"
// becomes "HELENE". Lower-case letters pass through as they are, because the replacement is
// case-sensitive and the table holds capitals only.
QString TMajCorsalis::FoldAccents(const QString& text) {
    static const QString from = QStringLiteral("ÀÁÂÃÄÅÇÈÉÊËÌÍÎÏÐÑÒÓÔÕÖÙÚÛÜÝ");
    static const QString to = QStringLiteral("AAAAAACEEEEIIIIDNOOOOOUUUUY");
    QString out = text;
    // The two strings are matched by index and must keep the same length, 27 characters each; a
    // letter added to one needs its partner at the same place in the other.
    for (int i = 0; i < from.size(); ++i)
        out.replace(from.at(i), to.at(i));
    return out;
}

// Registers a printed document in CSL_ETATS under its own status row. The code decides whether it
// is there already: an edition found under that code is left untouched, even if its label or file
// differs, and the result is still 0.
quint8 TMajCorsalis::AddEdition(const QString& family, const QString& code, const QString& label,
                                const QString& file) {
    const int row = AddStatusRow(QStringLiteral(" Ajout de l'état : ") + label +
                                 QStringLiteral(" ( ") + code + QStringLiteral(" )"));
    quint8 result = 0;
    const int found =
        CountRows(QStringLiteral("SELECT * FROM CSL_ETATS WHERE CODE = :pParam0"), {code});
    // A negative count means the lookup itself failed. Nothing is inserted then, because the
    // edition might be there already. The next key is asked for only when the count is exactly 0.
    if (found < 0) {
        AddErrorDetails(row);
        result = 2;
    } else if (found == 0 &&
               !Execute(QStringLiteral("INSERT INTO CSL_ETATS (NUM_ED, FAMILLE, CODE, NM_ED, "
                                       "NM_ETAT, NM_IMP, BAC, NB_ED, LOGO_ED, UTILISE, TYPE_ED, "
                                       "TYPE, MODIF) VALUES (:pParam0, :pParam1, :pParam2, "
                                       ":pParam3, :pParam4, 'Imprimante par défaut', 'Bac par "
                                       "défaut', 1, '0', '1', '1', 'CORSALIS', '1')"),
                        {TMaj::NextKey(QStringLiteral("CSL_ETATS"), QStringLiteral("NUM_ED")), family,
                         code, label, file})) {
        AddErrorDetails(row);
        result = 2;
    }
    SetRowResult(row, result);
    return result;
}

// Returns 0 both when the item is there and when it has just been added, and 2 when the count or
// the insert fails. It writes no log row itself; the result reaches the log through the step's
// status.
quint8 TMajCorsalis::AddMenuItem(int id, const QString& caption, const QString& resource) {
    // Once: a site that has the item keeps it.
    const int n = CountRows(QStringLiteral("SELECT * FROM MENU_ITEMS WHERE ID = :pParam0"), {id});
    if (n < 0)
        return 2;
    if (n > 0)
        return 0;
    return Execute(QStringLiteral("INSERT INTO MENU_ITEMS (ID, CAPTION, RESOURCENAME) VALUES "
                                  "(:pParam0, :pParam1, :pParam2)"),
                   {id, caption, resource})
               ? 0
               : 2;
}

// The statement has no WHERE, so every profile receives the same content in place of what it had.
// Callers must therefore pass the complete menu, not just the entries that change. Lines are
// separated by a carriage return and a line feed.
quint8 TMajCorsalis::SetMenuProfiles(const QStringList& lines) {
    return Execute(QStringLiteral("UPDATE MENU_PROFILS SET CONTENT = :pParam0"),
                   {lines.join(QStringLiteral("\r\n"))})
               ? 0
               : 2;
}

// Creates the right, sets its description and gives it to the CSL_ADMIN groups, in that order,
// since the last two calls refer to the code the first one adds. A failure in one call does not
// stop the next.
quint8 TMajCorsalis::AddRightFully(const QString& code, const QString& label,
                                   const QString& description) {
    quint8 result = AddRight(code, label);
    Combine(result, UpdateRightDescription(code, description));
    Combine(result, AddRightToOwnGroups(QStringLiteral("CSL_ADMIN"), code));
    return result;
}

// Runs a statement on the older rights table, ELEMENTS. Where a database does not have that table,
// the statement is skipped and the result is 1, not the 2 of a failed statement. In script-only
// mode the table is not looked for and the statement goes to Execute in any case.
quint8 TMajCorsalis::OlderRightsStatement(const QString& sql, const QVariantList& values) {
    if (!IsScriptOnly() && !TableExists(QStringLiteral("ELEMENTS")))
        return 1;
    return Execute(sql, values) ? 0 : 2;
}

// Adds the age bands table, four flags on PERSONNES, three card editions and the statistics menu
// item, then gives the flags their starting values. The structure comes first because the inserts
// and updates further down name the new table and columns.
quint8 TMajCorsalis::UpdateToVersion2() {
    const int head = BeginStep(heading(2), 2);
    quint8 result = 0;
    const QString N3 = TdbType::NumberType(3);
    // The primary key is created in the same branch as the table, so a CSL_TRANCHES that already
    // exists is given neither again.
    if (!TableExists(QStringLiteral("CSL_TRANCHES"))) {
        TTable t(QStringLiteral("CSL_TRANCHES"));
        t.SetStorage(QStringLiteral("32K"), QStringLiteral("16K"), QStringLiteral("0"));
        t.AddColumnConstraint(QStringLiteral("ID_TA"), N3, QStringLiteral(" NOT NULL"));
        t.AddColumn(QStringLiteral("DEB_TA"), N3);
        t.AddColumn(QStringLiteral("FIN_TA"), N3);
        Combine(result, CreateTable(t));
        Combine(result, AddPrimaryKey(QStringLiteral("CSL_TRANCHES"), QStringLiteral("ID_TA"),
                                      QStringLiteral("PK_CSL_TRANCHES")));
    }
    for (const char* c : {"DEPART_PERS", "DECES_PERS", "ECOLE_M_FIXE", "ECOLE_P_FIXE"})
        Combine(result, AddColumn(QStringLiteral("PERSONNES"), QString::fromLatin1(c),
                                  TdbType::NumberType(1)));
    AddProgress(20);
    Combine(result, AddEdition(QStringLiteral("CARTE"), QStringLiteral("CSL_CARTE_ANNIV"),
                               QStringLiteral("Carte de joyeux anniversaire"),
                               QStringLiteral("INV_ANNIV.ETA")));
    Combine(result, AddEdition(QStringLiteral("CARTE"), QStringLiteral("CSL_CARTE_ANNIVMAR"),
                               QStringLiteral("Carte de joyeux anniversaire de mariage"),
                               QStringLiteral("INV_ANNIVMAR.ETA")));
    Combine(result, AddEdition(QStringLiteral("CARTE"), QStringLiteral("CSL_CARTE_COND"),
                               QStringLiteral("Carte de condoléance"),
                               QStringLiteral("INV_COND.ETA")));
    // The counter, the bands and the menu item only where absent: a rerun adds none twice.
    const int counters =
        CountRows(QStringLiteral("SELECT * FROM CSL_DIV WHERE CODE = 'LIBFOYER'"), {});
    // A failed count gives 2 without trying the insert; a count above 0 keeps the counter at the
    // number it has reached.
    if (counters < 0 ||
        (counters == 0 &&
         !ExecuteSql(QStringLiteral("INSERT INTO CSL_DIV (CODE, NUMERO) VALUES ('LIBFOYER', 1)"))))
        result = 2;
    // The bands are ten wide, save that the first also takes in 0: band 1 is 0 to 10, band 2 is 11
    // to 20, band 10 is 91 to 100, and band 11 starts at 101 with no upper limit.
    for (int band = 1; band <= 11; ++band) {
        const int n = CountRows(QStringLiteral("SELECT * FROM CSL_TRANCHES WHERE ID_TA = :pParam0"),
                                {band});
        // Bands are checked one at a time, so a partly filled table gets just the missing ones and
        // existing limits are kept.
        if (n > 0)
            continue;
        // The last band's end 0 means open.
        const int from = band == 1 ? 0 : (band - 1) * 10 + 1;
        const int to = band == 11 ? 0 : band * 10;
        if (!Execute(QStringLiteral("INSERT INTO CSL_TRANCHES (ID_TA, DEB_TA, FIN_TA) VALUES "
                                    "(:pParam0, :pParam1, :pParam2)"),
                     {band, from, to}))
            result = 2;
    }
    Combine(result, AddMenuItem(18, QStringLiteral("Statistiques"), QStringLiteral("STATS")));
    AddProgress(30);
    // The order matters: a flag is first set to 0 for everyone, then to 1 where the condition
    // holds, and the other way round would wipe the ones. A person with a death date goes from 0
    // to 1 in DECES_PERS; one whose TYPE_PERS is null keeps 0 in DEPART_PERS, since a comparison
    // with null is not true.
    for (const char* sql :
         {"UPDATE PERSONNES SET DECES_PERS = 0",
          "UPDATE PERSONNES SET DECES_PERS = 1 WHERE DTDEC_PERS <> '' AND DTDEC_PERS IS NOT NULL",
          "UPDATE PERSONNES SET DEPART_PERS = 0",
          "UPDATE PERSONNES SET DEPART_PERS = 1 WHERE TYPE_PERS <> 1",
          "UPDATE PERSONNES SET ECOLE_M_FIXE = 0", "UPDATE PERSONNES SET ECOLE_P_FIXE = 0"})
        if (!ExecuteSql(QString::fromLatin1(sql)))
            result = 2;
    // The Outils line ends with 18, the item added just above; without it in the profile content
    // the new item would not be listed there.
    Combine(result, SetMenuProfiles({QStringLiteral("IconSize=3"), QStringLiteral("Personnes=1,3"),
                                     QStringLiteral("Traitement des données=2,4,17"),
                                     QStringLiteral("Paramètres=5,7,9,10,8,6"),
                                     QStringLiteral("Outils=14,11,13,16,18")}));
    return EndStep(head, result, QStringLiteral("01.00.02"), 2);
}

// Moves the parent links from fixed columns of PERSONNES to rows of PERSONNES_EXT, which allows
// several parents per person, and creates the permanent indexes. The old columns are read and left
// as they are.
quint8 TMajCorsalis::UpdateToVersion3() {
    const int head = BeginStep(heading(3), 3);
    quint8 result = 0;
    Combine(result, AddEdition(QStringLiteral("PARAM"), QStringLiteral("CSL_ET_HISTO"),
                               QStringLiteral("Historique des modifications"),
                               QStringLiteral("ET_HISTO.ETA")));
    Combine(result, AddRightFully(QStringLiteral("CSL_0306"),
                                  QStringLiteral("Personnes/Bouton Historique"),
                                  QStringLiteral("Accès au journal des modifications des "
                                                 "personnes")));
    Combine(result, AddRightFully(QStringLiteral("CSL_0105"), QStringLiteral("Foyer/Bouton Historique"),
                                  QStringLiteral("Accès au journal des modifications des foyers")));
    AddProgress(20);

    const int parents = AddStatusRow(QStringLiteral(" Traitement des informations des parents."));
    quint8 parentsResult = 0;
    // The key is read once and then counted in memory, across mothers and fathers alike, so it
    // must stay outside the loops. This relies on nothing else adding rows to PERSONNES_EXT
    // meanwhile.
    int key = TMaj::NextKey(QStringLiteral("PERSONNES_EXT"), QStringLiteral("ID_INT"));
    // Each parent is looked for among the links written before it: an index for the loop keeps
    // the step linear in the persons.
    TWorkIndexes work(*this);
    // The work index covers the two columns tested by the lookup in the loop. Other kinds of
    // database run the same loop without it.
    if (Kind() == ado::tbSQLite || Kind() == ado::tbPostGre)
        work.Add(QStringLiteral("IDX_CSL3_EXT"), QStringLiteral("PERSONNES_EXT"),
                 QStringLiteral("ID_LIEN, NOM_EXT"));
    // All the mothers first, then all the fathers; a link the site has already stays single.
    for (const auto& [column, name] : {std::pair{"ID_MERE1_PERS", "ID_MERE"},
                                       std::pair{"ID_PERE1_PERS", "ID_PERE"}}) {
        std::vector<QVariantList> rows;
        // The column name comes from the fixed pair above, and the test for more than 0 leaves out
        // both null and 0, which stand for no parent link to copy.
        if (!ReadRows(parents,
                      QStringLiteral("SELECT ID_PERS, ") + QString::fromLatin1(column) +
                          QStringLiteral(" FROM PERSONNES WHERE ") + QString::fromLatin1(column) +
                          QStringLiteral(" > 0 ORDER BY ID_PERS"),
                      2, rows, false)) {
            // If the mothers cannot be read, the fathers are still tried; the failure is kept in
            // parentsResult.
            parentsResult = 2;
            continue;
        }
        for (const QVariantList& r : rows) {
            // The number is taken before the lookup, so a skipped link leaves a gap but no number
            // serves twice. From 50, with the second of three links already present, the rows
            // written are 50 and 52.
            const int id = key++;
            const QString parent = QString::number(r.at(1).toLongLong());
            // The lookup is by person and link name, not by value: a person who already has an
            // ID_MERE row keeps it, even if it points to someone other than ID_MERE1_PERS.
            const int n = CountRows(QStringLiteral("SELECT * FROM PERSONNES_EXT WHERE ID_LIEN = "
                                                   ":pParam0 AND NOM_EXT = :pParam1"),
                                    {r.at(0), QString::fromLatin1(name)});
            if (n > 0)
                continue;
            // A failed count counts as an error and skips the insert, since a second link could
            // result. The parent's number is stored as text in VALEUR_EXT, with 'N' as its type
            // and 1 as its rank.
            if (n < 0 ||
                !Execute(QStringLiteral("INSERT INTO PERSONNES_EXT (ID_INT, ID_LIEN, NOM_EXT, "
                                        "VALEUR_EXT, TYPE_EXT, RANG_EXT) VALUES (:pParam0, "
                                        ":pParam1, :pParam2, :pParam3, 'N', 1)"),
                         {id, r.at(0), QString::fromLatin1(name), parent}))
                parentsResult = 2;
        }
    }
    // The work index goes as soon as the loop ends, before the permanent indexes are created.
    work.Drop();
    Combine(result, parentsResult);
    AddProgress(40);
    // Index name, table, column. DECES_PERS and DEPART_PERS are columns that step 2 adds, so this
    // list cannot be used before that step.
    static const char* const indexes[][3] = {
        {"IDX_FOYER_ID_LOG", "FOYER", "ID_LOG"},
        {"IDX_PERSADR_ID_PERS", "PERSADR", "ID_PERS"},
        {"IDX_PERSADR_ID_TYPEADR", "PERSADR", "ID_TYPEADR"},
        {"IDX_PERSFOYER_ID_PERS", "PERSFOYER", "ID_PERS"},
        {"IDX_PERSFOYER_ID_FOYER", "PERSFOYER", "ID_FOYER"},
        {"IDX_PERSFOYER_ID_STATUT", "PERSFOYER", "ID_STATUT"},
        {"IDX_PERSONNES_DECES_PERS", "PERSONNES", "DECES_PERS"},
        {"IDX_PERSONNES_DEPART_PERS", "PERSONNES", "DEPART_PERS"},
        {"IDX_PERSONNES_DT_NAIS_PERS", "PERSONNES", "DT_NAIS_PERS"},
        {"IDX_PERSONNES_NOM_MAJU_PERS", "PERSONNES", "NOM_MAJU_PERS"},
        {"IDX_PERSONNES_PREN_MAJU_PERS", "PERSONNES", "PREN_MAJU_PERS"},
        {"IDX_PERSONNES_TYPE_PERS", "PERSONNES", "TYPE_PERS"}};
    for (const auto& i : indexes)
        Combine(result, CreateIndex(QString::fromLatin1(i[0]), QString::fromLatin1(i[1]),
                                    QString::fromLatin1(i[2])));
    // The parents row is closed only here, with the status of the whole step so far: it covers the
    // editions, the rights and the indexes as well as the parent links.
    SetRowResult(parents, result);
    return EndStep(head, result, QStringLiteral("01.03.00"), 3);
}

// Gives the editions found under a code a new one made of the prefix and their own number: with
// prefix CSL-2-102- and NUM_ED 12, the code becomes CSL-2-102-12. No match is no error and returns
// 0. The code is placed directly between quotes in the query, so it must contain none; callers
// pass fixed codes.
quint8 TMajCorsalis::RenameEditionCode(const QString& code, const QString& prefix, int row) {
    std::vector<QVariantList> rows;
    const QString sql = QStringLiteral("SELECT NUM_ED FROM CSL_ETATS WHERE CODE = '") + code +
                        QStringLiteral("'");
    if (!ReadRows(row, sql, 1, rows, true))
        return 2;
    quint8 result = 0;
    for (const QVariantList& r : rows) {
        const qlonglong number = r.at(0).toLongLong();
        if (!Execute(QStringLiteral("UPDATE CSL_ETATS SET CODE = :pParam0 WHERE NUM_ED = :pParam1"),
                     {prefix + QString::number(number), number}))
            result = 2;
    }
    return result;
}

// Adds a parameter unless its number is taken; a parameter already there keeps its label and
// event. PROPRIETAIRE_EP is 1 for the ones added here.
quint8 TMajCorsalis::AddEditionParameter(int id, const QString& label, int event) {
    const int n =
        CountRows(QStringLiteral("SELECT * FROM EDITIONS_PARAM WHERE ID_EP = :pParam0"), {id});
    if (n > 0)
        return 0;
    // The insert runs only on a count of exactly 0, so a failed count, which is negative, falls
    // through to 2.
    return n == 0 && Execute(QStringLiteral("INSERT INTO EDITIONS_PARAM (ID_EP, LIB_EP, ID_EVT, "
                                            "PROPRIETAIRE_EP) VALUES (:pParam0, :pParam1, "
                                            ":pParam2, 1)"),
                             {id, label, event})
               ? 0
               : 2;
}

// Derives the display rank from the identifier, one higher: status 1 gets rank 2 and status 5 gets
// rank 6. Rank 1 goes to status 100, which this query leaves out and UpdateToVersion4 sets by its
// own statement. The column NORD_STATUT must exist before the call.
quint8 TMajCorsalis::NumberHouseholdStatuses(int row) {
    std::vector<QVariantList> rows;
    const QString sql = QStringLiteral("SELECT ID_STATUT FROM STATUTFOYER WHERE ID_STATUT < 100");
    if (!ReadRows(row, sql, 1, rows, true))
        return 2;
    quint8 result = 0;
    for (const QVariantList& r : rows)
        if (!Execute(QStringLiteral("UPDATE STATUTFOYER SET NORD_STATUT = :pParam0 WHERE ID_STATUT "
                                    "= :pParam1"),
                     {r.at(0).toLongLong() + 1, r.at(0)}))
            result = 2;
    return result;
}

// Removes accents from the three capitalised name columns of the persons. The work is done here
// and not in SQL, with FoldAccents, and only rows that really change are written back.
quint8 TMajCorsalis::FoldPersonNames(int row) {
    std::vector<QVariantList> rows;
    if (!ReadRows(row,
                  QStringLiteral("SELECT ID_PERS, NOM_MAJU_PERS, NOM_MAR_MAJU_PERS, "
                                 "NOM_USA_MAJU_PERS FROM PERSONNES"),
                  4, rows, false))
        return 2;
    quint8 result = 0;
    for (const QVariantList& r : rows) {
        QVariantList values;
        bool changed = false;
        // Column 0 is the identifier, so the names are columns 1 to 3. All three are collected
        // even if one alone changes, because the update sets them together.
        for (int i = 1; i <= 3; ++i) {
            const QString name = textOf(r.at(i));
            const QString folded = FoldAccents(name);
            changed = changed || folded != name;
            // An empty name is written as null, but only in a row that is updated for another
            // reason: null and empty compare equal here and do not count as a change.
            values << (folded.isEmpty() ? QVariant() : QVariant(folded));
        }
        if (!changed)
            continue;
        // The identifier goes in last to match :pParam3. For person 42 named "LEFÈVRE", with no
        // other names, the values are "LEFEVRE", null, null and 42.
        values << r.at(0);
        // A failed update contributes 1 and not 2, and the remaining persons are still handled;
        // only a failed read makes the method return 2 at once.
        if (!Execute(QStringLiteral("UPDATE PERSONNES SET NOM_MAJU_PERS = :pParam0, "
                                    "NOM_MAR_MAJU_PERS = :pParam1, NOM_USA_MAJU_PERS = :pParam2 "
                                    "WHERE ID_PERS = :pParam3"),
                     values))
            result = CombineResults(result, 1);
    }
    return result;
}

// The largest step: new tables and columns, then editions, menu items and starting values, then
// new edition codes, rights and folded names. Several later calls depend on the earlier ones, as
// NumberHouseholdStatuses does on NORD_STATUT, so the blocks should keep their order.
quint8 TMajCorsalis::UpdateToVersion4() {
    const int head = BeginStep(heading(4), 4);
    quint8 result = 0;
    const QString N10 = TdbType::NumberType(10);
    const QString N3 = TdbType::NumberType(3);
    const QString V255 = TdbType::VarCharType(255);
    const std::vector<NewTable> tables = {
        {"EDITIONS_IMAGES", "ID_EI", "128K", "64K",
         {{"ID_EI!", N10}, {"ID_EVT", N3}, {"NOMFIC_EI", V255}, {"FICHIER_EI", TdbType::BlobType()},
          {"MODE_EI", TdbType::NumberType(1)}}},
        {"EDITIONS_PARAM", "ID_EP", "32K", "16K",
         {{"ID_EP!", N10}, {"LIB_EP", V255}, {"VALEUR_EP", V255}, {"ID_EVT", N3},
          {"PROPRIETAIRE_EP", TdbType::NumberType(1)}}},
        {"ENTADR", "ID_ENTADR", "32K", "16K",
         {{"ID_ENTADR!", N10}, {"ID_ENT", N10}, {"ID_ADR", N10}, {"ID_TYPEADR", N3}}},
        {"ENTITES", "ID_ENT", "32K", "16K",
         {{"ID_ENT!", N10}, {"NOM_ENT", V255}, {"SIRET_ENT", TdbType::VarCharType(20)},
          {"ID_TYPEENT", TdbType::NumberType(2)}}},
        {"TYPEENTITE", "ID_TYPEENT", "32K", "16K",
         {{"ID_TYPEENT!", TdbType::NumberType(2)}, {"LIB_TYPEENT", TdbType::VarCharType(50)}}},
    };
    for (const NewTable& nt : tables) {
        const QString name = QString::fromLatin1(nt.name);
        // An existing table is skipped whole: neither its columns nor its primary key are compared
        // with the description.
        if (TableExists(name))
            continue;
        TTable t(name);
        t.SetStorage(QString::fromLatin1(nt.initial), QString::fromLatin1(nt.next),
                     QStringLiteral("0"));
        for (const auto& [column, type] : nt.columns) {
            const QString c = QString::fromLatin1(column);
            // The mark is cut off before the name is used: "ID_EI!" gives the column ID_EI with
            // NOT NULL, while "ID_EVT" is added as it stands and accepts null.
            if (c.endsWith(u'!'))
                t.AddColumnConstraint(c.chopped(1), type, QStringLiteral(" NOT NULL"));
            else
                t.AddColumn(c, type);
        }
        Combine(result, CreateTable(t));
        Combine(result, AddPrimaryKey(name, QString::fromLatin1(nt.key),
                                      QStringLiteral("PK_") + name));
    }
    const std::vector<std::tuple<const char*, const char*, QString>> columns = {
        {"LOGPROP", "TYPE_PROP", TdbType::NumberType(1)},
        {"PARAM", "GESTDOC_I", TdbType::NumberType(1)},
        {"PARAM", "GESTDOC_CC_I", V255},
        {"TYPEADR", "PERSONNE_TYPEADR", TdbType::NumberType(1)},
        {"TYPEADR", "ENTITE_TYPEADR", TdbType::NumberType(1)},
        {"FOYER", "DTFIN_FOYER", TdbType::VarCharType(8)},
        {"FOYER", "ETAT_FOYER", TdbType::NumberType(1)},
        {"STATUTFOYER", "NORD_STATUT", N3}};
    for (const auto& [table, column, type] : columns)
        Combine(result, AddColumn(QString::fromLatin1(table), QString::fromLatin1(column), type));
    // Access SQL has no statement to rename a column, so the new column is added, filled from the
    // old one, and the old one dropped. The copy has to sit between the two, as the values go with
    // the old column. Other databases rename in place.
    if (Kind() == ado::tbAccess) {
        Combine(result, AddColumn(QStringLiteral("LOGPROP"), QStringLiteral("ID_PROP"), N10));
        if (!ExecuteSql(QStringLiteral("UPDATE LOGPROP SET ID_PROP = ID_PERS")))
            result = 2;
        Combine(result, DropColumn(QStringLiteral("LOGPROP"), QStringLiteral("ID_PERS")));
    } else {
        Combine(result, RenameColumn(QStringLiteral("LOGPROP"), QStringLiteral("ID_PERS"),
                                     QStringLiteral("ID_PROP")));
    }
    Combine(result, CreateIndex(QStringLiteral("IDX_PERSONNES_EXT_ID_LIEN"),
                                QStringLiteral("PERSONNES_EXT"), QStringLiteral("ID_LIEN")));
    Combine(result, CreateIndex(QStringLiteral("IDX_PERSONNES_EXT_NOM_EXT"),
                                QStringLiteral("PERSONNES_EXT"), QStringLiteral("NOM_EXT")));
    AddProgress(20);
    // Family, code, label and file. The first two codes end in a hyphen because they are bare
    // prefixes: the renaming further down completes them with the edition's number, which is not
    // known before the insert.
    static const char* const editions[][4] = {
        {"LISTES", "CSL-2-108-", "Liste des personnes invitées au repas de Noël", "L_NOEL.ETA"},
        {"LISTES", "CSL-2-109-", "Liste des personnes concernées par la carte de nouvel an",
         "L_NOUVELAN.ETA"},
        {"LOGEMENTS", "CSL_L_LOGEMENTS", "Liste des logements", "L_LOGEMENTS.ETA"},
        {"PARAM", "CSL_L_TPE", "Liste des types d'entités", "L_TPE.ETA"},
        {"ENTITES", "CSL_L_ENTITES", "Liste des entités", "L_ENTITES.ETA"},
        {"ENTITES", "CSL_F_ENTITE", "Fiche entité", "F_ENTITE.ETA"},
        {"ADRESSES", "CSL_L_PERSADR", "Liste des adresses de personnes", "L_PERSADR.ETA"},
        {"ADRESSES", "CSL_L_ENTADR", "Liste des adresses d'entités", "L_ENTADR.ETA"}};
    for (const auto& e : editions)
        Combine(result, AddEdition(QString::fromUtf8(e[0]), QString::fromUtf8(e[1]),
                                   QString::fromUtf8(e[2]), QString::fromUtf8(e[3])));
    static const std::pair<const char*, int> parameters[] = {
        {"Titre", 104},           {"Date événement", 104}, {"Heure événement", 104},
        {"Date limite", 104},     {"Année de célébration", 109}, {"Titre", 108},
        {"Date événement", 108}, {"Heure événement", 108}, {"Date limite", 108}};
    // Numbers follow the place in the list, 1 to 9: "Titre" is 1 for event 104 and 6 for event
    // 108. A new parameter belongs at the end, because one put in the middle would shift the
    // numbers that sites already hold.
    int id = 0;
    for (const auto& [label, event] : parameters)
        Combine(result, AddEditionParameter(++id, QString::fromUtf8(label), event));
    // The four numbers 12, 15, 19 and 20 are the ones the menu content set below refers to; items
    // and profile lines must be changed together.
    Combine(result, AddMenuItem(12, QStringLiteral("Logements"), QStringLiteral("RESIDENCE")));
    Combine(result, AddMenuItem(15, QStringLiteral("Entités"), QStringLiteral("COMPANY")));
    Combine(result, AddMenuItem(19, QStringLiteral("Adresses multiples"), QStringLiteral("ADDRESS")));
    Combine(result, AddMenuItem(20, QStringLiteral("querydesk"), QStringLiteral("DBSEARCH")));
    AddProgress(20);

    if (!ExecuteSql(QStringLiteral("UPDATE PARAM SET GESTDOC_I = 1")))
        result = 2;
    // These two statements only reword existing descriptions; a database without the ELEMENTS
    // table adds a 1 to the step's status and goes on.
    Combine(result, OlderRightsStatement(QStringLiteral("UPDATE ELEMENTS SET DES_NI = :pParam0 "
                                                        "WHERE APPLI_NI = :pParam1"),
                                         {QStringLiteral("Gestion des modèles - Bouton Nouveau"),
                                          QStringLiteral("CSL_1401")}));
    Combine(result, OlderRightsStatement(QStringLiteral("UPDATE ELEMENTS SET DES_NI = :pParam0 "
                                                        "WHERE APPLI_NI = :pParam1"),
                                         {QStringLiteral("Gestion des modèles - Bouton Modifier"),
                                          QStringLiteral("CSL_1402")}));
    Combine(result, SetMenuProfiles({QStringLiteral("IconSize=3"), QStringLiteral("Personnes=1,3"),
                                     QStringLiteral("Gestion=12,15"),
                                     QStringLiteral("Traitement des données=2,19,4,17"),
                                     QStringLiteral("Paramètres=5,7,9,10,8,6"),
                                     QStringLiteral("Outils=14,11,13,16,18,20")}));
    // The three TYPEADR conditions do not overlap: 100 is for entities only, 101 to 103 for
    // persons only, and numbers below 100 serve both. Numbers above 103 are not touched.
    for (const char* sql :
         {"UPDATE FOYER SET ETAT_FOYER = 1", "UPDATE LOGPROP SET TYPE_PROP = 1",
          "UPDATE STATUTFOYER SET NORD_STATUT = 1 WHERE ID_STATUT = 100",
          "UPDATE TYPEADR SET PERSONNE_TYPEADR = 0, ENTITE_TYPEADR = 1 WHERE ID_TYPEADR = 100",
          "UPDATE TYPEADR SET PERSONNE_TYPEADR = 1, ENTITE_TYPEADR = 0 WHERE ID_TYPEADR IN "
          "(101, 102, 103)",
          "UPDATE TYPEADR SET PERSONNE_TYPEADR = 1, ENTITE_TYPEADR = 1 WHERE ID_TYPEADR < 100"})
        if (!ExecuteSql(QString::fromLatin1(sql)))
            result = 2;
    // Runs after the statement that gives status 100 its rank, and logs a failed read on the
    // step's own row, having none of its own.
    Combine(result, NumberHouseholdStatuses(head));
    AddProgress(20);
    // Several old codes share a prefix, such as CSL_L_ANNIV and CSL_CARTE_ANNIV; the edition
    // number added behind it keeps the new codes apart. The match is on the exact code, so one
    // that already carries its number is not extended again. The last two pairs complete the
    // prefixes added earlier in this step.
    static const char* const renames[][2] = {
        {"CSL_L_ANNIV", "CSL-2-102-"},      {"CSL_L_ANNIVMAR", "CSL-2-103-"},
        {"CSL_L_ARRIVEE", "CSL-0-104-"},    {"CSL_L_DECES", "CSL-0-105-"},
        {"CSL_L_DEPART", "CSL-2-106-"},     {"CSL_L_FOYER", "CSL-1-101-"},
        {"CSL_L_NAIS", "CSL-0-107-"},       {"CSL_L_PERS", "CSL-2-101-"},
        {"CSL_CARTE_ANNIV", "CSL-2-102-"},  {"CSL_CARTE_ANNIVMAR", "CSL-2-103-"},
        {"CSL_CARTE_ARRIVEES", "CSL-2-104-"}, {"CSL_CARTE_COND", "CSL-0-105-"},
        {"CSL_CARTE_NA", "CSL-0-109-"},     {"CSL_CARTE_NAIS", "CSL-0-107-"},
        {"CSL_CARTE_NOEL", "CSL-2-108-"},   {"CSL-2-108-", "CSL-2-108-"},
        {"CSL-2-109-", "CSL-2-109-"}};
    for (const auto& r : renames)
        Combine(result, RenameEditionCode(QString::fromLatin1(r[0]), QString::fromLatin1(r[1]), head));
    // Both codes appear again in the list of rights below, so their old rows are removed before
    // those rights are added.
    for (const char* code : {"CSL_4001", "CSL_4006"})
        Combine(result, OlderRightsStatement(QStringLiteral("DELETE FROM ELEMENTS WHERE APPLI_NI "
                                                            "= :pParam0"),
                                             {QString::fromLatin1(code)}));
    static const char* const rights[][3] = {
        {"CSL_1041", "Paramètres/Population/Type d'entité",
         "Accéder au paramétrage du type d'entité"},
        {"CSL_1802", "Données externes/Données issues de Jorvane",
         "Traitement des données issues de Jorvane"},
        {"CSL_1900", "Logements", "Ecran de gestion des logements"},
        {"CSL_2000", "Entités", "Ecran de gestion des entités"},
        {"CSL_2100", "Adresses", "Ecran de gestion des entités"},
        {"CSL_4001", "Outils/querydesk", "Accès au querydesk"},
        {"CSL_4006", "Requêtes", "Accès aux requêtes exécutables à partir de Corsalis"}};
    for (const auto& r : rights)
        Combine(result, AddRightFully(QString::fromUtf8(r[0]), QString::fromUtf8(r[1]),
                                      QString::fromUtf8(r[2])));
    AddProgress(20);
    Combine(result, FoldPersonNames(head));
    Combine(result, InstallQueryPackageIfShipped(*this, QStringLiteral("Datas\\Corsalis_04.maj")));
    return EndStep(head, result, QStringLiteral("01.04.00"), 4);
}

// Copies arrival and departure from the person to the person's link with a household. The join
// gives a row per link, so someone in two households gets the same dates in both. The three
// PERSFOYER columns it fills are added by UpdateToVersion5 just before.
quint8 TMajCorsalis::FillHouseholdDates() {
    const int row = AddStatusRow(
        QStringLiteral("Mise à jour des dates d'arrivée / départ pour chaque personne par foyer"));
    std::vector<QVariantList> rows;
    const QString sql = QStringLiteral(
        "SELECT P.DTARR_PERS, P.DTDEP_PERS, P.DEPART_PERS, P.DECES_PERS, P.DTDEC_PERS, "
        "F.ID_FOYER, P.ID_PERS FROM FOYER F, PERSONNES P, PERSFOYER PF WHERE PF.ID_FOYER = "
        "F.ID_FOYER AND PF.ID_PERS = P.ID_PERS ORDER BY P.ID_PERS");
    quint8 result = 0;
    if (!ReadRows(row, sql, 7, rows, true)) {
        SetRowResult(row, 2);
        return 2;
    }
    // Starts at -1, a value no percentage gives, so that the first row already reports progress.
    int tens = -1;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const QVariantList& r = rows[i];
        QVariant departure = r.at(1);
        int departed = int(r.at(2).toLongLong());
        // A death counts as a departure for someone not yet marked as departed. With DECES_PERS 1,
        // DEPART_PERS 0 and a death date of 20030512, the link gets 1 and 20030512. Without a
        // death date the person's own departure date is kept, and someone who had already left
        // keeps that date as well.
        if (r.at(3).toLongLong() == 1 && departed != 1) {
            departed = 1;
            if (!textOf(r.at(4)).trimmed().isEmpty())
                departure = r.at(4);
        }
        // The values follow the order of the placeholders, not that of the query: person is column
        // 6 and household column 5. Both are needed in the WHERE to reach a single link.
        if (!Execute(QStringLiteral("UPDATE PERSFOYER SET DTDEPART_FOYER = :pParam0, DTARR_FOYER "
                                    "= :pParam1, DEPART_FOYER = :pParam2 WHERE ID_PERS = :pParam3 "
                                    "AND ID_FOYER = :pParam4"),
                     {departure, r.at(0), departed, r.at(6), r.at(5)}))
            result = 2;
        const int percent = int((i + 1) * 100 / rows.size());
        // Progress is written only when the tens digit changes, at most 11 times however many rows
        // there are. With 250 rows, row 1 reports 0 and row 25 reports 10. An empty result never
        // enters the loop, so the division by its size is not reached.
        if (percent / 10 != tens) {
            tens = percent / 10;
            SetRowProgress(row, percent);
        }
    }
    SetRowResult(row, result);
    return result;
}

quint8 TMajCorsalis::AddWeddingAnniversaryLabels(int row) {
    // Only the anniversaries the site does not have yet, through the step's script like the
    // other inserts (so that script-only mode leaves the database as it is).
    std::set<QString> present;
    std::vector<QVariantList> rows;
    const QString sql =
        QStringLiteral("SELECT CODE_LIB FROM CSL_LIB WHERE TYPE_LIB = 'NOCES'");
    if (!ReadRows(row, sql, 1, rows, true))
        return 2;
    // Codes are compared as text without surrounding spaces, so a padded "50 " still matches the
    // "50" of the list. A null code becomes an empty string, which matches no year.
    for (const QVariantList& r : rows)
        present.insert(textOf(r.at(0)).trimmed());
    quint8 result = 0;
    // Read once and raised after each insert that is tried, not for labels skipped. If years 1 to
    // 10 are present and the next key is 200, year 11 gets 200 and 74 labels are added.
    int key = TMaj::NextKey(QStringLiteral("CSL_LIB"), QStringLiteral("ID_LIB"));
    for (const auto& [years, name] : WeddingAnniversaries()) {
        if (present.count(years))
            continue;
        const QString insert = QStringLiteral(
            "INSERT INTO CSL_LIB (ID_LIB, TYPE_LIB, CODE_LIB, LIB) VALUES (:pParam0, 'NOCES', "
            ":pParam1, :pParam2)");
        if (!Execute(insert, {key, years, name})) {
            // The logged text shows the placeholders and not the values. The loop goes on to the
            // next year, and the 2 is kept.
            traceLines(row, insert);
            result = 2;
        }
        ++key;
    }
    return result;
}

// Adds arrival, departure and a departure flag to the household links, fills them from the
// persons, and completes the labels. The columns must come before FillHouseholdDates, whose update
// names all three.
quint8 TMajCorsalis::UpdateToVersion5() {
    const int head = BeginStep(heading(5), 5);
    quint8 result = 0;
    Combine(result, AddColumn(QStringLiteral("PERSFOYER"), QStringLiteral("DTARR_FOYER"),
                              TdbType::VarCharType(8)));
    Combine(result, AddColumn(QStringLiteral("PERSFOYER"), QStringLiteral("DTDEPART_FOYER"),
                              TdbType::VarCharType(8)));
    Combine(result, AddColumn(QStringLiteral("PERSFOYER"), QStringLiteral("DEPART_FOYER"),
                              TdbType::NumberType(1)));
    AddProgress(20);
    Combine(result, FillHouseholdDates());
    AddProgress(40);
    // Moves the word from the code to the type and empties the code. The rows it has changed no
    // longer meet the condition, so a second run leaves them alone.
    const QString professions = QStringLiteral(
        "UPDATE CSL_LIB SET TYPE_LIB = 'PROFESSION', CODE_LIB = '' WHERE CODE_LIB = 'PROFESSION'");
    if (!ExecuteSql(professions)) {
        traceLines(head, professions, true);
        result = 2;
    }
    Combine(result, AddWeddingAnniversaryLabels(head));
    return EndStep(head, result, QStringLiteral("01.05.00"), 5);
}

} // namespace dbupgrade

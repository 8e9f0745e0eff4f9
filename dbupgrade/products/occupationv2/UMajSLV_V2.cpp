/*
 * Takes a TRM site from database version 1 to 9, one step per version, by changing tables, rights
 * and query packages. RunUpdate hands the eight steps in order to RunLoop. Each step opens a
 * report row with BeginStep, folds the outcomes of its parts into one result (0 done, 1 warning, 2
 * error) and passes it to EndStep with the program and database versions reached. Step 2 also
 * tests the rights with CheckRightsMove before it runs the statements of RightsMoveStatements,
 * picked by position. Step 3 extends a table of step 2 and step 6 drops a column of step 5, so the
 * order is fixed.
 */
#include "UMajSLV_V2.h"

#include "UApplications.h"
#include "UDbType.h"
#include "UMajQuerydesk.h"
#include "UMajUlvera.h"
#include "UMajZuzov.h"
#include "URequete.h"
#include "URunConnexion.h"
#include "UTable.h"

#include <QMap>

// Kept at global scope because Q_INIT_RESOURCE declares an external function and cannot be used
// inside a namespace. Naming the resource explicitly keeps the linker from dropping it when the
// code is built as a static library.
static void initOccupationV2Resources() {
    Q_INIT_RESOURCE(occupationv2);
}

namespace dbupgrade {

using namespace ado;

// The number before each group is the database version whose step does the work; version 1 has no
// entry because the chain starts there. A new step needs its lines here, its method in RunUpdate's
// list and the raised versions in Declaration.
void TMajSLV_V2::AddVersionDescriptions(TDbupgradeApplication& record) {
    AddVersionLines(
        record,
        {{2, {"Création du modèle géographique", "Ajout des colonnes pour la gestion du PDA"}},
         {3,
          {"Ajout d'une colonne pour la gestion des réservations d'objets dans le cadre des "
           "saisies sur marché"}},
         {4, {"Mise à jour du dictionnaire du querydesk"}},
         {5,
          {"Ajout d'une colonne pour la gérer la date d'ancienneté des clients",
           "Mise à jour du dictionnaire du querydesk"}},
         {6,
          {"Ajout d'une table pour gérer l'ancienneté des clients sur les marchés",
           "Suppression d'une colonne devenue inutile dans la table client",
           "Mise à jour du dictionnaire du querydesk"}},
         {7, {"Ajout de la gestion des arrêtés"}},
         {8, {"Mise à jour du dictionnaire du querydesk"}},
         {9,
          {"Ajout de colonnes pour attribuer un véhicule à une autorisation",
           "Mise à jour du dictionnaire du querydesk"}}});
}

const TBaseSchemaScripts& TMajSLV_V2::BaseSchema() {
    // Comes before the paths are handed out, since a ":/" path can be opened only once its
    // resource is registered. Repeating the call on later uses does no harm.
    initOccupationV2Resources();
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid. The SQLite script comes first, the PostgreSQL one second.
    static const TBaseSchemaScripts s{
        QStringLiteral(":/dbupgrade/occupationv2/trm_base_sqlite.sql"),
        QStringLiteral(":/dbupgrade/occupationv2/trm_base_postgres.sql")};
    return s;
}

quint8 TMajSLV_V2::RunUpdate() {
    TLoop loop;
    // The 1 is the version the first entry starts from: a site at 1 begins with UpdateToVersion2,
    // a site at 5 with UpdateToVersion6. An entry's place in the list therefore decides when it
    // runs, and a new step goes at the end.
    loop.StepFor = StepsFrom<TMajSLV_V2>(
        1, {&TMajSLV_V2::UpdateToVersion2, &TMajSLV_V2::UpdateToVersion3,
            &TMajSLV_V2::UpdateToVersion4, &TMajSLV_V2::UpdateToVersion5,
            &TMajSLV_V2::UpdateToVersion6, &TMajSLV_V2::UpdateToVersion7,
            &TMajSLV_V2::UpdateToVersion8, &TMajSLV_V2::UpdateToVersion9});
    return RunLoop(loop);
}

namespace {

// Keys and indexes warn at most: a key already there must not keep the site below the step.
quint8 atMostWarning(quint8 result) {
    // Turns 2 into 1 and passes 0 and 1 through, so a refused key is still visible in the step's
    // result without counting as an error.
    return result == 2 ? 1 : result;
}

// RTRIM with a character list: MariaDB, SQL Server and Access trim blanks with one argument.
QString rtrimBlanks(TTypeBase kind, const QString& column) {
    // The other engines get the blank spelled out as the character to trim. Either form removes
    // trailing blanks only, so a leading one stays part of the code.
    if (kind == tbMySql || kind == tbSQLServer || kind == tbAccess)
        return QStringLiteral("rtrim(") + column + u')';
    return QStringLiteral("rtrim(") + column + QStringLiteral(", ' ')");
}

QString package(int version) {
    return QStringLiteral("Datas\\TRM_02%100.maj").arg(version, 2, 10, QLatin1Char('0'));
}

} // namespace

// The order of the list is a contract with UpdateToVersion2, which runs entries 0 to 3 before it
// deletes other products' rights and entries 4 and 5 after. A statement inserted in the middle
// would shift those positions.
QStringList TMajSLV_V2::RightsMoveStatements(TTypeBase kind) {
    // Builds one rename. For the rights on PostgreSQL it gives: update elements set APPLI_NI =
    // replace(rtrim(APPLI_NI, ' '), 'SLV_', 'TRM_')where APPLI_NI like 'SLV_%'. So 'SLV_AGENT '
    // becomes 'TRM_AGENT', while ' SLV_0320' with its leading blank does not match and stays as it
    // is.
    auto move = [kind](const char* table, const char* column, const char* from, const char* to,
                       const char* like) {
        const QString c = QLatin1String(column);
        // Codes of another letter case are left alone on every engine, as on PostgreSQL.
        const QString where = c + QStringLiteral(" like '") + QLatin1String(like) + u'\'';
        // SQLite's own LIKE ignores the case of ASCII letters, hence the separate test for that
        // engine; the others take the plain pattern.
        return QStringLiteral("update ") + QLatin1String(table) + QStringLiteral(" set ") + c +
               QStringLiteral(" = replace(") + rtrimBlanks(kind, c) + QStringLiteral(", '") +
               QLatin1String(from) + QStringLiteral("', '") + QLatin1String(to) +
               QStringLiteral("')where ") +
               (kind == tbSQLite ? CaseSensitiveLike(kind, where, c, QLatin1String(like)) : where);
    };
    // Only Oracle takes a table-qualified column in SET.
    const QString article = kind == tbOracle ? QStringLiteral("oc_article.") : QString();
    const QString item = kind == tbOracle ? QStringLiteral("oc_item.") : QString();
    // The user rights are matched anywhere in the text because one value can hold several
    // products: 'GPM=ADMIN,SLV=AGENT' becomes 'GPM=ADMIN,TRM=AGENT'. The last two statements have
    // no condition and so set all rows of their table; they need the MODE_CALCUL and ID_UNITE_PROG
    // columns to exist already.
    return {move("groupes", "GR_GR", "SLV_", "TRM_", "SLV_%"),
            move("groupes", "EL_GR", "SLV_", "TRM_", "SLV_%"),
            move("utilis", "dr_ut", "SLV=", "TRM=", "%SLV=%"),
            move("elements", "APPLI_NI", "SLV_", "TRM_", "SLV_%"),
            QStringLiteral("update oc_article set ") + article + QStringLiteral("MODE_CALCUL=1 , ") +
                article + QStringLiteral("ID_UNITE_PROG=-1"),
            QStringLiteral("update oc_item set ") + item + QStringLiteral("MODE_CALCUL=1 , ") + item +
                QStringLiteral("ID_UNITE_PROG=-1")};
}

namespace {
// The rows of a select as texts "column = « value »" joined by ", "; false when it fails.
bool namedRows(const TRunConnexion& run, const QString& sql, const QStringList& columns,
               QStringList& out) {
    // Fields are read by position, so the columns list must follow the order of the select. When
    // the query fails, out is left as it was; when it finds no row, the call succeeds and adds
    // nothing.
    TRequete q(run);
    q.ShowErrors = false;
    q.SetSql(sql);
    if (!q.ExecuteShowErrors(false))
        return false;
    for (; !q.Eof(); q.Next()) {
        QStringList fields;
        for (int i = 0; i < columns.size(); ++i)
            fields << columns.at(i) + QStringLiteral(" = « ") + q.FieldValueAt(i).toString() +
                          QStringLiteral(" »");
        out << fields.join(QStringLiteral(", "));
    }
    return true;
}
} // namespace

// Replays the rename in memory on the codes of ELEMENTS and groups them by the code they would end
// with. It reads the whole table, not just the SLV codes, because a right already stored as
// TRM_0320 clashes with SLV_0320 once that one is renamed. Nothing is written to the table.
quint8 TMajSLV_V2::CheckRightsMove(int row) {
    TRequete q(RunConnexion());
    q.ShowErrors = false;
    q.SetSql(QStringLiteral("SELECT APPLI_NI FROM ELEMENTS ORDER BY APPLI_NI"));
    // A table that cannot be read counts as an error, because without its codes a clash cannot be
    // ruled out.
    if (!q.ExecuteShowErrors(false)) {
        AddErrorDetails(row);
        return 2;
    }
    // The code each right has once the move is made, as the statement computes it.
    const Qt::CaseSensitivity like = Kind() == tbPostGre || Kind() == tbOracle || Kind() == tbSQLite
                                         ? Qt::CaseSensitive
                                         : Qt::CaseInsensitive;
    // Final code to the codes that lead to it. A sorted map lists the clashes in the order of the
    // final codes.
    QMap<QString, QStringList> byTarget;
    for (; !q.Eof(); q.Next()) {
        const QString code = q.FieldValueAt(0).toString();
        QString target = code;
        // Mirrors the pattern 'SLV_%': in LIKE the underscore stands for any one character, so the
        // match needs SLV and at least one more character. A code such as 'SLVX ' therefore loses
        // its blank here but is not renamed.
        if (code.size() >= 4 && code.startsWith(QLatin1String("SLV"), like)) {
            // Only codes that the statement would touch are trimmed. 'SLV_0321' and 'SLV_0321 '
            // both end as TRM_0321 and clash, whereas two codes outside the pattern that differ by
            // a final blank stay apart.
            while (target.endsWith(u' '))
                target.chop(1);
            target.replace(QLatin1String("SLV_"), QLatin1String("TRM_"));
        }
        byTarget[target] << code;
    }
    QStringList clashes;
    // Names all the codes of a shared target, including one that already has it: SLV_0320 and
    // TRM_0320 give two lines, so the administrator sees both sides of the clash.
    for (auto it = byTarget.cbegin(); it != byTarget.cend(); ++it)
        if (it.value().size() > 1)
            for (const QString& code : it.value())
                clashes << QStringLiteral("ELEMENTS (droit renommé en ") + it.key() +
                               QStringLiteral(") : APPLI_NI = « ") + code + QStringLiteral(" »");
    if (clashes.isEmpty())
        return 0;
    // The count is of rows, not of shared codes: two rights meeting under one code are announced
    // as 2.
    AddRowDetail(row, QString::number(clashes.size()) +
                          QStringLiteral(" ligne(s) à corriger par l'administrateur avant de "
                                         "relancer la mise à jour (un seul droit par code) :"));
    for (const QString& c : clashes)
        AddRowDetail(row, c);
    return 2;
}

// Checks the rights, extends the tables, moves the rights, deletes those of absent products, then
// adds the keys and installs the companion products. The columns come before the statements that
// fill them, and the check before all of it.
quint8 TMajSLV_V2::UpdateToVersion2() {
    const int heading = BeginStep(QStringLiteral("Mise à jour vers la version 2"), 2);
    quint8 result = 0;
    // The rights take the product's new code, a key: a site where two rights would end under
    // one code is named and left as it is, before anything changes.
    if (!IsScriptOnly()) {
        // The check gets a row of its own under the heading, so the clashes it names appear
        // beneath it. Script-only runs skip it.
        const int check = AddStatusRow(QStringLiteral(" Contrôle des droits à renommer"));
        const quint8 checked = CheckRightsMove(check);
        SetRowResult(check, checked);
        // Leaves before the first table or column is touched. The site stays at version 1, and the
        // step can be run again once the rights are corrected.
        if (checked == 2)
            return EndStep(heading, 2, QStringLiteral("02.01.00"), 2);
    }
    {
        // Step 3 adds a further column to this table, so its name must stay in line with the one
        // used there.
        TTable t(QStringLiteral("OC_RESERVE"));
        t.AddColumnConstraint(QStringLiteral("ID_RESERVE"), NumberType(19),
                              QStringLiteral(" NOT NULL"));
        t.AddColumn(QStringLiteral("TYPE_RESERVE"), VarCharType(10));
        t.AddColumn(QStringLiteral("NOM_PDA"), VarCharType(20));
        t.AddColumn(QStringLiteral("NUM_RESERVE"), VarCharType(20));
        t.AddColumn(QStringLiteral("DATE_REPLICATION"), VarCharType(24));
        t.SetStorage(QStringLiteral("64K"), QStringLiteral("32K"), QStringLiteral("0"));
        result = CombineResults(result, CreateTable(t));
        // The table's own outcome counts in full, whereas a refused primary key lowers the step to
        // a warning at most.
        result = CombineResults(result, atMostWarning(AddPrimaryKey(
                                                  t.Name, QStringLiteral("ID_RESERVE"),
                                                  QStringLiteral("OC_RESERVE_PK"))));
    }
    // These two columns must exist before entries 4 and 5 of the moves run, since those set them
    // on OC_ITEM and OC_ARTICLE.
    for (const char* t : {"OC_ITEM", "OC_ARTICLE"}) {
        result = CombineResults(
            result, AddColumn(QLatin1String(t), QStringLiteral("MODE_CALCUL"), NumberType(1)));
        result = CombineResults(
            result, AddColumn(QLatin1String(t), QStringLiteral("ID_UNITE_PROG"), NumberType(19)));
    }
    for (const char* t : {"OC_BUDGET", "OC_FACTURE", "OC_ARTICLE", "OC_CODE", "OC_DEMANDEUR",
                          "OC_DOCUMENT", "OC_ITEM", "OC_ITEMU", "OC_MARCHE", "OC_PRESENCE",
                          "OC_TARIF", "OC_TARIF_UNITE", "OC_TYPE_ARTICLE", "OC_TYPE_VENTE",
                          "OC_UNITE", "OC_VENTE", "GPM_PERS"})
        result =
            CombineResults(result, AddColumn(QLatin1String(t), QStringLiteral("DATE_REPLICATION"),
                                             VarCharType(24)));
    for (const char* c : {"IDRUE_CLI", "IDVILLE_CLI", "IDDEPART_CLI", "IDPAYS_CLI"})
        result = CombineResults(
            result, AddColumn(QStringLiteral("OC_DEMANDEUR"), QLatin1String(c), NumberType(10)));
    result = CombineResults(result, AddColumn(QStringLiteral("OC_VENTE"),
                                              QStringLiteral("IDRUE_VENTE"), NumberType(10)));
    result = CombineResults(result, AddColumn(QStringLiteral("OC_AUTORISATION"),
                                              QStringLiteral("IDRUE_AUT"), NumberType(10)));
    SetProgress(30);

    // Runs one statement under its own report row. A failure adds the engine's details and sets
    // the step to 2, but does not stop the statements that follow.
    auto statement = [&](const QString& sql) {
        const int row = AddStatusRow(QStringLiteral(" Exécution de la requête : ") + sql);
        const bool ok = ExecuteSql(sql);
        if (!ok)
            AddErrorDetails(row);
        SetRowResult(row, ok ? 0 : 2);
        if (!ok)
            result = 2;
    };
    // Another product's older-layout rows go only when the site no longer holds its tables.
    const bool police = TableExists(QStringLiteral("GPM_AFFAIRE"));
    // The three answers are read once and reused, so the deletes in appli, groupes and elements
    // agree on which products are absent.
    const bool scheduling = TableExists(QStringLiteral("MJ_NOM"));
    const bool streets = TableExists(QStringLiteral("GEO_STREET"));
    // The rows removed below are named first, so that the report says what the site lost.
    QStringList removed;
    // The select and the delete share the same condition, so the rows named are the ones the
    // delete aims at. They are read first, since afterwards there would be nothing left to name.
    // In a script-only run the naming is skipped and only the delete is issued.
    const auto remove = [&](const QString& table, const QStringList& columns,
                            const QString& where) {
        QStringList rows;
        if (!IsScriptOnly() &&
            namedRows(RunConnexion(),
                      QStringLiteral("select ") + columns.join(QStringLiteral(", ")) +
                          QStringLiteral(" from ") + table + QStringLiteral(" where ") + where,
                      columns, rows))
            for (const QString& r : rows)
                removed << table.toUpper() + QStringLiteral(" : ") + r;
        statement(QStringLiteral("delete from ") + table + QStringLiteral(" where ") + where);
    };
    // Products whose code differs only by case are left alone on every engine.
    const auto product = [this](const QString& pattern) {
        return CaseSensitiveLike(QStringLiteral("APPLI_AP like '") + pattern + u'\'',
                                 QStringLiteral("APPLI_AP"), pattern);
    };
    // 'GPM%' has no underscore and so matches the bare product code 'GPM'. The rights patterns
    // further down, such as 'GPM_%', need at least one character after the three letters.
    if (!police)
        remove(QStringLiteral("appli"), {QStringLiteral("APPLI_AP")},
               product(QStringLiteral("GPM%")));
    if (!scheduling)
        remove(QStringLiteral("appli"), {QStringLiteral("APPLI_AP")},
               product(QStringLiteral("MJ%")));
    const QStringList moves = RightsMoveStatements(Kind());
    // Entries 0 to 3 are the renames of groups, group links, user rights and rights. The two
    // updates of articles and items wait until after the deletes.
    for (int i = 0; i < 4; ++i)
        statement(moves[i]);
    // Patterns of the rights to delete. Streets appear only here: their absence removes groups and
    // rights, but no row of appli.
    QStringList gone;
    if (!streets)
        gone << QStringLiteral("Ulvera_%");
    if (!scheduling)
        gone << QStringLiteral("MJ_%");
    if (!police)
        gone << QStringLiteral("GPM_%");
    // With no pattern the condition would be empty and the delete would end in a bare "where", so
    // the loop is entered only when something is gone.
    if (!gone.isEmpty()) {
        for (const auto& [table, column] :
             {std::pair{"groupes", "GR_GR"}, std::pair{"elements", "APPLI_NI"}}) {
            // One test per absent product, joined by "or". Without the scheduling and police
            // tables, groupes gets the tests for 'MJ_%' and 'GPM_%' on GR_GR, so the group code
            // alone decides, not the right it is linked to.
            QStringList tests;
            for (const QString& g : gone)
                tests << CaseSensitiveLike(QLatin1String(column) + QStringLiteral(" like '") + g +
                                               u'\'',
                                           QLatin1String(column), g);
            // The report shows two columns per table: the group with the right it links to, or the
            // right with its label.
            remove(QLatin1String(table),
                   QLatin1String(table) == QLatin1String("groupes")
                       ? QStringList{QStringLiteral("GR_GR"), QStringLiteral("EL_GR")}
                       : QStringList{QStringLiteral("APPLI_NI"), QStringLiteral("DES_NI")},
                   tests.join(QStringLiteral(" or ")));
        }
    }
    // Lost rows make the step a warning even when each delete succeeds, so the report draws
    // attention to them. Without any removal, no row is added.
    if (!removed.isEmpty()) {
        const int row =
            AddStatusRow(QStringLiteral(" Suppression des droits des produits absents du site"));
        AddRowDetail(row,
                     QString::number(removed.size()) + QStringLiteral(" ligne(s) supprimée(s) :"));
        for (const QString& r : removed)
            AddRowDetail(row, r);
        SetRowResult(row, 1);
        result = CombineResults(result, 1);
    }
    // Runs on the columns added at the start of the step.
    statement(moves[4]);
    statement(moves[5]);
    SetProgress(50);

    // Column of OC_ITEM, constraint name, parent table, parent column. An item pointing to article
    // 99 when no such article exists makes the engine refuse that key, which counts as a warning;
    // a null reference does not break a foreign key.
    const char* const keys[][4] = {{"ID_ARTICLE", "FK_ITEM_ARTICLE", "OC_ARTICLE", "ID_ARTICLE"},
                                   {"ID_ABONNEMENT", "FK_ITEM_ABONNEMENT", "OC_AUTORISATION",
                                    "IDENT_AUT"},
                                   {"ID_FACTURE", "FK_ITEM_FACTURE", "OC_FACTURE", "IDENT_FACT"},
                                   {"ID_VENTE", "FK_ITEM_VENTE", "OC_VENTE", "ID_VENTE"}};
    for (const auto& k : keys)
        result = CombineResults(result,
                                atMostWarning(AddForeignKey(
                                    QStringLiteral("OC_ITEM"), QLatin1String(k[0]),
                                    QLatin1String(k[1]), QLatin1String(k[2]),
                                    QLatin1String(k[3]))));
    SetProgress(60);
    // The drop precedes the install of the same product, so it cannot take away what the install
    // creates.
    result = CombineResults(result, TMajUlvera::DropTablesIfAbsent(RunConnexion()));
    result = CombineResults(result, TMajUlvera::InstallIfAbsent(RunConnexion()));
    result = CombineResults(result, TMajQuerydesk::InstallIfAbsent(RunConnexion()));
    result = CombineResults(result, TMajZuzov::InstallIfAbsent(RunConnexion()));
    SetProgress(100);
    // The same versions as in the early return above, this time with the combined result of the
    // whole step.
    return EndStep(heading, result, QStringLiteral("02.01.00"), 2);
}

// Needs OC_RESERVE, which step 2 creates.
quint8 TMajSLV_V2::UpdateToVersion3() {
    const int heading = BeginStep(QStringLiteral("Mise à jour vers la version 3"), 3);
    const quint8 result =
        AddColumn(QStringLiteral("OC_RESERVE"), QStringLiteral("NUM_ID_RESERVE"), NumberType(10));
    return EndStep(heading, result, QStringLiteral("02.03.00"), 3);
}

quint8 TMajSLV_V2::UpdateToVersion4() {
    const int heading = BeginStep(QStringLiteral("Mise à jour vers la version 4"), 4);
    // This step changes no table; its result is that of the package alone. A package that is not
    // shipped gives a warning and does not keep the site from moving on.
    const quint8 result = InstallQueryPackageIfShipped(*this, package(4));
    return EndStep(heading, result, QStringLiteral("02.04.00"), 4);
}

quint8 TMajSLV_V2::UpdateToVersion5() {
    const int heading = BeginStep(QStringLiteral("Mise à jour vers la version 5"), 5);
    // Step 6 drops this column again, so a site passing through both steps holds it only in
    // between.
    quint8 result = AddColumn(QStringLiteral("OC_DEMANDEUR"), QStringLiteral("DATE_ANCIENNETE"),
                              VarCharType(8));
    SetRowResult(heading, result);
    result = CombineResults(result, InstallQueryPackageIfShipped(*this, package(5)));
    // The heading's row is refreshed after each part, so it shows the combined result so far.
    SetRowResult(heading, result);
    return EndStep(heading, result, QStringLiteral("02.05.00"), 5);
}

quint8 TMajSLV_V2::UpdateToVersion6() {
    const int heading = BeginStep(QStringLiteral("Mise à jour vers la version 6"), 6);
    // One row per client and market: both columns are mandatory because together they form the
    // primary key.
    TTable t(QStringLiteral("OC_ANCIENNETE"));
    t.AddColumnConstraint(QStringLiteral("ID_CLIENT"), NumberType(10), QStringLiteral(" NOT NULL"));
    t.AddColumnConstraint(QStringLiteral("ID_MARCHE"), NumberType(10), QStringLiteral(" NOT NULL"));
    t.AddColumn(QStringLiteral("DATE_ANCIENNETE"), VarCharType(8));
    t.AddColumn(QStringLiteral("DATE_REPLICATION"), VarCharType(24));
    t.SetStorage(QStringLiteral("256K"), QStringLiteral("128K"), QStringLiteral("0"));
    quint8 result = CreateTable(t);
    result = CombineResults(result, atMostWarning(AddPrimaryKey(
                                          t.Name, QStringLiteral("ID_CLIENT,ID_MARCHE"),
                                          QStringLiteral("OC_ANCIENNETE_PK"))));
    SetRowResult(heading, result);
    // The column is the one step 5 adds, now dropped from the client table.
    result = CombineResults(
        result, DropColumn(QStringLiteral("OC_DEMANDEUR"), QStringLiteral("DATE_ANCIENNETE")));
    SetRowResult(heading, result);
    result = CombineResults(result, InstallQueryPackageIfShipped(*this, package(6)));
    SetRowResult(heading, result);
    return EndStep(heading, result, QStringLiteral("02.06.00"), 6);
}

// Creates the orders and the link between sale types and report numbers, then their keys and
// indexes. Both tables must exist before the keys and indexes that name them.
quint8 TMajSLV_V2::UpdateToVersion7() {
    const int heading = BeginStep(QStringLiteral("Mise à jour vers la version 7"), 7);
    TTable orders(QStringLiteral("OC_ARRETE"));
    // These three columns make up the primary key added below, hence NOT NULL on each.
    for (const char* c : {"ID_ARRETE", "ID_VENTE", "NUM_ED"})
        orders.AddColumnConstraint(QLatin1String(c), NumberType(10), QStringLiteral(" NOT NULL"));
    orders.AddColumn(QStringLiteral("ANNEE_ARRETE"), VarCharType(4));
    orders.AddColumn(QStringLiteral("NUM_ARRETE"), VarCharType(6));
    orders.AddColumn(QStringLiteral("DATE_ARRETE"), VarCharType(8));
    orders.AddColumn(QStringLiteral("TEXTE_ARRETE_MEF"), TdbType::ClobType());
    orders.AddColumn(QStringLiteral("TEXTE_ARRETE"), TdbType::ClobType());
    orders.AddColumn(QStringLiteral("EST_VALIDE"), NumberType(1));
    quint8 result = CreateTable(orders);
    TTable kinds(QStringLiteral("OC_TYPE_VENTE_ARRETE"));
    kinds.AddColumnConstraint(QStringLiteral("ID_TYPE_VENTE"), NumberType(10),
                              QStringLiteral(" NOT NULL"));
    kinds.AddColumnConstraint(QStringLiteral("NUM_ED"), NumberType(10),
                              QStringLiteral(" NOT NULL"));
    result = CombineResults(result, CreateTable(kinds));
    result = CombineResults(result, atMostWarning(AddPrimaryKey(
                                        orders.Name, QStringLiteral("ID_ARRETE, ID_VENTE, NUM_ED"),
                                        QStringLiteral("OC_ARRETE_PK"))));
    // A site without the reports table keeps its orders unlinked: the failure shows on its row.
    AddForeignKey(orders.Name, QStringLiteral("NUM_ED"), QStringLiteral("FK_NUM_ED"),
                  QStringLiteral("GPM_ETATS"), QStringLiteral("NUM_ED"));
    result = CombineResults(
        result, atMostWarning(CreateIndex(QStringLiteral("IDX_OC_TYPEVENTE_ARRETE_ID_TV"),
                                          kinds.Name, QStringLiteral("ID_TYPE_VENTE"))));
    // On Oracle this index has to precede the primary key on the same two columns: Oracle refuses
    // a second index on a column list already indexed, whereas a new key can use the index it
    // finds.
    result = CombineResults(
        result, atMostWarning(CreateIndex(QStringLiteral("IDX_OC_TYPEVENTE_ARRETE_NUM_ED"),
                                          kinds.Name, QStringLiteral("ID_TYPE_VENTE, NUM_ED"))));
    result = CombineResults(
        result, atMostWarning(AddPrimaryKey(kinds.Name, QStringLiteral("ID_TYPE_VENTE, NUM_ED"),
                                            QStringLiteral("OC_TYPEVENTE_ARRETE_PK"))));
    return EndStep(heading, result, QStringLiteral("02.07.00"), 7);
}

quint8 TMajSLV_V2::UpdateToVersion8() {
    const int heading = BeginStep(QStringLiteral("Mise à jour vers la version 8"), 8);
    // As in step 4, only the query package is concerned.
    const quint8 result = InstallQueryPackageIfShipped(*this, package(8));
    SetRowResult(heading, result);
    return EndStep(heading, result, QStringLiteral("02.08.00"), 8);
}

quint8 TMajSLV_V2::UpdateToVersion9() {
    const int heading = BeginStep(QStringLiteral("Mise à jour vers la version 9"), 9);
    quint8 result = 0;
    // Three columns on each of the two tables, six additions in all. One that fails does not stop
    // the others; its outcome is folded into the result.
    for (const char* t : {"OC_AUTORISATION", "OC_VENTE"})
        for (const char* c : {"MARQUE_VEHICULE", "MODELE_VEHICULE", "EMPLACEMENT_VEHICULE"})
            result = CombineResults(result,
                                    AddColumn(QLatin1String(t), QLatin1String(c), VarCharType(30)));
    SetRowResult(heading, result);
    result = CombineResults(result, InstallQueryPackageIfShipped(*this, package(9)));
    SetRowResult(heading, result);
    return EndStep(heading, result, QStringLiteral("02.09.00"), 9);
}

} // namespace dbupgrade

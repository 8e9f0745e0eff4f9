/*
 * Takes the database of product XG from version 2 to version 6, one step method per version, and
 * supplies the base scripts and the version notes. RunUpdate lists the steps for the loop; each
 * opens a heading with BeginStep, logs its work in status rows and hands its result to EndStep
 * with the version reached. Results are 0 for success, 1 for a warning and 2 for a failure, folded
 * together as a step goes on. Steps 3 and 4 create labels through AddFamily and then use the
 * returned keys in the site's data. Much of the work looks for what exists first, so a failed step
 * can be run again.
 */
#include "UMajIxtaval.h"

#include "UApplications.h"
#include "UDbType.h"
#include "UFonctionsSql.h"
#include "URequete.h"
#include "URunConnexion.h"
#include "UTable.h"

#include <algorithm>

// Q_INIT_RESOURCE cannot be used inside a namespace, so this function stands at global scope,
// ahead of dbupgrade. The call is needed when the resources are linked from a static library,
// where they may not register by themselves.
static void initSafetyResources() {
    Q_INIT_RESOURCE(safety);
}

namespace dbupgrade {

using namespace ado;

// The notes are keyed by the database version that brings them, from 4 to 6; version 3 has no
// entry here. A new step that users should read about needs its own entry under its number.
void TMajIxtaval::AddVersionDescriptions(TDbupgradeApplication& record) {
    AddVersionLines(
        record,
        {{4,
          {"Ajout d'une information 'Estimation des coûts des dégradations' pour les incidents",
           "Ajout d'un 'Type de réunion' dans la description d'une réunion, personnalisable dans "
           "la gestion des libellés",
           "Ajout d'un 'Intitulé de réunion' dans la description d'une réunion",
           "Ajout d'un intitulé de Réunion composé du mot REUNION et de son numéro",
           "Ajout d'un type de Réunion par défaut : 'Inconnu'",
           "Modification de la gestion des Lieux de réunion dans les paramètres généraux de "
           "l'application",
           "Ajout d'une famille de libellés et de quelques exemples de libellés : 'Type de "
           "réunion'"}},
         {5, {"Ajout d'une information 'Destinataires' pour les incidents"}},
         {6,
          {"Ajout d'une information 'Sous-type d'incident' pour les incidents",
           "Modification des colonnes de type LONG en CARACTERE BINAIRE (compatibilité "
           "querydesk)",
           "Modification d'une famille de libellés (possibilité de créer des sous-libellés)",
           "Mise à jour du dictionnaire du querydesk"}}});
}

const TBaseSchemaScripts& TMajIxtaval::BaseSchema() {
    // The ":/" paths below can be opened only once the resources are registered, so this comes
    // before they are handed out.
    initSafetyResources();
    // Built on the first call and kept until the program ends, so the reference returned stays
    // valid for callers.
    static const TBaseSchemaScripts s{QStringLiteral(":/dbupgrade/safety/xg_base_sqlite.sql"),
                                      QStringLiteral(":/dbupgrade/safety/xg_base_postgres.sql")};
    return s;
}

// Reads a string of flags by position: '1' at place p means axis p, counted from 1. For example
// "10100" gives {1, 3}. A short string is read as far as it goes, places after the fifth are
// ignored, any other character counts as unset, and an empty string gives an empty list.
std::vector<int> TMajIxtaval::AxesOf(const QString& axes) {
    std::vector<int> out;
    for (int p = 1; p <= 5 && p <= axes.size(); ++p)
        if (axes.at(p - 1) == u'1')
            out.push_back(p);
    return out;
}

quint8 TMajIxtaval::RunUpdate() {
    TLoop loop;
    // The 2 is the version that the first method starts from, and each following method starts one
    // higher: a site at 4 runs UpdateToVersion5, then UpdateToVersion6. The list carries no
    // numbers, so its order is what ties a method to its version.
    loop.StepFor = StepsFrom<TMajIxtaval>(
        2, {&TMajIxtaval::UpdateToVersion3, &TMajIxtaval::UpdateToVersion4,
            &TMajIxtaval::UpdateToVersion5, &TMajIxtaval::UpdateToVersion6});
    return RunLoop(loop);
}

namespace {

// The first column of the first row, or 0.
int lookup(const TRunConnexion& run, const QString& sql, const QVariantList& values) {
    // Values are bound by position as pParam0, pParam1 and so on; the SQL that callers pass has to
    // use these names in the same order.
    TRequete q(run);
    q.SetSql(sql);
    for (int i = 0; i < values.size(); ++i)
        q.SetParam(QStringLiteral("pParam") + QString::number(i), values[i]);
    q.ShowErrors = false;
    // A refused query and an empty result both give 0, without a message. Callers take 0 or less
    // as "not found", so this serves only for keys that are positive.
    if (!q.ExecuteShowErrors(false) || q.Eof())
        return 0;
    return q.FieldValueAt(0).toInt();
}

} // namespace

// Finds or creates a label family and its labels, and returns one key per label in the order
// given, with 0 where a label could not be made. Callers depend on that order: step 3 takes index
// p - 1 as axis p and step 4 takes the first key as the default type. The result passed in is only
// ever set to 2, so an earlier failure is never hidden.
std::vector<int> TMajIxtaval::AddFamily(const char* code, const char* title,
                                        const std::vector<TLabel>& labels, quint8& result) {
    std::vector<int> keys;
    // A rerun after a failed step finds the rows of the first run: they are reused.
    int family = lookup(RunConnexion(),
                        QStringLiteral("SELECT ID_FAM FROM XG_FAM_LIB WHERE CODE_FAM = :pParam0"),
                        {QLatin1String(code)});
    if (family <= 0) {
        family = TMaj::NextKey(QStringLiteral("XG_FAM_LIB"), QStringLiteral("ID_FAM"));
        // Only the key is bound. The code goes into the text as it stands and must hold no quote;
        // quotes in the title are doubled, so "l'action" is written as 'l''action'. Titles are
        // read as UTF-8 for their accents, codes as Latin-1.
        if (!Execute(QStringLiteral("INSERT INTO XG_FAM_LIB (ID_FAM, CODE_FAM, TITRE_FAM, "
                                    "SSLIB_FAM, SYS_FAM) VALUES (:pParam0, '") +
                         QLatin1String(code) + QStringLiteral("', '") +
                         QString::fromUtf8(title).replace(u'\'', QStringLiteral("''")) +
                         QStringLiteral("', 0, 0)"),
                     {QString::number(family)})) {
            result = 2;
            // With the family at 0 the loop below inserts no label, so none is attached to a
            // family that does not exist.
            family = 0;
        }
    }
    // The family counts for 5 and each label for 5 more: 30 for the five labels that steps 3 and 4
    // pass.
    AddProgress(5);
    for (const TLabel& l : labels) {
        // The family is part of the search because a label code need not be unique across
        // families; without it the key of another family's label could be returned.
        int key = lookup(RunConnexion(),
                         QStringLiteral("SELECT ID_LIB FROM XG_LIB WHERE CODE_LIB = :pParam0 AND "
                                        "ID_FAM = :pParam1"),
                         {QLatin1String(l.Code), family});
        // A label is inserted only when it is absent and its family has a key. If the family
        // failed, the other branch records the failure.
        if (key <= 0 && family > 0) {
            key = TMaj::NextKey(QStringLiteral("XG_LIB"), QStringLiteral("ID_LIB"));
            if (!Execute(QStringLiteral("INSERT INTO XG_LIB (ID_LIB, CODE_LIB, ID_FAM, LIB, "
                                        "COULEUR_LIB, SYS_LIB, POS_LIB) VALUES (:pParam0, '") +
                             QLatin1String(l.Code) + QStringLiteral("', :pParam1, '") +
                             QString::fromUtf8(l.Label).replace(u'\'', QStringLiteral("''")) +
                             QStringLiteral("', ") + QString::number(l.Colour) +
                             QStringLiteral(", 0, ") + QString::number(l.Position) + u')',
                         {QString::number(key), QString::number(family)})) {
                result = 2;
                key = 0;
            }
        } else if (key <= 0) {
            result = 2;
        }
        // The key is added even when it is 0. Skipping it would shift the keys after it and tie
        // them to the wrong labels.
        keys.push_back(key);
        AddProgress(5);
    }
    return keys;
}

// Counts the rights that would carry the code XG_2122 after step 3: those with the description to
// be renamed and those already under the code. A right renamed by an earlier run matches both
// conditions but is one row, so a rerun passes. The description under one code and XG_2122 on
// another row make two, and the result is 2.
quint8 TMajIxtaval::CheckReactionRight(int row) {
    TRequete q(RunConnexion());
    q.ShowErrors = false;
    q.SetSql(QStringLiteral("SELECT APPLI_NI, DES_NI FROM ELEMENTS WHERE DES_NI = :pParam0 OR "
                            "APPLI_NI = :pParam1 ORDER BY APPLI_NI"));
    q.SetParam(QStringLiteral("pParam0"), QStringLiteral("Incidents : Réaction : Modifier"));
    q.SetParam(QStringLiteral("pParam1"), QStringLiteral("XG_2122"));
    // If the rights cannot be read, the conflict cannot be ruled out, so the step is stopped as
    // for a conflict.
    if (!q.ExecuteShowErrors(false)) {
        AddErrorDetails(row);
        return 2;
    }
    QStringList rights;
    for (; !q.Eof(); q.Next())
        rights << QStringLiteral("ELEMENTS (droit renommé en XG_2122) : APPLI_NI = « ") +
                      q.FieldValueAt(0).toString() + QStringLiteral(" », DES_NI = « ") +
                      q.FieldValueAt(1).toString() + QStringLiteral(" »");
    // With no row there is nothing to rename, and with one the code stays unique.
    if (rights.size() <= 1)
        return 0;
    // The count and instruction come first, then one detail per right, so that the administrator
    // can find each row by its code and description.
    AddRowDetail(row, QString::number(rights.size()) +
                          QStringLiteral(" ligne(s) à corriger par l'administrateur avant de "
                                         "relancer la mise à jour (un seul droit peut porter le "
                                         "code XG_2122) :"));
    for (const QString& r : rights)
        AddRowDetail(row, r);
    return 2;
}

// The order matters: the rights are checked before any write, the tables and their keys come next,
// then the axis labels, and last the copy of each action's flags into XG_ACT_AXE, which needs both
// the table and the label keys.
quint8 TMajIxtaval::UpdateToVersion3() {
    const int heading = BeginStep(QStringLiteral("Mise à jour vers la version 3"), 3);
    quint8 result = 0;
    // The right renamed below takes a code of a key: a site where two rights would end under it
    // is named and left as it is, before anything changes.
    {
        const int check = AddStatusRow(QStringLiteral(" Contrôle des droits à renommer"));
        const quint8 checked = CheckReactionRight(check);
        SetRowResult(check, checked);
        if (checked == 2)
            return EndStep(heading, 2, QStringLiteral("01.03.02"), 3);
    }
    int row = AddStatusRow(
        QStringLiteral("Correction d'une faute d’orthographe dans les libellés des familles"));
    // The misspelt title is itself the condition, so a second run finds no row and changes
    // nothing.
    if (!Execute(QStringLiteral("UPDATE XG_FAM_LIB SET TITRE_FAM=:pParam0 WHERE "
                                "TITRE_FAM='Actions : Dimplômes'"),
                 {QStringLiteral("Actions : Diplômes")}))
        result = 2;
    // The result runs on through the step instead of starting afresh for each row, so rows closed
    // after a failure show it too.
    SetRowResult(row, result);
    AddProgress(5);
    row = AddStatusRow(QStringLiteral(" Mise à jour de la famille Analyse Causale"));
    if (!Execute(QStringLiteral("UPDATE XG_FAM_LIB SET SYS_FAM=1 WHERE TITRE_FAM=:pParam0"),
                 {QStringLiteral("Incidents : Analyse causale")}))
        result = 2;
    SetRowResult(row, result);
    AddProgress(5);

    TTable attachments(QStringLiteral("XG_PJ"));
    attachments.AddColumnConstraint(QStringLiteral("CD_PJ"), IntegerType(),
                                    QStringLiteral(" NOT NULL"));
    attachments.AddColumn(QStringLiteral("CD_R"), IntegerType());
    attachments.AddColumn(QStringLiteral("PJ"), TdbType::BlobType());
    attachments.AddColumn(QStringLiteral("TITRE_PJ"), VarCharType(50));
    attachments.AddColumn(QStringLiteral("DESC_PJ"), VarCharType(150));
    attachments.AddColumn(QStringLiteral("NUMORDRE_PJ"), IntegerType());
    attachments.AddColumn(QStringLiteral("NOM_PJ"), VarCharType(50));
    attachments.SetStorage(QStringLiteral("10K"), QStringLiteral("10K"), QStringLiteral("0"));
    // Keys only for tables made now: a rerun finds them with theirs.
    const bool hadAttachments = TableExists(attachments.Name);
    // Both questions are asked before the CreateTable calls; afterwards the tables would be found
    // even when this run had just made them, and no key would be added.
    const bool hadAxes = TableExists(QStringLiteral("XG_ACT_AXE"));
    result = CombineResults(result, CreateTable(attachments));
    AddProgress(10);
    // One row ties one action to one axis. The primary key spans both columns, so an action can
    // have several axes but not the same one twice.
    TTable axes(QStringLiteral("XG_ACT_AXE"));
    axes.AddColumnConstraint(QStringLiteral("CD_AC"), IntegerType(), QStringLiteral(" NOT NULL"));
    axes.AddColumnConstraint(QStringLiteral("ID_AXE"), IntegerType(), QStringLiteral(" NOT NULL"));
    axes.SetStorage(QStringLiteral("10K"), QStringLiteral("10K"), QStringLiteral("0"));
    result = CombineResults(result, CreateTable(axes));
    AddProgress(10);
    if (!hadAttachments)
        result = CombineResults(result, AddPrimaryKey(attachments.Name, QStringLiteral("CD_PJ"),
                                                      QStringLiteral("PK_XG_PJ")));
    bool newAxesKey = false;
    if (!hadAxes) {
        const quint8 key = AddPrimaryKey(axes.Name, QStringLiteral("CD_AC,ID_AXE"),
                                         QStringLiteral("PK_XG_ACT_AXE1"));
        // True only if this run made the key and succeeded. The PostgreSQL copy below relies on it
        // to know that it may drop the key and build it again.
        newAxesKey = key == 0;
        result = CombineResults(result, key);
    }
    AddProgress(5);

    row = AddStatusRow(QStringLiteral(" Ajout de valeurs dans les tables XG_FAM_LIB et XG_LIB"));
    // The order of the labels carries meaning: the key at index p - 1 belongs to the flag at place
    // p of AXE_AC. A label inserted in the middle would send the flags after it to the wrong axis.
    const std::vector<int> axisKeys =
        AddFamily("ACT_AXES", "Actions : Axes Stratégiques",
                  {{"AXE1", "Intégration et lutte contre les discriminations", 16777215, 1},
                   {"AXE2", "Qualification des acteurs", 16777215, 2},
                   {"AXE3", "Egalité des chances hommes/femmes", 16777215, 3},
                   {"AXE4", "Participation des habitants", 16777215, 4},
                   {"AXE5", "Attractivité, qualité de vie", 16777215, 5}},
                  result);
    SetRowResult(row, result);

    row = AddStatusRow(QStringLiteral(" Modification de la gestion des droits"));
    // The insert runs only if the code is absent, as the && stops there otherwise, so a rerun does
    // not add the right twice.
    if (CountRows(QStringLiteral("SELECT * FROM ELEMENTS WHERE APPLI_NI = :pParam0"),
                  {QStringLiteral("XG_1120")}) == 0 &&
        !Execute(QStringLiteral("INSERT INTO ELEMENTS (APPLI_NI, DES_NI) VALUES "
                                "(:pParam0,'Réunion : Présences : Imprimer')"),
                 {QStringLiteral("XG_1120")}))
        result = 2;
    // Needs no test for a rerun, since it writes the same code again. CheckReactionRight has
    // already made sure that at most one row can end under it.
    if (!Execute(QStringLiteral("UPDATE ELEMENTS SET APPLI_NI=:pParam0 WHERE DES_NI='Incidents : "
                                "Réaction : Modifier'"),
                 {QStringLiteral("XG_2122")}))
        result = 2;
    SetRowResult(row, result);
    AddProgress(5);

    // A site that has the table keeps it as it is, with neither columns nor key touched; the key
    // is made only along with the table.
    if (!TableExists(QStringLiteral("Rq_Fic"))) {
        TTable t(QStringLiteral("Rq_Fic"));
        t.AddColumn(QStringLiteral("TYP_ENT"), VarCharType(1));
        t.AddColumnConstraint(QStringLiteral("ID_ENT"), IntegerType(), QStringLiteral(" NOT NULL"));
        t.AddColumn(QStringLiteral("BDD_ENT"), VarCharType(5));
        t.AddColumn(QStringLiteral("CD_ENT"), VarCharType(20));
        t.AddColumn(QStringLiteral("RQNIV_ENT"), IntegerType());
        t.AddColumn(QStringLiteral("TIT_ENT"), VarCharType(80));
        t.AddColumn(QStringLiteral("AUT_ENT"), VarCharType(30));
        t.AddColumn(QStringLiteral("DTC_ENT"), VarCharType(8));
        t.AddColumn(QStringLiteral("MOD_ENT"), VarCharType(30));
        t.AddColumn(QStringLiteral("DTM_ENT"), VarCharType(8));
        t.AddColumn(QStringLiteral("VER_ENT"), VarCharType(8));
        t.AddColumn(QStringLiteral("SIG_ENT"), VarCharType(3));
        t.AddColumn(QStringLiteral("CONT_ENT"), TdbType::BlobType());
        t.AddColumn(QStringLiteral("CRC_ENT"), TdbType::FloatType());
        t.AddColumn(QStringLiteral("DESC_ENT"), VarCharType(200));
        result = CombineResults(result, CreateTable(t));
        result = CombineResults(
            result, AddPrimaryKey(t.Name, QStringLiteral("ID_ENT"), QStringLiteral("PK_Rq_Fic")));
    }
    AddProgress(5);
    // Rows here belong to a row of Rq_Fic through ID_REQ, which holds its ID_ENT; step 6 deletes
    // along that link.
    if (!TableExists(QStringLiteral("Rq_Eta"))) {
        TTable t(QStringLiteral("Rq_Eta"));
        t.AddColumn(QStringLiteral("ID_ETAT"), IntegerType());
        t.AddColumn(QStringLiteral("ID_REQ"), IntegerType());
        t.AddColumn(QStringLiteral("DEF_ETA"), IntegerType());
        t.AddColumn(QStringLiteral("NOM_ETA"), VarCharType(100));
        t.AddColumn(QStringLiteral("IMP_ETA"), VarCharType(50));
        t.AddColumn(QStringLiteral("BAC_ETA"), VarCharType(50));
        t.AddColumn(QStringLiteral("NBEX_ETA"), IntegerType());
        t.AddColumn(QStringLiteral("ETA_ETA"), TdbType::BlobType());
        result = CombineResults(result, CreateTable(t));
    }
    AddProgress(5);

    row = AddStatusRow(
        QStringLiteral(" Report des valeurs des axes d'une action dans la table XG_ACT_AXE"));
    TRequete actions(RunConnexion());
    // The condition 1 = 0 brings back no row, yet the statement still fails if the table or one of
    // the two columns is missing. It is a cheap test before the copy.
    actions.SetSql(QStringLiteral("SELECT CD_AC, AXE_AC FROM XG_ACTION WHERE 1 = 0"));
    if (!actions.ExecuteShowErrors(false)) {
        // A site without readable actions keeps its axes: warn, the rest of the step stands.
        AddErrorDetails(row);
        // A failure recorded earlier in the step must not be lowered to a warning.
        if (result != 2)
            result = 1;
    } else {
        // For every action whose flag at an axis's position is 1; the pairs a first run left
        // are kept, so that a rerun adds only the missing ones.
        std::vector<std::pair<QString, QString>> perAxis; // label key, flag test
        // The first bound keeps the index inside the list, the second inside the five flags. An
        // axis whose label could not be made is skipped, as there is no key to point to.
        for (int p = 1; p <= int(axisKeys.size()) && p <= 5; ++p) {
            const int axis = axisKeys[size_t(p - 1)];
            if (axis <= 0)
                continue;
            // Picks the single character at place p. For p = 3 the test reads like
            // SUBSTR(a.AXE_AC, 3, 1) = '1', so an action with "10100" gets rows for axes 1 and 3,
            // the same reading as AxesOf.
            QString digit = cFonctionsSql::SqlSubstringFor(Kind(), QStringLiteral("a.AXE_AC"), p, 1);
            if (digit.isEmpty()) // the kinds the helper leaves out spell it as the standard does
                digit = QStringLiteral("SUBSTR(a.AXE_AC, ") + QString::number(p) +
                        QStringLiteral(", 1)");
            perAxis.emplace_back(QString::number(axis), digit + QStringLiteral(" = '1'"));
        }
        const auto select = [](const QString& key, const QString& test) {
            // The label key is written into the SELECT as a constant, so each action that passes
            // the test yields one pair. NOT EXISTS leaves out the pairs already in the table,
            // which the primary key would refuse.
            return QStringLiteral("SELECT a.CD_AC, ") + key +
                   QStringLiteral(" FROM XG_ACTION a WHERE ") + test +
                   QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM XG_ACT_AXE x WHERE x.CD_AC = "
                                  "a.CD_AC AND x.ID_AXE = ") +
                   key + u')';
        };
        const QString insert = QStringLiteral("INSERT INTO XG_ACT_AXE (CD_AC, ID_AXE) ");
        // The list must not be empty here: joining no SELECT would leave an INSERT without a
        // source.
        if (Kind() == tbPostGre && !perAxis.empty()) {
            // PostgreSQL: one statement for every axis. Axes sharing a label (a damaged site)
            // test their flags together, as one after the other they would.
            std::vector<std::pair<QString, QStringList>> byKey;
            // Within one statement NOT EXISTS sees the table as it was at the start. If axes 1 and
            // 2 both had key 7, an action flagged "11" would yield the pair with 7 twice and break
            // the primary key; grouped under one key, it yields it once.
            for (const auto& [key, test] : perAxis) {
                // In C++17 a lambda cannot capture a structured binding by its name alone, hence
                // the capture with an initialiser.
                auto it = std::find_if(byKey.begin(), byKey.end(),
                                       [&key = key](const auto& k) { return k.first == key; });
                if (it == byKey.end())
                    byKey.push_back({key, {test}});
                else
                    it->second << test;
            }
            // Several tests are put in parentheses because AND binds tighter than OR; without them
            // NOT EXISTS would apply to the last test only.
            QStringList selects;
            for (const auto& [key, tests] : byKey)
                selects << select(key, tests.size() == 1
                                           ? tests.front()
                                           : u'(' + tests.join(QStringLiteral(" OR ")) + u')');
            // The key made above on the empty table is built once after the copy, not row by
            // row during it; a key found in place gets the pairs in its order instead.
            const bool deferKey =
                newAxesKey && !IsScriptOnly() &&
                ExecuteSql(QStringLiteral("ALTER TABLE XG_ACT_AXE DROP CONSTRAINT PK_XG_ACT_AXE1"));
            // If the key was dropped, the order of the rows does not matter. Otherwise, also when
            // the drop was refused, the key is in place and the rows are sorted by action and
            // axis. ORDER BY 1, 2 stands after the last SELECT and so sorts the whole union.
            if (!ExecuteSql(insert + selects.join(QStringLiteral(" UNION ALL ")) +
                            (deferKey ? QString() : QStringLiteral(" ORDER BY 1, 2"))))
                result = 2;
            // Depends on the drop alone, not on the copy's success, so the key is put back even
            // after a failed insert.
            if (deferKey && !ExecuteSql(QStringLiteral("ALTER TABLE XG_ACT_AXE ADD CONSTRAINT "
                                                       "PK_XG_ACT_AXE1 PRIMARY KEY(CD_AC,ID_AXE)")))
                result = 2;
        } else {
            // Elsewhere each axis has its own statement, which sees the rows of those before it.
            // Two axes with the same key therefore cannot write a pair twice.
            for (const auto& [key, test] : perAxis)
                if (!ExecuteSql(insert + select(key, test)))
                    result = 2;
        }
    }
    actions.Close();
    SetRowResult(row, result);
    return EndStep(heading, result, QStringLiteral("01.03.02"), 3);
}

// The type column comes before its foreign key, and the labels come before the update of the
// meetings, which writes the key of the default type into that column.
quint8 TMajIxtaval::UpdateToVersion4() {
    const int heading = BeginStep(QStringLiteral("Mise à jour vers la version 4"), 4);
    quint8 result = 0;
    int row = AddStatusRow(
        QStringLiteral(" Modification de la description des tables XG_INCIDENT, XG_REUNION"));
    // Ten digits with two after the point: the largest cost that fits is 99999999.99.
    result = CombineResults(result, AddColumn(QStringLiteral("XG_INCIDENT"),
                                              QStringLiteral("COUT_DEGRAD"),
                                              TdbType::DecimalType(10, 2)));
    AddProgress(10);
    result = CombineResults(result, AddColumn(QStringLiteral("XG_REUNION"),
                                              QStringLiteral("CD_TYPE_REU_R"),
                                              TdbType::NumberType(10)));
    AddProgress(10);
    // Meetings in place have no type yet, and NULL satisfies a foreign key, so it can be added
    // before they are filled in.
    result = CombineResults(
        result, AddForeignKey(QStringLiteral("XG_REUNION"), QStringLiteral("CD_TYPE_REU_R"),
                              QStringLiteral("FK_REUNION_CDTYPEREU"), QStringLiteral("XG_LIB"),
                              QStringLiteral("ID_LIB")));
    AddProgress(10);
    result = CombineResults(result, AddColumn(QStringLiteral("XG_REUNION"),
                                              QStringLiteral("INTITULE_R"), VarCharType(255)));
    AddProgress(10);
    SetRowResult(row, result);

    row = AddStatusRow(QStringLiteral(" Ajout de valeurs dans les tables XG_FAM_LIB et XG_LIB"));
    // 'INC' has to stay first: its key is taken below as the type of the existing meetings.
    const std::vector<int> kinds = AddFamily("REU_TYPE", "Réunion : Type",
                                             {{"INC", "Inconnu", 16777215, 1},
                                              {"SECU", "Sécurité", 32768, 2},
                                              {"POL", "Police", 10040115, 3},
                                              {"POMP", "Pompiers", 255, 4},
                                              {"BAIL", "Bailleurs sociaux", 10092543, 5}},
                                             result);
    SetRowResult(row, result);

    row = AddStatusRow(QStringLiteral(" Ajout de valeurs par défaut pour les Réunions existantes"));
    const int unknown = kinds.front();
    // Without a key for 'Inconnu' the update would write a type that the foreign key refuses, so
    // the meetings are left alone and the step fails.
    if (unknown <= 0) {
        result = 2;
    } else {
        // PostgreSQL has no one-argument TO_CHAR for numbers.
        const QString number = Kind() == tbPostGre ? QStringLiteral("CAST(NUM_R AS VARCHAR)")
                                                   : SqlToChar(QStringLiteral("NUM_R"));
        // Meeting number 12 gets the title 'Réunion n°12'. The number is turned into text first,
        // as the parts joined must be text.
        const QString title =
            cFonctionsSql::SqlConcatFor(Kind(), QStringLiteral("'Réunion n°'"), number, {});
        // There is no WHERE, so each meeting receives its title and the default type. A refusal
        // counts as a warning only.
        if (!ExecuteSql(QStringLiteral("UPDATE XG_REUNION SET INTITULE_R = ") + title +
                        QStringLiteral(", CD_TYPE_REU_R=") + QString::number(unknown)))
            result = CombineResults(result, 1);
    }
    AddProgress(5);
    SetRowResult(row, result);

    row = AddStatusRow(
        QStringLiteral(" Modification des Lieux de Réunion dans les paramètres du logiciel"));
    // Builds a condition that tells capitals from small letters on each engine. The pattern is
    // placed between quotes as it stands, so it must hold none; without a % it has to match the
    // whole value.
    auto like = [this](const QString& column, const QString& pattern) {
        return CaseSensitiveLike(column + QStringLiteral(" LIKE '") + pattern + u'\'', column,
                                 pattern);
    };
    // One update for each part of the meeting address. A refused one leaves a warning and the loop
    // goes on to the next.
    for (const char* key : {"NOM", "RUE1", "RUE2", "RUE3", "CP", "VILLE", "DEFAUT"})
        if (!ExecuteSql(
                QStringLiteral("UPDATE XG_INFOGENE SET NBRE_PARA=1 WHERE ") +
                like(QStringLiteral("FAM_PARA"), QStringLiteral("REUNION")) +
                QStringLiteral(" AND ") + like(QStringLiteral("TYPE_PARA"), QStringLiteral("ADR")) +
                QStringLiteral(" AND ") + like(QStringLiteral("CLE_PARA"), QLatin1String(key))))
            result = CombineResults(result, 1);
    SetRowResult(row, result);
    return EndStep(heading, result, QStringLiteral("01.04.00"), 4);
}

// Adds one long text column to the incidents, so the column's result is the result of the whole
// step.
quint8 TMajIxtaval::UpdateToVersion5() {
    const int heading = BeginStep(QStringLiteral("Mise à jour vers la version 5"), 5);
    const int row =
        AddStatusRow(QStringLiteral(" Modification de la description de la table XG_INCIDENT"));
    const quint8 result =
        AddColumn(QStringLiteral("XG_INCIDENT"), QStringLiteral("DEST_I"), TdbType::ClobType());
    SetRowResult(row, result);
    // There is only one piece of work, so the progress is given at once.
    AddProgress(100);
    return EndStep(heading, result, QStringLiteral("01.05.00"), 5);
}

// Keeps two results apart, model for the tables and settings for the data, so that each row shows
// its own outcome. They meet only at the end, for the step as a whole.
quint8 TMajIxtaval::UpdateToVersion6() {
    const int heading = BeginStep(QStringLiteral("Mise à jour vers la version 6"), 6);
    int row = AddStatusRow(QStringLiteral(" Modification de la description du modèle de données"));
    quint8 model = AddColumn(QStringLiteral("XG_INCIDENT"), QStringLiteral("CD_SSTYPEINC"),
                             TdbType::NumberType(10));
    AddProgress(10);
    // The column added just above has to exist before the key that ties it to XG_SSLIB.
    model = CombineResults(
        model, AddForeignKey(QStringLiteral("XG_INCIDENT"), QStringLiteral("CD_SSTYPEINC"),
                             QStringLiteral("FK_INC_CD_SSTYPEINC"), QStringLiteral("XG_SSLIB"),
                             QStringLiteral("ID_SSLIB")));
    AddProgress(10);
    // Pairs of table and column whose text is converted to a large object. A name added here is
    // converted with the rest, but also moves the progress total.
    const char* const texts[][2] = {
        {"XG_INCIDENT", "DESC_I"},     {"XG_INC_ANA", "LIB_ANA"},    {"XG_INC_IMM", "DESC_REI"},
        {"XG_ACT_DESC", "LIB_DACT"},   {"XG_ACT_IMPL", "LIB_IACT"},  {"XG_ACT_MESURE", "LIB_MACT"},
        {"XG_ACT_ORIG", "LIB_OACT"},   {"XG_ACT_PART", "LIB_PACT"},  {"XG_PART", "OBS_P"},
        {"XG_R_CR", "TXT_CR"},         {"XG_R_ODJ", "TXT_RO"},       {"XG_REACT_PART", "DESC_RP"},
        {"XG_REUNION", "OBS_R"}};
    for (const auto& t : texts) {
        // A conversion that fails does not end the loop; its result is folded in and the remaining
        // columns are still tried.
        model = CombineResults(
            model, ConvertColumnToLob(QLatin1String(t[0]), QLatin1String(t[1]), true, true));
        // Thirteen columns at 5 make 65. With the 20 above and the 15 of the three statements
        // below, that comes to 100.
        AddProgress(5);
    }
    // A failure on the tables is lowered to a warning before it reaches the row or the step's
    // result, so it does not fail step 6.
    if (model == 2)
        model = 1;
    SetRowResult(row, model);

    row = AddStatusRow(QStringLiteral(" Modification dans les paramètres du logiciel"));
    quint8 settings = 0;
    // Takes the families whose code starts with IN_TYPEINC, whatever follows, and sets their
    // SSLIB_FAM flag to 1. The match respects capitals on each engine.
    if (!ExecuteSql(QStringLiteral("UPDATE XG_FAM_LIB SET SSLIB_FAM=1 WHERE ") +
                    CaseSensitiveLike(QStringLiteral("CODE_FAM LIKE 'IN_TYPEINC%'"),
                                      QStringLiteral("CODE_FAM"), QStringLiteral("IN_TYPEINC%")) +
                    u' '))
        settings = 1;
    AddProgress(5);
    // Only this product's stored queries make way for its package: the site's others stay.
    if (!ExecuteSql(QStringLiteral("DELETE FROM RQ_ETA WHERE ID_REQ IN (SELECT ID_ENT FROM RQ_FIC "
                                   "WHERE BDD_ENT = 'XG')")))
        settings = 1;
    AddProgress(5);
    // This has to follow the delete from RQ_ETA, which finds its rows through RQ_FIC. The other
    // way round, that delete would match nothing and leave rows pointing to queries that are gone.
    if (!ExecuteSql(QStringLiteral("DELETE FROM RQ_FIC WHERE BDD_ENT = 'XG'")))
        settings = 1;
    AddProgress(5);
    SetRowResult(row, settings);
    // Comes after both deletes, which would otherwise remove the queries the package brings. The
    // settings row is already closed, so the package's result counts for the step but does not
    // show on that row.
    settings = CombineResults(
        settings, InstallQueryPackageIfShipped(*this, QStringLiteral("Datas\\Ixtaval_010600.maj")));
    AddProgress(100);
    // Here model is at most 1 and the statements above set settings to no more than 1, so a
    // failure of the step could come only from the package.
    const quint8 result = CombineResults(settings, model);
    return EndStep(heading, result, QStringLiteral("01.06.00"), 6);
}

} // namespace dbupgrade

/*
 * Takes the EP application's database from version 30 to 39 and supplies the routines that several
 * of its steps call. RunUpdate gives RunLoop the steps in version order, together with hooks that
 * install other products between them. The hooks and the steps talk through pending_: an install
 * leaves its result there and the next step picks it up and clears it. Results are small codes
 * merged with CombineResults, and a failed operation is recorded while the work around it goes on.
 * The shared routines either write rows through the current connection or choose the SQL form that
 * the database kind accepts.
 */
#include "UMajLunaver.h"

#include "UApplications.h"
#include "UDbServices.h"
#include "UFonctionsSql.h"
#include "UMajQNT.h"
#include "UMajQuerydesk.h"
#include "UMajReports.h"
#include "UMajVarnost.h"
#include "URequete.h"
#include "URunConnexion.h"
#include "UStatementGuard.h"

namespace dbupgrade {

using namespace ado;

// The number is padded to two digits: 31 gives 08.01.00 and 39 gives 08.09.00, the value declared
// as ProgramVersion.
QString TMajLunaver::StepProgramVersion(int version) {
    return QStringLiteral("08.%1.00").arg(version - 30, 2, 10, QLatin1Char('0'));
}

void TMajLunaver::AddVersionDescriptions(TDbupgradeApplication& record) {
    // One entry for each step from 31 to 39, keyed by its number. A new step needs its entry here,
    // its method in the list of RunUpdate and a higher target in Declaration.
    AddVersionLines(
        record,
        {{31,
          {"Transmissions par mail ou sms aux administrés des informations d'inscription et de "
           "mutation.",
           "Correspondance des motifs de radiation pour l'édition du récapitulatif par motif.",
           "Le libellé du bureau passe de 35 à 100 caractères.",
           "Ajout d'informations complémentaires pour les tiers.",
           "Possibilité de rattacher des documents sur les électeurs.",
           "Modifications sur le querydesk V2.",
           "Récapitulatif des éditions individuelles sur les électeurs."}},
         {32,
          {"Paramétrage de l'export pour les préfectures.", "Ergonomie en 1024x768.",
           "Importation des décès Etat Civil via JORVANE."}},
         {33, {"Nouvelles rubriques pour le portail WEB."}},
         {34,
          {"Nouveau bureau d'accueil.", "Aperçu des pièces jointes.", "Liste des électeurs AFE."}},
         {35,
          {"Gestion du prénom usuel.",
           "Traitement conjoint d'un fichier de radiation modèles C et d'un fichier modèle "
           "7Bis."}},
         {36, {"Gestion du type de nom d'usage."}},
         {37,
          {"Gestion des retours INSEE de refus de mention et de radiation.",
           "Géolocalisation des bureaux pour Belvoran.",
           "Droit sur le déblocage des dossiers WEB."}},
         {38,
          {"Gestion de l'actualité pour les cantons.",
           "Modification du libellé des motifs INSEE pour les changements de commune "
           "(commission).",
           "Gestion de l'historique des fichiers récupérés via SDRFi.",
           "Renommage des droits d'accès pour le module INSEE.",
           "Préparation de la base pour la révision exceptionnelle de 2015."}},
         {39,
          {"Mise en place de la norme AFNOR pour les adresses.",
           "Correction colonne BV_FIXE_L pour réaffectation.",
           "Mise à jour des communes nouvelles 2016 et 2017.", "Mise à jour des codes postaux.",
           "Agrandissement des codes eListElec pour les cantons et circonscriptions."}}});
}

quint8 TMajLunaver::RunUpdate() {
    TLoop loop;
    // The methods are matched to versions by position from 30 on, so a method left out or swapped
    // would shift those after it.
    const auto steps = StepsFrom<TMajLunaver>(
        30, {&TMajLunaver::UpdateToVersion31, &TMajLunaver::UpdateToVersion32,
             &TMajLunaver::UpdateToVersion33, &TMajLunaver::UpdateToVersion34,
             &TMajLunaver::UpdateToVersion35, &TMajLunaver::UpdateToVersion36,
             &TMajLunaver::UpdateToVersion37, &TMajLunaver::UpdateToVersion38,
             &TMajLunaver::UpdateToVersion39});
    // An install that failed before a step keeps that step from running; its warnings join the
    // step's result.
    loop.StepFor = [this, steps](int current) -> TStep {
        TStep step = steps(current);
        // An unknown version must return an empty step here: once wrapped in the lambda below, a
        // missing step would look like a real one.
        if (!step)
            return {};
        return [this, step]() -> quint8 {
            // Read when the step runs, not when it is looked up, and reset at once so that one
            // install's result counts for a single step. A 1 left by the install lets the step run
            // and is merged with its result; a 2 is returned without calling it.
            const quint8 before = pending_;
            pending_ = 0;
            if (before == 2)
                return 2;
            return CombineResults(before, step());
        };
    };
    // At 30: the mail and query-generator products first, then the title.
    loop.DependentAt = 30;
    loop.Dependent = [this] {
        // Kept in a variable because C++ does not fix the order in which function arguments are
        // evaluated; two calls inside CombineResults could install the products in either order.
        const quint8 mail = InstallDependentProduct(*this, TMajVarnost::Product().Code, false);
        return CombineResults(mail,
                              InstallDependentProduct(*this, TMajQuerydesk::Product().Code, false));
    };
    // A title before every other step; at 33 the online-services product goes first.
    loop.BeforeStep = [this](int current, int& title) {
        if (current == 30)
            return;
        // Only this version sets pending_, so the other steps start from 0 and their own result
        // stands alone.
        if (current == 33)
            pending_ = InstallDependentProduct(*this, TMajQNT::Product().Code, true);
        title = AddLogRow(1, Constants.DisplayName);
    };
    return RunLoop(loop);
}

// ---- shared routines ----

quint8 TMajLunaver::AddReport(const QString& family, const QString& code, const QString& title,
                              const QString& file, const QString& printer, const QString& tray,
                              int copies, const QString& logo, const QString& used,
                              const QString& editionType, const QString& type,
                              const QString& modifiable) {
    // The values follow the order of the parameters. Nearly all are strings, so two swapped ones
    // would still compile and end up in the wrong columns.
    return AddReportRow(RunConnexion(), QStringLiteral("EP_ETATS"),
                        {family, code, title, file, printer, tray, copies, logo, used, editionType,
                         type, modifiable},
                        ScriptFile);
}

quint8 TMajLunaver::AddReport(const QString& family, const QString& code, const QString& title,
                              const QString& file, const QString& logo) {
    return AddReport(family, code, title, file, QStringLiteral("Imprimante par défaut"),
                     QStringLiteral("Bac par défaut"), 1, logo, QStringLiteral("1"),
                     QStringLiteral("1"), QStringLiteral("ELECTION"), QStringLiteral("1"));
}

bool TMajLunaver::Simulations(int row, std::vector<int>& numbers) {
    // The list is replaced, not extended, and is empty when the read fails, so a caller that loops
    // over it anyway does nothing.
    numbers.clear();
    TRequete q(RunConnexion());
    q.SetSql(QStringLiteral("SELECT * FROM SIMU "));
    if (!RunQuiet(q)) {
        TMaj::AddErrorDetails(row);
        return false;
    }
    for (; !q.Eof(); q.Next()) {
        const QVariant v = q.FieldValue(QStringLiteral("NUM_SIMU"));
        bool ok = false;
        // Read as a double so that a number delivered as 3.0 is still taken as 3. 2.5 becomes 2
        // and no longer matches, and a null gives an empty text that does not parse: both are left
        // out, without making the call fail.
        const double d = v.toString().trimmed().toDouble(&ok);
        const int n = int(d);
        // Only a whole positive number may become part of a table name.
        if (!ok || d != double(n) || n <= 0) {
            AddRowDetail(row, QStringLiteral("Simulation ignorée : ") + v.toString());
            continue;
        }
        numbers.push_back(n);
    }
    return true;
}

quint8 TMajLunaver::ForTableAndCopies(int row, const QString& table,
                                      const std::function<quint8(const QString&)>& operation) {
    // The main table comes first and is handled even if SIMU cannot be read, in which case the
    // result is merged with 2. With simulations 1 and 4, BUREAUX is followed by BUREAUX1 and
    // BUREAUX4. A failure on one table does not stop the next ones.
    quint8 result = operation(table);
    std::vector<int> numbers;
    if (!Simulations(row, numbers))
        return Combine(result, 2);
    for (int n : numbers)
        Combine(result, operation(table + QString::number(n)));
    return result;
}

quint8 TMajLunaver::InvertSupplementaryListsRight() {
    const int row = AddStatusRow(QStringLiteral("Gestion du droit aux listes complémentaires"));
    quint8 result = 0;
    // The distinct matters: the loop below flips the right once per code, and a code met twice
    // would be flipped back.
    const QString groupsSql =
        QStringLiteral("SELECT distinct GR_GR FROM GROUPES WHERE GR_GR like 'EP_%'");
    TRequete groups(RunConnexion());
    groups.SetSql(groupsSql);
    if (!RunQuiet(groups)) {
        AddRowDetail(row, QStringLiteral("Erreur lors de l'exécution de la requête:") + groupsSql);
        SetRowResult(row, 1);
        return 1;
    }
    QStringList codes;
    for (; !groups.Eof(); groups.Next()) {
        // SQLite's LIKE ignores case: the product's code in capitals on every engine.
        const QString code = groups.FieldValueAt(0).toString().trimmed();
        if (code.startsWith(QLatin1String("EP")))
            codes << code;
    }
    // The codes are all collected and the query closed before the first change, because the loop
    // writes to the same GROUPES table.
    groups.Close();
    const QString heldSql =
        QStringLiteral("SELECT GR_GR FROM GROUPES WHERE GR_GR= :pGRGR AND EL_GR='EP_0001'");
    for (const QString& g : codes) {
        TRequete held(RunConnexion());
        held.SetSql(heldSql);
        held.SetParam(QStringLiteral("pGRGR"), g);
        if (!RunQuiet(held)) {
            AddRowDetail(row,
                         QStringLiteral("Erreur lors de l'exécution de la requête:") + heldSql);
            // Without knowing whether the group holds the right, neither branch can be chosen: the
            // group is left as it is and the others go on.
            result = 1;
            continue;
        }
        const bool holds = !held.Eof();
        held.Close();
        // A group that holds EP_0001 loses it and one that does not receives it. A second run
        // would therefore undo the first, and the caller has to make sure it runs once.
        if (holds) {
            DeleteRightFromGroup(g, QStringLiteral("EP_0001"));
        } else {
            // To this group alone: a code prefix would also reach the groups it begins.
            const int grant =
                AddStatusRow(QStringLiteral(" Ajout du droit : EP_0001 au groupe ") + g);
            TRequete q(RunConnexion());
            q.SetSql(QStringLiteral("INSERT INTO GROUPES (GR_GR, EL_GR) VALUES (:pGRGR, :pELGR)"));
            q.SetParam(QStringLiteral("pGRGR"), g);
            q.SetParam(QStringLiteral("pELGR"), QStringLiteral("EP_0001"));
            const bool ok = RunScriptWrite(q, ScriptFile);
            if (!ok)
                AddErrorDetails(grant);
            SetRowResult(grant, ok ? 0 : 1);
        }
    }
    SetRowResult(row, result);
    return result;
}

QString TMajLunaver::ThirdPartyKeyStatement(int kind) {
    // Access refuses a subquery after SET, hence the joined form. It leaves a third party without
    // a matching elector unchanged, whereas the subquery forms set its key to null. CL_1_E, with a
    // digit one, is the value copied; CL_L, with a letter L, is the one matched.
    if (kind == tbAccess)
        return QStringLiteral("UPDATE EP_TIERS T, ELECTEUR E SET T.CL_1_E_TI = E.CL_1_E  WHERE "
                              "T.CL_L_TI=E.CL_L AND T.CL_L_TI > 0");
    // PostgreSQL, SQLite and MariaDB do not take a table-qualified column after SET.
    if (kind == tbPostGre || kind == tbSQLite || kind == tbMySql)
        return QStringLiteral("UPDATE EP_TIERS SET CL_1_E_TI = (SELECT E.CL_1_E FROM ELECTEUR E "
                              "WHERE EP_TIERS.CL_L_TI=E.CL_L) WHERE CL_L_TI > 0");
    // The remaining kinds take the alias both on the updated table and after SET.
    return QStringLiteral("UPDATE EP_TIERS T SET T.CL_1_E_TI = (SELECT E.CL_1_E FROM ELECTEUR E "
                          "WHERE T.CL_L_TI=E.CL_L) WHERE T.CL_L_TI > 0");
}

} // namespace dbupgrade

/*
 * Upgrades one product's database version by version and holds the routines its steps share for
 * label, equipment and general information rows. RunUpdate hands the list of step methods to the
 * shared loop. Most routines follow one path: look a row up by its business key, choose between
 * Update and Insert, then write through runWrite or ExecuteWrites, with 0 meaning success and 2
 * failure. Several of them also open a status row first and close it with that result.
 * KeepLabelCodes leaves a set of codes for one label type, which later unique-code inserts consult
 * instead of querying the table; without that set they query code by code.
 */
#include "UMajHolmira.h"

#include "../UStatementMessages.h"

#include "UApplications.h"
#include "UDbServices.h"
#include "UDbType.h"
#include "UFonctionsSql.h"
#include "URequete.h"
#include "URunConnexion.h"
#include "UStatementGuard.h"

#include <algorithm>

namespace dbupgrade {

using namespace ado;

// Each entry pairs the version a step reaches with the French lines that describe it. The leading
// blanks belong to the text: they indent sub-items under the heading line above them, so keep them
// when adding lines.
void TMajHolmira::AddVersionDescriptions(TDbupgradeApplication& record) {
    AddVersionLines(
        record,
        {{46,
          {"Ajout de l'ensemble des nouvelles colonnes", "  - Tables de gestion des Libellés",
           "  - Tables de gestion des PV/Rapport, modèles de PV/Rapport",
           "  - Tables de gestion des Courriers",
           "  - Tables de gestion des Photos et Documents annexes",
           "  - Tables de gestion des Vacations", "  - Tables de gestion des Droits d'accès",
           "Modifications de colonnes", "  - Tables de gestion des Tiers",
           "Traitement de mise à jour pour des colonnes nouvellement crées",
           "Insertion de nouvelles familles de libellés", "Ajout de nouveaux droits d'accès",
           "Mise à jour des Descriptions des droits",
           "Mise à jour du dictionnaire du querydesk V2"}},
         {47,
          {"Refonte complète de l'interface graphique", "Ajout du module Registre d'accueil",
           "Ajout du module Stationnement abusif", "Ajout du bureau d'accueil personnalisable",
           "Harmonisation des droits d'accès"}},
         {48,
          {"Compléments aux modules Registre d'accueil, Stationnement abusif",
           "Extension de la taille de stokage de certaines informations",
           "Ajout, mise à jour de droits d'accès"}},
         {49,
          {"Ajout de plusieurs nouvelles colonnes d'informations :", "  - Fourrières véhicules",
           "  - Fourrières animales", "  - PV / Rapport", "  - Liste des Natures d'Infraction",
           "  - Gestion du personnel", "  - Détails des Tiers", "  - Gestion des Missions",
           "  - Opération Tranquilité Vacances", "Mise à jour des informations du Journal/Balance",
           "Mise à jour des types de tarif - Timbres Amendes",
           "Ajout, mise à jour de droits d'accès"}},
         {50,
          {"Ajout des fonctionnalités Ostravin", "  - Table des objets géocodés",
           "  - Table des réferences géocodés", "Gestion des listes de véhicules",
           "Gestion des liens entre modules", "Mise à jour des informations des Tiers",
           "Ajout, mise à jour de droits d'accès"}},
         {51,
          {"Ajout de nouvelles tables d'extension",
           "  - Main courante",
           "  - PV/Rapport",
           "  - Bulletin de service",
           "  - Registre d'accueil",
           "  - Fourrière Véhicule",
           "  - Opération Tranquilité Vacances",
           "Ajout d'informations pour l'annulation",
           "  - Observations Main courante",
           "  - PV/Rapport",
           "  - Bulletin de service",
           "  - Missions",
           "  - Vacations",
           "  - Courriers",
           "  - Stationnement abusif",
           "  - Timbre Amende",
           "  - Registre d'accueil",
           "  - Fourrière Véhicule",
           "  - Fourrière Animale",
           "  - Opération Tranquilité Vacances",
           "Ajout d'informations pour le Personnel",
           "Ajout d'informations pour les Fourrières Véhicules",
           "Ajout d'informations pour les Stationnements Abusifs",
           "Ajout d'informations pour les Equipements",
           "Mise à jour des informations des Tiers",
           "Ajout, mise à jour de droits d'accès"}},
         {52,
          {"Evolutions des tables pour les Objets Trouvés",
           "  Ajout d'informations pour un objet trouvé",
           "  Ajout, mise à jour de famille de libellés pour les objets trouvés",
           "Ajout de nouvelles options pour les objets trouvés",
           "Ajout, mise à jour de droits d'accès"}},
         {53,
          {"Refonte du système de stockage des paramètres pour les droits d'accès",
           "Modification du stockage des informations du cendrial",
           "  - En cas de non-correspondance de certaines tâches du cendrial",
           "    un fichier LOG contiendra les informations à transmettre à QUORVEL",
           "Ajout, mise à jour de droits d'accès",
           "Evolutions des tables pour compatibilité ZO Zazava",
           "  - Ajout de nouveaux types de libellés",
           "  - Ajout de colonnes pour stockage d'information issue de ZO Zazava",
           "  - Mise à niveau des NATINF", "  - Classification des NATINF pour statistiques",
           "Ajout, mise à jour de droits d'accès"}},
         {54,
          {"Historisation des exoprts OMP/logiciel national des amendes",
           "Evolutions des tables pour compatibilité ZO Zazava",
           "  - Registre Accueil - Ajout de colonnes pour stockage d'information issue de ZO "
           "Zazava",
           "Augmentation de la taille de stockage de certaine colonne d'information",
           "Suppression de l'ancienne application CENDRIAL", "Ajout, mise à jour de droits d'accès",
           "Mise à jour des Communes Nouvelles et Codes Postaux"}}});
}

// Maps a database version to the program version that goes with it. The table has to be spelled
// out because the numbers follow no formula: 50 gives 05.03.00 but 51 gives 05.05.00. A version
// outside 45 to 54 gives a null string, so a new step needs its own case here.
QString TMajHolmira::StepProgramVersion(int version) {
    switch (version) {
    case 45:
        return QStringLiteral("04.07.00");
    case 46:
        return QStringLiteral("04.08.00");
    case 47:
        return QStringLiteral("05.00.00");
    case 48:
        return QStringLiteral("05.01.00");
    case 49:
        return QStringLiteral("05.02.00");
    case 50:
        return QStringLiteral("05.03.00");
    case 51:
        return QStringLiteral("05.05.00");
    case 52:
        return QStringLiteral("05.06.00");
    case 53:
        return QStringLiteral("05.07.00");
    case 54:
        return QStringLiteral("05.08.00");
    default:
        return {};
    }
}

// The base class adds its own details first, then the text held by TStatementMessages goes under
// the same row. An empty text adds no line.
void TMajHolmira::AddErrorDetails(int row) {
    TMaj::AddErrorDetails(row);
    const QString message = TStatementMessages::TakeDetail();
    if (!message.isEmpty())
        AddRowDetail(row, message);
}

quint8 TMajHolmira::RunUpdate() {
    // Must stay a named local: it then lives until RunLoop has returned, whereas a temporary would
    // be destroyed before the first step. AddErrorDetails takes its text from the same class while
    // the steps run.
    const TStatementMessages messages;
    TLoop loop;
    // A lower target on the command line stops the loop after the step that reaches it.
    loop.Stop = TVersionStop::Target;
    // The position in the list carries the version: the first method leaves 44 for 45 and the
    // tenth leaves 53 for 54. A new step goes at the end; inserting or swapping entries would
    // attach methods to the wrong versions.
    loop.StepFor = StepsFrom<TMajHolmira>(
        44, {&TMajHolmira::UpdateToVersion45, &TMajHolmira::UpdateToVersion46,
             &TMajHolmira::UpdateToVersion47, &TMajHolmira::UpdateToVersion48,
             &TMajHolmira::UpdateToVersion49, &TMajHolmira::UpdateToVersion50,
             &TMajHolmira::UpdateToVersion51, &TMajHolmira::UpdateToVersion52,
             &TMajHolmira::UpdateToVersion53, &TMajHolmira::UpdateToVersion54});
    return RunLoop(loop);
}

// ---- shared routines ----

namespace {

// Reads a number through its text, because a key can arrive from a driver as an integer, a decimal
// or a string. " 12 " gives 12 directly, "12.0" fails as an integer and gives 12 through the
// double, and "12.7" is cut to 12. Null, empty or non-numeric values give the fallback, -1 unless
// the caller passes another.
int toInt(const QVariant& v, int fallback = -1) {
    bool ok = false;
    const QString t = v.toString().trimmed();
    const int n = t.toInt(&ok);
    if (ok)
        return n;
    const double d = t.toDouble(&ok);
    return ok ? int(d) : fallback;
}

// The next key of a table: the engine's counter (in memory in script-only mode), else max + 1.

} // namespace

// Binds the named values in the order their places appear in the statement: on the kinds whose
// places are positional, the order of binding is the order of the places.
static void bindInOrder(TRequete& q, const QString& sql,
                        std::vector<std::pair<QString, QVariant>> params) {
    // Sorts by the first position of ":name" in the text. Names that don't occur have position -1,
    // so they come first and are skipped below. The search is a plain text search, so within one
    // statement no name may be the beginning of another, or the shorter one could be found at the
    // longer one's place.
    std::stable_sort(params.begin(), params.end(), [&](const auto& a, const auto& b) {
        return sql.indexOf(u':' + a.first) < sql.indexOf(u':' + b.first);
    });
    // Skipping absent names lets a caller pass one list for two forms of a statement.
    // SaveEquipmentGroup relies on it: it passes nID for the insert too, whose text has no such
    // place.
    for (const auto& [name, value] : params)
        if (sql.contains(u':' + name))
            q.SetParam(name, value);
}

// Runs a query without showing its errors; failure comes back as false. The lookups here treat
// that like an empty result, so a failed read and a missing row look the same to their callers.
// The guard is created before execution and has to be told the outcome afterwards.
bool TMajHolmira::RunQuiet(TRequete& q) {
    q.ShowErrors = false;
    StatementGuard guard(q);
    const bool ok = q.ExecuteShowErrors(false);
    guard.Done(ok);
    return ok;
}

// A write of the routines: run on the database and written to the step's script; in script-only
// mode written only.
static bool runWrite(TRequete& q, TMaj& updater) {
    // The script file and statement number are the updater's own, so the statements of all these
    // routines go to one script under one numbering. Errors aren't shown here: the caller gets
    // false and decides whether to add details to a status row.
    q.ShowErrors = false;
    StatementGuard guard(updater.RunConnexion());
    const bool ok = q.ExecuteScript(false, updater.ScriptFile, updater.StatementNumber);
    guard.Done(ok);
    return ok;
}

// Writes the row identified by RUBRIQUE and TYPE together: updated if the pair exists, inserted
// otherwise. It opens no status row, so a failure shows only in the returned 2.
quint8 TMajHolmira::SaveGeneralInfo(const QVariant& rubrique, const QVariant& annee,
                                    const QVariant& derEnreg, const QVariant& type,
                                    const QVariant& numero) {
    // Stays 0 when the count can't be read, and the write then takes the insert form. The block
    // below closes and destroys the reading query before the write begins.
    int count = 0;
    {
        TRequete q(RunConnexion());
        q.SetSql(QStringLiteral("SELECT Count(*) FROM GPM_INFOGENE WHERE RUBRIQUE = :pRubrique "
                                "AND TYPE=:pType"));
        q.SetParam(QStringLiteral("pRubrique"), rubrique);
        q.SetParam(QStringLiteral("pType"), type);
        if (RunQuiet(q) && !q.Eof())
            count = toInt(q.FieldValueAt(0), 0);
        q.Close();
    }
    TRequete q(RunConnexion());
    const QString sql =
        count != 0
            ? QStringLiteral("Update GPM_INFOGENE set ANNEE= :pAnnee ,DER_ENREG= :pDerEnreg, "
                             "NUMERO= :pNumero WHERE RUBRIQUE = :pRubrique AND TYPE=:pType")
            : QStringLiteral("Insert into GPM_INFOGENE(RUBRIQUE, ANNEE, DER_ENREG, TYPE, NUMERO, "
                             "IMG)  VALUES (:pRubrique, :pAnnee,:pDerEnreg,:pType,:pNumero,Null)");
    q.SetSql(sql);
    // The two forms name the same five values in different orders: the update begins with pAnnee
    // and ends with pType, while the insert begins with pRubrique and ends with pNumero. Ordering
    // them from the text lets one list serve both.
    bindInOrder(q, sql,
                {{QStringLiteral("pRubrique"), rubrique},
                 {QStringLiteral("pAnnee"), annee},
                 {QStringLiteral("pDerEnreg"), derEnreg},
                 {QStringLiteral("pType"), type},
                 {QStringLiteral("pNumero"), numero}});
    return runWrite(q, *this) ? 0 : 2;
}

// Batch form of SaveGeneralInfo: one lookup for the whole list, then the writes together. All
// pairs are looked up before the first write, so a pair listed twice is judged both times by what
// the table held at the start.
quint8 TMajHolmira::SaveGeneralInfos(const std::vector<TGeneralInfo>& infos) {
    quint8 result = 0;
    std::optional<std::vector<TKeyMatch>> found;
    if (infos.size() > 1 && !IsScriptOnly()) {
        std::vector<QVariantList> keys;
        for (const TGeneralInfo& i : infos)
            keys.push_back({i.Rubrique, i.Type});
        found = MatchKeys(QStringLiteral("GPM_INFOGENE"),
                          {QStringLiteral("RUBRIQUE"), QStringLiteral("TYPE")}, keys, QString());
    }
    // Reached with no matches in hand: a list of one or none, script-only mode, or a lookup that
    // gave no answer. Each entry then does its own lookup and write, and an empty list returns 0.
    if (!found) {
        for (const TGeneralInfo& i : infos)
            Combine(result, SaveGeneralInfo(i.Rubrique, i.Annee, i.DerEnreg, i.Type, i.Numero));
        return result;
    }
    // The places are numbered in the order they appear in each statement, so the values beside
    // them must be listed in that same order; the update therefore puts Rubrique and Type last.
    std::vector<TWrite> writes;
    for (size_t k = 0; k < infos.size(); ++k) {
        const TGeneralInfo& i = infos[k];
        // found runs parallel to infos, so index k serves both. The number of matching rows
        // doesn't matter beyond zero, because the update filters on the pair itself and reaches
        // every row that holds it.
        if ((*found)[k].Rows != 0)
            writes.push_back({QStringLiteral("Update GPM_INFOGENE set ANNEE= :pParam0 ,DER_ENREG= "
                                             ":pParam1, NUMERO= :pParam2 WHERE RUBRIQUE = "
                                             ":pParam3 AND TYPE=:pParam4"),
                              {i.Annee, i.DerEnreg, i.Numero, i.Rubrique, i.Type}});
        else
            writes.push_back({QStringLiteral("Insert into GPM_INFOGENE(RUBRIQUE, ANNEE, "
                                             "DER_ENREG, TYPE, NUMERO, IMG)  VALUES (:pParam0, "
                                             ":pParam1,:pParam2,:pParam3,:pParam4,Null)"),
                              {i.Rubrique, i.Annee, i.DerEnreg, i.Type, i.Numero}});
    }
    // The callback reports a write that failed. Its index isn't needed here, since one failure is
    // enough to make the whole result 2.
    ExecuteWrites(writes, [&](size_t) { result = 2; });
    return result;
}

// Returns the key of the first row met for this type and code. The query sets no order, so with
// several matches the database decides which comes first. A failed query, no row and an unreadable
// key all give -1.
int TMajHolmira::FindLabelId(const TRunConnexion& run, const QString& type, const QString& code) {
    TRequete q(run);
    q.SetSql(QStringLiteral("SELECT ID_LIB FROM GPM_LIB WHERE TYPE_LIB = :pType AND "
                            "CODE_LIB=:pCode"));
    q.SetParam(QStringLiteral("pType"), type);
    q.SetParam(QStringLiteral("pCode"), code);
    if (!RunQuiet(q) || q.Eof())
        return -1;
    return toInt(q.FieldValueAt(0));
}

// Writes one label, with key being the new ID_LIB for an insert or the existing one for an update.
// Type and code are written by the insert only: an update finds its row by key and leaves both as
// they are. On failure the details go under the caller's status row, but setting that row's result
// is left to the caller.
quint8 TMajHolmira::LabelStatement(int row, bool insert, int key, const QVariant& type,
                                   const QVariant& code, const QVariant& text, const QVariant& pos,
                                   const QVariant& active, const QVariant& sys,
                                   const QVariant& colour, const QVariant& compl_) {
    TRequete q(RunConnexion());
    const QString sql =
        insert ? QStringLiteral("INSERT INTO GPM_LIB (ID_LIB, TYPE_LIB, CODE_LIB, LIB, POS_LIB, "
                                "ACTIV_LIB, SYS_LIB ,COULEUR_LIB, COMPL_LIB) VALUES (:pID, :pType, "
                                ":pCode, :pText, :pPos, :pActive, :pSys, :pCouleur, :pCompl)")
               : QStringLiteral("Update GPM_LIB set LIB = :pText, POS_LIB = :pPos, ACTIV_LIB = "
                                ":pActive, SYS_LIB = :pSys, COULEUR_LIB=:pCouleur, COMPL_LIB = "
                                ":pCompl WHERE  ID_LIB = :nID");
    q.SetSql(sql);
    std::vector<std::pair<QString, QVariant>> params{
        {QStringLiteral("pText"), text},      {QStringLiteral("pPos"), pos},
        {QStringLiteral("pActive"), active},  {QStringLiteral("pSys"), sys},
        {QStringLiteral("pCouleur"), colour}, {QStringLiteral("pCompl"), compl_}};
    // These names are appended last although :pID, :pType and :pCode stand among the first places
    // of the insert; bindInOrder moves them to where the text needs them.
    if (insert) {
        params.push_back({QStringLiteral("pID"), key});
        params.push_back({QStringLiteral("pType"), type});
        params.push_back({QStringLiteral("pCode"), code});
    } else {
        params.push_back({QStringLiteral("nID"), key});
    }
    bindInOrder(q, sql, params);
    if (runWrite(q, *this))
        return 0;
    AddErrorDetails(row);
    return 2;
}

// Finds the label by type and code, then updates it or inserts it under a new key. id receives the
// key in both cases and stays -1 if the write fails, so a caller can use it only after a result of
// 0.
quint8 TMajHolmira::AddOrUpdateLabelWithId(const QVariant& type, const QVariant& code,
                                           const QVariant& text, const QVariant& pos,
                                           const QVariant& active, const QVariant& sys,
                                           const QVariant& colour, const QVariant& compl_,
                                           int& id) {
    const int row = AddStatusRow(QStringLiteral(" Ajout/Modification d'un libellé : ") +
                                 type.toString() + QStringLiteral(" - ") + text.toString());
    id = -1;
    int key = FindLabelId(RunConnexion(), type.toString(), code.toString());
    // A key is drawn for an insert only, so updating an existing label uses up no number.
    const bool insert = key == -1;
    if (insert)
        key = TMaj::NextKey(QStringLiteral("GPM_LIB"), QStringLiteral("ID_LIB"));
    const quint8 result =
        LabelStatement(row, insert, key, type, code, text, pos, active, sys, colour, compl_);
    if (result == 0)
        id = key;
    SetRowResult(row, result);
    return result;
}

// Batch form of AddOrUpdateLabel: it looks all labels up together and queues the writes, yet still
// gives each label its own status row and result. A single label, or script-only mode, goes
// through the one-by-one routine instead.
quint8 TMajHolmira::AddOrUpdateLabels(const std::vector<TLabelValues>& labels) {
    quint8 result = 0;
    std::optional<std::vector<TKeyMatch>> found;
    if (labels.size() > 1 && !IsScriptOnly()) {
        std::vector<QVariantList> keys;
        for (const TLabelValues& l : labels)
            keys.push_back({l.Type.toString(), l.Code.toString()});
        found = MatchKeys(QStringLiteral("GPM_LIB"),
                          {QStringLiteral("TYPE_LIB"), QStringLiteral("CODE_LIB")}, keys,
                          QStringLiteral("ID_LIB"));
        // A label held twice is updated by the key its lookup meets first, which only the
        // lookup itself tells.
        if (found)
            for (const TKeyMatch& m : *found)
                if (m.Rows > 1)
                    found.reset();
    }
    if (!found) {
        for (const TLabelValues& l : labels)
            Combine(result, AddOrUpdateLabel(l.Type, l.Code, l.Text, l.Pos, l.Active, l.Sys,
                                             l.Colour, l.Compl));
        return result;
    }
    // rows, writes, outcome and labels share one index. Both branches of the loop below must
    // therefore queue exactly one write per label; skipping one would put later errors on the
    // wrong status rows.
    std::vector<int> rows;
    std::vector<TWrite> writes;
    // -1 means no key has been drawn yet. NextKey is called for the first insert only, because
    // queued inserts aren't in the table yet and a second reading of the maximum would find the
    // same value. If it returns 120, three new labels get 120, 121 and 122.
    int next = -1;
    for (size_t k = 0; k < labels.size(); ++k) {
        const TLabelValues& l = labels[k];
        rows.push_back(AddStatusRow(QStringLiteral(" Ajout/Modification d'un libellé : ") +
                                    l.Type.toString() + QStringLiteral(" - ") + l.Text.toString()));
        // No match, or a key that doesn't read as a number, gives -1 and leads to an insert.
        const int key = (*found)[k].Rows > 0 ? toInt((*found)[k].Lowest) : -1;
        if (key != -1) {
            writes.push_back({QStringLiteral("Update GPM_LIB set LIB = :pParam0, POS_LIB = "
                                             ":pParam1, ACTIV_LIB = :pParam2, SYS_LIB = :pParam3, "
                                             "COULEUR_LIB=:pParam4, COMPL_LIB = :pParam5 WHERE  "
                                             "ID_LIB = :pParam6"),
                              {l.Text, l.Pos, l.Active, l.Sys, l.Colour, l.Compl, key}});
            continue;
        }
        // The keys follow the highest one, as each insert's own reading of it would find.
        next = next < 0 ? TMaj::NextKey(QStringLiteral("GPM_LIB"), QStringLiteral("ID_LIB"))
                        : next + 1;
        writes.push_back(
            {QStringLiteral("INSERT INTO GPM_LIB (ID_LIB, TYPE_LIB, CODE_LIB, LIB, "
                            "POS_LIB, ACTIV_LIB, SYS_LIB ,COULEUR_LIB, COMPL_LIB) "
                            "VALUES (:pParam0, :pParam1, :pParam2, :pParam3, "
                            ":pParam4, :pParam5, :pParam6, :pParam7, :pParam8)"),
             {next, l.Type, l.Code, l.Text, l.Pos, l.Active, l.Sys, l.Colour, l.Compl}});
    }
    // Starts as success for every label; the callback changes the entries whose write failed. The
    // status rows can be closed only after ExecuteWrites, when the outcomes are known.
    std::vector<quint8> outcome(labels.size(), 0);
    ExecuteWrites(writes, [&](size_t i) {
        AddErrorDetails(rows[i]);
        outcome[i] = 2;
    });
    for (size_t k = 0; k < labels.size(); ++k) {
        SetRowResult(rows[k], outcome[k]);
        Combine(result, outcome[k]);
    }
    return result;
}

// For callers that don't need the key; it is dropped here.
quint8 TMajHolmira::AddOrUpdateLabel(const QVariant& type, const QVariant& code,
                                     const QVariant& text, const QVariant& pos,
                                     const QVariant& active, const QVariant& sys,
                                     const QVariant& colour, const QVariant& compl_) {
    int id = -1;
    return AddOrUpdateLabelWithId(type, code, text, pos, active, sys, colour, compl_, id);
}

// Inserts without ever updating: a code already used for this type is renamed rather than
// overwritten. The suffix is added to the original code each time, so with AB and AB_1 taken the
// new label gets AB_2, not AB_1_1. id is set only when the insert succeeds.
quint8 TMajHolmira::AddLabelWithUniqueCode(const QVariant& type, const QVariant& code,
                                           const QVariant& text, const QVariant& pos,
                                           const QVariant& active, const QVariant& sys,
                                           const QVariant& colour, const QVariant& compl_,
                                           int& id) {
    const int row = AddStatusRow(QStringLiteral(" Ajout d'un libellé : ") + type.toString() +
                                 QStringLiteral(" - ") + text.toString());
    id = -1;
    QString candidate = code.toString();
    int n = 0;
    while (LabelCodeTaken(type.toString(), candidate)) {
        ++n;
        candidate = code.toString() + u'_' + QString::number(n);
    }
    // Puts the renaming on the status row, since the stored code now differs from the one the
    // caller asked for.
    if (n > 0)
        AddRowDetail(row, QStringLiteral("Doublon detecté sur le code lors de la création du "
                                         "libellé - renommage du code pour gérer l'unicité des "
                                         "codes par type de libellé."));
    const int key = TMaj::NextKey(QStringLiteral("GPM_LIB"), QStringLiteral("ID_LIB"));
    const quint8 result =
        LabelStatement(row, true, key, type, candidate, text, pos, active, sys, colour, compl_);
    // The kept set must follow the table: without this insertion, a second call with the same code
    // would find it free again. A failed insert leaves the code free. The add-or-update routines
    // don't feed the set, so after using them for this type, call KeepLabelCodes again.
    if (result == 0) {
        id = key;
        if (labelCodes_ && labelCodes_->Type == type.toString())
            labelCodes_->Codes.insert(candidate);
    }
    SetRowResult(row, result);
    return result;
}

// Loads the codes of one type into memory so that LabelCodeTaken needs no query per candidate. The
// former set is dropped first, so a return of false leaves none behind and the checks go back to
// the table, with the same answers but more queries.
bool TMajHolmira::KeepLabelCodes(const QString& type) {
    labelCodes_.reset();
    // The set compares codes exactly, case included, as SQLite and PostgreSQL do by default. On an
    // engine whose collation ignores case, the set could call a code free that the database holds
    // to be equal to an existing one.
    if ((Kind() != tbSQLite && Kind() != tbPostGre) || IsScriptOnly())
        return false;
    TRequete q(RunConnexion());
    // Keys of 0 and below are no label: their codes stay free, as for the lookup of one code.
    q.SetSql(QStringLiteral("SELECT CODE_LIB FROM GPM_LIB WHERE TYPE_LIB = :pType AND ID_LIB > 0 "
                            "AND CODE_LIB IS NOT NULL"));
    q.SetParam(QStringLiteral("pType"), type);
    if (!RunQuiet(q))
        return false;
    // Filled apart and moved into the member only once the reading is over, so a half-read set is
    // never consulted.
    TLabelCodes kept{type, {}};
    for (; !q.Eof(); q.Next())
        kept.Codes.insert(q.FieldValueAt(0).toString());
    labelCodes_ = std::move(kept);
    return true;
}

// The kept set answers only for the type it was loaded with; another type goes to the table. The
// test is > 0 rather than != -1 so that a label with key 0 or below leaves its code free, matching
// the ID_LIB > 0 filter in KeepLabelCodes.
bool TMajHolmira::LabelCodeTaken(const QString& type, const QString& code) {
    if (labelCodes_ && labelCodes_->Type == type)
        return labelCodes_->Codes.count(code) > 0;
    return FindLabelId(RunConnexion(), type, code) > 0;
}

// Separate from LabelStatement, which writes neither ID_PRT_LIB nor HCODE_LIB, so the label must
// already have its key. The values are bound directly in the order of their places; if the
// statement is reordered, these calls must follow.
quint8 TMajHolmira::SetLabelParent(int key, int parentId, int hCode) {
    TRequete q(RunConnexion());
    q.SetSql(QStringLiteral("Update GPM_LIB set ID_PRT_LIB = :pParentId, HCODE_LIB= :pHCode WHERE  "
                            "ID_LIB = :nID"));
    q.SetParam(QStringLiteral("pParentId"), parentId);
    q.SetParam(QStringLiteral("pHCode"), hCode);
    q.SetParam(QStringLiteral("nID"), key);
    return runWrite(q, *this) ? 0 : 2;
}

// Two writes in sequence: the label, then its link to the parent. If the second fails, the label
// isn't removed here, but id stays -1 and the result is 2. The status row was closed by the first
// write, so a failed link shows only in the returned code.
quint8 TMajHolmira::AddOrUpdateChildLabelWithId(int parentId, const QString& type,
                                                const QString& code, const QVariant& text,
                                                const QVariant& pos, const QVariant& active,
                                                const QVariant& sys, const QVariant& colour,
                                                const QVariant& compl_, int hCode, int& id) {
    id = -1;
    int key = -1;
    quint8 result = AddOrUpdateLabelWithId(type, code, text, pos, active, sys, colour, compl_, key);
    if (result == 0 && key > 0) {
        result = SetLabelParent(key, parentId, hCode);
        if (result == 0)
            id = key;
    }
    return result;
}

// Same as the routine above for callers that don't need the child's key.
quint8 TMajHolmira::AddOrUpdateChildLabel(int parentId, const QString& type, const QString& code,
                                          const QVariant& text, const QVariant& pos,
                                          const QVariant& active, const QVariant& sys,
                                          const QVariant& colour, const QVariant& compl_,
                                          int hCode) {
    int id = -1;
    return AddOrUpdateChildLabelWithId(parentId, type, code, text, pos, active, sys, colour, compl_,
                                       hCode, id);
}

// Unlike AddOrUpdateChildLabelWithId, this adds a child on each successful call: repeating it with
// code AB while AB is taken creates AB_1 under the parent. The key > 0 test keeps the link from
// being written without a usable key.
quint8 TMajHolmira::AddChildLabelWithUniqueCode(int parentId, const QString& type,
                                                const QString& code, const QVariant& text,
                                                const QVariant& pos, const QVariant& active,
                                                const QVariant& sys, const QVariant& colour,
                                                const QVariant& compl_, int hCode, int& id) {
    id = -1;
    int key = -1;
    quint8 result = AddLabelWithUniqueCode(type, code, text, pos, active, sys, colour, compl_, key);
    if (result == 0 && key > 0) {
        result = SetLabelParent(key, parentId, hCode);
        if (result == 0)
            id = key;
    }
    return result;
}

// The largest key plus one, 1 on an empty table (the bare MAX()+1 would be null there).
static QString maxPlusOne(ado::TTypeBase kind, const QString& column) {
    // Access SQL has no COALESCE, hence IIf with IsNull. One arg() call fills both %1 places. With
    // a highest key of 7 either form gives 8.
    if (kind == tbAccess)
        return QStringLiteral("(IIf(IsNull(max(%1)),0,max(%1))+1)").arg(column);
    return QStringLiteral("(COALESCE(max(%1),0)+1)").arg(column);
}

// Finds the group by its name and returns its key in groupId. An existing group is updated with
// the name it already matched, so the call can be repeated without adding a second row. groupId is
// -1 when no key was found, and a failed update still returns the existing key.
quint8 TMajHolmira::SaveEquipmentGroup(const QString& groupName, int& groupId) {
    const int row = AddStatusRow(QStringLiteral(" Ajout d'un groupe d'équipement : ") + groupName);
    // A lambda because it runs twice: before the write to choose its form, and after an insert to
    // learn the key.
    auto find = [&]() {
        TRequete q(RunConnexion());
        q.SetSql(QStringLiteral("SELECT ID_GROUPE_GEQT FROM GPM_EQT_GROUPE WHERE LIB_GROUPE_GEQT = "
                                ":pGroupName"));
        q.SetParam(QStringLiteral("pGroupName"), groupName);
        return RunQuiet(q) && !q.Eof() ? toInt(q.FieldValueAt(0)) : -1;
    };
    int key = find();
    const bool isNew = key == -1;
    TRequete q(RunConnexion());
    // The new key is computed inside the insert. An aggregate select without GROUP BY returns one
    // row even on an empty table, so the first group is inserted too, with key 1.
    const QString sql =
        isNew ? QStringLiteral("INSERT INTO GPM_EQT_GROUPE (ID_GROUPE_GEQT, LIB_GROUPE_GEQT) "
                               "select ") +
                    maxPlusOne(Kind(), QStringLiteral("ID_GROUPE_GEQT")) +
                    QStringLiteral(", :pGroupName from GPM_EQT_GROUPE")
              : QStringLiteral("Update GPM_EQT_GROUPE set LIB_GROUPE_GEQT = :pGroupName WHERE  "
                               "ID_GROUPE_GEQT = :nID");
    q.SetSql(sql);
    bindInOrder(q, sql, {{QStringLiteral("pGroupName"), groupName}, {QStringLiteral("nID"), key}});
    quint8 result = 0;
    if (!runWrite(q, *this)) {
        AddErrorDetails(row);
        result = 2;
    }
    // The database chose the key within the statement, so it has to be read back by name. If the
    // lookup finds nothing, groupId ends as -1.
    if (result != 2 && isNew)
        key = find();
    groupId = key;
    SetRowResult(row, result);
    return result;
}

// A family is identified by group and name together, so the same name under two groups makes two
// rows. Keys, however, are numbered over the whole table, not per group. The key isn't returned,
// so nothing is read back after an insert.
quint8 TMajHolmira::SaveEquipmentFamily(int groupId, const QString& familyName) {
    const int row = AddStatusRow(QStringLiteral(" Ajout d'un type d'équipement : ") + familyName);
    // Stays -1 if the family is absent or the lookup fails; both lead to the insert.
    int key = -1;
    {
        TRequete q(RunConnexion());
        q.SetSql(
            QStringLiteral("SELECT ID_FAMILLE_FEQT FROM GPM_EQT_FAMILLE WHERE ID_GROUPE_FEQT = "
                           ":pGroupID and LIB_FAMILLE_FEQT = :pFamilyName"));
        q.SetParam(QStringLiteral("pGroupID"), groupId);
        q.SetParam(QStringLiteral("pFamilyName"), familyName);
        if (RunQuiet(q) && !q.Eof())
            key = toInt(q.FieldValueAt(0));
    }
    TRequete q(RunConnexion());
    const QString sql =
        key == -1 ? QStringLiteral("INSERT INTO GPM_EQT_FAMILLE (ID_FAMILLE_FEQT, ID_GROUPE_FEQT, "
                                   "LIB_FAMILLE_FEQT) select ") +
                        maxPlusOne(Kind(), QStringLiteral("ID_FAMILLE_FEQT")) +
                        QStringLiteral(", :pGroupID, :pFamilyName from GPM_EQT_FAMILLE")
                  : QStringLiteral("Update GPM_EQT_FAMILLE set LIB_FAMILLE_FEQT = :pFamilyName "
                                   "WHERE ID_GROUPE_FEQT = :pGroupID and ID_FAMILLE_FEQT = :nID");
    q.SetSql(sql);
    // The insert needs pGroupID before pFamilyName and the update needs them the other way round,
    // with nID last, so bindInOrder settles the order from the chosen text.
    std::vector<std::pair<QString, QVariant>> params{{QStringLiteral("pGroupID"), groupId},
                                                     {QStringLiteral("pFamilyName"), familyName}};
    if (key != -1)
        params.push_back({QStringLiteral("nID"), key});
    bindInOrder(q, sql, params);
    quint8 result = 0;
    if (!runWrite(q, *this)) {
        AddErrorDetails(row);
        result = 2;
    }
    SetRowResult(row, result);
    return result;
}

// Adds four columns that share a prefix: VAL would give VAL_CHK as boolean, VAL_DT as date and
// time, VAL_HR as text of 4 and VAL_AGT as a number of 10 digits. A failure doesn't stop the
// following columns from being tried; the results are merged into one.
quint8 TMajHolmira::AddCheckColumns(const QString& table, const QString& prefix) {
    quint8 result = 0;
    Combine(result, AddColumn(table, prefix + QStringLiteral("_CHK"), TdbType::BooleanType()));
    Combine(result, AddColumn(table, prefix + QStringLiteral("_DT"), TdbType::DateTimeType()));
    Combine(result, AddColumn(table, prefix + QStringLiteral("_HR"), TdbType::VarCharType(4)));
    Combine(result, AddColumn(table, prefix + QStringLiteral("_AGT"), TdbType::NumberType(10)));
    return result;
}

QString TMajHolmira::HiddenColumnsText() {
    return QStringLiteral("\r\nDetection de colonnes virtuelles\r\n\r\nMise à jour interrompue.");
}

// The limit named here, 05.06.xx, is the program version of database version 52, the last one
// before the step that StopOnAccessDatabase refuses. Change both together.
QString TMajHolmira::AccessDatabaseText() {
    return QStringLiteral("\r\n\r\nLa migration d'une base de données Microsoft Access\r\n\r\nest "
                          "interdite vers une version supérieure à 05.06.xx");
}

// The trace service is optional: with no handler set, the text is dropped and the update goes on.
static void trace(const QString& text) {
    if (Services().Trace)
        Services().Trace(text);
}

// Also does nothing without a handler, so a run with no message display still stops through the
// returned code and not through the dialog.
static void showError(const QString& text) {
    if (Services().ShowMessage)
        Services().ShowMessage(text, QStringLiteral("Erreur"));
}

// A check to make before the step from 52 to 53: 0 lets it go on, 2 refuses it. The kind is tested
// first, so the dictionary is queried on Oracle alone.
quint8 TMajHolmira::StopOnHiddenColumns() {
    // The dictionary of hidden virtual columns exists on Oracle only.
    if (Kind() != tbOracle || !TdbFunction::HasHiddenColumns(RunConnexion()))
        return 0;
    // The trace comes before the message, so the reason is already handed to the log if the
    // message waits for the user.
    trace(QStringLiteral("Holmira 52->53 : Detection de colonnes virtuelles - Mise à jour "
                         "interrompue."));
    showError(HiddenColumnsText());
    return 2;
}

// Decides from the kind of database alone, without a query, and gives 2 for Access whatever the
// tables hold. The caller has to act on the 2: this method reports the refusal but stops nothing
// itself.
quint8 TMajHolmira::StopOnAccessDatabase() {
    // Access only: the file database of this platform (SQLite) goes on to the last version.
    if (Kind() != tbAccess)
        return 0;
    trace(QStringLiteral("Holmira 52->53 et suppérieur : Interdite pour base de données MS "
                         "Access."));
    showError(AccessDatabaseText());
    return 2;
}

} // namespace dbupgrade

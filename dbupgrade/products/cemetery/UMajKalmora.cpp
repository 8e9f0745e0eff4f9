/*
 * Registers the Kalmora product with the updater and carries its database forward one version at a
 * time, from the step to 21 up to the step to 38. RunUpdate hands the version loop a lookup into a
 * table of member functions keyed by the version each one reaches. BeginStep and EndStep bracket a
 * step: the first opens its log row and script and starts collecting error messages, the second
 * records the new version and places those messages on the log rows. Both work on the version
 * before the step, so the one being reached is CurrentVersion() + 1. The routines at the end are
 * small helpers for steps, most of which report 0 for done and 2 for failed.
 */
#include "UMajKalmora.h"

#include "UApplications.h"
#include "UCimSql.h"
#include "UConnexion.h"
#include "UDbServices.h"
#include "UFonctionsSql.h"
#include "UMajFrame.h"
#include "UMajRegistry.h"
#include "URequete.h"
#include "URunConnexion.h"
#include "UTableList.h"

#include <QDate>

namespace dbupgrade {

namespace {

// One entry of the table below: a version and its French lines, which are passed on in the order
// they stand here.
struct VersionDescription {
    int Version;
    QStringList Lines;
};

// The lines of versions 21 to 38; the conditional lines of 21 are added by the registration.
const std::vector<VersionDescription>& Descriptions() {
    // Built once, on the first call, and shared afterwards. The entry for 21 has to stay although
    // it has no lines: AddDescriptions walks this table and adds the lines of 21 when it meets
    // that entry, so without it the version would get no description at all.
    static const std::vector<VersionDescription> d = {
        {21, {}},
        {22,
         {QStringLiteral("Modification du numéro de rue pour la table des mouvements"),
          QStringLiteral("Ajout d'une option de rétrocession"),
          QStringLiteral("Ajout du qualificatif décédé sur le titulaire")}},
        {23,
         {QStringLiteral("Corrections légères sur le querydesk v2"),
          QStringLiteral("Modification des options pour le bloquage des rétrocessions"),
          QStringLiteral("Modification des durées de le module de saisie d'antériorité"),
          QStringLiteral("Insertion d'une option pour l'envoi de courrier aux contacts décédés")}},
        {24, {QStringLiteral("Correction sur les numéros de titre")}},
        {25, {QStringLiteral("Correction sur les inhumations")}},
        {26,
         {QStringLiteral("Ajout du chemin pour le stockage des photos et documents en dehors de la "
                         "base de données"),
          QStringLiteral("Remplacement du terme \"incinération\" par \"crémation\" dans le module "
                         "de saisie d'antériorité")}},
        {27,
         {QStringLiteral("Modification des dimensions du contenant à l'inhumation : le champ passe "
                         "de 25 à 50 caractères"),
          QStringLiteral("Correction sur les inhumations créées avec KmSaisie"),
          QStringLiteral("Ajout de nouveaux champs concernant la nouvelle fonctionnalité des "
                         "concessions dangereuses"),
          QStringLiteral("Ajout de nouveaux courriers concernant les concessions dangereuses : "
                         "modèles de relance"),
          QStringLiteral(
              "Suppression d'un droit et ajout de trois nouveaux concernant le courrier"),
          QStringLiteral("Modification du champ 'Dossier' du journal d'activités : le champ passe "
                         "de 20 à 250 caractères"),
          QStringLiteral("Ajout du journal d'activités dans le querydesk"),
          QStringLiteral("Ajout du droit de modification des concessions en procédure de reprise "
                         "/ historiques"),
          QStringLiteral("Modifications de champs pour pouvoir ajouter jusqu'à 50 emplacements"),
          QStringLiteral("Modifications des coordonnées pour le schéma")}},
        {28,
         {QStringLiteral("Ajout de nouveaux champs pour l'indexation des JS et ossuaires"),
          QStringLiteral("Ajout des agendas des inhumations et exhumations"),
          QStringLiteral("querydesk : ajout des statistiques pour les emplacements non affectés à "
                         "une concession"),
          QStringLiteral("Ajout des droits pour le module de saisie d'antériorité"),
          QStringLiteral("Ajout des champs pour la gestion des procédures de reprise"),
          QStringLiteral("Modification d'un champ pour les libellés des types de travaux"),
          QStringLiteral("querydesk :  mise à jour des champs disponibles pour les procédures de "
                         "reprise"),
          QStringLiteral("Ajout de deux nouveaux champs pour les tarifs des concessions"),
          QStringLiteral("Courriers : ajout de la dernière date de relance"),
          QStringLiteral("Ajout des droits de modification des concessions historiques")}},
        {29,
         {QStringLiteral("Ajout des droits de duplication d'inhumation"),
          QStringLiteral("Ajout des droits d'exécution des requêtes issues du querydesk v2"),
          QStringLiteral("Paramètres concernant l'affichage des annotations sur simple clic"),
          QStringLiteral("Augmentation de la taille du champ informations diverses pour les "
                         "concessions"),
          QStringLiteral("Ajout des champs pour les scripts TCL"),
          QStringLiteral("Ajout des champs heure au niveau des travaux"),
          QStringLiteral("Droit 'Verrouiller' renommé en 'Verrouillage' et Suppression du droit "
                         "'Dévérouiller'"),
          QStringLiteral("Sélection des requêtes issues du querydesk v2 à afficher dans Kalmora"),
          QStringLiteral("Ajout de champs pour les adresses"),
          QStringLiteral("Indexation des adresses par nom"),
          QStringLiteral("Mise à jour des schémas"),
          QStringLiteral("Ajout des champs et du droit de verrouillage des concessions"),
          QStringLiteral("Modification du champ Photo pour les procédures de reprise")}},
        {30,
         {QStringLiteral("Modification de la codification des emplacements et des subdivisions"),
          QStringLiteral("Correction sur l'état de création d'emplacements"),
          QStringLiteral("Ajout des prénoms en majuscules dans la table de facturation")}},
        {31,
         {QStringLiteral("Ajout de moyens de contacts (titulaires, tiers, avenants, débiteurs...)"),
          QStringLiteral("Reprise des ayants-droits / mandataires des procédures dans la table "
                         "Personne"),
          QStringLiteral("Suppression de champs dans la reprise"),
          QStringLiteral("Ajout de droits pour la gestion des tiers"),
          QStringLiteral("Ajout de destinataires pour les courriers des concessions"),
          QStringLiteral("Ajout d'un choix de destinataire dans la gestion des éditions"),
          QStringLiteral("Ajout des champs pour la géolocalisation des caveaux provisoires"),
          QStringLiteral("Modification des champs pour la géolocalisation des ossuaires et espaces "
                         "de dispersion"),
          QStringLiteral("Ajout du champ de contrôle pour les miniatures des photos"),
          QStringLiteral("Ajout des tables et champs nécessaires pour le nouveau bureau d'accueil "
                         "personnalisable"),
          QStringLiteral("Ajout d'une nouvelle table pour la gestion des défunts"),
          QStringLiteral("Ajout de nouveaux champs pour la gestion des pièces jointes en "
                         "concession, et pour les défunts"),
          QStringLiteral("Ajout de champs pour la gestion de la céremonie"),
          QStringLiteral("Ajout de paramètres pour la gestion de la profondeur maximale (schémas)"),
          QStringLiteral("Création d'une vue pour les JS et Ossuaires"),
          QStringLiteral("Gestion de la nouvelle cartographie mapdeck"),
          QStringLiteral("Modification d'une clé primaire sur \"KM_STATUT_EMPL\""),
          QStringLiteral("Ajout de nouveaux champs pour la facturation")}},
        {32,
         {QStringLiteral("Modification de la gestion cartographique"),
          QStringLiteral("Suppression d'éléments inutiles"), QStringLiteral("Modification d'index"),
          QStringLiteral("Ajout de 2 droits pour le bureau d'accueil"),
          QStringLiteral("Modification des droits pour la cartographie"),
          QStringLiteral("Ajout de 2 champs pour le paramétrage de la Borne"),
          QStringLiteral("Ajout des champs pour le portail web"),
          QStringLiteral("Modification du paramètre de publication des photos"),
          QStringLiteral("Ajout du paramètre de publication des statuts"),
          QStringLiteral("Extension du nom de fichier pour les PJ à 255 caractères"),
          QStringLiteral("Ajout de vues d'optimisation pour les PJ et statuts"),
          QStringLiteral("Ajout d'états pour l'impression de la carte")}},
        {33,
         {QStringLiteral("Création d'une table pour la gestion des bornes"),
          QStringLiteral("Création d'une table pour les statistiques pour les bornes"),
          QStringLiteral("Ajout d'un état pour les statistiques pour les bornes"),
          QStringLiteral("Augmentation de la taille pour certaines zones de commentaires")}},
        {34,
         {QStringLiteral("/!\\/!\\ATTENTION. Cette mise à jour risque d'être longue. /!\\/!\\"),
          QStringLiteral("Modification de la structure des données pour les personnes"),
          QStringLiteral("Modification de la structure des données pour la gestion des liens de "
                         "parenté"),
          QStringLiteral("Modification de la structure des données pour la gestion des "
                         "commentaires"),
          QStringLiteral("Modification de la structure des données pour la facturation"),
          QStringLiteral("Import de toutes les personnes dans la table centrale"),
          QStringLiteral("Gestion des différents statuts des personnes"),
          QStringLiteral("Import des commentaires dans les tables concernées"),
          QStringLiteral("Nouvelle gestion de la facturation")}},
        {35,
         {QStringLiteral("/!\\/!\\ATTENTION. Cette mise à jour risque d'être longue. /!\\/!\\"),
          QStringLiteral("Modification de la structure des données pour la facturation"),
          QStringLiteral("Transfert des factures dans le nouveau modèle"),
          QStringLiteral("Transfert des règlements dans le nouveau modèle"),
          QStringLiteral("Droits pour la nouvelle gestion de la facturation")}},
        {36,
         {QStringLiteral("Nouveautés cartographie : nouvelles étiquettes et nouvelles thématiques"),
          QStringLiteral("Ajout de plusieurs entreprises / plusieurs natures dans les travaux"),
          QStringLiteral("Réservation d'emplacements pour les demandes de concessions"),
          QStringLiteral("Nouveau type de commentaire : postit schéma"),
          QStringLiteral("Diverses nouveautés")}},
        {37,
         {QStringLiteral("Amélioration des indexes pour les emplacements"),
          QStringLiteral("Amélioration de la gestion des exhumations multiples"),
          QStringLiteral("Ajout multi-demandeur inhumations et exhumations"),
          QStringLiteral("Ajout du schéma pour les emplacements hors sol"),
          QStringLiteral("Gestion des urnes scellées")}},
        {38, {QStringLiteral("Mise à niveau pour le Paiement En Ligne")}},
    };
    return d;
}

// The hook may be unset, and calling an empty function object would throw, so it is tested first.
// No hook means normal mode.
bool testMode() {
    return MajServices().IsTestMode && MajServices().IsTestMode();
}

// Whether the keyed read finds a row; a failed read marks the status row and the result.
bool rowFound(const TRunConnexion& run, const QString& sql, const char* param,
              const QVariant& value, int row, quint8& result) {
    // False stands both for an absent row and for a failed read. Only result tells them apart: it
    // becomes 2 on a failed read and is otherwise left as it was, so the caller must have set it
    // before the call.
    TRequete q(run);
    q.SetSql(sql);
    q.SetParam(QString::fromLatin1(param), value);
    q.ShowErrors = false;
    // The query's own error display is off, so a failed read is reported through the details added
    // to the status row at index row, which must already exist.
    if (!cim::Run(q)) {
        TMaj::AddErrorDetails(row);
        result = 2;
        return false;
    }
    return !q.Eof();
}

} // namespace

TMajKalmora::TMajKalmora(TDbupgradeApplication& application) : TMaj(application) {
    // A step's operations build on one another: after a refused statement, the rest would
    // only fail in turn or be rolled back.
    StopAtRefusal = true;
}
TMajKalmora::~TMajKalmora() {
    // The handler installed by CatchStepErrors captures this object. If a step ended without
    // ShowStepErrors, the services would go on calling it after the object is gone, so the saved
    // handler is put back here. When catching_ is false that has been done already, and the
    // current handler must be left alone.
    if (catching_)
        Services().LogError = savedLogError_;
}

void TMajKalmora::RegisterApplication(TApplications& applications, const TRunConnexion& run) {
    // Test mode changes only the target version of the record; the minimum and program versions
    // are the same in both modes.
    const QString target = testMode() ? kalmora::TestTargetDbVersion : kalmora::TargetDbVersion;
    TDbupgradeApplication& record =
        applications.Add(kalmora::ApplicationCode, kalmora::ProductName, kalmora::MinDbVersion,
                         kalmora::ProgramVersion, target);
    AddDescriptions(record, run);
}

void TMajKalmora::AddDescriptions(TDbupgradeApplication& application,
                                  const TRunConnexion& registration) {
    // A record is given its own run with its updater; until then the one it is registered on.
    const TRunConnexion& run = application.Run ? *application.Run : registration;
    for (const VersionDescription& v : Descriptions()) {
        auto d = std::make_unique<TDescription>(v.Version);
        // The lines of 21 depend on the engine, so they are built here and not in the table.
        // Access gets four (family situation, querydesk v2, company types, logo), Oracle three
        // (applications table, querydesk v2, company types) and other engines just the two common
        // ones.
        if (v.Version == 21) {
            if (cim::IsOracle(TMaj::Kind(run)))
                d->Add(QStringLiteral("Modification du type de données pour la table des "
                                      "applications"));
            if (cim::IsAccess(TMaj::Kind(run)))
                d->Add(QStringLiteral("Modification du type de données de situation familiale "
                                      "sur la table des mouvements"));
            d->Add(QStringLiteral("Ajout des tables pour le querydesk v2"));
            d->Add(QStringLiteral("Ajout des types d'entreprise"));
            if (cim::IsAccess(TMaj::Kind(run)))
                d->Add(QStringLiteral("Correction du type de données pour le logo (Access)"));
        }
        for (const QString& line : v.Lines)
            d->Add(line);
        // The application takes ownership and d is empty from here on, so the lines must be added
        // before this call.
        application.AddDescription(std::move(d));
    }
}

// Ties the application code to two functions: one that registers the record and one that makes an
// updater for a given record. No updater is built here; that happens when the second function is
// called.
void TMajKalmora::RegisterClass() {
    RegisterUpdaterClass({kalmora::ApplicationCode, &TMajKalmora::RegisterApplication,
                          [](TDbupgradeApplication& record) -> std::unique_ptr<TMaj> {
                              return std::make_unique<TMajKalmora>(record);
                          }});
}

// Gives the program version that goes with a database version, for example 34 gives "04.00.00". A
// version outside 21 to 38 gives an empty string, which EndStep would pass on as the program
// version. A new step therefore needs an entry here as well as in Steps and Descriptions.
QString TMajKalmora::StepProgramVersion(int version) {
    static const std::map<int, QString> versions = {
        {21, "03.00.00"}, {22, "03.00.02"}, {23, "03.01.00"}, {24, "03.02.00"}, {25, "03.03.00"},
        {26, "03.04.00"}, {27, "03.05.00"}, {28, "03.06.00"}, {29, "03.07.00"}, {30, "03.08.00"},
        {31, "03.09.00"}, {32, "03.10.00"}, {33, "03.11.00"}, {34, "04.00.00"}, {35, "04.01.00"},
        {36, "04.02.00"}, {37, "04.03.00"}, {38, "04.04.00"}};
    const auto it = versions.find(version);
    return it == versions.end() ? QString() : it->second;
}

// The key is the version a step leads to, not the one it starts from: a database at 24 is served
// by the entry for 25. The table is shared by all instances, so it holds plain member pointers,
// which RunUpdate binds to the current object.
const std::map<int, TMajKalmora::Step>& TMajKalmora::Steps() {
    static const std::map<int, Step> steps = {
        {21, &TMajKalmora::UpdateToVersion21}, {22, &TMajKalmora::UpdateToVersion22},
        {23, &TMajKalmora::UpdateToVersion23}, {24, &TMajKalmora::UpdateToVersion24},
        {25, &TMajKalmora::UpdateToVersion25}, {26, &TMajKalmora::UpdateToVersion26},
        {27, &TMajKalmora::UpdateToVersion27}, {28, &TMajKalmora::UpdateToVersion28},
        {29, &TMajKalmora::UpdateToVersion29}, {30, &TMajKalmora::UpdateToVersion30},
        {31, &TMajKalmora::UpdateToVersion31}, {32, &TMajKalmora::UpdateToVersion32},
        {33, &TMajKalmora::UpdateToVersion33}, {34, &TMajKalmora::UpdateToVersion34},
        {35, &TMajKalmora::UpdateToVersion35}, {36, &TMajKalmora::UpdateToVersion36},
        {37, &TMajKalmora::UpdateToVersion37}, {38, &TMajKalmora::UpdateToVersion38}};
    return steps;
}

// The returned optional always holds a list, even when that list is empty.
std::optional<QStringList> TMajKalmora::TablesToAnalyzeBefore(int current) const {
    static const QStringList repair = {QStringLiteral("KM_INH"),     QStringLiteral("KM_EXH"),
                                       QStringLiteral("KM_CO"),      QStringLiteral("KM_COMPL"),
                                       QStringLiteral("KM_FACT"),    QStringLiteral("KM_SUIVI"),
                                       QStringLiteral("KM_TRAV"),    QStringLiteral("RG_PAIEMENT"),
                                       QStringLiteral("KM_OBS_ADM"), QStringLiteral("KM_OBS_TECH")};
    static const QStringList schemas = {QStringLiteral("KM_EMPL"), QStringLiteral("KM_CO"),
                                        QStringLiteral("KM_INH"), QStringLiteral("KM_CAVPROV")};
    // The temporary concessions' movements, comments and bills.
    static const QStringList temporary = {
        QStringLiteral("KM_CO"),       QStringLiteral("KM_MVT"),
        QStringLiteral("KM_COMM_MVT"), QStringLiteral("KM_LIGNE_FACT_MVT"),
        QStringLiteral("FA_FACTURE"),  QStringLiteral("FA_LIGNE_FACTURE"),
        QStringLiteral("FA_PAIEMENT"), QStringLiteral("FA_REGLEMENT"),
        QStringLiteral("KM_CONC_PERS")};
    // The argument is the version before the step, while the choice is made on the version
    // reached. With current = 24, reached is 25 and the tables of the burial repair are returned;
    // with 28 it is 29 and the schema tables; with 36 it is 37 and the temporary concessions'
    // tables. Other versions give an empty list. Renumbering a step means changing these tests
    // too.
    const int reached = current + 1;
    if (reached == 25 || reached == 27)
        return repair;
    if (reached == 29)
        return schemas;
    if (reached == 37)
        return temporary;
    return QStringList();
}

bool TMajKalmora::HasStep(int version) {
    return Steps().count(version) != 0;
}

quint8 TMajKalmora::RunUpdate() {
    TVersionLoop loop;
    loop.Title = kalmora::ProductName;
    loop.Target = kalmora::TargetDbVersion;
    loop.TestTarget = kalmora::TestTargetDbVersion;
    // A target lowered on the command line ("CIM=27") is where the run stops, before any step.
    loop.Stop = TVersionStop::Target;
    loop.StopBeforeFirst = true;
    // Called with the version the database is at. At 21 it looks up 22 and returns
    // UpdateToVersion22 bound to this object; at 38 there is no entry for 39, and an empty step is
    // returned instead.
    loop.StepFor = [this](int current) -> TStep {
        const auto it = Steps().find(current + 1);
        if (it == Steps().end())
            return {};
        // The member pointer is copied so that the returned function holds its own value and does
        // not depend on the local iterator.
        const Step step = it->second;
        return [this, step] { return (this->*step)(); };
    };
    return RunVersionLoop(*this, loop);
}

// Opens a step and returns the index of its heading row. The step must keep that index and give it
// to EndStep, which sets the row's outcome and looks for the step's other rows after it.
int TMajKalmora::BeginStep() {
    StartProgress();
    // The version has not moved yet: with CurrentVersion() at 24, the heading names version 25 and
    // the script's name ends in _25.sql.
    const int n = CurrentVersion() + 1;
    const int row =
        AddLogRow(2, QStringLiteral("Mise à jour vers la version ") + QString::number(n));
    CreateScriptFile(ProductName + u'_' + QString::number(n) + QStringLiteral(".sql"));
    // Done after the heading row is added, because each caught message is tied to the last row of
    // the log at that moment. An error raised before the step's next row then falls on this
    // heading and not on a row of the step before.
    CatchStepErrors();
    return row;
}

void TMajKalmora::CatchStepErrors() {
    // A second installation would save this object's own handler as the previous one, and that
    // handler would then call itself without end on the next error.
    if (catching_)
        return;
    catching_ = true;
    stepErrors_.clear();
    savedLogError_ = Services().LogError;
    // Keeps the message with the index of the log's last row, that is, the row of the operation
    // under way: with seven rows in the log the index is 6. Nothing is kept when the log is absent
    // or empty, or while cim::LoggingOwnEntry() is true. In every case the message and its detail
    // still go on to the previous handler, if there is one.
    Services().LogError = [this](const QString& message, const QString& detail) {
        if (LogList && LogList->Count() > 0 && !cim::LoggingOwnEntry())
            stepErrors_.emplace_back(LogList->Count() - 1, message);
        if (savedLogError_)
            savedLogError_(message, detail);
    };
}

// Ends the catching started by BeginStep and copies the kept messages into the details of the rows
// they belong to. It reads the rows' statuses, so these must be set before the call. A second call
// for the same step returns at once.
void TMajKalmora::ShowStepErrors(int heading) {
    if (!catching_)
        return;
    // The handler is put back before the loop: an error logged while the rows are being filled
    // would otherwise be appended to stepErrors_ while it is being walked.
    Services().LogError = savedLogError_;
    catching_ = false;
    std::map<int, QStringList> shown;
    const TMajRow* step = GetRow(heading);
    // The pair is taken by copy, since index may be redirected to the heading below and the stored
    // entry must not change. Suppose the heading is row 4 with status 3. A message kept for row 6
    // with status 1 moves to row 4, while one for row 6 with status 2 or more stays there. If the
    // heading's status is not 3, a message on a row below status 2 is dropped.
    for (auto [index, message] : stepErrors_) {
        const TMajRow* r = GetRow(index);
        // A statement of an operation without a row of its own: the failed step's row says it.
        if (r && r->Status < 2 && step && step->Status == 3)
            index = heading, r = step;
        // Runs of blanks and line breaks are collapsed, so the same message laid out differently
        // counts as one. Duplicates are judged per final row: two equal messages redirected to the
        // heading appear once, but the same text on two failed rows appears on both.
        const QString text = message.simplified();
        if (!r || r->Status < 2 || text.isEmpty() || shown[index].contains(text))
            continue;
        shown[index] << text;
        // The operation's row may already give the engine's words.
        const QString line = QStringLiteral("Message de la base de données : ") + text;
        const bool told = std::any_of(r->Details.begin(), r->Details.end(),
                                      [&](const QString& d) { return d.simplified() == line; });
        if (!told)
            AddRowDetail(index, line);
    }
    stepErrors_.clear();
}

// The other way out of the catching besides EndStep. The messages are placed and the saved error
// handler is back before the base class does its own part.
void TMajKalmora::StepStopped(int heading) {
    ShowStepErrors(heading);
    TMaj::StepStopped(heading);
}

quint8 TMajKalmora::EndStep(int row, quint8 result) {
    // The version moves on only when the step has not failed, so after a result of 2 the old
    // number stays. After a successful step from 24, the pair passed is "03.03.00" and "25".
    if (result != 2) {
        const int n = CurrentVersion() + 1;
        SetApplicationVersions(StepProgramVersion(n), QString::number(n));
    }
    // The heading's result comes before ShowStepErrors, which looks at the heading's status to
    // decide whether messages from rows without a failure move up to it.
    SetRowResult(row, result);
    // A finished step leaves no row pending: a row whose own operation set no status takes
    // the step's outcome.
    for (int i = row + 1; TMajRow* r = GetRow(i); ++i)
        if (r->Kind == 5 && r->Status == 0)
            SetRowResult(i, result == 2 ? 2 : 0);
    // Must follow the loop above: rows still pending there get their final outcome, and a message
    // is kept, moved or dropped according to that status.
    ShowStepErrors(row);
    EndProgress();
    return result;
}

// ---- shared routines ----

bool TMajKalmora::IsValidDateText(const QString& raw) {
    // Fixed-width columns pad their texts with blanks: "2014021 " is a seven-digit text.
    const QString text = raw.trimmed();
    // An empty or all-blank text passes: it means that no date was entered, not that the date is
    // wrong.
    if (text.isEmpty())
        return true;
    // The only accepted form is eight digits, year then month then day, without separators.
    if (text.size() != 8)
        return false;
    // Digits only: a blank or sign inside a number makes no date.
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    // Offsets count from 0, so "20140229" splits into 2014, 2 and 29.
    auto part = [&](int from, int count) { return text.mid(from, count).toInt(); };
    const int y = part(0, 4), m = part(4, 2), d = part(6, 2);
    if (y <= 0 || m <= 0 || d <= 0)
        return false;
    // Checks the calendar, leap years included: "20140229" is refused and "20160229" accepted.
    return QDate::isValid(y, m, d);
}

// Returns only the part of a condition that follows the column name; the caller writes the column
// itself in front. The value L'Orme gives " = 'L''Orme'", with the quote doubled so that it does
// not end the literal.
QString TMajKalmora::ValueCondition(const QString& column, const QString& value,
                                    bool nullWhenEmpty) {
    if (!value.isEmpty())
        return QStringLiteral(" = '") + QString(value).replace(u'\'', QStringLiteral("''")) + u'\'';
    // This form has no leading blank, so the caller must leave one after the column name. It also
    // contains an "or", so it needs brackets around the whole condition when joined to others with
    // "and". Both tests are there because engines differ: Oracle stores an empty string as null,
    // others keep the two apart.
    if (nullWhenEmpty)
        return QStringLiteral("is null or ") + column + QStringLiteral("= ''");
    // With an empty value and no null test wanted there is nothing to compare, and the caller gets
    // an empty string.
    return {};
}

// Adds a report unless one with the same CODE is found, so running it again does not duplicate it.
// An existing row is left as it stands, even if its name, file or printer differ from the
// arguments.
quint8 TMajKalmora::AddReport(const QString& name, const QString& file, const QString& printer,
                              const QString& logo, const QString& tray, int count,
                              const QString& kind, const QString& family, const QString& type,
                              const QString& inUse, const QString& code, const QString& modifiable,
                              const QString& followUp) {
    const int row = AddStatusRow(QStringLiteral(" Ajout de l'état : ") + name +
                                 QStringLiteral(" ( ") + code + QStringLiteral(" )"));
    quint8 result = 0;
    const bool found =
        rowFound(RunConnexion(), QStringLiteral("select * from KM_ETATS where CODE = :pCODE"),
                 "pCODE", code, row, result);
    if (!found) {
        // The key is taken before the insert because the site links below need it as well.
        const int key =
            cim::NextId(RunConnexion(), QStringLiteral("KM_ETATS"), QStringLiteral("NUM_ED"));
        TRequete ins(RunConnexion());
        ins.SetSql(QStringLiteral(
            "insert into KM_ETATS (NUM_ED, NM_ED, NM_ETAT, NM_IMP, LOGO_ED, BAC, NB_ED, "
            "TYPE_ED,FAMILLE, TYPE, UTILISE, CODE, MODIF, SUIVI_ED ) values (:pNUM_ED, :pNM_ED, "
            ":pNM_ETAT, :pNM_IMP, :pLOGO_ED, :pBAC, :pNB_ED, :pTYPE_ED, :pFAMILLE, :pTYPE, "
            ":pUTILISE, :pCODE, :pMODIF, :pSUIVI_ED )"));
        const std::vector<std::pair<const char*, QVariant>> values = {
            {"pNUM_ED", key},       {"pNM_ED", name},       {"pNM_ETAT", file},
            {"pNM_IMP", printer},   {"pLOGO_ED", logo},     {"pBAC", tray},
            {"pNB_ED", count},      {"pTYPE_ED", kind},     {"pFAMILLE", family},
            {"pTYPE", type},        {"pUTILISE", inUse},    {"pCODE", code},
            {"pMODIF", modifiable}, {"pSUIVI_ED", followUp}};
        for (const auto& [n, v] : values)
            ins.SetParam(QString::fromLatin1(n), v);
        if (!cim::RunScript(ins, *this)) {
            AddErrorDetails(row);
            // The links are written only where KM_PARAM has the ID_COM_PA column, and only once
            // the report itself has been inserted. A report that was already there gets no new
            // links.
            result = 2;
        } else if (RunConnexion().Connexion && RunConnexion().Connexion->Tables &&
                   RunConnexion().Connexion->Tables->ColumnExists(QStringLiteral("KM_PARAM"),
                                                                  QStringLiteral("ID_COM_PA"))) {
            TRequete sites(RunConnexion());
            sites.SetSql(QStringLiteral("select ID_COM_PA from KM_PARAM"));
            sites.ShowErrors = false;
            if (!cim::Run(sites)) {
                result = 2;
            } else {
                // One link for each row of KM_PARAM: with a new key of 41 and sites 1 and 3, the
                // rows (1, 41) and (3, 41) are inserted. A refused link sets the result to 2
                // without ending the loop, so the remaining sites are still tried.
                for (; !sites.Eof(); sites.Next()) {
                    TRequete link(RunConnexion());
                    // Both values are integers by the time they reach the text, so they need no
                    // quoting or parameters.
                    link.SetSql(
                        QStringLiteral("insert into KM_SITE_ETATS (ID_SITE, ID_ETAT) values (") +
                        QString::number(cim::ToInt(sites.FieldValue(QStringLiteral("ID_COM_PA")))) +
                        QStringLiteral(", ") + QString::number(key) + u')');
                    if (!cim::Run(link))
                        result = 2;
                }
            }
        }
    }
    SetRowResult(row, result);
    return result;
}

// Works like AddReport, with CLE as the identifying column: a template already stored under that
// key keeps its text, so wording changed on site is not overwritten.
quint8 TMajKalmora::AddLetterTemplate(const QString& key, const QString& text) {
    const int row = AddStatusRow(QStringLiteral(" Ajout du modèle de courrier : ") + key);
    quint8 result = 0;
    const bool found =
        rowFound(RunConnexion(), QStringLiteral("select * from KM_DOC where CLE = :pCLE"), "pCLE",
                 key, row, result);
    if (!found &&
        !cim::Exec(RunConnexion(),
                   QStringLiteral("insert into KM_DOC (CLE, TEXTE) values (:pCLE, :pTEXTE)"),
                   {{"pCLE", key}, {"pTEXTE", text}}, this)) {
        AddErrorDetails(row);
        result = 2;
    }
    SetRowResult(row, result);
    return result;
}

// Turns one character of a schema text into a code. Positions count from 1: in "A3C", position 1
// gives "10", position 2 gives "03" and position 3 gives "12". A position outside the text gives a
// single "0", not "00".
QString TMajKalmora::SchemaCharToCode(const QString& text, int position) {
    if (position < 1 || position > text.size())
        return QStringLiteral("0");
    const QChar c = text.at(position - 1);
    // Only capitals A to F become the numbers 10 to 15. Any other character is kept behind a zero,
    // so a lower-case a gives "0a" and G gives "0G".
    if (c >= u'A' && c <= u'F')
        return QString::number(10 + (c.unicode() - u'A'));
    return QStringLiteral("0") + c;
}

// The identifier has at least eight fields, the missing ones being empty at the end. Fields A, B
// and C with the separator | give A|B|C|||||, which has seven separators. The trailing ones are
// part of the identifier and must not be trimmed. A list longer than eight is joined as it is.
QString TMajKalmora::MapIdentifier(const QStringList& firstFields, QChar separator) {
    QStringList fields = firstFields;
    while (fields.size() < 8)
        fields << QString();
    return fields.join(separator);
}

QChar TMajKalmora::MapSeparator(const TRunConnexion& run) {
    // The map modules find locations by this identifier: it must use the site's separator.
    const QChar fallback(0x00A4);
    TRequete q(run);
    q.SetSql(QStringLiteral("select VALEUR from KM_DIV where CODE = :pCODE"));
    q.SetParam(QStringLiteral("pCODE"), QStringLiteral("CARTO_ID_SEP"));
    q.ShowErrors = false;
    // A failed read is treated like a missing setting: both give the fallback, and no error is
    // returned to the caller.
    if (!cim::Run(q) || q.Eof())
        return fallback;
    const QString value = q.FieldValue(QStringLiteral("VALEUR")).toString();
    // Only the first character of the setting counts; an empty or null value also gives the
    // fallback.
    return value.isEmpty() ? fallback : value.at(0);
}

quint8 TMajKalmora::InstallQueryPackage(const QString& relativePath) {
    return InstallQueryPackageIfShipped(*this, relativePath);
}

quint8 TMajKalmora::InstallProductIfAbsent(const QString& code) {
    return dbupgrade::InstallIfAbsent(RunConnexion(), code);
}

// Drops a view only if it is found, and returns 0 when there is nothing to drop. On Access with
// accessLookup set, the updater's own TableExists decides and 0 is returned whatever the drop
// gives. In the other cases, Access without accessLookup included, the connection's TableExists
// decides and the result of the drop is returned.
quint8 TMajKalmora::DropViewIfListed(const QString& name, bool accessLookup) {
    if (cim::IsAccess(Kind()) && accessLookup) {
        if (TableExists(name))
            DropView(name, false);
        return 0;
    }
    if (RunConnexion().Connexion && RunConnexion().Connexion->TableExists(name))
        return DropView(name, true);
    return 0;
}

} // namespace dbupgrade

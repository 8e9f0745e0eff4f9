/*
 * Moves a product's database up from version 19 to as far as version 41, one version per step.
 * Registration adds the catalogue entry with its target version and descriptions, and supplies a
 * factory that builds the updater for that entry. RunUpdate then hands a set of callbacks to the
 * shared version loop, which find the step for each version in one static table. BeginStep and
 * EndStep frame a step: the heading row made by the first is passed to the second, which records
 * the new versions unless the result is 2. While an updater exists it is also published as the
 * current one for the helper routines in the jorvane namespace.
 */
#include "UMajJorvaneV4.h"

#include "../UStatementMessages.h"

#include "AdoConnection.h"
#include "AdoError.h"
#include "UApplications.h"
#include "UConnexion.h"
#include "UData.h"
#include "UDbServices.h"
#include "UJorvaneV4Fonctions.h"
#include "UMajAbrilon.h"
#include "UMajFrame.h"
#include "UMajRegistry.h"

namespace dbupgrade {

namespace {

// Text shown for one database version. The numbers are the same as the keys of the step table, so
// the entry for 20 describes what the step from 19 to 20 brings.
struct VersionDescription {
    int Version;
    // Kept in display order: AddVersionDescriptions copies them to the description one by one,
    // from first to last.
    QStringList Lines;
};

// The lines of versions 20 to 41 (none for 35).
const std::vector<VersionDescription>& Descriptions() {
    // Built once, on the first call, and shared by later calls. The entries are registered in the
    // order written here, so a new version belongs at the end. A version may be left out: 35 has a
    // step but no entry, and nothing looks entries up by number.
    static const std::vector<VersionDescription> d = {
        {20,
         {QStringLiteral("Mise à jour des actes - notion d'annulation"),
          QStringLiteral("Mise à jour des demandes de copie & extrait"),
          QStringLiteral("Mise à jour du type code rue")}},
        {21,
         {QStringLiteral("Plateforme ECD - Création de la table EC_ECD"),
          QStringLiteral("Plateforme ECD - Création de la table EC_ECD_MENTIONS"),
          QStringLiteral("Plateforme ECD - Modification de la table EC_SSTYPE"),
          QStringLiteral("Plateforme ECD - Ajouts et modifications de mentions"),
          QStringLiteral("Mise à jour de la vue INSEE"),
          QStringLiteral("Création des vues V_AVIS_NAIS, V_AVIS_RECO, V_AVIS_MAR et V_AVIS_DECES"),
          QStringLiteral("Suppression de la vue V_AVIS"),
          QStringLiteral("Mise à jour de la vue V_COPIE_EXTRT"), QStringLiteral("Ajout d'éditions"),
          QStringLiteral("Ajout de documents fugitifs")}},
        {22, {QStringLiteral("Modification de la table EC_TDECES_ACTE - PACS")}},
        {23,
         {QStringLiteral("Plateforme ECD - Modification des mentions"),
          QStringLiteral("INSEE 2008 - Modification des mentions"),
          QStringLiteral("Double nom - Modification des personnes et mentions"),
          QStringLiteral("PV de découverte et acte provisoire de naissance"),
          QStringLiteral("Bureau d'accueil - Mise en place")}},
        {24,
         {QStringLiteral("PV de découverte - INSEE et type d'acte"),
          QStringLiteral("querydesk - Droit d'accès en création de requêtes")}},
        {25,
         {QStringLiteral(
              "Livrets de famille - Champs pour déclaration conjointe nom des parents/époux"),
          QStringLiteral("Livrets de famille - Libellés pour le motif demande de livret"),
          QStringLiteral("Livrets de famille - Editions : pré-imprimés 2012"),
          QStringLiteral(
              "Mention - ajout des champs pour la date d'apposition et le type de mention COMEDEC"),
          QStringLiteral("Opposition à mariage : ajout de la raison sociale et de la civilité"),
          QStringLiteral("Projet de mariage : ajout de l'heure d'audition"),
          QStringLiteral("Edition avis de naissance"),
          QStringLiteral("Agrandissement qualité des officiers d'état civil"),
          QStringLiteral("Ajout de droits pour menu accueil"),
          QStringLiteral("Ajout du sous-type Acte partiel changement de nom"),
          QStringLiteral("Ajout d'un index sur EC_DOC_CPLMT.ID_SUIVI_ACTE"),
          QStringLiteral("Ajout de foreign keys"),
          QStringLiteral("Correction Access sur Integer - Double")}},
        {26,
         {QStringLiteral("Modification vue V_ECD"),
          QStringLiteral("Ajout du champ pour le numéro d'office notarial"),
          QStringLiteral("Modification des libellés de la famille \"TRIBUNAL\""),
          QStringLiteral("Ajout des champs pour le lieu de décision judiciaire des mentions"),
          QStringLiteral("Evolutions réglementaires sur les mentions (Circulaire CIV/05/12)"),
          QStringLiteral("Création de la mention \"Annulation d'un PACS\""),
          QStringLiteral("Blocage des dossiers (courriers) en cours de traitement")}},
        {27,
         {QStringLiteral("Ajout des nouveaux champs type de voie"),
          QStringLiteral("Mise à jour des types de voie pour les mentions"),
          QStringLiteral("Ajout de la famille \"Voie\" dans les libellés"),
          QStringLiteral("Mise à jour des vues"),
          QStringLiteral("Mise à jour du dictionnaire du querydesk pour les types de voie"),
          QStringLiteral("Ajout du champ pour le transmetteur de nationalité (mentions)"),
          QStringLiteral("Ajout du champ pour les éditions spécifiques"),
          QStringLiteral("Ajout du champ pour le type de séparation matrimoniale"),
          QStringLiteral("Ajout des champs pour les prénoms avant virgules automatiques"),
          QStringLiteral("Ajout de la table d'historique pour les exports INSEE"),
          QStringLiteral("Suppression des anciens champs type de voie")}},
        {28,
         {QStringLiteral("Modification de la table EC_EXPORT_INSEE"),
          QStringLiteral("Ajout d'informations dans les tables INSEE"),
          QStringLiteral("Renommage de certaines éditions liées aux actes de mariage"),
          QStringLiteral("Création d'une table extension à EC_MENTIONS"),
          QStringLiteral("Modification de 3 icones du bureau de Jorvane"),
          QStringLiteral("Plateforme ECD - Ajout de droits"),
          QStringLiteral("Ferratil SP - Ajout de tables")}},
        {29,
         {QStringLiteral("Résidence des parents et parents adoptifs"),
          QStringLiteral("Table des mentions d'un livret de famille"),
          QStringLiteral("Vue V_COPIE_EXTRT"), QStringLiteral("Ajout de droits Plateforme ECD"),
          QStringLiteral("Ajout de modèles de livrets dans la gestion des éditions"),
          QStringLiteral("Mise à jour du dictionnaire du querydesk")}},
        {30,
         {QStringLiteral("Création de l'historique des sites"),
          QStringLiteral("Modification de la vue V_ECD"),
          QStringLiteral("Agrandissement du champ 'Téléphone'"),
          QStringLiteral("Agrandissement des identifiants des demandes ECD"),
          QStringLiteral("Ajout des informations de constat de décès dans les mentions"),
          QStringLiteral(
              "Ajout des informations du parent adoptant dans les jugements d'adoption plénière"),
          QStringLiteral("Renommage des droits de dévalidation par registre"),
          QStringLiteral("Ajout d'une table des clés primaires"),
          QStringLiteral("Modification d'un fichier de paramètre du querydesk")}},
        {31,
         {QStringLiteral("Adaptation module Comedec pour mariages et décès"),
          QStringLiteral("Amélioration de la gestion de l'historique des actes"),
          QStringLiteral("Déplacement des mentions des suivis de dossiers"),
          QStringLiteral("Rattachement des libellés aux sites"),
          QStringLiteral("Déplacement des libellés des éditions"),
          QStringLiteral("Ajout d'un droit pour le classement des dossiers Comedec"),
          QStringLiteral("Mise à niveau des tables VQ")}},
        {32,
         {QStringLiteral("Modification de la vue VILLES pour les communes nouvelles"),
          QStringLiteral("Ajout d'informations dans les adresses"),
          QStringLiteral("Mise à niveau des droits d'accès"),
          QStringLiteral("Nouveau type d'acte partiel")}},
        {33,
         {QStringLiteral("Table des certificats de décès dématérialisés"),
          QStringLiteral("Vue V_OMBREVAL"),
          QStringLiteral("Ajout de droits pour les certificats de décès dématérialisés"),
          QStringLiteral("Ajout d'une icôte CertDC sur le bureau d'accueil"),
          QStringLiteral("Adaptation QNT / Jorvane pour Certificats de décès dématérialisés"),
          QStringLiteral("Nouvelles tables pour le changement de prénoms"),
          QStringLiteral("Nouveaux types / sous types d'actes pour le changement de prénoms"),
          QStringLiteral("Nouveaux libellés pour les types de pièces justificatives"),
          QStringLiteral("Passage des actes partiels de changement de prénoms en décision "
                         "d'autorisation de changement de prénom"),
          QStringLiteral("Nouveaux documents pour le module changement de prénom"),
          QStringLiteral("Ajout des communes nouvelles 2017")}},
        {34,
         {QStringLiteral("Ajout d'indexes sur les Foreign Keys"),
          QStringLiteral("Nouvelles tables pour les PACS et projet de PACS"),
          QStringLiteral("Nouveaux types / sous types d'actes pour les PACS et projet de PACS"),
          QStringLiteral("Nouveaux libellés"),
          QStringLiteral("Nouveaux documents pour les modules PACS et projet de PACS"),
          QStringLiteral("Nouveaux droits pour les modules PACS et projet de PACS"),
          QStringLiteral("Nouveaux documents pour les changements de prénoms"),
          QStringLiteral("Nouveaux types / sous types d'actes pour le changement de nom "
                         "(concordance nom étranger)"),
          QStringLiteral(
              "Nouveaux documents pour le changement de nom (concordance nom étranger)")}},
        {36,
         {QStringLiteral("Ajout de champs et mises à jour pour le contrôle abusif des AEC"),
          QStringLiteral("Nouvel icône pour les OpenData"),
          QStringLiteral("Nouveaux types / sous types d'actes pour les \"Auditions à "
                         "reconnaissance\" et \"Oppositions à reconnaissance\""),
          QStringLiteral("Nouveaux documents pour les modules \"Auditions à reconnaissance\" et "
                         "\"Oppositions à reconnaissance\""),
          QStringLiteral("Nouveaux droits pour les modules \"Auditions à reconnaissance\" et "
                         "\"Oppositions à reconnaissance\""),
          QStringLiteral("Mise à jour des communes nouvelles 2018")}},
        {37,
         {QStringLiteral("Correction de trames de mentions"),
          QStringLiteral("Mention de séparation de corps notarié"),
          QStringLiteral("Nouveaux droits sur les recherches"),
          QStringLiteral("Nouveaux modules : Projets de décès et reconnaissance"),
          QStringLiteral("Nouveau type de projet de naissance"),
          QStringLiteral("Adaptation de ces projets pour QNT Server"),
          QStringLiteral("Ajout de départements/villes manquants pour les COM")}},
        {38,
         {QStringLiteral("Nouvelles mentions pour PMA"),
          QStringLiteral("Mise à jour des C.P Corses"),
          QStringLiteral("Mises à jour mentions possession d'état / naturalisation"),
          QStringLiteral("Ajout référence décision pour chgt. prénoms"),
          QStringLiteral("Mise à jour des communes nouvelles"),
          QStringLiteral("Nouvelle gestion des feuillets pour le registre")}},
        {39,
         {QStringLiteral("Nouveaux champs pour nouveaux bulletins INSEE"),
          QStringLiteral("Nouveau type d'acte : Changement de nom")}},
        {40,
         {QStringLiteral("Finalisation des bulletins INSEE"),
          QStringLiteral("Avis de mentions pour les actes à mettre à jour"),
          QStringLiteral("Communes nouvelles 2022")}},
        {41,
         {QStringLiteral("Nouveaux champs pour bulletin INSEE Enfant Sans Vie"),
          QStringLiteral("Création de clé pour COMEDEC"),
          QStringLiteral("Nouvelles tables pour COMEDEC échange de mentions"),
          QStringLiteral("Modification des tables pour COMEDEC échange de mentions"),
          QStringLiteral("Mise à jour du bureau de Jorvane")}},
    };
    // The reference stays valid after the call because the vector is static.
    return d;
}

// Tells whether the run is in test mode. The hook is tested before it is called, so when none has
// been set the answer is false and the normal target applies.
bool testMode() {
    return MajServices().IsTestMode && MajServices().IsTestMode();
}

} // namespace

// ---- the updater ----

TMajJorvaneV4::TMajJorvaneV4(TDbupgradeApplication& application) : TMaj(application) {
    // Publishes this updater before any step can run, since the helper routines reach it through
    // this pointer and not through a parameter. Constructing a second updater replaces the first
    // as the current one.
    jorvane::SetCurrentUpdater(this);
}

// Clears the published pointer only if it still designates this object. If A is built, then B, and
// A is destroyed first, the pointer already designates B and is left alone; an unconditional reset
// would take B away from the helpers.
TMajJorvaneV4::~TMajJorvaneV4() {
    // The helper routines run only while the updater lives: no dangling reference after it.
    if (jorvane::CurrentUpdater() == this)
        jorvane::SetCurrentUpdater(nullptr);
}

// Adds the product to the catalogue, then completes the record that Add returned with its
// descriptions and its dependent product. It needs no updater object, so the catalogue can be
// filled before one is built.
void TMajJorvaneV4::RegisterApplication(TApplications& applications) {
    // Read once per registration. It only chooses between the two target versions; the code, name,
    // minimum version and program version are the same in both modes.
    const bool test = testMode();
    TDbupgradeApplication& record =
        applications.Add(jorvanev4::ApplicationCode, jorvanev4::ProductName,
                         jorvanev4::MinDbVersion, jorvanev4::ProgramVersion,
                         test ? jorvanev4::TestTargetDbVersion : jorvanev4::TargetDbVersion);
    // All descriptions are added whatever the target is, including those of versions above a lower
    // target.
    AddVersionDescriptions(record);
    // The same in test mode.
    AddDeclaredDependent(record, Declaration);
}

// Turns the static table into description objects, one per version, each filled with its lines
// before it is handed to the record.
void TMajJorvaneV4::AddVersionDescriptions(TDbupgradeApplication& application) {
    for (const VersionDescription& v : Descriptions()) {
        // A new object for each version, because the application takes ownership of it.
        auto d = std::make_unique<TDescription>(v.Version);
        for (const QString& line : v.Lines)
            d->Add(line);
        // After the move d is empty, so lines have to be added before this point.
        application.AddDescription(std::move(d));
    }
}

// Makes the product known to the updater registry under its application code, with two functions:
// one that fills the catalogue, one that creates the updater. Neither lambda captures anything, so
// they can be stored and called at any later time.
void TMajJorvaneV4::RegisterClass() {
    RegisterUpdaterClass({jorvanev4::ApplicationCode,
                          [](TApplications& catalogue, const TRunConnexion&) {
                              // The connection argument is left unnamed because the catalogue
                              // entry does not depend on it.
                              TMajJorvaneV4::RegisterApplication(catalogue);
                          },
                          [](TDbupgradeApplication& record) -> std::unique_ptr<TMaj> {
                              // The updater is built on a reference to the catalogue record, and
                              // its constructor makes it the current updater. The caller owns the
                              // result.
                              return std::make_unique<TMajJorvaneV4>(record);
                          }});
}

// Derives the program version recorded with database version n. The middle number runs two behind
// the database version: 20 gives 04.18.00 and 41 gives 04.39.00.
QString TMajJorvaneV4::StepProgramVersion(int n) {
    return QStringLiteral("04.") + TwoDigits(n - 2) + QStringLiteral(".00");
}

// The single table of steps, used by HasStep, UpdateToVersion and both lookups in RunUpdate. A key
// is the version a step leads to, not the one it starts from: a database in version 27 needs entry
// 28.
const std::map<int, TMajJorvaneV4::Step>& TMajJorvaneV4::Steps() {
    // Holds pointers to member functions, so it carries no state of a particular updater and one
    // static copy serves all instances. Each pointer has to be called on an object, as in
    // (this->*step)().
    static const std::map<int, Step> steps = {
        {20, &TMajJorvaneV4::UpdateToVersion20}, {21, &TMajJorvaneV4::UpdateToVersion21},
        {22, &TMajJorvaneV4::UpdateToVersion22}, {23, &TMajJorvaneV4::UpdateToVersion23},
        {24, &TMajJorvaneV4::UpdateToVersion24}, {25, &TMajJorvaneV4::UpdateToVersion25},
        {26, &TMajJorvaneV4::UpdateToVersion26}, {27, &TMajJorvaneV4::UpdateToVersion27},
        {28, &TMajJorvaneV4::UpdateToVersion28}, {29, &TMajJorvaneV4::UpdateToVersion29},
        {30, &TMajJorvaneV4::UpdateToVersion30}, {31, &TMajJorvaneV4::UpdateToVersion31},
        {32, &TMajJorvaneV4::UpdateToVersion32}, {33, &TMajJorvaneV4::UpdateToVersion33},
        {34, &TMajJorvaneV4::UpdateToVersion34}, {35, &TMajJorvaneV4::UpdateToVersion35},
        {36, &TMajJorvaneV4::UpdateToVersion36}, {37, &TMajJorvaneV4::UpdateToVersion37},
        {38, &TMajJorvaneV4::UpdateToVersion38}, {39, &TMajJorvaneV4::UpdateToVersion39},
        {40, &TMajJorvaneV4::UpdateToVersion40}, {41, &TMajJorvaneV4::UpdateToVersion41}};
    return steps;
}

// Tells whether the table holds a step leading to version n: true for 20 to 41, including 35,
// false for 19 or 42.
bool TMajJorvaneV4::HasStep(int n) {
    return Steps().count(n) != 0;
}

// Reports in the status list that the step to version n is absent, and returns 1. It changes no
// version, so the detail line can quote DbVersion as the version the database keeps.
quint8 TMajJorvaneV4::MissingStep(int n) {
    // A later program brings this step: the database stays where it is, nothing recorded.
    const int row = AddStatusRow(QStringLiteral(" Mise à jour vers la version ") +
                                 QString::number(n) + QStringLiteral(" non disponible"));
    AddRowDetail(row, QStringLiteral("Cette version du programme ne contient pas encore la "
                                     "mise à jour vers la version ") +
                          QString::number(n) + QStringLiteral("."));
    AddRowDetail(row,
                 QStringLiteral("La base reste en version ") + DbVersion + QStringLiteral("."));
    // The row gets the same code as the caller, so the status list and the returned result agree.
    SetRowResult(row, 1);
    return 1;
}

// Runs the one step that leads to version n, without going through the version loop. An n outside
// the table, such as 19 or 42, ends in MissingStep and RunStep is not entered.
quint8 TMajJorvaneV4::UpdateToVersion(int n) {
    const auto it = Steps().find(n);
    if (it == Steps().end())
        return MissingStep(n);
    // Copied out of the table entry so that the lambda captures the pointer itself and not the
    // iterator.
    const Step step = it->second;
    // A step that leaves the version where it was becomes 2 (RunStep): no pass meets it twice.
    return RunStep([this, step] { return (this->*step)(); });
}

// Describes the whole run to the shared version loop and returns its result. The callbacks receive
// the current version, so the step they deal with is current + 1.
quint8 TMajJorvaneV4::RunUpdate() {
    // A named local, so it lives until the loop has returned; an unnamed temporary would be
    // destroyed at the end of its own statement.
    const TStatementMessages messages;
    TVersionLoop loop;
    loop.Title = jorvanev4::ProductName;
    loop.Target = jorvanev4::TargetDbVersion;
    loop.TestTarget = jorvanev4::TestTargetDbVersion;
    // A target lowered on the command line ("EC=25") is where the run stops.
    loop.Stop = TVersionStop::Target;
    // Returns the step that starts from the current version, or an empty one if there is none. The
    // step is not run here but wrapped in a callable for the loop to run.
    loop.StepFor = [this](int current) -> TStep {
        const auto it = Steps().find(current + 1);
        // The bounds are those of the table shifted by one: 19 leads to step 20 and 40 to step 41.
        // A step 42 would need a table entry and also 41 as the upper bound, here and in Unheld;
        // with the entry alone, current version 41 would still get an empty step.
        if (current < 19 || current > 40 || it == Steps().end())
            return {};
        // Copied because the returned lambda outlives this call, and with it the iterator.
        const Step step = it->second;
        return [this, step] { return (this->*step)(); };
    };
    // Answers for a version that has no step. Outside 19 to 40 it returns no value, which differs
    // from a result of 0; inside that range it reports the absent step and returns the code of
    // MissingStep.
    loop.Unheld = [this](int current) -> std::optional<quint8> {
        if (current < 19 || current > 40)
            return std::nullopt;
        return MissingStep(current + 1);
    };
    // The configuration store comes first, its rows before the product's title.
    loop.DependentAt = 19;
    // Uses this updater's own connection, so the dependent store is handled on the connection of
    // the run.
    loop.Dependent = [this] { return TMajAbrilon::InstallIfAbsent(RunConnexion()); };
    // The online-services product is removed only when this pass installs it again: one present
    // at start keeps its row, its rights and its journal.
    loop.Prepare = [this](int current) -> quint8 {
        // Version 27 is the starting point of step 28, so the dependent product is dealt with
        // there and nowhere else. For other versions nothing is called and the result is 0.
        return current == 27 ? InstallDependentProduct(*this, jorvanev4::DependentCode, true) : 0;
    };
    return RunVersionLoop(*this, loop);
}

// Opens the frame of step n: progress, heading row and script file. The returned row number has to
// be passed to EndStep, which is where the heading gets its result.
int TMajJorvaneV4::BeginStep(int n) {
    StartProgress();
    const int heading =
        AddLogRow(2, QStringLiteral("Mise à jour vers la version ") + QString::number(n));
    // The version number in the name gives each step its own script file, ending in _20.sql for
    // step 20.
    CreateScriptFile(jorvanev4::ProductName + u'_' + QString::number(n) + QStringLiteral(".sql"));
    return heading;
}

// Closes the frame opened by BeginStep and returns the step's result unchanged, so a step can end
// by returning this call. Results other than 2 count as a completed step, 1 included: EndStep(row,
// 1, 28) records 04.26.00 and 28, while a result of 2 records neither. The key table refresh
// applies to 31 and to 33 and above, so 30 and 32 go without it.
quint8 TMajJorvaneV4::EndStep(int heading, quint8 result, int n) {
    // Steps 31 and 33 on refresh the key table before the progress is set to 100; what the
    // refresh reports has its own rows and leaves the step's result as it is.
    if ((n == 31 || n >= 33) && result != 2)
        RefreshKeyTable();
    SetProgress(100);
    // Program and database version are recorded together, both derived from n, so they cannot
    // drift apart. The next step is chosen from the database version, so recording it after a 2
    // would pass over a step that did not complete.
    if (result != 2)
        SetApplicationVersions(StepProgramVersion(n), TwoDigits(n));
    if (n >= 27)
        CloseScriptFile();
    SetRowResult(heading, result);
    EndProgress();
    return result;
}

} // namespace dbupgrade

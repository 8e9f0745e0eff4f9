// The step to 53: its order and closing, the text columns made variable-length and trimmed, the
// new label types and the verbalisation devices, the NATINF upgrade and classification.
#include "UMajHolmira.h"

#include "UConnexion.h"
#include "UDbType.h"
#include "UMajAccessRights.h"
#include "UMajMainMenu.h"
#include "UObjectLocks.h"
#include "URequete.h"
#include "URunConnexion.h"
#include "UStatementGuard.h"
#include "UTable.h"

#include <QElapsedTimer>
#include <QRegularExpression>

// The NATINF script is a resource of this library, which a static link does not register alone.
static void initPoliceResources() {
    // The macro declares an external function, so Qt wants it outside any namespace; that is why
    // this helper stands before dbupgrade opens. UpgradeNatinf53 calls it just before it runs the
    // script, which could not be found in a static build if the resource had not been registered.
    Q_INIT_RESOURCE(police);
}

namespace dbupgrade {

// Table by table, the columns that ConvertTextColumns53 converts, each with the length of its new
// type: {"GPM_PARAM", {{"CD_DEP_PA", 2}, {"VERSIONBD", 2}}} makes both columns VarCharType(2). A
// table's columns go into one type change and one update, so they belong together in one entry. A
// length below that of a stored value would make the change fail or cut the value, depending on
// the engine.
const std::vector<holmira::TTextColumns>& holmira::TextColumns53() {
    // Built at the first call and kept until the program ends, so the reference handed out stays
    // valid. The names are string literals, read back as Latin-1: plain ASCII identifiers only.
    static const std::vector<TTextColumns> tables = {
        {"GPM_ABS", {{"DT_DEB", 8}, {"DT_FIN", 8}, {"HR_DEB", 4}, {"HR_FIN", 4}}},
        {"GPM_ADR", {{"FAM_A", 6}, {"ADR_CP_A", 10}}},
        {"GPM_AFFAIRE",
         {{"DT_OUV_AF", 8},
          {"HR_OUV_AF", 4},
          {"DT_CLOT_AF", 8},
          {"HR_CLOT_AF", 4},
          {"DT_LIM_AF", 8},
          {"DT_CONTACT_AF", 8},
          {"DT_REP_AF", 8}}},
        {"GPM_ANIMAL", {{"DT_NAISS", 8}}},
        {"GPM_ARRETE",
         {{"DATEENREG_ARR", 8},
          {"DATE_ARR", 8},
          {"ANNEE_ARR", 4},
          {"DATEDBT_ARR", 8},
          {"DATEFIN_ARR", 8}}},
        {"GPM_BORD_VERS", {{"DT_BORD_VERS", 8}, {"HR_BORD_VERS", 4}}},
        {"GPM_BS", {{"ID_BS", 30},        {"DATE_BS", 10}, {"PERIODE", 30},      {"DEMI_J", 2},
                    {"NATURE_SERV", 250}, {"EFF_PM", 30},  {"EFF_AUTRE", 30},    {"AUTO", 30},
                    {"MOTO", 30},         {"AUTRE1", 30},  {"AUTRE2", 30},       {"TPSGL_SERV", 30},
                    {"KILOMETRES", 30},   {"MARCHE", 30},  {"TPSGL_MARCHE", 30}, {"TPS_CHIEN", 30},
                    {"HE_DEB", 4},        {"HE_FIN", 4},   {"HE_DEB2", 4},       {"HE_FIN2", 4},
                    {"AUTRE3", 30},       {"AUTRE4", 30}}},
        {"GPM_CARNET",
         {{"DT_ATTR", 8},
          {"DT_RETOUR", 8},
          {"DT_ENTREE", 8},
          {"COULEUR", 30},
          {"RET_MAN", 1},
          {"DT_RET_MAN", 8}}},
        {"GPM_CONVOC",
         {{"ID_CONVOC", 10},
          {"SEXE", 30},
          {"CP", 10},
          {"DATE_ENV", 8},
          {"DATE_PRES", 8},
          {"CLOTURE", 1},
          {"CLE_DOC", 30}}},
        {"GPM_DEPART",
         {{"CD_INS_P", 3},
          {"ACTUAL", 1},
          {"NM_P", 250},
          {"NM_P_MIN", 250},
          {"ART_P", 10},
          {"CHA_P", 10}}},
        {"GPM_DETAIL", {{"ID_DETAIL", 30}, {"TEMP", 30}, {"ID_BS", 30}}},
        {"GPM_DOC", {{"TYPE_DOC", 30}, {"CLE_DOC", 30}}},
        {"GPM_EQUIPE",
         {{"HR_PAUSE", 4},
          {"ID_BS", 30},
          {"ID_PERS", 100},
          {"PRESENT", 1},
          {"RADIO", 30},
          {"HO_DEB", 4},
          {"HO_FIN", 4},
          {"HO_DEB2", 4},
          {"HO_FIN2", 4}}},
        {"GPM_FOURANIMAL",
         {{"DT_ENTREE", 8},
          {"HR_ENTREE", 4},
          {"DT_CAPTURE", 8},
          {"HR_CAPTURE", 4},
          {"DT_SORTIE", 8},
          {"HR_SORTIE", 4},
          {"DT_TIT_RECETTE", 8}}},
        {"GPM_FOURAUTO",
         {{"DT_FOUR", 8},
          {"HR_FOUR", 4},
          {"DT_DECISION", 8},
          {"DT_MISE_SERV", 8},
          {"DT_CT", 8},
          {"GENRE", 2},
          {"DTVOL", 8},
          {"CP_COM", 5},
          {"HR_DEM_FVV", 4},
          {"HR_REP_FVV", 4},
          {"HR_DEM_OPJ", 4},
          {"HR_REP_OPJ", 4},
          {"DT_INCENDIE", 8},
          {"DT_IDENT", 8},
          {"DT_REC_NONGAGE", 8},
          {"DT_DEM_DESTR", 8},
          {"DT_ECH_ASSUR", 8},
          {"DT_DEL_CG", 8},
          {"DT_1CIRCU", 8}}},
        {"GPM_FOURCOMPL", {{"DT_SUITE", 8}, {"HR_SUITE", 4}}},
        {"GPM_FOURPERS",
         {{"CP", 10},
          {"DT_PERMIS", 8},
          {"DT_NAIS", 8},
          {"DT_NAIS_T", 8},
          {"DT_ENVOI", 8},
          {"DT_RET_RECOMM", 8}}},
        {"GPM_HISTOBALANCE", {{"DTENR_HB", 8}, {"HRENR_HB", 4}, {"PERIODE_HB", 6}}},
        {"GPM_HISTOCHQ", {{"DATE_BORDEREAU", 8}, {"HEURE_BORDEREAU", 4}}},
        {"GPM_HISTOGAIA", {{"DATE_TRT", 10}, {"HEURE_TRT", 4}}},
        {"GPM_HISTOIMP", {{"DATE_IMP", 8}, {"HEURE_IMP", 4}}},
        {"GPM_HORAIRE", {{"HE_DEB2", 8}, {"HE_FIN2", 4}}},
        {"GPM_HORO", {{"DT_CREATION_HR", 8}, {"DT_MISE_SERV_HR", 8}, {"DUREE_OFF_HR", 10}}},
        {"GPM_HORO_EX", {{"DT_DEB_HRE", 8}, {"TYPE_HRE", 1}}},
        {"GPM_HORO_SAISIE", {{"DT_COL_HRS", 8}, {"HR_COL_HRS", 4}}},
        {"GPM_INFOGENE", {{"RUBRIQUE", 50}, {"ANNEE", 10}}},
        {"GPM_MAINC",
         {{"HR_VAL", 4},
          {"M_DATE", 10},
          {"HEURE", 5},
          {"ID_BS", 30},
          {"MARQUE", 50},
          {"MAINLEVEE", 10},
          {"DT_VAL", 8},
          {"TYPE_FAIT_MC", 1},
          {"AUT_MAJ_MC", 1}}},
        {"GPM_MAINC_OBS", {{"DT_OBS", 8}, {"HR_OBS", 4}}},
        {"GPM_MISSION",
         {{"DTDEB_M", 8},
          {"DTFIN_M", 8},
          {"HRDEB_M", 4},
          {"HRFIN_M", 4},
          {"DUREE_M", 5},
          {"CP_I", 6},
          {"DTSUIVI", 8}}},
        {"GPM_NATINF", {{"DT_DEB", 8}, {"DT_FIN", 8}}},
        {"GPM_PARAM", {{"CD_DEP_PA", 2}, {"VERSIONBD", 2}}},
        {"GPM_PERS",
         {{"MAT_GAIA", 30},
          {"ASVP", 1},
          {"DT_OBT_PORT_P", 8},
          {"DT_DEB_P", 8},
          {"DT_FIN_P", 8},
          {"ADR_CP_P", 10},
          {"DT_NAIS_P", 8}}},
        {"GPM_PROC",
         {{"ID_PROC", 30},
          {"DATE_PV", 10},
          {"DATE_ENV", 10},
          {"CODE2", 30},
          {"VE_IMMAT", 30},
          {"VE_MARQUE", 30},
          {"VE_TYPE", 30},
          {"PV_TYPERAPP", 10},
          {"PV_NUMTA", 30},
          {"PV_REGUL", 30},
          {"PV_NUMGEND", 30},
          {"ID_BS", 30}}},
        {"GPM_PV",
         {{"DATE_PV", 8},
          {"HEURE_PV", 4},
          {"C_CODEP", 10},
          {"C_DTNAISS", 8},
          {"C_PAYSIMMAT", 10},
          {"DT_DEL_CG", 8},
          {"DT_1CIRCU", 8},
          {"DT_ECH_ASSUR", 8},
          {"V_GENRE", 10},
          {"CAT_PC", 10}}},
        {"GPM_PVMODELE", {{"TAIL_POLDEST", 2}, {"TAIL_POLDET", 2}}},
        {"GPM_REQFOUR",
         {{"DT_REQ", 8},
          {"DT_ENVOI_VETO", 8},
          {"DT_RECEPT_CERTIF", 8},
          {"DT_CERTIF", 8},
          {"DT_ENVOI_TRIB", 8},
          {"DT_DECISION", 8}}},
        {"GPM_RUE", {{"CP_U", 10}, {"TAILLE_U", 1}}},
        {"GPM_TA", {{"HR_ENVOI", 4},   {"DT_REGUL", 8},     {"NUM_RUE", 10},   {"DT_INF", 8},
                    {"HR_INF", 4},     {"INSEE_INF", 8},    {"RUE_GAIA", 30},  {"CP_INF", 10},
                    {"PAYS", 10},      {"NUM_IMMAT", 30},   {"DEP_IMMAT", 50}, {"MARQ_VEH", 30},
                    {"GENR_VEH", 2},   {"DT_ENVOI", 8},     {"ANNULER", 1},    {"COULEUR_TA", 30},
                    {"DT_REQEXON", 8}, {"DTNAIS_TXT_C", 8}, {"DT_SAISIE", 8},  {"HR_SAISIE", 4}}},
        {"GPM_TAPAIEMENT", {{"DT_SAISIE", 8}, {"DT_PAIEMENT", 8}, {"DT_ENVOICHQ", 8}}},
        {"GPM_TIERS",
         {{"DTNAIS_T", 8}, {"CP_T", 10}, {"TYPE_ENR", 30}, {"NUMTEL_T", 30}, {"DTNAIS_TXT_T", 8}}},
        {"GPM_TRANQUIL",
         {{"ID_TRANQUIL", 30}, {"DATE_OTV", 10}, {"DATE_DEB", 10}, {"DATE_FIN", 10}}},
        {"GPM_TROUVE",
         {{"DT_DECL_TR", 8},
          {"HR_DECL_TR", 4},
          {"CP_P_TR", 10},
          {"HR_REST_TR", 4},
          {"MODE_REST_TR", 30},
          {"DT_COURRIER_TR", 8},
          {"DT_DEC_TR", 8},
          {"HR_DEC_TR", 4},
          {"DT_PER_TR", 8},
          {"HR_PER_TR", 4},
          {"DEP_DELIVR_TR", 10}}},
        {"GPM_VEHICULE", {{"MARQUE", 30}, {"MODELE", 30}}},
        {"GPM_ZONEARRETE", {{"TYPE_ZONE", 1}, {"PARITE_RUE", 1}}},
        {"VQ_ELEMENTS", {{"TYPE", 2}}},
        {"VQ_HISTO_SITE", {{"DT_DEBUT", 8}}},
        {"VQ_JOURNAL", {{"DT_ACTION", 8}, {"HR_ACTION", 6}}},
        {"PAYS", {{"ACTUAL", 1}}},
        {"MJ_CONGE_SCOL", {{"ANNEE_CS", 15}, {"DTDEB_CS", 8}, {"DTFIN_CS", 8}}},
        {"MJ_DETAIL", {{"DTDEB_D", 8}, {"HRDEB_D", 4}, {"DTFIN_D", 8}, {"HRFIN_D", 4}}},
        {"VILLES",
         {{"ACTUAL", 1},
          {"NM_V", 100},
          {"NM_V_MIN", 100},
          {"CODE_DEP", 10},
          {"CODE_PTT", 10},
          {"ART_V", 10},
          {"CHA_V", 10}}},
    };
    return tables;
}

// Decides from the name alone how ConvertTextColumns53 trims a column: true takes SqlTrim, false a
// plain rtrim. The name is put in upper case and cut at its underscores. The first part may match
// by its start, the later parts are held to a narrower test. HR_DEB and M_DATE give true; ID_BS
// and PERIODE_HB give false.
bool holmira::HoldsDateOrTime(const QString& column) {
    const QStringList parts = column.toUpper().split(u'_');
    const QString& first = parts.first();
    // Matched by prefix because some names run on without an underscore: DTVOL, DTENR_HB, HRENR_HB
    // and DATEENREG_ARR all count as dates or times through their first part.
    for (const char* start : {"DT", "HR", "DATE", "HEURE"})
        if (first.startsWith(QLatin1String(start)))
            return true;
    // These two must be the whole first part, as in HE_DEB or HO_FIN2. As prefixes they would also
    // take in words that merely begin with the same two letters.
    if (first == QLatin1String("HE") || first == QLatin1String("HO"))
        return true;
    // Starts at 1, since the first part was tested above. M_DATE matches through DATE, C_DTNAISS
    // through the start DTNAIS. Another DT in a later part does not count, so a new column named
    // that way would get the plain rtrim.
    for (qsizetype i = 1; i < parts.size(); ++i)
        if (parts.at(i) == QLatin1String("DATE") || parts.at(i).startsWith(QLatin1String("DTNAIS")))
            return true;
    return false;
}

// Declared ahead because ConvertTextColumns53 needs both helpers, which are defined further down.
// ReplaceDepartByView53 uses the same two, so the DEPART view has one definition wherever it is
// made.
static bool isView(const TRunConnexion& run, const QString& name);
static TView departView();

// Converts the tables of TextColumns53 one after the other: keys that stand in the way are
// dropped, the types changed, the padding removed, the keys made again. A failed update counts as
// a warning (1) and the loop goes on with the next table. The result comes in by reference and is
// both updated and returned, as in the other parts of this step.
quint8 TMajHolmira::ConvertTextColumns53(quint8& result) {
    // PostgreSQL refuses a new type for a column that a view reads: the views over the tables
    // converted here (the departments' and the four shared ones) are dropped, then made again.
    QStringList views;
    // On the other engines the list of views stays empty, so both blocks after the loop are
    // skipped and their views are left untouched.
    if (Kind() == ado::tbPostGre) {
        for (const char* name : {"DEPART", "SITES", "DROITS", "V_JOURNAL", "UTILISATEUR"})
            if (isView(RunConnexion(), QLatin1String(name))) {
                // Only a name found as a view is dropped and noted. The test matters because the
                // same name may belong to a plain table or to nothing at all, and dropping it as a
                // view would then fail.
                Combine(result, DropView(QLatin1String(name), true));
                views << QLatin1String(name);
            }
        // The list of tables is refreshed after the drops, so that later existence tests do not
        // work from the state before them. The connection pointer may be null and is tested first.
        if (RunConnexion().Connexion)
            RunConnexion().Connexion->RefreshTables();
    }
    const QString passes = QStringLiteral("GPM_TRANQUIL_PASS");
    const QString passKey = QStringLiteral("FK_PASS_OTV");
    const QString xyLinks = QStringLiteral("GPM_OTV_XY");
    const QString xyKey = QStringLiteral("FK_OTV_XY_OBJ");
    // Within one table the order is fixed: foreign keys off, types changed, values trimmed, keys
    // on again. Engines commonly refuse to change the type of a column while a key refers to it,
    // and trimming a referenced key under a live constraint could be refused as well.
    for (const holmira::TTextColumns& t : holmira::TextColumns53()) {
        const QString table = QLatin1String(t.Table);
        // The passes refer to the holiday-watch key, whose type changes here.
        const bool tranquil = table == QLatin1String("GPM_TRANQUIL");
        // The location links refer to it as well (a text key of their own).
        const bool located = tranquil && ConstraintExists(xyLinks, xyKey);
        // This key is dropped if it is there and made again below in either case, so a database
        // that lacked it gets it here. The key of the location links is treated otherwise: see the
        // test on its existence above.
        if (tranquil)
            DropConstraintIfExists(passes, passKey);
        // The existence was read before this drop and is kept in the flag. Asking again after the
        // loop body's work would find no key and leave the links without one.
        if (located)
            DropConstraintIfExists(xyLinks, xyKey);
        // Four lists filled in step: position i of the columns and of the types describes the same
        // column, and the other two hold its assignment and its test for padding.
        QStringList columns;
        QStringList types;
        QStringList assignments;
        QStringList padded;
        for (const auto& [name, size] : t.Columns) {
            const QString column = QLatin1String(name);
            columns << column;
            types << TdbType::VarCharType(size);
            // Other texts lose only their trailing blanks, the padding of a fixed-length type.
            // Leading blanks in a key or a free text may be part of the value, so rtrim leaves
            // them. For ID_BS the expression is rtrim(ID_BS).
            const QString trimmed = holmira::HoldsDateOrTime(column)
                                        ? SqlTrim(column)
                                        : QStringLiteral("rtrim(") + column + u')';
            assignments << column + QStringLiteral(" = ") + trimmed;
            // A null value makes this comparison unknown, so a row whose listed columns are all
            // null or already trimmed is not selected. Nothing is lost by that, since trimming a
            // null gives null again.
            padded << column + QStringLiteral(" <> ") + trimmed;
        }
        // The copy keeps the values as they are: the update below removes the padding. Where
        // texts compare blank for blank, only the rows that hold some are written again.
        const bool exact = Kind() == ado::tbSQLite || Kind() == ado::tbPostGre;
        // All columns of the table go through in one call, which spares a separate change for each
        // one. It must come before the update: in a fixed-length column the engine would pad the
        // trimmed values again.
        Combine(result, ModifyColumnTypes(table, columns, types, false));
        // For GPM_VEHICULE on SQLite or PostgreSQL this becomes: update GPM_VEHICULE set MARQUE =
        // rtrim(MARQUE),MODELE = rtrim(MODELE) where MARQUE <> rtrim(MARQUE) or MODELE <>
        // rtrim(MODELE). On the other engines the where part is left out, because there a
        // comparison may treat padded and trimmed texts as equal and so miss the very rows to be
        // written.
        if (!ExecuteSql(QStringLiteral("update ") + table + QStringLiteral(" set ") +
                        assignments.join(u',') +
                        (exact ? QStringLiteral(" where ") + padded.join(QStringLiteral(" or "))
                               : QString())))
            Combine(result, 1);
        // Both ends of the key must have compatible types when it is made, so it waits until the
        // type of ID_TRANQUIL has changed. The outcome of the call is not combined into the
        // result.
        if (tranquil)
            AddForeignKey(passes, QStringLiteral("ID_TRANQUIL"), passKey,
                          QStringLiteral("GPM_TRANQUIL"), QStringLiteral("ID_TRANQUIL"));
        if (located)
            AddForeignKey(xyLinks, QStringLiteral("ID_OBJ"), xyKey, QStringLiteral("GPM_TRANQUIL"),
                          QStringLiteral("ID_TRANQUIL"));
    }
    // Made again only if it was dropped above. Otherwise DEPART is left to ReplaceDepartByView53,
    // which has already run in this step.
    if (views.contains(QLatin1String("DEPART")))
        Combine(result, CreateView(departView()));
    // True when at least one view other than DEPART was dropped. With DEPART alone the size is 1
    // and 1 > 1 fails; with SITES alone it is 1 > 0; with both it is 2 > 1. The shared views are
    // made by one call, so a single missing one is enough to need it.
    if (views.size() > (views.contains(QLatin1String("DEPART")) ? 1 : 0)) {
        SetSharedRightsUpdater(this);
        Combine(result, CreateAccessRightsViews());
    }
    return result;
}

namespace {

// The texts are UTF-8 literals with accents and are read with QString::fromUtf8. This file must
// stay saved as UTF-8, or the labels would be stored garbled and the lookups by text in
// LinkNatinfCodes would miss them.
struct TCodeText {
    const char* Code;
    const char* Text;
};
// A parent label and its children. Both levels are stored in GPM_LIB under the one type TNATINF; a
// child is told from its parent by the link to the parent's id.
struct TTheme {
    const char* Code;
    const char* Text;
    std::vector<TCodeText> Subs;
};
struct TCodeTextColour {
    const char* Code;
    const char* Text;
    int Colour; // -1: none
};
// A flat list of labels under one type. The order of the rows is kept, since each row's place
// becomes its position. Sys is handed on unchanged for every row of the type: 1 for the ANTAI
// lists and ANLMotif, 0 for the others here.
struct TLabelType {
    const char* Type;
    int Sys;
    std::vector<TCodeTextColour> Rows;
};

} // namespace

// Does nothing once the step has failed. It needs the columns that AddTablesAndColumns53 adds,
// above all the parent link of GPM_LIB, and must run before UpgradeNatinf53, which finds the
// labels made here by their type and text. The heading is the status row that gets the final hint.
quint8 TMajHolmira::AddLabels53(int heading, quint8& result) {
    if (result == 2)
        return result;
    // Each child code begins with its theme's code and an underscore, as ICC_DPC under ICC.
    // NatinfClassification53 names some of these themes and children by their exact text, so a
    // changed wording here must be changed there too, or the link quietly finds no label.
    static const std::vector<TTheme> themes = {
        {"AEAMD",
         "Armes, explosifs et autres moyens dangereux",
         {{"AEAMD_APDTA", "Acquisition, port, détention et transport d'armes"},
          {"AEAMD_DCCD", "Détention, commercialisation de chiens dangereux"},
          {"AEAMD_FCCAE", "Fabrication, commercialisation et cession d'armes et explosifs"}}},
        {"AOAJ",
         "Atteinte à l'ordre administratif et judiciaire",
         {{"AOAJ_OCVDAA",
           "Obstacle au controle / Violation de décisions ou d'actes administratifs"}}},
        {"ACV",
         "Atteinte au cadre de vie",
         {{"ACV_DOAVDI", "Dépôt d'ordure / Abandon de véhicule / Déjections irrégulières"},
          {"ACV_ILAAPA",
           "Infraction à la législation sur l'air et l'atmosphère / Pollution atmosphérique"},
          {"ACV_IRAPE", "Infraction aux règles de l'affichage, publicité, enseigne"},
          {"ACV_TBNS", "Tapage, bruit, nuisances sonores"}}},
        {"AA",
         "Atteinte aux animaux",
         {{"AA_ACMTA", "Acte de cruauté / Mauvais traitement à animal"},
          {"AA_ACAMTA", "Acte de cruauté envers les animaux, mauvais traitement à animal"},
          {"AA_EDVGCIA",
           "Elevage, dressage, vente, garde, circulation et identification des animaux"},
          {"AA_PSA", "Police sanitaire des animaux"},
          {"AA_PVPPPON", "Protection des végétaux : produits phytosanitaires ou "
                         "phytopharmaceutiques, organismes nuisibles"}}},
        {"ACI",
         "Atteinte corporelle involontaire",
         {{"ACI_MDAPS", "Mise en danger d'autrui / Provocation au suicide"}}},
        {"ICC",
         "Infraction à capacité de conduite",
         {{"ICC_DPC", "Défaut de permis de conduire"},
          {"ICC_DPAVTV", "Défaut de pièce administrative / Visite technique du véhicule"},
          {"ICC_EPN", "Emissons polluantes et nuisances (bruit, fumées)"},
          {"ICC_PDVTE", "Poids et dimensions des véhicules / Transports exceptionnels"},
          {"ICC_REAVFP",
           "Réglementation sur l'équipement et l'aménagement des véhicules / Fausse plaque"},
          {"ICC_REAVPI",
           "Réglementation sur l'équipement et l'aménagement des véhicules / plaques inscriptions"},
          {"ICC_VRDC", "Violation, restriction aux droits de conduire"}}},
        {"ILC",
         "Infraction à la législation sur la chasse",
         {{"ILC_ACPCTRCA",
           "Accès à la chasse : permis de chasser, territoire et réserves de chasse, assurance"},
          {"ILC_DLC", "Droit local de la chasse"},
          {"ILC_EPCMMTC", "Exercice et pratique de la chasse : modes, moyens, temps de chasse"},
          {"ILC_GPGPCGCTC", "Gestion et protection du gibier : plan de chasse et de gestion "
                            "cynégétique, transport et commerciali"}}},
        {"ILP",
         "Infraction à la législation sur la pêche",
         {{"ILP_PED", "Pêche en eau douce"},
          {"ILP_PEDMA", "Protection de l'eau douce et des milieux aquatiques : activités, "
                        "installations et usage des cours d'"}}},
        {"ILAR",
         "Infraction à la législation sur les activités réglementées",
         {{"ILAR_AIAR", "Autres infractions à activités réglementées"},
          {"ILAR_TP", "Télécommunication / Postes"}}},
        {"IRPT",
         "Infraction à la réglementation des professions de transports",
         {{"IRPT_ICTT", "Infraction aux conditions de travail dans les transports"},
          {"IRPT_IAT", "Infraction liée à activité de transporteur"}}},
        {"IRFTP",
         "Infraction à la réglementation ferroviaire, transport public",
         {{"IRFTP_IRSTP", "Infraction aux règles de sécurité, transport public"},
          {"IRFTP_PGT", "Police des gares et des trains"}}},
        {"ILMC", "Infraction à législation sur les mines et carrières", {{"ILMC_D", "Déchets"}}},
        {"IRAT",
         "Infraction à réglementation sur alcool, tabac",
         {{"IRAT_CIT", "Consommation irrégulière de tabac"},
          {"IRAT_ILDB", "Infraction à la législation sur les débits de boissons"},
          {"IRAT_PCPA", "Production, commercialisation ou publicité sur l'alcool"},
          {"IRAT_PCPT", "Production, commercialisation ou publicité sur le tabac"}}},
        {"IRPS",
         "Infraction à réglementation sur profession de santé",
         {{"IRPS_EIIPS", "Exercice illégal et irrégulier des professions de santé"}}},
        {"IDFPRENVC",
         "Infraction au droit des forêts, parcs, réserves, espaces naturels, végétaux, cultures",
         {{"IDFPRENVC_AAEANLARD", "Autres atteintes aux espaces : accès à la nature, littoral ou "
                                  "Antarctique, réparation des dommages e"},
          {"IDFPRENVC_F", "Forêts (infraction forestière relevant de l'article L.161-1 du code "
                          "forestier hors incendie)"},
          {"IDFPRENVC_IDFPRENVC", "Infraction au droit forestier, des parcs, réserves, espaces "
                                  "naturels, végétaux, cultures"},
          {"IDFPRENVC_PN", "Parcs nationaux"},
          {"IDFPRENVC_RN", "Réserves naturelles"}}},
        {"IRASV",
         "Infraction aux règles sur l'arrêt et le stationnement des véhicules",
         {{"IRASV_ASD", "Arrêt ou stationnement dangereux"},
          {"IRASV_ASG", "Arrêt ou stationnement gênant"},
          {"IRASV_ASI", "Arrêt ou stationnement interdit"},
          {"IRASV_AIAS", "Autres infractions sur l'arrêt et le stationnement"},
          {"IRASV_SA", "Stationnement abusif"},
          {"IRASV_SIZSDL", "Stationnement irrégulier en zone de stationnement à durée limitée"},
          {"IRASV_SIZSP", "Stationnement irrégulier en zone de stationnement payant"},
          {"IRASV_SIZSUA",
           "Stationnement irrégulier en zone de stationnement unilatéral alterné"}}},
        {"IMHA",
         "Infraction en matière d'hygiène alimentaire",
         {{"IMHA_NRRHDANA",
           "Non respect des règles d'hygiène des denrées alimentaires non animales"}}},
        {"IRC",
         "Infraction règles de conduite",
         {{"IRC_ADPBDIRC", "Atteinte au domaine public / Barrière de dégel / Interdictions et "
                           "restrictions de circulation"},
          {"IRC_AIRC", "Autres infractions à règles de conduite"},
          {"IRC_CAS", "Conduite avec alcool ou stupéfiants"},
          {"IRC_EUV", "Equipement des utilisateurs de véhicules (ceinture, casque, dispositif de "
                      "retenue pour enfant)"},
          {"IRC_RORV", "Refus d'obtempérer, refus de vérification"},
          {"IRC_UDESA",
           "Usage des dispositifs d'éclairage, de signalisation et des avertisseurs"}}},
        {"IRUV",
         "Infractions aux règles sur l'usage des voies",
         {{"IRUV_AIUV", "Autres infractions sur l'usage des voies"},
          {"IRUV_DCI", "Dépassements et croisements irréguliers"},
          {"IRUV_IV", "Infraction à la vitesse"},
          {"IRUV_IAVTA", "Infraction animaux et véhicules à traction animale"},
          {"IRUV_IRIP", "Infraction aux règles sur les intersections et priorités"},
          {"IRUV_IC", "Infraction cycles"},
          {"IRUV_IP", "Infraction piétons"},
          {"IRUV_MFS", "Méconnaissance des feux de signalisation"},
          {"IRUV_MSVC", "Méconnaissance des sens et voies de circulation"}}},
        {"IMC",
         "Infractions en matière de consommation",
         {{"IMC_DI", "Démarchage irrégulier"},
          {"IMC_PMIC", "Publicité mensongère, information du consommateur"}}},
    };
    // The same text may occur under several types: Vitesse is in both TSTAT_NATINF and
    // TCATEG_NATINF, which is why lookups give the type as well. Vitesse, Alcoolémie and Surcharge
    // are looked up word for word by the classification. The counts after the lists help to check
    // them when a row is added.
    static const std::vector<TLabelType> types = {
        {"TSTAT_NATINF",
         0,
         {{"ALC", "Alcool", -1},
          {"ANI", "Animaux", -1},
          {"AS", "Arrêt et stationnement", -1},
          {"AICR", "Autres infractions à la circulation routière", -1},
          {"CC", "Ceinture et casque", -1},
          {"CP", "Chasse et pêche", -1},
          {"CD", "Croisements et dépassements", -1},
          {"ES", "Eclairage et signalisation", -1},
          {"EN", "Espaces naturels", -1},
          {"EEUV", "Etat ou équipement des utilisateurs et des véhicules", -1},
          {"ID", "Infractions diverses", -1},
          {"NUI", "Nuisances", -1},
          {"PT", "Police des transports", -1},
          {"PPI", "Priorité de passage - Intersections", -1},
          {"RA", "Règles administratives", -1},
          {"RC", "Règles de conduite", -1},
          {"VIT", "Vitesse", -1}}}, // 17
        {"TCATEG_NATINF",
         0,
         {{"ALC", "Alcoolémie", 13458524},
          {"ANI", "Animaux", 12357519},
          {"ARM", "Armes", 13789470},
          {"AD", "Atteintes diverses", 8421504},
          {"BRU", "Bruit", 6591981},
          {"CP", "Chasse et pêche", 16416882},
          {"EN", "Espaces naturels", 2263842},
          {"NUI", "Nuisances", 772300},
          {"ROUT", "Route", 11584734},
          {"STA", "Stationnement", 4620980},
          {"SRCG", "Surcharge", 35723},
          {"VIT", "Vitesse", 16753920}}}, // 12
        {"ANTAI_TVOIE",
         1,
         {{"AU", "Autoroute", -1},
          {"AG", "Agglomération", -1},
          {"RE", "2 chaussées séparées", -1},
          {"RN", "Route grande circulation", -1},
          {"AR", "Autre Route", -1}}}, // 5
        {"NVOIE",
         0,
         {{"ACH", "Ancien chemin", -1},
          {"ALL", "Allée", -1},
          {"ANSE", "Anse", -1},
          {"ARC", "Arcade(s)", -1},
          {"ART", "Ancienne route(s)", -1},
          {"AV", "Avenue", -1},
          {"BCH", "Bas chemin", -1},
          {"BD", "Boulevard", -1},
          {"BER", "Berge(s)", -1},
          {"BOI", "Bois", -1},
          {"BRG", "Bourg", -1},
          {"BSTD", "Bastide", -1},
          {"BUT", "Butte", -1},
          {"CAR", "Carrefour", -1},
          {"CARR", "Carré", -1},
          {"CAU", "Carreau", -1},
          {"CCAL", "Centre commercial", -1},
          {"CHEM", "Chemin(s)", -1},
          {"CHS", "Chaussée(s)", -1},
          {"CITE", "Cîte(s)", -1},
          {"CLOS", "Clos", -1},
          {"COR", "Corniche", -1},
          {"COTE", "Côte(au)", -1},
          {"COTT", "Cottage(s)", -1},
          {"COUR", "Cour", -1},
          {"COUT", "Court", -1},
          {"CRS", "Cours", -1},
          {"CTRE", "Centre", -1},
          {"DOM", "Domaine(s)", -1},
          {"ESP", "Esplanade", -1},
          {"ESPA", "Espace", -1},
          {"FG", "Faubourg", -1},
          {"GAL", "Galerie(s)", -1},
          {"HAM", "Hameau(x)", -1},
          {"IMM", "Immeuble(s)", -1},
          {"IMP", "Impasse", -1},
          {"JARD", "Jardin(s)", -1},
          {"LD", "Lieu-dit", -1},
          {"LOT", "Lotissement", -1},
          {"MAIL", "Mail", -1},
          {"NTE", "Nouvelle route", -1},
          {"PARC", "Parc(s)", -1},
          {"PAS", "Passage", -1},
          {"PASS", "Passe", -1},
          {"PL", "Place", -1},
          {"PROM", "Promenade", -1},
          {"PRV", "Parvis", -1},
          {"QUA", "Quartier", -1},
          {"QUAI", "Quai", -1},
          {"RES", "Résidence", -1},
          {"RLE", "Ruelle", -1},
          {"ROC", "Roc(ade)", -1},
          {"RPT", "Rond-point", -1},
          {"RTE", "Route", -1},
          {"RUE", "Rue", -1},
          {"SEN", "Sente(ier)(s)", -1},
          {"SENE", "Sente", -1},
          {"SENT", "Sentier", -1},
          {"SQ", "Square", -1},
          {"TRA", "Traverse", -1},
          {"TRT", "Tertre(s)", -1},
          {"TSSE", "Terrasse(s)", -1},
          {"VEN", "Venelle(s)", -1},
          {"VILLA", "Villa", -1},
          {"VILA", "Villa", -1},
          {"VLGE", "Village", -1},
          {"VOIE", "Voie", -1},
          {"ZA", "Zone artisanale", -1},
          {"ZAC", "Zone d'aménagement concerté", -1},
          {"ZAD", "Zone d'aménagement différé", -1},
          {"ZI", "Zone industrielle", -1},
          {"ZONE", "Zone d'activité", -1},
          {"ZUP", "Zone à urbaniser en priorité", -1}}}, // 73
        {"ANTAI_NATURE_PI",
         1,
         {{"CNI", "Carte Nationale d'identité", -1},
          {"PCO", "Permis de conduire", -1},
          {"PAS", "Passeport", -1},
          {"SEJ", "Carte de séjour", -1},
          {"SANS", "Pas de pièce", -1}}}, // 5
        {"ARR_IMPACT",
         0,
         {{"FERM2", "Circulation interdite dans les 2 sens", -1},
          {"FERM1", "Circulation interdite dans un sens", -1},
          {"STATINT", "Stationnement interdit", -1}}}, // 3
        {"ANTAI_AGT_FNC",
         1,
         {{"APJ", "APJ", -1}, {"OPJ", "OPJ", -1}, {"APJA", "APJA", -1}, {"ASVP", "ASVP", -1}}}, // 4
        {"ANTAI_SNE_MOTIF",
         1,
         {{"01", "Annulation sur erreur matérielle", -1},
          {"02", "Classement - défaut de base légale.", -1},
          {"03", "Classement – opportunité.", -1},
          {"04", "Renvoi TP - attitude du contrevenant.", -1},
          {"05", "Renvoi TP - multiplicité des infractions.", -1},
          {"06", "Renvoi TP - dangerosité particulière de l'infraction.", -1},
          {"07", "Renvoi TP.", -1},
          {"08", "Classement - infraction déjà intégrée", -1},
          {"00", "Autre", -1}}}, // 9
        {"ANLMotif",
         1,
         {{"01", "Erreur de rédaction", -1},
          {"02", "Doublon lors de la saisie", -1},
          {"03", "Fait annulé", -1}}}, // 3
    };
    // Padded types and codes would not be found again below.
    if (!ExecuteSql(QStringLiteral("update gpm_lib set type_lib = ") + SqlTrim("type_lib") +
                    QStringLiteral(", code_lib = ") + SqlTrim("code_lib")))
        Combine(result, 1);
    // Themes and sub-themes share this type. LinkNatinfCodes therefore also asks for the parent's
    // text when it looks for a sub-theme.
    const QString natinf = QStringLiteral("TNATINF");
    int position = 0;
    // Positions are counted up before use and start at 1. The sub-themes begin again at 1 within
    // each theme: AOAJ is theme 2 and its only child AOAJ_OCVDAA is at position 1.
    for (const TTheme& theme : themes) {
        int id = -1;
        Combine(result, AddOrUpdateLabelWithId(natinf, QString::fromUtf8(theme.Code),
                                               QString::fromUtf8(theme.Text), ++position, 1, 0,
                                               QVariant(), QVariant(), id));
        // A child needs the id of its parent. If the call gave none, or the result is an error,
        // the children are skipped and the loop goes to the next theme, so no child is stored
        // without a parent.
        if (result == 2 || id <= 0)
            continue;
        int sub = 0;
        for (const TCodeText& s : theme.Subs)
            Combine(result, AddOrUpdateChildLabel(id, natinf, QString::fromUtf8(s.Code),
                                                  QString::fromUtf8(s.Text), ++sub, 1, 0,
                                                  QVariant(), QVariant(), 0));
    }
    for (const TLabelType& type : types) {
        int pos = 0;
        for (const TCodeTextColour& r : type.Rows) {
            int id = -1;
            // The call requires a variable for the id, but nothing hangs under these labels and
            // the value is dropped. A colour of -1 becomes an empty QVariant, so that no colour is
            // passed rather than the number -1.
            Combine(result, AddOrUpdateLabelWithId(
                                QString::fromUtf8(type.Type), QString::fromUtf8(r.Code),
                                QString::fromUtf8(r.Text), ++pos, 1, type.Sys,
                                r.Colour < 0 ? QVariant() : QVariant(r.Colour), QVariant(), id));
        }
    }
    int group = -1;
    Combine(result, SaveEquipmentGroup(QStringLiteral("Appareil de verbalisation"), group));
    // The families hang under the group's id, so they are added only when the group was found or
    // made. The id starts at -1, which keeps a failed call from passing for a group.
    if (result != 2 && group > 0)
        for (const char* family : {"PDA", "Tablette PC", "IHM interactive", "Smartphone", "Autre"})
            Combine(result, SaveEquipmentFamily(group, QString::fromUtf8(family)));
    // The label is removed by its code, whatever its type. This relies on the trimming at the
    // start of the method: on an engine that compares blank for blank, a padded code would not be
    // matched. Finding no such row is no error.
    if (!Execute(QStringLiteral("DELETE FROM GPM_LIB WHERE CODE_LIB = :pParam0"),
                 {QStringLiteral("TypAnlMC")}))
        Combine(result, 1);
    // Only an error (2) brings the hint to the heading row. Warnings (1) from the single calls
    // pass into the result without it.
    if (result == 2)
        LogErrorWithHint(heading, QStringLiteral("Erreur lors de l'ajout de libellés et/ou de "
                                                 "familles d'équipements."));
    return result;
}

// Finds one label by type, text and, if given, parent text, then writes its id into a class column
// of GPM_NATINF. A label that is not found leaves the table alone and the result at 0; only a
// failed update gives 2. The column name goes into the statement as it stands, so it must be a
// constant of the program. Each call adds a status row of its own.
quint8 TMajHolmira::LinkNatinfCodes(const QString& type, const QString& parent,
                                    const QString& codes, const QString& column,
                                    const QString& label) {
    const int row =
        AddStatusRow(QStringLiteral(" Liaison codes NATINF avec catégorie statistique : ") + label);
    quint8 result = 0;
    int id = 0;
    {
        // The inner block ends the query's life before the update below is executed. Its own error
        // display is switched off, and a failed lookup is handled like a missing label: the id
        // stays 0.
        TRequete q(RunConnexion());
        q.ShowErrors = false;
        if (parent.isEmpty()) {
            // Without a parent, type and text alone must single out the label, as they do for the
            // flat lists of AddLabels53. The two forms after this one ask the same question, once
            // with the join in the where clause for Oracle and once as an inner join.
            q.SetSql(QStringLiteral("SELECT L1.ID_LIB FROM GPM_LIB L1 WHERE L1.TYPE_LIB = "
                                    ":pCategoryType AND L1.LIB = :pCategoryLib"));
        } else if (Kind() == ado::tbOracle) {
            q.SetSql(QStringLiteral("SELECT L1.ID_LIB FROM GPM_LIB L1, GPM_LIB L2 WHERE "
                                    "L1.ID_PRT_LIB = L2.ID_LIB AND L1.TYPE_LIB = :pCategoryType "
                                    "AND L1.LIB = :pCategoryLib AND L2.LIB = :pCategoryParentLib"));
        } else {
            q.SetSql(QStringLiteral("SELECT L1.ID_LIB FROM GPM_LIB L1 INNER JOIN GPM_LIB L2 ON "
                                    "L1.ID_PRT_LIB = L2.ID_LIB WHERE L1.TYPE_LIB = :pCategoryType "
                                    "AND L1.LIB = :pCategoryLib AND L2.LIB = :pCategoryParentLib"));
        }
        q.SetParam(QStringLiteral("pCategoryType"), type);
        q.SetParam(QStringLiteral("pCategoryLib"), label);
        // Bound only when the statement holds this parameter. The form without a parent has no
        // such name to bind.
        if (!parent.isEmpty())
            q.SetParam(QStringLiteral("pCategoryParentLib"), parent);
        StatementGuard guard(RunConnexion());
        const bool ok = q.ExecuteShowErrors(false);
        guard.Done(ok);
        // Only the first row counts; a second label with the same texts would be ignored. The
        // number is read as a double because a numeric column may not arrive as an integer type,
        // and then cut to an int.
        if (ok && !q.Eof())
            id = int(q.FieldValueAt(0).toDouble());
    }
    // Only digits and commas reach the statement: the codes are the step's own data.
    static const QRegularExpression list(QStringLiteral("^[0-9]+(,[0-9]+)*$"));
    // A list such as "13322,25434" passes, while "13322," or "13322, 25434" does not, because of
    // the trailing comma or the blank. A list that does not pass changes nothing and leaves the
    // result at 0, so a new entry must be written without blanks.
    if (id > 0 && (codes.isEmpty() || list.match(codes).hasMatch())) {
        // With codes the statement reads UPDATE GPM_NATINF SET ID_TCATEG_NATINF = :pParam0 WHERE
        // NATINF IN (13322,25434) and overwrites a class already set. With an empty list it fills
        // only rows whose column is still null, so such a catch-all entry has to come after those
        // with codes for the same column.
        const QString sql =
            codes.isEmpty()
                ? QStringLiteral("UPDATE GPM_NATINF SET ") + column +
                      QStringLiteral(" = :pParam0 WHERE ") + column + QStringLiteral(" IS NULL")
                : QStringLiteral("UPDATE GPM_NATINF SET ") + column +
                      QStringLiteral(" = :pParam0 WHERE NATINF IN (") + codes + u')';
        if (!Execute(sql, {id})) {
            AddErrorDetails(row);
            result = 2;
        }
    }
    SetRowResult(row, result);
    return result;
}

} // namespace dbupgrade

namespace dbupgrade {

namespace {


} // namespace

// Brings the schema to the state the later parts count on: first two new tables, then new columns
// with their keys and indexes. Throughout, a column is added before the key or index that uses it.
// The helpers below only shorten the calls; all but the key helper feed the result.
quint8 TMajHolmira::AddTablesAndColumns53(quint8& result) {
    auto fk = [&](const char* table, const char* column, const char* name, const char* refTable,
                  const char* refColumn) {
        // A key that cannot be made leaves its own warning row and the result as it was.
        AddForeignKey(QLatin1String(table), QLatin1String(column), QLatin1String(name),
                      QLatin1String(refTable), QLatin1String(refColumn));
    };
    // Shorthand for a column that holds the id of a label: the key goes to GPM_LIB.ID_LIB,
    // whatever type of label the column is meant for. The constraint does not check the type.
    auto label = [&](const char* table, const char* column, const char* name) {
        fk(table, column, name, "GPM_LIB", "ID_LIB");
    };
    auto index = [&](const char* name, const char* table, const char* column) {
        Combine(result,
                CreateIndex(QLatin1String(name), QLatin1String(table), QLatin1String(column)));
    };
    auto add = [&](const char* table, const char* column, const QString& type) {
        Combine(result, AddColumn(QLatin1String(table), QLatin1String(column), type));
    };
    auto type = [&](const char* table, const char* column, const QString& t) {
        Combine(result, ModifyColumnType(QLatin1String(table), QLatin1String(column), t));
    };
    // The two new tables are tried only while no error is recorded. Each is made only if it is
    // missing, so the step can run again over a database that already has them.
    if (result != 2) {
        const QString report = QStringLiteral("GPM_ACTVT_REPORT");
        // The primary key and the indexes are made with the table, inside this test. A table found
        // in place is left as it is, including any index it may lack.
        if (!TableExists(report)) {
            {
                TTable t(report);
                t.AddColumnConstraint(QStringLiteral("ACTR_ID"), NumberType(10),
                                      QStringLiteral(" NOT NULL"));
                t.AddColumn(QStringLiteral("ACTR_DATE"), VarCharType(14));
                t.AddColumn(QStringLiteral("ACTR_CLSID"), TdbType::IntegerType());
                t.AddColumn(QStringLiteral("ACTR_CONT_TYPE"), TdbType::IntegerType());
                t.AddColumn(QStringLiteral("ACTR_DESC"), VarCharType(255));
                t.AddColumn(QStringLiteral("ACTR_CONTENT"), TdbType::ClobType());
                t.AddColumn(QStringLiteral("ACTR_STATUS"), TdbType::IntegerType());
                t.SetStorage(QStringLiteral("50M"), QStringLiteral("10M"), QStringLiteral("0"));
                Combine(result, CreateTable(t));
            }
            Combine(result, AddPrimaryKey(report, QStringLiteral("ACTR_ID"),
                                          QStringLiteral("PK_ACTVT_REPORT")));
            index("IDX_ACTVT_RPT_DATE", "GPM_ACTVT_REPORT", "ACTR_DATE");
            index("IDX_ACTVT_RPT_CLSID", "GPM_ACTVT_REPORT", "ACTR_CLSID");
            index("IDX_ACTVT_RPT_CTNT_TYPE", "GPM_ACTVT_REPORT", "ACTR_CONT_TYPE");
            index("IDX_ACTVT_RPT_STATUS", "GPM_ACTVT_REPORT", "ACTR_STATUS");
        }
        const QString fvv = QStringLiteral("GPM_FVV");
        // The result is tested again because making the table above may have failed in the
        // meantime.
        if (result != 2 && !TableExists(fvv)) {
            TTable t(fvv);
            t.AddColumnConstraint(QStringLiteral("HASH_IMMAT_FVV"), VarCharType(20),
                                  QStringLiteral(" NOT NULL"));
            t.AddColumn(QStringLiteral("DT_CREATE_FVV"), NumberType(10));
            t.SetStorage(QStringLiteral("40M"), QStringLiteral("10M"), QStringLiteral("0"));
            Combine(result, CreateTable(t));
        }
        // Only a table without it gets the key (a rerun would otherwise warn).
        if (!ConstraintExists(fvv, QStringLiteral("PK_FVV")))
            Combine(result,
                    AddPrimaryKey(fvv, QStringLiteral("HASH_IMMAT_FVV"), QStringLiteral("PK_FVV")));
    }
    SetProgress(40);
    {
        TTableExtension ext(*this, QStringLiteral("GPM"), QStringLiteral("GPM"),
                            QStringLiteral("TA"));
        Combine(result, CreateTableExtension(ext));
    }
    SetProgress(45);
    // The parent of a label is another row of the same table, so the key made below refers back to
    // GPM_LIB itself. AddLabels53 stores the sub-themes through this link, and LinkNatinfCodes
    // joins on it.
    add("GPM_LIB", "ID_PRT_LIB", NumberType(10));
    type("GPM_LIB", "TYPE_LIB", VarCharType(30));
    add("GPM_LIB", "HCODE_LIB", NumberType(8));
    label("GPM_LIB", "ID_PRT_LIB", "FK_PRT_LIB");
    index("IDX_LIB_PARENT", "GPM_LIB", "ID_PRT_LIB");
    // These three columns are the ones NatinfClassification53 names in its entries.
    // LinkNatinfCodes writes label ids into them, so they must exist before UpgradeNatinf53 runs.
    add("GPM_NATINF", "ID_TNATINF", NumberType(10));
    add("GPM_NATINF", "ID_TSTAT_NATINF", NumberType(10));
    add("GPM_NATINF", "ID_TCATEG_NATINF", NumberType(10));
    label("GPM_NATINF", "ID_TNATINF", "FK_NATINF_TNATINF");
    label("GPM_NATINF", "ID_TSTAT_NATINF", "FK_NATINF_STAT");
    label("GPM_NATINF", "ID_TCATEG_NATINF", "FK_NATINF_CATEG");
    index("IDX_NATINF_TNATINF", "GPM_NATINF", "ID_TNATINF");
    index("IDX_NATINF_STAT", "GPM_NATINF", "ID_TSTAT_NATINF");
    index("IDX_NATINF_CATEG", "GPM_NATINF", "ID_TCATEG_NATINF");
    add("GPM_RUE", "TVOIE_U", NumberType(10));
    add("GPM_RUE", "NVOIE_U", NumberType(10));
    label("GPM_RUE", "TVOIE_U", "FK_RUE_TVOIE");
    label("GPM_RUE", "NVOIE_U", "FK_RUE_NVOIE");
    // New columns of GPM_TA, gathered in one list so that all are there before the keys and the
    // index below refer to some of them. The columns that take an id are NumberType(10), like the
    // other id columns added in this method.
    const std::vector<std::pair<const char*, QString>> fines = {
        {"TA_PMM", NumberType(1)},         {"TVOIE_RUE", NumberType(10)},
        {"NVOIE_RUE", NumberType(10)},     {"COMPLNM_RUE", VarCharType(255)},
        {"ARROND_RUE", VarCharType(30)},   {"DEPART_RUE", VarCharType(3)},
        {"ZONE_STATNMT", VarCharType(50)}, {"NAT_PREC", VarCharType(255)},
        {"C_RECON_INF", NumberType(1)},    {"DMD_ENLEV", NumberType(1)},
        {"FIC_IMMO", NumberType(1)},       {"ARR_ID", NumberType(10)},
        {"NATURE_PI", NumberType(10)},     {"ID_EQT_INF", NumberType(10)},
        {"ID_EQT_OP", NumberType(10)},     {"ID_AGENT_OP", NumberType(10)},
        {"MAT_AGENT_OP", NumberType(8)},   {"SNE_DATE", VarCharType(8)},
        {"SNE_TIME", VarCharType(4)},      {"SNE_AGT_ID", NumberType(10)},
        {"SNE_AGT_MAT", NumberType(8)},    {"SNE_MOTIF_CODE", NumberType(10)},
        {"SNE_OBS", TdbType::ClobType()},  {"CNT_SND_LOT", VarCharType(20)},
        {"CNT_SND_REF", VarCharType(60)},  {"CNT_SND_DATE", VarCharType(14)},
        {"CNT_TRT_DATE", VarCharType(14)}, {"CNT_STATUS", NumberType(1)}};
    for (const auto& [column, t] : fines)
        add("GPM_TA", column, t);
    label("GPM_TA", "TVOIE_RUE", "FK_TA_TVOIE_RUE");
    label("GPM_TA", "NVOIE_RUE", "FK_TA_NVOIE_RUE");
    // The keys from here on do not all lead to labels: orders, equipment and staff have tables of
    // their own, while NATURE_PI and SNE_MOTIF_CODE point to GPM_LIB.
    fk("GPM_TA", "ARR_ID", "FK_TA_ARR_ID", "GPM_ARRETE", "ID_ARR");
    label("GPM_TA", "NATURE_PI", "FK_TA_NATURE_PI");
    fk("GPM_TA", "ID_EQT_INF", "FK_TA_EQT_INF", "GPM_EQUIPEMENT", "ID_EQT");
    fk("GPM_TA", "ID_EQT_OP", "FK_TA_EQT_OP", "GPM_EQUIPEMENT", "ID_EQT");
    fk("GPM_TA", "ID_AGENT_OP", "FK_TA_AGENT_OP", "GPM_PERS", "ID_PERS");
    label("GPM_TA", "SNE_MOTIF_CODE", "FK_TA_SNE_MOTIF_CODE");
    index("IDX_TA_ARR_ID", "GPM_TA", "ARR_ID");
    add("GPM_ARRETE", "NOT_PMM_ARR", NumberType(1));
    add("GPM_ARRETE", "IMPACT_ID_ARR", NumberType(10));
    add("GPM_ARRETE", "TYPE_ARR", NumberType(2));
    add("GPM_ARRETE", "SYS_STATUS_ARR", NumberType(2));
    add("GPM_ZONEARRETE", "IMPACT_ID_ZARR", NumberType(10));
    label("GPM_ARRETE", "IMPACT_ID_ARR", "FK_ARR_IMPACT");
    label("GPM_ZONEARRETE", "IMPACT_ID_ZARR", "FK_ZARR_IMPACT");
    index("IDX_ARRETE_IMPACT", "GPM_ARRETE", "IMPACT_ID_ARR");
    index("IDX_ARRZONE_IMPACT", "GPM_ZONEARRETE", "IMPACT_ID_ZARR");
    add("GPM_MAINC", "MC_PMM", NumberType(1));
    add("GPM_MAINC", "PMM_STATUS", NumberType(2));
    add("GPM_MAINC", "PMM_SND_REF", VarCharType(60));
    index("IDX_MAINC_SND_REF", "GPM_MAINC", "PMM_SND_REF");
    add("GPM_FOURAUTO", "FV_PMM", NumberType(1));
    add("GPM_FOURAUTO", "PMM_STATUS", NumberType(2));
    add("GPM_FOURAUTO", "PMM_SND_REF", VarCharType(60));
    index("IDX_FV_SND_REF", "GPM_FOURAUTO", "PMM_SND_REF");
    // Statuses 0 and below are no label: cleared so that the key can be made.
    for (const char* word : {"MC", "PV"}) {
        // The word is set into both names: MC gives table GPM_MC_VEH and key FK_MC_VEH_STATUS, PV
        // gives GPM_PV_VEH and FK_PV_VEH_STATUS.
        const QString table = QStringLiteral("GPM_%1_VEH").arg(QLatin1String(word));
        if (!ExecuteSql(QStringLiteral("update ") + table +
                        QStringLiteral(" set VEH_STATUS = null where VEH_STATUS <= 0")))
            Combine(result, 1);
        AddForeignKey(table, QStringLiteral("VEH_STATUS"),
                      QStringLiteral("FK_%1_VEH_STATUS").arg(QLatin1String(word)),
                      QStringLiteral("GPM_LIB"), QStringLiteral("ID_LIB"));
    }
    add("GPM_PERS", "FNC_ANTAI", NumberType(10));
    label("GPM_PERS", "FNC_ANTAI", "FK_PERS_FNC_ANTAI");
    add("GPM_EQUIPEMENT", "REF_EXT_EQT", VarCharType(50));
    add("GPM_EQUIPEMENT", "DT_NXT_CTRL_EQT", VarCharType(8));
    type("GPM_PERS", "RADIO", VarCharType(50));
    add("GPM_PHOTO", "STORAGEMODE_P", NumberType(1));
    type("GPM_MODELEMIS", "SEC_MOD", NumberType(10));
    // Both site keys are dropped if present and made again under the same names, this time surely
    // towards VQ_SITE. Without the drop, an existing key of that name would make the new one fail
    // and an old target would remain.
    Combine(result, DropConstraintIfExists(QStringLiteral("GPM_TROUVE"),
                                           QStringLiteral("FK_TROUVE_SITE_INIT")));
    Combine(result, DropConstraintIfExists(QStringLiteral("GPM_TROUVE"),
                                           QStringLiteral("FK_TROUVE_SITE_ACTUAL")));
    // After an error the keys are not made again, so a failed step may leave GPM_TROUVE without
    // them.
    if (result != 2) {
        fk("GPM_TROUVE", "ID_SITE_DEPOT_INIT_TR", "FK_TROUVE_SITE_INIT", "VQ_SITE", "ID_SITE");
        fk("GPM_TROUVE", "ID_SITE_ACTUAL_TR", "FK_TROUVE_SITE_ACTUAL", "VQ_SITE", "ID_SITE");
    }
    SetProgress(50);
    return result;
}

} // namespace dbupgrade

namespace dbupgrade {

// Moves the rights whose codes begin with MJ_ to their new codes, gives them to the GPM_ADMIN
// groups and removes the groups named in the same way. The caption column is widened first,
// because the prefix put before every caption adds 11 characters.
quint8 TMajHolmira::ConvertSchedulingRights53(int heading, quint8& result) {
    Combine(result, ModifyColumnType(QStringLiteral("ELEMENTS"), QStringLiteral("DES_NI"),
                                     TdbType::VarCharType(100)));
    // The scheduling codes in their own letter case only, on every engine.
    auto mine = [this](const QString& column) {
        return CaseSensitiveLike(column + QStringLiteral(" like 'MJ_%'"), column,
                                 QStringLiteral("MJ_%"));
    };
    QStringList kept;
    {
        TRequete q(RunConnexion());
        q.ShowErrors = false;
        q.SetSql(QStringLiteral("SELECT APPLI_NI FROM ELEMENTS WHERE ") +
                 mine(QStringLiteral("APPLI_NI")) + u' ');
        StatementGuard guard(RunConnexion());
        const bool ok = q.ExecuteShowErrors(false);
        guard.Done(ok);
        if (!ok) {
            result = 2;
        } else {
            // All codes are read into a list and the query is closed before the first update. The
            // updates change the very column the query selects on, so running them while it is
            // open could disturb the reading. Padding is cut from each code before it is compared
            // or renamed.
            QStringList codes;
            for (; !q.Eof(); q.Next())
                codes << q.FieldValueAt(0).toString().trimmed();
            q.Close();
            const QString update =
                QStringLiteral("UPDATE ELEMENTS SET APPLI_NI = :pParam0, "
                               "DES_NI = ") +
                SqlConcat(QStringLiteral("'Cendrial - '"), QStringLiteral("DES_NI")) +
                QStringLiteral(" WHERE APPLI_NI = :pParam1");
            for (const QString& code : codes) {
                // These two rights get no new code. AddDashboardRights53 deletes them later in the
                // step, together with the application they belong to.
                if (code == QLatin1String("MJ_0102") || code == QLatin1String("MJ_0103"))
                    continue;
                QString renamed = code;
                const int at = renamed.indexOf(QLatin1String("MJ_0"));
                // Four characters are replaced by five: MJ_0204 loses MJ_0 and becomes GPM_2204. A
                // code without MJ_0, such as MJ_1001, keeps its name but still gets the new
                // caption and goes into the list of rights to hand out.
                if (at >= 0)
                    renamed.replace(at, 4, QStringLiteral("GPM_2"));
                // The first failure stops the loop, so the codes after it keep their old names.
                // The list holds only those renamed before it.
                if (!Execute(update, {renamed, code})) {
                    result = 2;
                    AddRowDetail(heading, QStringLiteral("Erreur lors de l'exécution de la "
                                                         "requête."));
                    break;
                }
                kept << renamed;
            }
        }
    }
    // The list carries the new codes, which are now the ones in ELEMENTS; the old ones would no
    // longer be found there.
    Combine(result, AddRightsToOwnGroups(QStringLiteral("GPM_ADMIN"), kept));
    if (!ExecuteSql(QStringLiteral("DELETE FROM GROUPES WHERE ") + mine(QStringLiteral("GR_GR")) +
                    u' '))
        Combine(result, 1);
    return result;
}

// Whether the object of that name (a constant of the step) is a view on the connected kind.
static bool isView(const TRunConnexion& run, const QString& name) {
    QString sql;
    // Each engine keeps its views in another catalogue. The name is compared in upper case on both
    // sides, except on Oracle, where unquoted names are stored in upper case already and only the
    // value needs it.
    switch (TMaj::Kind(run)) {
    case ado::tbSQLite:
        sql = QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'view' AND "
                             "upper(name) = :pParam0");
        break;
    case ado::tbOracle:
        sql = QStringLiteral("SELECT count(*) FROM USER_VIEWS WHERE VIEW_NAME = :pParam0");
        break;
    case ado::tbPostGre:
        sql = QStringLiteral("SELECT count(*) FROM pg_views WHERE upper(viewname) = :pParam0");
        break;
    default:
        sql = QStringLiteral("SELECT count(*) FROM INFORMATION_SCHEMA.VIEWS WHERE "
                             "upper(TABLE_NAME) = :pParam0");
        break;
    }
    TRequete q(run);
    q.ShowErrors = false;
    // Catalogue names are not the product's tables: the statement goes unqualified, and the
    // name is the step's own constant.
    q.SetSqlRaw(sql.replace(QStringLiteral(":pParam0"), u'\'' + name.toUpper() + u'\''));
    StatementGuard guard(q);
    const bool ok = q.ExecuteShowErrors(false);
    guard.Done(ok);
    // A query that fails gives false, the same answer as for a table or a missing object.
    // ReplaceDepartByView53 then takes the object for a table and drops it as one.
    return ok && !q.Eof() && q.FieldValueAt(0).toInt() > 0;
}

// DEPART shows six columns of GPM_DEPART. Five of them, all but CL_P, are converted by
// ConvertTextColumns53, which is why PostgreSQL makes it drop the view first.
static TView departView() {
    TView view(QStringLiteral("DEPART"));
    // These names and the select list below must stay in the same order and number, since a view
    // matches them by position.
    view.AddColumns({QStringLiteral("CL_P"), QStringLiteral("CD_INS_P"), QStringLiteral("ACTUAL"),
                     QStringLiteral("NM_P"), QStringLiteral("NM_P_MIN"), QStringLiteral("CHA_P")});
    view.SetSelect(QStringLiteral("SELECT CL_P, CD_INS_P, ACTUAL, NM_P, NM_P_MIN, CHA_P FROM "
                                  "GPM_DEPART"));
    return view;
}

// Lets DEPART read from GPM_DEPART instead of holding rows of its own. The rows of an old DEPART
// table are not copied, they go with the table. It may be run again: a view already there is
// dropped and made anew.
quint8 TMajHolmira::ReplaceDepartByView53(quint8& result) {
    const QString depart = QStringLiteral("DEPART");
    // The old table goes; a view left by an earlier run is dropped as a view.
    if (TableExists(depart))
        Combine(result,
                isView(RunConnexion(), depart) ? DropView(depart, true) : DropTable(depart));
    // If the drop failed, the name is still taken and the view could not be made, so the method
    // stops here.
    if (result == 2)
        return result;
    if (RunConnexion().Connexion)
        RunConnexion().Connexion->RefreshTables();
    Combine(result, CreateView(departView()));
    Wait(5, QStringLiteral("Initialisation de la vue DEPART"));
    return result;
}

// Adds the dashboard entry to the menu and then writes each desk profile, its content built by
// ProfileContent. Both calls add or update, so a second run changes the same entries. Application
// is dereferenced at once and must be set by then.
quint8 TMajHolmira::UpdateDesk53(quint8& result) {
    TMajMainMenu desk(*Application);
    Combine(result, desk.AddOrUpdateItem(141, QStringLiteral("&Tableau de bord"),
                                         QStringLiteral("CARPANEL")));
    for (const holmira::TDeskProfile& p : holmira::DeskProfiles53())
        Combine(result,
                desk.AddOrUpdateProfile(p.Id, QString::fromUtf8(p.Caption),
                                        QStringLiteral("QUORVEL"), 1, holmira::ProfileContent(p)));
    return result;
}

// Adds the dashboard rights, gives them to the administrators' groups and then clears away what is
// left of the MJ application. It runs after ConvertSchedulingRights53, which has by then moved the
// other MJ rights to new codes.
quint8 TMajHolmira::AddDashboardRights53(quint8& result) {
    // Each row holds code, caption and description, in that order. The code is plain ASCII and
    // read as Latin-1; the other two have accents and are read as UTF-8.
    static const char* const rights[][3] = {
        {"0708", "Timbres Amendes - Consulter tous les TA - GVe",
         "Etend la recherche et la consultation à tous les TA électroniques (GVe)"},
        {"0709", "Timbres Amendes - Accès au tableau de bord",
         "Permet la consultation des indicateurs statistiques concernant les timbres amendes"},
        {"0710", "Main courante - Accès au tableau de bord",
         "Permet la consultation des indicateurs statistiques concernant les mains courantes"},
        {"0711", "Fourrière - Accès au tableau de bord",
         "Permet la consultation des indicateurs statistiques concernant les fourrières "
         "véhicules"},
        {"0712", "Opérations T.V. - Accès au Tableau de bord",
         "Permet la consultation des indicateurs statistiques concernant les opérations "
         "tranquillités vacances"},
        {"0713", "Procès verbaux - Accès au tableau de bord",
         "Permet la consultation des indicateurs statistiques concernant les PV/Rapports"}};
    // An id below 1 means that the application was not found. That is a warning only: its rights
    // are left out, but the changes after this block are still made.
    const int app = GetApplicationId(QStringLiteral("GPM"));
    if (app < 1) {
        Combine(result, 1);
    } else {
        // Two passes over the same list: all the rights are made first and given to the group
        // afterwards, so no group is handed a right that does not exist yet.
        for (const auto& r : rights)
            Combine(result, AddRightWithId(QLatin1String(r[0]), QStringLiteral("1"),
                                           QString::fromUtf8(r[1]), QString::fromUtf8(r[2]), app));
        for (const auto& r : rights)
            Combine(result,
                    AddRightToGroupList(QStringLiteral("GPM_ADMIN"), QLatin1String(r[0]), app));
    }
    Combine(result, AddRightToGroups(QStringLiteral("GPM_ADMIN"), QStringLiteral("0305"),
                                     QStringLiteral("GDA")));
    // The two rights that ConvertSchedulingRights53 passed over. They are named through the
    // application's code, so they are deleted before the application itself.
    Combine(result, DeleteRight(QStringLiteral("0102"), QStringLiteral("MJ")));
    Combine(result, DeleteRight(QStringLiteral("0103"), QStringLiteral("MJ")));
    if (!DeleteApplication(QStringLiteral("MJ")))
        Combine(result, 1);
    return result;
}

} // namespace dbupgrade

// ---- the step to 53 ----

namespace dbupgrade {

// Each entry gives label type, parent text, list of codes, column of GPM_NATINF and label text.
// The third one sets ID_TSTAT_NATINF to the id of the label Vitesse for its fourteen codes. An
// empty parent means that type and text are enough. Texts must match those of AddLabels53 letter
// for letter, accents included.
const std::vector<holmira::TNatinfClass>& holmira::NatinfClassification53() {
    // Only the entries known for certain; the full lists of the national table are data that
    // the site's program release ships.
    static const std::vector<TNatinfClass> entries = {
        {"TNATINF", "Infraction à capacité de conduite", "6227,7553,22878,22879", "ID_TNATINF",
         "Défaut de permis de conduire"},
        {"TNATINF", "Infraction aux règles sur l'arrêt et le stationnement des véhicules",
         "7560,7575,21198", "ID_TNATINF", "Stationnement abusif"},
        {"TSTAT_NATINF", "",
         "213,6189,6289,10094,11301,11302,12927,21527,21541,25386,25387,25391,25392,25393",
         "ID_TSTAT_NATINF", "Vitesse"},
        {"TCATEG_NATINF", "", "13322,25434", "ID_TCATEG_NATINF", "Alcoolémie"},
        {"TCATEG_NATINF", "", "29966,29967,30007,30008", "ID_TCATEG_NATINF", "Surcharge"},
    };
    return entries;
}

// Runs the NATINF script first and the classification after it, so that the links also reach codes
// the script may have added. It does nothing once the step has failed. AddLabels53 must have run,
// or the links find no labels.
quint8 TMajHolmira::UpgradeNatinf53(int heading, quint8& result) {
    if (result == 2)
        return result;
    initPoliceResources();
    Combine(result, RunResourceScript(QStringLiteral("SQLNATINF53"), QStringLiteral("PM"),
                                      QString(), false));
    // One failed link does not end the loop; the remaining entries are still tried, and each
    // leaves its own status row.
    for (const holmira::TNatinfClass& e : holmira::NatinfClassification53())
        Combine(result, LinkNatinfCodes(QString::fromUtf8(e.Type), QString::fromUtf8(e.Parent),
                                        QString::fromUtf8(e.Codes), QString::fromUtf8(e.Column),
                                        QString::fromUtf8(e.Label)));
    if (result == 2)
        LogErrorWithHint(heading, QStringLiteral("Erreur lors de la mise à jour de la "
                                                 "catégorisation des autres codes Natinf."));
    return result;
}

// Adds a default site when the database has none. It acts only if VQ_SITE does not exist yet and
// GPM_PARAM exists but is empty; in any other case the result goes back unchanged. It must
// therefore run before UpdateAccessRightsTablesAll, while the older layout is still in place.
quint8 TMajHolmira::EnsureSiteForUsers53(int heading, quint8& result) {
    // Only the conversion of the older layout carries the users, and only from GPM_PARAM.
    if (IsScriptOnly() || TableExists(QStringLiteral("VQ_SITE")) ||
        !TableExists(QStringLiteral("GPM_PARAM")))
        return result;
    {
        TRequete q(RunConnexion());
        q.ShowErrors = false;
        q.SetSql(QStringLiteral("SELECT COUNT(*) FROM GPM_PARAM"));
        StatementGuard guard(RunConnexion());
        const bool ok = q.ExecuteShowErrors(false);
        guard.Done(ok);
        if (!ok) {
            AddErrorDetails(heading);
            // Assigns and returns at once: the caller's variable and the return value are both 2.
            // Without the count it is unknown whether a site exists, so none is added.
            return result = 2;
        }
        // One row in GPM_PARAM is enough: a site is defined and nothing needs to be added.
        if (!q.Eof() && q.FieldValueAt(0).toDouble() > 0)
            return result;
    }
    const int row = AddStatusRow(QStringLiteral(" Création d'un site par défaut"));
    if (!Execute(QStringLiteral("INSERT INTO GPM_PARAM (ID_COM_PA, NM_COM_PA) VALUES (:pParam0, "
                                ":pParam1)"),
                 {1, QStringLiteral("Site principal")})) {
        AddErrorDetails(row);
        SetRowResult(row, 2);
        return result = 2;
    }
    AddRowDetail(row, QStringLiteral("Aucun site n'est défini dans GPM_PARAM : le site n° 1 « Site "
                                     "principal » est créé et les utilisateurs y sont rattachés."));
    AddRowDetail(row, QStringLiteral("Compléter ses informations dans la gestion des sites."));
    // Success is still marked as a warning, because the site holds only a number and a name and
    // someone has to complete it by hand. The step's result is raised in the same way.
    SetRowResult(row, 1);
    return Combine(result, 1);
}

// Runs the whole step in a fixed order and keeps one result: 0 for success, 1 for warnings, 2 for
// an error. A failure does not leave the method at once: some parts test for 2 and do nothing,
// others are still called, and the closing below then decides about versions and clean-up.
quint8 TMajHolmira::UpdateToVersion53() {
    const int heading = BeginStep(QStringLiteral("Mise à jour vers la version 53"), 53);
    quint8 result = StopOnAccessDatabase();
    // The second check is made only if the first has not refused the database, so one refusal is
    // not followed by another.
    if (result != 2)
        Combine(result, StopOnHiddenColumns());
    if (result == 2) {
        // Refused: nothing changed, no version, the script left as it is.
        SetRowResult(heading, result);
        EndProgress();
        return result;
    }
    // Comes first because AddDashboardRights53 deletes the MJ application at the end: the rights
    // to be kept must have their new codes by then.
    ConvertSchedulingRights53(heading, result);
    ReplaceDepartByView53(result);
    // Tells the closing whether the shared tables were noted. If the step failed before that
    // point, there is no list to go by and nothing may be dropped.
    bool sharedNoted = false;
    // Has to come before the shared tables are updated: once VQ_SITE exists, the method returns
    // without adding a site.
    if (result != 2)
        EnsureSiteForUsers53(heading, result);
    if (result != 2) {
        // Which shared tables are there before: a failure drops only those made here, never
        // the rights, users and sites of another product.
        SetSharedRightsUpdater(this);
        // Must be taken before the next call creates anything. Noted later, the new tables would
        // count as already there and would stay behind after a failure.
        NoteSharedTablesBeforeCreation();
        sharedNoted = true;
        Combine(result, UpdateAccessRightsTablesAll(*this, QStringLiteral("GPM")));
        if (RunConnexion().Connexion)
            RunConnexion().Connexion->RefreshTables();
        if (!DeleteApplication(QStringLiteral("CFG"))) {
            AddRowDetail(heading, QStringLiteral("Suppression d'une application obsolète "
                                                 "'Vozudizudiriv IZ'"));
            Combine(result, 1);
        }
    }
    SetProgress(25);
    SetSharedLogUpdater(this);
    Combine(result, CreateEditionTables());
    Combine(result, CreateObjectLocksTable());
    SetProgress(30);
    // Before the labels and the NATINF links, which write to columns added here, and before the
    // text conversion, so that the schema additions are done when the values are rewritten.
    AddTablesAndColumns53(result);
    {
        // Only the text conversion is timed. The timer gives whole milliseconds, and dividing by
        // 1000.0 keeps the fraction: 2500 becomes 2.5 seconds.
        QElapsedTimer timer;
        timer.start();
        ConvertTextColumns53(result);
        TextColumnsSeconds53 = timer.elapsed() / 1000.0;
    }
    SetProgress(55);
    // The labels go before the NATINF upgrade, which looks them up by text.
    AddLabels53(heading, result);
    UpgradeNatinf53(heading, result);
    SetProgress(60);
    // Stands before AddDashboardRights53, which deletes the MJ application.
    ConvertScheduling53(heading, result);
    SetProgress(65);
    UpdateDesk53(result);
    SetProgress(70);
    AddDashboardRights53(result);
    SetProgress(80);
    SetProgress(100);
    // After an error, the shared tables made by this step are dropped, provided their earlier
    // state was noted, and no version is recorded. With warnings only (1), the step counts as done
    // and the versions are written.
    if (result == 2) {
        if (sharedNoted) {
            SetSharedRightsUpdater(this);
            DropCreatedSharedTables();
        }
    } else {
        SetApplicationVersions(QStringLiteral("05.07.00"), QStringLiteral("53"));
    }
    // Done for success and failure alike, once the version has been dealt with. The refusal at the
    // top returns before this and leaves the script open.
    CloseScriptFile();
    SetRowResult(heading, result);
    EndProgress();
    return result;
}

} // namespace dbupgrade

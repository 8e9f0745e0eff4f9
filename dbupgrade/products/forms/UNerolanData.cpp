/*
 * Supplies the fixed reference data for three upgrade steps, as its function names number them:
 * nationality texts for 26, exceptional-opening rights for 29, and the desk with its layout for
 * 30. Nothing here touches a database; callers receive plain rows and must write them themselves.
 * Two pairs of functions depend on each other. A nationality conversion leads through its type and
 * code to a row of the choices, and the desk profile places the desk items by their numbers. A
 * change in one half of a pair must therefore be carried into the other.
 */
#include "UMajNerolan.h"

namespace dbupgrade::nerolan {

// Each row gives type, code and new wording, in that order. The code is unique only within its
// type: "07" is a birth in France under NATIONNOUV but "autre motif" under NATIONNOUVMIN, so a
// lookup needs both values. Wordings are not unique either, since "autre motif" closes both
// situations, as NATIONNOUV 10 and NATIONNOUVMIN 07. A text alone therefore cannot be traced back
// to one row.
const std::vector<TText>& NationalityChoices26() {
    // The list is built on the first call and lives until the program ends, which keeps the
    // returned reference valid. Without static, the reference would point to a destroyed local.
    static const std::vector<TText> t{
        {"NATIONNOUV", "01",
         "vous êtes né(e) en France et l'un au moins de vos parents est né en France"},
        {"NATIONNOUV", "02",
         "vous êtes né(e) en France et l'un au moins de vos parents est né dans un ancien "
         "département ou territoire français"},
        {"NATIONNOUV", "03",
         "vous êtes né(e) en France et l'un au moins de vos parents est français"},
        {"NATIONNOUV", "04",
         "vous n'êtes pas né(e) en France et l'un au moins de vos parents est né en France"},
        {"NATIONNOUV", "05",
         "votre mère ou votre père est devenue(e) français(e) avant votre majorité"},
        {"NATIONNOUV", "06", "vous êtes de nationalité française par mariage"},
        {"NATIONNOUV", "07", "vous êtes né(e) en France et vos parents ne sont pas français"},
        {"NATIONNOUV", "08", "vous êtes naturalisé(e) français(e)"},
        {"NATIONNOUV", "09", "vous avez été réintégré(e)  dans la nationalité française"},
        {"NATIONNOUV", "10", "autre motif"},
        {"NATIONNOUV", "11", "vous êtes français(e) par déclaration (autrement que par mariage)"},
        {"NATIONNOUVMIN", "01", "elle est née en France et l'un de ses parents est né en France"},
        {"NATIONNOUVMIN", "02",
         "elle est née en France et l'un au moins de ses parents est né dans un ancien "
         "département ou territoire français"},
        {"NATIONNOUVMIN", "03",
         "elle est née en France et l'un au moins de ses parents est français"},
        {"NATIONNOUVMIN", "04",
         "elle n'est pas née en France et l'un au moins de ses parents est né en France"},
        {"NATIONNOUVMIN", "05",
         "la mère ou le père est devenu(e) français(e) depuis la naissance du (de la) "
         "mineur(e)"},
        {"NATIONNOUVMIN", "06", "elle est née en France et ses parents ne sont pas français"},
        {"NATIONNOUVMIN", "07", "autre motif"},
    };
    return t;
}

// Each row gives an old wording, then the type and code of its replacement. The fields share the
// struct of the choices but stand in another order, so the first one here is a text and not a
// type. For example, "Situation différente" gives NATIONNOUV and 10, and that pair in
// NationalityChoices26 gives "autre motif". Each of the eighteen pairs has its row among the
// choices; a new conversion needs one too, or it has no replacement text. Old wordings must match
// the stored ones to the letter, including their odd spellings.
const std::vector<TText>& NationalityConversions26() {
    static const std::vector<TText> t{
        {"Né(e) en France et l'un des parents est né en France", "NATIONNOUV", "01"},
        {"Né(e) en France et l'un des parents est nés dans un ancien DOM-TOM", "NATIONNOUV", "02"},
        {"Né(e) en France et l'un des parents est français", "NATIONNOUV", "03"},
        {"Né(e) à l'étranger et l'un au moins des parents est français", "NATIONNOUV", "04"},
        {"Mère ou père devenu(e) français(e) avant majorité demandeur", "NATIONNOUV", "05"},
        {"Nationalité française par le mariage", "NATIONNOUV", "06"},
        {"Né(e) en France et parents ne sont pas français", "NATIONNOUV", "07"},
        {"Naturalisé(e) français(e)", "NATIONNOUV", "08"},
        {"Réintégrer dans la nationalité française", "NATIONNOUV", "09"},
        {"Situation différente", "NATIONNOUV", "10"},
        {"Français par déclaration (autrement que par mariage)", "NATIONNOUV", "11"},
        {"Né(e) en France et l'un de ses parents est né en France", "NATIONNOUVMIN", "01"},
        {"Né(e) en France et l'un de ses parents est né dans un ancien DOM-TOM", "NATIONNOUVMIN",
         "02"},
        {"Né(e) en France et l'un de ses parents est français", "NATIONNOUVMIN", "03"},
        {"Né(e) à l'étranger et l'un de ses parents est français", "NATIONNOUVMIN", "04"},
        {"la mère ou le père est devenu(e) français(e) depuis la naissance de l'enfant",
         "NATIONNOUVMIN", "05"},
        {"Né(e) en France et ses parents ne sont pas français", "NATIONNOUVMIN", "06"},
        {"Situation du mineur différente", "NATIONNOUVMIN", "07"},
    };
    return t;
}

// Rows give the right's code, its short name and its description. Codes run from CNI_0850 to
// CNI_0861 with no CNI_0857, which makes eleven rows. The chain test counts eleven administrator
// links in that range, so a right added or removed here changes its expected number.
const std::vector<TText>& OpeningRights29() {
    // The modification right is described as such (it once carried the deletion text).
    static const std::vector<TText> t{
        {"CNI_0850", "OE - Général", "Accès au module de gestion des ouvertures exceptionnelles"},
        {"CNI_0851", "OE - Nouveau",
         "Autorise la saisie d'une nouvelle demande d'ouverture exceptionnelle"},
        {"CNI_0852", "OE - Modification",
         "Autorise la modification d'une demande d'ouverture exceptionnelle"},
        {"CNI_0853", "OE - Suppression",
         "Autorise la suppression d'une demande d'ouverture exceptionnelle"},
        {"CNI_0854", "OE - Impressions",
         "Autorise les impressions relatives à une demande d'ouverture exceptionnelle"},
        {"CNI_0855", "OE - Impression de la liste",
         "Autorise l'impression du résultat de la recherche des demandes d'ouvertures "
         "exceptionnelles"},
        {"CNI_0856", "OE - Modification de dossier classé",
         "Autorise la modification d'un dossier classé"},
        {"CNI_0858", "OE - Classer / réactiver",
         "Autorise le classement manuel et la réactivation des dossiers"},
        {"CNI_0859", "OE - Modification de la note",
         "Autorise la modification de la note sur la demande d'ouverture exceptionnelle"},
        {"CNI_0860", "OE - Copie", "Autorise la copie d'une demande d'ouverture exceptionnelle"},
        {"CNI_0861", "OE - Statistique",
         "Autorise l'édition des statistiques d'ouverture exceptionnelle"},
    };
    return t;
}

// Rows give number, caption and a third, short name. Numbers run from 0 to 34 without a gap and
// equal the row's position. DeskProfile30 refers to items by these numbers, so renumbering one
// would silently move another item into its section.
const std::vector<TDeskItem>& DeskItems30() {
    static const std::vector<TDeskItem> t{
        {0, "Carte Nationale d'Identité", "idcard"},
        {1, "Passeport", "passport"},
        {2, "Naturalisation", "naturalization"},
        {3, "Carte de séjour", "temporaryidcard"},
        {4, "Autorisation sorte territoire", "travelpass"},
        {5, "Attestation d'accueil", "francetourist"},
        {6, "Débit boisson temporaire", "barman"},
        {7, "Débit boisson permanent", "licence"},
        {8, "Carte grise", "vehiculeid"},
        {9, "Permis de conduire", "drivinglicence"},
        {10, "Certificats", "certificates"},
        {11, "Plis d'huissiers", "stampedletter"},
        {12, "Remembrement", "tractor"},
        {13, "Rattachement SDF", "manwithdog"},
        {14, "Ouverture exceptionnelle", "monthplanning"},
        {15, "Statistiques graphiques", "stats"},
        {16, "Purge des demandes", "wheeledbackup"},
        {17, "Bordereau CNI", "iddemand"},
        {18, "Bordereau passeport", "passportdemand"},
        {19, "Bordereau naturalisation", "naturalizationdemand"},
        {20, "Bordereau carte de séjour", "temporaryiddemand"},
        {21, "Bordereau carte grise", "vehiculeiddemand"},
        {22, "Bordereau permis de conduire", "drivinglicencedemand"},
        {23, "Réception CNI", "idreception"},
        {24, "Réception passeport", "passportreception"},
        {25, "Impression CNI", "printid"},
        {26, "Impression passeport", "printpassport"},
        {27, "Impression récépissé de plis d'huissiers", "printsummon"},
        {28, "Statistiques tableaux", "report"},
        {29, "Statistiques débits de boissons", "barstatistics"},
        {30, "Droits d'accès", "accessrights"},
        {31, "querydesk", "dbsearch"},
        {32, "Journal d'activités", "logscreen"},
        {33, "Changer le mot de passe", "password"},
        {34, "Demandes Web", "webdemand"},
    };
    return t;
}

// Builds the layout as lines of name=value, where a section's value lists item numbers of
// DeskItems30 in the wanted order. Each number from 0 to 34 stands in exactly one section, though
// not by range: 34 joins the management operations, and 16 ends the tools. A new item needs its
// number added here as well.
QString DeskProfile30() {
    // The join puts a carriage return and line feed between lines but none after the last one.
    return QStringList{
        QStringLiteral("IconSize=3"),
        QStringLiteral("Opérations de gestion=0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,34"),
        QStringLiteral("Bordereaux=17,18,19,20,21,22"),
        QStringLiteral("Réception=23,24"),
        QStringLiteral("Impressions=25,26,27"),
        QStringLiteral("Statistiques=15,28,29"),
        QStringLiteral("Outils=30,31,32,33,16")}
        .join(QStringLiteral("\r\n"));
}

} // namespace dbupgrade::nerolan

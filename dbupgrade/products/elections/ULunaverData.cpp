// The elections product's own texts: rights, export fields, desk.
#include "UMajLunaver.h"

#include <map>

namespace dbupgrade::lunaver {

// Rows with a code, a label and a description each. The vector is built on the first call and
// lives until the program ends, so the reference and the pointers in it, all to string literals,
// stay valid for callers. None of these codes is in describedCodes(): EP_0106 follows the 105 that
// ends its first group, EP_4006 the 4005 that ends a range. They bring their own description, and
// Descriptions31() leaves them out.
const std::vector<TRight>& NewRights31() {
    static const std::vector<TRight> t{
        {"EP_0106", "Changer son mot de passe",
         "Permet à l'utilisateur de changer son mot de passe de connexion"},
        {"EP_4006", "Outils\\Gestion des requêtes",
         "Permet à l'utilisateur de lancer les requêtes du querydesk à partir de Lunaver"},
        {"EP_0319", "Purges\\Demandes via le portail web",
         "Permet à l'utilisateur de purger les demandes rejetées ou validées issues du portail"},
        {"EP_0320", "Purges\\Historique des éditions des électeurs",
         "Permet à l'utilisateur de purger l'historique des éditions des électeurs"},
        {"EP_0321", "Traitements\\Radiations des électeurs avec adr cpl",
         "Radiations des électeurs ayant une adresse complémentaire…"},
        {"EP_5121", "Rues\\Boutons Traitements",
         "Permet à l'utilisateur de lancer les traitements sur les rues (fusion, modification "
         "des codes...)"},
        {"EP_0526", "Paramètres\\Electoraux\\Scrutin par défaut",
         "Permet à l'utilisateur de paramétrer un scrutin par défaut...)"},
    };
    return t;
}

// Only the code and the label are filled; the description is null because Descriptions31()
// supplies it. Every code here is also in describedCodes(), and one added here alone would have a
// label but no description. The labels serve twice: changing one also changes the sentence
// Descriptions31() builds from it, unless that code has a sentence written by hand.
const std::vector<TRight>& Relabels31() {
    // The doubled backslash is a single one in the text and separates the levels of the menu path.
    static const std::vector<TRight> t{
        {"EP_0104", "Impression des listes\\états", nullptr},
        {"EP_0201", "Découpages\\Electoral", nullptr},
        {"EP_0202", "Découpage\\Electoral\\Circonscription", nullptr},
        {"EP_0203", "Découpage\\Electoral\\Canton", nullptr},
        {"EP_0204", "Découpage\\Electoral\\Bureau de vote", nullptr},
        {"EP_0205", "Découpage\\Electoral\\Arrondissement", nullptr},
        {"EP_0206", "Découpage\\Electoral\\Affectation des rues", nullptr},
        {"EP_0207", "Découpage\\Electoral\\Réaffectation des électeurs", nullptr},
        {"EP_0208", "Découpage\\Postal\\Secteur postal", nullptr},
        {"EP_0209", "Découpage\\Postal\\Affectation des rues", nullptr},
        {"EP_0210", "Découpage\\Postal\\Codes postaux", nullptr},
        {"EP_0211", "Découpage\\Géographique\\Quartier", nullptr},
        {"EP_0212", "Découpage\\Géographique\\Affectation des rues", nullptr},
        {"EP_0213", "Découpage\\Géographique\\Secteur", nullptr},
        {"EP_0214", "Découpage\\Electoral\\Simulations", nullptr},
        {"EP_0215", "Découpage\\Electoral\\Copie d'une simulation", nullptr},
        {"EP_0216", "Découpage\\Electoral\\Suppression d'une simulation", nullptr},
        {"EP_0217", "Découpage\\Electoral\\Validation d'une simulation", nullptr},
        {"EP_0303", "Jurés d'assises\\Tirage au sort", nullptr},
        {"EP_0304", "Jurés d'assises\\Liste préparatoire", nullptr},
        {"EP_0306", "Purges\\Electeurs radiés", nullptr},
        {"EP_0307", "Purges\\Procurations échues", nullptr},
        {"EP_0312", "Purges\\Mouvements", nullptr},
        {"EP_0315", "Purges\\Journal d'activité", nullptr},
        {"EP_0316", "Purges\\Commissions", nullptr},
        {"EP_0501", "Paramètres\\Electoraux\\Scrutins", nullptr},
        {"EP_0502", "Paramètres\\Electoraux\\Motifs d'inscription", nullptr},
        {"EP_0503", "Paramètres\\Electoraux\\Motifs de radiation", nullptr},
        {"EP_0504", "Paramètres\\Electoraux\\Nationalités", nullptr},
        {"EP_0505", "Paramètres\\Electoraux\\Fonctions des membres de bureau", nullptr},
        {"EP_0506", "Paramètres\\Electoraux\\Commissions", nullptr},
        {"EP_0507", "Paramètres\\Electoraux\\Listes", nullptr},
        {"EP_0508", "Paramètres\\Géographiques\\Communes", nullptr},
        {"EP_0509", "Paramètres\\Géographiques\\Pays", nullptr},
        {"EP_0510", "Paramètres\\Géographiques\\Départements", nullptr},
        {"EP_0511", "Paramètres\\Géographiques\\Rues", nullptr},
        {"EP_0512", "Paramètres\\Géographiques\\Types de voie", nullptr},
        {"EP_0513", "Paramètres\\Géographiques\\Compléments des N°", nullptr},
        {"EP_0518", "Paramètres\\Electoraux\\Civilités", nullptr},
        {"EP_0519", "Paramètres\\Electoraux\\Libellés", nullptr},
        {"EP_0521", "Paramètres\\Electoraux\\Autorités pour les procus", nullptr},
        {"EP_0524", "Paramètres\\Electoraux\\Echéancier", nullptr},
        {"EP_0525", "Paramètres\\Electoraux\\Signataires", nullptr},
        {"EP_0701", "Divers\\Etat - mode aperçu", nullptr},
        {"EP_0702", "Divers\\Etat - mode aperçu modifiable", nullptr},
        {"EP_0703", "Divers\\Etat - mode conception", nullptr},
        {"EP_1041", "Impression des listes\\états - Listes", nullptr},
        {"EP_1042", "Impression des listes\\états - Tableaux", nullptr},
        {"EP_1043", "Impression des listes\\états - Etiquettes", nullptr},
        {"EP_1044", "Impression des listes\\états - Cartes électorales", nullptr},
        {"EP_1045", "Impression des listes\\états - Jurés d'Assises", nullptr},
        {"EP_1046", "Impression des listes\\états - Procurations", nullptr},
        {"EP_1047", "Impression des listes\\états - Courriers", nullptr},
        {"EP_1048", "Impression des listes\\états - Statistiques", nullptr},
        {"EP_1050", "Impression des listes\\états - Commissions", nullptr},
        {"EP_1054", "Impression des listes\\états - Membres de bureau", nullptr},
        {"EP_2002", "Electeur\\Imprimer la recherche", nullptr},
        {"EP_2003", "Electeur\\Nouveau", nullptr},
        {"EP_2004", "Electeur\\Modifier", nullptr},
        {"EP_2005", "Electeur\\Supprimer", nullptr},
        {"EP_2006", "Electeur\\Radier", nullptr},
        {"EP_2007", "Electeur\\Procurations", nullptr},
        {"EP_2008", "Electeur\\Vote à l'étranger", nullptr},
        {"EP_2009", "Electeur\\Historique", nullptr},
        {"EP_2010", "Electeur\\Documents", nullptr},
        {"EP_2011", "Electeur\\Editions", nullptr},
        {"EP_2012", "Electeur\\Changement d'adresse", nullptr},
        {"EP_2013", "Electeur\\Changement de bureau", nullptr},
        {"EP_2014", "Electeur\\Listes complémentaires", nullptr},
        {"EP_2015", "Electeur\\Liste Nationale", nullptr},
        {"EP_2101", "Electeur\\Inscriptions d'office", nullptr},
        {"EP_2102", "Electeur\\Radiations INSEE", nullptr},
        {"EP_2103", "Electeur\\Mouvements INSEE", nullptr},
        {"EP_3001", "Liste électorale consulaire\\Purger", nullptr},
        {"EP_4001", "Outils\\querydesk", nullptr},
        {"EP_4002", "Outils\\Importation", nullptr},
        {"EP_4003", "Outils\\Exportation", nullptr},
        {"EP_4004", "Outils\\Exécution de scripts SQL", nullptr},
        {"EP_4005", "Outils\\Journal d'activité", nullptr},
    };
    return t;
}

namespace {
// The codes described at 31, in order.
std::vector<QString> describedCodes() {
    // Filled in the order of the calls below, which is not quite sorted: 1054 comes before 1051.
    // The 158 codes are all different; a repeated one would give Descriptions31() two rows for the
    // same right.
    std::vector<QString> codes;
    auto one = [&](int n) {
        // Pads the number with zeros to four digits: 1 gives EP_0001, 501 gives EP_0501, 8034
        // gives EP_8034. The padding matters because the codes are later looked up by their exact
        // text.
        codes.push_back(QStringLiteral("EP_%1").arg(n, 4, 10, QLatin1Char('0')));
    };
    // Both ends are included: range(401, 410) adds ten codes, EP_0401 to EP_0410. Nothing is added
    // when a is greater than b.
    auto range = [&](int a, int b) {
        for (int n = a; n <= b; ++n)
            one(n);
    };
    for (int n : {1, 102, 103, 104, 105})
        one(n);
    range(201, 221);
    // Stops at 313 because 314 is not described; the next group goes on from 315 to 318, and 319
    // to 321 are in NewRights31() with their own texts.
    range(301, 313);
    for (int n : {315, 316, 317, 318})
        one(n);
    range(401, 410);
    // 522 is left out between this range and the next group, and 526 is one of NewRights31().
    range(501, 521);
    for (int n : {523, 524, 525, 530})
        one(n);
    // Ends at 609: EP_0610 only comes with Rights34(), which describes it there.
    range(601, 609);
    range(701, 706);
    for (int n : {801, 802, 803, 1001})
        one(n);
    range(1041, 1050);
    for (int n : {1054, 1051, 1052, 1053})
        one(n);
    range(2001, 2018);
    for (int n : {2101, 2102, 2103, 2104, 2211, 2212, 2213, 3001})
        one(n);
    range(4001, 4005);
    for (int n : {5031, 5032, 5033, 5201, 5202, 5203, 5231, 6021, 7041, 7042, 8010, 8011, 8031,
                  8032, 8033, 8034})
        one(n);
    return codes;
}
} // namespace

// One row for each code of describedCodes(), in that order, with a null label so that the row
// carries a description only. The text is chosen in three steps: a sentence written by hand if
// there is one, else a sentence around the label of Relabels31(), else a general sentence naming
// the code. EP_0703 has both a written sentence and a label, and the written one wins.
const std::vector<TRight>& Descriptions31() {
    // The lambda runs once, while t is initialised on the first call, and C++ makes other threads
    // wait for it. The static storage inside it is therefore filled a single time.
    static const std::vector<TRight> t = [] {
        // The sentences are literals, so the rows can point at them directly. A key has an effect
        // only if describedCodes() holds it too, as it does for all twelve here.
        static const std::map<QString, const char*> telling{
            {"EP_0001", "Accès aux listes complémentaires"},
            {"EP_0104", "Autorise l'accès aux éditions des différentes listes et tableaux"},
            {"EP_0220", "Autorise la validation d'une simulation en mode réél"},
            {"EP_0409", "Autorise l'accès à la gestion des demandes via FERRATIL"},
            {"EP_0702", "Autorise la possibilité de passer en mode 'aperçu modifiable' pour les "
                        "états reportgen"},
            {"EP_0703",
             "Autorise la possibilité de passer en mode 'conception' pour les états reportgen"},
            {"EP_1001", "Autorise l'ouverture de l'application par l'utilisateur"},
            {"EP_1041", "Autorise l'accès aux éditions de type 'Listes' dans le menu 'Editions "
                        "des Listes/Etats'"},
            {"EP_2001", "Place l'utilisateur sur la recherche 'Electeur' dès sa connexion établie"},
            {"EP_2002", "Autorise l'utilisateur à imprimer le tableau de recherche 'Electeur'"},
            {"EP_4001", "Autorise l'accès au menu 'querydesk' de l'application"},
            {"EP_8010", "Affiche l'échéancier à l'ouverture de l'application"},
        };
        // The other rights are described from their menu path when they have one.
        std::map<QString, QString> labels;
        // Labels are read as UTF-8, so the source file has to stay in that encoding for the
        // accents to survive. The map saves a search through the whole label list for each code.
        for (const TRight& r : Relabels31())
            labels[QString::fromUtf8(r.Code)] = QString::fromUtf8(r.Label);
        // Static because TRight holds bare char pointers and does not own its text. The codes and
        // sentences built below are not literals; in an ordinary local vector their bytes would be
        // freed when the lambda returns, and the rows in t would point at freed memory.
        static std::vector<QByteArray> texts; // storage of the built texts
        std::vector<TRight> out;
        const std::vector<QString> codes = describedCodes();
        // A code takes at most two entries, its own text and a built sentence, so the vector does
        // not grow while pointers into its arrays are being collected. With 158 codes that is room
        // for 316; the twelve with a written sentence take one each and the other 146 take two,
        // 304 in all.
        texts.reserve(codes.size() * 2);
        for (const QString& code : codes) {
            texts.push_back(code.toUtf8());
            // Taken now, while the code is still the last entry: after the next push_back, back()
            // is the sentence. The entry must not be modified afterwards, since that could move
            // its bytes and leave the row's pointer behind.
            const char* c = texts.back().constData();
            const auto it = telling.find(code);
            if (it != telling.end()) {
                // No second entry in texts is needed here, as the sentence is a literal that
                // outlives the row.
                out.push_back({c, nullptr, it->second});
                continue;
            }
            const auto label = labels.find(code);
            // EP_0202 has a label and becomes "Autorise l'accès au menu
            // 'Découpage\Electoral\Circonscription'". EP_0105 and EP_1049 have none and get the
            // general sentence with their code in it.
            const QString text =
                label != labels.end()
                    ? QStringLiteral("Autorise l'accès au menu '%1'").arg(label->second)
                    : QStringLiteral("Autorise l'utilisateur à utiliser la fonction %1 de "
                                     "l'application")
                          .arg(code);
            // The UTF-8 bytes are stored before their address is taken; a pointer into the
            // temporary result of toUtf8() would be invalid once the statement ends.
            texts.push_back(text.toUtf8());
            out.push_back({c, nullptr, texts.back().constData()});
        }
        // Only the rows of pointers leave the lambda; the built bytes they point to stay in texts.
        return out;
    }();
    return t;
}

// Complete rows again, with their own description, since none of these codes is covered by
// Descriptions31(). The labels are plain titles with a dash here, not menu paths with backslashes.
const std::vector<TRight>& Rights34() {
    static const std::vector<TRight> t{
        {"EP_1601", "Bureau - utiliser un autre profil", "Utiliser un autre profil"},
        {"EP_1602", "Bureau - créer un profil", "Créer un nouveau profil"},
        {"EP_1603", "Bureau - gérer les propriétés d'un profil",
         "Gérer les propriétés d'un profil"},
        {"EP_1604", "Bureau - supprimer un profil", "Supprimer un profil"},
        {"EP_1605", "Bureau - créer une nouvelle catégorie", "Créer une nouvelle catégorie"},
        {"EP_1606", "Bureau - administrer les profils", "Administrer les profils"},
        {"EP_0610", "INSEE - Mise en concordance des listes électorales",
         "Mise en concordance des listes électorales de la commune avec celles de l'INSEE"},
    };
    return t;
}

// The first number runs from 101 to 132 in row order, but the fourth value is an order of its own,
// using 1 to 32 once each. Row 128, the three-character commune code, has 4 and so falls between
// the canton (3) and the five-character commune code (5). From 104 to 127 the value is therefore
// the number less 99: 104 has 5 and 127 has 28. A row added in the middle means shifting the later
// values to keep them unique.
const std::vector<TExportField>& ExportFields32() {
    static const std::vector<TExportField> t{
        {101, "Code circonscription", 2, 1, 1},
        {102, "Code arrondissement", 2, 2, 1},
        {103, "Code canton", 2, 3, 1},
        {104, "Code commune (5 caractères)", 1, 5, 0},
        {105, "Code bureau de vote", 1, 6, 1},
        {106, "Numéro d'émargement", 2, 7, 1},
        {107, "Civilité", 1, 8, 1},
        {108, "Nom patronymique", 1, 9, 1},
        {109, "Nom marital", 1, 10, 1},
        {110, "Prénoms", 1, 11, 1},
        {111, "Sexe (1,2)", 2, 12, 1},
        {112, "Date de naissance", 3, 13, 1},
        {113, "Ville de naissance", 1, 14, 1},
        {114, "INSEE de naissance", 1, 15, 1},
        {115, "Numéro dans la rue", 1, 16, 1},
        {116, "Compléments au numéro dans la rue", 1, 17, 1},
        {117, "Rue", 1, 18, 1},
        {118, "Adresse (N° + Compléments + Rue)", 1, 19, 0},
        {119, "Complément d'adresse", 1, 20, 1},
        {120, "Pays de résidence", 1, 21, 1},
        {121, "Code postal", 1, 22, 1},
        {122, "Ville de résidence", 1, 23, 1},
        {123, "Code postal + Ville de résidence", 1, 24, 0},
        {124, "Code nationalité", 1, 25, 1},
        {125, "Sexe (M,F)", 1, 26, 0},
        {126, "Libellé du canton", 1, 27, 0},
        {127, "Libellé de la circonscription", 1, 28, 0},
        {128, "Code commune (3 caractères)", 1, 4, 1},
        {129, "Libellé du pays de résidence", 1, 29, 0},
        {130, "Libellé du pays de naissance", 1, 30, 0},
        {131, "Nationalité en clair", 1, 31, 0},
        {132, "Code utilisé pour le code barre", 2, 32, 0},
    };
    return t;
}

// Numbered 1 to 32 without a gap. DeskProfile34() names the items by these numbers, so
// renumbering, adding or removing one here has to be matched in the groups there.
const std::vector<TDeskItem>& DeskItems34() {
    static const std::vector<TDeskItem> t{
        {1, "Electeurs", "VOTERCARD"},
        {2, "Impressions des listes", "PRINTEDLIST"},
        {3, "Procurations", "PAPERFORM"},
        {4, "Retours de cartes", "VOTERCONVOCATION"},
        {5, "Décès issus de l'état civil", "DEFUNCT"},
        {6, "Tiers", "GROUP"},
        {7, "Commissions administratives", "BLUEFOLDER"},
        {8, "Jurés d'assises", "JUSTICE"},
        {9, "Signataires de listes", "SIGNATURE"},
        {10, "Echéancier", "CENDRIAL"},
        {11, "Demandes issues du portail", "WEB"},
        {12, "Membres de bureau", "ASSESSOR"},
        {13, "INSEE", "INSEE"},
        {14, "Traitements de numérotation", "INDEXEDPEOPLE"},
        {15, "Vérification des données", "DBVALIDATION"},
        {16, "Purges", "WHEELEDBACKUP"},
        {17, "Autres traitements", "PROCESS"},
        {18, "Découpages", "GEOSECTORS"},
        {19, "Simulations", "JOYSTICK"},
        {20, "Paramètres électoraux", "ELECTIONSPARAMS"},
        {21, "Paramètres géographiques", "GEOLAYERS"},
        {22, "Paramètres d'exports", "DBEXPORT"},
        {23, "Paramètres divers", "GEARS"},
        {24, "Gestion des éditions", "TEMPLATES"},
        {25, "Imprimantes", "PRINTERPARAMS"},
        {26, "Ma Commune", "CITYPARAMS"},
        {27, "Changer son mot de passe", "PASSWORD"},
        {28, "querydesk", "DBSEARCH"},
        {29, "Droits d'accès", "ACCESSRIGHTS"},
        {30, "Journal d'activité", "LOGSCREEN"},
        {31, "Statistiques", "STATS"},
        {32, "Exécution de script SQL", "SQLEXEC"},
    };
    return t;
}

// Builds the profile as text of the form name=value: one setting, then five groups listing item
// numbers of DeskItems34(). The groups together hold each number from 1 to 32 exactly once: 1 to
// 5, 6 to 12, 13 to 17, 18 to 27 and 28 to 32. An item missing from them would be in the table but
// in no group.
QString DeskProfile34() {
    // The lines are joined with CR LF, whatever the platform, and the last one has no line break
    // after it. The text is built anew on each call, so the caller owns its copy.
    return QStringList{QStringLiteral("IconSize=3"),
                       QStringLiteral("Electeurs=1,2,3,4,5"),
                       QStringLiteral("Gestion=6,7,8,9,10,11,12"),
                       QStringLiteral("Traitements=13,14,15,16,17"),
                       QStringLiteral("Paramètres=18,19,20,21,22,23,24,25,26,27"),
                       QStringLiteral("Outils=28,29,30,31,32")}
        .join(QStringLiteral("\r\n"));
}

} // namespace dbupgrade::lunaver

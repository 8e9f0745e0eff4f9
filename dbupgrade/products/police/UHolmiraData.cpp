// The police product's data: the right descriptions of 46, the harmonised rights of 47, the desk
// items and profiles of 47 and the obsolete rights. Codes are written as lists of items and
// ranges ("GPM_0132-0136"); texts the site must see word for word are kept as given, the others
// are the product's own short texts built from the module of the right.
#include "UMajHolmira.h"

#include <map>

namespace dbupgrade::holmira {

namespace {

// "GPM_0100-0102,GPM_0105" -> GPM_0100, GPM_0101, GPM_0102, GPM_0105.
QStringList expand(const char* list) {
    QStringList out;
    // Empty items are skipped and the others trimmed, so a trailing comma or a space after a comma
    // adds no code. Latin-1 is enough because the codes are plain ASCII.
    for (const QString& item : QString::fromLatin1(list).split(u',', Qt::SkipEmptyParts)) {
        const QString t = item.trimmed();
        const int dash = t.indexOf(u'-');
        // The dash is what marks a range, so a code can't contain one itself.
        if (dash < 0) {
            out << t;
            continue;
        }
        const QString first = t.left(dash);
        const int underscore = first.indexOf(u'_');
        const QString prefix = first.left(underscore + 1);
        // The width comes from the first bound. For GPM_0132-0136 the prefix is "GPM_", the width
        // 4, and the bounds become 132 and 136; padding to 4 digits then brings back GPM_0132,
        // where the bare number would give GPM_132.
        const int width = first.size() - underscore - 1;
        const int from = first.mid(underscore + 1).toInt();
        // The second bound must be digits only: toInt() gives 0 for a text such as GPM_0136, and
        // the loop would then add nothing.
        const int to = t.mid(dash + 1).toInt();
        // Both ends are included; a range written backwards gives no code and no error.
        for (int n = from; n <= to; ++n)
            out << prefix + QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0'));
    }
    // Codes come out in the order they were written, and HarmonisedRights47 depends on that when
    // it hands out the actions.
    return out;
}

// One module and the rights that belong to it. Both members are plain literals, so the table below
// is ready before any dynamic initialisation and can be read by functions called while the program
// starts.
struct TModule {
    // Held as UTF-8 and decoded with fromUtf8 where it is used, since names such as "Procès
    // verbaux" carry accents.
    const char* Name;
    // Written in the notation expand() reads. The position of a code decides the action in its
    // generated label, so inserting one in the middle shifts the labels of those after it in the
    // same module.
    const char* Codes;
};

// The harmonised list: each right's module, by the beginning of its label.
const TModule modules[] = {
    {"Ouverture de l'application", "GPM_0100"},
    {"Bulletin de service", "GPM_0102,GPM_0132-0136,GPM_0139-0141,GPM_0147,GPM_0167,GPM_0190,"
                            "GPM_0268-0276,GPM_0311,GPM_0523"},
    {"Timbres Amendes", "GPM_0103,GPM_0149-0152,GPM_0155,GPM_0171,GPM_0236-0238,GPM_0335,"
                        "GPM_0355,GPM_0360,GPM_0502"},
    {"Opérations Tranquillités Vacances", "GPM_0104,GPM_0316-0319"},
    {"Procès verbaux", "GPM_0105,GPM_0168,GPM_0173,GPM_0331-0334,GPM_0501,GPM_0519-0521"},
    {"Vacations", "GPM_0106,GPM_0320-0323"},
    {"Courriers", "GPM_0107,GPM_0324-0328,GPM_0552"},
    {"Recherches", "GPM_0108,GPM_0120,GPM_0153,GPM_0240,GPM_0307,GPM_0308,GPM_0396,GPM_0408,"
                   "GPM_0439,GPM_0534,GPM_0539,GPM_0650,GPM_0661"},
    {"Groupes", "GPM_0109"},
    {"Paramètres", "GPM_0110,GPM_0111,GPM_0113,GPM_0116-0118,GPM_0121,GPM_0122,GPM_0124,"
                   "GPM_0127,GPM_0128,GPM_0130,GPM_0131,GPM_0137,GPM_0148,GPM_0160,GPM_0201-0206,"
                   "GPM_0260-0267,GPM_0277-0279,GPM_0303,GPM_0425-0437,GPM_0460-0463"},
    {"Affaires", "GPM_0112,GPM_0165"},
    {"Gestion des carnets", "GPM_0119,GPM_0156-0158,GPM_0329,GPM_0330"},
    {"Carte de stationnement", "GPM_0126"},
    {"Main courante", "GPM_0142-0146,GPM_0172,GPM_0181-0183,GPM_0185,GPM_0208,GPM_0215,GPM_0301,"
                      "GPM_0315,GPM_0438,GPM_0451,GPM_0452,GPM_0503"},
    {"querydesk", "GPM_0161"},
    {"Journal d'activité", "GPM_0162"},
    {"Chiens dangereux", "GPM_0163"},
    // The stored name of the national fines software is replaced by a neutral one.
    {"Export logiciel national des amendes", "GPM_0166,GPM_0336-0339,GPM_0419"},
    {"Fourrière", "GPM_0184,GPM_0186,GPM_0187"},
    {"Objets trouvés", "GPM_0189,GPM_0241-0254,GPM_0440-0442,GPM_0446-0449"},
    {"Statistiques", "GPM_0191,GPM_0192,GPM_0340-0350,GPM_0352,GPM_0354,GPM_0522"},
    {"Cendrial", "GPM_0193"},
    {"Mission", "GPM_0216,GPM_0218"},
    {"Arrêtés municipaux", "GPM_0219"},
    {"Tiers", "GPM_0228"},
    {"Photo", "GPM_0235"},
    {"Multi-communes", "GPM_0239"},
    {"Zavid", "GPM_0255-0259,GPM_0453"},
    {"Calicots", "GPM_0280"},
    {"Cartographie", "GPM_0353"},
    {"Pack fourrière", "GPM_0356"},
    {"Horodateurs", "GPM_0370-0377,GPM_0379-0383,GPM_0385,GPM_0387,GPM_0389-0391,GPM_0400-0402,"
                    "GPM_0404-0406,GPM_0409"},
    {"Fourrière animale", "GPM_0410,GPM_0417"},
    {"Export OMP", "GPM_0418,GPM_0510-0515"},
    {"Gestion de l'équipement", "GPM_0530-0533"},
    {"Dotation équipement", "GPM_0535-0538,GPM_0540-0542"},
    {"Registre d'accueil", "GPM_0651-0660"},
    {"Stationnement abusif", "GPM_0662-0671"},
    {"Menu Principal", "GPM_1600-1602,GPM_1604,GPM_1608,GPM_1616,GPM_1632,GPM_1664"},
    {"Changement d'utilisateur", "GPM_0950"},
};

// Replaces the whole generated entry of the same code, label and description alike. Each code of
// the table below is also in modules, so the table changes texts without adding rights.
struct TFullRight {
    const char* Code;
    const char* Label;
    const char* Description; // nullptr: none
};

// The rights of 47 whose texts are given word for word.
const TFullRight fullRights[] = {
    {"GPM_0100", "Ouverture de l'application", nullptr},
    {"GPM_0650", "Recherches - Registre d'accueil",
     "Permet l'accès au module de gestion de l'accueil"},
    {"GPM_0651", "Registre d'accueil - Nouveau", "Autorise la création d'une fiche d'accueil"},
    {"GPM_0652", "Registre d'accueil - Consulter",
     "Autorise la consultation d'une fiche d'accueil"},
    {"GPM_0653", "Registre d'accueil - Modifier", "Autorise la modification d'une fiche d'accueil"},
    {"GPM_0654", "Registre d'accueil - Supprimer", "Autorise la suppression d'une fiche d'accueil"},
    {"GPM_0655", "Registre d'accueil - Imprimer la liste",
     "Autorise l'impression d'une liste de fiches d'accueil"},
    {"GPM_0656", "Registre d'accueil - Imprimer la fiche",
     "Autorise l'impression d'une fiche d'accueil"},
    {"GPM_0657", "Registre d'accueil - Prise en charge",
     "Autorise la prise en charge d'une fiche d'accueil"},
    {"GPM_0658", "Registre d'accueil - Clôturer", "Autorise la clôture d'une fiche d'accueil"},
    {"GPM_0659", "Registre d'accueil - Déclôturer", "Autorise la déclôture d'une fiche d'accueil"},
    {"GPM_0660", "Registre d'accueil - Transfert Main courante",
     "Autorise la création d'une Main Courante depuis les informations d'une fiche d'accueil"},
    {"GPM_0661", "Recherches - Stationnement abusif",
     "Permet l'accès au module de stationnement abusif"},
    {"GPM_0662", "Stationnement abusif - Nouveau",
     "Autorise la création d'un stationnement abusif"},
    {"GPM_0663", "Stationnement abusif - Consulter",
     "Autorise la consultation d'un stationnement abusif"},
    {"GPM_0664", "Stationnement abusif - Modifier",
     "Autorise la modification d'un stationnement abusif"},
    {"GPM_0665", "Stationnement abusif - Supprimer",
     "Autorise la suppression d'un stationnement abusif"},
    {"GPM_0666", "Stationnement abusif - Imprimer la liste",
     "Autorise l'impression d'une liste des stationnements abusifs"},
    {"GPM_0667", "Stationnement abusif - Imprimer la fiche",
     "Autorise l'impression d'un stationnement abusif"},
    {"GPM_0668", "Stationnement abusif - Clôturer",
     "Autorise la clôture d'un dossier d'un stationnement abusif"},
    {"GPM_0669", "Stationnement abusif - Déclôturer",
     "Autorise la déclôture d'un dossier d'un stationnement abusif"},
    {"GPM_0670", "Stationnement abusif - Transfert Fourrière",
     "Autorise la création d'une fourrière depuis les informations d'un stationnement abusif"},
    {"GPM_0671", "Stationnement abusif - Transfert Timbre amende",
     "Autorise la création d'un timbre amende depuis les informations d'un stationnement abusif"},
    {"GPM_1600", "Menu Principal - Mode édition",
     "Autorise le passage en mode édition du Menu Principal"},
    {"GPM_1601", "Menu Principal - Changer profil", "Permet la modification du profil par défaut"},
    {"GPM_1602", "Menu Principal - Ajouter profil", "Permet l'ajout de nouveau profil"},
    {"GPM_1604", "Menu Principal - Modifier profil", "Permet la modification d'un profil"},
    {"GPM_1608", "Menu Principal - Copier profil", "Permet la copie d'un profil"},
    {"GPM_1616", "Menu Principal - Supprimer profil", "Permet la suppression d'un profil"},
    {"GPM_1632", "Menu Principal - Ajouter catégorie",
     "Permet la création de nouvelles catégories dans un profil"},
    {"GPM_1664", "Menu Principal - Administrateur",
     "Accès aux fonctionnalités d'administration du Menu Principal"},
    {"GPM_0950", "Changement d'utilisateur",
     "Permet de reconnecter le logiciel avec un autre utilisateur"},
};

// Actions of the rights whose wording is the product's own, in order within their module.
const char* actions[] = {"Accès au module",
                         "Nouveau",
                         "Consulter",
                         "Modifier",
                         "Supprimer",
                         "Imprimer la liste",
                         "Imprimer la fiche",
                         "Rechercher",
                         "Exporter",
                         "Clôturer",
                         "Déclôturer",
                         "Options",
                         "Valider",
                         "Annuler",
                         "Dupliquer",
                         "Historique",
                         "Archiver",
                         "Importer",
                         "Paramétrer",
                         "Statistiques",
                         "Joindre un document",
                         "Envoyer"};

// Descriptions of 46 given word for word.
const std::map<QString, const char*>& quotedDescriptions() {
    // RightDescriptions46 looks here before it builds a text. An entry has effect only if its code
    // is also in that function's own list; given here alone, it is never sent out. GPM_0100 has a
    // text here although the rights of 47 leave it without one.
    static const std::map<QString, const char*> m{
        {"GPM_0213", "Permet d'imprimer une feuille d'absence"},
        {"CFG_0100", "Autorise l'accès à l'ouverture du Gestionnaire d'application"},
        {"CFG_0106", "Autorise d'ajouter ou de supprimer des modules de Holmira"},
        {"CFG_0111", "Autorise la conception de document avec l'outil reportgen"},
        {"MJ_0401", "Autorise la conception de document avec l'outil reportgen"},
        {"GPM_0100", "Droits d'ouverture du logiciel Holmira"},
        {"GPM_0115", "Non utilisé"},
        {"GPM_0154", "Non utilisé"},
        {"GPM_0300", "Non utilisé"},
        {"GPM_0420", "Non utilisé"},
        {"GPM_0421", "Non utilisé"},
        {"GPM_0422", "Non utilisé"},
        {"GPM_0423", "Non utilisé"},
        {"GPM_0424", "Non utilisé"},
        {"GPM_0161", "Active la fonction querydesk dans le menu Outils"},
        {"GPM_0162", "Active la fonction dans le menu Outils"},
        {"GPM_0353", "Autorise"},
        {"GPM_0542", "Permet d'effectuer des dotations/restitutions rapide (douchette)"},
        {"GPM_0608", "Autorise l'accès au paramétrage de TRELMONT"},
        {"GPM_0901", "Activation du module de synchronisation des code NATINF avec les données "
                     "du logiciel national des amendes"},
        {"MJ_0100", "Droits d'ouverture du logiciel Cendrial"},
        {"REQ_0100", "Droits d'ouverture du logiciel querydesk"},
        {"REQ_0101", "Permet de quitter le querydesk"},
        {"GPM_0550", "Permet d'ouvrir la photo ou le document sélectionné avec le logiciel "
                     "installé par défaut sur votre ordinateur"},
        {"GPM_0552", "Lier le courrier avec une affaire"},
    };
    return m;
}

// The module of a right of the harmonised list, or of the program a code prefix names.
QString moduleOf(const QString& code) {
    // Built once, at the first call, by turning the modules table round so that a code leads to
    // its module. emplace keeps the first module of a code listed twice, while HarmonisedRights47
    // keeps the last, so a code must stay in a single module for its label and description to
    // agree.
    static const std::map<QString, QString> byCode = [] {
        std::map<QString, QString> m;
        for (const TModule& mod : modules)
            for (const QString& c : expand(mod.Codes))
                m.emplace(c, QString::fromUtf8(mod.Name));
        return m;
    }();
    const auto it = byCode.find(code);
    // The harmonised table wins over the prefix rules: GPM_0112 gives "Affaires" and never reaches
    // the fallback.
    if (it != byCode.end())
        return it->second;
    if (code.startsWith(QLatin1String("CFG_")))
        return QStringLiteral("Configuration de la commune");
    if (code.startsWith(QLatin1String("GA_")))
        return QStringLiteral("Gestionnaire d'applications");
    if (code.startsWith(QLatin1String("GDA_")))
        return QStringLiteral("Gestion des droits d'accès");
    if (code.startsWith(QLatin1String("JA_")))
        return QStringLiteral("Journal d'activité");
    if (code.startsWith(QLatin1String("MJ_")))
        return QStringLiteral("Cendrial");
    if (code.startsWith(QLatin1String("REQ_")))
        return QStringLiteral("querydesk");
    // Comparing as text works like comparing numbers here because the codes share a prefix and
    // have four padded digits: GPM_0608 falls between the bounds, GPM_0615 doesn't.
    if (code >= QLatin1String("GPM_0600") && code <= QLatin1String("GPM_0614"))
        return QStringLiteral("Trelmont");
    // The fallback for a code that no rule above knows, such as GPM_0101, and for an unknown
    // prefix as well, so the sentences built with the result always have a module name.
    return QStringLiteral("Holmira");
}

} // namespace

// Gives one description per code, in the order of the list, and keeps the result for the life of
// the program. A quoted text wins; otherwise the sentence is completed by moduleOf(), so GPM_0600
// reads "Autorise l'utilisation de cette fonction du module Trelmont".
const std::vector<TRightText>& RightDescriptions46() {
    static const std::vector<TRightText> list = [] {
        std::vector<TRightText> out;
        // GPM_0213 stands alone at the head and the ranges step round it (0100-0212, then
        // 0214-0289), so it comes out once. Nothing removes duplicates here: a range widened over
        // such a gap would send the same right twice.
        const QStringList codes = expand(
            "GPM_0213,CFG_0100-0111,GA_0100-0105,GDA_0100-0106,GPM_0100-0212,GPM_0214-0289,"
            "GPM_0300-0356,GPM_0360,GPM_0370-0388,GPM_0390-0454,GPM_0460-0463,GPM_0500-0503,"
            "GPM_0510-0515,GPM_0519-0523,GPM_0530-0542,GPM_0600-0614,GPM_0900,GPM_0901,"
            "JA_0100,JA_0101,MJ_0100-0106,MJ_0200-0205,MJ_0300-0303,MJ_0400-0405,REQ_0100-0104,"
            "GPM_0550-0552");
        const auto& quoted = quotedDescriptions();
        for (const QString& code : codes) {
            const auto it = quoted.find(code);
            const QString text =
                it != quoted.end()
                    ? QString::fromUtf8(it->second)
                    : QStringLiteral("Autorise l'utilisation de cette fonction du module ") +
                          moduleOf(code);
            // The label stays a null string, since this list brings descriptions alone.
            out.push_back({code, QString(), text});
        }
        return out;
    }();
    return list;
}

// Works in passes whose order matters: generated labels for each module, the given texts over
// them, generated descriptions up to a fixed total, then the move of one right to the end. The map
// in between holds one entry per code and sorts them; with one prefix and padded digits, that is
// also the numeric order.
const std::vector<TRightText>& HarmonisedRights47() {
    static const std::vector<TRightText> list = [] {
        std::map<QString, TRightText> byCode;
        for (const TModule& mod : modules) {
            const QStringList codes = expand(mod.Codes);
            const QString name = QString::fromUtf8(mod.Name);
            // Starts again for each module, so the first code of a module with several rights gets
            // "Accès au module".
            int action = 0;
            for (const QString& code : codes) {
                QString label = name;
                // A module with a single right keeps its bare name as label, as "Groupes" does for
                // GPM_0109; several rights need an action to be told apart.
                if (codes.size() > 1) {
                    // There are 22 actions. "Bulletin de service" has 23 codes, so GPM_0311, at
                    // index 21, gets "Envoyer" and GPM_0523, at index 22, gets "Option 1" (22 - 22
                    // + 1). Lengthening the actions would rename the rights numbered this way.
                    const int n = action++;
                    label +=
                        QStringLiteral(" - ") +
                        (n < int(std::size(actions))
                             ? QString::fromUtf8(actions[n])
                             : QStringLiteral("Option %1").arg(n - int(std::size(actions)) + 1));
                }
                // The null QVariant marks a right as still without description for the passes
                // below.
                byCode[code] = {code, label, QVariant()};
            }
        }
        // This has to follow the module pass, which would otherwise overwrite the given texts.
        // GPM_0650, the twelfth code of "Recherches", first gets "Recherches - Options" and ends
        // as "Recherches - Registre d'accueil".
        for (const TFullRight& r : fullRights)
            byCode[QLatin1String(r.Code)] = {
                QLatin1String(r.Code), QString::fromUtf8(r.Label),
                r.Description ? QVariant(QString::fromUtf8(r.Description)) : QVariant()};
        std::vector<TRightText> out;
        for (auto& [code, right] : byCode)
            out.push_back(right);
        // 147 rights carry a description: the 30 given ones and the first others in code order.
        int described = 0;
        // Counted before any text is generated, so the given descriptions take their share of the
        // 147 first.
        for (const TRightText& r : out)
            described += !r.Description.isNull();
        for (TRightText& r : out) {
            // Rights are met in code order, so the generated texts go to the lowest codes and
            // those after the cut keep a null description. Giving a text in fullRights to a right
            // beyond the cut therefore takes the generated one away from the last right served.
            if (described >= 147)
                break;
            // fullRights gives GPM_0100 no description, and the test on its code keeps it that way
            // without using up one of the 147.
            if (r.Description.isNull() && r.Code != QLatin1String("GPM_0100")) {
                r.Description = QStringLiteral("Autorise l'action « ") +
                                r.Label.mid(r.Label.indexOf(QLatin1String(" - ")) + 3) +
                                QStringLiteral(" » du module ") + moduleOf(r.Code);
                ++described;
            }
        }
        // GPM_0950 comes last, after the desk rights.
        std::stable_partition(out.begin(), out.end(), [](const TRightText& r) {
            // By code this right would stand before GPM_1600. The stable form keeps the others in
            // code order, which std::partition doesn't promise.
            return r.Code != QLatin1String("GPM_0950");
        });
        return out;
    }();
    return list;
}

// The number ties an item to the profiles: DeskProfiles47 names items by number alone, and each
// number used there has its row here. Renumbering or removing an item means changing the profiles
// too, as nothing in these functions checks the link. The rows aren't in numeric order.
const std::vector<TDeskItem>& DeskItems47() {
    static const std::vector<TDeskItem> items{
        {406, "&Pack Fourrière municipale", "CHECKEDHOOKEDCAR"},
        {205, "Relevés horodateurs", "FASTPARKINGMETER"},
        {100, "&Bulletin de service", "OFFICERSLIST"},
        {101, "&Main courante", "POLICEDOC"},
        {104, "&Fourrière vehicules", "HOOKEDCAR"},
        {105, "Fourrière animale", "DOGS"},
        {106, "&Timbres amendes", "TA"},
        {107, "&PV/Rapports", "PV"},
        {108, "&O.T.V.", "OTV"},
        {109, "Missions", "WHISTLE"},
        {110, "&Affaires", "GREENFOLDER"},
        {111, "&Vacations", "COFFINOFFICER"},
        {112, "Arrêtés municipaux", "ROADTAGS"},
        {113, "&Horodateurs", "PARKINGMETER"},
        {114, "Calicots", "EVENTFLAG"},
        {115, "&Convocations", "CONVOCATION"},
        {116, "Gestion des carnets", "TABOOK"},
        {120, "&Personnels", "POLICEUSER"},
        {121, "Groupes", "POLICEGROUP"},
        {130, "Gestion de l'équipement", "POLICEGEAR"},
        {131, "Dotation équipement", "TAGGEDGUN"},
        {201, "Dotation rapide équipement", "FASTTAGGEDGUN"},
        {202, "Zavid de recette", "EUROSAFE"},
        {203, "Export OMP", "RFEXPORT"},
        {204, "Export logiciel national des amendes", "PMEXPORT"},
        {210, "Statistiques", "STATS"},
        {135, "Analyses cartographiques", "MAPSTATS"},
        {212, "Cendrial", "CENDRIAL"},
        {220, "Purge et archivage", "WHEELEDBACKUP"},
        {3, "Paramètres", "GEARS"},
        {301, "Ma Commune", "CITYPARAMS"},
        {304, "Gestion droits d'accès", "ACCESSRIGHTS"},
        {310, "Ressources géographiques", "GEOLAYERS"},
        {320, "Modèles de documents", "TEMPLATES"},
        {350, "Codes et libellés", "LABELSWINDOW"},
        {404, "Chiens dangereux", "DOGWARNING"},
        {405, "Objets trouvés", "LOSTPROPERTY"},
        {403, "querydesk", "DBSEARCH"},
        {401, "Journal d'activité", "LOGSCREEN"},
        {117, "&Registre d'accueil", "REGISTER"},
        {118, "&Stationnement abusif", "CARMOVED"},
    };
    return items;
}

// Each profile has a number, a name and its categories, one string per category in the form
// "title=item,item" with the numbers of DeskItems47. The strings aren't parsed here, so a mistyped
// number compiles and goes as it stands into the text ProfileContent makes.
const std::vector<TDeskProfile>& DeskProfiles47() {
    static const std::vector<TDeskProfile> profiles{
        {1,
         "Administrateur",
         {"Tâches courantes=101,107,100,212,109,118,104,406",
          "Accueil - Administratif=117,115,110,405,404,108,210,135",
          "Timbres amendes=106,116,202,203,204",
          "Administration=350,310,320,3,401,403,220,304,301,121,120",
          "Autres tâches=112,111,105,113,205,114,201,131,130"}},
        {2,
         "Chef de Poste",
         {"Tâches courantes=100,212,101,107,109,110,118,104,406",
          "Accueil - Administratif=117,210,135,403,115,108,405,404",
          "Timbres amendes=106,116,202,203,204",
          "Autres tâches=112,105,111,114,113,205,120,121,201,131,130"}},
        {3,
         "Accueil - Administratif",
         {"Accueil - Administratif=117,115,212,108,404,405", "Statistiques=210,135,403"}},
        {4,
         "Agent",
         {"Tâches courantes=100,101,107,106,109,118,406,404",
          "Accueil - Administratif=117,212,115,108,405"}},
        {5,
         "Régisseur",
         {"Timbres Amendes=106,116,202,204,203",
          "Accueil - Administratif=117,115,212,107,210,135,403"}},
    };
    return profiles;
}

// Holds profiles 1, 2 and 5 only. Compared with DeskProfiles47 it adds item 141, which has no row
// in DeskItems47; for "Chef de Poste", items 210 and 403 also move from "Accueil - Administratif"
// to a new category, "Suivi de l'activité". The lists are full copies, so an edit to those of 47
// doesn't carry over.
const std::vector<TDeskProfile>& DeskProfiles53() {
    static const std::vector<TDeskProfile> profiles{
        {1,
         "Administrateur",
         {"Tâches courantes=101,107,100,212,109,118,104,406",
          "Accueil - Administratif=117,115,110,405,404,108,141,210,135",
          "Timbres amendes=106,116,202,203,204",
          "Administration=350,310,320,3,401,403,220,304,301,121,120",
          "Autres tâches=112,111,105,113,205,114,201,131,130"}},
        {2,
         "Chef de Poste",
         {"Tâches courantes=100,212,101,107,109,110,118,104,406", "Suivi de l'activité=141,210,403",
          "Accueil - Administratif=117,135,115,108,405,404", "Timbres amendes=106,116,202,203,204",
          "Autres tâches=112,105,111,114,113,205,120,121,201,131,130"}},
        {5,
         "Régisseur",
         {"Timbres Amendes=106,116,202,204,203",
          "Accueil - Administratif=117,115,212,107,141,210,135,403"}},
    };
    return profiles;
}

// Writes the icon size, then one line per category. Profile 3 of DeskProfiles47 gives three lines:
// "IconSize=3", its "Accueil - Administratif" list and "Statistiques=210,135,403". The CR LF
// stands between lines only, so the text doesn't end with one, and a profile without categories
// gives the first line alone.
QString ProfileContent(const TDeskProfile& profile) {
    QStringList lines{QStringLiteral("IconSize=3")};
    for (const char* c : profile.Categories)
        lines << QString::fromUtf8(c);
    return lines.join(QStringLiteral("\r\n"));
}

// The codes are written singly, so expand() passes them through in this order, unsorted. GPM_0126
// and GPM_0389 are in HarmonisedRights47 too, so for those two it matters which list is applied
// last.
const QStringList& ObsoleteRights47() {
    static const QStringList list =
        expand("GPM_0101,GPM_0115,GPM_0123,GPM_0154,GPM_0210,GPM_0211,GPM_0212,GPM_0213,GPM_0214,"
               "GPM_0300,GPM_0420,GPM_0421,GPM_0422,GPM_0423,GPM_0424,GPM_0169,GPM_0129,GPM_0286,"
               "GPM_0415,GPM_0378,GPM_0200,GPM_0450,GPM_0126,GPM_0384,GPM_0386,GPM_0388,GPM_0389,"
               "GPM_0224,GPM_0138,GPM_0395,GPM_0392,GPM_0399,GPM_0397,GPM_0398,GPM_0393,GPM_0394,"
               "GPM_0403,GPM_0407");
    return list;
}

// Each row is a code, a label and a description. The codes go in pairs from GPM_0680 to GPM_0707:
// the even one cancels, the odd one after it takes the cancellation back. Unlike
// RightDescriptions46 and HarmonisedRights47, this hands the texts over undecoded, so the caller
// has to read them as UTF-8 to keep the accents.
const std::vector<std::array<const char*, 3>>& CancellationRights51() {
    // The double braces are for std::array: the outer pair is the array object, the inner one the
    // C array it holds.
    static const std::vector<std::array<const char*, 3>> rights = {
        {{"GPM_0680", "Main courante - Obs. Compl. - Annulation",
          "Permet d'annuler une Observation complémentaire d'une Main courante"}},
        {{"GPM_0681", "Main courante - Obs. Compl. - Retirer l'annulation",
          "Permet de retirer l'annulation portée sur une Observation complémentaire d'une Main "
          "courante"}},
        {{"GPM_0682", "Procès verbaux - Annulation", "Permet d'annuler un Procès verbal"}},
        {{"GPM_0683", "Procès verbaux - Retirer l'annulation",
          "Permet de retirer l'annulation portée sur un Procès verbal"}},
        {{"GPM_0684", "Fourrière - Annulation", "Permet d'annuler une Fourrière véhicule"}},
        {{"GPM_0685", "Fourrière - Retirer l'annulation",
          "Permet de retirer l'annulation portée sur une Fourrière véhicule"}},
        {{"GPM_0686", "Fourrière animale - Annulation", "Permet d'annuler une Fourrière animale"}},
        {{"GPM_0687", "Fourrière animale - Retirer l'annulation",
          "Permet de retirer l'annulation portée sur une Fourrière animale"}},
        {{"GPM_0688", "Courriers - Annulation", "Permet d'annuler un Courrier"}},
        {{"GPM_0689", "Courriers - Retirer l'annulation",
          "Permet de retirer l'annulation portée sur un Courrier"}},
        {{"GPM_0690", "Registre d'accueil - Annulation",
          "Permet d'annuler une entrée dans le Registre d'accueil"}},
        {{"GPM_0691", "Registre d'accueil - Retirer l'annulation",
          "Permet de retirer l'annulation portée sur une entrée dans le Registre d'accueil"}},
        {{"GPM_0692", "Stationnement abusif - Annulation",
          "Permet d'annuler un Stationnement abusif"}},
        {{"GPM_0693", "Stationnement abusif - Retirer l'annulation",
          "Permet de retirer l'annulation portée sur un Stationnement abusif"}},
        {{"GPM_0694", "Bulletin de service  - Annulation",
          "Permet d'annuler un Bulletin de service"}},
        {{"GPM_0695", "Bulletin de service - Retirer l'annulation",
          "Permet de retirer l'annulation portée sur un Bulletin de service"}},
        {{"GPM_0696", "Mission - Annulation", "Permet d'annuler une Mission"}},
        {{"GPM_0697", "Mission - Retirer l'annulation",
          "Permet de retirer l'annulation portée sur une Mission"}},
        {{"GPM_0698", "Opérations T.V. - Annulation",
          "Permet d'annuler une Opération Tranquilité Vacances"}},
        {{"GPM_0699", "Opérations T.V. - Retirer l'annulation",
          "Permet de retirer l'annulation portée sur une Opération Tranquilité Vacances"}},
        {{"GPM_0700", "Opérations T.V. - Annulation Passage",
          "Permet d'annuler un passage d'une Opération Tranquilité Vacances"}},
        {{"GPM_0701", "Opérations T.V. - Retirer l'annulation Passage",
          "Permet de retirer l'annulation portée sur un passage d'une Opération Tranquilité "
          "Vacances"}},
        {{"GPM_0702", "Timbres Amendes - Annulation", "Permet d'annuler un Timbre Amende"}},
        {{"GPM_0703", "Timbres Amendes - Retirer l'annulation",
          "Permet de retirer l'annulation portée sur un Timbre Amende"}},
        {{"GPM_0704", "Timbres Amendes - Annulation paiement",
          "Permet d'annuler un paiment d'un Timbre Amende"}},
        {{"GPM_0705", "Timbres Amendes - Retirer l'annulation paiement",
          "Permet de retirer l'annulation portée sur un paiement d'un Timbre Amende"}},
        {{"GPM_0706", "Vacations - Annulation", "Permet d'annuler une Vacation"}},
        {{"GPM_0707", "Vacations - Retirer l'annulation",
          "Permet de retirer l'annulation portée sur une Vacation"}},
    };
    return rights;
}

} // namespace dbupgrade::holmira

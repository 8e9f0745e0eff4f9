// The civil-status step to version 23: INSEE and double-name columns, the discovery reports, the
// new national-exchange codes of the birth mentions, and the desk of the main menu panel.
#include "UConnexion.h"
#include "UDbType.h"
#include "UJorvaneV4Fonctions.h"
#include "UMajJorvaneV4.h"
#include "UMajMainMenu.h"
#include "UTable.h"
#include "UTableList.h"

#include <array>

namespace dbupgrade {

using namespace jorvane;

namespace {

// Both strings point at literals, so an entry owns nothing. Caption carries accented French and is
// read back as UTF-8 in UpdateToVersion23, while Resource is plain ASCII and is read as Latin-1.
struct DeskItem {
    int Id;
    const char* Caption;
    const char* Resource;
};

// The table is built on the first call and handed out by reference. Its Ids are repeated as text
// in the profile strings of UpdateToVersion23, so an Id changed here has to be changed there too,
// or a profile would name an item that no longer exists.
const std::vector<DeskItem>& deskItems() {
    static const std::vector<DeskItem> items = {
        {1, "Rechercher un acte", "REGISTERS"},
        {4, "Courriers", "ENVELOPPE"},
        {16, "Aide à la saisie", "LABELSWINDOW"},
        {18, "Paramètres", "GEARS"},
        {20, "Préférences", "USERPREFERENCES"},
        {22, "Editions des tables", "PRINTEDLIST"},
        {23, "Droits d'accès", "ACCESSRIGHTS"},
        {24, "Informations géographiques", "MAPSEARCH"},
        {25, "Contrôle d'actes", "DBVALIDATION"},
        {26, "Purge", "WHEELEDBACKUP"},
        {27, "Statistiques", "STATS"},
        {28, "Journal d'activité", "LOGSCREEN"},
        {29, "querydesk", "DBSEARCH"},
        {501, "Export INSEE", "INSEEEXPORT"},
        // The national online service through which citizens request their acts.
        {503, "service-public.fr", "ACTSIMPORT"},
        {504, "Export DGI", "RFEXPORT"},
        {505, "Export vaccinations", "VACCINATIONEXPORT"},
        {506, "Mode dégradé / itinérant", "DBREMOTECONNECTION"},
        {507, "Export PMI", "PMIEXPORT"},
        {508, "Plateforme Comedec", "SECUREIMPORT"},
        {1001, "Naissance", "BABY"},
        {1002, "Reconnaissance", "FAMILY"},
        {1003, "Mariage", "WEEDING"},
        {1004, "Décès", "COFFIN"},
        {1005, "Projet de mariage", "WEEDINGFOLDER"},
        {1006, "Mentions", "STAMPEDREGISTER"},
        {1007, "Documents annexes", "REGISTERPRINT"},
        {1008, "Réservations", "REGISTER"},
        {2001, "Autres documents", "DOCUMENTS"},
        {2002, "Livrets de famille", "FAMILYNOTEPAD"},
        {4001, "Gestion des avis", "REGISTERTAG"},
        {4002, "Copies et extraits", "REGISTEREXTRACTION"}};
    return items;
}

// Puts the icon size on the first line and each category on a line of its own, with no line break
// after the last. profile({civil, letters}) gives three lines: IconSize=3, the civil-status
// category, then the letters category.
QString profile(const QStringList& categories) {
    return (QStringList{QStringLiteral("IconSize=3")} + categories).join(QStringLiteral("\r\n"));
}

} // namespace

// Runs the whole step in one pass. A failing part does not stop the ones after it: outcomes are
// folded into result through Combine, and EndStep receives the total with the heading that
// BeginStep returned.
quint8 TMajJorvaneV4::UpdateToVersion23() {
    const int heading = BeginStep(23);
    quint8 result = 0;
    // Add chooses the statement: true creates the column, false changes the type of a column that
    // must already be there.
    struct Column {
        bool Add;
        const char* Table;
        const char* Name;
        QString Type;
    };
    const QString n1 = TdbType::NumberType(1);
    const std::vector<Column> columns = {
        {false, "EC_MENTIONS", "DEP_PVN_INS", TdbType::VarCharType(3)},
        {false, "EC_MENTIONS", "DEP_EVN_INS", TdbType::VarCharType(3)},
        {true, "EC_TR_TDECES", "DOM_COMM_P_ADP", n1},
        {false, "EC_PERS_ACTE", "PROFESSION", TdbType::VarCharType(200)},
        {false, "EC_ADRESSE", "NM_RUE", TdbType::VarCharType(200)},
        {true, "EC_PERS_ACTE", "TYPO_NOM", n1},
        {true, "EC_MENTIONS", "TYPO_NOM", n1},
        {true, "EC_MENTIONS", "NOM_1", TdbType::VarCharType(100)},
        {true, "EC_MENTIONS", "NOM_2", TdbType::VarCharType(100)},
        {true, "EC_MENTIONS", "NUM_VERSION_CHGMTNOM", TdbType::NumberType(2)},
        {true, "EC_NAIS_ACTE", "TYPO_ANCIEN_NOM_ENF", n1},
        {true, "EC_NAIS_ACTE", "ANCIEN_NOM1_ENF", TdbType::VarCharType(100)},
        {true, "EC_NAIS_ACTE", "ANCIEN_NOM2_ENF", TdbType::VarCharType(100)},
        {false, "EC_NAIS_ACTE", "ANCIEN_NOM_ENF", TdbType::VarCharType(200)},
        {true, "EC_TMARIAGE_ACTE", "TRADUCT_COMM_EPX_EPSE", n1},
        {true, "EC_ENFANTS_LFM", "ESV", n1},
        {true, "EC_NAIS_ACTE", "ACTE_PROVISOIRE", n1}};
    // Each row runs exactly one of the two calls, and the loop goes on after a failure. For
    // example DEP_PVN_INS of EC_MENTIONS goes to ModifyColumnType and NOM_1 to AddColumn.
    for (const Column& c : columns) {
        const QString table = QString::fromLatin1(c.Table), name = QString::fromLatin1(c.Name);
        Combine(result,
                c.Add ? AddColumn(table, name, c.Type) : ModifyColumnType(table, name, c.Type));
    }
    const QString n10 = TdbType::NumberType(10);
    TTable pv(QStringLiteral("EC_PV_DECOUV"));
    // The birth act's own key serves as the key of the report, so an act has at most one report.
    // NOT NULL is required because the primary key below is laid on this column; the other columns
    // are declared without a constraint.
    pv.AddColumnConstraint(QStringLiteral("ID_EC_TNAISS_ACTE"), n10, QStringLiteral("NOT NULL"));
    pv.AddColumn(QStringLiteral("ID_DECLARANT"), n10);
    pv.AddColumn(QStringLiteral("ID_LIEU_DECOUV"), n10);
    pv.AddColumn(QStringLiteral("PREC_LIEU_DECOUV"), TdbType::VarCharType(250));
    pv.AddColumn(QStringLiteral("AGE_ESTIME"), TdbType::VarCharType(50));
    pv.AddColumn(QStringLiteral("TYPE_AGE_ESTIME"), n1);
    pv.AddColumn(QStringLiteral("DESC_CIRCONST"), TdbType::VarCharType(2000));
    pv.AddColumn(QStringLiteral("AUTORITE_REMISE"), TdbType::VarCharType(250));
    pv.AddColumn(QStringLiteral("TXT_DECLRT"), TdbType::VarCharType(2000));
    pv.SetStorage(QStringLiteral("100K"), QStringLiteral("100K"), QStringLiteral("0"));
    Combine(result, CreateTable(pv));
    // The table must exist before its key can be added. The outcome of this call is not combined,
    // so it does not show in the step's result.
    AddPrimaryKey(QStringLiteral("EC_PV_DECOUV"), QStringLiteral("ID_EC_TNAISS_ACTE"),
                  QStringLiteral("PK_EC_PV_DECOUV"));
    AddProgress(5);
    // The subtype code comes first here and its parent type second, the reverse of the rows given
    // to SetSubTypeEcdCode further down. Only the label is new: the same code is looked up again
    // there to receive its exchange code.
    Combine(result, RenameActSubType(*this, QStringLiteral("MN_NP_DEC_NM"), QStringLiteral("MN_5"),
                                     QStringLiteral("Changement de nom par déclaration devant "
                                                    "greffier")));
    Combine(result,
            RenameActSubType(*this, QStringLiteral("MN_NP_DEC_NM_2"), QStringLiteral("MN_5"),
                             QStringLiteral("Choix/Changement/Adjonction de nom par déclaration "
                                            "conjointe")));
    AddProgress(5);
    Combine(result, SetAllMentionsEditableValues(*this));
    AddProgress(5);
    // The view is dropped before it is created again, since a create under a name still in use
    // would be refused. The new text is built for the current kind of database.
    Combine(result, DropViewIfPresent(QStringLiteral("V_ECD")));
    AddProgress(1);
    Combine(result, CreateView(EcdView23(Kind())));
    AddProgress(5);
    // Each row holds the parent type, the subtype and the exchange code. Subtypes may share a
    // code: the five MN_REC rows other than MN_REC_ETAT carry 301 and the three MN_PACS rows carry
    // 706, so a code cannot be turned back into a single subtype.
    static const std::vector<std::array<const char*, 3>> codes = {
        {"MN_1", "MN_MARIAGE", "101"},     {"MN_1", "MN_MATR_DVC", "105"},
        {"MN_1", "MN_MATR_ANL", "107"},    {"MN_1", "MN_MATR_RVC", "108"},
        {"MN_1", "MN_MATR_SEP", "106"},    {"MN_2", "MN_ABSENCE", "206"},
        {"MN_2", "MN_DECES", "209"},       {"MN_3", "MN_REC_MNRP", "301"},
        {"MN_3", "MN_REC_MRP", "301"},     {"MN_3", "MN_REC_PM", "301"},
        {"MN_3", "MN_REC_PNRM", "301"},    {"MN_3", "MN_REC_PRM", "301"},
        {"MN_3", "MN_REC_ETAT", "307"},    {"MN_4", "MN_LEG_ADP_SPL", "315"},
        {"MN_4", "MN_LEG_AJ", "309"},      {"MN_4", "MN_LEG_JD_CP", "318"},
        {"MN_4", "MN_LEG_MAR_DJ", "310"},  {"MN_4", "MN_LEG_PD", "309"},
        {"MN_5", "MN_NP_DEC_NM", "401"},   {"MN_5", "MN_NP_DEC_NM_2", "402"},
        {"MN_5", "MN_NP_NMF", "403"},      {"MN_5", "MN_NP_PRN", "406"},
        {"MN_6", "MN_RCTF_ADM", "501"},    {"MN_6", "MN_RCTF_EC", "502"},
        {"MN_6", "MN_RCTF_ANL", "503"},    {"MN_7", "MN_NAT_CERT", "613"},
        {"MN_7", "MN_NAT_DECL", "607"},    {"MN_7", "MN_NAT_DECL_JI", "607"},
        {"MN_7", "MN_NAT_FR_DEC", "601"},  {"MN_7", "MN_NAT_FR_DEC2", "603"},
        {"MN_7", "MN_NAT_GREFF", "610"},   {"MN_8", "MN_DIV_CHG_SX", "705"},
        {"MN_8", "MN_DIV_INSC_RC", "701"}, {"MN_8", "MN_DIV_RAD_RC", "702"},
        {"MN_8", "MN_DIV_PUPILLE", "704"}, {"MN_9", "MN_PACS_CONCLU", "706"},
        {"MN_9", "MN_PACS_DISSO", "706"},  {"MN_9", "MN_PACS_MODIF", "706"}};
    for (const auto& c : codes)
        Combine(result, SetSubTypeEcdCode(QString::fromLatin1(c[0]), QString::fromLatin1(c[1]),
                                          QString::fromLatin1(c[2])));
    AddProgress(5);
    static const std::vector<std::pair<const char*, const char*>> deskRights = {
        {"1600", "Menu Principal - Mode édition"},
        {"1601", "Menu Principal - Changer profil"},
        {"1602", "Menu Principal - Ajouter profil"},
        {"1604", "Menu Principal - Modifier profil"},
        {"1608", "Menu Principal - Copier profil"},
        {"1616", "Menu Principal - Supprimer profil"},
        {"1632", "Menu Principal - Ajouter catégorie"},
        {"1664", "Menu Principal - Administrateur"}};
    const QString ec = jorvanev4::ApplicationCode;
    std::vector<TNewRight> added;
    QStringList deskCodes;
    // One loop fills both lists, so a right put in the table is created and also granted to EC_ADM
    // without a second list to maintain. Labels need UTF-8 for their accents.
    for (const auto& [code, label] : deskRights) {
        added.push_back({QString::fromLatin1(code), QStringLiteral("1"), QString::fromUtf8(label)});
        deskCodes << QString::fromLatin1(code);
    }
    // The rights are created before they are granted, because the grant refers to them by code
    // alone.
    Combine(result, AddRightsForApplication(added, ec));
    Combine(result, AddRightsToGroups(QStringLiteral("EC_ADM"), deskCodes, ec));
    // Right codes are text: passed through a number, this one would lose its leading zero and no
    // longer match.
    Combine(result, AddRightForApplication(QStringLiteral("0232"), QStringLiteral("1"),
                                           QStringLiteral("ACTE - Traitements - Renumérotation - "
                                                          "Changement de registre"),
                                           ec));
    Combine(result, AddRightToGroups(QStringLiteral("EC_ADM"), QStringLiteral("0232"), ec));
    AddProgress(5);
    {
        TMajMainMenu desk(*Application);
        Combine(result, desk.CreateDeskTables());
        // SetProgress places the bar at a fixed point, whereas the AddProgress calls above move it
        // on by 5+5+5+1+5+5+5 = 31 in all.
        SetProgress(45);
        std::vector<TMajMainMenu::TItem> items;
        for (const DeskItem& item : deskItems())
            items.push_back(
                {item.Id, QString::fromUtf8(item.Caption), QString::fromLatin1(item.Resource)});
        // The order matters: the tables are created first, then the items, and last the profiles,
        // whose strings refer to the items by Id.
        Combine(result, desk.AddOrUpdateItems(items));
        SetProgress(50);
        // A category is its caption, an equals sign, then item Ids separated by commas. The Ids
        // follow a chosen order rather than a numeric one, with 1005 ahead of 1003. This string
        // serves both Administrateur and Agent, so an edit touches the two.
        const QString civil =
            QStringLiteral("Actes de l'Etat civil=1,1001,1002,1005,1003,1004,1006,1007,1008");
        const QString letters = QStringLiteral("Courriers=4,4001,4002,2002,2001");
        const QString owner = QStringLiteral("QUORVEL");
        // Administrateur lists each of the 32 desk items once, Agent 9 + 5 = 14 of them and
        // Accueil 2 + 3 = 5. An item added to deskItems stays out of these profiles until its Id
        // is written into one of the strings.
        Combine(result, desk.AddOrUpdateProfiles(
                            {{1, QStringLiteral("Administrateur"), owner, 1,
                              profile({civil, letters,
                                       QStringLiteral("Dématérialisation=503,508,501,504,507,505"),
                                       QStringLiteral("Données=27,22,29,25,506,28,26"),
                                       QStringLiteral("Administration=16,20,24,23,18")})},
                             {2, QStringLiteral("Agent"), owner, 1, profile({civil, letters})},
                             {3, QStringLiteral("Accueil"), owner, 1,
                              profile({QStringLiteral("Actes de l'Etat civil=1,1007"),
                                       QStringLiteral("Courriers=4001,4002,2002")})}}));
    }
    SetProgress(55);
    return EndStep(heading, result, 23);
}

} // namespace dbupgrade

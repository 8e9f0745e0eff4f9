// Steps 47 to 49 of the police updater: the clean-up of the older rights and products, the
// reception register and abusive-parking tables, the desk, the impound documents and the
// harmonised rights (47); insurance, wider and long texts, debit columns (48); the new columns,
// the passes table, balance links and tariff types, labels and rights (49).
#include "UMajHolmira.h"

#include "UDbType.h"
#include "UMajMainMenu.h"
#include "URequete.h"
#include "URunConnexion.h"
#include "UStatementGuard.h"
#include "UTable.h"
#include "UWorkIndexes.h"

namespace dbupgrade {

using namespace ado;

namespace {

// Turns the codes into the inside of an SQL "in (...)" list: GPM_0001 and GPM_0002 become
// 'GPM_0001','GPM_0002'. A code is quoted as it stands, so it must hold no apostrophe, and an
// empty list gives an empty text, leaving the caller nothing between its brackets.
QString inList(const QStringList& codes) {
    QStringList quoted;
    for (const QString& c : codes)
        quoted << u'\'' + c + u'\'';
    return quoted.join(u',');
}

// One column of a table to create. NotNull comes last and defaults to false, so the column lists
// below spell it out only for mandatory columns.
struct TColumnDef {
    const char* Name;
    QString Type;
    bool NotNull = false;
};

// Adds the columns in the order of the vector, which is why the callers assemble their lists in
// the order they want in the table. A mandatory column goes through the constraint call, whose
// text starts with a blank so that it can follow the type.
void fill(TTable& t, const std::vector<TColumnDef>& columns) {
    for (const TColumnDef& c : columns)
        if (c.NotNull)
            t.AddColumnConstraint(QLatin1String(c.Name), c.Type, QStringLiteral(" NOT NULL"));
        else
            t.AddColumn(QLatin1String(c.Name), c.Type);
}

// A single-column index. The table is not named here: it comes from the call that creates the
// table.
struct TIndexDef {
    const char* Name;
    const char* Column;
};

} // namespace

// Runs in a fixed order: old rights and products are deleted, then tables, desk, documents and
// rights are written. Outcomes are folded into result and the step goes on after a failure, so a
// later part must not assume that an earlier one succeeded.
quint8 TMajHolmira::UpdateToVersion47() {
    // The value returned here identifies the step's heading and has to be handed back to EndStep
    // with the result.
    const int heading = BeginStep(QStringLiteral("Mise à jour vers la version 47"), 47);
    quint8 result = 0;
    // The same list serves two deletions, the rights in ELEMENTS and their group entries in
    // GROUPES, so both tables lose the same codes.
    const QString obsolete = inList(holmira::ObsoleteRights47());
    // Codes of another letter case are left alone on every engine, as on PostgreSQL.
    auto like = [this](const char* column, const char* pattern) {
        // The column and the pattern are passed twice, once inside the finished condition and once
        // on their own. For APPLI_NI and GA_% the condition is APPLI_NI like 'GA_%'.
        const QString c = QLatin1String(column), p = QLatin1String(pattern);
        return CaseSensitiveLike(c + QStringLiteral(" like '") + p + u'\'', c, p);
    };
    // The "_" of these patterns is the one-character wildcard: a code must go on after it.
    const std::pair<QString, quint8> cleanUp[] = {
        {QStringLiteral("Delete from ELEMENTS where ") + like("APPLI_NI", "GA_%") + u' ', 1},
        {QStringLiteral("Delete from ELEMENTS where APPLI_NI in (") + obsolete + u')', 1},
        {QStringLiteral("Delete from GROUPES where EL_GR in (") + obsolete + u')', 1},
        {QStringLiteral("Delete from ELEMENTS where APPLI_NI between 'GPM_0650' and 'GPM_0671' OR "
                        "APPLI_NI='GPM_0286' "),
         2},
        {QStringLiteral("Delete from APPLI where APPLI_AP ='REQ' or APPLI_AP ='GA' "), 1},
        {QStringLiteral("Delete from GROUPES where ") + like("GR_GR", "REQ_%") +
             QStringLiteral(" or ") + like("GR_GR", "GA_%") + u' ',
         1},
        {QStringLiteral("Update APPLI set DESAPPLI_AP = 'Configuration de la commune' where "
                        "APPLI_AP = 'CFG' "),
         1},
        {QStringLiteral("Update APPLI set DESAPPLI_AP = 'Holmira' where APPLI_AP = 'GPM' "), 1},
        {QStringLiteral("Update APPLI set DESAPPLI_AP = 'Gestion du cendrial' where APPLI_AP = "
                        "'MJ' "),
         1},
        {QStringLiteral("Update APPLI set DESAPPLI_AP = 'querydesk V2' where APPLI_AP = 'RQ' "), 1},
    };
    // Copies the statements in the order of cleanUp, so that position i means the same row in both
    // lists.
    QStringList cleanUpSql;
    for (const auto& [sql, level] : cleanUp)
        cleanUpSql << sql;
    // The index handed to the callback picks the level of that statement from cleanUp. The
    // deletion of the GPM_0650 to GPM_0671 range carries level 2, the others level 1. Reordering
    // one list without the other would attach the wrong level.
    ExecuteSqlEach(cleanUpSql, [&](size_t i) { Combine(result, cleanUp[i].second); });
    SetProgress(5);
    Combine(result, AddStep47Tables());
    Combine(result, AddStep47Desk());

    // A document of the impound list: the template file and the caption shown for it, whose first
    // word gives the group (ENTREE, SORTIE, DESTRUCTION, VENTES or LISTE).
    struct TDocument {
        const char* File;
        const char* Caption;
    };
    // The order matters: a document's number is its place in this array, so FOUR.eta gets 1 and
    // FactFour.Eta gets 12. Inserting a line in the middle renumbers those after it.
    static const TDocument documents[] = {
        {"FOUR.eta", "ENTREE - Page de garde + Fiche signalétique + Photo"},
        {"F_Enlev_A.eta",
         "ENTREE - Fiche descriptive du véhicule + Demande d'identification du véhicule"},
        {"Mise_Demeure_p.eta", "ENTREE - Courrier de mise en demeure"},
        {"ReqFour.Eta", "ENTREE - PV de réquisition à garage"},
        {"PVFour.Eta", "ENTREE - PV de mise en fourrière"},
        {"PV_Req_Expert.eta", "ENTREE - Réquisition à expert"},
        {"FV_notif.Eta", "ENTREE - Notification de mise en fourrière d'un véhicule"},
        {"NotiFouV.Eta", "ENTREE - Notification de mise en fourrière d'un véhicule volé"},
        {"FV_MLEV.eta", "SORTIE - Mainlevée définitive + PV de sortie définitive"},
        {"FV_MLEV_Prov.eta", "SORTIE - Mainlevée provisoire + PV de sortie provisoire"},
        {"FV_MLEV_Gratuite.eta", "SORTIE - Mainlevée gratuite - PV de Sortie sans frais"},
        {"FactFour.Eta", "SORTIE - Facture"},
        {"PV_Requis_Destr.eta", "DESTRUCTION - PV de réquisition à société de destruction"},
        {"PV_Destruction.eta", "DESTRUCTION - PV de destruction de véhicule"},
        {"PV_Vente.eta", "VENTES - PV de remise au Domaine pour mise en vente"},
        {"Four3j.Eta",
         "LISTE - Listes des véhicules entrés il y a 3 jours dont la suite est indéterminée"},
        {"FourMot.Eta", "LISTE - Listes des véhicules entrés et sortis la veille"},
    };
    // On PostgreSQL a fixed-length section keeps its padding under LIKE, so that "ETATFOUR"
    // itself would match: the blanks are taken off first there.
    if (!ExecuteSql(Kind() == tbPostGre
                        ? QStringLiteral("delete from GPM_INFOGENE where RTRIM(RUBRIQUE) like "
                                         "'ETATFOUR_%' ")
                        : QStringLiteral("delete from GPM_INFOGENE where ") +
                              like("RUBRIQUE", "ETATFOUR_%") + u' '))
        Combine(result, 2);
    // These entries use the section ETATFOUR itself. The deletion above asks for at least one more
    // character after that name, so it clears longer section names and leaves this one to
    // SaveGeneralInfos.
    std::vector<TGeneralInfo> infos;
    for (const TDocument& d : documents)
        infos.push_back({QStringLiteral("ETATFOUR"), QVariant(), QString::fromUtf8(d.Caption),
                         QString::fromUtf8(d.File), int(infos.size()) + 1});
    // The whole list goes in one call, once the older sections have been removed.
    Combine(result, SaveGeneralInfos(infos));
    SetProgress(60);
    Combine(result, AddStep47Rights());
    Combine(result,
            InstallQueryPackageIfShipped(*this, QStringLiteral("Datas\\Holmira_050000.maj")));
    SetProgress(100);
    return EndStep(heading, result, StepProgramVersion(47), 47);
}

// Builds the two tables from shared and own column lists, then writes the labels for the reception
// and reading types. Each table list is put together in several pieces because the shared groups
// sit at different places: the decisions in the middle, the address at the end.
quint8 TMajHolmira::AddStep47Tables() {
    quint8 result = 0;
    // Columns shared by both tables, after their own first ones.
    const std::vector<TColumnDef> address = {
        {"ADR_NUMRUE", VarCharType(10)},     {"ADR_CPLNUM", VarCharType(5)},
        {"ADR_CPLNIV", NumberType(2)},       {"ADR_CODERUE", VarCharType(6)},
        {"ADR_NOMRUE", VarCharType(255)},    {"ADR_VILLE", VarCharType(100)},
        {"ADR_PRECISION", VarCharType(255)}, {"OBSERV", TdbType::ClobType()},
    };
    // Also shared by both tables, but placed before NUM_ORDER rather than at the end. None of
    // these columns is mandatory.
    const std::vector<TColumnDef> decisions = {
        {"ID_DEC", NumberType(10)},   {"ID_DEC_1", NumberType(10)}, {"ID_DEC_2", NumberType(10)},
        {"ID_DEC_3", NumberType(10)}, {"ID_DEC_4", NumberType(10)}, {"ID_DEC_5", NumberType(10)},
    };
    // Creates one table with its key and indexes. The two last arguments are the progress values
    // to show after the table and after its indexes: 15 and 20 for GPM_ACCUEIL, 30 and 35 for
    // GPM_VENTOUSE.
    auto create = [&](const QString& name, const std::vector<TColumnDef>& columns,
                      const QString& key, const QString& keyName,
                      const std::vector<TIndexDef>& indexes, int progressTable, int progressEnd) {
        // An existing table is left exactly as it is: its columns, key and indexes are not
        // compared with the lists, and the progress does not move here. This is what allows the
        // step to be run again.
        if (TableExists(name))
            return;
        // Kept apart from result, which may already carry a failure from the other table. The
        // choice between the two ways of indexing must depend on this table alone.
        quint8 made = 0;
        {
            // The table object lives in its own block and is gone before the key and the indexes
            // are made.
            TTable t(name);
            fill(t, columns);
            t.SetStorage(QStringLiteral("25M"), QStringLiteral("5M"), QStringLiteral("0"));
            made = CreateTable(t);
            Combine(result, made);
        }
        SetProgress(progressTable);
        // The definitions are turned into the type that both indexing calls take, in the same
        // order.
        std::vector<TIndexColumns> byName;
        for (const TIndexDef& i : indexes)
            byName.push_back({QLatin1String(i.Name), QLatin1String(i.Column)});
        // Missing a moment ago, the table made now has neither key nor index.
        if (made == 0) {
            Combine(result, AddKeyAndIndexesToNewTable(name, key, keyName, byName));
        } else {
            // Creation reported something other than 0, so it is no longer certain that the table
            // is new and bare. The key and the indexes then go through the ordinary calls instead
            // of the one meant for a new table.
            Combine(result, AddPrimaryKey(name, key, keyName));
            Combine(result, CreateIndexes(name, byName));
        }
        SetProgress(progressEnd);
    };

    // Identifiers come first. The columns marked true must be filled in for each row; ID_P_PCHARGE
    // and ID_P_CLOSE stay optional, as do their dates and times further down.
    std::vector<TColumnDef> accueil = {
        {"ID_ACCUEIL", NumberType(10), true},  {"ID_COM_PA", NumberType(10), true},
        {"ID_P_REDACT", NumberType(10), true}, {"ID_P_PCHARGE", NumberType(10)},
        {"ID_P_CLOSE", NumberType(10)},        {"ID_TYPE", NumberType(10), true},
        {"ID_DEMAND", NumberType(10), true},   {"ID_VILLE", NumberType(10)},
    };
    accueil.insert(accueil.end(), decisions.begin(), decisions.end());
    // The vector type is written out because a nested brace list has no type of its own to loop
    // over. The temporary vector lives until the loop ends, so the reference c stays valid in the
    // body.
    for (const TColumnDef& c : std::vector<TColumnDef>{{"NUM_ORDER", VarCharType(30), true},
                                                       {"DT_REDACT", VarCharType(8), true},
                                                       {"HR_REDACT", VarCharType(4)},
                                                       {"DT_PCHARGE", VarCharType(8)},
                                                       {"HR_PCHARGE", VarCharType(4)},
                                                       {"DT_CLOSE", VarCharType(8)},
                                                       {"HR_CLOSE", VarCharType(4)},
                                                       {"SUITES_LBL", VarCharType(255)},
                                                       {"VEH_MARK", VarCharType(100)},
                                                       {"VEH_MODEL", VarCharType(100)},
                                                       {"VEH_IMMAT", VarCharType(20)}})
        accueil.push_back(c);
    // The address has to be in the list before the table is created, since two of the indexes
    // below are on ADR_NOMRUE and ADR_VILLE.
    accueil.insert(accueil.end(), address.begin(), address.end());
    // Each index column must be one of the names put in accueil above. The names are plain text,
    // so a misspelt one compiles and shows up when the index is created.
    create(QStringLiteral("GPM_ACCUEIL"), accueil, QStringLiteral("ID_ACCUEIL"),
           QStringLiteral("PK_ACCUEIL"),
           {{"IDX_ACC_SITE", "ID_COM_PA"},     {"IDX_ACC_VILLE", "ID_VILLE"},
            {"IDX_ACC_REDAC", "ID_P_REDACT"},  {"IDX_ACC_PCHG", "ID_P_PCHARGE"},
            {"IDX_ACC_CLOSE", "ID_P_CLOSE"},   {"IDX_ACC_TYPE", "ID_TYPE"},
            {"IDX_ACC_DMD", "ID_DEMAND"},      {"IDX_ACC_NUM", "NUM_ORDER"},
            {"IDX_ACC_DT_REDAC", "DT_REDACT"}, {"IDX_ACC_HR_REDAC", "HR_REDACT"},
            {"IDX_ACC_DT_PCHG", "DT_PCHARGE"}, {"IDX_ACC_HR_PCHG", "HR_PCHARGE"},
            {"IDX_ACC_DT_CLOSE", "DT_CLOSE"},  {"IDX_ACC_HR_CLOSE", "HR_CLOSE"},
            {"IDX_ACC_SUIT", "SUITES_LBL"},    {"IDX_ACC_RUE", "ADR_NOMRUE"},
            {"IDX_ACC_NM_VILLE", "ADR_VILLE"}, {"IDX_ACC_MARK", "VEH_MARK"},
            {"IDX_ACC_MODEL", "VEH_MODEL"},    {"IDX_ACC_IMMAT", "VEH_IMMAT"}},
           15, 20);

    // Same layout as the reception table: identifiers, decisions, own columns, address. The VEH_
    // columns go further here and the readings are added.
    std::vector<TColumnDef> ventouse = {
        {"ID_VENTOUSE", NumberType(10), true}, {"ID_COM_PA", NumberType(10), true},
        {"ID_P_REDACT", NumberType(10), true}, {"ID_P_CLOSE", NumberType(10)},
        {"ID_VILLE", NumberType(10)},
    };
    ventouse.insert(ventouse.end(), decisions.begin(), decisions.end());
    // The columns ending in _R1 and _R2 are two parallel sets with the same types, one for each
    // reading; a change to one set normally belongs in the other too. DT_R2_PREVU stands apart, as
    // it has no counterpart in the first set.
    for (const TColumnDef& c : std::vector<TColumnDef>{{"NUM_ORDER", VarCharType(30), true},
                                                       {"DT_REDACT", VarCharType(8), true},
                                                       {"HR_REDACT", VarCharType(4)},
                                                       {"DT_CLOSE", VarCharType(8)},
                                                       {"HR_CLOSE", VarCharType(4)},
                                                       {"VEH_MARK", VarCharType(100)},
                                                       {"VEH_MODEL", VarCharType(100)},
                                                       {"VEH_IMMAT", VarCharType(20)},
                                                       {"VEH_PAYS", VarCharType(5)},
                                                       {"VEH_COULEUR", VarCharType(20)},
                                                       {"VEH_GENRE", VarCharType(10)},
                                                       {"VEH_DT_CT", VarCharType(8)},
                                                       {"VEH_NUM_CG", VarCharType(25)},
                                                       {"VEH_DT_MEC", VarCharType(8)},
                                                       {"VEH_TYPE", VarCharType(20)},
                                                       {"VEH_POWER", VarCharType(2)},
                                                       {"VEH_SERIE", VarCharType(30)},
                                                       {"VEH_ORGANISME", VarCharType(150)},
                                                       {"VEH_DT_DELIV", VarCharType(8)},
                                                       {"ID_P_R1", NumberType(10)},
                                                       {"DT_R1", VarCharType(8)},
                                                       {"HR_R1", VarCharType(4)},
                                                       {"ID_TYPE_R1", NumberType(10)},
                                                       {"DATAS_R1", TdbType::ClobType()},
                                                       {"DT_R2_PREVU", VarCharType(8)},
                                                       {"VALVE_SIDE_R1", NumberType(1)},
                                                       {"VALVE_POS_AVT_R1", NumberType(2)},
                                                       {"VALVE_POS_ARR_R1", NumberType(2)},
                                                       {"ID_P_R2", NumberType(10)},
                                                       {"DT_R2", VarCharType(8)},
                                                       {"HR_R2", VarCharType(4)},
                                                       {"ID_TYPE_R2", NumberType(10)},
                                                       {"DATAS_R2", TdbType::ClobType()},
                                                       {"VALVE_SIDE_R2", NumberType(1)},
                                                       {"VALVE_POS_AVT_R2", NumberType(2)},
                                                       {"VALVE_POS_ARR_R2", NumberType(2)}})
        ventouse.push_back(c);
    // ADR_CPLNUM comes in with this group at 5 characters in both tables. Step 48 widens it to 10,
    // so a table created here still needs that step.
    ventouse.insert(ventouse.end(), address.begin(), address.end());
    // The index names carry the table's name, unlike the shorter IDX_ACC_ ones of the reception
    // table, so the two sets cannot collide on an engine where index names are shared by a whole
    // schema.
    create(QStringLiteral("GPM_VENTOUSE"), ventouse, QStringLiteral("ID_VENTOUSE"),
           QStringLiteral("PK_VENTOUSE"),
           {{"IDX_VENTOUSE_SITE", "ID_COM_PA"},     {"IDX_VENTOUSE_VILLE", "ID_VILLE"},
            {"IDX_VENTOUSE_REDAC", "ID_P_REDACT"},  {"IDX_VENTOUSE_CLOSE", "ID_P_CLOSE"},
            {"IDX_VENTOUSE_NUM", "NUM_ORDER"},      {"IDX_VENTOUSE_DT_REDAC", "DT_REDACT"},
            {"IDX_VENTOUSE_HR_REDAC", "HR_REDACT"}, {"IDX_VENTOUSE_DT_CLOSE", "DT_CLOSE"},
            {"IDX_VENTOUSE_HR_CLOSE", "HR_CLOSE"},  {"IDX_VENTOUSE_RUE", "ADR_NOMRUE"},
            {"IDX_VENTOUSE_NM_VILLE", "ADR_VILLE"}, {"IDX_VENTOUSE_MARK", "VEH_MARK"},
            {"IDX_VENTOUSE_MODEL", "VEH_MODEL"},    {"IDX_VENTOUSE_IMMAT", "VEH_IMMAT"},
            {"IDX_VENTOUSE_AGENT_R1", "ID_P_R1"},   {"IDX_VENTOUSE_DATE_R1", "DT_R1"},
            {"IDX_VENTOUSE_TYPE_R1", "ID_TYPE_R1"}, {"IDX_VENTOUSE_DATE_R2_PREVU", "DT_R2_PREVU"},
            {"IDX_VENTOUSE_AGENT_R2", "ID_P_R2"},   {"IDX_VENTOUSE_DATE_R2", "DT_R2"},
            {"IDX_VENTOUSE_TYPE_R2", "ID_TYPE_R2"}},
           30, 35);

    // A label to save: its list, its code within the list, the text and its place.
    struct TLabel {
        const char* Type;
        const char* Code;
        const char* Text;
        int Pos;
    };
    // Pos starts again at 1 for each type: the six TypAccueil entries run from 1 to 6 and the four
    // TypeReleve entries from 1 to 4.
    static const TLabel labels[] = {
        {"TypAccueil", "AT", "Appel téléphonique", 1},
        {"TypAccueil", "AR", "Appel radio", 2},
        {"TypAccueil", "VP", "Visite au poste", 3},
        {"TypAccueil", "CO", "Courrier", 4},
        {"TypAccueil", "MA", "E-Mail", 5},
        {"TypAccueil", "FA", "FAX", 6},
        {"TypeReleve", "RKM", "Relevé du nombre de kms", 1},
        {"TypeReleve", "PVV", "Positionnement des valves", 2},
        {"TypeReleve", "MQG", "Marquage à la peinture", 3},
        {"TypeReleve", "PHO", "Prise de photos", 4},
    };
    // The texts hold accented letters in UTF-8 and must be read with fromUtf8. Read as Latin-1,
    // the two bytes of an "é" would become two characters. The other values are the same for each
    // label.
    std::vector<TLabelValues> values;
    for (const TLabel& l : labels)
        values.push_back({QString::fromUtf8(l.Type), QString::fromUtf8(l.Code),
                          QString::fromUtf8(l.Text), l.Pos, 1, 0, QVariant(), QVariant()});
    Combine(result, AddOrUpdateLabels(values));
    SetProgress(40);
    return result;
}

// Goes from the tables to the items, then to the profiles. The order has to stay: items and
// profiles need the desk tables, and the profiles are laid over the items written just before.
quint8 TMajHolmira::AddStep47Desk() {
    quint8 result = 0;
    TMajMainMenu desk(*Application);
    Combine(result, desk.CreateDeskTables());
    SetProgress(45);
    // The constant descriptions are converted to the types of TMajMainMenu first, so that the
    // items reach the database in one call.
    std::vector<TMajMainMenu::TItem> items;
    for (const holmira::TDeskItem& i : holmira::DeskItems47())
        items.push_back({i.Id, QString::fromUtf8(i.Caption), QString::fromUtf8(i.Resource)});
    Combine(result, desk.AddOrUpdateItems(items));
    SetProgress(50);
    std::vector<TMajMainMenu::TProfile> profiles;
    // The identifier, caption and content come from the profile description, while the two values
    // between them are the same for each profile.
    for (const holmira::TDeskProfile& p : holmira::DeskProfiles47())
        profiles.push_back({p.Id, QString::fromUtf8(p.Caption), QStringLiteral("QUORVEL"), 1,
                            holmira::ProfileContent(p)});
    Combine(result, desk.AddOrUpdateProfiles(profiles));
    SetProgress(55);
    return result;
}

// Writes the harmonised rights first and grants them afterwards. GPM_0950 is kept out of that
// batch and gets its own text and grant at the end.
quint8 TMajHolmira::AddStep47Rights() {
    quint8 result = 0;
    const QString admin = QStringLiteral("GPM_ADMIN");
    // The rights go in one send, in their order; the progress moves once they are written.
    std::vector<TRightValues> rights;
    // GPM_0950 is skipped here because its label and description are set explicitly below; the
    // text in the shared list, if there is one, is not used for this step.
    for (const holmira::TRightText& r : holmira::HarmonisedRights47())
        if (r.Code != QLatin1String("GPM_0950"))
            rights.push_back({r.Code, r.Label, r.Description});
    Combine(result, AddOrUpdateRights(rights));
    SetProgress(70);
    // The first loop pads the number to four digits, both ends included: 650 gives GPM_0650 and
    // 671 gives GPM_0671. The clean-up at the start of the step deletes this range from ELEMENTS,
    // so running it after this method would remove whichever of these codes had been written
    // there.
    QStringList granted;
    for (int n = 650; n <= 671; ++n)
        granted << QStringLiteral("GPM_%1").arg(n, 4, 10, QChar('0'));
    // These numbers already have four digits and need no padding: 1600 gives GPM_1600. They are
    // not a continuous range, hence the explicit list.
    for (int n : {1600, 1601, 1602, 1604, 1608, 1616, 1632, 1664})
        granted << QStringLiteral("GPM_%1").arg(n);
    // The codes are granted in one call, once the rights have been saved, with GPM_ADMIN as the
    // reference right.
    Combine(result, AddRightsToOwnGroups(admin, granted));
    SetProgress(90);
    Combine(result,
            AddOrUpdateRight(QStringLiteral("GPM_0950"), QStringLiteral("Changement d'utilisateur"),
                             QStringLiteral("Permet de reconnecter le logiciel avec un "
                                            "autre utilisateur")));
    // The grant comes after the right has been saved, as for the batch above.
    Combine(result, AddRightToOwnGroups(admin, QStringLiteral("GPM_0950")));
    SetProgress(95);
    return result;
}

// ---- 48 ----

QString TMajHolmira::ContinuationMergeStatement(const QString& column,
                                                const QString& continuation) const {
    // Each branch completes this beginning. For ORDRES_SPE on SQL Server the whole text is: Update
    // GPM_BS set ORDRES_SPE = ISNULL(ORDRES_SPE,'')+ORDRES_SPE_2 WHERE ORDRES_SPE_2 IS NOT NULL.
    // Both names go in unquoted, so they must be plain column names.
    const QString head = QStringLiteral("Update GPM_BS set ") + column + QStringLiteral(" = ");
    // Where a null part makes the whole concatenation null, only rows with a continuation are
    // touched, and a null first part counts as empty.
    const QString guard = QStringLiteral(" WHERE ") + continuation + QStringLiteral(" IS NOT NULL");
    switch (Kind()) {
    case tbAccess:
        // The "&" of Access treats a null part as an empty text, so neither a replacement value
        // nor the guard is needed.
        return head + column + QStringLiteral(" & ") + continuation;
    case tbSQLServer:
        return head + QStringLiteral("ISNULL(") + column + QStringLiteral(",'')+") + continuation +
               guard;
    case tbSQLite:
        // In SQLite "||" gives null as soon as one side is null. Without COALESCE a row with an
        // empty first part would lose its continuation, and without the guard a row with no
        // continuation would lose its first part.
        return head + QStringLiteral("COALESCE(") + column + QStringLiteral(",'')||") +
               continuation + guard;
    case tbMySql:
        // MySQL reads "||" as a logical OR by default, so the function is used. CONCAT returns
        // null if one argument is null, hence the same two precautions.
        return head + QStringLiteral("CONCAT(COALESCE(") + column + QStringLiteral(",''),") +
               continuation + u')' + guard;
    default:
        return head + SqlConcat(column, continuation);
    }
}

// Works on tables that step 47 creates, GPM_VENTOUSE, GPM_ACCUEIL and the desk, so it must run
// after that step. Within it, columns are widened and converted before data is moved into them.
quint8 TMajHolmira::UpdateToVersion48() {
    const int heading = BeginStep(QStringLiteral("Mise à jour vers la version 48"), 48);
    quint8 result = 0;
    const QString ventouse = QStringLiteral("GPM_VENTOUSE");
    Combine(result,
            AddColumn(ventouse, QStringLiteral("VEH_ASSU_VIGNETTE"), TdbType::BooleanType()));
    Combine(result, AddColumn(ventouse, QStringLiteral("VEH_ASSU_ORGANISME"), VarCharType(50)));
    Combine(result, AddColumn(ventouse, QStringLiteral("VEH_ASSU_NUM"), VarCharType(30)));
    Combine(result, AddColumn(ventouse, QStringLiteral("VEH_ASSU_DT_ECH"), VarCharType(8)));
    // The column was created with 5 characters in step 47; both tables that share the address
    // columns are widened together so that they keep the same length.
    Combine(result, ModifyColumnType(ventouse, QStringLiteral("ADR_CPLNUM"), VarCharType(10)));
    Combine(result, ModifyColumnType(QStringLiteral("GPM_ACCUEIL"), QStringLiteral("ADR_CPLNUM"),
                                     VarCharType(10)));
    Combine(result, ModifyColumnType(QStringLiteral("GPM_FOURAUTO"), QStringLiteral("OBJ"),
                                     VarCharType(2000)));
    Combine(result, ModifyColumnType(QStringLiteral("GPM_FOURAUTO"), QStringLiteral("NUM_SERIE"),
                                     VarCharType(50)));
    Combine(result, ModifyColumnType(QStringLiteral("GPM_FOURPERS"), QStringLiteral("TEL_PERS"),
                                     VarCharType(100)));
    Combine(result, ModifyColumnType(QStringLiteral("GPM_FOURPERS"), QStringLiteral("NUMPERMIS"),
                                     VarCharType(150)));
    // The long texts become LOBs before the merges, so that no merged text is cut.
    quint8 conversion = result;
    // The first two columns receive the merged texts below. The three DIVERS columns are converted
    // as well but take no part in the merge.
    for (const char* c : {"ORDRES_SPE", "CPTE_RENDU", "DIVERS1", "DIVERS2", "DIVERS3"})
        conversion = CombineResults(conversion, ConvertColumnToLob(QStringLiteral("GPM_BS"),
                                                                   QLatin1String(c), false, true));
    // The outcomes are gathered in a separate variable so that a 2 from a conversion enters the
    // step's result as a 1. Another value there adds nothing to the result.
    if (conversion == 2)
        Combine(result, 1);
    SetProgress(10);
    // Each pair is a main column and its continuation. The "||" stops at the first failure, so a
    // failed merge leaves the continuation filled in. Once cleared, a continuation has no text
    // left to append a second time if the step is run again.
    for (const auto& [column, continuation] :
         {std::pair{"ORDRES_SPE", "ORDRES_SPE_2"}, std::pair{"CPTE_RENDU", "CPTE_RENDU_2"}}) {
        // The continuation is cleared only once its text is in the main column.
        if (!ExecuteSql(
                ContinuationMergeStatement(QLatin1String(column), QLatin1String(continuation))) ||
            !ExecuteSql(QStringLiteral("Update GPM_BS set ") + QLatin1String(continuation) +
                        QStringLiteral(" = null")))
            Combine(result, 1);
    }
    SetProgress(20);
    // As for the conversions of GPM_BS, a 2 counts as a 1 for the step.
    if (ConvertColumnToLob(QStringLiteral("GPM_MISSION"), QStringLiteral("DES_M"), false, true) ==
        2)
        Combine(result, 1);
    const QString balance = QStringLiteral("GPM_HISTOBALANCE");
    Combine(result,
            AddColumn(balance, QStringLiteral("CUMUL_PREC_DBT"), TdbType::DecimalType(10, 2)));
    Combine(result, AddColumn(balance, QStringLiteral("MT_MOIS_DBT"), TdbType::DecimalType(10, 2)));
    Combine(result, AddColumn(balance, QStringLiteral("CUMUL_DBT"), TdbType::DecimalType(10, 2)));
    SetProgress(30);
    {
        TMajMainMenu desk(*Application);
        // The items are added without calling CreateDeskTables, so the desk tables of step 47 have
        // to exist by now.
        Combine(result,
                desk.AddOrUpdateItems(
                    {{115, QStringLiteral("&Courriers"), QStringLiteral("CONVOCATION")},
                     {203, QStringLiteral("Export OMP - Régisseur"), QStringLiteral("RFEXPORT")},
                     // Neutral name of the national fines software, within the caption's 50
                     // characters.
                     {204, QStringLiteral("Export log. national amendes - Non régisseur"),
                      QStringLiteral("PMEXPORT")}}));
    }
    SetProgress(50);
    struct TRight {
        const char* Code;
        const char* Label;
        const char* Description;
    };
    // GPM_0671 is also in the range that step 47 grants, so it is met here a second time and
    // receives its text for this version.
    static const TRight rights[] = {
        {"GPM_0354", "Statistiques - Multisite",
         "Autorise la sélection d'un site lors du calcul des statistiques"},
        {"GPM_0951", "Mode - Multitâches", "Permet l'ouverture simultanée de plusieurs modules"},
        {"GPM_0671", "Stationnement abusif - Transfert Timbre amende",
         "Autorise la création d'un timbre amende depuis les informations d'un stationnement "
         "abusif"},
        {"GPM_0672", "Main courante - Copier",
         "Autorise la copie des informations d'une Main courante"},
    };
    // Each right is saved and granted before the next one is handled. The save has to come first,
    // because the grant refers to the code.
    for (const TRight& r : rights) {
        Combine(result, AddOrUpdateRight(QLatin1String(r.Code), QString::fromUtf8(r.Label),
                                         QString::fromUtf8(r.Description)));
        Combine(result, AddRightToOwnGroups(QStringLiteral("GPM_ADMIN"), QLatin1String(r.Code)));
    }
    SetProgress(90);
    Combine(result,
            InstallQueryPackageIfShipped(*this, QStringLiteral("Datas\\Holmira_050100.maj")));
    SetProgress(100);
    return EndStep(heading, result, StepProgramVersion(48), 48);
}

// ---- 49 ----

namespace {

// Tariff types of the fine stamps: within a class, 1 for the lowest price, 2 for the middle one
// (two in class 1), 3 for the highest; in this order.
struct TTariffRule {
    // Compared with the column cas of the stamps.
    int Class;
    // Compared with prix_e_ta for equality, in whole units: a price between two listed ones
    // matches no rule.
    int Price;
    // Written to ctarif_ta. It must not be 0, which is the value of a stamp that has no type yet.
    int Type;
};
// No class and price pair appears twice, so at most one rule fits a stamp, and the order of the
// rows does not change the outcome. A new row must keep this true, or TariffType and the updates
// below could disagree.
const TTariffRule tariffRules[] = {{1, 0, 1},   {1, 11, 2},  {1, 33, 3}, {1, 17, 2},
                                   {2, 22, 1},  {2, 35, 2},  {2, 75, 3}, {3, 45, 1},
                                   {3, 68, 2},  {3, 180, 3}, {4, 90, 1}, {4, 135, 2},
                                   {4, 375, 3}, {0, 0, 1},   {0, 4, 2},  {0, 7, 3}};

} // namespace

// Looks for an exact match of class and price. Class 1 at 17 gives 2, class 4 at 375 gives 3, and
// class 1 at 20 gives 0. The 0 for "no rule" is the same value the updates below treat as untyped.
int TMajHolmira::TariffType(int fineClass, int price) {
    for (const TTariffRule& r : tariffRules)
        if (r.Class == fineClass && r.Price == price)
            return r.Type;
    return 0;
}

// Applies the rules to stored stamps unless the marker EXCEPT_UDATE says that it was done. It
// returns 0 on each path, so it has no effect on the outcome of the step.
quint8 TMajHolmira::SetFineStampTariffTypes() {
    // Stays 0 if the marker row does not exist, and the rules are then applied.
    int marker = 0;
    {
        TRequete q(RunConnexion());
        q.SetSql(QStringLiteral("SELECT DER_ENREG FROM GPM_INFOGENE WHERE RUBRIQUE = "
                                "'EXCEPT_UDATE'"));
        StatementGuard guard(RunConnexion());
        const bool ok = q.ExecuteShowErrors(true);
        guard.Done(ok);
        // A marker that cannot be read is taken as a high value, so the rules are skipped rather
        // than applied without knowing the state of the data.
        if (!ok)
            marker = 99;
        // A marker that is not a number counts as none: the rules only touch untyped stamps.
        else if (!q.Eof())
            marker = q.FieldValueAt(0).toString().trimmed().toInt();
    }
    // 2 is the value written at the end of this method, so a second run stops here. An empty or
    // non-numeric marker was read as 0 and goes on.
    if (marker >= 2)
        return 0;
    // The last rule for class 4 at 135 gives: set ctarif_ta = 2 where cas=4 and prix_e_ta = 135
    // and ctarif_ta = 0. The condition on ctarif_ta keeps types already set, and makes repeating
    // the pass harmless.
    for (const TTariffRule& r : tariffRules)
        ExecuteSql(QStringLiteral("update gpm_ta set ctarif_ta = %1 where cas=%2 and prix_e_ta = "
                                  "%3 and ctarif_ta = 0")
                       .arg(r.Type)
                       .arg(r.Class)
                       .arg(r.Price));
    // Written after the rules, so a run cut short before this point starts them again next time.
    // It updates an existing row and does not create one; with no row, the rules simply run again
    // at the next call.
    ExecuteSql(QStringLiteral("UPDATE GPM_INFOGENE SET DER_ENREG = '2' WHERE RUBRIQUE = "
                              "'EXCEPT_UDATE'"));
    return 0;
}

// Works in two passes: the balances are read into memory, then each one looks up its payment
// dockets and writes its own identifier on them. A failed reading of the balances or a failed
// update returns 2 with details under headingRow; a failed search skips that balance.
quint8 TMajHolmira::LinkBalanceDockets(int headingRow) {
    // A balance with its values made ready for binding. An empty Service stands for all services
    // and removes the service condition from both the search and the update.
    struct TBalance {
        QVariant Id;
        QString Service;
        QVariant Mode;
        QVariant Period;
    };
    // Filled completely before the first update, so that the reading query is closed by the time
    // other statements run.
    std::vector<TBalance> balances;
    {
        TRequete q(RunConnexion());
        // The order by period matters if two balances lead to the same docket: the update of the
        // later period comes last and its link is the one that stays.
        q.SetSql(QStringLiteral("SELECT ID_HB,PERIODE_HB,SERV_HB,MOYEN_PAIEMENT FROM "
                                "GPM_HISTOBALANCE ORDER BY PERIODE_HB"));
        if (!RunQuiet(q)) {
            AddErrorDetails(headingRow);
            return 2;
        }
        // Passes through text and double because a numeric column may come back in a decimal form:
        // "3.00" gives 3. A fraction is cut off, and a null or unreadable value gives 0.
        auto integer = [](const QVariant& v) {
            return QVariant(qlonglong(v.toString().trimmed().toDouble()));
        };
        for (q.First(); !q.Eof(); q.Next()) {
            // Trimmed because a fixed-length column may come back padded, which would defeat the
            // comparison. The entry for all services is recognised whatever its letter case and
            // becomes an empty text; a blank service ends up the same way.
            QString service = q.FieldValueAt(2).toString().trimmed();
            if (service.compare(QStringLiteral("<Tous les services>"), Qt::CaseInsensitive) == 0)
                service.clear();
            // The fields do not follow the order of the SELECT: Id takes column 0, Service 2, Mode
            // 3 and Period 1. A change to the column list has to be carried over here.
            balances.push_back({integer(q.FieldValueAt(0)), service, integer(q.FieldValueAt(3)),
                                integer(q.FieldValueAt(1))});
        }
        q.Close();
    }
    // Each balance looks its dockets up by period: without an index for the pass, each search
    // reads the whole payment table, whose rows grow with the balances.
    TWorkIndexes runIndex(*this);
    // With a single balance there is one search, so an index built just for it would bring little.
    if ((Kind() == ado::tbSQLite || Kind() == ado::tbPostGre) && balances.size() > 1)
        runIndex.Add(QStringLiteral("IDX_GPM49_PAIEMENT"), QStringLiteral("GPM_TAPAIEMENT"),
                     QStringLiteral("NUM_BORDEREAU_B"));
    // A balance is handled completely, search then update, before the next one.
    for (const TBalance& b : balances) {
        // The search only reads: it runs in every mode, so that a script-only run scripts the
        // links it finds.
        QList<QVariant> dockets;
        {
            // The search has its own block, so its query is gone before the update below is sent.
            TRequete q(RunConnexion());
            q.SetSql(
                QStringLiteral("SELECT distinct num_bordereau from gpm_tapaiement where "
                               "moyen_paiement = :pMode and num_bordereau_b= :pPeriod") +
                (b.Service.isEmpty() ? QString() : QStringLiteral(" AND SERV_VERB= :pService")));
            q.SetParam(QStringLiteral("pMode"), b.Mode);
            q.SetParam(QStringLiteral("pPeriod"), b.Period);
            // Bound under the same condition that puts :pService in the text, so the parameter and
            // its placeholder appear together or not at all.
            if (!b.Service.isEmpty())
                q.SetParam(QStringLiteral("pService"), b.Service);
            StatementGuard guard(RunConnexion());
            const bool ok = q.ExecuteShowErrors(true);
            guard.Done(ok);
            // A balance whose search fails is left unlinked and the pass goes on with the next;
            // the returned code does not change for it.
            if (!ok)
                continue;
            for (q.First(); !q.Eof(); q.Next()) {
                // Docket numbers are whole numbers; anything else is left out.
                bool isNumber = false;
                // The comparison with the truncated value rejects fractions: "123" and "123.0"
                // give 123, while "12.5", "12A" and an empty text are left out.
                const double d = q.FieldValueAt(0).toString().trimmed().toDouble(&isNumber);
                if (isNumber && d == qlonglong(d))
                    dockets << QVariant(qlonglong(d));
            }
        }
        // Without dockets the update would end in an empty "in ()", which is not valid on most
        // engines, and there would be nothing to link.
        if (dockets.isEmpty())
            continue;
        // Payment mode 1 is linked through GPM_BORD_VERS, other modes through GPM_HISTOCHQ. The
        // docket and service columns have different names in the two tables, so this flag is used
        // again for the service condition.
        const bool slips = b.Mode.toLongLong() == 1;
        QStringList places;
        // The balance identifier takes position 0 and matches :pParam0 in both statements.
        QVariantList values{b.Id};
        for (const QVariant& d : dockets) {
            // The placeholder is numbered with the size of the list before its value is added, so
            // number and position agree. With balance 8 and dockets 21 and 22, the text holds
            // :pParam1,:pParam2 and the values are 8, 21, 22. Swapping these two lines would shift
            // each number by one.
            places << QStringLiteral(":pParam") + QString::number(values.size());
            values << d;
        }
        QString sql = slips ? QStringLiteral("UPDATE GPM_BORD_VERS SET ID_BORD_B = :pParam0 WHERE "
                                             "NUM_BORD_VERS in (")
                            : QStringLiteral("UPDATE GPM_HISTOCHQ SET ID_BORD_B = :pParam0 WHERE "
                                             "NUM_BORDEREAU in (");
        sql += places.join(u',') + u')';
        if (!b.Service.isEmpty()) {
            // The service follows the dockets by the same rule: with two dockets it becomes
            // :pParam3. The number must be taken before the value is appended.
            sql += (slips ? QStringLiteral(" AND SERV_VERS=") : QStringLiteral(" AND SERVICE=")) +
                   QStringLiteral(":pParam") + QString::number(values.size());
            values << b.Service;
        }
        // A failed update ends the whole pass. Links already written for earlier balances are not
        // undone here.
        if (!Execute(sql, values)) {
            AddErrorDetails(headingRow);
            return 2;
        }
    }
    return 0;
}

// Adds the columns and their keys first, then the passes table, and after that changes data that
// relies on them: the balance links, the tariff types, the labels and the rights.
quint8 TMajHolmira::UpdateToVersion49() {
    const int heading = BeginStep(QStringLiteral("Mise à jour vers la version 49"), 49);
    quint8 result = 0;
    // The three helpers below fold each outcome into result, so the long list of changes runs to
    // its end even if one of them fails.
    auto add = [&](const char* table, const char* column, const QString& type) {
        Combine(result, AddColumn(QLatin1String(table), QLatin1String(column), type));
    };
    // The arguments run from the referring table and column, through the name of the constraint,
    // to the table and column referred to.
    auto fk = [&](const char* table, const char* column, const char* name, const char* refTable,
                  const char* refColumn) {
        Combine(result,
                AddForeignKey(QLatin1String(table), QLatin1String(column), QLatin1String(name),
                              QLatin1String(refTable), QLatin1String(refColumn)));
    };
    // Takes the index name first and the table second, the reverse of the two helpers above. The
    // arguments are all plain texts, so a swap would still compile.
    auto index = [&](const char* name, const char* table, const char* column) {
        Combine(result,
                CreateIndex(QLatin1String(name), QLatin1String(table), QLatin1String(column)));
    };
    add("GPM_NATINF", "CAS_A", NumberType(1));
    add("GPM_MISSION", "NUM_AFF", NumberType(8));
    // The column comes before the foreign key and the index that use it. The same order is kept
    // for the other linked columns in this step.
    add("GPM_MAINC", "ID_PK_MIS", NumberType(10));
    fk("GPM_MAINC", "ID_PK_MIS", "FK_MC_MISSION", "GPM_MISSION", "CD_M");
    index("IDX_MC_ID_MIS", "GPM_MAINC", "ID_PK_MIS");
    add("GPM_MAINC", "DTENVOI_XG_MC", VarCharType(8));
    add("GPM_MAINC", "NOENVOI_XG_MC", NumberType(1));
    add("GPM_MAINC", "DT_ANL", VarCharType(8));
    add("GPM_MAINC", "HR_ANL", VarCharType(4));
    add("GPM_MAINC", "ID_AGT_ANL", NumberType(10));
    add("GPM_MAINC", "ID_MOTIF_ANL", NumberType(10));
    add("GPM_MAINC", "OBSERV_ANL", TdbType::ClobType());
    // The foreign keys of the cancellation columns point to the staff and label tables; both
    // columns allow nulls, so existing rows satisfy the constraints without being changed.
    fk("GPM_MAINC", "ID_AGT_ANL", "FK_MC_AGT_ANL", "GPM_PERS", "ID_PERS");
    fk("GPM_MAINC", "ID_MOTIF_ANL", "FK_MC_MOTIF_ANL", "GPM_LIB", "ID_LIB");
    index("IDX_MC_AGT_ANL", "GPM_MAINC", "ID_AGT_ANL");
    index("IDX_MC_MOT_ANL", "GPM_MAINC", "ID_MOTIF_ANL");
    SetProgress(10);
    add("GPM_PERS", "MOB_PERS", VarCharType(20));
    add("GPM_PERS", "MAIL_PERS", VarCharType(255));
    add("GPM_TIERS", "NUM_MOB_T", VarCharType(20));
    add("GPM_TIERS", "MAIL_T", VarCharType(255));
    add("GPM_FOURAUTO", "DT_EXPERTISE", VarCharType(8));
    add("GPM_FOURAUTO", "HR_EXPERTISE", VarCharType(4));
    add("GPM_FOURPERS", "NUM_RECOMM", VarCharType(50));
    index("IDX_FV_NUM_RECO", "GPM_FOURPERS", "NUM_RECOMM");
    add("GPM_FOURPERS", "HR_ENVOI", VarCharType(4));
    SetProgress(20);
    add("GPM_PV", "ID_P_REDACT", NumberType(10));
    fk("GPM_PV", "ID_P_REDACT", "FK_PV_REDACT", "GPM_PERS", "ID_PERS");
    index("IDX_PV_AGT_REDACT", "GPM_PV", "ID_P_REDACT");
    add("GPM_PV", "DT_CLOT", VarCharType(8));
    add("GPM_PV", "HR_CLOT", VarCharType(4));
    index("IDX_PV_DT_CLOT", "GPM_PV", "DT_CLOT");
    add("GPM_TRANQUIL", "ID_P_REDACT", NumberType(10));
    fk("GPM_TRANQUIL", "ID_P_REDACT", "FK_TR_REDACT", "GPM_PERS", "ID_PERS");
    index("IDX_TR_AGT_REDACT", "GPM_TRANQUIL", "ID_P_REDACT");
    // These two columns have to exist before LinkBalanceDockets runs further down, since it writes
    // the balance identifier into them.
    add("GPM_HISTOCHQ", "ID_BORD_B", NumberType(10));
    add("GPM_BORD_VERS", "ID_BORD_B", NumberType(10));
    index("IDX_HSTCHQ_BAL", "GPM_HISTOCHQ", "ID_BORD_B");
    index("IDX_BVERS_BAL", "GPM_BORD_VERS", "ID_BORD_B");
    add("GPM_FOURANIMAL", "NUM_QUITTANCE", VarCharType(20));
    add("GPM_ANIMAL", "NUM_PASSEPORT", VarCharType(50));
    index("IDX_ANIM_PPRT", "GPM_ANIMAL", "NUM_PASSEPORT");
    SetProgress(30);
    // If the table is already there, its key, foreign keys and indexes are skipped along with it.
    if (!TableExists(QStringLiteral("GPM_TRANQUIL_PASS"))) {
        {
            TTable t(QStringLiteral("GPM_TRANQUIL_PASS"));
            // ID_TRANQUIL is a character column, unlike the other identifiers, because it refers
            // to GPM_TRANQUIL.ID_TRANQUIL and the two types have to agree for the foreign key.
            fill(t, {{"ID_TR_PASS", NumberType(10), true},
                     {"ID_TRANQUIL", TdbType::CharType(10), true},
                     {"ID_P_REDACT", NumberType(10), true},
                     {"ID_P_PASS", NumberType(10)},
                     {"ID_TYPE_PASS", NumberType(10)},
                     {"ID_TYPE_RET", NumberType(10)},
                     {"STATUS_PASS", NumberType(2)},
                     {"DT_REDACT", VarCharType(8)},
                     {"HR_REDACT", VarCharType(4)},
                     {"DT_PASS", VarCharType(8)},
                     {"HR_PASS", VarCharType(4)},
                     {"OBSERV", TdbType::LongVarCharType()}});
            t.SetStorage(QStringLiteral("25M"), QStringLiteral("5M"), QStringLiteral("0"));
            Combine(result, CreateTable(t));
        }
        // The primary key is set before the foreign keys and the indexes, all of which need the
        // table made just above.
        Combine(result,
                AddPrimaryKey(QStringLiteral("GPM_TRANQUIL_PASS"), QStringLiteral("ID_TR_PASS"),
                              QStringLiteral("PK_TRANQ_PASS")));
        fk("GPM_TRANQUIL_PASS", "ID_TRANQUIL", "FK_PASS_OTV", "GPM_TRANQUIL", "ID_TRANQUIL");
        fk("GPM_TRANQUIL_PASS", "ID_P_REDACT", "FK_PASS_REDACT", "GPM_PERS", "ID_PERS");
        fk("GPM_TRANQUIL_PASS", "ID_P_PASS", "FK_PASS_AGT", "GPM_PERS", "ID_PERS");
        fk("GPM_TRANQUIL_PASS", "ID_TYPE_PASS", "FK_PASS_TPASS", "GPM_LIB", "ID_LIB");
        fk("GPM_TRANQUIL_PASS", "ID_TYPE_RET", "FK_PASS_TRET", "GPM_LIB", "ID_LIB");
        index("IDX_TR_PASS_TRANQ", "GPM_TRANQUIL_PASS", "ID_TRANQUIL");
        index("IDX_TR_PASS_REDACT", "GPM_TRANQUIL_PASS", "ID_P_REDACT");
        index("IDX_TR_PASS_INTERV", "GPM_TRANQUIL_PASS", "ID_P_PASS");
        index("IDX_TR_PASS_TPASS", "GPM_TRANQUIL_PASS", "ID_TYPE_PASS");
        index("IDX_TR_PASS_TRET", "GPM_TRANQUIL_PASS", "ID_TYPE_RET");
        index("IDX_TR_PASS_DATE", "GPM_TRANQUIL_PASS", "DT_PASS");
        index("IDX_TR_PASS_HOUR", "GPM_TRANQUIL_PASS", "HR_PASS");
    }
    SetProgress(40);
    // The heading is passed on so that details of a failed statement appear under this step.
    Combine(result, LinkBalanceDockets(heading));
    SetProgress(50);
    Combine(result, SetFineStampTariffTypes());
    SetProgress(60);
    struct TLabel {
        const char* Type;
        const char* Code;
        const char* Text;
        int Pos;
    };
    // As in step 47, the positions start again at 1 for each type: TypOTVPass, TypOTVRet and
    // TypAnlMC.
    static const TLabel labels[] = {
        {"TypOTVPass", "TOUR", "Tournée quotidienne", 1},
        {"TypOTVPass", "APP", "Appel téléphonique", 2},
        {"TypOTVPass", "INT", "Intervention", 3},
        {"TypOTVRet", "RAS", "Rien à signaler", 1},
        {"TypOTVRet", "INTR", "Constat d'intrusion", 2},
        {"TypOTVRet", "DEGR", "Constat de dégradations", 3},
        {"TypAnlMC", "DBL", "Doublon lors de la saisie", 1},
        {"TypAnlMC", "ERR", "Erreur de rédaction", 2},
    };
    std::vector<TLabelValues> values;
    for (const TLabel& l : labels)
        values.push_back({QString::fromUtf8(l.Type), QString::fromUtf8(l.Code),
                          QString::fromUtf8(l.Text), l.Pos, 1, 0, QVariant(), QVariant()});
    Combine(result, AddOrUpdateLabels(values));
    SetProgress(70);
    // Replaces the whole list of codes, so a value changed locally is overwritten. It updates an
    // existing row and does not add a missing one. A failure sets the result straight to 2 instead
    // of combining it.
    if (!ExecuteSql(QStringLiteral("UPDATE GPM_INFOGENE SET DER_ENREG='7591,7594,7596,7599,7600,"
                                   "7504,7592,7595,7572,2268,7505,7506,7507,7508,7576' WHERE "
                                   "RUBRIQUE='NATINF_STAT'")))
        result = 2;
    SetProgress(80);
    struct TRight {
        const char* Code;
        const char* Label;
        const char* Description;
        // False saves the right without giving it to groups, so it has to be assigned by hand;
        // true also puts it in the list granted through GPM_ADMIN.
        bool Granted;
    };
    static const TRight rights[] = {
        {"GPM_0171", "Timbres Amendes - Lier à une affaire",
         "Permet la liaison directe d'un TA à une affaire", false},
        {"GPM_0172", "Main courante - Lier à une affaire",
         "Permet la liaison directe d'une MC à une affaire", false},
        {"GPM_0173", "Procès verbaux - Lier à une affaire",
         "Permet la liaison directe d'un PV / Rapport à une affaire", false},
        {"GPM_0174", "Fourrière - Lier à une affaire",
         "Permet la liaison directe d'une Fourrière à une affaire", false},
        {"GPM_0216", "Mission - Création Main Courante (liée BS)",
         "Permet de créer une Main Courante liée à un BS depuis les informations d'une Mission",
         false},
        {"GPM_0553", "Mission - Lier à une affaire",
         "Permet la liaison directe d'une Mission à une affaire", true},
        {"GPM_0554", "Mission - Ouvrir Mains Courantes liées",
         "Permet d'afficher les Mains Courantes liées à une Mission", true},
        {"GPM_0555", "Main courante - Liaison Mission",
         "Permet de créer ou sélectionner une Mission à partir d'une Main Courante", true},
        {"GPM_0556", "Main courante - Annulation", "Permet d'annuler une Main courante", true},
        {"GPM_0557", "Main courante - Retirer l'annulation",
         "Permet de retirer les l'annulation portée sur une Main courante", true},
        {"GPM_0558", "Opérations Tranquillités Vacances - Ajout passage",
         "Permet d'ajouter un nouveau passage sur une Opération tranquillité vacances sans "
         "basculer en mode modification",
         true},
    };
    // The rights are all saved in this loop and granted afterwards in one call, so a grant does
    // not refer to a code still to be written.
    for (const TRight& r : rights)
        Combine(result, AddOrUpdateRight(QLatin1String(r.Code), QString::fromUtf8(r.Label),
                                         QString::fromUtf8(r.Description)));
    // With the table above, the list ends up as GPM_0553 to GPM_0558; GPM_0171 to GPM_0174 and
    // GPM_0216 are left out.
    QStringList granted;
    for (const TRight& r : rights)
        if (r.Granted)
            granted << QLatin1String(r.Code);
    Combine(result, AddRightsToOwnGroups(QStringLiteral("GPM_ADMIN"), granted));
    SetProgress(90);
    Combine(result,
            InstallQueryPackageIfShipped(*this, QStringLiteral("Datas\\Holmira_050200.maj")));
    return EndStep(heading, result, StepProgramVersion(49), 49);
}

} // namespace dbupgrade

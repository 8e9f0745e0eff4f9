// The version steps 26 to 36 of the administrative-forms updater.
#include "UMajNerolan.h"

#include "UDbType.h"
#include "UMajMainMenu.h"
#include "UMajQuerydesk.h"
#include "UMajReports.h"
#include "URequete.h"
#include "URunConnexion.h"
#include "UStatementGuard.h"
#include "UTable.h"

namespace dbupgrade {

using namespace nerolan;

namespace {
QString heading(int n) {
    return QStringLiteral("Mise à jour vers la version ") + QString::number(n);
}
// The tables below hold plain char pointers with accented French text. They must be decoded as
// UTF-8: "é" is two bytes there, and reading it as Latin-1 would store two wrong characters in the
// database.
QString u8(const char* s) {
    return QString::fromUtf8(s);
}
} // namespace

// Adds and widens columns, then renews the nationality texts in two places: the list of choices in
// FO_DIV and the copies held by the requests. As in the other steps, BeginStep opens the log row,
// Combine gathers the partial results, and EndStep closes the row with the program and database
// versions.
quint8 TMajNerolan::UpdateToVersion26() {
    const int head = BeginStep(heading(26), 26);
    quint8 result = 0;
    // Captures by reference so that each added column is folded into the step's result and counted
    // as 10 of progress. Four columns here and the two type changes below make 60.
    const auto add = [&](const char* t, const char* c, const QString& type) {
        Combine(result, AddColumn(u8(t), u8(c), type));
        AddProgress(10);
    };
    add("FO_DEBIT_PERM", "OBSERVATIONS", TdbType::LongVarCharType());
    add("FO_DEBIT_TEMP", "OBSERVATIONS", TdbType::LongVarCharType());
    add("FO_MESSAGE", "DT_RECEP", TdbType::CharType(8));
    add("FO_MESSAGE", "SITE_RETRAIT", TdbType::VarCharType(250));
    Combine(result, ModifyColumnType(QStringLiteral("DEPART"), QStringLiteral("CD_INS_P"),
                                     TdbType::CharType(3)));
    AddProgress(10);
    Combine(result, ModifyColumnType(QStringLiteral("FO_DEMANDE"), QStringLiteral("NATION_DEM"),
                                     TdbType::VarCharType(250)));
    AddProgress(10);

    // The text changes have their own log row and their own result, so a failure shows there as
    // well as on the step, into which groupResult is folded further down.
    const int group =
        AddLogRow(5, QStringLiteral("Mise à jour de l'origine de la nationalité Française"));
    quint8 groupResult = 0;
    // A holds the type, B the code and C the text, so the binding order is C, A, B. A choice the
    // site has removed matches no row: it is neither recreated nor counted as an error. After a
    // failure the remaining choices are still tried.
    for (const TText& c : NationalityChoices26()) {
        if (!Execute(QStringLiteral("UPDATE FO_DIV SET VALEUR = :pParam0 WHERE TYPE = :pParam1 "
                                    "AND CODE = :pParam2"),
                     {u8(c.C), u8(c.A), u8(c.B)}))
            groupResult = 2;
        AddProgress(1);
    }
    // Requests hold the chosen text itself: each old text becomes the new text of its choice,
    // on identity-card and passport requests only.
    for (const TText& p : NationalityConversions26()) {
        // The pair names its new text by type and code, and the text itself is taken from
        // NationalityChoices26, so it is written in one place only and requests and choices stay
        // identical. A pair must therefore name an entry of that table; otherwise newText stays
        // null and that is what would be bound.
        QString newText;
        for (const TText& c : NationalityChoices26())
            if (qstrcmp(c.A, p.B) == 0 && qstrcmp(c.B, p.C) == 0)
                newText = u8(c.C);
        if (!Execute(QStringLiteral("UPDATE FO_DEMANDE SET NATION_DEM = :pParam0 WHERE TYPE_DEM "
                                    "IN ('CNI','PAS') AND NATION_DEM = :pParam1"),
                     {newText, u8(p.A)}))
            groupResult = 2;
        AddProgress(1);
    }
    SetRowResult(group, groupResult);
    // Among identity-card and passport requests, the value 1 becomes 2. Other types keep their 1,
    // and once this has run no request of these two types is left at 1.
    ExecuteSql(QStringLiteral("UPDATE FO_DEMANDE SET AVIS_DEM = 2 WHERE AVIS_DEM = 1 AND "
                              "TYPE_DEM IN ('CNI','PAS')"));
    Combine(result, groupResult);
    return EndStep(head, result, QStringLiteral("04.09.00"), 26);
}

// Prepares the pieces for attached files, gives requests a second address and a note, and adds the
// rights and receipts that go with them.
quint8 TMajNerolan::UpdateToVersion27() {
    const int head = BeginStep(heading(27), 27);
    quint8 result = 0;
    const QString pieces = QStringLiteral("FO_PIECES_DEM");
    Combine(result, AddColumn(pieces, QStringLiteral("PIECE_P"), TdbType::BlobType()));
    AddProgress(10);
    Combine(result, AddColumn(pieces, QStringLiteral("HASFILE_P"), TdbType::IntegerType()));
    AddProgress(10);
    Combine(result, AddColumn(pieces, QStringLiteral("EXTENSION_P"), TdbType::VarCharType(50)));
    AddProgress(10);
    const QString requests = QStringLiteral("FO_DEMANDE");
    // Nine columns for the second address, then the note. The names are decoded with u8 in the
    // loop, and each type is given beside its name so that the pair cannot drift apart.
    const std::pair<const char*, QString> columns[] = {
        {"NUM_RUE_2_DEM", TdbType::IntegerType()},
        {"CODE_RUE_2_DEM", TdbType::VarCharType(5)},
        {"CODE_DECOUP_2_DEM", TdbType::IntegerType()},
        {"ORDRE_NUM_RUE_2_DEM", TdbType::IntegerType()},
        {"COMPL_NUM_RUE_2_DEM", TdbType::VarCharType(80)},
        {"ADR_2_DEM", TdbType::VarCharType(80)},
        {"COMPL_ADR_2_DEM", TdbType::VarCharType(50)},
        {"CP_2_DEM", TdbType::VarCharType(5)},
        {"VILLE_2_DEM", TdbType::VarCharType(80)},
        {"NOTE_TXT", TdbType::VarCharType(2000)},
    };
    for (const auto& [name, type] : columns)
        Combine(result, AddColumn(requests, u8(name), type));
    Combine(result, AddColumn(QStringLiteral("FO_DEBIT_PERM"), QStringLiteral("NOTE_TXT"),
                              TdbType::VarCharType(2000)));
    Combine(result, AddColumn(QStringLiteral("FO_DEBIT_TEMP"), QStringLiteral("NOTE_TXT"),
                              TdbType::VarCharType(2000)));
    // One right per kind of request to change its note. The list is walked twice: the rights are
    // first created, then granted to CNI_ADMIN, so no grant comes before its right. A right added
    // to the list gets both.
    static const std::pair<const char*, const char*> rights[] = {
        {"CNI_0167", "CNI - Modification de la note"},
        {"CNI_0187", "PASSEPORT - Modification de la note"},
        {"CNI_0197", "AST - Modification de la note"},
        {"CNI_0218", "SDF - Modification de la note"},
        {"CNI_0241", "HUI - Modification de la note"},
        {"CNI_0261", "REM - Modification de la note"},
        {"CNI_0290", "AAC - Modification de la note"},
        {"CNI_0337", "NATURALISATION - Modification de la note"},
        {"CNI_0357", "CARTE DE SEJOUR - Modification de la note"},
        {"CNI_0815", "CG - Modification de la note"},
        {"CNI_0835", "PC - Modification de la note"},
        {"CNI_0510", "DEBIT - Modification de la note"},
        {"CNI_0528", "DEBIT TEMP - Modification de la note"},
    };
    for (const auto& [code, label] : rights)
        Combine(result, AddRight(u8(code), u8(label)));
    for (const auto& r : rights)
        Combine(result, AddRightToOwnGroups(QStringLiteral("CNI_ADMIN"), u8(r.first)));
    Combine(result, AddReport(QStringLiteral("PC"), QStringLiteral("PC_REC_DEPOT"),
                              QStringLiteral("Récépissé de dépôt du permis de conduire"),
                              QStringLiteral("PC_REC_DEPOT.ETA"), QStringLiteral("DOCUMENT"),
                              QStringLiteral("D")));
    Combine(result, AddReport(QStringLiteral("CG"), QStringLiteral("CG_REC_DEPOT"),
                              QStringLiteral("Récépissé de dépôt de la carte grise"),
                              QStringLiteral("CG_REC_DEPOT.ETA"), QStringLiteral("DOCUMENT"),
                              QStringLiteral("D")));
    // Rows older than the column have no value in HASFILE_P, so they are set to 0 once the column
    // has been added. There is no WHERE clause: the statement fits only this passage, when no
    // piece can have a file yet, since it would also clear the flag of pieces that do.
    ExecuteSql(QStringLiteral("UPDATE FO_PIECES_DEM SET HASFILE_P = 0"));
    return EndStep(head, result, QStringLiteral("04.10.00"), 27);
}

// Combines columns, rights and a report with corrections to stored requests, and ends by importing
// the mail configuration. That comes after version 27, where the update loop brings in the mail
// product.
quint8 TMajNerolan::UpdateToVersion28() {
    const int head = BeginStep(heading(28), 28);
    quint8 result = 0;
    Combine(result, AddColumn(QStringLiteral("FO_SITE"), QStringLiteral("HORAIRE_SITE"),
                              TdbType::VarCharType(255)));
    AddProgress(5);
    Combine(result, AddColumn(QStringLiteral("FO_DEMANDE"), QStringLiteral("NUM_ANTS"),
                              TdbType::VarCharType(50)));
    AddProgress(5);
    // The widths are tight: 8 characters just hold a version written like "04.11.00", and 2 hold a
    // database version such as "28", up to 99.
    const std::pair<const char*, QString> appli[] = {
        {"NEXT_PRG_VERS", TdbType::VarCharType(8)},
        {"NEXT_BD_VERS", TdbType::VarCharType(2)},
        {"NEXT_SETUP", TdbType::BlobType()},
        {"NEXT_STATUS", TdbType::VarCharType(255)},
    };
    for (const auto& [name, type] : appli) {
        Combine(result, AddColumn(QStringLiteral("APPLI"), u8(name), type));
        AddProgress(10);
    }
    static const std::pair<const char*, const char*> rights[] = {
        {"CNI_0529", "DEBIT TEMP - Copier"},
        {"CNI_0380", "DIVERS - Paramétrage de la connexion à Jorvane"},
        {"CNI_0381", "DIVERS - Recherche dans la base de Jorvane"},
        {"CNI_0710", "MAIL/SMS - Paramétrage"},
        {"CNI_0711", "MAIL/SMS - Configuration des évenements"},
        {"CNI_0712", "MAIL/SMS - Conception des états de génération"},
        {"CNI_0704", "OUTILS - Modification du mot de passe"},
    };
    for (const auto& [code, label] : rights) {
        Combine(result, AddRight(u8(code), u8(label)));
        // Progress advances after two of the seven rights only, 20 in total. The codes are char
        // pointers, so qstrcmp compares their text where == would compare addresses. Renaming
        // either code in the table means changing it here too.
        if (qstrcmp(code, "CNI_0381") == 0 || qstrcmp(code, "CNI_0712") == 0)
            AddProgress(10);
    }
    // Of the rights above, only this one gets a description. It comes after the loop because it
    // updates a right that must already be there.
    Combine(result, UpdateRightDescription(
                        QStringLiteral("CNI_0704"),
                        QStringLiteral(
                            "Permet à l'utilisateur de modifier son mot de passe de connexion.")));
    AddProgress(10);
    for (const auto& r : rights)
        Combine(result, AddRightToOwnGroups(QStringLiteral("CNI_ADMIN"), u8(r.first)));
    AddProgress(10);
    Combine(result,
            AddReport(QStringLiteral("AAC"), QStringLiteral("AAC_DISPO"),
                      QStringLiteral("Avis de mise à disposition"), QStringLiteral("AAC_DISPO.ETA"),
                      QStringLiteral("DOCUMENT"), QStringLiteral("D")));
    ExecuteSql(QStringLiteral("UPDATE FO_DEMANDE SET AVIS_DEM = 1 WHERE TYPE_DEM = 'AAC'"));
    // The kind of request is stored in FO_DEMANDE, not used from FO_COMPL, so the rows to change
    // are found through the request numbers they share.
    ExecuteSql(QStringLiteral("UPDATE FO_COMPL SET TIMBRE_PAS = 2 WHERE NUM_DEM IN (SELECT "
                              "NUM_DEM FROM FO_DEMANDE WHERE TYPE_DEM = 'CNI')"));
    // When the package or its importer is absent this gives 1, so the step ends with a warning at
    // worst for that reason and the columns and rights above still count.
    Combine(result, ImportShippedDataFile(QStringLiteral(".\\Datas\\CNI_VarnostConfig_28.dbe")));
    return EndStep(head, result, QStringLiteral("04.11.00"), 28);
}

// Brings in the exceptional-opening module: contact columns, cleaned rights codes, the table of
// opening dates, then rights, labels, a parameter and reports. The check on rights codes stands in
// the middle and can end the step with 2, in which case nothing below it is run.
quint8 TMajNerolan::UpdateToVersion29() {
    const int head = BeginStep(heading(29), 29);
    quint8 result = 0;
    // Unlike its namesake in version 26, this one does not advance the progress; that is done once
    // per table, after its group of columns.
    const auto add = [&](const char* t, const char* c, int size) {
        Combine(result, AddColumn(u8(t), u8(c), TdbType::VarCharType(size)));
    };
    add("FO_ADR", "EMAIL_A", 255);
    add("FO_ADR", "RAISON_SOCIALE_A", 255);
    add("FO_ADR", "CODE_APE_A", 5);
    AddProgress(3);
    add("FO_PERS_SUP", "FAX_SUP", 25);
    add("FO_PERS_SUP", "EMAIL_SUP", 255);
    AddProgress(2);
    add("FO_COMPL", "SIGN_NOM_CPL", 255);
    add("FO_COMPL", "SIGN_QUAL_CPL", 255);
    AddProgress(2);
    // The older rights tables: wider codes, without the blanks a fixed width left. A padded code
    // that is another once trimmed would make the trim fail, and every code keep its blanks.
    if (CheckTrimmedRightCodes(head) == 2)
        return EndStep(head, 2, QStringLiteral("04.12.00"), 29);
    // The two columns of a table must stay next to each other, and each table must have exactly
    // two, because the loop below advances by pairs: 0 and 1 for ELEMENTS, 2 and 3 for GROUPES.
    const std::pair<const char*, const char*> older[] = {{"ELEMENTS", "APPLI_NI"},
                                                         {"ELEMENTS", "DES_NI"},
                                                         {"GROUPES", "GR_GR"},
                                                         {"GROUPES", "EL_GR"}};
    for (int i = 0; i < 4; i += 2) {
        // Both columns are made variable in length before either is trimmed. In the other order a
        // fixed-width column would pad the trimmed values with blanks again.
        for (int j = i; j < i + 2; ++j)
            Combine(result, ModifyColumnType(u8(older[j].first), u8(older[j].second),
                                             TdbType::VarCharType(50)));
        // Table and column names cannot be bound as parameters, so they are put into the text, and
        // they come only from the constant list above. The second name fills both places of %2, as
        // in UPDATE ELEMENTS SET APPLI_NI = LTRIM(RTRIM(APPLI_NI)). A failure marks the step 2,
        // and the next column is still tried.
        for (int j = i; j < i + 2; ++j)
            if (!ExecuteSql(QStringLiteral("UPDATE %1 SET %2 = LTRIM(RTRIM(%2))")
                                .arg(u8(older[j].first), u8(older[j].second)))) {
                AddErrorDetails(head);
                result = 2;
            }
        AddProgress(4);
    }
    const QString dates = QStringLiteral("FO_DT_OUV");
    // An existing table is left untouched, with its rows; the columns and the primary key are made
    // only together with a new one.
    if (!TableExists(dates)) {
        TTable t(dates);
        t.SetStorage(QStringLiteral("100K"), QStringLiteral("100K"), QStringLiteral("0"));
        t.AddColumnConstraint(QStringLiteral("NUM_DEM"), TdbType::NumberType(10),
                              QStringLiteral(" NOT NULL"));
        t.AddColumnConstraint(QStringLiteral("NUM_A"), TdbType::NumberType(10),
                              QStringLiteral(" NOT NULL"));
        t.AddColumn(QStringLiteral("DT_OUV"), TdbType::VarCharType(8));
        t.AddColumn(QStringLiteral("Motif"), TdbType::VarCharType(255));
        Combine(result, CreateTable(t));
        AddPrimaryKey(dates, QStringLiteral("NUM_DEM, NUM_A, DT_OUV"), QStringLiteral("PK_DT_OUV"));
    }
    // The two foreign keys are outside the condition, so they are requested for a table that was
    // already there as well. They tie each date to an existing request and an existing address.
    AddForeignKey(dates, QStringLiteral("NUM_DEM"), QStringLiteral("FK_DEMANDE_NUM_DEM"),
                  QStringLiteral("FO_DEMANDE"), QStringLiteral("NUM_DEM"));
    AddForeignKey(dates, QStringLiteral("NUM_A"), QStringLiteral("FK_ADR_NUM_A"),
                  QStringLiteral("FO_ADR"), QStringLiteral("NUM_A"));
    SetProgress(10);
    // Three passes over the same table: create the rights with label B, set description C, then
    // grant them. The description and the grant both concern a right that the first pass has put
    // in place.
    for (const TText& r : OpeningRights29())
        Combine(result, AddRight(u8(r.A), u8(r.B)));
    AddProgress(11);
    for (const TText& r : OpeningRights29())
        Combine(result, UpdateRightDescription(u8(r.A), u8(r.C)));
    AddProgress(11);
    for (const TText& r : OpeningRights29())
        Combine(result, AddRightToOwnGroups(QStringLiteral("CNI_ADMIN"), u8(r.A)));
    AddProgress(11);
    // Here A is the family, B the label's code and C its text. The order within the list matters
    // for the progress below.
    static const TText labels[] = {
        {"MOTIFOE", "FFA", "Fêtes de fin d'année"},
        {"MOTIFOE", "SOLDE", "Soldes d'été"},
        {"MOTIFOE", "SOLDH", "Soldes d'hiver"},
        {"MOTIFOE", "OFCO", "Offre commerciale"},
        {"MOTIFOE", "POOU", "Portes ouvertes"},
        {"MOTIFOE", "AUT", "Autres"},
        {"QUALSIGN", "AD", "Adjoint délégué"},
        {"QUALSIGN", "DG", "Directeur général"},
        {"QUALSIGN", "DGA", "Directeur général adjoint"},
    };
    for (const TText& l : labels) {
        // The family title is chosen from two: MOTIFOE gets the opening reason, and whatever else
        // is in the list gets the signatory's quality. A third family would need its own case
        // here.
        const bool motif = qstrcmp(l.A, "MOTIFOE") == 0;
        Combine(result, AddFamilyLabel(u8(l.A),
                                       motif ? QStringLiteral("Motif d'ouverture exceptionnelle")
                                             : QStringLiteral("Qualité du signataire"),
                                       u8(l.B), u8(l.C)));
        // "AUT" is the last of the six MOTIFOE labels, so 6 is added once they are done; the three
        // QUALSIGN labels add 3 after the loop. That is one per label, 9 in all, as long as "AUT"
        // stays last in its family.
        if (qstrcmp(l.B, "AUT") == 0)
            AddProgress(6);
    }
    AddProgress(3);
    // The value 5 is only a starting value: a site that already has this parameter keeps its own.
    // A failure here counts as a warning, not as 2.
    Combine(result, AddParameter(QStringLiteral("PARAMOE"), QStringLiteral("NBMAXOE"),
                                 QStringLiteral("5")));
    AddProgress(1);
    // Kind comes before Letter, as in the short form of AddReport, which receives the fields in
    // this order.
    struct TReport {
        const char *Family, *Code, *Title, *File, *Kind, *Letter;
    };
    static const TReport reports[] = {
        {"OE", "OE_RECH", "Liste résultat de la recherche ouverture exceptionnelle",
         "L_RECH_OE.ETA", "LISTE", "R"},
        {"OE", "OE_ARRETE", "Arrêté d'ouverture exceptionnelle", "OE_ARRETE.ETA", "DOCUMENT", "D"},
        {"OE", "OE_FICHE", "Fiche signalétique", "OE_FICHE.ETA", "DOCUMENT", "D"},
        {"STAT", "OESTAT", "Statistique sur les ouvertures exceptionnelles", "L_STATOE.ETA",
         "LISTE", "L"},
    };
    for (const TReport& r : reports)
        Combine(result, AddReport(u8(r.Family), u8(r.Code), u8(r.Title), u8(r.File), u8(r.Kind),
                                  u8(r.Letter)));
    AddProgress(3);
    return EndStep(head, result, QStringLiteral("04.12.00"), 29);
}

// Extends the permanent licences, then builds the customisable desk and its rights, and finally
// withdraws the right the desk makes pointless.
quint8 TMajNerolan::UpdateToVersion30() {
    const int head = BeginStep(heading(30), 30);
    quint8 result = 0;
    const QString licences = QStringLiteral("FO_DEBIT_PERM");
    // The default makes a row inserted without these two flags read 0 instead of null.
    Combine(result, AddColumnConstraint(licences, QStringLiteral("RESTAU_DB"),
                                        TdbType::NumberType(1), QStringLiteral("DEFAULT 0")));
    Combine(result, AddColumnConstraint(licences, QStringLiteral("EMPORT_DB"),
                                        TdbType::NumberType(1), QStringLiteral("DEFAULT 0")));
    AddProgress(10);
    const std::pair<const char*, int> owner[] = {{"SOCIETE_PROP", 255},      {"DT_EXPLOIT_PROP", 8},
                                                 {"DT_ALCOOL_NUIT_PROP", 8}, {"DT_NAISS_PROP", 8},
                                                 {"DT_NAISS_TXT_PROP", 8},   {"COM_NAISS_PROP", 80},
                                                 {"NATION_PROP", 80}};
    // Counts the owner columns so that progress moves after the third and the seventh, which is
    // the last. The increment is on the left of ||, so it is evaluated once per turn, before n is
    // compared with 7; swapping the two tests would break the count.
    int n = 0;
    for (const auto& [name, size] : owner) {
        Combine(result, AddColumn(licences, u8(name), TdbType::VarCharType(size)));
        if (++n == 3 || n == 7)
            AddProgress(10);
    }
    const std::pair<const char*, int> other[] = {
        {"SOCIETE_SUP", 255}, {"DT_EXPLOIT_SUP", 8}, {"DT_ALCOOL_NUIT_SUP", 8}};
    for (const auto& [name, size] : other)
        Combine(result,
                AddColumn(QStringLiteral("FO_PERS_SUP"), u8(name), TdbType::VarCharType(size)));
    // Replaces the value -1 by 0 in existing licences; other categories are not touched. Failure
    // here makes the step 2, though the reports and the desk are still attempted.
    if (!ExecuteSql(
            QStringLiteral("UPDATE FO_DEBIT_PERM SET CATEG_DEBIT = 0 WHERE CATEG_DEBIT = -1")))
        result = 2;
    static const std::tuple<const char*, const char*, const char*> reports[] = {
        {"DEBIT_P_DECLARMUT", "Déclaration de mutation d'un débit de boissons",
         "L_DECLARMUT_DBP.eta"},
        {"DEBIT_P_DECLAROUV", "Déclaration d'ouverture d'un débit de boissons",
         "L_DECLAROUV_DBP.eta"},
        {"DEBIT_P_DECLARTRANS", "Déclaration de translation d'un débit de boissons",
         "L_DECLARTRANS_DBP.eta"},
    };
    for (const auto& [code, title, file] : reports)
        Combine(result, AddReport(QStringLiteral("DEBIT PERM"), u8(code), u8(title), u8(file),
                                  QStringLiteral("DOCUMENT"), QStringLiteral("D")));
    {
        // The order is fixed: the desk tables first, then the items, then the administrator's
        // profile, as rows can only be written once their tables exist. The results are folded in,
        // and a failure does not stop the calls that follow.
        TMajMainMenu desk(*Application);
        Combine(result, desk.CreateDeskTables());
        SetProgress(10);
        for (const TDeskItem& i : DeskItems30())
            Combine(result, desk.AddOrUpdateItem(i.Id, u8(i.Caption), u8(i.Resource)));
        SetProgress(20);
        Combine(result, desk.AddOrUpdateProfile(1, QStringLiteral("Administrateur"),
                                                QStringLiteral("QUORVEL"), 1, DeskProfile30()));
    }
    SetProgress(10);
    // Handled in the same three passes as the rights of version 29: creation, description, grant
    // to CNI_ADMIN.
    static const TText rights[] = {
        {"CNI_1600", "Menu principal - Mode édition", "Autorise l'édition du bureau"},
        {"CNI_1601", "Menu principal - Ajouter profil", "Autorise l'ajout d'un profil"},
        {"CNI_1602", "Menu principal - Modifier profil", "Autorise la modification d'un profil"},
        {"CNI_1603", "Menu principal - Copier profil", "Autorise la copie d'un profil"},
        {"CNI_1604", "Menu principal - Supprimer profil", "Autorise la suppression d'un profil"},
        {"CNI_1605", "Menu principal - Ajouter catégorie",
         "Autorise l'ajout d'une catégorie à un profil"},
        {"CNI_1606", "Menu principal - Administration",
         "Autorise toute manipulation concernant le menu principal"},
    };
    for (const TText& r : rights)
        Combine(result, AddRight(u8(r.A), u8(r.B)));
    AddProgress(5);
    for (const TText& r : rights)
        Combine(result, UpdateRightDescription(u8(r.A), u8(r.C)));
    AddProgress(5);
    for (const TText& r : rights)
        Combine(result, AddRightToOwnGroups(QStringLiteral("CNI_ADMIN"), u8(r.A)));
    AddProgress(10);
    {
        // The background-picture right goes from the older rights table.
        TRequete q(RunConnexion());
        // The plain comparison finds the code because version 29 removed the blanks around the
        // codes of ELEMENTS. A site without this right deletes nothing, and that is no error.
        q.SetSql(QStringLiteral("DELETE FROM ELEMENTS WHERE APPLI_NI = 'CNI_0403'"));
        if (!RunScriptWrite(q, ScriptFile)) {
            AddErrorDetails(head);
            result = 2;
        }
    }
    // Deleting the right itself does not end its membership, so it is also taken out of the
    // administrators' group.
    DeleteRightFromGroup(QStringLiteral("CNI_ADMIN"), QStringLiteral("CNI_0403"));
    return EndStep(head, result, QStringLiteral("04.13.00"), 30);
}

quint8 TMajNerolan::UpdateToVersion31() {
    const int head = BeginStep(heading(31), 31);
    // The query tool comes first and the queries shipped for it second. With a result of 2 the
    // package is not tried, as there would be no working tool to receive it; a warning lets it
    // through. The package name carries the program version without its dots: 04.14.00 gives
    // 041400.
    quint8 result = TMajQuerydesk::InstallIfAbsent(RunConnexion());
    if (result != 2)
        Combine(result,
                InstallQueryPackageIfShipped(*this, QStringLiteral("Datas\\Nerolan_041400.maj")));
    return EndStep(head, result, QStringLiteral("04.14.00"), 31);
}

quint8 TMajNerolan::UpdateToVersion32() {
    const int head = BeginStep(heading(32), 32);
    quint8 result = 0;
    // The four statuses share one family code and one title, so only the label code tells them
    // apart when AddFamilyLabel checks for an existing one.
    static const std::pair<const char*, const char*> statuses[] = {
        {"REF_LOG", "Refus logement"},
        {"REF_RES", "Refus ressources"},
        {"ENQ_DOM", "Enquête domiciliaire"},
        {"AVS_ELU", "Avis de l'élu"},
    };
    for (const auto& [code, label] : statuses)
        Combine(result, AddFamilyLabel(QStringLiteral("ATTSTATUT"),
                                       QStringLiteral("Attestation d'accueil - Statut"), u8(code),
                                       u8(label)));
    Combine(result, ModifyColumnType(QStringLiteral("FO_COMPL"), QStringLiteral("STATUT_PHU"),
                                     TdbType::NumberType(10)));
    // Six digits, two of them after the point: the largest amount the column takes is 9999.99.
    Combine(result, AddColumn(QStringLiteral("FO_CG"), QStringLiteral("MNT_REGLT_CG"),
                              TdbType::DecimalType(6, 2)));
    // The queries are installed last and only if nothing before gave 2, so that they do not arrive
    // on a database where a column or label of this version is lacking.
    if (result != 2)
        Combine(result,
                InstallQueryPackageIfShipped(*this, QStringLiteral("Datas\\Nerolan_041500.maj")));
    return EndStep(head, result, QStringLiteral("04.15.00"), 32);
}

quint8 TMajNerolan::UpdateToVersion33() {
    const int head = BeginStep(heading(33), 33);
    // The result starts from the added column, and the two statements on reports can only raise it
    // to 2. They run even if the column failed, since they do not depend on it.
    quint8 result = AddColumn(QStringLiteral("FO_DEMANDE"), QStringLiteral("PAYS_DEM"),
                              TdbType::VarCharType(80));
    // The report is found by code alone, without its family, because AddReport allows a code only
    // once across families. If the site has no such report, no row changes and the step does not
    // fail.
    if (!ExecuteSql(QStringLiteral("UPDATE FO_ETATS SET NM_ED = 'Autorisation de Sortie de "
                                   "territoire - Cerfa 15646' WHERE CODE = 'AST_PERIOD'")))
        result = 2;
    if (!ExecuteSql(QStringLiteral("DELETE FROM FO_ETATS WHERE CODE = 'AST_VIERGE'")))
        result = 2;
    SetProgress(100);
    return EndStep(head, result, QStringLiteral("04.16.00"), 33);
}

// Adds telephone and e-mail for two sets of fields on permanent licences, then the statistics
// report. The query package comes last, under the same condition as in version 32: a 2 from a
// column or the report keeps it out.
quint8 TMajNerolan::UpdateToVersion34() {
    const int head = BeginStep(heading(34), 34);
    quint8 result = 0;
    const std::pair<const char*, int> columns[] = {
        {"TEL_DEM", 25}, {"EMAIL_DEM", 255}, {"TEL_PROP", 25}, {"EMAIL_PROP", 255}};
    for (const auto& [name, size] : columns)
        Combine(result,
                AddColumn(QStringLiteral("FO_DEBIT_PERM"), u8(name), TdbType::VarCharType(size)));
    Combine(result, AddReport(QStringLiteral("STAT"), QStringLiteral("AACSTAT_STATUTS"),
                              QStringLiteral("Bilan statistique des attestations d'accueil par "
                                             "statut"),
                              QStringLiteral("L_STATAAC_STATUTS.eta"), QStringLiteral("LISTE"),
                              QStringLiteral("L")));
    if (result != 2)
        Combine(result,
                InstallQueryPackageIfShipped(*this, QStringLiteral("Datas\\Nerolan_041700.maj")));
    SetProgress(100);
    return EndStep(head, result, QStringLiteral("04.17.00"), 34);
}

// Changes no table itself: what the package installation returns is the whole result of the step.
// The step still has to exist, since the loop moves through the versions one by one.
quint8 TMajNerolan::UpdateToVersion35() {
    const int head = BeginStep(heading(35), 35);
    const quint8 result =
        InstallQueryPackageIfShipped(*this, QStringLiteral("Datas\\Nerolan_041800.maj"));
    SetProgress(100);
    return EndStep(head, result, QStringLiteral("04.18.00"), 35);
}

quint8 TMajNerolan::UpdateToVersion36() {
    const int head = BeginStep(heading(36), 36);
    quint8 result = 0;
    const QString late = QStringLiteral("FO_DBP_FERM_TARD");
    // Same pattern as FO_DT_OUV in version 29: the table and its primary key are made together,
    // and a table already present keeps its structure and rows.
    if (!TableExists(late)) {
        TTable t(late);
        t.SetStorage(QStringLiteral("100K"), QStringLiteral("100K"), QStringLiteral("0"));
        t.AddColumnConstraint(QStringLiteral("NUM_DEBIT"), TdbType::NumberType(10),
                              QStringLiteral(" NOT NULL"));
        t.AddColumnConstraint(QStringLiteral("NUM_DMD"), TdbType::NumberType(10),
                              QStringLiteral(" NOT NULL"));
        t.AddColumn(QStringLiteral("DT_DMD_FERM_TARD"), TdbType::VarCharType(8));
        t.AddColumn(QStringLiteral("DT_FERM_TARD"), TdbType::VarCharType(8));
        t.AddColumn(QStringLiteral("HR_FERM_TARD"), TdbType::VarCharType(255));
        t.AddColumn(QStringLiteral("MOTIF_FERM_TARD"), TdbType::VarCharType(255));
        t.AddColumn(QStringLiteral("OBSERV_FERM_TARD"), TdbType::VarCharType(2000));
        Combine(result, CreateTable(t));
        // The key joins the licence and the request number, both declared NOT NULL above. A
        // licence may thus have many late closings, for example (12, 1) and (12, 2), but not (12,
        // 1) twice.
        AddPrimaryKey(late, QStringLiteral("NUM_DEBIT, NUM_DMD"),
                      QStringLiteral("PK_DBP_FERM_TARD"));
    }
    // Requested whether the table is new or not. It follows the creation because it links
    // NUM_DEBIT to a licence in FO_DEBIT_PERM, so a late closing cannot name a licence that does
    // not exist.
    AddForeignKey(late, QStringLiteral("NUM_DEBIT"), QStringLiteral("FK_DBP_NUM_DEBIT"),
                  QStringLiteral("FO_DEBIT_PERM"), QStringLiteral("NUM_DEBIT"));
    SetProgress(50);
    Combine(result, AddReport(QStringLiteral("DEBIT PERM"), QStringLiteral("DEBIT_P_FERM_TARD"),
                              QStringLiteral("Autorisation de fermeture tardive"),
                              QStringLiteral("L_DEBIT_P_FERM_TARD.ETA"), QStringLiteral("DOCUMENT"),
                              QStringLiteral("D")));
    SetProgress(50);
    // The last step of the range: 36 and 04.19.00 are the TargetDbVersion and ProgramVersion of
    // Declaration, and must be changed together with them when a step is added after this one.
    return EndStep(head, result, QStringLiteral("04.19.00"), 36);
}

} // namespace dbupgrade

// The step to version 36: the tracking of suspected abusive copy requests, the open-data export,
// the recognition projects with their hearing and the oppositions to recognition, longer
// first-name columns and the 2019 communes.
#include "UDbType.h"
#include "UJorvaneV4Fonctions.h"
#include "UMajCommunes.h"
#include "UMajFrame.h"
#include "UMajJorvaneV4.h"
#include "UMajJorvaneV4Rights.h"
#include "UMajJorvaneV4Steps.h"
#include "UMajMainMenu.h"
#include "UTable.h"
#include "UTableList.h"

namespace dbupgrade {

using jorvanev4::TStepResult;

namespace {

// Takes a civil-status database to version 36 in one ordered run. UpdateToVersion36 drives it: it
// adds columns, replaces two views, refreshes the desk, creates two tables and updates rights,
// editions and communes. The other methods either return text the run needs (view SQL, view
// columns, desk profile, mention template) or carry out one part and return a quint8 result that
// is folded into the run's own. Two static lists feed the copy-tracking view and the column
// widening. Order counts: columns come before the view that selects them, and act types before the
// officer links and documents that name them.
QString L(const char* s) {
    // Labels hold accents and typographic apostrophes as UTF-8 bytes. Read as Latin-1, the two
    // bytes of "é" would become the two characters "Ã©", so accented text must come through here,
    // while plain ASCII codes can use fromLatin1.
    return QString::fromUtf8(s);
}

// The copy-tracking view: name and what it selects.
const std::vector<std::pair<const char*, const char*>>& copyTrackingItems() {
    // Each pair is an output name and the SQL expression behind it. Both the column list and the
    // SELECT are built from this list, so a column added or moved here changes in both at once.
    // The prefixes (s, cext, exp, dst, enf, epx, epse, dft) must be declared by each FROM form in
    // GetCopyTrackingViewSql. Constants such as '' and 0 keep a column in the view where nothing
    // is read for it.
    static const std::vector<std::pair<const char*, const char*>> c = {
        {"ID_SUIVI", "s.ID_SUIVI"},
        {"ID_ACTE", "s.ID_ACTE"},
        {"TYPE_REG", "''"},
        {"NUM_REG", "''"},
        {"NUM_ACTE", "''"},
        {"IMG_ACTE", "0"},
        {"DT_EVN_ACTE", "cext.DT_EVN_N"},
        {"ID_EXPEDIT", "s.ID_TIERS"},
        {"NM_EXPEDIT", "exp.NOM_TIERS"},
        {"PN_EXPEDIT", "exp.PRENOMS_TIERS"},
        {"TYPE_SUIVI", "s.TYPE_SUIVI"},
        {"TYPE_AVIS", "0"},
        {"TYPE_CEXT", "cext.id_type_cext"},
        {"ETAT", "s.ETAT"},
        {"DT_SAISIE", "s.DT_SAISIE"},
        {"AGT_SAISIE", "s.AGT_SAISIE"},
        {"DT_ENVOI", "s.DT_ENVOI"},
        {"AGT_ENVOI", "s.AGT_ENVOI"},
        {"DT_PRET", "s.DT_PRET"},
        {"AGT_PRET", "s.AGT_PRET"},
        {"DT_RETOUR", "s.DT_RETOUR"},
        {"AGT_RETOUR", "s.AGT_RETOUR"},
        {"DT_RECU", "s.DT_RECU"},
        {"AGT_RECU", "s.AGT_RECU"},
        {"ID_DEST", "s.id_destinataire"},
        {"NM_DEST", "dst.NOM_TIERS"},
        {"PN_DEST", "dst.PRENOMS_TIERS"},
        {"ID_TYPE_ACTE", "0"},
        {"ID_SSTYPE_ACTE", "0"},
        {"ID_COMMUNE", "cext.ID_COMMUNE"},
        {"NUM_DOSSIER", "cext.NUM_DMD"},
        {"N_ENF_NOM", "enf.NOM"},
        {"N_ENF_PREN", "enf.PRENOMS"},
        {"R_ENF_NOM", "''"},
        {"R_ENF_PREN", "''"},
        {"M_EPX_NOM", "epx.NOM"},
        {"M_EPX_PREN", "epx.PRENOMS"},
        {"M_EPSE_NOM", "epse.NOM"},
        {"M_EPSE_PREN", "epse.PRENOMS"},
        {"D_DFT_NOM", "dft.NOM"},
        {"D_DFT_PREN", "dft.PRENOMS"},
        {"QUI_UTILISE", "s.QUI_UTILISE"},
        {"MODE_RECEPT", "cext.ID_MRECEPT_DMD"},
        {"N_ENF_NOM_MAJ", "enf.NOM_MAJ"},
        {"N_ENF_PREN_MAJ", "enf.PRENOMS_MAJ"},
        {"R_ENF_NOM_MAJ", "''"},
        {"R_ENF_PREN_MAJ", "''"},
        {"M_EPX_NOM_MAJ", "epx.NOM_MAJ"},
        {"M_EPX_PREN_MAJ", "epx.PRENOMS_MAJ"},
        {"M_EPSE_NOM_MAJ", "epse.NOM_MAJ"},
        {"M_EPSE_PREN_MAJ", "epse.PRENOMS_MAJ"},
        {"D_DFT_NOM_MAJ", "dft.NOM_MAJ"},
        {"D_DFT_PREN_MAJ", "dft.PRENOMS_MAJ"},
        {"DT_SUSPICION", "s.DT_SUSPICION"},
        {"AGT_SUSPICION", "s.AGT_SUSPICION"},
        {"REF_EXTERNE", "cext.REF_EXTERNE"}};
    return c;
}

// The first-name columns that grow to 125 characters, in the order they change.
const std::vector<std::pair<const char*, const char*>>& firstNameColumns() {
    // Rows of the same table must stay next to each other. The SQLite path of
    // WidenFirstNameColumns starts a new rebuild whenever the table name changes, so a table split
    // over two places in the list would be rebuilt twice.
    static const std::vector<std::pair<const char*, const char*>> c = {
        {"EC_ACTE", "TIT1_PRENOMS_MAJ"},
        {"EC_ACTE", "TIT2_PRENOMS_MAJ"},
        {"EC_PERS_ACTE", "PRENOMS"},
        {"EC_PERS_ACTE", "PRENOMS_MAJ"},
        {"EC_PERS_ACTE", "PRENOMS_PHON"},
        {"EC_CHGT_PNM_ACTE", "NOUV_PRENOMS"},
        {"EC_COPIE_EXTRT", "TIT1_PN_PERE"},
        {"EC_COPIE_EXTRT", "TIT1_PN_MERE"},
        {"EC_COPIE_EXTRT", "TIT2_PN_PERE"},
        {"EC_COPIE_EXTRT", "TIT2_PN_MERE"},
        {"EC_DECLARANT", "PRENOM"},
        {"EC_ECD", "PN_TITULAIRE"},
        {"EC_ECD", "PN_TITULAIRE2"},
        {"EC_JUG_ADOPT", "ANC_PN_INT"},
        {"EC_LIVRET_FM", "EPX_PN_PERE"},
        {"EC_LIVRET_FM", "EPX_PN_MERE"},
        {"EC_LIVRET_FM", "EPSE_PN_PERE"},
        {"EC_LIVRET_FM", "EPSE_PN_MERE"},
        {"EC_LIVRET_FM", "EPX_PN_PERE_ADP"},
        {"EC_LIVRET_FM", "EPX_PN_MERE_ADP"},
        {"EC_LIVRET_FM", "EPSE_PN_PERE_ADP"},
        {"EC_LIVRET_FM", "EPSE_PN_MERE_ADP"},
        {"EC_MARIAGE_ACTE", "PN_CONSTMT_EPX"},
        {"EC_MARIAGE_ACTE", "PN_CONSTMT_EPSE"},
        {"EC_MENTIONS", "PRENOM_CNJT"},
        {"EC_MENTIONS", "PNM_APR_MENT"},
        {"EC_OEC", "PRENOM"},
        {"EC_ORGANISME", "PRENOMS_REPR"},
        {"EC_TIERS_ACTE", "PRENOMS_TIERS"},
        {"INS_ME_DE", "PRENOMS"},
        {"INS_ME_NA", "PRENOMS"},
        {"INS_ME_NA", "NOUV_PRENOMS"}};
    return c;
}

// Builds the description of one edition. The creation flag decides the folder and three further
// arguments together, so callers can't mix the two kinds; typeDoc is "D" unless the caller says
// otherwise, as the search-result list does with "L".
jorvane::TEdition edition36(const char* code, const char* name, const char* file, bool creation,
                            const char* typeDoc = "D") {
    // The bracketed placeholder is stored as it stands, not resolved here. With creation set,
    // "N11_CREATE.eta" becomes "[default_directory]_create\N11_CREATE.eta"; without it the folder
    // ends in "_exploit".
    const QString folder = creation ? QStringLiteral("[default_directory]_create\\")
                                    : QStringLiteral("[default_directory]_exploit\\");
    // A creation edition passes 2, 0 and the value 1; the other kind passes 1, 1 and a null
    // variant.
    jorvane::TEdition e = jorvane::DocumentEdition(
        QString::fromLatin1(code), L(name), folder + QString::fromLatin1(file), creation ? 2 : 1,
        creation ? 0 : 1, creation ? QVariant(1) : QVariant());
    // DocumentEdition is not given the document type, so it is set on the finished record.
    e.TypeDoc = QString::fromLatin1(typeDoc);
    return e;
}

} // namespace

// Reads the names from the list that also feeds the SELECT, so names and expressions stay in the
// same order and number.
QStringList TMajJorvaneV4::CopyTrackingViewColumns() {
    QStringList names;
    for (const auto& [name, source] : copyTrackingItems())
        names << QString::fromLatin1(name);
    return names;
}

// Writes one SELECT list and then the same joins in the syntax of the engine at hand. The join to
// EC_COPIE_EXTRT is an inner one, so a tracking row without a copy request is not in the view. The
// others are outer joins: a missing sender, recipient or person leaves nulls and keeps the row. A
// change to the joins has to be made in all three forms.
QString TMajJorvaneV4::GetCopyTrackingViewSql() {
    const ado::TTypeBase kind = Kind();
    QStringList list;
    // The pair {"TYPE_REG", "''"} becomes "'' AS TYPE_REG", and {"ID_EXPEDIT", "s.ID_TIERS"}
    // becomes "s.ID_TIERS AS ID_EXPEDIT".
    for (const auto& [name, source] : copyTrackingItems())
        list << QString::fromLatin1(source) + QStringLiteral(" AS ") + QString::fromLatin1(name);
    const QString select = QStringLiteral("SELECT ") + list.join(QStringLiteral(", "));
    // Access accepts several joins in one FROM only when they are nested in parentheses. SQL
    // Server reads the nested form too, so the two share it. EC_PERS_ACTE is joined four times:
    // enf, epx and dft all follow id_titul_1 and epse follows id_titul_2, so one person can fill
    // the enf, epx and dft columns of the same row.
    if (kind == ado::tbAccess || kind == ado::tbSQLServer)
        return select +
               QStringLiteral(
                   " FROM ((((((EC_SUIVI_ACTE s INNER JOIN EC_COPIE_EXTRT cext ON s.ID_SUIVI = "
                   "cext.ID_EC_SUIVI_ACTE) LEFT JOIN EC_PERS_ACTE enf ON cext.id_titul_1 = "
                   "enf.ID_PERS) LEFT JOIN EC_PERS_ACTE epx ON cext.id_titul_1 = epx.ID_PERS) "
                   "LEFT JOIN EC_PERS_ACTE epse ON cext.id_titul_2 = epse.ID_PERS) LEFT JOIN "
                   "EC_PERS_ACTE dft ON cext.id_titul_1 = dft.ID_PERS) LEFT JOIN EC_TIERS_ACTE "
                   "exp ON s.ID_TIERS = exp.ID_TIERS) LEFT JOIN EC_TIERS_ACTE dst ON "
                   "s.id_destinataire = dst.ID_TIERS");
    // This comma list serves the Oracle form, where the join conditions stand in the WHERE clause.
    // The last form brings its own FROM.
    const QString from = QStringLiteral(
        " FROM EC_SUIVI_ACTE s, EC_TIERS_ACTE exp, EC_TIERS_ACTE dst, EC_COPIE_EXTRT cext, "
        "EC_PERS_ACTE enf, EC_PERS_ACTE epx, EC_PERS_ACTE epse, EC_PERS_ACTE dft");
    // In Oracle's notation "(+)" marks the side that may be missing. The first condition carries
    // no mark, which keeps the join to EC_COPIE_EXTRT an inner one as in the other forms.
    if (kind == ado::tbOracle)
        return select + from +
               QStringLiteral(
                   " WHERE s.ID_SUIVI = cext.ID_EC_SUIVI_ACTE AND s.ID_TIERS = exp.ID_TIERS(+) "
                   "AND s.id_destinataire = dst.ID_TIERS(+) AND cext.id_titul_1 = enf.ID_PERS(+) "
                   "AND cext.id_titul_1 = epx.ID_PERS(+) AND cext.id_titul_2 = epse.ID_PERS(+) "
                   "AND cext.id_titul_1 = dft.ID_PERS(+)");
    // The engines without "(+)" read the same outer joins written out.
    return select +
           QStringLiteral(
               " FROM EC_SUIVI_ACTE s INNER JOIN EC_COPIE_EXTRT cext ON s.ID_SUIVI = "
               "cext.ID_EC_SUIVI_ACTE LEFT JOIN EC_TIERS_ACTE exp ON s.ID_TIERS = exp.ID_TIERS "
               "LEFT JOIN EC_TIERS_ACTE dst ON s.id_destinataire = dst.ID_TIERS LEFT JOIN "
               "EC_PERS_ACTE enf ON cext.id_titul_1 = enf.ID_PERS LEFT JOIN EC_PERS_ACTE epx ON "
               "cext.id_titul_1 = epx.ID_PERS LEFT JOIN EC_PERS_ACTE epse ON cext.id_titul_2 = "
               "epse.ID_PERS LEFT JOIN EC_PERS_ACTE dft ON cext.id_titul_1 = dft.ID_PERS");
}

// The run pairs this SELECT with jorvanev4::RecognitionSearchViewColumns, so the shared builder
// and that column list have to stay in step.
QString TMajJorvaneV4::GetRecognitionSearchViewSql() {
    // Before the recognition projects get their register type, they live in "PN".
    return jorvanev4::GetRecognitionProjectSearchViewSql(Kind(), QStringLiteral("PN"));
}

// Returns the profile as lines of the form "name=numbers", joined by CR LF with no line break
// after the last one. Items 513 and 1009, which the run adds to the desk, are listed here under
// "Exports de fichiers" and "Actes de l'Etat civil".
QString TMajJorvaneV4::DeskProfile36() {
    return QStringList{QStringLiteral("IconSize=3"),
                       QStringLiteral("Actes de l'Etat civil=1,1001,1009,1002,1005,1003,1004,"
                                      "1006,1007,1008"),
                       QStringLiteral("PACS=6,6001,6002"),
                       QStringLiteral("Courriers=4,4001,4002,2002,2001"),
                       L("Dématérialisation=508,511,512,503,509,510"),
                       QStringLiteral("Exports de fichiers=501,504,507,505,513"),
                       L("Données=27,22,29,25,506,28,26"),
                       QStringLiteral("Administration=16,20,24,23,18")}
        .join(QStringLiteral("\r\n"));
}

// The pieces alternate between fixed wording and a field name, starting and ending with wording,
// so a piece added alone would shift the rest. The replacement then works on the finished RTF: it
// keeps the comma after "ci-contre", and "\par", the RTF paragraph mark, takes the place of the
// space. If the wording changes so that "ci-contre, " no longer occurs, the text stays on one line
// without any error.
QString TMajJorvaneV4::OppositionLiftTemplate() {
    QString t =
        MentionRtf({L("Mainlevée de l’opposition ci-contre, par le jugement (ou arrêt) "
                      "du tribunal de grande instance (ou de la cour d’appel) de "),
                    QStringLiteral("Lieu"), QStringLiteral(" rendu le "), QStringLiteral("Date"),
                    L(", remis (ou signifié) le "), QStringLiteral("Date"), QStringLiteral(".")});
    // The wording goes on a second line after the first comma.
    t.replace(QStringLiteral("ci-contre, "), QStringLiteral("ci-contre,\\par\r\n"));
    return t;
}

// Adds the hearing and opposition act types, then their subtypes, then the subtype for lifting an
// opposition with its edition. Each call's result is folded into the one returned. It has to run
// before the officer links and AddRecognitionProjectDocuments, which refer to PN4, PN5, N11 and
// N12 by code.
quint8 TMajJorvaneV4::AddRecognitionProjectActTypes() {
    quint8 result = 0;
    // The order argument is separate from the number in the code: N11 is added with order 10 and
    // N12 with 11.
    const auto type = [&](const char* code, const char* label, const char* treg, int order) {
        Combine(result, jorvane::AddActType(*this, QString::fromLatin1(code), L(label),
                                            QString::fromLatin1(treg), QVariant(), order,
                                            QVariant(), QVariant()));
    };
    // Gives each listed type the same three subtypes. {"PN4", "PN5"} yields six: PN4_CNJ, PN4_MS,
    // PN4_PS, PN5_CNJ, PN5_MS and PN5_PS.
    const auto plain = [&](std::initializer_list<const char*> types) {
        std::vector<jorvane::TSubTypeAdd> adds;
        for (const char* type : types)
            for (const auto& [suffix, label] : std::vector<std::pair<const char*, const char*>>{
                     {"_CNJ", "Père et mère"}, {"_MS", "Mère seule"}, {"_PS", "Père seul"}}) {
                // Only the label is set, so the other fields keep the defaults of TSubType, unlike
                // the lifting subtype below, which also sets an article, an order and a template.
                jorvane::TSubType s;
                s.Label = L(label);
                adds.push_back({QString::fromLatin1(type),
                                QString::fromLatin1(type) + QString::fromLatin1(suffix), s});
            }
        // The subtypes of all the listed types go out in a single call.
        Combine(result, jorvane::AddActSubTypes(*this, adds));
    };
    // Each pair of types is added before its subtypes, because a subtype names its parent type by
    // code.
    type("PN4", "Audition à reconnaissance avant naissance", "PN", 4);
    type("PN5", "Audition à reconnaissance après naissance", "PN", 5);
    plain({"PN4", "PN5"});
    type("N11", "Opposition à reconnaissance avant naissance", "N", 10);
    type("N12", "Opposition à reconnaissance après naissance", "N", 11);
    plain({"N11", "N12"});
    // This subtype hangs under MN_6, a type this method does not add itself, so it has to be there
    // already.
    jorvane::TSubType lift;
    lift.Label = L("Mainlevée d'opposition à la reconnaissance");
    lift.Igec = QStringLiteral("Article 316");
    lift.Order = 4;
    lift.Template = OppositionLiftTemplate();
    Combine(result, jorvane::AddActSubType(*this, QStringLiteral("MN_6"),
                                           QStringLiteral("MN_RCTF_MAINLEVEE_OPP"), lift));
    // The edition's code is the subtype's code followed by "_CREATE". The two are typed out
    // separately, so renaming one means renaming the other.
    Combine(result, jorvane::AddEditionToAllSites(
                        *this, edition36("MN_RCTF_MAINLEVEE_OPP_CREATE",
                                         "Mention de naissance - Mainlevée d'opposition à la "
                                         "reconnaissance - Création",
                                         "MN_RCTF_MAINLEVEE_OPP_CREATE.eta", true)));
    // Holds the combined result of all the additions above, so the caller sees one value for the
    // whole group.
    return result;
}

// Sets up the supporting-document labels and the edition scenario, then walks a table of editions
// and links each to its act types, scenario and condition. The order is parent first: family
// before labels, scenario before the editions attached to it, and each edition before its links.
quint8 TMajJorvaneV4::AddRecognitionProjectDocuments() {
    quint8 result = 0;
    const QString family = QStringLiteral("TYPE_PIECES_JUSTIF_RECO");
    Combine(result,
            jorvane::AddLabelFamily(
                *this, family, L("Types de pièces justificatives pour l'audition à reconnaissance"),
                0, true, false));
    // The rank comes from the position in the list: JUSTIF_DOM gets 1 and ACTN gets 6. A line
    // inserted in the middle moves up the rank of all that follow.
    int order = 0;
    std::vector<jorvane::TLabel> documentTypes;
    for (const auto& [code, label] : std::vector<std::pair<const char*, const char*>>{
             {"JUSTIF_DOM", "Justificatif de domicile"},
             {"PI", "Pièce d'identité"},
             {"ATTH", "Attestation d'hébergement"},
             {"ATTE", "Attestation d'élection de domicile"},
             {"DECL", "Déclaration de perte / vol de pièce d'identité"},
             {"ACTN", "Acte de reconnaissance notarié"}})
        documentTypes.push_back(
            {family, QString::fromLatin1(code), L(label), QString(), ++order, QString(), 0, 1});
    Combine(result, jorvane::AddLabels(*this, documentTypes));
    // The scenario is identified by this label in each later call, so they all use the same
    // variable rather than repeating the text.
    const QString scenario = L("Scénario d'éditions - Projet de reconnaissance");
    Combine(result, jorvane::AddScenario(*this, scenario, QString()));
    Combine(result, jorvane::AttachScenarioToAllSites(*this, scenario));
    // The scenario is attached to both hearing types with "*" in the subtype position, the same
    // mark the document links use for all subtypes.
    for (const char* type : {"PN4", "PN5"})
        Combine(result,
                jorvane::AttachScenarioToActTypes(*this, scenario, QStringLiteral("PN"),
                                                  QString::fromLatin1(type), QStringLiteral("*")));
    // A display condition that several documents can share. The documents hold pointers to the
    // three constants below, which live until the method returns.
    struct Condition {
        // Path of the tested field, in UTF-8 with accents, so it is converted with L when used. It
        // must match the field's wording letter for letter.
        const char* KeyA;
        // Value to compare with; left null by the condition that passes Empty as 1.
        QVariant KeyB;
        int Comparison, Empty;
    };
    // Applies when a hearing has been requested, that is when the field holds "O". The invitation
    // and the report both use it.
    const Condition c1{"03 - Type d'acte:Audition à Reconnaissance:Audition demandée (O/N)",
                       QStringLiteral("O"), 1, 0};
    // Used by the three documents about the referral that follows the hearing.
    const Condition c2{"03 - Type d'acte:Audition à Reconnaissance:Saisine du procureur suite à "
                       "l'audition (O/N)",
                       QStringLiteral("O"), 1, 0};
    // Tests a date without a comparison value, so it differs from the other two in its comparison
    // code and its Empty flag as well.
    const Condition c3{"01 - Généralités:Dernière mention - Mainlevée d'opposition à "
                       "reconnaissance:Apposition - Date",
                       QVariant(), 2, 1};
    // One line of the table below: an edition and everything it is linked to.
    struct Document {
        const char* Code;
        const char* Name;
        const char* File;
        bool Creation;
        const char* Treg;
        // Act types the edition is attached to, all within the register type Treg; each one
        // produces its own link.
        std::vector<const char*> Types;
        // AllSubTypes writes "*" as the subtype of the links, otherwise the subtype is left empty.
        // OnScenario also attaches the edition to the scenario created above.
        bool AllSubTypes, OnScenario;
        // Null means the edition has no condition, and ConditionName is then not read. When it is
        // set, ConditionName has to be set too.
        const Condition* When;
        const char* ConditionName;
    };
    // The creation documents have neither scenario nor condition. The release notice
    // N_NOTIF_MAINLEVEE has a condition but stays off the scenario, which this method attaches to
    // PN types while the notice belongs to N. PN_AVIS_INFO_SAISINE_RECO is for PN4 alone.
    const std::vector<Document> documents = {
        {"PN4_CREATE",
         "Audition à reconnaissance - Avant naissance - Création",
         "R1_CREATE.eta",
         true,
         "PN",
         {"PN4"},
         false,
         false,
         nullptr,
         nullptr},
        {"PN5_CREATE",
         "Audition à reconnaissance - Après naissance - Création",
         "R2_CREATE.eta",
         true,
         "PN",
         {"PN5"},
         false,
         false,
         nullptr,
         nullptr},
        {"PN_CONVOC_AUDITION",
         "Projet de reconnaissance - Convocation à une audition",
         "PN_CONVOC_AUDITION.eta",
         false,
         "PN",
         {"PN4", "PN5"},
         true,
         true,
         &c1,
         "Audition à Reconnaissance - Convocation à une audition"},
        {"PN_CR_AUDITION",
         "Projet de reconnaissance - Compte-rendu d'audition",
         "PN_CR_AUDITION.eta",
         false,
         "PN",
         {"PN4", "PN5"},
         true,
         true,
         &c1,
         "Audition à Reconnaissance - Compte-rendu d'audition"},
        {"PN_COURRIER_SAISINE_RECO",
         "Projet de reconnaissance - Courrier de saisine procureur",
         "PN_COURRIER_SAISINE_RECO.eta",
         false,
         "PN",
         {"PN4", "PN5"},
         true,
         true,
         &c2,
         "Audition à Reconnaissance - Courrier de saisine procureur"},
        {"PN_NOTIF_SAISINE_RECO",
         "Projet de reconnaissance - Notification de saisine procureur",
         "PN_NOTIF_SAISINE_RECO.eta",
         false,
         "PN",
         {"PN4", "PN5"},
         true,
         true,
         &c2,
         "Audition à Reconnaissance - Notification de saisine procureur"},
        {"PN_AVIS_INFO_SAISINE_RECO",
         "Projet de reconnaissance - Avis d'information saisine procureur",
         "PN_AVIS_INFO_SAISINE_RECO.eta",
         false,
         "PN",
         {"PN4"},
         true,
         true,
         &c2,
         "Audition à Reconnaissance - Avis d'information saisine procureur"},
        {"N11_CREATE",
         "Opposition à reconnaissance avant naissance - Naissance - Création",
         "N11_CREATE.eta",
         true,
         "N",
         {"N11"},
         false,
         false,
         nullptr,
         nullptr},
        {"N12_CREATE",
         "Opposition à reconnaissance après naissance - Naissance - Création",
         "N12_CREATE.eta",
         true,
         "N",
         {"N12"},
         false,
         false,
         nullptr,
         nullptr},
        {"N_NOTIF_MAINLEVEE",
         "Opposition à reconnaissance - Notification de mainlevée "
         "d'opposition",
         "N_NOTIF_MAINLEVEE.eta",
         false,
         "N",
         {"N11", "N12"},
         true,
         false,
         &c3,
         "Projet de reconnaissance - Notification de mainlevée d'opposition"}};
    // Each document goes through the same sequence: the edition itself, its act-type links, then
    // the scenario and the condition if it has them.
    for (const Document& d : documents) {
        const QString code = QString::fromLatin1(d.Code);
        const QString name = L(d.Name);
        // The raw strings are passed because edition36 converts them itself, in the same way as
        // code and name above. The links below find the edition by those two values, so both
        // conversions have to agree.
        Combine(result, jorvane::AddEditionToAllSites(
                            *this, edition36(d.Code, d.Name, d.File, d.Creation)));
        std::vector<jorvane::TActTypeLink> links;
        for (const char* type : d.Types)
            links.push_back({code, name, QString::fromLatin1(d.Treg), QString::fromLatin1(type),
                             d.AllSubTypes ? QStringLiteral("*") : QString()});
        Combine(result, jorvane::AttachEditionsToActTypes(*this, links));
        if (d.OnScenario)
            Combine(result, jorvane::AttachEditionToScenario(*this, code, name, scenario,
                                                             QVariant(), QVariant(), 1, 1));
        // The condition is tied to the edition by code alone and has its own display name, which
        // differs from the edition's name.
        if (d.When)
            Combine(result, jorvane::AddEditionCondition(
                                *this, code, L(d.ConditionName), L(d.When->KeyA), d.When->KeyB,
                                d.When->Comparison, 1, 0, 1, d.When->Empty));
    }
    return result;
}

// Brings the listed columns to 125 characters in one of three ways: column by column on the
// engines other than SQLite, not at all in an SQLite script, and by table rebuild on a live SQLite
// database.
quint8 TMajJorvaneV4::WidenFirstNameColumns() {
    const QString type = TdbType::VarCharType(125);
    // Views that read a column can block a change of its type, so these engines go through
    // ModifyColumnTypeUnderViews for each column.
    if (Kind() != ado::tbSQLite) {
        quint8 result = 0;
        for (const auto& [table, column] : firstNameColumns())
            Combine(result, ModifyColumnTypeUnderViews(QString::fromLatin1(table),
                                                       QString::fromLatin1(column), type));
        return result;
    }
    if (IsScriptOnly()) {
        // A script rebuilds a table from the live definition, which lacks the columns earlier
        // scripts add; SQLite does not bound text lengths, so the script leaves the tables be.
        const int row = AddStatusRow(QStringLiteral(" Colonnes de prénoms en 125 caractères"));
        // The reason is written under the status row, so whoever reads the report sees that the
        // columns were left alone on purpose.
        AddRowDetail(row, QStringLiteral("SQLite ne limite pas la longueur des textes : tables "
                                         "non reconstruites dans le script."));
        // Leaving the tables as they are is reported as 0, the value used for success elsewhere in
        // this step, and the method returns the same.
        SetRowResult(row, 0);
        return 0;
    }
    // One rebuild per table, its columns together.
    quint8 result = 0;
    // The table whose columns are being gathered. It starts empty, so the first row of the list
    // always counts as a change of table.
    QString table;
    QStringList columns;
    // SQLite cannot change a column's type in place, so the table is rebuilt. Grouping saves work:
    // the eight columns of EC_LIVRET_FM cost one rebuild instead of eight. The type list repeats
    // the same type once per column.
    const auto flush = [&] {
        // Nothing has been gathered when the first row triggers a flush, and a rebuild without
        // columns must not be started.
        if (!columns.isEmpty())
            Combine(result,
                    ModifyColumnTypes(table, columns, QStringList(columns.size(), type), false));
        columns.clear();
    };
    for (const auto& [t, column] : firstNameColumns()) {
        // The flush has to come before the new name is stored, because it reads table by
        // reference. On reaching EC_PERS_ACTE it still sends the two EC_ACTE columns under
        // EC_ACTE.
        if (QString::fromLatin1(t) != table) {
            flush();
            table = QString::fromLatin1(t);
        }
        columns << QString::fromLatin1(column);
    }
    // The last table, INS_ME_NA, is followed by no change of name, so its columns would be left
    // out without this call.
    flush();
    return result;
}

// Runs the numbered parts in order and gathers their results in r. BeginStep opens the heading and
// EndStep closes it with the gathered value. The numbers in the comments follow the parts; some
// parts apply to one engine only, and the commune list is left out of scripts.
quint8 TMajJorvaneV4::UpdateToVersion36() {
    const int heading = BeginStep(36);
    TStepResult r;
    // Created before the first edition, scenario or officer link is written and dropped just
    // before the step ends, so it spans all the calls that work on site links.
    jorvane::TSiteLinkIndexes links(*this);
    const ado::TTypeBase kind = Kind();
    const QString n10 = TdbType::NumberType(10);
    const QString n1 = TdbType::NumberType(1);
    const QString c8 = TdbType::CharType(8);
    const QString c4 = TdbType::CharType(4);
    const auto v = [this](int n) { return TdbType::VarCharType(n); };
    // Adds one column and folds the result into r; the type text comes from TdbType, asked for
    // once above.
    const auto col = [&](const char* table, const char* column, const QString& type) {
        r.Regardless([&] {
            return AddColumn(QString::fromLatin1(table), QString::fromLatin1(column), type);
        });
    };
    // ExecuteSql answers with a boolean, so it is translated into the result scale used here: 0
    // for success, 2 for failure.
    const auto statement = [&](const QString& sql) { r.Add(ExecuteSql(sql) ? 0 : 2); };
    // Drops a view and creates it anew, since its column list changes. The names in columns have
    // to match the SELECT in order and number.
    const auto replaceView = [&](const QString& name, const QStringList& columns,
                                 const QString& select) {
        // On Access the drop is attempted without checking first, and the comma operator replaces
        // its outcome with 0, so a view that does not exist yet is not counted as a failure. The
        // other engines drop the view only if it is present, and there the result counts.
        r.Add(kind == ado::tbAccess ? (DropView(name, true), quint8(0)) : DropViewIfPresent(name));
        TView view(name);
        view.AddColumns(columns);
        view.SetSelect(select);
        r.Add(CreateView(view));
        // The progress bar moves only while r is still open.
        if (r.Open())
            AddProgress(1);
    };

    // 2.
    if (kind == ado::tbAccess)
        DropConstraint(QStringLiteral("EC_OPP_MARIAGE"), QStringLiteral("FK_OPP_PERS"));
    // 3.
    col("EC_SUIVI_ACTE", "DT_SUSPICION", c8);
    // Both suspicion columns have to exist before V_COPIE_EXTRT is created below, as its SELECT
    // reads s.DT_SUSPICION and s.AGT_SUSPICION.
    col("EC_SUIVI_ACTE", "AGT_SUSPICION", v(100));
    // 4.
    statement(QStringLiteral("update EC_SSTYPE set CD_PFECD = '607' where CODE = 'MN_NAT_GREFF'"));
    // 5.
    if (kind == ado::tbAccess)
        r.Regardless([&] {
            return ModifyColumnType(QStringLiteral("EC_ACTE"), QStringLiteral("DEP_EVN_INS"),
                                    TdbType::CharType(3));
        });
    // 6, 7, 8.
    replaceView(QStringLiteral("V_COPIE_EXTRT"), CopyTrackingViewColumns(),
                GetCopyTrackingViewSql());
    // The edition of the search-result list is the one call that passes "L" as document type
    // instead of the default "D".
    r.Regardless([&] {
        return jorvane::AddEditionToAllSites(
            *this,
            edition36("LST_COURR", "Liste du résultat de recherche", "lst_courr.eta", false, "L"));
    });
    replaceView(QStringLiteral("V_RECH_RECO"), jorvanev4::RecognitionSearchViewColumns(),
                GetRecognitionSearchViewSql());
    // 9. The desk.
    r.Guarded([&] {
        // The order follows the dependencies: the desk tables first, then items 513 and 1009, then
        // the profile whose text refers to those two numbers.
        TMajMainMenu desk(*Application);
        r.Add(desk.CreateDeskTables());
        AddProgress(5);
        r.Add(desk.AddOrUpdateItems(
            {{513, QStringLiteral("Export OpenData"), QStringLiteral("CITYPARAMS")},
             {1009, QStringLiteral("Projet d'Etat civil"), QStringLiteral("BIRTHFOLDER")}}));
        // The profile text is passed whole, so a desk entry that should stay on it has to be
        // listed in DeskProfile36.
        r.Add(desk.AddOrUpdateProfile(1, QStringLiteral("Administrateur"),
                                      QStringLiteral("QUORVEL"), 1, DeskProfile36()));
        AddProgress(10);
    });
    // 10.
    const auto right = [&](const char* code, const char* name) {
        // Adds a right without granting it to anyone; rights that must also be granted go through
        // together.
        r.Regardless([&] { return AddRight(QString::fromLatin1(code), L(name)); });
    };
    // Rights added and granted in a row, written together.
    using jorvanev4::TRightWork;
    // The work list is carried out as one batch. Each right is listed as added before it is
    // granted, because a grant needs an existing code.
    const auto together = [&](const std::vector<TRightWork>& work) {
        r.Regardless([&] { return jorvanev4::AddAndGrantRights(*this, work); });
    };
    together({TRightWork::Add("0758", "OUTILS - Divers - Export OpenData"),
              TRightWork::GrantToAll("0758"),
              TRightWork::Add("0141", "Accès outils - Export OpenData"),
              TRightWork::GrantToAll("0141")});
    // 11, 12.
    col("EC_RECO_ACTE", "ID_PRJ_RECO", n10);
    // Has to come before parts 15 and 18, which link officers and documents to the types added
    // here.
    r.Regardless([&] { return AddRecognitionProjectActTypes(); });
    // 13. The recognition projects.
    r.Guarded([&] {
        // A project shares its key with the recognition act it belongs to: ID_EC_RECO_ACTE is both
        // primary key and foreign key to EC_RECO_ACTE. An act therefore has at most one project,
        // and a project cannot exist without its act.
        TTable t(QStringLiteral("EC_PRJ_RECO"));
        t.SetStorage(QStringLiteral("100K"), QStringLiteral("100K"), QStringLiteral("0"));
        t.AddColumnConstraint(QStringLiteral("ID_EC_RECO_ACTE"), n10, QStringLiteral("NOT NULL"));
        for (const auto& [name, type] :
             std::vector<std::pair<const char*, QString>>{{"DECISION_DMD", n1},
                                                          {"OBS_DECISION_DMD", v(2000)},
                                                          {"DT_DECISION_DMD", c8},
                                                          {"PREC_RECO_ENFT", n1},
                                                          {"DT_AUDITION", c8},
                                                          {"HR_AUDITION", c4},
                                                          {"ID_PERS_AUDITION", n10},
                                                          {"INTERPRETE_AUDITION", v(255)},
                                                          {"LIEN_PERS_INTERPRETE_AUDITION", v(255)},
                                                          {"OFFICIER_AUDITION", v(255)},
                                                          {"CR_AUDITION", v(2000)},
                                                          {"DECISION_AUDITION", n1},
                                                          {"OBSERV_DECISION_AUDITION", v(2000)},
                                                          {"REFUS_SIGNER_CR_AUDITION", n1},
                                                          {"DT_SAISINE_PROC", c8},
                                                          {"HR_SAISINE_PROC", c4},
                                                          {"ID_PROC", n10},
                                                          {"COMMUNE_PROC", v(250)},
                                                          {"DT_DECISION_PROC", c8},
                                                          {"DECISION_PROC", TdbType::CharType(3)},
                                                          {"OBSERV_DECISION_PROC", v(2000)},
                                                          {"ID_NOTAIRE", n10},
                                                          {"RECO_NOTAIRE", n1},
                                                          {"DT_DMD_N", c8},
                                                          {"DT_DMD_L", v(25)},
                                                          {"ID_DT_DMD_ART", n10},
                                                          {"HR_DMD", c4}})
            t.AddColumn(QString::fromLatin1(name), type);
        // This must be read before CreateTable, since afterwards the table would be there in
        // either case.
        const bool had = TMaj::TableExists(t.Name);
        r.Add(CreateTable(t));
        // Keys are added only to a table created just now, so running the step again does not try
        // to add them twice. The return leaves this block alone; the step goes on with part 14.
        if (had || !r.Open())
            return;
        AddPrimaryKey(t.Name, QStringLiteral("ID_EC_RECO_ACTE"), QStringLiteral("PK_EC_PRJ_RECO"));
        // Each tuple reads: column, constraint name, referenced table, referenced column. ID_PROC
        // and ID_NOTAIRE both point to EC_TIERS_ACTE, so each needs a constraint name of its own.
        for (const auto& [column, key, table, target] :
             std::vector<std::tuple<const char*, const char*, const char*, const char*>>{
                 {"ID_EC_RECO_ACTE", "FK_EC_PRJ_RECO", "EC_RECO_ACTE", "ID_EC_ACTE"},
                 {"ID_PROC", "FK_PRJ_RECO_TIERS_ACTE", "EC_TIERS_ACTE", "ID_TIERS"},
                 {"ID_PERS_AUDITION", "FK_PRJ_RECO_PERS_AUDITION", "EC_PERS_ACTE", "ID_PERS"},
                 {"ID_NOTAIRE", "FK_PRJ_RECO_NOTAIRE", "EC_TIERS_ACTE", "ID_TIERS"}})
            AddForeignKey(t.Name, QString::fromLatin1(column), QString::fromLatin1(key),
                          QString::fromLatin1(table), QString::fromLatin1(target));
    });
    // 14, 15.
    AddProgress(10);
    // The source stands for both the first and the third argument: the first line passes PN, an
    // empty text, PN and PN4. The target types were added in part 12.
    for (const auto& [source, target] : std::vector<std::pair<const char*, const char*>>{
             {"PN", "PN4"}, {"PN", "PN5"}, {"N", "N11"}, {"N", "N12"}})
        r.Regardless([&] {
            return jorvane::AttachActTypesToOfficers(*this, QString::fromLatin1(source), QString(),
                                                     QString::fromLatin1(source),
                                                     QString::fromLatin1(target), 1);
        });
    // 16. The oppositions.
    r.Guarded([&] {
        // Built like the project table: ID_EC_TNAISS_ACTE is primary key and foreign key to
        // EC_TNAISS_ACTE at once, so a birth act has at most one opposition here.
        TTable t(QStringLiteral("EC_OPP_RECO"));
        t.SetStorage(QStringLiteral("100K"), QStringLiteral("100K"), QStringLiteral("0"));
        t.AddColumnConstraint(QStringLiteral("ID_EC_TNAISS_ACTE"), n10, QStringLiteral("NOT NULL"));
        t.AddColumn(QStringLiteral("ID_PROC_OPPOSANT"), n10);
        t.AddColumn(QStringLiteral("COMMUNE_PROC_OPPOSANT"), v(250));
        t.AddColumn(QStringLiteral("REF_DOSSIER"), v(50));
        // Carries the project's number as a plain column; no foreign key is added for it below.
        t.AddColumn(QStringLiteral("ID_PRJ_RECO"), n10);
        // Read ahead of CreateTable for the same reason as for EC_PRJ_RECO: the keys must go only
        // on a new table.
        const bool had = TMaj::TableExists(t.Name);
        r.Add(CreateTable(t));
        if (had || !r.Open())
            return;
        AddPrimaryKey(t.Name, QStringLiteral("ID_EC_TNAISS_ACTE"),
                      QStringLiteral("PK_EC_OPP_RECO"));
        AddForeignKey(t.Name, QStringLiteral("ID_EC_TNAISS_ACTE"), QStringLiteral("FK_OPP_TNAISS"),
                      QStringLiteral("EC_TNAISS_ACTE"), QStringLiteral("ID_EC_ACTE"));
        AddForeignKey(t.Name, QStringLiteral("ID_PROC_OPPOSANT"),
                      QStringLiteral("FK_OPP_RECO_TIERS_ACTE"), QStringLiteral("EC_TIERS_ACTE"),
                      QStringLiteral("ID_TIERS"));
    });
    // 17, 18, 19.
    AddProgress(10);
    col("EC_PIECES_JUSTIF", "VALIDITE_PIECE", n1);
    // Relies on the act types of part 12, and adds the editions, scenario and conditions that go
    // with them.
    r.Regardless([&] { return AddRecognitionProjectDocuments(); });
    // 20. The rights of the civil-status projects.
    r.Regardless([&] {
        return RenameRightOfStep(QStringLiteral("0215"),
                                 L("ACTE - Création - Projet d'état civil"));
    });
    // Each code is removed and then added again under its new label. These two are not granted
    // here, unlike 0267 and 0268 further down.
    for (const auto& [code, name] : std::vector<std::pair<const char*, const char*>>{
             {"0264", "ACTE - Naissance - Conversion d’un projet simple en projet d’état civil "
                      "complet"},
             {"0265", "ACTE - Naissance - Conversion d’un projet d’état civil en acte de "
                      "naissance"}}) {
        r.Regardless([&] { return DeleteOwnRight(QString::fromLatin1(code)); });
        right(code, name);
    }
    // The new names are gathered first and written in one call after the loop.
    std::vector<std::pair<QString, QString>> renames;
    // Codes are grouped by the prefix their labels share. The label is prefix, action and a fixed
    // ending: 2206 becomes "ACTE - Traitements - Consultation (Projet état civil)". The same
    // action under another prefix, such as 3206 under "IMAGE - Traitements - ", still gets a
    // distinct label.
    for (const auto& [prefix, rights] :
         std::vector<std::pair<const char*, std::vector<std::pair<const char*, const char*>>>>{
             {"ACTE - Traitements - ",
              {{"2206", "Consultation"},
               {"2226", "Suppression"},
               {"2236", "Renumérotation"},
               {"2246", "Copie"},
               {"2256", "Validation"},
               {"2266", "Rectification"},
               {"2306", "Suppression d’un acte validé"},
               {"2316", "Renumérotation d’un acte validé"}}},
             {"ACTE - Mentions - ",
              {{"2406", "Apposition"},
               {"2416", "Rectification"},
               {"2426", "Consultation"},
               {"2436", "Suppression"},
               {"2446", "Dévalider"},
               {"2456", "Modifier"},
               {"2466", "Suppression d’une mention validée"},
               {"2476", "Modification du type"},
               {"2486", "Validation par lot"},
               {"2496", "Dévalidation par lot"}}},
             {"ACTE - Impression - ",
              {{"2506", "Registre"},
               {"2516", "Copie intégrale"},
               {"2526", "Extrait simplifié"},
               {"2536", "Extrait"},
               {"2546", "Editions annexes"}}},
             {"IMAGE - Traitements - ",
              {{"3206", "Consultation"},
               {"3216", "Rectification"},
               {"3226", "Validation"},
               {"3236", "Copie"},
               {"3246", "Renumérotation"},
               {"3256", "Suppression"},
               {"3286", "Rectification d’un acte validé"},
               {"3296", "Suppression d’un acte validé"},
               {"3316", "Renumérotation d’un acte validé"}}},
             {"IMAGE - Mentions - ",
              {{"3506", "Apposition"},
               {"3516", "Rectification"},
               {"3526", "Consultation"},
               {"3536", "Suppression"},
               {"3546", "Dévalider"},
               {"3556", "Suppression d’une mention validée"},
               {"3566", "Modification du type"},
               {"3576", "Validation par lot"},
               {"3586", "Dévalidation par lot"}}},
             {"IMAGE - Impression - ",
              {{"3426", "Copie intégrale"},
               {"3416", "Extrait simplifié"},
               {"3406", "Extrait"},
               {"3436", "Editions annexes"}}}})
        for (const auto& [code, action] : rights)
            renames.push_back({QString::fromLatin1(code),
                               L(prefix) + L(action) + QStringLiteral(" (Projet état civil)")});
    r.Regardless([&] { return RenameRightsOfStep(renames); });
    // Both rights are added before either is granted, which keeps the add-before-grant order for
    // each code.
    together({TRightWork::Add("0267",
                              "ACTE - Naissance - Conversion d’un projet d’état civil en acte de "
                              "reconnaissance"),
              TRightWork::Add("0268",
                              "ACTE - Naissance - Conversion d’un projet d’état civil en oppo. à "
                              "reconnaissance"),
              TRightWork::GrantToAll("0267"), TRightWork::GrantToAll("0268")});
    // 21.
    for (const char* codes :
         {"'M_PLURIR', 'N_PLURIR', 'D_PLURIR'", "'M_PLURIR_MENT', 'N_PLURIR_MENT'",
          "'M_PLURIRV', 'N_PLURIRV', 'D_PLURIRV'", "'M_PLURIRV_MENT', 'N_PLURIRV_MENT'",
          "'M_PLURIV', 'N_PLURIV', 'D_PLURIV'", "'M_PLURIV_MENT', 'N_PLURIV_MENT'"})
        statement(QStringLiteral("UPDATE EC_EDITIONS SET EDT_SPECIF = 'EXTRT_PLURI' WHERE CODE "
                                 "IN (") +
                  QString::fromLatin1(codes) + u')');
    // 22. Views read some of these columns: on PostgreSQL they are set aside meanwhile.
    r.Regardless([&] { return WidenFirstNameColumns(); });
    // 23. The shipped list holds every merger to date, the 2019 ones among them; 31's script
    // holds it already.
    if (!IsScriptOnly())
        r.Guarded([&] { return UpdateNewCommunes(*this, QStringLiteral("ResCommNouvActuelles")); });
    // 24, 25.
    r.Regardless([&] { return jorvane::SetCommunePostalCode(*this, 506, 52, 51470); });
    // The commune is found by its code, and the name is given twice, in capitals and in mixed
    // case, so both forms have to be kept in agreement.
    r.Regardless([&] {
        return jorvane::RenameCommune(*this, QStringLiteral("68006"),
                                      QStringLiteral("AMMERTZWILLER"),
                                      QStringLiteral("Ammertzwiller"));
    });
    // Dropped explicitly, before EndStep closes the step, rather than left to the end of the
    // scope.
    links.Drop();
    return EndStep(heading, r.Value, 36);
}

} // namespace dbupgrade

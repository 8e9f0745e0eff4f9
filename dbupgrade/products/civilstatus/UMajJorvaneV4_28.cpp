// The civil-status steps to versions 28 to 30: INSEE bulletin sexes, the mention extension table,
// spouse-neutral edition names, national-exchange rights and desk items (28); residences, the
// family-book mentions and the 2013 family-book models (29); the site history, the reason of
// the exchange requests, per-register de-validation names and the key table (30).
#include "UConnexion.h"
#include "UDbServices.h"
#include "UDbType.h"
#include "UJorvaneV4Fonctions.h"
#include "UKeyTable.h"
#include "UMajFrame.h"
#include "UMajJorvaneV4.h"
#include "UMajJorvaneV4Rights.h"
#include "UMajMainMenu.h"
#include "URequete.h"
#include "URunConnexion.h"
#include "UStatementGuard.h"
#include "UTable.h"
#include "UTableList.h"
#include "UValueTooLong.h"

namespace dbupgrade {

using namespace jorvane;

namespace {

// The hook may be unset, in which case the text is dropped.
void trace(const QString& text) {
    if (Services().Trace)
        Services().Trace(text);
}

// A statement under its own status row: the two error lines on a failure.
quint8 statusStatement(TMaj& self, const QString& caption, const QString& sql) {
    // Turns the outcome of a single statement into the result codes the steps combine: 0 when it
    // ran, 2 when it was refused. The error details are added before the row receives its result.
    const int row = TMaj::AddStatusRow(caption);
    const bool done = self.ExecuteSql(sql);
    if (!done)
        TMaj::AddErrorDetails(row);
    TMaj::SetRowResult(row, done ? 0 : 2);
    return done ? 0 : 2;
}

// The values of a family-book edition.
TEdition familyBookEdition(const QString& code, const QString& name, const QString& file) {
    // The file name is appended to the exploitation directory, so lf_demand.eta becomes
    // [default_directory]_exploit\lf_demand.eta. The bracketed part is stored as it stands, not
    // resolved here.
    TEdition e = DocumentEdition(code, name, QStringLiteral("[default_directory]_exploit\\") + file,
                                 1, 1, QVariant());
    return e;
}

} // namespace

// ---- version 28 ----

QStringList TMajJorvaneV4::SpouseEditionRenamings(ado::TTypeBase kind) {
    // Builds five updates of the edition names, in the syntax of the given engine. Their order is
    // a contract with RenameSpouseEditions, which picks them by index and makes some depend on
    // others: an entry inserted in the middle would change which statement depends on which.
    struct Renaming {
        const char* Word;
        const char* By;
        const char* Where;
    };
    // Each condition shuts out names that already carry the wording its own update produces, so
    // running it again does not lengthen them. For instance, "Audition de l'époux" becomes
    // "Audition de l'époux (ou épouse)"; it then contains épouse, which excludes it from the third
    // update, and époux, which excludes it from the fourth.
    static const Renaming renamings[] = {
        {"Epoux", "Epoux (ou Epouse)",
         "NOM like '% - Epoux%' and NOM not like '% - Epoux (ou Epouse)%'"},
        {"Epouse", "Epouse (ou Epoux)",
         "NOM like '% - Epouse%' and NOM not like '% - Epouse (ou Epoux)%'"},
        {"époux", "époux (ou épouse)", "NOM like 'Audition%époux%' and NOM not like '%épouse%'"},
        {"épouse", "épouse (ou époux)", "NOM like 'Audition%épouse%' and NOM not like '%époux%'"},
        {"époux", "époux(ses)", "NOM like '%des époux%' and NOM not like '%des époux(ses)%'"}};
    QStringList out;
    for (const Renaming& r : renamings) {
        // Decoded as UTF-8 before anything is measured, so that époux counts five characters and
        // not six bytes; the Access form below relies on that length.
        const QString word = QString::fromUtf8(r.Word), by = QString::fromUtf8(r.By);
        QString set;
        // Access gets the replacement spelt out with Left, Instr and Mid. For "Copie - Epoux",
        // Instr gives 9: Left keeps the first 8 characters, the new wording follows, and Mid
        // resumes at 9 + 5 = 14. This form changes the first occurrence in the name, whereas
        // Replace changes them all. The Where clause ensures that the word is there; without it
        // Instr would give 0 and Left a negative length.
        if (kind == ado::tbAccess)
            set = QStringLiteral("Left(NOM, Instr(NOM, '%1') -1) + '%2' + Mid(NOM, (Instr(NOM, "
                                 "'%1') + %3), Len(NOM))")
                      .arg(word, by)
                      .arg(word.size());
        else
            set = QStringLiteral("Replace(NOM,'%1','%2')").arg(word, by);
        out << QStringLiteral("Update EC_EDITIONS Set NOM = ") + set + QStringLiteral(" Where ") +
                   QString::fromUtf8(r.Where);
    }
    return out;
}

// Runs the five renamings and one on the act types under a single status row. A failure does not
// stop everything: the third and fifth updates and the act-type update are tried in any case, and
// one set of error details closes the row.
quint8 TMajJorvaneV4::RenameSpouseEditions() {
    const int row = AddStatusRow(QStringLiteral(" Renommage de certaines éditions"));
    const QStringList s = SpouseEditionRenamings(Kind());
    quint8 result = 0;
    const bool first = ExecuteSql(s[0]);
    if (!first)
        result = 2;
    // The second update is tied to the first alone and is skipped when that one was refused.
    if (first && !ExecuteSql(s[1]))
        result = 2;
    if (!ExecuteSql(s[2]))
        result = 2;
    // Stricter than the second: this one needs every update before it to have succeeded.
    if (result != 2 && !ExecuteSql(s[3]))
        result = 2;
    // Run whatever came before, and kept in a variable so that the act-type update is also tried
    // before the two outcomes are judged together.
    const bool fifth = ExecuteSql(s[4]);
    // Matches the old label in full, so a label already renamed is not touched by a second run.
    const bool actType = ExecuteSql(
        QStringLiteral("Update EC_TYPE_ACTE Set TYPE = 'Duplicata de livret de famille - "
                       "Epoux(ses)' Where TYPE = 'Duplicata de livret de famille - Epoux'"));
    if (!fifth || !actType)
        result = 2;
    if (result == 2)
        AddErrorDetails(row);
    SetRowResult(row, result);
    return result;
}

// Runs the step to version 28. The parts up to the rights are skipped once something has failed,
// while the desk is handled in any case. The progress shares are added even after a failure,
// unlike in the step to version 27.
quint8 TMajJorvaneV4::UpdateToVersion28() {
    const int heading = BeginStep(28);
    // The step to version 27 creates this column with the same type, so for a table coming from
    // there the change only restates it.
    quint8 result = ModifyColumnType(QStringLiteral("EC_EXPORT_INSEE"),
                                     QStringLiteral("NB_BULLETINS"), TdbType::NumberType(10));
    AddProgress(10);
    // Eight one-digit columns, two in each of four tables. A refused column does not stop the
    // others, so a single run shows every column that fails.
    if (result != 2)
        for (const auto& [table, column] :
             std::vector<std::pair<const char*, const char*>>{{"INS_MA1", "SEXEEPX"},
                                                              {"INS_MA1", "SEXEEPS"},
                                                              {"INS_TR", "SEXEP"},
                                                              {"INS_TR", "SEXEM"},
                                                              {"INS_NA", "SEXEP"},
                                                              {"INS_NA", "SEXEM"},
                                                              {"INS_SV", "SEXEP"},
                                                              {"INS_SV", "SEXEM"}})
            Combine(result, AddColumn(QString::fromLatin1(table), QString::fromLatin1(column),
                                      TdbType::NumberType(1)));
    AddProgress(10);
    if (result != 2) {
        // The object describes the extension table and works out its name, which is then used both
        // to test for the table and to create it.
        TTableExtension ext(*this, QStringLiteral("EC"), QStringLiteral("EC"),
                            QStringLiteral("MENTIONS"));
        ext.SetStorage(QStringLiteral("4096K"), QStringLiteral("4096K"), QStringLiteral("0"));
        if (TableExists(ext.Name)) {
            // A rerun: the table with its key and indexes is there, which counts as done.
            const int row = AddStatusRow(QStringLiteral(" Création de la table ") + ext.Name);
            AddRowDetail(row, QStringLiteral("Table déjà existante : ") + ext.Name);
            SetRowResult(row, 0);
        } else {
            Combine(result, CreateTableExtension(ext));
        }
    }
    AddProgress(5);
    // Left out after a failure, since the whole step has to be run again anyway and the renamings
    // can wait for that run.
    if (result != 2)
        Combine(result, RenameSpouseEditions());
    AddProgress(5);
    if (result != 2) {
        // Codes are plain ASCII and read as Latin-1; the labels hold accents, as in Répondre, and
        // have to be read as UTF-8 below.
        static const std::vector<std::pair<const char*, const char*>> rights = {
            {"0530", "COURRIER - Plateforme ECD"},
            {"0531", "COURRIER - Plateforme ECD - Consultation"},
            {"0532", "COURRIER - Plateforme ECD - Suppression"},
            {"0533", "COURRIER - Plateforme ECD - Import"},
            {"0534", "COURRIER - Plateforme ECD - Répondre"},
            {"0535", "COURRIER - Plateforme ECD - Mettre au parapheur"},
            {"0536", "COURRIER - Plateforme ECD - Oter du parapheur"},
            {"0537", "COURRIER - Plateforme ECD - Signer et envoyer"}};
        const QString ec = jorvanev4::ApplicationCode;
        // The rights to create and the codes to grant are filled by the same loop, so a right
        // added to the table above is both created and given to the EC_ADM groups.
        std::vector<TNewRight> added;
        QStringList codes;
        for (const auto& [code, label] : rights) {
            added.push_back(
                {QString::fromLatin1(code), QStringLiteral("1"), QString::fromUtf8(label)});
            codes << QString::fromLatin1(code);
        }
        // Creation comes before the grant, which refers to the rights by code.
        Combine(result, AddRightsForApplication(added, ec));
        Combine(result, AddRightsToGroups(QStringLiteral("EC_ADM"), codes, ec));
    }
    AddProgress(5);
    {
        // The desk runs whatever the result: its tables and items are added or updated once.
        TMajMainMenu desk(*Application);
        // The tables come first because the items are stored in them. AddOrUpdateItems then
        // receives all four items in one call.
        Combine(result, desk.CreateDeskTables());
        AddProgress(5);
        Combine(result,
                desk.AddOrUpdateItems(
                    {{24, QStringLiteral("Ressources géographiques"), QStringLiteral("GEOLAYERS")},
                     {27, QStringLiteral("Production de documents"), QStringLiteral("REPORT")},
                     {508, QStringLiteral("Plateforme ECD"), QStringLiteral("SECUREIMPORT")},
                     {1008, QStringLiteral("Réservations d'actes"), QStringLiteral("REGISTER")}}));
        AddProgress(5);
    }
    AddProgress(5);
    return EndStep(heading, result, 28);
}

// ---- version 29 ----

QString TMajJorvaneV4::GetCopyExtractViewSql29(ado::TTypeBase kind) {
    // Extends the version 26 select instead of repeating it: the text is cut before its first FROM
    // and the new items are put in between. "SELECT a FROM t" would become "SELECT a,
    // cext.ID_MRECEPT_DMD as mode_recept, ... FROM t". It relies on that text having FROM in
    // capitals between spaces, with no earlier one inside a subquery.
    const QString base = GetCopyExtractViewSql26(kind);
    const int from = int(base.indexOf(QStringLiteral(" FROM ")));
    // The prefixes cext, enf, epx, epse and dft have to be aliases in the FROM part of the version
    // 26 text. The two r_enf items are constants, with no table column behind them. The order of
    // these eleven items must match the names given in CopyExtractView29.
    const QStringList extra = {"cext.ID_MRECEPT_DMD as mode_recept",
                               "enf.NOM_MAJ as n_enf_nom_maj",
                               "enf.PRENOMS_MAJ as n_enf_pren_maj",
                               "'' as r_enf_nom_maj",
                               "'' as r_enf_pren_maj",
                               "epx.NOM_MAJ as m_epx_nom_maj",
                               "epx.PRENOMS_MAJ as m_epx_pren_maj",
                               "epse.NOM_MAJ as m_epse_nom_maj",
                               "epse.PRENOMS_MAJ as m_epse_pren_maj",
                               "dft.NOM_MAJ as d_dft_nom_maj",
                               "dft.PRENOMS_MAJ as d_dft_pren_maj"};
    return base.left(from) + QStringLiteral(", ") + extra.join(QStringLiteral(", ")) +
           base.mid(from);
}

TView TMajJorvaneV4::CopyExtractView29(ado::TTypeBase kind) {
    // Starting from the version 26 view puts its columns first, and the eleven new names follow in
    // the order of the select items. The select is then replaced, as the old one would give fewer
    // columns than declared.
    TView v = CopyExtractView26(kind);
    v.AddColumns({"MODE_RECEPT", "N_ENF_NOM_MAJ", "N_ENF_PREN_MAJ", "R_ENF_NOM_MAJ",
                  "R_ENF_PREN_MAJ", "M_EPX_NOM_MAJ", "M_EPX_PREN_MAJ", "M_EPSE_NOM_MAJ",
                  "M_EPSE_PREN_MAJ", "D_DFT_NOM_MAJ", "D_DFT_PREN_MAJ"});
    v.SetSelect(GetCopyExtractViewSql29(kind));
    return v;
}

// Adds up to three editions of one family-book model to all sites: a general, a birth and a
// marriage one, all printed from the same file. An empty code means that the model has no such
// edition. With attach set, the editions are also linked to act types; otherwise the caller makes
// the links, as UpdateToVersion29 does for some models.
quint8 TMajJorvaneV4::AddFamilyBookEditions(const QString& file, const QString& general,
                                            bool attach, const QString& model,
                                            const QString& marriage, const QString& birth) {
    quint8 result = 0;
    // The general edition bears the model's name alone; the birth and marriage ones get this
    // prefixed form, since they are linked to registers other than that of the family books.
    const QString bookName = QStringLiteral("Livret de famille - ") + model;
    if (!general.isEmpty())
        Combine(result, AddEditionToAllSites(*this, familyBookEdition(general, model, file)));
    if (!birth.isEmpty()) {
        Combine(result, AddEditionToAllSites(*this, familyBookEdition(birth, bookName, file)));
        // The marriage edition is added only along with a birth one. In the table of
        // UpdateToVersion29, each model with a marriage code has a birth code too.
        if (!marriage.isEmpty())
            Combine(result,
                    AddEditionToAllSites(*this, familyBookEdition(marriage, bookName, file)));
    }
    if (!attach)
        return result;
    const QString book = QStringLiteral("Livret de famille");
    std::vector<TActTypeLink> links;
    // The edition's label is the same for all these links; only the code, register, type and
    // subtype vary.
    auto link = [&](const QString& code, const char* reg, const QString& type, const char* sub) {
        links.push_back({code, book, QString::fromLatin1(reg), type, QString::fromLatin1(sub)});
    };
    // The general edition is linked to the eight types LF_1 to LF_8. With three for marriage (M1,
    // M3, M5) and four for birth (N1 to N3, N6), a complete model makes 15 links.
    if (!general.isEmpty())
        for (int i = 1; i <= 8; ++i)
            link(general, "LF", QStringLiteral("LF_") + QString::number(i), "");
    if (!marriage.isEmpty()) {
        link(marriage, "M", QStringLiteral("M1"), "*");
        link(marriage, "M", QStringLiteral("M3"), "");
        link(marriage, "M", QStringLiteral("M5"), "*");
    }
    if (!birth.isEmpty()) {
        for (int i = 1; i <= 3; ++i)
            link(birth, "N", QStringLiteral("N") + QString::number(i), "*");
        link(birth, "N", QStringLiteral("N6"), "N6_JAP");
    }
    // The links are sent in one call, after the editions they name have been added.
    Combine(result, AttachEditionsToActTypes(*this, links));
    return result;
}

// Runs the step to version 29. The mentions table and the rights wait for a result without
// failure; the view, the family-book editions, their links and the query package are handled
// whatever the result.
quint8 TMajJorvaneV4::UpdateToVersion29() {
    const int heading = BeginStep(29);
    quint8 result = 0;
    // Four one-digit columns on the marriage act, each tried even if the one before was refused.
    for (const char* c :
         {"RES_COMM_P_EPX", "RES_COMM_P_EPSE", "RES_COMM_P_ADOPT_EPX", "RES_COMM_P_ADOPT_EPSE"})
        Combine(result, AddColumn(QStringLiteral("EC_TMARIAGE_ACTE"), QString::fromLatin1(c),
                                  TdbType::NumberType(1)));
    AddProgress(10);
    if (result != 2) {
        TTable t(QStringLiteral("EC_LFM_MENTIONS"));
        t.AddColumnConstraint(QStringLiteral("ID_EC_SUIVI_ACTE"), TdbType::NumberType(10),
                              QStringLiteral("NOT NULL"));
        t.AddColumn(QStringLiteral("NUM_ORD"), TdbType::NumberType(3));
        t.AddColumn(QStringLiteral("TEXTE_MENTION"), TdbType::ClobType());
        t.SetStorage(QStringLiteral("100K"), QStringLiteral("100K"), QStringLiteral("0"));
        Combine(result, CreateTable(t));
        // The key pairs the act with the mention's rank, so an act may hold several mentions, each
        // rank once.
        AddPrimaryKey(QStringLiteral("EC_LFM_MENTIONS"),
                      QStringLiteral("ID_EC_SUIVI_ACTE, NUM_ORD"),
                      QStringLiteral("PK_EC_LFM_MENTIONS"));
    }
    AddProgress(10);
    // Dropped and created again in both cases, success or failure so far, so that an earlier error
    // does not leave the database without this view.
    Combine(result, DropViewIfPresent(QStringLiteral("V_COPIE_EXTRT")));
    Combine(result, CreateView(CopyExtractView29(Kind())));
    if (result != 2)
        AddProgress(1);
    if (result != 2) {
        const QString ec = jorvanev4::ApplicationCode;
        using jorvanev4::TRightWork;
        const QString typed = QStringLiteral("1");
        // The list is worked through as additions and then grants: 0539 has to exist before it is
        // granted to all. 0538 is granted without being added in this list.
        Combine(result,
                jorvanev4::AddAndGrantRights(
                    *this, {TRightWork::Add(QStringLiteral("0539"),
                                            QStringLiteral("COURRIER - Plateforme ECD - Statut "
                                                           "plateforme"),
                                            typed),
                            TRightWork::Add(QStringLiteral("0540"),
                                            QStringLiteral("COURRIER - Plateforme ECD - Dépannage"),
                                            typed),
                            TRightWork::Add(QStringLiteral("0541"),
                                            QStringLiteral("COURRIER - Plateforme ECD - "
                                                           "Administration"),
                                            typed),
                            TRightWork::GrantToAll(QStringLiteral("0539")),
                            TRightWork::GrantToAll(QStringLiteral("0538"))}));
        // The administration right is kept out of the general grant above and goes to the EC_ADM
        // groups alone.
        Combine(result, AddRightToGroups(QStringLiteral("EC_ADM"), QStringLiteral("0541"), ec));
        AddProgress(5);
    }
    // The makers of the pre-printed family books are named neutrally.
    struct Model {
        // Serves as the code of the general edition and, with .eta appended, as the file shared by
        // all editions of the model.
        const char* General;
        const char* Name;
        const char* Marriage;
        const char* Birth;
        // False for the models whose links are made further down, because they apply to fewer act
        // types than AddFamilyBookEditions would give them.
        bool Attach;
    };
    // Ten models: three complete ones, with marriage and birth editions and the standard links,
    // and seven MGCHE ones with no marriage edition. The codes of those seven are repeated in the
    // two lists below; a new one added here alone would have its editions but no act type.
    static const Model models[] = {
        {"LF_BE_2013", "Modèle fournisseur B - Préimprimé 2013", "LF_BE_M_2013", "LF_BE_N_2013",
         true},
        {"LF_SE_2013", "Modèle fournisseur A - Préimprimé haut gauche 2013", "LF_SE_M_2013",
         "LF_SE_N_2013", true},
        {"LF_SE2_2013", "Modèle fournisseur A - Préimprimé centré 2013", "LF_SE2_M_2013",
         "LF_SE2_N_2013", true},
        {"LF_BE_MGCHE_2013", "Modèle fournisseur B - Préimprimé 2013 - Mère seule à gauche", "",
         "LF_BE_N_MGCHE_2013", false},
        {"LF_BEV_MGCHE", "Modèle fournisseur B - Vierge - Mère seule à gauche", "",
         "LF_BEV_N_MGCHE", false},
        {"LF_FAV_MGCHE", "Modèle fournisseur C - Vierge - Mère seule à gauche", "",
         "LF_FAV_N_MGCHE", false},
        {"LF_SE_MGCHE_2013",
         "Modèle fournisseur A - Préimprimé haut gauche 2013 - Mère seule à gauche", "",
         "LF_SE_N_MGCHE_2013", false},
        {"LF_SE2_MGCHE_2013", "Modèle fournisseur A - Préimprimé centré 2013 - Mère seule à gauche",
         "", "LF_SE2_N_MGCHE_2013", false},
        {"LF_SEV_MGCHE", "Modèle fournisseur A - Vierge haut gauche - Mère seule à gauche", "",
         "LF_SEV_N_MGCHE", false},
        {"LF_SEV2_MGCHE", "Modèle fournisseur A - Vierge centré - Mère seule à gauche", "",
         "LF_SEV2_N_MGCHE", false}};
    // For LF_BE_2013 this adds three editions printed from LF_BE_2013.eta, then links them. For
    // LF_BEV_MGCHE it adds two editions and no link.
    for (const Model& m : models)
        Combine(result, AddFamilyBookEditions(
                            QString::fromLatin1(m.General) + QStringLiteral(".eta"),
                            QString::fromLatin1(m.General), m.Attach, QString::fromUtf8(m.Name),
                            QString::fromLatin1(m.Marriage), QString::fromLatin1(m.Birth)));
    // The request form is not a model of the table above, as it has its own file and a single
    // edition, linked to birth acts only.
    TEdition request = familyBookEdition(QStringLiteral("LF_DEMAND_N"),
                                         QStringLiteral("Demande d' un livret de famille"),
                                         QStringLiteral("lf_demand.eta"));
    // Set on the edition afterwards because familyBookEdition offers no argument for it.
    request.UseLogo = 2;
    Combine(result, AddEditionToAllSites(*this, request));
    const QString book = QStringLiteral("Livret de famille");
    std::vector<TActTypeLink> links;
    // Unlike the helper in AddFamilyBookEditions, this one takes the label, since the books and
    // the request form do not share it.
    auto link = [&](const QString& code, const QString& label, const QString& reg,
                    const QString& type, const QString& sub) {
        links.push_back({code, label, reg, type, sub});
    };
    // General and birth codes of the seven MGCHE models. The order is free, as each list is walked
    // on its own, but both must cover the same models.
    static const char* const alone[] = {"LF_BE_MGCHE_2013", "LF_BEV_MGCHE", "LF_FAV_MGCHE",
                                        "LF_SE_MGCHE_2013", "LF_SEV_MGCHE", "LF_SEV2_MGCHE",
                                        "LF_SE2_MGCHE_2013"};
    static const char* const aloneBirth[] = {
        "LF_BE_N_MGCHE_2013", "LF_BEV_N_MGCHE",  "LF_FAV_N_MGCHE",     "LF_SE_N_MGCHE_2013",
        "LF_SEV_N_MGCHE",     "LF_SEV2_N_MGCHE", "LF_SE2_N_MGCHE_2013"};
    // The general editions apply to three family-book types only, against eight for the complete
    // models: 3 types by 7 codes make 21 links.
    for (const char* type : {"LF_1", "LF_5", "LF_8"})
        for (const char* code : alone)
            link(QString::fromLatin1(code), book, QStringLiteral("LF"), QString::fromLatin1(type),
                 QString());
    // The subtype is built from the type, so N1 goes with N1_NAT_MS. Three types by seven codes
    // make another 21 links.
    for (int i = 1; i <= 3; ++i) {
        const QString n = QStringLiteral("N") + QString::number(i);
        for (const char* code : aloneBirth)
            link(QString::fromLatin1(code), book, QStringLiteral("N"), n,
                 n + QStringLiteral("_NAT_MS"));
    }
    // N6 has subtypes of its own that do not follow the _NAT_ pattern, hence a separate loop: 7
    // codes by 3 subtypes, again 21 links.
    for (const char* code : aloneBirth)
        for (const char* sub : {"N6_JAP", "N6_JDN", "N6_N"})
            link(QString::fromLatin1(code), book, QStringLiteral("N"), QStringLiteral("N6"),
                 QString::fromLatin1(sub));
    const QString requestLabel = QStringLiteral("Demande d'un livret de famille");
    // The request form covers more subtypes than the books: for N2 it is linked to N2_NAT_MS,
    // N2_NAT_PS and N2_NAT_PM. That makes nine links, to which N6 adds three.
    for (int i = 1; i <= 3; ++i) {
        const QString n = QStringLiteral("N") + QString::number(i);
        for (const char* sub : {"_NAT_MS", "_NAT_PS", "_NAT_PM"})
            link(QStringLiteral("LF_DEMAND_N"), requestLabel, QStringLiteral("N"), n,
                 n + QString::fromLatin1(sub));
    }
    for (const char* sub : {"N6_JAP", "N6_JDN", "N6_N"})
        link(QStringLiteral("LF_DEMAND_N"), requestLabel, QStringLiteral("N"), QStringLiteral("N6"),
             QString::fromLatin1(sub));
    // Sent at the end, once the editions of every model and the request form have been added: 63
    // links for the books and 12 for the request form.
    Combine(result, AttachEditionsToActTypes(*this, links));
    AddProgress(20);
    Combine(result,
            InstallQueryPackageIfShipped(*this, QStringLiteral("Datas\\Jorvane_042700.maj")));
    if (result != 2)
        AddProgress(10);
    return EndStep(heading, result, 29);
}

// ---- version 30 ----

QString TMajJorvaneV4::GetNoticeTrackingViewSql(ado::TTypeBase kind) {
    // Same method as GetCopyExtractViewSql29: the new item goes in just before the first FROM of
    // the version 26 text, which must therefore define the alias ECD.
    const QString base = GetNoticeTrackingViewSql26(kind);
    const int from = int(base.indexOf(QStringLiteral(" FROM ")));
    return base.left(from) + QStringLiteral(", ECD.MOTIF_DMD as MOTIF_DMD") + base.mid(from);
}

TView TMajJorvaneV4::EcdView30(ado::TTypeBase kind) {
    // MOTIF_DMD is declared after the version 26 columns because the select has it as its last
    // item; the two additions have to keep the same place.
    TView v = EcdView26(kind);
    v.AddColumns({QStringLiteral("MOTIF_DMD")});
    v.SetSelect(GetNoticeTrackingViewSql(kind));
    return v;
}

// Fills VQ_HISTO_SITE with one starting row per site. In turn it empties the table, finds out
// whether a main site speaks for all, reads the sites, checks the lengths, looks up articles and
// linking words, then inserts. Each stage is skipped once the result is 2, and a failure ends with
// the table emptied again.
quint8 TMajJorvaneV4::FillSiteHistory() {
    const int row = AddStatusRow(QStringLiteral(" Historique des sites"));
    SetRowProgress(row, 0);
    trace(QStringLiteral("Historique des sites"));
    quint8 result = 0;
    // Used where a statement was refused. The length check sets the result itself, as it has no
    // statement error to report.
    auto failed = [&] {
        AddErrorDetails(row);
        result = 2;
    };
    // Row identifiers restart at 1 on each run, so rows of an earlier attempt would collide with
    // the primary key.
    if (!ExecuteSql(QStringLiteral("Delete from VQ_HISTO_SITE")))
        failed();
    trace(QStringLiteral("Historique des sites - table historique vidée"));
    // Parameters in the order of the statement (positional on some kinds).
    auto open = [this](TRequete& q, const QString& sql,
                       const std::vector<std::pair<QString, QVariant>>& params = {}) {
        q.SetSql(sql);
        for (const auto& [name, value] : params)
            q.SetParam(name, value);
        q.ShowErrors = false;
        StatementGuard guard(RunConnexion());
        const bool ok = q.Execute();
        guard.Done(ok);
        return ok;
    };
    bool mainMode = false;
    QString mainId;
    if (result != 2) {
        TRequete q(RunConnexion());
        // No such row is a normal case, not a failure: mainMode stays false and each site is then
        // recorded under its own commune.
        if (!open(q, QStringLiteral("Select NBRE_PARA, LIB_PARA From EC_INFOGENE Where FAM_PARA "
                                    "= 'PARAM' and TYPE_PARA = 'ACTE' and CLE_PARA = "
                                    "'SITE_ACTE'"))) {
            failed();
        } else if (!q.Eof()) {
            // Only the value 2 turns the main-site mode on. The text goes through a double, so 2.0
            // is accepted, and an empty value gives 0. The identifier of the main site is in the
            // text column of the same row.
            mainMode = int(q.FieldValueAt(0).toString().toDouble()) == 2;
            mainId = q.FieldValueAt(1).toString().trimmed();
        }
        trace(QStringLiteral("Historique des sites - Site principal trouvé ? ") +
              (mainMode ? QStringLiteral("Oui") : QStringLiteral("Non")));
    }
    // ID_SITE, NOM_COM, TXT_COM, CD_INSEE_COM, article, linking word, CD_DEPART, NOM_DEPART,
    // department's linking word.
    std::vector<QStringList> sites;
    // -1 means that no main site has been settled.
    int mainIndex = -1;
    if (result != 2) {
        TRequete q(RunConnexion());
        if (!open(q, QStringLiteral("Select ID_SITE, NOM_COM, TXT_COM, CD_INSEE_COM, CD_DEPART, "
                                    "NOM_DEPART From VQ_SITE Order by ID_SITE"))) {
            failed();
        } else {
            for (; !q.Eof(); q.Next()) {
                auto f = [&](int i) { return q.FieldValueAt(i).toString().trimmed(); };
                // Normalised to integer text, 3.0 becoming 3, so that it can be compared as text
                // with the identifier kept in the setting.
                const QString id = QString::number(qlonglong(f(0).toDouble()));
                // The two query columns of the department move to places 6 and 7. Places 4, 5 and
                // 8 stay empty until the lookup below.
                sites.push_back(
                    {id, f(1), f(2), f(3), QString(), QString(), f(4), f(5), QString()});
                if (mainMode && mainIndex < 0 && id == mainId)
                    mainIndex = int(sites.size()) - 1;
            }
            // When the setting names a site that does not exist, the first one is used, which is
            // the one with the lowest ID_SITE because of the query's order.
            if (mainMode && mainIndex < 0 && !sites.empty())
                mainIndex = 0;
        }
        trace(QStringLiteral("Historique des sites - ") + QString::number(sites.size()) +
              QStringLiteral(" enregistrement(s) trouvé(s)"));
    }
    if (result != 2) {
        // The history's columns are narrower than the site's: a name that does not fit is
        // named, on every engine, before anything is written.
        const std::pair<int, const char*> narrowed[] = {{1, "NOM_COM"}, {7, "NOM_DEPART"}};
        const int widths[] = {80, 30};
        int found = 0;
        // All sites are gone through before the step gives up, so that every value to shorten is
        // listed in one run. A department name of 31 characters is reported, one of 30 passes.
        for (const QStringList& s : sites)
            for (int k = 0; k < 2; ++k) {
                const QString& value = s[narrowed[k].first];
                if (value.size() <= widths[k])
                    continue;
                ++found;
                AddRowDetail(row, ValueTooLongDetail(
                                      QStringLiteral("VQ_SITE"), QStringLiteral("ID_SITE"), s[0],
                                      QLatin1String(narrowed[k].second), value, widths[k]));
            }
        if (found > 0) {
            AddRowDetail(row, QStringLiteral("Ces valeurs sont trop longues pour l'historique des "
                                             "sites : les raccourcir, puis relancer la mise à "
                                             "jour."));
            result = 2;
        }
    }
    if (result != 2) {
        // The reference table keeps the code as a number: a code that is none (Corsica's "2A")
        // stays a text and finds nothing.
        auto insee = [](const QString& code) {
            bool ok = false;
            const int n = code.toInt(&ok);
            return ok ? QVariant(n) : QVariant(code);
        };
        for (QStringList& s : sites) {
            // The names and codes are bound: a commune name with an apostrophe or a Corsican
            // code stays a value.
            TRequete q(RunConnexion());
            trace(QStringLiteral("Historique des sites - Recherche des charnières et article : ") +
                  s[1]);
            // The article and the two linking words are optional extras: when the query is refused
            // or finds nothing, the three places stay empty and the step goes on. Of several
            // matches the first is used. The name is put in capitals by the database, to compare
            // with NM_V.
            if (open(q,
                     QStringLiteral("Select ART_V, CHA_V, CHA_P From VILLES, DEPART Where NM_V = "
                                    "upper(:pNom) and CODE_DEP = :pDep and CD_INS_V = :pInsee and "
                                    "CODE_DEP = CD_INS_P"),
                     {{QStringLiteral("pNom"), s[1]},
                      {QStringLiteral("pDep"), s[6]},
                      {QStringLiteral("pInsee"), insee(s[3])}}) &&
                !q.Eof()) {
                s[4] = q.FieldValueAt(0).toString().trimmed();
                s[5] = q.FieldValueAt(1).toString().trimmed();
                s[8] = q.FieldValueAt(2).toString().trimmed();
            }
        }
    }
    if (result != 2) {
        // Sharing needs the mode switched on, at least two sites and a known main one. With a
        // single site, its own values are the main ones anyway.
        const bool shared = mainMode && sites.size() > 1 && mainIndex >= 0;
        for (size_t i = 0; i < sites.size(); ++i) {
            const QStringList& own = sites[i];
            // In shared mode the names and codes come from the main site, while the identifier
            // remains the site's own. With sites 1 and 2 and site 2 as main, the row for site 1
            // has ID_SITE 1 and the commune of site 2.
            const QStringList& c = shared ? sites[size_t(mainIndex)] : own;
            trace(QStringLiteral("Historique des sites - #%1 - %2 - %3 - %4")
                      .arg(i + 1)
                      .arg(own[0], own[1], own[7]));
            // DT_DEBUT is left out, so these first rows have no starting date. The identifier is
            // the rank in the list, not the site's number. A refused insert is recorded and the
            // loop goes on to the next site.
            if (!Execute(
                    QStringLiteral("Insert into VQ_HISTO_SITE (ID_HISTO_SITE, ID_SITE, "
                                   "NOM_COM, TXT_COM, CD_INSEE_COM, ART_COM, CHA_COM, "
                                   "CD_DEPART, NOM_DEPART, CHA_DEPART) values (:pParam0, "
                                   ":pParam1, :pParam2, :pParam3, :pParam4, :pParam5, "
                                   ":pParam6, :pParam7, :pParam8, :pParam9)"),
                    {int(i + 1), own[0].toInt(), c[1], c[2], c[3], c[4], c[5], c[6], c[7], c[8]}))
                failed();
        }
    }
    // Also reached when a value was too long or a read failed, so that a step that did not succeed
    // leaves no history rows.
    if (result == 2) {
        if (!ExecuteSql(QStringLiteral("Delete from VQ_HISTO_SITE")))
            failed();
        trace(QStringLiteral("Historique des sites - Erreur - table vidée"));
    }
    trace(QStringLiteral("Historique des sites - Création historique terminée"));
    SetRowProgress(row, 100);
    SetRowResult(row, result);
    return result;
}

// Runs the step to version 30. The table comes before its filling, the view is taken away around
// the column changes, the key table is created before it is filled, and the entity renaming frames
// the query package. The access-rights version closes the step, if nothing has failed.
quint8 TMajJorvaneV4::UpdateToVersion30() {
    const int heading = BeginStep(30);
    quint8 result = 0;
    const QString n10 = TdbType::NumberType(10);
    {
        // The names are narrower here than FillSiteHistory may find in VQ_SITE; it checks NOM_COM
        // and NOM_DEPART against the widths declared below before writing.
        TTable t(QStringLiteral("VQ_HISTO_SITE"));
        t.AddColumnConstraint(QStringLiteral("ID_HISTO_SITE"), n10, QStringLiteral("NOT NULL"));
        t.AddColumn(QStringLiteral("ID_SITE"), n10);
        t.AddColumn(QStringLiteral("DT_DEBUT"), TdbType::CharType(8));
        t.AddColumn(QStringLiteral("NOM_COM"), TdbType::VarCharType(80));
        t.AddColumn(QStringLiteral("TXT_COM"), TdbType::VarCharType(255));
        t.AddColumn(QStringLiteral("CD_INSEE_COM"), TdbType::VarCharType(5));
        t.AddColumn(QStringLiteral("ART_COM"), TdbType::VarCharType(10));
        t.AddColumn(QStringLiteral("CHA_COM"), TdbType::VarCharType(10));
        t.AddColumn(QStringLiteral("CD_DEPART"), TdbType::VarCharType(3));
        t.AddColumn(QStringLiteral("NOM_DEPART"), TdbType::VarCharType(30));
        t.AddColumn(QStringLiteral("CHA_DEPART"), TdbType::VarCharType(10));
        t.SetStorage(QStringLiteral("100K"), QStringLiteral("100K"), QStringLiteral("0"));
        Combine(result, CreateTable(t));
        AddPrimaryKey(QStringLiteral("VQ_HISTO_SITE"), QStringLiteral("ID_HISTO_SITE"),
                      QStringLiteral("PK_VQ_HISTO_SITE"));
    }
    AddProgress(10);
    // Skipped when the table could not be created, as each of its statements would then be
    // refused.
    if (result != 2)
        Combine(result, FillSiteHistory());
    AddProgress(10);
    // Three of the four columns are one-digit numbers; FORM_DT_DC is a text of 255. The name is
    // wrapped in a QByteArray so that its content is compared, not the pointer.
    if (result != 2)
        for (const auto& [table, column] : std::vector<std::pair<const char*, const char*>>{
                 {"EC_MENTIONS", "CONSTAT_DC"},
                 {"EC_MENTIONS", "FORM_DT_DC"},
                 {"EC_JUG_ADOPT", "PARENT_ADOPTANT"},
                 {"EC_JUG_ADOPT", "ADPT_PREC_CONJOINT"}})
            Combine(result, AddColumn(QString::fromLatin1(table), QString::fromLatin1(column),
                                      QByteArray(column) == "FORM_DT_DC" ? TdbType::VarCharType(255)
                                                                         : TdbType::NumberType(1)));
    // The view goes first: PostgreSQL changes no column type that a view reads.
    Combine(result, DropViewIfPresent(QStringLiteral("V_ECD")));
    if (result != 2) {
        Combine(result, ModifyColumnType(QStringLiteral("EC_ADRESSE"), QStringLiteral("NUM_TEL"),
                                         TdbType::VarCharType(50)));
        Combine(result, ModifyColumnType(QStringLiteral("EC_ECD"), QStringLiteral("ID_DMD"),
                                         TdbType::VarCharType(80)));
    }
    // Outside the test on the result, like the drop above: the view is created again even when a
    // column change failed.
    Combine(result, CreateView(EcdView30(Kind())));
    if (result != 2)
        AddProgress(1);
    if (result != 2) {
        // Ten names, five for the acts and five for the images, one per register. Only the labels
        // change; the codes are used to find the rights.
        static const std::vector<std::pair<const char*, const char*>> names = {
            {"2251", "ACTE - Traitements - Dévalidation (Nais.)"},
            {"2252", "ACTE - Traitements - Dévalidation (Reco.)"},
            {"2253", "ACTE - Traitements - Dévalidation (Décès.)"},
            {"2254", "ACTE - Traitements - Dévalidation (Mar.)"},
            {"2255", "ACTE - Traitements - Dévalidation (Projet Mar.)"},
            {"3221", "IMAGE - Traitements - Dévalidation (Nais.)"},
            {"3222", "IMAGE - Traitements - Dévalidation (Reco.)"},
            {"3223", "IMAGE - Traitements - Dévalidation (Décès.)"},
            {"3224", "IMAGE - Traitements - Dévalidation (Mar.)"},
            {"3225", "IMAGE - Traitements - Dévalidation (Projet Mar.)"}};
        for (const auto& [code, label] : names) {
            // On a live base UpdateRightName does the work and the rest of the loop body is
            // skipped.
            if (!IsScriptOnly()) {
                Combine(result,
                        UpdateRightName(QString::fromLatin1(code), QString::fromUtf8(label)));
                continue;
            }
            // A script holds rights that its earlier steps add and the live base lacks: the
            // renaming is written without the presence check.
            const int row = AddStatusRow(QStringLiteral(" Mise à jour du droit : ") +
                                         QString::fromUtf8(label) + QStringLiteral(" ( ") +
                                         QString::fromLatin1(code) + QStringLiteral(" )"));
            // The application is found by its code within the statement, so the script does not
            // depend on an identifier read from the live base. It also keeps the update to this
            // application, should another one use the same right code.
            const bool done = Execute(
                QStringLiteral("UPDATE VQ_ELEMENTS SET NOM = :pParam0 WHERE "
                               "ID_APPLI = (SELECT ID_APPLI FROM VQ_APPLI "
                               "WHERE CODE = :pParam1) AND CODE = "
                               ":pParam2"),
                {QString::fromUtf8(label), jorvanev4::ApplicationCode, QString::fromLatin1(code)});
            SetRowResult(row, done ? 0 : 2);
            Combine(result, done ? 0 : 2);
        }
    }
    // Has to exist before the tables are registered below.
    if (result != 2)
        Combine(result, CreateKeyTable(*this));
    AddProgress(10);
    if (result != 2) {
        // The thirty tables of this version; later versions register more.
        const auto& pairs = KeyTablePairs();
        for (size_t i = 0; i < 30 && i < pairs.size(); ++i)
            RegisterKeyTable(QString::fromLatin1(pairs[i].first),
                             QString::fromLatin1(pairs[i].second));
        // Comes after the registrations because it works on the registered tables.
        Combine(result, RefreshKeyTables(*this));
    }
    AddProgress(10);
    // Matches the old code exactly, so rows already renamed are left alone and the statement can
    // be run twice in this step.
    const QString entity =
        QStringLiteral("Update RQ_FIC set CD_ENT = 'CEXTEC' where CD_ENT = 'CEXT'");
    // A site without the querydesk has no entity to rename: a warning, not a step that never
    // completes.
    const bool querydesk =
        RunConnexion().Connexion && RunConnexion().Connexion->TableExists(QStringLiteral("RQ_FIC"));
    // Returns 1, a warning, when the table is absent. The cast is needed because both returns must
    // have the same type for the lambda's return type to be deduced.
    auto renameEntity = [&] {
        if (querydesk)
            return statusStatement(*this, QStringLiteral(" Mise à jour des entités du querydesk"),
                                   entity);
        const int row = AddStatusRow(QStringLiteral(" Mise à jour des entités du querydesk"));
        AddRowDetail(row,
                     QStringLiteral("Table RQ_FIC absente : le querydesk n'est pas installé."));
        SetRowResult(row, 1);
        return quint8(1);
    };
    // A first pass before the package, made even after a failure; the one after the package
    // requires a result without failure.
    Combine(result, renameEntity());
    Combine(result,
            InstallQueryPackageIfShipped(*this, QStringLiteral("Datas\\Jorvane_042800.maj")));
    if (result != 2) {
        // The package may bring the old entity code back.
        if (querydesk)
            Combine(result, renameEntity());
        AddProgress(10);
    }
    SetProgress(100);
    // Written last and only without a failure, so that the access-rights product is not announced
    // at this version by a step that has to be run again.
    if (result != 2)
        Combine(result, statusStatement(*this,
                                        QStringLiteral(" Mise à jour de la version de la gestion "
                                                       "des droits"),
                                        QStringLiteral("Update VQ_APPLI set VERSION_PRG = "
                                                       "'01.02.00', VERSION_BD = '03' where CODE "
                                                       "= 'GDA'")));
    return EndStep(heading, result, 30);
}

} // namespace dbupgrade

// The step to version 33: death certificates received electronically, the change of first names
// decided at the town hall (tables, act types, mentions, labels, scenarios, documents and the
// conversion of the older partial acts), the acts to update after an act, request columns,
// notary references, birth-project rights, the desk and the communes merged in 2017.
#include "UConnexion.h"
#include "UDbServices.h"
#include "UDbType.h"
#include "UFonctionsSql.h"
#include "UJorvaneV4Fonctions.h"
#include "UKeyTable.h"
#include "UMajAccessRights.h"
#include "UMajCommunes.h"
#include "UMajJorvaneV4.h"
#include "UMajJorvaneV4Rights.h"
#include "UMajMainMenu.h"
#include "URequete.h"
#include "URunConnexion.h"
#include "UStatementGuard.h"
#include "UTable.h"
#include "UTableList.h"

#include <array>
#include <cmath>

namespace dbupgrade {

using jorvanev4::TStepResult;

namespace {

void trace(const QString& text) {
    if (Services().Trace)
        Services().Trace(text);
}

TTable table33(const char* name) {
    TTable t(QString::fromLatin1(name));
    t.SetStorage(QStringLiteral("100K"), QStringLiteral("100K"), QStringLiteral("0"));
    return t;
}

// Columns as (name, type, not null).
void addColumns(TTable& t, const std::vector<std::tuple<const char*, QString, bool>>& columns) {
    // The flag decides between the two calls: {"ID_DEFUNT", n10, false} becomes a plain column
    // that accepts null, {"ID_EC_SUIVI_ACTE", n10, true} carries NOT NULL. The callers below give
    // true to the columns that form a primary key.
    for (const auto& [name, type, notNull] : columns) {
        if (notNull)
            t.AddColumnConstraint(QString::fromLatin1(name), type, QStringLiteral("NOT NULL"));
        else
            t.AddColumn(QString::fromLatin1(name), type);
    }
}

// One foreign key, in the order in which the lists below are written: constraint name, own column,
// then the table and column referred to. AddForeignKey takes the column before the constraint
// name, so addForeignKeys swaps the two; as all of them are text, a mix-up would still compile.
struct ForeignKey {
    const char* Name;
    const char* Column;
    const char* RefTable;
    const char* RefColumn;
};

void addForeignKeys(TMaj& self, const QString& table, const std::vector<ForeignKey>& keys) {
    for (const ForeignKey& k : keys)
        self.AddForeignKey(table, QString::fromLatin1(k.Column), QString::fromLatin1(k.Name),
                           QString::fromLatin1(k.RefTable), QString::fromLatin1(k.RefColumn));
}

// ---- mention templates of the change of first names ----

QString rtf1252(const QString& text) {
    // Turns text into the ASCII body of an RTF document in code page 1252. Backslash and braces
    // are escaped because RTF reads them as control words and groups; é (U+00E9) becomes \'e9. A
    // character above U+00FF becomes a question mark, apart from the curly apostrophe, which sits
    // at 92 in that code page. A template containing œ would therefore lose it.
    QString out;
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (u == u'\\' || u == u'{' || u == u'}')
            out += u'\\' + QString(c);
        else if (u < 128)
            out += c;
        else if (u == 0x2019)
            out += QStringLiteral("\\'92");
        else if (u < 256)
            out += QStringLiteral("\\'") + QString::number(u, 16).rightJustified(2, u'0');
        else
            out += u'?';
    }
    return out;
}

// One template part: fixed wording ('T'), a field ('F') or an optional passage ('O').
struct Part {
    char Kind;
    // UTF-8 bytes spelled as hexadecimal escapes. A literal is cut where the next letter is itself
    // a hexadecimal digit, as in "d\xc3\xa9" "cision": C++ takes every such digit that follows
    // into the escape, so joining the two pieces would swallow the c.
    const char* Text;
};

// The end shared by templates 1 to 4: authority, place, number and date of the decision. It begins
// with a blank because those templates stop at a bare full stop, whereas the two divorce ones
// already end with a full stop and a blank.
std::vector<Part> decisionParts() {
    return {{'T', " D\xc3\xa9" "cision de l'officier de l'\xc3\xa9tat civil de "},
            {'F', "Lieu de la d\xc3\xa9" "cision"},
            {'O', " ou du directeur g\xc3\xa9n\xc3\xa9ral de l'Office fran\xc3\xa7" "ais de "
                  "protection des r\xc3\xa9" "fugi\xc3\xa9s et apatrides"},
            {'T', " n\xc2\xb0 "},
            {'F', "N\xc2\xb0 de la d\xc3\xa9" "cision"},
            {'T', " du "},
            {'F', "Date de la d\xc3\xa9" "cision"}};
}

// Gives the wording of template n in printing order: its own beginning, then a shared end. Numbers
// 1 to 4 go on with the decision of the registrar, 5 and 6 with the deposit of the divorce
// agreement at the notary's. Any other number leaves by the default branch with an empty list, so
// the test on n further down sees 1 to 6 alone.
std::vector<Part> templateParts(int n) {
    std::vector<Part> parts;
    switch (n) {
    case 1:
        parts = {{'T', "L'int\xc3\xa9ress\xc3\xa9(e) se pr\xc3\xa9nomme "},
                 {'F', "Nouveaux pr\xc3\xa9noms"},
                 {'T', "."}};
        break;
    case 2:
        parts = {{'T', "Le p\xc3\xa8re (La m\xc3\xa8re) "},
                 {'F', "Pr\xc3\xa9noms NOM"},
                 {'T', " se pr\xc3\xa9nomme "},
                 {'F', "Nouveaux pr\xc3\xa9noms"},
                 {'T', "."}};
        break;
    case 3:
        parts = {{'T', "Dans la mention de mariage c\xc3\xa9l\xc3\xa9" "br\xc3\xa9 le / Dans la "
                       "mention du PACS enregistr\xc3\xa9 le "},
                 {'F', "Date du mariage / PACS"},
                 {'T', ", l'\xc3\xa9poux(se) / le partenaire "},
                 {'F', "Pr\xc3\xa9noms NOM"},
                 {'T', " se pr\xc3\xa9nomme "},
                 {'F', "Nouveaux pr\xc3\xa9noms"},
                 {'T', "."}};
        break;
    case 4:
        parts = {{'T', "L'\xc3\xa9poux(se) "},
                 {'F', "Pr\xc3\xa9noms NOM"},
                 {'T', " se pr\xc3\xa9nomme "},
                 {'F', "Nouveaux pr\xc3\xa9noms"},
                 {'T', "."}};
        break;
    case 5:
        parts = {{'T', "Divorc\xc3\xa9(e) de "},
                 {'F', "Pr\xc3\xa9noms NOM du (de la) conjoint(e)"},
                 {'T', ". "}};
        break;
    case 6:
        parts = {{'T', "Mariage dissous. "}};
        break;
    default:
        return {};
    }
    if (n <= 4) {
        const auto d = decisionParts();
        parts.insert(parts.end(), d.begin(), d.end());
    } else {
        const std::vector<Part> notary = {
            {'T', "Convention de divorce d\xc3\xa9pos\xc3\xa9" "e au rang des minutes de Ma\xc3\xae"
                  "tre "},
            {'F', "Pr\xc3\xa9noms NOM du notaire"},
            {'T', ", notaire \xc3\xa0 "},
            {'F', "Lieu"},
            {'T', ", office notarial n\xc2\xb0 "},
            {'F', "N\xc2\xb0 de CRPCEN"},
            {'T', ", le "},
            {'F', "Date de l'attestation de d\xc3\xa9p\xc3\xb4t"}};
        parts.insert(parts.end(), notary.begin(), notary.end());
    }
    return parts;
}

} // namespace

// Wraps the parts of template n in a complete RTF document: header with the font table, colour
// table, then the text, which starts bold in font 0. A number without a template gives an empty
// string. Decisions, 1 to 4, use a second font and a second colour; divorces, 5 and 6, use
// neither.
QString TMajJorvaneV4::FirstNameChangeTemplate(int n) {
    const std::vector<Part> parts = templateParts(n);
    if (parts.empty())
        return {};
    const bool decision = n <= 4;
    QString head = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1036{\\fonttbl");
    head += decision ? QStringLiteral("{\\f0\\fswiss\\fprq2\\fcharset0 MS Shell Dlg;}{\\f1\\fnil"
                                      "\\fcharset0 MS Shell Dlg;}}")
                     : QStringLiteral("{\\f0\\fnil\\fcharset0 MS Shell Dlg;}}");
    // The empty entry before the first semicolon is colour 0, the default one, so dark red is \cf1
    // and black is \cf2. The divorce templates have no \cf2: an optional passage added to one of
    // them would need the second colour declared for it here.
    QString colours = QStringLiteral("{\\colortbl ;\\red128\\green0\\blue0;");
    if (decision)
        colours += QStringLiteral("\\red0\\green0\\blue0;");
    colours += u'}';
    QString body = QStringLiteral("{\\*\\generator Msftedit 5.41.21.2510;}\\viewkind4\\uc1\\pard"
                                  "\\b\\f0\\fs17 ");
    // Each part hands on the state it started with, colour 0 and bold. The field Lieu gives
    // \cf1\b0 <Lieu>\cf0\b and a blank. In RTF the blank after a control word merely ends that
    // word and is not printed, so the fixed texts have to carry their own blanks. The text is
    // escaped before the dressing is added, or the control words would be escaped with it.
    for (const Part& p : parts) {
        const QString text = rtf1252(QString::fromUtf8(p.Text));
        if (p.Kind == 'T')
            body += text;
        else if (p.Kind == 'F')
            body += QStringLiteral("\\cf1\\b0 <") + text + QStringLiteral(">\\cf0\\b ");
        else
            body += QStringLiteral("\\cf2 [") + text + QStringLiteral("]\\cf0 ");
    }
    // The closing full stop: in colour 2, not bold, before the switch to font 1 (decisions);
    // bold in the default colour (divorces).
    body += decision ? QStringLiteral("\\cf2\\b0 .\\f1\\par") : QStringLiteral(".\\par");
    // The final brace closes the group opened at the start of the header; the RTF would be
    // unbalanced without it.
    return head + QStringLiteral("\r\n") + colours + QStringLiteral("\r\n") + body +
           QStringLiteral("\r\n}\r\n");
}

// ---- views ----

QString TMajJorvaneV4::GetDeathCertificateViewSql(ado::TTypeBase kind) {
    // The aliases stand in the order of the names in DeathCertificateView, and a change to one
    // list needs the same change in the other. The date and time of the event are taken from the
    // certificate and not from the act, so they show before an act exists. The constants 0 keep a
    // place for ID_EXPEDIT, TYPE_AVIS, TYPE_CEXT and the two act type columns.
    const QString select = QStringLiteral(
        "SELECT s.id_suivi AS ID_SUIVI, s.id_acte AS ID_ACTE, act.treg AS TYPE_REG, reg.numero "
        "AS NUM_REG, act.num_acte AS NUM_ACTE, act.act_image AS IMG_ACTE, cdc.dt_evn_n AS "
        "DT_EVN_ACTE, cdc.hr_evn_n AS HR_EVN_ACTE, 0 AS ID_EXPEDIT, cdc.dt_constat AS "
        "DT_CONSTAT, cdc.hr_constat AS HR_CONSTAT, cdc.NM_MEDECIN AS NM_MEDECIN, s.type_suivi "
        "AS TYPE_SUIVI, 0 AS TYPE_AVIS, 0 AS TYPE_CEXT, s.etat AS ETAT, s.dt_recept AS "
        "DT_RECEPT, s.agt_recept AS AGT_RECEPT, s.dt_saisie AS DT_SAISIE, s.agt_saisie AS "
        "AGT_SAISIE, s.dt_envoi AS DT_ENVOI, s.agt_envoi AS AGT_ENVOI, s.dt_pret AS DT_PRET, "
        "s.agt_pret AS AGT_PRET, s.dt_retour AS DT_RETOUR, s.agt_retour AS AGT_RETOUR, "
        "s.dt_recu AS DT_RECU, s.agt_recu AS AGT_RECU, 0 AS ID_TYPE_ACTE, 0 AS ID_SSTYPE_ACTE, "
        "cdc.id_commune AS ID_COMMUNE, cdc.num_dmd AS NUM_DOSSIER, dft.nom AS N_DEF_NOM, "
        "dft.prenoms AS N_DEF_PREN, dft.com_dcd AS COMMUNE_DECES, s.QUI_UTILISE AS QUI_UTILISE");
    switch (kind) {
    // Access requires nested parentheses around successive joins and SQL Server accepts them, so
    // both share this form. In all three forms the act and its register are outer joined: a
    // certificate not yet tied to an act is listed with empty act columns. The deceased is inner
    // joined, so a certificate whose ID_DEFUNT is null is left out.
    case ado::tbAccess:
    case ado::tbSQLServer:
        return select + QStringLiteral(
                            " FROM ((((EC_SUIVI_ACTE S inner join EC_CERT_DECES CDC on s.id_suivi "
                            "= cdc.id_ec_suivi_acte) left join EC_ACTE ACT on s.id_acte = "
                            "act.id_acte) left join EC_REGISTRE REG on act.id_registre = "
                            "reg.id_reg) inner join EC_PERS_ACTE DFT on cdc.ID_DEFUNT = "
                            "dft.ID_PERS)");
    // The register condition needs its (+) as well: for a certificate without an act,
    // act.id_registre is null and a plain equality would remove the row again.
    case ado::tbOracle:
        return select + QStringLiteral(
                            " FROM EC_SUIVI_ACTE S, EC_CERT_DECES CDC, EC_ACTE ACT, EC_REGISTRE "
                            "REG, EC_PERS_ACTE DFT WHERE s.id_suivi = cdc.id_ec_suivi_acte and "
                            "s.id_acte = act.id_acte(+) and act.id_registre = reg.id_reg(+) and "
                            "cdc.ID_DEFUNT = dft.ID_PERS");
    default:
        // The kinds without "(+)" read the same joins in ANSI form.
        return select + QStringLiteral(
                            " FROM EC_SUIVI_ACTE S inner join EC_CERT_DECES CDC on s.id_suivi = "
                            "cdc.id_ec_suivi_acte left join EC_ACTE ACT on s.id_acte = "
                            "act.id_acte left join EC_REGISTRE REG on act.id_registre = "
                            "reg.id_reg inner join EC_PERS_ACTE DFT on cdc.ID_DEFUNT = "
                            "dft.ID_PERS");
    }
}

TView TMajJorvaneV4::DeathCertificateView(ado::TTypeBase kind) {
    TView v(QStringLiteral("V_OMBREVAL"));
    // Split at the commas as it stands: a blank beside a comma would become part of the name. The
    // 36 names follow the select one for one.
    v.AddColumns(QString::fromLatin1(
                     "ID_SUIVI,ID_ACTE,TYPE_REG,NUM_REG,NUM_ACTE,IMG_ACTE,DT_EVN_ACTE,HR_EVN_ACTE,"
                     "ID_EXPEDIT,DT_CONSTAT,HR_CONSTAT,NM_MEDECIN,TYPE_SUIVI,TYPE_AVIS,TYPE_CEXT,"
                     "ETAT,DT_RECEPT,AGT_RECEPT,DT_SAISIE,AGT_SAISIE,DT_ENVOI,AGT_ENVOI,DT_PRET,"
                     "AGT_PRET,DT_RETOUR,AGT_RETOUR,DT_RECU,AGT_RECU,ID_TYPE_ACTE,ID_SSTYPE_ACTE,"
                     "ID_COMMUNE,NUM_DOSSIER,N_DEF_NOM,N_DEF_PREN,COMMUNE_DECES,QUI_UTILISE")
                     .split(u','));
    v.SetSelect(GetDeathCertificateViewSql(kind));
    return v;
}

namespace {

// The columns of the birth search view with their sources.
const std::vector<std::pair<const char*, const char*>>& birthSearchColumns() {
    // Built once, on the first call. Each pair holds the name in the view and its source, whose
    // prefix is an alias of the FROM part in GetBirthSearchViewSql: REG, A, I, N or ENF.
    // ENF_NOM1_MAJ, ENF_NOM2_MAJ and ENF_PRENOMS_MAJ are read from the TIT1 columns of the act,
    // whereas the same columns of the parents come from their own person row.
    static const std::vector<std::pair<const char*, const char*>> columns = [] {
        std::vector<std::pair<const char*, const char*>> c = {
            {"REG_ID", "REG.ID_REG"}, {"REG_TYPE", "REG.TREG"}, {"REG_ANNEE", "REG.ANNEE"},
            {"REG_COM_ID", "REG.ID_COMMUNE"}, {"REG_NUM", "REG.NUMERO"},
            {"REG_FORMAT", "REG.FORMAT_ACTES"}, {"ACT_ID", "A.ID_ACTE"},
            {"ACT_TYPE_ID", "A.ID_TYPE_ACTE"}, {"ACT_SSTYPE_ID", "A.ID_SS_TYPE_ACTE"},
            {"ACT_NUM", "A.NUM_ACTE"}, {"ACT_ACC_MODE", "A.MODE_ACCES"},
            {"ACT_ACC_ANNOT", "A.ANNOT_ACCES"}, {"ACT_EVN_DT_ID", "A.ID_DT_EVN_ART"},
            {"ACT_EVN_DT_N", "A.DT_EVN_N"}, {"ACT_EVN_DT_L", "A.DT_EVN_L"},
            {"ACT_EVN_HR_ID", "A.ID_HR_EVN_ART"}, {"ACT_EVN_HR_N", "A.HR_EVN_N"},
            {"ACT_EVN_HR_L", "A.HR_EVN_L"}, {"ACT_EVN_COM", "A.COM_EVN"},
            {"ACT_EVN_DEP", "A.DEP_EVN"}, {"ACT_EVN_COM_CD", "A.COM_EVN_INS"},
            {"ACT_EVN_DEP_CD", "A.DEP_EVN_INS"}, {"ACT_DRS_DT", "A.DT_DRESSE"},
            {"ACT_DRS_HR", "A.HR_DRESSE"}, {"ACT_STATUT", "A.STATUT"},
            {"ACT_VALID_DT", "A.DT_VALIDATION"}, {"ACT_IMAGE", "A.ACT_IMAGE"},
            {"ACT_NB_IMAGES", "A.NB_IMAGES"}, {"ACT_TYPE_REG", "A.TREG"},
            {"INSEE_SEND", "A.SEND_TO_INSEE"}, {"INSEE_DT", "I.DTINSEE"},
            {"INSEE_HR", "I.HRINSEE"}, {"NAI_NM_CPLT", "N.NM_CPLT_ENF"},
            {"NAI_DEC_NMFAM", "N.ID_DEC_NMFAM"}, {"NAI_QUAL_JUR", "N.QUAL_JUR"},
            {"ENF_ID", "ENF.ID_PERS"}, {"ENF_NOM", "ENF.NOM"}, {"ENF_NOM_MAJ", "ENF.NOM_MAJ"},
            {"ENF_NOM1", "ENF.NOM1"}, {"ENF_NOM1_MAJ", "A.TIT1_NOM1_MAJ"},
            {"ENF_NOM1_PHON", "ENF.NOM1_PHON"}, {"ENF_NOM2", "ENF.NOM2"},
            {"ENF_NOM2_MAJ", "A.TIT1_NOM2_MAJ"}, {"ENF_NOM2_PHON", "ENF.NOM2_PHON"},
            {"ENF_NOM1_USG", "ENF.NOM1_USAGE"}, {"ENF_NOM2_USG", "ENF.NOM2_USAGE"},
            {"ENF_PRENOMS", "ENF.PRENOMS"}, {"ENF_PRENOMS_MAJ", "A.TIT1_PRENOMS_MAJ"},
            {"ENF_PRENOMS_PHON", "ENF.PRENOMS_PHON"}, {"ENF_SEXE", "ENF.SEXE"},
            {"ENF_ADR1_ID", "ENF.ID_ADRESSE"}, {"ENF_ADR2_ID", "ENF.ID_ADRESSE2"}};
        return c;
    }();
    return columns;
}

const std::vector<std::pair<const char*, const char*>>& parentColumns() {
    // One list serves father and mother, as both are rows of EC_PERS_ACTE. The pair PROF,
    // PROFESSION becomes PERE.PROFESSION AS PERE_PROF and MERE.PROFESSION AS MERE_PROF, so a pair
    // added here adds two columns to the view, in its names and in its select alike.
    static const std::vector<std::pair<const char*, const char*>> p = {
        {"ID", "ID_PERS"},           {"NOM1", "NOM1"},          {"NOM1_MAJ", "NOM1_MAJ"},
        {"NOM1_PHON", "NOM1_PHON"},  {"NOM2", "NOM2"},          {"NOM2_MAJ", "NOM2_MAJ"},
        {"NOM2_PHON", "NOM2_PHON"},  {"NOM1_USG", "NOM1_USAGE"}, {"NOM2_USG", "NOM2_USAGE"},
        {"PRENOMS", "PRENOMS"},      {"PRENOMS_MAJ", "PRENOMS_MAJ"},
        {"PRENOMS_PHON", "PRENOMS_PHON"}, {"ADR1_ID", "ID_ADRESSE"}, {"ADR2_ID", "ID_ADRESSE2"},
        {"PROF", "PROFESSION"},      {"NATION", "NATION"},      {"DECOR", "LIB_DECO"},
        {"ETAT_MATR", "ETAT_MATR"}};
    return p;
}

} // namespace

QStringList TMajJorvaneV4::BirthSearchViewColumns() {
    // Walks the lists in the same order as GetBirthSearchViewSql: the act and child columns, then
    // the father's, then the mother's. Names and select expressions pair up by position, so the
    // two methods must keep the same walk.
    QStringList names;
    for (const auto& [name, source] : birthSearchColumns())
        names << QString::fromLatin1(name);
    for (const char* who : {"PERE_", "MERE_"})
        for (const auto& [name, source] : parentColumns())
            names << QString::fromLatin1(who) + QString::fromLatin1(name);
    return names;
}

QString TMajJorvaneV4::GetBirthSearchViewSql(ado::TTypeBase kind) {
    // PERE and MERE are at once table aliases of the FROM part and prefixes of the view's column
    // names. Renaming one means changing this loop, both join texts and BirthSearchViewColumns
    // together.
    QStringList items;
    for (const auto& [name, source] : birthSearchColumns())
        items << QString::fromLatin1(source) + QStringLiteral(" AS ") + QString::fromLatin1(name);
    for (const char* who : {"PERE", "MERE"})
        for (const auto& [name, source] : parentColumns())
            items << QString::fromLatin1(who) + u'.' + QString::fromLatin1(source) +
                         QStringLiteral(" AS ") + QString::fromLatin1(who) + u'_' +
                         QString::fromLatin1(name);
    const QString select = QStringLiteral("SELECT ") + items.join(QStringLiteral(", "));
    // Oracle's form puts joins and filter into one WHERE, so the test on TREG needs its
    // parentheses: AND binds tighter than OR, and without them the PN acts would escape every join
    // condition and be combined with all rows of the other tables. The form below has just the
    // filter in its WHERE and needs none.
    if (kind == ado::tbOracle)
        return select + QStringLiteral(
                            " FROM EC_ACTE A, EC_REGISTRE REG, EC_TYPE_ACTE TY, EC_TNAISS_ACTE N, "
                            "EC_PERS_ACTE ENF, EC_PERS_ACTE MERE, EC_PERS_ACTE PERE, V_INSEE I "
                            "WHERE A.ID_REGISTRE = REG.ID_REG AND A.ID_TYPE_ACTE = TY.ID_TACTE "
                            "AND A.ID_ACTE = N.ID_EC_ACTE(+) AND N.ID_ENFANT = ENF.ID_PERS(+) "
                            "AND N.ID_MERE = MERE.ID_PERS(+) AND N.ID_PERE = PERE.ID_PERS(+) AND "
                            "A.ID_ACTE = I.ID_ACTE(+) AND (A.TREG = 'N' or A.TREG = 'PN')");
    // The birth detail, the child, both parents and the V_INSEE row are outer joined, so an act
    // that lacks one of them is still found, with nulls in its place. The register and the act
    // type are inner joined: an act without either is absent, even though no column is read from
    // the act type.
    return select + QStringLiteral(
                        " FROM (((((((EC_ACTE A LEFT JOIN EC_TNAISS_ACTE N ON A.ID_ACTE = "
                        "N.ID_EC_ACTE) INNER JOIN EC_REGISTRE REG ON A.ID_REGISTRE = REG.ID_REG) "
                        "INNER JOIN EC_TYPE_ACTE TY ON A.ID_TYPE_ACTE = TY.ID_TACTE) LEFT JOIN "
                        "EC_PERS_ACTE ENF ON N.ID_ENFANT = ENF.ID_PERS) LEFT JOIN EC_PERS_ACTE "
                        "MERE ON N.ID_MERE = MERE.ID_PERS) LEFT JOIN EC_PERS_ACTE PERE ON "
                        "N.ID_PERE = PERE.ID_PERS) LEFT JOIN V_INSEE I ON A.ID_ACTE = I.ID_ACTE)"
                        " WHERE A.TREG = 'N' or A.TREG = 'PN'");
}

TView TMajJorvaneV4::BirthSearchView(ado::TTypeBase kind) {
    TView v(QStringLiteral("V_RECH_NAIS"));
    v.AddColumns(BirthSearchViewColumns());
    v.SetSelect(GetBirthSearchViewSql(kind));
    return v;
}

// The kind is not read: UpdateToVersion33 builds this view on Access alone. The stars take the
// columns of the four tables in the order in which the tables hold them, and BirthActView has to
// list its names to match.
QString TMajJorvaneV4::GetBirthActViewSql(ado::TTypeBase kind) {
    return QStringLiteral(
        "SELECT A.*, REG.*, TY.*, N.* FROM (EC_TYPE_ACTE AS TY INNER JOIN (EC_REGISTRE AS REG "
        "INNER JOIN EC_ACTE AS A ON REG.ID_REG = A.ID_REGISTRE) ON TY.ID_TACTE = A.ID_TYPE_ACTE) "
        "INNER JOIN EC_TNAISS_ACTE AS N ON A.ID_ACTE = N.ID_EC_ACTE WHERE (((A.TREG)='N')) OR "
        "(((A.TREG)='PN'))");
}

TView TMajJorvaneV4::BirthActView(ado::TTypeBase kind) {
    TView v(QStringLiteral("V_ACT_NAIS"));
    // The names run through the act, the register, the act type and the birth detail, in the order
    // of the stars in the select. Three of these tables have a TREG column, which a view cannot
    // hold three times under one name: they become A_TREG, REG_TREG and TY_TREG.
    v.AddColumns(QString::fromLatin1(
                     "ID_ACTE,ID_REGISTRE,ID_SS_TYPE_ACTE,ID_TYPE_ACTE,A_TREG,NUM_ACTE,CLE_IMG,"
                     "MODE_ACCES,ANNOT_ACCES,DT_EVN_N,DT_EVN_L,ID_DT_EVN_ART,HR_EVN_N,HR_EVN_L,"
                     "ID_HR_EVN_ART,COM_EVN,DEP_EVN,COM_EVN_INS,DEP_EVN_INS,DT_DRESSE,HR_DRESSE,"
                     "LIB_OEC_DRESSE,STATUT,DT_VALIDATION,LIB_DRESSE,ACT_ANCIEN,ACT_IMAGE,"
                     "NB_IMAGES,ACT_REPRISE,SEND_TO_INSEE,ACT_RESERV,ACT_PARTIEL,OBSERV,"
                     "TIT1_NOM1_MAJ,TIT1_NOM2_MAJ,TIT1_PRENOMS_MAJ,TIT2_NOM1_MAJ,TIT2_NOM2_MAJ,"
                     "TIT2_PRENOMS_MAJ,ACT_ANNULE,ID_REG,ID_COMMUNE,REG_TREG,DT_CREATION,ANNEE,"
                     "NUMERO,TYPE_NUM,NUM_SUIVANT,FORMAT_ACTES,REG_COMMUN,DT_OUVERT_PV,"
                     "DT_CLOT_PV,NOM_SECTION_INSEE,IDENTIFIANT_INSEE,ID_TACTE,TYPE,TY_TREG,CODE,"
                     "TRAME_TXT,NUM_ORD,AUTO,IGEC,ID_EC_ACTE,ID_MERE,ID_ENFANT,ID_PERE,"
                     "NM_CPLT_ENF,ID_DEC_NMFAM,DT_DEC,NAIS_MULT,QUAL_JUR,TREC_PERE,DT_REC_PERE,"
                     "HR_REC_PERE,LIEU_REC_PERE,VILLE_REC_PERE,DEP_REC_PERE,CD_INS_V_REC_PERE,"
                     "CD_INS_D_REC_PERE,TXT_REC_PERE,TREC_MERE,DT_REC_MERE,HR_REC_MERE,"
                     "LIEU_REC_MERE,VILLE_REC_MERE,DEP_REC_MERE,CD_INS_V_REC_MERE,"
                     "CD_INS_D_REC_MERE,TXT_REC_MERE,DOM_COMMUN_PM,ETRG_REC_PERE,PAYS_REC_PERE,"
                     "ETRG_REC_MERE,PAYS_REC_MERE")
                     .split(u','));
    v.SetSelect(GetBirthActViewSql(kind));
    return v;
}

// Derives the V_ECD select from the text of GetNoticeTrackingViewSql: the empty sender is replaced
// by the applicant, and three columns are slipped in before the FROM. Both edits look for exact
// text, capitals included, so a change of wording in that method must be followed here; the
// replacement does nothing, and gives no sign of it, when its text is not found.
QString TMajJorvaneV4::GetEcdViewSql(ado::TTypeBase kind) {
    QString base = GetNoticeTrackingViewSql(kind);
    // The sender is now the applicant: quality, a blank and name.
    const QString op = cFonctionsSql::SqlConcatFor(kind, QString(), QString(), {});
    // MySQL takes the double bar as a logical OR by default, so the parts go through CONCAT there;
    // the other kinds join them with their own operator.
    const QString sender =
        kind == ado::tbMySql
            ? QStringLiteral("CONCAT(ECD.QUAL_DEMANDEUR, ' ', ECD.NOM_DEMANDEUR)")
            : QStringLiteral("ECD.QUAL_DEMANDEUR ") + op + QStringLiteral(" ' ' ") + op +
                  QStringLiteral(" ECD.NOM_DEMANDEUR");
    base.replace(QStringLiteral("'' AS nm_expedit"), sender + QStringLiteral(" AS nm_expedit"));
    // The first FROM in capitals between blanks marks the end of the select list. The new columns
    // go there, in last place, because EcdView33 adds their names last.
    const int from = int(base.indexOf(QStringLiteral(" FROM ")));
    return base.left(from) +
           QStringLiteral(", ECD.CPLMT_MOTIF_DMD as CPLMT_MOTIF_DMD, ECD.NOM_COMM as NOM_COMM, "
                          "ECD.NOM_COMM_ANC as NOM_COMM_ANC") +
           base.mid(from);
}

TView TMajJorvaneV4::EcdView33(ado::TTypeBase kind) {
    // Keeps the column names of the version 30 view and appends the three new ones in the order in
    // which GetEcdViewSql adds their sources, then sets the select of this version.
    TView v = EcdView30(kind);
    v.AddColumns({QStringLiteral("CPLMT_MOTIF_DMD"), QStringLiteral("NOM_COMM"),
                  QStringLiteral("NOM_COMM_ANC")});
    v.SetSelect(GetEcdViewSql(kind));
    return v;
}

// ---- act types, labels, scenarios ----

quint8 TMajJorvaneV4::AddFirstNameChangeActTypes() {
    // Adds the act types, then their sub-types, then the mentions, since a sub-type names its type
    // by code. Each call is made whatever the earlier ones returned, and Combine gathers the
    // results, so one run can report several errors. ConvertPartialFirstNameChangeActs looks up
    // the N9 sub-types created here, so this method has to run before it.
    const int row =
        AddStatusRow(QStringLiteral(" Nouveaux types d'actes pour le changement de prénom "));
    SetRowProgress(row, 0);
    trace(QStringLiteral("Types d'actes pour le changement de prénom"));
    quint8 result = 0;
    for (const auto& [code, label, treg, order] :
         std::vector<std::tuple<const char*, const char*, const char*, int>>{
             {"PN1", "Demande de changement de prénom (simplifié)", "PN", 1},
             {"PN2", "Demande de changement de prénom (complet)", "PN", 2},
             {"N9", "Décision d'autorisation de changement de prénom", "N", 6}})
        Combine(result, jorvane::AddActType(*this, QString::fromLatin1(code),
                                            QString::fromUtf8(label), QString::fromLatin1(treg),
                                            QVariant(), order, QVariant(), QVariant()));
    // Three types by four groups of persons give twelve sub-types, from PN1_MAJ to N9_MIN_PLUS_TR.
    // The suffixes are spelled out again in FirstNameChangeKind and AddFirstNameChangeDocuments: a
    // change to one has to be made in all three places.
    std::vector<jorvane::TSubTypeAdd> ages;
    for (const char* type : {"PN1", "PN2", "N9"})
        for (const auto& [suffix, label] : std::vector<std::pair<const char*, const char*>>{
                 {"_MAJ", "Majeur"},
                 {"_MAJ_TUT", "Majeur sous tutelle"},
                 {"_MIN_MOINS_TR", "Mineur moins de treize ans"},
                 {"_MIN_PLUS_TR", "Mineur plus de treize ans"}}) {
            jorvane::TSubType s;
            s.Label = QString::fromUtf8(label);
            ages.push_back({QString::fromLatin1(type),
                            QString::fromLatin1(type) + QString::fromLatin1(suffix), s});
        }
    Combine(result, jorvane::AddActSubTypes(*this, ages));
    // Fills in what the six new mentions have in common; t is the number handed to
    // FirstNameChangeTemplate. A null pfecd is passed on as a null value and not as an empty text.
    const auto mention = [&](const char* type, const char* code, const char* label, int order,
                             const char* pfecd, int t) {
        jorvane::TSubType s;
        s.Label = QString::fromUtf8(label);
        s.Template = FirstNameChangeTemplate(t);
        s.Order = order;
        s.Auto = 1;
        s.Igec = QStringLiteral("");
        s.Insee = 0;
        s.Pfecd = pfecd ? QVariant(QString::fromLatin1(pfecd)) : QVariant();
        return jorvane::TSubTypeAdd{QString::fromLatin1(type), QString::fromLatin1(code), s};
    };
    // The existing mention gets "(tribunal)" in its label because a new one named plainly
    // "Changement de prénom" joins it under MN_5; with equal labels a user could not tell them
    // apart. The two divorce mentions are renamed below in the same way.
    Combine(result, jorvane::RenameActSubType(*this, QStringLiteral("MN_NP_PRN"),
                                              QStringLiteral("MN_5"),
                                              QStringLiteral("Changement de prénom (tribunal)")));
    Combine(result,
            jorvane::AddActSubTypes(
                *this, {mention("MN_5", "MN_NP_DEC_PRN", "Changement de prénom", 5, "406", 1),
                        mention("MN_5", "MN_NP_PRN_PAR", "Changement de prénom d'un parent", 6,
                                nullptr, 2),
                        mention("MN_5", "MN_NP_PRN_CONJPART",
                                "Changement de prénom du conjoint ou partenaire", 7, nullptr, 3),
                        mention("MM_3", "MM_NP_PRN", "Changement de prénom", 2, "406", 4)}));
    Combine(result, jorvane::RenameActSubType(*this, QStringLiteral("MN_MATR_DVC"),
                                              QStringLiteral("MN_1"),
                                              QStringLiteral("Divorce (tribunal)")));
    Combine(result, jorvane::RenameActSubType(*this, QStringLiteral("MM_RMAT_DVC"),
                                              QStringLiteral("MM_1"),
                                              QStringLiteral("Divorce (tribunal)")));
    // Template 5, for the birth act, opens with the name of the divorced spouse; template 6, for
    // the marriage act, opens with the dissolved marriage. Both go on with the deposit at the
    // notary's.
    Combine(
        result,
        jorvane::AddActSubTypes(
            *this,
            {mention("MN_1", "MN_MATR_DVC_CM", "Divorce par consentement mutuel", 3, "105", 5),
             mention("MM_1", "MM_RMAT_DVC_CM", "Divorce par consentement mutuel", 2, "105", 6)}));
    trace(QStringLiteral("Types d'actes pour le changement de prénom - Mise à jour terminée"));
    SetRowProgress(row, 100);
    SetRowResult(row, result);
    return result;
}

quint8 TMajJorvaneV4::AddFirstNameChangeLabels() {
    // Handles two families of labels in one loop: the family is added before its labels, which
    // carry the family code in their first field. The lists hold what differs from label to label,
    // that is code, order and text; the loop gives the other fields the same values throughout. A
    // third family would need a list and one more line in the table of the loop.
    quint8 result = 0;
    struct Label {
        const char* Code;
        int Order;
        const char* Text;
    };
    static const std::vector<Label> pieces = {
        {"CNI", 1, "C.N.I."},
        {"PAS", 2, "Passeport"},
        {"PERMIS", 3, "Permis de conduire"},
        {"SEJOUR", 4, "Carte de séjour"},
        {"JUSTIF_RESID", 5, "Justificatif de résidence"},
        {"CERTIF_ACCOUCH", 6, "Certificat d'accouchement"},
        {"BRACELET_NAISS", 7, "Bracelet de naissance"},
        {"COPIE_CARNET", 8, "Copie du carnet de santé"},
        {"COPIE_LFM_PARENT", 9, "Copie du livret de famille des parents"},
        {"CERTIF_SCOL", 10, "Certificat de scolarité"},
        {"COPIE_BULL", 11, "Copie de bulletins scolaires"},
        {"COPIE_DIPLOME", 12, "Copie de diplômes"},
        {"CERTIF_INSCR_LOIS", 13, "Certificat d'inscription à une activité de loisirs"},
        {"CONTRAT_TRAVAIL", 14, "Contrat de travail"},
        {"ATTEST_COLLEG", 15, "Attestations de collègues de travail"},
        {"COPIE_COURRIEL", 16, "Copie de courriels professionnels"},
        {"BULL_SAL", 17, "Bulletins de salaire"},
        {"ATTEST_PROCH", 17, "Attestations de proches"},
        {"PI_OLD", 18, "Copies de pièces d'identité anciennes/actuelles"},
        {"AVIS_IMP", 19, "Avis d'imposition/de non imposition"},
        {"JUSTIF_DOM", 20, "Justificatifs de domicile"},
        {"CERTIF_PROF", 21, "Certificats émanant de professionnels de santé"},
        {"LFM_ETR", 22, "Livret de famille étranger"},
        {"ATTEST_ETR", 23, "Attestation de l'autorité consulaire étrangère"},
        {"FICHE_AUTOR_PAR", 24, "Fiche relative à l'autorité parentale"},
        {"PI_RPST_LGX", 25, "Pièce d'identité du/des représentants légaux"},
        {"DECISION_TUTELLE", 26, "Décision du juge des tutelles/cour d'appel"},
        {"PI_TUTEURS", 27, "Pièce d'identité du/des tuteurs"},
        {"AUTRE", 28, "Autre"}};
    static const std::vector<Label> reasons = {
        {"CHPRN_USAGE", 1, "Usage prolongé d'un prénom autre que celui figurant à l'état civil"},
        {"CHPRN_FRANCISATION", 2,
         "Souci de favoriser son intégration au moyen d'un prénom français (francisation)"},
        {"CHPRN_RIDICULE", 3,
         "Suppression d'un prénom jugé ridicule et/ou association nom(s)/prénom(s) jugée "
         "ridicule"},
        {"CHPRN_ETRANGER", 4,
         "Difficultés liées au « prénom français » au regard d'états civils étrangers"},
        {"CHPRN_TIRET", 5,
         "Adjonction ou suppression d'un tiret entre deux prénoms suite à un usage prolongé"},
        {"CHPRN_NON_VOLONTE", 6,
         "Retour au prénom d'origine lorsque la suppression n'a pas résulté intialement de la "
         "volonté individuelle du demandeur"},
        {"CHPRN_RET_NATURALISATION", 7,
         "Retour au prénom d'origine après adoption d'un « prénom français » suite à "
         "naturalisation"},
        {"CHPRN_COUTUME", 8,
         "Motifs tenant à la perpétuation d'une coutume familiale ou au respect des origines "
         "personnelles du demandeur"},
        {"CHPRN_TRANSSEXUALITE", 9, "Motifs tenant à la transsexualité du demandeur"}};
    for (const auto& [family, title, labels] :
         std::vector<std::tuple<const char*, const char*, const std::vector<Label>*>>{
             {"TYPE_PIECES_JUSTIF", "Types de pièces justificatives", &pieces},
             {"MOTIFS_CHGMT_PRN", "Motifs de changement de prénom", &reasons}}) {
        const QString f = QString::fromLatin1(family);
        Combine(result,
                jorvane::AddLabelFamily(*this, f, QString::fromUtf8(title), 0, true, false));
        std::vector<jorvane::TLabel> added;
        for (const Label& l : *labels)
            added.push_back({f, QString::fromLatin1(l.Code), QString::fromUtf8(l.Text), QString(),
                             l.Order, QString(), 0, 0, false, 0});
        Combine(result, jorvane::AddLabels(*this, added));
    }
    return result;
}

namespace {
// The scenario is referred to by its name: AddFirstNameChangeScenarios creates it and
// AddFirstNameChangeDocuments attaches documents to it through this same constant, so that the two
// spellings cannot drift apart.
const QString kRequestScenario = QStringLiteral("Scénario d'éditions - Demande de changement de prénom");
const QString kAuthorisationScenario =
    QStringLiteral("Scénario d'éditions - Autorisation de changement de prénom");
} // namespace

quint8 TMajJorvaneV4::AddFirstNameChangeScenarios() {
    // Each scenario is created before it is attached to the sites and then to the act types. The
    // request scenario goes to PN2 and the authorisation scenario to N9. The documents are
    // attached to them by AddFirstNameChangeDocuments, which therefore has to run after this
    // method.
    quint8 result = 0;
    for (const QString& name : {kRequestScenario, kAuthorisationScenario}) {
        Combine(result, jorvane::AddScenario(*this, name, QStringLiteral("")));
        Combine(result, jorvane::AttachScenarioToAllSites(*this, name));
    }
    Combine(result, jorvane::AttachScenarioToActTypes(*this, kRequestScenario, QStringLiteral("PN"),
                                                      QStringLiteral("PN2"), QStringLiteral("*")));
    Combine(result,
            jorvane::AttachScenarioToActTypes(*this, kAuthorisationScenario, QStringLiteral("N"),
                                              QStringLiteral("N9"), QStringLiteral("*")));
    return result;
}

// ---- conversion of the partial acts, notary references ----

int TMajJorvaneV4::AgeInYears(const QString& birth, const QDate& today) {
    // An empty (or unreadable) date is the date zero, as the date conversion gives it.
    QDate born = QDate::fromString(birth.trimmed(), QStringLiteral("yyyyMMdd"));
    // A partial date such as 19990000 is not a valid one and lands here too. The replacement gives
    // an age far above 18, for instance 117 on 1 November 2017, so an act without a usable birth
    // date is converted as that of an adult.
    if (!born.isValid())
        born = QDate(1899, 12, 30);
    // Counts whole average years of 365.25 days: from 15 June 2000 to 1 November 2017 there are
    // 6348 days, or 17.4 years, cut to 17. The absolute value turns a birth date later than today
    // into a positive age, so no negative one leaves here.
    return int(std::floor(double(std::llabs(born.daysTo(today))) / 365.25));
}

TMajJorvaneV4::TFirstNameChangeKind TMajJorvaneV4::FirstNameChangeKind(int age) {
    // The first limit reached decides, so the tests run from the highest age down: 18 gives
    // N9_MAJ, 17 and 13 give N9_MIN_PLUS_TR, 12 gives N9_MIN_MOINS_TR. The two numbers are the
    // person type, 1 for an adult and 2 for a minor, and the consent, which is 1 from 13 to 17.
    // N9_MAJ_TUT is not among the answers, as an age says nothing of a guardianship.
    if (age >= 18)
        return {QStringLiteral("N9_MAJ"), 1, 0};
    if (age >= 13)
        return {QStringLiteral("N9_MIN_PLUS_TR"), 2, 1};
    return {QStringLiteral("N9_MIN_MOINS_TR"), 2, 0};
}

namespace {

// The act type and sub-type keys of a sub-type code; false when the read fails.
bool subTypeKeys(const TRunConnexion& run, const QString& code, int& type, int& subType) {
    // Both keys are cleared before the read, so a code that does not exist returns true with 0 and
    // 0, while a failed read returns false. The conversion of the partial acts needs the
    // difference: a missing N6_CDP means no work, a failed read is an error.
    type = subType = 0;
    TRequete q(run);
    q.SetSql(QStringLiteral("SELECT ID_TYPE_ACTE, ID_STYPE FROM EC_SSTYPE WHERE CODE = :pCode"));
    q.SetParam(QStringLiteral("pCode"), code);
    q.ShowErrors = false;
    StatementGuard guard(q);
    const bool ok = q.Execute();
    guard.Done(ok);
    if (ok && !q.Eof()) {
        // The value goes through text and double, so a numeric column delivered as 12.0 still
        // gives 12, where toInt on that text would give 0. A null gives 0.
        type = int(q.FieldValueAt(0).toString().toDouble());
        subType = int(q.FieldValueAt(1).toString().toDouble());
    }
    return ok;
}

QVariant keyOrNull(const QVariant& v) {
    // A key of 0 stands for no person. The applicant columns that receive the value are foreign
    // keys to EC_PERS_ACTE: null passes such a constraint, whereas 0 would need a person with that
    // key.
    const int key = int(v.toString().toDouble());
    return v.isNull() || key == 0 ? QVariant() : QVariant(key);
}

} // namespace

// Moves the partial acts of sub-type N6_CDP to type N9: finds the old keys, loads the acts, works
// out the new sub-type of each from the child's age, then runs four statements per act. On
// PostgreSQL it first tries all acts in one transaction; otherwise, or when that fails, each act
// has its own. A converted act has lost its old sub-type, so a second run selects just those left
// behind.
quint8 TMajJorvaneV4::ConvertPartialFirstNameChangeActs() {
    const int row = AddStatusRow(QStringLiteral(
        " Transfert des actes partiels de changement de prénom dans les nouvelles tables "));
    SetRowProgress(row, 0);
    trace(QStringLiteral("Actes partiels changement de prénom vers nouveau type d'acte"));
    quint8 result = 0;
    // Notes the error on the status row and marks the whole conversion as failed. It does not
    // leave the method, so each caller decides whether to go on with the next act.
    const auto failed = [&] {
        AddErrorDetails(row);
        result = 2;
    };
    int partialType = 0, partialSubType = 0;
    // A failed lookup stops here: reading on would select the acts of type 0.
    if (!subTypeKeys(RunConnexion(), QStringLiteral("N6_CDP"), partialType, partialSubType))
        failed();
    struct Act {
        QVariant Id, Mother, Father, Birth, DrawnUp;
    };
    std::vector<Act> acts;
    // Without an N6_CDP sub-type there is nothing to convert and the result stays 0.
    if (result != 2 && partialSubType > 0) {
        TRequete q(RunConnexion());
        // ID_ENFANT, at index 3, is not kept, which is why the reading below jumps from 2 to 4.
        // The inner join on the child leaves out an act without one, for which there would be no
        // birth date to work from. Ordering by key makes the acts, and the script lines written
        // for them, follow the same sequence from run to run.
        q.SetSql(QStringLiteral(
            "SELECT N.ID_EC_ACTE, N.ID_MERE, N.ID_PERE, N.ID_ENFANT, P.DT_NAIS_N, A.DT_DRESSE "
            "FROM EC_ACTE A INNER JOIN EC_TNAISS_ACTE N ON A.ID_ACTE = N.ID_EC_ACTE INNER JOIN "
            "EC_PERS_ACTE P ON N.ID_ENFANT = P.ID_PERS WHERE A.ID_SS_TYPE_ACTE = :pSub AND "
            "A.ID_TYPE_ACTE = :pType ORDER BY N.ID_EC_ACTE"));
        q.SetParam(QStringLiteral("pSub"), partialSubType);
        q.SetParam(QStringLiteral("pType"), partialType);
        q.ShowErrors = false;
        StatementGuard guard(RunConnexion());
        const bool ok = q.Execute();
        guard.Done(ok);
        // A failed selection converts nothing and leaves the result as it is.
        if (ok)
            for (; !q.Eof(); q.Next())
                acts.push_back({q.FieldValueAt(0), q.FieldValueAt(1), q.FieldValueAt(2),
                                q.FieldValueAt(4), q.FieldValueAt(5)});
    }
    // One date is taken for the whole run, so a conversion that passes midnight measures its acts
    // against the same day. Clock, when set, replaces the current date.
    const QDate today = Clock ? Clock() : QDate::currentDate();
    std::map<QString, std::pair<int, int>> targets;
    // Looks a sub-type code up once and keeps the answer, storing 0 and 0 for a missing code or a
    // failed read. FirstNameChangeKind knows three codes, so three reads at most serve any number
    // of acts.
    auto target = [&](const QString& code) {
        auto it = targets.find(code);
        if (it == targets.end()) {
            int type = 0, sub = 0;
            if (!subTypeKeys(RunConnexion(), code, type, sub))
                type = sub = 0;
            it = targets.emplace(code, std::make_pair(type, sub)).first;
        }
        return it->second;
    };
    // The four statements of an act, the applicants written before the parents leave the birth
    // detail.
    static const QString statements[] = {
        QStringLiteral("UPDATE EC_ACTE SET ID_TYPE_ACTE = :pParam0, ID_SS_TYPE_ACTE = :pParam1, "
                       "DT_VALIDATION = :pParam2, SEND_TO_INSEE = :pParam3, ACT_PARTIEL = "
                       ":pParam4 WHERE ID_ACTE = :pParam5"),
        QStringLiteral("DELETE FROM INS_NA WHERE ID_ACTE = :pParam0 AND DTINSEE IS NULL"),
        QStringLiteral("INSERT INTO EC_CHGT_PNM_ACTE (ID_EC_TNAISS_ACTE, ID_DEMANDEUR1, "
                       "ID_DEMANDEUR2, TYPE_PERS, CONSENTEMENT_MINEUR, OBSERV_DECISION_DEMANDE, "
                       "AUTORISATION_DEMANDE) VALUES (:pParam0, :pParam1, :pParam2, :pParam3, "
                       ":pParam4, :pParam5, :pParam6)"),
        QStringLiteral("UPDATE EC_TNAISS_ACTE SET ID_MERE = NULL, ID_PERE = NULL WHERE "
                       "ID_EC_ACTE = :pParam0")};
    // One parameter list per statement, in the order of statements, and each list in the order of
    // its :pParam numbers. The act is validated with the date it was drawn up, and the flags for
    // sending to INSEE and for a partial act go to 0. The mother becomes the first applicant and
    // the father the second; an act with a father alone keeps its first applicant null.
    auto values = [&](const Act& act, const TFirstNameChangeKind& kind,
                      std::pair<int, int> keys) -> std::array<QVariantList, 4> {
        const QVariant id = act.Id;
        return {QVariantList{keys.first, keys.second, act.DrawnUp, 0, 0, id}, QVariantList{id},
                QVariantList{id, keyOrNull(act.Mother), keyOrNull(act.Father), kind.PersonType,
                             kind.Consent,
                             QStringLiteral("Changement de prénom issu d'un acte partiel"), 2},
                QVariantList{id}};
    };
    // On PostgreSQL every act goes at once, each statement for all of them in a few round
    // trips. Should one fail, all of it is undone and the acts go one by one below, each whole
    // or not at all, the failing one with its error (the script keeps the lines written up to
    // it). A simulated failure hits its statement once only: those runs go one by one.
    bool together = false, tried = false;
    if (Kind() == ado::tbPostGre && acts.size() > 1 && !IsScriptOnly() &&
        !dbupgrade::Services().FailStatement) {
        // Turned round: one list of rows per statement instead of four statements per act, because
        // ExecuteRows takes a single statement with many rows. The statements still run in their
        // order, each for all the acts before the next begins.
        std::array<std::vector<QVariantList>, 4> rows;
        bool complete = true;
        for (const Act& act : acts) {
            const TFirstNameChangeKind kind =
                FirstNameChangeKind(AgeInYears(act.Birth.toString(), today));
            const auto keys = target(kind.Code);
            // One act without a target rules out the whole batch, before a transaction is opened.
            // The loop below then converts the other acts one by one.
            if (keys.first <= 0 || keys.second <= 0) {
                complete = false; // reported below, in the order of the acts
                break;
            }
            auto v = values(act, kind, keys);
            for (size_t i = 0; i < 4; ++i)
                rows[i].push_back(std::move(v[i]));
        }
        if (complete) {
            jorvanev4::TTransaction tx(RunConnexion());
            tried = together = true;
            for (size_t i = 0; i < 4 && together; ++i)
                together = ExecuteRows(statements[i], rows[i]);
            // 0 keeps the work and 2 undoes it, which leaves every act as it was for the loop
            // below.
            tx.End(together ? 0 : 2);
            if (!together)
                TakeLastStatementError(); // the act that fails says it again below
        }
    }
    // After a failed batch the script file is set aside during the second pass, as the batch has
    // already written lines for the same statements, and it is put back after the loop. When no
    // batch was tried, the acts written one by one go to the script as usual.
    const QString script = ScriptFile;
    if (tried && !together)
        ScriptFile.clear();
    // Does nothing when the batch went through. Otherwise a failing act does not stop the next
    // one: its own work is undone, and the result 2 is kept for the status row.
    for (size_t a = 0; !together && a < acts.size(); ++a) {
        const Act& act = acts[a];
        const TFirstNameChangeKind kind =
            FirstNameChangeKind(AgeInYears(act.Birth.toString(), today));
        const auto keys = target(kind.Code);
        if (keys.first <= 0 || keys.second <= 0) {
            // The new sub-type is missing: the act stays partial for a later run.
            failed();
            continue;
        }
        // Each act whole or not at all.
        jorvanev4::TTransaction tx(RunConnexion());
        quint8 actResult = 0;
        const auto v = values(act, kind, keys);
        // The first failure skips the remaining statements of the act, so the parents are not
        // cleared in EC_TNAISS_ACTE when they could not be written as applicants.
        bool done = true;
        for (size_t i = 0; i < 4 && done; ++i)
            done = Execute(statements[i], v[i]);
        if (!done) {
            actResult = 2;
            failed();
        }
        tx.End(actResult);
    }
    ScriptFile = script;
    trace(QStringLiteral("Actes partiels de changement de prénom - Mise à jour terminée"));
    SetRowProgress(row, 100);
    SetRowResult(row, result);
    return result;
}

// The same update in the dialect of each kind: SQL Server names the join in a FROM after SET,
// MySQL and Access put it before SET, the others use a sub-select. All three forms touch just the
// third parties that a mention names as notary.
QString TMajJorvaneV4::NotaryReferencesSql(ado::TTypeBase kind) {
    switch (kind) {
    case ado::tbSQLServer:
        return QStringLiteral("UPDATE T SET T.REF_EXT_TIERS = M.NUM_OFFICE_NOT FROM EC_TIERS_ACTE "
                              "T INNER JOIN EC_MENTIONS M ON T.ID_TIERS = M.ID_NOTAIRE");
    case ado::tbMySql:
    case ado::tbAccess:
        return QStringLiteral("UPDATE EC_TIERS_ACTE T INNER JOIN EC_MENTIONS M ON T.ID_TIERS = "
                              "M.ID_NOTAIRE SET T.REF_EXT_TIERS = M.NUM_OFFICE_NOT");
    // The outer WHERE cannot be left out: without it the sub-select would return null for each
    // third party who is not a notary, and wipe its REF_EXT_TIERS.
    default:
        // Oracle, PostgreSQL, SQLite: one sub-select per notary; a notary of several mentions
        // receives the highest office number among them.
        return QStringLiteral("UPDATE EC_TIERS_ACTE SET REF_EXT_TIERS = (SELECT "
                              "MAX(M.NUM_OFFICE_NOT) FROM EC_MENTIONS M WHERE M.ID_NOTAIRE = "
                              "EC_TIERS_ACTE.ID_TIERS) WHERE ID_TIERS IN (SELECT ID_NOTAIRE FROM "
                              "EC_MENTIONS WHERE ID_NOTAIRE IS NOT NULL)");
    }
}

quint8 TMajJorvaneV4::FillNotaryReferences() {
    const int row = AddStatusRow(QStringLiteral(" Réorganisation des références des notaires"));
    quint8 result = 0;
    if (!ExecuteSql(NotaryReferencesSql(Kind()))) {
        AddErrorDetails(row);
        result = 2;
    }
    SetRowResult(row, result);
    return result;
}

// ---- documents ----

namespace {

// A document of this step reduced to what differs from one to the next; editionOf adds the rest.
// Set is a letter from A to D: A for the creation documents, B for receipts, notifications and the
// letter to the prosecutor, C for the notices to the applicant's and partner's acts, D for the
// numbered notices of the children.
struct Document {
    QString Code, Name, File;
    char Set;
};

QString ordinal(int k) {
    return k == 1 ? QStringLiteral("1er") : QString::number(k) + QStringLiteral("ème");
}

} // namespace

namespace {

std::vector<Document> firstNameChangeDocuments() {
    // Lists 39 documents: 8 of set A, 7 of set B, 4 of set C and 20 of set D.
    // AddFirstNameChangeDocuments spells many of these codes again when it makes its links, so a
    // code changed here must be changed there.
    std::vector<Document> out;
    const auto add = [&](const QString& code, const QString& name, char set,
                         const QString& file = {}) {
        // Without a file name the code serves as one. PN2_CREATE passes N9_CREATE and so shares
        // its .eta file. editionOf reads this field for set A alone.
        out.push_back({code, name, file.isEmpty() ? code : file, set});
    };
    const QString created = QStringLiteral("Changement de prénom - Naissance - Création");
    const QString receipt = QStringLiteral("Changement de prénom - Récépissé de dépôt de demande");
    add(QStringLiteral("N9_CREATE"), created, 'A');
    add(QStringLiteral("PN2_CREATE"), created, 'A', QStringLiteral("N9_CREATE"));
    for (const char* s : {"MAJ", "MAJ_TUT", "MIN_MOINS_TR", "MIN_PLUS_TR"})
        add(QStringLiteral("N_RECEPISSE_DEPOT_") + QString::fromLatin1(s), receipt, 'B');
    add(QStringLiteral("N_NOTIF_AUTORISATION"),
        QStringLiteral("Changement de prénom - Notification d'autorisation"), 'B');
    const QString notice = QStringLiteral("Avis de changement de prénom - ");
    add(QStringLiteral("N_AVCGT_PN_N"), notice + QStringLiteral("Naissance demandeur"), 'C');
    add(QStringLiteral("N_AVCGT_PN_M"), notice + QStringLiteral("Mariage demandeur"), 'C');
    add(QStringLiteral("N_AVCGT_PN_CJT"), notice + QStringLiteral("Naissance conjoint"), 'C');
    add(QStringLiteral("N_AVCGT_PN_PART"), notice + QStringLiteral("Naissance partenaire"), 'C');
    // One notice per child, up to twenty. The same bound comes back twice in
    // AddFirstNameChangeDocuments, for the list of children and for the print conditions, and the
    // three loops have to agree.
    for (int k = 1; k <= 20; ++k)
        add(QStringLiteral("N_AVCGT_PN_ENF") + QString::number(k),
            notice + QStringLiteral("Naissance ") + ordinal(k) + QStringLiteral(" enfant"), 'D');
    add(QStringLiteral("PN_NOTIF_SAISINE"),
        QStringLiteral("Changement de prénom - Notification de saisine du procureur"), 'B');
    add(QStringLiteral("PN_COURRIER_SAISINE"),
        QStringLiteral("Changement de prénom - Courrier de saisine du procureur"), 'B');
    for (const auto& [code, name] : std::vector<std::pair<const char*, const char*>>{
             {"MN_NP_DEC_PRN_CREATE", "Mention de changement de prénom - Naissance - Création"},
             {"MN_NP_PRN_PAR_CREATE",
              "Mention de changement de prénom parent - Naissance - Création"},
             {"MN_NP_PRN_CONJPART_CREATE",
              "Mention de changement de prénom conjoint ou partenaire - Naissance - Création"},
             {"MM_NP_PRN_CREATE", "Mention de changement de prénom - Mariage - Création"},
             {"MN_MATR_DVC_CM_CREATE",
              "Mention de divorce par consentement mutuel - Naissance - Création"},
             {"MM_RMAT_DVC_CM_CREATE",
              "Mention de divorce par consentement mutuel - Mariage - Création"}})
        add(QString::fromLatin1(code), QString::fromUtf8(name), 'A');
    return out;
}

jorvane::TEdition editionOf(const Document& d) {
    jorvane::TEdition e;
    e.Code = d.Code;
    e.Name = d.Name;
    e.Descr = QVariant();
    e.Nbr = 1;
    e.ModeDft = 1;
    e.TypeDoc = QStringLiteral("D");
    e.BlkReplace = 2;
    e.BlkCaract = QVariant();
    e.IsDocument = true;
    // Sets B, C and D share a branch and differ by notice, which is true for C and D and puts
    // UseSuivi, NxtNumSuivi and UseCourrier at 1. A letter outside A to D would leave these fields
    // as TEdition sets them.
    switch (d.Set) {
    case 'A':
        e.EtaName = QStringLiteral("[default_directory]_create\\") + d.File + QStringLiteral(".eta");
        e.UseLogo = 2;
        e.Statut = 0;
        e.UseSuivi = 2;
        e.NxtNumSuivi = 0;
        e.TadrCourrier = 0;
        e.UseCourrier = 2;
        e.System = 1;
        break;
    case 'B':
    case 'C':
    case 'D': {
        const bool notice = d.Set != 'B';
        // The twenty documents of set D point to the one file N_AVCGT_PN_ENF.eta, whereas those of
        // sets B and C have a file named after their code. N_AVCGT_PN_ENF7, for example, has no
        // file of its own.
        e.EtaName = QStringLiteral("[default_directory]_exploit\\") +
                    (d.Set == 'D' ? QStringLiteral("N_AVCGT_PN_ENF") : d.Code) +
                    QStringLiteral(".eta");
        e.UseLogo = 1;
        e.Statut = 1;
        e.UseSuivi = notice ? 1 : 2;
        e.NxtNumSuivi = notice ? 1 : 0;
        e.TadrCourrier = notice ? QVariant() : QVariant(0);
        e.UseCourrier = notice ? 1 : 2;
        // For sets B and C the value is null and not 0. Their codes do not end in _CREATE,
        // _REGISTRE or _BROUILLON either, so the update that closes AddFirstNameChangeDocuments
        // does not mark them.
        e.System = d.Set == 'D' ? QVariant(1) : QVariant();
        break;
    }
    default:
        break;
    }
    return e;
}

} // namespace

quint8 TMajJorvaneV4::AddFirstNameChangeDocuments(TStepResult& r) {
    // Creates the documents first, since the links to act types, scenarios and print conditions
    // that follow refer to them by code. The five parts go through Guarded one by one and report
    // into the caller's r, so a failure here also weighs on the rest of the step.
    const std::vector<Document> docs = firstNameChangeDocuments();
    std::map<QString, QString> names;
    for (const Document& d : docs)
        names[d.Code] = d.Name;
    // These five documents are not in the list above, yet they are linked below. They need an
    // entry because names[code] on a code it does not hold quietly yields an empty name.
    names[QStringLiteral("N_REGISTRE")] = QStringLiteral("Acte de naissance - Impression sur le registre");
    names[QStringLiteral("N_CINT")] = QStringLiteral("Copie intégrale");
    names[QStringLiteral("N_AVDMAJ_PROC")] = QStringLiteral("Avis de dernière mise à jour - Procureur");
    names[QStringLiteral("N_AVDMAJ_ARCH")] = QStringLiteral("Avis de dernière mise à jour - Archives");
    names[QStringLiteral("N_BROUILLON")] = QStringLiteral("Acte de naissance - Impression du brouillon");
    // receipts and suffixes run in parallel: index 2 is N_RECEPISSE_DEPOT_MIN_MOINS_TR in one and
    // _MIN_MOINS_TR in the other. The loops below rely on it to tie each receipt to the matching
    // sub-type of N9, PN1 and PN2.
    const QStringList receipts = {QStringLiteral("N_RECEPISSE_DEPOT_MAJ"),
                                  QStringLiteral("N_RECEPISSE_DEPOT_MAJ_TUT"),
                                  QStringLiteral("N_RECEPISSE_DEPOT_MIN_MOINS_TR"),
                                  QStringLiteral("N_RECEPISSE_DEPOT_MIN_PLUS_TR")};
    const QStringList suffixes = {QStringLiteral("_MAJ"), QStringLiteral("_MAJ_TUT"),
                                  QStringLiteral("_MIN_MOINS_TR"), QStringLiteral("_MIN_PLUS_TR")};
    QStringList children;
    for (int k = 1; k <= 20; ++k)
        children << QStringLiteral("N_AVCGT_PN_ENF") + QString::number(k);
    // 1. The documents.
    r.Guarded([&] {
        std::vector<jorvane::TEdition> editions;
        for (const Document& d : docs)
            editions.push_back(editionOf(d));
        r.Add(jorvane::AddEditionsToAllSites(*this, editions));
    });
    // 2. Their act types.
    r.Guarded([&] {
        std::vector<jorvane::TActTypeLink> links;
        const auto link = [&](const QString& code, const char* treg, const char* type,
                              const QString& sub) {
            links.push_back(
                {code, names[code], QString::fromLatin1(treg), QString::fromLatin1(type), sub});
        };
        link(QStringLiteral("N9_CREATE"), "N", "N9", QString());
        link(QStringLiteral("PN2_CREATE"), "PN", "PN2", QString());
        for (int i = 0; i < 4; ++i)
            link(receipts[i], "N", "N9", QStringLiteral("N9") + suffixes[i]);
        QStringList all = {QStringLiteral("N_NOTIF_AUTORISATION"), QStringLiteral("N_AVCGT_PN_N"),
                           QStringLiteral("N_AVCGT_PN_M"), QStringLiteral("N_AVCGT_PN_CJT"),
                           QStringLiteral("N_AVCGT_PN_PART")};
        // Appending a list to a QStringList adds its elements one by one, so all stays flat: 5 +
        // 20 + 5 makes 30 documents linked to N9.
        all << children
            << QStringList{QStringLiteral("N_REGISTRE"), QStringLiteral("N_CINT"),
                           QStringLiteral("N_AVDMAJ_PROC"), QStringLiteral("N_AVDMAJ_ARCH"),
                           QStringLiteral("N_BROUILLON")};
        for (const QString& code : all)
            link(code, "N", "N9", QStringLiteral("*"));
        link(QStringLiteral("N9_CREATE"), "PN", "PN2", QString());
        for (int i = 0; i < 4; ++i)
            link(receipts[i], "PN", "PN1", QStringLiteral("PN1") + suffixes[i]);
        for (int i = 0; i < 4; ++i)
            link(receipts[i], "PN", "PN2", QStringLiteral("PN2") + suffixes[i]);
        link(QStringLiteral("PN_COURRIER_SAISINE"), "PN", "PN2", QStringLiteral("*"));
        link(QStringLiteral("PN_NOTIF_SAISINE"), "PN", "PN2", QStringLiteral("*"));
        r.Add(jorvane::AttachEditionsToActTypes(*this, links));
    });
    // 3. The scenarios, the authorisation first.
    r.Guarded([&] {
        // Both scenarios begin with the four receipts. The authorisation goes on with its
        // notification, the notices to the other acts, the full copy and the update notices; the
        // request goes on with the two documents about the referral to the prosecutor.
        QStringList authorisation = receipts;
        authorisation << QStringLiteral("N_NOTIF_AUTORISATION") << QStringLiteral("N_AVCGT_PN_N")
                      << QStringLiteral("N_AVCGT_PN_M") << QStringLiteral("N_AVCGT_PN_CJT")
                      << QStringLiteral("N_AVCGT_PN_PART") << children
                      << QStringLiteral("N_CINT") << QStringLiteral("N_AVDMAJ_PROC")
                      << QStringLiteral("N_AVDMAJ_ARCH");
        QStringList request = receipts;
        request << QStringLiteral("PN_NOTIF_SAISINE") << QStringLiteral("PN_COURRIER_SAISINE");
        std::vector<jorvane::TScenarioLink> links;
        for (const auto& [scenario, list] :
             std::vector<std::pair<QString, QStringList>>{{kAuthorisationScenario, authorisation},
                                                          {kRequestScenario, request}})
            for (const QString& code : list)
                links.push_back({code, names[code], scenario, QVariant(), QVariant(), 1, 1});
        r.Add(jorvane::AttachEditionsToScenarios(*this, links));
    });
    // 4. The print conditions.
    r.Guarded([&] {
        const QString prefix = QStringLiteral("03 - Type d'acte:Changement de prénom:");
        std::vector<std::pair<QString, QString>> conditions = {
            {QStringLiteral("PN_NOTIF_SAISINE"), QStringLiteral("Saisine du procureur(O/N)")},
            {QStringLiteral("PN_COURRIER_SAISINE"), QStringLiteral("Saisine du procureur(O/N)")},
            {QStringLiteral("N_AVCGT_PN_N"), QStringLiteral("M.A.J Acte naissance(O/N)")},
            {QStringLiteral("N_AVCGT_PN_M"), QStringLiteral("M.A.J Acte mariage(O/N)")},
            {QStringLiteral("N_AVCGT_PN_CJT"),
             QStringLiteral("M.A.J Acte naissance conjoint(O/N)")},
            {QStringLiteral("N_AVCGT_PN_PART"),
             QStringLiteral("M.A.J Acte naissance partenaire(O/N)")}};
        // The list counts from 0 and the documents from 1, hence k - 1: k = 1 pairs
        // N_AVCGT_PN_ENF1 with the question "M.A.J Acte naissance enfant 1 (O/N)". The loop that
        // follows puts prefix before each question.
        for (int k = 1; k <= 20; ++k)
            conditions.emplace_back(children[k - 1], QStringLiteral("M.A.J Acte naissance enfant ") +
                                                         QString::number(k) +
                                                         QStringLiteral(" (O/N)"));
        std::vector<jorvane::TEditionCondition> added;
        for (const auto& [code, key] : conditions)
            added.push_back({code, names[code], prefix + key, QStringLiteral("O"), 1, 1, 0, 1, 0});
        r.Add(jorvane::AddEditionConditions(*this, added));
    });
    // 5. The system documents, old and new.
    r.Guarded([&] {
        const int row = AddStatusRow(QStringLiteral(" Mise à jour des éditions système"));
        const auto code = [this](const char* pattern) {
            return CaseSensitiveLikeText(QStringLiteral("CODE"), QStringLiteral("LIKE"),
                                         QString::fromLatin1(pattern));
        };
        // Has to follow the first part, or the new _CREATE documents would be missed, and needs
        // the SYSTEM column that UpdateToVersion33 adds beforehand. It goes by the code alone,
        // whatever step a document came with.
        const bool done =
            ExecuteSql(QStringLiteral("UPDATE EC_EDITIONS SET SYSTEM = 1 WHERE ") +
                       code("%_CREATE") + QStringLiteral(" OR ") + code("%_REGISTRE") +
                       QStringLiteral(" OR ") + code("%_BROUILLON"));
        if (!done)
            AddErrorDetails(row);
        SetRowResult(row, done ? 0 : 2);
        return quint8(done ? 0 : 2);
    });
    return r.Value;
}

// ---- rights ----

const std::vector<std::vector<std::pair<QString, QString>>>& TMajJorvaneV4::BirthProjectRights() {
    static const std::vector<std::vector<std::pair<QString, QString>>> groups = [] {
        const QString tail = QStringLiteral(" (Projet Nais.)");
        // Appends the character 6 to each code and the tail to each label: 220 becomes "2206" with
        // "ACTE - Traitements - Consultation (Projet Nais.)". The 6 is joined to the text and not
        // added to the number.
        const auto group = [&](const std::vector<std::pair<int, const char*>>& rows) {
            std::vector<std::pair<QString, QString>> g;
            for (const auto& [code, label] : rows)
                g.emplace_back(QString::number(code) + u'6', QString::fromUtf8(label) + tail);
            return g;
        };
        // The grouping matters to UpdateToVersion33: it adds and grants the first group right by
        // right, and each later group as a whole, all additions before the grants. Moving a right
        // to another group changes that order.
        return std::vector<std::vector<std::pair<QString, QString>>>{
            group({{220, "ACTE - Traitements - Consultation"},
                   {222, "ACTE - Traitements - Suppression"},
                   {223, "ACTE - Traitements - Renumérotation"},
                   {224, "ACTE - Traitements - Copie"},
                   {225, "ACTE - Traitements - Validation"},
                   {226, "ACTE - Traitements - Rectification"},
                   {230, "ACTE - Traitements - Suppression d’un acte validé"},
                   {231, "ACTE - Traitements - Renumérotation d’un acte validé"},
                   {240, "ACTE - Mentions - Apposition"},
                   {241, "ACTE - Mentions - Rectification"},
                   {242, "ACTE - Mentions - Consultation"},
                   {243, "ACTE - Mentions - Suppression"},
                   {244, "ACTE - Mentions - Dévalider"},
                   {245, "ACTE - Mentions - Modifier"},
                   {246, "ACTE - Mentions - Suppression d’une mention validée"},
                   {247, "ACTE - Mentions - Modification du type"},
                   {248, "ACTE - Mentions - Validation par lot"},
                   {249, "ACTE - Mentions - Dévalidation par lot"}}),
            group({{250, "ACTE - Impression - Registre"},
                   {251, "ACTE - Impression - Copie intégrale"},
                   {252, "ACTE - Impression - Extrait simplifié"},
                   {253, "ACTE - Impression - Extrait"},
                   {254, "ACTE - Impression - Editions annexes"}}),
            group({{320, "IMAGE - Traitements - Consultation"},
                   {321, "IMAGE - Traitements - Rectification"},
                   {322, "IMAGE - Traitements - Validation"},
                   {323, "IMAGE - Traitements - Copie"},
                   {324, "IMAGE - Traitements - Renumérotation"},
                   {325, "IMAGE - Traitements - Suppression"},
                   {328, "IMAGE - Traitements - Rectification d’un acte validé"},
                   {329, "IMAGE - Traitements - Suppression d’un acte validé"},
                   {331, "IMAGE - Traitements - Renumérotation d’un acte validé"}}),
            group({{350, "IMAGE - Mentions - Apposition"},
                   {351, "IMAGE - Mentions - Rectification"},
                   {352, "IMAGE - Mentions - Consultation"},
                   {353, "IMAGE - Mentions - Suppression"},
                   {354, "IMAGE - Mentions - Dévalider"},
                   {355, "IMAGE - Mentions - Suppression d’une mention validée"},
                   {356, "IMAGE - Mentions - Modification du type"},
                   {357, "IMAGE - Mentions - Validation par lot"},
                   {358, "IMAGE - Mentions - Dévalidation par lot"}}),
            group({{342, "IMAGE - Impression - Copie intégrale"},
                   {341, "IMAGE - Impression - Extrait simplifié"},
                   {340, "IMAGE - Impression - Extrait"},
                   {343, "IMAGE - Impression - Editions annexes"}})};
    }();
    return groups;
}

// ---- the step ----

quint8 TMajJorvaneV4::UpdateToVersion33() {
    const int heading = BeginStep(33);
    TStepResult r;
    // Set up before the first change of the step and dropped just before EndStep, so it covers all
    // the links to sites made in between.
    jorvane::TSiteLinkIndexes links(*this);
    // Short names for the column types used many times below: n for numbers, c for fixed and v for
    // variable length text, each followed by the size.
    const QString n10 = TdbType::NumberType(10);
    const QString n1 = TdbType::NumberType(1);
    const QString n2 = TdbType::NumberType(2);
    const QString c8 = TdbType::CharType(8);
    const QString c4 = TdbType::CharType(4);
    const QString v25 = TdbType::VarCharType(25);
    const QString v100 = TdbType::VarCharType(100);
    const QString v2000 = TdbType::VarCharType(2000);
    const QString v250 = TdbType::VarCharType(250);

    r.Guarded([&] {
        // The table borrows its key from EC_SUIVI_ACTE: a tracking row has one certificate at
        // most, and no key table is registered for it. DeathCertificateView joins the two through
        // this column.
        TTable t = table33("EC_CERT_DECES");
        addColumns(t, {{"ID_EC_SUIVI_ACTE", n10, true}, {"ID_DEFUNT", n10, false},
                       {"ID_COMMUNE", n10, false},      {"NM_MEDECIN", v250, false},
                       {"DT_CONSTAT", c8, false},       {"HR_CONSTAT", c4, false},
                       {"DT_EVN_N", c8, false},         {"DT_EVN_L", v25, false},
                       {"ID_DT_EVN_ART", n10, false},   {"HR_EVN_N", c4, false},
                       {"HR_EVN_L", v25, false},        {"ID_HR_EVN_ART", n10, false},
                       {"CONSTAT_DECES", n1, false},    {"NUM_DMD", TdbType::CharType(6), false},
                       {"DATE_DMD", c8, false},         {"ID_MRECEPT_DMD", n10, false},
                       {"PIECE_JUSTIF", n1, false},
                       {"REF_EXTERNE", TdbType::VarCharType(255), false}});
        r.Add(CreateTable(t));
        AddPrimaryKey(t.Name, QStringLiteral("ID_EC_SUIVI_ACTE"), QStringLiteral("PK_EC_CERT_DECES"));
        addForeignKeys(*this, t.Name,
                       {{"FK_EC_CERT_DECES_SUIVI_ACTE", "ID_EC_SUIVI_ACTE", "EC_SUIVI_ACTE",
                         "ID_SUIVI"},
                        {"FK_EC_CERT_DECES_SITE", "ID_COMMUNE", "VQ_SITE", "ID_SITE"}});
    });
    AddProgress(10);
    r.Guarded([&] {
        // One row per birth act at most, as the key is that of EC_TNAISS_ACTE.
        // ConvertPartialFirstNameChangeActs fills the table later in the step. ID_CHGT_PNM may
        // point to another row of the same table. This block has to come before EC_PREC_CHGT_PNM,
        // whose foreign key refers to it.
        TTable t = table33("EC_CHGT_PNM_ACTE");
        addColumns(t, {{"ID_EC_TNAISS_ACTE", n10, true},     {"ID_DEMANDEUR1", n10, false},
                       {"ID_DEMANDEUR2", n10, false},        {"DOM_COMM_DEM1_DEM2", n1, false},
                       {"TYPE_PERS", n2, false},             {"NOUV_PRENOMS", v100, false},
                       {"MOTIF_DEMANDE", v2000, false},      {"PREC_DEMANDE", n1, false},
                       {"CONSENTEMENT_MINEUR", n1, false},   {"DT_CONSENT_MINEUR", c8, false},
                       {"AUTORISATION_DEMANDE", n1, false},
                       {"OBSERV_DECISION_DEMANDE", v2000, false},
                       {"DT_SAISINE_PROC", c8, false},       {"COMMUNE_PROC", v100, false},
                       {"DT_DECISION_PROC", c8, false},      {"AUTORISATION_PROC", n1, false},
                       {"OBSERV_DECISION_PROC", v2000, false}, {"ID_CHGT_PNM", n10, false}});
        r.Add(CreateTable(t));
        AddPrimaryKey(t.Name, QStringLiteral("ID_EC_TNAISS_ACTE"), QStringLiteral("PK_EC_CHGT_PNM_ACTE"));
        addForeignKeys(
            *this, t.Name,
            {{"FK_CHGT_PNM_TNAISS", "ID_EC_TNAISS_ACTE", "EC_TNAISS_ACTE", "ID_EC_ACTE"},
             {"FK_CHGT_PNM_DEMANDEUR1", "ID_DEMANDEUR1", "EC_PERS_ACTE", "ID_PERS"},
             {"FK_CHGT_PNM_DEMANDEUR2", "ID_DEMANDEUR2", "EC_PERS_ACTE", "ID_PERS"},
             {"FK_CHGT_PNM_CHGT_PNM", "ID_CHGT_PNM", "EC_CHGT_PNM_ACTE", "ID_EC_TNAISS_ACTE"}});
        AddProgress(10);
    });
    r.Guarded([&] {
        // Several earlier requests may hang on one change of first names: ID_CHGT_PNM_ACTE is
        // required but not unique, and the table has a key of its own.
        TTable t = table33("EC_PREC_CHGT_PNM");
        addColumns(t, {{"ID_EC_PREC_CHGT_PNM", n10, true}, {"ID_CHGT_PNM_ACTE", n10, true},
                       {"DT_DEMANDE", c8, false},          {"LIEU_DEMANDE", v100, false},
                       {"ETRG_DEMANDE", TdbType::BooleanType(), false},
                       {"AUTORITE_SAISIE", v100, false},   {"DATE_DECISION", c8, false},
                       {"OBS_DECISION", v2000, false}});
        r.Add(CreateTable(t));
        AddPrimaryKey(t.Name, QStringLiteral("ID_EC_PREC_CHGT_PNM"), QStringLiteral("PK_EC_PREC_CHGT_PNM"));
        addForeignKeys(*this, t.Name,
                       {{"FK_PREC_CHGT_PNM_CHGT_PNM", "ID_CHGT_PNM_ACTE", "EC_CHGT_PNM_ACTE",
                         "ID_EC_TNAISS_ACTE"}});
        AddProgress(10);
    });
    // Meant for the tables that number their own rows: it registers the table with its key column,
    // then refreshes the key tables. Each call follows the creation of its table. The two tables
    // whose key comes from another table do without it.
    const auto keyTable = [&](const char* table, const char* key) {
        r.Guarded([&] {
            RegisterKeyTable(QString::fromLatin1(table), QString::fromLatin1(key));
            return RefreshKeyTables(*this);
        });
    };
    keyTable("EC_PREC_CHGT_PNM", "ID_EC_PREC_CHGT_PNM");
    r.Guarded([&] {
        TTable t = table33("EC_PIECES_JUSTIF");
        addColumns(t, {{"ID_EC_PIECES_JUSTIF", n10, true}, {"ID_EC_ACTE", n10, true},
                       {"TYPE_PIECE", n10, false},
                       {"NUMERO_PIECE", TdbType::VarCharType(20), false},
                       {"DETAILS_PIECE", v2000, false}});
        r.Add(CreateTable(t));
        AddPrimaryKey(t.Name, QStringLiteral("ID_EC_PIECES_JUSTIF"), QStringLiteral("PK_EC_PIECES_JUSTIF"));
        addForeignKeys(*this, t.Name,
                       {{"FK_PIECES_JUSTIF_EC_ACTE", "ID_EC_ACTE", "EC_ACTE", "ID_ACTE"}});
        AddProgress(10);
    });
    keyTable("EC_PIECES_JUSTIF", "ID_EC_PIECES_JUSTIF");
    r.Guarded([&] {
        // ID_EC_ACTE and ID_EC_ACTE_INT both refer to EC_ACTE, but just the first is required, so
        // a row can stand for an act that is not in the database. In the same way ID_PERS is
        // required and its two parents may be null.
        TTable t = table33("EC_ACTES_MAJ");
        addColumns(t, {{"ID_ACTE_MAJ", n10, true},        {"ID_EC_ACTE", n10, true},
                       {"ID_EC_ACTE_INT", n10, false},    {"ID_TYPE_ACTE", n10, false},
                       {"TYPE_PERS", n2, false},          {"PERS_NUM_ORDRE", n2, false},
                       {"ID_PERS", n10, true},            {"ID_PERS_PAR1", n10, false},
                       {"ID_PERS_PAR2", n10, false},      {"DT_EVN_N", c8, false},
                       {"DT_EVN_L", v25, false},          {"ID_DT_EVN_ART", n10, false},
                       {"COMM_EVN", v250, false},         {"CP_COMM_EVN", TdbType::CharType(5), false},
                       {"DEPT_EVN", v250, false},         {"PAYS_EVN", v100, false},
                       {"CDINSEE_COMM_EVN", TdbType::VarCharType(3), false},
                       {"CDINSEE_DEPT_EVN", TdbType::VarCharType(3), false},
                       {"ETRG_EVN", n1, false},           {"DT_EVN_COMN_N", c8, false},
                       {"DT_EVN_COMN_L", v25, false},     {"ID_DT_EVN_COMN_ART", n10, false},
                       {"LIEU_EVN_COMN", v250, false},
                       {"NUM_REGISTRE", TdbType::VarCharType(10), false},
                       {"NUM_ACTE", TdbType::CharType(6), false}});
        r.Add(CreateTable(t));
        AddPrimaryKey(t.Name, QStringLiteral("ID_ACTE_MAJ"), QStringLiteral("PK_EC_ACTES_MAJ"));
        addForeignKeys(*this, t.Name,
                       {{"FK_ACTE_INT_MAJ_ACTE", "ID_EC_ACTE_INT", "EC_ACTE", "ID_ACTE"},
                        {"FK_ACTES_MAJ_ACTE", "ID_EC_ACTE", "EC_ACTE", "ID_ACTE"},
                        {"FK_ACTES_MAJ_TYPE_ACTE", "ID_TYPE_ACTE", "EC_TYPE_ACTE", "ID_TACTE"},
                        {"FK_ACTES_MAJ_PERS_ACTE", "ID_PERS", "EC_PERS_ACTE", "ID_PERS"},
                        {"FK_ACTES_MAJ_PERS_ACTE_PAR1", "ID_PERS_PAR1", "EC_PERS_ACTE", "ID_PERS"},
                        {"FK_ACTES_MAJ_PERS_ACTE_PAR2", "ID_PERS_PAR2", "EC_PERS_ACTE", "ID_PERS"}});
        AddProgress(10);
    });
    keyTable("EC_ACTES_MAJ", "ID_ACTE_MAJ");
    r.Guarded([&] {
        // CPLMT_MOTIF_DMD, NOM_COMM and NOM_COMM_ANC are read by the V_ECD view, which is why that
        // view is built further down. The six ID_TIT columns become foreign keys to EC_PERS_ACTE
        // once they exist.
        for (const auto& [column, type] : std::vector<std::pair<const char*, QString>>{
                 {"CPLMT_MOTIF_DMD", TdbType::VarCharType(50)},
                 {"ID_ART_EVN", n10},
                 {"DT_EVN_N", TdbType::VarCharType(8)},
                 {"DT_EVN_L", v25},
                 {"NOM_COMM_ANC", TdbType::VarCharType(90)},
                 {"NOM_COMM", TdbType::VarCharType(90)},
                 {"CODE_INSEE_COMM", TdbType::VarCharType(5)},
                 {"CODE_INSEE_DEP", TdbType::VarCharType(3)},
                 {"ID_TIT1", n10},
                 {"ID_TIT1_PAR1", n10},
                 {"ID_TIT1_PAR2", n10},
                 {"ID_TIT2", n10},
                 {"ID_TIT2_PAR1", n10},
                 {"ID_TIT2_PAR2", n10}})
            r.Add(AddColumn(QStringLiteral("EC_ECD"), QString::fromLatin1(column), type));
        addForeignKeys(*this, QStringLiteral("EC_ECD"),
                       {{"FK_ECD_TIT1_PERS", "ID_TIT1", "EC_PERS_ACTE", "ID_PERS"},
                        {"FK_ECD_TIT1_PAR1_PERS", "ID_TIT1_PAR1", "EC_PERS_ACTE", "ID_PERS"},
                        {"FK_ECD_TIT1_PAR2_PERS", "ID_TIT1_PAR2", "EC_PERS_ACTE", "ID_PERS"},
                        {"FK_ECD_TIT2_PERS", "ID_TIT2", "EC_PERS_ACTE", "ID_PERS"},
                        {"FK_ECD_TIT2_PAR1_PERS", "ID_TIT2_PAR1", "EC_PERS_ACTE", "ID_PERS"},
                        {"FK_ECD_TIT2_PAR2_PERS", "ID_TIT2_PAR2", "EC_PERS_ACTE", "ID_PERS"}});
    });
    r.Guarded([&] {
        r.Add(AddColumn(QStringLiteral("EC_MENTIONS"), QStringLiteral("CGMT_PNM"), n1));
        r.Add(AddColumn(QStringLiteral("EC_MENTIONS"), QStringLiteral("PNM_APR_MENT"), v100));
        r.Add(AddColumn(QStringLiteral("EC_MENTIONS"), QStringLiteral("ID_PERS_CNCRN"), n10));
        // FillNotaryReferences writes this column later in the step, so it has to exist by then.
        r.Add(AddColumn(QStringLiteral("EC_TIERS_ACTE"), QStringLiteral("REF_EXT_TIERS"),
                        TdbType::VarCharType(50)));
        AddForeignKey(QStringLiteral("EC_MENTIONS"), QStringLiteral("ID_PERS_CNCRN"),
                      QStringLiteral("FK_MENTIONS_PERS_CNCRN"), QStringLiteral("EC_PERS_ACTE"),
                      QStringLiteral("ID_PERS"));
    });
    r.Guarded([&] {
        // The result is held back so that the column list is refreshed before it is returned, even
        // when the addition fails.
        const quint8 added = AddColumn(QStringLiteral("EC_EDITIONS"), QStringLiteral("SYSTEM"), n2);
        // The documents of this step write the flag: the cached column list must know it.
        if (RunConnexion().Connexion)
            RunConnexion().Connexion->RefreshTables();
        return added;
    });
    // The views are rebuilt whatever the result.
    r.Regardless([&] { return DropViewIfPresent(QStringLiteral("V_OMBREVAL")); });
    // The view reads EC_CERT_DECES, created at the start of the step, and takes the name that the
    // drop has just freed.
    r.Regardless([&] { return CreateView(DeathCertificateView(Kind())); });
    AddProgress(5);
    if (Kind() == ado::tbAccess) {
        r.Regardless([&] { return DropView(QStringLiteral("V_ACT_NAIS"), false); });
        r.Regardless([&] { return CreateView(BirthActView(Kind())); });
    } else {
        r.Regardless([&] { return DropViewIfPresent(QStringLiteral("V_RECH_NAIS")); });
        r.Regardless([&] { return CreateView(BirthSearchView(Kind())); });
    }
    AddProgress(5);
    // Unlike the views above, this one goes through Guarded; it depends on the columns added to
    // EC_ECD earlier in the step.
    r.Guarded([&] {
        r.Add(DropViewIfPresent(QStringLiteral("V_ECD")));
        r.Add(CreateView(EcdView33(Kind())));
        if (r.Open())
            AddProgress(1);
    });
    r.Guarded([&] {
        static const std::vector<std::pair<const char*, const char*>> certificates = {
            {"0560", "COURRIER - Certificat de décès dématérialisé"},
            {"0561", "COURRIER - Certificat de décès dématérialisé - Consultation certificat"},
            {"0562", "COURRIER - Certificat de décès dématérialisé - Suppression"},
            {"0563", "COURRIER - Certificat de décès dématérialisé - Synchronisation Internet"},
            {"0564", "COURRIER - Certificat de décès dématérialisé - Consultation acte rattaché"},
            {"0565", "COURRIER - Certificat de décès dématérialisé - Rattachement certificat"}};
        using jorvanev4::TRightWork;
        std::vector<TRightWork> work;
        for (const auto& [code, label] : certificates)
            work.push_back(TRightWork::Add(QString::fromLatin1(code), QString::fromUtf8(label),
                                           QStringLiteral("1")));
        for (const auto& [code, label] : certificates)
            work.push_back(TRightWork::GrantToAll(QString::fromLatin1(code)));
        const auto addAndGrant = [&](const QString& code, const QString& label) {
            work.push_back(TRightWork::Add(code, label));
            work.push_back(TRightWork::GrantToAll(code));
        };
        addAndGrant(QStringLiteral("0215"), QStringLiteral("ACTE - Création - Projet de naissance"));
        addAndGrant(QStringLiteral("0264"),
                    QStringLiteral("ACTE - Naissance - Conversion d’un projet simple en projet de "
                                   "naissance complet"));
        addAndGrant(QStringLiteral("0265"),
                    QStringLiteral("ACTE - Naissance - Conversion d’un projet de naissance en "
                                   "acte de naissance"));
        const auto& groups = BirthProjectRights();
        for (const auto& [code, label] : groups[0])
            addAndGrant(code, label);
        // Starts from 1, as group 0 has just been handled. Two loops per group keep all its
        // additions ahead of its grants; the work is listed here and handed over in one call at
        // the end.
        for (size_t g = 1; g < groups.size(); ++g) {
            for (const auto& [code, label] : groups[g])
                work.push_back(TRightWork::Add(code, label));
            for (const auto& [code, label] : groups[g])
                work.push_back(TRightWork::GrantToAll(code));
        }
        r.Add(jorvanev4::AddAndGrantRights(*this, work));
        AddProgress(10);
    });
    r.Guarded([&] {
        // Tables first, then the items, then the profile: DeskProfile33 lists the items 509 and
        // 1009 added here, so a number changed here has to change there too.
        TMajMainMenu desk(*Application);
        r.Add(desk.CreateDeskTables());
        AddProgress(5);
        r.Add(desk.AddOrUpdateItems(
            {{509, QStringLiteral("Import Ombreval"), QStringLiteral("IMPORTDEFUNCT")},
             {1009, QStringLiteral("Projet changmt état civil"), QStringLiteral("BIRTHFOLDER")}}));
        r.Add(desk.AddOrUpdateProfile(1, QStringLiteral("Administrateur"), QStringLiteral("QUORVEL"),
                                      1, DeskProfile33()));
        AddProgress(10);
    });
    AddProgress(10);
    // From here on the order counts: the conversion needs the N9 sub-types that this call creates,
    // and the documents further down need both the act types and the scenarios.
    r.Guarded([&] { return AddFirstNameChangeActTypes(); });
    AddProgress(10);
    r.Guarded([&] { return ConvertPartialFirstNameChangeActs(); });
    AddProgress(10);
    r.Guarded([&] { return AddFirstNameChangeLabels(); });
    AddProgress(10);
    r.Guarded([&] { return AddFirstNameChangeScenarios(); });
    r.Guarded([&] { return FillNotaryReferences(); });
    // Called outside Guarded, so the constraint is dropped whatever the result so far, and nothing
    // from it goes into r.
    DropConstraintIfExists(QStringLiteral("EC_ECD_MENTIONS"),
                           QStringLiteral("FK_ECD_MENTIONS_MENTIONS"));
    AddFirstNameChangeDocuments(r);
    AddProgress(10);
    for (const auto& [treg, type] : std::vector<std::pair<const char*, const char*>>{
             {"N", "N9"}, {"PN", "PN1"}, {"PN", "PN2"}})
        r.Regardless([&] {
            return jorvane::AttachActTypesToOfficers(*this, QStringLiteral("N"), QString(),
                                                     QString::fromLatin1(treg),
                                                     QString::fromLatin1(type), 1);
        });
    r.Guarded([&] { return UpdateAccessRightsTablesAll(*this, jorvanev4::ApplicationCode); });
    // The program ships one list of every merger to date, the 2017 ones among them. A script
    // holds it from 31 already: written twice, its commune key would be added twice.
    if (!IsScriptOnly())
        r.Guarded([&] { return UpdateNewCommunes(*this, QStringLiteral("ResCommNouvActuelles")); });
    links.Drop();
    return EndStep(heading, r.Value, 33);
}

QString TMajJorvaneV4::DeskProfile33() {
    // The text of the desk profile, one entry per line. After the icon size, each line gives a
    // title and the numbers of the items under it: 1009 stands among the civil status acts and 509
    // under Dématérialisation. The lines are joined with CR LF, and none follows the last.
    return QStringList{QStringLiteral("IconSize=3"),
                       QStringLiteral("Actes de l'Etat civil=1,1001,1009,1002,1005,1003,1004,1006,"
                                      "1007,1008"),
                       QStringLiteral("Courriers=4,4001,4002,2002,2001"),
                       QStringLiteral("Dématérialisation=503,508,501,504,507,505,509"),
                       QStringLiteral("Données=27,22,29,25,506,28,26"),
                       QStringLiteral("Administration=16,20,24,23,18")}
        .join(QStringLiteral("\r\n"));
}

} // namespace dbupgrade

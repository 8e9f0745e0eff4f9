// The step to version 34: civil unions registered at the town hall (tables, views, act types,
// labels, 2017 registers, rights, documents, desk), the notices of the change of first names,
// the bringing of a foreign name into line, and an index on every foreign key that has none.
#include "UConnexion.h"
#include "UDbServices.h"
#include "UDbType.h"
#include "UJorvaneV4Fonctions.h"
#include "UMajFrame.h"
#include "UMajJorvaneV4.h"
#include "UMajJorvaneV4Rights.h"
#include "UMajMainMenu.h"
#include "URequete.h"
#include "URunConnexion.h"
#include "UTable.h"

#include <QDate>

namespace dbupgrade {

using jorvanev4::TStepResult;

namespace {

// Passes a progress text to the trace callback when one is set and drops it otherwise, so the
// steps below can report their start and end without testing the callback themselves.
void trace(const QString& text) {
    if (Services().Trace)
        Services().Trace(text);
}

// Starts the description of a table with the storage sizes shared by the three tables this step
// creates: EC_PACS, EC_PRJ_PACS and INS_PACS. It fills an object in memory; the columns are added
// to what it returns, and the description is then handed to CreateTable.
TTable table34(const char* name) {
    TTable t(QString::fromLatin1(name));
    t.SetStorage(QStringLiteral("100K"), QStringLiteral("100K"), QStringLiteral("0"));
    return t;
}

// Reads a literal as UTF-8, which the accented labels need: read as Latin-1, the two bytes of "é"
// would come out as two characters. Codes in plain ASCII go through fromLatin1 instead, where both
// readings agree. The narrow literals of this unit must therefore be compiled as UTF-8.
QString L(const char* s) {
    return QString::fromUtf8(s);
}

// French ordinal for the names of the numbered notices: 1 gives "1er", 2 gives "2ème", 20 gives
// "20ème". The callers count from 1 to 20, so zero and negative ranks do not occur.
QString ordinal(int k) {
    return k == 1 ? QStringLiteral("1er") : QString::number(k) + QStringLiteral("ème");
}

// Date of the machine that runs the update, as eight digits with the year first. This is the form
// of the fixed opening date "20170101" in AddPacsRegisters2017, so the two can stand in the same
// field and compare in date order as text.
QString today() {
    return QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
}

// ---- RTF of the mention templates ----

// Code page 1252 escapes; the typographic apostrophe as the editor writes it in a field label.
QString rtfText(const QString& text) {
    QString out;
    for (const QChar c : text) {
        // The order of the tests matters. The three characters RTF reserves must be caught before
        // the plain ASCII branch, which would let them through bare, and U+2019 must be caught
        // before the last branch, which would turn it into a question mark. Examples: an opening
        // brace gains a backslash, "é" (U+00E9) becomes \'e9 and "°" (U+00B0) becomes \'b0.
        // Another character above U+00FF is replaced by "?".
        const ushort u = c.unicode();
        if (u == u'\\' || u == u'{' || u == u'}')
            out += u'\\' + QString(c);
        else if (u < 128)
            out += c;
        else if (u == 0x2019)
            out += QStringLiteral("\\rquote ");
        else if (u < 256)
            out += QStringLiteral("\\'") + QString::number(u, 16).rightJustified(2, u'0');
        else
            out += u'?';
    }
    return out;
}

// Template parts: fixed wording ('T'), a field ('F'), a choice written as fields separated by
// "/" ('C', choices separated by '|'), an optional passage ('O'), a new paragraph ('P').
struct Piece {
    // Picks the branch in rtfBody. A letter that rtfBody does not know adds nothing to the text
    // and raises no error.
    char Kind;
    // UTF-8 wording without RTF codes: rtfBody escapes it, so a backslash or brace written here
    // would show up as such in the text.
    const char* Text;
};

// Turns the pieces into the run of RTF between the header and the closing codes that
// Version34Template writes. The header leaves bold on and the default colour, and the branches
// that change either put it back, so pieces can follow one another in any order and a 'T' piece
// needs no codes of its own.
QString rtfBody(const std::vector<Piece>& pieces) {
    QString body;
    for (const Piece& p : pieces) {
        const QString text = rtfText(L(p.Text));
        switch (p.Kind) {
        case 'T':
            body += text;
            break;
        case 'F':
            // A field is shown in colour 1 without bold, between angle brackets, then bold and the
            // default colour return. The blank after a control word ends that word and is not part
            // of the text, so removing it would glue the control word to the wording.
            body += QStringLiteral("\\cf1\\b0 <") + text + QStringLiteral(">\\cf0\\b ");
            break;
        case 'C': {
            // The split comes after the escaping. That works because the vertical bar is plain
            // ASCII and rtfText leaves it alone. For kClerks this gives three choices with two
            // slashes between them.
            const QStringList choices = text.split(u'|');
            for (int i = 0; i < choices.size(); ++i) {
                // The slash goes before each choice but the first, in colour 2 and bold, so that
                // it stands out from the choices in colour 1. A template with more than one choice
                // therefore needs the second entry in the colour table.
                if (i)
                    body += QStringLiteral("\\cf2\\b /");
                body += QStringLiteral("\\cf1\\b0 ") + choices[i];
            }
            body += QStringLiteral("\\cf0\\b ");
            break;
        }
        case 'O':
            // An optional passage changes the colour alone and stays bold. It uses colour 2, so
            // its template must set the flag that declares that colour.
            body += QStringLiteral("\\cf2 ") + text + QStringLiteral("\\cf0 ");
            break;
        case 'P':
            body += QStringLiteral("\\par\r\n");
            break;
        default:
            break;
        }
    }
    return body;
}

// The bars separate the choices for a 'C' piece. The same three wordings are added as labels GREF1
// to GREF3 of the family TRIBUNAL in AddPacsLabels, so a change of wording here concerns that list
// too.
const char* const kClerks =
    "le directeur des services de greffe|le greffier chef de greffe|le greffier en chef";

} // namespace

// Builds the whole RTF text of one mention template: the code selects the pieces and three flags,
// then the common part at the end writes header, colour table, body and closing codes.
// UpdateToVersion34 passes the result to SetActSubTypeTemplate for eight codes. Literals are cut
// after some hexadecimal escapes because such an escape takes in as many hex digits as follow:
// without the cut, \xa9 followed by the "c" of "cision" would be read as one longer escape.
QString TMajJorvaneV4::Version34Template(const QString& code) {
    std::vector<Piece> pieces;
    // Black adds a second colour to the table, pacs selects another closing font and paragraph
    // setting, and closeBold decides whether bold is switched off before the last paragraph mark.
    // The defaults fit the rectification templates; the other branches change what they need.
    bool black = false, pacs = false, closeBold = true;
    // Matched by suffix, so the codes MN_RCTF_ADM, MR_RCTF_ADM, MM_RCTF_ADM and MD_RCTF_ADM share
    // one text. The square brackets and the slash in it are fixed wording for the clerk to edit,
    // not a 'C' or 'O' piece, which is why this branch needs no second colour.
    if (code.endsWith(QStringLiteral("_RCTF_ADM"))) {
        pieces = {{'T', "Rectifi\xc3\xa9 [par l'officier de l'\xc3\xa9tat civil / (art.99 du code "
                        "civil : erreur ou omission) par d\xc3\xa9" "cision du procureur de la "
                        "R\xc3\xa9publique] de "},
                  {'F', "Lieu"},
                  {'T', " n\xc2\xb0 "},
                  {'F', "R\xc3\xa9" "f\xc3\xa9rence de l\xe2\x80\x99" "acte"},
                  {'T', " du "},
                  {'F', "Date de l\xe2\x80\x99" "acte"},
                  {'T', " en ce sens que "},
                  {'F', "Nature de la rectification"},
                  {'T', "."}};
    } else if (code == QStringLiteral("MN_NP_PRN_PAR")) {
        // The optional passage below is written in colour 2, so the black entry has to be
        // declared; without it the text would refer to a colour the table does not hold.
        black = true;
        closeBold = false;
        pieces = {{'F', "Pr\xc3\xa9noms NOM"},
                  {'T', ", p\xc3\xa8re/m\xc3\xa8re de l'int\xc3\xa9ress\xc3\xa9(e), se "
                        "pr\xc3\xa9nomme "},
                  {'F', "Nouveaux pr\xc3\xa9noms"},
                  {'T', ". D\xc3\xa9" "cision de l'officier de l'\xc3\xa9tat civil de "},
                  {'F', "Lieu de la d\xc3\xa9" "cision"},
                  {'O', "[du Directeur g\xc3\xa9n\xc3\xa9ral de l'Office fran\xc3\xa7" "ais de "
                        "protection des r\xc3\xa9" "fugi\xc3\xa9s et apatrides]"},
                  {'T', " n\xc2\xb0 "},
                  {'F', "N\xc2\xb0 de la d\xc3\xa9" "cision"},
                  {'T', " du "},
                  {'F', "Date de la d\xc3\xa9" "cision"},
                  {'T', "."}};
    } else if (code == QStringLiteral("MN_PACS_CONCLU")) {
        // The first field of this template contains vertical bars, yet it is an 'F' piece: it is
        // kept whole as one field with the bars visible and is not split into choices. The two 'P'
        // pieces make it a text of three paragraphs.
        pacs = true;
        pieces = {{'T', "PACS enregistr\xc3\xa9 "},
                  {'F', "\xc3\xa0 ... (commune) | au tribunal d\xe2\x80\x99instance de ... | \xc3\xa0 "
                        "l'ambassade | au consulat | au consulat g\xc3\xa9n\xc3\xa9ral | \xc3\xa0 la "
                        "chancellerie d\xc3\xa9tach\xc3\xa9" "e de France \xc3\xa0 ..."},
                  {'T', " ou par Ma\xc3\xae" "tre "},
                  {'F', "Pr\xc3\xa9noms NOM du notaire"},
                  {'T', ", notaire \xc3\xa0 "},
                  {'F', "Ville du notaire"},
                  {'T', ", office notarial n\xc2\xb0 "},
                  {'F', "Num\xc3\xa9ro d'office notarial"},
                  {'T', ", le "},
                  {'F', "Date de conclusion"},
                  {'P', ""},
                  {'T', "Avec "},
                  {'F', "Pr\xc3\xa9noms NOM du partenaire"},
                  {'P', ""},
                  {'T', "N\xc3\xa9(e) le "},
                  {'F', "Date de naissance du partenaire"},
                  {'T', " \xc3\xa0 "},
                  {'F', "Ville de naissance du partenaire"},
                  {'T', "."}};
    } else if (code == QStringLiteral("MN_NAT_GREFF")) {
        // Needed for the slashes between the clerks, which rtfBody writes in colour 2. The
        // certificate template further down sets the flag for the same reason.
        black = true;
        pieces = {{'T', "Fran\xc3\xa7" "ais(e) par d\xc3\xa9" "claration d'acquisition souscrite "
                        "le "},
                  {'F', "Date de d\xc3\xa9" "cision"},
                  {'T', " devant ["},
                  {'C', kClerks},
                  {'T', "] du tribunal d'instance de "},
                  {'F', "Lieu de d\xc3\xa9" "cision"},
                  {'T', " et enregistr\xc3\xa9" "e le "},
                  {'F', "Date de d\xc3\xa9" "claration"},
                  {'T', " sous le n\xc2\xb0 "},
                  {'F', "Num\xc3\xa9ro"},
                  {'T', " (art. "},
                  {'F', "Article du Code Civil"},
                  {'T', " C. civ.) (dossier n\xc2\xb0 "},
                  {'F', "Num\xc3\xa9ro"},
                  {'T', ")."}};
    } else if (code == QStringLiteral("MN_NAT_CERT")) {
        black = true;
        pieces = {{'T', "Certificat de nationalit\xc3\xa9 fran\xc3\xa7" "aise d\xc3\xa9livr\xc3\xa9 "
                        "par ["},
                  {'C', kClerks},
                  {'T', "] du tribunal d'instance de "},
                  {'F', "Lieu du jugement"},
                  {'T', " le "},
                  {'F', "Date du jugement"},
                  {'T', " sous le n\xc2\xb0 "},
                  {'F', "Num\xc3\xa9ro du dossier"},
                  {'T', "."}};
    } else {
        // A code without a template gives a null string, so the caller can tell it from a
        // template, which has at least the RTF header.
        return {};
    }
    // This first part leaves the font table open after font 0. The line after it adds font 1 and
    // its two closing braces end both that font and the table, so the two parts must stay
    // together.
    QString rtf = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1036{\\fonttbl{\\f0"
                                 "\\fswiss\\fprq2\\fcharset0 MS Shell Dlg;}");
    rtf += pacs ? QStringLiteral("{\\f1\\froman\\fprq2\\fcharset0 Times New Roman;}}")
                : QStringLiteral("{\\f1\\fnil\\fcharset0 MS Shell Dlg;}}");
    // The entry before the first semicolon is empty and stands for the default colour 0. Dark red
    // is therefore colour 1 and black, when added, colour 2, which are the numbers rtfBody writes.
    rtf += QStringLiteral("\r\n{\\colortbl ;\\red128\\green0\\blue0;");
    if (black)
        rtf += QStringLiteral("\\red0\\green0\\blue0;");
    rtf += QStringLiteral("}\r\n{\\*\\generator Msftedit 5.41.21.2510;}\\viewkind4\\uc1\\pard");
    if (pacs)
        rtf += QStringLiteral("\\nowidctlpar");
    // Bold is switched on and font 0 chosen at 17 half-points, that is 8.5 points. This is the
    // state that rtfBody counts on at its first piece and returns to after a field.
    rtf += QStringLiteral("\\b\\f0\\fs17 ") + rtfBody(pieces);
    // The text ends in font 1. For MN_NP_PRN_PAR bold stays on up to the paragraph mark; the other
    // templates switch it off first.
    rtf += closeBold ? QStringLiteral("\\b0\\f1") : QStringLiteral("\\f1");
    if (pacs)
        rtf += QStringLiteral("\\fs23");
    return rtf + QStringLiteral("\\par\r\n}");
}

// Builds the template of a change-of-name or first-name mention from two parts: an opening
// sentence chosen by the code, and the sentence about the decision, which is the same for the ten
// codes. AddNameConcordanceMentions calls it for each mention it adds. An unknown code gives a
// null string.
QString TMajJorvaneV4::NameConcordanceTemplate(const QString& code) {
    // These texts already hold their RTF escapes and field codes, so they must not go through
    // rtfText, which would double the backslashes. They are pure ASCII, which is why fromLatin1 is
    // enough further down. The map is built on the first call and then reused.
    static const std::map<QString, const char*> openings = {
        {QStringLiteral("MN_NP_NM"),
         R"(L'int\'e9ress\'e9(e) se nomme \cf1\b0 <Nouveau nom>\cf0\b .)"},
        {QStringLiteral("MN_NP_NM_PAR_MAJ"),
         R"(Le p\'e8re (La m\'e8re) \cf1\b0 <Pr\'e9noms NOM>\cf0\b  de l'int\'e9ress\'e9(e) se nomme \cf1\b0 <Nouveau nom>\cf0\b .)"},
        {QStringLiteral("MN_NP_NM_PAR_MIN"),
         R"(L'int\'e9ress\'e9(e) et son p\'e8re (sa m\'e8re) se nomment \cf1\b0 <Nouveau nom>\cf0\b .)"},
        {QStringLiteral("MN_NP_NM_CONJPART"),
         R"(Dans la mention de mariage c\'e9l\'e9br\'e9 le / Dans la mention du PACS enregistr\'e9 le \cf1\b0 <Date du mariage / PACS>\cf0\b , l'\'e9poux(se) / le partenaire \cf1\b0 <Pr\'e9noms NOM>\cf0\b  se nomme \cf1\b0 <Nouveau nom>\cf0\b .)"},
        {QStringLiteral("MM_NP_NM"),
         R"(L'\'e9poux(se) \cf1\b0 <Pr\'e9noms NOM>\cf0\b  se nomme \cf1\b0 <Nouveau nom>\cf0\b .)"},
        {QStringLiteral("MR_NP_PRN"),
         R"(L'enfant se pr\'e9nomme \cf1\b0 <Nouveaux pr\'e9noms>\cf0\b .)"},
        {QStringLiteral("MR_NP_PRN_PAR"),
         R"(Le p\'e8re (La m\'e8re) \cf1\b0 <Pr\'e9noms NOM>\cf0\b  de l'enfant se pr\'e9nomme \cf1\b0 <Nouveaux pr\'e9noms>\cf0\b .)"},
        {QStringLiteral("MR_NP_NM"), R"(L'enfant se nomme \cf1\b0 <Nouveau nom>\cf0\b .)"},
        {QStringLiteral("MR_NP_NM_PAR_MIN"),
         R"(L'enfant et son p\'e8re (sa m\'e8re) se nomment \cf1\b0 <Nouveau nom>\cf0\b .)"},
        {QStringLiteral("MR_NP_NM_PAR_MAJ"),
         R"(Le p\'e8re (La m\'e8re) \cf1\b0 <Pr\'e9noms NOM>\cf0\b  de l'enfant se nomme \cf1\b0 <Nouveau nom>\cf0\b .)"}};
    const auto it = openings.find(code);
    if (it == openings.end())
        return {};
    // Both colours are declared whatever the code, because the shared closing sentence uses colour
    // 2 for its optional passage. The blank added after the opening sentence separates it from the
    // word "Décision", since the openings end with a full stop.
    return QStringLiteral(R"({\rtf1\ansi\ansicpg1252\deff0\deflang1036{\fonttbl{\f0\fswiss\fprq2\fcharset0 MS Shell Dlg;}{\f1\fnil\fcharset0 MS Shell Dlg;}})") +
           QStringLiteral("\r\n") +
           QStringLiteral(R"({\colortbl ;\red128\green0\blue0;\red0\green0\blue0;})") +
           QStringLiteral("\r\n") +
           QStringLiteral(R"({\*\generator Msftedit 5.41.21.2510;}\viewkind4\uc1\pard\b\f0\fs17 )") +
           QString::fromLatin1(it->second) + u' ' +
           QStringLiteral(R"(D\'e9cision de l'officier de l'\'e9tat civil de \cf1\b0 <Lieu de la d\'e9cision> \cf2\b [du Directeur g\'e9n\'e9ral de l'Office fran\'e7ais de protection des r\'e9fugi\'e9s et apatrides] n\'b0 \cf1\b0 <N\'b0 de la d\'e9cision>\cf2\b  \cf0 du \cf1\b0 <Date de la d\'e9cision>\cf2 .)") +
           QStringLiteral("\\cf0\\f1\\par\r\n}");
}

// ---- views ----

namespace {

struct Col {
    QString Name;
    QString Source;
};

// Lists the columns of V_RECH_PACS in the order of the view: 33 for the act, its register and the
// export, then 17 for each of four partner aliases and 12 for each of four parent aliases, 149 in
// total. The parameter changes the source of the two INSEE columns but not the names or their
// order, so the column list and the SELECT stay in step for the different database kinds.
std::vector<Col> pacsSearchColumns(bool access) {
    std::vector<Col> c = {
        {"REG_ID", "REG.ID_REG"},          {"REG_TYPE", "REG.TREG"},
        {"REG_ANNEE", "REG.ANNEE"},        {"REG_COM_ID", "REG.ID_COMMUNE"},
        {"REG_NUM", "REG.NUMERO"},         {"REG_FORMAT", "REG.FORMAT_ACTES"},
        {"ACT_ID", "A.ID_ACTE"},           {"ACT_TYPE_ID", "A.ID_TYPE_ACTE"},
        {"ACT_SSTYPE_ID", "A.ID_SS_TYPE_ACTE"}, {"ACT_NUM", "A.NUM_ACTE"},
        {"ACT_ACC_MODE", "A.MODE_ACCES"},  {"ACT_ACC_ANNOT", "A.ANNOT_ACCES"},
        {"ACT_EVN_DT_ID", "A.ID_DT_EVN_ART"}, {"ACT_EVN_DT_N", "A.DT_EVN_N"},
        {"ACT_EVN_DT_L", "A.DT_EVN_L"},    {"ACT_EVN_HR_ID", "A.ID_HR_EVN_ART"},
        {"ACT_EVN_HR_N", "A.HR_EVN_N"},    {"ACT_EVN_HR_L", "A.HR_EVN_L"},
        {"ACT_EVN_COM", "A.COM_EVN"},      {"ACT_EVN_DEP", "A.DEP_EVN"},
        {"ACT_EVN_COM_CD", "A.COM_EVN_INS"}, {"ACT_EVN_DEP_CD", "A.DEP_EVN_INS"},
        {"ACT_DRS_DT", "A.DT_DRESSE"},     {"ACT_DRS_HR", "A.HR_DRESSE"},
        {"ACT_STATUT", "A.STATUT"},        {"ACT_VALID_DT", "A.DT_VALIDATION"},
        {"ACT_IMAGE", "A.ACT_IMAGE"},      {"ACT_NB_IMAGES", "A.NB_IMAGES"},
        {"ACT_TYPE_REG", "A.TREG"},        {"INSEE_SEND", "A.SEND_TO_INSEE"},
        {"CODE_ORIGINE", "P.CODE_ORIGINE"},
        {"INSEE_DT", access ? "I.INSEE_DT" : "I.DTINSEE"},
        {"INSEE_HR", access ? "I.INSEE_HR" : "I.HRINSEE"}};
    // The aliases ending in _INIT are joined on the ID_PARTENAIRE1_INIT and ID_PARTENAIRE2_INIT
    // columns of EC_PACS. They get the same 17 columns as the current partners, with other sources
    // for three of them.
    const QStringList partners = {"PART1", "PART1_INIT", "PART2", "PART2_INIT"};
    for (const QString& g : partners) {
        // For PART1 and PART2, the upper-case names are read from the title columns of the act
        // itself; for the two _INIT aliases they come from the person row. So PART1_NOM1_MAJ reads
        // A.TIT1_NOM1_MAJ, while PART1_INIT_NOM1_MAJ reads PART1_INIT.NOM1_MAJ.
        const bool title = !g.endsWith(QStringLiteral("_INIT"));
        // The second value also falls to the two _INIT aliases, where it has no effect because the
        // lines below use the prefix only when title is true.
        const QString tit = g == QStringLiteral("PART1") ? QStringLiteral("A.TIT1_")
                                                         : QStringLiteral("A.TIT2_");
        const auto own = [&](const char* column) { return g + u'.' + QString::fromLatin1(column); };
        c.push_back({g + "_ID", own("ID_PERS")});
        c.push_back({g + "_NOM", own("NOM")});
        c.push_back({g + "_NOM_MAJ", own("NOM_MAJ")});
        c.push_back({g + "_NOM1", own("NOM1")});
        c.push_back({g + "_NOM1_MAJ", title ? tit + "NOM1_MAJ" : own("NOM1_MAJ")});
        c.push_back({g + "_NOM1_PHON", own("NOM1_PHON")});
        c.push_back({g + "_NOM2", own("NOM2")});
        c.push_back({g + "_NOM2_MAJ", title ? tit + "NOM2_MAJ" : own("NOM2_MAJ")});
        c.push_back({g + "_NOM2_PHON", own("NOM2_PHON")});
        c.push_back({g + "_NOM1_USG", own("NOM1_USAGE")});
        c.push_back({g + "_NOM2_USG", own("NOM2_USAGE")});
        c.push_back({g + "_PRENOMS", own("PRENOMS")});
        c.push_back({g + "_PRENOMS_MAJ", title ? tit + "PRENOMS_MAJ" : own("PRENOMS_MAJ")});
        c.push_back({g + "_PRENOMS_PHON", own("PRENOMS_PHON")});
        c.push_back({g + "_SEXE", own("SEXE")});
        c.push_back({g + "_ADR1_ID", own("ID_ADRESSE")});
        c.push_back({g + "_ADR2_ID", own("ID_ADRESSE2")});
    }
    // The parents get a shorter list than the partners, without sex, addresses or the NOM and
    // NOM_MAJ columns, and their upper-case names come from their own person row. The alias serves
    // as both the column prefix and the table prefix: PARENT1_PART2_NOM1 is PARENT1_PART2.NOM1.
    for (const QString& g : {QStringLiteral("PARENT1_PART1"), QStringLiteral("PARENT2_PART1"),
                             QStringLiteral("PARENT1_PART2"), QStringLiteral("PARENT2_PART2")})
        for (const auto& [suffix, column] : std::vector<std::pair<const char*, const char*>>{
                 {"_ID", "ID_PERS"},           {"_NOM1", "NOM1"},
                 {"_NOM1_MAJ", "NOM1_MAJ"},    {"_NOM1_PHON", "NOM1_PHON"},
                 {"_NOM2", "NOM2"},            {"_NOM2_MAJ", "NOM2_MAJ"},
                 {"_NOM2_PHON", "NOM2_PHON"},  {"_NOM1_USG", "NOM1_USAGE"},
                 {"_NOM2_USG", "NOM2_USAGE"},  {"_PRENOMS", "PRENOMS"},
                 {"_PRENOMS_MAJ", "PRENOMS_MAJ"}, {"_PRENOMS_PHON", "PRENOMS_PHON"}})
            c.push_back({g + QString::fromLatin1(suffix), g + u'.' + QString::fromLatin1(column)});
    return c;
}

// The person aliases with the civil-union column each is joined on.
const std::vector<std::pair<const char*, const char*>>& pacsPersons() {
    // The three join styles in GetPacsViewSql loop over this one list, and its aliases are the
    // prefixes used in pacsSearchColumns. A person added in one place must be added in the other,
    // or the SELECT would name an alias that no join declares.
    static const std::vector<std::pair<const char*, const char*>> persons = {
        {"PART1", "ID_PARTENAIRE1"},           {"PART2", "ID_PARTENAIRE2"},
        {"PART1_INIT", "ID_PARTENAIRE1_INIT"}, {"PART2_INIT", "ID_PARTENAIRE2_INIT"},
        {"PARENT1_PART1", "ID_PARENT1_PART1"}, {"PARENT2_PART1", "ID_PARENT2_PART1"},
        {"PARENT1_PART2", "ID_PARENT1_PART2"}, {"PARENT2_PART2", "ID_PARENT2_PART2"}};
    return persons;
}

} // namespace

// The names do not depend on the database kind, so asking for the list with false serves Access as
// well.
QStringList TMajJorvaneV4::PacsSearchViewColumns() {
    QStringList names;
    for (const Col& c : pacsSearchColumns(false))
        names << c.Name;
    return names;
}

// Writes the SELECT behind V_RECH_PACS in one of three dialects: nested joins over V_PACS for
// Access, comma joins with (+) for Oracle, and ANSI joins for the other kinds. The eight persons
// and the export row are outer-joined in all three, so a civil union with no second parent or no
// export yet still has its row.
QString TMajJorvaneV4::GetPacsViewSql(ado::TTypeBase kind) {
    const bool access = kind == ado::tbAccess;
    QStringList select;
    // CODE_ORIGINE goes without an alias because its source column already bears that name; the
    // view column is called the same either way.
    for (const Col& c : pacsSearchColumns(access))
        select << (c.Name == QStringLiteral("CODE_ORIGINE") ? c.Source
                                                            : c.Source + " as " + c.Name);
    QString sql = QStringLiteral("SELECT ") + select.join(QStringLiteral(", "));
    const auto& persons = pacsPersons();
    // Access reads the civil unions through V_PACS, which already joins act, register, type and
    // EC_PACS and filters on the register types. That view must exist before this one is created,
    // and UpdateToVersion34 sees to the order.
    if (access) {
        // Access wants each further join wrapped in parentheses, so every turn encloses what has
        // been built so far. After the first turn the text is (V_PACS LEFT JOIN EC_PERS_ACTE AS
        // PART1 ON V_PACS.ID_PARTENAIRE1 = PART1.ID_PERS), and the next turn puts that whole text
        // to the left of PART2.
        QString from = QStringLiteral("V_PACS");
        for (const auto& [alias, column] : persons)
            from = u'(' + from + QStringLiteral(" LEFT JOIN EC_PERS_ACTE AS ") + alias +
                   QStringLiteral(" ON V_PACS.") + column + QStringLiteral(" = ") + alias +
                   QStringLiteral(".ID_PERS)");
        from += QStringLiteral(" LEFT JOIN V_INSEE AS I ON V_PACS.ID_ACTE = I.ID_ACTE");
        // The base view's own columns carry no alias: its rows stand for A, P, REG and TY.
        sql.replace(QStringLiteral("REG."), QStringLiteral("V_PACS."));
        // The replacements work on the select list alone, since FROM is added afterwards. So
        // A.TIT1_NOM1_MAJ becomes V_PACS.TIT1_NOM1_MAJ. The last replacement names CODE_ORIGINE in
        // full: a bare "P." would be a wider pattern than the one column read from EC_PACS.
        sql.replace(QStringLiteral("A."), QStringLiteral("V_PACS."));
        sql.replace(QStringLiteral("P.CODE_ORIGINE"), QStringLiteral("V_PACS.CODE_ORIGINE"));
        return sql + QStringLiteral(" FROM ") + from;
    }
    if (kind == ado::tbOracle) {
        QString from = QStringLiteral("EC_ACTE A, V_INSEE I, EC_PACS P");
        QString where = QStringLiteral("A.TREG IN ('P', 'PP') AND A.ID_ACTE = P.ID_EC_ACTE AND "
                                       "A.ID_REGISTRE = REG.ID_REG AND A.ID_TYPE_ACTE = "
                                       "TY.ID_TACTE");
        // FROM and WHERE grow together, because in this style the table list and the join
        // condition stand in different clauses. The (+) on the side of the person keeps the act
        // when that person is missing; without it, a union lacking one of the eight persons would
        // drop out of the view.
        for (const auto& [alias, column] : persons) {
            from += QStringLiteral(", EC_PERS_ACTE ") + alias;
            where += QStringLiteral(" AND P.") + column + QStringLiteral(" = ") + alias +
                     QStringLiteral(".ID_PERS(+)");
        }
        from += QStringLiteral(", EC_TYPE_ACTE TY, EC_REGISTRE REG");
        where += QStringLiteral(" AND A.ID_ACTE = I.ID_ACTE(+)");
        return sql + QStringLiteral(" FROM ") + from + QStringLiteral(" WHERE ") + where;
    }
    // SQL Server and the kinds that take ANSI joins.
    QString from = QStringLiteral("((EC_ACTE A INNER JOIN EC_PACS P ON A.ID_ACTE = P.ID_EC_ACTE) "
                                  "INNER JOIN EC_REGISTRE REG ON A.ID_REGISTRE = REG.ID_REG) "
                                  "INNER JOIN EC_TYPE_ACTE TY ON A.ID_TYPE_ACTE = TY.ID_TACTE");
    // The loop closes the join built so far and hangs the next person on it, so eight opening
    // parentheses pile up at the front, each closed just before the next LEFT JOIN. The starting
    // text has its own two pairs balanced already.
    for (const auto& [alias, column] : persons)
        from = u'(' + from + QStringLiteral(") LEFT JOIN EC_PERS_ACTE ") + alias +
               QStringLiteral(" ON P.") + column + QStringLiteral(" = ") + alias +
               QStringLiteral(".ID_PERS");
    // The export view comes last, joined on the act. It yields one row per act and export entry,
    // so an act present more than once in V_INSEE would appear as often here.
    from = u'(' + from + QStringLiteral(") LEFT JOIN V_INSEE I ON A.ID_ACTE = I.ID_ACTE");
    return sql + QStringLiteral(" FROM ") + from + QStringLiteral(" WHERE A.TREG IN ('P', 'PP')");
}

// Puts the column names and the SELECT of the search view together. Both come from
// pacsSearchColumns, so their number and order agree.
TView TMajJorvaneV4::PacsSearchView(ado::TTypeBase kind) {
    TView view(QStringLiteral("V_RECH_PACS"));
    view.AddColumns(PacsSearchViewColumns());
    view.SetSelect(GetPacsViewSql(kind));
    return view;
}

// The view that the Access form of GetPacsViewSql reads instead of the tables. It holds the filter
// on register types P and PP, which is why the Access SELECT has no WHERE clause of its own.
TView TMajJorvaneV4::PacsBaseView() {
    TView view(QStringLiteral("V_PACS"));
    view.SetSelect(QStringLiteral(
        "SELECT A.*, REG.*, TY.*, P.* FROM ((EC_ACTE A INNER JOIN EC_REGISTRE REG ON REG.ID_REG = "
        "A.ID_REGISTRE) INNER JOIN EC_TYPE_ACTE TY ON TY.ID_TACTE = A.ID_TYPE_ACTE) INNER JOIN "
        "EC_PACS P ON A.ID_ACTE = P.ID_EC_ACTE WHERE A.TREG IN ('P', 'PP')"));
    return view;
}

namespace {
// Pairs each column of V_AVIS_PACS with its source, in view order. The columns beginning with
// m_epx_ take the first partner and those beginning with m_epse_ the second; the n_enf_, r_enf_
// and d_dft_ columns are constants, as a civil union has nothing to put there. A null source marks
// num_dossier, whose expression depends on the database kind and is written by
// GetPacsNoticeViewSql.
const std::vector<std::pair<const char*, const char*>>& pacsNoticeColumns() {
    static const std::vector<std::pair<const char*, const char*>> columns = {
        {"id_suivi", "s.id_suivi"},         {"id_acte", "s.id_acte"},
        {"type_reg", "act.treg"},           {"num_reg", "reg.numero"},
        {"num_acte", "act.num_acte"},       {"img_acte", "act.act_image"},
        {"dt_evn_acte", "act.dt_evn_n"},    {"id_expedit", "s.id_tiers"},
        {"nm_expedit", "EXP.nom_tiers"},    {"pn_expedit", "EXP.prenoms_tiers"},
        {"type_suivi", "s.type_suivi"},     {"type_avis", "avi.type_avis"},
        {"type_cext", "0"},                 {"etat", "s.etat"},
        {"dt_saisie", "s.dt_saisie"},       {"agt_saisie", "s.agt_saisie"},
        {"dt_envoi", "s.dt_envoi"},         {"agt_envoi", "s.agt_envoi"},
        {"dt_pret", "s.dt_pret"},           {"agt_pret", "s.agt_pret"},
        {"dt_retour", "s.dt_retour"},       {"agt_retour", "s.agt_retour"},
        {"dt_recu", "s.dt_recu"},           {"agt_recu", "s.agt_recu"},
        {"id_dest", "s.id_destinataire"},   {"nm_dest", "dst.nom_tiers"},
        {"pn_dest", "dst.prenoms_tiers"},   {"id_type_acte", "act.id_type_acte"},
        {"id_sstype_acte", "act.id_ss_type_acte"}, {"id_commune", "reg.id_commune"},
        {"num_dossier", nullptr},           {"n_enf_nom", "''"},
        {"n_enf_pren", "''"},               {"r_enf_nom", "''"},
        {"r_enf_pren", "''"},               {"m_epx_nom", "act.tit1_nom1_maj"},
        {"m_epx_pren", "part1.prenoms"},    {"m_epse_nom", "act.tit2_nom1_maj"},
        {"m_epse_pren", "part2.prenoms"},   {"d_dft_nom", "''"},
        {"d_dft_pren", "''"}};
    return columns;
}
} // namespace

// Writes the SELECT of the notice view. Follow-up, notice, act, register, civil union and both
// partners are inner-joined, so a follow-up that lacks one of these has no row; sender and
// recipient are outer-joined and may be missing.
QString TMajJorvaneV4::GetPacsNoticeViewSql(ado::TTypeBase kind) {
    // Text is joined with + on Access and SQL Server and with || elsewhere. The operator is needed
    // for num_dossier alone, which reads for example "2017 / 15" for register number 2017 and act
    // number 15.
    const QString op = kind == ado::tbAccess || kind == ado::tbSQLServer ? QStringLiteral("+")
                                                                         : QStringLiteral("||");
    QStringList select;
    for (const auto& [name, source] : pacsNoticeColumns())
        select << (source ? QString::fromLatin1(source)
                          : QStringLiteral("reg.numero ") + op + QStringLiteral(" '/' ") + op +
                                QStringLiteral(" act.num_acte")) +
                      QStringLiteral(" as ") + QString::fromLatin1(name);
    const QString sql = QStringLiteral("SELECT ") + select.join(QStringLiteral(", "));
    // Oracle gets comma joins with the conditions in WHERE; the (+) marks keep the rows without
    // sender or recipient, as the two LEFT JOINs do in the ANSI text below. A change to one of the
    // two texts must be made in the other.
    if (kind == ado::tbOracle)
        return sql + QStringLiteral(
                         " FROM EC_SUIVI_ACTE S, EC_AVIS AVI, EC_ACTE ACT, EC_REGISTRE REG, "
                         "EC_PACS PACS, EC_PERS_ACTE PART1, EC_PERS_ACTE PART2, EC_TIERS_ACTE "
                         "EXP, EC_TIERS_ACTE DST WHERE s.id_suivi = avi.id_ec_suivi_acte AND "
                         "s.id_acte = act.id_acte AND act.id_registre = reg.id_reg AND "
                         "act.id_acte = pacs.id_ec_acte AND pacs.id_partenaire1 = part1.id_pers "
                         "AND pacs.id_partenaire2 = part2.id_pers AND s.id_tiers = "
                         "EXP.id_tiers(+) AND s.id_destinataire = dst.id_tiers(+)");
    // The joins are nested in parentheses because Access requires it, and the other kinds that
    // come here accept it. Seven opening parentheses are closed one by one before each join that
    // follows the first.
    return sql + QStringLiteral(
                     " FROM (((((((EC_SUIVI_ACTE AS S INNER JOIN EC_AVIS AS AVI ON s.id_suivi = "
                     "avi.id_ec_suivi_acte) INNER JOIN EC_ACTE AS ACT ON s.id_acte = "
                     "act.id_acte) INNER JOIN EC_REGISTRE AS REG ON act.id_registre = "
                     "reg.id_reg) INNER JOIN EC_PACS AS PACS ON act.id_acte = pacs.id_ec_acte) "
                     "INNER JOIN EC_PERS_ACTE AS PART1 ON pacs.id_partenaire1 = part1.id_pers) "
                     "INNER JOIN EC_PERS_ACTE AS PART2 ON pacs.id_partenaire2 = part2.id_pers) "
                     "LEFT JOIN EC_TIERS_ACTE AS EXP ON s.id_tiers = EXP.id_tiers) LEFT JOIN "
                     "EC_TIERS_ACTE AS DST ON s.id_destinataire = dst.id_tiers");
}

// Names and SELECT come from the same list, so a column added to pacsNoticeColumns reaches both.
TView TMajJorvaneV4::PacsNoticeView(ado::TTypeBase kind) {
    TView view(QStringLiteral("V_AVIS_PACS"));
    QStringList names;
    for (const auto& [name, source] : pacsNoticeColumns())
        names << QString::fromLatin1(name);
    view.AddColumns(names);
    view.SetSelect(GetPacsNoticeViewSql(kind));
    return view;
}

// Takes the export view from InseeView and replaces its SELECT by a union over eight tables, with
// INS_PACS as the new one. INS_PACS must already exist when the view is created, so this is called
// after the block that creates that table.
TView TMajJorvaneV4::InseeView34(ado::TTypeBase kind) {
    TView view = InseeView(kind, true);
    // On Access the two export columns are renamed to INSEE_DT and INSEE_HR; elsewhere they keep
    // the names DTINSEE and HRINSEE. The access switch in pacsSearchColumns reads exactly these
    // names, so both places must change together.
    const QString part = kind == ado::tbAccess
                             ? QStringLiteral("SELECT CLE,DTINSEE as INSEE_DT,HRINSEE as "
                                              "INSEE_HR,ID_ACTE FROM ")
                             : QStringLiteral("SELECT CLE,DTINSEE,HRINSEE,ID_ACTE FROM ");
    QStringList parts;
    for (const char* t : {"INS_DE", "INS_MA1", "INS_NA", "INS_PVD", "INS_RE", "INS_TR", "INS_SV"})
        parts << part + QString::fromLatin1(t);
    // INS_PACS has both an act and a mention column, and the rows tied to a mention are left out
    // here. UNION, unlike UNION ALL, also merges rows that are equal in the four columns.
    parts << part + QStringLiteral("INS_PACS WHERE ID_MENTION IS NULL");
    view.SetSelect(parts.join(QStringLiteral(" UNION ")) + u' ');
    return view;
}

// ---- foreign-key indexes ----

QString TMajJorvaneV4::ForeignKeyIndexCatalogSql(ado::TTypeBase kind) {
    // The Oracle query works on text: it lists the columns of each foreign key and those of each
    // index, in position order, and compares the two lists within the same table. Both lists come
    // from the same lambda, so that separator and order agree; a different separator in one of
    // them would make the comparison fail for keys of more than one column.
    if (kind == ado::tbOracle) {
        // Gives the SQL that folds the rows of one constraint or index into a single text of
        // column names. Each position has its own MAX(DECODE(...)), which is null when the
        // position is absent, and Oracle joins a null as nothing. A key on two columns A1 and B1
        // thus gives "A1, B1".
        const auto list = [](const char* alias, const char* order) {
            QStringList parts;
            // The separator is part of each term but the first. For i = 2 and alias CC the term is
            // MAX(DECODE(CC.POSITION, 2, ', ' || SUBSTR(CC.COLUMN_NAME, 1, 30), NULL)). Aliases
            // are put in first, then the position, then the separator, in the order of the
            // placeholders.
            for (int i = 1; i <= 16; ++i)
                parts << QStringLiteral("MAX(DECODE(%1.%2, %3, %4SUBSTR(%1.COLUMN_NAME, 1, 30), "
                                        "NULL))")
                             .arg(QString::fromLatin1(alias), QString::fromLatin1(order))
                             .arg(i)
                             .arg(i == 1 ? QString() : QStringLiteral("', ' || "));
            return parts.join(QStringLiteral(" || "));
        };
        return QStringLiteral(
                   "SELECT SUBSTR(CONS.CONSTRAINT_NAME, 1, 30) AS constraintname, "
                   "SUBSTR(CONS.TABLE_NAME, 1, 30) AS tablename, CONS.COLS AS columnname FROM "
                   "(SELECT C.CONSTRAINT_NAME, C.TABLE_NAME, ") +
               list("CC", "POSITION") +
               QStringLiteral(
                   " AS COLS FROM USER_CONSTRAINTS C, USER_CONS_COLUMNS CC WHERE "
                   "C.CONSTRAINT_NAME = CC.CONSTRAINT_NAME AND C.TABLE_NAME = CC.TABLE_NAME AND "
                   "C.CONSTRAINT_TYPE = 'R' GROUP BY C.CONSTRAINT_NAME, C.TABLE_NAME) CONS "
                   "WHERE NOT EXISTS (SELECT 1 FROM (SELECT IC.TABLE_NAME, IC.INDEX_NAME, ") +
               list("IC", "COLUMN_POSITION") +
               QStringLiteral(" AS COLS FROM USER_IND_COLUMNS IC GROUP BY IC.TABLE_NAME, "
                              "IC.INDEX_NAME) IDX WHERE IDX.TABLE_NAME = CONS.TABLE_NAME AND "
                              "IDX.COLS LIKE CONS.COLS || '%')");
    }
    // Here the query works on pairs of table and column: those used by a foreign key, less those
    // that stand first in some index. A column further back in an index does not count, since such
    // an index does not help a search on that column alone. A key on two columns gives up to two
    // rows and so up to two indexes. The constraint name is left blank because ForeignKeyIndexName
    // does not use it for this kind.
    if (kind == ado::tbSQLServer)
        return QStringLiteral(
            "SELECT '' AS constraintname, T.tablename, T.columnname FROM (SELECT DISTINCT "
            "O.name AS tablename, C.name AS columnname FROM sys.foreign_key_columns FKC INNER "
            "JOIN sys.objects O ON O.object_id = FKC.parent_object_id INNER JOIN sys.columns C "
            "ON C.object_id = FKC.parent_object_id AND C.column_id = FKC.parent_column_id "
            "EXCEPT SELECT O.name, C.name FROM sys.index_columns IC INNER JOIN sys.objects O ON "
            "O.object_id = IC.object_id INNER JOIN sys.columns C ON C.object_id = IC.object_id "
            "AND C.column_id = IC.column_id WHERE IC.index_column_id = 1) T");
    // For the remaining kinds there is no catalogue query. AddMissingForeignKeyIndexes takes the
    // empty text as the sign that there is nothing to do.
    return {};
}

// Derives an index name from what the catalogue query returned: from the constraint on Oracle,
// from table and column elsewhere. The parameters are copied first, as replace and remove change
// the string they are called on.
QString TMajJorvaneV4::ForeignKeyIndexName(ado::TTypeBase kind, const QString& constraint,
                                           const QString& table, const QString& column) {
    // FK_PACS_PARTENAIRE1 gives IDX_PACS_PARTENAIRE1, the same pattern as the names written out in
    // UpdateToVersion34. A constraint whose name does not contain FK_ lends its name to the index
    // unchanged.
    if (kind == ado::tbOracle)
        return QString(constraint).replace(QStringLiteral("FK_"), QStringLiteral("IDX_"));
    // The prefix EC_ is taken out wherever it occurs: table EC_PACS with column ID_EC_ACTE gives
    // IDX_PACSID_ACTE. No separator stands between table and column.
    return QStringLiteral("IDX_") + QString(table).remove(QStringLiteral("EC_")) +
           QString(column).remove(QStringLiteral("EC_"));
}

// Reads the foreign keys that lack an index and creates one for each, then adds a fixed index on
// QNT_STATUT. UpdateToVersion34 calls it before the civil-union tables exist, so it deals with the
// tables of earlier steps; the new tables get their indexes by name in their own blocks.
quint8 TMajJorvaneV4::AddMissingForeignKeyIndexes() {
    const int row =
        AddStatusRow(QStringLiteral(" Ajout des indexes manquants sur les champs clés étrangères"));
    SetRowProgress(row, 0);
    trace(QStringLiteral("Indexes sur FK"));
    quint8 result = 0;
    const ado::TTypeBase kind = Kind();
    const QString sql = ForeignKeyIndexCatalogSql(kind);
    // A kind without a catalogue query ends here with result 0, so the fixed index at the end is
    // not created for it either.
    if (sql.isEmpty()) {
        SetRowResult(row, 0);
        return 0;
    }
    std::vector<std::tuple<QString, QString, QString>> candidates;
    {
        // The rows are copied out and the query object ends with this block before the first index
        // is created. That keeps the creation of indexes, which changes the very catalogue being
        // read, apart from the open result set. If the read fails, the list stays empty and the
        // method goes on with the fixed index.
        TRequete q(RunConnexion());
        q.SetSqlRaw(sql);
        if (q.ExecuteShowErrors(false))
            for (; !q.Query->eof(); q.Query->next())
                candidates.emplace_back(q.Query->field(0).asString(), q.Query->field(1).asString(),
                                        q.Query->field(2).asString());
    }
    // On Oracle the third value can be a list such as "A1, B1", which is passed on as the column
    // list of one index; on SQL Server it is a single column.
    for (const auto& [constraint, table, columns] : candidates)
        Combine(result, CreateIndex(ForeignKeyIndexName(kind, constraint, table, columns), table,
                                    columns));
    Combine(result, CreateIndex(QStringLiteral("IDX_QNT_STATUT_REC_QNTST"),
                                QStringLiteral("QNT_STATUT"), QStringLiteral("IDREC_QNTST")));
    SetRowResult(row, result);
    return result;
}

// ---- civil-union act types, labels, registers ----

quint8 TMajJorvaneV4::AddPacsActTypes() {
    // Adds the act types P1, P2, P9, PP1, MP_1, PACS_PV_VOL and PP2, and the sub-types of P1, P9
    // and MP_1. Types are sent before the sub-types that hang from them. The officers and
    // documents of later blocks refer to these codes, so this comes before them.
    const int row = AddStatusRow(QStringLiteral(" Nouveaux types d'actes pour le PACS "));
    SetRowProgress(row, 0);
    trace(QStringLiteral("Types d'actes pour le PACS"));
    quint8 result = 0;
    // A register type without act type reads no maximum: the new one comes first.
    int dfOrder = 1;
    {
        TRequete q(RunConnexion());
        q.SetSql(QStringLiteral(
            "select max(NUM_ORD) as num_ordre from EC_TYPE_ACTE where TREG = 'DF'"));
        // MAX over no rows still returns one row, holding null, which is why the null test is
        // needed besides the end-of-data test. A highest order of 4 gives 5 for the new type; null
        // or a failed read leaves 1.
        if (q.ExecuteShowErrors(false) && !q.Query->eof() && !q.Query->field(0).isNull())
            dfOrder = q.Query->field(0).asInteger() + 1;
    }
    std::vector<jorvane::TActTypeChange> types;
    // Takes the order before the template, whereas the structure wants the template before the
    // order. Both are variants, so the compiler would not notice if they were swapped here.
    const auto actType = [&](const char* code, const char* label, const char* treg,
                             const QVariant& order, const QVariant& templ) {
        types.push_back({QString::fromLatin1(code), L(label), QString::fromLatin1(treg), templ,
                         order, QVariant(), QVariant()});
    };
    // The act types given so far, as one list.
    const auto sendTypes = [&] {
        // Sends the collected types and empties the list. Without the clear, the second call would
        // send the first six types again along with PP2.
        Combine(result, jorvane::ChangeActTypes(*this, types));
        types.clear();
    };
    actType("P1", "PACS", "P", 1, QVariant());
    actType("P2", "PACS - Décision d'irrecevabilité", "P", 3, QVariant());
    actType("P9", "PACS provenant d'un T.G.I.", "P", 2, QVariant());
    actType("PP1", "Projet de PACS", "PP", 1, QVariant());
    actType("MP_1", "Modification/Dissolution d'un PACS", "MP", 1, QVariant());
    // The order comes from the query above, so the new type falls behind the existing types of
    // register type DF. It is the one type here that names a template file.
    actType("PACS_PV_VOL", "PACS - PV volonté partenaire durablement empêché", "DF", dfOrder,
            QStringLiteral("[default_directory]PACSPVVolonte.xml"));
    sendTypes();
    // The sub-types of P1 and P9 carry the same three labels but different codes, because a code
    // such as P9_ACTIF is what documents are linked to in AddPacsDocuments.
    std::vector<jorvane::TSubTypeAdd> pacs;
    for (const auto& [type, code, label, order] :
         std::vector<std::tuple<const char*, const char*, const char*, int>>{
             {"P1", "P1_ACTIF", "PACS actif", 1},
             {"P1", "P1_DISSOUS", "PACS dissous", 2},
             {"P1", "P1_ANNULE", "PACS annulé", 3},
             {"P9", "P9_ACTIF", "PACS actif", 1},
             {"P9", "P9_DISSOUS", "PACS dissous", 2},
             {"P9", "P9_ANNULE", "PACS annulé", 3},
             {"MP_1", "MP_MD_MODIF", "Modification de PACS", 1},
             {"MP_1", "MP_MD_DISSOL", "Dissolution de PACS", 2}}) {
        jorvane::TSubType s;
        s.Label = L(label);
        s.Order = order;
        pacs.push_back({QString::fromLatin1(type), QString::fromLatin1(code), s});
    }
    Combine(result, jorvane::AddActSubTypes(*this, pacs));
    // Sent on its own after the sub-types. It shares the list and the sending lambda with the
    // first batch, which is empty again at this point.
    actType("PP2", "Projet de PACS non pris en charge", "PP", 2, QVariant());
    sendTypes();
    trace(QStringLiteral("Types d'actes pour le PACS - Mise à jour terminée"));
    SetRowProgress(row, 100);
    SetRowResult(row, result);
    return result;
}

// Adds three label families for the civil unions and three more labels to the family TRIBUNAL. The
// outcome of each call is folded into one result, and a call that goes wrong does not keep the
// next one from being made.
quint8 TMajJorvaneV4::AddPacsLabels() {
    quint8 result = 0;
    struct Label {
        // The code identifies the label within its family and may recur in another one: MAR stands
        // in both MOTIF_IRRECEVABILITE and MOTIF_DISSOLUTION with its own text.
        const char* Code;
        int Order;
        int System;
        const char* Text;
        // Null when the label has no second text; it is then passed on as a null string.
        const char* Complement;
    };
    // Adds one family with its labels. The family is sent before the labels, which refer to it by
    // its code.
    const auto family = [&](const char* code, const char* title, const std::vector<Label>& labels) {
        // Without a title, no family is added and the labels go to one that is taken to exist
        // already. TRIBUNAL below uses this.
        if (title)
            Combine(result, jorvane::AddLabelFamily(*this, QString::fromLatin1(code), L(title), 0,
                                                    true, false));
        std::vector<jorvane::TLabel> added;
        for (const Label& l : labels)
            added.push_back({QString::fromLatin1(code), QString::fromLatin1(l.Code), L(l.Text),
                             l.Complement ? L(l.Complement) : QString(), l.Order, QString(), 0,
                             l.System, false, 0});
        Combine(result, jorvane::AddLabels(*this, added));
    };
    family("MOTIF_IRRECEVABILITE", "Motif d'irrecevabilité d'un PACS",
           {{"MAJ", 1, 0, "Majorité",
             "l'un ou les deux partenaires ne sont pas majeurs (même émancipés)"},
            {"PAR_ASC_DESC", 2, 0, "Liens de parenté", "ascendant et descendant en ligne directe"},
            {"PAR_ALLIES", 3, 0, "Liens de parenté", "alliés en ligne directe"},
            {"PAR_COLLAT", 4, 0, "Liens de parenté", "collatéraux jusqu'au troisième degré"},
            {"MAR", 5, 0, "Mariage",
             "l'un des partenaires au moins est engagé dans les liens d’un mariage"},
            {"PACS", 6, 0, "Pacte civil de solidarité",
             "l'un des partenaires au moins est déjà lié par un pacte civil de solidarité"},
            {"PROTEC", 7, 0, "Mesure de protection",
             "l'un ou les deux partenaires font l'objet d'une mesure de protection et les "
             "conditions d'enregistrement du PACS n'ont pas été respectées"},
            {"PJ", 8, 0, "Absence de production des pièces justificatives nécessaires (à préciser)",
             nullptr},
            {"INCOMP", 9, 0, "Incompétence territoriale de l'officier de l'état civil", nullptr}});
    family("MOTIF_DISSOLUTION", "Motif de dissolution d'un PACS",
           {{"COMM", 1, 0, "Commun accord des partenaires", nullptr},
            {"UNI", 2, 0, "Demande unilatérale", nullptr},
            {"MAR", 3, 0, "Mariage", nullptr},
            {"DEC", 4, 0, "Décès", nullptr},
            {"TUT_COMM", 5, 0, "Tuteur (commun accord)", nullptr},
            {"TUT_UNI", 6, 0, "Tuteur (demande unilatérale)", nullptr}});
    family("TYPE_PIECES_JUSTIF_PACS", "Types de pièces justificatives pour le PACS",
           {{"CVP", 1, 1, "Convention de PACS et déclaration conjointe de conclusion d'un PACS",
             nullptr},
            {"ACTN", 2, 1, "Acte de naissance (copie intégrale ou extrait avec filiation)", nullptr},
            {"PI", 3, 0, "Pièce d'identité en cours de validité", nullptr},
            {"ANP", 4, 1, "Attestation sur l'honneur de l'absence de lien de parenté ou d'alliance",
             nullptr},
            {"AAC", 5, 1, "Attestation sur l'honneur indiquant l'adresse commune des partenaires",
             nullptr},
            {"LFMD", 6, 1,
             "Livret de famille correspondant à l'ancienne ou aux anciennes union(s) portant "
             "mention du divorce",
             nullptr},
            {"LFMV", 7, 1,
             "Livret de famille correspondant à l'ancienne union portant mention du décès", nullptr},
            {"CINTND", 8, 1,
             "Copie intégrale de l'acte de naissance de l'ex-époux avec mention du décès", nullptr},
            {"CINTD", 9, 1, "Copie intégrale de l'acte de décès de l'ex-époux", nullptr},
            {"CTM", 10, 1, "Certifiact de coutume", nullptr},
            {"CNP", 11, 1, "Certificat de non PACS", nullptr},
            {"NINSCR", 12, 1, "Attestation de non-inscription au répertoire civil", nullptr}});
    // The orders start at 3, leaving 1 and 2 to labels that are not added here. The texts are
    // those of kClerks, so the choice in the mention templates and the list on offer read the
    // same.
    family("TRIBUNAL", nullptr,
           {{"GREF1", 3, 1, "le greffier en chef", nullptr},
            {"GREF2", 4, 1, "le directeur des services de greffe", nullptr},
            {"GREF3", 5, 1, "le greffier chef de greffe", nullptr}});
    return result;
}

// Gives each commune that has a 2017 register of type M or U one register of type P and one of
// type PP for that year. The writes share one transaction: a failure, marked by 2, stops the loop
// and undoes the registers added so far, so that no commune is left with half of its pair.
quint8 TMajJorvaneV4::AddPacsRegisters2017() {
    const int row = AddStatusRow(QStringLiteral(" Ajout des registres PACS pour 2017"));
    quint8 result = 0;
    // Register and commune numbers are read out first, so that the query is closed before the
    // transaction starts and the registers are written.
    std::vector<std::pair<QString, QString>> pairs;
    {
        TRequete q(RunConnexion());
        // The loop below depends on this order. Rows of one commune must be neighbours for the
        // repeat test to work, and as M sorts before U, a commune with both types is represented
        // by its M register.
        q.SetSql(QStringLiteral("SELECT ID_REG, ID_COMMUNE FROM EC_REGISTRE WHERE TREG IN ('M', "
                                "'U') AND ANNEE = '2017' ORDER BY ID_COMMUNE, TREG"));
        if (!q.ExecuteShowErrors(false))
            result = 2;
        else
            for (; !q.Query->eof(); q.Query->next())
                pairs.emplace_back(q.Query->field(0).asString(), q.Query->field(1).asString());
    }
    // Opened even when the read has failed, so both ways out below can end it: Rollback for result
    // 2, Commit for the rest.
    jorvanev4::TTransaction tx(RunConnexion());
    if (result != 2) {
        QString last;
        bool any = false;
        for (const auto& [reg, commune] : pairs) {
            // Keeps the first register of each commune. With registers 12 and 15 for commune 75
            // and 20 for commune 78, registers 12 and 20 are used. The flag covers the first row,
            // where there is no previous commune yet; without it, a blank commune in that row
            // would look like a repeat.
            if (any && commune == last)
                continue;
            any = true;
            last = commune;
            jorvane::TRegister src;
            jorvane::GetRegisterInfo(RunConnexion(), reg.toInt(), src);
            // GetRegisterInfo reports its outcome through the register type: ERROR is a failure
            // and ends the loop, while NOTFOUND passes over the commune without counting as an
            // error.
            if (src.Treg == QStringLiteral("ERROR")) {
                result = 2;
                break;
            }
            if (src.Treg == QStringLiteral("NOTFOUND"))
                continue;
            // The new register takes commune, numbering type and INSEE section from the source
            // register. Its own numbering starts at 1, it opens on the first day of 2017, and year
            // and number are both "2017".
            jorvane::TRegister p;
            p.IdCommune = src.IdCommune;
            p.Treg = QStringLiteral("P");
            p.DtCreation = today();
            p.Annee = p.Numero = QStringLiteral("2017");
            p.TypeNum = src.TypeNum;
            p.NumSuivant = QStringLiteral("1");
            p.FormatActes = 1;
            p.RegCommun = 0;
            p.DtOuvertPv = QStringLiteral("20170101");
            p.NomSectionInsee = src.NomSectionInsee;
            p.IdentifiantInsee = src.IdentifiantInsee;
            int id = 0;
            result = jorvane::AddRegister(*this, p, id);
            if (result == 2)
                break;
            // The project register starts as a copy of the P register, so it shares commune,
            // numbering and year. It opens on the day of the update and gives up the INSEE section
            // and identifier.
            jorvane::TRegister pp = p;
            pp.Treg = QStringLiteral("PP");
            pp.DtCreation = today();
            pp.DtOuvertPv = today();
            pp.NomSectionInsee.clear();
            pp.IdentifiantInsee.clear();
            result = jorvane::AddRegister(*this, pp, id);
            if (result == 2)
                break;
        }
    }
    // When the read itself failed nothing was written and the rollback has nothing to undo; the
    // status row shows the same error details in both cases.
    if (result == 2) {
        tx.Rollback();
        AddRowDetail(row, QStringLiteral("Erreur lors de l'exécution de la requête."));
        AddRowDetail(row, QStringLiteral("Consulter le fichier ") + ErrorFile() +
                              QStringLiteral(" pour plus d'information"));
    } else {
        tx.Commit();
    }
    SetRowResult(row, result);
    return result;
}

// ---- name concordance ----

namespace {

// What the lists below say about a document before it becomes an edition. Most entries are written
// as a plain brace list, so the order of the members matters: a member inserted in the middle
// would shift the values of those lists without a compile error, as many of them are variants and
// take any number.
struct Doc {
    QString Code;
    QString Name;
    QString Eta; // the whole report path
    // A default-constructed variant means that no value is given, which is not the same as 0; the
    // lists below use both.
    QVariant System, UseCourrier, TadrCourrier, UseSuivi, NxtNumSuivi, Statut, UseLogo;
    // Comes last with a default, so the brace lists can leave it out. pacsDocuments sets it to 2
    // for some letters and receipts.
    int Nbr = 1;
};

// Hands six values to DocumentEdition and sets the other five afterwards. The arguments follow the
// order of DocumentEdition, not the order of Doc.
jorvane::TEdition editionOf(const Doc& d) {
    jorvane::TEdition e =
        jorvane::DocumentEdition(d.Code, d.Name, d.Eta, d.UseLogo, d.Statut, d.System);
    e.Nbr = d.Nbr;
    e.UseSuivi = d.UseSuivi;
    e.NxtNumSuivi = d.NxtNumSuivi;
    e.TadrCourrier = d.TadrCourrier;
    e.UseCourrier = d.UseCourrier;
    return e;
}

// The folder token and the backslash are plain text in the path; nothing is resolved here. For
// "N10_CREATE" the result is [default_directory]_create\N10_CREATE.eta, while exploitPath gives
// the same shape under _exploit.
QString createPath(const QString& file) {
    return QStringLiteral("[default_directory]_create\\") + file + QStringLiteral(".eta");
}
QString exploitPath(const QString& file) {
    return QStringLiteral("[default_directory]_exploit\\") + file + QStringLiteral(".eta");
}

// The creation documents (system, no mail, no follow-up).
Doc creationDoc(const QString& code, const QString& name, const QString& file) {
    // The last seven values fill System, UseCourrier, TadrCourrier, UseSuivi, NxtNumSuivi, Statut
    // and UseLogo in that order. Mail and follow-up are refused with 2 and not with 0.
    return {code, name, createPath(file), 1, 2, 0, 2, 0, 0, 2};
}

} // namespace

// Adds the act types PN3 and N10, their sub-types by age, the mentions on birth, marriage and
// recognition acts, and the creation documents of most of these mentions. The order of the calls
// follows the references: type, then sub-type, then document. AddNameConcordanceDocumentBlock
// later links documents to the codes made here, so it has to run after this method.
quint8 TMajJorvaneV4::AddNameConcordanceMentions() {
    const int row = AddStatusRow(
        QStringLiteral(" Nouveaux types d'actes pour la mise en concordance du nom étranger "));
    SetRowProgress(row, 0);
    trace(QStringLiteral("Types d'actes pour la mise en concordance du nom étranger"));
    quint8 result = 0;
    Combine(
        result,
        jorvane::ChangeActTypes(
            *this, {{QStringLiteral("PN3"), L("Demande de mise en concordance du nom étranger"),
                     QStringLiteral("PN"), QVariant(), 3},
                    {QStringLiteral("N10"), L("Mise en concordance du nom étranger (art. 61-3-1)"),
                     QStringLiteral("N"), QVariant(), 7}}));
    // Two types times four ages make eight sub-types. The code is type plus suffix, such as
    // PN3_MAJ_TUT or N10_MIN_PLUS_TR, and the document links spell these codes out again, so a
    // changed suffix must be changed there too.
    std::vector<jorvane::TSubTypeAdd> ages;
    for (const char* type : {"PN3", "N10"})
        for (const auto& [suffix, label] : std::vector<std::pair<const char*, const char*>>{
                 {"_MAJ", "Majeur"},
                 {"_MAJ_TUT", "Majeur sous tutelle"},
                 {"_MIN_MOINS_TR", "Mineur moins de treize ans"},
                 {"_MIN_PLUS_TR", "Mineur plus de treize ans"}}) {
            jorvane::TSubType s;
            s.Label = L(label);
            ages.push_back({QString::fromLatin1(type),
                            QString::fromLatin1(type) + QString::fromLatin1(suffix), s});
        }
    Combine(result, jorvane::AddActSubTypes(*this, ages));
    // N10 has just been given order 7 in register type N, so N8 and N7 are moved to 8 and 9 to
    // stand behind it.
    Combine(result,
            jorvane::ChangeActTypes(
                *this, {jorvane::ActTypeOrder(QStringLiteral("N8"), QStringLiteral("N"), 8),
                        jorvane::ActTypeOrder(QStringLiteral("N7"), QStringLiteral("N"), 9)}));
    // Fills one mention sub-type, fetching its template by the same code. A code unknown to
    // NameConcordanceTemplate would give a mention with a null template, so a new mention needs an
    // entry there first.
    const auto mention = [&](const char* type, const char* code, const char* label, int order) {
        jorvane::TSubType s;
        s.Label = L(label);
        s.Template = NameConcordanceTemplate(QString::fromLatin1(code));
        s.Order = order;
        s.Auto = 1;
        s.Igec = QStringLiteral("");
        s.Insee = 0;
        const QString c = QString::fromLatin1(code);
        // The value is set for the two mentions in which the person concerned changes name on a
        // birth or marriage act. For the mentions about a parent, a partner or a first name, it
        // stays unset.
        s.Pfecd = c == QStringLiteral("MN_NP_NM") || c == QStringLiteral("MM_NP_NM")
                      ? QVariant(QStringLiteral("406"))
                      : QVariant();
        return jorvane::TSubTypeAdd{QString::fromLatin1(type), c, s};
    };
    const auto mentions = [&](const std::vector<jorvane::TSubTypeAdd>& adds) {
        Combine(result, jorvane::AddActSubTypes(*this, adds));
    };
    // Each document is sent by itself as soon as it is named, with the settings of creationDoc.
    // Code and file are separate arguments because they differ for most calls below:
    // MN_NP_NM_PAR_MAJ uses the file MN_NP_NM_PAR_MAJ_CREATE.
    const auto doc = [&](const char* code, const char* name, const char* file) {
        Combine(result, jorvane::AddEditionToAllSites(
                            *this, editionOf(creationDoc(QString::fromLatin1(code), L(name),
                                                         QString::fromLatin1(file)))));
    };
    const char* birth = "Mention de naissance - Changement de nom (concordance nom étranger) - "
                        "Création";
    const char* recognition = "Mention de reconnaissance - Changement de nom (concordance nom "
                              "étranger) - Création";
    const char* renamed = "Changement de nom (concordance nom étranger)";
    mentions({mention("MN_5", "MN_NP_NM", renamed, 10),
              mention("MN_5", "MN_NP_NM_PAR_MAJ",
                      "Changement de nom (concordance nom étranger) d'un parent", 11),
              mention("MN_5", "MN_NP_NM_PAR_MIN",
                      "Changement de nom (concordance nom étranger) du parent et de l'enfant", 12),
              mention("MN_5", "MN_NP_NM_CONJPART",
                      "Changement de nom (concordance nom étranger) du conjoint ou partenaire", 13),
              mention("MM_3", "MM_NP_NM", renamed, 4)});
    // MR_3 is created here because the five mentions that follow hang from it. MN_5 and MM_3 are
    // used above without being added in this step.
    Combine(result, jorvane::AddActType(*this, QStringLiteral("MR_3"), L("Nom et prénoms"),
                                        QStringLiteral("MR"), QVariant(), 3, QVariant(),
                                        QVariant()));
    mentions({mention("MR_3", "MR_NP_PRN", "Changement de prénom", 1)});
    doc("MR_NP_PRN_CREATE", "Mention de reconnaissance - Changement de prénoms - Création",
        "MR_NP_PRN_CREATE");
    mentions({mention("MR_3", "MR_NP_PRN_PAR", "Changement de prénom d'un parent", 2)});
    doc("MR_NP_PRN_PAR_CREATE", "Mention de reconnaissance - Changement de prénoms - Création",
        "MR_NP_PRN_PAR_CREATE");
    mentions({mention("MR_3", "MR_NP_NM", renamed, 3),
              mention("MR_3", "MR_NP_NM_PAR_MIN",
                      "Changement de nom (concordance nom étranger) du parent et de l'enfant", 4),
              mention("MR_3", "MR_NP_NM_PAR_MAJ",
                      "Changement de nom (concordance nom étranger) d'un parent", 5)});
    // These codes lack the ending _CREATE that nameConcordanceDocuments uses, so for
    // MN_NP_NM_PAR_MIN and its like two documents come to exist under two codes that point to one
    // report file.
    doc("MN_NP_DEC_NM", birth, "MN_NP_DEC_NM_CREATE");
    doc("MN_NP_NM_PAR_MAJ", birth, "MN_NP_NM_PAR_MAJ_CREATE");
    doc("MN_NP_NM_PAR_MIN", birth, "MN_NP_NM_PAR_MIN_CREATE");
    doc("MN_NP_NM_CONJPART", birth, "MN_NP_NM_CONJPART_CREATE");
    doc("MM_NP_NM", "Mention de mariage - Changement de nom (concordance nom étranger) - Création",
        "MM_NP_NM_CREATE");
    doc("MR_NP_NM", recognition, "MR_NP_NM_CREATE");
    doc("MR_NP_NM_PAR_MIN", recognition, "MR_NP_NM_PAR_MIN_CREATE");
    doc("MR_NP_NM_PAR_MAJ", recognition, "MR_NP_NM_PAR_MAJ_CREATE");
    trace(QStringLiteral(
        "Types d'actes pour la mise en concordance du nom étranger - Mise à jour terminée"));
    SetRowProgress(row, 100);
    SetRowResult(row, result);
    return result;
}

// Adds the family of supporting documents for the change of name and its thirteen labels. The
// family goes first because the labels name it as their own.
quint8 TMajJorvaneV4::AddNameConcordanceDocuments() {
    quint8 result = 0;
    const QString family = QStringLiteral("TYPE_PIECES_JUSTIF_CHGT_NOM");
    Combine(result, jorvane::AddLabelFamily(
                        *this, family,
                        L("Types de pièces justificatives (mise en concordance nom étr)"), 0,
                        true, false));
    // The labels are numbered by their place in the list, from 1 for CNI to 13 for AUTRE. A new
    // entry in the middle moves up the numbers of the ones after it.
    int order = 1;
    std::vector<jorvane::TLabel> added;
    for (const auto& [code, label] : std::vector<std::pair<const char*, const char*>>{
             {"CNI", "C.N.I."},
             {"ACT_NAIS_ETR", "Copie intégrale de l'acte de naissance étranger"},
             {"CERTIF_COUT", "Certificat de coutume"},
             {"ACT_MAR", "Copie intégrale de l'acte de mariage"},
             {"ACT_NAIS_CJT", "Copie intégrale de l'acte de naissance du conjoint"},
             {"ACT_NAIS_PART", "Copie intégrale de l'acte de naissance du partenaire"},
             {"ACT_NAIS_ENFT", "Copie intégrale de l'acte de naissance d'un enfant"},
             {"ACT_MAR_ENFT", "Copie intégrale de l'acte de mariage d'un enfant"},
             {"ACT_RECO_ENFT", "Copie intégrale de l'acte de reconnaissance d'un enfant"},
             {"CONSENT_MIN_PLUS_TR",
              "Consentement du ou des enfants de treize ans et plus à son/leur changement de nom"},
             {"PR_RPST_LEG", "Preuve de la qualité de représentant légal"},
             {"DEC_JUG_TUT_MIN", "Dispositif de la décision du juge des tutelles des mineurs"},
             {"AUTRE", "Autre"}})
        added.push_back({family, QString::fromLatin1(code), L(label), QString(), order++, QString(),
                         0, 0, false, 0});
    Combine(result, jorvane::AddLabels(*this, added));
    return result;
}

// ---- document blocks ----

namespace {

// The scenario names serve as keys: the same text creates a scenario, ties it to sites and act
// types, and names it in each document link. Using the constants keeps the spelling the same in
// those places.
const QString kPacsScenario = QStringLiteral("Scénario d'éditions - PACS");
// This scenario and the next one are used for links but are not created in this step, so their
// text must match the name they already bear.
const QString kFirstNameAuthorisation =
    QStringLiteral("Scénario d'éditions - Autorisation de changement de prénom");
const QString kFirstNameRequest =
    QStringLiteral("Scénario d'éditions - Demande de changement de prénom");
const QString kNameRequest = QStringLiteral(
    "Scénario d'éditions - Demande de changement de nom (conformité nom étranger)");
const QString kNameAuthorisation = QStringLiteral(
    "Scénario d'éditions - Autorisation de changement de nom (conformité nom étranger)");

// Lists the civil-union documents. The codes with P_ belong to act type P1, or P2 for the refusal,
// those with PP_ to projects and those with TGI_ to P9, as AddPacsDocuments links them. Several
// codes share one report file: TGI_RECEPISSE_MODIF prints P_RECEPISSE_MODIF, and P_TXT_CEREM
// prints PP_TXT_CEREM.
std::vector<Doc> pacsDocuments() {
    struct Row {
        const char* Code;
        const char* Name;
        const char* File;
        int Nbr;
        int Partner; // 0, or the partner whose notice it is
    };
    static const std::vector<Row> rows = {
        {"PP_FICHE_RECAP", "Fiche récapitulative", "PP_FICHE_RECAP", 1, 0},
        {"PP_PIECES_MANQ", "Liste des pièces manquantes", "PP_PIECES_MANQ", 1, 0},
        {"PP_TXT_CEREM", "Texte de la cérémonie", "PP_TXT_CEREM", 1, 0},
        {"PP_CERTIF_CEREM", "Certificat de la cérémonie", "PP_CERTIF_CEREM", 1, 0},
        {"PP_COURRIER_MISSION",
         "Courrier de mission aux fins de recueillir la volonté du part. durablement empêché",
         "PP_COURRIER_MISSION", 1, 0},
        {"PP_DECLAR_CONJ", "Déclaration conjointe de conclusion de PACS", "PP_DECLAR_CONJ", 1, 0},
        {"PP_CONV_TYPE", "Convention-type de PACS", "PP_CONV_TYPE", 1, 0},
        {"P_RECEPISSE_ENREG", "Récépissé d'enregistrement", "P_RECEPISSE_ENREG", 1, 0},
        {"P_DUPLIC_RECEPISSE", "Duplicata de récépissé", "P_DUPLIC_RECEPISSE", 1, 0},
        {"P_TXT_CEREM", "Texte de la cérémonie", "PP_TXT_CEREM", 1, 0},
        {"P_CERTIF_CEREM", "Certificat de la cérémonie", "PP_CERTIF_CEREM", 1, 0},
        {"P_AVIS_CCL_PART1", "Avis de conclusion d'un PACS (premier partenaire)",
         "P_AVIS_CCL_PART1", 1, 1},
        {"P_AVIS_CCL_PART2", "Avis de conclusion d'un PACS (second partenaire)",
         "P_AVIS_CCL_PART2", 1, 2},
        {"P_INSEE", "Informations INSEE", "P_INSEE", 1, 0},
        {"P_RECEPISSE_MODIF", "Récépissé d'enregistrement de la convention modificative",
         "P_RECEPISSE_MODIF", 1, 0},
        {"P_AVIS_MODIF_PART1", "Avis de modification d'un PACS (premier partenaire)",
         "P_AVIS_MODIF_PART1", 1, 1},
        {"P_AVIS_MODIF_PART2", "Avis de modification d'un PACS (second partenaire)",
         "P_AVIS_MODIF_PART2", 1, 2},
        {"P_RECEPISSE_DISSOL",
         "Récépissé d'enregistrement de la déclaration conjointe de la dissolution",
         "P_RECEPISSE_DISSOL", 2, 0},
        {"P_AVIS_DISSOL_PART1", "Avis de dissolution d'un PACS (premier partenaire)",
         "P_AVIS_DISSOL_PART1", 1, 1},
        {"P_AVIS_DISSOL_PART2", "Avis de dissolution d'un PACS (second partenaire)",
         "P_AVIS_DISSOL_PART2", 1, 2},
        {"P_COURRIER_MAR_DEC", "Courrier d'information au(x) partenaire(s) - Mariage, décès",
         "P_COURRIER_MAR_DEC", 2, 0},
        {"P_COURRIER_DEC_UNI",
         "Courrier d'information au(x) partenaire(s) - Déclaration unilatérale",
         "P_COURRIER_DEC_UNI", 2, 0},
        {"TGI_DUPLIC_RECEPISSE", "Duplicata de récépissé", "P_DUPLIC_RECEPISSE", 1, 0},
        {"TGI_RECEPISSE_MODIF", "Récépissé d'enregistrement de la convention modificative",
         "P_RECEPISSE_MODIF", 1, 0},
        {"TGI_AVIS_MODIF_PART1", "Avis de modification d'un PACS (premier partenaire)",
         "P_AVIS_MODIF_PART1", 1, 1},
        {"TGI_AVIS_MODIF_PART2", "Avis de modification d'un PACS (second partenaire)",
         "P_AVIS_MODIF_PART2", 1, 2},
        {"TGI_RECEPISSE_DISSOL",
         "Récépissé d'enregistrement de la déclaration conjointe de la dissolution",
         "P_RECEPISSE_DISSOL", 2, 0},
        {"TGI_AVIS_DISSOL_PART1", "Avis de dissolution d'un PACS (premier partenaire)",
         "P_AVIS_DISSOL_PART1", 1, 1},
        {"TGI_AVIS_DISSOL_PART2", "Avis de dissolution d'un PACS (second partenaire)",
         "P_AVIS_DISSOL_PART2", 1, 2},
        {"TGI_COURRIER_MAR_DEC", "Courrier d'information au(x) partenaire(s) - Mariage, décès",
         "P_COURRIER_MAR_DEC", 2, 0},
        {"TGI_COURRIER_DEC_UNI",
         "Courrier d'information au(x) partenaire(s) - Déclaration unilatérale",
         "P_COURRIER_DEC_UNI", 2, 0},
        {"P_DEC_IRRECEV", "Décision d'irrecevabilité", "P_DEC_IRRECEV", 1, 0}};
    std::vector<Doc> out;
    for (const Row& r : rows) {
        // A document for one partner is set to use mail and gets an address type of 37 plus the
        // partner, so 38 for the first and 39 for the second. The others get 2 and 0, which means
        // no mail. Follow-up is off in both cases.
        Doc d{QString::fromLatin1(r.Code), L(r.Name), exploitPath(QString::fromLatin1(r.File)),
              QVariant(), r.Partner ? 1 : 2, r.Partner ? 37 + r.Partner : 0, 2, 0, 1, 1};
        d.Nbr = r.Nbr;
        out.push_back(d);
    }
    return out;
}

// Lists the notices of the change of first names: one for the applicant's recognition, twenty for
// marriages of children and twenty for recognitions of children. AddFirstNameNotices addresses
// them by position (0, then 1 to 20, then 21 to 40), so the order and the sizes of the groups must
// not change without it.
std::vector<Doc> firstNameNotices() {
    std::vector<Doc> out;
    // Unlike the creation documents, these use mail and follow-up. The code and the name vary with
    // the rank of the child, while the file is given apart because the twenty ranks of a group
    // print the same report.
    const auto notice = [&](const QString& code, const QString& name, const char* file,
                            const QVariant& system) {
        out.push_back({code, name, exploitPath(QString::fromLatin1(file)), system, 1, QVariant(),
                       1, 1, 1, 1});
    };
    notice(QStringLiteral("N_AVCGT_PN_R"), L("Avis de changement de prénom - Reconnaissance demandeur"),
           "N_AVCGT_PN_R", QVariant());
    for (int k = 1; k <= 20; ++k)
        notice(QStringLiteral("N_AVCGT_PN_MAR_ENF") + QString::number(k),
               L("Avis de changement de prénom - Mariage ") + ordinal(k) + L(" enfant"),
               "N_AVCGT_PN_MAR_ENF", 1);
    for (int k = 1; k <= 20; ++k)
        notice(QStringLiteral("N_AVCGT_PN_RECO_ENF") + QString::number(k),
               L("Avis de changement de prénom - Reconnaissance ") + ordinal(k) + L(" enfant"),
               "N_AVCGT_PN_RECO_ENF", 1);
    return out;
}

// Gives the codes prefix1 to prefix20. It must count like the family lambda in
// nameConcordanceDocuments, which creates the documents that these codes refer to.
QStringList numbered(const char* prefix) {
    QStringList codes;
    for (int k = 1; k <= 20; ++k)
        codes << QString::fromLatin1(prefix) + QString::number(k);
    return codes;
}

// Lists the 103 documents of the change of name: creation documents, receipts and procedure
// letters, notices to follow up, and four families of twenty. Three lambdas carry the settings of
// the kinds, so that a line in the list gives just code and name.
std::vector<Doc> nameConcordanceDocuments() {
    std::vector<Doc> out;
    // Procedure documents go without mail and follow-up, and the code doubles as the name of the
    // report file.
    const auto procedure = [&](const char* code, const char* name) {
        out.push_back({QString::fromLatin1(code), L(name), exploitPath(QString::fromLatin1(code)),
                       QVariant(), 2, 0, 2, 0, 1, 1});
    };
    // Notices about the applicant, the spouse or the partner use mail and follow-up. They differ
    // from the family notices in leaving System unset, where those have 1.
    const auto applicant = [&](const char* code, const char* name) {
        out.push_back({QString::fromLatin1(code), L(name), exploitPath(QString::fromLatin1(code)),
                       QVariant(), 1, QVariant(), 1, 1, 1, 1});
    };
    // Twenty documents that differ by the rank of the child. For rank 2 of N_AVCGT_NM_ENF the code
    // is N_AVCGT_NM_ENF2 and the name ends in "Naissance 2ème enfant", while the report path is
    // built from the prefix without the number.
    const auto family = [&](const char* prefix, const char* before, const char* after) {
        for (int k = 1; k <= 20; ++k)
            out.push_back({QString::fromLatin1(prefix) + QString::number(k),
                           L(before) + ordinal(k) + L(after),
                           exploitPath(QString::fromLatin1(prefix)), 1, 1, QVariant(), 1, 1, 1,
                           1});
    };
    const QString created = L("Changement de nom (conformité nom étranger) - Naissance - Création");
    out.push_back(creationDoc(QStringLiteral("N10_CREATE"), created, QStringLiteral("N10_CREATE")));
    // The request and the act share both title and report file; separate codes let them be linked
    // to PN3 and N10 separately.
    out.push_back(creationDoc(QStringLiteral("PN3_CREATE"), created, QStringLiteral("N10_CREATE")));
    procedure("N_DEMANDE_MAJ", "Changement de nom - Récépissé de dépôt de demande");
    procedure("N_DEMANDE_MIN", "Changement de nom - Récépissé de dépôt de demande");
    procedure("N_RECEPISSE_LITE", "Changement de nom - Récépissé de dépôt de demande simplifié");
    procedure("N_RECEPISSE_DEPOT_LITE",
              "Changement de prénom - Récépissé de dépôt de demande simplifié");
    procedure("N_CONSENT_MIN", "Changement de nom - Consentement du mineur de 13 ans et plus");
    procedure("N_NOTIF_AUTORISATION_CHGT_NOM", "Changement de nom - Notification d'autorisation");
    applicant("N_AVCGT_NM_N", "Avis de changement de nom - Naissance demandeur");
    applicant("N_AVCGT_NM_R", "Avis de changement de nom - Reconnaissance demandeur");
    applicant("N_AVCGT_NM_M", "Avis de changement de nom - Mariage demandeur");
    applicant("N_AVCGT_NM_CJT", "Avis de changement de nom - Naissance conjoint");
    applicant("N_AVCGT_NM_PART", "Avis de changement de nom - Naissance partenaire");
    family("N_AVCGT_NM_ENF", "Avis de changement de nom - Naissance ", " enfant");
    family("N_AVCGT_NM_MAR_ENF", "Avis de changement de nom - Mariage ", " enfant");
    family("N_AVCGT_NM_RECO_ENF", "Avis de changement de nom - Reconnaissance ", " enfant");
    family("N_CONSENT_CGT_NM_ENF", "Consentement de changement de nom - ",
           " mineur plus de 13 ans");
    procedure("PN_NOTIF_SAISINE_CHGT_NOM",
              "Changement de nom - Notification de saisine du procureur");
    procedure("PN_COURRIER_SAISINE_CHGT_NOM",
              "Changement de nom - Courrier de saisine du procureur");
    const QString birth = L("Mention de changement de nom (conformité nom étranger) - Naissance - "
                            "Création");
    const QString parentBirth = L("Mention de changement de nom parent (conformité nom étranger) "
                                  "- Naissance - Création");
    const QString parentRecognition = L("Mention de changement de nom parent (conformité nom "
                                        "étranger) - Reconnaissance - Création");
    // Here code and file are equal. The titles of the two parent mentions are shared between the
    // cases of minor and adult children, so the code is what tells these documents apart.
    for (const auto& [code, name] : std::vector<std::pair<const char*, QString>>{
             {"MN_NP_NM_CREATE", birth},
             {"MN_NP_NM_PAR_MIN_CREATE", parentBirth},
             {"MN_NP_NM_PAR_MAJ_CREATE", parentBirth},
             {"MN_NP_NM_CONJPART_CREATE",
              L("Mention de changement de nom conjoint ou partenaire (conformité nom étranger) - "
                "Naissance - Création")},
             {"MM_NP_NM_CREATE",
              L("Mention de changement de nom (conformité nom étranger) - Mariage - Création")},
             {"MR_NP_NM_CREATE", L("Mention de changement de nom (conformité nom étranger) - "
                                   "Reconnaissance - Création")},
             {"MR_NP_NM_PAR_MIN_CREATE", parentRecognition},
             {"MR_NP_NM_PAR_MAJ_CREATE", parentRecognition}})
        out.push_back(
            creationDoc(QString::fromLatin1(code), name, QString::fromLatin1(code)));
    return out;
}

} // namespace

// Lists the codes of one block without touching the database: 0 for the civil unions, 1 for the
// first-name notices, and another number for the change of name. The codes come in the order of
// the lists above.
std::vector<QString> TMajJorvaneV4::Version34DocumentCodes(int block) {
    std::vector<Doc> docs = block == 0   ? pacsDocuments()
                            : block == 1 ? firstNameNotices()
                                         : nameConcordanceDocuments();
    std::vector<QString> codes;
    for (const Doc& d : docs)
        codes.push_back(d.Code);
    return codes;
}

// Adds the civil-union documents to the sites, links them to act types, builds the scenario and
// sets the conditions. The documents go first, as the links and conditions refer to their codes,
// and the scenario is created before documents are attached to it. The outcomes collect in r, and
// the value returned is that of r as a whole, earlier blocks included.
quint8 TMajJorvaneV4::AddPacsDocuments(TStepResult& r) {
    r.Guarded([&] {
        const std::vector<Doc> docs = pacsDocuments();
        std::map<QString, QString> names;
        std::vector<jorvane::TEdition> editions;
        for (const Doc& d : docs) {
            names[d.Code] = d.Name;
            editions.push_back(editionOf(d));
        }
        r.Add(jorvane::AddEditionsToAllSites(*this, editions));
        const QString refusal = L("PACS - Décision d'irrecevabilité");
        std::vector<jorvane::TActTypeLink> domains;
        // Looks the title up in the map instead of repeating it. A code missing from pacsDocuments
        // would get an empty title there without an error, so new codes must be added to the list
        // first. The refusal document is linked under a longer title than the one it is created
        // with.
        const auto link = [&](const char* code, const char* treg, const char* type,
                              const char* sub) {
            const QString c = QString::fromLatin1(code);
            domains.push_back({c, c == QStringLiteral("P_DEC_IRRECEV") ? refusal : names[c],
                               QString::fromLatin1(treg), QString::fromLatin1(type),
                               sub ? QString::fromLatin1(sub) : QString()});
        };
        // The summary sheet is the one document linked to both project types; the remaining
        // project documents belong to PP1 only.
        for (const char* code : {"PP_FICHE_RECAP"}) {
            link(code, "PP", "PP1", nullptr);
            link(code, "PP", "PP2", nullptr);
        }
        for (const char* code : {"PP_PIECES_MANQ", "PP_TXT_CEREM", "PP_CERTIF_CEREM",
                                 "PP_COURRIER_MISSION", "PP_DECLAR_CONJ", "PP_CONV_TYPE"})
            link(code, "PP", "PP1", nullptr);
        link("P_RECEPISSE_ENREG", "P", "P1", "P1_ACTIF");
        link("P_DUPLIC_RECEPISSE", "P", "P1", "P1_ACTIF");
        link("TGI_DUPLIC_RECEPISSE", "P", "P9", "P9_ACTIF");
        for (const char* code : {"P_TXT_CEREM", "P_CERTIF_CEREM", "P_AVIS_CCL_PART1",
                                 "P_AVIS_CCL_PART2"})
            link(code, "P", "P1", "P1_ACTIF");
        // Linked to P1 with no sub-type, whereas the receipts and notices around it are tied to
        // the sub-type for an active or a dissolved union.
        link("P_INSEE", "P", "P1", nullptr);
        for (const char* code : {"P_RECEPISSE_MODIF", "P_AVIS_MODIF_PART1", "P_AVIS_MODIF_PART2"})
            link(code, "P", "P1", "P1_ACTIF");
        for (const char* code : {"P_RECEPISSE_DISSOL", "P_AVIS_DISSOL_PART1",
                                 "P_AVIS_DISSOL_PART2", "P_COURRIER_MAR_DEC",
                                 "P_COURRIER_DEC_UNI"})
            link(code, "P", "P1", "P1_DISSOUS");
        for (const char* code : {"TGI_RECEPISSE_MODIF", "TGI_AVIS_MODIF_PART1",
                                 "TGI_AVIS_MODIF_PART2"})
            link(code, "P", "P9", "P9_ACTIF");
        for (const char* code : {"TGI_RECEPISSE_DISSOL", "TGI_AVIS_DISSOL_PART1",
                                 "TGI_AVIS_DISSOL_PART2", "TGI_COURRIER_MAR_DEC",
                                 "TGI_COURRIER_DEC_UNI"})
            link(code, "P", "P9", "P9_DISSOUS");
        link("P_DEC_IRRECEV", "P", "P2", nullptr);
        r.Add(jorvane::AttachEditionsToActTypes(*this, domains));
        r.Add(jorvane::AddScenario(*this, kPacsScenario, QStringLiteral("")));
        r.Add(jorvane::AttachScenarioToAllSites(*this, kPacsScenario));
        r.Add(jorvane::AttachScenarioToActTypes(*this, kPacsScenario, QStringLiteral("P"),
                                                QString(), QString()));
        r.Add(jorvane::AttachScenarioToActTypes(*this, kPacsScenario, QStringLiteral("PP"),
                                                QString(), QString()));
        // The scenario order follows pacsDocuments, except that two documents are held back and
        // added at the end. The refusal is already last in the list; the duplicate receipt for P9
        // is the one that actually moves.
        std::vector<QString> order;
        for (const Doc& d : docs)
            if (d.Code != QStringLiteral("TGI_DUPLIC_RECEPISSE") &&
                d.Code != QStringLiteral("P_DEC_IRRECEV"))
                order.push_back(d.Code);
        order.push_back(QStringLiteral("TGI_DUPLIC_RECEPISSE"));
        order.push_back(QStringLiteral("P_DEC_IRRECEV"));
        std::vector<jorvane::TScenarioLink> links;
        for (const QString& code : order) {
            QString name = names[code];
            if (code == QStringLiteral("P_DEC_IRRECEV"))
                name = refusal;
            else if (code.endsWith(QStringLiteral("_AVIS_DISSOL_PART1")))
                name = L("PACS - Avis de dissolution d'un PACS (premier partenaire)");
            else if (code.endsWith(QStringLiteral("_AVIS_DISSOL_PART2")))
                name = L("PACS - Avis de dissolution d'un PACS (second partenaire)");
            links.push_back({code, name, kPacsScenario, QVariant(), QVariant(), 1, 1});
        }
        r.Add(jorvane::AttachEditionsToScenarios(*this, links));
        const QString divers = QStringLiteral("05 - Divers:");
        const QString modif = L("Au moins une convention modificative sur le PACS (O/N)");
        const QString marriage = L("Dissolution suite à mariage (O/N)");
        const QString death = L("Dissolution suite à décès (O/N)");
        const QString unilateral = L("Dissolution unilatérale (O/N)");
        const QString joint = L("Dissolution conjointe (O/N)");
        std::vector<jorvane::TEditionCondition> conditions;
        // The tuple holds the document, the question that decides on its printing, and the rank of
        // the condition. A letter about marriage or death has two questions, hence ranks 1 and 2;
        // the other documents have one. The question is stored behind the heading "05 - Divers:"
        // and compared with the answer "O".
        for (const auto& [code, key, ord] : std::vector<std::tuple<const char*, QString, int>>{
                 {"PP_COURRIER_MISSION", L("Au moins un partenaire durablement empêché (O/N)"), 1},
                 {"P_RECEPISSE_MODIF", modif, 1},
                 {"P_AVIS_MODIF_PART1", modif, 1},
                 {"P_AVIS_MODIF_PART2", modif, 1},
                 {"TGI_RECEPISSE_MODIF", modif, 1},
                 {"TGI_AVIS_MODIF_PART1", modif, 1},
                 {"TGI_AVIS_MODIF_PART2", modif, 1},
                 {"P_COURRIER_MAR_DEC", marriage, 1},
                 {"P_COURRIER_MAR_DEC", death, 2},
                 {"P_COURRIER_DEC_UNI", unilateral, 1},
                 {"P_RECEPISSE_DISSOL", joint, 1},
                 {"TGI_COURRIER_DEC_UNI", unilateral, 1},
                 {"TGI_RECEPISSE_DISSOL", joint, 1},
                 {"TGI_COURRIER_MAR_DEC", marriage, 1},
                 {"TGI_COURRIER_MAR_DEC", death, 2}}) {
            const QString c = QString::fromLatin1(code);
            conditions.push_back({c, names[c], divers + key, QStringLiteral("O"), 1, ord, 0, 1, 0});
        }
        r.Add(jorvane::AddEditionConditions(*this, conditions));
    });
    return r.Value;
}

// Adds the notices of firstNameNotices in four phases: document, act type, scenario and condition.
// The applicant's notice goes through them alone, then the twenty marriage notices as a group,
// then the twenty recognition notices. Like AddPacsDocuments it returns the value collected in r.
quint8 TMajJorvaneV4::AddFirstNameNotices(TStepResult& r) {
    r.Guarded([&] {
        const std::vector<Doc> docs = firstNameNotices();
        const QString prefix = L("03 - Type d'acte:Changement de prénom:");
        // The act-type links, scenario links and conditions of a run of documents, sent
        // together.
        std::vector<jorvane::TActTypeLink> domains;
        std::vector<jorvane::TScenarioLink> links;
        std::vector<jorvane::TEditionCondition> conditions;
        // Sends the three lists and empties them. After a given phase at most one of them has
        // entries, so the calls for the other lists pass empty ones. Without the clears, the links
        // of one phase would be sent again in the next.
        const auto flush = [&] {
            r.Add(jorvane::AttachEditionsToActTypes(*this, domains));
            r.Add(jorvane::AttachEditionsToScenarios(*this, links));
            r.Add(jorvane::AddEditionConditions(*this, conditions));
            domains.clear();
            links.clear();
            conditions.clear();
        };
        // Performs one phase for one document. Phase 0 writes at once, whereas the others only
        // queue an entry that waits for flush.
        const auto all = [&](const Doc& d, int k) {
            switch (k) {
            case 0:
                r.Add(jorvane::AddEditionToAllSites(*this, editionOf(d)));
                break;
            case 1:
                domains.push_back({d.Code, d.Name, QStringLiteral("N"), QStringLiteral("N9"),
                                   QStringLiteral("*")});
                break;
            case 2:
                links.push_back(
                    {d.Code, d.Name, kFirstNameAuthorisation, QVariant(), QVariant(), 1, 1});
                break;
            default: {
                QString key, name = d.Name;
                if (d.Code == QStringLiteral("N_AVCGT_PN_R")) {
                    key = QStringLiteral("M.A.J Acte reconnaissance(O/N)");
                } else {
                    // The rank of the child is cut from the code after the prefix.
                    // N_AVCGT_PN_MAR_ENF7 has a prefix of 18 characters, so "7" remains and the
                    // question reads "M.A.J Acte mariage enfant 7 (O/N)". The name k hides the
                    // phase number of the enclosing lambda from here to the end of this branch.
                    const bool marriage = d.Code.contains(QStringLiteral("_MAR_"));
                    const QString k =
                        d.Code.mid(marriage ? QStringLiteral("N_AVCGT_PN_MAR_ENF").size()
                                            : QStringLiteral("N_AVCGT_PN_RECO_ENF").size());
                    key = (marriage ? QStringLiteral("M.A.J Acte mariage enfant ")
                                    : QStringLiteral("M.A.J Acte reconnaissance enfant ")) +
                          k + QStringLiteral(" (O/N)");
                    // The condition is stored under a title with two blanks before the dash; the
                    // document and its other links keep the title with one.
                    name.replace(L("prénom - "), L("prénom  - "));
                }
                conditions.push_back(
                    {d.Code, name, prefix + key, QStringLiteral("O"), 1, 1, 0, 1, 0});
            }
            }
        };
        // In phase 0 the document is added and flush is called with three empty lists; the
        // following phases send one entry each.
        for (int k = 0; k < 4; ++k) {
            all(docs[0], k);
            flush();
        }
        for (int family = 0; family < 2; ++family) {
            // The group is sent in a single call, which replaces phase 0 of the lambda. The
            // positions are 1 to 20 for the first group and 21 to 40 for the second, so position
            // 0, already handled above, is not touched.
            std::vector<jorvane::TEdition> editions;
            for (int i = 1 + family * 20; i <= 20 + family * 20; ++i)
                editions.push_back(editionOf(docs[size_t(i)]));
            r.Add(jorvane::AddEditionsToAllSites(*this, editions));
            // The phases form the outer loop so that the twenty entries of a phase go out
            // together. With the loops swapped, flush would send single entries or mix the phases.
            for (int k = 1; k < 4; ++k) {
                for (int i = 1 + family * 20; i <= 20 + family * 20; ++i)
                    all(docs[size_t(i)], k);
                flush();
            }
        }
    });
    return r.Value;
}

// Adds the documents of the change of name and ties them to scenarios, act types, conditions and
// officers, in five blocks that are each handed to r. The lists and titles are prepared outside
// the blocks because several of them need the same ones. PN3, N10 and their sub-types come from
// AddNameConcordanceMentions, which UpdateToVersion34 calls earlier.
quint8 TMajJorvaneV4::AddNameConcordanceDocumentBlock(TStepResult& r) {
    const std::vector<Doc> docs = nameConcordanceDocuments();
    std::map<QString, QString> names;
    for (const Doc& d : docs)
        names[d.Code] = d.Name;
    // These six documents are not created here but are linked below under their existing codes.
    // Their titles must be in the map, as the lookups would otherwise put in an empty title.
    names[QStringLiteral("N_REGISTRE")] = L("Acte de naissance - Impression sur le registre");
    names[QStringLiteral("N_CINT")] = L("Copie intégrale");
    names[QStringLiteral("N_AVDMAJ_PROC")] = L("Avis de dernière mise à jour - Procureur");
    names[QStringLiteral("N_AVDMAJ_ARCH")] = L("Avis de dernière mise à jour - Archives");
    names[QStringLiteral("N_BROUILLON")] = L("Acte de naissance - Impression du brouillon");
    names[QStringLiteral("N9_CREATE")] = L("Changement de prénom - Naissance - Création");
    // The four lists are used three times below, for act types, scenarios and conditions, so the
    // same eighty codes are concerned each time.
    const QStringList enf = numbered("N_AVCGT_NM_ENF");
    const QStringList marEnf = numbered("N_AVCGT_NM_MAR_ENF");
    const QStringList recoEnf = numbered("N_AVCGT_NM_RECO_ENF");
    const QStringList consent = numbered("N_CONSENT_CGT_NM_ENF");
    // 1. Scenarios and documents.
    r.Guarded([&] {
        for (const QString& s : {kNameRequest, kNameAuthorisation}) {
            r.Add(jorvane::AddScenario(*this, s, QStringLiteral("")));
            r.Add(jorvane::AttachScenarioToAllSites(*this, s));
        }
        // The scenario for requests belongs to PN3 and the one for authorisations to N10. The star
        // is passed in the place of the sub-type.
        r.Add(jorvane::AttachScenarioToActTypes(*this, kNameRequest, QStringLiteral("PN"),
                                                QStringLiteral("PN3"), QStringLiteral("*")));
        r.Add(jorvane::AttachScenarioToActTypes(*this, kNameAuthorisation, QStringLiteral("N"),
                                                QStringLiteral("N10"), QStringLiteral("*")));
        std::vector<jorvane::TEdition> editions;
        for (const Doc& d : docs)
            editions.push_back(editionOf(d));
        r.Add(jorvane::AddEditionsToAllSites(*this, editions));
    });
    // 2. Act-type domains.
    r.Guarded([&] {
        std::vector<jorvane::TActTypeLink> links;
        const auto link = [&](const QString& code, const char* treg, const char* type,
                              const char* sub) {
            links.push_back({code, names[code], QString::fromLatin1(treg),
                             QString::fromLatin1(type),
                             sub ? QString::fromLatin1(sub) : QString()});
        };
        const auto c = [](const char* s) { return QString::fromLatin1(s); };
        link(c("N10_CREATE"), "N", "N10", nullptr);
        link(c("PN3_CREATE"), "PN", "PN3", nullptr);
        // The request receipts exist in an adult and a minor version, and each goes to the two
        // matching age sub-types of PN3 and again of N10. That is why these links name sub-types
        // where most others pass a star.
        link(c("N_DEMANDE_MAJ"), "PN", "PN3", "PN3_MAJ");
        link(c("N_DEMANDE_MAJ"), "PN", "PN3", "PN3_MAJ_TUT");
        link(c("N_DEMANDE_MIN"), "PN", "PN3", "PN3_MIN_MOINS_TR");
        link(c("N_DEMANDE_MIN"), "PN", "PN3", "PN3_MIN_PLUS_TR");
        link(c("N_DEMANDE_MAJ"), "N", "N10", "N10_MAJ");
        link(c("N_DEMANDE_MAJ"), "N", "N10", "N10_MAJ_TUT");
        link(c("N_DEMANDE_MIN"), "N", "N10", "N10_MIN_MOINS_TR");
        link(c("N_DEMANDE_MIN"), "N", "N10", "N10_MIN_PLUS_TR");
        link(c("N_RECEPISSE_LITE"), "PN", "PN3", "*");
        link(c("N_RECEPISSE_LITE"), "N", "N10", "*");
        // This receipt concerns first names and not the family name, so it is tied to PN1, PN2 and
        // N9 instead of the types created in this step.
        link(c("N_RECEPISSE_DEPOT_LITE"), "PN", "PN1", "*");
        link(c("N_RECEPISSE_DEPOT_LITE"), "PN", "PN2", "*");
        link(c("N_RECEPISSE_DEPOT_LITE"), "N", "N9", "*");
        link(c("N_CONSENT_MIN"), "PN", "PN3", "PN3_MIN_PLUS_TR");
        link(c("N_NOTIF_AUTORISATION_CHGT_NOM"), "N", "N10", "*");
        // Five notices and three lists of twenty make 65 codes linked to N10. The consent forms
        // are kept apart, since they belong to the request and go to PN3.
        QStringList toN10 = {c("N_AVCGT_NM_N"), c("N_AVCGT_NM_M"), c("N_AVCGT_NM_R"),
                             c("N_AVCGT_NM_CJT"), c("N_AVCGT_NM_PART")};
        toN10 << enf << marEnf << recoEnf;
        for (const QString& code : toN10)
            link(code, "N", "N10", "*");
        for (const QString& code : consent)
            link(code, "PN", "PN3", "*");
        for (const char* code : {"N_REGISTRE", "N_CINT", "N_AVDMAJ_PROC", "N_AVDMAJ_ARCH",
                                 "N_BROUILLON"})
            link(c(code), "N", "N10", "*");
        link(c("N9_CREATE"), "PN", "PN3", nullptr);
        link(c("PN_COURRIER_SAISINE_CHGT_NOM"), "PN", "PN3", "*");
        link(c("PN_NOTIF_SAISINE_CHGT_NOM"), "PN", "PN3", "*");
        r.Add(jorvane::AttachEditionsToActTypes(*this, links));
    });
    // 3. Scenario membership.
    r.Guarded([&] {
        std::vector<jorvane::TScenarioLink> links;
        // Queues the codes for one scenario with the settings common to these links. The order of
        // the calls is the order in which the links are sent.
        const auto join = [&](const QStringList& codes, const QString& scenario) {
            for (const QString& code : codes)
                links.push_back({code, names[code], scenario, QVariant(), QVariant(), 1, 1});
        };
        join({"N_DEMANDE_MAJ", "N_DEMANDE_MIN", "N_RECEPISSE_LITE"}, kNameRequest);
        join({"N_RECEPISSE_LITE"}, kNameAuthorisation);
        // The receipt about first names joins the two scenarios for first names, which this method
        // does not create.
        join({"N_RECEPISSE_DEPOT_LITE"}, kFirstNameAuthorisation);
        join({"N_RECEPISSE_DEPOT_LITE"}, kFirstNameRequest);
        join({"N_DEMANDE_MAJ", "N_DEMANDE_MIN"}, kNameAuthorisation);
        join({"N_CONSENT_MIN"}, kNameRequest);
        join({"N_NOTIF_AUTORISATION_CHGT_NOM", "N_AVCGT_NM_N", "N_AVCGT_NM_M", "N_AVCGT_NM_R",
              "N_AVCGT_NM_CJT", "N_AVCGT_NM_PART"},
             kNameAuthorisation);
        join(enf + marEnf + recoEnf, kNameAuthorisation);
        join(consent, kNameRequest);
        join({"N_CINT", "N_AVDMAJ_PROC", "N_AVDMAJ_ARCH"}, kNameAuthorisation);
        join({"PN_NOTIF_SAISINE_CHGT_NOM", "PN_COURRIER_SAISINE_CHGT_NOM"}, kNameRequest);
        r.Add(jorvane::AttachEditionsToScenarios(*this, links));
    });
    // 4. Print conditions.
    r.Guarded([&] {
        const QString prefix = QStringLiteral("03 - Type d'acte:Changement de nom:");
        // Documents with a question of their own. The two letters about referral to the prosecutor
        // share one question, so a single answer decides on both.
        std::vector<std::pair<QString, QString>> conditions = {
            {"PN_NOTIF_SAISINE_CHGT_NOM", "Saisine du procureur(O/N)"},
            {"PN_COURRIER_SAISINE_CHGT_NOM", "Saisine du procureur(O/N)"},
            {"N_AVCGT_NM_N", "M.A.J Acte naissance(O/N)"},
            {"N_AVCGT_NM_M", "M.A.J Acte mariage(O/N)"},
            {"N_AVCGT_NM_R", "M.A.J Acte reconnaissance(O/N)"},
            {"N_AVCGT_NM_CJT", "M.A.J Acte naissance conjoint(O/N)"},
            {"N_AVCGT_NM_PART", "M.A.J Acte naissance partenaire(O/N)"}};
        // Adds eighty questions, one for each rank in the four lists. The lists count from 0 and
        // the questions from 1: marEnf[2] is N_AVCGT_NM_MAR_ENF3 and gets "M.A.J Acte mariage
        // enfant 3 (O/N)". The loop relies on the twenty codes that numbered returns.
        for (const auto& [codes, key] : std::vector<std::pair<QStringList, const char*>>{
                 {enf, "M.A.J Acte naissance enfant "},
                 {marEnf, "M.A.J Acte mariage enfant "},
                 {recoEnf, "M.A.J Acte reconnaissance enfant "},
                 {consent, "Consentement mineur plus de 13 ans "}})
            for (int k = 1; k <= 20; ++k)
                conditions.emplace_back(codes[k - 1], QString::fromLatin1(key) +
                                                          QString::number(k) +
                                                          QStringLiteral(" (O/N)"));
        std::vector<jorvane::TEditionCondition> added;
        for (const auto& [code, key] : conditions)
            added.push_back({code, names[code], prefix + key, QStringLiteral("O"), 1, 1, 0, 1, 0});
        r.Add(jorvane::AddEditionConditions(*this, added));
    });
    // 5. The officers of the birth registers.
    r.Guarded([&] {
        // Officers are looked up by register type N for both new types, although PN3 itself
        // belongs to register type PN.
        for (const auto& [treg, type] : std::vector<std::pair<const char*, const char*>>{
                 {"N", "N10"}, {"PN", "PN3"}})
            r.Add(jorvane::AttachActTypesToOfficers(*this, QStringLiteral("N"), QString(),
                                                    QString::fromLatin1(treg),
                                                    QString::fromLatin1(type), 1));
    });
    return r.Value;
}

// ---- rights and desk ----

const std::vector<std::pair<QString, QString>>& TMajJorvaneV4::PacsRights() {
    // The 34 rights with their labels, built on the first call and kept for later ones. The
    // position matters: UpdateToVersion34 treats entries 0 to 31 one way and entries 32 and 33,
    // the rights 2547 and 2548, another way. A right inserted before them would shift that
    // boundary.
    static const std::vector<std::pair<QString, QString>> rights = [] {
        std::vector<std::pair<QString, QString>> out;
        for (const auto& [code, label] : std::vector<std::pair<const char*, const char*>>{
                 {"0216", "PACS - Création - PACS"},
                 {"0217", "PACS - Création - Projet de PACS"},
                 {"0265", "PACS - Conversion d’un projet de PACS"},
                 {"0266", "PACS - Conversion d’un PACS en projet de PACS"},
                 {"2207", "PACS - Traitements - Consultation (PACS)"},
                 {"2208", "PACS - Traitements - Consultation (Projet PACS)"},
                 {"2227", "PACS - Traitements - Suppression (PACS)"},
                 {"2228", "PACS - Traitements - Suppression (Projet PACS)"},
                 {"2237", "PACS - Traitements - Renumérotation (PACS)"},
                 {"2238", "PACS - Traitements - Renumérotation (Projet PACS)"},
                 {"2247", "PACS - Traitements - Copie (PACS)"},
                 {"2248", "PACS - Traitements - Copie (Projet PACS)"},
                 {"2257", "PACS - Traitements - Validation (PACS)"},
                 {"2258", "PACS - Traitements - Validation (Projet PACS)"},
                 {"2267", "PACS - Traitements - Rectification (PACS)"},
                 {"2268", "PACS - Traitements - Rectification (Projet PACS)"},
                 {"2307", "PACS - Traitements - Suppression d’un PACS validé (PACS)"},
                 {"2308", "PACS - Traitements - Suppression d’un PACS validé (Projet PACS)"},
                 {"2317", "PACS - Traitements - Renumérotation d’un PACS validé (PACS)"},
                 {"2318", "PACS - Traitements - Renumérotation d’un PACS validé (Projet PACS)"},
                 {"3600", "PACS - Traitements - Dévalidation (PACS issu d'un T.G.I )"},
                 {"3601", "PACS - Traitements - Rectification (PACS issu d'un T.G.I )"},
                 {"2407", "PACS - Suivi - Ajout (PACS)"},
                 {"2417", "PACS - Suivi - Rectification (PACS)"},
                 {"2427", "PACS - Suivi - Consultation (PACS)"},
                 {"2437", "PACS - Suivi - Suppression (PACS)"},
                 {"2447", "PACS - Suivi - Dévalider (PACS)"},
                 {"2457", "PACS - Suivi - Corriger (PACS)"},
                 {"2467", "PACS - Suivi - Suppression d’un suivi validé (PACS)"},
                 {"2477", "PACS - Suivi - Modification du type (PACS)"},
                 {"2487", "PACS - Suivi - Validation par lot (PACS)"},
                 {"2497", "PACS - Suivi - Dévalidation par lot (PACS)"},
                 {"2547", "ACTE - Impression - Editions annexes (PACS)"},
                 {"2548", "ACTE - Impression - Editions annexes (Projet PACS)"}})
            out.emplace_back(QString::fromLatin1(code), QString::fromUtf8(label));
        return out;
    }();
    return rights;
}

// Gives the desk layout of a profile as lines joined by CR LF: an icon size, then one line for
// each group with the item numbers it shows. The numbers 6, 6001, 6002 and 510 are the items that
// UpdateToVersion34 adds just before it stores the profiles. An unknown profile gives a null
// string.
QString TMajJorvaneV4::DeskProfile34(int id) {
    QStringList lines = {QStringLiteral("IconSize=3")};
    switch (id) {
    case 1:
        lines << QStringLiteral("Actes de l'Etat civil=1,1001,1009,1002,1005,1003,1004,1006,1007,"
                                "1008")
              << QStringLiteral("PACS=6,6001,6002")
              << QStringLiteral("Courriers=4,4001,4002,2002,2001")
              << QStringLiteral("Dématérialisation=503,508,501,504,507,505,509,510")
              << QStringLiteral("Données=27,22,29,25,506,28,26")
              << QStringLiteral("Administration=16,20,24,23,18");
        break;
    case 2:
        lines << QStringLiteral("Actes de l'Etat civil=1,1001,1002,1005,1003,1004,1006,1007,1008")
              << QStringLiteral("PACS=6,6001,6002")
              << QStringLiteral("Courriers=4,4001,4002,2002,2001");
        break;
    case 3:
        // The third profile gets the search for civil unions but neither of the two items 6001 and
        // 6002.
        lines << QStringLiteral("Actes de l'Etat civil=1,1007") << QStringLiteral("PACS=6")
              << QStringLiteral("Courriers=4001,4002,2002");
        break;
    default:
        return {};
    }
    return lines.join(QStringLiteral("\r\n"));
}

// ---- the step ----

quint8 TMajJorvaneV4::UpdateToVersion34() {
    // Runs the step as a series of blocks whose outcomes collect in r; the heading opened here is
    // closed by EndStep with the final value. The order follows the references between the blocks:
    // act types before officers and documents, tables before the views and foreign keys that name
    // them, act types and scenarios before links. A block moved up must not use something that a
    // later one creates.
    const int heading = BeginStep(34);
    TStepResult r;
    const ado::TTypeBase kind = Kind();
    const QString n10 = TdbType::NumberType(10);
    const QString n1 = TdbType::NumberType(1);
    const QString n2 = TdbType::NumberType(2);
    const auto v = [this](int n) { return TdbType::VarCharType(n); };
    // Takes the constraint name before the column, in the order the calls below are easiest to
    // read, and passes them on in the order AddForeignKey expects. What the call returns is not
    // added to r; the same goes for the index lambda.
    const auto fk = [&](const char* table, const char* name, const char* column,
                        const char* refTable, const char* refColumn) {
        AddForeignKey(QString::fromLatin1(table), QString::fromLatin1(column),
                      QString::fromLatin1(name), QString::fromLatin1(refTable),
                      QString::fromLatin1(refColumn));
    };
    const auto index = [&](const char* table, const char* name, const char* column) {
        CreateIndex(QString::fromLatin1(name), QString::fromLatin1(table),
                    QString::fromLatin1(column));
    };

    if (kind == ado::tbAccess)
        for (const char* t : {"EC_PV_OUVERT_DETAIL", "EC_PV_CLOT_DETAIL"})
            r.Regardless([&] {
                return ModifyColumnNullAttribute(QString::fromLatin1(t), QStringLiteral("ID_OEC"),
                                                 n10, false);
            });
    // Done before the blocks that add documents, some of which have long titles: the one of
    // PP_COURRIER_MISSION runs to 82 characters.
    r.Regardless([&] {
        return ModifyColumnType(QStringLiteral("EC_EDITIONS"), QStringLiteral("NOM"), v(150));
    });
    r.Guarded([&] { return AddPacsActTypes(); });
    // The new types take their officers from register type M. P9 and MP_1 are left out of both
    // loops. The types themselves were added in the block just before.
    r.Guarded([&] {
        for (const char* type : {"P1", "P2"})
            r.Add(jorvane::AttachActTypesToOfficers(*this, QStringLiteral("M"), QString(),
                                                    QStringLiteral("P"), QString::fromLatin1(type),
                                                    1));
        for (const char* type : {"PP1", "PP2"})
            r.Add(jorvane::AttachActTypesToOfficers(*this, QStringLiteral("M"), QString(),
                                                    QStringLiteral("PP"),
                                                    QString::fromLatin1(type), 1));
    });
    // Placed before the new tables are created, so the catalogue query sees the foreign keys of
    // the existing schema.
    r.Guarded([&] { return AddMissingForeignKeyIndexes(); });
    // Built here and dropped at the very end, so it spans the blocks that attach documents and
    // scenarios to the sites.
    jorvane::TSiteLinkIndexes links(*this);
    AddProgress(10);
    r.Guarded([&] {
        // EC_PACS extends an act: its key ID_EC_ACTE is also a foreign key to EC_ACTE, so a civil
        // union has at most one row and cannot exist without its act. The other columns may be
        // empty, as NOT NULL is set on the key alone.
        TTable t = table34("EC_PACS");
        t.AddColumnConstraint(QStringLiteral("ID_EC_ACTE"), n10, QStringLiteral("NOT NULL"));
        for (const auto& [name, type] : std::vector<std::pair<const char*, QString>>{
                 {"ID_PARTENAIRE1", n10},         {"ID_PARTENAIRE2", n10},
                 {"ID_PARTENAIRE1_INIT", n10},    {"ID_PARTENAIRE2_INIT", n10},
                 {"DOM_COMM_PART1_PART2", n1},    {"ID_ADR_COMMUNE", n10},
                 {"NUM_ENREG", v(15)},            {"ATTEST_ADR_COMM", n1},
                 {"AUC_LIEN_PARENTE", n1},        {"FILIAT_INC_PARENT1_PART1", n1},
                 {"FILIAT_INC_PARENT2_PART1", n1}, {"ID_PARENT1_PART1", n10},
                 {"ID_PARENT2_PART1", n10},       {"OFPRA_PART1", n1},
                 {"PROT_JURID_PART1", n1},        {"FILIAT_INC_PARENT1_PART2", n1},
                 {"FILIAT_INC_PARENT2_PART2", n1}, {"ID_PARENT1_PART2", n10},
                 {"ID_PARENT2_PART2", n10},       {"OFPRA_PART2", n1},
                 {"PROT_JURID_PART2", n1},        {"TYPE_CONVENTION", n2},
                 {"MONTANT_AIDE_MAT", TdbType::FloatType()}, {"REGIME_PACS", n2},
                 {"AIDE_MAT_TYPE", n2},           {"MOTIF", v(2000)},
                 {"TGI_REF", v(200)},             {"COM_TGI_REF", v(250)},
                 {"DEP_TGI_REF", v(250)},         {"ETRG_TGI_REF", n1},
                 {"MODALITE_REMISE", n1},         {"ENFANTS_COMM", n1},
                 {"NB_ENFANTS_COMM", n2},         {"PREC_PACS_PART1", n1},
                 {"PREC_PACS_PART2", n1},         {"ID_AVIS_PART1", n10},
                 {"CODE_AVIS_PART1", v(30)},      {"NUM_ACTE_NAISS_PART1", v(20)},
                 {"NUM_REG_NAISS_PART1", v(10)},  {"ID_AVIS_PART2", n10},
                 {"CODE_AVIS_PART2", v(30)},      {"NUM_ACTE_NAISS_PART2", v(20)},
                 {"NUM_REG_NAISS_PART2", v(10)},  {"LST_PRESSE", n1},
                 {"DT_CEREMONIE", v(8)},          {"HR_CEREMONIE", v(4)},
                 {"OEC_CEREMONIE", v(200)},       {"DT_VEUF_DIV_PART1", v(8)},
                 {"DT_VEUF_DIV_PART2", v(8)},     {"CODE_ORIGINE", n2}})
            t.AddColumn(QString::fromLatin1(name), type);
        r.Add(CreateTable(t));
        // The key is added after CreateTable and before the foreign keys; EC_PRJ_PACS refers to
        // this key in the next block. The primary key also serves as the index of the foreign key
        // on ID_EC_ACTE, so no separate index is created for it.
        AddPrimaryKey(t.Name, QStringLiteral("ID_EC_ACTE"), QStringLiteral("PK_EC_PACS"));
        fk("EC_PACS", "FK_PACS_TNAISS", "ID_EC_ACTE", "EC_ACTE", "ID_ACTE");
        // One word gives three names: PARTENAIRE1 leads to the constraint FK_PACS_PARTENAIRE1, the
        // index IDX_PACS_PARTENAIRE1 and the column ID_PARTENAIRE1. The eight person columns are
        // those that pacsPersons joins on.
        for (const char* column : {"PARTENAIRE1", "PARTENAIRE2", "PARTENAIRE1_INIT",
                                   "PARTENAIRE2_INIT", "ADRESSE_COMMUNE", "PARENT1_PART1",
                                   "PARENT2_PART1", "PARENT1_PART2", "PARENT2_PART2"}) {
            const QByteArray c(column);
            // The shared address breaks the pattern: its column is ID_ADR_COMMUNE and it refers to
            // EC_ADRESSE instead of EC_PERS_ACTE. The joined names passed below are temporaries
            // that live until the end of the call, which is long enough because the lambdas copy
            // them into QString at once.
            const QByteArray col = c == "ADRESSE_COMMUNE" ? QByteArray("ID_ADR_COMMUNE") : "ID_" + c;
            fk("EC_PACS", ("FK_PACS_" + c).constData(), col.constData(),
               c == "ADRESSE_COMMUNE" ? "EC_ADRESSE" : "EC_PERS_ACTE",
               c == "ADRESSE_COMMUNE" ? "ID_ADR" : "ID_PERS");
            index("EC_PACS", ("IDX_PACS_" + c).constData(), col.constData());
        }
    });
    AddProgress(10);
    r.Guarded([&] {
        TTable t = table34("EC_PRJ_PACS");
        // A project row extends a civil-union row just as that row extends an act. ID_PACS holds
        // the ID_EC_ACTE of EC_PACS, so the act, the civil union and the project share one number,
        // and EC_PACS has to be created first.
        t.AddColumnConstraint(QStringLiteral("ID_PACS"), n10, QStringLiteral("NOT NULL"));
        // The two partners have the same five columns, told apart by the suffix, for example
        // EMPECHEMENT_PART1 and EMPECHEMENT_PART2.
        for (const char* part : {"PART1", "PART2"}) {
            const QString p = QString::fromLatin1(part);
            t.AddColumn(QStringLiteral("EMPECHEMENT_") + p, n1);
            t.AddColumn(QStringLiteral("ID_ADR_EMPECHEMENT_") + p, n10);
            t.AddColumn(QStringLiteral("TYPE_EMPECHEMENT_") + p, n2);
            t.AddColumn(QStringLiteral("PREC_EMPECHEMENT_") + p, v(250));
            t.AddColumn(QStringLiteral("PJ_EMPECHEMENT_") + p, v(250));
        }
        r.Add(CreateTable(t));
        AddPrimaryKey(t.Name, QStringLiteral("ID_PACS"), QStringLiteral("PK_EC_PRJ_PACS"));
        fk("EC_PRJ_PACS", "FK_PRJ_PACS", "ID_PACS", "EC_PACS", "ID_EC_ACTE");
        // The names shorten the column's EMPECHEMENT to EMPECH. That gives 28 characters for the
        // constraint and 29 for the index, within the 30 that the Oracle catalogue query reads;
        // the full word would give 33 and 34.
        fk("EC_PRJ_PACS", "FK_PRJ_PACS_ADR_EMPECH_PART1", "ID_ADR_EMPECHEMENT_PART1", "EC_ADRESSE",
           "ID_ADR");
        index("EC_PRJ_PACS", "IDX_PRJ_PACS_ADR_EMPECH_PART1", "ID_ADR_EMPECHEMENT_PART1");
        fk("EC_PRJ_PACS", "FK_PRJ_PACS_ADR_EMPECH_PART2", "ID_ADR_EMPECHEMENT_PART2", "EC_ADRESSE",
           "ID_ADR");
        index("EC_PRJ_PACS", "IDX_PRJ_PACS_ADR_EMPECH_PART2", "ID_ADR_EMPECHEMENT_PART2");
    });
    r.Guarded([&] {
        // The export table for civil unions, which InseeView34 reads. Its columns CLE, DTINSEE,
        // HRINSEE and ID_ACTE must keep the names found in the other export tables, because the
        // view selects them under the same names from all of them. It has two indexes but gets no
        // primary key here.
        TTable t = table34("INS_PACS");
        for (const auto& [name, type] : std::vector<std::pair<const char*, QString>>{
                 {"CLE", v(20)},          {"TYPE", v(1)},           {"CDENR", v(5)},
                 {"NOACTE", v(9)},        {"NORDRE", v(5)},         {"DTENREG", v(8)},
                 {"NOMPART1", v(80)},     {"SEXEPART1", n1},        {"DTNAISPART1", v(8)},
                 {"COMNAISPART1", v(30)}, {"DEPTNAISPART1", v(25)}, {"ETRNAISPART1", n1},
                 {"NATPART1", v(100)},    {"ETATMATRPART1", v(10)}, {"DTVVEDIVPART1", v(8)},
                 {"PACSPRECPART1", n1},   {"NOMPART2", v(80)},      {"SEXEPART2", n1},
                 {"DTNAISPART2", v(8)},   {"COMNAISPART2", v(30)},  {"DEPTNAISPART2", v(25)},
                 {"ETRNAISPART2", n1},    {"NATPART2", v(100)},     {"ETATMATRPART2", v(10)},
                 {"DTVVEDIVPART2", v(8)}, {"PACSPRECPART2", n1},    {"COMDOMCPL", v(30)},
                 {"DEPTDOMCPL", v(25)},   {"ETRDOMCPL", n1},        {"NBENFCOMM", n2},
                 {"DTCCLPACS", v(8)},     {"MOTIFDISSOLPACS", v(20)}, {"PACTI", n1},
                 {"TRIBUNALPACS", v(255)}, {"COMTRIBPACS", v(30)},  {"DEPTTRIBPACS", v(25)},
                 {"NUMENREGPACS", v(15)}, {"DTDRESSE", v(8)},       {"DTINSEE", v(8)},
                 {"HRINSEE", v(4)},       {"DTMAJ", v(8)},          {"HRMAJ", v(4)},
                 {"ID_ACTE", n10},        {"ID_MENTION", n10}})
            t.AddColumn(QString::fromLatin1(name), type);
        r.Add(CreateTable(t));
        index("INS_PACS", "IDX_INSPACS_ACTE", "ID_ACTE");
        index("INS_PACS", "IDX_INSPACS_MENTION", "ID_MENTION");
    });
    // On PostgreSQL a view cannot be dropped while another reads it: the two search views go
    // before the export view is rebuilt and come back after it.
    const bool dependents = kind == ado::tbPostGre;
    r.Guarded([&] {
        // On Access the search view reads V_PACS, so that view is dropped if present and created
        // again before the search view is made. The other kinds read the tables directly and do
        // without it.
        if (kind == ado::tbAccess) {
            if (TableExists(QStringLiteral("V_PACS")))
                r.Add(DropView(QStringLiteral("V_PACS"), false));
            r.Add(CreateView(PacsBaseView()));
            AddProgress(5);
        }
        r.Add(DropViewIfPresent(QStringLiteral("V_RECH_PACS")));
        if (!dependents)
            r.Add(CreateView(PacsSearchView(Kind())));
        AddProgress(5);
        r.Add(DropViewIfPresent(QStringLiteral("V_AVIS_PACS")));
        // The notice view reads tables only and not V_INSEE, so it can be rebuilt here for
        // PostgreSQL too.
        r.Add(CreateView(PacsNoticeView(Kind())));
        AddProgress(5);
    });
    r.Regardless([&] {
        quint8 res = 0;
        // V_RECH_PACS has already been dropped in the block above and was not created again on
        // PostgreSQL, so the birth search view is the one still in the way. Both are created again
        // once V_INSEE is back.
        if (dependents)
            Combine(res, DropViewIfPresent(QStringLiteral("V_RECH_NAIS")));
        Combine(res, DropViewIfPresent(QStringLiteral("V_INSEE")));
        // Needs INS_PACS, created two blocks earlier, since the new SELECT reads it.
        Combine(res, CreateView(InseeView34(Kind())));
        if (dependents) {
            Combine(res, CreateView(BirthSearchView(Kind())));
            Combine(res, CreateView(PacsSearchView(Kind())));
        }
        return res;
    });
    AddProgress(25);
    r.Guarded([&] {
        const auto col = [&](const char* table, const char* column, const QString& type) {
            r.Add(AddColumn(QString::fromLatin1(table), QString::fromLatin1(column), type));
        };
        // Links a mention to a second partner and a shared address. The columns come before their
        // foreign keys and indexes, which name them.
        col("EC_MENTIONS", "ID_PARTENAIRE2", n10);
        col("EC_MENTIONS", "ID_ADR_COMMUNE", n10);
        col("EC_MENTIONS", "CODE_MOTIF", n10);
        col("EC_MENTIONS", "CODE_ORIGINE", n2);
        fk("EC_MENTIONS", "FK_MENTIONS_PARTENAIRE2", "ID_PARTENAIRE2", "EC_PERS_ACTE", "ID_PERS");
        index("EC_MENTIONS", "IDX_MENTIONS_PARTENAIRE2", "ID_PARTENAIRE2");
        fk("EC_MENTIONS", "FK_MENTIONS_ADR_COMMUNE", "ID_ADR_COMMUNE", "EC_ADRESSE", "ID_ADR");
        index("EC_MENTIONS", "IDX_MENTIONS_ADR_COMMUNE", "ID_ADR_COMMUNE");
        col("EC_PIECES_JUSTIF", "CPLT_PIECE", v(50));
        col("INS_NA", "COMNAIS", v(250));
        col("INS_NA", "DEPTPAYSNAIS", v(250));
        col("INS_NA", "ETRNAIS", n1);
        col("INS_NA", "NOUVPRN", v(100));
        col("EC_EXPORT_INSEE", "TYPE_EXPORT", n2);
        col("EC_REGISTRE", "CODE_COMM_NOUV", v(2));
    });
    // The act types of the registers P and PP were added at the start of the step, so the new
    // registers have types to hold.
    r.Guarded([&] { return AddPacsRegisters2017(); });
    r.Guarded([&] { return AddPacsLabels(); });
    // The eight mention templates.
    r.Guarded([&] {
        // Pairs each mention code with the act type it belongs to. Version34Template has a branch
        // for each of the eight codes; the first four share one text.
        for (const auto& [code, type] : std::vector<std::pair<const char*, const char*>>{
                 {"MN_RCTF_ADM", "MN_6"},
                 {"MR_RCTF_ADM", "MR_1"},
                 {"MM_RCTF_ADM", "MM_4"},
                 {"MD_RCTF_ADM", "MD_2"},
                 {"MN_NP_PRN_PAR", "MN_5"},
                 {"MN_PACS_CONCLU", "MN_9"},
                 {"MN_NAT_GREFF", "MN_7"},
                 {"MN_NAT_CERT", "MN_7"}})
            r.Add(jorvane::SetActSubTypeTemplate(*this, QString::fromLatin1(code),
                                                 QString::fromLatin1(type),
                                                 Version34Template(QString::fromLatin1(code))));
    });
    // The civil-union rights: the last two are both added before either is granted.
    r.Guarded([&] {
        using jorvanev4::TRightWork;
        const auto& rights = PacsRights();
        // The rights are first queued as a list of tasks and then carried out in that order by one
        // call. A right has to be added before it can be granted.
        std::vector<TRightWork> work;
        // The limit is tied to the order of PacsRights: entries 0 to 31 are added and granted one
        // by one, and the last two are queued after the loop.
        for (size_t i = 0; i < 32; ++i) {
            work.push_back(TRightWork::Add(rights[i].first, rights[i].second));
            work.push_back(TRightWork::GrantToAll(rights[i].first));
        }
        work.push_back(TRightWork::Add(rights[32].first, rights[32].second));
        work.push_back(TRightWork::Add(rights[33].first, rights[33].second));
        work.push_back(TRightWork::GrantToAll(rights[32].first));
        work.push_back(TRightWork::GrantToAll(rights[33].first));
        r.Add(jorvanev4::AddAndGrantRights(*this, work));
    });
    // This call and the next open their own blocks on r and leave their outcomes there, so they
    // are not wrapped and what they return is not used.
    AddPacsDocuments(r);
    AddFirstNameNotices(r);
    r.Guarded([&] {
        // The desk is filled in the order of its references: tables, then items, then the profiles
        // whose layout names the items by number. The caption updates come last and work on the
        // items by resource name.
        TMajMainMenu desk(*Application);
        r.Add(desk.CreateDeskTables());
        AddProgress(5);
        std::vector<TMajMainMenu::TItem> items;
        for (const auto& [id, caption, resource] :
             std::vector<std::tuple<int, const char*, const char*>>{
                 {510, "Import Depot Dossier PACS", "PACSIMPORT"},
                 {6, "Rechercher un PACS", "PACSSEARCH"},
                 {6001, "PACS", "PACS"},
                 {6002, "Projet de PACS", "PACSPROJECT"}})
            items.push_back({id, L(caption), QString::fromLatin1(resource)});
        r.Add(desk.AddOrUpdateItems(items));
        std::vector<TMajMainMenu::TProfile> profiles;
        // The numbers 1 to 3 are those that DeskProfile34 knows; another number would store a
        // profile without a layout.
        for (const auto& [id, caption] : std::vector<std::pair<int, const char*>>{
                 {1, "Administrateur"}, {2, "Agent"}, {3, "Accueil"}})
            profiles.push_back({id, QString::fromLatin1(caption), QStringLiteral("QUORVEL"), 1,
                                DeskProfile34(id)});
        r.Add(desk.AddOrUpdateProfiles(profiles));
        AddProgress(10);
        for (const auto& [caption, resource] : std::vector<std::pair<const char*, const char*>>{
                 {"COMEDEC", "SECUREIMPORT"}, {"Import service-public.fr", "ACTSIMPORT"}}) {
            const int row = AddStatusRow(QStringLiteral(" Mise à jour du libellé du bureau ") +
                                         QString::fromLatin1(resource));
            // Caption and resource are passed as parameters, so their text needs no quoting. An
            // update that finds no item with that resource is not told apart from one that does;
            // only a failed statement gives 2 and the error details.
            const bool done = Execute(
                QStringLiteral("UPDATE MENU_ITEMS SET CAPTION = :pParam0 WHERE RESOURCENAME = "
                               ":pParam1"),
                {QString::fromLatin1(caption), QString::fromLatin1(resource)});
            if (!done)
                AddErrorDetails(row);
            SetRowResult(row, done ? 0 : 2);
            r.Add(done ? 0 : 2);
        }
    });
    // Creates PN3, N10 and their sub-types, which the document block further down links to.
    r.Regardless([&] { return AddNameConcordanceMentions(); });
    r.Guarded([&] {
        const auto col = [&](const char* table, const char* column, const QString& type) {
            r.Add(AddColumn(QString::fromLatin1(table), QString::fromLatin1(column), type));
        };
        // The dates of this block are stored as eight fixed characters, which suits the form that
        // today() writes.
        const QString c8 = TdbType::CharType(8);
        col("EC_CHGT_PNM_ACTE", "TYPO_NOUV_NOM", n1);
        col("EC_CHGT_PNM_ACTE", "NOUV_NOM", v(250));
        col("EC_CHGT_PNM_ACTE", "NOUV_NOM1", v(250));
        col("EC_CHGT_PNM_ACTE", "NOUV_NOM2", v(250));
        col("EC_CHGT_PNM_ACTE", "DESACCORD_PARENTS", n1);
        col("EC_CHGT_PNM_ACTE", "COMMUNE_TI", v(100));
        col("EC_CHGT_PNM_ACTE", "DT_AUTOR_TI", c8);
        col("EC_CHGT_PNM_ACTE", "ATTEST_AUC_DEM", n1);
        col("EC_CHGT_PNM_ACTE", "ACT_NAIS_ETR", n1);
        col("EC_CHGT_PNM_ACTE", "DT_ACT_NAIS_ETR", c8);
        col("EC_CHGT_PNM_ACTE", "ID_TIERS_ACT_NAIS_ETR", n10);
        col("EC_ACTES_MAJ", "CONSENT_MINEUR", n1);
        col("EC_ACTES_MAJ", "DT_CONSENT_MINEUR", c8);
        col("EC_ACTES_MAJ", "TYPO_NOUV_NOM_ENF", n1);
        col("EC_ACTES_MAJ", "NOUV_NOM_ENF", v(250));
        col("EC_ACTES_MAJ", "NOUV_NOM1_ENF", v(250));
        col("EC_ACTES_MAJ", "NOUV_NOM2_ENF", v(250));
        col("EC_MENTIONS", "TYPO_NOUV_NOM_PARENT", n1);
        col("EC_MENTIONS", "NOUV_NOM_PARENT", v(250));
        col("EC_MENTIONS", "NOUV_NOM1_PARENT", v(250));
        col("EC_MENTIONS", "NOUV_NOM2_PARENT", v(250));
    });
    r.Guarded([&] { return AddNameConcordanceDocuments(); });
    // Runs after both the act types and the label families of the name change have been added, and
    // reports through r like the two document methods above.
    AddNameConcordanceDocumentBlock(r);
    // The package is optional, and its path is relative, with the number of the step in the file
    // name.
    r.Regardless([&] {
        return InstallQueryPackageIfShipped(*this, QStringLiteral("Datas\\Jorvane_043200.maj"));
    });
    if (r.Open())
        AddProgress(10);
    // Called once the site links have been written and before the step is closed, so the end of
    // the step finds the schema without these helper indexes.
    links.Drop();
    return EndStep(heading, r.Value, 34);
}

} // namespace dbupgrade

// The step to 34 on the site brought from 25: civil-union tables, views, act types, registers,
// documents and rights; the first-name notices; the name concordance; the foreign-key index
// rule; a failure early in the step and the rerun; a second run adding nothing.
#include "EcLaterFixture.h"

namespace {

// Two naming rules are pinned. On SQL Server the name is IDX_ plus the table and the column,
// joined with no separator, after EC_ is removed: EC_PACS with ID_EC_ACTE gives PACS and ID_ACTE,
// hence IDX_PACSID_ACTE. On Oracle the table and column do not appear in the name; it is the
// constraint's name with FK turned into IDX wherever it occurs, so FK_PACS_FK_X becomes
// IDX_PACS_IDX_X.
TEST(EcVersion34Rules, ForeignKeyIndexNames) {
    struct Case {
        ado::TTypeBase Kind;
        // Empty in the SQL Server rows, where the name is built from table and column; the Oracle
        // rows derive the name from this field.
        const char* Constraint;
        const char* Table;
        const char* Column;
        const char* Index;
    };
    for (const Case& c : std::vector<Case>{
             {ado::tbSQLServer, "", "EC_ACTE", "ID_REGISTRE", "IDX_ACTEID_REGISTRE"},
             {ado::tbSQLServer, "", "EC_PACS", "ID_EC_ACTE", "IDX_PACSID_ACTE"},
             // Every "EC_" goes, inside a word too.
             {ado::tbSQLServer, "", "QNT_STATUT", "IDREC_QNTST", "IDX_QNT_STATUTIDRQNTST"},
             {ado::tbOracle, "FK_A_B", "A", "X, Y", "IDX_A_B"},
             {ado::tbOracle, "FK_PACS_FK_X", "EC_PACS", "X", "IDX_PACS_IDX_X"}})
        EXPECT_EQ(TMajJorvaneV4::ForeignKeyIndexName(c.Kind, c.Constraint, c.Table, c.Column),
                  c.Index)
            << c.Constraint << c.Table;
    // The catalogue queries: none on the other kinds.
    const QString ora = TMajJorvaneV4::ForeignKeyIndexCatalogSql(ado::tbOracle);
    // Type 'R' is Oracle's mark for a foreign key in its constraint catalogue.
    EXPECT_TRUE(ora.contains("C.CONSTRAINT_TYPE = 'R'"));
    // The column list is built by turning positions into columns: MAX over DECODE keeps the name
    // found at a position and NULL where the key is shorter, so nothing is appended for it.
    // Position 16 is the last one handled, which the check on 17 confirms.
    EXPECT_TRUE(ora.contains("MAX(DECODE(CC.POSITION, 16, ', ' || SUBSTR(CC.COLUMN_NAME, 1, 30), "
                             "NULL))"));
    EXPECT_FALSE(ora.contains("POSITION, 17,"));
    // An index covers a key when its column list starts with the key's columns, so an index on A,
    // B serves a key on A, while an index on B, A does not.
    EXPECT_TRUE(ora.contains("IDX.COLS LIKE CONS.COLS || '%'"));
    EXPECT_TRUE(ora.contains("SUBSTR(CONS.CONSTRAINT_NAME, 1, 30) AS constraintname"));
    const QString mss = TMajJorvaneV4::ForeignKeyIndexCatalogSql(ado::tbSQLServer);
    EXPECT_TRUE(mss.contains("sys.foreign_key_columns"));
    // The SQL Server text works by subtraction: the columns of the foreign keys, less those that
    // an index already starts with. Position 1 is required because an index cannot serve a lookup
    // on a column that stands later in it.
    EXPECT_TRUE(mss.contains("EXCEPT"));
    EXPECT_TRUE(mss.contains("IC.index_column_id = 1"));
    // An empty text is how the other kinds say that there is no catalogue to query, so a caller
    // has to test for it before running the result.
    for (ado::TTypeBase k : {ado::tbSQLite, ado::tbPostGre, ado::tbAccess})
        EXPECT_TRUE(TMajJorvaneV4::ForeignKeyIndexCatalogSql(k).isEmpty());
}

// The templates are RTF texts compared byte by byte. Accented letters are written as code page
// 1252 escapes, so \'e9 is an e acute, and the line ends are CR LF. A colour number such as \cf1
// points into the colour table of the same text, so header and body have to change together.
TEST(EcVersion34Rules, MentionTemplates) {
    const QString rectification = TMajJorvaneV4::Version34Template("MN_RCTF_ADM");
    // The birth, recognition, marriage and death codes differ by their second letter and must
    // share one text, so an edit to one of them applies to all four.
    for (const char* code : {"MR_RCTF_ADM", "MM_RCTF_ADM", "MD_RCTF_ADM"})
        EXPECT_EQ(TMajJorvaneV4::Version34Template(code), rectification) << code;
    EXPECT_TRUE(rectification.contains("\\cf1\\b0 <R\\'e9" "f\\'e9rence de l\\rquote acte>"));
    EXPECT_TRUE(rectification.startsWith(
        "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1036{\\fonttbl{\\f0\\fswiss\\fprq2\\fcharset0 "
        "MS Shell Dlg;}{\\f1\\fnil\\fcharset0 MS Shell Dlg;}}\r\n{\\colortbl "
        ";\\red128\\green0\\blue0;}\r\n"));
    EXPECT_TRUE(rectification.endsWith("\\b0\\f1\\par\r\n}"));
    const QString pacs = TMajJorvaneV4::Version34Template("MN_PACS_CONCLU");
    EXPECT_TRUE(pacs.contains("{\\f1\\froman\\fprq2\\fcharset0 Times New Roman;}"));
    EXPECT_TRUE(pacs.contains("\\pard\\nowidctlpar\\b\\f0\\fs17 PACS enregistr\\'e9 "));
    // Three paragraph ends in the whole text, counting the one that the closing check below looks
    // at.
    EXPECT_EQ(pacs.count("\\par\r\n"), 3);
    EXPECT_TRUE(pacs.endsWith("\\fs23\\par\r\n}"));
    EXPECT_TRUE(pacs.contains("au tribunal d\\rquote instance de ... | \\'e0 l'ambassade"));
    const QString parent = TMajJorvaneV4::Version34Template("MN_NP_PRN_PAR");
    // This text ends in ordinary state, with no bold switched off just before the last font
    // change, unlike the rectification text. The two endings are therefore not interchangeable.
    EXPECT_TRUE(parent.endsWith(".\\f1\\par\r\n}"));
    EXPECT_FALSE(parent.contains("\\b0\\f1"));
    // Colour 2 is used here, so the colour table of this text needs a second entry; the
    // rectification header above declares a single one.
    EXPECT_TRUE(parent.contains("\\cf2 [du Directeur"));
    const QString greff = TMajJorvaneV4::Version34Template("MN_NAT_GREFF");
    // The two naturalisation texts are close enough to be mixed up, so they are checked to be
    // different before the wording of this one is.
    EXPECT_NE(greff, TMajJorvaneV4::Version34Template("MN_NAT_CERT"));
    EXPECT_TRUE(greff.contains("devant [\\cf1\\b0 le directeur des services de greffe\\cf2\\b /"
                               "\\cf1\\b0 le greffier chef de greffe\\cf2\\b /\\cf1\\b0 le "
                               "greffier en chef\\cf0\\b ] du tribunal"));
    // An unknown code gives an empty text rather than an error.
    EXPECT_TRUE(TMajJorvaneV4::Version34Template("MN_X").isEmpty());
    // The name concordance, character for character.
    EXPECT_EQ(TMajJorvaneV4::NameConcordanceTemplate("MR_NP_NM"),
              QString("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1036{\\fonttbl{\\f0\\fswiss\\fprq2"
                      "\\fcharset0 MS Shell Dlg;}{\\f1\\fnil\\fcharset0 MS Shell Dlg;}}\r\n"
                      "{\\colortbl ;\\red128\\green0\\blue0;\\red0\\green0\\blue0;}\r\n"
                      "{\\*\\generator Msftedit 5.41.21.2510;}\\viewkind4\\uc1\\pard\\b\\f0\\fs17 "
                      "L'enfant se nomme \\cf1\\b0 <Nouveau nom>\\cf0\\b . D\\'e9" "cision de "
                      "l'officier de l'\\'e9tat civil de \\cf1\\b0 <Lieu de la d\\'e9" "cision> "
                      "\\cf2\\b [du Directeur g\\'e9n\\'e9ral de l'Office fran\\'e7" "ais de "
                      "protection des r\\'e9" "fugi\\'e9s et apatrides] n\\'b0 \\cf1\\b0 <N\\'b0 "
                      "de la d\\'e9" "cision>\\cf2\\b  \\cf0 du \\cf1\\b0 <Date de la d\\'e9"
                      "cision>\\cf2 .\\cf0\\f1\\par\r\n}"));
}

TEST(EcVersion34Rules, DocumentsRightsAndDesk) {
    // The argument picks a block: 0 for the civil union, 1 for the first-name notices, 2 for the
    // name concordance. The same three sizes, 32, 41 and 103, come back in the totals expected of
    // the full step.
    const auto pacs = TMajJorvaneV4::Version34DocumentCodes(0);
    const auto notices = TMajJorvaneV4::Version34DocumentCodes(1);
    const auto names = TMajJorvaneV4::Version34DocumentCodes(2);
    EXPECT_EQ(pacs.size(), 32u);
    EXPECT_EQ(notices.size(), 41u);
    EXPECT_EQ(names.size(), 103u);
    // Positions are checked as well as sizes, which pins the order of the list. With 41 entries,
    // index 40 is the last one; with 103 entries, index 102 is.
    EXPECT_EQ(notices[1], "N_AVCGT_PN_MAR_ENF1");
    EXPECT_EQ(notices[40], "N_AVCGT_PN_RECO_ENF20");
    EXPECT_EQ(names[13], "N_AVCGT_NM_ENF1");
    EXPECT_EQ(names[92], "N_CONSENT_CGT_NM_ENF20");
    EXPECT_EQ(names[102], "MR_NP_NM_PAR_MAJ_CREATE");
    const auto& rights = TMajJorvaneV4::PacsRights();
    // An assertion that stops the test, because the lines below read up to index 33 and a shorter
    // list would be read past its end.
    ASSERT_EQ(rights.size(), 34u);
    // This label holds the typographic apostrophe, written as its three UTF-8 bytes, while the
    // label at index 20 has a plain one and a space before its closing bracket. Both are data and
    // must match exactly.
    EXPECT_EQ(rights[2].second, QString::fromUtf8("PACS - Conversion d\xe2\x80\x99un projet de PACS"));
    EXPECT_EQ(rights[20].second,
              QString::fromUtf8("PACS - Traitements - Dévalidation (PACS issu d'un T.G.I )"));
    EXPECT_EQ(rights[33].first, "2548");
    // A desk text has one line per section, the name first and then a list of numbers. Profile 3
    // gets the PACS section with 6 alone, whereas profile 2, read from the table in the full step,
    // also gets 6001 and 6002.
    EXPECT_EQ(TMajJorvaneV4::DeskProfile34(3),
              "IconSize=3\r\nActes de l'Etat civil=1,1007\r\nPACS=6\r\nCourriers=4001,4002,2002");
    // The line ends on both sides are part of the search, so the list of numbers has to be
    // complete and in this order.
    EXPECT_TRUE(TMajJorvaneV4::DeskProfile34(1).contains(
        QString::fromUtf8("\r\nDématérialisation=503,508,501,504,507,505,509,510\r\n")));
}

// Fixture of the tests that run the step on a real site, once per engine. A test opens the site,
// calls at33() to bring it just below the step, runs the step, and then calls addUnion() if it
// wants to read the views.
class Ec34 : public EcLater {
protected:
    // A site at 33 with the birth documents, 2017 registers and an officer of the marriages.
    std::unique_ptr<TMajJorvaneV4> at33() {
        // The chain stops at 32 so that the birth documents can be inserted before step 33 is run
        // separately below.
        auto maj = at25();
        chainFrom25(*maj, 32);
        // The five documents take the numbers 9301 to 9305, and the code serves as the name too.
        // They are inserted without any link to an act type, so links counted on them later were
        // added by the updates.
        int edt = 9301;
        for (const char* code : {"N_REGISTRE", "N_CINT", "N_AVDMAJ_PROC", "N_AVDMAJ_ARCH",
                                 "N_BROUILLON"})
            exec(QString("INSERT INTO EC_EDITIONS (ID_EDT, CODE, NOM, NBR, TYPE_DOC) VALUES (%1, "
                         "'%2', '%2', 1, 'D')")
                     .arg(edt++)
                     .arg(code));
        cnx->RefreshTables();
        // The date is pinned so that the result does not depend on the day of the run. It lies in
        // 2026 while the registers expected after step 34 are those of 2017, which shows that
        // their year is not taken from the clock.
        maj->Clock = [] { return QDate(2026, 12, 27); };
        step(*maj, 33, &TMajJorvaneV4::UpdateToVersion33);
        // Commune 1: 2017 registers M and U; commune 2: U only; commune 3: 2016 only.
        for (const auto& [id, commune, treg, year, section] :
             std::vector<std::tuple<int, int, const char*, const char*, const char*>>{
                 {9401, 1, "U", "2017", "U1"},
                 {9402, 1, "M", "2017", "M1"},
                 {9403, 2, "U", "2017", "U2"},
                 {9404, 3, "M", "2016", "M3"}})
            exec(QString("INSERT INTO EC_REGISTRE (ID_REG, ID_COMMUNE, TREG, ANNEE, NUMERO, "
                         "TYPE_NUM, FORMAT_ACTES, NOM_SECTION_INSEE, IDENTIFIANT_INSEE) VALUES "
                         "(%1, %2, '%3', '%4', '1', %2, 0, 'S%5', '%5')")
                     .arg(id)
                     .arg(commune)
                     .arg(treg, year, section));
        // Officer 2 holds a marriage act type, officer 3 too but is not active.
        exec("INSERT INTO EC_OEC (ID_OEC, NOM, PRENOMS, QUALITE, STATUT) VALUES (2, 'M', 'A', "
             "'Adjoint', 1)");
        // Status 0 is the inactive officer. He holds the same act type as officer 2, so the status
        // is what separates the two in the result.
        exec("INSERT INTO EC_OEC (ID_OEC, NOM, PRENOMS, QUALITE, STATUT) VALUES (3, 'N', 'B', "
             "'Adjoint', 0)");
        // Act type 10 is the marriage type that the full step reads back as M1 for this officer.
        exec("INSERT INTO EC_OEC_TACTE (ID_OEC, ID_TACTE) VALUES (2, 10)");
        exec("INSERT INTO EC_OEC_TACTE (ID_OEC, ID_TACTE) VALUES (3, 10)");
        // Gives the DF types a known last order of 4, so the procedure type added by the step must
        // come out with order 5.
        exec("INSERT INTO EC_TYPE_ACTE (ID_TACTE, TYPE, TREG, CODE, NUM_ORD, AUTO) VALUES (9401, "
             "'Dossier', 'DF', 'DF_1', 4, 1)");
        // The rows above went in by plain SQL, so the tables are refreshed before the updater is
        // handed to the test.
        cnx->RefreshTables();
        return maj;
    }
    // A civil union with its partners, one parent, a statistics row and a notice.
    void addUnion() {
        // Valid after step 34 only: the act type P1 and the P register looked up here are created
        // by that step.
        const int p1 = int(number("SELECT ID_TACTE FROM EC_TYPE_ACTE WHERE CODE = 'P1'"));
        // The commune is needed in the condition, since communes 1 and 2 both receive a P
        // register.
        const int reg = int(number("SELECT ID_REG FROM EC_REGISTRE WHERE TREG = 'P' AND "
                                   "ID_COMMUNE = 1"));
        for (const auto& [id, num] : std::vector<std::pair<int, const char*>>{{9501, "12"},
                                                                             {9502, "13"}})
            exec(QString("INSERT INTO EC_ACTE (ID_ACTE, ID_REGISTRE, ID_TYPE_ACTE, TREG, "
                         "NUM_ACTE, TIT1_NOM1_MAJ, TIT2_NOM1_MAJ) VALUES (%1, %2, %3, 'P', '%4', "
                         "'DURAND', 'MARTIN')")
                     .arg(id)
                     .arg(reg)
                     .arg(p1)
                     .arg(num));
        // The first name is built from the number, so 9512 becomes P9512 and a view row shows
        // which person it was joined to.
        for (const auto& [id, name] : std::vector<std::pair<int, const char*>>{
                 {9511, "DURAND"}, {9512, "MARTIN"}, {9513, "DURAND PERE"}})
            exec(QString("INSERT INTO EC_PERS_ACTE (ID_PERS, NOM, PRENOMS) VALUES (%1, '%2', "
                         "'P%1')")
                     .arg(id)
                     .arg(name));
        exec("INSERT INTO EC_PACS (ID_EC_ACTE, ID_PARTENAIRE1, ID_PARTENAIRE2, ID_PARENT1_PART1, "
             "CODE_ORIGINE) VALUES (9501, 9511, 9512, 9513, 1)");
        // The second act has no second partner: no notice row, but a search row.
        exec("INSERT INTO EC_PACS (ID_EC_ACTE, ID_PARTENAIRE1) VALUES (9502, 9511)");
        exec("INSERT INTO INS_PACS (CLE, DTINSEE, HRINSEE, ID_ACTE) VALUES ('K1', '20240102', "
             "'1000', 9501)");
        // This row carries a mention, so V_INSEE must leave it out; K1, which has none, must be
        // kept.
        exec("INSERT INTO INS_PACS (CLE, DTINSEE, HRINSEE, ID_ACTE, ID_MENTION) VALUES ('K2', "
             "'20240103', '1100', 9502, 7)");
        exec("INSERT INTO EC_TIERS_ACTE (ID_TIERS, NOM_TIERS, PRENOMS_TIERS) VALUES (9521, "
             "'MAIRIE', 'X')");
        // Three follow-ups, one per case: 9531 has a sender, 9532 has none and must still appear
        // in the notice view, and 9533 belongs to the act without a second partner and must not.
        // The sender is a text so that NULL can be put into the statement unquoted.
        for (const auto& [suivi, act, sender] : std::vector<std::tuple<int, int, const char*>>{
                 {9531, 9501, "9521"}, {9532, 9501, "NULL"}, {9533, 9502, "9521"}}) {
            exec(QString("INSERT INTO EC_SUIVI_ACTE (ID_SUIVI, ID_ACTE, ID_TIERS, TYPE_SUIVI, "
                         "ETAT) VALUES (%1, %2, %3, 1, 0)")
                     .arg(suivi)
                     .arg(act)
                     .arg(sender));
            exec(QString("INSERT INTO EC_AVIS (ID_AVIS, ID_EC_SUIVI_ACTE, TYPE_AVIS) VALUES (%1, "
                         "%1, 2)")
                     .arg(suivi));
        }
    }
    // Counts the act types and sub-types a document is linked to. An unknown code makes the inner
    // query return nothing, so the result is 0 and not an error.
    int editionLinks(const QString& code) {
        return count("EC_EDT_TACTE_SSTYPE", "ID_EDITION = (SELECT ID_EDT FROM EC_EDITIONS WHERE "
                                            "CODE = '" + code + "')");
    }
};

} // namespace

TEST_P(Ec34, To34) {
    OPEN_SITE();
    ASSERT_TRUE(openSite());
    auto maj = at33();
    // The three counts are taken after at33(), which inserts documents itself; the totals below
    // are differences from this point.
    const int editions = count("EC_EDITIONS");
    const int conditions = count("EC_EDT_CONDITION");
    const int memberships = count("EC_EDT_SCN");
    // Only the query package is missing.
    step(*maj, 34, &TMajJorvaneV4::UpdateToVersion34, 1);
    EXPECT_EQ(versions("EC"), "04.32.00/34");
    EXPECT_TRUE(hasColumn("EC_PACS", "CODE_ORIGINE"));
    EXPECT_TRUE(hasColumn("EC_PRJ_PACS", "PJ_EMPECHEMENT_PART2"));
    EXPECT_TRUE(hasColumn("INS_PACS", "ID_MENTION"));
    for (const auto& [table, column] : std::vector<std::pair<const char*, const char*>>{
             {"EC_MENTIONS", "NOUV_NOM2_PARENT"}, {"EC_MENTIONS", "CODE_ORIGINE"},
             {"EC_CHGT_PNM_ACTE", "ID_TIERS_ACT_NAIS_ETR"}, {"EC_ACTES_MAJ", "NOUV_NOM2_ENF"},
             {"INS_NA", "NOUVPRN"}, {"EC_REGISTRE", "CODE_COMM_NOUV"},
             {"EC_EXPORT_INSEE", "TYPE_EXPORT"}, {"EC_PIECES_JUSTIF", "CPLT_PIECE"}})
        EXPECT_TRUE(hasColumn(table, column)) << table << "." << column;
    // Act types: the court's civil union second, the procedure after the last "DF".
    EXPECT_EQ(rows("SELECT CODE, TREG, NUM_ORD FROM EC_TYPE_ACTE WHERE TREG IN ('P', 'PP', 'MP') "
                   "OR CODE = 'PACS_PV_VOL' ORDER BY TREG, NUM_ORD"),
              QStringList({"PACS_PV_VOL|DF|5", "MP_1|MP|1", "P1|P|1", "P9|P|2", "P2|P|3",
                           "PP1|PP|1", "PP2|PP|2"}));
    // The escaped underscore is a literal one and the bare underscore stands for one character.
    // P1_ followed by anything matches, but PP1_ does not, because its third character is a digit.
    EXPECT_EQ(count("EC_SSTYPE", "CODE LIKE 'P_\\_%' ESCAPE '\\' OR CODE LIKE 'MP\\_MD%' ESCAPE "
                                 "'\\'"),
              8);
    // Registers: one pair per commune with a 2017 M or U register, copied from M first.
    EXPECT_EQ(rows("SELECT ID_COMMUNE, TREG, ANNEE, NUMERO, TYPE_NUM, NUM_SUIVANT, FORMAT_ACTES, "
                   "NOM_SECTION_INSEE, IDENTIFIANT_INSEE FROM EC_REGISTRE WHERE TREG IN ('P', "
                   "'PP') ORDER BY ID_COMMUNE, TREG"),
              QStringList({"1|P|2017|2017|1|1|1|SM1|M1", "1|PP|2017|2017|1|1|1||",
                           "2|P|2017|2017|2|1|1|SU2|U2", "2|PP|2017|2017|2|1|1||"}));
    // Two rows, for communes 1 and 2; commune 3 has no 2017 register and gets none. In the rows
    // above, commune 1 shows SM1 and M1 although its U register has the lower number, so M wins.
    // The section is copied to P but left empty on PP, and the act format is 1 although the source
    // rows hold 0.
    EXPECT_EQ(count("EC_REGISTRE", "TREG = 'P' AND DT_OUVERT_PV = '20170101'"), 2);
    // Labels.
    EXPECT_EQ(count("EC_LIB", "ID_FAMILLE = (SELECT ID_FAM FROM EC_FAM_LIB WHERE CODE = "
                              "'TYPE_PIECES_JUSTIF_PACS') AND SYSTEM = 1"),
              11);
    EXPECT_EQ(text("SELECT COMPLMT FROM EC_LIB WHERE CODE = 'MAR' AND ID_FAMILLE = (SELECT "
                   "ID_FAM FROM EC_FAM_LIB WHERE CODE = 'MOTIF_IRRECEVABILITE')"),
              QString::fromUtf8("l'un des partenaires au moins est engagé dans les liens "
                                "d\xe2\x80\x99un mariage"));
    // The underscore is a wildcard here: GREF followed by exactly one character.
    EXPECT_EQ(count("EC_LIB", "CODE LIKE 'GREF_'"), 3);
    EXPECT_EQ(count("EC_LIB", "ID_FAMILLE = (SELECT ID_FAM FROM EC_FAM_LIB WHERE CODE = "
                              "'TYPE_PIECES_JUSTIF_CHGT_NOM')"),
              13);
    // Documents of the three blocks and the ten mention documents.
    EXPECT_EQ(count("EC_EDITIONS") - editions, 32 + 41 + 103 + 10);
    // The sums are split by block. In the first-name block the 41 documents have one condition and
    // one scenario membership apiece on average, while the 103 concordance documents account for
    // 87 conditions and 100 memberships. The ten mention documents count in the first total alone.
    EXPECT_EQ(count("EC_EDT_CONDITION") - conditions, 15 + 41 + 87);
    EXPECT_EQ(count("EC_EDT_SCN") - memberships, 32 + 41 + 100);
    EXPECT_EQ(editionLinks("PP_FICHE_RECAP"), 2);
    // A link with no sub-type stands at the level of the act type itself; the two documents have
    // two such links between them.
    EXPECT_EQ(count("EC_EDT_TACTE_SSTYPE", "ID_SSTYPE_ACTE IS NULL AND ID_EDITION IN (SELECT "
                                           "ID_EDT FROM EC_EDITIONS WHERE CODE IN ('P_INSEE', "
                                           "'P_DEC_IRRECEV'))"),
              2);
    EXPECT_EQ(editionLinks("N_AVCGT_PN_MAR_ENF1"), 4);
    EXPECT_EQ(editionLinks("N_RECEPISSE_DEPOT_LITE"), 12);
    EXPECT_EQ(editionLinks("N_REGISTRE"), 4 + 4); // the first names' and the concordance's
    EXPECT_EQ(rows("SELECT ORD, KEY_A FROM EC_EDT_CONDITION WHERE ID_EDITION = (SELECT ID_EDT "
                   "FROM EC_EDITIONS WHERE CODE = 'P_COURRIER_MAR_DEC') ORDER BY ORD"),
              QStringList({QString::fromUtf8("1|05 - Divers:Dissolution suite à mariage (O/N)"),
                           QString::fromUtf8("2|05 - Divers:Dissolution suite à décès (O/N)")}));
    // Sorting by number puts the applicant's notice first, so it has to be inserted before the
    // children's. Its system flag is empty where the notice for child 20 has 1, and its condition
    // label has no space before (O/N). These differences are expected data.
    EXPECT_EQ(rows("SELECT e.NOM, e.SYSTEM, e.TADR_COURRIER, c.KEY_A FROM EC_EDITIONS e JOIN "
                   "EC_EDT_CONDITION c ON c.ID_EDITION = e.ID_EDT WHERE e.CODE IN "
                   "('N_AVCGT_PN_R', 'N_AVCGT_PN_RECO_ENF20') ORDER BY e.ID_EDT"),
              QStringList({QString::fromUtf8("Avis de changement de prénom - Reconnaissance "
                                             "demandeur|||03 - Type d'acte:Changement de "
                                             "prénom:M.A.J Acte reconnaissance(O/N)"),
                           QString::fromUtf8("Avis de changement de prénom - Reconnaissance "
                                             "20ème enfant|1||03 - Type d'acte:Changement de "
                                             "prénom:M.A.J Acte reconnaissance enfant 20 (O/N)")}));
    // Sorted by code, so the first row expected is P_RECEPISSE_DISSOL and the second the court's
    // notice, the reverse of the order in the condition.
    EXPECT_EQ(rows("SELECT TADR_COURRIER, USE_COURRIER, NBR FROM EC_EDITIONS WHERE CODE IN "
                   "('TGI_AVIS_DISSOL_PART2', 'P_RECEPISSE_DISSOL') ORDER BY CODE"),
              QStringList({"0|2|2", "39|1|1"}));
    // Name concordance: sub-types, orders moved, the national code on two.
    EXPECT_EQ(rows("SELECT CODE, NUM_ORD FROM EC_TYPE_ACTE WHERE CODE IN ('N7', 'N8', 'N10', "
                   "'PN3', 'MR_3') ORDER BY CODE"),
              QStringList({"MR_3|3", "N10|7", "N8|8", "PN3|3"}));
    EXPECT_EQ(rows("SELECT CODE FROM EC_SSTYPE WHERE CD_PFECD = '406' AND CODE LIKE '%NP_NM%' "
                   "ORDER BY CODE"),
              QStringList({"MM_NP_NM", "MN_NP_NM"}));
    EXPECT_EQ(count("EC_SSTYPE", "CODE LIKE 'N10\\_%' ESCAPE '\\' AND NUM_ORD IS NULL"), 4);
    EXPECT_EQ(count("EC_SCENARIO", "NOM LIKE '%conformité nom étranger%' OR NOM = 'Scénario "
                                   "d''éditions - PACS'"),
              3);
    // The officer of the marriages gets the civil-union act types, the inactive one nothing.
    EXPECT_EQ(rows("SELECT t.CODE FROM EC_OEC_TACTE o JOIN EC_TYPE_ACTE t ON t.ID_TACTE = "
                   "o.ID_TACTE WHERE o.ID_OEC = 2 ORDER BY t.CODE"),
              QStringList({"M1", "P1", "P2", "PP1", "PP2"}));
    // His one row is the marriage type given by the fixture.
    EXPECT_EQ(count("EC_OEC_TACTE", "ID_OEC = 3"), 1);
    // Rights to every group; desk.
    EXPECT_EQ(count("VQ_ELEMENTS", "CODE IN ('0216', '2548', '3601')"), 3);
    // As many right rows as groups: none is missed, and none is doubled.
    EXPECT_EQ(count("VQ_DRT_GROUPES G INNER JOIN VQ_ELEMENTS E ON G.ID_ELEMENT = E.ID_ELEMENT",
                    "E.CODE = '2548'"),
              count("VQ_GROUPES"));
    EXPECT_EQ(rows("SELECT ID, CAPTION FROM MENU_ITEMS WHERE RESOURCENAME IN ('PACS', "
                   "'SECUREIMPORT', 'ACTSIMPORT') ORDER BY ID"),
              QStringList({"503|Import service-public.fr", "508|COMEDEC", "6001|PACS"}));
    EXPECT_EQ(text("SELECT CONTENT FROM MENU_PROFILS WHERE ID = 2"),
              QString::fromUtf8("IconSize=3\r\nActes de l'Etat civil=1,1001,1002,1005,1003,"
                                "1004,1006,1007,1008\r\nPACS=6,6001,6002\r\nCourriers=4,4001,"
                                "4002,2002,2001"));
    // Views.
    addUnion();
    // Act 9502 shows where the columns come from. Its second partner's name is empty because no
    // person is linked, yet the capital name MARTIN is there because it is read from the act. Its
    // statistics date is empty because its row K2 carries a mention and V_INSEE drops it. Outer
    // joins keep the act in the result despite both gaps.
    EXPECT_EQ(rows("SELECT ACT_ID, ACT_NUM, REG_TYPE, INSEE_DT, INSEE_HR, CODE_ORIGINE, "
                   "PART1_NOM, PART1_NOM1_MAJ, PART2_NOM, PART2_NOM1_MAJ, PARENT1_PART1_ID, "
                   "PARENT2_PART2_ID FROM V_RECH_PACS ORDER BY ACT_ID"),
              QStringList({"9501|12|P|20240102|1000|1|DURAND|DURAND|MARTIN|MARTIN|9513|",
                           "9502|13|P||||DURAND|DURAND||MARTIN||"}));
    EXPECT_EQ(count("V_INSEE", "CLE IN ('K1', 'K2')"), 1);
    // The file number is the register's number, a slash and the act's number: register 2017 and
    // act 12 give 2017/12. Follow-up 9532 stays with an empty sender, and 9533 is absent because
    // its act has no second partner.
    EXPECT_EQ(rows("SELECT id_suivi, num_dossier, nm_expedit, m_epx_nom, m_epse_pren, n_enf_nom, "
                   "type_cext FROM V_AVIS_PACS ORDER BY id_suivi"),
              QStringList({"9531|2017/12|MAIRIE|DURAND|P9512||0", "9532|2017/12||DURAND|P9512||0"}));
}

// Checks both halves of the failure rule, what still runs after an error and what is left in the
// database, and then that a second attempt finishes the step.
TEST_P(Ec34, EarlyFailureKeepsTheRegardlessPartsAndTheRerunReaches34) {
    OPEN_SITE();
    ASSERT_TRUE(openSite());
    auto maj = at33();
    failOn("CREATE TABLE EC_PACS");
    // Two failures are expected, one more than in a clean run: the refused table and the query
    // package.
    step(*maj, 34, &TMajJorvaneV4::UpdateToVersion34, 2);
    // Cleared before the rerun, which would otherwise be refused at the same statement.
    failOn({});
    EXPECT_EQ(versions("EC"), "04.31.00/33");
    // The guarded work after the failure did not run, the regardless parts did; the step's
    // transaction then took everything back.
    EXPECT_EQ(findRow(" Ajout des registres PACS pour 2017"), nullptr);
    EXPECT_EQ(findRow("Création de la vue : V_AVIS_PACS"), nullptr);
    // Here findRow() looks at what the run reported, not at the database. The view and the act
    // types were reported as done, although the rollback removed them afterwards, as the two
    // checks on the database show.
    EXPECT_NE(findRow("Création de la vue : V_INSEE"), nullptr);
    EXPECT_NE(findRow(" Nouveaux types d'actes pour la mise en concordance du nom étranger "),
              nullptr);
    EXPECT_NE(findRow(" Mise à jour du querydesk"), nullptr);
    EXPECT_FALSE(hasTable("INS_PACS"));
    EXPECT_EQ(count("EC_EDITIONS", "CODE = 'P_INSEE'"), 0);
    atVersion(33);
    // A new updater, so that nothing held in memory by the failed run can influence the second
    // one.
    auto again = updater();
    step(*again, 34, &TMajJorvaneV4::UpdateToVersion34, 1);
    EXPECT_EQ(versions("EC"), "04.32.00/34");
    // Exactly one. The concordance part had already run in the failed attempt, so a leftover from
    // it would show here as a second row.
    EXPECT_EQ(count("EC_TYPE_ACTE", "CODE = 'N10'"), 1);
    EXPECT_EQ(count("EC_EDITIONS", "CODE = 'N10_CREATE'"), 1);
    addUnion();
    EXPECT_EQ(count("V_RECH_PACS"), 2);
}

// The version is put back to 33 on a site that already has everything from 34, so each insertion
// meets its own earlier row and has to skip it.
TEST_P(Ec34, SecondRunAddsNothing) {
    OPEN_SITE();
    ASSERT_TRUE(openSite());
    auto maj = at33();
    step(*maj, 34, &TMajJorvaneV4::UpdateToVersion34, 1);
    // The tables the step inserts into, from act types and documents to rights, registers and
    // menus. A new target table of the step belongs in this list as well.
    const QStringList tables = {"EC_TYPE_ACTE", "EC_SSTYPE", "EC_EDITIONS", "EC_COM_EDT",
                                "EC_EDT_TACTE_SSTYPE", "EC_EDT_SCN", "EC_EDT_CONDITION",
                                "EC_SCENARIO", "EC_COM_SCN", "EC_SCN_TACTE_SSTYPE", "EC_LIB",
                                "EC_FAM_LIB", "VQ_ELEMENTS", "VQ_DRT_GROUPES", "EC_OEC_TACTE",
                                "EC_REGISTRE", "MENU_ITEMS", "MENU_PROFILS"};
    std::vector<int> before;
    for (const QString& t : tables)
        before.push_back(count(t));
    atVersion(33);
    auto again = updater();
    step(*again, 34, &TMajJorvaneV4::UpdateToVersion34, 1);
    for (int i = 0; i < int(tables.size()); ++i)
        EXPECT_EQ(count(tables[i]), before[size_t(i)]) << tables[i].toStdString();
}

// Compares generated SQL without running it, so the connection's kind can be switched by hand to
// engines other than the one opened.
TEST_P(Ec34, CivilUnionViewTextsOfTheOtherKinds) {
    OPEN_SITE();
    ASSERT_TRUE(openSite(false));
    cnx->TypeBase = ado::tbAccess;
    const QString access = TMajJorvaneV4::GetPacsViewSql(cnx->TypeBase);
    // The base view stands for the act, its register and its civil union.
    EXPECT_TRUE(access.startsWith("SELECT V_PACS.ID_REG as REG_ID, V_PACS.TREG as REG_TYPE"))
        << access.toStdString();
    // On Access the outer view reads INSEE_DT and INSEE_HR, the aliases that the Access text of
    // V_INSEE gives to its columns. The SQL Server text reads DTINSEE instead. The names on both
    // sides have to be changed together.
    EXPECT_TRUE(access.contains("I.INSEE_DT as INSEE_DT, I.INSEE_HR as INSEE_HR"));
    // Access accepts several joins in one FROM only when they are nested in parentheses, hence the
    // opening run before the base view.
    EXPECT_TRUE(access.contains(" FROM ((((((((V_PACS LEFT JOIN EC_PERS_ACTE AS PART1 ON "
                                "V_PACS.ID_PARTENAIRE1 = PART1.ID_PERS)"));
    EXPECT_TRUE(access.endsWith(" LEFT JOIN V_INSEE AS I ON V_PACS.ID_ACTE = I.ID_ACTE"));
    // No filter on the register type here, unlike the SQL Server text, which starts from EC_ACTE
    // and has to keep P and PP itself.
    EXPECT_FALSE(access.contains("WHERE"));
    // Access joins texts with a plus sign; the Oracle text below uses the double bar for the same
    // file number.
    EXPECT_TRUE(TMajJorvaneV4::GetPacsNoticeViewSql(cnx->TypeBase)
                    .contains("reg.numero + '/' + act.num_acte as num_dossier"));
    EXPECT_TRUE(
        TMajJorvaneV4::InseeView34(cnx->TypeBase)
            .SelectText.endsWith(
                "SELECT CLE,DTINSEE as INSEE_DT,HRINSEE as INSEE_HR,ID_ACTE FROM INS_PACS WHERE "
                "ID_MENTION IS NULL "));
    cnx->TypeBase = ado::tbSQLServer;
    const QString mss = TMajJorvaneV4::GetPacsViewSql(cnx->TypeBase);
    EXPECT_TRUE(mss.contains("I.DTINSEE as INSEE_DT"));
    EXPECT_TRUE(mss.contains(" FROM (((((((((((EC_ACTE A INNER JOIN EC_PACS P ON A.ID_ACTE = "
                             "P.ID_EC_ACTE) INNER JOIN EC_REGISTRE REG"))
        << mss.toStdString();
    EXPECT_TRUE(mss.endsWith(") LEFT JOIN V_INSEE I ON A.ID_ACTE = I.ID_ACTE WHERE A.TREG IN "
                             "('P', 'PP')"));
    cnx->TypeBase = ado::tbOracle;
    const QString ora = TMajJorvaneV4::GetPacsViewSql(cnx->TypeBase);
    // Oracle gets a comma list of tables, with the joins moved into the conditions. The (+) mark
    // stands on the side that may be missing, so an act without a parent or a statistics row is
    // kept.
    EXPECT_TRUE(ora.contains(" FROM EC_ACTE A, V_INSEE I, EC_PACS P, EC_PERS_ACTE PART1, "))
        << ora.toStdString();
    EXPECT_TRUE(ora.contains("P.ID_PARENT2_PART2 = PARENT2_PART2.ID_PERS(+) AND A.ID_ACTE = "
                             "I.ID_ACTE(+)"));
    const QString notices = TMajJorvaneV4::GetPacsNoticeViewSql(cnx->TypeBase);
    EXPECT_TRUE(notices.contains("reg.numero || '/' || act.num_acte as num_dossier"));
    // Sender and recipient are both optional, so both conditions carry the mark; without it a
    // notice lacking one of them would vanish from the view.
    EXPECT_TRUE(notices.endsWith("s.id_tiers = EXP.id_tiers(+) AND s.id_destinataire = "
                                 "dst.id_tiers(+)"));
    // The sizes of the two column lists are fixed, so adding or dropping a column in either view
    // has to be reflected here.
    EXPECT_EQ(TMajJorvaneV4::PacsSearchViewColumns().size(), 149);
    EXPECT_EQ(TMajJorvaneV4::PacsNoticeView(cnx->TypeBase).Columns.size(), 41);
}

// Runs the Ec34 tests once for each engine in the list. The EcVersion34Rules tests need no
// database and run once.
INSTANTIATE_TEST_SUITE_P(Engines, Ec34, KALMORA_ENGINES);

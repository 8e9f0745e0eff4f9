// The step to 33 on the site brought from 25: the age rule as a table of cases, the mention
// templates, the partial first-name-change acts converted whole (and an interrupted conversion
// run again), the notary references, the views, documents, rights, labels, scenarios and desk,
// and a second run that adds nothing.
#include "EcLaterFixture.h"

TEST(EcVersion33Rules, AgeRule) {
    // A fixed day keeps the expected ages independent of the date on which the test runs.
    const QDate today(2026, 12, 27);
    // 13 years of 365.25 days are 4748.25 days: 4749 days make 13, 4748 still 12.
    const std::vector<std::tuple<QString, int, const char*, int, int>> cases = {
        {today.addDays(-4749).toString("yyyyMMdd"), 13, "N9_MIN_PLUS_TR", 2, 1},
        {today.addDays(-4748).toString("yyyyMMdd"), 12, "N9_MIN_MOINS_TR", 2, 0},
        // 18 years are 6574.5 days.
        {today.addDays(-6574).toString("yyyyMMdd"), 17, "N9_MIN_PLUS_TR", 2, 1},
        {today.addDays(-6575).toString("yyyyMMdd"), 18, "N9_MAJ", 1, 0},
        {today.toString("yyyyMMdd"), 0, "N9_MIN_MOINS_TR", 2, 0},
        // A birth date in the future counts its distance too.
        {today.addDays(5000).toString("yyyyMMdd"), 13, "N9_MIN_PLUS_TR", 2, 1},
        // No birth date: counted from 30 December 1899, of full age.
        {"", 126, "N9_MAJ", 1, 0},
        {"  ", 126, "N9_MAJ", 1, 0}};
    // The age is the distance in days divided by 365.25, cut to a whole number. A birth 5000 days
    // ahead gives 13.69, so 13. From 30 December 1899 to the fixed day there are 46383 days, which
    // gives 126.99, so 126. A blank birth date is treated like an empty one.
    for (const auto& [birth, age, code, type, consent] : cases) {
        EXPECT_EQ(TMajJorvaneV4::AgeInYears(birth, today), age) << birth.toStdString();
        // The kind follows from the age alone: below 13, from 13 to 17, and from 18. Consent is 1
        // in the middle group only, and the person type is 2 for both groups of minors and 1 for
        // adults.
        const auto kind = TMajJorvaneV4::FirstNameChangeKind(age);
        EXPECT_EQ(kind.Code, QString::fromLatin1(code)) << birth.toStdString();
        EXPECT_EQ(kind.PersonType, type);
        EXPECT_EQ(kind.Consent, consent);
    }
}

TEST(EcVersion33Rules, MentionTemplates) {
    for (int n = 1; n <= 6; ++n) {
        const QString t = TMajJorvaneV4::FirstNameChangeTemplate(n);
        const QStringList lines = t.split(QStringLiteral("\r\n"));
        // Stops the test on a wrong count, because the checks below index the first four pieces.
        // Four line breaks give five pieces, the last one empty.
        ASSERT_EQ(lines.size(), 5) << n; // four lines and the final line break
        EXPECT_TRUE(lines[0].startsWith(
            "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1036{\\fonttbl{\\f0"))
            << n;
        EXPECT_TRUE(lines[2].startsWith("{\\*\\generator Msftedit 5.41.21.2510;}\\viewkind4\\uc1"
                                        "\\pard\\b\\f0\\fs17 "))
            << n;
        EXPECT_EQ(lines[3], "}");
        // Accented letters have to be written as RTF escapes such as \'e9, a hexadecimal byte in
        // the code page 1252 that the header declares. A raw letter would not follow that
        // encoding.
        EXPECT_FALSE(t.contains(QChar(u'é'))) << n;
        // Templates 1 to 4 record a decision of the civil registrar, 5 and 6 a divorce agreement
        // deposited with a notary. They differ in fonts and colours too, so the two groups are
        // checked separately.
        if (n <= 4) {
            // In an RTF colour table the empty entry before the first semicolon is number 0, so
            // \cf1 is the dark red and \cf2 the black. These templates end their text with \cf2
            // and therefore need the second colour.
            EXPECT_EQ(lines[1], "{\\colortbl ;\\red128\\green0\\blue0;\\red0\\green0\\blue0;}");
            EXPECT_TRUE(lines[0].contains("\\f0\\fswiss\\fprq2\\fcharset0 MS Shell Dlg;}{\\f1"));
            EXPECT_TRUE(lines[2].endsWith("\\cf2\\b0 .\\f1\\par")) << n;
            EXPECT_TRUE(lines[2].contains("D\\'e9cision de l'officier de l'\\'e9tat civil de "
                                          "\\cf1\\b0 <Lieu de la d\\'e9cision>\\cf0\\b \\cf2 ["))
                << n;
        } else {
            // One colour is enough here, since the text goes back to the default with \cf0. There
            // is no second font either.
            EXPECT_EQ(lines[1], "{\\colortbl ;\\red128\\green0\\blue0;}");
            EXPECT_FALSE(lines[0].contains("\\f1"));
            EXPECT_TRUE(lines[2].endsWith("\\cf0\\b .\\par")) << n;
            EXPECT_TRUE(lines[2].contains("<N\\'b0 de CRPCEN>")) << n;
        }
    }
    EXPECT_TRUE(TMajJorvaneV4::FirstNameChangeTemplate(1).contains(
        "L'int\\'e9ress\\'e9(e) se pr\\'e9nomme \\cf1\\b0 <Nouveaux pr\\'e9noms>"));
    EXPECT_TRUE(TMajJorvaneV4::FirstNameChangeTemplate(6).contains(
        "\\fs17 Mariage dissous. Convention de divorce d\\'e9pos\\'e9e au rang des minutes de "
        "Ma\\'eetre \\cf1\\b0 <Pr\\'e9noms NOM du notaire>"));
}

// Checks the text of the update without a database. SQL Server names the alias after UPDATE and
// joins in FROM, MySQL joins right after UPDATE, and Oracle and PostgreSQL must get the same
// statement as each other.
TEST(EcVersion33Rules, NotaryReferenceForms) {
    EXPECT_TRUE(TMajJorvaneV4::NotaryReferencesSql(ado::tbSQLServer)
                    .startsWith("UPDATE T SET T.REF_EXT_TIERS = M.NUM_OFFICE_NOT FROM "
                                "EC_TIERS_ACTE T INNER JOIN EC_MENTIONS M"));
    EXPECT_TRUE(TMajJorvaneV4::NotaryReferencesSql(ado::tbMySql)
                    .startsWith("UPDATE EC_TIERS_ACTE T INNER JOIN EC_MENTIONS M"));
    EXPECT_EQ(TMajJorvaneV4::NotaryReferencesSql(ado::tbOracle),
              TMajJorvaneV4::NotaryReferencesSql(ado::tbPostGre));
}

namespace {

// Fixture for the step to 33. at32() writes the old data and fixes the clock, converted() reads
// the three partial acts after the step, and addCertificates() has to wait until the step has
// created its table.
class Ec33 : public EcLater {
protected:
    // A site at 32 with three partial first-name changes, bulletins, notaries, death
    // certificates and a birth act without detail.
    std::unique_ptr<TMajJorvaneV4> at32() {
        auto maj = at25();
        chainFrom25(*maj, 32);
        // Looked up by code because the key of N6_CDP is assigned while the chain runs, and the
        // acts below need it as their sub-type.
        const int cdp = int(number("SELECT ID_STYPE FROM EC_SSTYPE WHERE CODE = 'N6_CDP'"));
        exec("INSERT INTO EC_REGISTRE (ID_REG, ID_COMMUNE, TREG, ANNEE, NUMERO) VALUES (9301, 1, "
             "'N', '2024', '7')");
        // Children aged 10 and 15 on the fixed day, one without birth date.
        const QDate today = day();
        // The missing parent is written once as NULL and once as 0, and both must end as no
        // applicant. With the fixed day, the three births fall into the three groups of the age
        // rule: 10 is below 13, 15 is between 13 and 17, and the missing date counts as full age.
        const std::vector<std::tuple<int, QString, const char*, const char*>> children = {
            {9301, today.addYears(-10).toString("yyyyMMdd"), "9311", "9321"},
            {9302, today.addYears(-15).toString("yyyyMMdd"), "9312", "NULL"},
            {9303, QString(), "0", "9323"}};
        for (const auto& [id, birth, mother, father] : children) {
            // The drawing-up date ends with the act's rank, 20240501 for 9301 up to 20240503 for
            // 9303, so the validation date that the conversion copies can be traced to its own
            // act. QString::arg fills both places of %1 with one call.
            exec(QString("INSERT INTO EC_ACTE (ID_ACTE, ID_REGISTRE, ID_TYPE_ACTE, "
                         "ID_SS_TYPE_ACTE, TREG, NUM_ACTE, DT_DRESSE, SEND_TO_INSEE, ACT_PARTIEL) "
                         "VALUES (%1, 9301, 6, %2, 'N', '%1', '2024050%3', 1, 1)")
                     .arg(id)
                     .arg(cdp)
                     .arg(id - 9300));
            // The child's key is the act's key plus 200, so act 9301 has child 9501. The birth
            // date is quoted here and not in the pattern, because NULL must stay unquoted.
            exec(QString("INSERT INTO EC_PERS_ACTE (ID_PERS, NOM, PRENOMS, DT_NAIS_N) VALUES "
                         "(%1, 'ENFANT', 'E%1', %2)")
                     .arg(id + 200)
                     .arg(birth.isEmpty() ? QString("NULL") : "'" + birth + "'"));
            exec(QString("INSERT INTO EC_TNAISS_ACTE (ID_EC_ACTE, ID_ENFANT, ID_MERE, ID_PERE) "
                         "VALUES (%1, %2, %3, %4)")
                     .arg(id)
                     .arg(id + 200)
                     .arg(mother)
                     .arg(father));
        }
        // Persons exist for the four real parent keys; the 0 given as mother of act 9303 has no
        // row.
        for (int parent : {9311, 9321, 9312, 9323})
            exec(QString("INSERT INTO EC_PERS_ACTE (ID_PERS, NOM, PRENOMS) VALUES (%1, 'PARENT', "
                         "'P%1')")
                     .arg(parent));
        // The first act's pending bulletin goes, its sent one stays.
        exec("INSERT INTO INS_NA (CLE, DTINSEE, ID_ACTE) VALUES ('P1', NULL, 9301)");
        exec("INSERT INTO INS_NA (CLE, DTINSEE, ID_ACTE) VALUES ('S1', '20240102', 9301)");
        // A notary named in a mention; another third party.
        exec("INSERT INTO EC_TIERS_ACTE (ID_TIERS, NOM_TIERS) VALUES (9301, 'NOTAIRE')");
        // No mention names this third party, so its REF_EXT_TIERS has to stay empty.
        exec("INSERT INTO EC_TIERS_ACTE (ID_TIERS, NOM_TIERS) VALUES (9302, 'AUTRE')");
        // The step must copy the office number 49012 from this mention to third party 9301,
        // reached through ID_NOTAIRE.
        exec("INSERT INTO EC_MENTIONS (ID_MENTION, ID_ACTE, NUM_ORD, ID_NOTAIRE, NUM_OFFICE_NOT) "
             "VALUES (9301, 1, 9, 9301, '49012')");
        // Death certificates: one with act, one without, one whose deceased is missing.
        exec("INSERT INTO EC_PERS_ACTE (ID_PERS, NOM, PRENOMS, COM_DCD) VALUES (9401, 'DEFUNT', "
             "'D', 'Angers')");
        // These are just the tracking rows. Which one has a deceased person is settled in
        // addCertificates(), where 9403 points to a person who does not exist.
        for (const auto& [id, act] : std::vector<std::pair<int, const char*>>{
                 {9401, "9301"}, {9402, "NULL"}, {9403, "NULL"}})
            exec(QString("INSERT INTO EC_SUIVI_ACTE (ID_SUIVI, ID_ACTE, TYPE_SUIVI, ETAT) VALUES "
                         "(%1, %2, 9, 0)")
                     .arg(id)
                     .arg(act));
        // The birth documents that every site holds.
        int edt = 9301;
        // SYSTEM is left out on purpose of the check: the step must set it to 1 on documents that
        // were there before, such as N_REGISTRE, and not only on those it adds.
        for (const char* code : {"N_REGISTRE", "N_CINT", "N_AVDMAJ_PROC", "N_AVDMAJ_ARCH",
                                 "N_BROUILLON"})
            exec(QString("INSERT INTO EC_EDITIONS (ID_EDT, CODE, NOM, NBR, TYPE_DOC) VALUES (%1, "
                         "'%2', '%2', 1, 'D')")
                     .arg(edt++)
                     .arg(code));
        cnx->RefreshTables();
        // The conversion takes the ages from this clock. With the real date the children would
        // grow older, and the expected kinds would change from one year to the next. It belongs to
        // this one updater, so a test that creates another must set it again.
        maj->Clock = [this] { return day(); };
        return maj;
    }
    // The certificates need the table of 33: written once it exists.
    void addCertificates() {
        exec("INSERT INTO EC_CERT_DECES (ID_EC_SUIVI_ACTE, ID_DEFUNT, NM_MEDECIN, NUM_DMD) VALUES "
             "(9401, 9401, 'Dr A', 'C1')");
        // Shares deceased 9401 with the certificate above. What sets it apart is that its tracking
        // row has no act, which must leave the act and register columns empty and not drop the
        // row.
        exec("INSERT INTO EC_CERT_DECES (ID_EC_SUIVI_ACTE, ID_DEFUNT, NM_MEDECIN, NUM_DMD) VALUES "
             "(9402, 9401, 'Dr B', 'C2')");
        exec("INSERT INTO EC_CERT_DECES (ID_EC_SUIVI_ACTE, ID_DEFUNT, NM_MEDECIN, NUM_DMD) VALUES "
             "(9403, 9999, 'Dr C', 'C3')");
    }
    static QDate day() { return QDate(2026, 12, 27); }
    // The left join keeps an act without applicants in the list, with empty cells, so a conversion
    // that did not happen shows as a difference and not as a missing row. The query reads
    // EC_CHGT_PNM_ACTE and therefore works only once that table exists.
    QStringList converted() {
        return rows("SELECT A.ID_ACTE, S.CODE, A.DT_VALIDATION, A.SEND_TO_INSEE, A.ACT_PARTIEL, "
                    "C.ID_DEMANDEUR1, C.ID_DEMANDEUR2, C.TYPE_PERS, C.CONSENTEMENT_MINEUR, "
                    "C.AUTORISATION_DEMANDE, N.ID_MERE, N.ID_PERE FROM EC_ACTE A INNER JOIN "
                    "EC_SSTYPE S ON A.ID_SS_TYPE_ACTE = S.ID_STYPE INNER JOIN EC_TNAISS_ACTE N "
                    "ON N.ID_EC_ACTE = A.ID_ACTE LEFT JOIN EC_CHGT_PNM_ACTE C ON "
                    "C.ID_EC_TNAISS_ACTE = A.ID_ACTE WHERE A.ID_ACTE BETWEEN 9301 AND 9303 "
                    "ORDER BY A.ID_ACTE");
    }
};

// The conversion's insert of the applicants (not the table rebuilds of SQLite).
bool isApplicantInsert(const QString& sql) {
    // The tests count on one such statement for each act: three partial acts must make three
    // matches. Requiring VALUES leaves out inserts that copy from a SELECT.
    return sql.startsWith("INSERT", Qt::CaseInsensitive) &&
           sql.contains("EC_CHGT_PNM_ACTE", Qt::CaseInsensitive) &&
           sql.contains("VALUES", Qt::CaseInsensitive) && !sql.contains("maj_rebuild");
}

// Cells in the order of converted(). For 9301: the kind for a child of 10, the drawing-up date as
// validation date, both flags cleared, mother 9311 and father 9321 now applicants, person type 2,
// consent 0, authorisation 2, and the parent links of the birth detail empty. For 9303 the
// mother's 0 has become an empty applicant.
const QStringList kConverted = {"9301|N9_MIN_MOINS_TR|20240501|0|0|9311|9321|2|0|2||",
                                "9302|N9_MIN_PLUS_TR|20240502|0|0|9312||2|1|2||",
                                "9303|N9_MAJ|20240503|0|0||9323|1|0|2||"};

} // namespace

TEST_P(Ec33, To33) {
    OPEN_SITE();
    ASSERT_TRUE(openSite());
    auto maj = at32();
    step(*maj, 33, &TMajJorvaneV4::UpdateToVersion33);
    EXPECT_EQ(versions("EC"), "04.31.00/33");
    // The partial acts became decisions, applicants kept, parents detached.
    EXPECT_EQ(converted(), kConverted);
    EXPECT_EQ(rows("SELECT CLE FROM INS_NA WHERE ID_ACTE = 9301"), QStringList({"S1"}));
    EXPECT_EQ(count("EC_CHGT_PNM_ACTE", "OBSERV_DECISION_DEMANDE = 'Changement de prénom issu "
                                        "d''un acte partiel'"),
              3);
    // The office number of mention 9301 has reached the notary it names, and third party 9302 is
    // untouched.
    EXPECT_EQ(rows("SELECT ID_TIERS, REF_EXT_TIERS FROM EC_TIERS_ACTE WHERE ID_TIERS IN (9301, "
                   "9302) ORDER BY 1"),
              QStringList({"9301|49012", "9302|"}));
    // Views: a certificate without act is listed, one without deceased is not.
    addCertificates();
    EXPECT_EQ(rows("SELECT ID_SUIVI, NUM_ACTE, NUM_REG, NM_MEDECIN, NUM_DOSSIER, N_DEF_NOM, "
                   "COMMUNE_DECES FROM V_OMBREVAL ORDER BY ID_SUIVI"),
              QStringList({"9401|9301|7|Dr A|C1|DEFUNT|Angers", "9402|||Dr B|C2|DEFUNT|Angers"}));
    // A birth project without detail is listed with empty persons; a death act is not.
    exec("INSERT INTO EC_ACTE (ID_ACTE, ID_REGISTRE, ID_TYPE_ACTE, TREG, NUM_ACTE) VALUES (9306, "
         "9301, 1, 'PN', '6')");
    // An act of type 15 in register kind D, placed inside the key range queried below, so its
    // absence from the result is the work of the view and not of the filter.
    exec("INSERT INTO EC_ACTE (ID_ACTE, ID_REGISTRE, ID_TYPE_ACTE, TREG, NUM_ACTE) VALUES (9307, "
         "9301, 15, 'D', '7')");
    // The child keys are the act keys plus 200. The parents are empty because the conversion
    // detached them, and 20240102 comes from bulletin S1, the one that was left for act 9301.
    EXPECT_EQ(rows("SELECT ACT_ID, REG_NUM, ENF_ID, MERE_ID, PERE_ID, INSEE_DT FROM V_RECH_NAIS "
                   "WHERE ACT_ID BETWEEN 9301 AND 9307 ORDER BY ACT_ID"),
              QStringList({"9301|7|9501|||20240102", "9302|7|9502|||", "9303|7|9503|||",
                           "9306|7||||"}));
    // The cells are joined with a bar, so the number of columns is the number of bars plus one. If
    // the act were not listed, value(0) would give an empty string and a count of 1, which fails
    // the check without an index error.
    EXPECT_EQ(rows("SELECT * FROM V_RECH_NAIS WHERE ACT_ID = 9301").value(0).count(u'|') + 1, 88);
    EXPECT_EQ(TMajJorvaneV4::EcdView33(cnx->TypeBase).Columns.size(), 49);
    EXPECT_EQ(TMajJorvaneV4::DeathCertificateView(cnx->TypeBase).Columns.size(), 36);
    EXPECT_EQ(TMajJorvaneV4::BirthActView(cnx->TypeBase).Columns.size(), 94);
    exec("INSERT INTO EC_ECD (ID_EC_SUIVI_ACTE, ID_DMD, QUAL_DEMANDEUR, NOM_DEMANDEUR, "
         "CPLMT_MOTIF_DMD, NOM_COMM, NOM_COMM_ANC) VALUES (9403, 'D9', 'M.', 'DUPONT', 'c', "
         "'Angers', 'Ancienne')");
    // NM_EXPEDIT is put together from the title and the name with a blank between them, and
    // NUM_DOSSIER is the request's ID_DMD.
    EXPECT_EQ(rows("SELECT NM_EXPEDIT, NUM_DOSSIER, CPLMT_MOTIF_DMD, NOM_COMM, NOM_COMM_ANC FROM "
                   "V_ECD WHERE ID_SUIVI = 9403"),
              QStringList({"M. DUPONT|D9|c|Angers|Ancienne"}));
    // Act types, sub-types and mentions.
    EXPECT_EQ(rows("SELECT CODE, TREG, NUM_ORD FROM EC_TYPE_ACTE WHERE CODE IN ('PN1', 'PN2', "
                   "'N9') ORDER BY CODE"),
              QStringList({"N9|N|6", "PN1|PN|1", "PN2|PN|2"}));
    // The escape makes the underscore a literal character. Unescaped it stands for any one
    // character, and a code such as N9X would be counted too.
    EXPECT_EQ(count("EC_SSTYPE", "CODE LIKE 'PN1!_%' ESCAPE '!' OR CODE LIKE 'PN2!_%' ESCAPE '!' "
                                 "OR CODE LIKE 'N9!_%' ESCAPE '!'"),
              12);
    EXPECT_EQ(rows("SELECT CODE, SSTYPE, NUM_ORD, CD_PFECD, CD_IGEC FROM EC_SSTYPE WHERE CODE IN "
                   "('MN_NP_DEC_PRN', 'MN_NP_PRN_PAR', 'MM_NP_PRN', 'MN_MATR_DVC_CM', "
                   "'MN_MATR_DVC') ORDER BY CODE"),
              QStringList({"MM_NP_PRN|Changement de prénom|2|406|",
                           "MN_MATR_DVC|Divorce (tribunal)|2|105|2-1",
                           "MN_MATR_DVC_CM|Divorce par consentement mutuel|3|105|",
                           "MN_NP_DEC_PRN|Changement de prénom|5|406|",
                           "MN_NP_PRN_PAR|Changement de prénom d'un parent|6||"}));
    // Labels: order 17 twice, side by side before PI_OLD.
    EXPECT_EQ(rows("SELECT L.CODE FROM EC_LIB L INNER JOIN EC_FAM_LIB F ON L.ID_FAMILLE = "
                   "F.ID_FAM WHERE F.CODE = 'TYPE_PIECES_JUSTIF' AND L.NUM_ORD BETWEEN 16 AND 18 "
                   "ORDER BY L.NUM_ORD, L.CODE"),
              QStringList({"COPIE_COURRIEL", "ATTEST_PROCH", "BULL_SAL", "PI_OLD"}));
    EXPECT_EQ(count("EC_LIB L INNER JOIN EC_FAM_LIB F ON L.ID_FAMILLE = F.ID_FAM",
                    "F.CODE IN ('TYPE_PIECES_JUSTIF', 'MOTIFS_CHGMT_PRN')"),
              38);
    EXPECT_EQ(text("SELECT LIBELLE FROM EC_LIB WHERE CODE = 'CHPRN_ETRANGER'"),
              QString::fromUtf8("Difficultés liées au « prénom français » au regard d'états "
                                "civils étrangers"));
    // Documents and their links.
    EXPECT_EQ(count("EC_EDITIONS", "CODE LIKE 'N!_AVCGT!_PN!_ENF%' ESCAPE '!' OR CODE IN "
                                   "('N_RECEPISSE_DEPOT_MAJ', 'N_RECEPISSE_DEPOT_MAJ_TUT', "
                                   "'N_RECEPISSE_DEPOT_MIN_MOINS_TR', "
                                   "'N_RECEPISSE_DEPOT_MIN_PLUS_TR', 'N9_CREATE', 'PN2_CREATE', "
                                   "'N_NOTIF_AUTORISATION', 'N_AVCGT_PN_N', 'N_AVCGT_PN_M', "
                                   "'N_AVCGT_PN_CJT', 'N_AVCGT_PN_PART', 'PN_NOTIF_SAISINE', "
                                   "'PN_COURRIER_SAISINE', 'MN_NP_DEC_PRN_CREATE', "
                                   "'MN_NP_PRN_PAR_CREATE', 'MN_NP_PRN_CONJPART_CREATE', "
                                   "'MM_NP_PRN_CREATE', 'MN_MATR_DVC_CM_CREATE', "
                                   "'MM_RMAT_DVC_CM_CREATE')"),
              39);
    // One link per site, tested on the last of the numbered child notices, so a loop that stopped
    // early would be noticed.
    EXPECT_EQ(count("EC_COM_EDT C INNER JOIN EC_EDITIONS E ON C.ID_EDITION = E.ID_EDT",
                    "E.CODE = 'N_AVCGT_PN_ENF20'"),
              count("VQ_SITE"));
    // Several documents share one layout file: the notices for the first and second child both use
    // N_AVCGT_PN_ENF.eta, and PN2_CREATE uses N9_CREATE.eta. An empty cell is a null, which
    // differs from the 0 in TADR_COURRIER.
    EXPECT_EQ(rows("SELECT CODE, NOM, ETA_NAME, USE_SUIVI, TADR_COURRIER, SYSTEM FROM "
                   "EC_EDITIONS WHERE CODE IN ('PN2_CREATE', 'N_AVCGT_PN_ENF2', "
                   "'N_AVCGT_PN_ENF1', 'N_AVCGT_PN_M', 'N_NOTIF_AUTORISATION') ORDER BY CODE"),
              QStringList({"N_AVCGT_PN_ENF1|Avis de changement de prénom - Naissance 1er "
                           "enfant|[default_directory]_exploit\\N_AVCGT_PN_ENF.eta|1||1",
                           "N_AVCGT_PN_ENF2|Avis de changement de prénom - Naissance 2ème "
                           "enfant|[default_directory]_exploit\\N_AVCGT_PN_ENF.eta|1||1",
                           "N_AVCGT_PN_M|Avis de changement de prénom - Mariage "
                           "demandeur|[default_directory]_exploit\\N_AVCGT_PN_M.eta|1||",
                           "N_NOTIF_AUTORISATION|Changement de prénom - Notification "
                           "d'autorisation|[default_directory]_exploit\\N_NOTIF_AUTORISATION.eta|"
                           "2|0|",
                           "PN2_CREATE|Changement de prénom - Naissance - "
                           "Création|[default_directory]_create\\N9_CREATE.eta|2|0|1"}));
    // The left join matters: a link to a whole act type has no sub-type and is shown as N9
    // followed by an empty cell, while an inner join would hide it.
    const QString links = "SELECT T.CODE, S.CODE FROM EC_EDT_TACTE_SSTYPE L INNER JOIN "
                          "EC_EDITIONS E ON L.ID_EDITION = E.ID_EDT INNER JOIN EC_TYPE_ACTE T ON "
                          "L.ID_TYPE_ACTE = T.ID_TACTE LEFT JOIN EC_SSTYPE S ON L.ID_SSTYPE_ACTE = "
                          "S.ID_STYPE WHERE E.CODE = '%1' ORDER BY 1, 2";
    EXPECT_EQ(rows(links.arg("N9_CREATE")), QStringList({"N9|", "PN2|"}));
    EXPECT_EQ(rows(links.arg("PN2_CREATE")), QStringList({"PN2|"}));
    EXPECT_EQ(rows(links.arg("N_RECEPISSE_DEPOT_MAJ_TUT")),
              QStringList({"N9|N9_MAJ_TUT", "PN1|PN1_MAJ_TUT", "PN2|PN2_MAJ_TUT"}));
    // N_CINT was there before the step. It must be linked to the four sub-types of N9 one by one,
    // unlike N9_CREATE, which is linked to the act types as a whole.
    EXPECT_EQ(rows(links.arg("N_CINT")),
              QStringList({"N9|N9_MAJ", "N9|N9_MAJ_TUT", "N9|N9_MIN_MOINS_TR",
                           "N9|N9_MIN_PLUS_TR"}));
    EXPECT_EQ(rows("SELECT S.NOM, count(*) FROM EC_EDT_SCN L INNER JOIN EC_SCENARIO S ON "
                   "L.ID_SCENARIO = S.ID_SCN WHERE S.NOM LIKE '%changement de prénom' GROUP BY "
                   "S.NOM ORDER BY 1"),
              QStringList({QString::fromUtf8("Scénario d'éditions - Autorisation de changement "
                                             "de prénom|32"),
                           QString::fromUtf8("Scénario d'éditions - Demande de changement de "
                                             "prénom|6")}));
    EXPECT_EQ(rows("SELECT E.CODE, C.KEY_A FROM EC_EDT_CONDITION C INNER JOIN EC_EDITIONS E ON "
                   "C.ID_EDITION = E.ID_EDT WHERE E.CODE IN ('N_AVCGT_PN_ENF20', 'N_AVCGT_PN_M')"
                   " ORDER BY 1"),
              QStringList({QString::fromUtf8("N_AVCGT_PN_ENF20|03 - Type d'acte:Changement de "
                                             "prénom:M.A.J Acte naissance enfant 20 (O/N)"),
                           QString::fromUtf8("N_AVCGT_PN_M|03 - Type d'acte:Changement de "
                                             "prénom:M.A.J Acte mariage(O/N)")}));
    // The total is made up of one condition for each document: twenty child notices, the four
    // notices ending in N, M, CJT and PART, and the two referral documents ending in SAISINE.
    EXPECT_EQ(count("EC_EDT_CONDITION C INNER JOIN EC_EDITIONS E ON C.ID_EDITION = E.ID_EDT",
                    "E.CODE LIKE 'N_AVCGT%' OR E.CODE LIKE 'PN!_%SAISINE' ESCAPE '!'"),
              26);
    // Every creation, register and draft document is a system document, whatever its age.
    EXPECT_EQ(count("EC_EDITIONS", "(CODE LIKE '%_CREATE' OR CODE LIKE '%_REGISTRE' OR CODE "
                                   "LIKE '%_BROUILLON') AND (SYSTEM IS NULL OR SYSTEM <> 1)"),
              0);
    // N_REGISTRE was inserted by at32() without a SYSTEM value, so the 1 found here was set by the
    // step.
    EXPECT_EQ(number("SELECT SYSTEM FROM EC_EDITIONS WHERE CODE = 'N_REGISTRE'"), 1);
    // Rights, granted to every group; the typographic apostrophe kept.
    EXPECT_EQ(count("VQ_ELEMENTS", QString("ID_APPLI = %1 AND (CODE BETWEEN '0560' AND '0565' OR "
                                           "CODE IN ('0215', '0264', '0265') OR (CODE LIKE "
                                           "'2__6' OR CODE LIKE '3__6'))")
                                       .arg(ecApplication())),
              54);
    EXPECT_EQ(text("SELECT NOM FROM VQ_ELEMENTS WHERE CODE = '3316'"),
              QString::fromUtf8("IMAGE - Traitements - Renumérotation d’un acte validé (Projet "
                                "Nais.)"));
    EXPECT_EQ(text("SELECT TYPE FROM VQ_ELEMENTS WHERE CODE = '0563'"), "1");
    // Compared with the number of groups and not with a fixed figure, so the check holds whatever
    // groups the base contains.
    EXPECT_EQ(count("VQ_DRT_GROUPES G INNER JOIN VQ_ELEMENTS E ON G.ID_ELEMENT = E.ID_ELEMENT",
                    "E.CODE = '2496'"),
              count("VQ_GROUPES"));
    // Officers holding a birth act type hold the new ones.
    EXPECT_EQ(rows("SELECT T.CODE FROM EC_OEC_TACTE O INNER JOIN EC_TYPE_ACTE T ON O.ID_TACTE = "
                   "T.ID_TACTE WHERE O.ID_OEC = 1 AND T.CODE IN ('N9', 'PN1', 'PN2') ORDER BY 1"),
              QStringList({"N9", "PN1", "PN2"}));
    // Key counters of the new tables.
    EXPECT_EQ(count("VQ_PK_TABLE", "TABLENAME IN ('EC_PREC_CHGT_PNM', 'EC_PIECES_JUSTIF', "
                                   "'EC_ACTES_MAJ')"),
              3);
}

TEST_P(Ec33, FailedConversionStopsTheStepAndTheRerunConvertsEveryAct) {
    OPEN_SITE();
    ASSERT_TRUE(openSite());
    auto maj = at32();
    // The second act's applicants cannot be written: the step fails and goes back whole.
    int inserts = 0;
    // Lets the first act's applicants through and refuses the second's, so the step fails when
    // part of the conversion has already been done. The counter keeps rising afterwards and shows
    // how many acts were tried.
    dbupgrade::Services().FailStatement = [&](const QString& sql) {
        return isApplicantInsert(sql) && ++inserts == 2;
    };
    // The expected result is 2, a failure: unlike a result of 1, it must leave the version where
    // it was.
    step(*maj, 33, &TMajJorvaneV4::UpdateToVersion33, 2);
    failOn({});
    // The acts after the failed one were still taken.
    EXPECT_EQ(inserts, 3);
    EXPECT_EQ(versions("EC"), "04.30.00/32");
    // Act 9301 had its applicants written before the failure, yet it is partial again with both
    // parents, so the step's rollback reaches further than the failed act. The 0 given as mother
    // of 9303 is back as well. The query avoids converted() because that one reads the applicants
    // table, which belongs to the step that was undone.
    EXPECT_EQ(rows("SELECT A.ID_ACTE, A.ACT_PARTIEL, N.ID_MERE, N.ID_PERE FROM EC_ACTE A INNER "
                   "JOIN EC_TNAISS_ACTE N ON N.ID_EC_ACTE = A.ID_ACTE WHERE A.ID_ACTE BETWEEN "
                   "9301 AND 9303 ORDER BY 1"),
              QStringList({"9301|1|9311|9321", "9302|1|9312|", "9303|1|0|9323"}));
    auto again = updater();
    // The new updater has its own clock. Without this the ages would be taken at another date and
    // could differ from kConverted.
    again->Clock = [] { return QDate(2026, 12, 27); };
    step(*again, 33, &TMajJorvaneV4::UpdateToVersion33);
    EXPECT_EQ(versions("EC"), "04.31.00/33");
    EXPECT_EQ(converted(), kConverted);
    // Three rows for three acts: the failed run left none behind that the rerun would have added
    // to.
    EXPECT_EQ(count("EC_CHGT_PNM_ACTE"), 3);
}

// Calls the conversion by itself after a completed step, where an act is the unit: a failure must
// undo everything done for that act and leave its neighbour converted. This differs from a failure
// inside the step, which takes back the other acts too.
TEST_P(Ec33, EachPartialActIsConvertedWhole) {
    OPEN_SITE();
    ASSERT_TRUE(openSite());
    auto maj = at32();
    step(*maj, 33, &TMajJorvaneV4::UpdateToVersion33);
    // Two more partial acts; the applicants of the first cannot be written.
    const int cdp = int(number("SELECT ID_STYPE FROM EC_SSTYPE WHERE CODE = 'N6_CDP'"));
    for (int id : {9304, 9305}) {
        exec(QString("INSERT INTO EC_ACTE (ID_ACTE, ID_REGISTRE, ID_TYPE_ACTE, ID_SS_TYPE_ACTE, "
                     "TREG, NUM_ACTE, DT_DRESSE, SEND_TO_INSEE, ACT_PARTIEL) VALUES (%1, 9301, 6, "
                     "%2, 'N', '%1', '20240601', 1, 1)")
                 .arg(id)
                 .arg(cdp));
        // Born in 1980 and so 46 on the fixed day, which makes both acts N9_MAJ once they are
        // converted.
        exec(QString("INSERT INTO EC_PERS_ACTE (ID_PERS, NOM, DT_NAIS_N) VALUES (%1, 'E', "
                     "'19800101')")
                 .arg(id + 200));
        exec(QString("INSERT INTO EC_TNAISS_ACTE (ID_EC_ACTE, ID_ENFANT, ID_MERE) VALUES (%1, %2, "
                     "9311)")
                 .arg(id)
                 .arg(id + 200));
        // No sending date, so this is a pending bulletin: it must go with a successful conversion
        // and stay with a failed one.
        exec(QString("INSERT INTO INS_NA (CLE, ID_ACTE) VALUES ('P%1', %1)").arg(id));
    }
    // Acts are taken in key order: the first insert is 9304's.
    int inserts = 0;
    dbupgrade::Services().FailStatement = [&](const QString& sql) {
        return isApplicantInsert(sql) && ++inserts == 1;
    };
    // One failed act is enough for the result 2, even though the next act has been converted.
    EXPECT_EQ(maj->ConvertPartialFirstNameChangeActs(), 2);
    failOn({});
    // The last two cells count the bulletins and the applicants rows of the act. A half-converted
    // act would show up here, for example with its bulletin gone but no applicants.
    const QString state = "SELECT A.ID_ACTE, S.CODE, A.ACT_PARTIEL, N.ID_MERE, (SELECT count(*) "
                          "FROM INS_NA I WHERE I.ID_ACTE = A.ID_ACTE), (SELECT count(*) FROM "
                          "EC_CHGT_PNM_ACTE C WHERE C.ID_EC_TNAISS_ACTE = A.ID_ACTE) FROM EC_ACTE "
                          "A INNER JOIN EC_SSTYPE S ON A.ID_SS_TYPE_ACTE = S.ID_STYPE INNER JOIN "
                          "EC_TNAISS_ACTE N ON N.ID_EC_ACTE = A.ID_ACTE WHERE A.ID_ACTE IN (9304, "
                          "9305) ORDER BY 1";
    // The failed act keeps its type, flags, bulletin and mother; the next one is converted.
    EXPECT_EQ(rows(state), QStringList({"9304|N6_CDP|1|9311|1|0", "9305|N9_MAJ|0||0|1"}));
    // The second call takes 9304 alone, since 9305 is no longer partial. The applicants count of
    // 9305 stays at 1, so it was not converted again.
    EXPECT_EQ(maj->ConvertPartialFirstNameChangeActs(), 0);
    EXPECT_EQ(rows(state), QStringList({"9304|N9_MAJ|0||0|1", "9305|N9_MAJ|0||0|1"}));
    // The mother has moved from the birth detail, now empty, to the applicants row, so her key is
    // not lost.
    EXPECT_EQ(text("SELECT ID_DEMANDEUR1 FROM EC_CHGT_PNM_ACTE WHERE ID_EC_TNAISS_ACTE = 9304"),
              "9311");
}

// A left-over applicants row of an old run makes one act's insert fail for real: on every
// engine that act alone stays partial, the others are converted, as one act at a time would.
TEST_P(Ec33, StaleApplicantsKeepTheirActPartialAndTheOthersConvert) {
    OPEN_SITE();
    ASSERT_TRUE(openSite());
    auto maj = at32();
    step(*maj, 33, &TMajJorvaneV4::UpdateToVersion33);
    const int cdp = int(number("SELECT ID_STYPE FROM EC_SSTYPE WHERE CODE = 'N6_CDP'"));
    for (int id : {9304, 9305, 9306}) {
        exec(QString("INSERT INTO EC_ACTE (ID_ACTE, ID_REGISTRE, ID_TYPE_ACTE, ID_SS_TYPE_ACTE, "
                     "TREG, NUM_ACTE, DT_DRESSE, SEND_TO_INSEE, ACT_PARTIEL) VALUES (%1, 9301, 6, "
                     "%2, 'N', '%1', '20240601', 1, 1)")
                 .arg(id)
                 .arg(cdp));
        // Act 9306 gets a child of 6, the others an adult. The different kinds show that each act
        // is given the values of its own child even when a neighbour fails.
        exec(QString("INSERT INTO EC_PERS_ACTE (ID_PERS, NOM, DT_NAIS_N) VALUES (%1, 'E', '%2')")
                 .arg(id + 200)
                 .arg(id == 9306 ? "20200101" : "19800101"));
        exec(QString("INSERT INTO EC_TNAISS_ACTE (ID_EC_ACTE, ID_ENFANT, ID_MERE, ID_PERE) "
                     "VALUES (%1, %2, 9311, 9321)")
                 .arg(id)
                 .arg(id + 200));
        exec(QString("INSERT INTO INS_NA (CLE, ID_ACTE) VALUES ('P%1', %1)").arg(id));
    }
    // The conversion writes one applicants row per act, so this row makes the insert for 9305
    // fail. The person type 9 differs from the 1 and 2 that the conversion writes, which shows
    // afterwards whether the old row was overwritten.
    exec("INSERT INTO EC_CHGT_PNM_ACTE (ID_EC_TNAISS_ACTE, TYPE_PERS) VALUES (9305, 9)");
    // Remembers where the log stands, so that failures reported by the earlier steps are not
    // counted below.
    const int from = log.Count();
    EXPECT_EQ(maj->ConvertPartialFirstNameChangeActs(), 2);
    const QString state =
        "SELECT A.ID_ACTE, S.CODE, A.DT_VALIDATION, A.SEND_TO_INSEE, A.ACT_PARTIEL, N.ID_MERE, "
        "N.ID_PERE, (SELECT count(*) FROM INS_NA I WHERE I.ID_ACTE = A.ID_ACTE), C.ID_DEMANDEUR1, "
        "C.ID_DEMANDEUR2, C.TYPE_PERS, C.CONSENTEMENT_MINEUR FROM EC_ACTE A INNER JOIN EC_SSTYPE "
        "S ON A.ID_SS_TYPE_ACTE = S.ID_STYPE INNER JOIN EC_TNAISS_ACTE N ON N.ID_EC_ACTE = "
        "A.ID_ACTE LEFT JOIN EC_CHGT_PNM_ACTE C ON C.ID_EC_TNAISS_ACTE = A.ID_ACTE WHERE "
        "A.ID_ACTE IN (9304, 9305, 9306) ORDER BY 1";
    // Act 9305 keeps its sub-type, flags, parents and pending bulletin, has no validation date,
    // and still shows the old row's 9. The acts before and after it are converted in full, so
    // neither the order nor the failure affects them.
    EXPECT_EQ(rows(state), QStringList({"9304|N9_MAJ|20240601|0|0|||0|9311|9321|1|0",
                                        "9305|N6_CDP||1|1|9311|9321|1|||9|",
                                        "9306|N9_MIN_MOINS_TR|20240601|0|0|||0|9311|9321|2|0"}));
    // The act's error, in the engine's words, is on the conversion's row.
    const QStringList failures = failedRows(from);
    // One failure row for the one act that failed. The assertion stops the test here because the
    // next lines read the first entry.
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures[0].contains("changement de prénom")) << failures[0].toStdString();
    EXPECT_TRUE(failures[0].contains("Message de la base de données")) << failures[0].toStdString();
}

TEST_P(Ec33, SecondRunAddsNothing) {
    OPEN_SITE();
    ASSERT_TRUE(openSite());
    auto maj = at32();
    step(*maj, 33, &TMajJorvaneV4::UpdateToVersion33);
    // EC_CHGT_PNM_ACTE is in the list because the second run goes through the conversion again:
    // the acts are no longer partial and must not get a second applicants row.
    const QStringList tables = {"EC_TYPE_ACTE", "EC_SSTYPE",  "EC_EDITIONS",   "EC_COM_EDT",
                                "EC_EDT_TACTE_SSTYPE", "EC_EDT_SCN", "EC_EDT_CONDITION",
                                "EC_SCENARIO", "EC_COM_SCN", "EC_SCN_TACTE_SSTYPE", "EC_LIB",
                                "EC_FAM_LIB", "VQ_ELEMENTS", "VQ_DRT_GROUPES", "EC_OEC_TACTE",
                                "EC_CHGT_PNM_ACTE"};
    std::vector<int> before;
    for (const QString& t : tables)
        before.push_back(count(t));
    // Kept with their values, since a second run could change an act's kind or clear its
    // applicants without changing a count.
    const QStringList acts = converted();
    atVersion(32);
    auto again = updater();
    // The same fixed day as in the first run, so a difference in the acts could not come from the
    // date.
    again->Clock = [] { return QDate(2026, 12, 27); };
    step(*again, 33, &TMajJorvaneV4::UpdateToVersion33);
    for (int i = 0; i < int(tables.size()); ++i)
        EXPECT_EQ(count(tables[i]), before[size_t(i)]) << tables[i].toStdString();
    EXPECT_EQ(converted(), acts);
}

INSTANTIATE_TEST_SUITE_P(Engines, Ec33, KALMORA_ENGINES);

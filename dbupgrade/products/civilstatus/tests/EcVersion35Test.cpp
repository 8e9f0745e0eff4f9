/*
 * Checks the update step from 34 to 35: first the SQL and desk texts it builds, then the database
 * it leaves on a real site. The parameterised tests share one path: open a site, let at34() run
 * the earlier steps, seed rows with addRequests(), then run the step, since it must convert rows
 * that already exist. The last argument of step() is the expected result, 2 when a failure is
 * injected and 1 otherwise. A repeated run first sets the version back to 34 and takes a new
 * updater.
 */
#include "EcLaterFixture.h"

#include "UTableList.h"

namespace {

TEST(EcVersion35Rules, RequestViewTexts) {
    // Without a connection the kind is unknown: the texts of the other kinds are set below.
    const QStringList columns = TMajJorvaneV4::EcdRequestViewColumns();
    // The size is asserted first because the next check cuts by position: mid(43) of 49 names
    // gives the last six, indexes 43 to 48. A column added or removed earlier in the list would
    // shift that slice.
    ASSERT_EQ(columns.size(), 49);
    EXPECT_EQ(columns.mid(43), QStringList({"QUI_UTILISE", "TYPE_ECD", "MOTIF_DMD",
                                            "CPLMT_MOTIF_DMD", "NOM_COMM", "NOM_COMM_ANC"}));
    // An empty type asks for the union of the request views. Three UNION words mean four SELECTs,
    // and the text must finish on V_ECD_AUTRES, so the order of the branches is fixed too.
    const QString all = TMajJorvaneV4::GetEcdRequestViewSql(ado::tbNone, QString());
    EXPECT_TRUE(all.startsWith("SELECT ID_SUIVI, ID_ACTE, TYPE_REG, NUM_REG, "));
    EXPECT_EQ(all.count(" UNION "), 3);
    EXPECT_TRUE(all.endsWith(", NOM_COMM, NOM_COMM_ANC FROM V_ECD_AUTRES"));
    // The body links of the kinds that the table gives.
    EXPECT_EQ(TMajJorvaneV4::PacsNoticeBodySql(ado::tbAccess, 1),
              "UPDATE EC_PACS P INNER JOIN EC_ORGANISME O ON O.CODE = P.CODE_AVIS_PART1 SET "
              "P.ID_AVIS_PART1 = O.ID_ORGANISME WHERE (P.ID_AVIS_PART1 IS NULL OR P.ID_AVIS_PART1 "
              "= 0) AND P.CODE_AVIS_PART1 IN ('MIN', 'PROC')");
    // SQL Server takes the join in a FROM clause after SET, where Access puts it before SET. The
    // second argument picks the part: with 2, the three column references to the notice all end in
    // PART2, so a text that mixes both parts would fail here.
    EXPECT_EQ(TMajJorvaneV4::PacsNoticeBodySql(ado::tbSQLServer, 2),
              "UPDATE EC_PACS SET EC_PACS.ID_AVIS_PART2 = O.ID_ORGANISME FROM EC_PACS P INNER "
              "JOIN EC_ORGANISME O ON O.CODE = P.CODE_AVIS_PART2 WHERE (P.ID_AVIS_PART2 IS NULL "
              "OR P.ID_AVIS_PART2 = 0) AND P.CODE_AVIS_PART2 IN ('MIN', 'PROC')");
    // Oracle gets a correlated subquery instead of a join. ROWNUM keeps it to one row, because a
    // subquery used as a value raises an error when two bodies share a code. The double blank
    // before AND belongs to the expected text, as the comparison is exact.
    EXPECT_EQ(TMajJorvaneV4::PacsNoticeBodySql(ado::tbOracle, 1),
              "UPDATE EC_PACS P SET P.ID_AVIS_PART1 = ( SELECT O.ID_ORGANISME FROM EC_ORGANISME "
              "O WHERE O.CODE = P.CODE_AVIS_PART1  AND ROWNUM <= 1) WHERE (P.ID_AVIS_PART1 IS "
              "NULL OR P.ID_AVIS_PART1 = 0) AND P.CODE_AVIS_PART1 IN ('MIN', 'PROC')");
    // The whole profile is compared: one block per line, as a title, an equals sign and item
    // numbers, with CRLF between lines and none after the last.
    EXPECT_EQ(TMajJorvaneV4::DeskProfile35(2),
              "IconSize=3\r\nActes de l'Etat civil=1,1001,1009,1002,1005,1003,1004,1006,1007,"
              "1008\r\nPACS=6,6001,6002\r\nCourriers=4,4001,4002,2002,2001");
    // For profile 1 just the closing blocks are compared. The literal holds accented letters, so
    // it goes through fromUtf8 to be read the same on each platform.
    EXPECT_TRUE(TMajJorvaneV4::DeskProfile35(1).endsWith(
        QString::fromUtf8("\r\nDématérialisation=508,511,512,503,509,510\r\nExports de "
                          "fichiers=501,504,507,505\r\nDonnées=27,22,29,25,506,28,26\r\n"
                          "Administration=16,20,24,23,18")));
}

// Fixture for the tests that need a database: it brings a site to 34, seeds the rows that the step
// has to convert and reads back the rights granted to groups.
class Ec35 : public EcLater {
protected:
    // Runs the chain from 25 to 32, then 33 and 34 one by one, and hands over the updater so that
    // the test runs step 35 on the same object. Each step relies on what the one before it left,
    // so the order cannot change.
    std::unique_ptr<TMajJorvaneV4> at34() {
        auto maj = at25();
        chainFrom25(*maj, 32);
        // A fixed date makes whatever a step derives from the clock the same on each day the tests
        // run. It has to be set before the first step that should see it.
        maj->Clock = [] { return QDate(2026, 12, 27); };
        step(*maj, 33, &TMajJorvaneV4::UpdateToVersion33, 1);
        step(*maj, 34, &TMajJorvaneV4::UpdateToVersion34, 1);
        // EXPECT and not ASSERT: the ASSERT macros return without a value, which does not compile
        // in a function that returns a pointer. A wrong version is reported and the test goes on.
        EXPECT_EQ(versions("EC"), "04.32.00/34");
        return maj;
    }
    // Civil unions whose notices go to a body by code, and requests of four types.
    void addRequests() {
        // Only PROC gets a body here. The acts below also use MIN, which the update accepts but
        // for which no body is added, and X, which its code filter refuses.
        exec("INSERT INTO EC_ORGANISME (ID_ORGANISME, NOM, CODE) VALUES (7001, 'Procureur', "
             "'PROC')");
        // The ids are texts so that NULL can go into the statement unquoted. An id that is 0 or
        // NULL counts as unset: PROC with 0 becomes 7001, PROC with 5 keeps 5, MIN with 0 finds no
        // body and keeps 0, X with 0 is left alone.
        for (const auto& [act, code1, id1, code2, id2] :
             std::vector<std::tuple<int, const char*, const char*, const char*, const char*>>{
                 {9601, "PROC", "0", "MIN", "NULL"},
                 {9602, "PROC", "5", "X", "0"},
                 {9603, "MIN", "0", "PROC", "NULL"}}) {
            exec(QString("INSERT INTO EC_ACTE (ID_ACTE, TREG) VALUES (%1, 'P')").arg(act));
            // The first arg call fills both uses of the act number; the second takes four texts at
            // once and fills the remaining places in one pass, in the order code, id, code, id.
            exec(QString("INSERT INTO EC_PACS (ID_EC_ACTE, CODE_AVIS_PART1, ID_AVIS_PART1, "
                         "CODE_AVIS_PART2, ID_AVIS_PART2) VALUES (%1, '%2', %3, '%4', %5)")
                     .arg(act)
                     .arg(code1, id1, code2, id2));
        }
        // The type decides which columns of the view receive the holder: VAM fills both spouses,
        // VAN and RDD the child, VAD the deceased. RDD has no view of its own and so lands in
        // V_ECD_AUTRES.
        for (const auto& [suivi, type] : std::vector<std::pair<int, const char*>>{
                 {9701, "VAM"}, {9702, "RDD"}, {9703, "VAN"}, {9704, "VAD"}}) {
            exec(QString("INSERT INTO EC_SUIVI_ACTE (ID_SUIVI, TYPE_SUIVI, ETAT, AGT_RECU) VALUES "
                         "(%1, 5, 3, 'agent')")
                     .arg(suivi));
            // The request number is repeated inside the names, so 9701 gives D9701, NOM9701 and
            // NOMB9701. A value that reaches the wrong row or the wrong column then shows in the
            // comparison.
            exec(QString("INSERT INTO EC_ECD (ID_EC_SUIVI_ACTE, TYPE_DMD, ID_DMD, DT_DMD, "
                         "QUAL_DEMANDEUR, NOM_DEMANDEUR, NM_TITULAIRE, PN_TITULAIRE, "
                         "NM_TITULAIRE2, PN_TITULAIRE2) VALUES (%1, '%2', 'D%1', '20240105', "
                         "'Notaire', 'DUPONT', 'NOM%1', 'PN%1', 'NOMB%1', 'PNB%1')")
                     .arg(suivi)
                     .arg(type));
        }
        // An old label under a code that the step also brings. The test later reads the new text,
        // which proves that an existing row is updated and not skipped.
        exec("INSERT INTO EC_LIB (ID_LIB, ID_FAMILLE, CODE, LIBELLE, NUM_ORD, ID_SITE) VALUES "
             "(9801, 1, 'CTM', 'ancien', 1, 0)");
    }
    // Gives the groups that hold a right as a sorted list such as "1,2". The text is empty both
    // for a right without groups and for an unknown code, so a test that expects no groups must
    // also check that the right exists.
    QString grantedTo(const QString& right) {
        return rows("SELECT d.ID_GROUP FROM VQ_DRT_GROUPES d JOIN VQ_ELEMENTS e ON e.ID_ELEMENT = "
                    "d.ID_ELEMENT WHERE e.CODE = '" +
                    right + "' ORDER BY d.ID_GROUP")
            .join(",");
    }
};

} // namespace

TEST_P(Ec35, To35) {
    OPEN_SITE();
    ASSERT_TRUE(openSite());
    auto maj = at34();
    addRequests();
    // Read before the step, to be compared afterwards: profile 3 must come through unchanged,
    // while profile 1 is replaced by the new text.
    const QString profile3 = text("SELECT CONTENT FROM MENU_PROFILS WHERE ID = 3");
    step(*maj, 35, &TMajJorvaneV4::UpdateToVersion35, 1);
    EXPECT_EQ(versions("EC"), "04.33.00/35");
    // The three acts in order: 9601 gets 7001 for part 1 and stays NULL for part 2, shown as an
    // empty field; 9602 keeps 5 and 0; 9603 keeps 0 and gets 7001.
    EXPECT_EQ(rows("SELECT ID_EC_ACTE, ID_AVIS_PART1, ID_AVIS_PART2 FROM EC_PACS WHERE "
                   "ID_EC_ACTE > 9600 ORDER BY ID_EC_ACTE"),
              QStringList({"9601|7001|", "9602|5|0", "9603|0|7001"}));
    // One row per request in its type's view and in the union.
    EXPECT_EQ(
        rows("SELECT id_suivi, nm_expedit, n_enf_nom, m_epx_nom, m_epx_pren, m_epse_nom, "
             "m_epse_pren, d_dft_nom, type_ecd, num_dossier, etat, agt_recu FROM V_ECD "
             "ORDER BY id_suivi"),
        QStringList({"9701|Notaire DUPONT||NOM9701|PN9701|NOMB9701|PNB9701||VAM|D9701|3|agent",
                     "9702|Notaire DUPONT|NOM9702||||||RDD|D9702|3|agent",
                     "9703|Notaire DUPONT|NOM9703||||||VAN|D9703|3|agent",
                     "9704|Notaire DUPONT||||||NOM9704|VAD|D9704|3|agent"}));
    // Each request belongs to one view. If the filter of V_ECD_AUTRES let a VAM, VAN or VAD
    // through, it would show here as an extra id.
    EXPECT_EQ(rows("SELECT id_suivi FROM V_ECD_AUTRES"), QStringList({"9702"}));
    EXPECT_EQ(rows("SELECT id_suivi FROM V_ECD_VAM"), QStringList({"9701"}));
    EXPECT_TRUE(hasTable("V_RECH_PACS"));
    EXPECT_EQ(text("SELECT LIBELLE FROM EC_LIB WHERE CODE = 'CTM'"), "Certificat de coutume");
    for (const char* right : {"0546", "0547", "0570", "0571", "0572", "0573"})
        EXPECT_EQ(grantedTo(right), "1,2") << right;
    // This right is created but granted to no group. The count comes first, because the empty list
    // alone would also fit a right that was not created.
    EXPECT_EQ(count("VQ_ELEMENTS", "CODE = '0548'"), 1);
    EXPECT_EQ(grantedTo("0548"), "");
    EXPECT_EQ(text("SELECT CONTENT FROM MENU_PROFILS WHERE ID = 1"),
              TMajJorvaneV4::DeskProfile35(1));
    EXPECT_EQ(text("SELECT CONTENT FROM MENU_PROFILS WHERE ID = 3"), profile3);
    EXPECT_EQ(text("SELECT CAPTION FROM MENU_ITEMS WHERE ID = 512"), "Annuaire COMEDEC");
    // The texts keep their closing blank (the helper trims, the length shows it).
    EXPECT_EQ(rows("SELECT l.CODE, LENGTH(l.LIBELLE) FROM EC_LIB l JOIN EC_FAM_LIB f ON f.ID_FAM "
                   "= l.ID_FAMILLE WHERE f.CODE = 'CLOTURE_DDPACS' ORDER BY l.NUM_ORD"),
              QStringList({"INFO_MANQUANTE|35", "INFOS_MANQUANTES|39"}));
    // The document is looked up by code since its id is given out during the step. If the code
    // were absent the subquery would be NULL, the count 0, and the check would fail with the code
    // printed.
    for (const char* code : {"DF_CN_PROC", "DF_RECT_OEC", "DF_EXTR_DC"}) {
        EXPECT_EQ(count("EC_COM_EDT", QString("ID_EDITION = (SELECT ID_EDT FROM EC_EDITIONS WHERE "
                                              "CODE = '%1')")
                                          .arg(code)),
                  3)
            << code;
        EXPECT_EQ(count("EC_EDT_TACTE_SSTYPE", QString("ID_EDITION = (SELECT ID_EDT FROM "
                                                       "EC_EDITIONS WHERE CODE = '%1')")
                                                   .arg(code)),
                  1)
            << code;
    }
    EXPECT_EQ(text("SELECT TRAME_TXT FROM EC_TYPE_ACTE WHERE CODE = 'EXTR_DC'"),
              "[default_directory]ExtrtDeces.xml");
    for (const auto& [table, column] :
         std::vector<std::pair<const char*, const char*>>{{"EC_ECD", "MAIL_DEMANDEUR"},
                                                          {"EC_SUIVI_ACTE", "ID_SUIVI_ORIGINE"},
                                                          {"EC_ACTES_MAJ", "CODE_AVIS_EVN"}})
        EXPECT_TRUE(hasColumn(table, column)) << column;
    // The notice views that read the tracking state survive its type change.
    EXPECT_EQ(count("V_AVIS_NAIS"), 1);
    EXPECT_GE(count("V_AVIS_PACS"), 0);
}

TEST_P(Ec35, FailedViewStopsTheGuardedWorkAndTheRerunReaches35) {
    OPEN_SITE();
    ASSERT_TRUE(openSite());
    auto maj = at34();
    addRequests();
    // The last argument of step() is now 2. The failure is lifted straight after the run, so that
    // the queries and the rerun below are not hit by it.
    failOn("CREATE VIEW V_ECD_VAD");
    step(*maj, 35, &TMajJorvaneV4::UpdateToVersion35, 2);
    failOn({});
    EXPECT_EQ(versions("EC"), "04.32.00/34");
    // Two kinds of later work are told apart: the label family is guarded and is not even logged
    // after the failure, while right 0573 is tried and logged but is gone from the table, as the
    // version stays at 34.
    EXPECT_EQ(findRow(" Ajout d'une famille de libellés : CLOTURE_DDPACS"), nullptr);
    EXPECT_NE(findRow("0573"), nullptr);
    EXPECT_EQ(count("VQ_ELEMENTS", "CODE = '0573'"), 0);
    atVersion(34);
    auto again = updater();
    step(*again, 35, &TMajJorvaneV4::UpdateToVersion35, 1);
    EXPECT_EQ(versions("EC"), "04.33.00/35");
    // Four requests, four rows: the failed run left nothing behind that doubles them.
    EXPECT_EQ(count("V_ECD"), 4);
}

TEST_P(Ec35, SecondRunAddsNothing) {
    OPEN_SITE();
    ASSERT_TRUE(openSite());
    auto maj = at34();
    addRequests();
    step(*maj, 35, &TMajJorvaneV4::UpdateToVersion35, 1);
    const QStringList tables = {"EC_TYPE_ACTE",        "EC_EDITIONS",    "EC_COM_EDT",
                                "EC_EDT_TACTE_SSTYPE", "EC_LIB",         "EC_FAM_LIB",
                                "VQ_ELEMENTS",         "VQ_DRT_GROUPES", "MENU_ITEMS",
                                "MENU_PROFILS",        "V_ECD"};
    // Counts are kept in the order of the table list, and the second loop pairs them by index.
    // V_ECD is in the list too, so a tracking row doubled by the view would be seen.
    std::vector<int> before;
    for (const QString& t : tables)
        before.push_back(count(t));
    atVersion(34);
    auto again = updater();
    step(*again, 35, &TMajJorvaneV4::UpdateToVersion35, 1);
    EXPECT_EQ(versions("EC"), "04.33.00/35");
    for (int i = 0; i < int(tables.size()); ++i)
        EXPECT_EQ(count(tables[i]), before[size_t(i)]) << tables[i].toStdString();
}

TEST_P(Ec35, RequestViewTextsOfTheOtherKinds) {
    OPEN_SITE();
    ASSERT_TRUE(openSite(false));
    // Only the kind is switched while the connection stays on its own engine, so from here on the
    // SQL is built and compared but not executed.
    cnx->TypeBase = ado::tbSQLServer;
    const QString mss = TMajJorvaneV4::GetEcdRequestViewSql(cnx->TypeBase, "VAM");
    EXPECT_TRUE(mss.startsWith("SELECT s.id_suivi AS id_suivi, s.id_acte AS id_acte, '' AS "
                               "type_reg, "))
        << mss.toStdString();
    EXPECT_TRUE(mss.contains("ecd.QUAL_DEMANDEUR + ' ' + ecd.NOM_DEMANDEUR AS nm_expedit"));
    // A marriage request has no child and no deceased, yet each column must be present, as empty
    // text, because the branches of a union need the same number of columns.
    EXPECT_TRUE(mss.contains("'' AS n_enf_nom, '' AS n_enf_pren, '' AS r_enf_nom, '' AS "
                             "r_enf_pren, ecd.nm_titulaire AS m_epx_nom, ecd.pn_titulaire AS "
                             "m_epx_pren, ecd.nm_titulaire2 AS m_epse_nom, ecd.pn_titulaire2 AS "
                             "m_epse_pren, '' AS d_dft_nom"));
    EXPECT_TRUE(mss.endsWith("ECD.NOM_COMM_ANC as NOM_COMM_ANC FROM (EC_SUIVI_ACTE S inner join "
                             "EC_ECD ECD on s.id_suivi = ecd.id_ec_suivi_acte) WHERE "
                             "ecd.type_dmd = 'VAM'"));
    cnx->TypeBase = ado::tbOracle;
    // AUTRES is not a request type but the rest: its filter excludes the three types that have a
    // view. Oracle also joins strings with a double bar and puts the join condition in WHERE.
    const QString ora = TMajJorvaneV4::GetEcdRequestViewSql(cnx->TypeBase, "AUTRES");
    EXPECT_TRUE(ora.contains("ecd.QUAL_DEMANDEUR || ' ' || ecd.NOM_DEMANDEUR AS nm_expedit"));
    EXPECT_TRUE(ora.contains("ecd.nm_titulaire AS n_enf_nom, ecd.pn_titulaire AS n_enf_pren"));
    EXPECT_TRUE(ora.endsWith(" FROM ec_suivi_acte s,  ec_ecd ecd  WHERE  s.id_suivi = "
                             "ecd.id_ec_suivi_acte  AND ecd.type_dmd not in ('VAN', 'VAM', "
                             "'VAD')"));
}

// Runs the Ec35 tests once for each engine in the list. The EcVersion35Rules test uses no fixture
// and runs once.
INSTANTIATE_TEST_SUITE_P(Engines, Ec35, KALMORA_ENGINES);

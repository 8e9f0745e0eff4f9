// The death views that find death projects with the death acts: their columns and the joins of
// each kind, then the search view made on a site and read back (a death act, a death project, an
// act without its death record).
#include "EcLaterFixture.h"
#include "UMajJorvaneV4DeathViews.h"
#include "UTableList.h"

using namespace dbupgrade::jorvanev4;

// Only the built texts are compared, so no site is opened.
TEST(EcDeathViewTexts, ColumnsAndJoinsPerKind) {
    EXPECT_EQ(DeathActsViewColumns().size(), 89);
    // Not const, because removeDuplicates changes the list; it returns how many entries it
    // dropped, so 0 means that each name occurs once.
    QStringList columns = DeathSearchViewColumns();
    EXPECT_EQ(columns.size(), 133);
    EXPECT_EQ(columns.value(0), "REG_ID");
    EXPECT_EQ(columns.value(132), "CONJOINT_PRENOMS_PHON");
    EXPECT_EQ(columns.removeDuplicates(), 0);
    const QString oracle = GetDeathSearchViewSql(ado::tbOracle);
    EXPECT_TRUE(oracle.contains("A.TIT1_NOM1_MAJ AS DFT_NOM1_MAJ, DFT.NOM1_PHON AS DFT_NOM1_PHON"));
    // Oracle's joins stand in the WHERE, with (+) on the side that may be missing, which keeps an
    // act that has no death record. The brackets around the two TREG tests matter: AND binds
    // tighter than OR, so without them the 'D' acts would escape the join conditions.
    EXPECT_TRUE(oracle.contains(" FROM EC_ACTE A, V_INSEE I, EC_TDECES_ACTE D, EC_PERS_ACTE DFT, "
                                "EC_PERS_ACTE PERE, EC_PERS_ACTE MERE, EC_PERS_ACTE PERE_ADP, "
                                "EC_PERS_ACTE MERE_ADP, EC_PERS_ACTE CONJOINT, EC_TYPE_ACTE TY, "
                                "EC_REGISTRE REG WHERE (A.TREG = 'D' OR A.TREG = 'PD') AND "
                                "A.ID_ACTE = D.ID_EC_ACTE(+) AND D.ID_DEFUNT = DFT.ID_PERS(+)"))
        << oracle.toStdString();
    // V_INSEE may be missing, but the register and the act type have no (+): an act lacking either
    // is not in the view.
    EXPECT_TRUE(oracle.endsWith("AND A.ID_ACTE = I.ID_ACTE(+) AND A.ID_REGISTRE = REG.ID_REG AND "
                                "A.ID_TYPE_ACTE = TY.ID_TACTE"));
    const QString sqlServer = GetDeathSearchViewSql(ado::tbSQLServer);
    // Here the same optional links are nested LEFT JOINs, one bracket for each, and the WHERE
    // holds the register filter alone.
    EXPECT_TRUE(sqlServer.contains(" FROM ((((((((((EC_ACTE A LEFT JOIN EC_TDECES_ACTE D ON "
                                   "A.ID_ACTE = D.ID_EC_ACTE) LEFT JOIN EC_REGISTRE REG ON"));
    EXPECT_TRUE(sqlServer.endsWith("LEFT JOIN EC_PERS_ACTE CONJOINT ON D.ID_CONJOINT_DEFUNT = "
                                   "CONJOINT.ID_PERS) WHERE (A.TREG = 'D' or A.TREG = 'PD')"));
    // On Access the view has another name, so callers take it from DeathView and do not write it
    // themselves.
    EXPECT_EQ(DeathView(ado::tbAccess).Name, "V_ACT_DECES");
    EXPECT_TRUE(DeathView(ado::tbAccess).SelectText.endsWith("OR (((A.TREG)='PD'))"));
    EXPECT_EQ(DeathView(ado::tbPostGre).Name, "V_RECH_DECES");
}

namespace {
class EcDeathViews : public EcLater {};
} // namespace

TEST_P(EcDeathViews, ProjectsFoundWithTheActs) {
    OPEN_SITE();
    ASSERT_TRUE(openSite());
    auto maj = at25();
    // The view joins persons through columns like these, so those the site lacks are added; the
    // test on hasColumn avoids an ALTER that would fail on an existing column.
    for (const char* c : {"ID_PERE_DEFUNT", "ID_MERE_DEFUNT", "ID_PERE_ADOP_DEFUNT",
                          "ID_MERE_ADOP_DEFUNT", "ID_CONJOINT_DEFUNT"})
        if (!hasColumn("EC_TDECES_ACTE", c))
            exec(QString("ALTER TABLE EC_TDECES_ACTE ADD %1 NUMERIC(10)").arg(c));
    exec("INSERT INTO EC_REGISTRE (ID_REG, ID_COMMUNE, TREG, ANNEE, NUMERO) VALUES (9801, 1, 'D', "
         "'2026', '4')");
    exec("INSERT INTO EC_REGISTRE (ID_REG, ID_COMMUNE, TREG, ANNEE, NUMERO) VALUES (9802, 1, "
         "'PD', '2026', '1')");
    // Act, register and register type: a death act, a project, and a second death act that gets no
    // EC_TDECES_ACTE row below. Each arg() fills all places of its number, so id 9801 also gives
    // the act number '9801' and the name 'DEFUNT9801'.
    for (const auto& [id, reg, treg] : std::vector<std::tuple<int, int, const char*>>{
             {9801, 9801, "D"}, {9802, 9802, "PD"}, {9803, 9801, "D"}})
        exec(QString("INSERT INTO EC_ACTE (ID_ACTE, ID_REGISTRE, ID_TYPE_ACTE, TREG, NUM_ACTE, "
                     "TIT1_NOM1_MAJ) VALUES (%1, %2, 15, '%3', '%1', 'DEFUNT%1')")
                 .arg(id)
                 .arg(reg)
                 .arg(treg));
    exec("INSERT INTO EC_PERS_ACTE (ID_PERS, NOM, PRENOMS) VALUES (9811, 'MORT', 'Paul')");
    exec("INSERT INTO EC_PERS_ACTE (ID_PERS, NOM, PRENOMS) VALUES (9812, 'CONJ', 'Anne')");
    exec("INSERT INTO EC_PERS_ACTE (ID_PERS, NOM, PRENOMS) VALUES (9813, 'PROJET', 'Luc')");
    exec("INSERT INTO EC_TDECES_ACTE (ID_EC_ACTE, ID_DEFUNT, ID_CONJOINT_DEFUNT) VALUES (9801, "
         "9811, 9812)");
    // The project has no spouse, so its CONJOINT columns must come back empty.
    exec("INSERT INTO EC_TDECES_ACTE (ID_EC_ACTE, ID_DEFUNT) VALUES (9802, 9813)");
    cnx->RefreshTables();
    const TView v = DeathView(TMaj::Kind(globals->run()));
    // A site may already hold the view, and it has to go before it is created again; 2 is the
    // failure result.
    if (hasTable(v.Name)) {
        EXPECT_NE(maj->DropView(v.Name, true), 2);
    }
    EXPECT_EQ(maj->CreateView(v), 0) << errors.join("\n").toStdString();
    cnx->RefreshTables();
    // DFT_NOM1_MAJ comes from the act, hence DEFUNT9801 and not the person's MORT, while the first
    // names come from the person. Act 9803 keeps its line with the person columns empty. The bound
    // 9800 leaves out acts with lower ids.
    EXPECT_EQ(rows("SELECT ACT_ID, REG_TYPE, REG_NUM, ACT_TYPE_REG, DFT_ID, DFT_NOM1_MAJ, "
                   "DFT_PRENOMS, CONJOINT_PRENOMS FROM V_RECH_DECES WHERE ACT_ID > 9800 ORDER BY "
                   "ACT_ID"),
              QStringList({"9801|D|4|D|9811|DEFUNT9801|Paul|Anne",
                           "9802|PD|1|PD|9813|DEFUNT9802|Luc|", "9803|D|4|D||DEFUNT9803||"}));
    // Checked over the whole view, so the site's own acts count too.
    EXPECT_EQ(count("V_RECH_DECES", "ACT_TYPE_REG NOT IN ('D', 'PD')"), 0);
}

// The module is added twice on the same site: the first run must create the type, rights, edition
// and links, the second must find them and add none.
TEST_P(EcDeathViews, DeathProjectModule) {
    OPEN_SITE();
    ASSERT_TRUE(openSite());
    auto maj = at25();
    EXPECT_EQ(Version37Rights().size(), 34u);
    EXPECT_EQ(AddDeathProjectModule(*maj), 0) << failedRows().join("\n").toStdString();
    EXPECT_EQ(rows("SELECT TREG, TYPE, NUM_ORD FROM EC_TYPE_ACTE WHERE CODE = 'PD1'"),
              QStringList({QString::fromUtf8("PD|Projet de décès|1")}));
    // Every officer keeping death acts keeps death projects too.
    EXPECT_EQ(count("EC_OEC O", "O.STATUT = 1 AND EXISTS (SELECT 1 FROM EC_OEC_TACTE L, "
                                "EC_TYPE_ACTE T WHERE L.ID_OEC = O.ID_OEC AND L.ID_TACTE = "
                                "T.ID_TACTE AND T.TREG = 'D') AND NOT EXISTS (SELECT 1 FROM "
                                "EC_OEC_TACTE L, EC_TYPE_ACTE T WHERE L.ID_OEC = O.ID_OEC AND "
                                "L.ID_TACTE = T.ID_TACTE AND T.CODE = 'PD1')"),
              0);
    // The name holds a typographic apostrophe, and a straight one would not match.
    EXPECT_EQ(text("SELECT NOM FROM VQ_ELEMENTS WHERE CODE = '0269'"),
              QString::fromUtf8("ACTE - Conversion d’un projet de décès"));
    EXPECT_EQ(count("VQ_ELEMENTS", "CODE IN ('0218', '2209', '2549')"), 3);
    // The creation edition has to be tied to the new type exactly once.
    EXPECT_EQ(count("EC_EDT_TACTE_SSTYPE L, EC_EDITIONS E, EC_TYPE_ACTE T",
                    "L.ID_EDITION = E.ID_EDT AND L.ID_TYPE_ACTE = T.ID_TACTE AND E.CODE = "
                    "'PD1_CREATE' AND T.CODE = 'PD1'"),
              1);
    // Four tables the module writes to, counted between the runs; a row inserted again would raise
    // one of them.
    const int types = count("EC_TYPE_ACTE"), links = count("EC_OEC_TACTE"),
              rights = count("VQ_ELEMENTS"), editions = count("EC_EDITIONS");
    EXPECT_EQ(AddDeathProjectModule(*maj), 0);
    EXPECT_EQ(count("EC_TYPE_ACTE"), types);
    EXPECT_EQ(count("EC_OEC_TACTE"), links);
    EXPECT_EQ(count("VQ_ELEMENTS"), rights);
    EXPECT_EQ(count("EC_EDITIONS"), editions);
}

// Without this line the TEST_P cases would not run on any engine.
INSTANTIATE_TEST_SUITE_P(Engines, EcDeathViews, KALMORA_ENGINES);

// The documents of the later steps: extracts and rectification notices with their links and
// conditions, the resumption notices' conditions, the documents of the choice of a name from
// filiation with the counts of every table they write, a document already there, a second run.
#include "EcLaterFixture.h"
#include "UMajJorvaneV4Documents.h"

using namespace dbupgrade::jorvanev4;

namespace {
// Prepares what the link checks rely on: act types with at least one sub-type each, and the id of
// a document from its code.
class EcDocuments : public EcLater {
protected:
    // Every act type the links name has a sub-type.
    void subTypesEverywhere() {
        // Raised before each use, so the first sub-type added gets 9701.
        int id = 9700;
        for (const char* code : {"D1", "D2", "D3", "D6", "M1", "M5", "R1", "R2", "R3"}) {
            // The act type itself must already be there; only its sub-types are filled in here.
            const QString type = text(QString("SELECT ID_TACTE FROM EC_TYPE_ACTE WHERE CODE = "
                                              "'%1'")
                                          .arg(code));
            // Types that already have sub-types are left alone. A type without one, say D1, gets a
            // single 'D1_X'. Otherwise it would count for zero in the expected links, and a type
            // forgotten by the step would go unseen.
            if (count("EC_SSTYPE", "ID_TYPE_ACTE = " + type) == 0)
                exec(QString("INSERT INTO EC_SSTYPE (ID_STYPE, ID_TYPE_ACTE, CODE, SSTYPE, "
                             "NUM_ORD, AUTO) VALUES (%1, %2, '%3_X', 'X', 1, 1)")
                         .arg(++id)
                         .arg(type, code));
        }
    }
    int edition(const char* code) {
        return int(number(QString("SELECT ID_EDT FROM EC_EDITIONS WHERE CODE = '%1'").arg(code)));
    }
};
} // namespace

TEST_P(EcDocuments, ExtractsNoticesAndConditions) {
    OPEN_SITE();
    ASSERT_TRUE(openSite());
    auto maj = at25();
    // Has to come before the calls below, which make their links from the sub-types present at
    // that moment.
    subTypesEverywhere();
    // An extract already there keeps its columns and gains its links.
    exec("INSERT INTO EC_EDITIONS (ID_EDT, CODE, NOM, NBR, TYPE_DOC) VALUES (9601, "
         "'D_PLURIR_MENT', 'Ancien nom', 3, 'D')");
    // The conditions are set on notices that already exist, so the three are created first, with
    // TADR_COURRIER at 0 to show the change to 35. The id is taken again from the largest one at
    // each insert, so the three never collide.
    for (const char* code : {"M_AVIS_RVC_EPSE", "M_AVIS_RVC_EPX", "M_AVIS_RVC_MAR"})
        exec(QString("INSERT INTO EC_EDITIONS (ID_EDT, CODE, NOM, NBR, TYPE_DOC, TADR_COURRIER) "
                     "SELECT MAX(ID_EDT) + 1, '%1', '%1', 1, 'D', 0 FROM EC_EDITIONS")
                 .arg(code));
    EXPECT_EQ(SetResumptionNoticeConditions(*maj), 0) << failedRows().join("\n").toStdString();
    EXPECT_EQ(AddMultilingualExtracts(*maj), 0) << failedRows().join("\n").toStdString();
    EXPECT_EQ(AddRectificationNotices(*maj), 0) << failedRows().join("\n").toStdString();
    EXPECT_EQ(text("SELECT TADR_COURRIER FROM EC_EDITIONS WHERE CODE = 'M_AVIS_RVC_MAR'"), "35");
    // The document inserted above with this code keeps its old name and its 3 copies: the step
    // must not write over what a site has changed.
    EXPECT_EQ(rows("SELECT NOM, NBR FROM EC_EDITIONS WHERE CODE = 'D_PLURIR_MENT'"),
              QStringList({"Ancien nom|3"}));
    auto links = [&](const char* code) {
        return count("EC_EDT_TACTE_SSTYPE", "ID_EDITION = " + QString::number(edition(code)));
    };
    // Expected links, one for each sub-type of the given act types: two sub-types for D1 and one
    // for D6 would give 3. Counting them in the database keeps the test right when the sample data
    // gain sub-types.
    auto linksOf = [&](const QStringList& types) {
        int n = 0;
        for (const QString& t : types) {
            const QString id = text("SELECT ID_TACTE FROM EC_TYPE_ACTE WHERE CODE = '" + t + "'");
            n += count("EC_SSTYPE", "ID_TYPE_ACTE = " + id);
        }
        return n;
    };
    // One link for each sub-type of D1 and D6, plus one more. The figures added here and below are
    // links that do not come from the whole act types listed.
    const int d136 = linksOf({"D1", "D6"}) + 1;
    EXPECT_EQ(links("D_PLURIR_MENT"), d136);
    EXPECT_EQ(links("D_PLURIV_MENT"), d136);
    EXPECT_EQ(links("M_AVREC_ADM_EPX"), linksOf({"M1", "M5"}) + 3);
    EXPECT_EQ(links("D_AVREC_ADM"), linksOf({"D1", "D2", "D3", "D6"}) + 2);
    EXPECT_EQ(links("R_AVREC_ADM"), linksOf({"R1", "R2", "R3"}));
    EXPECT_EQ(rows("SELECT NOM, USE_COURRIER, TADR_COURRIER, STATUT, USE_LOGO, ETA_NAME FROM "
                   "EC_EDITIONS WHERE CODE = 'M_AVREC_ADM_EPSE'"),
              QStringList({"Avis de rectification administrative - Epouse|1|7|1|1|"
                           "[default_directory]_exploit\\M_AVREC_ADM_EPSE.eta"}));
    // Each notice one condition, on its own mention code.
    EXPECT_EQ(rows("SELECT E.CODE, C.KEY_B, C.OP_COMPARAISON, C.TYPEKEY_B FROM EC_EDT_CONDITION "
                   "C, EC_EDITIONS E WHERE C.ID_EDITION = E.ID_EDT AND E.CODE LIKE '%AVREC_ADM%' "
                   "ORDER BY E.CODE"),
              QStringList({"D_AVREC_ADM|MD_RCTF_ADM|1|1", "M_AVREC_ADM_EPSE|MM_RCTF_ADM|1|1",
                           "M_AVREC_ADM_EPX|MM_RCTF_ADM|1|1", "R_AVREC_ADM|MR_RCTF_ADM|1|1"}));
    // KEY_B holds the path of another field here, with TYPEKEY_B at 2, where the rectification
    // notices above hold a mention code with 1.
    EXPECT_EQ(rows("SELECT C.KEY_A, C.KEY_B, C.TYPEKEY_B FROM EC_EDT_CONDITION C, EC_EDITIONS E "
                   "WHERE C.ID_EDITION = E.ID_EDT AND E.CODE = 'M_AVIS_RVC_EPX'"),
              QStringList({QString::fromUtf8("02 - Personnes:Epoux:Naissance - Ville|00 - "
                                             "Paramètres généraux:Commune : Nom|2")}));
    // Again: nothing more.
    const int editions = count("EC_EDITIONS"), all = count("EC_EDT_TACTE_SSTYPE"),
              conditions = count("EC_EDT_CONDITION");
    // The same three calls in the same order; the counts taken just before must not move, though
    // each call still answers 0.
    EXPECT_EQ(SetResumptionNoticeConditions(*maj), 0);
    EXPECT_EQ(AddMultilingualExtracts(*maj), 0);
    EXPECT_EQ(AddRectificationNotices(*maj), 0);
    EXPECT_EQ(count("EC_EDITIONS"), editions);
    EXPECT_EQ(count("EC_EDT_TACTE_SSTYPE"), all);
    EXPECT_EQ(count("EC_EDT_CONDITION"), conditions);
}

TEST_P(EcDocuments, NameChoiceDocuments) {
    OPEN_SITE();
    ASSERT_TRUE(openSite());
    auto maj = at25();
    // The two act types of the procedure with their three sub-types, and the five birth
    // documents they are linked to.
    exec("INSERT INTO EC_TYPE_ACTE (ID_TACTE, TYPE, TREG, CODE, NUM_ORD, AUTO) VALUES (9501, "
         "'Demande de choix de nom', 'PN', 'PN5', 5, 1)");
    exec("INSERT INTO EC_TYPE_ACTE (ID_TACTE, TYPE, TREG, CODE, NUM_ORD, AUTO) VALUES (9502, "
         "'Autorisation de choix de nom', 'N', 'N13', 13, 1)");
    int id = 9500;
    // Ids follow the loops: PN5 takes 9501 to 9503 and N13 takes 9504 to 9506. Two types by three
    // suffixes make the 6 rows expected in EC_SCN_TACTE_SSTYPE.
    for (const auto& [type, prefix] :
         std::vector<std::pair<int, const char*>>{{9501, "PN5"}, {9502, "N13"}})
        for (const char* suffix : {"_MAJ", "_MIN_MOINS_TR", "_MIN_PLUS_TR"})
            exec(QString("INSERT INTO EC_SSTYPE (ID_STYPE, ID_TYPE_ACTE, CODE, SSTYPE, NUM_ORD, "
                         "AUTO) VALUES (%1, %2, '%3%4', 'x', 1, 1)")
                     .arg(++id)
                     .arg(type)
                     .arg(prefix, suffix));
    // Created only when absent, to avoid two documents with one code, and before the counts are
    // taken, so that they are not mistaken for some of the 102 new ones.
    for (const char* code :
         {"N_REGISTRE", "N_CINT", "N_AVDMAJ_PROC", "N_AVDMAJ_ARCH", "N_BROUILLON"})
        if (count("EC_EDITIONS", QString("CODE = '%1'").arg(code)) == 0)
            exec(QString("INSERT INTO EC_EDITIONS (ID_EDT, CODE, NOM, NBR, TYPE_DOC) SELECT "
                         "MAX(ID_EDT) + 1, '%1', '%1', 1, 'D' FROM EC_EDITIONS")
                     .arg(code));
    // The two EC_COM tables get one row per site for each scenario or document: with three sites,
    // 2 * 3 = 6 and 102 * 3 = 306.
    const int sites = count("VQ_SITE");
    // Rows each table must gain, not its total, since the sample site already fills some of them.
    // A document added to the step changes several of these figures together.
    const std::vector<std::pair<const char*, int>> tables = {
        {"EC_SCENARIO", 2},   {"EC_COM_SCN", 2 * sites},   {"EC_SCN_TACTE_SSTYPE", 6},
        {"EC_EDITIONS", 102}, {"EC_COM_EDT", 102 * sites}, {"EC_EDT_TACTE_SSTYPE", 294},
        {"EC_EDT_SCN", 98},   {"EC_EDT_CONDITION", 87}};
    // Keyed by the text of the name; with plain character pointers as keys, the map would compare
    // addresses.
    std::map<std::string, int> before;
    for (const auto& [t, n] : tables)
        before[t] = count(t);
    TStepResult r;
    AddNameChoicePrintingData(*maj, r);
    EXPECT_EQ(r.Value, 0) << failedRows().join("\n").toStdString();
    for (const auto& [t, n] : tables)
        EXPECT_EQ(count(t) - before[t], n) << t;
    // Both creation documents print from the same N13 file, so the file cannot be worked out from
    // the document's code.
    EXPECT_EQ(rows("SELECT CODE, ETA_NAME FROM EC_EDITIONS WHERE CODE IN ('N13_CREATE', "
                   "'PN5_CREATE') ORDER BY CODE"),
              QStringList({"N13_CREATE|[default_directory]_create\\N13_CREATE.eta",
                           "PN5_CREATE|[default_directory]_create\\N13_CREATE.eta"}));
    // The first child is written "1er" and the tenth "10ème", while both share one file without a
    // number. The empty field between two bars is TADR_COURRIER, left without a value. Sorting by
    // id also checks that the documents are created in the order of the children.
    EXPECT_EQ(rows("SELECT NOM, ETA_NAME, SYSTEM, USE_COURRIER, TADR_COURRIER, NXT_NUMSUIVI FROM "
                   "EC_EDITIONS WHERE CODE IN ('N_AVCGT_NM_FIL_ENF1', 'N_AVCGT_NM_FIL_ENF10') "
                   "ORDER BY ID_EDT"),
              QStringList({QString::fromUtf8("Avis de changement de nom par l'officier de l'état "
                                             "civil - Naissance 1er enfant|[default_directory]_"
                                             "exploit\\N_AVCGT_NM_FIL_ENF.eta|1|1||1"),
                           QString::fromUtf8("Avis de changement de nom par l'officier de l'état "
                                             "civil - Naissance 10ème enfant|[default_directory]_"
                                             "exploit\\N_AVCGT_NM_FIL_ENF.eta|1|1||1")}));
    // Sorted by code, the acknowledgement notice comes first. The consent of child 20 must carry
    // its own number in the key, or it would be tested on another child's answer.
    EXPECT_EQ(rows("SELECT C.KEY_A FROM EC_EDT_CONDITION C, EC_EDITIONS E WHERE C.ID_EDITION = "
                   "E.ID_EDT AND E.CODE IN ('N_CONSENT_CGT_NM_FIL_ENF20', 'N_AVCGT_NM_FIL_R') "
                   "ORDER BY E.CODE"),
              QStringList({QString::fromUtf8("03 - Type d'acte:Changement de nom:M.A.J Acte "
                                             "reconnaissance(O/N)"),
                           QString::fromUtf8("03 - Type d'acte:Changement de nom:Consentement "
                                             "mineur plus de 13 ans 20 (O/N)")}));
    // A second run adds nothing.
    std::map<std::string, int> after;
    for (const auto& [t, n] : tables)
        after[t] = count(t);
    // A fresh result, so that the value checked is the second run's alone.
    TStepResult again;
    AddNameChoicePrintingData(*maj, again);
    EXPECT_EQ(again.Value, 0);
    // Compared with the counts taken after the first run: a row written twice in any of the eight
    // tables shows here under the table's name.
    for (const auto& [t, n] : tables)
        EXPECT_EQ(count(t), after[t]) << t;
}

TEST_P(EcDocuments, AnErrorInTheDocumentsSkipsTheLinks) {
    OPEN_SITE();
    ASSERT_TRUE(openSite());
    auto maj = at25();
    // The server refuses one document.
    if (postgres()) {
        // PostgreSQL needs a function behind the trigger. Returning NEW lets the other documents
        // in; a null there would drop them without an error.
        data->ADOCnx.execute("CREATE FUNCTION refuse_doc() RETURNS trigger AS $$ BEGIN IF "
                             "NEW.CODE = 'N_AVCGT_NM_FIL_M' THEN RAISE EXCEPTION 'refus'; END IF; "
                             "RETURN NEW; END $$ LANGUAGE plpgsql");
        data->ADOCnx.execute("CREATE TRIGGER T_REFUS BEFORE INSERT ON EC_EDITIONS FOR EACH ROW "
                             "EXECUTE FUNCTION refuse_doc()");
    } else {
        // ABORT undoes only the refused insert, so the documents written before it stay.
        data->ADOCnx.execute("CREATE TRIGGER T_REFUS BEFORE INSERT ON EC_EDITIONS WHEN NEW.CODE "
                             "= 'N_AVCGT_NM_FIL_M' BEGIN SELECT RAISE(ABORT, 'refus'); END");
    }
    // Taken before the call, so that rows logged while the site was being prepared are not
    // searched below.
    const int first = log.Count();
    const int editions = count("EC_EDITIONS"), conditions = count("EC_EDT_CONDITION");
    TStepResult r;
    AddNameChoicePrintingData(*maj, r);
    // One refused document out of 102 is enough for the whole call to answer 2.
    EXPECT_EQ(r.Value, 2);
    // The other documents are there; no link, scenario link or condition was tried.
    EXPECT_EQ(count("EC_EDITIONS") - editions, 101);
    EXPECT_EQ(count("EC_EDT_CONDITION"), conditions);
    int linkRows = 0;
    for (int i = first; i < log.Count(); ++i) {
        const QString& t = log.Rows[size_t(i)].Text;
        // Any of three kinds of row counts as a link attempt: a domain added to a document, a
        // condition, or a document attached. A domain row counts only if it also names a document,
        // as the same opening words may serve for something else.
        linkRows += (t.startsWith(" Ajout du domaine") &&
                     t.contains(QString::fromUtf8("de l'édition :"))) ||
                    t.contains("condition") ||
                    t.startsWith(QString::fromUtf8(" Rattachement de l'édition "));
    }
    // Checked in the log as well as in the tables, because an attempt that failed would leave no
    // row in the tables but would still be logged.
    EXPECT_EQ(linkRows, 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, EcDocuments, KALMORA_ENGINES);

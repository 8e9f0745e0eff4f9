// The templates that name the "tribunal judiciaire": the RTF frame, the rewrite on a site where
// some sub-types are gone, the court label, the notarised separation with its order shift and
// documents, a second run.
#include "EcLaterFixture.h"
#include "UMajJorvaneV4CourtTemplates.h"

#include <set>

using namespace dbupgrade::jorvanev4;

// CourtTemplateRtf is checked on one sample that meets each mark. Text between < and > leaves bold
// for colour 1 (\cf1\b0) and returns with \cf0\b; |l| becomes \line and |p| becomes \par with CR
// LF. The lone bar inside "<pour la France|en déportation>" and the square brackets pass through
// as text. An accent becomes its code page 1252 byte, so é gives \'e9.
TEST(EcCourtTemplateRules, RtfFrame) {
    EXPECT_EQ(CourtTemplateRtf(QString::fromUtf8("Mort <pour la France|en déportation>. Décision "
                                                 "du <Date>.|l|Fin|p|[ou autre]")),
              "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1036{\\fonttbl{\\f0\\fswiss\\fprq2"
              "\\fcharset0 MS Shell Dlg;}{\\f1\\fnil\\fcharset0 MS Shell Dlg;}}\r\n{\\colortbl "
              ";\\red128\\green0\\blue0;}\r\n\\viewkind4\\uc1\\pard\\b\\f0\\fs17 Mort \\cf1\\b0 "
              "<pour la France|en d\\'e9portation>\\cf0\\b . D\\'e9cision du \\cf1\\b0 "
              "<Date>\\cf0\\b .\\line Fin\\par\r\n[ou autre]\\b0\\par\r\n}\r\n");
    // The notarised text has its own head: a second, black colour entry and a generator group,
    // neither of which the frame above writes.
    const QString notary = NotarisedSeparationTemplate(false);
    EXPECT_TRUE(
        notary.contains("\\red128\\green0\\blue0;\\red0\\green0\\blue0;}\r\n{\\*\\generator "
                        "Msftedit 5.41.15.1515;}"));
    EXPECT_TRUE(notary.contains("office notarial n\\'b0N\\cf1\\b0 <Code CRPCEN>"));
    // The true variant is the one stored for MN_MATR_SEP_NOT in the site test below.
    EXPECT_TRUE(NotarisedSeparationTemplate(true).contains("<Nom de l'\\'e9poux/\\'e9pouse>"));
    // Every template in the frame; the shared texts shared, the look-alikes apart.
    std::map<QString, QString> byCode;
    // Counts templates, not paragraphs: each one ends with a \par, so a count above 1 means a
    // break inside the text, and the comparison adds 0 or 1.
    int paragraphs = 0;
    for (const TCourtTemplate& t : CourtTemplates()) {
        EXPECT_TRUE(t.Rtf.startsWith("{\\rtf1\\ansi\\ansicpg1252")) << t.SubType;
        EXPECT_TRUE(t.Rtf.endsWith("\\b0\\par\r\n}\r\n")) << t.SubType;
        EXPECT_FALSE(t.Rtf.contains("tribunal de grande instance")) << t.SubType;
        // A question mark is the usual sign of a character lost in a conversion to single-byte
        // text, so no template may hold one of its own.
        EXPECT_FALSE(t.Rtf.contains('?')) << t.SubType;
        // emplace refuses a key it already has, so a sub-type listed twice fails here, even under
        // two mention types.
        EXPECT_TRUE(byCode.emplace(t.SubType, t.Rtf).second) << t.SubType;
        paragraphs += t.Rtf.count("\\par\r\n") > 1;
    }
    EXPECT_EQ(byCode.size(), 44u);
    EXPECT_EQ(paragraphs, 8);
    // The size is checked before these lookups because operator[] adds an empty entry for a code
    // it does not find.
    for (const auto& [a, b] :
         std::vector<std::pair<const char*, const char*>>{{"MN_RCTF_ANL", "MD_RCTF_ANL"},
                                                          {"MN_RCTF_ANL", "MM_RCTF_ANL"},
                                                          {"MD_RCTF_EC", "MM_RCTF_EC"},
                                                          {"MN_DIV_RAD_RC", "MN_DIV_PUPILLE"},
                                                          {"MR_NP_NM_PAR_MAJ", "MN_NP_NM_PAR_MAJ"},
                                                          {"MN_REC_MNRP", "MN_REC_MRP"}})
        EXPECT_EQ(byCode[a], byCode[b]) << a << " " << b;
    // MD_RCTF_EC and MM_RCTF_EC share a text, but the MN one must stay apart.
    EXPECT_NE(byCode["MN_RCTF_EC"], byCode["MD_RCTF_EC"]);
    EXPECT_NE(byCode["MN_REC_PNRM"], byCode["MN_REC_PRM"]);
    EXPECT_TRUE(byCode["MN_REC_PM"].contains("\\par\r\n[Acte re\\'e7u le"));
}

namespace {
class EcCourtTemplates : public EcLater {};
} // namespace

// The steps build on each other: the rewrite needs the sub-types as the user left them, the
// separation then adds its own and moves one, and the second run works on that result.
TEST_P(EcCourtTemplates, RewriteLabelAndNotarisedSeparation) {
    OPEN_SITE();
    ASSERT_TRUE(openSite());
    auto maj = at25();
    // Sub-types of the rewrite, some of them deleted by the user; MM_1 sub-types at 6, 7 and 99.
    const int mm1 = int(number("SELECT ID_TACTE FROM EC_TYPE_ACTE WHERE CODE = 'MM_1'"));
    const int mn1 = int(number("SELECT ID_TACTE FROM EC_TYPE_ACTE WHERE CODE = 'MN_1'"));
    // Both ids go into the INSERT statements below; with 0 the rows would hang on no real type and
    // later checks would mislead.
    ASSERT_GT(mm1, 0);
    ASSERT_GT(mn1, 0);
    exec("DELETE FROM EC_SSTYPE WHERE CODE IN ('MN_ABSENCE', 'MD_MPF_MED')");
    // MM_A holds place 6, which the new sub-type will take; MM_B at 5 lies before it and MM_C at
    // 99 far behind.
    exec(QString("INSERT INTO EC_SSTYPE (ID_STYPE, ID_TYPE_ACTE, CODE, SSTYPE, NUM_ORD, AUTO) "
                 "VALUES (9801, %1, 'MM_A', 'A', 6, 1)")
             .arg(mm1));
    exec(QString("INSERT INTO EC_SSTYPE (ID_STYPE, ID_TYPE_ACTE, CODE, SSTYPE, NUM_ORD, AUTO) "
                 "VALUES (9802, %1, 'MM_B', 'B', 5, 1)")
             .arg(mm1));
    exec(QString("INSERT INTO EC_SSTYPE (ID_STYPE, ID_TYPE_ACTE, CODE, SSTYPE, NUM_ORD, AUTO) "
                 "VALUES (9803, %1, 'MM_C', 'C', 99, 1)")
             .arg(mm1));
    exec(QString("INSERT INTO EC_SSTYPE (ID_STYPE, ID_TYPE_ACTE, CODE, SSTYPE, NUM_ORD, AUTO) "
                 "VALUES (9804, %1, 'MN_MATR_SEP', 'S', 2, 1)")
             .arg(mn1));
    // Taken after the deletions and before the rewrite, so the loop below knows which templates
    // had a row to land in.
    std::set<QString> present;
    for (const QString& c : rows("SELECT CODE FROM EC_SSTYPE"))
        present.insert(c);

    EXPECT_EQ(ReplaceCourtTemplates(*maj), 0) << failedRows().join("\n").toStdString();
    int rewritten = 0;
    for (const TCourtTemplate& t : CourtTemplates()) {
        if (!present.count(t.SubType))
            continue;
        ++rewritten;
        // Read back byte for byte, CR LF pairs included.
        EXPECT_EQ(scalar(QString("SELECT S.TRAME_TXT FROM EC_SSTYPE S, EC_TYPE_ACTE T WHERE "
                                 "S.ID_TYPE_ACTE = T.ID_TACTE AND S.CODE = '%1' AND T.CODE = "
                                 "'%2'")
                             .arg(t.SubType, t.MentionType))
                      .toString(),
                  t.Rtf)
            << t.SubType;
    }
    // Keeps the loop from passing without having compared anything.
    EXPECT_GE(rewritten, 2);
    // A template whose sub-type is gone is logged with status 1 and does not change the result 0.
    const auto* gone = findRow("MN_ABSENCE");
    ASSERT_NE(gone, nullptr);
    EXPECT_EQ(gone->Status, 1);

    EXPECT_EQ(AddJudicialCourtLabel(*maj), 0);
    // One row in all, under site 0, and not one per site.
    EXPECT_EQ(rows("SELECT L.LIBELLE, L.ID_SITE, L.NUM_ORD FROM EC_LIB L, EC_FAM_LIB F WHERE "
                   "L.ID_FAMILLE = F.ID_FAM AND F.CODE = 'TRIBUNAL' AND L.CODE = 'TRIBJUD'"),
              QStringList({"Le tribunal judiciaire|0|0"}));

    EXPECT_EQ(AddNotarisedSeparation(*maj), 0) << failedRows().join("\n").toStdString();
    // The new sub-type enters at 6 and pushes MM_A from 6 to 7; MM_B stays at 5, and MM_C keeps
    // 99.
    EXPECT_EQ(rows(QString("SELECT CODE, NUM_ORD FROM EC_SSTYPE WHERE ID_TYPE_ACTE = %1 AND CODE "
                           "IN ('MM_A', 'MM_B', 'MM_C', 'MM_RMAT_SEP_NOT') ORDER BY CODE")
                       .arg(mm1)),
              QStringList({"MM_A|7", "MM_B|5", "MM_C|99", "MM_RMAT_SEP_NOT|6"}));
    EXPECT_EQ(
        rows("SELECT CODE, SSTYPE, NUM_ORD, AUTO, CD_PFECD FROM EC_SSTYPE WHERE CODE LIKE "
             "'%SEP_NOT' ORDER BY CODE"),
        QStringList({QString::fromUtf8("MM_RMAT_SEP_NOT|Séparation de corps notarié|6|1|106"),
                     QString::fromUtf8("MN_MATR_SEP_NOT|Séparation de corps notarié|7|1|106")}));
    EXPECT_EQ(scalar("SELECT TRAME_TXT FROM EC_SSTYPE WHERE CODE = 'MN_MATR_SEP_NOT'").toString(),
              NotarisedSeparationTemplate(true));
    // Each of the two new editions is linked once to each site, so three sites would give six
    // links.
    const int sites = count("VQ_SITE");
    EXPECT_EQ(count("EC_COM_EDT C, EC_EDITIONS E", "C.ID_EDITION = E.ID_EDT AND E.CODE LIKE "
                                                   "'%SEP_NOT_CREATE'"),
              2 * sites);
    EXPECT_EQ(rows("SELECT ETA_NAME, SYSTEM, IMPR_DFT FROM EC_EDITIONS WHERE CODE = "
                   "'MN_MATR_SEP_NOT_CREATE'"),
              QStringList({"[default_directory]_create\\MN_MATR_SEP_NOT_CREATE.eta|1|Imprimante "
                           "des documents"}));

    // A second run adds nothing and moves nothing.
    const int first = log.Count();
    // Counted between the two runs, as the reference for the comparisons below.
    const int subTypes = count("EC_SSTYPE"), editions = count("EC_EDITIONS"),
              links = count("EC_COM_EDT"), labels = count("EC_LIB");
    EXPECT_EQ(AddJudicialCourtLabel(*maj), 0);
    EXPECT_EQ(AddNotarisedSeparation(*maj), 0);
    // Only rows logged from index first on are looked at, so a failure here belongs to the second
    // run.
    EXPECT_EQ(failedRows(first), QStringList());
    EXPECT_EQ(count("EC_SSTYPE"), subTypes);
    EXPECT_EQ(count("EC_EDITIONS"), editions);
    EXPECT_EQ(count("EC_COM_EDT"), links);
    EXPECT_EQ(count("EC_LIB"), labels);
    // The counts cannot show a repeated shift, which would move MM_A on from 7 to 8, so its order
    // is read again.
    EXPECT_EQ(text("SELECT NUM_ORD FROM EC_SSTYPE WHERE CODE = 'MM_A'"), "7");
}

// The TEST_P cases run once for each engine of the list; the plain TEST above works on texts alone
// and needs no site.
INSTANTIATE_TEST_SUITE_P(Engines, EcCourtTemplates, KALMORA_ENGINES);

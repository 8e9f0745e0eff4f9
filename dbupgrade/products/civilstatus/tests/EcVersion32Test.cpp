// The step to 32 on the site brought from 25: the commune list becomes the view over the national
// tables (one row per postal code, one for a commune without), the partial-act sub-types, the
// label codes as a table of cases and in the base, their rollback, a second run.
#include "EcLaterFixture.h"

TEST(EcVersion32Rules, LabelCodes) {
    // Accents are dropped, letters raised, blanks turned into underscores, and the result cut to
    // 20 characters before the key is appended. RECONNAISSANCE_D'ENF is exactly 20 long, so labels
    // 7 and 8 share it and differ by their key alone. Apostrophes and hyphens stay, and an empty
    // label gives just its key.
    const std::vector<std::tuple<const char*, int, const char*>> cases = {
        {"Hors délai", 12, "HORS_DELAI12"},
        {"Reconnaissance d'enfant", 7, "RECONNAISSANCE_D'ENF7"},
        {"Reconnaissance d'enfant naturel", 8, "RECONNAISSANCE_D'ENF8"},
        {"Ça où ÿ ñ", 1, "CA_OU_Y_N1"},
        {"abc-xyz 09", 2, "ABC-XYZ_092"},
        {"", 3, "3"}};
    for (const auto& [label, id, code] : cases)
        EXPECT_EQ(TMajJorvaneV4::LabelCode(QString::fromUtf8(label), id), QString::fromUtf8(code))
            << label;
}

namespace {

class Ec32 : public EcLater {
protected:
    std::unique_ptr<TMajJorvaneV4> at31() {
        auto maj = at25();
        for (int v = 26; v <= 31; ++v)
            step(*maj, v, stepOf(v), v == 27 || v == 29 || v == 30 ? 1 : 0);
        // A department with two communes: one with two postal codes, one without.
        exec("INSERT INTO INS_DEPARTEMENT (CD_DEP, CODE_DEP, NCCENR_DEP) VALUES (9001, '98', "
             "'Essai')");
        exec("INSERT INTO INS_COMMUNE (CD_CO, COM_CO, CD_DEP, ACTUAL_CO, NCC_CO, NCCENR_CO) "
             "VALUES (9001, 1, 9001, 1, 'UN', 'Un')");
        // This commune gets no COMMUNE_PTT row. The view must still list it, with an empty postal
        // code.
        exec("INSERT INTO INS_COMMUNE (CD_CO, COM_CO, CD_DEP, ACTUAL_CO, NCC_CO, NCCENR_CO) "
             "VALUES (9002, 2, 9001, 1, 'DEUX', 'Deux')");
        exec("INSERT INTO COMMUNE_PTT (COM_PTT, CD_DEP, CODE_PTT) VALUES (9001, 9001, '98100')");
        exec("INSERT INTO COMMUNE_PTT (COM_PTT, CD_DEP, CODE_PTT) VALUES (9001, 9001, '98200')");
        // Labels without code; a sub-type of N6 at 6 that the new one pushes down.
        exec("INSERT INTO EC_LIB (ID_LIB, ID_FAMILLE, LIBELLE, NUM_ORD, ID_SITE) VALUES (9101, "
             "9001, 'Reconnaissance d''enfant', 1, 0)");
        exec("INSERT INTO EC_LIB (ID_LIB, ID_FAMILLE, LIBELLE, NUM_ORD, ID_SITE) VALUES (9102, "
             "9001, 'Hors délai', 2, 0)");
        // Takes the order that the step wants for N6_CDP, so it has to move from 6 to 7.
        exec("INSERT INTO EC_SSTYPE (ID_STYPE, ID_TYPE_ACTE, CODE, SSTYPE, NUM_ORD, AUTO) VALUES "
             "(9201, 6, 'N6_X', 'Autre', 6, 1)");
        cnx->RefreshTables();
        return maj;
    }
};

} // namespace

TEST_P(Ec32, To32) {
    OPEN_SITE();
    ASSERT_TRUE(openSite());
    auto maj = at31();
    step(*maj, 32, &TMajJorvaneV4::UpdateToVersion32);
    EXPECT_EQ(versions("EC"), "04.30.00/32");
    EXPECT_EQ(count("EC_ADRESSE", "EMAIL IS NULL AND NUM_MOBILE IS NULL"), count("EC_ADRESSE"));
    // CL_V is not unique in the view: commune 9001 comes out twice, once for each postal code,
    // with the other columns repeated.
    EXPECT_EQ(rows("SELECT CL_V, CL_P, CD_INS_V, CODE_DEP, NM_DEP_MIN, CODE_PTT, NM_V, NM_V_MIN "
                   "FROM VILLES WHERE CL_P = 9001 ORDER BY CL_V, CODE_PTT"),
              QStringList({"9001|9001|1|98|Essai|98100|UN|Un", "9001|9001|1|98|Essai|98200|UN|Un",
                           "9002|9001|2|98|Essai||DEUX|Deux"}));
    EXPECT_EQ(rows("SELECT CODE, SSTYPE, NUM_ORD, CD_IGEC FROM EC_SSTYPE WHERE ID_TYPE_ACTE = 6 "
                   "ORDER BY NUM_ORD"),
              QStringList({"N6_N|Naissance|1|", "N6_JDN|Jugement déclaratif de naissance|2|",
                           "N6_JAP|Jugement d'adoption plénière|3|", "N6_CDN|Changement de nom|5|",
                           "N6_CDP|Changement de prénom|6|", "N6_X|Autre|7|"}));
    EXPECT_EQ(rows("SELECT DISTINCT NUM_ORD FROM EC_TYPE_ACTE WHERE CODE IN ('N6', 'R3', 'M5', "
                   "'D6')"),
              QStringList({"101"}));
    EXPECT_EQ(rows("SELECT ID_LIB, CODE FROM EC_LIB WHERE ID_LIB IN (9101, 9102) ORDER BY ID_LIB"),
              QStringList({"9101|RECONNAISSANCE_D'ENF9101", "9102|HORS_DELAI9102"}));
    // Covers the whole table, so labels that earlier steps created without a code count as well.
    EXPECT_EQ(count("EC_LIB", "CODE IS NULL"), 0);
}

TEST_P(Ec32, FailedLabelCodesRollBackAndTheSecondRunAddsNothing) {
    OPEN_SITE();
    ASSERT_TRUE(openSite());
    auto maj = at31();
    // The second code fails: the first one goes back with it.
    int updates = 0;
    // The counter rises just for statements that set a label code, because the right side of &&
    // runs after a match. The first one passes and the second fails. The function refers to the
    // local counter, so it must not stay installed once the test has ended.
    dbupgrade::Services().FailStatement = [&](const QString& sql) {
        return sql.contains("EC_LIB SET CODE", Qt::CaseInsensitive) && ++updates == 2;
    };
    EXPECT_EQ(maj->AddMissingLabelCodes(), 2);
    // Confirms that the failure came after one code had been written, without which the rollback
    // check below would prove nothing.
    EXPECT_EQ(updates, 2);
    failOn({});
    // Label 9101 or 9102 got its code before the failure; both being null again shows that the
    // codes are written in one transaction.
    EXPECT_EQ(count("EC_LIB", "ID_LIB IN (9101, 9102) AND CODE IS NULL"), 2);
    step(*maj, 32, &TMajJorvaneV4::UpdateToVersion32);
    const QStringList tables = {"EC_SSTYPE", "EC_LIB", "VILLES", "VQ_ELEMENTS", "EC_MENT_CDEF"};
    std::vector<int> before;
    for (const QString& t : tables)
        before.push_back(count(t));
    // The orders are compared because a second run could push N6_X from 7 to 8 without adding a
    // row, which the counts would not show.
    const QStringList subTypes = rows("SELECT CODE, SSTYPE, NUM_ORD FROM EC_SSTYPE ORDER BY 1");
    atVersion(31);
    auto again = updater();
    step(*again, 32, &TMajJorvaneV4::UpdateToVersion32);
    for (int i = 0; i < int(tables.size()); ++i)
        EXPECT_EQ(count(tables[i]), before[size_t(i)]) << tables[i].toStdString();
    EXPECT_EQ(rows("SELECT CODE, SSTYPE, NUM_ORD FROM EC_SSTYPE ORDER BY 1"), subTypes);
}

INSTANTIATE_TEST_SUITE_P(Engines, Ec32, KALMORA_ENGINES);

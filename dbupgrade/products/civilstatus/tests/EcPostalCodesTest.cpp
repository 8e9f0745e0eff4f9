// The postal codes of Corsica written again from their fixed table: the table's order and
// telling entries, communes ending with exactly their codes, communes passed over, a commune whose
// insert is refused left as it was, a second run, a script-only run replayed on its own; the
// generated codes of French Polynesia and New Caledonia.
#include "EcFixture.h"
#include "UMajJorvaneV4Overseas.h"
#include "UMajJorvaneV4PostalCodes.h"

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

using namespace dbupgrade;
using namespace dbupgrade::jorvanev4;

TEST(EcPostalCodeRules, CorsicaTableOrderAndTellingEntries) {
    const std::vector<TCorsicaPostalCode>& t = CorsicaPostalCodes();
    std::map<std::pair<int, int>, QStringList> codes;
    std::vector<std::pair<int, int>> order; // communes in table order
    for (const TCorsicaPostalCode& e : t) {
        const std::pair<int, int> c{e.Department, e.Commune};
        if (!codes.count(c))
            order.push_back(c);
        codes[c] << QString::fromLatin1(e.Code);
        const int code = QByteArray(e.Code).toInt();
        EXPECT_TRUE(code >= 20000 && code <= 20620) << e.Code;
        EXPECT_TRUE(e.Department == 20 || e.Department == 21);
    }
    // A commune's codes follow one another: seen once in the commune order.
    using Commune = std::pair<int, int>;
    EXPECT_EQ(std::set<Commune>(order.begin(), order.end()).size(), order.size());
    ASSERT_EQ(order.size(), 360u);
    // Key 20 first with its chief town, then key 21 with its own; then by commune number.
    EXPECT_EQ(order.front(), std::make_pair(20, 4));
    const auto second =
        std::find_if(order.begin(), order.end(), [](const auto& c) { return c.first == 21; });
    ASSERT_NE(second, order.end());
    EXPECT_EQ(*second, std::make_pair(21, 33));
    EXPECT_TRUE(std::all_of(second, order.end(), [](const auto& c) { return c.first == 21; }));
    for (auto it = order.begin() + 1; it + 1 < order.end(); ++it) {
        if (it + 1 != second && it != second) {
            EXPECT_LT(it->second, (it + 1)->second) << it->first << " " << it->second;
        }
    }
    auto of = [&](int department, int commune) { return codes[{department, commune}]; };
    EXPECT_EQ(of(20, 4), QStringList({"20000", "20090", "20167"}));
    EXPECT_EQ(of(21, 33), QStringList({"20200", "20600"}));
    EXPECT_EQ(of(20, 1), QStringList({"20167"}));
    EXPECT_EQ(of(21, 2), QStringList({"20270"}));
    // The communes with several codes: the eleven of the table, and four of key 20 that the
    // postal service gives two codes today.
    QStringList several;
    for (const auto& [c, list] : codes)
        if (list.size() > 1)
            several << QString("%1/%2").arg(c.first).arg(c.second);
    EXPECT_EQ(several,
              QStringList({"20/4", "20/8", "20/90", "20/91", "20/130", "20/240", "20/300", "20/348",
                           "20/362", "21/33", "21/49", "21/93", "21/201", "21/261", "21/314"}));
}

TEST(EcPostalCodeRules, OverseasCodesFromThePostalServiceTellingRowsWinning) {
    std::map<QString, QStringList> byName;
    for (const TOverseasCommune& c : OverseasCommunes()) {
        QStringList list;
        for (const char* p : c.PostalCodes)
            list << QString::fromLatin1(p);
        byName[QString::fromUtf8(c.Capitals)] = list;
        // Every commune has a code; only Mamoudzou has several.
        EXPECT_EQ(list.size(), qstrcmp(c.Capitals, "MAMOUDZOU") == 0 ? 4 : 1) << c.Capitals;
        EXPECT_TRUE(list.value(0).startsWith(QString::fromLatin1(c.Department).left(2)))
            << c.Capitals;
    }
    // Telling rows.
    EXPECT_EQ(byName["PAPEETE"], QStringList({"98714"}));
    EXPECT_EQ(byName["UTUROA"], QStringList({"98735"}));
    EXPECT_EQ(byName["NOUMEA"], QStringList({"98800"}));
    // From the postal service: commune numbers, not names, join the two lists.
    EXPECT_EQ(byName["ARUE"], QStringList({"98701"}));
    EXPECT_EQ(byName["FAAA"], QStringList({"98704"}));
    EXPECT_EQ(byName["ILE DES PINS"], QStringList({"98832"}));
    EXPECT_EQ(byName["KOUAOUA"], QStringList({"98818"}));
    EXPECT_EQ(byName["MONT DORE"], QStringList({"98809"}));
    EXPECT_EQ(OverseasPostalCode("988", 99), nullptr);
}

namespace {
class EcPostalCodes : public EcFixture {
protected:
    // Communes of Corsica with codes of their own, one of them found twice (its smaller key
    // takes the codes), a commune of the same number elsewhere, a commune whose key is not
    // above 0, a commune of Corsica that the table does not hold.
    void communes() {
        for (const auto& [key, number, department] :
             std::vector<std::tuple<int, int, int>>{{501, 4, 20},
                                                    {502, 33, 21},
                                                    {503, 1, 20},
                                                    {504, 2, 21},
                                                    {505, 6, 20},
                                                    {511, 6, 20},
                                                    {506, 4, 49},
                                                    {0, 8, 20},
                                                    {507, 999, 20}})
            exec(QString("INSERT INTO INS_COMMUNE (CD_CO, COM_CO, CD_DEP, NCC_CO) VALUES (%1, %2, "
                         "%3, 'C%1')")
                     .arg(key)
                     .arg(number)
                     .arg(department));
        for (const auto& [key, department, code] :
             std::vector<std::tuple<int, int, const char*>>{{501, 20, "20000"},
                                                            {501, 20, "20999"},
                                                            {504, 21, "20998"},
                                                            {506, 49, "49000"},
                                                            {0, 20, "20997"},
                                                            {507, 20, "20996"}})
            exec(QString("INSERT INTO COMMUNE_PTT (COM_PTT, CD_DEP, CODE_PTT) VALUES (%1, %2, "
                         "'%3')")
                     .arg(key)
                     .arg(department)
                     .arg(code));
    }
    QStringList codesOf(int key) {
        return rows(QString("SELECT CD_DEP, CODE_PTT FROM COMMUNE_PTT WHERE COM_PTT = %1 ORDER BY "
                            "CODE_PTT")
                        .arg(key));
    }
    QStringList all() {
        return rows("SELECT COM_PTT, CD_DEP, CODE_PTT FROM COMMUNE_PTT ORDER BY 1, 2, 3");
    }
    // The server refuses one code.
    void refuse(const char* code) {
        if (postgres()) {
            data->ADOCnx.execute(QString("CREATE FUNCTION refuse_code() RETURNS trigger AS $$ "
                                         "BEGIN IF NEW.CODE_PTT = '%1' THEN RAISE EXCEPTION "
                                         "'refus'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql")
                                     .arg(code));
            data->ADOCnx.execute("CREATE TRIGGER T_REFUS BEFORE INSERT ON COMMUNE_PTT FOR EACH "
                                 "ROW EXECUTE FUNCTION refuse_code()");
        } else {
            data->ADOCnx.execute(QString("CREATE TRIGGER T_REFUS BEFORE INSERT ON COMMUNE_PTT "
                                         "WHEN NEW.CODE_PTT = '%1' BEGIN SELECT RAISE(ABORT, "
                                         "'refus'); END")
                                     .arg(code));
        }
    }
};
} // namespace

TEST_P(EcPostalCodes, CommunesEndWithExactlyTheirCodesAndASecondRunKeepsThem) {
    OPEN_SITE();
    ASSERT_TRUE(openSite(false));
    auto maj = updater();
    communes();
    EXPECT_EQ(UpdateCorsicaPostalCodes(*maj), 0) << failedRows().join("\n").toStdString();
    const struct {
        int Key;
        QStringList Codes;
    } cases[] = {
        // The chief towns, an old code gone.
        {501, {"20|20000", "20|20090", "20|20167"}},
        {502, {"21|20200", "21|20600"}},
        {503, {"20|20167"}},
        {504, {"21|20270"}},
        // Passed over: another department's commune 4, a key not above 0, a commune not listed.
        {506, {"49|49000"}},
        {0, {"20|20997"}},
        {507, {"20|20996"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(codesOf(c.Key), c.Codes) << c.Key;
    EXPECT_EQ(codesOf(505).size(), 1);
    // The table's other communes are not in this database: nothing written for them.
    EXPECT_EQ(count("COMMUNE_PTT"), 3 + 2 + 1 + 1 + 1 + 3);

    const QStringList first = all();
    const int from = log.Count();
    EXPECT_EQ(UpdateCorsicaPostalCodes(*maj), 0);
    EXPECT_EQ(failedRows(from), QStringList());
    EXPECT_EQ(all(), first);
}

TEST_P(EcPostalCodes, AllOfCorsicaGetsEveryCodeOfTheTable) {
    OPEN_SITE();
    ASSERT_TRUE(openSite(false));
    auto maj = updater();
    std::set<std::pair<int, int>> seen;
    int key = 1000;
    for (const TCorsicaPostalCode& e : CorsicaPostalCodes())
        if (seen.insert({e.Department, e.Commune}).second)
            exec(QString("INSERT INTO INS_COMMUNE (CD_CO, COM_CO, CD_DEP) VALUES (%1, %2, %3)")
                     .arg(++key)
                     .arg(e.Commune)
                     .arg(e.Department));
    EXPECT_EQ(UpdateCorsicaPostalCodes(*maj), 0) << failedRows().join("\n").toStdString();
    // A commune's codes all stay: none deleted by a later entry of the same commune.
    EXPECT_EQ(rows("SELECT CD_DEP, COUNT(*), COUNT(DISTINCT COM_PTT) FROM COMMUNE_PTT GROUP BY "
                   "CD_DEP ORDER BY CD_DEP"),
              QStringList({"20|134|124", "21|242|236"}));
}

TEST_P(EcPostalCodes, ARefusedCodeLeavesItsCommuneAsItWasAndTheNextOnesRun) {
    OPEN_SITE();
    ASSERT_TRUE(openSite(false));
    auto maj = updater();
    communes();
    refuse("20270");
    EXPECT_EQ(UpdateCorsicaPostalCodes(*maj), 2);
    // Commune 2 of key 21 keeps its code; its delete was undone with it.
    EXPECT_EQ(codesOf(504), QStringList({"21|20998"}));
    EXPECT_EQ(codesOf(501), QStringList({"20|20000", "20|20090", "20|20167"}));
    EXPECT_EQ(codesOf(502), QStringList({"21|20200", "21|20600"}));
    EXPECT_EQ(codesOf(505), QStringList({"20|20167"}));
    const QStringList failed = failedRows();
    ASSERT_EQ(failed.size(), 1);
    EXPECT_TRUE(failed.value(0).startsWith(" Codes postaux des communes de Corse "));
    EXPECT_TRUE(failed.value(0).contains(QString::fromUtf8("commune 2 du département 21")));
}

TEST_P(EcPostalCodes, AScriptOnlyRunWritesAScriptThatFindsTheKeysWhenReplayed) {
    OPEN_SITE();
    ASSERT_TRUE(openSite(false));
    auto maj = updater();
    communes();
    const QStringList before = all();
    maj->CreateScriptFile("Jorvane_38.sql");
    scriptOnly = true;
    EXPECT_EQ(UpdateCorsicaPostalCodes(*maj), 0);
    scriptOnly = false;
    maj->CloseScriptFile();
    EXPECT_EQ(all(), before);
    const QString s = script("Jorvane_38.sql");
    EXPECT_TRUE(s.contains("'20090'")) << s.left(800).toStdString();

    // The database the script meets: the chief town of key 20 under another key, commune 33 of
    // key 21 added since.
    exec("UPDATE INS_COMMUNE SET CD_CO = 601 WHERE CD_CO = 501");
    exec("UPDATE COMMUNE_PTT SET COM_PTT = 601 WHERE COM_PTT = 501");
    exec("DELETE FROM INS_COMMUNE WHERE CD_CO = 502");
    exec("INSERT INTO INS_COMMUNE (CD_CO, COM_CO, CD_DEP, NCC_CO) VALUES (602, 33, 21, 'BASTIA')");
    for (const QString& st : scriptStatements(s))
        replayStatement(st);
    EXPECT_EQ(codesOf(601), QStringList({"20|20000", "20|20090", "20|20167"}));
    EXPECT_EQ(codesOf(602), QStringList({"21|20200", "21|20600"}));
    EXPECT_EQ(codesOf(504), QStringList({"21|20270"}));
    EXPECT_EQ(codesOf(506), QStringList({"49|49000"}));
    EXPECT_EQ(codesOf(0), QStringList({"20|20997"}));
}

TEST_P(EcPostalCodes, OverseasCommunesReadBackWithTheirCodes) {
    OPEN_SITE();
    ASSERT_TRUE(openSite(false));
    auto maj = updater();
    EXPECT_EQ(AddOverseasCollectivities(*maj), 0) << failedRows().join("\n").toStdString();
    EXPECT_EQ(rows("SELECT D.CODE_DEP, C.COM_CO, P.CODE_PTT FROM COMMUNE_PTT P, INS_COMMUNE C, "
                   "INS_DEPARTEMENT D WHERE P.COM_PTT = C.CD_CO AND P.CD_DEP = D.CD_DEP AND "
                   "C.CD_DEP = D.CD_DEP AND D.CODE_DEP IN ('987', '988') AND C.COM_CO IN (11, 12, "
                   "35, 9, 18, 33) ORDER BY 1, 2"),
              QStringList({"987|11|98760", "987|12|98701", "987|18|98740", "987|33|98711",
                           "987|35|98714", "988|9|98832", "988|11|98859", "988|12|98850",
                           "988|18|98800", "988|33|98818"}));
    EXPECT_EQ(count("COMMUNE_PTT P, INS_COMMUNE C, INS_DEPARTEMENT D",
                    "P.COM_PTT = C.CD_CO AND C.CD_DEP = D.CD_DEP AND D.CODE_DEP IN ('987', "
                    "'988')"),
              48 + 33);
}

INSTANTIATE_TEST_SUITE_P(Engines, EcPostalCodes, KALMORA_ENGINES);

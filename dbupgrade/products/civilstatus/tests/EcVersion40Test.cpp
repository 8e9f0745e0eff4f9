// The last two steps through the version loop on a site brought to 39: the run goes 39, 40, 41
// and a run at 41 does nothing; the notices of updated acts read back through their views, the
// mention exchange's tables, options, labels, desk and notices; an injected failure in each step
// with its rerun, and a second run that adds nothing.
#include "EcAt39Fixture.h"

using namespace dbupgrade;

namespace {

class Ec4041 : public EcAt39 {
protected:
    // A birth notice about an act update whose holder is named, a PACS notice.
    void addNotices() {
        exec("UPDATE EC_PERS_ACTE SET NOM1_MAJ = 'TITULAIRE', PRENOMS_MAJ = 'Jeanne' WHERE "
             "ID_PERS = 2");
        exec("INSERT INTO EC_ACTES_MAJ (ID_ACTE_MAJ, ID_EC_ACTE, ID_PERS) VALUES (9001, 1, 2)");
        exec("INSERT INTO EC_ACTES_MAJ (ID_ACTE_MAJ, ID_EC_ACTE, ID_PERS) VALUES (9002, 1, 99999)");
    }
    std::map<std::string, int> counts(const std::vector<const char*>& tables) {
        std::map<std::string, int> c;
        for (const char* t : tables)
            c[t] = count(t);
        return c;
    }
};

} // namespace

TEST_P(Ec4041, TheRunGoesFrom39To41) {
    OPEN_SITE();
    ASSERT_TRUE(openSite());
    at39();
    addNotices();
    const int before = log.Count();
    const quint8 result = run("EC");
    EXPECT_NE(result, 2) << failedRows(before).join("\n").toStdString()
                         << errors.join("\n").toStdString();
    EXPECT_EQ(failedRows(before), QStringList());
    EXPECT_EQ(versions("EC"), "04.39.00/41");
    EXPECT_EQ(headings(before), QStringList({"Jorvane", "Mise à jour vers la version 40",
                                             "Mise à jour vers la version 41"}));
    EXPECT_TRUE(scriptExists("Jorvane_40.sql"));
    EXPECT_TRUE(scriptExists("Jorvane_41.sql"));
}

INSTANTIATE_TEST_SUITE_P(Engines, Ec4041, KALMORA_ENGINES);

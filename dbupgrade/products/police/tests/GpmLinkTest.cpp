// Over a town hall's network (the benchmarks' relay on loopback): the routines that write a
// list of rows take a few round trips for the whole list (with the transaction they run in),
// where row by row takes two or three a row.
#include "BenchLink.h"
#include "GpmFixture.h"

#include <functional>
#include <optional>

using namespace dbupgrade;

// The relay starts out empty and the test body creates it. As a member of the derived class it is
// destroyed with the test object, which GoogleTest does after TearDown.
class GpmLink : public GpmFixture {
protected:
    // The fixture's connection is closed by TearDown, before the relay goes.
    std::optional<kalmora::bench::Link> link;
};

// Each case writes the same rows in two ways, and the relay's counter is read before and after
// each. Row by row must cost at least 2 * n trips, while a list must stay within a fixed limit
// that does not grow with n.
TEST_P(GpmLink, AListOfRowsTakesAFewRoundTrips) {
    KALMORA_REQUIRE_POSTGRES(pg_);
    (void)pg_;
    // With 20 rows the two bounds are far apart: at least 40 trips row by row, at most 8 as a
    // list. At n = 4 both would be 8 and the test could no longer tell the two ways apart.
    constexpr int n = 20;
    std::vector<TMajHolmira::TGeneralInfo> infos;
    std::vector<TMajHolmira::TLabelValues> labels;
    std::vector<TMajMainMenu::TItem> items;
    std::vector<TMajMainMenu::TProfile> profiles;
    QStringList grants;
    for (int i = 1; i <= n; ++i) {
        infos.push_back(
            {"ETATFOUR", {}, QString("Document %1").arg(i), QString("D%1.eta").arg(i), i});
        labels.push_back(
            {"TypAccueil", QString("C%1").arg(i), QString("Libellé %1").arg(i), i, 1, 0, {}, {}});
        // Keys run from 501 to 520 here and from 801 to 820 for the profiles, which leaves the
        // ranges 100 higher free for the second pass.
        items.push_back({500 + i, QString("Élément %1").arg(i), "RES"});
        profiles.push_back({800 + i, QString("Profil %1").arg(i), "QUORVEL", 1, "1;2;3"});
        grants << QString("GPM_%1").arg(700 + i);
    }
    // Builds a desk object on the updater's own Application for the length of one call, so that
    // desk routines fit the same signature as the others.
    const auto desk = [&](TMajHolmira& m, const std::function<quint8(TMajMainMenu&)>& call) {
        TMajMainMenu d(*m.Application);
        return call(d);
    };
    struct Case {
        const char* Name;
        std::function<quint8(TMajHolmira&)> Grouped, OneByOne;
    };
    // The lambdas capture the lists by reference. Changing the lists in place further down
    // therefore changes what the same cases write in the second loop.
    const std::vector<Case> cases = {
        {"general information", [&](TMajHolmira& m) { return m.SaveGeneralInfos(infos); },
         [&](TMajHolmira& m) {
             for (const auto& i : infos)
                 m.SaveGeneralInfo(i.Rubrique, i.Annee, i.DerEnreg, i.Type, i.Numero);
             return quint8(0);
         }},
        {"labels", [&](TMajHolmira& m) { return m.AddOrUpdateLabels(labels); },
         [&](TMajHolmira& m) {
             for (const auto& l : labels)
                 m.AddOrUpdateLabel(l.Type, l.Code, l.Text, l.Pos, l.Active, l.Sys, l.Colour,
                                    l.Compl);
             return quint8(0);
         }},
        {"desk items",
         [&](TMajHolmira& m) {
             return desk(m, [&](TMajMainMenu& d) { return d.AddOrUpdateItems(items); });
         },
         [&](TMajHolmira& m) {
             return desk(m, [&](TMajMainMenu& d) {
                 for (const auto& i : items)
                     d.AddOrUpdateItem(i.Id, i.Caption, i.ResourceName);
                 return quint8(0);
             });
         }},
        {"desk profiles",
         [&](TMajHolmira& m) {
             return desk(m, [&](TMajMainMenu& d) { return d.AddOrUpdateProfiles(profiles); });
         },
         [&](TMajHolmira& m) {
             return desk(m, [&](TMajMainMenu& d) {
                 for (const auto& p : profiles)
                     d.AddOrUpdateProfile(p.Id, p.Caption, p.Owner, p.Shared, p.Content);
                 return quint8(0);
             });
         }},
        {"grants", [&](TMajHolmira& m) { return m.AddRightsToOwnGroups("GPM_ADMIN", grants); },
         [&](TMajHolmira& m) {
             for (const QString& g : grants)
                 m.AddRightToOwnGroups("GPM_ADMIN", g);
             return quint8(0);
         }},
    };
    // The relay has to be there before the site opens, since the trips counted are those of the
    // connection opened next.
    link.emplace(0.0);
    ASSERT_TRUE(openSite(false));
    // The label rows carry an Active value, and the site opens without this column.
    execLines("ALTER TABLE GPM_LIB ADD ACTIV_LIB INTEGER");
    {
        TMajMainMenu d(record("GPM"));
        ASSERT_EQ(d.CreateDeskTables(), 0);
    }
    auto gpm = updater();
    // Within a transaction, as a step runs.
    const auto inStep = [&](const std::function<quint8(TMajHolmira&)>& call) {
        // Begin and commit both fall between the two counter readings, so the limit of 8 covers
        // them too.
        cnx->BeginTransaction();
        const quint8 r = call(*gpm);
        cnx->CommitTransaction();
        return r;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Written once row by row, then once more as a list (the rows now there).
        quint64 before = link->roundTrips();
        // Going first, this pass puts the rows in place, so the list pass after it meets existing
        // keys.
        EXPECT_EQ(inStep(c.OneByOne), 0);
        EXPECT_GE(link->roundTrips() - before, quint64(2 * n));
        before = link->roundTrips();
        EXPECT_EQ(inStep(c.Grouped), 0) << failedRows().join("\n").toStdString();
        EXPECT_LE(link->roundTrips() - before, quint64(8));
    }
    // New rows as a list: the same few round trips.
    for (auto& i : infos)
        i.Type = i.Type.toString() + "x";
    // Code C1 becomes C1x, a key the table does not hold yet.
    for (auto& l : labels)
        l.Code = l.Code.toString() + "x";
    for (auto& i : items)
        i.Id += 100;
    for (auto& p : profiles)
        p.Id += 100;
    for (QString& g : grants)
        g += "X";
    // No row by row pass this time: the list routine itself has to create the rows.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const quint64 before = link->roundTrips();
        EXPECT_EQ(inStep(c.Grouped), 0) << failedRows().join("\n").toStdString();
        EXPECT_LE(link->roundTrips() - before, quint64(8));
    }
    // 20 rows from the first loop and 20 from the second. Had the list pass of the first loop
    // inserted again instead of updating, the count would be 60.
    EXPECT_EQ(count("GPM_INFOGENE", "RUBRIQUE = 'ETATFOUR'"), 2 * n);
    EXPECT_EQ(count("GPM_LIB", "TYPE_LIB = 'TypAccueil'"), 2 * n);
    EXPECT_EQ(count("MENU_ITEMS"), 2 * n);
    EXPECT_EQ(count("MENU_PROFILS"), 2 * n);
    // An underscore is a wildcard in LIKE, hence the escape. The pattern takes in both GPM_701 and
    // GPM_701X.
    EXPECT_EQ(count("GROUPES", "GR_GR = 'GPM_ADMIN' AND EL_GR LIKE 'GPM\\_7%' ESCAPE '\\'"), 2 * n);
}

INSTANTIATE_TEST_SUITE_P(Engines, GpmLink, ::testing::Values(Engine::PostgreSQL), EngineName);

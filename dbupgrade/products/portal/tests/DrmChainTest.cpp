// The citizen-portal updater on a portal site at 11: the steps chained on each other's output,
// the program's run and its rerun, versions it does not know, the wiki step on a site that has
// the table, and failed statements.
#include "ProductFixture.h"
#include "UDrBaseSchema.h"
#include "UMajDremont.h"

using namespace dbupgrade;

namespace {

class DrmChain : public ProductFixture {
protected:
    bool openSite() {
        if (!open())
            return false;
        QString error;
        EXPECT_TRUE(dremont::ApplyBaseSchema(data->ADOCnx, error)) << error.toStdString();
        cnx->RefreshTables();
        detect();
        return true;
    }
    // The version is given by hand because the steps are called directly; the tests pass the one
    // before the first step they run.
    std::unique_ptr<TMajDremont> updater(const QString& version) {
        auto u = std::make_unique<TMajDremont>(record("DRM"));
        u->DbVersion = version;
        return u;
    }
    void chain(TMajDremont& u, int from, int to) {
        using S = quint8 (TMajDremont::*)();
        static const S steps[] = {&TMajDremont::UpdateToVersion12, &TMajDremont::UpdateToVersion13,
                                  &TMajDremont::UpdateToVersion14, &TMajDremont::UpdateToVersion15};
        // Versions map to the array by v - 12, so 12 takes entry 0 and 15 takes entry 3. Both ends
        // are included and must stay between 12 and 15.
        for (int v = from; v <= to; ++v)
            step(u, v, steps[v - 12]);
    }
    // run() works from what detect() last found, so a changed version counts only after a new
    // detection. The log is emptied so that headings() shows the next run alone.
    void setVersion(const QString& version) {
        exec("UPDATE VQ_APPLI SET VERSION_BD = '" + version + "' WHERE CODE = 'DRM'");
        detect();
        log.Clear();
    }
};

// ASSERT_TRUE has to leave the test itself, hence a macro. It may be used several times in one
// test, as the failure cases do to start each one from a new site.
#define OPEN_PORTAL()                                                                              \
    do {                                                                                           \
        if (postgres()) {                                                                          \
            KALMORA_REQUIRE_POSTGRES(pg_);                                                         \
            (void)pg_;                                                                             \
        }                                                                                          \
        ASSERT_TRUE(openSite());                                                                   \
    } while (false)

} // namespace

TEST_P(DrmChain, StepsFrom11To15OnTheOutputOfEachOther) {
    OPEN_PORTAL();
    auto u = updater("11");
    chain(*u, 12, 15);
    EXPECT_EQ(versions("DRM"), "01.15.00/15");
    // 12: the list report, its tray as users read it.
    EXPECT_EQ(text("SELECT BAC FROM PLM_ETATS WHERE CODE = 'L_FICH_MULTI'"), "Bac par défaut");
    EXPECT_EQ(text("SELECT NM_ETAT FROM PLM_ETATS WHERE NUM_ED = '46'"), "Efiche_multi.eta");
    // 13, 14: the columns and the normal urgency under the next free key.
    for (const char* c : {"ID_URG", "HEURE_SAIS", "HEURE_LIM_REAL", "FICH_GEOLOC", "ORIGINE_BC"})
        EXPECT_TRUE(hasColumn("PLM_FICHE", c)) << c;
    EXPECT_TRUE(hasColumn("PLM_INFO_APPLI", "URG_ORDRE"));
    EXPECT_EQ(text("SELECT LIB_INFO FROM PLM_INFO_APPLI WHERE ID_INFO = 8"), "Urgence normale");
    EXPECT_EQ(text("SELECT COLOR FROM PLM_INFO_APPLI WHERE FAM_INFO = 'URG'"), "FFFFFF");
    // 15: the wiki table with its defaults, its rights under the portal's own id beside the
    // element the site already had under key 64.
    EXPECT_TRUE(hasTable("WK_PAGES"));
    // The row leaves out the active flag and the parent, so the 1 and 0 read back can only come
    // from the column defaults.
    exec("INSERT INTO WK_PAGES (WK_ID_PAGE, WK_DATE_CREATION, WK_ID_USER, WK_URL_PAGE) VALUES "
         "(1, 20260101120000, 1, 'accueil')");
    EXPECT_EQ(number("SELECT WK_PAGE_ACTIVE FROM WK_PAGES"), 1);
    EXPECT_EQ(number("SELECT WK_PARENT_ID FROM WK_PAGES"), 0);
    EXPECT_EQ(count("VQ_ELEMENTS", "ID_APPLI = 4 AND TYPE = '1' AND CODE IN "
                                   "('1200','1201','1202')"),
              3);
    // The site's own element keeps its key and name, which shows that the new rights took other
    // keys.
    EXPECT_EQ(text("SELECT NOM FROM VQ_ELEMENTS WHERE ID_ELEMENT = 64"), "Gestion des sites");
    EXPECT_EQ(text("SELECT NOM FROM VQ_ELEMENTS WHERE CODE = '1200'"),
              "BDC - Création et modification de pages");
}

TEST_P(DrmChain, TheProgramsRunReachesTheTargetAndASecondRunChangesNothing) {
    OPEN_PORTAL();
    EXPECT_EQ(run("DRM"), 0) << failedRows().join("\n").toStdString();
    EXPECT_EQ(headings(), QStringList({"Dremont", "Mise à jour vers la version 12",
                                       "Mise à jour vers la version 13",
                                       "Mise à jour vers la version 14",
                                       "Mise à jour vers la version 15"}));
    EXPECT_EQ(versions("DRM"), "01.15.00/15");
    const int elements = count("VQ_ELEMENTS");
    detect();
    log.Clear();
    // The second run finds the site at 15 and runs no step. That matters most for the urgency:
    // step 13 inserts it without looking for an earlier one, so only the version keeps it single.
    EXPECT_EQ(run("DRM"), 0);
    EXPECT_EQ(headings(), QStringList({"Dremont"}));
    EXPECT_EQ(count("VQ_ELEMENTS"), elements);
    EXPECT_EQ(count("PLM_INFO_APPLI", "FAM_INFO = 'URG'"), 1);
}

TEST_P(DrmChain, AVersionOutsideTheChainRunsNoStep) {
    OPEN_PORTAL();
    // One version below the chain, the target itself and one beyond it. The same site serves all
    // three, since no run may change it; the empty report table shows that step 12 did not run.
    for (const char* version : {"10", "15", "16"}) {
        setVersion(version);
        EXPECT_EQ(run("DRM"), 0) << version;
        EXPECT_EQ(headings(), QStringList({"Dremont"})) << version;
        EXPECT_EQ(text("SELECT VERSION_BD FROM VQ_APPLI WHERE CODE = 'DRM'"), version);
        EXPECT_EQ(count("PLM_ETATS"), 0) << version;
    }
}

TEST_P(DrmChain, TheWikiStepOnASiteThatHasTheTableAddsOnlyTheRights) {
    OPEN_PORTAL();
    auto u = updater("11");
    chain(*u, 12, 14);
    // This table has only two columns and no primary key, unlike the one the step would create, so
    // an attempt to create or complete it would show up as a log row naming it.
    exec("CREATE TABLE WK_PAGES (WK_ID_PAGE INTEGER NOT NULL, WK_URL_PAGE VARCHAR(512))");
    // Only the rows added from here on belong to step 15.
    const int before = log.Count();
    step(*u, 15, &TMajDremont::UpdateToVersion15);
    for (int i = before; i < log.Count(); ++i)
        EXPECT_FALSE(log.Rows[size_t(i)].Text.contains("WK_PAGES")) << log.Rows[size_t(i)].Text.toStdString();
    EXPECT_EQ(count("VQ_ELEMENTS", "ID_APPLI = 4"), 3);
}

TEST_P(DrmChain, AFailedStatementStopsTheRunWhereTheVersionWas) {
    // The statement that fails, and the version the site stays at.
    const struct {
        const char* pattern;
        const char* stays;
    } cases[] = {{"PLM_ETATS", "11"},
                 {"Urgence normale", "12"},
                 {"VQ_ELEMENTS", "14"}};
    for (const auto& c : cases) {
        OPEN_PORTAL();
        failOn(c.pattern);
        EXPECT_EQ(run("DRM"), 2) << c.pattern;
        // An empty pattern lifts the failure, so the checks and the rerun work normally.
        failOn({});
        EXPECT_EQ(text("SELECT VERSION_BD FROM VQ_APPLI WHERE CODE = 'DRM'"), c.stays);
        // The last heading is that of the step that failed, one above the version kept: a site
        // that stays at 14 stopped in the step to 15.
        EXPECT_EQ(headings().last(), QString("Mise à jour vers la version %1")
                                         .arg(QString(c.stays).toInt() + 1));
        // The rerun finishes the chain.
        detect();
        log.Clear();
        EXPECT_EQ(run("DRM"), 0) << failedRows().join("\n").toStdString();
        EXPECT_EQ(versions("DRM"), "01.15.00/15");
        // Three rights and no more: the rerun adds what is missing and doubles nothing.
        EXPECT_EQ(count("VQ_ELEMENTS", "ID_APPLI = 4"), 3);
    }
}

// Runs each test above once for each engine in the list.
INSTANTIATE_TEST_SUITE_P(Engines, DrmChain, KALMORA_ENGINES);

// The routines that write a list of rows at once (general information, labels, desk items and
// profiles, grants): on a site with dirty rows they leave the same rows, report the same lines and
// give the same result as the routines called row by row, and when their grouped read is refused
// they go row by row themselves.
#include "GpmFixture.h"

#include <QRegularExpression>
#include <functional>

using namespace dbupgrade;

namespace {

// Rows already there: a section and type held twice, one of another letter case, a label and
// a grant already there or of another case, a label code held twice, a desk item.
const char* DirtyRows = "ALTER TABLE GPM_LIB ADD ACTIV_LIB INTEGER\n"
                        "INSERT INTO GPM_INFOGENE (RUBRIQUE, TYPE, DER_ENREG, NUMERO) VALUES "
                        "('ETATFOUR', 'FOUR.eta', 'a', 1)\n"
                        "INSERT INTO GPM_INFOGENE (RUBRIQUE, TYPE, DER_ENREG, NUMERO) VALUES "
                        "('ETATFOUR', 'FOUR.eta', 'b', 2)\n"
                        "INSERT INTO GPM_INFOGENE (RUBRIQUE, TYPE, DER_ENREG, NUMERO) VALUES "
                        "('ETATFOUR', 'four.eta', 'c', 3)\n"
                        "INSERT INTO GPM_LIB (ID_LIB, TYPE_LIB, CODE_LIB, LIB, POS_LIB) VALUES "
                        "(2, 'TypAccueil', 'AT', 'Téléphone', 9)\n"
                        "INSERT INTO GPM_LIB (ID_LIB, TYPE_LIB, CODE_LIB, LIB, POS_LIB) VALUES "
                        "(3, 'typaccueil', 'ar', 'Radio', 8)\n"
                        "INSERT INTO GPM_LIB (ID_LIB, TYPE_LIB, CODE_LIB, LIB, POS_LIB) VALUES "
                        "(7, 'Double', 'X', 'un', 1)\n"
                        "INSERT INTO GPM_LIB (ID_LIB, TYPE_LIB, CODE_LIB, LIB, POS_LIB) VALUES "
                        "(8, 'Double', 'X', 'deux', 2)\n"
                        "INSERT INTO GROUPES (GR_GR, EL_GR) VALUES ('GPM_ADMIN', 'GPM_0650')\n"
                        "INSERT INTO GROUPES (GR_GR, EL_GR) VALUES ('GPM_ADMIN', 'gpm_0652')\n"
                        "ALTER TABLE ELEMENTS ADD DESC_NI VARCHAR(150)\n"
                        "INSERT INTO ELEMENTS (APPLI_NI, DES_NI) VALUES ('GPM_0652', 'Ancien')\n"
                        "CREATE INDEX IDX_PV_MARQUE ON GPM_PV (C_MARQUE)";

std::vector<TMajHolmira::TGeneralInfo> infos() {
    return {{"ETATFOUR", {}, "Garde", "FOUR.eta", 1},
            {"ETATFOUR", {}, "Fiche", "F_Enlev_A.eta", 2},
            {"ETATFOUR", {}, "O'Brien'); DELETE FROM GPM_INFOGENE; --", "PVFour.Eta", 3}};
}
std::vector<TMajHolmira::TLabelValues> labels() {
    return {{"TypAccueil", "AT", "Appel téléphonique", 1, 1, 0, {}, {}},
            {"TypAccueil", "AR", "Appel radio", 2, 1, 0, {}, {}},
            {"TypAccueil", "VP", "Visite au poste", 3, 1, 0, {}, {}},
            {"TypeReleve", "RKM", "Relevé", 1, 1, 0, {}, "x"}};
}
std::vector<TMajMainMenu::TItem> items() {
    return {{115, "&Courriers", "CONVOCATION"},
            {203, "Export", "RFEXPORT"},
            {203, "Export bis", "RFEXPORT"},
            {204, "Autre", "PMEXPORT"}};
}
std::vector<TMajMainMenu::TProfile> profiles() {
    return {{1, "Administrateur", "QUORVEL", 1, "IconSize=3\r\nItems=1;2"},
            {2, "Accueil", "QUORVEL", 1, "O'Brien"},
            {3, "Vide", "QUORVEL", 0, ""}};
}
const QStringList grants = {"GPM_0650", "GPM_0651", "GPM_0652", "GPM_0653"};
// New rights written by one statement, one right there already, one listed twice.
std::vector<TMaj::TRightValues> rights() {
    return {{"GPM_0651", "Un", "Droit un"},
            {"GPM_0653", "Trois", "Droit trois"},
            {"GPM_0654", "Quatre", "Droit quatre"},
            {"GPM_0652", "Deux", {}},
            {"GPM_0651", "Un bis", {}}};
}
quint8 rightsOneByOne(TMajHolmira& m) {
    quint8 r = 0;
    for (const auto& right : rights())
        r = TMaj::CombineResults(r, m.AddOrUpdateRight(right.Code, right.Label, right.Description));
    return r;
}
const char* rightRows = "SELECT APPLI_NI, DES_NI, DESC_NI FROM ELEMENTS ORDER BY APPLI_NI";
// One index there under another letter case, one listed twice, one on a table that is not.
const std::vector<std::pair<const char*, const char*>> indexes = {
    {"idx_pv_marque", "C_MARQUE"}, {"IDX_PV_MODELE", "C_MODELE"}, {"IDX_PV_MODELE", "C_IMMAT"}};

struct Case {
    const char* Name;
    std::function<quint8(TMajHolmira&)> Grouped;
    std::function<quint8(TMajHolmira&)> OneByOne;
    const char* Rows; // what the routine writes, in a fixed order
};

std::vector<Case> cases() {
    return {
        {"general information", [](TMajHolmira& m) { return m.SaveGeneralInfos(infos()); },
         [](TMajHolmira& m) {
             quint8 r = 0;
             for (const auto& i : infos())
                 r = TMaj::CombineResults(
                     r, m.SaveGeneralInfo(i.Rubrique, i.Annee, i.DerEnreg, i.Type, i.Numero));
             return r;
         },
         "SELECT RUBRIQUE, TYPE, DER_ENREG, NUMERO FROM GPM_INFOGENE ORDER BY TYPE, DER_ENREG"},
        {"labels", [](TMajHolmira& m) { return m.AddOrUpdateLabels(labels()); },
         [](TMajHolmira& m) {
             quint8 r = 0;
             for (const auto& l : labels())
                 r = TMaj::CombineResults(r,
                                          m.AddOrUpdateLabel(l.Type, l.Code, l.Text, l.Pos,
                                                             l.Active, l.Sys, l.Colour, l.Compl));
             return r;
         },
         "SELECT ID_LIB, TYPE_LIB, CODE_LIB, LIB, POS_LIB, ACTIV_LIB, COMPL_LIB FROM GPM_LIB "
         "ORDER BY ID_LIB"},
        // The label held twice is updated by the key its own lookup finds.
        {"label held twice",
         [](TMajHolmira& m) {
             return m.AddOrUpdateLabels({{"Double", "X", "trois", 3, 1, 0, {}, {}},
                                         {"Double", "Y", "quatre", 4, 1, 0, {}, {}}});
         },
         [](TMajHolmira& m) {
             const quint8 r = m.AddOrUpdateLabel("Double", "X", "trois", 3, 1, 0, {}, {});
             return TMaj::CombineResults(
                 r, m.AddOrUpdateLabel("Double", "Y", "quatre", 4, 1, 0, {}, {}));
         },
         "SELECT ID_LIB, CODE_LIB, LIB, POS_LIB FROM GPM_LIB WHERE TYPE_LIB = 'Double' ORDER BY "
         "ID_LIB"},
        {"desk items",
         [](TMajHolmira& m) {
             TMajMainMenu desk(*m.Application);
             const quint8 r = desk.CreateDeskTables();
             return TMaj::CombineResults(r, desk.AddOrUpdateItems(items()));
         },
         [](TMajHolmira& m) {
             TMajMainMenu desk(*m.Application);
             quint8 r = desk.CreateDeskTables();
             for (const auto& i : items())
                 r = TMaj::CombineResults(r, desk.AddOrUpdateItem(i.Id, i.Caption, i.ResourceName));
             return r;
         },
         "SELECT ID, CAPTION, RESOURCENAME FROM MENU_ITEMS ORDER BY ID"},
        // A profile written before the list is updated by it.
        {"desk profiles",
         [](TMajHolmira& m) {
             TMajMainMenu desk(*m.Application);
             quint8 r = desk.CreateDeskTables();
             r = TMaj::CombineResults(r, desk.AddOrUpdateProfile(2, "Ancien", "X", 0, "a"));
             return TMaj::CombineResults(r, desk.AddOrUpdateProfiles(profiles()));
         },
         [](TMajHolmira& m) {
             TMajMainMenu desk(*m.Application);
             quint8 r = desk.CreateDeskTables();
             r = TMaj::CombineResults(r, desk.AddOrUpdateProfile(2, "Ancien", "X", 0, "a"));
             for (const auto& p : profiles())
                 r = TMaj::CombineResults(
                     r, desk.AddOrUpdateProfile(p.Id, p.Caption, p.Owner, p.Shared, p.Content));
             return r;
         },
         "SELECT ID, CAPTION, OWNER, SHARED, CONTENT FROM MENU_PROFILS ORDER BY ID"},
        {"indexes",
         [](TMajHolmira& m) {
             std::vector<TMaj::TIndexColumns> list;
             for (const auto& [name, column] : indexes)
                 list.push_back({name, column});
             const quint8 r = m.CreateIndexes("GPM_PV", list);
             return TMaj::CombineResults(r, m.CreateIndexes("ABSENTE", list));
         },
         [](TMajHolmira& m) {
             quint8 r = 0;
             for (const char* table : {"GPM_PV", "ABSENTE"})
                 for (const auto& [name, column] : indexes)
                     r = TMaj::CombineResults(r, m.CreateIndex(name, table, column));
             return r;
         },
         "SELECT C_MARQUE, C_MODELE FROM GPM_PV"},
        {"rights", [](TMajHolmira& m) { return m.AddOrUpdateRights(rights()); }, rightsOneByOne,
         rightRows},
        {"grants", [](TMajHolmira& m) { return m.AddRightsToOwnGroups("GPM_ADMIN", grants); },
         [](TMajHolmira& m) {
             quint8 r = 0;
             for (const QString& g : grants)
                 r = TMaj::CombineResults(r, m.AddRightToOwnGroups("GPM_ADMIN", g));
             return r;
         },
         "SELECT GR_GR, EL_GR FROM GROUPES ORDER BY GR_GR, EL_GR"},
    };
}

} // namespace

class GpmGrouped : public GpmFixture {
protected:
    struct Outcome {
        quint8 Result = 9;
        QStringList Report;
        QStringList Rows;
    };
    // A fresh site with the dirty rows, one call, what it left; refused: the statements that
    // fail on it.
    Outcome runOnFreshSite(const std::function<quint8(TMajHolmira&)>& call, const QString& rows,
                           const QString& refused = {}, bool sharedRights = false) {
        TearDown();
        SetUp();
        Outcome out;
        if (sharedRights ? !openSharedRightsSite() : !openSite(false))
            return out;
        if (!sharedRights)
            execLines(DirtyRows);
        auto gpm = updater();
        const int first = log.Count();
        failOn(refused);
        out.Result = call(*gpm);
        failOn({});
        for (int i = first; i < log.Count(); ++i) {
            const auto& r = log.Rows[size_t(i)];
            out.Report << r.Text + " = " + r.Details.join(" / ") + " " + QString::number(r.Status);
        }
        out.Rows = this->rows(rows);
        return out;
    }
    // The shared rights tables: groups whose codes begin alike or differ by case, a right of
    // another product, a right code held twice, a grant already there.
    bool openSharedRightsSite() {
        if (!open(QString(SharedRightsLayout) +
                  ";INSERT INTO VQ_APPLI (ID_APPLI, CODE, NOM) VALUES (5, 'GPM', 'Holmira')"
                  ";INSERT INTO VQ_GROUPES (ID_GROUP, NOM, CODE) VALUES (2, 'A', 'GPM_ADMIN')"
                  ";INSERT INTO VQ_GROUPES (ID_GROUP, NOM, CODE) VALUES (3, 'B', 'GPM_ADMIN2')"
                  ";INSERT INTO VQ_GROUPES (ID_GROUP, NOM, CODE) VALUES (4, 'C', 'GPM_AGENT')"
                  ";INSERT INTO VQ_GROUPES (ID_GROUP, NOM, CODE) VALUES (6, 'D', 'gpm_admin')"
                  ";INSERT INTO VQ_ELEMENTS (ID_ELEMENT, ID_APPLI, CODE) VALUES (10, 5, 'GPM_0001')"
                  ";INSERT INTO VQ_ELEMENTS (ID_ELEMENT, ID_APPLI, CODE) VALUES (11, 5, 'GPM_0002')"
                  ";INSERT INTO VQ_ELEMENTS (ID_ELEMENT, ID_APPLI, CODE) VALUES (12, 1, 'GPM_0003')"
                  ";INSERT INTO VQ_ELEMENTS (ID_ELEMENT, ID_APPLI, CODE) VALUES (13, 5, 'GPM_0004')"
                  ";INSERT INTO VQ_ELEMENTS (ID_ELEMENT, ID_APPLI, CODE) VALUES (14, 5, 'GPM_0004')"
                  ";INSERT INTO VQ_DRT_GROUPES (ID_GROUP, ID_ELEMENT) VALUES (2, 10)"))
            return false;
        detect();
        return true;
    }
};

TEST_P(GpmGrouped, SameRowsReportAndResultAsRowByRow) {
    if (postgres()) {
        KALMORA_REQUIRE_POSTGRES(pg_);
        (void)pg_;
    }
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.Name);
        const Outcome one = runOnFreshSite(c.OneByOne, c.Rows);
        const Outcome grouped = runOnFreshSite(c.Grouped, c.Rows);
        EXPECT_EQ(grouped.Result, one.Result);
        EXPECT_EQ(grouped.Report, one.Report);
        EXPECT_EQ(grouped.Rows, one.Rows);
        // The grouped read refused: the routine goes row by row, the refusal left out.
        const Outcome fallback =
            runOnFreshSite(c.Grouped, c.Rows, "SUM\\(CASE|ID IN \\(|APPLI_NI IN \\(");
        EXPECT_EQ(fallback.Result, one.Result);
        EXPECT_EQ(fallback.Report, one.Report);
        EXPECT_EQ(fallback.Rows, one.Rows);
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
}

// A write refused for every row: each row reports the engine's refusal as row by row does.
TEST_P(GpmGrouped, RefusedWritesReportedAsRowByRow) {
    if (postgres()) {
        KALMORA_REQUIRE_POSTGRES(pg_);
        (void)pg_;
    }
    const char* refused = "INSERT INTO (public\\.)?(GPM_INFOGENE|GPM_LIB|MENU_ITEMS|MENU_PROFILS|"
                          "GROUPES|ELEMENTS)|CREATE INDEX";
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.Name);
        const Outcome one = runOnFreshSite(c.OneByOne, c.Rows, refused);
        const Outcome grouped = runOnFreshSite(c.Grouped, c.Rows, refused);
        EXPECT_EQ(grouped.Result, one.Result);
        EXPECT_EQ(grouped.Report, one.Report);
        EXPECT_EQ(grouped.Rows, one.Rows);
    }
}

// The server itself refuses one right of the list: the batch fails, and each right ends as row
// by row, the refused one with the engine's words and the others written.
TEST_P(GpmGrouped, RightRefusedByTheServerAsRowByRow) {
    if (postgres()) {
        KALMORA_REQUIRE_POSTGRES(pg_);
        (void)pg_;
    }
    const auto refusing = [this](const std::function<quint8(TMajHolmira&)>& call) {
        return [this, call](TMajHolmira& m) {
            refuse("INSERT", "ELEMENTS", "DES_NI", "Trois");
            return call(m);
        };
    };
    const Outcome one = runOnFreshSite(refusing(rightsOneByOne), rightRows);
    const Outcome grouped = runOnFreshSite(
        refusing([](TMajHolmira& m) { return m.AddOrUpdateRights(rights()); }), rightRows);
    EXPECT_EQ(one.Result, 2);
    EXPECT_EQ(grouped.Result, one.Result);
    EXPECT_EQ(grouped.Report, one.Report);
    EXPECT_EQ(grouped.Rows, one.Rows);
    EXPECT_EQ(one.Rows.size(), 3) << one.Rows.join("\n").toStdString();
    EXPECT_EQ(one.Report.filter("refus").size(), 1) << one.Report.join("\n").toStdString();
}

TEST_P(GpmGrouped, SharedRightsGrantedAsRowByRow) {
    if (postgres()) {
        KALMORA_REQUIRE_POSTGRES(pg_);
        (void)pg_;
    }
    const QString granted = "SELECT ID_GROUP, ID_ELEMENT FROM VQ_DRT_GROUPES ORDER BY 1, 2";
    const QStringList own = {"GPM_0001", "GPM_0002", "GPM_0003", "GPM_0009"};
    const auto oneByOne = [](const QStringList& codes) {
        return [codes](TMajHolmira& m) {
            quint8 r = 0;
            for (const QString& c : codes)
                r = TMaj::CombineResults(r, m.AddRightToOwnGroups("GPM_ADMIN", c));
            return r;
        };
    };
    const auto together = [](const QStringList& codes) {
        return [codes](TMajHolmira& m) { return m.AddRightsToOwnGroups("GPM_ADMIN", codes); };
    };
    const auto all = [](TMajHolmira& m) {
        const quint8 r = m.AddRightToAllGroupsOfApplication("GPM_0002");
        return TMaj::CombineResults(r, m.AddRightToAllGroupsOfApplication("GPM_0001"));
    };
    struct SharedCase {
        const char* Name;
        std::function<quint8(TMajHolmira&)> Grouped, Reference;
        const char* ReferenceRefused; // makes the grouped read fail: the routine one by one
    };
    const std::vector<SharedCase> shared = {
        {"own groups", together(own), oneByOne(own), nullptr},
        {"right held twice", together({"GPM_0004", "GPM_0001"}), oneByOne({"GPM_0004", "GPM_0001"}),
         nullptr},
        {"all groups", all, all, "UNION ALL"},
    };
    for (const SharedCase& c : shared) {
        SCOPED_TRACE(c.Name);
        const Outcome one = runOnFreshSite(c.Reference, granted,
                                           c.ReferenceRefused ? c.ReferenceRefused : "", true);
        const Outcome grouped = runOnFreshSite(c.Grouped, granted, {}, true);
        EXPECT_EQ(grouped.Result, one.Result);
        EXPECT_EQ(grouped.Report, one.Report);
        EXPECT_EQ(grouped.Rows, one.Rows);
        EXPECT_GT(one.Rows.size(), 1);
        // Every grant refused: each row says so, the grants of groups that begin alike tried
        // again as row by row does.
        const QString refused = "INSERT INTO (public\\.)?VQ_DRT_GROUPES";
        const Outcome oneRefused =
            runOnFreshSite(c.Reference, granted,
                           c.ReferenceRefused ? refused + "|" + c.ReferenceRefused : refused, true);
        const Outcome groupedRefused = runOnFreshSite(c.Grouped, granted, refused, true);
        EXPECT_EQ(groupedRefused.Result, oneRefused.Result);
        EXPECT_EQ(groupedRefused.Report, oneRefused.Report);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, GpmGrouped, KALMORA_ENGINES);

// The staff keys of the lists of 45 and 46 read for all the registration numbers at once: the
// rows, report and results of the lookups one number at a time, with a number held by two staff
// members, one listed twice, a column already there with a list in it, and a list the server
// refuses to write.
TEST_P(GpmGrouped, RegistrationNumbersLookedUpTogetherAsOneByOne) {
    if (postgres()) {
        KALMORA_REQUIRE_POSTGRES(pg_);
        (void)pg_;
    }
    const QString lookups = "GPM_PERS WHERE MATRICULE";
    for (const bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "refused write" : "written");
        int reads = 0;
        const auto outcome = [&](bool together) {
            TearDown();
            SetUp();
            QStringList out;
            if (!openSite())
                return out;
            execLines("ALTER TABLE GPM_AFFAIRE ADD ID_P_LST_AF VARCHAR(100)\n"
                      "ALTER TABLE GPM_MAINC ADD ID_P_IMPLIQUE VARCHAR(200)\n"
                      "UPDATE GPM_AFFAIRE SET ID_P_LST_AF = 'ancien' WHERE NUM_AF = 5\n"
                      "INSERT INTO GPM_AFFAIRE (NUM_AF, LST_MATR_AF) VALUES (8, '15;15;4')\n"
                      "INSERT INTO GPM_MAINC (ID_PK_MC, AGENT, IMPLIQUE, M_DATE) VALUES (4, 12, "
                      "'4,4,99', '20240104')");
            if (refused)
                refuse("UPDATE", "GPM_MAINC", "ID_P_IMPLIQUE", "8,9,8,9");
            auto gpm = updater();
            reads = 0;
            Services().SqlTraceOn = [] { return true; };
            Services().WriteSqlTrace = [&](const QString& sql, const QString&) {
                reads += sql.contains(lookups, Qt::CaseInsensitive);
            };
            // Without the grouped read each number is looked up alone.
            failOn(together ? QString() : "MATRICULE IN \\(");
            const int from = log.Count();
            data->ADOCnx.beginTrans();
            out << QString::number(gpm->UpdateToVersion45());
            gpm->DbVersion = "45";
            out << QString::number(gpm->UpdateToVersion46());
            failOn({});
            Services().SqlTraceOn = [] { return false; };
            for (int i = from; i < log.Count(); ++i)
                out << log.Rows[size_t(i)].Text + " | " +
                           QString::number(log.Rows[size_t(i)].Status) + " | " +
                           log.Rows[size_t(i)].Details.join(" / ");
            out << rows("SELECT NUM_AF, ID_P_LST_AF FROM GPM_AFFAIRE ORDER BY NUM_AF")
                << rows("SELECT ID_PK_MC, ID_P_IMPLIQUE FROM GPM_MAINC ORDER BY ID_PK_MC");
            data->ADOCnx.rollbackTrans();
            return out;
        };
        const QStringList alone = outcome(false);
        const int readsAlone = reads;
        const QStringList together = outcome(true);
        EXPECT_EQ(together, alone);
        EXPECT_LE(reads, 3);
        EXPECT_GE(readsAlone, 6);
        // Staff 8 and 9 share number 4; 99 is nobody's.
        EXPECT_TRUE(alone.contains("5|ancien")) << alone.join("\n").toStdString();
        EXPECT_TRUE(alone.contains("8|7;7;8;9")) << alone.join("\n").toStdString();
        EXPECT_EQ(alone.contains("4|8,9,8,9"), !refused) << alone.join("\n").toStdString();
        EXPECT_EQ(alone.first(), refused ? "2" : "0");
    }
}

// The staff keys of 45 of a table with several of them, set by one statement on PostgreSQL: the
// rows, report, errors and result of one statement a column, with a column already there, a
// number held by two staff members, one held by nobody and a key the server refuses to write;
// the live script replays to the same rows.
TEST_P(GpmGrouped, PersonKeysOfATableSetTogetherAsOneColumnAtATime) {
    if (postgres()) {
        KALMORA_REQUIRE_POSTGRES(pg_);
        (void)pg_;
    }
    const char* dirty =
        "ALTER TABLE GPM_TA ADD ID_P_AGENT INTEGER\n"
        "INSERT INTO GPM_TA (ID_PK_TA, AGENT, REDACTEUR, ID_P_AGENT) VALUES (6, 99, 4, 77)\n"
        "INSERT INTO GPM_TA (ID_PK_TA, AGENT, REDACTEUR, ID_P_AGENT) VALUES (7, NULL, NULL, 55)\n"
        "UPDATE GPM_FOURAUTO SET VERB_MAT = 4, INTER_MAT = 98 WHERE NUM_FOURAUTO = 2\n"
        "UPDATE GPM_AFFAIRE SET MATR_CLOT_AF = 4 WHERE NUM_AF = 2";
    const QStringList written = {
        "SELECT ID_PK_TA, ID_P_AGENT, ID_P_REDACTEUR FROM GPM_TA ORDER BY ID_PK_TA",
        "SELECT NUM_FOURAUTO, ID_P_ENREG, ID_P_VERB, ID_P_INTER, ID_P_VERB2 FROM GPM_FOURAUTO "
        "ORDER BY NUM_FOURAUTO",
        "SELECT NUM_AF, ID_P_OUV_AF, ID_P_CLOT_AF FROM GPM_AFFAIRE ORDER BY NUM_AF",
        "SELECT ID_FA, ID_P_CAPT, ID_P_ENREG FROM GPM_FOURANIMAL ORDER BY ID_FA"};
    const QString together = "\\.ctid = V\\.RID";
    for (const bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "refused write" : "written");
        QString sql;
        const auto outcome = [&](bool grouped) {
            TearDown();
            SetUp();
            QStringList out;
            if (!openSite())
                return out;
            execLines(dirty);
            errors.clear();
            if (refused)
                refuse("UPDATE", "GPM_TA", "ID_P_REDACTEUR", "9");
            auto gpm = updater();
            failOn(grouped ? QString() : together);
            const int from = log.Count();
            gpm->CreateScriptFile("Holmira_45.sql");
            data->ADOCnx.beginTrans();
            out << QString::number(gpm->UpdateToVersion45());
            gpm->CloseScriptFile();
            failOn({});
            for (int i = from; i < log.Count(); ++i)
                out << log.Rows[size_t(i)].Text + " | " +
                           QString::number(log.Rows[size_t(i)].Status) + " | " +
                           log.Rows[size_t(i)].Details.join(" / ");
            out << errors;
            for (const QString& s : written)
                out << rows(s);
            data->ADOCnx.rollbackTrans();
            sql = script("Holmira_45.sql");
            return out;
        };
        const QStringList alone = outcome(false);
        const QStringList grouped = outcome(true);
        EXPECT_EQ(grouped.join("\n").toStdString(), alone.join("\n").toStdString());
        // Number 99 is nobody's: the key already there stays; 4 is held by staff 8 and 9.
        EXPECT_TRUE(alone.contains("6|77|" + QString(refused ? "" : "9")))
            << alone.join("\n").toStdString();
        EXPECT_TRUE(alone.contains("7|55|")) << alone.join("\n").toStdString();
        EXPECT_TRUE(alone.contains("2|7|9||")) << alone.join("\n").toStdString();
        EXPECT_EQ(alone.first(), refused ? "2" : "0");
        // The refused table's statement is undone and left out of the script.
        EXPECT_EQ(sql.contains(QRegularExpression("GPM_TA SET .*ctid",
                                                  QRegularExpression::CaseInsensitiveOption)),
                  postgres() && !refused)
            << sql.toStdString();
        if (refused)
            continue;
        // The live script brings a fresh site to the same rows.
        TearDown();
        SetUp();
        ASSERT_TRUE(openSite());
        execLines(dirty);
        for (const QString& st : scriptStatements(sql))
            data->ADOCnx.execute(st);
        cnx->RefreshTables();
        QStringList replayed;
        for (const QString& s : written)
            replayed << rows(s);
        EXPECT_EQ(replayed, grouped.mid(grouped.size() - replayed.size()));
    }
}

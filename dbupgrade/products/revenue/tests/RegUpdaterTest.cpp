// The revenue-collection updater: its install from 00 on both rights layouts, the chain of its
// steps on each output of the one before, the cash-count split, the slip numbers, the commune
// view, reruns, and the demo's revenue office script against what step 1 makes.
#include "ProductFixture.h"
#include "UMajZuzov.h"
#include "URunConnexion.h"

using namespace dbupgrade;

namespace {
// Tests that run step 4 on this row alone expect the commune view to answer 'Valbrune', the
// NM_V_PA given here. The two literals join into one string, and the semicolon inside it parts the
// CREATE from the INSERT.
const char* settings = "CREATE TABLE KM_PARAM (NM_COM_PA VARCHAR(100), NM_V_PA VARCHAR(100));"
                       "INSERT INTO KM_PARAM (NM_COM_PA, NM_V_PA) VALUES ('x', 'Valbrune')";
} // namespace

// Each TEST_P below runs once per engine of KALMORA_ENGINES. A test keeps the updater that
// atVersion1 returns and hands it to step() with the method to run, so it can add slips, drop a
// table or inject a failure between two steps, which a full run gives no room for.
class RegUpdater : public ProductFixture {
protected:
    // A site with REG registered at 01 and the tables of step 1, as the chain's base.
    std::unique_ptr<TMajZuzov> atVersion1(const QString& layout = OlderRightsLayout) {
        open(QString(layout) + ";" + settings);
        detect();
        auto reg = std::make_unique<TMajZuzov>(record("REG"));
        // Versions of zeros put the updater where a site stands before step 1, so the step runs as
        // it would in an install.
        reg->ProgramVersion = "00.00.00";
        reg->DbVersion = "00";
        // The last argument is the result expected: 0 on the older layout, 1 on the shared one,
        // where a grant is skipped with a warning.
        step(*reg, 1, &TMajZuzov::UpdateToVersion1, layout == OlderRightsLayout ? 0 : 1);
        return reg;
    }
    // Call this after step 1 and before step 3, which removes DETAIL_ESP_BO. The values are bound,
    // so an invalid QVariant stores NULL, a slip without cash detail, and malformed text reaches
    // the table unchanged.
    void addSlip(int id, const QString& number, const QVariant& cash) {
        dbupgrade::TRequete q(globals->run());
        q.SetSql("INSERT INTO RG_BORDEREAU (ID_BO, ID_R, NUM_BO, DETAIL_ESP_BO) VALUES (:pA, 1, "
                 ":pB, :pC)");
        q.SetParam("pA", id);
        q.SetParam("pB", number);
        q.SetParam("pC", cash);
        // A failed ASSERT leaves this helper only, not the test that called it. The macro also
        // needs a function returning void, so addSlip cannot hand back a value.
        ASSERT_TRUE(q.ExecuteShowErrors(false)) << errors.join("\n").toStdString();
    }
};

// One call to InstallIfAbsent must run steps 1 to 6 by itself. The checks then go through the log,
// the scripts, the rights, the bank list and the view, and a second call must do nothing.
TEST_P(RegUpdater, InstallsFromNothingOnTheOlderLayout) {
    OPEN_SITE(QString(OlderRightsLayout) + ";" + settings);
    detect();
    EXPECT_EQ(InstallIfAbsent(globals->run(), "REG"), 0) << failedRows().join("\n").toStdString();
    EXPECT_EQ(versions("REG"), "02.04.00/06");
    EXPECT_EQ(headings(),
              QStringList({"Zavid", "Zavid", "Initialisation de la Zavid version 1",
                           "Mise à jour vers la version 2", "Mise à jour vers la version 3",
                           "Mise à jour vers la version 4", "Mise à jour vers la version 5",
                           "Mise à jour vers la version 6"}));
    // The second title carries the result; the first stays without one.
    EXPECT_EQ(log.Rows[0].Status, 0);
    // A row's status is one above the result it reports: result 0 shows as 1, a warning (1) as 2
    // and a failure (2) as 3. A row left at 0 carries no result.
    EXPECT_EQ(log.Rows[1].Status, 1);
    for (int n = 1; n <= 6; ++n)
        EXPECT_TRUE(scriptExists(QString("Régie_%1.sql").arg(n))) << n;
    // Thirteen grants stand against the fourteen rights counted below. The right left out is
    // REG_0224, which no group may receive.
    EXPECT_EQ(count("GROUPES", "GR_GR = 'REG_ADMIN'"), 13);
    EXPECT_EQ(count("GROUPES", "EL_GR = 'REG_0224'"), 0);
    EXPECT_EQ(count("ELEMENTS", "APPLI_NI LIKE 'REG_%'"), 14);
    // The new right is joined by a comma to the one the user holds, which must survive. The
    // '@SYS_USER' row gets no REG right.
    EXPECT_EQ(text("SELECT DR_UT FROM UTILIS WHERE N_UT = 'AGENT'"), "CIM=ADMIN,REG=ADMIN");
    EXPECT_EQ(text("SELECT DR_UT FROM UTILIS WHERE N_UT = '@SYS_USER'"), "CIM=ADMIN");
    // The identifiers reach 341 with 281 and 289 absent, which agrees with 341 - 2 = 339 rows.
    EXPECT_EQ(count("RG_BANQUE"), 339);
    EXPECT_EQ(text("SELECT NOM_BQ FROM RG_BANQUE WHERE ID_BQ = 1"), "CAISSE NATIONALE D'EPARGNE");
    EXPECT_EQ(number("SELECT CODE_BQ FROM RG_BANQUE WHERE ID_BQ = 341"), 5539);
    EXPECT_EQ(count("RG_BANQUE", "ID_BQ IN (281, 289)"), 0);
    EXPECT_EQ(text("SELECT COMMUNE_V FROM RG_VUE"), "Valbrune");
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
    // A second catalogue record, and none of this run installs it again.
    EXPECT_EQ(records("REG"), 2);
    // An unchanged row count shows that the second call logged nothing, not even a title; its
    // result of 0 alone would not tell.
    const int rows = log.Count();
    EXPECT_EQ(InstallIfAbsent(globals->run(), "REG"), 0);
    EXPECT_EQ(log.Count(), rows);
}

TEST_P(RegUpdater, SharedLayoutSkipsTheGroupForEveryUserAndStillReachesSix) {
    OPEN_SITE(QString(SharedRightsLayout) + ";" + settings);
    detect();
    // The skipped grant makes the whole run end in 1, yet the version still reaches 06: a warning
    // does not stop the chain, where a failure would.
    EXPECT_EQ(InstallIfAbsent(globals->run(), "REG"), 1) << failedRows().join("\n").toStdString();
    EXPECT_EQ(versions("REG"), "02.04.00/06");
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
    const TMajRow* skipped = findRow("à l'ensemble des utilisateurs");
    ASSERT_NE(skipped, nullptr);
    EXPECT_EQ(skipped->Status, 2);
    // REG_ADMIN's grants stand: thirteen rights, not the last.
    EXPECT_EQ(
        count("VQ_DRT_GROUPES d, VQ_ELEMENTS e", "d.ID_ELEMENT = e.ID_ELEMENT AND d.ID_GROUP = 1"),
        13);
    // In this layout a grant points to its right by ID_ELEMENT, so the code has to be found
    // through the join.
    EXPECT_EQ(count("VQ_DRT_GROUPES d, VQ_ELEMENTS e",
                    "d.ID_ELEMENT = e.ID_ELEMENT AND e.CODE = 'REG_0224'"),
              0);
}

TEST_P(RegUpdater, ChainOfStepsEachOnTheOutputOfTheOneBefore) {
    OPEN_SITE();
    auto reg = atVersion1();
    EXPECT_EQ(versions("REG"), "01.00.00/01");
    // The fifteen counts follow the order of the new columns, from DETAIL_ESP_1C_BO to
    // DETAIL_ESP_500E_BO. The eleventh, 1, must land in DETAIL_ESP_20E_BO and the twelfth, 2, in
    // DETAIL_ESP_50E_BO.
    addSlip(1, "00042", "0,0,0,0,0,0,0,0,0,0,1,2,0,0,0");
    // With no cash detail the new columns must stay NULL after step 3, since zeros would claim a
    // count that was never made.
    addSlip(2, "7", QVariant());
    // Written before step 2 and read again after step 6, this amount shows whether a step along
    // the way loses the cents.
    exec("INSERT INTO RG_PAIEMENT (ID_P, MONTANT_P) VALUES (1, 1234.56)");
    step(*reg, 2, &TMajZuzov::UpdateToVersion2);
    EXPECT_TRUE(hasColumn("RG_ZUZOV", "MAXNB_CHQ_R"));
    EXPECT_TRUE(hasColumn("RG_PAIEMENT", "AGENT_MAT_P"));
    EXPECT_TRUE(hasTable("RG_BALANCE_DETAIL"));
    EXPECT_EQ(count("RG_BANQUE"), 339);
    step(*reg, 3, &TMajZuzov::UpdateToVersion3);
    EXPECT_FALSE(hasColumn("RG_BORDEREAU", "DETAIL_ESP_BO"));
    EXPECT_EQ(number("SELECT DETAIL_ESP_20E_BO FROM RG_BORDEREAU WHERE ID_BO = 1"), 1);
    EXPECT_EQ(number("SELECT DETAIL_ESP_50E_BO FROM RG_BORDEREAU WHERE ID_BO = 1"), 2);
    EXPECT_EQ(number("SELECT DETAIL_ESP_1C_BO FROM RG_BORDEREAU WHERE ID_BO = 1"), 0);
    EXPECT_TRUE(scalar("SELECT DETAIL_ESP_20E_BO FROM RG_BORDEREAU WHERE ID_BO = 2").isNull());
    step(*reg, 4, &TMajZuzov::UpdateToVersion4);
    EXPECT_TRUE(hasColumn("RG_ZUZOV", "DERNB_QUIT_R"));
    EXPECT_EQ(text("SELECT COMMUNE_V FROM RG_VUE"), "Valbrune");
    step(*reg, 5, &TMajZuzov::UpdateToVersion5);
    // Step 5 turns the text '00042' into the number 42, so the leading zeros go.
    EXPECT_EQ(number("SELECT NUM_BO FROM RG_BORDEREAU WHERE ID_BO = 1"), 42);
    // The addition is done by the engine. PostgreSQL refuses it on a text column, so there it also
    // proves that the column changed type; SQLite would convert the text by itself.
    EXPECT_EQ(number("SELECT NUM_BO + 1 FROM RG_BORDEREAU WHERE ID_BO = 2"), 8);
    EXPECT_FALSE(hasColumn("RG_BORDEREAU", "NUM_BO_TMP"));
    step(*reg, 6, &TMajZuzov::UpdateToVersion6);
    EXPECT_EQ(versions("REG"), "02.04.00/06");
    EXPECT_DOUBLE_EQ(scalar("SELECT MONTANT_P FROM RG_PAIEMENT WHERE ID_P = 1").toDouble(),
                     1234.56);
    // At its last version the product runs no step and ends well.
    detect();
    const int rows = log.Count();
    EXPECT_EQ(run("REG"), 0);
    // Passing the row count taken before the run limits the headings to those this run added: a
    // title and no step.
    EXPECT_EQ(headings(rows), QStringList{"Zavid"});
}

// ParseCashDetail gives fifteen counts or nothing, never a partial list. A space before a number
// is accepted, while two or sixteen parts, a letter, semicolons or an empty place between commas
// are refused; an empty place is not read as 0.
TEST(RegCashDetail, FifteenIntegersOrNothing) {
    struct Case {
        const char* Text;
        bool Valid;
        int Position; // 0-based place of the non-zero count checked
        qlonglong Value;
    };
    const Case cases[] = {
        {"0,0,0,0,0,0,0,0,0,0,1,2,0,0,0", true, 11, 2},
        {"3,0,0,0,0,0,0,0,0,0,0,0,0,0,9", true, 14, 9},
        {" 4,0,0,0,0,0,0,0,0,0,0,0,0,0,0", true, 0, 4},
        {"1,2", false, 0, 0},
        {"0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0", false, 0, 0},
        {"0,0,0,0,0,0,0,0,0,0,0,0,0,0,x", false, 0, 0},
        {"0;0;0;0;0;0;0;0;0;0;0;0;0;0;0", false, 0, 0},
        {"0,0,0,0,0,0,0,,0,0,0,0,0,0,0", false, 0, 0},
    };
    for (const Case& c : cases) {
        const auto counts = TMajZuzov::ParseCashDetail(QString::fromUtf8(c.Text));
        ASSERT_EQ(counts.has_value(), c.Valid) << c.Text;
        // Position and Value mean something only for the valid cases; the refused ones stop at the
        // check above.
        if (counts) {
            EXPECT_EQ(counts->size(), 15u);
            EXPECT_EQ(counts->at(size_t(c.Position)), c.Value) << c.Text;
        }
    }
}

TEST_P(RegUpdater, CashTextThatIsNotFifteenIntegersStopsTheSplitNamingTheSlip) {
    OPEN_SITE();
    auto reg = atVersion1();
    step(*reg, 2, &TMajZuzov::UpdateToVersion2);
    // This well-formed slip comes with the bad one so that the test can see its split undone as
    // well, then done again by the rerun.
    addSlip(1, "1", "0,0,0,0,0,0,0,0,0,0,1,2,0,0,0");
    addSlip(17, "2", "1,2,3");
    const int rows = log.Count();
    step(*reg, 3, &TMajZuzov::UpdateToVersion3, 2);
    const TMajRow* named = findRow("bordereau 17");
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(named->Status, 3);
    EXPECT_TRUE(named->Details.join(" ").contains("1,2,3"));
    // A failed step leaves the version of the step before it, so the next run starts again at step
    // 3.
    EXPECT_EQ(versions("REG"), "02.00.00/02");
    // The step is undone: the text stays for correction, no count column remains.
    EXPECT_TRUE(hasColumn("RG_BORDEREAU", "DETAIL_ESP_BO"));
    EXPECT_FALSE(hasColumn("RG_BORDEREAU", "DETAIL_ESP_1C_BO"));
    EXPECT_EQ(text("SELECT DETAIL_ESP_BO FROM RG_BORDEREAU WHERE ID_BO = 17"), "1,2,3");
    // Corrected, the rerun gives what an uninterrupted step gives.
    exec(
        "UPDATE RG_BORDEREAU SET DETAIL_ESP_BO = '0,0,0,0,0,0,0,0,0,0,0,0,0,0,5' WHERE ID_BO = 17");
    step(*reg, 3, &TMajZuzov::UpdateToVersion3);
    EXPECT_EQ(number("SELECT DETAIL_ESP_500E_BO FROM RG_BORDEREAU WHERE ID_BO = 17"), 5);
    // Slip 1 was not touched between the two runs: its count of 2 comes from the text that the
    // rollback kept.
    EXPECT_EQ(number("SELECT DETAIL_ESP_50E_BO FROM RG_BORDEREAU WHERE ID_BO = 1"), 2);
    EXPECT_FALSE(hasColumn("RG_BORDEREAU", "DETAIL_ESP_BO"));
    (void)rows;
}

TEST_P(RegUpdater, StepFailedMidwayRollsBackAndItsRerunMatchesAnUninterruptedOne) {
    OPEN_SITE();
    auto reg = atVersion1();
    step(*reg, 2, &TMajZuzov::UpdateToVersion2);
    addSlip(1, "1", "0,0,0,0,0,0,0,0,0,0,1,2,0,0,0");
    addSlip(2, "2", "9,0,0,0,0,0,0,0,0,0,0,0,0,0,0");
    // The second slip's update fails, as a server might refuse it.
    int calls = 0;
    // Returning true makes the statement fail. The text test comes first in the &&, so calls
    // counts only the split's updates and equals 2 at the second slip, when the first is already
    // written and has to be rolled back.
    Services().FailStatement = [&calls](const QString& sql) {
        return sql.contains("RG_BORDEREAU set DETAIL_ESP_1C_BO", Qt::CaseInsensitive) &&
               ++calls == 2;
    };
    step(*reg, 3, &TMajZuzov::UpdateToVersion3, 2);
    EXPECT_TRUE(hasColumn("RG_BORDEREAU", "DETAIL_ESP_BO"));
    EXPECT_FALSE(hasColumn("RG_BORDEREAU", "DETAIL_ESP_50E_BO"));
    failOn({});
    step(*reg, 3, &TMajZuzov::UpdateToVersion3);
    EXPECT_EQ(number("SELECT DETAIL_ESP_50E_BO FROM RG_BORDEREAU WHERE ID_BO = 1"), 2);
    // The 9 stands in the first place of slip 2, the one whose update failed, so it shows that the
    // rerun reached it.
    EXPECT_EQ(number("SELECT DETAIL_ESP_1C_BO FROM RG_BORDEREAU WHERE ID_BO = 2"), 9);
    EXPECT_EQ(count("RG_BORDEREAU"), 2);
}

// Slip 1, with three digits, would convert; slip 2, with six, does not fit. One such number must
// stop the step for the whole table, with no number converted.
TEST_P(RegUpdater, SlipNumberBeyondFiveDigitsStopsStepFiveWithNumbersUntouched) {
    OPEN_SITE();
    auto reg = atVersion1();
    addSlip(1, "123", QVariant());
    addSlip(2, "123456", QVariant());
    step(*reg, 2, &TMajZuzov::UpdateToVersion2);
    step(*reg, 3, &TMajZuzov::UpdateToVersion3);
    step(*reg, 4, &TMajZuzov::UpdateToVersion4);
    step(*reg, 5, &TMajZuzov::UpdateToVersion5, 2);
    EXPECT_EQ(versions("REG"), "02.02.00/04");
    EXPECT_EQ(text("SELECT NUM_BO FROM RG_BORDEREAU WHERE ID_BO = 2"), "123456");
    // The column NUM_BO_TMP must not outlive the step, whether it fails as here or succeeds as in
    // the chain test.
    EXPECT_FALSE(hasColumn("RG_BORDEREAU", "NUM_BO_TMP"));
    const TMajRow* named = findRow(" Conversion des numéros de bordereaux");
    ASSERT_NE(named, nullptr);
    EXPECT_TRUE(
        named->Details.join("\n").contains("RG_BORDEREAU : ID_BO = 2, NUM_BO = « 123456 »"));
}

TEST_P(RegUpdater, CommuneViewOverPoliceSettingsFirstAndAReasonWithoutAny) {
    OPEN_SITE();
    auto reg = atVersion1();
    // KM_PARAM is there too, from atVersion1, so the view's answer shows which of the two tables
    // comes first.
    exec("CREATE TABLE GPM_PARAM (NM_V_PA VARCHAR(100));"
         "INSERT INTO GPM_PARAM (NM_V_PA) VALUES ('Police-sur-Mer')");
    step(*reg, 2, &TMajZuzov::UpdateToVersion2);
    step(*reg, 3, &TMajZuzov::UpdateToVersion3);
    step(*reg, 4, &TMajZuzov::UpdateToVersion4);
    EXPECT_EQ(text("SELECT COMMUNE_V FROM RG_VUE"), "Police-sur-Mer");

    // This opens a second site, which must not have the GPM_PARAM made above: once KM_PARAM is
    // dropped, step 4 has no source left for the commune and must fail with a reason.
    auto bare = atVersion1();
    exec("DROP TABLE KM_PARAM");
    step(*bare, 2, &TMajZuzov::UpdateToVersion2);
    step(*bare, 3, &TMajZuzov::UpdateToVersion3);
    step(*bare, 4, &TMajZuzov::UpdateToVersion4, 2);
    const TMajRow* why = findRow(" Création de la vue : RG_VUE");
    ASSERT_NE(why, nullptr);
    // The reason may stand on another row than the one found above, so the details of the whole
    // log are searched.
    const auto& last = log.Rows;
    bool explained = false;
    for (const auto& r : last)
        explained = explained || r.Details.join(" ").contains("Ni la table GPM_PARAM");
    EXPECT_TRUE(explained);
}

// The table is in place before step 2, holding one row of the site. The step must then leave it
// alone: one row at the end, where a load would bring 339 more.
TEST_P(RegUpdater, BankListLoadedOnlyWithItsTable) {
    OPEN_SITE();
    auto reg = atVersion1();
    exec("CREATE TABLE RG_BANQUE (ID_BQ INTEGER NOT NULL, CODE_BQ INTEGER, NOM_BQ VARCHAR(250), "
         "MNEMO_BQ VARCHAR(50));"
         "INSERT INTO RG_BANQUE (ID_BQ, CODE_BQ, NOM_BQ) VALUES (1, 30004, 'BANQUE DU SITE')");
    step(*reg, 2, &TMajZuzov::UpdateToVersion2);
    EXPECT_EQ(count("RG_BANQUE"), 1);
}

TEST_P(RegUpdater, CashCountsAreBoundNotSpliced) {
    OPEN_SITE();
    auto reg = atVersion1();
    step(*reg, 2, &TMajZuzov::UpdateToVersion2);
    addSlip(1, "1", "0,0,0,0,0,0,0,0,0,0,0,0,0,0,1");
    QStringList statements;
    Services().SqlTraceOn = [] { return true; };
    // The hook writes to a local list by reference, so tracing is switched on for step 3 alone.
    Services().WriteSqlTrace = [&](const QString& sql, const QString&) { statements << sql; };
    step(*reg, 3, &TMajZuzov::UpdateToVersion3);
    Services().SqlTraceOn = [] { return false; };
    const QStringList updates = statements.filter("DETAIL_ESP_500E_BO =");
    // One slip gives one update; more would mean that the columns are filled by separate
    // statements.
    ASSERT_EQ(updates.size(), 1);
    // Parameters count from 0: :pParam14 is the fifteenth count and :pParam15 the slip's key. The
    // second form is for an engine whose statements carry question marks in place of names.
    EXPECT_TRUE(
        updates.first().contains("DETAIL_ESP_500E_BO = :pParam14 where ID_BO = :pParam15") ||
        updates.first().contains("DETAIL_ESP_500E_BO = ? where ID_BO = ?"))
        << updates.first().toStdString();
}

// The demo's revenue office starts from a script that must hold the revenue tables as step 1
// leaves them.
TEST(RegOfficeScript, HoldsTheTablesOfStepOne) {
    QFile f(QStringLiteral(KALMORA_REG_OFFICE_SQL));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QTemporaryDir dir;
    // Gives one line per column, with its type, NOT NULL flag and place in the primary key, tables
    // sorted by name and columns in table order. Comparing two such lists catches a missing table,
    // a changed type or a moved column, but not a differing index or default.
    auto columns = [](ado::Connection& c) {
        QStringList out;
        ado::Query t(c);
        t.setSql("SELECT name FROM sqlite_master WHERE type = 'table' AND name LIKE 'RG_%' "
                 "ORDER BY name");
        t.open();
        QStringList tables;
        for (; !t.eof(); t.next())
            tables << t.field(0).asString();
        for (const QString& table : tables) {
            ado::Query q(c);
            q.setSql("SELECT name, type, \"notnull\", pk FROM pragma_table_info('" + table + "')");
            q.open();
            for (; !q.eof(); q.next())
                out << table + "." + q.field(0).asString() + " " + q.field(1).asString() + " " +
                           q.field(2).asString() + " " + q.field(3).asString();
        }
        return out;
    };
    // The office from the script.
    const QString scripted = dir.path() + "/office.db";
    ado::Connection::createSqliteDatabase(scripted);
    ado::Connection a;
    a.setConnectionString("Provider=SQLite;Data Source=" + scripted);
    a.open();
    QStringList lines;
    for (const QString& l : QString::fromUtf8(f.readAll()).split(u'\n'))
        if (!l.startsWith("--"))
            lines << l;
    // Cutting at a semicolon followed by a line break keeps one inside a line from ending a
    // statement. Comment lines were dropped before, so none is left in front of a statement.
    for (const QString& s : lines.join(u'\n').split(";\n", Qt::SkipEmptyParts))
        if (!s.trimmed().isEmpty())
            a.execute(s);
    // The office from step 1.
    QTemporaryDir programFolder;
    TData d;
    cConnexion cn;
    // The step runs on services of its own, on the office it builds.
    dbupgrade::test::UpdaterGlobals globals;
    // The globals are given the addresses of d and cn, which are declared before them and so are
    // destroyed after them.
    globals.programFolder(programFolder.path() + "/").data(&d).connexion(&cn);
    Services().ShowMessage = [](const QString&, const QString&) {};
    const QString built = dir.path() + "/built.db";
    ado::Connection::createSqliteDatabase(built);
    d.ADOCnx.setConnectionString("Provider=SQLite;Data Source=" + built);
    d.ADOCnx.open();
    for (const QString& s : QString(OlderRightsLayout).split(';'))
        d.ADOCnx.execute(s);
    cn.AdoptConnection({"agent", ""}, "", ado::tbSQLite);
    TDbupgradeApplication record;
    record.Code = "REG";
    record.Name = "Zavid";
    globals.record(record);
    TMajZuzov reg(record);
    reg.ProgramVersion = "00.00.00";
    reg.DbVersion = "00";
    // A warning (1) is accepted, as the comparison below judges the tables; only a failure (2) is
    // refused.
    EXPECT_NE(reg.UpdateToVersion1(), 2);
    EXPECT_EQ(columns(a), columns(d.ADOCnx));
    // The sum is 61 columns. Without it, two empty lists would compare equal and the test would
    // pass on nothing.
    EXPECT_EQ(columns(a).size(), 10 + 12 + 3 + 23 + 2 + 7 + 2 + 2);
}

INSTANTIATE_TEST_SUITE_P(Engines, RegUpdater, KALMORA_ENGINES);

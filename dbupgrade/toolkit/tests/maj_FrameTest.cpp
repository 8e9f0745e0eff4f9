// The product frame's version loop: how far each stop rule lets it go, the dependent-product
// form's order of rows, and a step's failure ending the loop; the same loop run by an updater
// outside the frame, with a preparation before a step, a version whose step is not held, and the
// stop looked at before the first step.
#include "UMajFrame.h"
#include "maj_Fixture.h"

using namespace dbupgrade;

namespace {

// A product knowing the steps 1 to 9, each only recording its version.
class TFrameProbe : public TMajProduct {
public:
    // The record must be filled in before the probe is built, as the tests do: the probe is made
    // from it and from the product's constants.
    TFrameProbe(TDbupgradeApplication& record, const TProductConstants& c)
        : TMajProduct(record, c) {}
    // Read when RunUpdate builds its loop, so a test changes it before that call.
    TVersionStop Stop = TVersionStop::TestTarget;
    // The version whose step ends in result 2. The default -1 matches no step, since n runs from 1
    // to 9.
    int FailAt = -1;
    // Left empty, it gives a loop without a dependent product: RunUpdate tests it before setting
    // the two dependent members.
    std::function<quint8()> Dependent;
    quint8 RunUpdate() override {
        TLoop loop;
        loop.Stop = Stop;
        // Gets the version reached and gives the step to the next one: 0 gives step 1 and 8 gives
        // step 9. At 9 it gives an empty step, which ends the loop even when no target stops it.
        loop.StepFor = [this](int current) -> TStep {
            if (current < 0 || current > 8)
                return {};
            // The version is captured by value, because the step is called after StepFor has
            // returned.
            return [this, current] {
                const int n = current + 1;
                // The heading returned here goes back to EndStep with the step's result, so the
                // two calls stay in this order.
                const int heading = BeginStep("Etape " + QString::number(n), n);
                // A result of 2 is an error: EndStep then leaves the recorded version alone. With
                // FailAt at 3 the product stays at "02".
                return EndStep(heading, n == FailAt ? 2 : 0, "01.00.00", n);
            };
        };
        if (Dependent) {
            // Version 0 is where the test of the dependent product starts, so its rows are written
            // before step 1.
            loop.DependentAt = 0;
            loop.Dependent = Dependent;
        }
        return RunLoop(loop);
    }
};

// An updater outside the frame knowing the steps 1 to 3 of a product that goes to 5.
class TPlainProbe : public TMaj {
public:
    explicit TPlainProbe(TDbupgradeApplication& record) : TMaj(record) {}
    // The options under test. RunUpdate sets the title, both targets and StepFor itself, so a
    // test's values for those four would be lost.
    TVersionLoop Loop;
    // The versions whose step was really called, in order; a step kept from running leaves no
    // trace here.
    QStringList Ran;
    quint8 RunUpdate() override {
        TVersionLoop loop = Loop;
        loop.Title = "Produit";
        loop.Target = "05";
        loop.TestTarget = "05";
        // Steps are held for the versions 0 to 2 only while the target is 5, so a run that reaches
        // 3 meets a version without a step before its target.
        loop.StepFor = [this](int current) -> TStep {
            if (current < 0 || current > 2)
                return {};
            return [this, current] {
                Ran << QString::number(current + 1);
                // Moves the recorded version on by one: from version 1 it records "02". Without it
                // the loop would have no progress to look at.
                SetApplicationVersions("01.00.00", TwoDigits(current + 1));
                return quint8(0);
            };
        };
        return RunVersionLoop(*this, loop);
    }
};

} // namespace

// From 01 the steps 2 and 3 run. At version 3 StepFor gives nothing, so Unheld is asked; it writes
// its own row and its result 1 ends the run, with the version left at 03.
TEST_F(MajFixture, PlainLoopPreparesAStepAndEndsOnAStepNotHeld) {
    openSqlite();
    app.DbVersion = "01";
    app.TargetDbVersion = "05";
    TPlainProbe probe(app);
    QList<int> prepared;
    // Called with the version before the step, so the value 2 belongs to step 3. Its result 1 is a
    // warning: step 3 runs all the same.
    probe.Loop.Prepare = [&](int current) {
        prepared << current;
        return quint8(current == 2 ? 1 : 0);
    };
    // An empty optional means that the version has no special answer; a value is the result on
    // which the loop ends. Only 3 and 4 are answered here, the versions below the target whose
    // step is missing.
    probe.Loop.Unheld = [](int current) -> std::optional<quint8> {
        if (current < 3 || current > 4)
            return std::nullopt;
        TMaj::SetRowResult(
            TMaj::AddStatusRow("Version " + QString::number(current + 1) + " non disponible"), 1);
        return quint8(1);
    };
    EXPECT_EQ(probe.RunUpdate(), 1);
    EXPECT_EQ(probe.Ran, QStringList({"2", "3"}));
    // Version 3 is absent: no preparation is made where no step is held.
    EXPECT_EQ(prepared, QList<int>({1, 2}));
    EXPECT_EQ(probe.DbVersion, "03");
    QStringList texts;
    for (const auto& r : log.Rows)
        texts << r.Text;
    EXPECT_TRUE(texts.contains("Version 4 non disponible")) << texts.join("|").toStdString();
    EXPECT_EQ(log.Rows[0].Text, "Produit");
    // A row's status is one above the result it shows: the warning 1 gives status 2, and an error
    // 2 would give 3.
    EXPECT_EQ(log.Rows[0].Status, 2);

    // A preparation in error keeps its step from running.
    log.Rows.clear();
    // Set again before the second probe is built, so that this run also starts from version 01.
    app.DbVersion = "01";
    TPlainProbe refused(app);
    refused.Loop.Prepare = [](int) { return quint8(2); };
    EXPECT_EQ(refused.RunUpdate(), 2);
    EXPECT_TRUE(refused.Ran.isEmpty());
    EXPECT_EQ(refused.DbVersion, "01");
}

// The record is already at its target, 02. Looking at the stop only after a step lets step 3 run
// once; looking before the first step runs nothing and still ends in 0.
TEST_F(MajFixture, PlainLoopLooksAtTheTargetBeforeTheFirstStepWhenAsked) {
    openSqlite();
    for (const bool before : {false, true}) {
        SCOPED_TRACE(before);
        // Set on each pass, so that the second one does not depend on what the step of the first
        // one recorded.
        app.DbVersion = "02";
        app.TargetDbVersion = "02";
        TPlainProbe probe(app);
        probe.Loop.Stop = TVersionStop::Target;
        probe.Loop.StopBeforeFirst = before;
        EXPECT_EQ(probe.RunUpdate(), 0);
        EXPECT_EQ(probe.Ran, before ? QStringList() : QStringList({"3"}));
    }
}

TEST_F(MajFixture, FrameStopRules) {
    struct Case {
        const char* Name;
        TVersionStop Stop;
        bool TestMode;
        const char* Target;     // normal target of the constants
        const char* TestTarget; // test target of the constants
        // An empty text announces no target for the record.
        const char* Record;     // target of the record
        const char* Start;
        const char* End;
    };
    // In the first case the loop goes past the product's own target 03 and ends at 04, the
    // record's. In the case without a record target it passes even the test target 05 and ends at
    // 09, where the probe has no further step.
    const Case cases[] = {
        // Every loop ends at the target announced for the record, whatever its stop rule.
        {"test-target stop outside test mode", TVersionStop::TestTarget, false, "03", "05", "04",
         "01", "04"},
        {"announced target outside test mode", TVersionStop::TestTarget, false, "03", "05", "03",
         "01", "03"},
        {"test-target stop in test mode", TVersionStop::TestTarget, true, "03", "05", "05", "01",
         "05"},
        {"test-target stop, no record target", TVersionStop::TestTarget, true, "03", "05", "", "01",
         "09"},
        {"equal targets", TVersionStop::TestTarget, false, "04", "04", "04", "01", "04"},
        {"target asked below the product's", TVersionStop::TestTarget, false, "09", "09", "02",
         "01", "02"},
        {"target stop at the record's target", TVersionStop::Target, true, "09", "09", "03", "01",
         "03"},
        {"record target below the test target", TVersionStop::RecordTarget, false, "05", "09", "05",
         "00", "05"},
        {"record target at the test target", TVersionStop::RecordTarget, false, "05", "09", "09",
         "00", "09"},
        {"record target moved by a dependent declaration", TVersionStop::RecordTarget, false, "05",
         "09", "08", "02", "08"},
    };
    // One database serves all the cases; what differs is set again for each of them: test mode,
    // constants, versions and stop rule.
    openSqlite();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        testMode = c.TestMode;
        const TProductConstants constants{"Produit", "TST",        "00", "01.00.00",
                                          c.Target,  c.TestTarget, {}};
        // The versions are put in the record before the probe is made from it.
        app.DbVersion = c.Start;
        app.TargetDbVersion = c.Record;
        TFrameProbe probe(app, constants);
        probe.Stop = c.Stop;
        EXPECT_EQ(probe.RunUpdate(), 0);
        EXPECT_EQ(probe.DbVersion, c.End);
    }
}

TEST_F(MajFixture, FrameDependentProductRowsComeFirstAndAFailedStepEndsTheLoop) {
    openSqlite();
    const TProductConstants constants{"Produit", "TST", "00", "01.00.00", "09", "09", {}};
    app.DbVersion = "00";
    app.TargetDbVersion = "09";
    TFrameProbe probe(app, constants);
    probe.FailAt = 3;
    // The dependent product ends in a warning, 1, which does not keep the product's own steps from
    // running; the failed step then makes the overall result 2.
    probe.Dependent = [] {
        TMaj::AddLogRow(1, "Autre produit");
        return quint8(1);
    };
    EXPECT_EQ(probe.RunUpdate(), 2);
    // Steps 1 and 2 are kept, and step 3 fails before its version is recorded.
    EXPECT_EQ(probe.DbVersion, "02");
    QStringList titles;
    // Only the kinds 1 and 2 are compared, so other rows written by the run do not disturb the
    // expected order of titles.
    for (const auto& r : log.Rows)
        if (r.Kind == 1 || r.Kind == 2)
            titles << r.Text;
    EXPECT_EQ(titles, QStringList({"Autre produit", "Produit", "Etape 1", "Etape 2", "Etape 3"}));
    // Row 1 is the product's title, after the dependent product's row 0. Its status 3 stands for
    // the error result 2.
    EXPECT_EQ(log.Rows[1].Status, 3);
    // The failed step's script stays on disk, named from the product's title and the step's
    // number.
    EXPECT_TRUE(QFile::exists(TMaj::ScriptFolder() + "Produit_3.sql"));
}

TEST_F(MajFixture, ShippedQueryPackageInstalledWhenPresentElseAWarningNamingIt) {
    openSqlite();
    maj->CreateScriptFile("etape.sql");
    QStringList installed;
    // Replaces the real installation, so that the test sees whether it is asked for and with which
    // path.
    MajServices().InstallQueryPackage = [&](const QString& path, bool,
                                            TMajServices::QueryPackageResult&) {
        installed << path;
        return true;
    };
    // The file does not exist yet: the result is a warning, its row names the path with forward
    // slashes, and the installation is not called.
    EXPECT_EQ(InstallQueryPackageIfShipped(*maj, "Datas\\Produit_01.maj"), 1);
    EXPECT_EQ(lastRow().Status, 2);
    EXPECT_TRUE(lastRow().Details.join(" ").contains("Datas/Produit_01.maj"));
    EXPECT_TRUE(installed.isEmpty());
    QDir(dir.path()).mkpath("Datas");
    // An empty file is enough, since only its presence decides and the installation is replaced.
    QFile f(dir.path() + "/Datas/Produit_01.maj");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_EQ(InstallQueryPackageIfShipped(*maj, "Datas\\Produit_01.maj"), 0);
    // The relative path with a backslash reaches the service as a full path under the test's
    // folder, with forward slashes.
    EXPECT_EQ(installed, QStringList{dir.path() + "/Datas/Produit_01.maj"});
}

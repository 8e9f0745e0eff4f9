// The mode holder on its own, over a host that answers nothing but its bare viewer: which tool the
// modes install and when, where the releases go, the modes as the build lists them, and what the
// gesture hands the installed tool.
#include "SilentMapHost.h"

#include "GisViewerWnd.h"
#include "UMapGesture.h"
#include "UMapModes.h"
#include "UMapToolDisplay.h"
#include "UMapToolDrawZone.h"
#include "UMapToolEditor.h"
#include "UMapToolIndex.h"
#include "UMapToolMoveZone.h"
#include "UMapToolPan.h"
#include "UMapToolWorkZones.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace mapdeck;

namespace {

// Tools that write down their activations and the events they get; Claim claims the releases.
QStringList seen;
template <int N, bool Claim = false> class Recorder : public TMapTool {
public:
    using TMapTool::TMapTool;
    QString name() const override { return QStringLiteral("t%1").arg(N); }
    void activate() override { seen << "+" + name(); }
    void deactivate() override { seen << "-" + name(); }
    bool claimsReleases() const override { return Claim; }
    bool takesRightPress() const override { return N != 1; }
    // An event: its kind, its button (l, m, r, -) and the gesture's state (L, M held, P pressed).
    static QString state(const char* kind, const MapMouseEvent& e) {
        const char* b = e.button == Qt::LeftButton     ? "l"
                        : e.button == Qt::MiddleButton ? "m"
                        : e.button == Qt::RightButton  ? "r"
                                                       : "-";
        return QStringLiteral("%1 %2 %3%4%5")
            .arg(kind, b, e.leftHeld ? "L" : "", e.middleHeld ? "M" : "", e.pressed ? "P" : "");
    }
    bool press(const MapMouseEvent& e) override {
        seen << state("press", e);
        return !endsGesture;
    }
    void doubleClick(const MapMouseEvent& e) override { seen << state("double", e); }
    void move(const MapMouseEvent& e) override { seen << state("move", e); }
    void release(const MapMouseEvent& e) override { seen << state("release", e); }
    static inline bool endsGesture = false;
};
using First = Recorder<1>;
using Claiming = Recorder<2, true>;
using Last = Recorder<3>;

std::vector<std::unique_ptr<TMapTool>> recorders(MapToolHost& host, TMapToolMoveZone&) {
    std::vector<std::unique_ptr<TMapTool>> tools;
    tools.push_back(std::make_unique<First>(host));
    tools.push_back(std::make_unique<Claiming>(host));
    tools.push_back(std::make_unique<Last>(host));
    return tools;
}

} // namespace

TEST(MapModes, TheFirstModeOnWinsEachChangeInstallsOnceAndTheLastIsAlwaysOn) {
    SilentHost host;
    seen.clear();
    TMapModes modes(host, &recorders);
    EXPECT_EQ(modes.tool().name(), "t3");
    using Set = void (TMapModes::*)(bool);
    const Set first = &TMapModes::set<First>, claiming = &TMapModes::set<Claiming>,
              last = &TMapModes::set<Last>, none = &TMapModes::set<TMapToolPan>;
    struct Step {
        Set set;
        bool on;
        const char* tool;
        QStringList switched;
    } steps[] = {
        {claiming, true, "t2", {"-t3", "+t2"}},
        {first, true, "t1", {"-t2", "+t1"}},
        {claiming, false, "t1", {}}, // a mode below the installed one: nothing switches
        {claiming, true, "t1", {}},
        {last, false, "t1", {}}, // the last mode cannot be turned off
        {none, true, "t1", {}},  // a tool of no mode
        {first, false, "t2", {"-t1", "+t2"}},
        {claiming, false, "t3", {"-t2", "+t3"}},
        {last, false, "t3", {}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << int(&s - steps));
        seen.clear();
        (modes.*s.set)(s.on);
        EXPECT_EQ(modes.tool().name(), s.tool);
        EXPECT_EQ(seen, s.switched);
    }
    EXPECT_TRUE(modes.isOn<Last>());
    EXPECT_FALSE(modes.isOn<TMapToolPan>());
}

TEST(MapModes, AToolThatClaimsTheReleasesGetsThemWhileItsModeIsOn) {
    SilentHost host;
    TMapModes modes(host, &recorders);
    EXPECT_EQ(modes.releaseTool().name(), "t3");
    modes.set<First>(true);
    EXPECT_EQ(modes.releaseTool().name(), "t1");
    modes.set<Claiming>(true);
    EXPECT_EQ(modes.tool().name(), "t1");
    EXPECT_EQ(modes.releaseTool().name(), "t2");
    modes.set<Claiming>(false);
    EXPECT_EQ(modes.releaseTool().name(), "t1");
}

TEST(MapGesture, TheToolGetsTheGestureAndTheDoubleClickAndARightPressOnlyIfItTakesIt) {
    SilentHost host;
    TMapModes modes(host, &recorders);
    TMapGesture gesture(host, modes);
    qint64 now = 1000;
    gesture.clock = [&] { return now; };
    const QPoint p(40, 30);
    auto step = [&](qint64 ms) { now += ms; };
    seen.clear();
    gesture.press(Qt::LeftButton, {}, p);
    gesture.move({}, p + QPoint(5, 0));
    gesture.release(Qt::LeftButton, {}, p + QPoint(5, 0), true);
    step(2000);
    // A second press within 999 ms and one pixel is a double click, and its release nobody's.
    gesture.press(Qt::LeftButton, {}, p);
    gesture.release(Qt::LeftButton, {}, p, true);
    step(999);
    gesture.press(Qt::LeftButton, {}, p + QPoint(1, 1));
    gesture.release(Qt::LeftButton, {}, p, true);
    // A third press is a first one again; a middle drag holds its button.
    step(10);
    gesture.press(Qt::MiddleButton, {}, p + QPoint(1, 1));
    gesture.move({}, p);
    gesture.release(Qt::MiddleButton, {}, p, false);
    gesture.move({}, p);
    // The state the tool sees: the buttons held, and the press not yet released or ended.
    EXPECT_EQ(seen,
              (QStringList{"press l LP", "move - LP", "release l ", "press l LP", "release l ",
                           "double l LP", "press m MP", "move - MP", "move - "}))
        << "a release without a map to act on reaches no tool";

    // A tool that ends the gesture at its press gets no release; a right press starts none.
    seen.clear();
    step(2000);
    Last::endsGesture = true;
    gesture.press(Qt::LeftButton, {}, p);
    gesture.release(Qt::LeftButton, {}, p, true);
    Last::endsGesture = false;
    step(2000);
    gesture.press(Qt::RightButton, {}, p);
    gesture.release(Qt::RightButton, {}, p, true);
    EXPECT_EQ(seen, (QStringList{"press l LP", "press r "}));
    // The first tool never sees a right press.
    modes.set<First>(true);
    seen.clear();
    step(2000);
    gesture.press(Qt::RightButton, {}, p);
    gesture.release(Qt::RightButton, {}, p, true);
    EXPECT_TRUE(seen.isEmpty()) << seen.join(' ').toStdString();
}

TEST(MapModes, TheListedModesWinInTheirOrderAndANewViewerLeavesTheWorkModes) {
    SilentHost host;
    TMapModes modes(host);
    QStringList names;
    for (const auto& t : modes.tools())
        names << t->name();
    EXPECT_EQ(names, (QStringList{"editor", "drawZone", "workZones", "index", "display"}));

    modes.setIndexLayer(20);
    EXPECT_EQ(modes.tool().name(), "index");
    EXPECT_EQ(modes.indexLayer(), 20);
    modes.setWorkMode(true);
    EXPECT_TRUE(modes.workMode());
    EXPECT_EQ(modes.tool().name(), "workZones");
    EXPECT_EQ(modes.releaseTool().name(), "index") << "the index tool's release, whatever the mode";
    modes.set<TMapToolDrawZone>(true);
    EXPECT_EQ(modes.tool().name(), "drawZone");
    modes.set<TMapToolEditor>(true);
    EXPECT_EQ(modes.tool().name(), "editor");
    modes.setExclusion(true);
    modes.setReshaping(true);
    modes.setWorksShownAsExcluded(false);

    // A new viewer: no zone drawn, out of the work mode; the editor and the index stay.
    modes.reset();
    EXPECT_FALSE(modes.isOn<TMapToolDrawZone>());
    EXPECT_FALSE(modes.workMode());
    EXPECT_FALSE(modes.exclusion());
    EXPECT_FALSE(modes.reshaping());
    EXPECT_TRUE(modes.worksShownAsExcluded());
    EXPECT_EQ(modes.tool().name(), "editor");
    modes.set<TMapToolEditor>(false);
    EXPECT_EQ(modes.tool().name(), "index");
    modes.setIndexLayer(-1);
    EXPECT_EQ(modes.tool().name(), "display");
    EXPECT_EQ(modes.releaseTool().name(), "display");
}

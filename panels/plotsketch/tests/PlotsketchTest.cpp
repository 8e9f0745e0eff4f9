// The schema model, its metrics and the library as a host loads it (by file name, with a
// parent widget and a message sink registered through winmsg).
#include "UGraphSchema.h"
#include "USchemaHint.h"
#include "WinMsg.h"
#include "plotsketch.h"
#include "KalmoraGuiApp.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QDragMoveEvent>
#include <QFile>
#include <QLibrary>
#include <QListWidget>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace plotsketch;

// Kept at global scope because Q_INIT_RESOURCE declares an external function, which inside a
// namespace would refer to a symbol that does not exist.
static void initResources() {
    Q_INIT_RESOURCE(plotsketch);
}

namespace {

// Builds the application on the first call and returns the same one afterwards. The resources are
// registered before LoadPictures so that embedded pictures can be found.
QApplication& testApp() {
    static QApplication* a = [] {
        auto* created = &kalmora::test::GuiApplication("plotsketch_tests");
        initResources();
        LoadPictures();
        return created;
    }();
    return *a;
}

// One message as the sink received it. Both parameters are signed 64-bit values so that expected
// lists can write -1 directly, and the defaulted comparison lets whole vectors be compared.
struct Msg {
    winmsg::UINT code;
    qint64 w, l;
    bool operator==(const Msg&) const = default;
};
// Lets a failed comparison print the message's numbers instead of its raw bytes.
std::ostream& operator<<(std::ostream& os, const Msg& m) {
    return os << "{" << m.code << ", " << m.w << ", " << m.l << "}";
}

class Model : public ::testing::Test {
protected:
    void SetUp() override {
        testApp();
        parent.resize(800, 502);
        schema = new TGraphSchema(&parent, &side, 1, 0);
    }
    // Members are initialised in declaration order and a QWidget needs a QApplication, so this
    // must stay above parent and side. SetUp runs after both are constructed, which is too late.
    bool appReady = (testApp(), true); // before the widgets below
    QWidget parent;
    QListWidget side;
    TGraphSchema* schema = nullptr;
};

// Level 0 is the surface, 255 the crawl space and 1 upwards the burial levels; a position is the
// row counted from the top. Level 3 lands on row 4 below surface and crawl space, but on row 2
// above ground, where neither row precedes level 1.
TEST_F(Model, LevelsAndPositions) {
    const struct {
        bool above, crawl;
        int level, position;
    } cases[] = {
        {false, true, 0, 0}, {false, true, 255, 1}, {false, true, 1, 2}, {false, true, 3, 4},
        {false, false, 0, 0}, {false, false, 255, 1}, {false, false, 1, 1}, {true, false, 1, 0},
        {true, false, 0, 0}, {true, false, 3, 2},
    };
    for (const auto& c : cases) {
        schema->SetAboveGround(c.above);
        schema->ShowCrawlSpace(c.crawl);
        EXPECT_EQ(schema->LevelToPosition(c.level), c.position) << c.above << c.crawl << " " << c.level;
    }
    schema->SetAboveGround(false);
    schema->ShowCrawlSpace(true);
    schema->SetDepths("2,1");
    // The column goes in the high 16 bits and the level in the low ones: column 1, level 255 gives
    // 65536 + 255 = 65791.
    EXPECT_EQ(schema->CellCode(schema->Cell(1, 255)), (1 << 16) + 255);
    EXPECT_EQ(schema->CellCode(schema->Cell(0, 2)), 2);
    // Column 1 has a single level, so there is no such cell and the code is -1.
    EXPECT_EQ(schema->CellCode(schema->Cell(1, 2)), -1);
}

// The parsers differ on bad input: ParseDepths skips an empty entry but turns "mot" into 0,
// ParseCells also reads "x" as 0 and ignores quotes, while ParseIndexes drops "a" altogether.
TEST_F(Model, DepthTextsAndCells) {
    EXPECT_EQ(ParseDepths("3,,2"), (std::vector<int>{3, 2}));
    EXPECT_EQ(ParseDepths("3,mot"), (std::vector<int>{3, 0}));
    EXPECT_EQ(ParseCells("0,1;2,x;\"1,255\""), (std::vector<std::pair<int, int>>{{0, 1}, {2, 0}, {1, 255}}));
    EXPECT_EQ(ParseIndexes("0,a,2"), (std::vector<int>{0, 2}));
    schema->SetDepths("3,2");
    // With two columns, column 5 does not exist and the list is refused.
    EXPECT_FALSE(schema->SetBlockedCells("5,1"));
    EXPECT_TRUE(schema->SetBlockedCells("0,1"));
    EXPECT_TRUE(schema->Cell(0, 1)->Unavailable);
    // Listed twice: back to the default type.
    schema->SetVault(true);
    // A mention flips the cell's type: (0,1) flips twice and stays a vault, (1,2) flips once and
    // becomes a grave.
    schema->SetOtherTypeCells("0,1;0,1;1,2");
    EXPECT_TRUE(schema->Cell(0, 1)->Vault);
    EXPECT_FALSE(schema->Cell(1, 2)->Vault);
    // Setting the default type again discards the flips; had the one on (1,2) survived, that cell
    // would now be a vault.
    schema->SetVault(false);
    EXPECT_FALSE(schema->Cell(1, 2)->Vault);
    // A 3 here leaves two numbered levels, whereas the 2 in SetDepths("2,1") gives its column a
    // level 2, so the two counts are not interchangeable.
    EXPECT_TRUE(schema->SetDepth(0, 3)); // surface, crawl space and two levels
    EXPECT_EQ(schema->Columns()[0]->Cells.size(), 4u);
    EXPECT_FALSE(schema->SetDepth(7, 3));
}

TEST_F(Model, PlacementOrderAndMoves) {
    schema->SetDepths("2");
    schema->AddObject(1, 2, 0, 1, 0, "urne b", "");
    schema->AddObject(2, 3, 0, 1, 0, "A", "");
    schema->AddObject(3, 6, 0, 1, 0, "Z", "");
    schema->AddObject(4, 2, 0, 1, 0, "Urne A", "");
    schema->AddObject(5, 1, 0, 1, 0, "Y", "");
    std::vector<int> ids;
    for (const auto& i : schema->Cell(0, 1)->Items)
        ids.push_back(i->Id);
    // Kinds come in the order 1, 6, 2, 3, whatever the order of insertion. Within kind 2 the text
    // decides, so "Urne A" (4) precedes "urne b" (1) although it was added later.
    EXPECT_EQ(ids, (std::vector<int>{5, 3, 4, 1, 2}));
    // Kind 1, the coffin, is refused on the surface and in the crawl space but accepted in level
    // 1, even though a coffin is already there. Column 4 does not exist, so the last row checks
    // that a missing cell accepts nothing.
    const struct {
        int column, level, kind;
        bool ok;
    } drops[] = {{0, 0, 2, true}, {0, 0, 1, false}, {0, 255, 3, true}, {0, 255, 1, false},
                 {0, 1, 1, true}, {4, 1, 2, false}};
    for (const auto& d : drops)
        EXPECT_EQ(TGraphSchema::Accepts(schema->Cell(d.column, d.level), d.kind), d.ok) << d.level << " " << d.kind;
    // Blocking overrides the kind: an urn is refused here too.
    schema->SetCellBlocked(0, 2, true);
    EXPECT_FALSE(TGraphSchema::Accepts(schema->Cell(0, 2), 2));
    // Column 3 does not exist, so the object goes to the unplaced ones and shows up in the side
    // list, with its text cut at the carriage return.
    schema->AddObject(9, 1, 3, 1, 0, "ailleurs\rsuite", "");
    EXPECT_EQ(schema->Unplaced().Items.size(), 1u);
    EXPECT_EQ(side.count(), 1);
    EXPECT_EQ(side.item(0)->text(), "ailleurs");
    // The cell was blocked above, yet the move succeeds: MoveObject does not apply the Accepts
    // rule, so a caller that wants it must ask first.
    schema->MoveObject(9, 0, 2);
    EXPECT_EQ(schema->ObjectCellCode(schema->FindObject(9)), 2);
    // Hiding the crawl space destroys its objects; deleting a column keeps them aside.
    schema->MoveObject(2, 0, 255);
    schema->ShowCrawlSpace(false);
    EXPECT_EQ(schema->FindObject(2), nullptr);
    // Six objects were added and one went with the crawl space, which leaves 1, 3, 4, 5 and 9 to
    // be set aside.
    schema->DeleteColumn(0);
    EXPECT_EQ(schema->Unplaced().Items.size(), 5u);
    EXPECT_EQ(side.count(), 5);
}

TEST_F(Model, MetricsAndCoffins) {
    TMetrics m = ComputeMetrics(502, 0, 4, 4, false, false, true);
    EXPECT_EQ(m.LH, 100);
    EXPECT_EQ(m.CW, 157);
    EXPECT_EQ(m.CS, 40);
    m = ComputeMetrics(100 * 4 + 45 + 2, 0, 4, 4, true, false, true);
    EXPECT_EQ(m.CW, 132);
    m = ComputeMetrics(50, 0, 4, 4, false, false, false);
    EXPECT_EQ(m.LH, 100); // never lower: the scroll box scrolls
    // A tie goes to the even neighbour, so 2.5 gives 2 where std::round would give 3.
    EXPECT_EQ(RoundHalfEven(2.5), 2);
    // Three coffins in a narrow cell: one factor, 2 px apart, centred.
    schema->SetDepths("1");
    for (int i = 0; i < 3; ++i)
        schema->AddObject(10 + i, 1, 0, 1, 0, QString::number(i), "");
    const auto& items = schema->Cell(0, 1)->Items;
    EXPECT_EQ(items[1]->R.Left - items[0]->R.Right, 2);
    EXPECT_EQ(items[0]->R.Width(), items[2]->R.Width());
    const TRect cell = schema->Cell(0, 1)->R;
    // The left and right margins may differ by up to 4 pixels, which leaves room for rounding to
    // whole pixels.
    EXPECT_LE(std::abs((items[0]->R.Left - cell.Left) - (cell.Right - items[2]->R.Right)), 4);
    schema->AddObject(20, 2, 0, 0, 0, "urne", "");
    const TRect urn = schema->FindObject(20)->R;
    const TRect surface = schema->Cell(0, 0)->R;
    EXPECT_LE(std::abs((urn.Left - surface.Left) - (surface.Right - urn.Right)), 4);
}

TEST_F(Model, OverviewPicture) {
    schema->ShowCrawlSpace(false);
    schema->SetDepths("2,1");
    // Colours are stored as 0xBBGGRR: 0xFFFFEB is red 0xEB, green 0xFF, blue 0xFF, as the pixel
    // check on the second picture spells out.
    schema->SetParams({0xFFFFFF, 0xFFFFEB, 0xC0C0C0, 0x808080, 10, 10});
    schema->AddObject(1, 1, 0, 1, 0, "a", "");
    schema->AddObject(2, 2, 1, 1, 0, "b", "");
    const QImage all = schema->Overview(-1, 0);
    // Neighbouring 10-pixel cells share a border line, so each adds 9: two columns give 2 * 9 + 1
    // = 19. The three rows would give 28, less 5 for the half-height surface, hence 23.
    EXPECT_EQ(all.size(), QSize(19, 3 * 9 + 1 - 5));
    EXPECT_EQ(all.format(), QImage::Format_RGB888);
    // Surface cell 5 high, then the coffin's cell (gray) and the urn's (silver).
    EXPECT_EQ(all.pixelColor(4, 7), QColor(128, 128, 128));
    EXPECT_EQ(all.pixelColor(13, 7), QColor(192, 192, 192));
    // Picking out column 1, object 1 keeps the urn's own colour at x = 13, while the coffin's cell
    // in column 0 falls back to the second colour parameter.
    const QImage one = schema->Overview(1, 1);
    EXPECT_EQ(one.pixelColor(4, 7), QColor(0xEB, 0xFF, 0xFF));
    EXPECT_EQ(one.pixelColor(13, 7), QColor(192, 192, 192));
    QTemporaryDir dir;
    const QString path = dir.filePath("schema.bmp");
    ASSERT_TRUE(schema->ExportToBmp(path, -1, 0));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // Must be an assertion that stops the test, because byte 28 is read below.
    ASSERT_GT(bytes.size(), 30);
    EXPECT_EQ(bytes.left(2), "BM");
    // The low byte of the bitmap's bits-per-pixel field: 14 bytes of file header plus offset 14 in
    // the info header.
    EXPECT_EQ(int(uchar(bytes[28])), 24);
    // The same schema with a blocked cell, byte for byte as kept in the tests' data.
    schema->SetCellBlocked(1, 1, true);
    ASSERT_TRUE(schema->ExportToBmp(path, -1, 0));
    // The comparison covers headers and padding as well as pixels, so a deliberate change to the
    // drawing or the file format means replacing the stored picture.
    QFile golden(QStringLiteral(KALMORA_SOURCE_DIR "/panels/plotsketch/tests/data/overview.bmp"));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    QFile now(path);
    ASSERT_TRUE(now.open(QIODevice::ReadOnly));
    EXPECT_EQ(now.readAll(), golden.readAll());
}

TEST_F(Model, WormRunsOnPostedFramesAndStops) {
    schema->SetDepths("2,2");
    parent.show();
    QTest::mousePress(schema, Qt::MiddleButton, Qt::ControlModifier | Qt::ShiftModifier, QPoint(50, 50));
    ASSERT_TRUE(schema->Animating());
    // The frames arrive through the event loop, which qWaitFor keeps running while it polls; a
    // plain sleep would never let the animation end.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !schema->Animating(); }, 5000));
    schema->SetMode(2);
    QTest::mousePress(schema, Qt::MiddleButton, Qt::ControlModifier | Qt::ShiftModifier, QPoint(5, 5));
    EXPECT_FALSE(schema->Animating()); // not in the overview
    // 6025 through the control's own handle lays it out.
    schema->SetMode(1);
    // Shrunk on purpose: a width above 10 afterwards can only come from the layout that the
    // message triggers.
    schema->resize(10, 10);
    winmsg::SendMessage(schema->Handle(), WM_SCHEMA_LAYOUT, 0, 0);
    EXPECT_EQ(schema->Metrics().LH, 100);
    EXPECT_GT(schema->width(), 10);
}

// A hint is a run of chunks, each enclosed by its own delimiter: # for a title, @ for a line, §
// for a note. Only a missing closing delimiter sets the error flag, and chunks completed before it
// are kept.
TEST(Hint, Chunks) {
    using K = TChunkKind;
    const QString note = QString::fromUtf8("§");
    struct Case {
        QString hint;
        std::vector<THintChunk> chunks;
        bool error;
    };
    const Case cases[] = {
        {"#Place 2#@M. DURAND@" + note + "1950" + note, {{K::Title, "Place 2"}, {K::Line, "M. DURAND"}, {K::Note, "1950"}}, false},
        {"@seul@", {{K::Line, "seul"}}, false},
        {"@a@b@c@", {{K::Line, "a"}}, false},           // "b" opens no chunk: the rest is not shown
        {"@ouvert", {}, true},                             // missing closing delimiter
        {"#titre#@x@" + note + "sans fin", {{K::Title, "titre"}, {K::Line, "x"}}, true},
    };
    for (const Case& c : cases) {
        bool error = false;
        EXPECT_EQ(ParseHint(c.hint, &error), c.chunks) << c.hint.toStdString();
        EXPECT_EQ(error, c.error) << c.hint.toStdString();
    }
    TGraphItem item;
    item.Text = "M. DURAND";
    item.Text2 = "1950";
    // Hint writes the format that ParseHint reads, with Text as a line and Text2 as a note.
    EXPECT_EQ(item.Hint(), "@M. DURAND@" + note + "1950" + note);
}

// Drives the built library as a host does, through resolved names only, and records what it sends
// back in got.
class Library : public ::testing::Test {
protected:
    void SetUp() override {
        testApp();
        lib.setFileName(QStringLiteral(KALMORA_BIN_DIR "/plotsketch.so"));
        ASSERT_TRUE(lib.load()) << lib.errorString().toStdString();
        parent = new QWidget;
        parent->resize(900, 502);
        parent->show();
        parentHandle = winmsg::RegisterWindow(parent);
        sink = winmsg::RegisterSink([this](winmsg::UINT m, winmsg::WPARAM w, winmsg::LPARAM l) {
            // Narrowing w to 32 bits first restores the sign of a negative id, which would
            // otherwise arrive as a huge unsigned value.
            got.push_back({m, qint64(int32_t(w)), qint64(l)});
            return winmsg::LRESULT(0);
        });
    }
    // FreeSchema takes no id and frees the active schema, so each one is activated first. An id
    // the test has already freed is simply refused. The schemas go before the parent widget they
    // were created in.
    void TearDown() override {
        for (int id : ids) {
            fn<SetActiveSchema_function>("SetActiveSchema")(id);
            fn<PsVoid_function>("FreeSchema")();
        }
        winmsg::UnregisterWindow(sink);
        delete parent;
    }
    // The compiler cannot check F against the exported function, so the type must be the matching
    // typedef from plotsketch.h. A misspelt name resolves to null and the call through it crashes.
    template <class F> F fn(const char* name) { return reinterpret_cast<F>(lib.resolve(name)); }
    // Only positive ids are remembered, which keeps the -1 of a failed creation out of TearDown.
    int create(const char* depths, const char* blocked = "", int mode = 1) {
        const int id = fn<CreateSchema_function>("CreateSchema")(parentHandle, sink, 900, 502, mode, 0, 0, 0,
                                                                 depths, blocked, "", 1);
        if (id > 0)
            ids.push_back(id);
        return id;
    }
    QWidget* drawing() const { return parent->findChild<QWidget*>("GraphSchema"); }

    QLibrary lib;
    QWidget* parent = nullptr;
    winmsg::HWND parentHandle = 0, sink = 0;
    std::vector<Msg> got;
    std::vector<int> ids;
};

TEST_F(Library, CreateDoesNotActivateAndIdsDiffer) {
    fn<AddObject_function>("AddObject")(1, 1, 0, 1, 0, "x", ""); // no schema: nothing
    const int a = create("2");
    const int b = create("3");
    ASSERT_GT(a, 0);
    EXPECT_NE(a, b);
    EXPECT_EQ(create("2", "7,1"), -1); // a blocked cell naming no column
    // Two schemas exist by now but none is active, so this call, like the first one, must have no
    // effect.
    fn<AddObject_function>("AddObject")(1, 1, 0, 1, 0, "x", "");
    EXPECT_EQ(fn<SetActiveSchema_function>("SetActiveSchema")(b), 1);
    EXPECT_EQ(fn<SetActiveSchema_function>("SetActiveSchema")(b), 0); // already active
    fn<PsVoid_function>("FreeSchema")();
    // The freed id cannot be activated again, while the other schema is unaffected by the release.
    EXPECT_EQ(fn<SetActiveSchema_function>("SetActiveSchema")(b), 0);
    EXPECT_EQ(fn<SetActiveSchema_function>("SetActiveSchema")(a), 1);
    EXPECT_TRUE(got.empty());
}

TEST_F(Library, ThirdPlaceButtonClickAndSideListDrop) {
    const int id = create("2,2,2,2");
    ASSERT_EQ(fn<SetActiveSchema_function>("SetActiveSchema")(id), 1);
    fn<PsInt_function>("SetConcessionAuth")(1 | 16);
    fn<PsInt_function>("EnableSelection")(1);
    fn<PsInt_function>("EnableMoveObjects")(1);
    // The label spans columns 0 and 1, which makes them one place; columns 2 and 3 each remain a
    // place of their own.
    fn<SetLabel_function>("SetLabel")(0, "Place 1", 2);
    fn<AddObject_function>("AddObject")(41, 1, 3, 1, 16, "M. DURAND", "1950");
    fn<AddObject_function>("AddObject")(42, 2, 9, 1, 0, "urne", "");
    fn<PsVoid_function>("ForceRefresh")();
    QWidget* d = drawing();
    ASSERT_NE(d, nullptr);
    // grab paints at once instead of waiting for the event loop, so the buttons have their
    // positions before the pointer moves.
    d->grab(); // paints, which places the buttons
    // Column 3 starts the third place (0-1 share the first): its header band, right end.
    const int cw = 157, x0 = std::max(1, (d->parentWidget()->width() - (4 * cw + 2)) / 2);
    const QPoint header(x0 + 3 * cw + cw - 30, 50);
    // The pointer enters the header band first and the control is repainted, so that the button is
    // there to be hovered and clicked.
    kalmora::test::MovePointer(d, header);
    d->grab();
    const QPoint plus(x0 + 4 * cw - 2 - 24 + 12, 100 / 2 - 10); // a = GY = LH
    kalmora::test::MovePointer(d, plus);
    QTest::mouseClick(d, Qt::LeftButton, Qt::NoModifier, plus);
    // A click on the coffin in column 3, level 1.
    kalmora::test::MovePointer(d, QPoint(x0 + 3 * cw + cw / 2, 100 + 40 + 50));
    QTest::mouseClick(d, Qt::LeftButton, Qt::NoModifier, QPoint(x0 + 3 * cw + cw / 2, 100 + 40 + 50));
    // The side list's object released without a drag, then the coffin dropped on the list.
    auto* side = parent->findChild<QListWidget*>("SideList");
    ASSERT_EQ(side->count(), 1);
    const QPoint row = side->visualItemRect(side->item(0)).center();
    QTest::mouseClick(side->viewport(), Qt::LeftButton, Qt::NoModifier, row);
    auto* mime = new QMimeData;
    mime->setData("application/x-kalmora-schema-object", "41");
    // The event is built by hand. Naming dropEvent through Access gets round its protected status,
    // yet the pointer still belongs to QListWidget, so the call stays virtual.
    QDropEvent drop(QPointF(row), Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
    // No drag runs here: the list's drop handler is called as the drag manager would.
    struct Access : QListWidget {
        using QListWidget::dropEvent;
    };
    (side->*(&Access::dropEvent))(&drop);
    EXPECT_EQ(got, (std::vector<Msg>{{6031, 1, 2}, {6026, 41, (3 << 16) + 1}, {6026, 42, -1}, {6027, 42, -1}}));
    // The event only borrows the mime data, so the test has to delete it.
    delete mime;
}

// With a surface 100 pixels high and a crawl space of 40, y = 50 falls on the surface, 120 in the
// crawl space and 200 in level 1.
TEST_F(Library, DropsRefusedByPlacement) {
    const int id = create("2");
    ASSERT_EQ(fn<SetActiveSchema_function>("SetActiveSchema")(id), 1);
    fn<PsInt_function>("EnableMoveObjects")(1);
    fn<AddObject_function>("AddObject")(1, 1, 0, 1, 16, "cercueil", "");
    fn<AddObject_function>("AddObject")(2, 2, 0, 1, 16, "urne", "");
    fn<PsVoid_function>("ForceRefresh")();
    QWidget* d = drawing();
    // One column of 157 plus 2 pixels is 159 wide; adding 70 to its left edge lands well inside
    // it.
    const int x = std::max(1, (d->parentWidget()->width() - 159) / 2) + 70;
    const struct {
        const char* id;
        int y;
        bool accepted;
        qint64 code;
    } cases[] = {{"1", 50, false, 0}, {"2", 50, true, 0}, {"1", 120, false, 255}, {"1", 200, true, 1}};
    // The last row drops the coffin on the cell it already occupies, which is still reported. The
    // code of a refused row is not compared, since no message may arrive.
    for (const auto& c : cases) {
        QMimeData mime;
        mime.setData("application/x-kalmora-schema-object", c.id);
        got.clear();
        QDropEvent drop(QPointF(x, c.y), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        // event is protected in QWidget but public in QObject; being virtual, it still reaches the
        // control.
        static_cast<QObject*>(d)->event(&drop);
        if (c.accepted)
            EXPECT_EQ(got, (std::vector<Msg>{{6027, QByteArray(c.id).toInt(), c.code}}));
        else
            EXPECT_TRUE(got.empty());
    }
}

// The trace is decided once per load: run in a fresh process in a folder of its own.
TEST(Trace, DepthsOfCreateSchema) {
    testApp();
    for (bool withSwitch : {false, true}) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        if (withSwitch) {
            // Only the file's existence matters, so it stays empty; leaving the block closes it
            // before the child starts.
            QFile f(dir.filePath("plotsketch.trc"));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        QProcess child;
        child.setWorkingDirectory(dir.path());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("PLOTSKETCH_TRACE_CHILD", "1");
        child.setProcessEnvironment(env);
        // Runs this same test program again, restricted to the test below; the folder set above is
        // where the library looks for the switch and writes its log.
        child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=TraceChild.*"});
        ASSERT_TRUE(child.waitForFinished(30000));
        ASSERT_EQ(child.exitCode(), 0) << child.readAll().toStdString();
        QFile log(dir.filePath("plotsketch.log"));
        if (!withSwitch) {
            EXPECT_FALSE(log.exists());
            continue;
        }
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(log.readAll()).split('\n', Qt::SkipEmptyParts);
        ASSERT_GE(lines.size(), 4);
        // The first 22 characters of a line are a prefix left out of the comparison. The rest must
        // match exactly, including the space in "ID: 1" that "ID:1" lacks. The id is 1 because the
        // process is new.
        EXPECT_EQ(lines[0].mid(22), "->CreateSchema");
        EXPECT_EQ(lines[1].mid(22), "-<CreateSchema ID: 1");
        EXPECT_EQ(lines[2].mid(22), "->SetActiveSchema ID:1");
        EXPECT_EQ(lines[3].mid(22), "-<SetActiveSchema");
    }
}

// Makes the two calls whose trace the parent test reads. In an ordinary run the variable is absent
// or empty and the test passes without loading the library.
TEST(TraceChild, CreateAndActivate) {
    if (qEnvironmentVariableIsEmpty("PLOTSKETCH_TRACE_CHILD"))
        return; // only as the child of the test above
    testApp();
    QLibrary lib(QStringLiteral(KALMORA_BIN_DIR "/plotsketch.so"));
    ASSERT_TRUE(lib.load());
    QWidget parent;
    const winmsg::HWND h = winmsg::RegisterWindow(&parent);
    const int id = reinterpret_cast<CreateSchema_function>(lib.resolve("CreateSchema"))(h, 0, 300, 300, 1, 0, 0,
                                                                                       0, "1", "", "", 1);
    reinterpret_cast<SetActiveSchema_function>(lib.resolve("SetActiveSchema"))(id);
}

} // namespace

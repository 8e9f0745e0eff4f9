// The falling-blocks rules: start place, rotation, landing and full lines, the loss, the bounds
// of the board settings, and the designer build's white flash before full lines go.
#include "UFallingBlocks.h"

#include "Dialogs.h"

#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

namespace {

struct Game {
    TFallingBlocks blocks{nullptr};
    std::vector<std::string> events;
    explicit Game(int shape, TFallingBlocksOptions options = {}) : blocks(nullptr, options) {
        blocks.SetTimerEnabled(false);
        blocks.SetNextShape(shape);
        blocks.OnLine = [this](TFallingBlocks*, int n) { events.push_back("line" + std::to_string(n)); };
        blocks.OnPieceDown = [this](TFallingBlocks*, int s) { events.push_back("down" + std::to_string(s)); };
        blocks.OnLose = [this](TFallingBlocks*) { events.push_back("lose"); };
        blocks.Start();
    }
    // Fills a bottom line except columns [from, to].
    void FillLineExcept(int line, int from, int to) {
        for (int c = 0; c < blocks.Columns(); ++c)
            if (c < from || c > to)
                blocks.SetCell(c, line, 0x123456);
    }
};

TEST(FallingBlocks, BarStartsAboveTheBoardInColumnThree) {
    Game g(0);
    EXPECT_EQ(g.blocks.PieceColumn(), 2); // Trunc(9 / 2 - 2)
    EXPECT_EQ(g.blocks.PieceLine(), -4);  // lowest cell (row 3) on line -1
    g.blocks.MoveDown();
    EXPECT_EQ(g.blocks.Cell(3, 0), TFallingBlocks::ShapeColour(0));
    EXPECT_EQ(g.blocks.Cell(2, 0), 0u);
}

TEST(FallingBlocks, SquareAndPlusDoNotTurnAndBlockedTurnsKeepThePiece) {
    for (int shape : {1, 7}) {
        Game g(shape);
        const auto before = g.blocks.PieceGrid();
        g.blocks.Rotate();
        EXPECT_EQ(g.blocks.PieceGrid(), before) << shape;
    }
    // A bar standing against the left wall cannot lie down there.
    Game g(0);
    for (int i = 0; i < 10; ++i)
        g.blocks.MoveDown();
    for (int i = 0; i < 5; ++i)
        g.blocks.MoveLeft();
    EXPECT_EQ(g.blocks.PieceColumn(), -1); // its cells are in grid column 1
    const auto before = g.blocks.PieceGrid();
    g.blocks.Rotate();
    EXPECT_EQ(g.blocks.PieceGrid(), before);
    // In the open it turns counter-clockwise: new (c, r) = old (3 - r, c).
    for (int i = 0; i < 4; ++i)
        g.blocks.MoveRight();
    g.blocks.Rotate();
    const auto turned = g.blocks.PieceGrid();
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            EXPECT_EQ(turned[size_t(c)][size_t(r)], before[size_t(3 - r)][size_t(c)]);
}

TEST(FallingBlocks, TwoLinesAtOnceCallOnLineOnceBeforeOnPieceDown) {
    Game g(0); // a vertical bar in board column 3
    g.FillLineExcept(19, 3, 3);
    g.FillLineExcept(18, 3, 3);
    g.blocks.SetCell(0, 17, 0x654321); // stays, moved down by two
    g.blocks.Drop();
    EXPECT_EQ(g.events, (std::vector<std::string>{"line2", "down0"}));
    EXPECT_EQ(g.blocks.Cell(0, 19), 0x654321u);
    EXPECT_EQ(g.blocks.Cell(3, 19), TFallingBlocks::ShapeColour(0)); // the bar's top half
    EXPECT_EQ(g.blocks.Cell(4, 19), 0u);
    EXPECT_EQ(g.blocks.NumberOfPieces(), 1);
}

TEST(FallingBlocks, LandingWithoutLineCallsOnlyOnPieceDownAndATopCellLoses) {
    Game g(1);
    g.blocks.Drop();
    EXPECT_EQ(g.events, (std::vector<std::string>{"down1"}));
    Game full(0);
    for (int line = 4; line < 20; ++line)
        full.blocks.SetCell(3, line, 0x111111);
    full.blocks.Drop(); // lands on lines 0 to 3
    EXPECT_EQ(full.events, (std::vector<std::string>{"lose"}));
    EXPECT_FALSE(full.blocks.Running());
    full.blocks.MoveLeft(); // nothing moves after the loss
    EXPECT_EQ(full.blocks.PieceColumn(), 2);
}

TEST(FallingBlocks, OutOfRangeSettingsAreRefusedWithAMessage) {
    dialogs::ScriptedResponder answers;
    dialogs::ScopedResponder scope(&answers);
    TFallingBlocks blocks;
    blocks.SetColumns(4);
    blocks.SetColumns(21);
    blocks.SetLines(31);
    blocks.SetBlockSize(0);
    EXPECT_EQ(blocks.Columns(), 9);
    EXPECT_EQ(blocks.Lines(), 20);
    EXPECT_EQ(blocks.BlockSize(), 10);
    EXPECT_EQ(answers.texts(), QStringList(4, QStringLiteral("Valeur invalide pour ce paramètre !")));
    QImage cell(12, 12, QImage::Format_RGB32);
    blocks.SetBlockPicture(cell);
    EXPECT_EQ(blocks.BlockSize(), 12);
    TFallingBlocks designer(nullptr, {false, 200});
    designer.SetBlockPicture(cell); // no pictures in that build
    EXPECT_EQ(designer.BlockSize(), 10);
}

TEST(FallingBlocks, DesignerBuildShowsFullLinesWhiteBeforeRemovingThem) {
    Game g(0, {false, 200});
    g.FillLineExcept(19, 3, 3);
    g.blocks.Drop();
    EXPECT_TRUE(g.blocks.Flashing());
    EXPECT_TRUE(g.events.empty());
    QImage shot = g.blocks.grab().toImage();
    EXPECT_EQ(QColor(shot.pixel(5 * 10 + 5, 19 * 10 + 5)), QColor(Qt::white));
    g.blocks.MoveLeft(); // no move while the lines flash
    QTRY_VERIFY_WITH_TIMEOUT(!g.blocks.Flashing(), 2000);
    EXPECT_EQ(g.events, (std::vector<std::string>{"line1", "down0"}));
    EXPECT_EQ(g.blocks.Cell(5, 19), 0u);
}

TEST(FallingBlocks, PreviewShowsTheNextPieceCentred) {
    QLabel image;
    image.resize(41, 41);
    Game g(1);
    g.blocks.SetPreviewControl(&image);
    g.blocks.Drop(); // redraws the preview with the next square
    const QImage picture = image.pixmap().toImage();
    const int cell = int(41 / 4.5); // 9
    const int left = (41 - 2 * cell) / 2;
    EXPECT_EQ(QColor(picture.pixel(left + 1, left + 1)), QColor(0xFF, 0, 0)); // $0000FF
    EXPECT_EQ(QColor(picture.pixel(0, 0)), QColor(0x80, 0x80, 0x80));
}

} // namespace

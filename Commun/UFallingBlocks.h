// TFallingBlocks: a small falling-blocks game control. Pieces of up to seven cells appear above a
// board of columns and lines, fall one line per timer tick, can be moved, rotated and dropped,
// and full lines disappear. The control has no keys and no score: its owner maps the keys and
// counts from the events. Two builds share this unit: the file dialog's, with block and
// background pictures, and the report designer's (Pictures off, FlashMs 200), which has no
// pictures and paints full lines white for a moment before it removes them.
#pragma once

#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <random>
#include <vector>


class QTimer;

enum TBlockType { btNormal, btRond, btRelief, btImage };

struct TFallingBlocksOptions {
    bool Pictures = true; // block and background pictures
    int FlashMs = 0;      // full lines painted white this long before they go (0: at once)
};

class TFallingBlocks : public QWidget {
    Q_OBJECT
public:
    using TGrid = std::array<std::array<quint32, 4>, 4>; // [column][row], Windows colours

    explicit TFallingBlocks(QWidget* parent = nullptr, TFallingBlocksOptions options = {});
    ~TFallingBlocks() override;

    quint32 BackGroundColor() const { return m_background; }
    void SetBackGroundColor(quint32 colour);
    int NumberOfForms() const { return m_forms; }
    void SetNumberOfForms(int n); // 1 to 16
    int Lines() const { return m_lines; }
    void SetLines(int n); // 5 to 30
    int Columns() const { return m_columns; }
    void SetColumns(int n); // 5 to 20
    int BlockSize() const { return m_blockSize; }
    void SetBlockSize(int n); // 1 to 30
    TBlockType BlockType() const { return m_blockType; }
    void SetBlockType(TBlockType type);
    bool TimerEnabled() const { return m_timerEnabled; }
    void SetTimerEnabled(bool on);
    int TimerInterval() const { return m_timerInterval; }
    void SetTimerInterval(int ms);
    QLabel* PreviewControl() const { return m_preview; }
    void SetPreviewControl(QLabel* image);
    void SetBlockPicture(const QImage& picture);
    void SetBackGroundPicture(const QImage& picture);
    int ScreenType() const { return m_screenType; }
    void SetScreenType(int type); // above 5 counts as 5
    int NumberOfPieces() const { return m_pieces; }

    std::function<void(TFallingBlocks*, int numPiece)> OnPieceDown;
    std::function<void(TFallingBlocks*, int nbLines)> OnLine;
    std::function<void(TFallingBlocks*)> OnLose;

    void Start();
    void MoveDown();
    void Drop();
    void MoveLeft();
    void MoveRight();
    void Rotate();

    bool Running() const { return m_running; }
    // The board cell (0 empty); the falling piece is in it while shown.
    quint32 Cell(int column, int line) const;
    void SetCell(int column, int line, quint32 colour);
    int PieceShape() const { return m_shape; }
    int PieceColumn() const { return m_col; }
    int PieceLine() const { return m_line; }
    const TGrid& PieceGrid() const { return m_grid; }
    int NextShape() const { return m_nextShape; }
    // The shape drawn next (the random draw otherwise), for the owner's tests.
    void SetNextShape(int shape);
    QTimer* FallTimer() const { return m_timer; }
    bool Flashing() const { return m_flashing; }

    static TGrid ShapeGrid(int shape);
    static quint32 ShapeColour(int shape);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Prepare();
    void NewPiece();
    void ApplyScreenType();
    bool Fits(const TGrid& grid, int column, int line) const;
    void Place(bool show);
    void Land();
    void FinishLanding(int removed);
    std::vector<int> FullLines() const;
    void RemoveLine(int line);
    void DrawCell(QPainter& painter, int x, int y, quint32 colour, int size) const;
    void DrawPreview();
    int RandomShape();
    void InvalidValue();
    void UpdateSize();
    void RunWithTimerOff(const std::function<void()>& call);

    TFallingBlocksOptions m_options;
    quint32 m_background = 0;
    int m_forms = 7;
    int m_lines = 20;
    int m_columns = 9;
    int m_blockSize = 10;
    TBlockType m_blockType = btNormal;
    bool m_timerEnabled = true;
    int m_timerInterval = 500;
    QPointer<QLabel> m_preview;
    QImage m_blockPicture, m_backPicture;
    int m_screenType = 0;
    int m_pieces = 0;

    std::vector<quint32> m_board; // column + line * columns
    TGrid m_grid{};
    int m_shape = 0, m_col = 0, m_line = 0;
    int m_nextShape = 0;
    int m_forcedNext = -1;
    int m_previewCell = 0;
    bool m_running = false;
    bool m_flashing = false;
    std::vector<int> m_flashLines;
    QTimer* m_timer;
    std::mt19937 m_random;
};

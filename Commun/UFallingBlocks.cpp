/*
 * Runs a falling-blocks game inside a widget: a timer, or the move methods, shift a piece over a
 * board of coloured cells. The falling piece is stored in the board itself, so each move takes it
 * out with Place(false), tests the new position with Fits and writes it back with Place(true). A
 * piece that can go no lower passes through Land, which removes full lines, and FinishLanding,
 * which calls the handlers and then ends the game or brings the next piece. Moves are ignored
 * while the game is not running or full lines are flashing.
 */
#include "UFallingBlocks.h"

#include "Dialogs.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QTimer>

#include <chrono>

namespace {

// One piece inside a 4 x 4 box. The colour has red in its low byte and must not be 0, because a
// cell of 0 means empty on grid and board.
struct TShape {
    std::vector<std::pair<int, int>> cells; // (column, row)
    quint32 colour;
};

// The order matters: SetNumberOfForms limits the game to the first entries, and Rotate knows
// entries 1 and 7 by their index.
const std::array<TShape, 16>& Shapes() {
    static const std::array<TShape, 16> shapes = {{
        {{{1, 0}, {1, 1}, {1, 2}, {1, 3}}, 0x8080FF},
        {{{1, 1}, {1, 2}, {2, 1}, {2, 2}}, 0x0000FF},
        {{{1, 0}, {1, 1}, {1, 2}, {2, 2}}, 0x808000},
        {{{2, 0}, {2, 1}, {2, 2}, {1, 2}}, 0xFF80FF},
        {{{1, 0}, {1, 1}, {2, 1}, {2, 2}}, 0xFF0000},
        {{{1, 1}, {1, 2}, {2, 0}, {2, 1}}, 0x0080FF},
        {{{1, 0}, {1, 1}, {1, 2}, {2, 1}}, 0x400040},
        {{{0, 1}, {1, 0}, {1, 1}, {1, 2}, {2, 1}}, 0x804000},
        {{{0, 1}, {2, 1}}, 0xFF8080},
        {{{1, 0}, {1, 1}, {2, 2}, {2, 3}}, 0x800080},
        {{{1, 2}, {1, 3}, {2, 0}, {2, 1}}, 0xFF8080},
        {{{1, 0}, {1, 1}, {1, 2}, {2, 0}, {2, 1}, {2, 2}}, 0x8000FF},
        {{{0, 0}, {0, 1}, {0, 2}, {1, 0}, {2, 0}}, 0xFF0080},
        {{{0, 0}, {0, 1}, {0, 2}, {1, 1}, {2, 0}, {2, 1}, {2, 2}}, 0x008000},
        {{{1, 0}, {1, 1}, {1, 2}, {1, 3}, {2, 1}}, 0xC0C000},
        {{{1, 1}, {2, 0}, {2, 1}, {2, 2}, {2, 3}}, 0xC0C0C0},
    }};
    return shapes;
}

// Reads the colour as blue, green, red from the high byte down: 0x8080FF is red 255, green 128,
// blue 128, a light red.
QColor FromWindows(quint32 c) {
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

} // namespace

// Gives the piece as a grid indexed by column, then row, with 0 in the empty cells. An index
// outside 0 to 15 is clamped, not refused.
TFallingBlocks::TGrid TFallingBlocks::ShapeGrid(int shape) {
    TGrid grid{};
    const TShape& s = Shapes()[size_t(qBound(0, shape, 15))];
    for (const auto& [c, r] : s.cells)
        grid[size_t(c)][size_t(r)] = s.colour;
    return grid;
}

quint32 TFallingBlocks::ShapeColour(int shape) {
    return Shapes()[size_t(qBound(0, shape, 15))].colour;
}

// The seed comes from the clock, so the pieces differ from run to run. Prepare already gives a
// board to paint, but the timer is not started before Start.
TFallingBlocks::TFallingBlocks(QWidget* parent, TFallingBlocksOptions options)
    : QWidget(parent), m_options(options),
      m_random(unsigned(std::chrono::steady_clock::now().time_since_epoch().count())) {
    resize(90, 200);
    m_timer = new QTimer(this);
    m_timer->setInterval(500);
    connect(m_timer, &QTimer::timeout, this, [this] { MoveDown(); });
    Prepare();
}

TFallingBlocks::~TFallingBlocks() {
    m_timer->stop();
}

void TFallingBlocks::InvalidValue() {
    dialogs::MessageDlg(QStringLiteral("Valeur invalide pour ce paramètre !"), dialogs::mtWarning,
                        dialogs::MsgDlgButtons{dialogs::mbOK});
}

void TFallingBlocks::UpdateSize() {
    resize(m_blockSize * m_columns, m_blockSize * m_lines);
}

void TFallingBlocks::SetBackGroundColor(quint32 colour) {
    m_background = colour;
    update();
}

// Clamps silently, unlike the size setters, which warn and keep the old value. The next piece
// already drawn stays; the limit applies from the following draw.
void TFallingBlocks::SetNumberOfForms(int n) {
    m_forms = qBound(1, n, 16);
}

// Changing the height rebuilds the board through Prepare: landed blocks and the piece count are
// lost, while a running game goes on with a new piece.
void TFallingBlocks::SetLines(int n) {
    if (n < 5 || n > 30) {
        InvalidValue();
        return;
    }
    m_lines = n;
    UpdateSize();
    Prepare();
}

void TFallingBlocks::SetColumns(int n) {
    if (n < 5 || n > 20) {
        InvalidValue();
        return;
    }
    m_columns = n;
    UpdateSize();
    // A cell's index depends on the number of columns, so the old contents cannot be kept and the
    // board is allocated again.
    Prepare();
}

// Affects drawing only; the board keeps its cells.
void TFallingBlocks::SetBlockSize(int n) {
    if (n < 1 || n > 30) {
        InvalidValue();
        return;
    }
    m_blockSize = n;
    UpdateSize();
}

void TFallingBlocks::SetBlockType(TBlockType type) {
    m_blockType = type;
    update();
}

// Outside a game only the wish is stored, and Start acts on it. With the timer off, the piece
// still obeys the move methods.
void TFallingBlocks::SetTimerEnabled(bool on) {
    m_timerEnabled = on;
    if (m_running) {
        if (on)
            m_timer->start(m_timerInterval);
        else
            m_timer->stop();
    }
}

void TFallingBlocks::SetTimerInterval(int ms) {
    m_timerInterval = ms;
    if (m_running)
        m_timer->setInterval(ms);
}

void TFallingBlocks::SetPreviewControl(QLabel* image) {
    m_preview = image;
    // Dividing by 4.5 leaves half a cell of margin around a piece of four: a label of 90 x 90
    // gives cells of 20 pixels.
    if (image)
        m_previewCell = int(qMin(image->height(), image->width()) / 4.5);
    DrawPreview();
}

void TFallingBlocks::SetBlockPicture(const QImage& picture) {
    if (!m_options.Pictures)
        return;
    m_blockPicture = picture;
    // A picture 1 to 30 pixels wide also sets the cell size, so it is drawn unscaled if it is
    // square. A wider one is kept, and DrawCell scales it to the current cell.
    if (picture.width() >= 1 && picture.width() <= 30) {
        m_blockSize = picture.width();
        UpdateSize();
    }
    update();
}

void TFallingBlocks::SetBackGroundPicture(const QImage& picture) {
    if (!m_options.Pictures)
        return;
    m_backPicture = picture;
    update();
}

// The board is cleared and refilled at once, so blocks landed in a running game are lost.
void TFallingBlocks::SetScreenType(int type) {
    m_screenType = qBound(0, type, 5);
    ApplyScreenType();
    if (m_running)
        update();
}

quint32 TFallingBlocks::Cell(int column, int line) const {
    if (column < 0 || column >= m_columns || line < 0 || line >= m_lines)
        return 0;
    return m_board[size_t(column + line * m_columns)];
}

void TFallingBlocks::SetCell(int column, int line, quint32 colour) {
    if (column < 0 || column >= m_columns || line < 0 || line >= m_lines)
        return;
    m_board[size_t(column + line * m_columns)] = colour;
}

// The piece now falling is not touched. The choice is not used up by one piece: RandomShape
// returns it for as long as m_forcedNext is 0 or more.
void TFallingBlocks::SetNextShape(int shape) {
    m_forcedNext = qBound(0, shape, 15);
    m_nextShape = m_forcedNext;
}

int TFallingBlocks::RandomShape() {
    if (m_forcedNext >= 0)
        return m_forcedNext;
    return std::uniform_int_distribution<int>(0, m_forms - 1)(m_random);
}

void TFallingBlocks::Start() {
    m_timer->setInterval(m_timerInterval);
    // Set before Prepare, because NewPiece draws the preview only for a running game.
    m_running = true;
    Prepare();
    if (m_timerEnabled)
        m_timer->start();
    else
        m_timer->stop();
    update();
}

void TFallingBlocks::Prepare() {
    m_pieces = 0;
    m_flashing = false;
    m_flashLines.clear();
    m_board.assign(size_t(m_columns * m_lines), 0);
    // NewPiece takes its piece from m_nextShape and then draws a new one, so the first must be
    // chosen here. The order with ApplyScreenType does no harm to the piece, which starts wholly
    // above the board.
    m_nextShape = RandomShape();
    NewPiece();
    ApplyScreenType();
}

// Empties the board, then fills lines near the bottom according to the screen type.
void TFallingBlocks::ApplyScreenType() {
    std::fill(m_board.begin(), m_board.end(), 0);
    auto randomColour = [this] {
        return ShapeColour(std::uniform_int_distribution<int>(0, 15)(m_random));
    };
    // True for one of three equally likely values, so about a third of the cells are filled.
    auto chance = [this] { return std::uniform_int_distribution<int>(0, 2)(m_random) == 1; };
    auto fill = [&](int firstFromBottom, int count, bool checker) {
        for (int k = 0; k < count; ++k) {
            // Counts upwards from the bottom: with 20 lines, type 2 fills 18, 17 and 16 and leaves
            // 19 empty. On a board of 5 lines the sixth line of type 5 is -1, which SetCell drops.
            const int line = m_lines - 1 - firstFromBottom - k;
            for (int c = 0; c < m_columns; ++c) {
                if (checker ? ((line + c) % 2 == 1) : chance())
                    SetCell(c, line, randomColour());
            }
        }
    };
    switch (m_screenType) {
    case 1:
        fill(0, 3, false);
        break;
    case 2:
        fill(1, 3, false);
        break;
    case 3:
        fill(0, 5, false);
        break;
    case 4:
        fill(0, 4, true);
        break;
    case 5:
        fill(0, 6, true);
        break;
    default:
        break;
    }
}

void TFallingBlocks::NewPiece() {
    // Centres the 4-wide box: 10 columns give 3, 11 also give 3, and 5 give 0.
    m_col = int(m_columns / 2.0 - 2); // truncation towards zero
    m_line = 0;
    m_shape = m_nextShape;
    m_grid = ShapeGrid(m_shape);
    m_nextShape = RandomShape();
    int lowest = 0;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            if (m_grid[size_t(c)][size_t(r)])
                lowest = qMax(lowest, r);
    // Puts the lowest filled row on line -1, just above the board. The upright bar has its lowest
    // cell in row 3 and starts at -4, so the first step down shows one cell.
    m_line = -1 - lowest;
    if (m_running)
        DrawPreview();
}

// The piece must have been taken off the board first, or it would collide with its own cells.
// Sides and bottom are closed, but lines above the top are open, since pieces start there.
bool TFallingBlocks::Fits(const TGrid& grid, int column, int line) const {
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            if (!grid[size_t(c)][size_t(r)])
                continue;
            const int x = column + c, y = line + r;
            if (x < 0 || x >= m_columns || y > m_lines - 1)
                return false;
            if (y >= 0 && Cell(x, y) != 0)
                return false;
        }
    }
    return true;
}

// Writes the piece's colours or clears exactly the same cells. Position and grid must not change
// between the writing and the clearing, or stray cells stay behind.
void TFallingBlocks::Place(bool show) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            if (m_grid[size_t(c)][size_t(r)])
                SetCell(m_col + c, m_line + r, show ? m_grid[size_t(c)][size_t(r)] : 0);
}

void TFallingBlocks::MoveLeft() {
    if (!m_running || m_flashing)
        return;
    Place(false);
    if (Fits(m_grid, m_col - 1, m_line))
        --m_col;
    // Put back whether or not the step was possible; m_col has changed only if it was.
    Place(true);
    update();
}

void TFallingBlocks::MoveRight() {
    if (!m_running || m_flashing)
        return;
    Place(false);
    if (Fits(m_grid, m_col + 1, m_line))
        ++m_col;
    Place(true);
    update();
}

void TFallingBlocks::Rotate() {
    // The square and the cross look the same after a turn. The cross is not centred in its 4 x 4
    // box, so turning it would shift it one line down.
    if (!m_running || m_flashing || m_shape == 1 || m_shape == 7)
        return;
    Place(false);
    TGrid turned{};
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            turned[size_t(c)][size_t(r)] = m_grid[size_t(3 - r)][size_t(c)];
    // There is no sideways correction: a turn that hits a wall or a block is dropped and the piece
    // stays as it was.
    if (Fits(turned, m_col, m_line))
        m_grid = turned;
    Place(true);
    update();
}

void TFallingBlocks::MoveDown() {
    if (!m_running || m_flashing)
        return;
    Place(false);
    if (Fits(m_grid, m_col, m_line + 1)) {
        ++m_line;
        Place(true);
        update();
        return;
    }
    // The piece is off the board at this point; Land writes it back first.
    Land();
}

void TFallingBlocks::Drop() {
    if (!m_running || m_flashing)
        return;
    Place(false);
    // Ends at the latest on the bottom line, where Fits refuses the next step.
    while (Fits(m_grid, m_col, m_line + 1))
        ++m_line;
    Land();
}

// Looks only at lines around the landed piece and returns them from top to bottom, the order in
// which Land has to remove them.
std::vector<int> TFallingBlocks::FullLines() const {
    std::vector<int> full;
    for (int line = m_line; line <= m_line + 4; ++line) {
        if (line < 0 || line >= m_lines)
            continue;
        bool complete = true;
        for (int c = 0; c < m_columns && complete; ++c)
            complete = Cell(c, line) != 0;
        if (complete)
            full.push_back(line);
    }
    return full;
}

void TFallingBlocks::RemoveLine(int line) {
    for (int y = line; y > 0; --y)
        for (int c = 0; c < m_columns; ++c)
            SetCell(c, y, Cell(c, y - 1));
    for (int c = 0; c < m_columns; ++c)
        SetCell(c, 0, 0);
}

void TFallingBlocks::Land() {
    Place(true);
    ++m_pieces;
    const std::vector<int> full = FullLines();
    if (!full.empty() && m_options.FlashMs > 0) {
        // The designer's build shows the full lines white, waits, then removes them.
        m_flashing = true;
        m_flashLines = full;
        m_timer->stop();
        // Paints at once instead of waiting for the event loop, so the white lines are on screen
        // as the delay begins.
        repaint();
        // With this as the context object, Qt drops the call if the widget is destroyed during the
        // delay. The rest of the landing happens in here, so Land returns before the handlers have
        // run.
        QTimer::singleShot(m_options.FlashMs, this, [this] {
            const std::vector<int> lines = m_flashLines;
            m_flashLines.clear();
            // Must be off before FinishLanding brings the next piece, as the move methods refuse
            // to act while it is on.
            m_flashing = false;
            for (int line : lines)
                RemoveLine(line);
            update();
            if (m_running && m_timerEnabled)
                m_timer->start(m_timerInterval);
            FinishLanding(int(lines.size()));
        });
        return;
    }
    // With 17 and 18 full, removing 17 moves only the lines above it, so 18 is still right. The
    // other way round, 17 would have slid to 18 and the wrong line would go.
    for (int line : full)
        RemoveLine(line); // top to bottom: the lines below a removed one stay where they are
    if (!full.empty())
        update();
    FinishLanding(int(full.size()));
}

// Keeps the piece from falling while a handler runs its own event loop, as a message box does.
// m_running and m_timerEnabled are read after the call, so a change made by the handler counts.
void TFallingBlocks::RunWithTimerOff(const std::function<void()>& call) {
    m_timer->stop();
    call();
    if (m_running && m_timerEnabled)
        m_timer->start(m_timerInterval);
}

// Runs after full lines are gone, so a landing that clears enough of them can still save the game.
// OnLine comes first, then the test for a loss, and OnPieceDown is called only if the game goes
// on.
void TFallingBlocks::FinishLanding(int removed) {
    if (removed > 0 && OnLine)
        RunWithTimerOff([&] { OnLine(this, removed); });
    bool lost = false;
    for (int c = 0; c < m_columns && !lost; ++c)
        lost = Cell(c, 0) != 0;
    if (lost) {
        m_running = false;
        update();
        if (OnLose)
            OnLose(this);
        return;
    }
    // Copied before the handler runs, because starting a new game from there would change m_shape.
    const int landed = m_shape;
    if (OnPieceDown)
        RunWithTimerOff([&] { OnPieceDown(this, landed); });
    NewPiece();
    update();
}

void TFallingBlocks::DrawCell(QPainter& p, int x, int y, quint32 colour, int size) const {
    if (x < 0 || y < 0)
        return;
    const QRect r(x, y, size, size);
    if (!colour) {
        // Takes the same rectangle from the picture as it fills on the widget, so the cells
        // together show the picture unscaled from its top left corner.
        if (m_options.Pictures && !m_backPicture.isNull())
            p.drawImage(r, m_backPicture, r);
        else
            p.fillRect(r, FromWindows(m_background));
        return;
    }
    const QColor c = FromWindows(colour);
    switch (m_blockType) {
    case btNormal:
        p.setPen(Qt::black);
        p.setBrush(c);
        // A one-pixel pen draws one pixel beyond the rectangle's width and height, hence the -1;
        // without it the outline would run into the next cell.
        p.drawRect(r.adjusted(0, 0, -1, -1));
        break;
    case btRond:
        // The circle leaves the cell's corners free, so they get the background colour first.
        p.fillRect(r, FromWindows(m_background));
        p.setPen(Qt::black);
        p.setBrush(c);
        p.drawEllipse(r.adjusted(0, 0, -1, -1));
        break;
    case btRelief:
        // White along the top and left and grey along the bottom and right make the block look
        // raised.
        p.fillRect(r, c);
        p.setPen(Qt::white);
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.setPen(QColor(0x80, 0x80, 0x80));
        p.drawLine(r.topRight(), r.bottomRight());
        p.drawLine(r.bottomLeft(), r.bottomRight());
        break;
    case btImage:
        if (m_options.Pictures && !m_blockPicture.isNull()) {
            // Works on a converted copy, so the stored picture stays whole. Pure white pixels
            // become transparent, whatever their alpha; the cell's colour plays no part in this
            // block type.
            QImage picture = m_blockPicture.convertToFormat(QImage::Format_ARGB32);
            for (int yy = 0; yy < picture.height(); ++yy) {
                auto* line = reinterpret_cast<QRgb*>(picture.scanLine(yy));
                for (int xx = 0; xx < picture.width(); ++xx)
                    if ((line[xx] & 0xFFFFFF) == 0xFFFFFF)
                        line[xx] = 0;
            }
            p.drawImage(r, picture);
        }
        break;
    }
}

void TFallingBlocks::paintEvent(QPaintEvent*) {
    QPainter p(this);
    for (int line = 0; line < m_lines; ++line) {
        // Flashing lines are only drawn white; the board keeps their colours until they are
        // removed.
        const bool white =
            std::find(m_flashLines.begin(), m_flashLines.end(), line) != m_flashLines.end();
        for (int c = 0; c < m_columns; ++c)
            DrawCell(p, c * m_blockSize, line * m_blockSize, white ? 0xFFFFFF : Cell(c, line),
                     m_blockSize);
    }
}

void TFallingBlocks::DrawPreview() {
    if (!m_preview)
        return;
    QPixmap picture(m_preview->size());
    picture.fill(FromWindows(m_background));
    QPainter p(&picture);
    p.setPen(QColor(0x80, 0x80, 0x80));
    p.setBrush(Qt::NoBrush);
    p.drawRect(picture.rect().adjusted(0, 0, -1, -1));
    if (m_running && m_previewCell > 0) {
        const TGrid grid = ShapeGrid(m_nextShape);
        // Finds the smallest box around the filled cells, so that the piece itself is centred and
        // not its 4 x 4 grid. In a 90 x 90 label with cells of 20, the upright bar is 1 x 4 cells
        // and starts at 35, 5.
        int minC = 4, maxC = -1, minR = 4, maxR = -1;
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r)
                if (grid[size_t(c)][size_t(r)]) {
                    minC = qMin(minC, c), maxC = qMax(maxC, c);
                    minR = qMin(minR, r), maxR = qMax(maxR, r);
                }
        const int left = int((picture.width() - (maxC - minC + 1) * m_previewCell) / 2.0);
        const int top = int((picture.height() - (maxR - minR + 1) * m_previewCell) / 2.0);
        for (int c = minC; c <= maxC; ++c)
            for (int r = minR; r <= maxR; ++r)
                if (grid[size_t(c)][size_t(r)])
                    DrawCell(p, left + (c - minC) * m_previewCell, top + (r - minR) * m_previewCell,
                             grid[size_t(c)][size_t(r)], m_previewCell);
    }
    // The painter must let go of the pixmap before the label takes it.
    p.end();
    m_preview->setPixmap(picture);
}

// One-row tables of plain cells drawn cell by cell: the first row of a shape is laid out whole
// and its cells checked against their own small documents; the rows after it only lay out their
// cells' paragraphs.
#include "RichText.h"
#include "RtfModel_p.h"

#include <QAbstractTextDocumentLayout>
#include <QDataStream>
#include <QGlyphRun>
#include <QHash>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>
#include <climits>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// Qt's screen resolution, the one it scales line heights from (exported by Qt GUI).
Q_GUI_EXPORT int qt_defaultDpiY();

namespace richtext {
namespace {

bool PlainChar(const QTextCharFormat& c) {
    return !c.isImageFormat() && c.underlineStyle() == QTextCharFormat::NoUnderline &&
           !c.fontUnderline() && !c.fontOverline() && !c.fontStrikeOut() &&
           c.background().style() == Qt::NoBrush && !c.isAnchor();
}

bool PlainBlock(const QTextBlockFormat& f) {
    return f.background().style() == Qt::NoBrush &&
           f.marker() == QTextBlockFormat::MarkerType::NoMarker &&
           !f.hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth);
}

// The cells of a row read from RTF; null when the text is something else.
const RtfRow* PlainRow(const RtfContent& content) {
    const RtfRow* found = nullptr;
    for (const RtfBlock& block : content.blocks) {
        if (block.table) {
            if (found || block.table->rows.size() != 1)
                return nullptr;
            found = &block.table->rows.first();
            continue;
        }
        if (block.paragraph.list != 0 || !PlainBlock(block.paragraph.format))
            return nullptr;
        for (const RtfRun& run : block.paragraph.runs)
            if (run.kind != RtfRun::Text || !run.text.isEmpty())
                return nullptr;
    }
    if (!found || found->cells.isEmpty() || found->contents.size() != found->cells.size())
        return nullptr;
    for (const RtfCellDef& d : found->cells)
        if (d.shading.isValid())
            return nullptr;
    for (const RtfCell& cell : found->contents) {
        if (cell.paragraphs.isEmpty())
            return nullptr;
        for (const RtfParagraph& p : cell.paragraphs) {
            if (p.list != 0 || !PlainBlock(p.format))
                return nullptr;
            for (const RtfRun& run : p.runs)
                if (run.kind != RtfRun::Text || run.text.isEmpty() || !PlainChar(run.format) ||
                    run.text.contains(QChar::ObjectReplacementCharacter))
                    return nullptr;
        }
    }
    return found;
}

// What lays a row out besides its cells' characters.
QByteArray ShapeKey(const RtfContent& content, const RtfRow& row, int width) {
    QByteArray key;
    QDataStream out(&key, QIODevice::WriteOnly);
    out << width << row.gap << row.left << qint32(content.blocks.size());
    for (const RtfBlock& block : content.blocks) {
        out << bool(block.table);
        if (!block.table)
            out << block.paragraph.format << qint32(block.paragraph.runs.size());
    }
    for (const RtfCellDef& d : row.cells) {
        out << d.right;
        for (int i = 0; i < 4; ++i)
            out << d.border[i] << d.borderColour[i];
    }
    for (const RtfCell& cell : row.contents) {
        out << qint32(cell.paragraphs.size());
        for (const RtfParagraph& p : cell.paragraphs) {
            out << p.format << qint32(p.runs.size());
            for (const RtfRun& run : p.runs)
                out << run.format;
        }
    }
    return key;
}

// Whether two rows give the same ShapeKey, told without writing it: the rows of a list are
// read from one template and share their formats, which compare at once.
bool SameShapeInputs(const RtfContent& a, const RtfRow& ra, const RtfContent& b, const RtfRow& rb) {
    if (ra.gap != rb.gap || ra.left != rb.left || a.blocks.size() != b.blocks.size() ||
        ra.cells.size() != rb.cells.size() || ra.contents.size() != rb.contents.size())
        return false;
    for (qsizetype i = 0; i < a.blocks.size(); ++i) {
        const RtfBlock &x = a.blocks[i], &y = b.blocks[i];
        if (bool(x.table) != bool(y.table))
            return false;
        if (!x.table && (x.paragraph.format != y.paragraph.format ||
                         x.paragraph.runs.size() != y.paragraph.runs.size()))
            return false;
    }
    for (qsizetype i = 0; i < ra.cells.size(); ++i) {
        const RtfCellDef &x = ra.cells[i], &y = rb.cells[i];
        if (x.right != y.right || x.border != y.border || x.borderColour != y.borderColour)
            return false;
    }
    for (qsizetype i = 0; i < ra.contents.size(); ++i) {
        const RtfCell &x = ra.contents[i], &y = rb.contents[i];
        if (x.paragraphs.size() != y.paragraphs.size())
            return false;
        for (qsizetype p = 0; p < x.paragraphs.size(); ++p) {
            const RtfParagraph &px = x.paragraphs[p], &py = y.paragraphs[p];
            if (px.format != py.format || px.runs.size() != py.runs.size())
                return false;
            for (qsizetype r = 0; r < px.runs.size(); ++r)
                if (px.runs[r].format != py.runs[r].format)
                    return false;
        }
    }
    return true;
}

// A line's place: the same in two rows of a shape whatever their words.
struct Line {
    double x, y, width, height, natural;
    bool operator==(const Line& o) const {
        return x == o.x && y == o.y && width == o.width && height == o.height;
    }
};

bool SameWords(const std::vector<Line>& a, const std::vector<Line>& b) {
    if (a != b)
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].natural != b[i].natural)
            return false;
    return true;
}

std::vector<Line> Lines(const QTextLayout& layout) {
    std::vector<Line> lines;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine l = layout.lineAt(i);
        lines.push_back({l.x(), l.y(), l.width(), l.height(), l.naturalTextWidth()});
    }
    return lines;
}

// A cell's paragraphs alone in a document as wide as the cell's lines.
} // namespace

struct TPlainRows::TCell {
    QTextDocument doc;
    std::unique_ptr<QTextLayout> bare;       // a cell laid out without its document
    std::vector<const QTextLayout*> layouts; // of the last fill, in order
    RtfCell cell; // what it was filled with, at this width
    double width = 0;
    bool filled = false;

    // A document is filled again for each row: making one and its layout costs more than
    // laying out a cell's words.
    void Fill(const RtfCell& cell, double width) {
        if (!filled) {
            doc.setUndoRedoEnabled(false);
            UseTwipsLayout(doc);
            filled = true;
        }
        doc.setPageSize(QSizeF(0, 0)); // laid out once, below
        QTextCursor c(&doc);
        c.beginEditBlock();
        // the words go, the document and its layout stay: clearing makes them again
        c.select(QTextCursor::Document);
        c.removeSelectedText();
        for (int p = 0; p < cell.paragraphs.size(); ++p) {
            if (p > 0)
                c.insertBlock();
            c.setBlockFormat(cell.paragraphs[p].format);
            for (const RtfRun& run : cell.paragraphs[p].runs)
                c.insertText(run.text, run.format);
        }
        c.endEditBlock();
        // A block's layout drops its glyphs at the end of each layout and shapes its words
        // again when drawn; the same glyphs, kept, are drawn as they are.
        for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
            b.layout()->setCacheEnabled(true);
        doc.setPageSize(QSizeF(width, -1));
        doc.documentLayout()->documentSize();
        layouts.clear();
        for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
            layouts.push_back(b.layout());
    }

    // The cell's one run laid out as its document lays its block out, in the style that
    // document was checked in; false when a word is wider than its line.
    bool FillBare(const RtfCell& cell, const TStyle& style);
    // The same for a text in a layout of its own; lines receives how many it made.
    static bool LayBare(QTextLayout& layout, const QString& text, const TStyle& style, int& lines);

    // Each block's place and lines.
    struct Block {
        QPointF at;
        std::vector<Line> lines;
        bool operator==(const Block&) const = default;
    };
    std::vector<Block> Blocks() const {
        std::vector<Block> blocks;
        for (const QTextLayout* layout : layouts)
            blocks.push_back({layout->position(), Lines(*layout)});
        return blocks;
    }
};

// How the document of a one-run cell laid its block out, for the cells of the same formats at
// the same width: its layout's options, the font its layout resolved, the first line's place.
struct TPlainRows::TStyle {
    QTextBlockFormat block;
    QTextCharFormat chars;
    double width = 0;
    bool usable = false; // a bare layout gave the document's lines and glyphs
    QTextOption option;
    QFont font;
    QList<QTextLayout::FormatRange> formats; // the run's format as its document holds it
    QPointF at;
    double left = 0, lineWidth = 0;
    double scaling = 1; // of line heights, from the screen's resolution to the device's
    int height = 0, lines = 0; // of a text of one paragraph laid out by its own document
    bool noInk = false;        // its glyph runs there had no box
};

namespace {

// Qt's fixed-point lengths, 1/64 of a unit, cut towards zero as it makes them from reals.
double Fixed(double v) {
    return double(qint64(v * 64.0)) / 64.0;
}

// Whether one bare layout lays a cell out and draws it as its document would: one paragraph of
// one run of left-to-right characters without control characters, in a format without outline
// or raised text.
bool BareParagraph(const RtfParagraph& p) {
    if (p.runs.size() != 1)
        return false;
    if (p.format.indent() != 0 || p.format.layoutDirection() == Qt::RightToLeft)
        return false;
    const QTextCharFormat& f = p.runs.front().format;
    if (f.hasProperty(QTextFormat::TextOutline) ||
        f.verticalAlignment() != QTextCharFormat::AlignNormal)
        return false;
    for (const QChar ch : p.runs.front().text) {
        const char16_t u = ch.unicode();
        if (u < 0x20 || (u >= 0x7f && u < 0xa0) || u >= 0x0590)
            return false;
    }
    return true;
}

bool BareCell(const RtfCell& cell) {
    return cell.paragraphs.size() == 1 && BareParagraph(cell.paragraphs.front());
}

} // namespace

bool TPlainRows::TCell::FillBare(const RtfCell& from, const TStyle& style) {
    if (!bare)
        bare = std::make_unique<QTextLayout>();
    int lines = 0;
    if (!LayBare(*bare, from.paragraphs.front().runs.front().text, style, lines))
        return false;
    layouts.assign(1, bare.get());
    return true;
}

bool TPlainRows::TCell::LayBare(QTextLayout& bare, const QString& text, const TStyle& style,
                                int& lines) {
    bare.setText(text);
    bare.setFont(style.font);
    // drawn as the document draws its block: in the run's colour, the painter's pen restored
    QList<QTextLayout::FormatRange> formats = style.formats;
    formats.front().length = int(text.size());
    bare.setFormats(formats);
    bare.setTextOption(style.option);
    bare.setCacheEnabled(true);
    // the lines as the document's layout places them: the first one indented, each as high as
    // its block format makes it
    const QTextBlockFormat& b = style.block;
    const double indent = Fixed(b.textIndent());
    double y = 0;
    lines = 0;
    bool fits = true;
    bare.beginLayout();
    for (QTextLine line = bare.createLine(); line.isValid(); line = bare.createLine()) {
        line.setLeadingIncluded(true);
        const double width = lines == 0 ? style.lineWidth : style.lineWidth + indent;
        line.setLineWidth(width);
        // a word wider than the line: the document lays the line out again, broken anywhere
        fits = fits && Fixed(line.naturalTextWidth()) <= Fixed(width);
        const double raw = std::ceil(line.ascent() + line.descent() + line.leading());
        const double height = Fixed(b.lineHeight(raw, style.scaling));
        double adjustment = 0;
        if (b.lineHeightType() == QTextBlockFormat::FixedHeight)
            adjustment = Fixed(line.ascent() + qMax(line.leading(), 0.0)) -
                         double(qint64(height * 64.0) * 4 / 5) / 64.0;
        else if (b.lineHeightType() == QTextBlockFormat::MinimumHeight)
            adjustment = Fixed(line.height()) - height;
        line.setPosition(QPointF(lines == 0 ? style.left : style.left - indent, y - adjustment));
        y += height;
        ++lines;
    }
    bare.endLayout();
    bare.setPosition(style.at);
    return lines > 0 && fits;
}

namespace {
struct TBorderFill {
    QRectF rect;
    QBrush brush;
    bool antialiased;
};
} // namespace

struct TPlainRows::TShape {
    bool usable = false;
    int height = 0;        // twips, the whole text as its layout gives it
    TRichText decorations; // the row with empty cells of the same heights: borders only
    struct Cell {
        double width = 0;                 // of the cell's lines
        QPointF origin;                   // of the cell's flow in the text
        std::vector<TCell::Block> blocks; // of the first row
        double left = 0, right = 0;       // the cell's edges
    };
    std::vector<Cell> cells;
    QRectF row;        // the table in the text
    double border = 0; // the widest border, twips

    // The rectangles Qt's drawing of the borders fills, for a painter's hints and a page's height.
    using Fill = TBorderFill;
    struct Borders {
        QPainter::RenderHints hints;
        int height;
        bool usable;
        std::vector<Fill> fills;
    };
    mutable std::vector<Borders> borders;
    const Borders& BordersFor(QPainter::RenderHints hints, int pageHeight) const;
};

namespace {

// Takes down what Qt's table drawing does to draw a row's borders: rectangles filled without a
// pen, in the state they are filled in. Anything else leaves the recording unusable.
class TBorderEngine : public QPaintEngine {
public:
    TBorderEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    QRectF clip;
    bool usable = true;
    std::vector<TBorderFill>* fills = nullptr;

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }
    void updateState(const QPaintEngineState& state) override {
        const DirtyFlags f = state.state();
        if (f & DirtyBrush)
            m_brush = state.brush();
        if (f & DirtyPen)
            m_pen = state.pen();
        if (f & DirtyHints)
            m_antialiased = state.renderHints().testFlag(QPainter::Antialiasing);
        if ((f & DirtyTransform) && !state.transform().isIdentity())
            usable = false;
        if ((f & DirtyCompositionMode) &&
            state.compositionMode() != QPainter::CompositionMode_SourceOver)
            usable = false;
        if ((f & DirtyOpacity) && state.opacity() != 1.0)
            usable = false;
        // each rectangle is filled inside the page's clip alone, as the text's drawing sets it
        if (f & DirtyClipPath) {
            const QPainterPath& path = state.clipPath();
            m_inPage = path.elementCount() == 5 && path.boundingRect() == clip &&
                       (state.clipOperation() == Qt::IntersectClip ||
                        state.clipOperation() == Qt::ReplaceClip);
        }
        if (f & DirtyClipRegion) {
            const QRegion& region = state.clipRegion();
            m_inPage = region.rectCount() == 1 && QRectF(region.boundingRect()) == clip &&
                       (state.clipOperation() == Qt::IntersectClip ||
                        state.clipOperation() == Qt::ReplaceClip);
        }
        if ((f & DirtyClipEnabled) && !state.isClipEnabled())
            m_inPage = false;
    }
    void drawRects(const QRectF* rects, int count) override {
        if (m_pen.style() != Qt::NoPen || m_brush.style() != Qt::SolidPattern || !m_inPage)
            usable = false;
        for (int i = 0; i < count; ++i)
            fills->push_back({rects[i], m_brush, m_antialiased});
    }
    void drawRects(const QRect*, int) override { usable = false; }
    void drawLines(const QLine*, int) override { usable = false; }
    void drawLines(const QLineF*, int) override { usable = false; }
    void drawEllipse(const QRectF&) override { usable = false; }
    void drawEllipse(const QRect&) override { usable = false; }
    void drawPath(const QPainterPath&) override { usable = false; }
    void drawPoints(const QPointF*, int) override { usable = false; }
    void drawPoints(const QPoint*, int) override { usable = false; }
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override { usable = false; }
    void drawPolygon(const QPoint*, int, PolygonDrawMode) override { usable = false; }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override { usable = false; }
    void drawTextItem(const QPointF&, const QTextItem&) override { usable = false; }
    void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override {
        usable = false;
    }
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {
        usable = false;
    }

private:
    QBrush m_brush;
    QPen m_pen;
    bool m_antialiased = false;
    bool m_inPage = false;
};

class TBorderDevice : public QPaintDevice {
public:
    mutable TBorderEngine engine;
    QPaintEngine* paintEngine() const override { return &engine; }

protected:
    int metric(PaintDeviceMetric m) const override {
        switch (m) {
        case PdmWidth:
        case PdmHeight:
            return 1 << 24;
        case PdmWidthMM:
        case PdmHeightMM:
            return (1 << 24) / 96 * 254 / 10;
        case PdmNumColors:
            return INT_MAX;
        case PdmDepth:
            return 32;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        default:
            return 96;
        }
    }
};

} // namespace

const TPlainRows::TShape::Borders& TPlainRows::TShape::BordersFor(QPainter::RenderHints hints,
                                                                  int pageHeight) const {
    for (const Borders& b : borders)
        if (b.hints == hints && b.height == pageHeight)
            return b;
    if (borders.size() >= 8)
        borders.clear();
    borders.push_back({hints, pageHeight, false, {}});
    Borders& made = borders.back();
    TBorderDevice device;
    device.engine.clip = QRectF(0, 0, decorations.PageWidth(), pageHeight);
    device.engine.fills = &made.fills;
    QPainter painter(&device);
    painter.setRenderHints(hints);
    decorations.PaintFirstPage(painter, QPointF(0, 0), kTwipsPerInch, 100, pageHeight);
    painter.end();
    made.usable = device.engine.usable;
    return made;
}

namespace {

QString CellWords(const RtfCell& cell, double width);
bool SameFormats(const RtfCell& a, const RtfCell& b);

// A format of its own, sharing nothing with the one it copies: Qt fills a format's hash and
// font in on first use, unguarded, and a copy shares them.
template <typename Format> Format Unshared(const Format& format) {
    Format copy;
    copy.merge(format);
    return copy;
}

RtfCell UnsharedCell(const RtfCell& cell) {
    RtfCell copy;
    for (const RtfParagraph& p : cell.paragraphs) {
        RtfParagraph& made = copy.paragraphs.emplace_back();
        made.format = Unshared(p.format);
        made.list = p.list;
        made.level = p.level;
        for (const RtfRun& run : p.runs) {
            RtfRun& r = made.runs.emplace_back();
            r.kind = run.kind;
            r.text = QString(run.text.constData(), run.text.size());
            r.format = Unshared(run.format);
        }
    }
    return copy;
}

} // namespace

// The cells of the rows measured laid out by helper threads and by the caller, each in its own
// document (a document and its fonts belong to one thread); the places of their lines kept by
// words and width, as the cells laid out for drawing are.
struct TPlainRows::TAside {
    struct Task {
        RtfCell cell; // shares nothing with the caller's
        double width = 0;
        std::vector<TCell::Block>* out = nullptr;
    };
    struct Laid {
        RtfCell cell;
        std::vector<TCell::Block> blocks;
    };
    std::mutex lock;
    std::condition_variable wake, done;
    std::vector<Task> tasks;
    size_t next = 0;
    size_t pending = 0;
    bool quit = false;
    std::vector<std::thread> threads;
    QHash<QString, std::shared_ptr<Laid>> laid[2]; // recent, older
    std::unique_ptr<TCell> own;

    explicit TAside(int helpers) {
        for (int i = 0; i < helpers; ++i) {
            try {
                threads.emplace_back([this] { Help(); });
            } catch (const std::system_error&) {
                break; // fewer helpers, or the caller alone
            }
        }
    }
    ~TAside() {
        {
            std::lock_guard<std::mutex> l(lock);
            quit = true;
        }
        wake.notify_all();
        for (std::thread& t : threads)
            t.join();
    }

    void Help() {
        TCell cell; // made, filled, laid out and destroyed on this thread
        std::unique_lock<std::mutex> l(lock);
        for (;;) {
            wake.wait(l, [&] { return quit || next < tasks.size(); });
            if (quit)
                return;
            Task& task = tasks[next++];
            l.unlock();
            cell.Fill(task.cell, task.width);
            *task.out = cell.Blocks();
            l.lock();
            if (--pending == 0)
                done.notify_all();
        }
    }

    // The blocks of each cell at its width, those not kept laid out side by side.
    void Blocks(const QList<RtfCell>& cells, const std::vector<double>& widths,
                std::vector<std::vector<TCell::Block>>& blocks) {
        blocks.assign(widths.size(), {});
        std::vector<Task> work;
        std::vector<std::pair<size_t, QString>> made;
        for (size_t c = 0; c < widths.size(); ++c) {
            const RtfCell& cell = cells[qsizetype(c)];
            const QString key = CellWords(cell, widths[c]);
            bool found = false;
            for (int g = 0; g < 2 && !found; ++g) {
                const auto it = laid[g].constFind(key);
                if (it != laid[g].constEnd() && SameFormats((*it)->cell, cell)) {
                    blocks[c] = (*it)->blocks;
                    if (g == 1)
                        laid[0].insert(key, *it);
                    found = true;
                }
            }
            if (found)
                continue;
            work.push_back({UnsharedCell(cell), widths[c], &blocks[c]});
            made.emplace_back(c, key);
        }
        if (work.size() == 1 || threads.empty()) {
            if (!own)
                own = std::make_unique<TCell>();
            for (Task& t : work) {
                own->Fill(t.cell, t.width);
                *t.out = own->Blocks();
            }
        } else if (!work.empty()) {
            {
                std::lock_guard<std::mutex> l(lock);
                tasks = std::move(work);
                next = 0;
                pending = tasks.size();
            }
            wake.notify_all();
            if (!own)
                own = std::make_unique<TCell>();
            std::unique_lock<std::mutex> l(lock);
            while (next < tasks.size()) {
                Task& task = tasks[next++];
                l.unlock();
                own->Fill(task.cell, task.width);
                *task.out = own->Blocks();
                l.lock();
                --pending;
            }
            done.wait(l, [&] { return pending == 0; });
            tasks.clear();
            next = 0;
        }
        for (const auto& [c, key] : made) {
            if (laid[0].size() >= 4096) {
                laid[1] = std::move(laid[0]);
                laid[0] = {};
            }
            laid[0].insert(key, std::make_shared<Laid>(Laid{cells[qsizetype(c)], blocks[c]}));
        }
    }
};

TPlainRows::TPlainRows() = default;
TPlainRows::~TPlainRows() = default;

void TPlainRows::MeasureAside(int helpers) {
    m_aside = std::make_unique<TAside>(qMax(0, helpers));
}

std::shared_ptr<TPlainRows::TShape> TPlainRows::MakeShape(const QByteArray& rtf, int width,
                                                          const RtfRow& row) {
    auto shape = std::make_shared<TShape>();
    TRichText rich;
    rich.SetPageWidth(width);
    rich.SetRtf(rtf);
    shape->height = rich.TextHeight();
    QTextDocument& doc = rich.Document();
    QAbstractTextDocumentLayout* layout = doc.documentLayout();
    const QList<QTextFrame*> frames = doc.rootFrame()->childFrames();
    auto* table = frames.size() == 1 ? qobject_cast<QTextTable*>(frames.first()) : nullptr;
    if (!table || table->rows() != 1 || table->columns() != row.cells.size())
        return shape;
    // Qt draws a table at whole units of its place.
    shape->row = layout->frameBoundingRect(table);
    const QPointF at = shape->row.topLeft();
    if (at != QPointF(at.toPoint()))
        return shape;
    for (const RtfCellDef& d : row.cells)
        for (int b : d.border)
            shape->border = qMax(shape->border, double(b));
    double tallest = 0;
    for (int c = 0; c < table->columns(); ++c) {
        const QTextTableCell cell = table->cellAt(0, c);
        TShape::Cell made;
        std::vector<TCell::Block> inTable;
        std::vector<QPointF> origins;
        for (QTextFrame::iterator it = cell.begin(); !it.atEnd(); ++it) {
            const QTextBlock block = it.currentBlock();
            if (it.currentFrame() || !block.isValid() || !block.layout())
                return shape;
            origins.push_back(layout->blockBoundingRect(block).topLeft());
            inTable.push_back({block.layout()->position(), Lines(*block.layout())});
        }
        if (inTable.empty() || inTable.front().lines.empty())
            return shape;
        const QTextBlock first = cell.firstCursorPosition().block();
        const Line& line = inTable.front().lines.front();
        made.width = line.x + line.width + first.blockFormat().rightMargin();
        TCell alone;
        alone.Fill(row.contents[c], made.width);
        made.blocks = alone.Blocks();
        if (made.blocks.size() != inTable.size())
            return shape;
        made.origin = origins.front() - made.blocks.front().at;
        for (size_t i = 0; i < inTable.size(); ++i)
            if (!SameWords(made.blocks[i].lines, inTable[i].lines) ||
                origins[i] - made.blocks[i].at != made.origin)
                return shape;
        tallest = qMax(tallest, alone.doc.documentLayout()->documentSize().height());
        made.left = made.origin.x() - row.gap;
        shape->cells.push_back(std::move(made));
    }
    for (size_t c = 0; c < shape->cells.size(); ++c)
        shape->cells[c].right =
            c + 1 < shape->cells.size() ? shape->cells[c + 1].left : shape->row.right();

    // The borders come from Qt's own drawing of the row with cells as tall but empty.
    shape->decorations.Assign(rich);
    QTextDocument& empty = shape->decorations.Document();
    QTextTable* emptyTable = qobject_cast<QTextTable*>(empty.rootFrame()->childFrames().first());
    for (int c = 0; c < emptyTable->columns(); ++c) {
        const QTextTableCell cell = emptyTable->cellAt(0, c);
        QTextCursor cursor = cell.firstCursorPosition();
        cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        QTextBlockFormat f;
        f.setLineHeight(tallest / FrameScale(), QTextBlockFormat::FixedHeight);
        cursor.setBlockFormat(f);
    }
    if (shape->decorations.TextHeight() != shape->height ||
        empty.documentLayout()->frameBoundingRect(emptyTable) != shape->row)
        return shape;
    shape->usable = true;
    return shape;
}

namespace {

QString CellWords(const RtfCell& cell, double width) {
    // the width's bits: writing it as a number cost more than the rest of the key
    quint64 bits;
    static_assert(sizeof(bits) == sizeof(width));
    std::memcpy(&bits, &width, sizeof(bits));
    QString key(4, Qt::Uninitialized);
    for (int i = 0; i < 4; ++i)
        key[i] = QChar(char16_t(bits >> (16 * i)));
    for (const RtfParagraph& p : cell.paragraphs) {
        key += QChar(0x1e);
        for (const RtfRun& run : p.runs) {
            key += QChar(0x1f);
            key += run.text;
        }
    }
    return key;
}

// Of two plain cells of the same words.
bool SameFormats(const RtfCell& a, const RtfCell& b) {
    if (a.paragraphs.size() != b.paragraphs.size())
        return false;
    for (qsizetype p = 0; p < a.paragraphs.size(); ++p) {
        const RtfParagraph &x = a.paragraphs[p], &y = b.paragraphs[p];
        if (x.format != y.format || x.runs.size() != y.runs.size())
            return false;
        for (qsizetype r = 0; r < x.runs.size(); ++r)
            if (x.runs[r].format != y.runs[r].format)
                return false;
    }
    return true;
}

} // namespace

std::shared_ptr<TPlainRows::TCell> TPlainRows::Laid(const RtfCell& cell, double width) {
    const QString key = CellWords(cell, width);
    for (int g = 0; g < 2; ++g) {
        const auto found = m_laid[g].constFind(key);
        if (found != m_laid[g].constEnd() && SameFormats((*found)->cell, cell)) {
            std::shared_ptr<TCell> laid = *found;
            if (g == 1)
                m_laid[0].insert(key, laid);
            return laid;
        }
    }
    // The recent cells become the older ones; the older ones no row holds are filled again.
    if (m_laid[0].size() >= 512) {
        QHash<QString, std::shared_ptr<TCell>> old = std::move(m_laid[1]);
        m_laid[1] = std::move(m_laid[0]);
        m_laid[0] = {};
        for (const auto& e : old)
            if (e.use_count() == 1)
                m_spare.push_back(e);
    }
    std::shared_ptr<TCell> laid;
    if (m_spare.empty()) {
        laid = std::make_shared<TCell>();
    } else {
        laid = std::move(m_spare.back());
        m_spare.pop_back();
    }
    const TStyle* style = BareCell(cell) ? Style(cell, width) : nullptr;
    if (!style || !laid->FillBare(cell, *style))
        laid->Fill(cell, width);
    laid->cell = cell;
    laid->width = width;
    m_laid[0].insert(key, laid);
    return laid;
}

const TPlainRows::TStyle* TPlainRows::Style(const RtfCell& cell, double width) {
    const RtfParagraph& p = cell.paragraphs.front();
    const QTextCharFormat& chars = p.runs.front().format;
    for (const auto& s : m_styles)
        if (s->width == width && s->block == p.format && s->chars == chars)
            return s->usable ? s.get() : nullptr;
    if (m_styles.size() >= 64)
        m_styles.clear();
    auto style = std::make_shared<TStyle>();
    m_styles.push_back(style);
    style->block = p.format;
    style->chars = chars;
    style->width = width;
    // The first cell of a style is laid out by its document and again bare: the style is used
    // when both give the same lines and glyphs.
    TCell reference, probe;
    reference.Fill(cell, width);
    const QTextBlock block = reference.doc.begin();
    const QTextLayout* laid = block.layout();
    if (reference.doc.blockCount() != 1 || laid->lineCount() < 1 || block.begin().atEnd())
        return nullptr;
    QPaintDevice* device = reference.doc.documentLayout()->paintDevice();
    style->option = laid->textOption();
    style->font = device ? QFont(block.begin().fragment().charFormat().font(), device)
                         : block.begin().fragment().charFormat().font();
    style->formats = {{0, 0, block.begin().fragment().charFormat()}};
    style->at = laid->position();
    style->left = laid->lineAt(0).x();
    style->lineWidth = laid->lineAt(0).width();
    if (device && device->logicalDpiY() != qt_defaultDpiY())
        style->scaling = device->logicalDpiY() / double(qt_defaultDpiY());
    if (!probe.FillBare(cell, *style))
        return nullptr;
    const std::vector<TCell::Block> a = reference.Blocks(), b = probe.Blocks();
    bool same = a == b && a.size() == 1 && SameWords(a.front().lines, b.front().lines);
    for (int i = 0; same && i < laid->lineCount(); ++i)
        same = laid->lineAt(i).glyphRuns() == probe.bare->lineAt(i).glyphRuns();
    style->usable = same;
    return same ? style.get() : nullptr;
}

const TPlainRows::TShape* TPlainRows::Match(const QByteArray& rtf, int widthTwips,
                                            const std::function<int()>& laidOut,
                                            const RtfContent* read) {
    if (!rtf.contains("\\trowd") || !rtf.trimmed().startsWith("{\\rtf"))
        return nullptr;
    RtfContent parsed;
    if (!read) {
        parsed = ParseRtfContent(rtf);
        read = &parsed;
    }
    const RtfContent& content = *read;
    const RtfRow* row = PlainRow(content);
    if (!row)
        return nullptr;
    // Writing the key's formats costs more than laying out a cell: the row before's is kept.
    TLastKey& last = m_lastKey[read == &parsed ? 0 : 1];
    if (!last.content || last.width != widthTwips ||
        !SameShapeInputs(*last.content, *last.row, content, *row)) {
        last.content = std::make_shared<RtfContent>(content); // its lists shared, not copied
        last.row = PlainRow(*last.content);
        last.width = widthTwips;
        last.key = ShapeKey(content, *row, widthTwips);
    }
    const QByteArray key = last.key;
    if (!m_shapes.contains(key) && m_shapes.size() >= 256)
        m_shapes.clear();
    std::vector<std::shared_ptr<TShape>>& shapes = m_shapes[key];
    auto made = [&]() -> const TShape* {
        std::shared_ptr<TShape> shape = MakeShape(rtf, widthTwips, *row);
        if (shape->usable && laidOut && laidOut() != shape->height)
            shape->usable = false;
        shapes.push_back(shape);
        return shape.get();
    };
    if (shapes.empty() && !made()->usable)
        return nullptr;
    // The cells laid out alone at the widths of the key's shapes: the shape of as many lines
    // in the same places, or a new one made from this row.
    const TShape* first = nullptr;
    for (const auto& s : shapes)
        if (s->usable) {
            first = s.get();
            break;
        }
    if (!first)
        return nullptr;
    std::vector<std::vector<TCell::Block>> blocks;
    m_cells.clear();
    if (m_aside) {
        std::vector<double> widths;
        for (const TShape::Cell& cell : first->cells)
            widths.push_back(cell.width);
        m_aside->Blocks(row->contents, widths, blocks);
    } else {
        for (size_t c = 0; c < first->cells.size(); ++c) {
            m_cells.push_back(Laid(row->contents[int(c)], first->cells[c].width));
            blocks.push_back(m_cells.back()->Blocks());
        }
    }
    auto same = [&](const TShape& s) {
        if (!s.usable || s.cells.size() != blocks.size())
            return false;
        for (size_t c = 0; c < blocks.size(); ++c)
            if (s.cells[c].width != first->cells[c].width || blocks[c] != s.cells[c].blocks)
                return false;
        return true;
    };
    for (const auto& s : shapes)
        if (same(*s))
            return s.get();
    if (shapes.size() >= 16)
        return nullptr;
    const TShape* other = made();
    return same(*other) ? other : nullptr;
}

int TPlainRows::Height(const QByteArray& rtf, int widthTwips, const std::function<int()>& laidOut) {
    const TShape* s = Match(rtf, widthTwips, laidOut);
    return s ? s->height : -1;
}

int TPlainRows::Height(const QByteArray& rtf, const RtfContent& read, int widthTwips,
                       const std::function<int()>& laidOut) {
    const TShape* s = Match(rtf, widthTwips, laidOut, &read);
    return s ? s->height : -1;
}

std::shared_ptr<const RtfContent> TPlainRows::Known(const QByteArray& rtf) {
    for (auto& [marked, fields] : TMergeTemplate::PublishedSince(m_published)) {
        bool known = false;
        for (const auto& k : m_known)
            known = known || k.first == marked;
        if (known)
            continue;
        if (m_known.size() >= 32)
            m_known.erase(m_known.begin());
        m_known.emplace_back(marked, std::make_unique<TMergeTemplate>(marked, fields));
    }
    std::shared_ptr<const RtfContent> read;
    for (size_t i = 0; i < m_known.size(); ++i)
        if (m_known[i].second->Recognize(rtf, read)) {
            if (i > 0)
                std::swap(m_known[i], m_known[0]); // the rows of a list come one after another
            return read;
        }
    return nullptr;
}

bool TPlainRows::Paint(const QByteArray& rtf, int widthTwips, QPainter& painter,
                       const QPointF& topLeft, double dpi, double zoomPercent, int pageHeight) {
    if (m_aside)
        return false; // its cells were laid out elsewhere
    const std::shared_ptr<const RtfContent> read = Known(rtf);
    const TShape* found = Match(rtf, widthTwips, {}, read.get());
    if (!found)
        return false;
    const TShape& s = *found;
    const int height = pageHeight > 0 ? pageHeight : s.height;
    if (s.height > height)
        return false;
    const double scale = dpi / kTwipsPerInch * zoomPercent / 100.0;
    const double margin = scale > 0 ? 2.0 / scale : 0.0;
    const QRectF page = QRectF(0, 0, widthTwips, height).adjusted(margin, margin, -margin, -margin);
    const double keepOff = s.border + margin; // glyphs stay clear of the borders' pixels
    for (size_t c = 0; c < s.cells.size(); ++c) {
        const TShape::Cell& cell = s.cells[c];
        QRectF ink;
        for (QTextBlock b = m_cells[c]->doc.begin(); b.isValid(); b = b.next())
            for (const QGlyphRun& run : b.layout()->glyphRuns())
                ink |= run.boundingRect().translated(b.layout()->position());
        ink.translate(cell.origin);
        const QRectF room(cell.left + keepOff, s.row.top() + keepOff,
                          cell.right - cell.left - 2 * keepOff, s.row.height() - 2 * keepOff);
        if (!ink.isEmpty() && !(page.contains(ink) && room.contains(ink)))
            return false;
    }
    // The borders as the row of empty cells draws them, without walking its table again.
    const TShape::Borders& borders = s.BordersFor(painter.renderHints(), height);
    if (borders.usable) {
        const QRectF clip(0, 0, widthTwips, height);
        painter.save();
        painter.translate(topLeft);
        painter.scale(scale, scale);
        painter.setClipRect(clip, Qt::IntersectClip);
        // in the same states, set once: each state saved and restored is written to the PDF again
        painter.setPen(Qt::NoPen);
        for (const TBorderFill& fill : borders.fills) {
            if (painter.testRenderHint(QPainter::Antialiasing) != fill.antialiased)
                painter.setRenderHint(QPainter::Antialiasing, fill.antialiased);
            if (painter.brush() != fill.brush)
                painter.setBrush(fill.brush);
            painter.drawRect(fill.rect);
        }
        painter.restore();
    } else {
        s.decorations.PaintFirstPage(painter, topLeft, dpi, zoomPercent, pageHeight);
    }
    // The document layout draws each block's lines in the text colour of a default palette.
    const QColor ink = QAbstractTextDocumentLayout::PaintContext().palette.color(QPalette::Text);
    const QTransform saved = painter.worldTransform();
    const QPen pen = painter.pen();
    QTransform t = saved;
    t.translate(topLeft.x(), topLeft.y());
    t.scale(scale, scale);
    painter.setWorldTransform(t);
    painter.setPen(ink);
    for (size_t c = 0; c < s.cells.size(); ++c)
        for (const QTextLayout* layout : m_cells[c]->layouts)
            layout->draw(&painter, s.cells[c].origin);
    painter.setWorldTransform(saved);
    painter.setPen(pen);
    return true;
}

const RtfParagraph* TPlainRows::OneRun(const QByteArray& rtf, RtfContent& parsed,
                                       std::shared_ptr<const RtfContent>& read) {
    if (rtf.contains("\\trowd") || !rtf.trimmed().startsWith("{\\rtf"))
        return nullptr;
    read = Known(rtf); // a merged text is not read again
    const RtfContent* content = read.get();
    if (!content) {
        parsed = ParseRtfContent(rtf);
        content = &parsed;
    }
    if (content->blocks.size() != 1 || content->blocks.front().table)
        return nullptr;
    const RtfParagraph& p = content->blocks.front().paragraph;
    if (p.list != 0 || !PlainBlock(p.format) || !BareParagraph(p))
        return nullptr;
    const RtfRun& run = p.runs.front();
    if (run.kind != RtfRun::Text || run.text.isEmpty() || !PlainChar(run.format))
        return nullptr;
    return &p;
}

std::unique_ptr<QTextLayout>
TPlainRows::Bare(const QByteArray& rtf, int widthTwips, int& height, bool& noInk,
                 const std::function<const QTextDocument&()>& laidOut) {
    RtfContent parsed;
    std::shared_ptr<const RtfContent> read;
    const RtfParagraph* p = OneRun(rtf, parsed, read);
    if (!p)
        return nullptr;
    const QString& text = p->runs.front().text;
    const QTextCharFormat& chars = p->runs.front().format;
    const double width = widthTwips;
    for (const auto& s : m_bareStyles) {
        if (s->width != width || s->block != p->format || s->chars != chars)
            continue;
        if (!s->usable)
            return nullptr;
        auto layout = std::make_unique<QTextLayout>();
        int lines = 0;
        // as many lines as the text it was checked with: as high
        if (!TCell::LayBare(*layout, text, *s, lines) || lines != s->lines)
            return nullptr;
        height = s->height;
        noInk = s->noInk;
        return layout;
    }
    if (m_bareStyles.size() >= 64)
        m_bareStyles.clear();
    auto style = std::make_shared<TStyle>();
    m_bareStyles.push_back(style);
    style->block = p->format;
    style->chars = chars;
    style->width = width;
    // The first text of a style is laid out by its document and again bare: the next ones are
    // laid out bare when both give the same lines and glyphs.
    const QTextDocument& doc = laidOut();
    const QTextBlock block = doc.begin();
    const QTextLayout* laid = block.layout();
    if (doc.blockCount() != 1 || !laid || laid->lineCount() < 1 || block.begin().atEnd() ||
        block.text() != text)
        return nullptr;
    const QTextCharFormat format = block.begin().fragment().charFormat();
    QPaintDevice* device = doc.documentLayout()->paintDevice();
    const QFont font = format.font().resolve(doc.defaultFont());
    style->option = laid->textOption();
    style->font = device ? QFont(font, device) : font;
    style->formats = {{0, 0, format}};
    style->at = laid->position();
    style->left = laid->lineAt(0).x();
    style->lineWidth = laid->lineAt(0).width();
    if (device && device->logicalDpiY() != qt_defaultDpiY())
        style->scaling = device->logicalDpiY() / double(qt_defaultDpiY());
    style->height = int(std::ceil(doc.documentLayout()->documentSize().height()));
    style->lines = laid->lineCount();
    QTextLayout probe;
    int lines = 0;
    if (!TCell::LayBare(probe, text, *style, lines) || lines != style->lines ||
        probe.position() != laid->position() || !SameWords(Lines(probe), Lines(*laid)))
        return nullptr;
    for (int i = 0; i < lines; ++i)
        if (laid->lineAt(i).glyphRuns() != probe.lineAt(i).glyphRuns())
            return nullptr;
    // A document drops its blocks' glyphs once laid out: the runs it gives again have no box.
    QRectF ink;
    for (const QGlyphRun& run : laid->glyphRuns())
        ink |= run.boundingRect();
    style->noInk = ink.isEmpty();
    style->usable = true;
    return nullptr;
}

} // namespace richtext

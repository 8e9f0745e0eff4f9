#include "RichText.h"
#include "RtfModel_p.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QScopeGuard>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextList>
#include <QTextTable>
#include <cmath>

// Qt's screen resolution, the one it scales frame lengths from (exported by Qt GUI).
Q_GUI_EXPORT int qt_defaultDpiY();

namespace richtext {
namespace {

QPaintDevice* TwipsDevice() {
    // 1440 dots per inch: one device pixel is one twip.
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        image.setDotsPerMeterX(56693);
        image.setDotsPerMeterY(56693);
        return image;
    }();
    return &device;
}

bool IsFieldKind(QChar kind) {
    return kind == u'@' || kind == u'~' || kind == u'+' || kind == u'*' ||
           kind == QChar(kScriptKind);
}

bool InTable(const QTextBlock& block) {
    QTextCursor c(block);
    return c.currentTable() != nullptr;
}

} // namespace

int CmToTwips(double cm) {
    return int(std::lround(cm * 566.929));
}

double FrameScale() {
    return TwipsDevice()->logicalDpiY() / double(qt_defaultDpiY());
}

// Every setting that lays the document out again is made before the layout is asked for: a
// merge makes tens of thousands of these documents.
void UseTwipsLayout(QTextDocument& document) {
    // A null page size holds the layout back (Qt lays a document out as its layout is made,
    // before the device can be given): one layout, in twips, when the size comes back. Null is
    // 0 by 0: QSizeF() is -1 by -1, on which Qt lays the whole text out.
    const QSizeF page = document.pageSize();
    document.setPageSize(QSizeF(0, 0));
    document.setDocumentMargin(0);
    document.setUseDesignMetrics(true);
    document.documentLayout()->setPaintDevice(TwipsDevice());
    document.setPageSize(page);
}

namespace {

// The height of one line as the document's layout gives it: Qt scales fixed, minimum and added
// line heights from the screen's resolution to the device's, as it does frame lengths.
double LineHeight(const QTextBlockFormat& format, double natural, double scale) {
    switch (format.lineHeightType()) {
    case QTextBlockFormat::ProportionalHeight:
        return natural * format.lineHeight() / 100.0;
    case QTextBlockFormat::FixedHeight:
        return format.lineHeight() * scale;
    case QTextBlockFormat::MinimumHeight:
        return qMax(natural, format.lineHeight() * scale);
    case QTextBlockFormat::LineDistanceHeight:
        return natural + format.lineHeight() * scale;
    default:
        return natural;
    }
}

// Lays a block's lines out on the block's own layout, as the document's layout would on that
// width, until they pass room: the work stops with what is laid out. Returns their height; *cut
// is the position of the first line that does not fit, -1 when all do.
double LayBlock(const QTextDocument& document, const QTextBlock& block, double width, double room,
                int* cut) {
    const QTextBlockFormat format = block.blockFormat();
    const double scale = FrameScale();
    double indent = format.indent();
    if (const QTextList* list = block.textList())
        indent += list->format().indent();
    const double available = width - format.leftMargin() - format.rightMargin() -
                             indent * scale * document.indentWidth();
    // pictures, by where they stand: a layout that sizes no objects (a text read to be edited
    // only) still counts their heights
    QList<QPair<int, double>> pictures;
    for (auto it = block.begin(); !it.atEnd(); ++it)
        if (it.fragment().charFormat().isImageFormat())
            pictures.append({it.fragment().position() - block.position(),
                             it.fragment().charFormat().toImageFormat().height() * scale});
    qsizetype picture = 0;
    QTextLayout* layout = block.layout();
    QTextOption option = document.defaultTextOption();
    option.setTabs(format.tabPositions());
    layout->setTextOption(option);
    layout->beginLayout();
    double height = 0;
    *cut = -1;
    for (bool first = true;; first = false) {
        QTextLine line = layout->createLine();
        if (!line.isValid())
            break;
        line.setLeadingIncluded(true);
        line.setLineWidth(qMax(0.0, available - (first ? format.textIndent() : 0.0)));
        double natural = line.height();
        for (; picture < pictures.size() &&
               pictures[picture].first < line.textStart() + line.textLength();
             ++picture)
            natural = qMax(natural, pictures[picture].second);
        const double h = qMax(0.0, LineHeight(format, natural, scale));
        if (height + h > room) {
            *cut = block.position() + line.textStart();
            break;
        }
        height += h;
    }
    layout->endLayout();
    layout->clearLayout();
    return height;
}

// The space Qt leaves between two blocks of one flow: the larger of the first's space after and
// the second's space before, scaled as line heights are.
double Spacing(const QTextBlockFormat* previous, const QTextBlockFormat& next) {
    return previous ? qMax(0.0, qMax(previous->bottomMargin(), next.topMargin())) * FrameScale()
                    : 0.0;
}

// The content width of each column of a table laid out on width.
QList<double> ColumnWidths(const QTextTable& table, double width) {
    const QList<QTextLength> constraints = table.format().columnWidthConstraints();
    QList<double> widths;
    for (int c = 0; c < table.columns(); ++c) {
        const QTextLength length = c < constraints.size() ? constraints[c] : QTextLength();
        switch (length.type()) {
        case QTextLength::FixedLength:
            widths << length.rawValue() * FrameScale();
            break;
        case QTextLength::PercentageLength:
            widths << width * length.rawValue() / 100.0;
            break;
        default:
            widths << width / table.columns();
            break;
        }
    }
    return widths;
}

// The height of a row of a table, its cells laid out down to room at most; *fits is false
// when a cell does not fit in it.
double LayRow(const QTextDocument& document, const QTextTable& table, int row,
              const QList<double>& widths, double room, bool* fits) {
    const double scale = FrameScale();
    const QTextTableFormat tf = table.format();
    double tallest = 0;
    *fits = true;
    for (int c = 0; c < table.columns() && *fits; ++c) {
        const QTextTableCell cell = table.cellAt(row, c);
        if (!cell.isValid() || cell.row() != row || cell.column() != c)
            continue;
        const QTextTableCellFormat cf = cell.format().toTableCellFormat();
        auto padding = [&](QTextFormat::Property side) {
            return cf.hasProperty(side) ? cf.doubleProperty(side) : tf.cellPadding();
        };
        double width = 0;
        for (int k = c; k < c + cell.columnSpan() && k < widths.size(); ++k)
            width += widths[k];
        width -= (padding(QTextFormat::TableCellLeftPadding) +
                  padding(QTextFormat::TableCellRightPadding) + cf.leftBorder() +
                  cf.rightBorder()) *
                 scale;
        double height = (padding(QTextFormat::TableCellTopPadding) +
                         padding(QTextFormat::TableCellBottomPadding) + cf.topBorder() +
                         cf.bottomBorder()) *
                        scale;
        QTextBlockFormat previous;
        bool hasPrevious = false;
        // by positions: a frame iterator finds nothing in an empty cell, whose one line still
        // has its paragraph's height
        const int last = cell.lastCursorPosition().position();
        for (QTextBlock block = cell.firstCursorPosition().block();
             block.isValid() && block.position() <= last && *fits; block = block.next()) {
            height += Spacing(hasPrevious ? &previous : nullptr, block.blockFormat());
            int cut = -1;
            height += LayBlock(document, block, qMax(0.0, width), room - height, &cut);
            *fits = cut < 0 && height <= room;
            previous = block.blockFormat();
            hasPrevious = true;
        }
        tallest = qMax(tallest, height);
    }
    *fits = *fits && tallest <= room;
    return tallest;
}

// An empty paragraph left at the end by a cut (after a table) is made plain: its one line must
// not take the height of the line that did not fit.
void PlainEmptyEnd(QTextDocument& document) {
    QTextCursor end(&document);
    end.movePosition(QTextCursor::End);
    if (end.block().length() <= 1) {
        end.setBlockFormat(QTextBlockFormat());
        end.setBlockCharFormat(QTextCharFormat());
    }
}

// Removes the text from position on.
void RemoveFrom(QTextDocument& document, int position) {
    QTextCursor rest(&document);
    rest.setPosition(qMax(0, position));
    rest.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    rest.removeSelectedText();
    PlainEmptyEnd(document);
}

} // namespace

namespace {

// One pass: the text laid out down to the limit and cut there; -1 when it fits.
int CutAtLayoutLimit(QTextDocument& document, double width) {
    double y = 0;
    QTextBlockFormat previous;
    bool hasPrevious = false;
    for (QTextFrame::iterator it = document.rootFrame()->begin(); !it.atEnd(); ++it) {
        if (auto* table = qobject_cast<QTextTable*>(it.currentFrame())) {
            // a table is cut between rows: the rows that fit stay whole
            const QList<double> widths = ColumnWidths(*table, width);
            const QTextTableFormat tf = table->format();
            y += (tf.topMargin() + tf.bottomMargin() + 2 * tf.border()) * FrameScale();
            for (int row = 0; row < table->rows(); ++row) {
                bool fits = true;
                y += LayRow(document, *table, row, widths, kMaxLayoutHeight - y, &fits);
                if (fits)
                    continue;
                if (row == 0) {
                    const int cut = table->firstPosition() - 1;
                    RemoveFrom(document, cut);
                    return qMax(0, cut);
                }
                const int cut = table->cellAt(row, 0).firstPosition();
                QTextCursor after(&document);
                after.setPosition(table->lastPosition() + 1);
                after.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
                after.removeSelectedText();
                table->removeRows(row, table->rows() - row);
                PlainEmptyEnd(document);
                return cut;
            }
            hasPrevious = false; // no spacing is kept across a table
            continue;
        }
        const QTextBlock block = it.currentBlock();
        if (!block.isValid())
            continue;
        y += Spacing(hasPrevious ? &previous : nullptr, block.blockFormat());
        int cut = -1;
        y += LayBlock(document, block, width, kMaxLayoutHeight - y, &cut);
        if (cut >= 0 || y > kMaxLayoutHeight) {
            if (cut < 0)
                cut = block.position();
            // a line kept that ends with a line break would be followed by one more line
            if (cut > block.position() && document.characterAt(cut - 1) == QChar::LineSeparator)
                --cut;
            // a paragraph that goes whole goes with its break: no empty line is left after the
            // last one kept
            RemoveFrom(document, cut == block.position() && hasPrevious ? cut - 1 : cut);
            return cut;
        }
        previous = block.blockFormat();
        hasPrevious = true;
    }
    return -1;
}

} // namespace

int KeepWithinLayoutLimit(QTextDocument& document, double width) {
    // Measured again after a cut: removing a table's rows may give the cells kept the format of
    // a paragraph removed (an empty cell takes the next one's line height). Each cut is shorter.
    int first = -1;
    for (int pass = 0; pass < 16; ++pass) {
        const int cut = CutAtLayoutLimit(document, width);
        if (cut < 0)
            return first;
        first = first < 0 ? cut : qMin(first, cut);
    }
    RemoveFrom(document, 0); // never seen: a text that will not come within the limit goes whole
    return 0;
}

TRichText::TRichText() : m_document(std::make_unique<QTextDocument>()) {
    static const QFont arial(QStringLiteral("Arial"), 12);
    m_document->setDefaultFont(arial);
    m_document->setTextWidth(m_pageWidth);
    m_document->setDocumentMargin(0);
    m_document->setUseDesignMetrics(true);
}

TRichText::TRichText(const TRichText& source)
    : m_document(source.m_document->clone()), m_pageWidth(source.m_pageWidth) {
    m_document->setTextWidth(m_pageWidth);
    m_document->setDocumentMargin(0);
    m_document->setUseDesignMetrics(true);
}

TRichText::~TRichText() = default;

namespace {

// Lays nothing out: edits stay cheap; a cursor finds no lines (its x is 0).
class TNoLayout : public QAbstractTextDocumentLayout {
public:
    explicit TNoLayout(QTextDocument* document) : QAbstractTextDocumentLayout(document) {}
    void draw(QPainter*, const PaintContext&) override {}
    int hitTest(const QPointF&, Qt::HitTestAccuracy) const override { return -1; }
    int pageCount() const override { return 1; }
    QSizeF documentSize() const override { return {}; }
    QRectF frameBoundingRect(QTextFrame*) const override { return {}; }
    QRectF blockBoundingRect(const QTextBlock&) const override { return {}; }

protected:
    void documentChanged(int, int, int) override {}
};

} // namespace

void TRichText::DeferLayout() {
    m_document->setDocumentLayout(new TNoLayout(m_document.get()));
    m_deferred = true;
    m_laidOut = false;
}

void TRichText::EnsureLayout() const {
    if (m_deferred) {
        m_deferred = false;
        m_document->setDocumentLayout(nullptr); // the standard layout again, made on demand
    }
    if (m_laidOut)
        return;
    m_document->setPageSize(QSizeF(m_pageWidth, -1));
    UseTwipsLayout(*m_document);
    m_laidOut = true;
}

void TRichText::Clear() {
    m_document->clear();
    m_document->setDocumentMargin(0);
    m_document->setUseDesignMetrics(true);
    m_document->setTextWidth(m_pageWidth);
}

bool TRichText::SetRtf(const QByteArray& rtf) {
    m_warnings.clear();
    const bool ok = ReadRtf(*m_document, rtf, &m_warnings);
    m_laidOut = !m_deferred; // the reader lays it out in twips
    if (m_document->textWidth() != m_pageWidth)
        m_document->setTextWidth(m_pageWidth);
    return ok;
}

QByteArray TRichText::Rtf() const {
    // tables without fixed widths are written with the widths of the layout; a list's rows
    // have fixed ones and are not laid out for it
    for (QTextFrame* frame : m_document->rootFrame()->childFrames()) {
        auto* table = qobject_cast<QTextTable*>(frame);
        bool fixed = table && table->format().columnWidthConstraints().size() >= table->columns();
        if (fixed)
            for (const QTextLength& w : table->format().columnWidthConstraints())
                fixed = fixed && w.type() == QTextLength::FixedLength;
        if (!fixed) {
            EnsureLayout();
            break;
        }
    }
    return WriteRtf(*m_document);
}

void TRichText::SetPlainText(const QString& text) {
    Clear();
    QTextCursor(m_document.get()).insertText(text);
}

QString TRichText::PlainText() const {
    return m_document->toPlainText();
}

void TRichText::Assign(const TRichText& source) {
    m_document.reset(source.m_document->clone());
    m_laidOut = false;
    m_pageWidth = source.m_pageWidth;
    m_document->setTextWidth(m_pageWidth);
    m_document->setDocumentMargin(0);
    m_document->setUseDesignMetrics(true);
}

void TRichText::SetPageWidth(int twips) {
    const int width = qMax(1, twips);
    if (width == m_pageWidth && m_document->textWidth() == width)
        return;
    m_pageWidth = width;
    m_document->setTextWidth(m_pageWidth);
}

void TRichText::SetDefaultFont(const QFont& font) {
    m_document->setDefaultFont(font);
}

// ---------------------------------------------------------------------------------------------
// insertpoints

QList<InsertPoint> TRichText::InsertPoints() const {
    QList<InsertPoint> points;
    for (QTextBlock block = m_document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            const QTextCharFormat f = frag.charFormat();
            if (!f.hasProperty(InsertPointTag))
                continue;
            const int tag = f.intProperty(InsertPointTag);
            if (!points.isEmpty() && points.back().Tag == tag &&
                points.back().Position + points.back().Length == frag.position()) {
                points.back().Length += frag.length();
                points.back().Visible += frag.text();
                continue;
            }
            InsertPoint p;
            p.Position = frag.position();
            p.Length = frag.length();
            p.Kind = QChar(char16_t(f.intProperty(InsertPointKind)));
            p.Command = f.stringProperty(InsertPointCommand);
            p.Tag = tag;
            p.Visible = frag.text();
            points.append(p);
        }
    }
    for (InsertPoint& p : points)
        p.Visible = p.Visible.mid(1);
    return points;
}

int TRichText::NextTag() const {
    int tag = 0;
    for (const InsertPoint& p : InsertPoints())
        tag = qMax(tag, p.Tag);
    return tag + 1;
}

int TRichText::InsertInsertPoint(int position, QChar kind, const QString& visible,
                                 const QString& command, const QTextCharFormat& attributes,
                                 int tag) {
    if (tag <= 0)
        tag = NextTag();
    QTextCharFormat f = WithoutInsertPoint(attributes);
    f.setProperty(InsertPointKind, int(kind.unicode()));
    f.setProperty(InsertPointCommand, command);
    f.setProperty(InsertPointTag, tag);
    f.setProperty(ProtectedText, true);
    QTextCursor c(m_document.get());
    c.setPosition(qBound(0, position, CharacterCount()));
    c.insertText(QString(kind) + visible, f);
    return tag;
}

QString TRichText::CommandOfTag(int tag) const {
    for (const InsertPoint& p : InsertPoints())
        if (p.Tag == tag)
            return p.Command;
    return QString();
}

bool TRichText::SetCommandOfTag(int tag, const QString& command) {
    for (const InsertPoint& p : InsertPoints()) {
        if (p.Tag != tag)
            continue;
        QTextCursor c(m_document.get());
        c.setPosition(p.Position);
        c.setPosition(p.Position + p.Length, QTextCursor::KeepAnchor);
        QTextCharFormat f;
        f.setProperty(InsertPointCommand, command);
        c.mergeCharFormat(f);
        return true;
    }
    return false;
}

InsertPoint TRichText::InsertPointAt(int position) const {
    for (const InsertPoint& p : InsertPoints())
        if (position >= p.Position && position < p.Position + p.Length)
            return p;
    return InsertPoint();
}

bool TRichText::IsProtected(int position) const {
    return CharAttributesAt(position).boolProperty(ProtectedText);
}

void TRichText::MergeFields(const std::function<bool(QChar, const QString&, QString&)>& merge) {
    const QList<InsertPoint> points = InsertPoints();
    // One edit: the layout follows once, not after each field.
    QTextCursor batch(m_document.get());
    batch.beginEditBlock();
    const auto end = qScopeGuard([&] { batch.endEditBlock(); });
    for (auto it = points.rbegin(); it != points.rend(); ++it) {
        if (!IsFieldKind(it->Kind))
            continue;
        QString contents;
        if (!merge(it->Kind, it->Command, contents))
            contents.clear();
        const QTextCharFormat f = WithoutInsertPoint(CharAttributesAt(it->Position));
        QTextCursor c(m_document.get());
        c.setPosition(it->Position);
        c.setPosition(it->Position + it->Length, QTextCursor::KeepAnchor);
        if (contents.isEmpty()) {
            c.removeSelectedText();
        } else {
            contents.replace(QLatin1String("\r\n"), QString(QChar::LineSeparator));
            contents.replace(u'\n', QChar::LineSeparator);
            contents.replace(u'\r', QChar::LineSeparator);
            c.insertText(contents, f);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// editing

QTextCharFormat TRichText::CharAttributesAt(int position) const {
    // The format of the character at position (a cursor reports the one before it).
    QTextCursor c(m_document.get());
    c.setPosition(qBound(0, position + 1, CharacterCount()));
    return c.charFormat();
}

QTextCharFormat TRichText::WithoutInsertPoint(QTextCharFormat format) {
    format.clearProperty(InsertPointKind);
    format.clearProperty(InsertPointCommand);
    format.clearProperty(InsertPointTag);
    format.clearProperty(ProtectedText);
    return format;
}

void TRichText::DeleteRange(int from, int to) {
    const int count = CharacterCount();
    from = qBound(0, from, count);
    to = qBound(0, to, count);
    if (to <= from)
        return;
    QTextCursor c(m_document.get());
    c.setPosition(from);
    c.setPosition(to, QTextCursor::KeepAnchor);
    c.removeSelectedText();
}

void TRichText::InsertText(int position, const QString& text, const QTextCharFormat& attributes) {
    QTextCursor c(m_document.get());
    c.setPosition(qBound(0, position, CharacterCount()));
    c.insertText(text, attributes);
}

int TRichText::Find(const QString& text, int from) const {
    if (text.isEmpty())
        return -1;
    const QTextCursor c = m_document->find(text, qMax(0, from), QTextDocument::FindCaseSensitively);
    return c.isNull() ? -1 : c.selectionStart();
}

int TRichText::FindBackward(const QString& text, int from) const {
    if (text.isEmpty())
        return -1;
    const QTextCursor c = m_document->find(
        text, qMax(0, from), QTextDocument::FindCaseSensitively | QTextDocument::FindBackward);
    return c.isNull() ? -1 : c.selectionStart();
}

bool TRichText::DeleteParagraphIfEmpty(int position) {
    const QTextBlock block = m_document->findBlock(position);
    if (!block.isValid() || block.length() > 1 || InTable(block))
        return false;
    if (m_document->blockCount() <= 1)
        return false;
    const QTextBlock previous = block.previous();
    const QTextBlock next = block.next();
    QTextCursor c(m_document.get());
    if (previous.isValid() && !InTable(previous)) {
        const QTextBlockFormat previousFormat = previous.blockFormat();
        c.setPosition(block.position() - 1);
        c.setPosition(block.position(), QTextCursor::KeepAnchor);
        c.removeSelectedText();
        c.setBlockFormat(previousFormat);
        return true;
    }
    if (next.isValid() && !InTable(next)) {
        const QTextBlockFormat nextFormat = next.blockFormat();
        c.setPosition(block.position());
        c.setPosition(block.position() + 1, QTextCursor::KeepAnchor);
        c.removeSelectedText();
        c.setBlockFormat(nextFormat);
        return true;
    }
    return false;
}

void TRichText::RemoveEmptyLines() {
    for (int n = m_document->blockCount() - 1; n >= 0 && m_document->blockCount() > 1; --n) {
        const QTextBlock block = m_document->findBlockByNumber(n);
        if (block.isValid() && block.length() <= 1)
            DeleteParagraphIfEmpty(block.position());
    }
}

void TRichText::KeepFirstLine() {
    Relayout();
    const QTextBlock first = m_document->begin();
    QTextLayout* layout = first.layout();
    if (!layout || layout->lineCount() == 0)
        return;
    const QTextLine line = layout->lineAt(0);
    const int end = first.position() + line.textStart() + line.textLength();
    // a line that ends at a break keeps no trailing blank
    DeleteRange(end, CharacterCount());
}

void TRichText::CompleteLines(QChar fill) {
    if (fill.isNull())
        return;
    Relayout();
    for (QTextBlock block = m_document->begin(); block.isValid(); block = block.next()) {
        if (InTable(block) || block.length() <= 1)
            continue;
        QTextLayout* layout = block.layout();
        if (!layout || layout->lineCount() == 0)
            continue;
        const int lines = layout->lineCount();
        const QTextLine last = layout->lineAt(lines - 1);
        QTextCursor c(block);
        c.movePosition(QTextCursor::EndOfBlock);
        const QTextCharFormat f = c.charFormat();
        QFont font = f.font();
        const QFontMetricsF metrics(font, TwipsDevice());
        const double advance = metrics.horizontalAdvance(fill);
        if (advance <= 0)
            continue;
        const double room = last.width() - last.naturalTextWidth();
        int n = int(std::floor(room / advance));
        if (n <= 0)
            continue;
        c.insertText(QString(n, fill), f);
        Relayout();
        // measuring is approximate: take characters back until the paragraph keeps its lines
        while (n > 0 && block.layout()->lineCount() > lines) {
            QTextCursor back(block);
            back.movePosition(QTextCursor::EndOfBlock);
            back.deletePreviousChar();
            --n;
            Relayout();
        }
    }
}

int TRichText::CharacterCount() const {
    return qMax(0, m_document->characterCount() - 1);
}

bool VisibleCharacter(QChar ch) {
    if (ch.unicode() <= u' ' || ch == QChar::ParagraphSeparator || ch == QChar::LineSeparator)
        return false;
    return !(ch == u'+' || ch == u'@' || ch == u'~' || ch == QChar(kScriptKind) ||
             ch == QChar(kBoundKind));
}

bool TRichText::HasVisibleText() const {
    const QString text = m_document->toPlainText();
    for (QChar ch : text)
        if (VisibleCharacter(ch))
            return true;
    return false;
}

// ---------------------------------------------------------------------------------------------
// tables

int TRichText::TableCount() const {
    int n = 0;
    for (QTextFrame* f : m_document->rootFrame()->childFrames())
        if (qobject_cast<QTextTable*>(f))
            ++n;
    return n;
}

QTextTable* TRichText::Table(int index) const {
    int n = 0;
    for (QTextFrame* f : m_document->rootFrame()->childFrames())
        if (auto* t = qobject_cast<QTextTable*>(f))
            if (n++ == index)
                return t;
    return nullptr;
}

void TRichText::SetRowBorders(int table, int row, const int widths[5]) {
    QTextTable* t = Table(table);
    if (!t || row < 0 || row >= t->rows())
        return;
    for (int c = 0; c < t->columns(); ++c) {
        QTextTableCell cell = t->cellAt(row, c);
        QTextTableCellFormat f = cell.format().toTableCellFormat();
        const double scale = FrameScale();
        f.setTopBorder(widths[0] / scale);
        f.setBottomBorder(widths[4] / scale);
        f.setLeftBorder((c == 0 ? widths[1] : widths[2]) / scale);
        f.setRightBorder((c == t->columns() - 1 ? widths[3] : widths[2]) / scale);
        f.setBorderBrush(QBrush(Qt::black));
        f.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        cell.setFormat(f);
    }
}

// ---------------------------------------------------------------------------------------------
// layout

void TRichText::Relayout() const {
    EnsureLayout();
    if (m_document->textWidth() != m_pageWidth) // a new width lays the whole text out again
        m_document->setTextWidth(m_pageWidth);
    m_document->documentLayout()->documentSize();
}

int TRichText::TextHeight() const {
    EnsureLayout();
    if (m_document->textWidth() != m_pageWidth)
        m_document->setTextWidth(m_pageWidth);
    return int(std::ceil(m_document->documentLayout()->documentSize().height()));
}

int TRichText::FirstLineHeight() const {
    Relayout();
    for (QTextBlock block = m_document->begin(); block.isValid(); block = block.next()) {
        QTextLayout* layout = block.layout();
        if (layout && layout->lineCount() > 0)
            return int(std::ceil(layout->lineAt(0).height()));
    }
    return 0;
}

int TRichText::PageCount(int pageHeight) const {
    if (pageHeight <= 0)
        return 1;
    EnsureLayout();
    m_document->setPageSize(QSizeF(m_pageWidth, pageHeight));
    const int pages = m_document->pageCount();
    m_document->setTextWidth(m_pageWidth);
    return pages;
}

namespace {

struct Cut {
    int position = -1; // -1: everything fits
    QTextTable* table = nullptr;
    int row = 0;
};

Cut FindCut(QTextDocument& doc, int width, int pageHeight) {
    Cut cut;
    doc.setPageSize(QSizeF(width, pageHeight));
    QAbstractTextDocumentLayout* layout = doc.documentLayout();
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        QTextLayout* tl = block.layout();
        const QRectF rect = layout->blockBoundingRect(block);
        if (!tl)
            continue;
        for (int i = 0; i < tl->lineCount(); ++i) {
            const QTextLine line = tl->lineAt(i);
            const double top = rect.top() + line.y();
            if (top + line.height() <= pageHeight + 0.5)
                continue;
            QTextCursor c(block);
            if (QTextTable* table = c.currentTable()) {
                cut.table = table;
                cut.row = table->cellAt(block.position()).row();
                cut.position = table->firstPosition() - 1;
            } else {
                cut.position = block.position() + line.textStart();
            }
            doc.setTextWidth(width);
            return cut;
        }
    }
    doc.setTextWidth(width);
    return cut;
}

} // namespace

int TRichText::CutPosition(int pageHeight) const {
    if (pageHeight <= 0)
        return CharacterCount();
    EnsureLayout();
    const Cut cut = FindCut(*m_document, m_pageWidth, pageHeight);
    if (cut.position < 0)
        return CharacterCount();
    if (cut.table && cut.row > 0)
        return cut.table->cellAt(cut.row, 0).firstPosition();
    return qMax(0, cut.position);
}

QString TRichText::FirstPageText(int pageHeight) const {
    const int cut = CutPosition(pageHeight);
    QTextCursor c(m_document.get());
    c.setPosition(0);
    c.setPosition(cut, QTextCursor::KeepAnchor);
    QString text = c.selectedText();
    text.replace(QChar::ParagraphSeparator, u'\n');
    text.replace(QChar::LineSeparator, u'\n');
    return text;
}

bool TRichText::Split(int pageHeight, TRichText& rest) {
    if (pageHeight <= 0)
        return false;
    EnsureLayout();
    const Cut cut = FindCut(*m_document, m_pageWidth, pageHeight);
    if (cut.position < 0)
        return false;
    rest.Assign(*this);
    QTextDocument& second = *rest.m_document;
    if (cut.table && cut.row > 0) {
        // The rows that fit stay, the others move; the table is found again in the copy by its
        // place in the text.
        const int tableStart = cut.table->firstPosition();
        const int rows = cut.table->rows();
        QTextCursor after(m_document.get());
        after.setPosition(cut.table->lastPosition() + 1);
        after.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        after.removeSelectedText();
        cut.table->removeRows(cut.row, rows - cut.row);

        QTextCursor inCopy(&second);
        inCopy.setPosition(tableStart);
        if (QTextTable* copy = inCopy.currentTable()) {
            copy->removeRows(0, cut.row);
            const int first = copy->firstPosition() - 1;
            if (first > 0) {
                QTextCursor before(&second);
                before.setPosition(0);
                before.setPosition(first, QTextCursor::KeepAnchor);
                before.removeSelectedText();
            }
        }
        Relayout();
        rest.Relayout();
        return true;
    }
    const int position = qMax(0, cut.position);
    const QTextBlock cutBlock = second.findBlock(position);
    const QTextBlockFormat cutFormat = cutBlock.blockFormat();
    const bool midParagraph = cutBlock.position() != position;
    DeleteRange(position, CharacterCount());
    // a paragraph cut inside keeps its lines on the first page; no empty line is left there
    if (!midParagraph && position > 0) {
        QTextCursor c(m_document.get());
        c.movePosition(QTextCursor::End);
        c.deletePreviousChar();
    }
    if (position > 0) {
        QTextCursor c(&second);
        c.setPosition(0);
        c.setPosition(position, QTextCursor::KeepAnchor);
        c.removeSelectedText();
        c.setPosition(0);
        QTextBlockFormat f = cutFormat;
        if (midParagraph)
            f.setTextIndent(0);
        c.setBlockFormat(f);
    }
    Relayout();
    rest.Relayout();
    return true;
}

// ---------------------------------------------------------------------------------------------
// painting

void TRichText::PaintFirstPage(QPainter& painter, const QPointF& topLeft, double dpi,
                               double zoomPercent, int pageHeight) const {
    const double scale = dpi / kTwipsPerInch * zoomPercent / 100.0;
    // A text that fits on the page is drawn as it is laid out; only a longer one is laid out
    // again in pages.
    const int whole = TextHeight();
    const bool paged = pageHeight > 0 && whole > pageHeight;
    const int height = pageHeight > 0 ? pageHeight : whole;
    if (paged)
        m_document->setPageSize(QSizeF(m_pageWidth, height));
    painter.save();
    painter.translate(topLeft);
    painter.scale(scale, scale);
    const QRectF clip(0, 0, m_pageWidth, height);
    painter.setClipRect(clip, Qt::IntersectClip);
    m_document->drawContents(&painter, clip);
    painter.restore();
    if (paged)
        m_document->setTextWidth(m_pageWidth);
}

} // namespace richtext

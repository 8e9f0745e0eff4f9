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
    // before the device can be given): one layout, in twips, when the size comes back.
    const QSizeF page = document.pageSize();
    document.setPageSize(QSizeF());
    document.setDocumentMargin(0);
    document.setUseDesignMetrics(true);
    document.documentLayout()->setPaintDevice(TwipsDevice());
    document.setPageSize(page);
}

namespace {

// A generous estimate of a paragraph's laid-out height in twips, made without laying it out:
// its runs' widths wrapped on the width with a quarter more for the words that do not fill a
// line, in the tallest line of its fonts.
double EstimatedHeight(const QTextBlock& block, double width) {
    double advance = 0, line = 0;
    int breaks = 0;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const QFontMetricsF metrics(fragment.charFormat().font(), TwipsDevice());
        advance += metrics.horizontalAdvance(fragment.text());
        line = qMax(line, metrics.lineSpacing());
        breaks += int(fragment.text().count(QChar::LineSeparator));
    }
    if (line == 0)
        line = QFontMetricsF(block.charFormat().font(), TwipsDevice()).lineSpacing();
    const double lines = breaks + (width > 0 ? qMax(1.0, std::ceil(advance * 1.25 / width)) : 1);
    const QTextBlockFormat format = block.blockFormat();
    const double spacing = format.lineHeightType() == QTextBlockFormat::ProportionalHeight
                               ? qMax(1.0, format.lineHeight() / 100.0)
                               : 1.0;
    const double fixed = format.lineHeightType() == QTextBlockFormat::FixedHeight ||
                                 format.lineHeightType() == QTextBlockFormat::MinimumHeight
                             ? format.lineHeight()
                             : 0;
    // Qt's lines come out a little taller than the font's spacing
    return format.topMargin() + format.bottomMargin() + lines * qMax(line * spacing, fixed) * 1.03;
}

} // namespace

int KeepWithinLayoutLimit(QTextDocument& document, double width) {
    double height = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QTextCursor in(block);
        // a cell is a part of its row's width; its rows are counted once per column
        const QTextTable* table = in.currentTable();
        const double cellWidth = table ? width / qMax(1, table->columns()) : width;
        height += EstimatedHeight(block, cellWidth) / (table ? table->columns() : 1);
        if (height <= kMaxLayoutHeight)
            continue;
        const int cut = table ? table->firstPosition() - 1 : block.position();
        QTextCursor rest(&document);
        rest.setPosition(qMax(0, cut));
        rest.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        rest.removeSelectedText();
        return qMax(0, cut);
    }
    return -1;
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

/*
 * Draws a two-sided bar chart and spreads its rows over pages. Rows come from BuildClasses, for a
 * range or a list, or from AddValue as new labels arrive; AddValue also keeps m_largest, from
 * which the scale is derived. Layout turns the rows, the settings and the widget's size into
 * column origins, scale, row height and the slice m_first to m_end that the drawing methods read.
 * PaintTo runs Layout on every paint, for the screen and for ExportPages alike. The bars must be
 * drawn before the titles, because drawBars sums the totals that drawTitles prints.
 */
#include "UPyramidGraph.h"

#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QImage>
#include <QLocale>
#include <QPainter>

#include <algorithm>

namespace querydesk {

namespace {

// Text that is not a whole number gives 0, so callers can't tell it from a real 0.
int toInt(const QString& s) {
    bool ok = false;
    const int v = s.trimmed().toInt(&ok);
    return ok ? v : 0;
}

// Totals as "0,#": whole numbers with thousands separators.
QString total(int v) {
    return QLocale(QLocale::French, QLocale::France).toString(qlonglong(v));
}

} // namespace

TPyramidData* TPyramidDatas::FindClassOfValue(int v) const {
    if (v < 0 || v > 255)
        return nullptr;
    // Where intervals overlap, the first class added wins.
    for (const auto& c : Items)
        if (v >= (c->Low & 0xFF) && v <= (c->High & 0xFF))
            return c.get();
    return nullptr;
}

TPyramidData* TPyramidDatas::FindClassOfLabel(const QString& text) const {
    for (const auto& c : Items)
        if (c->Label.compare(text, Qt::CaseInsensitive) == 0)
            return c.get();
    return nullptr;
}

int TPyramidDatas::WidestLabel(const QFontMetrics& metrics) const {
    int w = 0;
    for (const auto& c : Items)
        w = std::max(w, metrics.horizontalAdvance(c->Label));
    return w;
}

TPyramidGraph::TPyramidGraph(QWidget* parent) : QWidget(parent) {
    // Qt does not erase the widget before a paint, so drawBackground has to cover every pixel.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// The current page is kept; Layout brings it back into range once there are rows again.
void TPyramidGraph::Clear() {
    Classes.Items.clear();
    m_largest = 0;
}

void TPyramidGraph::AddClass(int low, int high) {
    auto c = std::make_unique<TPyramidData>();
    // One value gives "18", an interval "18-25".
    c->Label = low == high ? QString::number(low) : QStringLiteral("%1-%2").arg(low).arg(high);
    c->Low = low;
    c->High = high;
    Classes.Items.push_back(std::move(c));
}

// Appends one class per value to those already there; 0 and 0, the default range, empties the
// chart instead.
void TPyramidGraph::AddClassesBetween(int start, int end) {
    if (start == 0 && end == 0) {
        Clear();
        return;
    }
    // A start above the end gives no class.
    for (int v = start; v <= end; ++v)
        AddClass(v, v);
}

// Reads the list as pairs of bounds: 1,10,11,20 gives the classes 1-10 and 11-20. Quotes are
// dropped and a comma between them does not split. A last item without a partner is ignored, and a
// pair with a bound that is 0 or unreadable gives no class.
void TPyramidGraph::AddClassesFromList() {
    if (IntervalList.isEmpty())
        return;
    QStringList items;
    QString cur;
    bool quoted = false;
    for (const QChar ch : IntervalList) {
        if (ch == u'"')
            quoted = !quoted;
        else if (ch == u',' && !quoted) {
            items << cur;
            cur.clear();
        } else
            cur += ch;
    }
    items << cur;
    for (int i = 0; i + 1 < items.size(); i += 2) {
        const int a = toInt(items[i]), b = toInt(items[i + 1]);
        if (a != 0 && b != 0)
            AddClass(a, b);
    }
}

void TPyramidGraph::BuildClasses() {
    if (m_rangeType == 1)
        AddClassesBetween(RangeStart, RangeEnd);
    else if (m_rangeType == 2)
        AddClassesFromList();
}

// Adds a count to one side of one row. With range type 1 or 2 the rows must exist already and a
// value outside them is dropped; with the other types an unknown label makes its own row, even
// when the side then matches neither choice.
void TPyramidGraph::AddValue(const QString& side, const QString& classValue, int count) {
    TPyramidData* c = nullptr;
    if (m_rangeType == 1 || m_rangeType == 2) {
        c = Classes.FindClassOfValue(toInt(classValue));
        if (!c)
            return;
    } else {
        c = Classes.FindClassOfLabel(classValue);
        if (!c) {
            Classes.Items.push_back(std::make_unique<TPyramidData>());
            c = Classes.Items.back().get();
        }
        // The search ignores case, so the row takes the spelling of the latest value.
        c->Label = classValue;
    }
    int* into = nullptr;
    // The right choice is tested first: if both choices are equal, everything counts to the right.
    if (side == RightChoice)
        into = &c->RightCount;
    else if (side == LeftChoice)
        into = &c->LeftCount;
    if (!into)
        return;
    *into += count;
    // The largest single bar, not the sum of both sides, since each side has the full scale to
    // itself.
    m_largest = std::max(m_largest, *into);
}

// The m_cfg fields keep what was asked for, because Layout overwrites the working heights and line
// count in some paging types. SetPagingType restores the working values from them.
void TPyramidGraph::SetBarHeight(int h) { m_cfgBar = m_barHeight = h; }
void TPyramidGraph::SetLineHeight(int h) { m_cfgLine = m_lineHeight = h; }
void TPyramidGraph::SetLinePerPage(int n) { m_cfgLines = m_linePerPage = n; }

void TPyramidGraph::SetPagingType(int t) {
    m_pagingType = t;
    m_barHeight = m_cfgBar;
    m_lineHeight = m_cfgLine;
    m_linePerPage = m_cfgLines;
}

void TPyramidGraph::SetRangeType(int t) {
    m_rangeType = t;
    // Resets just the working count: paging type 2 then puts all rows on one page, until
    // SetLinePerPage or SetPagingType gives a count again.
    m_linePerPage = 0;
}

void TPyramidGraph::FirstPage() { m_page = 1; update(); emit PageChanged(); }
// Layout clamps the page before PageChanged goes out, so a listener reads a page that exists.
// FirstPage can do without, as 1 is always in range.
void TPyramidGraph::PreviousPage() { --m_page; Layout(); update(); emit PageChanged(); }
void TPyramidGraph::NextPage() { ++m_page; Layout(); update(); emit PageChanged(); }
void TPyramidGraph::LastPage() { m_page = m_pageCount; update(); emit PageChanged(); }

void TPyramidGraph::Refresh() {
    Layout();
    update();
    // Lets the repaint happen before the return; other waiting events are handled here too, so
    // their handlers can run inside this call.
    QApplication::processEvents();
}

// Computes all the geometry from the current rows, settings and size. It may run at any time and
// does so on each paint, so repeated calls must settle on the same result.
void TPyramidGraph::Layout() {
    m_pageCount = 1;
    // The middle column is at least 50 wide. With a width of 400 and short labels the left origin
    // is 175 and the right one 225.
    const int middle = std::max(Classes.WidestLabel(fontMetrics()), 50);
    m_leftOrigin = (width() - middle) / 2;
    m_rightOrigin = m_leftOrigin + middle;
    const int n = Classes.Count();
    if (n == 0) {
        m_first = m_end = 0;
        m_stepCount = m_scaleMax = m_stepValue = 0;
        return;
    }
    // The step is a power of ten and the scale ends one step above the largest count, so no bar
    // reaches the end. For 37, v stops at 100, u is 10, there are 4 steps and the scale ends at
    // 40; for 15, u is 1 and it ends at 16. With no counts u is 1, which keeps the divisions
    // valid.
    int v = 10;
    while (m_largest / v > 1)
        v *= 10;
    const int u = v / 10;
    m_stepCount = m_largest / u + 1;
    m_scaleMax = u * m_stepCount;
    m_stepValue = m_scaleMax / m_stepCount;

    // A line height of 0 would divide by zero: it counts as 1.
    const int room = height() - TopMargin - BottomMargin;
    // Type 0 keeps the row height and fits as many rows as the widget has room for: a height of
    // 400 leaves 310, hence 10 rows of 30.
    if (m_pagingType == 0) {
        m_lineHeight = std::max(m_lineHeight, 1);
        m_linePerPage = std::max(room / m_lineHeight, 0);
    } else if (m_pagingType == 1) {
        // Type 1 puts every row on one page and shrinks or stretches them to the room, with bars
        // at 90 % of the row.
        m_linePerPage = 0;
        m_page = 1;
        m_lineHeight = std::max(room / n, 1);
        m_barHeight = m_lineHeight * 90 / 100;
    } else {
        // The remaining types keep the row height and the rows per page, and make the widget
        // itself as high as they need.
        m_lineHeight = std::max(m_lineHeight, 1);
        if (m_linePerPage == 0)
            m_linePerPage = n;
        const int h = m_lineHeight * m_linePerPage + TopMargin + BottomMargin;
        // Set only on a difference: a resize brings another paint, which calls Layout again.
        if (minimumHeight() != h)
            setMinimumHeight(h);
        if (height() != h)
            resize(width(), h);
    }
    // Takes back the minimum height left by type 2, or the widget could not shrink any more.
    if (m_pagingType != 2 && minimumHeight() != 0)
        setMinimumHeight(0);
    // Rounded up: 25 rows at 10 a page give 3 pages, and page 3 has m_first 20 and m_end 25. With
    // 0 rows per page there is one page holding all the rows, and the drawing loops stop at the
    // top margin.
    if (m_linePerPage != 0)
        m_pageCount = (n + m_linePerPage - 1) / m_linePerPage;
    m_page = std::clamp(m_page, 1, std::max(m_pageCount, 1));
    m_first = (m_page - 1) * m_linePerPage;
    m_end = m_linePerPage > 0 ? m_linePerPage * m_page : n;
    m_end = std::min(m_end, n);
    m_first = std::min(m_first, m_end);
}

// Turns a count into pixels; the end of the scale lands on the side margin. With a left origin of
// 175 and a scale to 40, 40 gives 155 and 37 gives 143. The product is taken in 64 bits so that
// large counts don't overflow.
int TPyramidGraph::Scaled(int count) const {
    if (m_largest == 0 || m_scaleMax == 0)
        return 0;
    return int(qint64(count) * (m_leftOrigin - SideMargin) / m_scaleMax);
}

// Rows are stacked upwards: m_first sits just above the bottom margin. That is why the loops over
// rows can break at the first one above TopMargin.
int TPyramidGraph::rowTop(int i) const {
    return height() - BottomMargin - m_lineHeight * (i - m_first + 1);
}

void TPyramidGraph::paintEvent(QPaintEvent*) {
    QPainter p(this);
    PaintTo(p);
}

void TPyramidGraph::PaintTo(QPainter& p) {
    drawBackground(p);
    Layout();
    p.setFont(font());
    if (ShowMiddleAxis)
        drawClassLabels(p);
    if (Classes.Count() > 0)
        drawGrid(p);
    drawBars(p);
    drawTitles(p);
}

void TPyramidGraph::drawBackground(QPainter& p) {
    p.setPen(QColor(192, 192, 192));
    p.setBrush(Qt::white);
    // The one-pixel outline adds a pixel each way, so width() - 1 fills up to the edge.
    p.drawRect(0, 0, width() - 1, height() - 1);
}

void TPyramidGraph::drawClassLabels(QPainter& p) {
    p.setPen(Qt::black);
    for (int i = m_first; i < m_end; ++i) {
        const int top = rowTop(i);
        if (top < TopMargin)
            break;
        p.drawText(QRect(m_leftOrigin, top, m_rightOrigin - m_leftOrigin, m_lineHeight),
                   Qt::AlignCenter | Qt::TextSingleLine, Classes.Items[size_t(i)]->Label);
    }
}

void TPyramidGraph::drawGrid(QPainter& p) {
    const QFontMetrics fm = p.fontMetrics();
    const int bottom = height() - BottomMargin;
    bool alternating = false, writeNext = true;
    // Far enough left that the first label is written, and halved so that adding 4 cannot
    // overflow.
    int prevEnd = std::numeric_limits<int>::min() / 2;
    // Goes from the outer end towards the middle. Collisions are measured on the left side alone,
    // the right being its mirror. If 3 collides in 4, 3, 2, 1, 0, the labels written are 4, 2 and
    // 0, while every line is still drawn.
    for (int n = m_stepCount; n >= 0; --n) {
        const int c = n * m_stepValue;
        const int xl = m_leftOrigin - Scaled(c), xr = m_rightOrigin + Scaled(c) - 1;
        p.setPen(QColor(192, 192, 192));
        p.drawLine(xl, TopMargin, xl, bottom);
        p.drawLine(xr, TopMargin, xr, bottom);
        const QString text = QString::number(c);
        const int w = fm.horizontalAdvance(text);
        const int start = xl - w / 2;
        bool write = true;
        if (!alternating && start < prevEnd + 4) {
            // From the first collision on, every other label is left out.
            alternating = true;
            write = false;
            writeNext = true;
        } else if (alternating) {
            write = writeNext;
            writeNext = !writeNext;
        }
        if (!write)
            continue;
        prevEnd = start + w;
        p.setPen(Qt::black);
        p.drawText(QRect(start, bottom, w, fm.height()), Qt::AlignCenter, text);
        p.drawText(QRect(xr - w / 2, bottom, w, fm.height()), Qt::AlignCenter, text);
    }
}

void TPyramidGraph::drawBars(QPainter& p) {
    // Totals cover the rows drawn on this page, not the whole chart.
    m_leftTotal = m_rightTotal = 0;
    const QFontMetrics fm = p.fontMetrics();
    for (int i = m_first; i < m_end; ++i) {
        const int top = rowTop(i);
        if (top < TopMargin)
            break;
        const TPyramidData& c = *Classes.Items[size_t(i)];
        m_leftTotal += c.LeftCount;
        m_rightTotal += c.RightCount;
        const int barTop = top + (m_lineHeight - m_barHeight) / 2;
        p.setPen(Qt::black);
        p.setBrush(Qt::blue);
        const int wl = Scaled(c.LeftCount), wr = Scaled(c.RightCount);
        p.drawRect(QRect(m_leftOrigin - wl, barTop, wl, m_barHeight));
        p.setBrush(Qt::red);
        p.drawRect(QRect(m_rightOrigin, barTop, wr, m_barHeight));
        if (ShowValue) {
            const int th = fm.height() + 4;
            const int boxTop = barTop + (m_barHeight - th) / 2;
            p.setBrush(Qt::white);
            // The boxes stand 60 pixels from the middle column whatever the bar's length, so the
            // figures line up.
            const QRect left(m_leftOrigin - 100, boxTop, 40, th);
            const QRect right(m_rightOrigin + 60, boxTop, 40, th);
            p.drawRect(left);
            p.drawRect(right);
            p.drawText(left, Qt::AlignCenter, QString::number(c.LeftCount));
            p.drawText(right, Qt::AlignCenter, QString::number(c.RightCount));
        }
    }
}

void TPyramidGraph::drawTitles(QPainter& p) {
    QFont f = font();
    if (m_pageCount > 1 && ShowPageNumber) {
        const QString label =
            QStringLiteral("Ecran %1 de %2").arg(m_page).arg(m_pageCount);
        QRect r = p.fontMetrics().boundingRect(label);
        r.moveTopLeft(QPoint(12, 10));
        r.adjust(-4, -2, 4, 2);
        p.setPen(Qt::black);
        p.setBrush(Qt::black);
        p.drawRect(r);
        // The same box again, white and shifted up and left, leaves the black one as a shadow.
        r.translate(-3, -3);
        p.setBrush(Qt::white);
        p.drawRect(r);
        p.drawText(r, Qt::AlignCenter, label);
    }
    QFont bold = f;
    bold.setBold(true);
    bold.setPointSize(10);
    p.setFont(bold);
    p.setPen(Qt::black);
    const int lg = p.fontMetrics().height();
    p.drawText(QRect(SideMargin, 3, width() - 2 * SideMargin, std::max(TopMargin - lg - 5 - 3, 1)),
               Qt::AlignHCenter | Qt::AlignTop, Title);
    QFont regular = f;
    regular.setBold(false);
    regular.setPointSize(8);
    p.setFont(regular);
    const int th = p.fontMetrics().height();
    // Two lines of text, ending where the rows' area begins.
    const QRect leftBox(SideMargin, TopMargin - 2 * th, m_leftOrigin - SideMargin, 2 * th);
    const QRect rightBox(m_rightOrigin, TopMargin - 2 * th, width() - SideMargin - m_rightOrigin,
                         2 * th);
    p.drawText(leftBox, Qt::AlignCenter, LeftTitle + "\nTotal : " + total(m_leftTotal));
    p.drawText(rightBox, Qt::AlignCenter, RightTitle + "\nTotal : " + total(m_rightTotal));
    p.drawText(QRect(0, height() - th - 2, width(), th), Qt::AlignHCenter,
               "Total : " + total(m_leftTotal + m_rightTotal));
    p.setFont(f);
}

int TPyramidGraph::ExportPages(const QString& folder, const QString& prefix) {
    QString dir = folder;
    if (!dir.endsWith(u'/'))
        dir += u'/';
    // Gives the page count, and for paging type 2 the final widget size, before the images are
    // made.
    Layout();
    const int n = m_pageCount;
    for (int page = 1; page <= n; ++page) {
        // PaintTo derives the rows from m_page, so the last page stays current after the export.
        m_page = page;
        QImage image(size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        PaintTo(p);
        p.end();
        image.save(dir + prefix + QString::number(page) + ".jpg", "JPG");
    }
    emit PageChanged();
    return n;
}

} // namespace querydesk

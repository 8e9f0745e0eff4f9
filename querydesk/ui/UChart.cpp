/*
 * Draws one list of labelled values as lines, bars, an area, a pie or dots, all at once or page by
 * page. The setters store their value and, where the drawing depends on it, call rebuild, which
 * makes a whole new chart from the stored points. Marks and page text are loose graphics items on
 * that chart, so placeMarks must move the marks whenever the plot area changes. Adding a point
 * does not redraw: it appears at the next rebuild.
 */
#include "UChart.h"

#include <QApplication>
#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QGraphicsSimpleTextItem>
#include <QHorizontalStackedBarSeries>
#include <QImage>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLocale>
#include <QPainter>
#include <QPieSeries>
#include <QScatterSeries>
#include <QStackedBarSeries>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace querydesk {

namespace {

// The automatic colours given to the points in turn. The fifth is orange, not white: the
// chart's background is white, and a white bar and its legend square would not show.
const QColor kPalette[] = {QColor(255, 0, 0),   QColor(0, 128, 0),    QColor(255, 255, 0),
                           QColor(0, 0, 255),   QColor(255, 128, 0),  QColor(128, 128, 128),
                           QColor(255, 0, 255), QColor(0, 128, 128),  QColor(0, 0, 128),
                           QColor(128, 0, 0),   QColor(0, 255, 0),    QColor(128, 128, 0),
                           QColor(128, 0, 128), QColor(192, 192, 192), QColor(0, 255, 255)};

// Two decimals are written, then closing zeros and a bare separator are cut: 12.5 gives "12,5" and
// 12 gives "12". The zeros are cut only when a separator is present, so 100 cannot shrink to 1.
QString number(double v, const char* pattern) {
    // "###.##": at most two decimals, none when whole.
    (void)pattern;
    QString s = QLocale(QLocale::French, QLocale::France).toString(v, 'f', 2);
    const QChar dp = QLocale(QLocale::French, QLocale::France).decimalPoint().at(0);
    if (s.contains(dp)) {
        while (s.endsWith(u'0'))
            s.chop(1);
        if (s.endsWith(dp))
            s.chop(1);
    }
    // The locale groups thousands with a no-break space, narrow or plain; both are taken out, so
    // 1234.5 reads "1234,5".
    s.remove(QChar(0x202F));
    s.remove(QChar(0xA0));
    return s;
}

} // namespace

TChart::TChart(QWidget* parent) : QChartView(parent) {
    setRenderHint(QPainter::Antialiasing);
    setRubberBand(QChartView::NoRubberBand);
    rebuild();
}

void TChart::ClearPoints() {
    m_points.clear();
    m_page = 1;
    rebuild();
}

void TChart::AddPoint(const QString& label, double value) {
    // The colour follows the position in the whole list and stays with the point on any page or in
    // any kind. After the fifteen colours it starts over: the sixteenth point is red like the
    // first.
    m_points.push_back({label, value, kPalette[m_points.size() % std::size(kPalette)]});
}

// A kind outside 0 to 7 is ignored. In rebuild, 0 is a plain line, 1 a line with its points, 2 the
// same lying on its side, 3 upright bars, 4 horizontal bars, 5 an area, 6 a pie and 7 separate
// dots.
void TChart::SetKind(int kind) {
    if (kind < 0 || kind > 7)
        return;
    m_kind = kind;
    rebuild();
}

void TChart::SetTitles(const QString& title, const QString& bottom, const QString& left) {
    m_title = title;
    m_bottom = bottom;
    m_left = left;
    rebuild();
}

void TChart::SetLegend(bool on) {
    m_legend = on;
    // Visibility can change on the present chart; the stored flag lets the next rebuild keep it.
    chart()->legend()->setVisible(on);
}

void TChart::SetMarks(const QString& style) {
    m_marks = style;
    rebuild();
}

void TChart::SetPageTool(bool on, const QString& text) {
    m_pageTool = on;
    m_pageText = text;
    rebuild();
}

void TChart::SetPointsPerPage(int n) {
    // Zero means no paging, and a negative count is taken as zero. SetPage then brings the current
    // page back into the new range and redraws.
    m_perPage = std::max(n, 0);
    SetPage(m_page);
}

int TChart::PageCount() const {
    if (m_perPage <= 0 || m_points.empty())
        return 1;
    // Rounds up: 10 points at 4 per page make (10 + 3) / 4 = 3 pages. The result is at least 1,
    // which the clamp in SetPage relies on.
    return int((m_points.size() + size_t(m_perPage) - 1) / size_t(m_perPage));
}

void TChart::SetPage(int page) {
    m_page = std::clamp(page, 1, PageCount());
    rebuild();
    emit PageChanged();
}

QString TChart::PageToolText() const {
    QString t = m_pageText;
    // The first "%d" becomes the page, which leaves the second to be found for the count: "%d/%d"
    // on page 2 of 3 gives "2/3".
    t.replace(t.indexOf(QLatin1String("%d")), 2, QString::number(m_page));
    t.replace(t.indexOf(QLatin1String("%d")), 2, QString::number(PageCount()));
    return t;
}

// The index counts in the whole list, not in the page, and the percentage is of the sum of all
// points: 30 beside 90 is 25 %, whatever page is shown. A zero sum gives 0 %, and an unknown style
// gives an empty text.
QString TChart::MarkText(int index) const {
    const Point& pt = m_points[size_t(index)];
    double sum = 0;
    for (const Point& p : m_points)
        sum += p.Value;
    const double pct = sum != 0 ? pt.Value * 100 / sum : 0;
    if (m_marks == "Valeur")
        return number(pt.Value, "###.##");
    if (m_marks == "Label")
        return pt.Label;
    if (m_marks == "Pourcentage")
        return number(pct, "###.##") + " %";
    if (m_marks == "Label & Pourcentage")
        return pt.Label + "\n(" + number(pct, "###.##") + " %)\nsur " + number(sum, "###.##");
    if (m_marks == "Label & Valeur")
        return pt.Label + "\n(" + number(pt.Value, "###.##") + ")";
    return {};
}

void TChart::rebuild() {
    // A fresh chart each time: axes taken off a chart leave their items drawn.
    m_markItems.clear();
    // The marks and the page text are children of the old chart and are deleted with it below, so
    // the pointers to them are dropped first.
    m_pageItem = nullptr;
    auto* c = new QChart;
    c->setBackgroundBrush(Qt::white);
    QFont f = c->titleFont();
    f.setBold(true);
    f.setPointSize(13);
    c->setTitleFont(f);
    c->setTitleBrush(Qt::black);
    c->setMargins(QMargins(15, 13, 15, 13));
    c->legend()->setAlignment(Qt::AlignRight);
    // setChart does not delete the chart it replaces, so the old one is deleted here, once the
    // view has let go of it.
    QChart* old = chart();
    setChart(c);
    delete old;
    connect(c, &QChart::plotAreaChanged, this, [this] {
        // Not in the middle of the chart's own layout, which would not take the change.
        QMetaObject::invokeMethod(this, [this] { fitCategoryLabels(); }, Qt::QueuedConnection);
        placeMarks();
    });
    c->setTitle(m_title);
    c->legend()->setVisible(m_legend);

    // With 10 points at 4 per page, page 3 starts at index 8 and holds 2 points, yet has 4 slots.
    // This relies on m_page staying within PageCount(), or first could pass the end of the list.
    const int first = m_perPage > 0 ? (m_page - 1) * m_perPage : 0;
    const int count = m_perPage > 0 ? std::min<int>(m_perPage, int(m_points.size()) - first)
                                    : int(m_points.size());
    // The last screen keeps the width of a full one.
    const int nslots = m_perPage > 0 ? m_perPage : count;
    QStringList categories;
    // Starting from 0 keeps the zero line in view, and going through all points keeps the limits
    // the same from page to page. If all values are 0, or there are none, hi becomes 1 so that the
    // range is not empty.
    double lo = 0, hi = 0;
    for (const Point& p : m_points)
        lo = std::min(lo, p.Value), hi = std::max(hi, p.Value);
    if (hi == lo)
        hi = lo + 1;
    // Unused slots get one space, two spaces and so on, because a category axis does not take the
    // same category twice.
    for (int i = 0; i < nslots; ++i)
        categories << (i < count ? m_points[size_t(first + i)].Label : QString(i + 1, u' '));

    const bool horizontal = m_kind == 2 || m_kind == 4;
    // The series must already be in the chart when this runs, since attachAxis needs both the
    // series and the axis there. The top is raised by a tenth, 50 to 55, before rounding to even
    // steps, which leaves room for marks.
    auto axes = [&](QAbstractSeries* s) {
        auto* cat = new QBarCategoryAxis;
        cat->append(categories);
        cat->setTruncateLabels(false); // stood upright when too wide, never cut
        auto* val = new QValueAxis;
        val->setRange(lo, hi * 1.1);
        val->applyNiceNumbers();
        val->setLabelFormat("%g");
        cat->setTitleText(m_bottom);
        val->setTitleText(m_left);
        c->addAxis(cat, horizontal ? Qt::AlignLeft : Qt::AlignBottom);
        c->addAxis(val, horizontal ? Qt::AlignBottom : Qt::AlignLeft);
        s->attachAxis(cat);
        s->attachAxis(val);
    };

    if (m_kind == 3 || m_kind == 4) {
        // One set per point: each bar in its own colour, the legend naming the points.
        QAbstractBarSeries* s = m_kind == 3 ? static_cast<QAbstractBarSeries*>(new QStackedBarSeries)
                                            : new QHorizontalStackedBarSeries;
        for (int i = 0; i < count; ++i) {
            const Point& p = m_points[size_t(first + i)];
            auto* set = new QBarSet(p.Label);
            // A set holds its value in its own slot and 0 in the others: the second of three slots
            // gives 0, v, 0. As the sets are stacked, the zeros take no room beside the bar.
            for (int k = 0; k < nslots; ++k)
                *set << (k == i ? p.Value : 0.0);
            set->setColor(p.Color);
            set->setBorderColor(Qt::black);
            s->append(set);
        }
        s->setBarWidth(0.7);
        c->addSeries(s);
        axes(s);
    } else if (m_kind == 6) {
        auto* s = new QPieSeries;
        s->setName(m_seriesTitle);
        for (int i = 0; i < count; ++i) {
            const Point& p = m_points[size_t(first + i)];
            // A pie has no negative slice, so such a value is drawn as 0; its mark still tells the
            // real one.
            QPieSlice* sl = s->append(p.Label, std::max(p.Value, 0.0));
            sl->setColor(p.Color);
            sl->setBorderColor(Qt::black);
            if (m_marks != "Aucune") {
                sl->setLabel(MarkText(first + i));
                sl->setLabelVisible(true);
            }
        }
        c->addSeries(s);
        // The legend takes over the slice labels, which may now hold mark text, so the plain point
        // labels are put back. The markers exist only once the series is in the chart.
        const QList<QLegendMarker*> markers = c->legend()->markers(s);
        for (int i = 0; i < markers.size() && i < count; ++i)
            markers[i]->setLabel(m_points[size_t(first + i)].Label);
    } else {
        QXYSeries* line = m_kind == 7 ? static_cast<QXYSeries*>(new QScatterSeries) : new QLineSeries;
        line->setName(m_seriesTitle);
        for (int i = 0; i < count; ++i) {
            const double v = m_points[size_t(first + i)].Value;
            // The position counts from 0 within the page, where the category axis centres its
            // labels; on a horizontal chart the two coordinates change places.
            horizontal ? line->append(v, i) : line->append(i, v);
        }
        if (m_kind == 1 || m_kind == 2)
            line->setPointsVisible(true);
        if (m_kind == 5) {
            // With no lower line given, the area reaches down to the axis. It is the area, not the
            // line, that joins the chart and gets the axes.
            auto* area = new QAreaSeries(static_cast<QLineSeries*>(line));
            area->setName(m_seriesTitle);
            area->setColor(kPalette[0]);
            area->setBorderColor(Qt::black);
            c->addSeries(area);
            // The area's own line: its points on the category axis.
            auto* cat = new QBarCategoryAxis;
            cat->append(categories);
            cat->setTruncateLabels(false);
            auto* val = new QValueAxis;
            val->setRange(std::min(lo, 0.0), hi * 1.1);
            val->applyNiceNumbers();
            val->setLabelFormat("%g");
            cat->setTitleText(m_bottom);
            val->setTitleText(m_left);
            c->addAxis(cat, Qt::AlignBottom);
            c->addAxis(val, Qt::AlignLeft);
            area->attachAxis(cat);
            area->attachAxis(val);
        } else {
            c->addSeries(line);
            axes(line);
        }
    }
    if (m_pageTool) {
        m_pageItem = new QGraphicsSimpleTextItem(PageToolText(), c);
        m_pageItem->setBrush(Qt::black);
        m_pageItem->setPos(10, 8);
    }
    // A pie is left out because its slices carry their own labels. The index in the whole list is
    // stored in the item for placeMarks to read back.
    if (m_marks != "Aucune" && m_kind != 6)
        for (int i = 0; i < count; ++i) {
            auto* item = new QGraphicsSimpleTextItem(MarkText(first + i), c);
            item->setData(0, first + i);
            item->setZValue(10);
            m_markItems.push_back(item);
        }
    placeMarks();
}

void TChart::fitCategoryLabels() {
    // Labels under the bars wider than their slot stand upright rather than overlap.
    for (QAbstractAxis* a : chart()->axes(Qt::Horizontal)) {
        auto* cat = qobject_cast<QBarCategoryAxis*>(a);
        if (!cat || cat->count() == 0)
            continue;
        const QFontMetrics fm(cat->labelsFont());
        int wide = 0;
        for (const QString& label : cat->categories())
            wide = std::max(wide, fm.horizontalAdvance(label));
        const double slot = chart()->plotArea().width() / cat->count();
        // In a plot 400 wide with 8 categories a slot is 50: a label of 40 needs 46 and lies flat,
        // one of 48 needs 54 and stands upright.
        const int angle = wide + 6 > slot ? -90 : 0;
        // Turning the labels changes the plot area, which calls this method again; setting the
        // angle only when it differs lets that come to rest.
        if (cat->labelsAngle() != angle)
            cat->setLabelsAngle(angle);
    }
}

void TChart::placeMarks() {
    // The plot area can change before the marks or the series are there, and then there is nothing
    // to place.
    if (m_markItems.empty() || chart()->series().isEmpty())
        return;
    QAbstractSeries* s = chart()->series().constFirst();
    const int first = m_perPage > 0 ? (m_page - 1) * m_perPage : 0;
    const bool horizontal = m_kind == 2 || m_kind == 4;
    for (QGraphicsSimpleTextItem* item : m_markItems) {
        const int index = item->data(0).toInt();
        const double v = m_points[size_t(index)].Value;
        const int k = index - first;
        // The stored index finds the value, but the position on the axis counts from the start of
        // the page, hence k.
        const QPointF at = chart()->mapToPosition(horizontal ? QPointF(v, k) : QPointF(k, v), s);
        const QRectF r = item->boundingRect();
        // A horizontal mark starts 4 pixels right of the value, centred on it. An upright one sits
        // 4 pixels above: a mark of 30 by 12 for the point (100, 80) goes to (85, 64).
        item->setPos(horizontal ? at + QPointF(4, -r.height() / 2)
                                : at - QPointF(r.width() / 2, r.height() + 4));
    }
}

bool TChart::SaveImage(const QString& path, const char* format) {
    chart()->resize(size());
    QApplication::processEvents();
    // A view that is not shown gets no layout of its own, so the chart is given its size directly.
    // Sending the posted events also runs the queued fitting of the labels, and the marks are
    // placed after that.
    if (!isVisible()) {
        chart()->setGeometry(QRectF(QPointF(0, 0), size()));
        QApplication::sendPostedEvents();
        QApplication::processEvents();
    }
    placeMarks();
    QImage image(size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    scene()->render(&p, QRectF(image.rect()), chart()->geometry());
    // The painter must be finished before the image is saved. The result is false when the file
    // cannot be written.
    p.end();
    return image.save(path, format);
}

} // namespace querydesk

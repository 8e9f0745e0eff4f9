// Where the occupation pies of the divisions are drawn on the fixture map, against the labels:
// no pie covers a plot's label nor its division's own, and no pie lies under a later layer.
#include "MapInteractionFixture.h"

#include <QAction>
#include <QImage>
#include <QMenu>

#include <algorithm>
#include <cmath>

using namespace mapdeck;
using namespace mapdeck::test;

namespace {

QAction* menuItem(TQrvMainControl& c, const char* name) {
    for (QAction* a : c.popupMenu()->findChildren<QAction*>())
        if (a->objectName() == QLatin1String(name))
            return a;
    return nullptr;
}

QString describe(const std::vector<gis::GisDrawnItem>& items) {
    QStringList out;
    for (const gis::GisDrawnItem& i : items)
        out << QStringLiteral("%1 \"%2\" %3,%4 %5x%6")
                   .arg(i.kind == gis::GisDrawnItem::Pie ? "pie" : "label", i.text)
                   .arg(i.rect.x(), 0, 'f', 0)
                   .arg(i.rect.y(), 0, 'f', 0)
                   .arg(i.rect.width(), 0, 'f', 0)
                   .arg(i.rect.height(), 0, 'f', 0);
    return out.join(QStringLiteral("\n"));
}

// A pie's disc shows its slices whole: the share of its pixels in the slices' colour, which
// only the pies use here, or in the black of the lines between the slices.
double pieShown(const QImage& frame, const QRectF& pie, const QColor& slices) {
    const QPointF c = pie.center();
    const double r = pie.width() / 2 - 3;
    int inside = 0, shown = 0;
    for (int y = int(c.y() - r); y <= int(c.y() + r); ++y)
        for (int x = int(c.x() - r); x <= int(c.x() + r); ++x) {
            if (std::hypot(x + 0.5 - c.x(), y + 0.5 - c.y()) > r || !frame.rect().contains(x, y))
                continue;
            ++inside;
            const QColor p = frame.pixelColor(x, y);
            shown += p == slices || std::max({p.red(), p.green(), p.blue()}) < 80;
        }
    return inside ? double(shown) / inside : 0;
}

} // namespace

TEST(ChartPlacement, PiesMeetNoLabelAndNoShapeHidesThem) {
    LoadedMap m;
    ASSERT_TRUE(m.loaded) << m.control.errorMessageBuffer().toStdString();
    m.control.changeTheme(0);
    ASSERT_NE(menuItem(m.control, "numemplcourt"), nullptr);
    menuItem(m.control, "numemplcourt")->trigger();
    const QColor slices(1, 2, 3);
    for (int slot = 1; slot <= 9; ++slot)
        gis::GisSetChartColor(slot, slices);
    const gis::TGIS_Extent whole = m.viewer()->VisibleExtent();
    const double w = whole.XMax - whole.XMin, h = whole.YMax - whole.YMin;
    // Closer in about the centre of the map, close enough for the plots' labels: the pies keep
    // their size while the plots and their labels grow about them.
    for (const double zoom : {0.7, 0.5, 0.35}) {
        const double cx = (whole.XMin + whole.XMax) / 2, cy = (whole.YMin + whole.YMax) / 2;
        m.viewer()->SetVisibleExtent(
            {cx - w * zoom / 2, cy - h * zoom / 2, cx + w * zoom / 2, cy + h * zoom / 2});
        m.control.GISExtentChange();
        const QImage frame = m.viewer()->Snapshot();
        const std::vector<gis::GisDrawnItem>& drawn = m.viewer()->LastDrawn();
        int pies = 0, labels = 0;
        for (const gis::GisDrawnItem& l : drawn)
            labels += l.kind == gis::GisDrawnItem::Label;
        for (const gis::GisDrawnItem& p : drawn) {
            if (p.kind != gis::GisDrawnItem::Pie)
                continue;
            ++pies;
            EXPECT_GT(pieShown(frame, p.rect, slices), 0.97)
                << "zoom " << zoom << ": a pie hidden in part\n" << describe(drawn).toStdString();
            for (const gis::GisDrawnItem& l : drawn)
                if (l.kind == gis::GisDrawnItem::Label)
                    EXPECT_FALSE(p.rect.intersects(l.rect))
                        << "zoom " << zoom << ": label \"" << l.text.toStdString()
                        << "\" on a pie\n" << describe(drawn).toStdString();
        }
        EXPECT_EQ(pies, 2) << "zoom " << zoom << "\n" << describe(drawn).toStdString();
        EXPECT_GT(labels, 0) << "zoom " << zoom << "\n" << describe(drawn).toStdString();
    }
}

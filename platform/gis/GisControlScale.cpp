/*
 * Chooses a round length that fits a pixel limit at a given map scale and draws it as a divided
 * bar with a label. BarFor does the arithmetic and drawBar the painting, shared by paintEvent,
 * which takes the scale from the viewer, and PrintWmf, which takes it from the caller and needs no
 * viewer.
 */
#include "GisControlScale.h"

#include "GisViewerWnd.h"

#include <QPainter>
#include <cmath>

namespace gis {

TGIS_ControlScale::TGIS_ControlScale(QWidget* parent) : QWidget(parent) {
    // Clicks and wheel turns pass through to the widget underneath, so the bar does not block the
    // map.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(200, 36);
}

void TGIS_ControlScale::SetGIS(TGIS_ViewerWnd* viewer) {
    viewer_ = viewer;
    update();
}

void TGIS_ControlScale::BarFor(double scale, double ppi, int maxPixels, double& metres,
                               double& pixels) {
    metres = 0;
    pixels = 0;
    // Written as a negation so that a NaN scale is refused too; both results then stay 0 and
    // drawBar paints nothing.
    if (!(scale > 0) || maxPixels <= 0)
        return;
    // At 1/10000 and 96 ppi a pixel is about 2.646 m, so 160 pixels hold 423 m. The power of ten
    // is 100; 500 is too long, 200 fits, and the bar is about 75.6 pixels wide.
    const double metresPerPixel = 0.0254 / ppi / scale;
    const double maxMetres = metresPerPixel * maxPixels;
    const double p10 = std::pow(10.0, std::floor(std::log10(maxMetres)));
    for (double step : {5.0, 2.0, 1.0}) {
        if (step * p10 <= maxMetres) {
            metres = step * p10;
            break;
        }
    }
    pixels = metres / metresPerPixel;
}

void TGIS_ControlScale::drawBar(QPainter& p, double scale, double ppi) const {
    double metres = 0, px = 0;
    BarFor(scale, ppi, 160, metres, px);
    if (px <= 0)
        return;
    const int divisions = 4;
    const double x0 = 10, y0 = 18, h = 6;
    if (!Transparent)
        p.fillRect(QRectF(0, 0, px + 40, 32), Qt::white);
    p.setPen(QPen(DividerColor1, 1));
    for (int i = 0; i < divisions; ++i) {
        p.setBrush(i % 2 == 0 ? DividerColor1 : DividerColor2);
        p.drawRect(QRectF(x0 + i * px / divisions, y0, px / divisions, h));
    }
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(11);
    p.setFont(f);
    const QString text = metres >= 1000 ? QStringLiteral("%1 km").arg(metres / 1000)
                                        : QStringLiteral("%1 m").arg(metres);
    p.drawText(QPointF(x0, y0 - 4), QStringLiteral("0"));
    // The label is centred on the right end of the bar, so half of it lies beyond the bar.
    p.drawText(QPointF(x0 + px - p.fontMetrics().horizontalAdvance(text) / 2.0, y0 - 4), text);
}

QPicture TGIS_ControlScale::PrintWmf(double scale, double ppi) const {
    QPicture pic;
    QPainter p(&pic);
    drawBar(p, scale, ppi);
    p.end();
    return pic;
}

void TGIS_ControlScale::paintEvent(QPaintEvent*) {
    if (!viewer_)
        return;
    QPainter p(this);
    drawBar(p, viewer_->ScaleAsFloat(), viewer_->PixelsPerInch());
}

} // namespace gis

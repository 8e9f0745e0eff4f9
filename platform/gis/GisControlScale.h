#pragma once
// Scale bar bound to a viewer: a bar of round length in metres with alternating divisions,
// drawn over the viewer or printed into a picture for a given scale.

#include <QColor>
#include <QPicture>
#include <QPointer>
#include <QWidget>

namespace gis {

class TGIS_ViewerWnd;

class TGIS_ControlScale : public QWidget {
    Q_OBJECT
public:
    explicit TGIS_ControlScale(QWidget* parent = nullptr);
    void SetGIS(TGIS_ViewerWnd* viewer);
    TGIS_ViewerWnd* GIS() const { return viewer_; }
    int UnitsEPSG = 9001; // metre
    bool Transparent = true;
    QColor DividerColor1 = Qt::black;
    QColor DividerColor2 = Qt::white;
    // The bar for a map scale (1/n) as a picture; its bounding rectangle gives its size.
    QPicture PrintWmf(double scale, double ppi = 96) const;
    // Round bar length in metres and its width in pixels for a scale, at most maxPixels wide.
    static void BarFor(double scale, double ppi, int maxPixels, double& metres, double& pixels);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void drawBar(QPainter& p, double scale, double ppi) const;
    QPointer<TGIS_ViewerWnd> viewer_;
};

} // namespace gis

#pragma once
// The outside-store reader of one layer of a web map tile service (WMTS 1.0.0, key-value
// requests) over HTTPS. initLayer reads the tile matrices of the configured set from the
// capabilities; each window picks the matrix that matches the viewer's scale, fetches the
// tiles covering the window, assembles them into one picture and shows it as a picture layer at
// the bottom of the viewer (order 99). Ground resolutions come from the Web Mercator table by
// matrix identifier; a matrix outside the table takes its scale denominator × 0.28 mm.
//
// Failures: initLayer false with "Error In UWMTSLayer <initLayer>  :" + the reason; a tile that
// does not arrive ends the read with none, leaving the previous picture.

#include "UWebLayer.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QMap>
#include <QString>
#include <memory>

namespace qvcarto {

struct TileMatrix {
    int identifier = 0;
    double scaleDenominator = 0;
    QString topLeftCorner;
    int tileWidth = 0;
    int tileHeight = 0;
    int matrixWidth = 0;
    int matrixHeight = 0;
};

class WMTSLayer : public WebLayer {
public:
    WMTSLayer() = default;

    bool initLayer(const QString& connectionString, const QString& geomName, const QString& fidName,
                   const QString& layerName, const QString& identName, const QString& schem,
                   TUserContext* ctx, TWaitingBar* panelWaitMessage, bool withMemory) override;
    std::shared_ptr<gis::TGIS_LayerVector> getLayer(const gis::TGIS_Extent& extent,
                                                    gis::TGIS_ViewerWnd* GIS,
                                                    const QString& layerName) override;

    const QList<TileMatrix>& getTileMatrices() const { return _lstTileMatrix; }
    void setTileMatrices(const QList<TileMatrix>& list) { _lstTileMatrix = list; }
    // The matrix for a scale denominator: the one before the first finer than it (the first
    // itself when it is the first); null when none is finer.
    const TileMatrix* chooseTileMatrix(double currentScaleDenominator) const;
    double resolutionOf(const TileMatrix& m) const;
    QString tileUrl(int matrix, int row, int col) const;
    // The extent of the last picture shown.
    const gis::TGIS_Extent& pictureExtent() const { return pictureExtent_; }
    int tilesFetched() const { return tilesFetched_; }

private:
    QString _serverUrl;
    QString reqParams;
    QByteArray _imgStream;
    QMap<int, double> _tileMatrixResol;
    QList<TileMatrix> _lstTileMatrix;
    QString _tileMatrixSet;
    gis::TGIS_Extent pictureExtent_;
    int tilesFetched_ = 0;
};

// Two pictures into one: "under" puts second on top of first, "left" puts second to the right
// of first; any other mode gives a null picture.
QImage CombineBitmap(const QImage& first, const QImage& second, const QString& mode);

} // namespace qvcarto

/*
 * Reads the tile grid of a map service once, then builds a single picture per window from the
 * tiles that cover it. initLayer fills the list of matrices and the table of resolutions; getLayer
 * picks a matrix by scale, turns ground coordinates into column and row numbers, fetches the tiles
 * one after another and draws them into one image. The viewer's old picture is replaced only once
 * the new one is complete. As in the WMS reader, the returned vector layer holds nothing but its
 * name.
 */
#include "UWMTSLayer.h"
#include "UWMSLayer.h"

#include "CartoLog_p.h"
#include "ExternalLayerSql_p.h"
#include "GisLayerPixel.h"
#include "GisLayerVector.h"
#include "GisViewerWnd.h"
#include "HttpClient.h"
#include "UQVHTTPSReq.h"
#include "UQVUtils.h"
#include "UUserContext.h"

#include <QBuffer>
#include <QPainter>
#include <cmath>

namespace qvcarto {

namespace {

// Brings exponents to a signed form before the conversion: "5.59E8" becomes "5.59E+008", and
// "1E-5" passes through "1E+00-5" back to "1E-5". The order matters, since the two later
// replacements repair what the first does to exponents that already had a sign.
double wmtsNumber(QString text) {
    text.replace(QLatin1String("E"), QLatin1String("E+00"), Qt::CaseInsensitive);
    // "E+00-5" and "E+00+5" from signed exponents: keep the sign the text gave.
    text.replace(QLatin1String("E+00-"), QLatin1String("E-"), Qt::CaseInsensitive);
    text.replace(QLatin1String("E+00+"), QLatin1String("E+"), Qt::CaseInsensitive);
    return strToFloatAnySep(text.trimmed());
}

// Throws on text that is not a whole number, such as "256.0" or an empty element, instead of
// letting 0 pass as a size or identifier.
int wmtsInteger(const QString& text) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'") + text +
                            QStringLiteral("' n'est pas une valeur entière correcte"));
    return v;
}

} // namespace

QImage CombineBitmap(const QImage& first, const QImage& second, const QString& mode) {
    if (mode.compare(QLatin1String("under"), Qt::CaseInsensitive) == 0) {
        // With first 100 by 50 and second 80 by 30, the result is 100 by 80: second at the top,
        // first from y = 30. The strip beside the narrower picture stays white.
        QImage out(std::max(first.width(), second.width()), first.height() + second.height(),
                   QImage::Format_RGB32);
        out.fill(Qt::white);
        QPainter p(&out);
        p.drawImage(0, 0, second);
        p.drawImage(0, second.height(), first);
        return out;
    }
    if (mode.compare(QLatin1String("left"), Qt::CaseInsensitive) == 0) {
        // Here the widths add up and the larger height counts; the area below the shorter picture
        // stays white.
        QImage out(first.width() + second.width(), std::max(first.height(), second.height()),
                   QImage::Format_RGB32);
        out.fill(Qt::white);
        QPainter p(&out);
        p.drawImage(0, 0, first);
        p.drawImage(first.width(), 0, second);
        return out;
    }
    return {};
}

bool WMTSLayer::initLayer(const QString& connectionString, const QString& geomName,
                          const QString&, const QString& layerName, const QString&,
                          const QString&, TUserContext* ctx, TWaitingBar* panelWaitMessage,
                          bool withMemory) {
    _serverUrl = connectionString;
    initWebLayer(layerName, ctx, panelWaitMessage, withMemory, QStringLiteral("ZAZLogWMTSLayer_"));
    // For this reader the geometry name argument carries the identifier of the tile matrix set.
    _tileMatrixSet = geomName;
    // Emptied before the request, so a failed read of the capabilities does not leave the matrices
    // of an earlier call in use.
    _lstTileMatrix.clear();
    try {
        const QString url = _serverUrl + QLatin1Char('?') +
                            encodeQueryValues(QStringLiteral("SERVICE=WMTS&version=1.0.0&REQUEST=GetCapabilities"));
        WriteToLog(QStringLiteral("<initLayer> GetCapabilities url=") + http::redactUrl(url));
        const QString text = encodeAccents(getUrlResponse(url, _proxyParams.get(), _userLogName));
        WriteToLog(QStringLiteral("<initLayer> GetCapabilities res2=") + text);
        auto doc = parseXml(text);
        WriteToLog(QStringLiteral("<initLayer> Doc.LoadFromXML ok"));
        const XmlNode* contents = findNodeList(doc.get(), QStringLiteral("Capabilities,Contents"));
        if (!contents)
            throw Exception(QStringLiteral("Capabilities/Contents absent"));
        WriteToLog(QStringLiteral("<initLayer> nodeList"));
        WriteToLog(QStringLiteral("<initLayer> nodeList count") +
                   QString::number(contents->children.size()));
        for (const auto& set : contents->children) {
            if (set->name.compare(QLatin1String("TileMatrixSet"), Qt::CaseInsensitive) != 0)
                continue;
            // Turns true at the set's own identifier, which therefore has to come before its
            // TileMatrix children; matrices of other sets are passed over. The flag starts again
            // for each set.
            bool on = false;
            for (const auto& c : set->children) {
                if (c->name.compare(QLatin1String("ows:Identifier"), Qt::CaseInsensitive) == 0 &&
                    c->text.trimmed().compare(_tileMatrixSet, Qt::CaseInsensitive) == 0)
                    on = true;
                if (!on || c->name.compare(QLatin1String("TileMatrix"), Qt::CaseInsensitive) != 0)
                    continue;
                // Elements missing from the capabilities keep their zero defaults. A tile width
                // left at 0 surfaces later, when getLayer refuses a tile size of zero.
                TileMatrix m;
                for (const auto& f : c->children) {
                    if (f->name == QLatin1String("ows:Identifier"))
                        m.identifier = wmtsInteger(f->text);
                    else if (f->name == QLatin1String("ScaleDenominator"))
                        m.scaleDenominator = wmtsNumber(f->text);
                    else if (f->name == QLatin1String("TopLeftCorner"))
                        m.topLeftCorner = f->text.trimmed();
                    else if (f->name == QLatin1String("TileWidth"))
                        m.tileWidth = wmtsInteger(f->text);
                    else if (f->name == QLatin1String("TileHeight"))
                        m.tileHeight = wmtsInteger(f->text);
                    else if (f->name == QLatin1String("MatrixWidth"))
                        m.matrixWidth = wmtsInteger(f->text);
                    else if (f->name == QLatin1String("MatrixHeight"))
                        m.matrixHeight = wmtsInteger(f->text);
                }
                _lstTileMatrix.append(m);
            }
        }
        _tileMatrixResol.clear();
        // Metres per pixel at level 0, halved at each level: 78271.5 at level 1, about 0.0746 at
        // level 21. The keys are compared with the matrix identifiers, so they match services that
        // number their levels from 0 in this way.
        double r = 156543.03392804103;
        for (int id = 0; id <= 21; ++id, r /= 2)
            _tileMatrixResol.insert(id, r);
        return true;
    } catch (const std::exception& e) {
        // A failure inside the try block ends as false with the reason in msgError, whereas
        // getLayer lets its own exceptions reach the caller.
        const QString m = failureText(e);
        WriteToLog(QStringLiteral("<initLayer>Erreur ") + m);
        msgError = QStringLiteral("Error In UWMTSLayer <initLayer>  :") + m;
        return false;
    }
}

// Relies on the list running from coarse to fine, in the order the capabilities gave. With
// denominators 100000, 50000, 25000 and a current value of 30000, the first smaller one is 25000
// and the result is 50000. The pointer leads into _lstTileMatrix and holds only until that list
// changes.
const TileMatrix* WMTSLayer::chooseTileMatrix(double current) const {
    for (int i = 0; i < _lstTileMatrix.size(); ++i) {
        WriteToLog(QStringLiteral("[getLayer] zoom tile matrix=") +
                   floatToStrDot(_lstTileMatrix.at(i).scaleDenominator));
        if (_lstTileMatrix.at(i).scaleDenominator < current)
            return &_lstTileMatrix.at(i > 0 ? i - 1 : 0);
    }
    return nullptr;
}

// The table is filled near the end of initLayer; before that, matrices given through
// setTileMatrices take the scale branch. A denominator of 1000000 then gives 280 metres per pixel.
double WMTSLayer::resolutionOf(const TileMatrix& m) const {
    const auto it = _tileMatrixResol.constFind(m.identifier);
    if (it != _tileMatrixResol.cend())
        return it.value();
    // Outside the table: the standard pixel of 0.28 mm at the matrix's scale.
    return m.scaleDenominator * 0.00028;
}

QString WMTSLayer::tileUrl(int matrix, int row, int col) const {
    return _serverUrl + QStringLiteral("?service=WMTS&request=GetTile&version=1.0.0&layer=") +
           theLayerName + QStringLiteral("&style=default&format=image/png&TileMatrixSet=") +
           _tileMatrixSet + QStringLiteral("&TileMatrix=") + QString::number(matrix) +
           QStringLiteral("&TileRow=") + QString::number(row) + QStringLiteral("&TileCol=") +
           QString::number(col);
}

std::shared_ptr<gis::TGIS_LayerVector> WMTSLayer::getLayer(const gis::TGIS_Extent& extent,
                                                           gis::TGIS_ViewerWnd* GIS,
                                                           const QString&) {
    auto result = std::make_shared<gis::TGIS_LayerVector>();
    result->Name = theLayerName;
    // Counts the tiles of this call alone; after an early end it tells how many had arrived.
    tilesFetched_ = 0;
    WriteToLog(QStringLiteral("[getLayer] layer name:") + theLayerName);
    theSRID = QString::number(GIS ? GIS->CS.EPSG() : 0);
    WriteToLog(QStringLiteral("[getLayer] Detected project SRID:") + theSRID);
    if (theSRID == QLatin1String("0"))
        theSRID = QStringLiteral("3857");
    if (gis::GisIsWholeWorld(extent) || !GIS)
        return result;
    WriteToLog(QStringLiteral("[getLayer] 2"));
    WriteToLog(QStringLiteral("[getLayer] layer extent: xmin=") + floatToStrDot(extent.XMin) +
               QStringLiteral(" ymin=") + floatToStrDot(extent.YMin) + QStringLiteral(" xmax=") +
               floatToStrDot(extent.XMax) + QStringLiteral(" ymax=") + floatToStrDot(extent.YMax));
    WriteToLog(QStringLiteral("[getLayer] 4"));
    if (!_serverUrl.contains(QLatin1String("https"), Qt::CaseInsensitive))
        return result;
    WriteToLog(QStringLiteral("[getLayer] 5"));
    TQVHTTPSReq& req = request();
    WriteToLog(QStringLiteral("[getLayer] 6"));

    const double scale = GIS->ScaleAsFloat();
    // The viewer gives the scale as a fraction, so 1/25000 becomes the denominator 25000. A scale
    // of zero or less becomes 0, below which no positive denominator lies, and the read ends with
    // "no scale found".
    const double current = scale > 0 ? 1.0 / scale : 0;
    WriteToLog(QStringLiteral("[getLayer] Current Scale =") + floatToStrDot(current));
    WriteToLog(QStringLiteral("[getLayer] _lstTileMatrix.Count=") +
               QString::number(_lstTileMatrix.size()));
    const TileMatrix* m = chooseTileMatrix(current);
    if (!m) {
        WriteToLog(QStringLiteral("[getLayer] ERROR no scale found"));
        return result;
    }
    WriteToLog(QStringLiteral("[getLayer] tile matrix found=") + QString::number(m->identifier));
    const QStringList corner = m->topLeftCorner.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (corner.size() < 2)
        throw Exception(QStringLiteral("TopLeftCorner illisible : ") + m->topLeftCorner);
    const double X0 = wmtsNumber(corner.at(0));
    const double Y0 = wmtsNumber(corner.at(1));
    const double resolution = resolutionOf(*m);
    WriteToLog(QStringLiteral("[getLayer] resolution (m/pixel)=") + floatToStrDot(resolution));
    // Ground side of one tile, taken from the width and used in both directions, so tiles count as
    // square. 256 pixels at 10 metres per pixel give 2560 metres.
    const double S = m->tileWidth * resolution;
    WriteToLog(QStringLiteral("[getLayer] Tile size in meter=") + floatToStrDot(S));
    // S is the step of both loops below, which would never end with 0. Written as a negation, the
    // test also catches a value that is not a number.
    if (!(S > 0))
        throw Exception(QStringLiteral("Taille de tuile nulle"));

    GIS->Lock();
    // Unlocks the viewer on each way out from here on, including the early return for a missing
    // tile and any exception.
    struct Unlock {
        gis::TGIS_ViewerWnd* g;
        ~Unlock() { g->Unlock(); }
    } unlock{GIS};

    // Tiles by column (left to right), each column from the bottom up, as the service's grid
    // places them; the picture is their union.
    struct Placed {
        QImage image;
        int column, rowFromBottom;
    };
    std::vector<Placed> tiles;
    // Minimum above maximum marks the extent as still empty; the first tile replaces it, later
    // ones widen it.
    gis::TGIS_Extent picture{0, 0, -1, -1};
    int columnIndex = 0, rowsInColumn = 0, tileW = 0, tileH = 0;
    // The extra S in the limit covers the far edge when the window does not start on a tile
    // border. With S = 100 and a window from 50 to 220, x takes 50, 150 and 250; stopping at 220
    // would miss the tile from 200 to 300.
    for (double x = extent.XMin; x < extent.XMax + S; x += S, ++columnIndex) {
        int rowIndex = 0;
        for (double y = extent.YMin; y < extent.YMax + S; y += S, ++rowIndex) {
            // Columns count rightwards and rows downwards from the matrix's top left corner. With
            // X0 = 0, Y0 = 1000 and S = 100, the point (250, 730) lies in column 2, row 2, whose
            // ground extent is 200 to 300 by 700 to 800.
            const int col = int(std::trunc((x - X0) / S));
            const int row = int(std::trunc((Y0 - y) / S));
            const QString url = tileUrl(m->identifier, row, col);
            WriteToLog(QStringLiteral("[getLayer] Resquest Image : ") + http::redactUrl(url));
            QImage tile = req.RequestImageBmp(url, QStringLiteral("image/png"));
            // One missing tile drops the whole picture. The viewer's layer has not been touched
            // yet, so the picture of the previous window stays.
            if (tile.width() == 0) {
                WriteToLog(QStringLiteral("[getLayer] Image nul => Exit function "));
                return nullptr;
            }
            ++tilesFetched_;
            const gis::TGIS_Extent te{X0 + col * S, Y0 - (row + 1) * S, X0 + (col + 1) * S, Y0 - row * S};
            if (picture.XMin > picture.XMax)
                picture = te;
            else
                picture = {std::min(picture.XMin, te.XMin), std::min(picture.YMin, te.YMin),
                           std::max(picture.XMax, te.XMax), std::max(picture.YMax, te.YMax)};
            tileW = std::max(tileW, tile.width());
            tileH = std::max(tileH, tile.height());
            tiles.push_back({std::move(tile), columnIndex, rowIndex});
        }
        // The inner loop does not depend on x, so each column has the same number of rows.
        rowsInColumn = rowIndex;
    }
    // Each cell has the size of the largest tile received, which keeps the grid regular; a smaller
    // tile leaves white in its cell.
    QImage assembled(columnIndex * tileW, rowsInColumn * tileH, QImage::Format_RGB32);
    assembled.fill(Qt::white);
    {
        // Image rows run downwards while rowFromBottom runs upwards, hence the reversal: of 3
        // rows, row 0 is drawn at 2 * tileH. The block ends the painter before the image is saved.
        QPainter p(&assembled);
        for (const Placed& t : tiles)
            p.drawImage(t.column * tileW, (rowsInColumn - 1 - t.rowFromBottom) * tileH, t.image);
    }
    WriteToLog(QStringLiteral("[getLayer] imageExtentReal xmin=") + floatToStrDot(picture.XMin) +
               QStringLiteral(" ymin=") + floatToStrDot(picture.YMin) + QStringLiteral(" xmax=") +
               floatToStrDot(picture.XMax) + QStringLiteral(" ymax=") + floatToStrDot(picture.YMax));
    WriteToLog(QStringLiteral("[getLayer] layerBMP.Stream"));
    _imgStream.clear();
    {
        // The buffer writes straight into _imgStream and is closed at the end of the block, before
        // addPictureLayer gets the bytes.
        QBuffer buffer(&_imgStream);
        buffer.open(QIODevice::WriteOnly);
        assembled.save(&buffer, "BMP");
    }
    pictureExtent_ = picture;
    if (GIS->Get(theLayerName)) {
        WriteToLog(QStringLiteral("[getLayer] Remove Layer ") + theLayerName + QStringLiteral(" in GIS"));
        GIS->Delete(theLayerName);
    }
    // The extent passed is that of the tiles, usually larger than the window; using the window's
    // own would stretch the picture out of place.
    addPictureLayer(GIS, _imgStream, picture);
    WriteToLog(QStringLiteral("[getLayer] bitmap layer created ") + theLayerName);
    return result;
}

} // namespace qvcarto

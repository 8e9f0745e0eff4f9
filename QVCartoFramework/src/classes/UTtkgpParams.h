#pragma once
// Reader of a site's GIS project file (".ttkgp", profile text) by file access, apart from the
// viewer: the product section [KALMORA] (layer names, paths, fields and map options) read into a
// dictionary and written back from one, and per layer section ("TatukGIS Layer" + n, n = 1, 2 ...
// without gaps) the symbology lines, scale range and EPSG code of a layer found by its Path.
//
// A missing project gives none / false with "Impossible de trouver le projet TatukGIS : " +
// path; a project without [KALMORA] gives none with "Pas de section KALMORA". The last error
// stays until the next one. The dictionaries returned belong to the caller.

#include "UQVUtils.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace gis {
class TGIS_ViewerWnd;
}

namespace qvcarto {

class TTtkgpParams {
public:
    TTtkgpParams() = default;

    // Fills the layer kinds and field kinds; always true.
    bool initTtkgpParam();
    std::unique_ptr<TDictObjString> getDictParams(const QString& projectPath);
    const QString& getErrorMsg() const { return errorMsg; }
    // "Key=Value" lines of a layer's symbology for one type ("Marker", "Line", "Area",
    // "Label"), with its scale range; empty when no section names the file.
    QStringList getLstSymbFromProject(gis::TGIS_ViewerWnd* viewer, const QString& type,
                                      const QString& layerFileName, const QString& projectPath);
    double getMinScaleLayer(const QString& layerFileName, const QString& projectPath);
    double getMaxScaleLayer(const QString& layerFileName, const QString& projectPath);
    // -1 when the section has no code, no section names the file, or the code is no integer.
    int getProjectionCode(const QString& layerFileName, const QString& projectPath);
    double getZoomThreshold(const QString& projectPath);
    bool saveDictToProject(const QString& projectPath, const TDictObjString& dict);
    // The layer kind whose NAME_<kind> of the last dictionary read equals layerName (ignoring
    // case); empty when none or when no dictionary was read.
    QString typeLayerLib(const QString& layerName) const;

    const QStringList& layerKinds() const { return lstLayerName; }
    const QStringList& fieldKinds() const { return lstFieldName; }

private:
    double scaleOf(const QString& key, const QString& layerFileName, const QString& projectPath,
                   double whenZero);

    QString errorMsg;
    QStringList lstLayerName;
    QStringList lstFieldName;
    std::optional<TDictObjString> _dictParams;
};

} // namespace qvcarto

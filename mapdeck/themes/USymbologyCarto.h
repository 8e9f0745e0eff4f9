#pragma once
// The themes of the map: the theme files of the project folder (layer-parameter ini files, a
// main section and one section per class), the class colours of the location themes, the chart
// and label template of the division and building layers, and the duration counters derived
// from the duration theme's classes. Writes go to a temporary file renamed over the theme file,
// so a file that cannot be written stays whole; the write calls answer false then.

#include <QColor>
#include <QMap>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace gis {
class TGIS_LayerVector;
class TGIS_ViewerWnd;
class GisIniFile;
} // namespace gis
namespace qvcarto {
class TUserContext;
}

namespace mapdeck {

class QVLayerCarto;
class TParamDict;

class TSymbolParameters {
public:
    TSymbolParameters() = default;
    TSymbolParameters(uint32_t col, int width, uint32_t outCol)
        : color(col), outlineWidth(width), OutlineColor(outCol) {}
    uint32_t getColor() const { return color; }
    int getOutlineWidth() const { return outlineWidth; }
    uint32_t getOutlineColor() const { return OutlineColor; }

private:
    uint32_t color = 0xFFFFFF; // 0x00BBGGRR
    int outlineWidth = 1;
    uint32_t OutlineColor = 0;
};

// A 0x00BBGGRR colour as Qt's.
QColor colorOfBgr(uint32_t bgr);

class SymbolCarto {
public:
    // File suffix of a theme ("OCCUPATION" ...), empty outside the table.
    static QString themeSuffix(int theme);
    // Theme file of a layer kind (0 to 9, 20 to 24, 50) and theme; empty when there is none.
    static QString themeFileName(int typeCode, int theme);
    static QString folderOf(const TParamDict& params);
    // The label template of a division or building chart.
    QString chartLabelTemplate(int theme, int level, bool newerThan42, const TParamDict& params);

    void initSymbCarto(const TParamDict& params);
    TSymbolParameters getChartColor(int theme, int value, const TParamDict& params) const;
    bool setChartColor(int theme, int value, const QString& color, const TParamDict& params);
    bool setThmClass(int theme, const TParamDict& params, int value, const QString& operation);
    bool initChartFile(int theme, const TParamDict& params);
    bool loadChartUnit(int pnType, int pnLevel, int pnChartMode, const TParamDict& params,
                       gis::TGIS_ViewerWnd* GIS,
                       const std::vector<std::unique_ptr<QVLayerCarto>>& layers,
                       qvcarto::TUserContext* ctx);
    static void setPieColor(const QString& file);
    static void setRenderMinMax(gis::TGIS_LayerVector& layer);
    static void setMinScale(gis::TGIS_LayerVector& layer, double scale);
    static void setMaxScale(gis::TGIS_LayerVector& layer, double scale);
    static QVLayerCarto* getLayer(int typeCode,
                                  const std::vector<std::unique_ptr<QVLayerCarto>>& layers);
    int getCurrentSymb() const { return currentSym; }
    void setDecoupIndexMode(bool on) { isDecoupIndexMode = on; }
    // Raises std::exception on a class value that passes the decimal test but is no integer.
    QStringList lstFldDuree(const TParamDict& params, bool reload);
    bool actualiseLstFldDuree(const TParamDict& params, const QStringList& fields);
    // Replaces the header line oldHeader (ignoring case) by newHeader; false when unwritable.
    static bool renameSection(const QString& path, const QString& oldHeader,
                              const QString& newHeader);
    // Saves ini to path through a temporary file; false when it cannot be written.
    static bool saveWhole(const gis::GisIniFile& ini, const QString& path);

private:
    int currentSym = -1;
    bool isDecoupIndexMode = false;
    QStringList _lstDureeFld;
    QMap<QString, QMap<QString, TSymbolParameters>> _dictChartColor;
};

} // namespace mapdeck

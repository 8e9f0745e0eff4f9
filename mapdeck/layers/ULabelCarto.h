#pragma once
// The label source of one location layer: for the map ids of the shapes in an extent, the label
// text read from KM_CARTO_EMPL (the deceased from KM_CARTO_DEFUNT for the key field CLE_EMPL,
// dates YYYYMMDD as "d/mm/yyyy"), coloured and set in the font that the current theme's file
// gives ("TOMBE_<THEME>.ini" beside the project: main-section font, one colour per class value).
//
// Ids go in bound, in slices of 501 then 500, with the restricted-zone condition of the user.
// A failing slice is logged and the next one runs. A theme without a font entry (its file lacks
// the main section, or the theme was not read) labels in the default font.

#include "ULabelContent.h"

#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>
#include <memory>

namespace ado {
class Connection;
}
namespace gis {
class TGIS_LayerVector;
struct TGIS_Extent;
} // namespace gis
namespace qvcarto {
class TUserContext;
}

namespace mapdeck {

class TParamDict;

// Joined data of a layer: map id -> column -> value.
using TDataByIdCarto = QHash<QString, QHash<QString, QString>>;
using TLabelDict = QMap<QString, TLabelContent>;

class LabelCarto {
public:
    // "OK", or the connection pool's error text.
    QString initLabelCarto(const QStringList& lstFields, const QString& connexionString,
                           const QString& fieldID,
                           std::shared_ptr<gis::TGIS_LayerVector> theLayer, const QString& bddShem,
                           qvcarto::TUserContext* ctx, const TParamDict& params, int layType);
    TLabelDict getLabels(const gis::TGIS_Extent& extent, const TDataByIdCarto* dictIdCartoSelect,
                         int indLabel, bool forBuilding, int pnChartMode);
    void setLabelLayer(std::shared_ptr<gis::TGIS_LayerVector> theLayer) { labelLayer = theLayer; }
    void Close();

    // The theme file and value field of a theme number (-1 .. 8); empty when none.
    static QString themeFile(int theme);
    static QString themeField(int theme);

private:
    void readThemes(const QString& folder, bool newer);
    void copyAttribute(const struct TBoundSelect& select, const QString& field, TLabelDict& result);
    void WriteToLog(const QString& text) const;

    ado::Connection* connectionADO = nullptr;
    int indexLabel = -1;
    QStringList labellstFields;
    QString fieldIDCarto;
    QString bddSchema;
    std::shared_ptr<gis::TGIS_LayerVector> labelLayer;
    bool cWriteToLog = false;
    QString cLogFileName;
    QHash<QString, QHash<QString, uint32_t>> dictThemValueColor;
    struct Font {
        QString name;
        QString style;
    };
    QHash<QString, Font> dictThemFont;
    int layerType = -1;
    qvcarto::TUserContext* context = nullptr;
};

} // namespace mapdeck

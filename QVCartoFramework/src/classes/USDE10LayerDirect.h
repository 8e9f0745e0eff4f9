#pragma once
// The direct reader of the middleware's newer catalogue (ST_GEOMETRY_COLUMNS and
// ST_SPATIAL_REFERENCES): the geometry type comes from the layer-set file, the owner from the
// file when it names one, the view window is widened but not cut to the layer's envelope, rows
// without points make no shape, and a ring also closes when the row's point count is reached.

#include "USDELayerDirect.h"

namespace qvcarto {

class SDE10LayerDirect : public SDELayerDirect {
public:
    explicit SDE10LayerDirect(CatalogueFactory catalogue = pooledOracleCatalogue);

    // "POINT" 1, "LINE" 2, "POLYGON" 3 (any case), else -1.
    void setGeometryType(const QString& strGeomType) override;
};

} // namespace qvcarto

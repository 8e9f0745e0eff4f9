#pragma once
// Shapefile layer: Open reads the whole file (.shp/.shx/.dbf, .prj for the coordinate system)
// into memory through OGR; SaveData writes it back (all shapes not deleted), attributes in
// Windows-1252 with a .cpg beside. A file without a .cpg is read as Windows-1252.
// Broken files raise EGIS_Exception with a French message naming the file.

#include "GisLayerVector.h"

namespace gis {

class TGIS_LayerSHP : public TGIS_LayerVector {
public:
    TGIS_LayerSHP();
    void Open() override;
    void SaveData() override;
    // Starts a new, empty file layer at path for one shape type and dimension; the file is
    // written by SaveData.
    void Build(const QString& path, const TGIS_Extent& extent, TGIS_ShapeType type,
               TGIS_DimensionType dim);
    // Shape type held by the opened file (gisShapeTypeUnknown before Open).
    TGIS_ShapeType FileShapeType() const { return DefaultShapeType; }
    bool SupportsZ() const {
        return DefaultDimension == gisDimensionXYZ || DefaultDimension == gisDimensionXYZM;
    }
};

} // namespace gis

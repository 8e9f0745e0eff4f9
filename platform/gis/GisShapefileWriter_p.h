#pragma once
// Quick writer of a shapefile's records. OGR first makes the empty files of the layer (the .dbf
// header with its field descriptors, the .shp type, the .prj and .cpg); this writer then writes
// the three files again whole, each in one write, with the bytes OGR itself would have written
// record after record. What it does not cover the same way (a text OGR would widen its field
// for or recode with losses, a number too wide for its field, a date out of range, a non-finite
// coordinate, odd parts) is left to OGR: the caller then writes the layer through OGR.

#include "GisLayerVector.h"

#include <QString>

namespace gis::detail {

enum class QuickWrite { Written, LeftToOgr };

// shpPath: the .shp OGR made empty, its .shx and .dbf beside it. Throws EGIS_Exception when a
// file cannot be read or written.
QuickWrite writeShapefileRecords(const TGIS_LayerVector& layer, TGIS_ShapeType type,
                                 const QString& shpPath);

// The same files through OGR, record after record (records false: the empty files only).
// Defined with the shapefile layer.
void writeShapefileWithOgr(const TGIS_LayerVector& layer, TGIS_ShapeType type,
                           const QString& shpPath, bool records);

} // namespace gis::detail

#pragma once
// What the GIS fuzz targets share: a headless application, a folder holding a polygon, a line
// and a point shapefile with attributes, and a viewer to open and draw into small pictures.

#include "GisViewerWnd.h"

#include <QString>
#include <QStringList>

namespace gisfuzz {

// Created on first use; lives for the whole run.
gis::TGIS_ViewerWnd& Viewer();
// The folder with plots.shp, paths.shp and marks.shp.
const QString& SiteFolder();
// Bytes as the lines of a Windows-1252 text; "[@" opens a layer section ("[@1]", "[@1 2]").
QStringList FuzzLines(const uint8_t* data, size_t size);
// Draws what the viewer holds into a small picture, at a scale chosen by the input.
void Draw(unsigned char zoomByte);

} // namespace gisfuzz

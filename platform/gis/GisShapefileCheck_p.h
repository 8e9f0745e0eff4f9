#pragma once
// Structure check of a shapefile's three files before it is read: the reader below it skips or
// empties damaged records without a word, so that a damaged file would be shown as complete.
//
// Looked at: the .shp and .shx headers against the files' sizes, every index entry against the
// .shp, every record's announced parts and points against its length, every part's first point
// against the record's points, and the .dbf's record count against the index and its own size.
// The .dbf and .shx are found beside the .shp (extension in small or capital letters).

#include <QString>
#include <cstdint>

namespace gis::detail {

struct ShapefileCheck {
    // Empty when the files hold together; otherwise what is wrong, in French, naming the file.
    QString damage;
    // Records of the index (0 when there is no index).
    int64_t records = 0;
};

ShapefileCheck checkShapefile(const QString& shpPath);

} // namespace gis::detail

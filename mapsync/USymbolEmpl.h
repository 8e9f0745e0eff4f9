#pragma once
// Theme files of the location layer: "TOMBE_<theme>.ini" with the layer section and one
// section per class, "TatukGIS Layer 1" upward without gaps, each class's query forced unless
// the same query already stands in another class section of the file.

#include <QString>

namespace mapsync {

class SymbolEmpl {
public:
    void updateSymbology(const QString& pathDest);
};

} // namespace mapsync

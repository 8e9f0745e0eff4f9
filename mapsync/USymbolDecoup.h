#pragma once
// Theme files of the first division level (the cemeteries): "DECOUP1_<theme>.ini", one section
// each, dashed outline and labels in every theme, chart lists and values forced back.

#include <QString>

namespace mapsync {

class SymbolDecoup {
public:
    void updateSymbology(const QString& pathDest);
};

} // namespace mapsync

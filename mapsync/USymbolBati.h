#pragma once
// Theme files of the building layer: "BATI_<theme>.ini", one section each, chart themes with
// their chart lists forced back at every run.

#include <QString>

namespace mapsync {

class SymbolBati {
public:
    void updateSymbology(const QString& pathDest);
};

} // namespace mapsync

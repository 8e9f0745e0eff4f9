#pragma once
// Project files: an ini text whose layer sections "<prefix>1", "<prefix>2" ... (no gap) each
// name a layer file in "Path" (relative to the project's folder unless absolute), with its
// parameters in the same section and classes in "<section> 1", "<section> 2" ... Every other
// section (the product's own) is kept and readable and writable through ProjectFile().

#include "GisIniFile.h"
#include "GisLayer.h"

#include <memory>
#include <vector>

namespace gis {

// A layer object for a file by its extension (.shp, .bmp, .png, .jpg/.jpeg); null for any
// other kind (layer-set and web-layer files are read by the map framework, not here).
std::shared_ptr<TGIS_Layer> GisCreateLayer(const QString& path);

class TGIS_Project {
public:
    TGIS_Project() = default;
    // Reads the file; throws EGIS_Exception when it does not exist.
    explicit TGIS_Project(const QString& path);

    GisIniFile& ProjectFile() { return ini_; }
    const GisIniFile& ProjectFile() const { return ini_; }
    QString Path() const { return ini_.fileName(); }
    QString Folder() const;
    static QString LayerSection(int n);
    int LayerSectionCount() const;
    // Resolves a layer path of the project against its folder.
    QString ResolvePath(const QString& layerPath) const;
    // Opens every layer section's file. strict: the first failure throws; otherwise failing
    // layers are skipped and their messages collected in errors.
    std::vector<std::shared_ptr<TGIS_Layer>> CreateLayers(bool strict,
                                                          QStringList* errors = nullptr) const;
    void Save() const { ini_.updateFile(); }

private:
    GisIniFile ini_;
};

} // namespace gis

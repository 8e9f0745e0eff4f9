/*
 * Turns the numbered layer sections of a project's ini file into opened layers. CreateLayers()
 * walks the sections in order, resolves each path against the project's folder, picks the layer
 * class by extension, then opens the layer and applies the section's settings.
 */
#include "GisProject.h"

#include "GisLayerPixel.h"
#include "GisLayerSHP.h"

#include <QDir>
#include <QFileInfo>

namespace gis {

std::shared_ptr<TGIS_Layer> GisCreateLayer(const QString& path) {
    const QString ext = QFileInfo(path).suffix().toLower();
    std::shared_ptr<TGIS_Layer> layer;
    if (ext == QLatin1String("shp"))
        layer = std::make_shared<TGIS_LayerSHP>();
    else if (ext == QLatin1String("bmp"))
        layer = std::make_shared<TGIS_LayerBMP>();
    else if (ext == QLatin1String("png"))
        layer = std::make_shared<TGIS_LayerPNG>();
    else if (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg"))
        layer = std::make_shared<TGIS_LayerJPG>();
    if (layer) {
        layer->Path = path;
        // Cuts at the last dot only: "plan.v2.shp" gives "plan.v2". CreateLayers() may replace
        // both texts.
        layer->Name = QFileInfo(path).completeBaseName();
        layer->Caption = layer->Name;
    }
    return layer;
}

TGIS_Project::TGIS_Project(const QString& path) {
    if (!QFileInfo::exists(path))
        throw EGIS_Exception(QStringLiteral("Projet introuvable : %1").arg(path));
    ini_ = GisIniFile(path);
}

QString TGIS_Project::Folder() const {
    return QFileInfo(ini_.fileName()).absolutePath();
}

QString TGIS_Project::LayerSection(int n) {
    return TGIS_ParamsList::sectionPrefix() + QString::number(n);
}

// Counting stops at the first missing number, so sections 1, 2 and 4 give 2.
int TGIS_Project::LayerSectionCount() const {
    int n = 0;
    while (ini_.sectionExists(LayerSection(n + 1)))
        ++n;
    return n;
}

QString TGIS_Project::ResolvePath(const QString& layerPath) const {
    QString p = layerPath;
    // Qt paths use forward slashes, while a project may hold Windows ones.
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (QDir::isAbsolutePath(p))
        return p;
    return QDir(Folder()).filePath(p);
}

std::vector<std::shared_ptr<TGIS_Layer>> TGIS_Project::CreateLayers(bool strict,
                                                                    QStringList* errors) const {
    std::vector<std::shared_ptr<TGIS_Layer>> out;
    for (int n = 1; ini_.sectionExists(LayerSection(n)); ++n) {
        const QString section = LayerSection(n);
        const QString rel = ini_.readString(section, QStringLiteral("Path"));
        // A section without a path or with an unknown extension is passed over even in strict mode
        // and leaves no message, so positions in the result need not match section numbers.
        if (rel.isEmpty())
            continue;
        auto layer = GisCreateLayer(ResolvePath(rel));
        if (!layer)
            continue;
        try {
            const QString name = ini_.readString(section, QStringLiteral("Name"));
            if (!name.isEmpty())
                layer->Name = name;
            const QString caption = ini_.readString(section, QStringLiteral("Caption"));
            layer->Caption = caption.isEmpty() ? layer->Name : caption;
            layer->Open();
            // Comes after Open(), so that the project's settings replace what opening left.
            layer->ParamsList.LoadFromIniFile(ini_, section);
            const int epsg = ini_.readInteger(section, QStringLiteral("CS.EPSG"), 0);
            if (epsg > 0)
                layer->SetCSByEPSG(epsg);
            out.push_back(layer);
        } catch (const EGIS_Exception& e) {
            if (strict)
                throw;
            if (errors)
                errors->append(e.message());
        }
    }
    return out;
}

} // namespace gis

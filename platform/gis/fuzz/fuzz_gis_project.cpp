// Any bytes as a project file beside three shapefiles: the viewer opens it (or refuses it with
// EGIS_Exception), lists its sections and draws it, in time linear in the file.
#include "GisFuzzSite.h"
#include "GisIniFile.h"
#include "GisProject.h"
#include "GisTypes.h"

#include <QDir>
#include <cstdint>

using namespace gis;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const QString path = QDir(gisfuzz::SiteFolder()).filePath(QStringLiteral("site.gpj"));
    GisIniFile ini;
    ini.loadFromLines(gisfuzz::FuzzLines(data + 1, size - 1));
    ini.saveToFile(path);
    TGIS_ViewerWnd& viewer = gisfuzz::Viewer();
    try {
        viewer.Open(path);
    } catch (const EGIS_Exception&) {
        return 0;
    }
    for (const QString& s : viewer.ProjectFile().sections())
        viewer.ProjectFile().keys(s);
    viewer.Project().LayerSectionCount();
    gisfuzz::Draw(data[0]);
    viewer.Close();
    return 0;
}

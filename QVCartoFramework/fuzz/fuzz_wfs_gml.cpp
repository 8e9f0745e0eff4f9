// Feeds arbitrary text to the WFS reader's GML pages as a service would answer: every input
// must end in features or an error, never a crash, a hang or a leak.
#include "GisLayerVector.h"
#include "UField.h"
#include "UWFSLayer.h"

#include <QString>
#include <cstddef>
#include <cstdint>
#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    for (bool reverse : {false, true}) {
        qvcarto::WFSLayer wfs;
        wfs.setOrderAxis(reverse);
        wfs.setTypeForReading(QStringLiteral("cim"), QStringLiteral("bati-2019"),
                              QStringLiteral("the_geom"),
                              {qvcarto::TField(QStringLiteral("NOM"), gis::gisFieldTypeString, 40, 0),
                               qvcarto::TField(QStringLiteral("NUM"), gis::gisFieldTypeNumber, 0, 0),
                               qvcarto::TField(QStringLiteral("SURFACE"), gis::gisFieldTypeFloat, 0, 0)});
        gis::TGIS_LayerVector layer;
        layer.AddField(QStringLiteral("NOM"), gis::gisFieldTypeString, 40);
        layer.AddField(QStringLiteral("NUM"), gis::gisFieldTypeNumber, 0);
        layer.AddField(QStringLiteral("SURFACE"), gis::gisFieldTypeFloat, 0);
        try {
            wfs.readFeatures(text, layer);
            layer.RecalcExtent();
        } catch (const std::exception&) {
        }
    }
    return 0;
}

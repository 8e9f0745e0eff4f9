#pragma once
// Small plans built in memory for the model's tests: layers with the fields a test names, the
// application layers of a layer dictionary, rectangles at an altitude.

#include "GisLayerVector.h"
#include "UApplicationLayer.h"
#include "UError.h"

#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

namespace plantest {

using namespace plandesk;

inline std::shared_ptr<gis::TGIS_LayerVector> memLayer(const QString& name,
                                                       std::initializer_list<const char*> textFields) {
    auto l = std::make_shared<gis::TGIS_LayerVector>();
    l->Name = name;
    l->DefaultShapeType = gis::gisShapeTypePolygon;
    for (const char* f : textFields)
        l->AddField(QString::fromLatin1(f), gis::gisFieldTypeString, 40);
    return l;
}

inline gis::TGIS_Shape* rect(gis::TGIS_LayerVector& l, double x, double y, double w, double h, double z = 0,
                             double m = 0) {
    gis::TGIS_Shape* s = l.CreateShape(gis::gisShapeTypePolygon, gis::gisDimensionXYZM);
    s->AddPart();
    s->AddPoint3D(x, y, z, m);
    s->AddPoint3D(x, y + h, z, m);
    s->AddPoint3D(x + w, y + h, z, m);
    s->AddPoint3D(x + w, y, z, m);
    s->AddPoint3D(x, y, z, m);
    return s;
}

inline std::unique_ptr<gis::TGIS_Shape> freeRect(double x, double y, double w, double h, double z = 0) {
    auto s = std::make_unique<gis::TGIS_Shape>(gis::gisShapeTypePolygon, gis::gisDimensionXYZM);
    s->AddPart();
    for (const auto& p : {gis::TGIS_Point{x, y}, {x, y + h}, {x + w, y + h}, {x + w, y}, {x, y}})
        s->AddPoint3D(p.X, p.Y, z, 0);
    return s;
}

// An error list with its own error layer, as the editor's is.
struct Errors : TError {
    std::shared_ptr<gis::TGIS_LayerVector> layer = std::make_shared<gis::TGIS_LayerVector>();
    Errors() { initError(layer.get()); }
};

// Each key mapped to the field of the same name.
inline std::unique_ptr<TFieldMap> fieldMap(std::initializer_list<const char*> keys) {
    auto m = std::make_unique<TFieldMap>(true);
    for (const char* k : keys)
        m->addItem(QString::fromLatin1(k), new qvcarto::TField(QString::fromLatin1(k), gis::gisFieldTypeString, 0, 0));
    return m;
}

// A dictionary of plan layers that also keeps their layers alive.
struct Plan {
    TLayerDict layers{true};
    std::vector<std::shared_ptr<gis::TGIS_LayerVector>> keep;

    TAppLayer* add(const QString& kind, std::shared_ptr<gis::TGIS_LayerVector> l,
                   std::unique_ptr<TFieldMap> map, const QString& alias = {}) {
        auto* a = new TAppLayer;
        a->initAppLayer(l.get(), alias.isEmpty() ? kind : alias, std::move(map), QString());
        keep.push_back(std::move(l));
        layers.addItem(kind, a);
        return a;
    }
    gis::TGIS_LayerVector* layer(const QString& kind) { return layerOf(&layers, kind); }
    TAppLayer* app(const QString& kind) { return appLayerOf(&layers, kind); }

    // Plots with every plan key, divisions DECOUP1 (cemetery) and DECOUP2 with NOM and LIBELLE.
    static std::unique_ptr<Plan> standard(bool autoNumber = true) {
        auto p = std::make_unique<Plan>();
        auto* plots = p->add(QStringLiteral("EMPLACEMENT"),
                             memLayer(QStringLiteral("plots"),
                                      {"NOM_EMPL", "RANG", "ID_CARTO", "ID", "IDCONSTRUC", "DECOUP1", "DECOUP2"}),
                             fieldMap({"NOM_EMPL", "RANG", "ID_CARTO", "ID", "IDCONSTRUC", "DECOUP1", "DECOUP2"}),
                             QStringLiteral("Emplacements"));
        plots->setAutoNumber(autoNumber);
        p->add(QStringLiteral("DECOUP1"), memLayer(QStringLiteral("cimetiere"), {"NOM", "LIBELLE"}),
               fieldMap({"NOM", "LIBELLE"}), QStringLiteral("Cimetière"));
        p->add(QStringLiteral("DECOUP2"), memLayer(QStringLiteral("carres"), {"NOM", "LIBELLE"}),
               fieldMap({"NOM", "LIBELLE"}), QStringLiteral("Carrés"));
        return p;
    }
};

} // namespace plantest

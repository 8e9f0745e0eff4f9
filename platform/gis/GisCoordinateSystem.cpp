#include "GisCoordinateSystem.h"

#include <proj.h>

namespace gis {

namespace {
PJ_CONTEXT* projContext() {
    struct Holder {
        PJ_CONTEXT* ctx = proj_context_create();
        ~Holder() { proj_context_destroy(ctx); }
    };
    thread_local Holder h;
    return h.ctx;
}

struct PjDeleter {
    void operator()(PJ* p) const {
        if (p)
            proj_destroy(p);
    }
};
using PjPtr = std::unique_ptr<PJ, PjDeleter>;
} // namespace

TGIS_CSCoordinateSystem TGIS_CSCoordinateSystem::ByEPSG(int epsg) {
    TGIS_CSCoordinateSystem cs;
    if (epsg == 0)
        return cs;
    PjPtr pj(proj_create(projContext(), QStringLiteral("EPSG:%1").arg(epsg).toUtf8().constData()));
    if (!pj)
        throw EGIS_Exception(QStringLiteral("Système de coordonnées inconnu : EPSG %1").arg(epsg));
    cs.epsg_ = epsg;
    cs.description_ = QString::fromUtf8(proj_get_name(pj.get()));
    return cs;
}

TGIS_CSCoordinateSystem TGIS_CSCoordinateSystem::ByWKT(const QString& wkt) {
    TGIS_CSCoordinateSystem cs;
    if (wkt.trimmed().isEmpty())
        return cs;
    PjPtr pj(proj_create(projContext(), wkt.toUtf8().constData()));
    if (!pj)
        throw EGIS_Exception(QStringLiteral("Système de coordonnées illisible"));
    cs.wkt_ = wkt;
    cs.description_ = QString::fromUtf8(proj_get_name(pj.get()));
    if (const char* auth = proj_get_id_auth_name(pj.get(), 0)) {
        if (QString::fromLatin1(auth) == QLatin1String("EPSG"))
            cs.epsg_ = QString::fromLatin1(proj_get_id_code(pj.get(), 0)).toInt();
    } else {
        // ESRI .prj text: ask PROJ for the best EPSG match
        int count = 0;
        int* confidence = nullptr;
        PJ_OBJ_LIST* list = proj_identify(projContext(), pj.get(), "EPSG", nullptr, &confidence);
        if (list) {
            count = proj_list_get_count(list);
            for (int i = 0; i < count; ++i) {
                if (confidence[i] >= 70) {
                    PjPtr m(proj_list_get(projContext(), list, i));
                    cs.epsg_ = QString::fromLatin1(proj_get_id_code(m.get(), 0)).toInt();
                    break;
                }
            }
            proj_int_list_destroy(confidence);
            proj_list_destroy(list);
        }
    }
    return cs;
}

QString TGIS_CSCoordinateSystem::definition() const {
    if (!wkt_.isEmpty())
        return wkt_;
    return QStringLiteral("EPSG:%1").arg(epsg_);
}

TGIS_Point TGIS_CSCoordinateSystem::ToCS(const TGIS_CSCoordinateSystem& target,
                                         const TGIS_Point& p) const {
    if (IsUnknown() || target.IsUnknown() || *this == target)
        return p;
    PjPtr raw(proj_create_crs_to_crs(projContext(), definition().toUtf8().constData(),
                                     target.definition().toUtf8().constData(), nullptr));
    if (!raw)
        throw EGIS_Exception(QStringLiteral("Conversion de coordonnées impossible"));
    PjPtr pj(proj_normalize_for_visualization(projContext(), raw.get()));
    PJ_COORD c = proj_coord(p.X, p.Y, 0, 0);
    PJ_COORD r = proj_trans(pj.get(), PJ_FWD, c);
    if (r.xy.x == HUGE_VAL)
        throw EGIS_Exception(QStringLiteral("Conversion de coordonnées impossible"));
    return {r.xy.x, r.xy.y};
}

TGIS_Extent TGIS_CSCoordinateSystem::ToCS(const TGIS_CSCoordinateSystem& target,
                                          const TGIS_Extent& e) const {
    if (e.isEmpty() || IsUnknown() || target.IsUnknown() || *this == target)
        return e;
    TGIS_Extent out = GisNoWorld();
    for (const TGIS_Point& p : {TGIS_Point{e.XMin, e.YMin}, TGIS_Point{e.XMin, e.YMax},
                                TGIS_Point{e.XMax, e.YMin}, TGIS_Point{e.XMax, e.YMax}})
        out.include(ToCS(target, p));
    return out;
}

} // namespace gis

/*
 * Wraps PROJ: a coordinate system is checked by PROJ when it is made, but keeps only its code,
 * text and name. GisCSTransform turns the definitions of two systems into a PROJ conversion, kept
 * in a cache for the thread, and ToCS builds such a transform for a single call. A transform
 * without a handle is the identity, which every conversion method tests first. Failures become
 * EGIS_Exception, except in the try forms, on which the throwing ones are built.
 */
#include "GisCoordinateSystem.h"

#include <QHash>

#include <cmath>
#include <proj.h>

namespace gis {

namespace {
// A PROJ context must not be used by two threads at once, so each thread creates its own on first
// use and destroys it when it ends.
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
    // The text is kept even when a code is found. Equality compares both, so a system made from
    // WKT never equals one made by ByEPSG with the same code, and converting between them goes
    // through PROJ.
    cs.wkt_ = wkt;
    cs.description_ = QString::fromUtf8(proj_get_name(pj.get()));
    if (const char* auth = proj_get_id_auth_name(pj.get(), 0)) {
        // With another authority the code stays 0, but the system still counts as known through
        // its text.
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
                // The first match with a confidence of 70 or more wins: with 60 then 90, the
                // second is taken. If none reaches it, the code stays 0.
                if (confidence[i] >= 70) {
                    // proj_list_get returns a new object that the caller must destroy, separately
                    // from the list.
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
    return GisCSTransform(*this, target).forward(p);
}

TGIS_Extent TGIS_CSCoordinateSystem::ToCS(const TGIS_CSCoordinateSystem& target,
                                          const TGIS_Extent& e) const {
    if (e.isEmpty() || IsUnknown() || target.IsUnknown() || *this == target)
        return e;
    return GisCSTransform(*this, target).forward(e);
}

// Defined only here so that the header can hold a shared pointer to it without including proj.h.
struct GisProjHandle {
    PjPtr pj;
};

GisCSTransform::GisCSTransform(const TGIS_CSCoordinateSystem& from,
                               const TGIS_CSCoordinateSystem& to)
    : from_(from), to_(to) {
    if (from.IsUnknown() || to.IsUnknown() || from == to)
        return;
    // building a PROJ pipeline costs far more than using it: one per pair and thread
    thread_local QHash<QString, std::shared_ptr<GisProjHandle>> cache;
    // The key has a direction: "EPSG:4326" to "EPSG:3857" and the reverse are separate entries.
    const QString key = from.definition() + QLatin1Char('\n') + to.definition();
    auto it = cache.find(key);
    if (it == cache.end()) {
        PjPtr raw(proj_create_crs_to_crs(projContext(), from.definition().toUtf8().constData(),
                                         to.definition().toUtf8().constData(), nullptr));
        if (!raw)
            throw EGIS_Exception(QStringLiteral("Conversion de coordonnées impossible"));
        auto h = std::make_shared<GisProjHandle>();
        // Without this step PROJ follows the axis order of the authority, and EPSG:4326 would
        // expect latitude in X. It returns a new object, so raw is still freed by its own deleter.
        h->pj.reset(proj_normalize_for_visualization(projContext(), raw.get()));
        if (!h->pj)
            throw EGIS_Exception(QStringLiteral("Conversion de coordonnées impossible"));
        // Only a usable conversion reaches the cache; a pair that failed is tried again, and
        // throws again, on the next request.
        it = cache.insert(key, h);
    }
    pj_ = it.value();
}

bool GisCSTransform::tryForward(TGIS_Point& p) const {
    if (!pj_)
        return true;
    const PJ_COORD r = proj_trans(pj_->pj.get(), PJ_FWD, proj_coord(p.X, p.Y, 0, 0));
    // PROJ reports a point it cannot convert as HUGE_VAL. The point is assigned only after this
    // test, so on failure the caller's value is unchanged.
    if (r.xy.x == HUGE_VAL || !std::isfinite(r.xy.x) || !std::isfinite(r.xy.y))
        return false;
    p = {r.xy.x, r.xy.y};
    return true;
}

bool GisCSTransform::tryInverse(TGIS_Point& p) const {
    if (!pj_)
        return true;
    const PJ_COORD r = proj_trans(pj_->pj.get(), PJ_INV, proj_coord(p.X, p.Y, 0, 0));
    if (r.xy.x == HUGE_VAL || !std::isfinite(r.xy.x) || !std::isfinite(r.xy.y))
        return false;
    p = {r.xy.x, r.xy.y};
    return true;
}

TGIS_Point GisCSTransform::forward(const TGIS_Point& p) const {
    TGIS_Point q = p;
    if (!tryForward(q))
        throw EGIS_Exception(QStringLiteral("Conversion de coordonnées impossible"));
    return q;
}

TGIS_Point GisCSTransform::inverse(const TGIS_Point& p) const {
    TGIS_Point q = p;
    if (!tryInverse(q))
        throw EGIS_Exception(QStringLiteral("Conversion de coordonnées impossible"));
    return q;
}

TGIS_Extent GisCSTransform::convertExtent(const TGIS_Extent& e, bool fwd) const {
    // The whole world extent stands for no limit and is passed through, since its corners are not
    // real coordinates to convert.
    if (!pj_ || e.isEmpty() || GisIsWholeWorld(e))
        return e;
    // curved edges: the corners alone miss the bulge of the converted outline
    constexpr int steps = 8;
    TGIS_Extent out = GisNoWorld();
    // Nine positions on each of the four edges. For X from 0 to 80, they are 0, 10 and so on up to
    // 80 along the top and bottom.
    for (int i = 0; i <= steps; ++i) {
        const double tx = e.XMin + (e.XMax - e.XMin) * i / steps;
        const double ty = e.YMin + (e.YMax - e.YMin) * i / steps;
        for (TGIS_Point p : {TGIS_Point{tx, e.YMin}, TGIS_Point{tx, e.YMax}, TGIS_Point{e.XMin, ty},
                             TGIS_Point{e.XMax, ty}})
            if (fwd ? tryForward(p) : tryInverse(p))
                out.include(p);
    }
    if (out.isEmpty())
        throw EGIS_Exception(QStringLiteral("Conversion de coordonnées impossible"));
    return out;
}

TGIS_Extent GisCSTransform::forward(const TGIS_Extent& e) const {
    return convertExtent(e, true);
}

TGIS_Extent GisCSTransform::inverse(const TGIS_Extent& e) const {
    return convertExtent(e, false);
}

} // namespace gis

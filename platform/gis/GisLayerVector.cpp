/*
 * Keeps a layer's fields and shapes in memory and answers searches by extent, attribute filter and
 * spatial relation. New shapes go through adopt, which numbers them, and shapeChanged, which drops
 * the grid index and marks the extent as stale; both are rebuilt on demand by the next search or
 * Extent call. FindFirst gathers candidates into find_ and FindNext steps through them, testing
 * deletion, filter and relation, so the two share one cursor per layer. Index, cursor and callers
 * hold raw pointers to shapes owned by shapes_, valid until clearShapes.
 */
#include "GisLayerVector.h"

#include "GisGeos_p.h"
#include "GisSpatialIndex_p.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace gis {

TGIS_LayerVector::TGIS_LayerVector() = default;
TGIS_LayerVector::~TGIS_LayerVector() = default;

// Shapes already in the layer are not touched, so a shape may hold fewer values than the layer has
// fields; AddShape checks for that by size. The name is trimmed before the duplicate test, which
// ignores case: " nom " after "NOM" adds nothing.
void TGIS_LayerVector::AddField(const QString& name, TGIS_FieldType type, int width, int decimals) {
    const QString n = name.trimmed();
    if (n.isEmpty())
        throw EGIS_Exception(QStringLiteral("Nom de champ vide"));
    if (FindField(n) >= 0)
        return; // adding an existing field keeps it as it is
    fields_.append({n, type, width, decimals});
    sharedFields_.reset();
    modified_ = true;
}

// Built on first request and dropped by AddField. A holder of the earlier list keeps it unchanged,
// since a new field leads to a new list rather than an edit of the shared one.
std::shared_ptr<const QList<TGIS_FieldInfo>> TGIS_LayerVector::sharedFields() const {
    if (!sharedFields_)
        sharedFields_ = std::make_shared<const QList<TGIS_FieldInfo>>(fields_);
    return sharedFields_;
}

int TGIS_LayerVector::FindField(const QString& name) const {
    for (int i = 0; i < fields_.size(); ++i)
        if (fields_[i].Name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Every new shape enters here. Uids only grow and shapes are only appended, which keeps shapes_
// sorted by uid as GetShape needs. The returned pointer stays good while the vector grows, because
// the vector moves the owning pointers and not the shapes.
TGIS_Shape* TGIS_LayerVector::adopt(std::unique_ptr<TGIS_Shape> s) {
    s->layer_ = this;
    s->uid_ = nextUid_++;
    s->deleted_ = false;
    TGIS_Shape* raw = s.get();
    shapes_.push_back(std::move(s));
    shapeChanged(raw);
    return raw;
}

TGIS_Shape* TGIS_LayerVector::CreateShape(TGIS_ShapeType type, TGIS_DimensionType dim) {
    return adopt(std::make_unique<TGIS_Shape>(type, dim));
}

TGIS_Shape* TGIS_LayerVector::AddShape(const TGIS_Shape& shape, bool copyFields) {
    auto s = std::make_unique<TGIS_Shape>(shape.ShapeType(), shape.Dimension());
    // Geometry is set before adopt, so the shapeChanged call made there already covers it.
    s->parts_ = shape.parts_;
    s->Tag = shape.Tag;
    TGIS_Shape* raw = adopt(std::move(s));
    if (copyFields) {
        // Values are matched by field name, not position: i counts the source's fields, j this
        // layer's. Fields unknown here are skipped, as are those past the end of a shorter value
        // list, and each value is converted to the type of the field that receives it.
        const QList<TGIS_FieldInfo> src = shape.Fields();
        for (int i = 0; i < src.size(); ++i) {
            const int j = FindField(src[i].Name);
            if (j < 0 || i >= shape.values_.size())
                continue;
            raw->values_.set(j, GisConvertFieldValue(fields_[j], shape.values_.at(i)),
                             fields_.size());
        }
        // The same values as the original's: held once between them.
        if (raw->values_ == shape.values_)
            raw->values_ = shape.values_;
    }
    return raw;
}

TGIS_Shape* TGIS_LayerVector::GetShape(qint64 uid) const {
    // Shapes are kept in the order of their uids, given one after the other: the shape sits at
    // its uid's distance from the first one's, else it is found by halves.
    if (shapes_.empty())
        return nullptr;
    // With uids 101 to 110 in the layer, uid 103 gives 2 and is found at index 2. The first uid
    // need not be 1: clearShapes does not reset the counter, so a reloaded layer goes on from
    // where it was.
    const qint64 at = uid - shapes_.front()->uid_;
    TGIS_Shape* s = nullptr;
    if (at >= 0 && at < qint64(shapes_.size()) && shapes_[size_t(at)]->uid_ == uid) {
        s = shapes_[size_t(at)].get();
    } else {
        const auto it = std::lower_bound(shapes_.begin(), shapes_.end(), uid,
                                         [](const auto& a, qint64 u) { return a->uid_ < u; });
        if (it != shapes_.end() && (*it)->uid_ == uid)
            s = it->get();
    }
    return (s && !s->deleted_) ? s : nullptr;
}

void TGIS_LayerVector::Delete(qint64 uid) {
    if (TGIS_Shape* s = GetShape(uid))
        s->Delete();
}

int TGIS_LayerVector::GetShapeCount() const {
    int n = 0;
    for (const auto& s : shapes_)
        n += s->deleted_ ? 0 : 1;
    return n;
}

// The table and the key buffer are passed along the whole walk, so that a shape can meet the
// changes recorded for those before it. The table itself is dropped on return.
void TGIS_LayerVector::ShareChangedValues() {
    QHash<QByteArray, TGIS_ShapeValues> tails;
    QByteArray key;
    for (const auto& s : shapes_)
        s->values_.shareChanges(tails, key);
}

// Writes the flags directly rather than through shapeChanged: selection alone neither marks the
// layer as modified nor costs it its index, and one repaint request covers all shapes.
void TGIS_LayerVector::DeselectAll() {
    for (const auto& s : shapes_)
        s->selected_ = false;
    Invalidate();
}

void TGIS_LayerVector::clearShapes() {
    shapes_.clear();
    // The index and find_ hold raw pointers to the shapes just destroyed, so both must go with
    // them. A FindNext after this returns null.
    index_.reset();
    extentDirty_ = true;
    find_ = {};
}

void TGIS_LayerVector::RevertAll() {
    clearShapes();
    modified_ = false;
    // A layer without a path, or never opened, stops here with no shapes; its fields remain.
    if (!Path.isEmpty() && opened_) {
        opened_ = false;
        Open();
    }
}

// The whole index is dropped, whichever shape changed, so edits mixed with partial searches
// rebuild it each time. Lock holds back only the repaint request; index, extent and modified flag
// are updated even while locked.
void TGIS_LayerVector::shapeChanged(TGIS_Shape*) {
    index_.reset();
    extentDirty_ = true;
    modified_ = true;
    if (lock_ == 0)
        Invalidate();
}

void TGIS_LayerVector::Unlock() {
    // Locks nest: only the call that brings the count to zero asks for a repaint. A surplus Unlock
    // is ignored and the count never goes below zero.
    if (lock_ > 0 && --lock_ == 0)
        Invalidate();
}

TGIS_Extent TGIS_LayerVector::Extent() const {
    if (extentDirty_) {
        cachedExtent_ = GisNoWorld();
        for (const auto& s : shapes_)
            if (!s->deleted_)
                cachedExtent_.include(s->Extent());
        extentDirty_ = false;
    }
    // With no live shape giving an extent, the layer's own extent_ is used instead.
    if (cachedExtent_.isEmpty())
        return extent_;
    return cachedExtent_;
}

void TGIS_LayerVector::RecalcExtent() {
    extentDirty_ = true;
    // Extent falls back on extent_ when the shapes give nothing, so the old value has to be
    // cleared first or an emptied layer would get it back.
    extent_ = GisNoWorld();
    extent_ = Extent();
}

// A first, coarse pass on extents only. Deleted shapes are included, both in the plain walk and in
// the index, and order is not promised; callers filter and sort as they need.
std::vector<TGIS_Shape*> TGIS_LayerVector::candidates(const TGIS_Extent& extent) const {
    std::vector<TGIS_Shape*> out;
    // A search over the whole layer needs no index: none is built for it.
    if (GisIsWholeWorld(extent) || !UseRTree || (!index_ && extent.containsExtent(Extent()))) {
        out.reserve(shapes_.size());
        for (const auto& s : shapes_)
            if (GisIsWholeWorld(extent) || s->Extent().intersects(extent))
                out.push_back(s.get());
        return out;
    }
    if (!index_) {
        index_ = std::make_unique<GisSpatialIndex>();
        std::vector<TGIS_Shape*> all;
        all.reserve(shapes_.size());
        for (const auto& s : shapes_)
            all.push_back(s.get());
        index_->build(all);
    }
    return index_->query(extent);
}

void TGIS_LayerVector::ReleaseSpatialIndex() {
    index_.reset();
}

// Parses each filter text once. Both tables are emptied when they have passed 256 entries, so the
// returned reference is good only until a later call with a new text: use it at once, do not keep
// it.
const GisQuery& TGIS_LayerVector::cachedQuery(const QString& text) const {
    auto it = queries_.find(text);
    if (it == queries_.end()) {
        // A text that failed before raises the same message again without being parsed.
        if (const auto bad = badQueries_.constFind(text); bad != badQueries_.constEnd())
            throw EGIS_Exception(bad.value());
        std::shared_ptr<GisQuery> query;
        try {
            query = std::make_shared<GisQuery>(text);
        } catch (const EGIS_Exception& e) {
            if (badQueries_.size() > 256)
                badQueries_.clear();
            badQueries_.insert(text, e.message());
            throw;
        }
        if (queries_.size() > 256)
            queries_.clear();
        it = queries_.insert(text, std::move(query));
    }
    return *it.value();
}

QString TGIS_LayerVector::FilterError() const {
    for (int i = 0; i < ParamsList.Count(); ++i) {
        const QString& text = ParamsList[i].Query;
        if (text.trimmed().isEmpty())
            continue;
        try {
            cachedQuery(text);
        } catch (const EGIS_Exception& e) {
            return e.message();
        }
    }
    return {};
}

bool TGIS_LayerVector::MatchesQuery(const TGIS_Shape& s, const GisQuery& query) const {
    if (query.isEmpty())
        return true;
    // Names are resolved for the query one by one. GIS_SELECTED and GIS_UID are not in the field
    // list, so they bypass FindField and go straight to GetField; for other names, found tells the
    // query whether the field exists.
    return query.matches([&s](const QString& name, bool& found) -> QVariant {
        if (name.compare(QLatin1String("GIS_SELECTED"), Qt::CaseInsensitive) == 0 ||
            name.compare(QLatin1String("GIS_UID"), Qt::CaseInsensitive) == 0) {
            found = true;
            return s.GetField(name);
        }
        found = s.FindField(name) >= 0;
        return found ? s.GetField(name) : QVariant();
    });
}

bool TGIS_LayerVector::MatchesQuery(const TGIS_Shape& s, const QString& query) const {
    if (query.trimmed().isEmpty())
        return true;
    return MatchesQuery(s, cachedQuery(query));
}

TGIS_Shape* TGIS_LayerVector::FindFirst(const TGIS_Extent& extent, const QString& query,
                                        const TGIS_Shape* shape, const QString& de9im,
                                        bool skipDeleted) {
    // Starting a search discards the previous one, since the layer has a single cursor. Only the
    // address of shape is kept: it must outlive the FindNext calls that follow.
    find_ = {};
    find_.list = candidates(extent);
    // keep layer order whatever the index gave
    std::sort(find_.list.begin(), find_.list.end(),
              [](const TGIS_Shape* a, const TGIS_Shape* b) { return a->Uid() < b->Uid(); });
    if (!query.trimmed().isEmpty())
        find_.query = std::make_shared<GisQuery>(query); // parse now: errors reach the caller
    find_.shape = shape;
    find_.de9im = de9im;
    find_.skipDeleted = skipDeleted;
    return FindNext();
}

TGIS_Shape* TGIS_LayerVector::FindNext() {
    while (find_.pos < find_.list.size()) {
        // The position moves on before the tests, so a rejected shape is not looked at twice and
        // the next call resumes after the one returned. The costly Relate test comes last, and is
        // skipped unless both a shape and a relation are given.
        TGIS_Shape* s = find_.list[find_.pos++];
        if (find_.skipDeleted && s->IsDeleted())
            continue;
        if (find_.query && !MatchesQuery(*s, *find_.query))
            continue;
        if (find_.shape && !find_.de9im.isEmpty() && !s->Relate(*find_.shape, find_.de9im))
            continue;
        return s;
    }
    return nullptr;
}

QList<TGIS_Shape*> TGIS_LayerVector::Loop(const TGIS_Extent& extent, const QString& query,
                                          const TGIS_Shape* shape, const QString& de9im) {
    QList<TGIS_Shape*> out;
    // Loop borrows the layer's cursor. Saving and restoring it lets a caller run Loop in the
    // middle of its own FindFirst / FindNext walk.
    FindState saved = find_;
    for (TGIS_Shape* s = FindFirst(extent, query, shape, de9im); s; s = FindNext())
        out.append(s);
    find_ = std::move(saved); // the candidates of this loop go with it
    return out;
}

namespace {
double segmentDistance(const TGIS_Point& p, const TGIS_Point3D& a, const TGIS_Point3D& b) {
    const double dx = b.X - a.X, dy = b.Y - a.Y;
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((p.X - a.X) * dx + (p.Y - a.Y) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.X - (a.X + t * dx), p.Y - (a.Y + t * dy));
}
} // namespace

TGIS_Shape* TGIS_LayerVector::Locate(const TGIS_Point& viewerPt, double tolerance) {
    // the point comes from the screen: bring it and the tolerance into the layer's system
    TGIS_Point pt = viewerPt;
    const GisCSTransform& t = ViewerTransform();
    if (!t.isIdentity()) {
        if (!t.tryInverse(pt))
            return nullptr;
        // The tolerance is converted by moving the point by that much along each viewer axis and
        // measuring both shifts in layer units. The larger is kept, as the transform may stretch
        // one axis more than the other.
        TGIS_Point px{viewerPt.X + tolerance, viewerPt.Y}, py{viewerPt.X, viewerPt.Y + tolerance};
        if (t.tryInverse(px) && t.tryInverse(py))
            tolerance = std::max(std::hypot(px.X - pt.X, px.Y - pt.Y),
                                 std::hypot(py.X - pt.X, py.Y - pt.Y));
    }
    const TGIS_Extent box{pt.X - tolerance, pt.Y - tolerance, pt.X + tolerance, pt.Y + tolerance};
    TGIS_Shape* best = nullptr;
    double bestDist = std::numeric_limits<double>::max();
    for (TGIS_Shape* s : candidates(box)) {
        if (s->IsDeleted())
            continue;
        double d = std::numeric_limits<double>::max();
        // A point inside a polygon counts as distance 0. Otherwise the outline is measured, so a
        // click just outside a polygon still finds it within the tolerance.
        if (s->ShapeType() == gisShapeTypePolygon && s->Contains(pt)) {
            d = 0;
        } else {
            for (const auto& part : s->Parts()) {
                if (part.size() == 1)
                    d = std::min(d, std::hypot(pt.X - part[0].X, pt.Y - part[0].Y));
                for (size_t i = 1; i < part.size(); ++i)
                    d = std::min(d, segmentDistance(pt, part[i - 1], part[i]));
                // The edge from last point back to first is measured too, for rings whose first
                // point is not repeated at the end. On a closed ring it is a zero-length segment
                // and changes nothing.
                if (s->ShapeType() == gisShapeTypePolygon && part.size() > 2)
                    d = std::min(d, segmentDistance(pt, part.back(), part.front()));
            }
        }
        // The comparison with bestDist is strict: at equal distance, the candidate met first
        // stays.
        if (d <= tolerance && d < bestDist) {
            bestDist = d;
            best = s;
        }
    }
    return best;
}

void TGIS_LayerVector::ImportLayer(TGIS_LayerVector& source, const TGIS_Extent& extent,
                                   TGIS_ShapeType shapeType, const QString& scope, bool truncated) {
    // Fields come first because AddShape copies only values whose field already exists here.
    for (const TGIS_FieldInfo& f : source.Fields())
        AddField(f.Name, f.FieldType, f.Width, f.Decimal);
    // The source's system is taken only when this layer has none. Coordinates are copied as they
    // are, without transformation.
    if (!source.CS().IsUnknown() && CS().IsUnknown())
        SetCS(source.CS());
    Lock();
    try {
        // Stays without points unless cutting is wanted, and the test on GetNumPoints below relies
        // on that.
        TGIS_Shape clip(gisShapeTypePolygon);
        if (truncated && !GisIsWholeWorld(extent)) {
            clip.AddPart();
            clip.AddPoint({extent.XMin, extent.YMin});
            clip.AddPoint({extent.XMin, extent.YMax});
            clip.AddPoint({extent.XMax, extent.YMax});
            clip.AddPoint({extent.XMax, extent.YMin});
        }
        const QList<TGIS_Shape*> found = source.Loop(extent, scope);
        shapes_.reserve(shapes_.size() + size_t(found.size()));
        for (TGIS_Shape* s : found) {
            if (shapeType != gisShapeTypeUnknown && s->ShapeType() != shapeType)
                continue;
            TGIS_Shape* copy = AddShape(*s, true);
            // Shapes wholly inside the rectangle skip the costly intersection. When either
            // geometry cannot be converted, the copy keeps its full outline.
            if (clip.GetNumPoints() > 0 && !clip.Extent().containsExtent(s->Extent())) {
                auto g = detail::toGeos(*s);
                auto c = detail::toGeos(clip);
                if (g && c) {
                    detail::GeosPtr cut(
                        GEOSIntersection_r(detail::geosContext(), g.get(), c.get()));
                    detail::fromGeos(cut.get(), *copy);
                }
            }
        }
    } catch (...) {
        // The lock is released before rethrowing; otherwise the count would stay up and later
        // changes would no longer ask for a repaint.
        Unlock();
        throw;
    }
    Unlock();
}

} // namespace gis

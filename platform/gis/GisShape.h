#pragma once
// A shape: points, multipoints, arcs or polygons made of parts of vertices with Z and M, plus
// attribute values. A shape either belongs to a vector layer (which owns it and defines its
// fields) or stands alone (copies, shapes read from WKB), then carrying its own field list.
// Relations go through GEOS; a geometry GEOS cannot read relates to nothing.

#include "GisParams.h"
#include "GisTypes.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QVariant>
#include <atomic>
#include <compare>
#include <cstddef>
#include <iterator>
#include <memory>
#include <vector>

namespace gis {

class TGIS_LayerVector;

// A point projected on a line: its distance to the line, the position of the foot along the
// line (lengths of the segments before plus the part of the foot's segment), the side (+1 right
// of the line's direction, -1 left, 0 on it), the foot and the segment's index.
struct GisLineProjection {
    double distance = 0;
    double position = 0;
    int side = 0;
    TGIS_Point foot;
    int segment = -1; // -1: no segment (fewer than two points)
};

// Bearing of the vector (dx, dy): clockwise from north (+Y), in radians within [0, 2 pi).
double GisBearing(double dx, double dy);

// A random-access iterator over the values container[0], container[1], ... read by value.
template <typename Container, typename Value> class GisIndexIterator {
public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = Value;
    using difference_type = std::ptrdiff_t;
    using reference = Value;
    using pointer = void;
    GisIndexIterator() = default;
    GisIndexIterator(const Container* c, size_t i) : c_(c), i_(std::ptrdiff_t(i)) {}
    Value operator*() const { return (*c_)[size_t(i_)]; }
    Value operator[](difference_type n) const { return (*c_)[size_t(i_ + n)]; }
    GisIndexIterator& operator++() { return *this += 1; }
    GisIndexIterator operator++(int) {
        GisIndexIterator o = *this;
        *this += 1;
        return o;
    }
    GisIndexIterator& operator--() { return *this -= 1; }
    GisIndexIterator operator--(int) {
        GisIndexIterator o = *this;
        *this -= 1;
        return o;
    }
    GisIndexIterator& operator+=(difference_type n) {
        i_ += n;
        return *this;
    }
    GisIndexIterator& operator-=(difference_type n) { return *this += -n; }
    friend GisIndexIterator operator+(GisIndexIterator a, difference_type n) { return a += n; }
    friend GisIndexIterator operator+(difference_type n, GisIndexIterator a) { return a += n; }
    friend GisIndexIterator operator-(GisIndexIterator a, difference_type n) { return a -= n; }
    friend difference_type operator-(const GisIndexIterator& a, const GisIndexIterator& b) {
        return a.i_ - b.i_;
    }
    friend bool operator==(const GisIndexIterator& a, const GisIndexIterator& b) {
        return a.i_ == b.i_;
    }
    friend auto operator<=>(const GisIndexIterator& a, const GisIndexIterator& b) {
        return a.i_ <=> b.i_;
    }

private:
    const Container* c_ = nullptr;
    std::ptrdiff_t i_ = 0;
};

// The vertices of one part as a shape holds them (two or four doubles a vertex), read as
// TGIS_Point3D values; valid while the shape's geometry is not changed.
class TGIS_PartView {
public:
    using const_iterator = GisIndexIterator<TGIS_PartView, TGIS_Point3D>;
    using value_type = TGIS_Point3D;
    using size_type = size_t;

    TGIS_PartView() = default;
    TGIS_PartView(const double* data, size_t size, int stride)
        : d_(data), n_(size), stride_(stride) {}
    size_t size() const { return n_; }
    bool empty() const { return n_ == 0; }
    TGIS_Point3D operator[](size_t i) const {
        const double* p = d_ + i * size_t(stride_);
        return stride_ == 4 ? TGIS_Point3D{p[0], p[1], p[2], p[3]} : TGIS_Point3D{p[0], p[1], 0, 0};
    }
    TGIS_Point3D front() const { return (*this)[0]; }
    TGIS_Point3D back() const { return (*this)[n_ - 1]; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, n_}; }
    std::vector<TGIS_Point3D> toVector() const { return {begin(), end()}; }
    operator std::vector<TGIS_Point3D>() const { return toVector(); }

private:
    const double* d_ = nullptr;
    size_t n_ = 0;
    int stride_ = 4;
};

// The parts of a shape, shared by the shape and its copies until one of them changes them: a
// layer, its theme copy and the copies kept by map id hold one set of vertices between them.
// Once built (read, set whole, or a shape unlocked) the vertices lie in one block, two doubles
// a vertex when no Z or M is held; a change unpacks them into vectors until the next packing.
class TGIS_ShapeParts {
public:
    using Parts = std::vector<std::vector<TGIS_Point3D>>;
    class View;
    TGIS_ShapeParts() = default;
    TGIS_ShapeParts(const TGIS_ShapeParts& other) : d_(other.d_) {
        if (d_)
            d_->ref.fetch_add(1, std::memory_order_relaxed);
    }
    TGIS_ShapeParts& operator=(const TGIS_ShapeParts& other) {
        if (other.d_)
            other.d_->ref.fetch_add(1, std::memory_order_relaxed);
        release();
        d_ = other.d_;
        return *this;
    }
    ~TGIS_ShapeParts() { release(); }
    View get() const;
    // The parts for a change, made this shape's own and unpacked first.
    Parts& edit();
    void assign(Parts parts); // packed at once
    void pack();              // the parts changed since into one block
    void clear() { release(); }
    bool empty() const { return size() == 0; }
    size_t size() const;
    TGIS_PartView operator[](size_t i) const;
    TGIS_PartView front() const { return (*this)[0]; }
    TGIS_PartView back() const { return (*this)[size() - 1]; }
    auto begin() const;
    auto end() const;
    // Whether the two hold one block (for the checks of sharing).
    bool sharesWith(const TGIS_ShapeParts& other) const { return d_ && d_ == other.d_; }

private:
    // Counted in the block itself: a shape holds one pointer to its parts.
    struct Block {
        std::atomic<int> ref{1};
        // Packed: bit 0 set, bit 1 for four doubles a vertex (else two), bit 2 for a single
        // part; above them the number of parts, or of the single part's vertices (whose
        // vertex indexes are then not held: a plot's ring takes 8 bytes beside its vertices).
        quint32 bits = 0;
        bool packed() const { return bits & 1; }
        int stride() const { return bits & 2 ? 4 : 2; }
        bool single() const { return bits & 4; }
        quint32 number() const { return bits >> 3; }
    };
    struct Unpacked;
    static const quint32* starts(const Block* b); // count + 1 vertex indexes, packed only
    static const double* points(const Block* b);
    void release();
    Block* d_ = nullptr;
};

// The parts of a shape as it holds them, read as TGIS_PartView values.
class TGIS_ShapeParts::View {
public:
    using const_iterator = GisIndexIterator<TGIS_ShapeParts, TGIS_PartView>;
    using value_type = TGIS_PartView;
    explicit View(const TGIS_ShapeParts& p) : p_(&p) {}
    size_t size() const { return p_->size(); }
    bool empty() const { return p_->empty(); }
    TGIS_PartView operator[](size_t i) const { return (*p_)[i]; }
    TGIS_PartView front() const { return p_->front(); }
    TGIS_PartView back() const { return p_->back(); }
    const_iterator begin() const { return {p_, 0}; }
    const_iterator end() const { return {p_, size()}; }
    Parts toVectors() const;
    operator Parts() const { return toVectors(); }

private:
    const TGIS_ShapeParts* p_;
};

inline TGIS_ShapeParts::View TGIS_ShapeParts::get() const {
    return View(*this);
}
inline auto TGIS_ShapeParts::begin() const {
    return View(*this).begin();
}
inline auto TGIS_ShapeParts::end() const {
    return View(*this).end();
}
using TGIS_PartsView = TGIS_ShapeParts::View;

// The attribute values of a shape, packed in one block shared by the shape and its copies until
// one of them changes a value: a bool or an int takes a byte and four, a 64-bit number or a date
// twelve, a text a byte, four and its QString, and only the other values are held as QVariants
// apart. A value reads back as it was set, of the same type and nullness; a place never set
// below the last one set reads as an invalid QVariant.
class TGIS_ShapeValues {
public:
    TGIS_ShapeValues() = default;
    TGIS_ShapeValues(const TGIS_ShapeValues& other);
    TGIS_ShapeValues& operator=(const TGIS_ShapeValues& other);
    ~TGIS_ShapeValues();

    qsizetype size() const;
    QVariant at(qsizetype i) const; // i within size()
    // Sets value i, the list grown to i + 1 when shorter (room made for reserve values at once).
    void set(qsizetype i, const QVariant& value, qsizetype reserve = 0);
    // Same values, of the same types and nullness.
    bool operator==(const TGIS_ShapeValues& other) const;
    // Whether the two hold one block (for the checks of sharing).
    bool sharesWith(const TGIS_ShapeValues& other) const {
        return d_ && d_ == other.d_ && t_ == other.t_;
    }
    // A copy that changed values it shared holds only those apart (bools and numbers): the
    // same changes are then held once between the copies, through tails (their content to the
    // first holder's; key is room for the look-up).
    void shareChanges(QHash<QByteArray, TGIS_ShapeValues>& tails, QByteArray& key);

private:
    struct Block;
    static void setPlain(Block*& d, quint32 i, const QVariant& value, qsizetype reserve);
    void flatten(); // one block of its own, shared with no other
    Block* d_ = nullptr;
    // A copy's changed values over those of d_ it shares (null: none): held here, not in a
    // block of their own per copy.
    Block* t_ = nullptr;
};

struct TGIS_FieldInfo {
    QString Name;
    TGIS_FieldType FieldType = gisFieldTypeString;
    int Width = 0;
    int Decimal = 0;
};

class TGIS_Shape final {
public:
    explicit TGIS_Shape(TGIS_ShapeType type, TGIS_DimensionType dim = gisDimensionXY);
    ~TGIS_Shape();

    TGIS_ShapeType ShapeType() const { return type_; }
    TGIS_DimensionType Dimension() const { return dim_; }
    void SetDimension(TGIS_DimensionType d) { dim_ = d; }
    qint64 Uid() const { return uid_; }
    TGIS_LayerVector* Layer() const { return layer_; }
    int Tag = 0;

    // Geometry
    void Reset(); // removes every part
    void AddPart();
    void AddPoint(const TGIS_Point& p);
    void AddPoint3D(const TGIS_Point3D& p);
    void AddPoint3D(double x, double y, double z, double m) { AddPoint3D({x, y, z, m}); }
    int GetNumParts() const { return static_cast<int>(parts_.size()); }
    int GetPartSize(int part) const;
    int GetNumPoints() const;
    TGIS_Point GetPoint(int part, int index) const;
    TGIS_Point3D GetPoint3D(int part, int index) const;
    void SetPoint3D(int part, int index, const TGIS_Point3D& p);
    void DeletePoint(int part, int index);
    void SetPosition(const TGIS_Point& p); // moves the whole shape so its centroid lies at p
    // The parts as held: a view valid while the geometry is not changed (toVectors() or a
    // std::vector<std::vector<TGIS_Point3D>> for a copy to change).
    TGIS_PartsView Parts() const { return parts_.get(); }
    // Whether the two hold one set of vertices (for the checks of sharing).
    bool SharesPartsWith(const TGIS_Shape& other) const { return parts_.sharesWith(other.parts_); }
    void SetParts(std::vector<std::vector<TGIS_Point3D>> parts);
    double GetPointsZMin() const;
    double GetPointsZMax() const;
    double GetPointsMMin() const;
    double GetPointsMMax() const;

    TGIS_Extent Extent() const;
    // The extent in the viewer's coordinate system (through the layer; the extent itself for a
    // stand-alone shape).
    TGIS_Extent ProjectedExtent() const;
    TGIS_Point Centroid() const;
    double Area() const;   // polygons: outer parts minus holes, by the shoelace rule
    double Length() const; // arcs: total length; polygons: perimeter
    double Perimeter() const { return Length(); }
    bool IsEmpty() const { return GetNumPoints() == 0; }

    // State
    bool IsSelected() const { return selected_; }
    void SetIsSelected(bool s) { selected_ = s; }
    bool IsDeleted() const { return deleted_; }
    void Delete(); // marks the shape deleted; SaveData drops it
    void Invalidate();
    TGIS_Shape* MakeEditable() { return this; }
    void Lock() {
        if (lock_ < 0x3FFF) // deeper locks are not counted
            ++lock_;
    }
    // The vertices added while locked are packed when the last lock goes.
    void Unlock() {
        if (lock_ > 0 && --lock_ == 0)
            parts_.pack();
    }

    // Attributes: a name that is not a field reads as an invalid QVariant; SetField on a
    // missing field throws EGIS_Exception.
    QVariant GetField(const QString& name) const;
    void SetField(const QString& name, const QVariant& value);
    // The same by the field's index (FindField), for loops over many shapes.
    QVariant GetFieldAt(int index) const;
    void SetFieldAt(int index, const QVariant& value);
    // The values as held, shared with the shape's copies until one of them changes a value.
    const TGIS_ShapeValues& Values() const { return values_; }
    QList<TGIS_FieldInfo> Fields() const;
    int FindField(const QString& name) const;

    // Relations (DE-9IM pattern such as "T*F**F", or a single "T" for intersection)
    bool Relate(const TGIS_Shape& other, const QString& pattern) const;
    bool Intersect(const TGIS_Shape& other) const { return Relate(other, QStringLiteral("T")); }
    bool Contains(const TGIS_Shape& other) const;
    bool Contains(const TGIS_Point& p) const;
    bool Crosses(const TGIS_Shape& other) const;

    // Lines: bearings and positions along a part (the first one unless told).
    // Bearing of segment i (points i and i+1) of a part; 0 when there is no such segment.
    double GetAngle(int part = 0, int segment = 0) const;
    // Adds a point at distance from the last one: at the bearing itself with compass, otherwise
    // at the bearing added to that of the last segment (north when there is none).
    void AddPointBearing(double bearing, double distance, bool compass = false);
    // Point at distance d along a part, clamped to its ends.
    TGIS_Point GetPointOnLine(double distance, int part = 0) const;
    // Projection of pt on a part; the first segment wins ties.
    GisLineProjection LocateOnLine(const TGIS_Point& pt, int part = 0) const;
    // Shortest distance from pt to the shape's outline or points (0 inside a polygon).
    double Distance(const TGIS_Point& pt) const;
    // A copy whose parts follow a smooth curve through the vertices, factor points per
    // segment (1 or less: a plain copy); polygons stay closed.
    std::unique_ptr<TGIS_Shape> Smooth(int factor) const;
    // A copy with fewer vertices, none moved by more than tolerance; null when nothing remains.
    std::unique_ptr<TGIS_Shape> Simplify(double tolerance) const;

    // Copies
    void CopyGeometry(const TGIS_Shape& other);
    std::unique_ptr<TGIS_Shape> CreateCopy() const; // stand-alone, with field values
    // The same, made in one allocation with its count, for copies kept by many owners.
    std::shared_ptr<TGIS_Shape> CreateSharedCopy() const;

    // Interchange: WKB (ISO, with Z and M when the shape's dimension has them), WKT.
    QByteArray ExportToWKB() const;
    QString ExportToWKT() const;
    // GeoJSON geometry object; empty for an empty shape.
    QString ExportToGeoJSON() const;
    // Null when the text is not a GeoJSON geometry (or a feature holding one).
    static std::unique_ptr<TGIS_Shape> CreateFromGeoJSON(const QString& json);
    // Null when the bytes are not a readable WKB geometry.
    static std::unique_ptr<TGIS_Shape> CreateFromWKB(const QByteArray& wkb);
    // Throws EGIS_Exception with the reason when the bytes cannot be read.
    static std::unique_ptr<TGIS_Shape> CreateFromWKBStrict(const QByteArray& wkb);

    // Per-shape drawing parameters: set by paint hooks, used by Draw(). Starts as a copy of
    // the section that picked the shape; Params() creates it from the layer's main section.
    TGIS_ParamsSection& Params();
    bool HasParams() const { return extra_ && extra_->params; }
    void SetParamsFrom(const TGIS_ParamsSection& section);
    void ClearParams();
    // Draws the shape on the layer's current paint target (only during a layer paint).
    void Draw();

private:
    friend class TGIS_LayerVector;
    void copyInto(TGIS_Shape& c) const;
    const QList<TGIS_FieldInfo>& fieldList() const;
    // A layer and each of its copies hold one of these per shape: the small members packed
    // with Tag in eight bytes, then one pointer each (two for the values).
    quint16 lock_ : 14 = 0;
    bool selected_ : 1 = false;
    bool deleted_ : 1 = false;
    TGIS_ShapeType type_ : 8;
    TGIS_DimensionType dim_ : 8;
    qint64 uid_ = -1;
    TGIS_LayerVector* layer_ = nullptr;
    TGIS_ShapeParts parts_;
    TGIS_ShapeValues values_;
    // What few shapes hold, behind one pointer: the fields of the layer a stand-alone shape
    // comes from, and the drawing parameters a paint hook set.
    struct Extra {
        std::shared_ptr<const QList<TGIS_FieldInfo>> fields;
        std::unique_ptr<TGIS_ParamsSection> params;
    };
    Extra& extra();
    std::unique_ptr<Extra> extra_;
};

// Field value conversion by the field's type; invalid input gives a null value.
QVariant GisConvertFieldValue(const TGIS_FieldInfo& field, const QVariant& value);

} // namespace gis

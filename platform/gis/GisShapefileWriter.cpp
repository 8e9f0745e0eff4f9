/*
 * Fills a shapefile whose empty .shp and .dbf OGR has already created, taking the column layout
 * and the shape type from their headers. All three files are built in memory in one pass over the
 * layer, each shape adding one table record, one geometry record and one index entry, so that
 * record N matches in all of them. Anything these routines would not write faithfully makes a
 * helper return false, and the result is then LeftToOgr. The files are overwritten after the last
 * such test, so giving up leaves them as they were. Read and write failures throw EGIS_Exception
 * instead.
 */
#include "GisShapefileWriter_p.h"

#include "GisGeos_p.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

namespace gis::detail {

namespace {

// Unicode code points of the Windows-1252 bytes 0x80..0x9F (0: byte not assigned).
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Windows-1252 byte of c; 0 when it has none (NUL ends a C string: OGR would cut the text there).
unsigned char cp1252Byte(char16_t c) {
    // ASCII and 0xA0 to 0xFF map to themselves. The rest is looked up by position: a match at
    // index 5 returns 0x85. Code points without a byte, surrogate halves included, end at 0.
    if (c < 0x80)
        return static_cast<unsigned char>(c);
    if (c >= 0xA0 && c <= 0xFF)
        return static_cast<unsigned char>(c);
    for (int i = 0; i < 32; ++i)
        if (kCp1252High[i] == c)
            return static_cast<unsigned char>(0x80 + i);
    return 0;
}

// Place and format of one field inside a table record. The offset counts from the start of the
// record, whose byte 0 is the deletion flag, so the first field begins at 1.
struct Column {
    char type = 'C';
    int width = 0;
    int decimals = 0;
    int offset = 0;
    // the field's value as the shape's own GetField gives it (names the shape answers itself)
    bool byName = false;
};

// Text left-aligned and padded with spaces; false when OGR would not write it as it is.
bool putText(char* dst, int width, const QString& s) {
    // Each accepted UTF-16 unit becomes exactly one byte, so the unit count can be compared with
    // the width directly. Text that is too long is refused, not cut.
    const qsizetype n = s.size();
    if (n > width)
        return false;
    const char16_t* u = reinterpret_cast<const char16_t*>(s.utf16());
    qsizetype i = 0;
    // Plain ASCII is copied without the table search; the second loop takes over at the first
    // other character.
    for (; i < n && u[i] < 0x80; ++i) {
        if (u[i] == 0)
            return false;
        dst[i] = static_cast<char>(u[i]);
    }
    for (; i < n; ++i) {
        const unsigned char b = cp1252Byte(u[i]);
        if (b == 0)
            return false;
        dst[i] = static_cast<char>(b);
    }
    std::memset(dst + n, ' ', static_cast<size_t>(width - n));
    return true;
}

// Numbers are right-aligned. One that does not fit is refused, so digits are not lost.
bool putRight(char* dst, int width, const char* text, int len) {
    if (len > width)
        return false;
    std::memset(dst, ' ', static_cast<size_t>(width - len));
    std::memcpy(dst + width - len, text, static_cast<size_t>(len));
    return true;
}

// 32 characters hold any long long, whose longest form has 20, so the conversion needs no error
// test.
bool putInteger(char* dst, int width, long long v) {
    char tmp[32];
    const auto r = std::to_chars(tmp, tmp + sizeof tmp, v);
    return putRight(dst, width, tmp, static_cast<int>(r.ptr - tmp));
}

// As "%*.*f" in the C locale.
bool putReal(char* dst, int width, int decimals, double v) {
    if (!std::isfinite(v))
        return false;
    char tmp[512];
    const auto r = std::to_chars(tmp, tmp + sizeof tmp, v, std::chars_format::fixed, decimals);
    if (r.ec != std::errc())
        return false;
    return putRight(dst, width, tmp, static_cast<int>(r.ptr - tmp));
}

// The character that fills the whole width of a null value, by column type.
char nullCharacter(char type) {
    switch (type) {
    case 'N':
    case 'F':
        return '*';
    case 'D':
        return '0';
    case 'L':
        return '?';
    default:
        return ' ';
    }
}

// One record's values into rec (the deletion flag already set).
bool putRecord(char* rec, const TGIS_Shape& s, const QList<TGIS_FieldInfo>& fields,
               const std::vector<Column>& columns) {
    for (int i = 0; i < static_cast<int>(columns.size()); ++i) {
        const Column& c = columns[i];
        char* dst = rec + c.offset;
        // Columns and fields share the same index, because the header was checked to hold one
        // descriptor per field.
        const QVariant v = c.byName ? s.GetField(fields.at(i).Name) : s.GetFieldAt(i);
        if (!v.isValid() || v.isNull()) {
            std::memset(dst, nullCharacter(c.type), static_cast<size_t>(c.width));
            continue;
        }
        const TGIS_FieldInfo& f = fields.at(i);
        bool ok = false;
        switch (f.FieldType) {
        case gisFieldTypeBoolean:
            // an integer field of one digit, as OGR makes it
            ok = c.type == 'N' && putInteger(dst, c.width, v.toBool() ? 1 : 0);
            break;
        case gisFieldTypeNumber:
            // The field's declared decimals choose between real and integer form, while the
            // column's own width and decimals set the layout.
            ok = f.Decimal > 0 ? putReal(dst, c.width, c.decimals, v.toDouble())
                               : putInteger(dst, c.width, v.toLongLong());
            break;
        case gisFieldTypeFloat:
            ok = putReal(dst, c.width, c.decimals, v.toDouble());
            break;
        case gisFieldTypeDate: {
            const QDate d = v.toDateTime().date();
            // Years 1000 to 9999 are the ones that give exactly eight digits: year 1500, month 2,
            // day 3 gives 15000203. Other dates leave the record to OGR.
            if (d.isValid() && d.year() >= 1000 && d.year() <= 9999 && c.width == 8)
                ok = putInteger(dst, 8, d.year() * 10000LL + d.month() * 100 + d.day());
            break;
        }
        default:
            ok = putText(dst, c.width, v.toString());
        }
        if (!ok)
            return false;
    }
    return true;
}

// A file's bytes built in memory: room taken in bulk, values copied in place.
class Sink {
public:
    explicit Sink(qsizetype expected) : buf_(expected, Qt::Uninitialized) {}
    // Returns n uninitialised bytes that the caller must fill. The pointer holds until the next
    // take, which may move the buffer. Growth at least doubles it: with 100 bytes, 90 of them
    // used, taking 20 resizes to 200.
    char* take(qsizetype n) {
        if (used_ + n > buf_.size())
            buf_.resize(std::max(buf_.size() * 2, used_ + n));
        char* p = buf_.data() + used_;
        used_ += n;
        return p;
    }
    char* data() { return buf_.data(); }
    qsizetype size() const { return used_; }
    // Cuts off the unused room first, so this is for when the contents are complete.
    const QByteArray& bytes() {
        buf_.truncate(used_);
        return buf_;
    }

private:
    QByteArray buf_;
    qsizetype used_ = 0;
};

// Record contents are little-endian, whereas record headers and index entries are big-endian;
// mixing up these two helpers gives an unreadable file.
template <typename T> void putLE(Sink& out, T v) {
    qToLittleEndian(v, out.take(sizeof(T)));
}

void putBE32(Sink& out, qint32 v) {
    qToBigEndian(v, out.take(4));
}

void putDoubles(Sink& out, const std::vector<double>& v) {
    char* p = out.take(static_cast<qsizetype>(v.size() * sizeof(double)));
    // On a little-endian host the doubles already have the file's byte order and are copied as one
    // block.
    if constexpr (QSysInfo::ByteOrder == QSysInfo::LittleEndian)
        std::memcpy(p, v.data(), v.size() * sizeof(double));
    else
        for (double d : v)
            qToLittleEndian(d, std::exchange(p, p + 8));
}

// Reads the first value without a test, so the vector must not be empty.
void range(const std::vector<double>& v, double& lo, double& hi) {
    lo = hi = v[0];
    for (double d : v) {
        lo = std::min(lo, d);
        hi = std::max(hi, d);
    }
}

// The vertices of one record, every coordinate kept (Z and M as zeros where the file has none).
struct Vertices {
    // Index of each part's first vertex; a part ends where the next one starts, or at the last
    // vertex. Points and multipoints leave it empty.
    std::vector<int> starts;
    std::vector<double> x, y, z, m;
    // Keeps the vectors' capacity, so one object serves all records without allocating again for
    // each.
    void clear() {
        starts.clear();
        x.clear();
        y.clear();
        z.clear();
        m.clear();
    }
    // Pushes to all four vectors even for absent dimensions, which keeps their lengths equal; the
    // ring tests and swaps rely on one index for all of them.
    void add(const TGIS_Point3D& p, bool withZ, bool withM) {
        x.push_back(p.X);
        y.push_back(p.Y);
        z.push_back(withZ ? p.Z : 0.0);
        m.push_back(withM ? p.M : 0.0);
    }
    bool finite() const {
        for (const auto* v : {&x, &y, &z, &m})
            for (double d : *v)
                if (!std::isfinite(d))
                    return false;
        return true;
    }
};

// Whether the point (tx, ty) lies inside an odd number of the record's other rings: 1 inside,
// 0 outside, -1 when it lies on an edge (within a relative tolerance). When the record's Z is
// not one value, only rings of constant Z equal to tz count.
int isInnerRing(const Vertices& v, size_t ring, double tx, double ty, bool sameZ, double tz) {
    bool inner = false;
    for (size_t other = 0; other < v.starts.size(); ++other) {
        if (other == ring)
            continue;
        const size_t b = v.starts[other];
        const size_t e = other + 1 < v.starts.size() ? v.starts[other + 1] : v.x.size();
        if (!sameZ) {
            bool level = true;
            for (size_t i = b + 1; i < e && level; ++i)
                level = v.z[i] == tz;
            if (!level)
                continue;
        }
        for (size_t i = b; i < e; ++i) {
            // The last vertex is joined back to the first. For a ring that is already closed, this
            // edge has zero length and crosses nothing.
            const size_t j = i + 1 < e ? i + 1 : b;
            const double y0 = v.y[i], y1 = v.y[j];
            // One end is excluded and the other included, so a vertex at height ty is not counted
            // twice on a line passing through it. Horizontal edges fail both halves, which also
            // keeps y1 - y0 from being zero below.
            if ((y0 < ty && ty <= y1) || (y1 < ty && ty <= y0)) {
                // dx is the horizontal distance from the test point to the edge at height ty.
                // Crossings to the left flip the state: for a square from 0 to 10 tested at (5,
                // 5), the edges give -5 and 5, so one flip means inside.
                const double dx = (v.x[i] - tx) + (ty - y0) / (y1 - y0) * (v.x[j] - v.x[i]);
                if (std::fabs(dx) <= 1e-9 * std::fabs(tx))
                    return -1;
                if (dx < 0)
                    inner = !inner;
            }
        }
    }
    return inner ? 1 : 0;
}

// Outer rings clockwise, holes counter-clockwise, as the shapefile wants them; a ring is a hole
// when the middle of one of its segments lies inside another ring.
void rewind(Vertices& v, bool withZ) {
    bool sameZ = true;
    if (withZ)
        for (double z : v.z)
            if (z != v.z[0]) {
                sameZ = false;
                break;
            }
    for (size_t ring = 0; ring < v.starts.size(); ++ring) {
        const size_t b = v.starts[ring];
        const size_t e = ring + 1 < v.starts.size() ? v.starts[ring + 1] : v.x.size();
        const size_t n = e - b;
        if (n < 2)
            continue;
        int inner = -1;
        // Tries one segment after another until a midpoint does not lie on an edge of another
        // ring, as happens where rings share a border.
        for (size_t i = b; i + 1 < e && inner < 0; ++i)
            inner = isInnerRing(v, ring, (v.x[i] + v.x[i + 1]) / 2, (v.y[i] + v.y[i + 1]) / 2,
                                sameZ, sameZ ? 0 : (v.z[i] + v.z[i + 1]) / 2);
        if (inner < 0)
            continue; // degenerate: left as given
        // The sum is twice the signed area, positive when counter-clockwise. The closed square
        // (0,0) (10,0) (10,10) (0,10) gives 200, so as an outer ring it is reversed.
        double sum = v.x[b] * (v.y[b + 1] - v.y[e - 1]);
        size_t i = b + 1;
        for (; i < e - 1; ++i)
            sum += v.x[i] * (v.y[i + 1] - v.y[i - 1]);
        sum += v.x[i] * (v.y[b] - v.y[i - 1]);
        if ((sum < 0.0 && inner) || (sum > 0.0 && !inner))
            for (size_t k = 0; k < n / 2; ++k) {
                // The four arrays are swapped together so that Z and M stay with their vertex. A
                // closed ring remains closed when reversed.
                std::swap(v.x[b + k], v.x[e - 1 - k]);
                std::swap(v.y[b + k], v.y[e - 1 - k]);
                std::swap(v.z[b + k], v.z[e - 1 - k]);
                std::swap(v.m[b + k], v.m[e - 1 - k]);
            }
    }
}

// The shape's vertices as the layer's type takes them; false when OGR is to write the layer.
bool collect(const TGIS_Shape& s, TGIS_ShapeType type, bool withZ, bool withM, Vertices& v) {
    const auto& parts = s.Parts();
    switch (type) {
    case gisShapeTypePoint:
        if (parts.empty() || parts[0].empty())
            return false;
        v.add(parts[0][0], withZ, withM);
        break;
    case gisShapeTypeMultiPoint:
        if (s.ShapeType() == gisShapeTypePoint) {
            if (parts.empty() || parts[0].empty())
                return false;
            v.add(parts[0][0], withZ, withM);
        } else {
            for (const auto& part : parts)
                for (const auto& p : part)
                    v.add(p, withZ, withM);
        }
        break;
    case gisShapeTypeArc:
        for (const auto& part : parts) {
            // A line needs two points; a shorter part hands the whole layer over to OGR.
            if (part.size() < 2)
                return false;
            v.starts.push_back(static_cast<int>(v.x.size()));
            for (const auto& p : part)
                v.add(p, withZ, withM);
        }
        break;
    case gisShapeTypePolygon: {
        // one ring (every plot) needs no nesting test
        const auto groups = parts.size() == 1
                                ? std::vector<std::vector<int>>(parts[0].size() >= 3 ? 1 : 0, {0})
                                : polygonGroups(s);
        // A single ring with fewer than 3 points gives no group and ends here too.
        if (groups.empty())
            return false;
        for (const auto& g : groups)
            for (int r : g) {
                const auto& ring = parts[r];
                v.starts.push_back(static_cast<int>(v.x.size()));
                for (const auto& p : ring)
                    v.add(p, withZ, withM);
                // Shapefile rings repeat their first point at the end, so the point is added when
                // X or Y shows that it is missing.
                if (ring.front().X != ring.back().X || ring.front().Y != ring.back().Y)
                    v.add(ring.front(), withZ, withM);
            }
        // Runs after the last ring is in, because a hole is recognised by the rings around it.
        rewind(v, withZ || withM);
        break;
    }
    default:
        return false;
    }
    return v.finite();
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw EGIS_Exception(
            QStringLiteral("Impossible d'écrire la couche %1 : %2").arg(path, f.errorString()));
    return f.readAll();
}

void writeFile(const QString& path, const QByteArray& data) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(data) != data.size() ||
        !f.flush()) {
        // The message is taken before close(), which resets the error string.
        const QString why = f.errorString();
        f.close();
        throw EGIS_Exception(QStringLiteral("Impossible d'écrire la couche %1 : %2").arg(path, why));
    }
    f.close();
}

QString sibling(const QString& shpPath, const char* ext) {
    // Replaces the last four characters, so the path must end in a dot and three letters.
    return shpPath.left(shpPath.size() - 4) + QLatin1String(ext);
}

} // namespace

// OGR must have created and closed the .shp and .dbf before this call, as their headers are read
// back from disk. LeftToOgr tells the caller that nothing was written.
QuickWrite writeShapefileRecords(const TGIS_LayerVector& layer, TGIS_ShapeType type,
                                 const QString& shpPath) {
    const QList<TGIS_FieldInfo>& fields = layer.Fields();
    // a layer without fields gets an identifier field from OGR
    if (fields.isEmpty())
        return QuickWrite::LeftToOgr;

    // the field descriptors OGR chose
    const QString dbfPath = sibling(shpPath, ".dbf");
    const QByteArray head = readFile(dbfPath);
    // 33 bytes are the fixed 32-byte header and the mark that ends the descriptors.
    if (head.size() < 33)
        return QuickWrite::LeftToOgr;
    const auto* h = reinterpret_cast<const uchar*>(head.constData());
    const int headerLength = qFromLittleEndian<quint16>(h + 8);
    const int recordLength = qFromLittleEndian<quint16>(h + 10);
    // One 32-byte descriptor per field is expected: 3 fields make 33 + 96 = 129 bytes. Any other
    // length means that columns and fields do not correspond. The size test also keeps the
    // descriptor reads below inside the data.
    if (headerLength > head.size() || headerLength != 33 + 32 * fields.size())
        return QuickWrite::LeftToOgr;
    std::vector<Column> columns(static_cast<size_t>(fields.size()));
    int offset = 1;
    for (int i = 0; i < fields.size(); ++i) {
        const uchar* d = h + 32 + 32 * i;
        Column& c = columns[static_cast<size_t>(i)];
        c.type = static_cast<char>(d[11]);
        c.width = d[16];
        c.decimals = d[17];
        c.offset = offset;
        offset += c.width;
        c.byName = fields[i].Name.compare(QLatin1String("GIS_UID"), Qt::CaseInsensitive) == 0 ||
                   fields[i].Name.compare(QLatin1String("GIS_SELECTED"), Qt::CaseInsensitive) == 0;
    }
    // The widths plus the deletion flag must add up to the record length, 31 for widths of 10 and
    // 20; otherwise the computed offsets would not match the table.
    if (offset != recordLength || h[headerLength - 1] != 0x0D)
        return QuickWrite::LeftToOgr;

    // the type OGR gave the .shp
    const QByteArray shpHead = readFile(shpPath);
    if (shpHead.size() < 100)
        return QuickWrite::LeftToOgr;
    const qint32 fileType = qFromLittleEndian<qint32>(shpHead.constData() + 32);
    const bool zType = fileType == 11 || fileType == 13 || fileType == 15 || fileType == 18;
    const bool mType = fileType == 21 || fileType == 23 || fileType == 25 || fileType == 28;
    const TGIS_DimensionType dim = layer.DefaultDimension;
    // Z and M are kept when both the file's type and the layer's dimension have them. A Z type can
    // carry M too, as an optional block after Z.
    const bool withZ = zType && (dim == gisDimensionXYZ || dim == gisDimensionXYZM);
    const bool withM = (zType || mType) && (dim == gisDimensionXYM || dim == gisDimensionXYZM);
    // The last digit gives the geometry kind whatever the dimension: 5, 15 and 25 are all
    // polygons.
    const int base = fileType % 10;
    if ((base != 1 && base != 3 && base != 5 && base != 8) ||
        (base == 1 && type != gisShapeTypePoint) || (base == 8 && type != gisShapeTypeMultiPoint) ||
        (base == 3 && type != gisShapeTypeArc) || (base == 5 && type != gisShapeTypePolygon) ||
        (zType && !withZ))
        return QuickWrite::LeftToOgr;

    qsizetype count = 0;
    for (const auto& s : layer.Items())
        count += s->IsDeleted() ? 0 : 1;
    if (count == 0)
        return QuickWrite::LeftToOgr;

    // The table and index sizes are exact, the last table byte being the end mark. The 256 bytes
    // per shape are an estimate, and that buffer grows when needed.
    Sink dbf(headerLength + count * recordLength + 1);
    std::memcpy(dbf.take(headerLength), head.constData(), static_cast<size_t>(headerLength));
    Sink shp(100 + count * 256), shx(100 + count * 8);
    // Room for both headers is taken now and filled at the end, when the file length and the
    // bounds are known.
    shp.take(100);
    shx.take(100);

    double bounds[8] = {0, 0, 0, 0, 0, 0, 0, 0}; // xmin ymin xmax ymax zmin zmax mmin mmax
    bool first = true;
    Vertices v;
    qint32 number = 0;
    for (const auto& sp : layer.Items()) {
        const TGIS_Shape& s = *sp;
        if (s.IsDeleted())
            continue;
        ++number;
        char* rec = dbf.take(recordLength);
        // A space marks the record as not deleted.
        rec[0] = ' ';
        if (!putRecord(rec, s, fields, columns))
            return QuickWrite::LeftToOgr;

        v.clear();
        // A shape without points still gets a record of the null type, 4 bytes long, so that its
        // attributes keep their place in the table.
        const bool empty = s.GetNumPoints() == 0;
        if (!empty && !collect(s, type, withZ, withM, v))
            return QuickWrite::LeftToOgr;
        // Kept as an offset and not as a pointer, since later takes may move the buffer before the
        // length is set.
        const qsizetype recordAt = shp.size();
        putBE32(shp, number);
        putBE32(shp, 0); // content length, set below
        if (empty) {
            putLE<qint32>(shp, 0);
        } else {
            double box[8];
            range(v.x, box[0], box[2]);
            range(v.y, box[1], box[3]);
            range(v.z, box[4], box[5]);
            range(v.m, box[6], box[7]);
            putLE<qint32>(shp, fileType);
            if (base == 1) {
                putLE(shp, v.x[0]);
                putLE(shp, v.y[0]);
                if (zType)
                    putLE(shp, v.z[0]);
                if (withM)
                    putLE(shp, v.m[0]);
            } else {
                for (int k : {0, 1, 2, 3})
                    putLE(shp, box[k]);
                // Multipoints have neither a part count nor part starts, just the point count.
                if (base != 8)
                    putLE<qint32>(shp, static_cast<qint32>(v.starts.size()));
                putLE<qint32>(shp, static_cast<qint32>(v.x.size()));
                if (base != 8)
                    for (int st : v.starts)
                        putLE<qint32>(shp, st);
                for (size_t k = 0; k < v.x.size(); ++k) {
                    putLE(shp, v.x[k]);
                    putLE(shp, v.y[k]);
                }
                // Z values follow all the X and Y pairs as a block of their own, led by their
                // range; M does the same after Z.
                if (zType) {
                    putLE(shp, box[4]);
                    putLE(shp, box[5]);
                    putDoubles(shp, v.z);
                }
                if (withM) {
                    putLE(shp, box[6]);
                    putLE(shp, box[7]);
                    putDoubles(shp, v.m);
                }
            }
            if (first) {
                std::copy(std::begin(box), std::end(box), bounds);
            } else {
                for (int k : {0, 1, 4, 6})
                    bounds[k] = std::min(bounds[k], box[k]);
                for (int k : {2, 3, 5, 7})
                    bounds[k] = std::max(bounds[k], box[k]);
            }
        }
        first = false;
        // Leaves out the 8-byte record header. One closed ring of 5 points takes 128 bytes,
        // written as 64 words, and the record after it, if this one is the first, starts at byte
        // 236, or word 118.
        const qsizetype content = shp.size() - recordAt - 8;
        // Keeps the offsets and lengths below within 32 bits, and must come before the casts.
        if (shp.size() > std::numeric_limits<qint32>::max())
            return QuickWrite::LeftToOgr;
        qToBigEndian(static_cast<qint32>(content / 2), shp.data() + recordAt + 4);
        putBE32(shx, static_cast<qint32>(recordAt / 2));
        putBE32(shx, static_cast<qint32>(content / 2));
    }
    *dbf.take(1) = '\x1A';
    // The header copied from OGR still holds its own record count; the other header bytes stay as
    // read.
    qToLittleEndian(static_cast<quint32>(number), dbf.data() + 4);

    // Both files share this header apart from the length, which is in 16-bit words. The code and
    // length are big-endian, the fields from byte 28 on little-endian. Together the writes cover
    // all 100 bytes, which were left uninitialised until now.
    auto header = [&](Sink& out) {
        char* p = out.data();
        qToBigEndian<qint32>(9994, p);
        std::memset(p + 4, 0, 20);
        qToBigEndian(static_cast<qint32>(out.size() / 2), p + 24);
        qToLittleEndian<qint32>(1000, p + 28);
        qToLittleEndian<qint32>(fileType, p + 32);
        // xmin ymin xmax ymax zmin zmax mmin mmax
        for (int k = 0; k < 8; ++k)
            qToLittleEndian(bounds[k], p + 36 + 8 * k);
    };
    header(shp);
    header(shx);

    // From here on the files on disk change, so any new reason to leave the layer to OGR must be
    // tested above this point.
    writeFile(shpPath, shp.bytes());
    writeFile(sibling(shpPath, ".shx"), shx.bytes());
    writeFile(dbfPath, dbf.bytes());
    return QuickWrite::Written;
}

} // namespace gis::detail

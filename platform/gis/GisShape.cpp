/*
 * Holds the geometry and field values of a shape and answers questions about them: measures,
 * centroid, spatial predicates through GEOS, field conversion, WKB and WKT. Values and vertices
 * each live in reference-counted blocks that copies share, and a holder that wants to write first
 * checks that it is the only one, otherwise it writes to a block of its own. Values can also sit
 * in two layers, an original block and a second one holding just the changes. Vertices are either
 * vectors, which can be edited, or one compact read-only block. Most edits end by telling the
 * owning layer, when there is one, that the shape changed.
 */
#include "GisShape.h"

#include "GisGeos_p.h"
#include "GisLayerVector.h"
#include "GisRenderer.h"

#include <QDateTime>
#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

namespace gis {

using detail::geosContext;
using detail::toGeos;

// One allocation: this header, a kind byte per value, a 32-bit slot per value (a bool or an
// int itself, else the place of its 64-bit word or of its object), then the 64-bit words
// (numbers, dates), then the objects: a text held as a QString in its own room, any other
// value as a QVariant held apart (rare: the room stays that of a text).
struct TGIS_ShapeValues::Block {
    // The kind byte alone decides how a value's place is read: as the value itself, as an index
    // into the 64-bit words, or as the number of a room. The Null kinds need no storage at all, so
    // a typed null costs its byte and an unused slot.
    enum Kind : quint8 {
        Invalid,
        Bool,
        Int,
        LongLong,
        Double,
        NullBool,
        NullInt,
        NullLongLong,
        NullDouble,
        Object,
        Text,
        NullText,
        Date,
        NullDate
    };
    // The counters below are 16 bits wide, so this is also the largest count they can hold. The
    // last usable index is 65534, which makes the count 65535.
    static constexpr quint32 most = 0xFFFF; // values a shape may hold
    std::atomic<int> ref{1};
    quint16 count = 0;
    quint16 capacity = 0;
    // Counts the rooms handed out, not the texts still in use: replacing a text by a number leaves
    // its room counted. Likewise wides counts the words handed out.
    quint16 objects = 0;
    quint16 objectCapacity = 0;
    quint16 wides = 0;
    quint16 wideCapacity = 0;

    // An object's room: a QString, or the QVariant of an Object value. A room no value reads
    // any more holds an empty QString.
    struct Room {
        alignas(QString) unsigned char raw[sizeof(QString)];
    };
    // An Object value keeps a pointer in a room sized for a text, so the pointer must not be
    // larger.
    static_assert(sizeof(QVariant*) <= sizeof(QString));

    static bool wide(quint8 kind) { return kind == LongLong || kind == Double || kind == Date; }
    static bool roomed(quint8 kind) { return kind == Object || kind == Text; }
    // The offsets depend on the capacities, which therefore stay fixed once the block is made.
    // With a 16-byte header, capacity 5 and wideCapacity 2, the kinds take bytes 16 to 20, the
    // places start at 24, the words at 48 (44 rounded up to 8) and the rooms at 64.
    size_t placesOffset() const { return (sizeof(Block) + capacity + 3) & ~size_t(3); }
    size_t widesOffset() const { return (placesOffset() + 4 * size_t(capacity) + 7) & ~size_t(7); }
    size_t objectsOffset() const { return widesOffset() + 8 * size_t(wideCapacity); }
    quint8* kinds() { return reinterpret_cast<quint8*>(this) + sizeof(Block); }
    quint32* places() {
        return reinterpret_cast<quint32*>(reinterpret_cast<char*>(this) + placesOffset());
    }
    quint64* wideWords() {
        return reinterpret_cast<quint64*>(reinterpret_cast<char*>(this) + widesOffset());
    }
    Room* rooms() {
        return reinterpret_cast<Room*>(reinterpret_cast<char*>(this) + objectsOffset());
    }
    // A room does not record what it holds. Use this when the kind is Text or the room is unread,
    // and other() when the kind is Object; the wrong one would read a pointer as a QString.
    QString& text(quint32 room) {
        return *std::launder(reinterpret_cast<QString*>(rooms()[room].raw));
    }
    QVariant*& other(quint32 room) {
        return *std::launder(reinterpret_cast<QVariant**>(rooms()[room].raw));
    }
    // Room for value i's object (a text or another value), its former object let go.
    void fillRoom(quint32 room, quint8 was, quint8 kind, const QVariant& value) {
        // The former object is destroyed before the new one is built, so value must not be the
        // very QVariant held in this room.
        if (was == Object)
            delete other(room);
        else if (was == Text)
            text(room).~QString();
        // Reading constData() as a QString relies on kindOf, which gives Text to QString variants
        // and nothing else. The last branch leaves an empty QString, so that release() can destroy
        // an abandoned room like one that holds a text.
        if (kind == Text)
            new (rooms()[room].raw) QString(*static_cast<const QString*>(value.constData()));
        else if (kind == Object)
            new (rooms()[room].raw) QVariant*(new QVariant(value));
        else
            new (rooms()[room].raw) QString();
    }

    static Block* make(quint32 capacity, quint32 objectCapacity, quint32 wideCapacity) {
        // This local header serves to compute the offsets, and from them the size to allocate,
        // before the real block exists.
        Block shape;
        shape.capacity = quint16(std::min(capacity, most));
        shape.objectCapacity = quint16(std::min<quint32>(objectCapacity, shape.capacity));
        shape.wideCapacity = quint16(std::min<quint32>(wideCapacity, shape.capacity));
        void* raw = ::operator new(shape.objectsOffset() + sizeof(Room) * shape.objectCapacity);
        Block* b = new (raw) Block;
        b->capacity = shape.capacity;
        b->objectCapacity = shape.objectCapacity;
        b->wideCapacity = shape.wideCapacity;
        // The kinds are cleared but the places are not, so the place of an Invalid value holds
        // nothing meaningful and must not be compared or hashed.
        std::memset(b->kinds(), Invalid, b->capacity);
        return b;
    }
    // The values of a copy that changed some of those it shares with its original: the
    // changed ones (tail, at their own places, the others left invalid) over the original's
    // block (base); tail null for a plain block.
    static quint32 total(const Block* base, const Block* tail) {
        return std::max<quint32>(base ? base->count : 0, tail ? tail->count : 0);
    }
    // The plain block holding value i; null when none does.
    static Block* holder(Block* base, Block* tail, quint32 i) {
        // An Invalid entry in the tail means "look in the base". Take a base of 1, 2, 3 and a tail
        // whose count is 2 with only value 1 set to 7: value 0 comes from the base, value 1 from
        // the tail, value 2 from the base, and the shape reads 1, 7, 3.
        if (tail && i < tail->count && tail->kinds()[i] != Invalid)
            return tail;
        if (base && i < base->count)
            return base;
        return tail && i < tail->count ? tail : nullptr;
    }
    static void release(Block* b) {
        // The decrement both publishes this holder's writes and sees those of the others, so the
        // last one to let go can destroy the contents without a lock.
        if (!b || b->ref.fetch_sub(1, std::memory_order_acq_rel) != 1)
            return;
        // Two passes: first each Object value frees its QVariant and leaves an empty QString
        // behind, then all handed-out rooms, read or abandoned, are destroyed as QStrings.
        for (quint32 i = 0; i < b->count; ++i)
            if (b->kinds()[i] == Object)
                b->fillRoom(b->places()[i], Object, Invalid, QVariant());
        for (quint32 r = 0; r < b->objects; ++r)
            b->text(r).~QString();
        b->~Block();
        ::operator delete(b);
    }
    // A copy of its own with room for capacity values, extra more objects and extraWide more
    // 64-bit words; values no longer read are left behind.
    Block* clone(quint32 capacity, quint32 extra, quint32 extraWide) {
        // Only rooms and words still read by a value are counted, so copying also compacts. A
        // block with three rooms handed out and one text left gets room for 1 + extra objects.
        quint32 used = 0, usedWide = 0;
        for (quint32 i = 0; i < count; ++i) {
            used += roomed(kinds()[i]);
            usedWide += wide(kinds()[i]);
        }
        Block* b = make(std::max<quint32>(capacity, count), used + extra, usedWide + extraWide);
        b->count = count;
        std::memcpy(b->kinds(), kinds(), count);
        // Rooms and words are renumbered in value order, so a place in the copy can differ from
        // the one in the source. Other kinds carry their value in the place itself, which is
        // copied as it stands.
        for (quint32 i = 0; i < count; ++i) {
            const quint8 k = kinds()[i];
            if (k == Text) {
                new (b->rooms()[b->objects].raw) QString(text(places()[i]));
                b->places()[i] = b->objects++;
            } else if (k == Object) {
                new (b->rooms()[b->objects].raw) QVariant*(new QVariant(*other(places()[i])));
                b->places()[i] = b->objects++;
            } else if (wide(k)) {
                b->wideWords()[b->wides] = wideWords()[places()[i]];
                b->places()[i] = b->wides++;
            } else {
                b->places()[i] = places()[i];
            }
        }
        return b;
    }
    // The 64-bit word of value i: the number itself, a date's day.
    quint64 word(quint32 i) { return wide(kinds()[i]) ? wideWords()[places()[i]] : places()[i]; }
    // The kind of a value and its word (a bool, a number, a date's day); a text or another
    // value (Text, Object) goes to a room. A null is packed only when it holds what a null of
    // its type is made with.
    static quint8 kindOf(const QVariant& v, quint64& slot) {
        // The slot is filled even for a null, because the last line needs it to tell a plain null
        // from one that carries a value.
        slot = 0;
        if (!v.isValid())
            return Invalid;
        const bool null = v.isNull();
        quint8 kind;
        switch (v.typeId()) {
        case QMetaType::Bool:
            slot = *static_cast<const bool*>(v.constData()) ? 1 : 0;
            kind = null ? NullBool : Bool;
            break;
        case QMetaType::Int:
            slot = quint64(qint64(*static_cast<const int*>(v.constData())));
            kind = null ? NullInt : Int;
            break;
        case QMetaType::LongLong:
            slot = quint64(*static_cast<const qint64*>(v.constData()));
            kind = null ? NullLongLong : LongLong;
            break;
        case QMetaType::Double:
            slot = std::bit_cast<quint64>(*static_cast<const double*>(v.constData()));
            kind = null ? NullDouble : Double;
            break;
        case QMetaType::QString:
            if (!null)
                return Text;
            return static_cast<const QString*>(v.constData())->isNull() ? NullText : Object;
        case QMetaType::QDate: {
            const QDate d = *static_cast<const QDate*>(v.constData());
            // A null date is tested on the date itself, since the day number of an empty date is
            // not zero and the test at the end would not recognise it.
            if (null)
                return d == QDate() ? NullDate : Object;
            slot = quint64(d.toJulianDay());
            return Date;
        }
        default:
            return Object;
        }
        // A null int made over the value 5 would lose the 5 if packed as NullInt, so it is kept
        // whole as an Object; a null int over 0 is packed.
        return !null || slot == 0 ? kind : quint8(Object);
    }
    // Builds a new QVariant on each call, so the result stays valid after the block is changed or
    // released.
    QVariant at(quint32 i) {
        const quint64 slot = word(i);
        switch (kinds()[i]) {
        case Bool:
            return QVariant(slot != 0);
        case Int:
            // The place kept only the low 32 bits: -1 was stored as 0xFFFFFFFF, and going through
            // qint32 brings its sign back.
            return QVariant(int(qint32(quint32(slot))));
        case LongLong:
            return QVariant(qint64(slot));
        case Double:
            return QVariant(std::bit_cast<double>(slot));
        case Date:
            return QVariant(QDate::fromJulianDay(qint64(slot)));
        case NullBool:
            return QVariant(QMetaType(QMetaType::Bool));
        case NullInt:
            return QVariant(QMetaType(QMetaType::Int));
        case NullLongLong:
            return QVariant(QMetaType(QMetaType::LongLong));
        case NullDouble:
            return QVariant(QMetaType(QMetaType::Double));
        case NullText:
            return QVariant(QMetaType(QMetaType::QString));
        case NullDate:
            return QVariant(QMetaType(QMetaType::QDate));
        case Text:
            return QVariant(text(places()[i]));
        case Object:
            return *other(places()[i]);
        default:
            return QVariant();
        }
    }
};

// ---- parts ----

static_assert(sizeof(TGIS_Point3D) == 4 * sizeof(double), "a vertex read as four doubles");

// The editable form: it shares the counted header with the packed form but holds ordinary vectors.
// Code must check packed() before casting a block to this type.
struct TGIS_ShapeParts::Unpacked : Block {
    Parts parts;
};

namespace {
// Packed: the header, then (several parts) count + 1 vertex indexes, then the vertices' doubles.
constexpr size_t startsOffset = 8;
static_assert(sizeof(std::atomic<int>) + sizeof(quint32) == startsOffset);
// The count shares a 32-bit word with three flag bits, which leaves 29 bits for it.
constexpr quint32 mostPacked = (1u << 29) - 1; // parts or vertices a packed block may index
// A single part needs no index table, so its vertices start right after the header at 8. Two parts
// need three indexes: 8 + 12 = 20, rounded up to 24 so that the doubles are aligned.
size_t pointsOffset(bool single, quint32 count) {
    return single ? startsOffset : (startsOffset + sizeof(quint32) * (count + 1) + 7) & ~size_t(7);
}
bool zero(double v) {
    return std::bit_cast<quint64>(v) == 0; // -0.0 kept as it was
}
} // namespace

const quint32* TGIS_ShapeParts::starts(const Block* b) {
    return reinterpret_cast<const quint32*>(reinterpret_cast<const char*>(b) + startsOffset);
}

const double* TGIS_ShapeParts::points(const Block* b) {
    return reinterpret_cast<const double*>(reinterpret_cast<const char*>(b) +
                                           pointsOffset(b->single(), b->number()));
}

void TGIS_ShapeParts::release() {
    // The two forms are allocated differently and must be freed accordingly: a packed block is raw
    // memory with a header built in it, while an Unpacked one owns vectors and has to be deleted
    // as its own type.
    if (d_ && d_->ref.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        if (d_->packed()) {
            d_->~Block();
            ::operator delete(d_);
        } else {
            delete static_cast<Unpacked*>(d_);
        }
    }
    d_ = nullptr;
}

size_t TGIS_ShapeParts::size() const {
    if (!d_)
        return 0;
    if (!d_->packed())
        return static_cast<const Unpacked*>(d_)->parts.size();
    return d_->single() ? 1 : d_->number();
}

// There is no bounds check: i must be below size(), which also rules out an empty holder. The view
// points into the block and is good only as long as that block lives.
TGIS_PartView TGIS_ShapeParts::operator[](size_t i) const {
    if (!d_->packed()) {
        const auto& part = static_cast<const Unpacked*>(d_)->parts[i];
        return {reinterpret_cast<const double*>(part.data()), part.size(), 4};
    }
    const int stride = d_->stride();
    if (d_->single())
        return {points(d_), d_->number(), stride};
    // The table has one index more than there are parts, so the last part finds its end the same
    // way as the others. With starts 0, 4, 7, part 1 begins at vertex 4 and has 3 vertices.
    const quint32* at = starts(d_);
    return {points(d_) + size_t(at[i]) * size_t(stride), size_t(at[i + 1] - at[i]), stride};
}

TGIS_ShapeParts::Parts& TGIS_ShapeParts::edit() {
    // Vectors held by nobody else are edited in place, which keeps a run of AddPoint calls cheap.
    // In the other cases the vertices are copied to new vectors, and the parts stay unpacked until
    // pack() is called.
    if (d_ && !d_->packed() && d_->ref.load(std::memory_order_acquire) == 1)
        return static_cast<Unpacked*>(d_)->parts;
    // The copy is taken before release(), which may free the block being read.
    auto* own = new Unpacked;
    if (d_)
        own->parts = get().toVectors();
    release();
    d_ = own;
    return own->parts;
}

// An empty list is stored as no block at all; anything else goes through vectors and is packed at
// once.
void TGIS_ShapeParts::assign(Parts parts) {
    release();
    if (parts.empty())
        return;
    auto* own = new Unpacked;
    own->parts = std::move(parts);
    d_ = own;
    pack();
}

void TGIS_ShapeParts::pack() {
    if (!d_ || d_->packed())
        return;
    const Parts& parts = static_cast<const Unpacked*>(d_)->parts;
    // A first pass counts the vertices and looks for a Z or M that is not exactly zero. If there
    // is none, the vertices are stored as X, Y pairs, half the size.
    size_t vertices = 0;
    bool flat = true;
    for (const auto& part : parts)
        for (const TGIS_Point3D& p : part) {
            ++vertices;
            flat = flat && zero(p.Z) && zero(p.M);
        }
    if (parts.size() > mostPacked || vertices > mostPacked)
        return; // too many to index: kept as vectors
    const quint32 count = quint32(parts.size());
    const bool single = count == 1;
    const size_t stride = flat ? 2 : 4;
    void* raw = ::operator new(pointsOffset(single, count) + sizeof(double) * stride * vertices);
    Block* b = new (raw) Block;
    // Bit 0 marks the block as packed, bit 1 the presence of Z and M, bit 2 a single part; the
    // rest is the vertex count of a single part, else the number of parts. One flat part of 5
    // vertices gives 1 + 4 + 40 = 45.
    b->bits =
        1u | (flat ? 0u : 2u) | (single ? 4u : 0u) | ((single ? quint32(vertices) : count) << 3);
    auto* at = single ? nullptr : const_cast<quint32*>(starts(b));
    auto* out = const_cast<double*>(points(b));
    quint32 n = 0;
    for (quint32 i = 0; i < count; ++i) {
        if (at)
            at[i] = n;
        for (const TGIS_Point3D& p : parts[i]) {
            *out++ = p.X;
            *out++ = p.Y;
            if (!flat) {
                *out++ = p.Z;
                *out++ = p.M;
            }
            ++n;
        }
    }
    if (at)
        at[count] = n;
    release(); // shared unpacked parts stay with their other holders
    d_ = b;
}

TGIS_ShapeParts::Parts TGIS_ShapeParts::View::toVectors() const {
    Parts out;
    out.reserve(size());
    for (size_t i = 0; i < size(); ++i)
        out.push_back((*this)[i].toVector());
    return out;
}

TGIS_ShapeValues::TGIS_ShapeValues(const TGIS_ShapeValues& other) : d_(other.d_), t_(other.t_) {
    for (Block* b : {d_, t_})
        if (b)
            b->ref.fetch_add(1, std::memory_order_relaxed);
}

TGIS_ShapeValues& TGIS_ShapeValues::operator=(const TGIS_ShapeValues& other) {
    // The other's blocks are counted before this one's are released, so assigning an object to
    // itself does not free what it is about to keep.
    for (Block* b : {other.d_, other.t_})
        if (b)
            b->ref.fetch_add(1, std::memory_order_relaxed);
    Block::release(d_);
    Block::release(t_);
    d_ = other.d_;
    t_ = other.t_;
    return *this;
}

TGIS_ShapeValues::~TGIS_ShapeValues() {
    Block::release(d_);
    Block::release(t_);
}

qsizetype TGIS_ShapeValues::size() const {
    return Block::total(d_, t_);
}

QVariant TGIS_ShapeValues::at(qsizetype i) const {
    // Checked before the index is narrowed to 32 bits, where a large one could wrap onto an
    // existing value.
    if (i < 0 || i >= qsizetype(Block::most))
        return QVariant();
    Block* h = Block::holder(d_, t_, quint32(i));
    return h ? h->at(quint32(i)) : QVariant();
}

// Writes value i into one plain block, first replacing the block when it is missing, shared or too
// small. The caller's pointer is updated, and it must already have checked that i is below
// Block::most.
void TGIS_ShapeValues::setPlain(Block*& d, quint32 i, const QVariant& value, qsizetype reserve) {
    quint64 slot = 0;
    const quint8 kind = Block::kindOf(value, slot);
    const bool roomed = Block::roomed(kind);
    const bool wide = Block::wide(kind);
    const quint32 need = std::max<quint32>(i + 1, d ? d->count : 0);
    const bool own = d && d->ref.load(std::memory_order_acquire) == 1;
    const quint8 was = own && i < d->count ? d->kinds()[i] : quint8(Block::Invalid);
    // A text can reuse the room of the text or object it replaces, and a number the word of the
    // number it replaces; otherwise a free one must be left. Bools, ints and nulls need neither,
    // just their slot.
    const bool fits = own && need <= d->capacity &&
                      (roomed ? Block::roomed(was) || d->objects < d->objectCapacity
                              : !wide || Block::wide(was) || d->wides < d->wideCapacity);
    if (!fits) {
        // The reserve is a hint, bounded to 4096 slots above what is needed and never below it.
        // Setting value 0 of a 20-field shape allocates 20 slots at once, so the next fields find
        // their slot ready.
        const quint32 capacity = std::max<quint32>(need, quint32(std::clamp<qsizetype>(reserve, 0, need + 4096)));
        const quint32 extra = roomed ? 1 : 0, extraWide = wide ? 1 : 0;
        Block* b =
            d ? d->clone(capacity, extra, extraWide) : Block::make(capacity, extra, extraWide);
        Block::release(d);
        d = b;
    }
    Block& b = *d;
    b.count = quint16(need);
    // Read again from the final block: when a shared block was cloned, was is Invalid while this
    // kind is the copied one, whose room or word can be reused.
    quint8& k = b.kinds()[i];
    quint32& place = b.places()[i];
    if (roomed) {
        if (Block::roomed(k)) {
            b.fillRoom(place, k, kind, value);
        } else {
            b.fillRoom(b.objects, Block::Invalid, kind, value);
            place = b.objects++;
        }
    } else {
        if (Block::roomed(k))
            b.fillRoom(place, k, Block::Invalid, value); // its room stays until the block is copied
        if (wide) {
            // A value that already had a word keeps it, otherwise the next free one is taken. The
            // old kind must still be in k here, which is why it is overwritten last.
            if (!Block::wide(k))
                place = b.wides++;
            b.wideWords()[place] = slot;
        } else {
            place = quint32(slot); // a bool or an int: its low 32 bits
        }
    }
    k = kind;
}

// Chooses where the write goes: into the changes when there are some, into new changes when the
// original is shared with other holders, else straight into the original.
void TGIS_ShapeValues::set(qsizetype index, const QVariant& value, qsizetype reserve) {
    if (index < 0 || index >= qsizetype(Block::most))
        throw EGIS_Exception(QStringLiteral("Champ inexistant : n° %1").arg(index));
    const quint32 i = quint32(index);
    if (t_) {
        // An invalid value over one of the original's would read as the original's.
        if (value.isValid() || !d_ || i >= d_->count) {
            setPlain(t_, i, value, reserve);
            return;
        }
        // Clearing a value of the original cannot be expressed in the changes, so both blocks are
        // merged into one, where Invalid really means no value.
        flatten();
    } else if (d_ && d_->ref.load(std::memory_order_acquire) != 1 && value.isValid()) {
        // A copy changing a value it shares: only what it changes is its own.
        setPlain(t_, i, value, reserve);
        return;
    }
    setPlain(d_, i, value, reserve);
}

// Merges original and changes into one block owned by this holder alone. The new block is complete
// before the old ones are released, since its values are read from them.
void TGIS_ShapeValues::flatten() {
    const quint32 n = Block::total(d_, t_);
    Block* b = Block::make(std::max<quint32>(n, 1), 0, 0);
    for (quint32 i = 0; i < n; ++i)
        if (Block* h = Block::holder(d_, t_, i); h && h->kinds()[i] != Block::Invalid)
            setPlain(b, i, h->at(i), n);
    // Invalid values are skipped by the loop, so trailing ones would be missing from the count; it
    // is set here to keep size() unchanged.
    b->count = quint16(n);
    Block::release(d_);
    Block::release(t_);
    d_ = b;
    t_ = nullptr;
}

// Lets shapes whose changes are identical hold one block instead of equal copies. The caller
// passes the same table for all the shapes to compare; key is a working buffer whose content is
// replaced on each call that builds one.
void TGIS_ShapeValues::shareChanges(QHash<QByteArray, TGIS_ShapeValues>& tails, QByteArray& key) {
    Block* t = t_;
    // For a text the place is a room number, not its content, so equal keys would not prove equal
    // values. One room ever handed out is enough to leave the block out.
    if (!t || t->objects > 0)
        return; // texts and other objects stay apart
    // The key is the count on 2 bytes, then for each value its kind and its 64-bit word: 3 values
    // make 29 bytes. Equal keys therefore mean equal values.
    key.resize(qsizetype(2 + 9 * size_t(t->count)));
    char* out = key.data();
    std::memcpy(out, &t->count, 2);
    out += 2;
    for (quint32 i = 0; i < t->count; ++i) {
        const quint64 w = t->kinds()[i] == Block::Invalid ? 0 : t->word(i); // never set
        *out++ = char(t->kinds()[i]);
        std::memcpy(out, &w, 8);
        out += 8;
    }
    const auto it = tails.constFind(key);
    if (it == tails.cend()) {
        // The table holds a reference of its own, so the block outlives this shape and counts as
        // shared: a later set() on the shape clones it and leaves the table's block as it is.
        TGIS_ShapeValues held;
        held.d_ = t;
        t->ref.fetch_add(1, std::memory_order_relaxed);
        tails.insert(key, held);
        return;
    }
    if (it->d_ == t)
        return;
    // The shared block is counted for this shape before its own is let go.
    it->d_->ref.fetch_add(1, std::memory_order_relaxed);
    Block::release(t);
    t_ = it->d_;
}

// Compares what is read, not how it is stored, so a layered set equals a merged one with the same
// values. Types count too: an int 5 and a 64-bit 5 differ.
bool TGIS_ShapeValues::operator==(const TGIS_ShapeValues& other) const {
    if (d_ == other.d_ && t_ == other.t_)
        return true;
    if (size() != other.size())
        return false;
    for (quint32 i = 0; i < quint32(size()); ++i) {
        Block* x = Block::holder(d_, t_, i);
        Block* y = Block::holder(other.d_, other.t_, i);
        const quint8 k = x ? x->kinds()[i] : quint8(Block::Invalid);
        if (k != (y ? y->kinds()[i] : quint8(Block::Invalid)))
            return false;
        if (k == Block::Invalid)
            continue;
        if (!Block::roomed(k)) {
            // Numbers are compared by their bits, so 0.0 and -0.0 differ while a NaN equals a NaN
            // with the same bits.
            if (x->word(i) != y->word(i))
                return false;
            continue;
        }
        const QVariant a = x->at(i);
        const QVariant b = y->at(i);
        if (a.metaType() != b.metaType() || a.isNull() != b.isNull() || a != b)
            return false;
    }
    return true;
}

static_assert(sizeof(void*) != 8 || sizeof(TGIS_Shape) == 56, "a shape in 56 bytes");

TGIS_Shape::TGIS_Shape(TGIS_ShapeType type, TGIS_DimensionType dim) : type_(type), dim_(dim) {}
TGIS_Shape::~TGIS_Shape() = default;

void TGIS_Shape::Reset() {
    parts_.clear();
    Invalidate();
}

void TGIS_Shape::AddPart() {
    parts_.edit().emplace_back();
}

void TGIS_Shape::AddPoint(const TGIS_Point& p) {
    AddPoint3D({p.X, p.Y, 0, 0});
}

void TGIS_Shape::AddPoint3D(const TGIS_Point3D& p) {
    auto& parts = parts_.edit();
    // A point added to a shape without parts opens the first one, so AddPart is needed only to
    // start a further part.
    if (parts.empty())
        parts.emplace_back();
    parts.back().push_back(p);
    Invalidate();
}

int TGIS_Shape::GetPartSize(int part) const {
    if (part < 0 || part >= GetNumParts())
        return 0;
    return static_cast<int>(parts_[part].size());
}

int TGIS_Shape::GetNumPoints() const {
    int n = 0;
    for (const auto& p : parts_)
        n += static_cast<int>(p.size());
    return n;
}

TGIS_Point TGIS_Shape::GetPoint(int part, int index) const {
    return GetPoint3D(part, index).toPoint();
}

TGIS_Point3D TGIS_Shape::GetPoint3D(int part, int index) const {
    // A part that does not exist has size 0, so this one test also refuses a bad part number.
    if (index < 0 || index >= GetPartSize(part))
        throw EGIS_Exception(
            QStringLiteral("Point %1 de la partie %2 inexistant").arg(index).arg(part));
    return parts_[part][index];
}

void TGIS_Shape::SetPoint3D(int part, int index, const TGIS_Point3D& p) {
    if (index < 0 || index >= GetPartSize(part))
        throw EGIS_Exception(
            QStringLiteral("Point %1 de la partie %2 inexistant").arg(index).arg(part));
    parts_.edit()[part][index] = p;
    Invalidate();
}

// An index that does not exist is ignored here, whereas SetPoint3D throws. A part that loses its
// last vertex remains as an empty part.
void TGIS_Shape::DeletePoint(int part, int index) {
    if (index < 0 || index >= GetPartSize(part))
        return;
    auto& points = parts_.edit()[part];
    points.erase(points.begin() + index);
    Invalidate();
}

void TGIS_Shape::SetPosition(const TGIS_Point& p) {
    // The centroid is taken once, before a vertex moves; every vertex then shifts by the same
    // offset, so the form is kept. With the centroid at (2, 3) and p at (5, 3), X grows by 3.
    const TGIS_Point c = Centroid();
    const double dx = p.X - c.X, dy = p.Y - c.Y;
    for (auto& part : parts_.edit())
        for (auto& v : part) {
            v.X += dx;
            v.Y += dy;
        }
    Invalidate();
}

void TGIS_Shape::SetParts(std::vector<std::vector<TGIS_Point3D>> parts) {
    parts_.assign(std::move(parts));
    Invalidate();
}

namespace {
// Finds the largest or smallest value over the vertices of all parts; the flag any makes a shape
// without vertices give 0 rather than the starting limit.
template <typename F> double reduce(const TGIS_PartsView& parts, F value, bool wantMax) {
    double r = wantMax ? -std::numeric_limits<double>::max() : std::numeric_limits<double>::max();
    bool any = false;
    for (const auto& part : parts)
        for (const auto& p : part) {
            r = wantMax ? std::max(r, value(p)) : std::min(r, value(p));
            any = true;
        }
    return any ? r : 0;
}
} // namespace

double TGIS_Shape::GetPointsZMin() const {
    return reduce(
        parts_.get(), [](auto& p) { return p.Z; }, false);
}
double TGIS_Shape::GetPointsZMax() const {
    return reduce(
        parts_.get(), [](auto& p) { return p.Z; }, true);
}
double TGIS_Shape::GetPointsMMin() const {
    return reduce(
        parts_.get(), [](auto& p) { return p.M; }, false);
}
double TGIS_Shape::GetPointsMMax() const {
    return reduce(
        parts_.get(), [](auto& p) { return p.M; }, true);
}

// Recomputed from the vertices on each call. Without vertices the result is the GisNoWorld() value
// it starts from.
TGIS_Extent TGIS_Shape::Extent() const {
    TGIS_Extent e = GisNoWorld();
    for (const auto& part : parts_)
        for (const auto& p : part)
            e.include(p.toPoint());
    return e;
}

TGIS_Extent TGIS_Shape::ProjectedExtent() const {
    return layer_ ? layer_->ProjectExtent(Extent()) : Extent();
}

// In each group the first ring counts as the outline and the others as holes. The absolute value
// makes the direction of a ring irrelevant: a 10 by 10 square with a 2 by 2 hole gives 100 - 4 =
// 96.
double TGIS_Shape::Area() const {
    if (type_ != gisShapeTypePolygon)
        return 0;
    double total = 0;
    for (const auto& group : detail::polygonGroups(*this)) {
        for (size_t k = 0; k < group.size(); ++k) {
            const auto& r = parts_[group[k]];
            double a = 0;
            // The modulo joins the last vertex to the first, so a ring gives the same area whether
            // or not it repeats its first vertex at the end.
            for (size_t i = 0, n = r.size(); i < n; ++i)
                a += r[i].X * r[(i + 1) % n].Y - r[(i + 1) % n].X * r[i].Y;
            total += (k == 0 ? 1 : -1) * std::fabs(a) / 2;
        }
    }
    return total;
}

double TGIS_Shape::Length() const {
    double len = 0;
    for (const auto& part : parts_) {
        for (size_t i = 1; i < part.size(); ++i)
            len += std::hypot(part[i].X - part[i - 1].X, part[i].Y - part[i - 1].Y);
        // A polygon ring that does not repeat its first vertex gets its closing side added. Three
        // vertices of a 3-4-5 triangle give 3 + 4 + 5 = 12, the same as with the fourth one.
        if (type_ == gisShapeTypePolygon && part.size() > 2 &&
            (part.front().X != part.back().X || part.front().Y != part.back().Y))
            len += std::hypot(part.front().X - part.back().X, part.front().Y - part.back().Y);
    }
    return len;
}

TGIS_Point TGIS_Shape::Centroid() const {
    if (GetNumPoints() == 0)
        return {0, 0};
    if (type_ == gisShapeTypePolygon) {
        // area-weighted centroid of the rings; falls back to the vertex mean for flat rings.
        // The sums run relative to one vertex: on projected coordinates (millions of metres)
        // the plain cross products lose every digit of a plot's few square metres.
        TGIS_Point o{0, 0};
        for (const auto& part : parts_)
            if (!part.empty()) {
                o = {part.front().X, part.front().Y};
                break;
            }
        double a = 0, cx = 0, cy = 0;
        for (const auto& group : detail::polygonGroups(*this)) {
            for (size_t k = 0; k < group.size(); ++k) {
                const auto& r = parts_[group[k]];
                double ra = 0, rx = 0, ry = 0;
                for (size_t i = 0, n = r.size(); i < n; ++i) {
                    const TGIS_Point p{r[i].X - o.X, r[i].Y - o.Y};
                    const TGIS_Point q{r[(i + 1) % n].X - o.X, r[(i + 1) % n].Y - o.Y};
                    const double f = p.X * q.Y - q.X * p.Y;
                    ra += f;
                    rx += (p.X + q.X) * f;
                    ry += (p.Y + q.Y) * f;
                }
                // Whatever its direction, the outline ends up positive and a hole negative; the
                // moments take the same sign, so they stay consistent with the area.
                const double sign = (k == 0 ? 1 : -1) * (ra < 0 ? -1 : 1);
                a += sign * ra / 2;
                cx += sign * rx / 6;
                cy += sign * ry / 6;
            }
        }
        // Dividing by the area is possible only when it is not practically zero. For a square of
        // side 2 with a corner at o, the sums give a = 4 and cx = 24 / 6 = 4, so the centre lies 1
        // from the corner.
        if (std::fabs(a) > 1e-12)
            return {o.X + cx / a, o.Y + cy / a};
    }
    if (type_ == gisShapeTypeArc) {
        // middle of the first part's length
        const auto& part = parts_.front();
        const double half = Length() / 2;
        double run = 0;
        for (size_t i = 1; i < part.size(); ++i) {
            const double seg = std::hypot(part[i].X - part[i - 1].X, part[i].Y - part[i - 1].Y);
            // The seg > 0 test protects the division when vertices repeat. A line whose vertices
            // all coincide finds no segment here and takes the vertex mean below.
            if (run + seg >= half && seg > 0) {
                const double t = (half - run) / seg;
                return {part[i - 1].X + t * (part[i].X - part[i - 1].X),
                        part[i - 1].Y + t * (part[i].Y - part[i - 1].Y)};
            }
            run += seg;
        }
    }
    double sx = 0, sy = 0;
    int n = 0;
    for (const auto& part : parts_)
        for (const auto& p : part) {
            sx += p.X;
            sy += p.Y;
            ++n;
        }
    // n cannot be zero: a shape without points returned at the top.
    return {sx / n, sy / n};
}

// Only marks the shape and tells the layer, and does so once however often it is called; the
// vertices and values are still there.
void TGIS_Shape::Delete() {
    if (deleted_)
        return;
    deleted_ = true;
    if (layer_)
        layer_->shapeChanged(this);
}

void TGIS_Shape::Invalidate() {
    if (layer_)
        layer_->shapeChanged(this);
}

// A shape in a layer uses the layer's list; one without a layer uses the list it received when it
// was copied. The static empty list exists because a reference is returned.
const QList<TGIS_FieldInfo>& TGIS_Shape::fieldList() const {
    static const QList<TGIS_FieldInfo> none;
    return layer_ ? layer_->Fields() : extra_ && extra_->fields ? *extra_->fields : none;
}

QList<TGIS_FieldInfo> TGIS_Shape::Fields() const {
    return fieldList();
}

int TGIS_Shape::FindField(const QString& name) const {
    if (layer_)
        return layer_->FindField(name);
    const QList<TGIS_FieldInfo>& fields = fieldList();
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].Name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant TGIS_Shape::GetField(const QString& name) const {
    // These two names are answered from the shape itself before the fields are searched, so a
    // field with one of these names can be read only through its index.
    if (name.compare(QLatin1String("GIS_UID"), Qt::CaseInsensitive) == 0)
        return uid_;
    if (name.compare(QLatin1String("GIS_SELECTED"), Qt::CaseInsensitive) == 0)
        return selected_;
    const int i = FindField(name);
    if (i < 0)
        return {};
    return GetFieldAt(i);
}

QVariant TGIS_Shape::GetFieldAt(int i) const {
    if (i < 0)
        return {};
    // The values may stop before the field list does, as they grow only up to the highest one set.
    // Past their end, the field's type is found by converting an empty value, and a null of that
    // type is returned.
    if (i >= values_.size()) {
        const QList<TGIS_FieldInfo>& fields = fieldList();
        if (i >= fields.size())
            return {};
        return QVariant(GisConvertFieldValue(fields.at(i), QVariant()).metaType());
    }
    return values_.at(i);
}

void TGIS_Shape::SetField(const QString& name, const QVariant& value) {
    const int i = FindField(name);
    if (i < 0)
        throw EGIS_Exception(QStringLiteral("Champ inexistant : %1").arg(name));
    SetFieldAt(i, value);
}

// The value is converted to the field's type before it is stored, so what is read back can differ
// from what was passed: 2.6 in a number field without decimals reads 3.
void TGIS_Shape::SetFieldAt(int i, const QVariant& value) {
    const QList<TGIS_FieldInfo>& fields = fieldList();
    if (i < 0 || i >= fields.size())
        throw EGIS_Exception(QStringLiteral("Champ inexistant : n° %1").arg(i));
    // room for every field: fields set one after the other grow the values once
    values_.set(i, GisConvertFieldValue(fields.at(i), value), fields.size());
    if (layer_)
        layer_->shapeChanged(this);
}

// Gives a value the type its field stores. Where a number cannot be read from the value, the
// result is a null of the field's type, not an exception. A field type not listed here gets the
// value back unchanged.
QVariant GisConvertFieldValue(const TGIS_FieldInfo& field, const QVariant& value) {
    const bool isNull = !value.isValid() || value.isNull();
    switch (field.FieldType) {
    case gisFieldTypeString:
        return isNull ? QVariant(QMetaType(QMetaType::QString)) : QVariant(value.toString());
    case gisFieldTypeNumber: {
        if (field.Decimal > 0) {
            bool ok = false;
            const double d =
                QString(value.toString()).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
            return (isNull || !ok) ? QVariant(QMetaType(QMetaType::Double)) : QVariant(d);
        }
        bool ok = false;
        qint64 n = 0;
        if (!isNull) {
            // Integers are taken exactly, and floating values are rounded to the nearest with
            // halves away from zero, so 2.5 gives 3 and -2.5 gives -3.
            const int type = value.typeId();
            if (type == QMetaType::Int || type == QMetaType::LongLong ||
                type == QMetaType::Short || type == QMetaType::UInt)
                n = value.toLongLong(), ok = true;
            else if (type == QMetaType::Double || type == QMetaType::Float)
                n = std::llround(value.toDouble()), ok = true;
            else if (value.typeId() == QMetaType::Bool)
                n = value.toBool() ? 1 : 0, ok = true;
            else
                n = value.toString().trimmed().toLongLong(&ok);
            // Text that is no integer is tried again as a decimal number and rounded: "12,6"
            // becomes 12.6, then 13. If that fails too, ok stays false and the result is a null.
            if (!ok) {
                const double d = QString(value.toString())
                                     .replace(QLatin1Char(','), QLatin1Char('.'))
                                     .toDouble(&ok);
                n = std::llround(d);
            }
        }
        // width up to 9 digits fits a 32-bit integer, as shapefile readers type it
        if (field.Width > 0 && field.Width <= 9)
            return ok ? QVariant(static_cast<int>(n)) : QVariant(QMetaType(QMetaType::Int));
        return ok ? QVariant(n) : QVariant(QMetaType(QMetaType::LongLong));
    }
    case gisFieldTypeFloat: {
        bool ok = false;
        double d = 0;
        if (!isNull)
            d = (value.typeId() == QMetaType::QString)
                    ? QString(value.toString())
                          .replace(QLatin1Char(','), QLatin1Char('.'))
                          .toDouble(&ok)
                    : value.toDouble(&ok);
        return ok ? QVariant(d) : QVariant(QMetaType(QMetaType::Double));
    }
    case gisFieldTypeBoolean: {
        if (isNull)
            return QVariant(QMetaType(QMetaType::Bool));
        // Text outside this list, even an empty but non-null one, gives false and not a null. Case
        // and surrounding blanks do not matter.
        if (value.typeId() == QMetaType::QString) {
            const QString t = value.toString().trimmed().toUpper();
            return QVariant(t == QLatin1String("T") || t == QLatin1String("TRUE") ||
                            t == QLatin1String("Y") || t == QLatin1String("YES") ||
                            t == QLatin1String("1"));
        }
        return QVariant(value.toBool());
    }
    case gisFieldTypeDate:
        if (isNull)
            return QVariant(QMetaType(QMetaType::QDateTime));
        // A plain date becomes midnight, or the first valid time of that day, so that the field
        // holds date-times only.
        if (value.typeId() == QMetaType::QDate)
            return QVariant(value.toDate().startOfDay());
        return QVariant(value.toDateTime());
    }
    return value;
}

namespace {
// A DE-9IM pattern has nine cells. A shorter one is filled with '*', which accepts anything, and a
// longer one is cut: "t" becomes "T********".
QString fullPattern(const QString& pattern) {
    QString p = pattern.trimmed().toUpper();
    if (p.size() < 9)
        p += QString(9 - p.size(), QLatin1Char('*'));
    return p.left(9);
}
} // namespace

bool TGIS_Shape::Relate(const TGIS_Shape& other, const QString& pattern) const {
    if (!Extent().intersects(other.Extent())) {
        // disjoint extents: only patterns whose interior-interior cell does not require
        // contact can hold; let GEOS decide only then
        const QString p = fullPattern(pattern);
        // T or a dimension digit in the first cell requires the interiors to meet, which cannot
        // happen when the extents do not. A pattern such as "FF*FF****", which describes disjoint
        // shapes, must still go to GEOS.
        if (p[0] == QLatin1Char('T') || p[0].isDigit())
            return false;
    }
    auto a = toGeos(*this);
    auto b = toGeos(other);
    if (!a || !b)
        return false;
    const char r = GEOSRelatePattern_r(geosContext(), a.get(), b.get(),
                                       fullPattern(pattern).toLatin1().constData());
    // GEOS answers 1 for true, 0 for false and 2 for an error, so comparing with 1 turns an error
    // into false instead of true. The predicates below compare in the same way.
    return r == 1;
}

bool TGIS_Shape::Contains(const TGIS_Shape& other) const {
    auto a = toGeos(*this);
    auto b = toGeos(other);
    return a && b && GEOSContains_r(geosContext(), a.get(), b.get()) == 1;
}

bool TGIS_Shape::Contains(const TGIS_Point& p) const {
    TGIS_Shape pt(gisShapeTypePoint);
    pt.AddPoint(p);
    // For a polygon, intersection is used so that a point on the outline counts as inside; the
    // GEOS "contains" would refuse it because it needs an interior point in common.
    if (type_ == gisShapeTypePolygon) {
        auto a = toGeos(*this);
        auto b = toGeos(pt);
        return a && b && GEOSIntersects_r(geosContext(), a.get(), b.get()) == 1;
    }
    return Contains(pt);
}

bool TGIS_Shape::Crosses(const TGIS_Shape& other) const {
    auto a = toGeos(*this);
    auto b = toGeos(other);
    return a && b && GEOSCrosses_r(geosContext(), a.get(), b.get()) == 1;
}

void TGIS_Shape::CopyGeometry(const TGIS_Shape& other) {
    parts_ = other.parts_;
    // The dimension is taken over only when this shape has none yet; the shape type is not
    // touched.
    if (other.dim_ != gisDimensionUnknown && dim_ == gisDimensionUnknown)
        dim_ = other.dim_;
    Invalidate();
}

void TGIS_Shape::copyInto(TGIS_Shape& c) const {
    c.parts_ = parts_;
    // The copy belongs to no layer, so it takes the field list along to keep resolving names. The
    // list is fetched before the copy's extra data is cleared, and that data is created again only
    // if there is something to hold.
    auto fields = layer_ ? layer_->sharedFields() : extra_ ? extra_->fields : nullptr;
    c.extra_.reset();
    if (fields)
        c.extra().fields = std::move(fields);
    c.values_ = values_;
    c.Tag = Tag;
    c.selected_ = selected_;
    c.uid_ = uid_;
    // The parameters are duplicated, so changing them on the copy leaves this shape's own as they
    // are.
    if (HasParams())
        c.extra().params = std::make_unique<TGIS_ParamsSection>(*extra_->params);
}

std::unique_ptr<TGIS_Shape> TGIS_Shape::CreateCopy() const {
    auto c = std::make_unique<TGIS_Shape>(ShapeType(), Dimension());
    copyInto(*c);
    return c;
}

std::shared_ptr<TGIS_Shape> TGIS_Shape::CreateSharedCopy() const {
    auto c = std::make_shared<TGIS_Shape>(ShapeType(), Dimension());
    copyInto(*c);
    return c;
}

QByteArray TGIS_Shape::ExportToWKB() const {
    return detail::writeWkb(*this);
}

QString TGIS_Shape::ExportToWKT() const {
    auto g = toGeos(*this);
    if (!g)
        return QString();
    GEOSContextHandle_t ctx = geosContext();
    GEOSWKTWriter* w = GEOSWKTWriter_create_r(ctx);
    GEOSWKTWriter_setTrim_r(ctx, w, 1);
    // Z is written only when the shape is declared with it; otherwise the text is limited to X and
    // Y, whatever the vertices hold.
    GEOSWKTWriter_setOutputDimension_r(
        ctx, w, (dim_ == gisDimensionXYZ || dim_ == gisDimensionXYZM) ? 3 : 2);
    char* text = GEOSWKTWriter_write_r(ctx, w, g.get());
    QString out = QString::fromUtf8(text);
    // The text was allocated by GEOS and must go back to it, after the QString has taken its own
    // copy.
    GEOSFree_r(ctx, text);
    GEOSWKTWriter_destroy_r(ctx, w);
    return out;
}

// For callers that treat unreadable data as no shape: the error becomes a null pointer.
// CreateFromWKBStrict lets the exception through with its message.
std::unique_ptr<TGIS_Shape> TGIS_Shape::CreateFromWKB(const QByteArray& wkb) {
    try {
        return detail::readWkb(wkb);
    } catch (const EGIS_Exception&) {
        return nullptr;
    }
}

std::unique_ptr<TGIS_Shape> TGIS_Shape::CreateFromWKBStrict(const QByteArray& wkb) {
    return detail::readWkb(wkb);
}

TGIS_Shape::Extra& TGIS_Shape::extra() {
    if (!extra_)
        extra_ = std::make_unique<Extra>();
    return *extra_;
}

// The first call gives the shape its own section, copied from the layer's. From then on the shape
// no longer follows changes made to the layer's parameters, until ClearParams is called.
TGIS_ParamsSection& TGIS_Shape::Params() {
    auto& params = extra().params;
    if (!params)
        params =
            std::make_unique<TGIS_ParamsSection>(layer_ ? layer_->Params() : TGIS_ParamsSection());
    return *params;
}

void TGIS_Shape::SetParamsFrom(const TGIS_ParamsSection& section) {
    auto& params = extra().params;
    // An existing section is overwritten in place, so a reference obtained from Params() stays
    // valid.
    if (params)
        *params = section;
    else
        params = std::make_unique<TGIS_ParamsSection>(section);
}

void TGIS_Shape::ClearParams() {
    if (!extra_)
        return;
    // A shape copied out of a layer keeps its field list here, and dropping the whole block would
    // make its fields impossible to find by name.
    if (extra_->fields)
        extra_->params.reset();
    else
        extra_.reset(); // nothing else held: its room goes too
}

// Has an effect only while the layer has a current painter, as when a paint hook runs; at other
// times the call does nothing.
void TGIS_Shape::Draw() {
    if (layer_ && layer_->currentPainter())
        layer_->currentPainter()->drawShape(*this);
}

} // namespace gis

/*
 * Implements the value and collection objects that the MSTE encoder writes out. Each concrete
 * value copies itself through Assign, and encodes itself by calling back the encoder method that
 * fits its type. Collections hold raw pointers; when they own their members they free them through
 * TObject::Release, which spares the shared constants made at the end. Deep copies go through
 * copyOf, which needs both NewInstance and Assign from the member's class. Lists, couples and
 * dictionaries share one depth counter per thread while they build their texts.
 */
#include "UMSTEClasses.h"

#include "QVPlatform_p.h"
#include "UMSTEEncoder.h"

#include <QDateTime>
#include <QTimeZone>
#include <algorithm>
#include <cmath>
#include <typeinfo>

namespace qvcarto {

namespace {

// Texts of collections that hold themselves (possible after reading references) must end.
thread_local int g_toStringDepth = 0;
// A nested mix of lists, couples and dictionaries counts towards this one limit: the 257th open
// level returns a short placeholder instead of going deeper.
constexpr int kMaxToStringDepth = 256;

// The destructor undoes the count even when a member's ToString throws, as the base version does;
// otherwise later texts on the same thread would be cut short.
struct ToStringGuard {
    ToStringGuard() { ++g_toStringDepth; }
    ~ToStringGuard() { --g_toStringDepth; }
    bool tooDeep() const { return g_toStringDepth > kMaxToStringDepth; }
};

QString textOf(const TObject* o) {
    return o ? o->ToString() : QString();
}

TObject* copyOf(const TObject* o) {
    if (!o)
        return nullptr;
    // NewInstance makes the object and Assign fills it. When Assign throws, no one else knows the
    // new object yet, so it is deleted here before the error goes on.
    TObject* copy = o->NewInstance();
    try {
        copy->Assign(o);
    } catch (...) {
        delete copy;
        throw;
    }
    return copy;
}

bool isPrime(uint32_t n) {
    if (n < 2)
        return false;
    // Trial division up to the square root is enough here, as grow asks only about numbers up to
    // 1999.
    for (uint32_t d = 2; d * d <= n; ++d)
        if (n % d == 0)
            return false;
    return true;
}

} // namespace

// ---- TObject ----

TObject* TObject::NewInstance() const {
    throw Exception(QStringLiteral("%1 : Assign method must be overritten").arg(ClassName()));
}

void TObject::Assign(const TObject*) {
    throw Exception(QStringLiteral("%1 : Assign method must be overritten").arg(ClassName()));
}

QString TObject::ToString() const {
    throw Exception(QStringLiteral("%1 : ToString method must be overritten").arg(ClassName()));
}

TMSDictionary* TObject::MSTESnapshot(TMSTEEncoder&) const {
    return nullptr;
}

void TObject::EncodeWithMSTEncoder(TMSTEEncoder& encoder) const {
    encoder.EncodeObject(this);
}

// Collections release members through here rather than with delete, because a member may be one of
// the shared constants, which must outlive them all. Null is accepted.
void TObject::Release(TObject* object) {
    if (object && !object->IsShared())
        delete object;
}

void TObject::checkSourceClass(const TObject* source) const {
    // The classes must match exactly; even a subclass of the expected class is refused. The
    // static_cast that follows this check in the Assign methods relies on it.
    if (!source || typeid(*source) != typeid(*this))
        throw Exception(
            QStringLiteral("%1 : wrong source class  for assignment, expected %2")
                .arg(source ? source->ClassName() : QStringLiteral("nil"), ClassName()));
}

// ---- TObjectList ----

TObjectList::~TObjectList() {
    Clear();
}

TObject* TObjectList::Items(int index) const {
    if (index < 0 || index >= items_.size())
        throw ERangeError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return items_[index];
}

void TObjectList::Clear() {
    // The list is emptied before the first release, so a member's destructor that reaches back to
    // this list finds it empty rather than full of dead pointers.
    const QList<TObject*> items = std::exchange(items_, {});
    if (ownsObjects_)
        for (TObject* o : items)
            Release(o);
}

void TObjectList::Assign(const TObject* source) {
    const auto* list = dynamic_cast<const TObjectList*>(source);
    // A source that is no list can never have this object's class, so the check always throws here
    // and the code below never meets a null list. Unlike the plain values, a list accepts any kind
    // of TObjectList as its source.
    if (!list)
        checkSourceClass(source);
    // Clear would otherwise destroy the very items about to be copied.
    if (list == this)
        return;
    Clear();
    // Ownership is taken over from the source and decides the kind of copy: an owning list gets
    // its own copies, a non-owning one refers to the same objects.
    ownsObjects_ = list->ownsObjects_;
    for (TObject* item : list->items_)
        items_.append(ownsObjects_ ? copyOf(item) : item);
}

QString TObjectList::ToString() const {
    ToStringGuard guard;
    if (guard.tooDeep())
        return QStringLiteral("[...]");
    // A null item gives an empty text but keeps its place: a true value followed by null reads
    // [TRUE,].
    QStringList texts;
    texts.reserve(items_.size());
    for (const TObject* o : items_)
        texts.append(textOf(o));
    return QLatin1Char('[') + texts.join(QLatin1Char(',')) + QLatin1Char(']');
}

QString TObjectList::MSTEncodedString() const {
    TMSTEEncoder encoder;
    return encoder.EncodeRootObject(this);
}

void TObjectList::EncodeWithMSTEncoder(TMSTEEncoder& encoder) const {
    encoder.EncodeArray(*this);
}

// ---- TMSBool ----

void TMSBool::Assign(const TObject* source) {
    checkSourceClass(source);
    value_ = static_cast<const TMSBool*>(source)->value_;
}

int TMSBool::TokenType() const {
    return value_ ? MSTE_TOKEN_TYPE_TRUE : MSTE_TOKEN_TYPE_FALSE;
}

QString TMSBool::ToString() const {
    return value_ ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}

void TMSBool::EncodeWithMSTEncoder(TMSTEEncoder& encoder) const {
    encoder.EncodeBool(value_, false);
}

// ---- TMSString ----

void TMSString::Assign(const TObject* source) {
    checkSourceClass(source);
    value_ = static_cast<const TMSString*>(source)->value_;
}

int TMSString::SingleEncodingCode() const {
    return value_.isEmpty() ? MSTE_TOKEN_TYPE_EMPTY_STRING : MSTE_TOKEN_MUST_ENCODE;
}

void TMSString::EncodeWithMSTEncoder(TMSTEEncoder& encoder) const {
    encoder.EncodeString(value_, false);
}

// ---- dates ----

void TMSDate::Assign(const TObject*) {
    throw Exception(QStringLiteral("%1 : Assign method must be overritten").arg(ClassName()));
}

void TMSDateLocale::Assign(const TObject* source) {
    checkSourceClass(source);
    value_ = static_cast<const TMSDateLocale*>(source)->value_;
}

QString TMSDateLocale::ToString() const {
    // The value is read as seconds since 1970 in UTC, so the printed day does not depend on the
    // machine's time zone: 86399 gives 01/01/1970 and 86400 gives 02/01/1970.
    const QDateTime instant = QDateTime::fromSecsSinceEpoch(value_, Qt::UTC);
    return instant.isValid() ? instant.date().toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

void TMSDateLocale::EncodeWithMSTEncoder(TMSTEEncoder& encoder) const {
    encoder.EncodeLongLong(value_, false);
}

void TMSTimeStamp::Assign(const TObject* source) {
    checkSourceClass(source);
    value_ = static_cast<const TMSTimeStamp*>(source)->value_;
}

QString TMSTimeStamp::ToString() const {
    return platformFormatDate(value_);
}

double TMSTimeStamp::UnixSeconds() const {
    // The stored value counts days, and 25569 maps to second zero; 25569.5 gives 43200. Rounding
    // to whole seconds removes the small error left by a binary fraction of a day.
    return std::nearbyint((value_ - 25569.0) * 86400.0);
}

void TMSTimeStamp::EncodeWithMSTEncoder(TMSTEEncoder& encoder) const {
    encoder.EncodeDouble(UnixSeconds(), false);
}

// ---- TMSNumber ----

void TMSNumber::Assign(const TObject* source) {
    checkSourceClass(source);
    const auto* n = static_cast<const TMSNumber*>(source);
    kind_ = n->kind_;
    signed_ = n->signed_;
    unsigned_ = n->unsigned_;
    floating_ = n->floating_;
}

// Only the store that fits the kind is written. The others keep whatever they held before, so a
// reader must look at kind_ first.
void TMSNumber::setSigned(int kind, int64_t v) {
    kind_ = kind;
    signed_ = v;
}

void TMSNumber::setUnsigned(int kind, uint64_t v) {
    kind_ = kind;
    unsigned_ = v;
}

void TMSNumber::SetFloat(float v) {
    kind_ = kFloat;
    floating_ = v;
}

void TMSNumber::SetDouble(double v) {
    kind_ = kDouble;
    floating_ = v;
}

void TMSNumber::SetExtended(long double v) {
    kind_ = kExtended;
    floating_ = v;
}

namespace {
// Truncation toward zero; values beyond the target range saturate instead of being undefined.
template <typename T> T truncSaturated(long double v) {
    // NaN fails both range tests below and would reach the cast, whose result is undefined for it.
    if (std::isnan(v))
        return 0;
    const long double t = std::trunc(v);
    if (t <= static_cast<long double>(std::numeric_limits<T>::min()))
        return std::numeric_limits<T>::min();
    // The test includes equality because, where long double is no wider than double, the largest
    // int64_t rounds up to 2^63, which the cast could not hold.
    if (t >= static_cast<long double>(std::numeric_limits<T>::max()))
        return std::numeric_limits<T>::max();
    return static_cast<T>(t);
}
} // namespace

int64_t TMSNumber::asInt64() const {
    if (isFloating())
        return truncSaturated<int64_t>(floating_);
    // Large unsigned values wrap here instead of saturating as floating ones do:
    // 18446744073709551615 reads as -1.
    if (kind_ == kByte || kind_ == kUShort || kind_ == kUInt || kind_ == kULong)
        return int64_t(unsigned_);
    return signed_;
}

uint64_t TMSNumber::asUInt64() const {
    // Negative values go through int64_t so that they wrap as the signed kinds do: -1.0 gives
    // 18446744073709551615, whereas the direct conversion would stop at 0.
    if (isFloating())
        return floating_ < 0 ? uint64_t(truncSaturated<int64_t>(floating_))
                             : truncSaturated<uint64_t>(floating_);
    if (kind_ == kByte || kind_ == kUShort || kind_ == kUInt || kind_ == kULong)
        return unsigned_;
    return uint64_t(signed_);
}

long double TMSNumber::asExtended() const {
    if (isFloating())
        return floating_;
    if (kind_ == kByte || kind_ == kUShort || kind_ == kUInt || kind_ == kULong)
        return static_cast<long double>(unsigned_);
    return static_cast<long double>(signed_);
}

QString TMSNumber::ToString() const {
    switch (kind_) {
    case kChar:
    case kShort:
    case kInt:
    case kLong:
        return QString::number(signed_);
    case kByte:
    case kUShort:
    case kUInt:
    case kULong:
        return QString::number(unsigned_);
    case kFloat:
        return platformFloatToStr(static_cast<float>(floating_));
    case kDouble:
        return platformFloatToStr(static_cast<double>(floating_));
    case kExtended:
        return platformFloatToStr(floating_);
    default:
        return {};
    }
}

void TMSNumber::EncodeWithMSTEncoder(TMSTEEncoder& encoder) const {
    switch (kind_) {
    case kChar:
        encoder.EncodeChar(int8_t(signed_), false);
        break;
    case kByte:
        encoder.EncodeUnsignedChar(uint8_t(unsigned_), false);
        break;
    case kShort:
        encoder.EncodeShort(int16_t(signed_), false);
        break;
    case kUShort:
        encoder.EncodeUnsignedShort(uint16_t(unsigned_), false);
        break;
    case kInt:
        encoder.EncodeInt(int32_t(signed_), false);
        break;
    case kUInt:
        encoder.EncodeUnsignedInt(uint32_t(unsigned_), false);
        break;
    case kLong:
        encoder.EncodeLongLong(signed_, false);
        break;
    case kULong:
        encoder.EncodeUnsignedLongLong(unsigned_, false);
        break;
    case kFloat:
        encoder.EncodeFloat(float(floating_), false);
        break;
    case kDouble:
        encoder.EncodeDouble(double(floating_), false);
        break;
    // kExtended lands here together with any kind not listed above. A new integer kind needs its
    // own case, or floating_ would be written in place of its value.
    default:
        encoder.EncodeDecimal(floating_, false);
        break;
    }
}

// ---- TMSColor ----

void TMSColor::Assign(const TObject* source) {
    checkSourceClass(source);
    color_ = static_cast<const TMSColor*>(source)->color_;
    transparency_ = static_cast<const TMSColor*>(source)->transparency_;
}

uint32_t TMSColor::rgb() const {
    return platformColorToRGB(color_);
}

uint8_t TMSColor::R() const {
    // In rgb() red is the low byte and blue the third, the reverse of the order in TRGB.
    return uint8_t(rgb() & 0xFF);
}

uint8_t TMSColor::G() const {
    return uint8_t((rgb() >> 8) & 0xFF);
}

uint8_t TMSColor::B() const {
    return uint8_t((rgb() >> 16) & 0xFF);
}

uint32_t TMSColor::TRGB() const {
    // Transparency goes on top and red and blue change places: an rgb() of 0x0000FF with
    // transparency 0x80 gives 0x80FF0000.
    return (uint32_t(transparency_) << 24) | (uint32_t(R()) << 16) | (uint32_t(G()) << 8) | B();
}

void TMSColor::SetTRGB(uint32_t value) {
    const uint32_t r = (value >> 16) & 0xFF;
    const uint32_t g = (value >> 8) & 0xFF;
    const uint32_t b = value & 0xFF;
    // Undoes the swap made by TRGB: 0x80FF0000 is stored as colour 0x0000FF with transparency
    // 0x80.
    color_ = r | (g << 8) | (b << 16);
    transparency_ = uint8_t(value >> 24);
}

QString TMSColor::ToString() const {
    const auto hex2 = [](unsigned v) {
        // Each part is padded to two digits, so the text is nine characters long whatever the
        // values, as in #80FF0000.
        return QStringLiteral("%1").arg(v, 2, 16, QLatin1Char('0')).toUpper();
    };
    return QLatin1Char('#') + hex2(transparency_) + hex2(R()) + hex2(G()) + hex2(B());
}

void TMSColor::EncodeWithMSTEncoder(TMSTEEncoder& encoder) const {
    encoder.EncodeUnsignedInt(TRGB(), false);
}

// ---- TMSCouple ----

TMSCouple::~TMSCouple() {
    if (freeOnDestroy_) {
        Release(first_);
        // Both places may hold the same object, which must be released only once.
        if (second_ != first_)
            Release(second_);
    }
}

void TMSCouple::Assign(const TObject* source) {
    checkSourceClass(source);
    const auto* c = static_cast<const TMSCouple*>(source);
    if (c == this)
        return;
    // A member of our own takes the source member's value; without one we refer to the
    // source's member, so that nothing is made that no one would release.
    if (first_ && c->first_)
        first_->Assign(c->first_);
    else if (c->first_)
        first_ = c->first_;
    // The second member follows the same rule. A source without a member leaves ours as it was; it
    // does not clear it.
    if (second_ && c->second_)
        second_->Assign(c->second_);
    else if (c->second_)
        second_ = c->second_;
}

QString TMSCouple::ToString() const {
    ToStringGuard guard;
    if (guard.tooDeep())
        return QStringLiteral("...");
    return textOf(first_) + QLatin1Char('/') + textOf(second_);
}

void TMSCouple::EncodeWithMSTEncoder(TMSTEEncoder& encoder) const {
    // The members follow each other without a count, since a couple has exactly two places; the
    // order first, then second, is what tells them apart.
    encoder.EncodeObject(first_);
    encoder.EncodeObject(second_);
}

// ---- TMSData ----

void TMSData::Assign(const TObject* source) {
    checkSourceClass(source);
    value_ = static_cast<const TMSData*>(source)->value_;
}

QString TMSData::ToString() const {
    return value_.isEmpty() ? QString() : QStringLiteral("TMSData size=%1").arg(value_.size());
}

void TMSData::SetBase64Data(const QString& data) {
    value_ = MSBase64Decode(data);
}

void TMSData::SetHexData(const QString& data) {
    value_ = MSHexToBytes(data);
}

void TMSData::EncodeWithMSTEncoder(TMSTEEncoder& encoder) const {
    encoder.EncodeStream64(value_, false);
}

// ---- TMSNaturalArray ----

TMSNaturalArray::TMSNaturalArray(int length) : values_(size_t(std::max(length, 0)), 0) {}

void TMSNaturalArray::Assign(const TObject* source) {
    checkSourceClass(source);
    values_ = static_cast<const TMSNaturalArray*>(source)->values_;
}

void TMSNaturalArray::checkIndex(int index) const {
    if (index < 0 || size_t(index) >= values_.size())
        throw ERangeError(QStringLiteral("Invalid index %1").arg(index));
}

uint64_t TMSNaturalArray::GetValue(int index) const {
    checkIndex(index);
    return values_[size_t(index)];
}

void TMSNaturalArray::SetValue(int index, uint64_t value) {
    checkIndex(index);
    values_[size_t(index)] = value;
}

QString TMSNaturalArray::ToString() const {
    QStringList texts;
    texts.reserve(qsizetype(values_.size()));
    for (uint64_t v : values_)
        texts.append(QString::number(v));
    return QLatin1Char('[') + texts.join(QLatin1Char(',')) + QLatin1Char(']');
}

void TMSNaturalArray::EncodeWithMSTEncoder(TMSTEEncoder& encoder) const {
    // The length goes ahead of the values, which follow in index order.
    encoder.EncodeUnsignedLongLong(values_.size(), false);
    for (uint64_t v : values_)
        encoder.EncodeUnsignedInt(uint32_t(v), false);
}

// ---- TMSDictionary ----

TMSDictionary::TMSDictionary(uint32_t capacity, bool ownObject)
    : buckets_(capacity, nullptr), capacity_(capacity), ownObject_(ownObject) {}

TMSDictionary::~TMSDictionary() {
    Clear();
}

// A shift-and-add hash held to 28 bits: once any of the top four bits is set, they are folded into
// bits 4 to 7 and cleared. "AB" gives 65 * 16 + 66 = 1106, which in a table of 11 buckets is
// bucket 6.
uint32_t TMSDictionary::Hash(const QString& key) {
    uint32_t h = 0;
    for (QChar c : key) {
        h = (h << 4) + c.unicode();
        const uint32_t g = h & 0xF0000000u;
        if (g != 0)
            h ^= g >> 24;
        h &= ~g;
    }
    return h;
}

// Visits bucket by bucket, and each chain from its head. The callback must not delete the element
// or change its link, because Next is read after the call.
template <typename F> void TMSDictionary::forEachElement(F f) const {
    for (TElement* head : buckets_)
        for (TElement* e = head; e; e = e->Next)
            f(e);
}

// Adds at the end of the chain, so among equal keys the one added first is found first. The table
// must have at least one bucket, or the modulo would divide by zero.
void TMSDictionary::append(TElement* element) {
    element->Next = nullptr;
    TElement** slot = &buckets_[Hash(element->Key) % capacity_];
    int length = 1;
    while (*slot) {
        slot = &(*slot)->Next;
        ++length;
    }
    *slot = element;
    // Holds the longest chain met so far. Remove and Clear do not lower it; grow starts it again
    // from zero.
    depth_ = std::max(depth_, length);
}

void TMSDictionary::grow() {
    uint32_t next;
    // Below 1999 buckets the table steps to the next prime, for example from 0 to 2 or from 11 to
    // 13, which spreads the keys well. From there on it grows by a quarter, 1999 to 2498, so that
    // large tables are rebuilt less often.
    if (capacity_ < 1999) {
        next = capacity_ + 1;
        while (!isPrime(next))
            ++next;
    } else {
        next = capacity_ + capacity_ / 4;
    }
    // The elements are collected first because append rewrites their links, which would break a
    // walk still under way. Equal keys share a bucket and keep their order through the rebuild.
    std::vector<TElement*> walk;
    walk.reserve(count_);
    forEachElement([&](TElement* e) { walk.push_back(e); });
    buckets_.assign(next, nullptr);
    capacity_ = next;
    depth_ = 0;
    for (TElement* e : walk)
        append(e);
}

void TMSDictionary::AddValue(const QString& key, TObject* value) {
    // Growing once there are as many elements as buckets keeps the average chain at one or less,
    // and gives an empty table of capacity 0 its first buckets before append needs them. The key
    // is not looked up: adding it twice keeps both entries, with the later one hidden until the
    // first is removed.
    if (count_ >= capacity_)
        grow();
    ++count_;
    append(new TElement{key, value, nullptr});
}

// Replaces the value of an existing key and never adds one. On false nothing was stored, and the
// value is still the caller's to release.
bool TMSDictionary::SetValue(const QString& key, TObject* value) {
    if (capacity_ == 0)
        return false;
    for (TElement* e = buckets_[Hash(key) % capacity_]; e; e = e->Next) {
        if (e->Key == key) {
            // Storing the same object again must not release it, or the entry would be left with a
            // dead pointer.
            if (ownObject_ && e->Value != value)
                Release(e->Value);
            e->Value = value;
            return true;
        }
    }
    return false;
}

TObject* TMSDictionary::GetValue(const QString& key) const {
    if (capacity_ == 0)
        return nullptr;
    for (TElement* e = buckets_[Hash(key) % capacity_]; e; e = e->Next)
        if (e->Key == key)
            return e->Value;
    // A null result can also come from a key stored with a null value; the two cases look the same
    // to the caller.
    return nullptr;
}

bool TMSDictionary::Remove(const QString& key) {
    if (capacity_ == 0)
        return false;
    // Walks over the addresses of the links rather than the elements, so the head of a chain and
    // an inner element are unhooked in the same way.
    for (TElement** slot = &buckets_[Hash(key) % capacity_]; *slot; slot = &(*slot)->Next) {
        TElement* e = *slot;
        if (e->Key == key) {
            *slot = e->Next;
            if (ownObject_)
                Release(e->Value);
            delete e;
            --count_;
            return true;
        }
    }
    return false;
}

QStringList TMSDictionary::GetElementsKeys() const {
    QStringList keys;
    keys.reserve(count_);
    forEachElement([&](TElement* e) { keys.append(e->Key); });
    // Bucket order changes with the capacity; sorting makes the result depend on the keys alone.
    platformSortStrings(keys);
    return keys;
}

void TMSDictionary::Clear() {
    for (TElement*& head : buckets_) {
        // The bucket is emptied before its chain is freed, so a destructor that looks into this
        // dictionary does not walk over elements being deleted. The number of buckets stays as it
        // is.
        TElement* e = std::exchange(head, nullptr);
        while (e) {
            TElement* next = e->Next;
            if (ownObject_)
                Release(e->Value);
            delete e;
            e = next;
        }
    }
    count_ = 0;
}

void TMSDictionary::Assign(const TObject* source) {
    checkSourceClass(source);
    const auto* d = static_cast<const TMSDictionary*>(source);
    if (d == this)
        return;
    Clear();
    // As with lists, the source's ownership decides between copies and shared references. The
    // buckets already here are kept and grow as needed, so the capacity may differ from the
    // source's.
    ownObject_ = d->ownObject_;
    d->forEachElement([&](TElement* e) {
        TObject* value = ownObject_ ? copyOf(e->Value) : e->Value;
        AddValue(e->Key, value);
    });
}

QString TMSDictionary::ToString() const {
    ToStringGuard guard;
    if (guard.tooDeep())
        return QStringLiteral("{...}");
    QString text = QStringLiteral("\r\n{\r\n");
    // A nested collection is shown by its class name only, which keeps each entry short. A true
    // value under key k reads k=TRUE, and a null value leaves k= alone.
    for (const QString& key : GetElementsKeys()) {
        const TObject* v = GetValue(key);
        text += key + QLatin1Char('=');
        if (v)
            text += v->IsCollection() ? v->ClassName() : v->ToString();
        text += QStringLiteral("\r\n");
    }
    text += QLatin1Char('}');
    return text;
}

void TMSDictionary::EncodeWithMSTEncoder(TMSTEEncoder& encoder) const {
    encoder.EncodeDictionary(*this, false);
}

// ---- shared values ----

struct TObjectSharing {
    // Sets the mark that makes Release pass the object over.
    static void mark(TObject* o) { o->shared_ = true; }
};

// Made on the first call, which the language guards against concurrent callers, and never deleted,
// so collections destroyed late in the program may still refer to it. The other shared values
// below work the same way.
TMSNull* MSNull() {
    static TMSNull* value = [] {
        auto* v = new TMSNull;
        TObjectSharing::mark(v);
        return v;
    }();
    return value;
}

TMSBool* MSTrue() {
    static TMSBool* value = [] {
        auto* v = new TMSBool(true);
        TObjectSharing::mark(v);
        return v;
    }();
    return value;
}

TMSBool* MSFalse() {
    static TMSBool* value = [] {
        auto* v = new TMSBool(false);
        TObjectSharing::mark(v);
        return v;
    }();
    return value;
}

// Callers receive the one instance and not a copy, so assigning to it would change the value for
// every holder.
TMSString* MSEmptyString() {
    static TMSString* value = [] {
        auto* v = new TMSString;
        TObjectSharing::mark(v);
        return v;
    }();
    return value;
}

TMSData* MSEmptyData() {
    static TMSData* value = [] {
        auto* v = new TMSData;
        TObjectSharing::mark(v);
        return v;
    }();
    return value;
}

} // namespace qvcarto

/*
 * Finds a layer's shapes by id through a sorted index of places in the layer. assign takes a
 * snapshot of the ids, sorts it and packs the texts into one block; find searches that block, and
 * value, contains, size and key build on it. Shapes given to insert sit apart in added_. Entries
 * hold positions, so they are good only while the layer keeps its items in the same order.
 */
#include "UShapeById.h"

#include "GisLayerVector.h"
#include "GisShape.h"

#include <algorithm>

namespace mapdeck {

namespace {

// One byte holds a code below 0x100: é (U+00E9) passes, œ (U+0153) does not, and one such id moves
// the whole block to UTF-16.
bool isLatin1(QStringView text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x100; });
}

} // namespace

void TShapeById::clear() {
    byId_.clear();
    byId_.shrink_to_fit();
    latin1_.clear();
    latin1_.squeeze();
    utf16_.clear();
    utf16_.squeeze();
    added_.clear();
    layer_.reset();
    field_ = -1;
    fieldName_.clear();
}

void TShapeById::assign(std::shared_ptr<gis::TGIS_LayerVector> layer, const QString& field) {
    clear();
    layer_ = std::move(layer);
    if (!layer_)
        return;
    field_ = layer_->FindField(field);
    fieldName_ = field;
    struct Id {
        QString text;
        quint32 shape;
    };
    std::vector<Id> ids;
    const auto& items = layer_->Items();
    ids.reserve(items.size());
    for (size_t i = 0; i < items.size(); ++i)
        if (!items[i]->IsDeleted())
            ids.push_back({idOf(*items[i]), quint32(i)});
    // Stable, so that of the shapes of one id the last in layer order stays.
    std::stable_sort(ids.begin(), ids.end(),
                     [](const Id& a, const Id& b) { return a.text < b.text; });
    // Run backwards, unique keeps the last shape of each id and packs the kept ones at the end.
    // With A at places 0 and 3 and B at 1, the sorted list A0 A3 B1 becomes A3 B1 once the front
    // is erased.
    const auto last = std::unique(ids.rbegin(), ids.rend(),
                                  [](const Id& a, const Id& b) { return a.text == b.text; });
    ids.erase(ids.begin(), last.base());
    bool latin1 = true;
    qsizetype length = 0;
    byId_.reserve(ids.size());
    for (const Id& id : ids) {
        // The ids 12, 7 and A1 give starts 0, 2 and 3 and a block of 5 characters; an id's length
        // follows from the next start.
        byId_.push_back({id.shape, quint32(length)});
        length += id.text.size();
        latin1 = latin1 && isLatin1(id.text);
    }
    if (latin1) {
        latin1_.resize(length);
        char* out = latin1_.data();
        for (const Id& id : ids)
            for (const QChar c : id.text)
                *out++ = char(c.unicode());
    } else {
        utf16_.reserve(length);
        for (const Id& id : ids)
            utf16_ += id.text;
    }
}

void TShapeById::insert(const QString& id, std::shared_ptr<gis::TGIS_Shape> shape) {
    added_.insert(id, std::move(shape));
}

int TShapeById::compare(size_t at, QStringView id) const {
    const qsizetype start = byId_[at].text;
    const qsizetype end = at + 1 < byId_.size() ? qsizetype(byId_[at + 1].text)
                          : latin1_.isEmpty()   ? utf16_.size()
                                                : latin1_.size();
    // utf16_ is filled only when some id is not Latin-1, so an empty one means the ids are in
    // latin1_. The passed id stands on the left here, which is why the sign is turned round below.
    const int r = utf16_.isEmpty()
                      ? id.compare(QLatin1String(latin1_.constData() + start, end - start))
                      : id.compare(QStringView(utf16_).mid(start, end - start));
    return r < 0 ? 1 : r > 0 ? -1 : 0;
}

const TShapeById::Entry* TShapeById::find(const QString& id) const {
    size_t lo = 0, hi = byId_.size();
    while (lo < hi) {
        const size_t mid = lo + (hi - lo) / 2;
        if (compare(mid, id) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    // The search stops at the first entry not below id, which may be past the end or another id,
    // hence both tests.
    return lo < byId_.size() && compare(lo, id) == 0 ? &byId_[lo] : nullptr;
}

QString TShapeById::idOf(const gis::TGIS_Shape& shape) const {
    // A field index of -1 falls back to reading the field by name.
    return (field_ >= 0 ? shape.GetFieldAt(field_) : shape.GetField(fieldName_)).toString();
}

gis::TGIS_Shape* TShapeById::shapeOf(const Entry& e) const {
    const auto& items = layer_->Items();
    return e.shape < items.size() ? items[e.shape].get() : nullptr;
}

std::shared_ptr<gis::TGIS_Shape> TShapeById::value(const QString& id) const {
    if (const auto it = added_.constFind(id); it != added_.cend())
        return it.value();
    const Entry* e = find(id);
    gis::TGIS_Shape* shape = e ? shapeOf(*e) : nullptr;
    if (!shape || shape->IsDeleted())
        return nullptr;
    // This pointer aims at the shape but counts references on the layer, so the layer that holds
    // the shape lives at least as long as the caller's pointer.
    return std::shared_ptr<gis::TGIS_Shape>(layer_, shape);
}

bool TShapeById::contains(const QString& id) const {
    if (added_.contains(id))
        return true;
    const Entry* e = find(id);
    const gis::TGIS_Shape* shape = e ? shapeOf(*e) : nullptr;
    return shape && !shape->IsDeleted();
}

qsizetype TShapeById::size() const {
    qsizetype n = qsizetype(byId_.size());
    // An added id that the layer also has counts once: 3 layer ids, plus copies under one of them
    // and under a new id, give 4. Layer shapes deleted since assign still count.
    for (auto it = added_.cbegin(); it != added_.cend(); ++it)
        n += find(it.key()) ? 0 : 1;
    return n;
}

QString TShapeById::key(const QString& id) const {
    if (const Entry* e = find(id)) {
        if (const gis::TGIS_Shape* shape = shapeOf(*e)) {
            QString held = idOf(*shape);
            if (held == id)
                return held;
        }
        return id;
    }
    const auto it = added_.constFind(id);
    return it != added_.cend() ? it.key() : QString();
}

} // namespace mapdeck

#include "UShapeById.h"

#include "GisLayerVector.h"
#include "GisShape.h"

#include <algorithm>

namespace mapdeck {

void TShapeById::clear() {
    byId_.clear();
    byId_.shrink_to_fit();
    added_.clear();
    layer_.reset();
}

void TShapeById::assign(std::shared_ptr<gis::TGIS_LayerVector> layer, const QString& field) {
    clear();
    layer_ = std::move(layer);
    if (!layer_)
        return;
    const int at = layer_->FindField(field);
    byId_.reserve(layer_->Items().size());
    for (const auto& s : layer_->Items())
        if (!s->IsDeleted())
            byId_.push_back(
                {(at >= 0 ? s->GetFieldAt(at) : s->GetField(field)).toString(), s.get()});
    // Stable, so that of the shapes of one id the last in layer order stays.
    std::stable_sort(byId_.begin(), byId_.end(),
                     [](const Entry& a, const Entry& b) { return a.id < b.id; });
    auto out = byId_.begin();
    for (auto it = byId_.begin(); it != byId_.end(); ++it) {
        if (std::next(it) != byId_.end() && std::next(it)->id == it->id)
            continue;
        if (out != it)
            *out = std::move(*it);
        ++out;
    }
    byId_.erase(out, byId_.end());
    byId_.shrink_to_fit();
}

void TShapeById::insert(const QString& id, std::shared_ptr<gis::TGIS_Shape> shape) {
    added_.insert(id, std::move(shape));
}

const TShapeById::Entry* TShapeById::find(const QString& id) const {
    const auto it = std::lower_bound(byId_.begin(), byId_.end(), id,
                                     [](const Entry& e, const QString& k) { return e.id < k; });
    return it != byId_.end() && it->id == id ? &*it : nullptr;
}

std::shared_ptr<gis::TGIS_Shape> TShapeById::value(const QString& id) const {
    if (const auto it = added_.constFind(id); it != added_.cend())
        return it.value();
    const Entry* e = find(id);
    if (!e || e->shape->IsDeleted())
        return nullptr;
    return std::shared_ptr<gis::TGIS_Shape>(layer_, e->shape);
}

bool TShapeById::contains(const QString& id) const {
    if (added_.contains(id))
        return true;
    const Entry* e = find(id);
    return e && !e->shape->IsDeleted();
}

qsizetype TShapeById::size() const {
    qsizetype n = qsizetype(byId_.size());
    for (auto it = added_.cbegin(); it != added_.cend(); ++it)
        n += find(it.key()) ? 0 : 1;
    return n;
}

const QString* TShapeById::key(const QString& id) const {
    if (const Entry* e = find(id))
        return &e->id;
    const auto it = added_.constFind(id);
    return it != added_.cend() ? &it.key() : nullptr;
}

} // namespace mapdeck

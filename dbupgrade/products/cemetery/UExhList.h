#pragma once
// The lists of exhumations that the burial repair walks; each owns its exhumations.

#include "UExh.h"

#include <memory>
#include <vector>

namespace dbupgrade {

class TExhList {
public:
    virtual ~TExhList() = default;
    int Count() const { return int(Items.size()); }
    void Add(std::unique_ptr<TExh> item) { Items.push_back(std::move(item)); }
    void Clear() { Items.clear(); }
    std::vector<std::unique_ptr<TExh>> Items;
};

class TExhObjectList : public TExhList {
public:
    TExh& Item(int index) { return *Items[size_t(index)]; }
};

// The exhumations of one burial on one date, the first one retained.
class TDoubleExhList : public TExhObjectList {
public:
    bool FusionDB();
};

// The exhumations of one burial in key order.
class TExhWithoutReinhList : public TExhObjectList {};

} // namespace dbupgrade

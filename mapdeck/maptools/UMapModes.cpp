/*
 * Keeps one on/off flag per tool and makes the first tool whose mode is on the current one.
 * Setters change a flag, then call install, which swaps tools only if the winner changed. The last
 * tool counts as on whatever its flag, so a winner exists as long as the list is not empty.
 */
#include "UMapModes.h"

#include "UMapToolDrawZone.h"
#include "UMapToolIndex.h"
#include "UMapToolMoveZone.h"
#include "UMapToolWorkZones.h"

namespace mapdeck {

// Member order matters: the zone move must exist before the tools that refer to it, and the flags
// take their size from the tools.
TMapModes::TMapModes(MapToolHost& host, MakeTools make)
    : _moveZone(std::make_unique<TMapToolMoveZone>(host)), _tools(make(host, *_moveZone)),
      _on(_tools.size(), false) {
    install();
}

TMapModes::~TMapModes() = default;

int TMapModes::indexOf(const std::type_info& tool) const {
    for (size_t i = 0; i < _tools.size(); ++i)
        if (typeid(*_tools[i]) == tool)
            return int(i);
    return -1;
}

bool TMapModes::isOn(const std::type_info& tool) const {
    const int i = indexOf(tool);
    return i >= 0 && isOn(size_t(i));
}

TMapTool& TMapModes::releaseTool() const {
    for (size_t i = 0; i < _tools.size(); ++i)
        if (isOn(i) && _tools[i]->claimsReleases())
            return *_tools[i];
    return *_current;
}

void TMapModes::install() {
    for (size_t i = 0; i < _tools.size(); ++i) {
        if (!isOn(i))
            continue;
        TMapTool* next = _tools[i].get();
        if (next != _current) {
            if (_current)
                _current->deactivate();
            _current = next;
            _current->activate();
        }
        return;
    }
}

void TMapModes::setMode(const std::type_info& tool, bool on) {
    // With five tools, indexes 0 to 3 can be switched; index 4 and unknown classes are ignored.
    if (const int i = indexOf(tool); i >= 0 && size_t(i) + 1 < _tools.size())
        _on[size_t(i)] = on;
    install();
}

void TMapModes::setIndexLayer(int type) {
    // Stored before the install, so a tool activated by it can already read the new layer.
    _indexLayer = type;
    set<TMapToolIndex>(type >= 0);
}

void TMapModes::setWorkMode(bool on) {
    set<TMapToolWorkZones>(on);
}

bool TMapModes::workMode() const {
    return isOn<TMapToolWorkZones>();
}

void TMapModes::reset() {
    // Flags are written directly so that install runs once, with no tool activated in between.
    // Index mode is kept.
    for (const std::type_info* off : {&typeid(TMapToolDrawZone), &typeid(TMapToolWorkZones)})
        if (const int i = indexOf(*off); i >= 0)
            _on[size_t(i)] = false;
    _exclusion = _reshaping = false;
    _worksShownAsExcluded = true;
    install();
}

} // namespace mapdeck

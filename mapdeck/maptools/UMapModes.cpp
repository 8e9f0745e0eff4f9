#include "UMapModes.h"

#include "UMapToolDisplay.h"
#include "UMapToolDrawZone.h"
#include "UMapToolEditor.h"
#include "UMapToolIndex.h"
#include "UMapToolMoveZone.h"
#include "UMapToolWorkZones.h"

namespace mapdeck {

TMapModes::TMapModes(MapToolHost& host) : _moveZone(std::make_unique<TMapToolMoveZone>(host)) {
    TMapToolMoveZone& move = *_moveZone;
    _tools.push_back({TMapMode::Editor, std::make_unique<TMapToolEditor>(host, move)});
    _tools.push_back({TMapMode::DrawZone, std::make_unique<TMapToolDrawZone>(host, move)});
    _tools.push_back({TMapMode::WorkZones, std::make_unique<TMapToolWorkZones>(host, move)});
    _tools.push_back({TMapMode::Index, std::make_unique<TMapToolIndex>(host, move)});
    _tools.push_back({TMapMode::Display, std::make_unique<TMapToolDisplay>(host, move)});
    install();
}

TMapModes::~TMapModes() = default;

TMapTool& TMapModes::toolOf(TMapMode mode) const {
    for (const Entry& e : _tools)
        if (e.mode == mode)
            return *e.tool;
    return *_tools.back().tool;
}

TMapTool& TMapModes::releaseTool() const {
    return isOn(TMapMode::Index) ? toolOf(TMapMode::Index) : *_current;
}

void TMapModes::install() {
    for (const Entry& e : _tools) {
        if (!isOn(e.mode))
            continue;
        _mode = e.mode;
        if (e.tool.get() != _current) {
            if (_current)
                _current->deactivate();
            _current = e.tool.get();
            _current->activate();
        }
        return;
    }
}

void TMapModes::setMode(TMapMode mode, bool on) {
    if (mode != TMapMode::Display && mode != TMapMode::Count)
        _on.set(size_t(mode), on);
    install();
}

void TMapModes::setIndexLayer(int type) {
    _indexLayer = type;
    setMode(TMapMode::Index, type >= 0);
}

void TMapModes::reset() {
    _on.reset(size_t(TMapMode::DrawZone));
    _on.reset(size_t(TMapMode::WorkZones));
    _exclusion = _reshaping = false;
    _worksShownAsExcluded = true;
    install();
}

} // namespace mapdeck

#pragma once
// The map's modes, one tool each, as a canvas installs its map tool: a mode setter installs the
// tool of the modes once (the old tool deactivated, the new one activated), and every event goes
// to the installed tool. The modes are the tools of MAPDECK_MAP_MODES (maptools/CMakeLists.txt),
// which win in the order listed there: edit mode (the object editor open), a zone drawn (the
// viewer in its edit mode), work mode, index mode, and last display, which is always on. A tool
// that claims the releases (the index tool) gets them while its mode is on, whatever the tool
// installed. The work mode's other states are kept here too: the tools read them through
// MapToolHost.

#include "UMapTool.h"

#include <memory>
#include <typeindex>
#include <typeinfo>
#include <vector>

namespace mapdeck {

class TMapToolMoveZone;

// The tools of the modes, in the order the modes win, display last; the build writes it from its
// list of modes. The tools share the zone move of the work mode.
std::vector<std::unique_ptr<TMapTool>> MakeMapModeTools(MapToolHost& host,
                                                        TMapToolMoveZone& moveZone);

class TMapModes {
public:
    using MakeTools = std::vector<std::unique_ptr<TMapTool>> (*)(MapToolHost&, TMapToolMoveZone&);
    // The tools of the modes are made once: the gesture state they keep lasts across modes.
    explicit TMapModes(MapToolHost& host, MakeTools make = &MakeMapModeTools);
    ~TMapModes();
    TMapModes(const TMapModes&) = delete;
    TMapModes& operator=(const TMapModes&) = delete;

    TMapTool& tool() const { return *_current; }
    TMapTool& releaseTool() const;
    // The mode of a tool class (the last, display, is always on; a class of no mode is never).
    template <class Tool> void set(bool on) { setMode(typeid(Tool), on); }
    template <class Tool> bool isOn() const { return isOn(typeid(Tool)); }
    // The modes, in the order they win.
    const std::vector<std::unique_ptr<TMapTool>>& tools() const { return _tools; }

    // -1: no index mode; else the kind of layer indexed.
    void setIndexLayer(int type);
    int indexLayer() const { return _indexLayer; }
    // The work mode: on with its zones grabbed, off with them shown only.
    void setWorkMode(bool on);
    bool workMode() const;

    // Work mode: a click toggles one excluded location; a stored zone is reshaped; the zones
    // are shown, never grabbed (true outside the work mode).
    void setExclusion(bool on) { _exclusion = on; }
    void setReshaping(bool on) { _reshaping = on; }
    void setWorksShownAsExcluded(bool on) { _worksShownAsExcluded = on; }
    bool exclusion() const { return _exclusion; }
    bool reshaping() const { return _reshaping; }
    bool worksShownAsExcluded() const { return _worksShownAsExcluded; }

    // A new viewer: no zone drawn, out of the work mode.
    void reset();

private:
    void setMode(const std::type_info& tool, bool on);
    bool isOn(const std::type_info& tool) const;
    int indexOf(const std::type_info& tool) const;
    bool isOn(size_t i) const { return i + 1 == _tools.size() || _on[i]; }
    void install();

    std::unique_ptr<TMapToolMoveZone> _moveZone;
    std::vector<std::unique_ptr<TMapTool>> _tools; // in the order the modes win, display last
    std::vector<bool> _on;
    TMapTool* _current = nullptr;
    int _indexLayer = -1;
    bool _exclusion = false, _reshaping = false, _worksShownAsExcluded = true;
};

} // namespace mapdeck

#pragma once
// The map's modes and the tool each installs, as a canvas installs its map tool: a mode setter
// installs the tool of the modes once (the old tool deactivated, the new one activated), and every
// event goes to the installed tool. The release of the index mode is the index tool's whatever
// the mode. The modes win in the order of their list (UMapModes.cpp): edit mode (the object
// editor open), a zone drawn (the viewer in its edit mode), work mode, index mode, else display.
// The work mode's other states are kept here too: the tools read them through MapToolHost.

#include "UMapTool.h"

#include <bitset>
#include <memory>
#include <vector>

namespace mapdeck {

class TMapToolMoveZone;

// The modes that have a tool; Display is always on, the last of the list.
enum class TMapMode { Editor, DrawZone, WorkZones, Index, Display, Count };

class TMapModes {
public:
    // The tools of the modes are made once: the gesture state they keep lasts across modes.
    explicit TMapModes(MapToolHost& host);
    ~TMapModes();
    TMapModes(const TMapModes&) = delete;
    TMapModes& operator=(const TMapModes&) = delete;

    TMapTool& tool() const { return *_current; }
    TMapTool& releaseTool() const;
    TMapMode mode() const { return _mode; }

    void setMode(TMapMode mode, bool on);
    bool isOn(TMapMode mode) const { return mode == TMapMode::Display || _on.test(size_t(mode)); }
    void setEditorOpen(bool on) { setMode(TMapMode::Editor, on); }
    void setZoneDrawn(bool on) { setMode(TMapMode::DrawZone, on); }
    void setWorkMode(bool on) { setMode(TMapMode::WorkZones, on); }
    // -1: no index mode; else the kind of layer indexed.
    void setIndexLayer(int type);
    bool zoneDrawn() const { return isOn(TMapMode::DrawZone); }
    bool workMode() const { return isOn(TMapMode::WorkZones); }
    int indexLayer() const { return _indexLayer; }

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
    struct Entry {
        TMapMode mode;
        std::unique_ptr<TMapTool> tool;
    };
    TMapTool& toolOf(TMapMode mode) const;
    void install();

    std::unique_ptr<TMapToolMoveZone> _moveZone;
    std::vector<Entry> _tools; // in the order the modes win, display last
    TMapTool* _current = nullptr;
    TMapMode _mode = TMapMode::Display;
    std::bitset<size_t(TMapMode::Count)> _on;
    int _indexLayer = -1;
    bool _exclusion = false, _reshaping = false, _worksShownAsExcluded = true;
};

} // namespace mapdeck

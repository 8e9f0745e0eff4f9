#pragma once
// The storeys of a bay of vault walls: a click on a building that is a bay lays the locations of
// one storey on the stored location layer as temporary shapes, the storey named or else chosen
// by the user among the bay's storeys (the ground floor "RDC" first); the building's view is
// then recounted, the building framed when the map is zoomed out past the locations, and the
// view rebuilt. The shapes of the storey shown before are removed first. Without a bay manager
// the building itself is the answer; a bay without storeys, or a cancelled choice, gives none.
// The holder owns the bay manager that the load makes.

#include <QPoint>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace gis {
class TGIS_Shape;
}

namespace mapdeck {

class BuildingManager;
class MapToolHost;
class TManageBay;

class TMapBayStoreys {
public:
    // The storey picked among the levels, the chooser opened at the point; empty: cancelled.
    using ChooseLevel = std::function<QString(const QStringList& levels, const QPoint& at)>;

    explicit TMapBayStoreys(MapToolHost& host);
    ~TMapBayStoreys();
    TMapBayStoreys(const TMapBayStoreys&) = delete;
    TMapBayStoreys& operator=(const TMapBayStoreys&) = delete;

    TManageBay* manager() const { return _manager.get(); }
    void setManager(std::unique_ptr<TManageBay> manager);

    // The building of the stored building layer whose storey now shows, or none. separator: the
    // first character parts a bay's id ("/" when empty); buildingsView recounts the building
    // shown.
    gis::TGIS_Shape* updateEmplInTravee(gis::TGIS_Shape* building, const QPoint& at,
                                        const QString& level, const QString& separator,
                                        BuildingManager* buildingsView, const ChooseLevel& choose);
    // The temporary shapes of the storey shown are removed from the stored location layer.
    void clearBayEmpl();

private:
    MapToolHost& host;
    std::unique_ptr<TManageBay> _manager;
};

} // namespace mapdeck

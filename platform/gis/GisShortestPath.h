#pragma once
// Shortest paths over a line layer: every arc joins the nodes at its two ends (ends closer than
// the node tolerance are one node), a callback gives each arc its cost in its digitised
// direction and back (negative: impassable that way), and the path from the start to the stop
// is the list of arcs walked, each with the cost paid on it.

#include "GisTypes.h"

#include <QString>
#include <functional>
#include <vector>

namespace gis {

class TGIS_LayerVector;
class TGIS_Shape;

struct TGIS_ShortestPathItem {
    qint64 Uid = -1;   // the arc's uid in the layer
    QString Name;      // its value of LinkFieldName
    double Cost = 0;   // paid on it, in the direction walked
    bool Forward = true;
};

class TGIS_ShortestPath {
public:
    // cost and reverseCost start as the arc's length.
    using TCostCallback = std::function<void(const TGIS_Shape& arc, double& cost, double& reverseCost)>;

    TCostCallback OnLinkCost;
    QString LinkFieldName = QStringLiteral("name");
    double NodeTolerance = 1e-6;

    // Builds the network from the layer's line shapes (deleted shapes left out).
    void LoadTheData(TGIS_LayerVector& layer);
    // Asks the callback again for every arc's costs.
    void UpdateData();
    // The node nearest to the point within the distance; false (and no node) when none.
    bool SetStart(const TGIS_Point& p, double searchDistance);
    bool SetStop(const TGIS_Point& p, double searchDistance);
    // Finds the cheapest path from the start to the stop; false without one. A start equal to
    // the stop is found with no arc.
    bool Find();

    int ItemsCount() const { return int(items_.size()); }
    const TGIS_ShortestPathItem& Items(int i) const { return items_.at(std::size_t(i)); }
    double TotalCost() const { return total_; }
    int NodeCount() const { return int(nodes_.size()); }

private:
    struct Arc {
        TGIS_Shape* shape;
        int from, to;
        double cost, reverseCost;
    };
    int nodeAt(const TGIS_Point& p);
    int nearestNode(const TGIS_Point& p, double searchDistance) const;

    TGIS_LayerVector* layer_ = nullptr;
    std::vector<TGIS_Point> nodes_;
    std::vector<Arc> arcs_;
    int start_ = -1, stop_ = -1;
    std::vector<TGIS_ShortestPathItem> items_;
    double total_ = 0;
};

} // namespace gis

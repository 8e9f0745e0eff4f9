/*
 * Builds a graph from a layer's lines and runs Boost's Dijkstra search over it. LoadTheData turns
 * line ends into numbered nodes and lines into arcs, then has UpdateData price them; SetStart and
 * SetStop choose nodes, and Find leaves the walked arcs in items_. Loading resets both chosen
 * nodes, so they must be set again after it. The arcs hold plain pointers to the layer's shapes,
 * which must stay alive while the network is in use.
 */
#include "GisShortestPath.h"

#include "GisLayerVector.h"
#include "GisShape.h"

#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/dijkstra_shortest_paths.hpp>

#include <cmath>
#include <limits>

namespace gis {

namespace {
// The arc index and direction travel with each graph edge, so a found edge leads back to its
// shape. One arc can give two edges, one each way.
struct EdgeData {
    double weight = 0;
    int arc = -1;
    bool forward = true;
};
using Graph = boost::adjacency_list<boost::vecS, boost::vecS, boost::directedS, boost::no_property, EdgeData>;
using Vertex = boost::graph_traits<Graph>::vertex_descriptor;
using Edge = boost::graph_traits<Graph>::edge_descriptor;
} // namespace

// Returns the first node within the tolerance, not the nearest, and adds one if there is none. The
// scan is linear, so loading slows with the square of the node count.
int TGIS_ShortestPath::nodeAt(const TGIS_Point& p) {
    for (std::size_t i = 0; i < nodes_.size(); ++i)
        if (std::hypot(nodes_[i].X - p.X, nodes_[i].Y - p.Y) <= NodeTolerance)
            return int(i);
    nodes_.push_back(p);
    return int(nodes_.size()) - 1;
}

int TGIS_ShortestPath::nearestNode(const TGIS_Point& p, double searchDistance) const {
    int best = -1;
    double bestDistance = std::numeric_limits<double>::max();
    for (std::size_t i = 0; i < nodes_.size(); ++i) {
        const double d = std::hypot(nodes_[i].X - p.X, nodes_[i].Y - p.Y);
        // The strict comparison keeps the lower index when two nodes are equally near.
        if (d <= searchDistance && d < bestDistance) {
            bestDistance = d;
            best = int(i);
        }
    }
    return best;
}

void TGIS_ShortestPath::LoadTheData(TGIS_LayerVector& layer) {
    layer_ = &layer;
    nodes_.clear();
    arcs_.clear();
    items_.clear();
    start_ = stop_ = -1;
    for (const auto& s : layer.Items()) {
        if (s->IsDeleted() || s->ShapeType() != gisShapeTypeArc || s->GetNumParts() == 0 || s->GetPartSize(0) < 2)
            continue;
        const int last = s->GetPartSize(0) - 1;
        const int a = nodeAt(s->GetPoint(0, 0)), b = nodeAt(s->GetPoint(0, last));
        arcs_.push_back({s.get(), a, b, 0, 0});
    }
    UpdateData();
}

void TGIS_ShortestPath::UpdateData() {
    for (Arc& a : arcs_) {
        // Costs restart from the length on each call, so a callback never sees its earlier result.
        // Paths already found keep their old costs until Find runs again.
        a.cost = a.reverseCost = a.shape->Length();
        if (OnLinkCost)
            OnLinkCost(*a.shape, a.cost, a.reverseCost);
    }
}

bool TGIS_ShortestPath::SetStart(const TGIS_Point& p, double searchDistance) {
    start_ = nearestNode(p, searchDistance);
    return start_ >= 0;
}

bool TGIS_ShortestPath::SetStop(const TGIS_Point& p, double searchDistance) {
    stop_ = nearestNode(p, searchDistance);
    return stop_ >= 0;
}

bool TGIS_ShortestPath::Find() {
    items_.clear();
    total_ = 0;
    if (start_ < 0 || stop_ < 0)
        return false;
    if (start_ == stop_)
        return true;
    Graph g(nodes_.size());
    for (std::size_t i = 0; i < arcs_.size(); ++i) {
        const Arc& a = arcs_[i];
        if (a.cost >= 0)
            boost::add_edge(Vertex(a.from), Vertex(a.to), EdgeData{a.cost, int(i), true}, g);
        if (a.reverseCost >= 0)
            boost::add_edge(Vertex(a.to), Vertex(a.from), EdgeData{a.reverseCost, int(i), false}, g);
    }
    std::vector<Vertex> predecessor(boost::num_vertices(g));
    std::vector<double> distance(boost::num_vertices(g));
    std::vector<Edge> via(boost::num_vertices(g));
    struct Recorder : boost::default_dijkstra_visitor {
        std::vector<Edge>* via;
        // Parallel arcs share both nodes, so the predecessor alone can't tell which was taken.
        // With arcs costing 5 and 3 between the same nodes, the edge kept is the one costing 3.
        // Boost copies visitors, hence the pointer to a vector outside.
        void edge_relaxed(Edge e, const Graph& graph) { (*via)[boost::target(e, graph)] = e; }
    } recorder;
    recorder.via = &via;
    boost::dijkstra_shortest_paths(
        g, Vertex(start_),
        boost::predecessor_map(predecessor.data())
            .distance_map(distance.data())
            .weight_map(boost::get(&EdgeData::weight, g))
            .visitor(recorder));
    // Boost starts each vertex as its own predecessor, and start differs from stop here, so an
    // unchanged entry means no path.
    if (predecessor[std::size_t(stop_)] == Vertex(stop_))
        return false; // not reached
    std::vector<TGIS_ShortestPathItem> reversed;
    // Walks back from the stop, so the list comes out last arc first and is reversed below.
    for (Vertex v = Vertex(stop_); v != Vertex(start_); v = predecessor[v]) {
        const EdgeData& d = g[via[v]];
        const Arc& a = arcs_[std::size_t(d.arc)];
        reversed.push_back({a.shape->Uid(), a.shape->GetField(LinkFieldName).toString(), d.weight, d.forward});
    }
    items_.assign(reversed.rbegin(), reversed.rend());
    total_ = distance[std::size_t(stop_)];
    return true;
}

} // namespace gis

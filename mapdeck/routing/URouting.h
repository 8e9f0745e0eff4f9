#pragma once
// The way to a location for a kiosk: the shortest route along the cemetery's path network from
// the kiosk's position to the location, for a transport mode (bit masks), avoiding arcs closed
// to that mode, one-way arcs walked the wrong way and arcs closed by works; the route is drawn
// on two layers of the viewer and given to the host as points in a 256-unit square.

#include "UCartoServices.h"
#include "UTronconRoute.h"

#include <QMap>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace gis {
class TGIS_LayerVector;
class TGIS_Shape;
class TGIS_ViewerWnd;
} // namespace gis

namespace mapdeck {

class TRouting : public Routing {
public:
    explicit TRouting(TServiceLog log = {});

    void initRouting(gis::TGIS_ViewerWnd* theGIS, const gis::TGIS_Point& posBorne,
                     gis::TGIS_LayerVector* thellRoutes, gis::TGIS_LayerVector* thellEmpl,
                     const QString& thefldidCarto, const QString& thefldidRoute, double dBuffer,
                     const QString& fldPraticable, const QString& fldSens);
    // As initRouting, with the works of the database counted within pWork minutes of now.
    void initRoutingWithWork(gis::TGIS_ViewerWnd* theGIS, const gis::TGIS_Point& posBorne,
                             gis::TGIS_LayerVector* thellRoutes, gis::TGIS_LayerVector* thellEmpl,
                             const QString& thefldidCarto, const QString& thefldidRoute, double dBuffer,
                             const QString& fldPraticable, const QString& fldSens,
                             gis::TGIS_LayerVector* thellWork, int pWork, const QString& conStr,
                             const QString& schem);
    // The clock of the works (now by default), in days from 30/12/1899.
    std::function<double()> clock;
    QMap<QString, int> getDUidAccessArc() const override { return dUidAccessArc; }
    QMap<QString, QVariant> getDIdCartoAccess() const override { return dIdCartoAccess; }
    bool calculateRoute(int transpMode, const QString& idCarto, bool withFlowDirection, int nbType,
                        bool borneConnected) override;
    gis::TGIS_Extent getRouteExtent() const override { return pathExtent; }
    QString getlistPointsFromPath(int maxPoints, const gis::TGIS_Extent& cemeteryExtent) override;
    void clearRoute() override;
    void colorRoute(const QString& strColor) override;

    // Arcs closed by works: arc uid (as text) -> the closed-modes mask of the work.
    void setArcsInWork(const QMap<QString, int>& dUidAccessArc);
    void setBorneWeb(bool web) { _isBorneWeb = web; }

    // The cost of an arc in its digitised direction and back for the mode under way; -1 closed.
    void linkCost(const gis::TGIS_Shape& arc, double& cost, double& reverseCost) const;
    // The attribute filter of the arcs open to the mode (empty: every arc).
    QString arcFilter(int mode) const;
    void setTransport(int mode, int nbType, bool withFlowDirection);
    // The last route as one line, from the kiosk to the location.
    const std::vector<gis::TGIS_Point>& routePoints() const { return _route; }
    gis::TGIS_LayerVector* routeLayer() const { return layerTemp.get(); }
    gis::TGIS_LayerVector* routeHighlight() const { return layerTemp2.get(); }

private:
    bool calculateRouteTest(int mode, const QString& idCarto);
    std::optional<TronconRoute> nearestToBorne(const gis::TGIS_Point& k, const QString& filter) const;
    std::optional<TronconRoute> calculatePointOnRoute(const gis::TGIS_Shape& place, const QString& filter);
    bool addMakerLine(const gis::TGIS_Point& p, const TGIS_Line& segment, const gis::TGIS_Point& f,
                      const gis::TGIS_Point& n, std::vector<gis::TGIS_Point>& tail);
    void drawLine(const std::vector<gis::TGIS_Point>& pts);
    gis::TGIS_Point borne() const;
    void WriteToLog(const QString& text) const;

    TServiceLog _log;
    int transportMode = 0;
    gis::TGIS_ViewerWnd* GIS = nullptr;
    std::shared_ptr<gis::TGIS_LayerVector> layerTemp, layerTemp2;
    gis::TGIS_Point positionBorne;
    gis::TGIS_LayerVector* llRoutes = nullptr;
    gis::TGIS_LayerVector* llEmpl = nullptr;
    QString fldidCarto, fldidRoute, fldPraticable, fldSens;
    double distBuffer = 0;
    qint64 excludedUidRoute = -1;
    bool withFlowDirect = false;
    int maxTransMode = 4;
    QMap<QString, int> dUidAccessArc;
    QMap<QString, QVariant> dIdCartoAccess; // null: no zone of that work
    gis::TGIS_LayerVector* llWork = nullptr;
    bool withWorkManagment = false;
    QString connectString, schema;
    int periodWork = 0;
    gis::TGIS_Extent pathExtent;
    std::vector<gis::TGIS_Point> _route;
    bool _computed = false;
    int transpModeSave = 0, nbTypeSave = 0;
    QString idCartoSave;
    bool withFlowDirectionSave = false, borneConnectedSave = false;
    std::optional<TronconRoute> _TheTronconRouteStart;
    bool _isBorneWeb = false;
};

} // namespace mapdeck

// kalmora-host mapdeck-itineraire <project.ttkgp> <connection> <folder>: gives the project a path
// network (a ring of alleys round the plots and one across their middle), loads the map with a
// kiosk at the entrance, asks the way on foot to the plot farthest up the middle alley, prints
// the answer and the points handed to the host, and writes a picture of the route.

#include "HostCommands.h"
#include "HostLibrary.h"
#include "HostWindow.h"
#include "Cp1252.h"

#include "GisIniFile.h"
#include "GisLayerSHP.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <cmath>
#include <cstdint>

namespace host {
namespace {

using CreateFn = bool (*)(winmsg::HWND, winmsg::HWND, int32_t, int32_t, int32_t, int32_t);
using TextFn = bool (*)(const char*);
using RouteFn = bool (*)(int32_t, const char*, bool, int32_t);
using PointsFn = bool (*)(int32_t, char*);
using VoidFn = void (*)();

// Waits while still handling events, so that the map can draw itself in the meantime.
void pause(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// What addPaths hands back for the route: where it starts, in map coordinates, and where it ends.
// target stays empty if the layer holds no usable plot.
struct Network {
    QString target;     // map id of the plot the route goes to
    double kioskX = 0, kioskY = 0;
};

// The alleys as a layer of the project; the kiosk 1 m south of the ring at the middle alley.
Network addPaths(const QString& project) {
    gis::GisIniFile ini(project);
    const QString k = QStringLiteral("KALMORA");
    const QString plotsName = ini.readString(k, QStringLiteral("NAME_EMPLACEMENT"));
    const QString idField = ini.readString(k, QStringLiteral("FLD_EMPLACEMENT_ID_CARTO"));
    const QDir dir = QFileInfo(project).absoluteDir();
    gis::TGIS_LayerSHP plots;
    // Ends as the number of layers already in the project, since their sections are numbered from
    // 1 without gaps. The search does not stop at the plots layer, because the alleys take the
    // next free number.
    int n = 0;
    for (;; ++n) {
        const QString section = QStringLiteral("TatukGIS Layer%1").arg(n + 1);
        if (!ini.sectionExists(section))
            break;
        if (ini.readString(section, QStringLiteral("Name")) == plotsName)
            plots.Path = dir.filePath(ini.readString(section, QStringLiteral("Path")));
    }
    // Checked before anything is written, so a project without plots is left unchanged.
    if (plots.Path.isEmpty())
        throw HostError(QStringLiteral("couche des emplacements absente du projet"), ExitFailed);
    plots.Open();
    const gis::TGIS_Extent e = plots.Extent();
    // The ring runs 1.5 map units outside the plots. For plots spanning 0 to 100 by 0 to 60 it
    // goes from (-1.5, -1.5) to (101.5, 61.5), with the middle alley at x = 50 and the kiosk at
    // (49, -2.5).
    const double x0 = e.XMin - 1.5, x1 = e.XMax + 1.5, y0 = e.YMin - 1.5, y1 = e.YMax + 1.5;
    const double mid = (e.XMin + e.XMax) / 2;
    Network net;
    net.kioskX = mid - 1;
    net.kioskY = y0 - 1;
    // The plot nearest the top of the middle alley.
    double best = 1e300;
    for (const auto& s : plots.Items()) {
        // Deleted records can still be met while going through the layer and must not become the
        // target.
        if (s->IsDeleted())
            continue;
        const gis::TGIS_Point c = s->Centroid();
        // Measured from the plot's centre to the point where the middle alley meets the top of the
        // ring. On equal distances the first plot met is kept.
        const double d = std::hypot(c.X - mid, c.Y - y1);
        if (d < best) {
            best = d;
            net.target = s->GetField(idField).toString();
        }
    }
    gis::TGIS_LayerSHP paths;
    paths.Build(dir.filePath(QStringLiteral("allees.shp")), gis::GisExtent(x0, y0, x1, y1), gis::gisShapeTypeArc,
                gis::gisDimensionXY);
    paths.AddField(QStringLiteral("ID_ROUTE"), gis::gisFieldTypeString, 10);
    paths.AddField(QStringLiteral("PRATIC"), gis::gisFieldTypeNumber, 4);
    paths.AddField(QStringLiteral("SENS"), gis::gisFieldTypeNumber, 2);
    // The six junctions: bottom and top, each at the left, middle and right.
    const gis::TGIS_Point BL{x0, y0}, BM{mid, y0}, BR{x1, y0}, TL{x0, y1}, TM{mid, y1}, TR{x1, y1};
    // The bottom and top sides are cut in two at the middle, so that the middle alley meets them
    // at end points and not halfway along an arc. Arcs that meet use the very same coordinates,
    // which is what joins them into a network.
    const std::pair<const char*, std::pair<gis::TGIS_Point, gis::TGIS_Point>> arcs[] = {
        {"bas_o", {BM, BL}}, {"bas_e", {BM, BR}}, {"centre", {BM, TM}}, {"haut_o", {TL, TM}},
        {"haut_e", {TM, TR}}, {"ouest", {BL, TL}}, {"est", {BR, TR}}};
    for (const auto& [id, ends] : arcs) {
        gis::TGIS_Shape* s = paths.CreateShape(gis::gisShapeTypeArc);
        s->AddPart();
        s->AddPoint(ends.first);
        s->AddPoint(ends.second);
        s->SetField(QStringLiteral("ID_ROUTE"), QLatin1String(id));
        s->SetField(QStringLiteral("PRATIC"), 0);
        s->SetField(QStringLiteral("SENS"), 0);
    }
    paths.SaveData();
    // The next number after the existing layers: with three layers the alleys become Layer4.
    const QString section = QStringLiteral("TatukGIS Layer%1").arg(n + 1);
    ini.writeString(section, QStringLiteral("Path"), QStringLiteral("allees.shp"));
    ini.writeString(section, QStringLiteral("Name"), QStringLiteral("Allees"));
    ini.writeString(section, QStringLiteral("Line.Color"), QStringLiteral("$A0A0A0"));
    ini.writeString(section, QStringLiteral("Line.Width"), QStringLiteral("-3"));
    // These keys tell the control which layer holds the paths and which fields to read. Their
    // values must match the layer name and the field names given above.
    ini.writeString(k, QStringLiteral("NAME_ITINERAIRE"), QStringLiteral("Allees"));
    ini.writeString(k, QStringLiteral("FLD_ITINERAIRE_ID_CARTO"), QStringLiteral("ID_ROUTE"));
    ini.writeString(k, QStringLiteral("FLD_ITINERAIRE_PRATICABLE"), QStringLiteral("PRATIC"));
    ini.writeString(k, QStringLiteral("FLD_ITINERAIRE_SENS"), QStringLiteral("SENS"));
    // Written out before returning, as the control reads the project from its path.
    ini.updateFile();
    return net;
}

// Prepares the project, loads it with the kiosk's position, asks for one route and reads back its
// points. Failing to load ends it early with ExitFailed.
int runMapdeckRoute(const QStringList& args) {
    if (args.size() != 3)
        throw HostError(
            QStringLiteral("usage : kalmora-host mapdeck-itineraire <projet.ttkgp> <connexion> <dossier>"),
            ExitUsage);
    const QString project = QFileInfo(args[0]).absoluteFilePath();
    const QString folder = QFileInfo(args[2]).absoluteFilePath();
    // Has to come before ChargeCarto, both for the new layer and because the kiosk's position goes
    // into the parameters.
    const Network net = addPaths(project);
    HostLibrary lib(QStringLiteral("mapdeck"));
    HostWindow window(QStringLiteral("mapdeck"));
    window.resize(1100, 900);
    window.panelArea()->setMinimumSize(1100, 700);
    window.show();
    QApplication::processEvents();
    // Every message gets 0: results are fetched by direct calls here, so none needs handling.
    window.answer = [](winmsg::UINT, winmsg::WPARAM, winmsg::LPARAM) -> winmsg::LRESULT { return 0; };
    QWidget* area = window.panelArea();
    const bool built = lib.function<CreateFn>("CreateMainControl")(
        window.parentHandle(), window.sinkHandle(), area->width(), area->height(), 0, 0);
    QString connection = args[1];
    // Hides the connection's own separators, as the whole string is split on the same two signs.
    connection.replace(QLatin1String("="), QLatin1String("%EGAL%")).replace(QLatin1String(";"), QLatin1String("%PV%"));
    // The four values go in through a single arg call, which replaces the markers in one pass.
    // With chained calls, a percent sign followed by a digit inside a path or connection could be
    // taken for a marker. QString::number writes a decimal point whatever the locale, so 49 gives
    // "49.00".
    const QString params = QStringLiteral("ZAZ_PROJET=%1;ZAZ_DSN_DataSource=%2;ZAZ_CURRENT_USER=DEMO;"
                                          "ZAZ_BORNE_X=%3;ZAZ_BORNE_Y=%4")
                               .arg(project, connection, QString::number(net.kioskX, 'f', 2),
                                    QString::number(net.kioskY, 'f', 2));
    const QByteArray bytes = rtl::toCp1252(params);
    const bool loaded = built && lib.function<TextFn>("ChargeCarto")(bytes.constData());
    window.log(QStringLiteral("ChargeCarto : %1").arg(loaded ? "vrai" : "faux"));
    if (!loaded)
        return ExitFailed;
    pause(200);
    const QByteArray id = rtl::toCp1252(net.target);
    const bool found = lib.function<RouteFn>("calculateRoute")(1, id.constData(), true, 4);
    window.log(QStringLiteral("itinéraire à pied de la borne (%1, %2) vers %3 : %4")
                   .arg(net.kioskX, 0, 'f', 1)
                   .arg(net.kioskY, 0, 'f', 1)
                   .arg(net.target, found ? QStringLiteral("trouvé") : QStringLiteral("aucun")));
    static char buffer[65536];
    // Emptied beforehand, so that its first character tells afterwards whether any points were
    // written.
    buffer[0] = 0;
    lib.function<PointsFn>("getlistPointsFromPath")(0, buffer);
    window.log(QStringLiteral("getlistPointsFromPath : ") + rtl::fromCp1252(buffer));
    // Gives the map time to paint the route before the picture is taken.
    pause(300);
    area->grab().save(folder + QStringLiteral("/itineraire.png"), "PNG");
    out(folder + QStringLiteral("/itineraire.png"));
    // The route is cleared only once its points and its picture have been taken, and the control
    // is freed last.
    lib.function<VoidFn>("clearRoute")();
    lib.function<VoidFn>("FreeMainControl")();
    // Success needs both a route found and a non-empty list of points.
    return found && buffer[0] ? ExitOk : ExitFailed;
}

// Constructed at start-up, which links the command name to runMapdeckRoute.
const HostCommandRegistrar route{
    {QStringLiteral("mapdeck-itineraire"), QStringLiteral("<projet.ttkgp> <connexion> <dossier>"),
     QStringLiteral("contrôle cartographique de mapdeck.so : itinéraire de la borne vers un "
                    "emplacement le long des allées"),
     false, runMapdeckRoute}};

} // namespace
} // namespace host

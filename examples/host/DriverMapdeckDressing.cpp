// kalmora-host mapdeck-habillage <project.ttkgp> <connection> <folder>: gives the project its
// dressing layers (labels, pictograms, lines, zones), loads the map in edit mode, drags a zone,
// a line, a pictogram and a text from the palette onto free ground, selects two zones
// together (Shift), runs the map check and writes pictures of the map, the palette and
// the check window into the folder.

#include "HostCommands.h"
#include "HostLibrary.h"
#include "HostWindow.h"

#include "GisIniFile.h"
#include "GisLayerSHP.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QTreeWidget>

#include <cstdint>

namespace host {
namespace {

using CreateFn = bool (*)(winmsg::HWND, winmsg::HWND, int32_t, int32_t, int32_t, int32_t);
using TextFn = bool (*)(const char*);
using BufferFn = void (*)(char*);
using BoolFn = void (*)(bool);
using VoidFn = void (*)();

// Waits by running the event loop in slices of at most 20 ms, so timers and repaints of the map
// control go on; a plain sleep would freeze them. A slow handler can make it overrun.
void pause(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Delivers one event straight to the widget, before returning; p is in the widget's own
// coordinates. As Qt expects, the held buttons are those after the event: left for a press, none
// for a release. A move carries no button at all, so it is a hover and not a drag.
void mouse(QWidget* w, QEvent::Type type, QPoint p, Qt::KeyboardModifiers m = Qt::NoModifier) {
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
    QMouseEvent e(type, QPointF(p), QPointF(w->mapToGlobal(p)),
                  type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, m);
    QApplication::sendEvent(w, &e);
}

// Finds a window by object name or by class name; the first match wins. Qt lists hidden windows
// here too, so the caller has to test visibility, and null means no match.
QWidget* topLevel(const char* name) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String(name) || QLatin1String(w->metaObject()->className()) == QLatin1String(name))
            return w;
    return nullptr;
}

// The four dressing layers beside the plots, named as the map control expects them.
void addDressingLayers(const QString& project) {
    // Works on the project on disk, so it has to run before ChargeCarto is given the path. The
    // shapefiles are built in the project's own folder and the project refers to them by bare file
    // name.
    gis::GisIniFile ini(project);
    const QString plotsName = ini.readString(QStringLiteral("KALMORA"), QStringLiteral("NAME_EMPLACEMENT"));
    const QDir dir = QFileInfo(project).absoluteDir();
    // Fallback extent, kept when no layer bears the name of the plots layer.
    gis::TGIS_Extent extent = gis::GisExtent(0, 0, 1000, 1000);
    int n = 0;
    // Layer sections are numbered from 1 without gaps, so the first missing number ends the loop
    // and n is then the count of existing layers. The loop goes on after the plots are found
    // because that count is needed below.
    for (;;) {
        const QString section = QStringLiteral("TatukGIS Layer%1").arg(n + 1);
        if (!ini.sectionExists(section))
            break;
        ++n;
        if (ini.readString(section, QStringLiteral("Name")) == plotsName) {
            // Opened only to read its extent, which the new layers take over so that they cover
            // the same ground as the plots.
            gis::TGIS_LayerSHP plots;
            plots.Path = dir.filePath(ini.readString(section, QStringLiteral("Path")));
            plots.Open();
            extent = plots.Extent();
        }
    }
    struct Layer {
        const char* file;
        const char* name;
        gis::TGIS_ShapeType type;
        QStringList fields;
    };
    // A field ending in ":n" is numeric, the others are text. The suffix is cut off before the
    // field is created.
    const Layer layers[] = {
        {"habillage_textes.shp", "QVEditingLayerLabel", gis::gisShapeTypePoint,
         {"OBJECT_TYP", "SIZE:n", "ROTATION:n", "TEXT", "FONT", "STYLE", "COLOR", "SCALE", "POSITION",
          "ZOOM_MIN:n", "ZOOM_MAX:n", "ID_CARTO"}},
        {"habillage_points.shp", "QVEditingLayerPoint", gis::gisShapeTypePoint,
         {"IMAGE", "OBJECT_TYP", "POINT_SIZE:n", "POINT_ROTA:n", "ID_CARTO"}},
        {"habillage_lignes.shp", "QVEditingLayerLine", gis::gisShapeTypeArc,
         {"id_carto", "OBJECT_TYP", "COLOR", "OUT_COLOR", "OUT_WIDTH:n", "PATTERN"}},
        {"habillage_zones.shp", "QVEditingLayerZone", gis::gisShapeTypePolygon,
         {"id_carto", "OBJECT_TYP", "COLOR", "OUT_COLOR", "OUT_WIDTH:n", "OUT_PATTER", "PATTERN"}},
    };
    for (const Layer& l : layers) {
        gis::TGIS_LayerSHP out;
        out.Build(dir.filePath(QLatin1String(l.file)), extent, l.type, gis::gisDimensionXY);
        for (const QString& f : l.fields) {
            // "SIZE:n" becomes a numeric field SIZE of width 10, while "TEXT" has no colon, is
            // kept whole and becomes a string field of width 60.
            const bool number = f.endsWith(QLatin1String(":n"));
            out.AddField(f.section(u':', 0, 0), number ? gis::gisFieldTypeNumber : gis::gisFieldTypeString,
                         number ? 10 : 60);
        }
        out.SaveData();
        // n goes up before use, so a project with three layers gets its new ones as Layer4 to
        // Layer7 and the numbering stays without gaps.
        const QString section = QStringLiteral("TatukGIS Layer%1").arg(++n);
        ini.writeString(section, QStringLiteral("Path"), QLatin1String(l.file));
        ini.writeString(section, QStringLiteral("Name"), QLatin1String(l.name));
    }
    // The control gets only the project's path later on, so the new sections must be in the file
    // by the time this returns.
    ini.updateFile();
}

// Runs the whole scenario in one pass. A map that does not load gives ExitFailed; a missing
// window, palette entry or free spot throws HostError, which leaves the remaining steps undone.
int runMapdeckDressing(const QStringList& args) {
    if (args.size() != 3)
        throw HostError(
            QStringLiteral("usage : kalmora-host mapdeck-habillage <projet.ttkgp> <connexion> <dossier>"),
            ExitUsage);
    const QString project = QFileInfo(args[0]).absoluteFilePath();
    const QString folder = QFileInfo(args[2]).absoluteFilePath();
    // Comes before the library loads the project, since the layers have to be listed in it by
    // then.
    addDressingLayers(project);
    HostLibrary lib(QStringLiteral("mapdeck"));
    HostWindow window(QStringLiteral("mapdeck"));
    window.resize(1100, 900);
    window.panelArea()->setMinimumSize(1100, 700);
    window.show();
    // Lets the shown window take its layout, because the size of the panel area is read just below
    // to create the control.
    QApplication::processEvents();
    // getHintValue receives only the pointer and no length, so this has to stay larger than any
    // hint text.
    static char buffer[65536];
    QString lastHint;
    // Called back by the library's messages while the mouse events below are being delivered. It
    // captures lastHint by reference, which is how the probes learn what lies under the pointer.
    window.answer = [&](winmsg::UINT msg, winmsg::WPARAM, winmsg::LPARAM) -> winmsg::LRESULT {
        if (msg == 7028) {
            // Emptied first, so that a call which writes nothing reads as no hint and not as the
            // previous one.
            buffer[0] = 0;
            lib.function<BufferFn>("getHintValue")(buffer);
            lastHint = QString::fromLatin1(static_cast<const char*>(buffer));
        }
        return 0;
    };
    QWidget* area = window.panelArea();
    const bool built = lib.function<CreateFn>("CreateMainControl")(
        window.parentHandle(), window.sinkHandle(), area->width(), area->height(), 0, 0);
    QString connection = args[1];
    // The parameter string is itself made of key=value pairs parted by semicolons, so those two
    // signs are replaced inside the connection: "DSN=a;UID=b" becomes "DSN%EGAL%a%PV%UID%EGAL%b".
    connection.replace(QLatin1String("="), QLatin1String("%EGAL%")).replace(QLatin1String(";"), QLatin1String("%PV%"));
    const QByteArray params = (QStringLiteral("ZAZ_PROJET=") + project + QStringLiteral(";ZAZ_DSN_DataSource=") +
                               connection + QStringLiteral(";ZAZ_CURRENT_USER=DEMO"))
                                  .toLatin1();
    // ChargeCarto is skipped when the control could not be created.
    const bool loaded = built && lib.function<TextFn>("ChargeCarto")(params.constData());
    window.log(QStringLiteral("ChargeCarto : %1").arg(loaded ? "vrai" : "faux"));
    QWidget* viewer = window.findChild<QWidget*>(QStringLiteral("GIS"));
    if (!loaded || !viewer)
        return ExitFailed;
    QApplication::processEvents();

    // Free ground: a box of the view where no plot answers the pointer, looked for from the
    // middle of the view outwards (the alleys between the divisions).
    auto hintAt = [&](QPoint p) {
        // Cleared before the moves, so the answer concerns this point alone. It is read right
        // after them without running the event loop, which relies on message 7028 arriving while
        // the moves are delivered.
        lastHint.clear();
        mouse(viewer, QEvent::MouseMove, p);
        mouse(viewer, QEvent::MouseMove, p + QPoint(0, 1));
        return !lastHint.isEmpty();
    };
    // Probes 23 columns by 9 rows, up to 207 points, and gives up at the first hint. The box must
    // stay wide enough for the five drops below, which reach from 100 pixels left to 50 right of
    // the spot and from 16 above to 20 below.
    auto freeAt = [&](QPoint c) {
        for (int dy = -26; dy <= 26; dy += 6)
            for (int dx = -110; dx <= 110; dx += 10)
                if (hintAt(c + QPoint(dx, dy)))
                    return false;
        return true;
    };
    // A negative x means that nothing has been found yet; the loops and the test after them rely
    // on it.
    QPoint spot(-1, -1);
    const int midY = viewer->height() / 2;
    // Rows are tried in pairs moving away from the middle: midY twice, then midY - 6 and midY + 6,
    // and so on. Stopping 40 pixels short of the edges keeps the probe box, 26 pixels up or down,
    // inside the view. The single-point test comes before the full box to spare most of the
    // probes.
    for (int k = 0; k < viewer->height() / 2 - 40 && spot.x() < 0; k += 6)
        for (int y : {midY - k, midY + k})
            for (int x = viewer->width() / 4; x < viewer->width() * 3 / 4 && spot.x() < 0; x += 12)
                if (!hintAt(QPoint(x, y)) && freeAt(QPoint(x, y)))
                    spot = QPoint(x, y);
    if (spot.x() < 0)
        throw HostError(QStringLiteral("aucune place libre sur la carte"), ExitFailed);

    lib.function<BoolFn>("editingMode")(true);
    pause(300);
    // The palette is a window of its own and not a child of the host window, hence the search
    // among top-level windows.
    QWidget* palette = topLevel("FormObjectSelector");
    if (!palette || !palette->isVisible())
        throw HostError(QStringLiteral("palette « Sélectionner un objet » absente"), ExitFailed);
    auto* categories = palette->findChild<QComboBox*>(QStringLiteral("cmbCategorie"));
    auto* list = palette->findChild<QListWidget*>(QStringLiteral("lstViewObjects"));
    int dropped = 0;
    // Chooses the entry in its category and drags it over the map to the point, then lets go.
    auto drop = [&](const QString& category, const QString& label, QPoint at) {
        categories->setCurrentText(category);
        // setCurrentText changes the entry without emitting textActivated, which Qt keeps for a
        // choice made by the user, so the signal is emitted by hand. The pause then leaves time
        // for the list to change.
        Q_EMIT categories->textActivated(category);
        pause(50);
        QListWidgetItem* item = nullptr;
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->text() == label)
                item = list->item(i);
        if (!item)
            throw HostError(QStringLiteral("outil « %1 » absent").arg(label), ExitFailed);
        // visualItemRect gives viewport coordinates, so the click goes to the viewport and not to
        // the list itself.
        const QPoint onItem = list->visualItemRect(item).center();
        mouse(list->viewport(), QEvent::MouseButtonPress, onItem);
        mouse(list->viewport(), QEvent::MouseButtonRelease, onItem);
        // The drag events only point to this object, so it has to outlive both of them.
        QMimeData data;
        data.setText(label);
        // The drag is played as an enter and one move sent to the map. No QDrag is started, as
        // that would run its own loop waiting for a real pointer.
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewer, &enter);
        QDragMoveEvent over(at + QPoint(1, 0), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewer, &over);
        // The gesture ends with a button release at a point outside the view; no drop event is
        // sent.
        mouse(viewer, QEvent::MouseButtonRelease, QPoint(-50, -50));
        pause(100);
        ++dropped;
        window.log(QStringLiteral("%1 « %2 » posé en (%3, %4)").arg(category, label).arg(at.x()).arg(at.y()));
    };
    // Both points are kept because the selection clicks below must hit the same zones. With the
    // spot at (550, 350) they are (490, 350) and (600, 350), the line goes to (550, 370), the tree
    // to (450, 334) and the text to (550, 334).
    const QPoint left = spot - QPoint(60, 0), right = spot + QPoint(50, 0);
    drop(QStringLiteral("Zone"), QStringLiteral("Zone rectangulaire"), left);
    drop(QStringLiteral("Zone"), QStringLiteral("Zone polygone"), right);
    drop(QStringLiteral("Habillage"), QStringLiteral("Ligne"), spot + QPoint(0, 20));
    drop(QStringLiteral("Habillage"), QStringLiteral("Arbre"), spot + QPoint(-100, -16));
    drop(QStringLiteral("Habillage"), QStringLiteral("Texte"), spot + QPoint(0, -16));

    // One zone, then the other with Shift: both hatched, the inspector counts them.
    mouse(viewer, QEvent::MouseButtonPress, left);
    mouse(viewer, QEvent::MouseButtonRelease, left);
    pause(300);
    mouse(viewer, QEvent::MouseButtonPress, right, Qt::ShiftModifier);
    mouse(viewer, QEvent::MouseButtonRelease, right, Qt::ShiftModifier);
    pause(1200);
    window.log(QStringLiteral("sélection : deux zones (Maj)"));
    // Taken while both zones are still selected, so the picture shows the selection.
    window.panelArea()->grab().save(folder + QStringLiteral("/habillage.png"), "PNG");
    out(folder + QStringLiteral("/habillage.png"));
    palette->grab().save(folder + QStringLiteral("/habillage_palette.png"), "PNG");
    out(folder + QStringLiteral("/habillage_palette.png"));

    // The map check of the palette (its button is hidden: pressed by the program).
    auto* verify = palette->findChild<QAbstractButton*>(QStringLiteral("Btn_Verif"));
    // click() works on a hidden button. Should the button be absent, the missing check window
    // reports it below.
    if (verify)
        verify->click();
    pause(200);
    QWidget* check = nullptr;
    // Searches all widgets and not just top-level ones, so the check window is found even when it
    // has a parent. The last match is kept.
    for (QWidget* w : QApplication::allWidgets())
        if (w->objectName() == QLatin1String("Frm_CheckMap"))
            check = w;
    if (!check)
        throw HostError(QStringLiteral("fenêtre « Vérification de la carte » absente"), ExitFailed);
    if (auto* run = check->findChild<QAbstractButton*>(QStringLiteral("btn_check")))
        run->click();
    pause(200);
    if (auto* tree = check->findChild<QTreeWidget*>(QStringLiteral("tvControl"))) {
        // Unfolded for the picture; the log takes only the root entries.
        tree->expandAll();
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            window.log(QStringLiteral("vérification : ") + tree->topLevelItem(i)->text(0));
    }
    check->grab().save(folder + QStringLiteral("/verification.png"), "PNG");
    out(folder + QStringLiteral("/verification.png"));
    check->close();

    // Saved before the folder is listed, so that the sizes logged include the dressing just
    // placed.
    if (auto* save = palette->findChild<QAbstractButton*>(QStringLiteral("btnSave")))
        save->click();
    pause(200);
    const QDir edition(QFileInfo(project).absoluteDir().filePath(QStringLiteral("Edition")));
    // For the log only: the exit code does not depend on these files.
    for (const QFileInfo& f : edition.entryInfoList({QStringLiteral("habillage_*.shp")}, QDir::Files, QDir::Name))
        window.log(QStringLiteral("Edition/%1 : %2 octets").arg(f.fileName()).arg(f.size()));
    // Edit mode is left before the control is freed, and both come before the window and the
    // library go out of scope.
    lib.function<BoolFn>("editingMode")(false);
    lib.function<VoidFn>("FreeMainControl")();
    // drop adds one for each gesture played to its end, so adding or removing a drop call means
    // changing this number.
    return dropped == 5 ? ExitOk : ExitFailed;
}

// Not used by name: constructing it at start-up ties the command name to its function. The
// argument text repeats the usage message thrown above, and the two should change together.
const HostCommandRegistrar dressing{
    {QStringLiteral("mapdeck-habillage"), QStringLiteral("<projet.ttkgp> <connexion> <dossier>"),
     QStringLiteral("contrôle cartographique de mapdeck.so : zone, ligne, pictogramme et texte "
                    "posés depuis la palette, sélection multiple, vérification de la carte"),
     false, runMapdeckDressing}};

} // namespace
} // namespace host

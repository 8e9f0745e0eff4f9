// kalmora-host mapdeck <project.ttkgp> <connection> <image.png>: loads mapdeck.so, builds its map
// control in the host's window (messages to the host's sink, printed as they arrive), loads the
// map with ChargeCarto, prints what the control reports (error, cemeteries, layers), chooses the
// occupation theme and the plot numbers as labels in the control's popup menu and writes a
// picture of the window's panel area. The connection is an OLE DB connection string; it travels
// in the map parameter string in its template form.
// "kalmora-host gui mapdeck" builds the control in the window, without a map.
// kalmora-host mapdeck-clics <project.ttkgp> <connection> <folder>: the same load, then works the
// map as a clerk would: the pointer finds a plot by its hint, a click selects it, a double click
// opens it (the 7027 and 7029 texts printed as the host reads them), the wheel zooms, the on-map
// buttons and the mini map show; writes exportToImage's bitmap as "export.png" and a picture of
// the window as "fenetre.png".
#include "HostCommands.h"
#include "HostLibrary.h"
#include "HostWindow.h"

#include "Cp1252.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QThread>
#include <QWheelEvent>
#include <QMenu>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>

#include <cstdint>

namespace host {
namespace {

using CreateFn = bool (*)(winmsg::HWND, winmsg::HWND, int32_t, int32_t, int32_t, int32_t);
using TextFn = bool (*)(const char*);
using BufferFn = void (*)(char*);
using ListFn = bool (*)(char*);
using VoidFn = void (*)();
using IntFn = int32_t (*)();

bool createControl(HostWindow& window, HostLibrary& lib) {
    QWidget* area = window.panelArea();
    return lib.function<CreateFn>("CreateMainControl")(window.parentHandle(), window.sinkHandle(),
                                                       area->width(), area->height(), 0, 0);
}

QString templateOf(QString connection) {
    return connection.replace(QLatin1String("="), QLatin1String("%EGAL%"))
        .replace(QLatin1String(";"), QLatin1String("%PV%"));
}

int runMapdeck(const QStringList& args) {
    if (args.size() != 3)
        throw HostError(QStringLiteral("usage : kalmora-host mapdeck <projet.ttkgp> <connexion> "
                                       "<image.png>"),
                        ExitUsage);
    HostLibrary lib(QStringLiteral("mapdeck"));
    HostWindow window(QStringLiteral("mapdeck"));
    window.resize(1100, 900);
    window.panelArea()->setMinimumSize(1100, 700);
    window.show();
    QApplication::processEvents();
    window.log(QStringLiteral("bibliothèque %1").arg(lib.path()));

    const bool built = createControl(window, lib);
    window.log(QStringLiteral("CreateMainControl : %1").arg(built ? "vrai" : "faux"));
    const QString params = QStringLiteral("ZAZ_PROJET=") + QFileInfo(args[0]).absoluteFilePath() +
                           QStringLiteral(";ZAZ_DSN_DataSource=") + templateOf(args[1]) +
                           QStringLiteral(";ZAZ_CURRENT_USER=DEMO");
    const QByteArray bytes = rtl::toCp1252(params);
    const bool loaded = built && lib.function<TextFn>("ChargeCarto")(bytes.constData());
    window.log(QStringLiteral("ChargeCarto : %1").arg(loaded ? "vrai" : "faux"));
    static char buffer[65536];
    auto show = [&](const char* what, const QString& label) {
        buffer[0] = 0;
        lib.function<ListFn>(what)(buffer);
        window.log(label + rtl::fromCp1252(static_cast<const char*>(buffer)));
    };
    if (!loaded) {
        buffer[0] = 0;
        lib.function<BufferFn>("getErrorMessage")(buffer);
        window.log(QStringLiteral("erreur : ") + rtl::fromCp1252(static_cast<const char*>(buffer)));
    } else {
        show("getCemeteryList", QStringLiteral("cimetières : "));
        show("getLayerList", QStringLiteral("couches : "));
        // As a user would: the occupation theme, then the short plot numbers as labels, from
        // the control's popup menu.
        if (QMenu* menu = window.findChild<QMenu*>(QStringLiteral("mnuPopUp"))) {
            for (const char* name : {"occupation", "numemplcourt"})
                for (QAction* a : menu->findChildren<QAction*>())
                    if (a->objectName() == QLatin1String(name)) {
                        window.log(QStringLiteral("menu : ") + a->text());
                        a->trigger();
                        QApplication::processEvents();
                        break;
                    }
        }
        window.log(QStringLiteral("thématique : %1").arg(lib.function<IntFn>("getThematique")()));
    }
    QApplication::processEvents();
    const QImage shot = window.panelArea()->grab().toImage();
    const QString output = QFileInfo(args[2]).absoluteFilePath();
    if (!shot.save(output, "PNG"))
        throw HostError(QStringLiteral("Image impossible à écrire : ") + output, ExitFailed);
    out(output);
    lib.function<VoidFn>("FreeMainControl")();
    return loaded ? ExitOk : ExitFailed;
}

void settle(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

void mouse(QWidget* w, QEvent::Type type, QPoint p, Qt::MouseButton b, Qt::KeyboardModifiers m = Qt::NoModifier) {
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::MouseButtons(b) : Qt::MouseButtons();
    QMouseEvent e(type, QPointF(p), QPointF(w->mapToGlobal(p)), type == QEvent::MouseMove ? Qt::NoButton : b,
                  held, m);
    QApplication::sendEvent(w, &e);
}

void click(QWidget* w, QPoint p, Qt::KeyboardModifiers m = Qt::NoModifier) {
    mouse(w, QEvent::MouseButtonPress, p, Qt::LeftButton, m);
    mouse(w, QEvent::MouseButtonRelease, p, Qt::LeftButton, m);
}

int runMapdeckClicks(const QStringList& args) {
    if (args.size() != 3)
        throw HostError(QStringLiteral("usage : kalmora-host mapdeck-clics <projet.ttkgp> <connexion> <dossier>"),
                        ExitUsage);
    HostLibrary lib(QStringLiteral("mapdeck"));
    HostWindow window(QStringLiteral("mapdeck"));
    window.resize(1100, 900);
    window.panelArea()->setMinimumSize(1100, 700);
    window.show();
    QApplication::processEvents();
    static char buffer[65536];
    auto read = [&](const char* getter) {
        buffer[0] = 0;
        lib.function<BufferFn>(getter)(buffer);
        return rtl::fromCp1252(static_cast<const char*>(buffer));
    };
    QString lastHint;
    // The host reads each notice's text back while it handles the notice.
    window.answer = [&](winmsg::UINT msg, winmsg::WPARAM, winmsg::LPARAM) -> winmsg::LRESULT {
        if (msg == 7027)
            window.log(QStringLiteral("7027 sélection : « %1 »").arg(read("getSelectionValues")));
        else if (msg == 7029)
            window.log(QStringLiteral("7029 ouverture : « %1 »").arg(read("getSelectionValues")));
        else if (msg == 7028)
            lastHint = read("getHintValue");
        else if (msg == 7026)
            window.log(QStringLiteral("7026 erreur : ") + read("getErrorMessage"));
        return 0;
    };
    const bool built = createControl(window, lib);
    const QString params = QStringLiteral("ZAZ_PROJET=") + QFileInfo(args[0]).absoluteFilePath() +
                           QStringLiteral(";ZAZ_DSN_DataSource=") + templateOf(args[1]) +
                           QStringLiteral(";ZAZ_CURRENT_USER=DEMO");
    const QByteArray bytes = rtl::toCp1252(params);
    const bool loaded = built && lib.function<TextFn>("ChargeCarto")(bytes.constData());
    window.log(QStringLiteral("ChargeCarto : %1").arg(loaded ? "vrai" : "faux"));
    if (!loaded)
        return ExitFailed;
    using ControlFn = void (*)(int32_t, bool);
    for (int id : {1, 3, 4, 6, 7, 8})
        lib.function<ControlFn>("setControl")(id, true);
    if (QMenu* menu = window.findChild<QMenu*>(QStringLiteral("mnuPopUp")))
        for (QAction* a : menu->findChildren<QAction*>())
            if (a->objectName() == QLatin1String("occupation"))
                a->trigger();
    QWidget* viewer = window.findChild<QWidget*>(QStringLiteral("GIS"));
    if (!viewer)
        throw HostError(QStringLiteral("visionneuse introuvable"), ExitFailed);
    QApplication::processEvents();

    // The pointer sweeps the map until the hint names a plot.
    QPoint onPlot(-1, -1);
    for (int y = viewer->height() / 3; y < viewer->height() && onPlot.x() < 0; y += 7)
        for (int x = 20; x < viewer->width() - 80 && onPlot.x() < 0; x += 7) {
            mouse(viewer, QEvent::MouseMove, QPoint(x, y), Qt::NoButton);
            if (!lastHint.isEmpty()) // the hint names locations only
                onPlot = QPoint(x + 3, y + 3);
        }
    if (onPlot.x() < 0)
        throw HostError(QStringLiteral("aucun emplacement sous le pointeur"), ExitFailed);
    window.log(QStringLiteral("pointeur sur l'emplacement %1 (%2, %3)").arg(lastHint).arg(onPlot.x()).arg(onPlot.y()));
    window.log(QStringLiteral("clic"));
    click(viewer, onPlot);
    settle(1200); // more than a double click's delay
    window.log(QStringLiteral("double clic"));
    click(viewer, onPlot);
    click(viewer, onPlot);
    settle(1200);
    // A second plot with Shift, 40 pixels further.
    window.log(QStringLiteral("clic avec Maj sur un voisin"));
    click(viewer, onPlot + QPoint(40, 0), Qt::ShiftModifier);
    settle(300);
    window.log(QStringLiteral("molette vers l'avant"));
    QWheelEvent wheel(QPointF(onPlot), QPointF(viewer->mapToGlobal(onPlot)), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewer, &wheel);
    settle(200);
    if (QMenu* menu = window.findChild<QMenu*>(QStringLiteral("mnuPopUp")))
        for (QAction* a : menu->findChildren<QAction*>())
            if (a->objectName() == QLatin1String("mini_map")) {
                window.log(QStringLiteral("menu : ") + a->text());
                a->trigger();
            }
    settle(300);

    const QString folder = QFileInfo(args[2]).absoluteFilePath();
    const QString bitmap = folder + QStringLiteral("/export.bmp");
    using ExportFn = bool (*)(const char*, int32_t, int32_t, int32_t, char*, char*, int32_t, int32_t);
    static char where[4096], withMini[16];
    const QByteArray path = rtl::toCp1252(bitmap);
    const bool exported = lib.function<ExportFn>("exportToImage")(path.constData(), 1200, 800, 2, where, withMini, 365, 331);
    window.log(QStringLiteral("exportToImage : %1, localisation « %2 »").arg(exported ? "vrai" : "faux",
                                                                         rtl::fromCp1252(where)));
    // A picture is named as written only once it is; a failed write fails the run.
    auto keep = [&](const QImage& image, const QString& name) {
        const QString file = folder + u'/' + name;
        if (!image.save(file, "PNG")) {
            err(QStringLiteral("écriture impossible : ") + file);
            return false;
        }
        out(file);
        return true;
    };
    bool ok = exported;
    const QImage picture(bitmap, "BMP");
    ok = ok && keep(picture, QStringLiteral("export.png"));
    QApplication::processEvents();
    ok = keep(window.panelArea()->grab().toImage(), QStringLiteral("fenetre.png")) && ok;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("frmMiniMap") && w->isVisible())
            ok = keep(w->grab().toImage(), QStringLiteral("minicarte.png")) && ok;
    lib.function<VoidFn>("FreeMainControl")();
    return ok ? ExitOk : ExitFailed;
}

const HostCommandRegistrar clicks{
    {QStringLiteral("mapdeck-clics"), QStringLiteral("<projet.ttkgp> <connexion> <dossier>"),
     QStringLiteral("contrôle cartographique de mapdeck.so : clic, double clic, molette, mini carte, "
                    "export et capture"),
     false, runMapdeckClicks}};

const HostCommandRegistrar registrar{
    {QStringLiteral("mapdeck"), QStringLiteral("<projet.ttkgp> <connexion> <image.png>"),
     QStringLiteral("contrôle cartographique de mapdeck.so : chargement d'un projet, messages, "
                    "capture"),
     false, runMapdeck}};

const PanelDriverRegistrar panel{QStringLiteral("mapdeck"), [](HostWindow& window, HostLibrary& lib) {
                                     window.log(QStringLiteral("CreateMainControl : %1")
                                                    .arg(createControl(window, lib) ? "vrai" : "faux"));
                                 }};

} // namespace
} // namespace host

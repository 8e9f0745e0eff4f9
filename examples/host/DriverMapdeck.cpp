// kalmora-host mapdeck <project.ttkgp> <connection> <image.png>: loads mapdeck.so, builds its map
// control in the host's window (messages to the host's sink, printed as they arrive), loads the
// map with ChargeCarto, prints what the control reports (error, cemeteries, layers), chooses the
// occupation theme and the plot numbers as labels in the control's popup menu and writes a
// picture of the window's panel area. The connection is an OLE DB connection string; it travels
// in the map parameter string in its template form.
// "kalmora-host gui mapdeck" builds the control in the window, without a map.
#include "HostCommands.h"
#include "HostLibrary.h"
#include "HostWindow.h"

#include "Cp1252.h"

#include <QAction>
#include <QApplication>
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

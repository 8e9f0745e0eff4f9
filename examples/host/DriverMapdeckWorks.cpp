// kalmora-host mapdeck-travaux <project.ttkgp> <connection> <folder>: loads the map as
// "mapdeck" does, then plays the host of a work: the pointer finds three plots by their hints,
// affEmpl shows them ("emplacements.png"); drawWorkMode opens the tool bar "Outils", the create
// tool draws a zone over those plots by clicks and a double click, "Valider la saisie" sends 7034,
// on which the host reads the work's plots (getEmplForWorkZone) and records the work
// (actualizeWorkCode). Writes the window with the zone and the tool bar as "travaux.png".
#include "HostCommands.h"
#include "HostLibrary.h"
#include "HostWindow.h"

#include "Cp1252.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QMouseEvent>
#include <QPainter>

#include <cstdint>

namespace host {
namespace {

using CreateFn = bool (*)(winmsg::HWND, winmsg::HWND, int32_t, int32_t, int32_t, int32_t);
using TextFn = bool (*)(const char*);
using BufferFn = void (*)(char*);
using AffEmplFn = bool (*)(const char*, const char*, bool, int32_t);
using DrawWorkFn = void (*)(bool, int32_t, int32_t, bool);
using TwoBuffersFn = bool (*)(char*, char*);
using StampFn = bool (*)(int32_t, int32_t);
using CountFn = int32_t (*)(int32_t);
using VoidFn = void (*)();

// The zone is drawn for work -1 and gets number 31 only through actualizeWorkCode at the end;
// kAccess goes unchanged to that call and to both drawWorkMode calls.
constexpr int kWork = 31, kAccess = 2;

// Waits without blocking: timers, repaints and posted messages keep being served in slices of at
// most 20 ms. A plain sleep would freeze the window and the control in it.
void pause(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

void mouse(QWidget* w, QEvent::Type type, QPoint p) {
    // Qt's buttons() gives the state after the event, so only a press has the left button held; a
    // release names it as the cause but no longer holds it, and a move has neither.
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
    QMouseEvent e(type, QPointF(p), QPointF(w->mapToGlobal(p)),
                  type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
    // sendEvent runs the widget's handler before it returns. The two pointer sweeps below rely on
    // that: they read lastHint straight after a move, without running the event loop.
    QApplication::sendEvent(w, &e);
}

void click(QWidget* w, QPoint p) {
    mouse(w, QEvent::MouseButtonPress, p);
    mouse(w, QEvent::MouseButtonRelease, p);
}

// Returns the first match, hidden windows included, or null when there is none, so callers test
// both the pointer and isVisible().
QWidget* topLevel(const char* name) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String(name))
            return w;
    return nullptr;
}

// The window's panel with the floating tool bar drawn where it floats.
QImage picture(HostWindow& window) {
    QApplication::processEvents();
    QImage shot = window.panelArea()->grab().toImage();
    // The tool bar is a window of its own, so grabbing the panel does not catch it and it has to
    // be painted on top.
    if (QWidget* tools = topLevel("frmTools"); tools && tools->isVisible()) {
        QPainter p(&shot);
        // Turns the screen position into one within the panel's picture: a tool bar at (500, 300)
        // over a panel whose corner is at (100, 80) lands at (400, 220).
        const QPoint at = tools->pos() - window.panelArea()->mapToGlobal(QPoint(0, 0));
        p.fillRect(QRect(at - QPoint(1, 1), tools->size() + QSize(2, 2)), QColor(90, 90, 90));
        p.drawImage(at, tools->grab().toImage());
    }
    return shot;
}

int runMapdeckWorks(const QStringList& args) {
    if (args.size() != 3)
        throw HostError(
            QStringLiteral(
                "usage : kalmora-host mapdeck-travaux <projet.ttkgp> <connexion> <dossier>"),
            ExitUsage);
    HostLibrary lib(QStringLiteral("mapdeck"));
    HostWindow window(QStringLiteral("mapdeck"));
    window.resize(1100, 900);
    window.panelArea()->setMinimumSize(1100, 700);
    window.show();
    // Lets the layout settle first, because the panel's real width and height are passed to
    // CreateMainControl further down.
    QApplication::processEvents();
    // Shared by all the calls below and overwritten by each, so a result has to become a QString
    // before the next getter runs.
    static char buffer[65536], second[65536];
    auto read = [&](const char* getter) {
        // Emptied first, so that a getter which writes nothing yields an empty text and not the
        // previous answer.
        buffer[0] = 0;
        lib.function<BufferFn>(getter)(buffer);
        return rtl::fromCp1252(static_cast<const char*>(buffer));
    };
    QString lastHint;
    bool recorded = false;
    // Installed before CreateMainControl, so messages sent while the control is built or the map
    // loads are answered too. It holds references to the locals of this function and fetches texts
    // through the library's getters, ignoring the message parameters.
    window.answer = [&](winmsg::UINT msg, winmsg::WPARAM, winmsg::LPARAM) -> winmsg::LRESULT {
        if (msg == 7028) {
            lastHint = read("getHintValue");
        } else if (msg == 7037) {
            buffer[0] = second[0] = 0;
            lib.function<TwoBuffersFn>("getWorkEditingSelectionValues")(buffer, second);
            window.log(QStringLiteral("7037 zone enregistrée, entrés « %1 », sortis « %2 »")
                           .arg(rtl::fromCp1252(static_cast<const char*>(buffer)),
                                rtl::fromCp1252(static_cast<const char*>(second))));
        } else if (msg == 7034) {
            // The host reads the work's plots, then records the work and stamps its zones.
            buffer[0] = second[0] = 0;
            lib.function<TwoBuffersFn>("getEmplForWorkZone")(buffer, second);
            window.log(QStringLiteral("7034 valider : getEmplForWorkZone « %1 », exclus « %2 »")
                           .arg(rtl::fromCp1252(static_cast<const char*>(buffer)),
                                rtl::fromCp1252(static_cast<const char*>(second))));
            // Only notes that 7034 came. The stamping waits until the picture has been taken, and
            // the exit code depends on this flag.
            recorded = true;
        } else if (msg == 7026) {
            window.log(QStringLiteral("7026 erreur : ") + read("getErrorMessage"));
        }
        return 0;
    };
    QWidget* area = window.panelArea();
    const bool built = lib.function<CreateFn>("CreateMainControl")(
        window.parentHandle(), window.sinkHandle(), area->width(), area->height(), 0, 0);
    QString connection = args[1];
    // The parameter text uses "=" and ";" as its own separators, so those of the connection are
    // masked: "DSN=demo;UID=x" becomes "DSN%EGAL%demo%PV%UID%EGAL%x". Left as they are, they would
    // read as further parameters.
    connection.replace(QLatin1String("="), QLatin1String("%EGAL%"))
        .replace(QLatin1String(";"), QLatin1String("%PV%"));
    const QString params = QStringLiteral("ZAZ_PROJET=") + QFileInfo(args[0]).absoluteFilePath() +
                           QStringLiteral(";ZAZ_DSN_DataSource=") + connection +
                           QStringLiteral(";ZAZ_CURRENT_USER=DEMO");
    const QByteArray bytes = rtl::toCp1252(params);
    // ChargeCarto is skipped when the control could not be built; "loaded" is then false and the
    // command ends below.
    const bool loaded = built && lib.function<TextFn>("ChargeCarto")(bytes.constData());
    window.log(QStringLiteral("ChargeCarto : %1").arg(loaded ? "vrai" : "faux"));
    QWidget* viewer = window.findChild<QWidget*>(QStringLiteral("GIS"));
    if (!loaded || !viewer)
        return ExitFailed;
    QApplication::processEvents();

    // Three plots of a row, found with the pointer by their hints.
    QStringList ids;
    QList<QPoint> where;
    // Sweeps rows 5 pixels apart from a third of the height down (from 233 in a viewer 700 high),
    // moving 3 pixels at a time, and stops as soon as three plots are known.
    for (int y = viewer->height() / 3; y < viewer->height() && ids.size() < 3; y += 5) {
        for (int x = 20; x < viewer->width() - 80 && ids.size() < 3; x += 3) {
            mouse(viewer, QEvent::MouseMove, QPoint(x, y));
            // Many moves land in the same plot, hence the test that lets each hint in once.
            if (!lastHint.isEmpty() && !ids.contains(lastHint)) {
                ids << lastHint;
                where << QPoint(x + 4, y + 4);
            }
        }
        // A row with one or two plots is dropped whole, so that the three come from the same sweep
        // line; the loops therefore leave either three identifiers or none.
        if (ids.size() < 3) {
            ids.clear();
            where.clear();
        }
    }
    if (ids.size() < 3)
        throw HostError(QStringLiteral("trois emplacements introuvables sous le pointeur"),
                        ExitFailed);
    const QByteArray list = rtl::toCp1252(ids.join(QLatin1Char(',')));
    const bool shown = lib.function<AffEmplFn>("affEmpl")(list.constData(), "0", false, 0);
    window.log(QStringLiteral("affEmpl « %1 » : %2")
                   .arg(ids.join(QLatin1Char(',')), shown ? "vrai" : "faux"));
    const QString folder = QFileInfo(args[2]).absoluteFilePath();
    pause(300);
    picture(window).save(folder + QStringLiteral("/emplacements.png"), "PNG");
    out(folder + QStringLiteral("/emplacements.png"));

    // The work: a new one (-1) with the access code 2, the tool bar with validate and cancel.
    lib.function<DrawWorkFn>("drawWorkMode")(true, -1, kAccess, true);
    pause(300);
    QWidget* tools = topLevel("frmTools");
    if (!tools || !tools->isVisible())
        throw HostError(QStringLiteral("barre d'outils « Outils » absente"), ExitFailed);
    window.log(QStringLiteral("barre d'outils « %1 » ouverte").arg(tools->windowTitle()));
    auto button = [&](const char* name) {
        return tools->findChild<QAbstractButton*>(QString::fromLatin1(name));
    };
    // The framed plots are found again where affEmpl put them, by their hints (the select tool
    // is on); the zone then crosses their middles.
    QMap<QString, QRect> seen;
    for (int y = 0; y < viewer->height(); y += 6)
        for (int x = 0; x < viewer->width(); x += 6) {
            // Cleared for each sample, otherwise empty ground would inherit the hint of the plot
            // passed just before and stretch its rectangle.
            lastHint.clear();
            mouse(viewer, QEvent::MouseMove, QPoint(x, y));
            mouse(viewer, QEvent::MouseMove, QPoint(x, y + 1));
            // Each hit widens the plot's rectangle: hits at (60, 120) and (72, 132) give 13 x 13
            // pixels with the centre (66, 126). Hints of other plots are ignored, so "seen" holds
            // at most three entries.
            if (ids.contains(lastHint))
                seen[lastHint] = seen.value(lastHint, QRect(x, y, 1, 1)).united(QRect(x, y, 1, 1));
        }
    if (seen.size() < 3)
        throw HostError(QStringLiteral("emplacements affichés introuvables"), ExitFailed);
    QRect centres;
    for (const QRect& r : seen)
        centres = centres.isNull() ? QRect(r.center(), QSize(1, 1))
                                   : centres.united(QRect(r.center(), QSize(1, 1)));
    // Centres in one line span a rectangle a single pixel high; the margin gives the zone a
    // surface. Centres at x = 66, 96 and 126 on y = 126 span 61 x 1 pixels, which become 81 x 25.
    centres.adjust(-10, -12, 10, 12);
    button("tBtnCreate")->click();
    window.log(QStringLiteral("outil : ") + button("tBtnCreate")->toolTip());
    // The corners follow the outline round; taking them in another order could make its sides
    // cross.
    const QList<QPoint> corners{centres.topLeft(), centres.topRight(), centres.bottomRight(),
                                centres.bottomLeft()};
    for (const QPoint& p : corners) {
        pause(1100); // one click each, never a double click
        click(viewer, p);
    }
    click(viewer, corners.last()); // the double click on the last point finishes the zone
    pause(400);
    // Asked under -1 because the work has no number yet; the same count is asked under kWork after
    // the stamping.
    window.log(QStringLiteral("zones du travail non enregistré : %1")
                   .arg(lib.function<CountFn>("getNbWorkZoneForId")(-1)));
    // The message 7034 has to arrive during this click or the pause after it, since "recorded" is
    // read right after the picture.
    button("TBtnValidate")->click();
    pause(300);
    picture(window).save(folder + QStringLiteral("/travaux.png"), "PNG");
    out(folder + QStringLiteral("/travaux.png"));
    if (recorded) {
        lib.function<StampFn>("actualizeWorkCode")(kWork, kAccess);
        // One arg() fills both places of %1, so three values serve four places:
        // "actualizeWorkCode(31, 2) : zones du travail 31 : ...".
        window.log(QStringLiteral("actualizeWorkCode(%1, %2) : zones du travail %1 : %3")
                       .arg(kWork)
                       .arg(kAccess)
                       .arg(lib.function<CountFn>("getNbWorkZoneForId")(kWork)));
    }
    lib.function<DrawWorkFn>("drawWorkMode")(false, kWork, kAccess, false);
    lib.function<VoidFn>("FreeMainControl")();
    return recorded ? ExitOk : ExitFailed;
}

const HostCommandRegistrar works{
    {QStringLiteral("mapdeck-travaux"), QStringLiteral("<projet.ttkgp> <connexion> <dossier>"),
     QStringLiteral(
         "contrôle cartographique de mapdeck.so : emplacements donnés par l'hôte, zone de "
         "travaux tracée, validée et enregistrée"),
     false, runMapdeckWorks}};

} // namespace
} // namespace host

// kalmora-host plandesk <connection> <folder>: loads plandesk.so, builds the plan
// editor in the host's window (messages to the host's sink, printed as they arrive), loads the
// plan whose project the database names, switches to the expert palette and works as a surveyor
// would: draws a guide, selects it, draws a construction along it, fills the plot-row dialog
// with 2 rows of 5 plots to be created in the product database, prints message 7036 and the
// rows createNewEmpl hands out, selects one new plot and writes pictures of the plan with the
// expert palette and the inspector ("plan.png") and of the dialog ("dialogue-rangees.png"), and
// of a plot of the cemetery in the inspector ("inspecteur-emplacement.png"); then
// opens the about box ("a-propos.png"), shows the cemetery in the inspector ("inspecteur-
// decoupage.png", "inspecteur-document.png"), renames it there and answers the division change
// dialog ("dialogue-decoupage.png"), and catches the wait window of the anomaly check
// ("attente.png").
// "kalmora-host gui plandesk" builds the editor in the window, without a plan.
#include "HostCommands.h"
#include "HostLibrary.h"
#include "HostWindow.h"

#include "Cp1252.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QTabWidget>
#include <QToolButton>
#include <QAction>
#include <QKeyEvent>
#include <QWheelEvent>

#include <cstdint>
#include <functional>

namespace host {
namespace {

using InitFn = int32_t (*)(winmsg::HWND, winmsg::HWND, uint8_t, int32_t, int32_t, int32_t, int32_t);
using TextFn = int32_t (*)(const char*);
using VoidFn = void (*)();
using IntFn = int32_t (*)();
using RowsFn = char** (*)();
using FreeFn = void (*)(char**);

QString templateOf(QString connection) {
    return connection.replace(QLatin1String("="), QLatin1String("%EGAL%"))
        .replace(QLatin1String(";"), QLatin1String("%PV%"));
}

void settle(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

void mouse(QWidget* w, QEvent::Type type, QPoint p, Qt::MouseButton b) {
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::MouseButtons() : Qt::MouseButtons(b);
    QMouseEvent e(type, QPointF(p), QPointF(w->mapToGlobal(p)), type == QEvent::MouseMove ? Qt::NoButton : b, held,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// A click as the editor sees it, far enough in time from the next one not to pair with it.
void click(QWidget* w, QPoint p) {
    mouse(w, QEvent::MouseMove, p, Qt::NoButton);
    mouse(w, QEvent::MouseButtonPress, p, Qt::LeftButton);
    mouse(w, QEvent::MouseButtonRelease, p, Qt::LeftButton);
    settle(350);
}

// The shown window of that name, else any one of that name. The order of the application's
// windows is no order at all: a hidden window of the same name may come first.
QWidget* topLevel(const char* name) {
    QWidget* any = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String(name)) {
            if (w->isVisible())
                return w;
            any = any ? any : w;
        }
    return any;
}

// Runs the event loop until done holds or patienceMs have passed; whether it holds. On a real
// display a dialog opens after the X server has answered the clicks and mapped the windows,
// which a loaded machine makes much later than a fixed pause.
bool waitFor(const std::function<bool()>& done, int patienceMs = 15000) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < patienceMs)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// What was on screen when an awaited dialog did not come: the shown windows and the modal one.
QString shownWindows() {
    QStringList names;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            names << (w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                                : w->objectName());
    names.sort();
    const QWidget* modal = QApplication::activeModalWidget();
    return QStringLiteral("fenêtres : %1 ; fenêtre modale : %2")
        .arg(names.join(QStringLiteral(", ")),
             modal ? modal->objectName() : QStringLiteral("aucune"));
}

QToolButton* toolButton(const char* palette, const char* name) {
    QWidget* p = topLevel(palette);
    return p ? p->findChild<QToolButton*>(QString::fromLatin1(name)) : nullptr;
}

int runPlandesk(const QStringList& args) {
    if (args.size() != 2)
        throw HostError(QStringLiteral("usage : kalmora-host plandesk <connexion> <dossier>"), ExitUsage);
    HostLibrary lib(QStringLiteral("plandesk"));
    HostWindow window(QStringLiteral("plandesk"));
    window.resize(1200, 900);
    window.panelArea()->setMinimumSize(1200, 720);
    window.show();
    QApplication::processEvents();
    window.log(QStringLiteral("bibliothèque %1").arg(lib.path()));
    const QString folder = QFileInfo(args[1]).absoluteFilePath();

    int newRows = 0;
    window.answer = [&](winmsg::UINT msg, winmsg::WPARAM w, winmsg::LPARAM l) -> winmsg::LRESULT {
        if (msg == 7034)
            window.log(QStringLiteral("7034 commande décochée : %1").arg(lib.function<IntFn>("OnCloseMenu")()));
        if (msg != 7036)
            return 0;
        window.log(QStringLiteral("7036 (%1, %2) : emplacements à créer dans la base").arg(w).arg(l));
        char** rows = lib.function<RowsFn>("createNewEmpl")();
        if (!rows)
            return 0;
        // The element count is the 32-bit word just before element 0.
        const int32_t count = reinterpret_cast<const int32_t*>(rows)[-1];
        window.log(QStringLiteral("createNewEmpl : %1 lignes").arg(count));
        for (int32_t i = 0; i < count; ++i)
            window.log(QStringLiteral("  ") + rtl::fromCp1252(rows[i]));
        newRows += count;
        lib.function<FreeFn>("PlandeskFreeRows")(rows);
        return 0;
    };

    QWidget* area = window.panelArea();
    const bool built = lib.function<InitFn>("initMap")(window.parentHandle(), window.sinkHandle(), 1, area->width(),
                                                        area->height(), 0, 0);
    window.log(QStringLiteral("initMap : %1").arg(built ? "vrai" : "faux"));
    const QString config = QStringLiteral("ZAZ_DSN_DataSource=") + templateOf(args[0]) +
                           QStringLiteral(";ZAZ_CURRENT_USER=DEMO;ZAZ_DSN_PWD=secret");
    const QByteArray bytes = rtl::toCp1252(config);
    const bool loaded = built && lib.function<TextFn>("loadMap")(bytes.constData());
    window.log(QStringLiteral("loadMap : %1").arg(loaded ? "vrai" : "faux"));
    if (!loaded)
        return ExitFailed;
    lib.function<VoidFn>("menuBarreOutilsExpert")();
    window.log(QStringLiteral("palette experte : commande 3 cochée %1, commande 2 cochée %2")
                   .arg(lib.function<int32_t (*)(int32_t)>("IsMenuChecked")(3))
                   .arg(lib.function<int32_t (*)(int32_t)>("IsMenuChecked")(2)));
    QWidget* viewer = window.findChild<QWidget*>(QStringLiteral("GIS"));
    if (!viewer)
        throw HostError(QStringLiteral("visionneuse introuvable"), ExitFailed);
    settle(200);
    // Room to the east of the cemetery: two steps of the wheel out, about the right edge.
    for (int i = 0; i < 2; ++i) {
        const QPoint at(viewer->width() / 4, viewer->height() / 2);
        QWheelEvent wheel(QPointF(at), QPointF(viewer->mapToGlobal(at)), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewer, &wheel);
    }
    settle(200);
    const int w = viewer->width(), h = viewer->height();
    const QPoint g0(int(w * 0.64), int(h * 0.25)), g1(int(w * 0.64), int(h * 0.75));
    auto press = [&](const char* palette, const char* name) {
        if (QToolButton* b = toolButton(palette, name)) {
            window.log(QStringLiteral("outil « %1 »").arg(b->toolTip()));
            b->click();
        }
        settle(50);
    };
    press("frmToolsExpert", "tbtnGuide");
    click(viewer, g0);
    click(viewer, g1);
    press("frmToolsExpert", "tbtnSelect");
    click(viewer, QPoint(g0.x(), (g0.y() + g1.y()) / 2));
    press("frmToolsExpert", "tbtnEmplLigne");

    // The plot-row dialog opens modally at the release that ends the construction.
    QTimer poll;
    poll.setInterval(100);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* dlg = topLevel("frmCreateEmpl");
        if (!dlg || !dlg->isVisible())
            return;
        poll.stop();
        dlg->findChild<QLineEdit*>(QStringLiteral("EdtNbRg"))->setText(QStringLiteral("2"));
        dlg->findChild<QLineEdit*>(QStringLiteral("EdtNbEmpl"))->setText(QStringLiteral("5"));
        dlg->findChild<QCheckBox*>(QStringLiteral("chkNumAuto"))->setChecked(true);
        dlg->findChild<QCheckBox*>(QStringLiteral("chkCreateEmplKm"))->setChecked(true);
        QApplication::processEvents();
        const QString shot = folder + QStringLiteral("/dialogue-rangees.png");
        dlg->grab().toImage().save(shot, "PNG");
        out(shot);
        window.log(QStringLiteral("dialogue « %1 » : 2 rangs de 5, numérotation automatique, OK").arg(dlg->windowTitle()));
        dlg->findChild<QAbstractButton*>(QStringLiteral("btnOK"))->click();
    });
    poll.start();
    click(viewer, QPoint(g0.x() + 8, g0.y() + 10));
    click(viewer, QPoint(int(w * 0.73), int(h * 0.55)));
    if (!waitFor([&] { return !poll.isActive(); })) {
        poll.stop();
        window.log(QStringLiteral("dialogue des rangées absent (%1)").arg(shownWindows()));
    }

    // One of the new plots, shown in the inspector.
    press("frmToolsExpert", "tbtnSelect");
    click(viewer, QPoint(int(w * 0.665), int(h * 0.3)));
    char id[256] = {0};
    const int32_t selected = lib.function<int32_t (*)(char*)>("OnSelectEmpl")(id);
    window.log(QStringLiteral("OnSelectEmpl : %1 emplacement(s), identifiant « %2 »").arg(selected).arg(rtl::fromCp1252(id)));
    settle(200);

    // The plan with the floating windows where the editor placed them.
    QRect canvas(QPoint(0, 0), area->size());
    for (const char* name : {"frmToolsExpert", "frmInspector"})
        if (QWidget* f = topLevel(name); f && f->isVisible())
            canvas |= QRect(area->mapFromGlobal(f->pos()), f->size());
    QImage plan(canvas.size(), QImage::Format_RGB32);
    plan.fill(Qt::white);
    QPainter p(&plan);
    p.drawImage(-canvas.topLeft(), area->grab().toImage());
    for (const char* name : {"frmToolsExpert", "frmInspector"})
        if (QWidget* f = topLevel(name); f && f->isVisible()) {
            const QPoint at = area->mapFromGlobal(f->pos()) - canvas.topLeft();
            p.drawImage(at, f->grab().toImage());
            p.setPen(Qt::darkGray);
            p.drawRect(QRect(at, f->size()).adjusted(0, 0, -1, -1));
        }
    p.end();
    const QString shot = folder + QStringLiteral("/plan.png");
    const bool saved = plan.save(shot, "PNG");
    out(shot);

    // A plot of the cemetery in the inspector: its cemetery and division are links.
    click(viewer, QPoint(int(w * 0.244), int(h * 0.34)));
    settle(100);
    if (QWidget* inspector = topLevel("frmInspector"); inspector && inspector->isVisible()) {
        const QString file = folder + QStringLiteral("/inspecteur-emplacement.png");
        inspector->grab().toImage().save(file, "PNG");
        out(file);
    }

    // The about box, modal over the host's window.
    QTimer aboutPoll;
    aboutPoll.setInterval(50);
    QObject::connect(&aboutPoll, &QTimer::timeout, [&] {
        QWidget* box = topLevel("frmAPropos");
        if (!box || !box->isVisible())
            return;
        aboutPoll.stop();
        const QString file = folder + QStringLiteral("/a-propos.png");
        box->grab().toImage().save(file, "PNG");
        out(file);
        window.log(QStringLiteral("dialogue « %1 »").arg(box->windowTitle()));
        box->findChild<QAbstractButton*>(QStringLiteral("btnOK"))->click();
    });
    aboutPoll.start();
    lib.function<VoidFn>("menuAPropos")();

    // The cemetery in the inspector through "Sélectionner", from a point of the map without plots.
    click(viewer, QPoint(int(w * 0.408), int(h * 0.572)));
    if (QAction* select = window.findChild<QAction*>(QStringLiteral("select_DECOUP1")))
        select->trigger();
    settle(200);
    // The selection reaches the inspector a moment later: its division page shows then.
    waitFor([] {
        QWidget* i = topLevel("frmInspector");
        auto* ident = i ? i->findChild<QLineEdit*>(QStringLiteral("EdtIdentDecoup")) : nullptr;
        return ident && ident->isVisible();
    });
    QWidget* inspector = topLevel("frmInspector");
    auto* pages = inspector ? inspector->findChild<QTabWidget*>(QStringLiteral("pgInspector")) : nullptr;
    if (pages) {
        auto shoot = [&](const char* name) {
            const QString file = folder + QLatin1Char('/') + QLatin1String(name);
            inspector->grab().toImage().save(file, "PNG");
            out(file);
        };
        window.log(QStringLiteral("inspecteur : page « %1 »").arg(pages->tabText(pages->currentIndex())));
        shoot("inspecteur-decoupage.png");
        pages->setCurrentIndex(3);
        settle(50);
        shoot("inspecteur-document.png");
        pages->setCurrentIndex(2);
    }

    // The cemetery renamed in the inspector: its plots still carry the old code, so the check
    // asks what to do with them; they take the new one.
    QTimer choicePoll;
    choicePoll.setInterval(50);
    QObject::connect(&choicePoll, &QTimer::timeout, [&] {
        QWidget* dlg = topLevel("frmAttributeDecoupChoice");
        if (!dlg || !dlg->isVisible())
            return;
        choicePoll.stop();
        const QString file = folder + QStringLiteral("/dialogue-decoupage.png");
        dlg->grab().toImage().save(file, "PNG");
        out(file);
        window.log(QStringLiteral("dialogue « %1 » : affecter le nom du découpage, OK").arg(dlg->windowTitle()));
        dlg->findChild<QAbstractButton*>(QStringLiteral("btnOK"))->click();
    });
    if (auto* ident = inspector ? inspector->findChild<QLineEdit*>(QStringLiteral("EdtIdentDecoup")) : nullptr) {
        window.log(QStringLiteral("inspecteur : découpage « %1 » renommé CIM9").arg(ident->text()));
        ident->setText(QStringLiteral("CIM9"));
        choicePoll.start();
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(ident, &enter);
        if (!waitFor([&] { return !choicePoll.isActive(); })) {
            choicePoll.stop();
            window.log(QStringLiteral("dialogue des découpages absent (%1)").arg(shownWindows()));
        }
    }

    // The wait window turns while the anomaly window checks the plan: caught between two events.
    QImage waitShot;
    QTimer waitPoll;
    waitPoll.setInterval(0);
    QObject::connect(&waitPoll, &QTimer::timeout, [&] {
        QWidget* wait = topLevel("frmWaitMessage");
        if (wait && wait->isVisible() && waitShot.isNull())
            waitShot = wait->grab().toImage();
    });
    waitPoll.start();
    lib.function<VoidFn>("menuAnomalies")();
    waitPoll.stop();
    if (!waitShot.isNull()) {
        const QString file = folder + QStringLiteral("/attente.png");
        waitShot.save(file, "PNG");
        out(file);
        window.log(QStringLiteral("fenêtre d'attente vue pendant la vérification"));
    }
    lib.function<VoidFn>("menuAnomalies")();

    const bool closing = lib.function<IntFn>("canCloseMap")();
    window.log(QStringLiteral("canCloseMap : %1").arg(closing ? "vrai" : "faux"));
    lib.function<VoidFn>("close")();
    return saved && newRows > 0 ? ExitOk : ExitFailed;
}

const HostCommandRegistrar registrar{
    {QStringLiteral("plandesk"), QStringLiteral("<connexion> <dossier>"),
     QStringLiteral("éditeur de plan de plandesk.so : guide, construction, 2 rangées de 5 emplacements, "
                    "message 7036 et lignes de createNewEmpl, captures"),
     false, runPlandesk}};

const PanelDriverRegistrar panel{QStringLiteral("plandesk"), [](HostWindow& window, HostLibrary& lib) {
                                     QWidget* area = window.panelArea();
                                     const bool ok = lib.function<InitFn>("initMap")(
                                         window.parentHandle(), window.sinkHandle(), 0, area->width(), area->height(), 0, 0);
                                     window.log(QStringLiteral("initMap : %1").arg(ok ? "vrai" : "faux"));
                                 }};

} // namespace
} // namespace host

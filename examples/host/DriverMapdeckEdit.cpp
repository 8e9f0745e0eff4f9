// kalmora-host mapdeck-edition <project.ttkgp> <connection> <folder>: loads the map as
// "mapdeck" does, then plays a clerk updating the plan: edit mode opens the object palette, a
// rectangular location is dragged from it onto free ground of the cemetery, selected, given a
// number in the inspector, opened for editing (its handles show) and handed to the host with
// "Créer dans Kalmora": the host receives 7039 and reads createNewEmpl. Writes the window with
// the handles as "edition.png" and the palette as "palette.png", and lists the "Edition" files.
#include "HostCommands.h"
#include "HostLibrary.h"
#include "HostWindow.h"

#include "Cp1252.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>

#include <cstdint>

namespace host {
namespace {

using CreateFn = bool (*)(winmsg::HWND, winmsg::HWND, int32_t, int32_t, int32_t, int32_t);
using TextFn = bool (*)(const char*);
using BufferFn = void (*)(char*);
using BoolFn = void (*)(bool);
using VoidFn = void (*)();

// Keeps the event loop turning while it waits, so the control can react, repaint and run its
// timers between two steps of the scenario.
void pause(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Sends the event directly, so the widget has dealt with it when this returns. The left button
// counts as held after a press only; moves are plain hovering.
void mouse(QWidget* w, QEvent::Type type, QPoint p) {
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
    QMouseEvent e(type, QPointF(p), QPointF(w->mapToGlobal(p)),
                  type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Sent straight to the widget, so the keyboard focus does not matter. The text goes along with the
// key code because a line edit inserts the event's text and not its code.
void key(QWidget* w, int k, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier, text);
    QApplication::sendEvent(w, &release);
}

// Matches the object name alone, hidden windows included, so a result is not necessarily on
// screen.
QWidget* topLevel(const char* name) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String(name))
            return w;
    return nullptr;
}

// Plays the scenario in order, each step needing the one before: find free ground, drop the plot,
// select it, number it, open it, hand it over. Steps that cannot go on throw HostError; a failed
// load returns ExitFailed.
int runMapdeckEdit(const QStringList& args) {
    if (args.size() != 3)
        throw HostError(
            QStringLiteral("usage : kalmora-host mapdeck-edition <projet.ttkgp> <connexion> <dossier>"),
            ExitUsage);
    HostLibrary lib(QStringLiteral("mapdeck"));
    HostWindow window(QStringLiteral("mapdeck"));
    window.resize(1100, 900);
    window.panelArea()->setMinimumSize(1100, 700);
    window.show();
    QApplication::processEvents();
    // Shared by getHintValue and createNewEmpl, which get no length. Each answer is copied into a
    // QString before the buffer is used again.
    static char buffer[65536];
    QString lastHint, handedOff;
    bool told = false;
    // Runs inside the library's calls, as messages come in. The variables it fills are read by the
    // probes and by the final verdict.
    window.answer = [&](winmsg::UINT msg, winmsg::WPARAM w, winmsg::LPARAM l) -> winmsg::LRESULT {
        if (msg == 7028) {
            buffer[0] = 0;
            lib.function<BufferFn>("getHintValue")(buffer);
            lastHint = rtl::fromCp1252(static_cast<const char*>(buffer));
        } else if (msg == 7039) {
            // Set by the message itself, apart from the text, so that a hand-over with an empty
            // answer can be told from none at all. createNewEmpl is read while the message is
            // still being answered.
            told = true;
            buffer[0] = 0;
            lib.function<BufferFn>("createNewEmpl")(buffer);
            handedOff = rtl::fromCp1252(static_cast<const char*>(buffer));
            window.log(QStringLiteral("7039 (%1, %2) : nouvel emplacement à créer").arg(w).arg(l));
            window.log(QStringLiteral("createNewEmpl : ") + handedOff);
        }
        return 0;
    };
    QWidget* area = window.panelArea();
    const bool built = lib.function<CreateFn>("CreateMainControl")(
        window.parentHandle(), window.sinkHandle(), area->width(), area->height(), 0, 0);
    QString connection = args[1];
    // Equals signs and semicolons would be taken for the separators of the parameter string, so
    // "SERVER=x;DB=y" travels as "SERVER%EGAL%x%PV%DB%EGAL%y".
    connection.replace(QLatin1String("="), QLatin1String("%EGAL%"))
        .replace(QLatin1String(";"), QLatin1String("%PV%"));
    const QString project = QFileInfo(args[0]).absoluteFilePath();
    const QString params = QStringLiteral("ZAZ_PROJET=") + project +
                           QStringLiteral(";ZAZ_DSN_DataSource=") + connection +
                           QStringLiteral(";ZAZ_CURRENT_USER=DEMO");
    // The library's texts are in code page 1252, in both directions. The bytes are held in a
    // variable so that the pointer stays valid during the call.
    const QByteArray bytes = rtl::toCp1252(params);
    const bool loaded = built && lib.function<TextFn>("ChargeCarto")(bytes.constData());
    window.log(QStringLiteral("ChargeCarto : %1").arg(loaded ? "vrai" : "faux"));
    QWidget* viewer = window.findChild<QWidget*>(QStringLiteral("GIS"));
    if (!loaded || !viewer)
        return ExitFailed;
    QApplication::processEvents();

    // Free ground between plots: a square of the view where no plot answers the pointer,
    // below the first plots met from the top.
    auto freeAt = [&](QPoint c) {
        // A grid of 5 columns by 7 rows, 35 points over 16 pixels to each side and 24 up and down,
        // left at the first hint.
        for (int dy = -24; dy <= 24; dy += 8)
            for (int dx = -16; dx <= 16; dx += 8) {
                // Without this an earlier plot's hint would still be there and free ground would
                // look taken.
                lastHint.clear();
                mouse(viewer, QEvent::MouseMove, c + QPoint(dx, dy));
                mouse(viewer, QEvent::MouseMove, c + QPoint(dx, dy + 1));
                if (!lastHint.isEmpty())
                    return false;
            }
        return true;
    };
    QPoint spot(-1, -1);
    // Blank ground above the first plots is free as well, but lies outside the cemetery. No spot
    // is accepted until a plot has answered, so the one chosen lies below or beside plots.
    bool plotsSeen = false;
    // Scans rows from the top in steps of 12 pixels over the middle half of the width. The margin
    // of 40 pixels keeps the 24-pixel reach of the free-ground test inside the view.
    for (int y = 40; y < viewer->height() - 40 && spot.x() < 0; y += 12)
        for (int x = viewer->width() / 4; x < viewer->width() * 3 / 4 && spot.x() < 0; x += 12) {
            lastHint.clear();
            mouse(viewer, QEvent::MouseMove, QPoint(x, y));
            mouse(viewer, QEvent::MouseMove, QPoint(x, y + 1));
            if (!lastHint.isEmpty())
                plotsSeen = true;
            else if (plotsSeen && freeAt(QPoint(x, y)))
                spot = QPoint(x, y);
        }
    if (spot.x() < 0)
        throw HostError(QStringLiteral("aucune place libre sur la carte"), ExitFailed);

    lib.function<BoolFn>("editingMode")(true);
    // Leaves the palette time to open before it is looked for.
    pause(300);
    QWidget* palette = topLevel("FormObjectSelector");
    if (!palette || !palette->isVisible())
        throw HostError(QStringLiteral("palette « Sélectionner un objet » absente"), ExitFailed);
    window.log(QStringLiteral("mode édition : palette « %1 » ouverte").arg(palette->windowTitle()));
    auto* list = palette->findChild<QListWidget*>(QStringLiteral("lstViewObjects"));
    QListWidgetItem* rect = nullptr;
    QStringList shown;
    // No category is chosen here, so the wanted entry has to be in the one the palette opens with.
    // The names are gathered on the way, and logging them before the test below shows what was
    // there when the entry is missing.
    for (int i = 0; i < list->count(); ++i) {
        shown << list->item(i)->text();
        if (list->item(i)->text() == QLatin1String("Emplacement rectangulaire"))
            rect = list->item(i);
    }
    window.log(QStringLiteral("palette, catégorie Emplacement : ") + shown.join(QStringLiteral(", ")));
    if (!rect)
        throw HostError(QStringLiteral("outil « Emplacement rectangulaire » absent"), ExitFailed);
    // The rectangle is relative to the viewport, which is therefore the widget to click.
    const QPoint onItem = list->visualItemRect(rect).center();
    mouse(list->viewport(), QEvent::MouseButtonPress, onItem);
    mouse(list->viewport(), QEvent::MouseButtonRelease, onItem);

    // The entry dragged over the map, then let go where it is.
    QMimeData data;
    // Must stay alive until both drag events are delivered, since they only point to it.
    data.setText(QStringLiteral("emplacement_rectangulaire"));
    // Enters the map 30 pixels left of the spot, then moves onto it, so the last position the map
    // hears of is the checked free ground.
    QDragEnterEvent enter(spot - QPoint(30, 0), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewer, &enter);
    QDragMoveEvent over(spot, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewer, &over);
    pause(200);
    window.log(QStringLiteral("emplacement posé en (%1, %2) de la carte").arg(spot.x()).arg(spot.y()));

    // Selected by a click, numbered in the inspector.
    mouse(viewer, QEvent::MouseButtonPress, spot);
    mouse(viewer, QEvent::MouseButtonRelease, spot);
    // The inspector's number field is looked for only after this wait, because it has to be
    // visible and that depends on the plot being selected.
    pause(1200);
    auto* number = palette->findChild<QLineEdit*>(QStringLiteral("EdtNUM_EMPL_ERE"));
    if (!number || !number->isVisible())
        throw HostError(QStringLiteral("inspecteur de l'emplacement absent"), ExitFailed);
    // Typed one character at a time, as a user would: '4' has digit value 4 and gives Qt::Key_4,
    // the digit keys being consecutive in Qt. The same number is looked for in the answer at the
    // end.
    for (const QChar c : QStringLiteral("412"))
        key(number, Qt::Key_0 + c.digitValue(), QString(c));
    // Return makes the line edit report that editing is finished; characters alone only signal a
    // change of text.
    key(number, Qt::Key_Return, QStringLiteral("\r"));
    window.log(QStringLiteral("numéro saisi : ") + number->text());

    // A double click opens it for editing: its handles show.
    mouse(viewer, QEvent::MouseButtonPress, spot);
    mouse(viewer, QEvent::MouseButtonRelease, spot);
    mouse(viewer, QEvent::MouseButtonPress, spot);
    mouse(viewer, QEvent::MouseButtonRelease, spot);
    pause(300);
    const QString folder = QFileInfo(args[2]).absoluteFilePath();
    // Both pictures come before the hand-over, while the handles are still showing.
    window.panelArea()->grab().save(folder + QStringLiteral("/edition.png"), "PNG");
    out(folder + QStringLiteral("/edition.png"));
    palette->grab().save(folder + QStringLiteral("/palette.png"), "PNG");
    out(folder + QStringLiteral("/palette.png"));

    auto* create = palette->findChild<QAbstractButton*>(QStringLiteral("btnCreateKM"));
    // click() does nothing on a disabled button. In that case 7039 does not come and the command
    // fails at the end, and this entry in the log tells why.
    window.log(QStringLiteral("« %1 » %2").arg(create->text(), create->isEnabled() ? "actif" : "inactif"));
    create->click();
    pause(200);
    const QDir edition(QFileInfo(project).absoluteDir().filePath(QStringLiteral("Edition")));
    // Lists every file of the folder for the log, with no effect on the result.
    for (const QFileInfo& f : edition.entryInfoList(QDir::Files, QDir::Name))
        window.log(QStringLiteral("Edition/%1 : %2 octets").arg(f.fileName()).arg(f.size()));
    lib.function<BoolFn>("editingMode")(false);
    lib.function<VoidFn>("FreeMainControl")();
    // Two conditions: the host was told by 7039, and the text it then read holds the number typed
    // in the inspector.
    return told && handedOff.contains(QLatin1String("412")) ? ExitOk : ExitFailed;
}

// Makes the command known by being constructed at start-up. Its argument text has to stay in step
// with the usage message above.
const HostCommandRegistrar edit{
    {QStringLiteral("mapdeck-edition"), QStringLiteral("<projet.ttkgp> <connexion> <dossier>"),
     QStringLiteral("contrôle cartographique de mapdeck.so : mise à jour du plan, emplacement "
                    "dessiné depuis la palette et remis à l'hôte"),
     false, runMapdeckEdit}};

} // namespace
} // namespace host

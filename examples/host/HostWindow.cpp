/*
 * Builds the window in which a library's panel and the log of its messages sit one above the
 * other, and runs the gui subcommand on it. runGui loads the library, lets the driver registered
 * under its name fill the panel area, shows the window and enters the event loop. Messages that
 * reach the sink, from the library or from --send, go to answer, then to the log and standard
 * output.
 */
#include "HostWindow.h"

#include "HostCommands.h"

#include "Dialogs.h"

#include <QApplication>
#include <QHash>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QTimer>

namespace host {

namespace {
QHash<QString, PanelDriver>& drivers() {
    static QHash<QString, PanelDriver> d;
    return d;
}
QString hex(quint64 v) {
    return QStringLiteral("0x%1").arg(v, 0, 16);
}
} // namespace

void addPanelDriver(const QString& libraryName, PanelDriver driver) {
    drivers().insert(libraryName, std::move(driver));
}

// An unknown name gives an empty function, which runGui tests before calling.
PanelDriver findPanelDriver(const QString& libraryName) {
    return drivers().value(libraryName);
}

HostWindow::HostWindow(const QString& libraryName, QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(QStringLiteral("kalmora-host - %1").arg(libraryName));
    auto* split = new QSplitter(Qt::Vertical, this);
    m_area = new QWidget(split);
    m_area->setObjectName(QStringLiteral("panelArea"));
    m_area->setMinimumSize(640, 400);
    m_log = new QPlainTextEdit(split);
    m_log->setObjectName(QStringLiteral("messageLog"));
    m_log->setReadOnly(true);
    split->setStretchFactor(0, 4);
    split->setStretchFactor(1, 1);
    setCentralWidget(split);

    m_parent = winmsg::RegisterWindow(m_area);
    // Registered after m_log is made, because the sink writes to it. answer runs before the line
    // is written, so messages sent from within it are logged ahead of the one that caused them.
    m_sink = winmsg::RegisterSink([this](winmsg::UINT msg, winmsg::WPARAM w, winmsg::LPARAM l) {
        const winmsg::LRESULT r = answer ? answer(msg, w, l) : 0;
        log(QStringLiteral("message %1 (WM_USER + %2) wParam=%3 lParam=%4 -> %5")
                .arg(msg)
                .arg(qint64(msg) - qint64(winmsg::WM_USER))
                .arg(quint64(w))
                .arg(qint64(l))
                .arg(qint64(r)));
        return r;
    });
    log(QStringLiteral("fenêtre %1, récepteur %2").arg(hex(m_parent), hex(m_sink)));
}

HostWindow::~HostWindow() {
    // The sink's callback holds this, so it must not be reachable once the window is gone.
    winmsg::UnregisterWindow(m_sink);
}

void HostWindow::showEvent(QShowEvent* event) {
    // The drivers size the window for their library's panels before showing it: on a small or
    // scaled screen it is fitted then, the panels scrolled to rather than cut.
    if (!m_fitted) {
        // Once only: showing the window again keeps the size it has by then.
        m_fitted = true;
        dialogs::FitToScreen(this);
    }
    QMainWindow::showEvent(event);
}

QStringList HostWindow::geometryReport() {
    auto rect = [](const QRect& r) {
        return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    };
    QStringList lines{QStringLiteral("écran %1").arg(rect(screen()->availableGeometry())),
                      QStringLiteral("cadre %1").arg(rect(frameGeometry()))};
    // Each part's far corner, scrolled to as a user would, then where it shows on the screen.
    QApplication::processEvents(); // the layouts settled first: the scroll ranges follow them
    for (QWidget* part : std::initializer_list<QWidget*>{m_area, m_log}) {
        const QPoint corner(part->width() - 1, part->height() - 1);
        // Goes through all the ancestors, since scroll areas may be nested or absent.
        for (QWidget* p = part->parentWidget(); p; p = p->parentWidget())
            if (auto* scroll = qobject_cast<QScrollArea*>(p)) {
                const QPoint at = part->mapTo(scroll->widget(), corner);
                scroll->ensureVisible(at.x(), at.y(), 1, 1); // with no margin it stops a pixel short
            }
        QApplication::processEvents();
        // Clipped by each enclosing widget (the library's own controls over it do not count).
        QRect shown = QWidget::rect();
        // Starts with part itself and narrows to what each ancestor lets through, in window
        // coordinates. A part 1100 wide in a viewport 600 wide at x = 0, scrolled by 500, has its
        // corner at 1099 - 500 = 599, the last column left, so it is visible.
        for (QWidget* w = part; w != this; w = w->parentWidget())
            shown &= QRect(w->mapTo(this, QPoint(0, 0)), w->size());
        lines << QStringLiteral("%1 coin %2 %3")
                     .arg(part->objectName(),
                          rect(QRect(part->mapToGlobal(corner), QSize(1, 1))),
                          shown.contains(part->mapTo(this, corner)) ? QStringLiteral("visible")
                                                                    : QStringLiteral("caché"));
    }
    return lines;
}

void HostWindow::log(const QString& line) {
    m_log->appendPlainText(line);
    out(line);
}

// kalmora-host gui <library> [--send code,wParam,lParam]... [--quit-after ms] [--geometrie]
// --geometrie prints the screen's free area, the window's frame and where the far corners of
// the panel area and of the log show once scrolled to.
int runGui(const QStringList& args) {
    if (args.isEmpty())
        throw HostError(QStringLiteral("usage : kalmora-host gui <bibliothèque> [--send code,w,l] "
                                       "[--quit-after ms] [--geometrie]"),
                        ExitUsage);
    HostLibrary lib(args[0]);
    struct Message {
        winmsg::UINT msg;
        winmsg::WPARAM w;
        winmsg::LPARAM l;
    };
    QList<Message> toSend;
    int quitAfter = -1;
    bool geometry = false;
    for (int i = 1; i < args.size(); ++i) {
        const QString opt = args[i];
        if (opt == QLatin1String("--geometrie")) {
            geometry = true;
            continue;
        }
        // A missing value reads as an empty text, which no conversion accepts, and an unknown
        // option leaves ok false: both end in the error below.
        const QString value = args.value(++i);
        bool ok = false;
        if (opt == QLatin1String("--quit-after")) {
            quitAfter = value.toInt(&ok);
        } else if (opt == QLatin1String("--send")) {
            const QStringList p = value.split(QLatin1Char(','));
            // w and l may be left out and are then 0, so their flags start true: 1030 sends
            // 1030,0,0, while 1030,x or a fourth part is refused.
            bool a = false, b = true, c = true;
            Message m{p.value(0).toUInt(&a), 0, 0};
            if (p.size() > 1)
                m.w = p[1].toULongLong(&b);
            if (p.size() > 2)
                m.l = p[2].toLongLong(&c);
            ok = a && b && c && p.size() <= 3;
            toSend << m;
        }
        if (!ok)
            throw HostError(QStringLiteral("Option invalide : %1 %2").arg(opt, value), ExitUsage);
    }

    HostWindow window(args[0]);
    window.log(QStringLiteral("bibliothèque %1").arg(lib.path()));
    // Runs before show, so that the fitting in showEvent sees the size the driver chose. Without a
    // driver the area stays empty.
    if (PanelDriver driver = findPanelDriver(args[0]))
        driver(window, lib);
    window.show();
    if (geometry)
        QTimer::singleShot(0, &window, [&window] {
            for (const QString& line : window.geometryReport())
                out(line);
        });
    for (const Message& m : toSend) {
        const winmsg::HWND sink = window.sinkHandle();
        // Sent from the event loop rather than at once, so the window is up first. m and sink are
        // copied, as the loop's variables are gone by then.
        QTimer::singleShot(0, &window, [m, sink] { winmsg::SendMessage(sink, m.msg, m.w, m.l); });
    }
    // A negative value, like none, sets no time limit; 0 quits as soon as the loop runs.
    if (quitAfter >= 0)
        QTimer::singleShot(quitAfter, qApp, &QApplication::quit);
    return qApp->exec();
}

namespace {
const HostCommandRegistrar gui(HostCommand{
    QStringLiteral("gui"),
    QStringLiteral("<bibliothèque> [--send code,w,l]... [--quit-after ms] [--geometrie]"),
    QStringLiteral("fenêtre de l'hôte et journal des messages reçus"), true, runGui});
} // namespace

} // namespace host

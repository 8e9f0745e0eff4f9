#include "HostWindow.h"

#include "HostCommands.h"

#include "Dialogs.h"

#include <QApplication>
#include <QHash>
#include <QPlainTextEdit>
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
    winmsg::UnregisterWindow(m_sink);
}

void HostWindow::showEvent(QShowEvent* event) {
    // The drivers size the window for their library's panels before showing it: on a small or
    // scaled screen it is fitted then, the panels scrolled to rather than cut.
    if (!m_fitted) {
        m_fitted = true;
        dialogs::FitToScreen(this);
    }
    QMainWindow::showEvent(event);
}

void HostWindow::log(const QString& line) {
    m_log->appendPlainText(line);
    out(line);
}

// kalmora-host gui <library> [--send code,wParam,lParam]... [--quit-after ms]
int runGui(const QStringList& args) {
    if (args.isEmpty())
        throw HostError(QStringLiteral("usage : kalmora-host gui <bibliothèque> [--send code,w,l] "
                                       "[--quit-after ms]"),
                        ExitUsage);
    HostLibrary lib(args[0]);
    struct Message {
        winmsg::UINT msg;
        winmsg::WPARAM w;
        winmsg::LPARAM l;
    };
    QList<Message> toSend;
    int quitAfter = -1;
    for (int i = 1; i < args.size(); ++i) {
        const QString opt = args[i];
        const QString value = args.value(++i);
        bool ok = false;
        if (opt == QLatin1String("--quit-after")) {
            quitAfter = value.toInt(&ok);
        } else if (opt == QLatin1String("--send")) {
            const QStringList p = value.split(QLatin1Char(','));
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
    if (PanelDriver driver = findPanelDriver(args[0]))
        driver(window, lib);
    window.show();
    for (const Message& m : toSend) {
        const winmsg::HWND sink = window.sinkHandle();
        QTimer::singleShot(0, &window, [m, sink] { winmsg::SendMessage(sink, m.msg, m.w, m.l); });
    }
    if (quitAfter >= 0)
        QTimer::singleShot(quitAfter, qApp, &QApplication::quit);
    return qApp->exec();
}

namespace {
const HostCommandRegistrar gui(HostCommand{
    QStringLiteral("gui"), QStringLiteral("<bibliothèque> [--send code,w,l]... [--quit-after ms]"),
    QStringLiteral("fenêtre de l'hôte et journal des messages reçus"), true, runGui});
} // namespace

} // namespace host

// kalmora-host: loads the suite's libraries by file name and drives their exports.
#include "HostCommands.h"

#include <QApplication>

#include <algorithm>

using namespace host;

namespace {

void usage() {
    out(QStringLiteral("usage : kalmora-host <commande> [arguments]"));
    for (const HostCommand& c : commands())
        out(QStringLiteral("  %1 %2\n      %3").arg(c.name, c.usage, c.summary));
}

} // namespace

int main(int argc, char** argv) {
    const QString name = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const HostCommand* command = findCommand(name);
    // The command line needs no screen; only the window does.
    if ((!command || !command->needsWindow) && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kalmora-host"));
    if (!command) {
        usage();
        return name.isEmpty() || name == QLatin1String("help") || name == QLatin1String("--help")
                   ? ExitOk
                   : ExitUsage;
    }
    const QStringList args = QApplication::arguments().mid(2);
    try {
        return command->run(args);
    } catch (const HostError& e) {
        err(e.message());
        return e.exitCode();
    } catch (const std::exception& e) {
        err(QString::fromLocal8Bit(e.what()));
        return ExitFailed;
    }
}

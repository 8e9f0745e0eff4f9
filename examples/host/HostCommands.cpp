/*
 * Keeps the table of subcommands that registrars fill and main searches, and prints the program's
 * lines.
 */
#include "HostCommands.h"

#include <QMap>

#include <cstdio>

namespace host {

namespace {
// Built on first use, so registrars in other units can add to it whatever order their static
// objects are constructed in.
QMap<QString, HostCommand>& table() {
    static QMap<QString, HostCommand> t;
    return t;
}
} // namespace

void addCommand(const HostCommand& command) {
    table().insert(command.name, command);
}

const HostCommand* findCommand(const QString& name) {
    auto it = table().constFind(name);
    return it == table().constEnd() ? nullptr : &it.value();
}

QList<HostCommand> commands() {
    return table().values();
}

void out(const QString& line) {
    std::fputs((line + QLatin1Char('\n')).toUtf8().constData(), stdout);
    std::fflush(stdout);
}

void err(const QString& line) {
    std::fputs((line + QLatin1Char('\n')).toUtf8().constData(), stderr);
    std::fflush(stderr);
}

} // namespace host

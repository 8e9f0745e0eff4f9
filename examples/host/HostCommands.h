// Subcommands of kalmora-host. Each driver unit registers its own with a static
// HostCommandRegistrar, so that a new library adds one unit and nothing else.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>

namespace host {

enum ExitCode { ExitOk = 0, ExitUsage = 1, ExitMissing = 2, ExitFailed = 3 };

// A failure a driver reports; main prints the message and exits with the code.
class HostError : public std::runtime_error {
public:
    HostError(const QString& message, int exitCode)
        : std::runtime_error(message.toStdString()), m_message(message), m_code(exitCode) {}
    QString message() const { return m_message; }
    int exitCode() const { return m_code; }

private:
    QString m_message;
    int m_code;
};

struct HostCommand {
    QString name;
    QString usage;   // arguments after the name
    QString summary; // one line for the help
    bool needsWindow = false;
    std::function<int(const QStringList& args)> run;
};

void addCommand(const HostCommand& command);
const HostCommand* findCommand(const QString& name);
QList<HostCommand> commands(); // sorted by name

struct HostCommandRegistrar {
    explicit HostCommandRegistrar(const HostCommand& command) { addCommand(command); }
};

// Standard output and error, UTF-8, flushed at each line.
void out(const QString& line);
void err(const QString& line);

} // namespace host

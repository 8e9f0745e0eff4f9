#include "UProgramArgs.h"

#include "Dialogs.h"

#include <QApplication>
#include <QGuiApplication>

#include <cstdio>

namespace commun {

QStringList ProgramArguments(int argc, char** argv) {
    QStringList list;
    for (int i = 1; i < argc; ++i)
        list << QString::fromLocal8Bit(argv[i]);
    return list;
}

bool IsHelpOption(const QString& argument) {
    return argument == QLatin1String("--help") || argument == QLatin1String("-help") ||
           argument == QLatin1String("-h") || argument == QLatin1String("-?") ||
           argument == QLatin1String("/?");
}

bool AsksForHelp(const QStringList& arguments) {
    for (const QString& a : arguments)
        if (IsHelpOption(a))
            return true;
    return false;
}

QString UnknownOption(const QStringList& arguments, const QStringList& knownPrefixes) {
    for (const QString& a : arguments) {
        if (a.size() < 2 || a[0] != u'-')
            continue;
        bool known = false;
        for (const QString& p : knownPrefixes)
            known = known || a.startsWith(p, Qt::CaseInsensitive);
        if (!known)
            return a;
    }
    return {};
}

void PrintUsage(const QString& usage) {
    QByteArray bytes = usage.toUtf8();
    if (!bytes.endsWith('\n'))
        bytes += '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

void PrintError(const QString& text) {
    QByteArray bytes = text.toUtf8();
    if (!bytes.endsWith('\n'))
        bytes += '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

int CheckProgramArguments(const QStringList& arguments, const QString& usage,
                          const QStringList& knownPrefixes, bool refuseOptions) {
    if (AsksForHelp(arguments)) {
        PrintUsage(usage);
        return 0;
    }
    if (refuseOptions) {
        const QString unknown = UnknownOption(arguments, knownPrefixes);
        if (!unknown.isEmpty()) {
            PrintError(QStringLiteral("Option inconnue : ") + unknown + u'\n' + usage);
            return UsageExitCode;
        }
    }
    return -1;
}

bool NoOneAtScreen() {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return true;
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
}

namespace {

// Answers as no one at the screen would, and says what the box said.
class StderrEcho : public dialogs::Responder {
public:
    dialogs::Answer answer(const dialogs::Request& request, QWidget* parent) override {
        if (request.kind == dialogs::RequestKind::Message) {
            QString text = request.text.trimmed();
            text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
            PrintError(request.title.isEmpty() ? text
                                               : request.title + QStringLiteral(" : ") + text);
        }
        if (NoOneAtScreen())
            return dialogs::defaultAnswer(request);
        // The box as it would have been shown without this echo.
        dialogs::setResponder(nullptr);
        const dialogs::Answer a = dialogs::ask(request, parent);
        dialogs::setResponder(this);
        return a;
    }
};

} // namespace

void EchoBoxesOnStderr() {
    static StderrEcho echo;
    dialogs::setResponder(&echo);
}

} // namespace commun

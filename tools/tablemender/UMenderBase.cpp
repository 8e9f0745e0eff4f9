/*
 * Provides the messages, database opening and SQL quoting that the commands share. Errors and
 * silent failures both set one process-wide flag, which stays set until it is reset, so one
 * failure among several steps is still seen at the end.
 */
#include "UMenderBase.h"

#include "AdoConnectionSyntax.h"
#include "Dialogs.h"

#include <cstdio>

namespace tablemender {

namespace {
bool g_failed = false;
}

QString ProgramName() {
    return QStringLiteral("tablemender");
}

void ShowError(const QString& text) {
    g_failed = true;
    dialogs::MessageBox(nullptr, text, ProgramName(), dialogs::MB_OK | dialogs::MB_ICONERROR);
}

// Leaves the failure flag alone: a warned command can still succeed.
void ShowWarning(const QString& text) {
    dialogs::MessageBox(nullptr, text, ProgramName(), dialogs::MB_OK | dialogs::MB_ICONWARNING);
}

void ReportFailure(const QString& text) {
    g_failed = true;
    const QByteArray line = (ProgramName() + QStringLiteral(" : ") + text + u'\n').toUtf8();
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    std::fflush(stderr);
}

bool CommandFailed() {
    return g_failed;
}

void ResetCommandFailed() {
    g_failed = false;
}

std::unique_ptr<ado::Connection> OpenDatabase(const QString& file) {
    auto c = std::make_unique<ado::Connection>(QStringLiteral("Provider=SQLite;Data Source=") +
                                               ado::quoteValue(file));
    c->open();
    return c;
}

QString QuotedName(const QString& name) {
    QString n = name;
    // a"b becomes "a""b", so a quote in the name cannot end the identifier.
    n.replace(u'"', QLatin1String("\"\""));
    return u'"' + n + u'"';
}

QString QuotedText(const QString& text) {
    QString t = text;
    // l'an becomes 'l''an'.
    t.replace(u'\'', QLatin1String("''"));
    return u'\'' + t + u'\'';
}

} // namespace tablemender

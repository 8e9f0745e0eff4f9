#include "UMenderBase.h"

#include "AdoConnectionSyntax.h"
#include "Dialogs.h"

namespace tablemender {

QString ProgramName() {
    return QStringLiteral("tablemender");
}

void ShowError(const QString& text) {
    dialogs::MessageBox(nullptr, text, ProgramName(), dialogs::MB_OK | dialogs::MB_ICONERROR);
}

void ShowWarning(const QString& text) {
    dialogs::MessageBox(nullptr, text, ProgramName(), dialogs::MB_OK | dialogs::MB_ICONWARNING);
}

std::unique_ptr<ado::Connection> OpenDatabase(const QString& file) {
    auto c = std::make_unique<ado::Connection>(QStringLiteral("Provider=SQLite;Data Source=") +
                                               ado::quoteValue(file));
    c->open();
    return c;
}

QString QuotedName(const QString& name) {
    QString n = name;
    n.replace(u'"', QLatin1String("\"\""));
    return u'"' + n + u'"';
}

QString QuotedText(const QString& text) {
    QString t = text;
    t.replace(u'\'', QLatin1String("''"));
    return u'\'' + t + u'\'';
}

} // namespace tablemender

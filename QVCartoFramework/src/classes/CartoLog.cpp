#include "CartoLog_p.h"

#include "ULog.h"

#include <QDateTime>
#include <QRegularExpression>

namespace qvcarto {

namespace {
QString localName(const QString& fileName) {
    QString name = fileName;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return name;
}
} // namespace

QString cartoStampLine(const QString& text) {
    // One event, one line: line breaks inside the text (a server's message with its hint on a
    // second line, say) become one blank with the indentation around them.
    static const QRegularExpression lineBreaks(QStringLiteral("[ \\t]*[\\r\\n]+[ \\t]*"));
    QString line = text;
    if (line.contains(QLatin1Char('\n')) || line.contains(QLatin1Char('\r')))
        line.replace(lineBreaks, QStringLiteral(" "));
    return commun::LogTimeStamp(QDateTime::currentDateTime(), true) + QLatin1Char(' ') + line;
}

bool cartoAppendLog(const QString& fileName, const QString& text) {
    return commun::AppendLines(localName(fileName), {cartoStampLine(text)});
}

bool cartoAppendStampedLines(const QString& fileName, const QStringList& lines) {
    return commun::AppendLines(localName(fileName), lines);
}

} // namespace qvcarto

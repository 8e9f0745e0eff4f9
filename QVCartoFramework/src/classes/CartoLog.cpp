#include "CartoLog_p.h"

#include "ULog.h"

#include <QDateTime>

namespace qvcarto {

namespace {
QString localName(const QString& fileName) {
    QString name = fileName;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return name;
}
} // namespace

QString cartoStampLine(const QString& text) {
    return commun::LogTimeStamp(QDateTime::currentDateTime(), true) + QLatin1Char(' ') + text;
}

bool cartoAppendLog(const QString& fileName, const QString& text) {
    return commun::AppendLines(localName(fileName), {cartoStampLine(text)});
}

bool cartoAppendStampedLines(const QString& fileName, const QStringList& lines) {
    return commun::AppendLines(localName(fileName), lines);
}

} // namespace qvcarto

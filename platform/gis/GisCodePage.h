#pragma once
// Windows-1252 text, the code page of attribute tables and project files. Characters the code
// page cannot hold become "?".

#include <QByteArray>
#include <QString>

namespace gis {

QString GisFromCp1252(const QByteArray& bytes);
QByteArray GisToCp1252(const QString& text);

} // namespace gis

#pragma once
// Shared test helpers: a throw-away working folder (the logs go below the current folder).

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

namespace qvcarto::test {

// Makes a fresh temporary folder the current one for the life of the object.
class ScopedWorkDir {
public:
    ScopedWorkDir() : previous_(QDir::currentPath()) { QDir::setCurrent(dir_.path()); }
    ~ScopedWorkDir() { QDir::setCurrent(previous_); }
    QString path() const { return dir_.path(); }
    QString file(const QString& relative) const { return dir_.filePath(relative); }
    QString read(const QString& relative) const {
        QFile f(file(relative));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll());
    }

private:
    QTemporaryDir dir_;
    QString previous_;
};

} // namespace qvcarto::test

/*
 * Asks the dynamic linker which loaded file contains this very function and returns its absolute
 * path, empty on failure.
 */
#include "QVModule.h"

#include <QFile>
#include <QFileInfo>
#include <dlfcn.h>

namespace qvcarto {

QString getModuleFileName() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&getModuleFileName), &info) == 0 || !info.dli_fname)
        return {};
    return QFileInfo(QFile::decodeName(info.dli_fname)).absoluteFilePath();
}

} // namespace qvcarto

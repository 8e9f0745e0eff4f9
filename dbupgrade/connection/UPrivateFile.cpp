#include "UPrivateFile.h"

namespace dbupgrade {

bool OpenPrivateFile(QFile& file, QIODevice::OpenMode mode) {
    constexpr QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    // The permissions given to open() apply at creation, so no other user ever sees the file
    // readable; a file that already existed keeps its rights unless they are set again.
    if (!file.open(mode, ownerOnly))
        return false;
    if (!file.setPermissions(ownerOnly)) {
        file.close();
        return false;
    }
    return true;
}

bool CreatePrivateFile(const QString& path, QString* error) {
    QFile f(path);
    if (!OpenPrivateFile(f, QIODevice::WriteOnly | QIODevice::Truncate)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    f.close();
    return true;
}

} // namespace dbupgrade

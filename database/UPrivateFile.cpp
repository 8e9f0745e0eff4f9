#include "UPrivateFile.h"

#include <QFileInfo>
#include <sys/stat.h>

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

namespace {

struct HeldFile {
    QFile File;
    QString Path;
    dev_t Device = 0;
    ino_t Inode = 0;
};

HeldFile& held() {
    static HeldFile h;
    return h;
}

bool stillNamed(const HeldFile& h, const QString& path) {
    struct stat st {};
    return h.File.isOpen() && h.Path == path &&
           ::stat(QFile::encodeName(path).constData(), &st) == 0 && st.st_dev == h.Device &&
           st.st_ino == h.Inode;
}

} // namespace

QFile* AppendPrivateFile(const QString& path, bool* existed) {
    HeldFile& h = held();
    if (stillNamed(h, path)) {
        if (existed)
            *existed = true;
        return &h.File;
    }
    h.File.close();
    h.Path.clear();
    if (existed)
        *existed = QFileInfo::exists(path);
    h.File.setFileName(path);
    if (!OpenPrivateFile(h.File, QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return nullptr;
    struct stat st {};
    if (::fstat(h.File.handle(), &st) != 0) {
        h.File.close();
        return nullptr;
    }
    h.Path = path;
    h.Device = st.st_dev;
    h.Inode = st.st_ino;
    return &h.File;
}

} // namespace dbupgrade

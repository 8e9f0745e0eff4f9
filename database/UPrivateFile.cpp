#include "UPrivateFile.h"

#include "RtlOwnFile.h"

#include <QFileInfo>
#include <sys/stat.h>
#include <utility>

namespace database {

bool OpenPrivateFile(QFile& file, QIODevice::OpenMode mode, QString* error) {
    // These files sit in folders other users can write: a name they planted is never followed.
    return rtl::OpenOwnFile(file, mode, error);
}

bool CreatePrivateFile(const QString& path, QString* error) {
    QFile f(path);
    if (!OpenPrivateFile(f, QIODevice::WriteOnly | QIODevice::Truncate, error))
        return false;
    f.close();
    return true;
}

namespace {

struct HeldFile {
    QFile File;
    QString Path;
    dev_t Device = 0;
    ino_t Inode = 0;
    int Batches = 0;       // batches alive
    bool Buffered = false; // opened for a batch: its writes wait in memory
    qint64 OpenSize = 0;   // size and position when opened, for the size of a buffered file
    qint64 OpenPos = 0;
    QString Error; // a batch's write that failed when the file was let go
};

HeldFile& held() {
    static HeldFile h;
    return h;
}

bool stillNamed(const HeldFile& h, const QString& path, qint64* size) {
    struct stat st {};
    if (!(h.File.isOpen() && h.Path == path &&
          ::lstat(QFile::encodeName(path).constData(), &st) == 0 && st.st_dev == h.Device &&
          st.st_ino == h.Inode))
        return false;
    *size = qint64(st.st_size);
    return true;
}

// Writes what a batch kept and closes the file held.
void letGo(HeldFile& h) {
    if (h.Buffered && h.File.isOpen() && !h.File.flush() && h.Error.isEmpty())
        h.Error = h.File.errorString();
    h.File.close();
    h.Path.clear();
    h.Buffered = false;
}

} // namespace

QFile* AppendPrivateFile(const QString& path, bool* existed, qint64* size) {
    HeldFile& h = held();
    const bool batch = h.Batches > 0;
    qint64 known = 0;
    // Within a batch the file opened for it is not checked again: only the batch writes to it.
    const bool kept =
        batch ? h.Buffered && h.File.isOpen() && h.Path == path : stillNamed(h, path, &known);
    if (kept) {
        if (batch)
            known = h.OpenSize + h.File.pos() - h.OpenPos;
        if (existed)
            *existed = true;
        if (size)
            *size = known;
        return &h.File;
    }
    letGo(h);
    if (existed)
        *existed = QFileInfo::exists(path);
    h.File.setFileName(path);
    QIODevice::OpenMode mode = QIODevice::WriteOnly | QIODevice::Append;
    if (!batch)
        mode |= QIODevice::Unbuffered;
    if (!OpenPrivateFile(h.File, mode))
        return nullptr;
    struct stat st {};
    if (::fstat(h.File.handle(), &st) != 0) {
        h.File.close();
        return nullptr;
    }
    h.Path = path;
    h.Device = st.st_dev;
    h.Inode = st.st_ino;
    h.Buffered = batch;
    h.OpenSize = qint64(st.st_size);
    h.OpenPos = h.File.pos();
    if (size)
        *size = h.OpenSize;
    return &h.File;
}

TPrivateAppendBatch::TPrivateAppendBatch() {
    ++held().Batches;
}

TPrivateAppendBatch::~TPrivateAppendBatch() {
    Finish();
}

bool TPrivateAppendBatch::Finish(QString* error) {
    if (finished_)
        return true;
    finished_ = true;
    HeldFile& h = held();
    if (--h.Batches > 0)
        return true;
    letGo(h);
    const QString failed = std::exchange(h.Error, QString());
    if (error)
        *error = failed;
    return failed.isEmpty();
}

} // namespace database

#pragma once
// The one way the program opens a file it writes that may carry site data (scripts and their
// DDL/DML parts, logs, traces, error file, database copies): readable and writable by its owner
// only, whether the file is new or was left by an earlier run with wider rights. They stand in
// folders other users can write: a link, a device or another user's file under the name is
// refused, never written through.

#include <QFile>

namespace database {

// Opens `file` with `mode` (a writing mode); a new file is created 0600 from the start, an
// existing one of the user is brought to 0600. False, with the file closed and `error` saying
// why, when either fails or the name is not a plain file of the user.
bool OpenPrivateFile(QFile& file, QIODevice::OpenMode mode, QString* error = nullptr);

// Creates (or empties) `path` as an owner-only file and closes it.
bool CreatePrivateFile(const QString& path, QString* error = nullptr);

// The owner-only file `path` open for appending, unbuffered. The last file asked for stays open
// between calls, as a step's script gets one line a statement; it is opened again when the
// path no longer names the file held (removed or replaced meanwhile). `existed` tells whether
// the file was there before the call, `size` how many bytes it holds (those a batch keeps
// included). Null when it cannot be opened.
QFile* AppendPrivateFile(const QString& path, bool* existed = nullptr, qint64* size = nullptr);

// While one lives, the file held for appending keeps what it is given in memory and writes it
// in large blocks: the script lines of many statements run together go in a few writes, with
// the file checked at the first line only. Nothing but the batch's own lines may read or change
// the file meanwhile. The last one to finish writes what is left.
class TPrivateAppendBatch {
public:
    TPrivateAppendBatch();
    ~TPrivateAppendBatch(); // finishes, a failure unreported
    TPrivateAppendBatch(const TPrivateAppendBatch&) = delete;
    TPrivateAppendBatch& operator=(const TPrivateAppendBatch&) = delete;
    // False, with the system's text, when what was kept could not be written.
    bool Finish(QString* error = nullptr);

private:
    bool finished_ = false;
};

} // namespace database

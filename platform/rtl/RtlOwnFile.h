// Files the suite writes into folders other users can write (the program's or the site's
// folder, a shared temporary folder): logs, traces, scripts, copies. Such a name may have been
// planted by another user as a link to one of ours, a device, or a file of their own that
// reads what we write. Only a regular file of the running user, with no other name, is ever
// written; nothing else is followed, emptied or given other rights.
#pragma once

#include <QFile>
#include <QString>

namespace rtl {

// Opens the file named by `file` with `mode` (a writing mode: WriteOnly or ReadWrite, with
// Append or Truncate). A new file is created 0600 from the start; one of the user that was left
// with wider rights by an earlier run is brought to 0600. A link, a device, a pipe, a folder, a
// file of another user or one with several names is refused: false, the file closed and
// `error` (when given) saying why in French. Truncate empties the file only once it is known
// to be the user's. The file is opened on a handle: once closed it has no name any more.
bool OpenOwnFile(QFile& file, QIODevice::OpenMode mode, QString* error = nullptr);

// Creates a folder of the user, 0700 from the start, or accepts one that already is the user's
// real folder (not a link), taking away any rights others had on it. False otherwise.
bool MakeOwnFolder(const QString& path, QString* error = nullptr);

// A value taken from the data, written inside a log line: CR and LF become the visible "\r"
// and "\n", the other breaks some readers honour (VT, FF, NEL, U+2028, U+2029) "\xNN", so
// that one entry stays one line whatever the value holds.
QString EscapeLineBreaks(const QString& text);

} // namespace rtl

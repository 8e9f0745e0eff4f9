/*
 * Opens files and makes folders that belong to the current user alone, and flattens line breaks in
 * text. Both file system functions work in the same order: create or open by name without
 * following a link, check owner and type on the resulting descriptor, then narrow the rights. They
 * report failure by returning false, with a message through the optional error pointer.
 */
#include "RtlOwnFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rtl {

namespace {

QString systemText(int code) {
    return QString::fromLocal8Bit(::strerror(code));
}

void say(QString* error, const QString& text) {
    if (error)
        *error = text;
}

// A name is ours to write when it is a plain file of this user, reachable by this name only.
bool isOwnFile(const struct stat& st) {
    return S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && st.st_nlink == 1;
}

} // namespace

bool OpenOwnFile(QFile& file, QIODevice::OpenMode mode, QString* error) {
    if (file.isOpen())
        file.close();
    const QString path = file.fileName();
    const QByteArray name = QFile::encodeName(path);
    int flags = O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY;
    // A pipe planted under the name would block the open until someone reads it.
    flags |= O_NONBLOCK;
    flags |= (mode & QIODevice::ReadOnly) ? O_RDWR : O_WRONLY;
    if (mode & QIODevice::Append)
        flags |= O_APPEND;
    // O_EXCL makes the first open succeed only for a new file, so created tells whether the rights
    // can still be those of an earlier file. An existing name is opened again without it.
    bool created = true;
    int fd = ::open(name.constData(), flags | O_EXCL, 0600);
    if (fd < 0 && errno == EEXIST) {
        created = false;
        fd = ::open(name.constData(), flags, 0600);
    }
    if (fd < 0) {
        // errno is copied first, because building the message may change it.
        const int code = errno;
        say(error, code == ELOOP || code == EMLINK
                       ? QStringLiteral("%1 est un lien : il n'est pas suivi").arg(path)
                       : systemText(code));
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !isOwnFile(st)) {
        ::close(fd);
        say(error, QStringLiteral("%1 n'est pas un fichier ordinaire de l'utilisateur").arg(path));
        return false;
    }
    const int status = ::fcntl(fd, F_GETFL);
    // A file with mode 0644 gives 044 under the mask 077 and is set to 0600; a new one already
    // started with 0600 at most.
    const bool narrowed = created || (st.st_mode & 077) == 0 || ::fchmod(fd, 0600) == 0;
    // Emptying waits until the ownership check has passed, so a refused file keeps its content.
    const bool emptied = !(mode & QIODevice::Truncate) || ::ftruncate(fd, 0) == 0;
    if (status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0 || !narrowed || !emptied) {
        const int code = errno;
        ::close(fd);
        say(error, systemText(code));
        return false;
    }
    // Truncate is dropped as already done. On success the QFile owns the descriptor and closes it;
    // on failure it is closed here.
    if (!file.open(fd, mode & ~QIODevice::Truncate, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        say(error, file.errorString());
        return false;
    }
    return true;
}

bool MakeOwnFolder(const QString& path, QString* error) {
    const QByteArray name = QFile::encodeName(path);
    // An existing name is accepted here and judged by the checks below.
    if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST) {
        say(error, systemText(errno));
        return false;
    }
    // Checked and narrowed through a handle: the name may be swapped for a link meanwhile.
    const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat st {};
    // Only the owner's bits are kept: 0755 becomes 0700.
    const bool own = fd >= 0 && ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) &&
                     st.st_uid == ::geteuid() &&
                     ((st.st_mode & 077) == 0 || ::fchmod(fd, st.st_mode & 0700) == 0);
    if (fd >= 0)
        ::close(fd);
    if (!own)
        say(error, QStringLiteral("%1 n'est pas un dossier de l'utilisateur").arg(path));
    return own;
}

QString EscapeLineBreaks(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'\r':
            out += QLatin1String("\\r");
            break;
        case u'\n':
            out += QLatin1String("\\n");
            break;
        case 0x0b:
        case 0x0c:
        case 0x85:
        case 0x2028:
        case 0x2029:
            // Two is a minimum width: 0x0b gives \x0b, 0x2028 gives \x2028.
            out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
            break;
        default:
            out += c;
        }
    }
    return out;
}

} // namespace rtl

/*
 * Extracts a version string from an ELF file's bytes and judges the report library by it. Data
 * runs from a lookup in the section table, through the text after a fixed key, to a numeric
 * comparison with the minimum. An unreadable file and one without a version both come out of the
 * reader as an empty text. Nothing is kept between calls.
 */
#include "UVersionText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStringList>
#include <QtEndian>

namespace querydesk {

namespace {

template <typename T>
bool readAt(const QByteArray& bytes, qint64 offset, T& out) {
    // On a read past the end, out keeps the caller's value and false comes back.
    if (offset < 0 || offset + qint64(sizeof(T)) > bytes.size())
        return false;
    out = qFromLittleEndian<T>(bytes.constData() + offset);
    return true;
}

// The content of the named section of a little-endian ELF64 file.
QByteArray elfSection(const QString& path, const QByteArray& wanted) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray head = file.read(64);
    if (head.size() < 64 || !head.startsWith("\x7f" "ELF") || head[4] != 2 || head[5] != 1)
        return {};
    quint64 shoff = 0;
    quint16 shentsize = 0, shnum = 0, shstrndx = 0;
    // These four results need no check: head has 64 bytes, and the furthest read (0x3E plus 2)
    // ends exactly there.
    readAt(head, 0x28, shoff);
    readAt(head, 0x3A, shentsize);
    readAt(head, 0x3C, shnum);
    readAt(head, 0x3E, shstrndx);
    // Entries may be larger than 64 bytes, since the table is walked by shentsize; smaller ones
    // could not hold the fields read below.
    if (shentsize < 64 || shnum == 0 || shstrndx >= shnum || shnum > 4096)
        return {};
    if (!file.seek(qint64(shoff)))
        return {};
    const QByteArray table = file.read(qint64(shentsize) * shnum);
    if (table.size() != qint64(shentsize) * shnum)
        return {};
    auto section = [&](int index, quint32& name, quint64& offset, quint64& size) {
        const qint64 at = qint64(index) * shentsize;
        return readAt(table, at, name) && readAt(table, at + 0x18, offset) &&
               readAt(table, at + 0x20, size);
    };
    quint32 name = 0;
    quint64 offset = 0, size = 0;
    if (!section(shstrndx, name, offset, size) || size > (1u << 24) || !file.seek(qint64(offset)))
        return {};
    const QByteArray names = file.read(qint64(size));
    for (int i = 0; i < shnum; ++i) {
        // An empty names table skips all sections here. The array ends in a zero byte, so a name
        // starting inside it also ends inside it.
        if (!section(i, name, offset, size) || name >= quint32(names.size()))
            continue;
        // A section of the right name but over 4096 bytes is passed over, and the search goes on.
        if (QByteArray(names.constData() + name) != wanted || size > 4096)
            continue;
        if (!file.seek(qint64(offset)))
            return {};
        return file.read(qint64(size));
    }
    return {};
}

} // namespace

QString ReadEmbeddedVersion(const QString& path) {
    const QByteArray content = elfSection(path, ".kalmora_version");
    const QByteArray key = "FileVersion=";
    const int at = content.indexOf(key);
    if (at < 0)
        return {};
    QByteArray value = content.mid(at + key.size());
    // The value ends at the first zero byte, or at the section's end: "FileVersion=2.10.0\0..."
    // gives "2.10.0".
    value.truncate(value.indexOf('\0') < 0 ? value.size() : value.indexOf('\0'));
    return QString::fromLatin1(value).trimmed();
}

QString GetFileVersionText(const QString& path, bool versionOnly) {
    const QFileInfo info(path);
    if (!info.exists())
        return {};
    const QString version = ReadEmbeddedVersion(path);
    if (versionOnly)
        return version;
    QString text;
    if (!version.isEmpty())
        text = "v. " + version + ' ';
    return text + " du " +
           QLocale(QLocale::French, QLocale::France)
               .toString(info.lastModified(), QStringLiteral("d MMMM yyyy - hh:mm"));
}

int CompareVersions(const QString& a, const QString& b) {
    const QStringList pa = a.trimmed().split('.'), pb = b.trimmed().split('.');
    // The longer list sets the count, so "2.2" equals "2.2.0". A part that is not a number also
    // counts 0.
    for (qsizetype i = 0; i < std::max(pa.size(), pb.size()); ++i) {
        const qlonglong x = i < pa.size() ? pa[i].toLongLong() : 0;
        const qlonglong y = i < pb.size() ? pb[i].toLongLong() : 0;
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

bool CheckReportLibrary(const QString& programFolder, QString& caption, QString& message) {
    const QString path = QDir(programFolder).filePath(kReportLibraryName);
    // A folder of that name is refused as well. The caption and message are written only on
    // refusal.
    if (!QFileInfo(path).isFile()) {
        caption = "Erreur";
        message = QString::fromUtf8("Le module REPORTGEN n'a pas été trouvé");
        return false;
    }
    const QString version = GetFileVersionText(path, true);
    if (version.isEmpty() || CompareVersions(version, kReportLibraryMinimum) < 0) {
        caption = "Attention";
        message = "Vous utilisez une version de REPORTGEN (" + version +
                  ") non compatible avec ce logiciel";
        return false;
    }
    return true;
}

} // namespace querydesk

/*
 * Reads and writes the part of an image object that follows its record. An embedded picture is a
 * 4-byte unpacked size and a zlib stream; reading keeps both the unpacked bytes and the stream in
 * the object, and can extract the bytes to a file named after the identifier. Writing prefers that
 * file, so a picture replaced on disk enters the report, and falls back on the bytes kept in
 * memory.
 */
#include "UObjetImageFields.h"

#include "UDocument.h"
#include "UEtaFile.h"
#include "UEtaText_p.h"
#include "UObjetFields.h"
#include "UReportError.h"
#include "UReportServices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <zlib.h>

namespace reportgen {

namespace {

// File name of an extracted embedded picture: the identifier with nothing but letters, digits,
// "_" and "-", so that a name read from a file cannot leave the temporary folder.
QString PictureFileName(const QString& identifier) {
    QString name;
    for (QChar c : identifier) {
        const bool plain = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                           (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                           (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                           c == QLatin1Char('_') || c == QLatin1Char('-');
        name += plain ? c : QLatin1Char('_');
    }
    // Replacing characters can make two identifiers equal, so an altered name also gets the CRC of
    // the original: "a/b" becomes "a_b_" plus eight hex digits and does not collide with "a_b". An
    // empty identifier gets one too, so the name is never just the extension.
    if (name != identifier || name.isEmpty()) {
        const QByteArray bytes = identifier.toUtf8();
        const uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(bytes.constData()),
                                static_cast<uInt>(bytes.size()));
        name += QStringLiteral("_%1").arg(static_cast<quint32>(crc), 8, 16, QLatin1Char('0'));
    }
    return name + QStringLiteral(".tml");
}

// Claims objects by the image flag alone, while TContentFields refuses flagged ones, so the two
// cannot both hold an object.
class TImageFields : public TObjetFields {
public:
    bool Holds(const TObjet& objet) const override { return objet.Image; }
    void Read(TObjet& objet, TEtaStream& stream, quint32 length,
              const TEtaReadOptions& options) const override {
        if (objet.ImageSource == isEmbedded)
            ReadEmbedded(objet, stream, length, options);
        // Comes after ReadEmbedded, which sets the ImageFile and the bytes of an embedded picture.
        if (options.LoadPictures)
            ReportServices().LoadObjetPicture(objet);
    }
    quint32 Write(const TObjet& objet, QByteArray& out) const override {
        if (objet.ImageSource != isEmbedded)
            return 0;
        return WriteEmbedded(objet, out);
    }
    bool ShowsPicture() const override { return true; }

private:
    static void ReadEmbedded(TObjet& objet, TEtaStream& stream, quint32 length,
                             const TEtaReadOptions& options) {
        // This size field is not counted in length, which covers the zlib stream alone.
        const quint32 size = stream.ReadUInt32("image intégrée");
        // Tested before inflating, so a damaged size cannot ask for a huge buffer.
        if (size > kMaxPictureSize)
            eta::Damaged("image intégrée");
        if (length > stream.Remaining())
            eta::Truncated("image intégrée");
        // Copied before InflateBlock runs, while Position still marks the start of the compressed
        // bytes.
        objet.EmbeddedStream = stream.Data().mid(stream.Position(), length);
        objet.EmbeddedBytes =
            length > 0 ? stream.InflateBlock(length, size, "image intégrée") : QByteArray();
        if (length == 0)
            objet.EmbeddedStream.clear();
        const QString folder = ReportServices().TempBaseFolder();
        const QString path = folder + PictureFileName(objet.Identifier);
        // Set even when nothing is extracted; WriteEmbedded then finds no file there and uses
        // EmbeddedBytes.
        objet.ImageFile = path;
        if (!options.ExtractPictures || length == 0)
            return;
        QDir().mkpath(folder);
        // The permissions given to open apply only to a file it creates, so an older one must go
        // first; a link under this name is replaced, not written through.
        QFile::remove(path);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
            file.write(objet.EmbeddedBytes) != objet.EmbeddedBytes.size())
            throw EEtaFormatError(
                QStringLiteral("Impossible d'extraire l'image de l'objet \"%1\" : %2")
                    .arg(objet.Name, file.errorString()));
    }

    // The picture file's bytes while it is there, else those read from the report; the stream
    // read is written again unchanged while the bytes are the same.
    static quint32 WriteEmbedded(const TObjet& objet, QByteArray& out) {
        QByteArray bytes;
        bool found = false;
        if (QFileInfo(objet.ImageFile).isFile()) {
            // Asking for one byte more than the limit reveals an oversized file without reading
            // all of it.
            bytes = eta::ReadFilePrefix(objet.ImageFile, kMaxPictureSize + 1, &found);
            if (bytes.size() > kMaxPictureSize)
                throw EEtaWriteError(QStringLiteral("L'image de l'objet \"%1\" est trop "
                                                    "volumineuse.")
                                         .arg(objet.Name));
        }
        if (!found && !objet.EmbeddedBytes.isEmpty()) {
            // The extracted file vanished: the picture read from the report is kept.
            bytes = objet.EmbeddedBytes;
            found = true;
        }
        QByteArray stream;
        if (found) {
            // Compressing again could give other bytes for the same picture, so the kept stream is
            // preferred; without one, even equal bytes are compressed.
            stream = (bytes == objet.EmbeddedBytes && !objet.EmbeddedStream.isEmpty())
                         ? objet.EmbeddedStream
                         : ZlibCompress(bytes);
        }
        QByteArray size(4, '\0');
        // With neither file nor kept bytes, the size is 0 and no stream follows, which
        // ReadEmbedded takes as an empty picture.
        eta::PutU32(size, 0, found ? static_cast<quint32>(bytes.size()) : 0);
        out += size;
        out += stream;
        // Leaves out the 4 size bytes: a 1000-byte stream adds 1004 bytes to out and returns 1000.
        return static_cast<quint32>(stream.size());
    }
};

} // namespace

const TObjetFields& ObjetImageFields() {
    static const TImageFields fields;
    return fields;
}

} // namespace reportgen

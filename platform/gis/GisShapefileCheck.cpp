/*
 * Walks a shapefile's bytes without decoding any geometry and reports the first inconsistency as a
 * French sentence. The .shp header is tested first, then the .shx header, then each index entry
 * together with the record it points to, and last the .dbf. The order matters: the byte accessors
 * do not test bounds, so each step proves the range that the next one reads. Helpers return an
 * empty string when they find nothing, and the check stops at the first text that is not empty. A
 * missing .shx counts as damage, a missing .dbf does not.
 */
#include "GisShapefileCheck_p.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace gis::detail {

namespace {

constexpr int64_t kHeaderSize = 100;
constexpr int32_t kFileCode = 9994;

// A file mapped read-only; an empty view when it cannot be read.
class MappedFile {
public:
    // The data pointer refers either to the mapping, which lasts as long as the file object, or to
    // the bytes held beside it. An empty file is not mapped, yet it counts as opened with size 0,
    // so callers must test the size before reading.
    explicit MappedFile(const QString& path) : file_(path) {
        if (!file_.open(QIODevice::ReadOnly))
            return;
        size_ = file_.size();
        if (size_ > 0)
            data_ = file_.map(0, size_);
        if (!data_) {
            // a file that cannot be mapped is read whole
            bytes_ = file_.readAll();
            data_ = reinterpret_cast<const uchar*>(bytes_.constData());
            size_ = bytes_.size();
        }
        opened_ = true;
    }
    bool opened() const { return opened_; }
    int64_t size() const { return size_; }
    QString name() const { return QFileInfo(file_.fileName()).fileName(); }
    // The caller must make sure that at + 4 does not exceed size(). Bytes are combined by shifts,
    // so the result does not depend on the host's byte order or on alignment.
    uint32_t big32(int64_t at) const {
        const uchar* p = data_ + at;
        return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
    }
    uint32_t little32(int64_t at) const {
        const uchar* p = data_ + at;
        return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    }
    // The format's integers are signed: a damaged file is told with the values it holds.
    int64_t signedBig32(int64_t at) const { return int32_t(big32(at)); }
    int64_t signedLittle32(int64_t at) const { return int32_t(little32(at)); }
    uint16_t little16(int64_t at) const {
        const uchar* p = data_ + at;
        return uint16_t(p[1] << 8 | p[0]);
    }

private:
    QFile file_;
    QByteArray bytes_;
    const uchar* data_ = nullptr;
    int64_t size_ = 0;
    bool opened_ = false;
};

// French uses the singular for 0 and 1 and, here, for -1: "0 octet", "2 octets".
QString counted(int64_t n, const char* singular, const char* plural) {
    return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n > -2 && n < 2 ? singular : plural));
}
QString bytes(int64_t n) {
    return counted(n, "octet", "octets");
}

// The file beside the .shp with that extension, in small or capital letters.
QString sibling(const QString& shpPath, const char* extension) {
    // completeBaseName drops just the last extension, so "a.b.shp" leads to "a.b.shx". The
    // small-letter name wins when both exist, and an empty result means that neither does.
    const QFileInfo info(shpPath);
    const QDir dir = info.dir();
    for (const QString& ext :
         {QString::fromLatin1(extension), QString::fromLatin1(extension).toUpper()}) {
        const QString candidate = dir.filePath(info.completeBaseName() + ext);
        if (QFileInfo::exists(candidate))
            return candidate;
    }
    return {};
}

// The header shared by the .shp and the .shx: its code and announced length against the size.
QString headerDamage(const MappedFile& f) {
    if (f.size() < kHeaderSize)
        return QStringLiteral("le fichier %1 est trop court pour un en-tête de fichier de formes "
                              "(%2)")
            .arg(f.name(), bytes(f.size()));
    if (int32_t(f.big32(0)) != kFileCode)
        return QStringLiteral("le fichier %1 n'est pas un fichier de formes").arg(f.name());
    // Lengths in shapefile headers count 16-bit words, so an announced 50 means 100 bytes. A file
    // longer than announced is accepted.
    const int64_t announced = f.signedBig32(24) * 2;
    if (announced < 0)
        return QStringLiteral("le fichier %1 annonce une longueur négative (%2)")
            .arg(f.name(), bytes(announced));
    if (announced > f.size())
        return QStringLiteral("le fichier %1 est tronqué : %2 sur les %3 annoncés")
            .arg(f.name(), bytes(f.size()))
            .arg(announced);
    return {};
}

enum class Layout { Null, Point, Multipoint, Parts, Unknown };

struct TypeInfo {
    Layout layout;
    bool z;          // a Z range and a Z per point follow the points
    bool partTypes;  // one part type per part follows the part starts
    int64_t minimum; // bytes of a record without parts or points (points: the whole record)
};

// The minimum adds up the fixed fields: 20 is the type and two doubles; 40 is the type, the
// four-double box and the point count; 44 adds the part count. M values are optional in the
// format, so they are not demanded: type 11 needs X, Y and Z, hence 28.
TypeInfo typeInfo(int64_t type) {
    switch (type) {
    case 0:
        return {Layout::Null, false, false, 4};
    case 1:
        return {Layout::Point, false, false, 20};
    case 11:
    case 21:
        return {Layout::Point, false, false, 28};
    case 8:
    case 28:
        return {Layout::Multipoint, false, false, 40};
    case 18:
        return {Layout::Multipoint, true, false, 40};
    case 3:
    case 5:
    case 23:
    case 25:
        return {Layout::Parts, false, false, 44};
    case 13:
    case 15:
        return {Layout::Parts, true, false, 44};
    case 31:
        return {Layout::Parts, true, true, 44};
    default:
        return {Layout::Unknown, false, false, 4};
    }
}

// One record's content (after its 8-byte header): announced counts against its length, part
// starts against its points.
QString recordDamage(const MappedFile& shp, int64_t record, int64_t at, int64_t length) {
    const QString where =
        QStringLiteral("l'enregistrement %1 du fichier %2").arg(record).arg(shp.name());
    // The caller has already shown that the content lies inside the file; this makes the type
    // itself readable.
    if (length < 4)
        return QStringLiteral("%1 est vide (%2)").arg(where, bytes(length));
    const int64_t type = shp.signedLittle32(at);
    const TypeInfo t = typeInfo(type);
    if (t.layout == Layout::Unknown)
        return QStringLiteral("%1 est d'un type de forme inconnu (%2)").arg(where).arg(type);
    if (length < t.minimum)
        return QStringLiteral("%1 est trop court pour sa forme (%2)").arg(where, bytes(length));
    if (t.layout == Layout::Null || t.layout == Layout::Point)
        return {};

    const int64_t parts = t.layout == Layout::Parts ? shp.signedLittle32(at + 36) : 0;
    // Both counts lie within the minimum length tested above: the last one ends at byte 44 with
    // parts and at byte 40 without.
    const int64_t points = shp.signedLittle32(at + (t.layout == Layout::Parts ? 40 : 36));
    // Each within 2^31 either way: the sum cannot overflow.
    const int64_t needed =
        t.minimum + parts * (t.partTypes ? 8 : 4) + points * 16 + (t.z ? 16 + points * 8 : 0);
    // The signs are tested as well because a negative count can hide a large one: 1000 parts and
    // -250 points would need 44 + 4000 - 4000 = 44 bytes.
    if (parts < 0 || points < 0 || needed > length) {
        const QString announced = t.layout == Layout::Parts ? counted(parts, "partie", "parties") +
                                                                  QStringLiteral(" et ") +
                                                                  counted(points, "point", "points")
                                                            : counted(points, "point", "points");
        return QStringLiteral("%1 annonce %2, que ses %3 ne peuvent contenir")
            .arg(where, announced, bytes(length));
    }
    // Starts must begin at 0 and may not decrease, so 0, 5, 3 is refused at the third part while
    // equal starts pass. A negative start fails one of these two tests. The reads stay inside the
    // record because the part table was counted in the needed length.
    int64_t previous = 0;
    for (int64_t k = 0; k < parts; ++k) {
        const int64_t first = shp.signedLittle32(at + 44 + k * 4);
        if (first >= points)
            return QStringLiteral("%1 : la partie %2 commence au point %3, au-delà de ses %4")
                .arg(where)
                .arg(k + 1)
                .arg(first)
                .arg(counted(points, "point", "points"));
        if (k == 0 && first != 0)
            return QStringLiteral("%1 : sa première partie commence au point %2 au lieu de 0")
                .arg(where)
                .arg(first);
        if (first < previous)
            return QStringLiteral("%1 : la partie %2 commence au point %3, avant la partie qui la "
                                  "précède (point %4)")
                .arg(where)
                .arg(k + 1)
                .arg(first)
                .arg(previous);
        previous = first;
    }
    return {};
}

} // namespace

// The record count is filled in as soon as the index length is accepted, so it may be set even
// when damage is reported later.
ShapefileCheck checkShapefile(const QString& shpPath) {
    ShapefileCheck result;
    const MappedFile shp(shpPath);
    if (!shp.opened()) {
        result.damage =
            QStringLiteral("le fichier %1 ne peut être lu").arg(QFileInfo(shpPath).fileName());
        return result;
    }
    // A null QString and an empty one compare equal, so this branch is taken just when there is a
    // message.
    if ((result.damage = headerDamage(shp)) != QString())
        return result;

    const QString shxPath = sibling(shpPath, ".shx");
    if (shxPath.isEmpty()) {
        result.damage = QStringLiteral("le fichier d'index %1.shx est introuvable")
                            .arg(QFileInfo(shpPath).completeBaseName());
        return result;
    }
    const MappedFile shx(shxPath);
    if (!shx.opened()) {
        result.damage =
            QStringLiteral("le fichier %1 ne peut être lu").arg(QFileInfo(shxPath).fileName());
        return result;
    }
    if ((result.damage = headerDamage(shx)) != QString())
        return result;
    // The index holds 8 bytes per record after its header: 82 announced words are 164 bytes, which
    // leaves 64, or 8 records. The sign bit was ruled out by the header test.
    const int64_t indexBytes = int64_t(shx.big32(24)) * 2 - kHeaderSize;
    if (indexBytes < 0 || indexBytes % 8 != 0) {
        result.damage = QStringLiteral("le fichier %1 annonce une longueur qui ne fait pas un "
                                       "nombre entier d'entrées")
                            .arg(shx.name());
        return result;
    }
    result.records = indexBytes / 8;

    for (int64_t i = 0; i < result.records; ++i) {
        const int64_t entry = kHeaderSize + i * 8;
        const int64_t offset = shx.signedBig32(entry) * 2;
        const int64_t length = shx.signedBig32(entry + 4) * 2;
        // The offset points to the record's 8-byte header, and the length covers just the content
        // after it. Once this passes, that header and the whole content can be read.
        if (offset < kHeaderSize || length < 0 || offset + 8 + length > shp.size()) {
            result.damage = QStringLiteral("l'entrée %1 du fichier %2 désigne les octets %3 à %4, "
                                           "au-delà de la fin du fichier %5 (%6)")
                                .arg(i + 1)
                                .arg(shx.name())
                                .arg(offset)
                                .arg(offset + 8 + length)
                                .arg(shp.name(), bytes(shp.size()));
            return result;
        }
        // The length is stored both in the index and in the record header; a difference means that
        // the entry does not point to the start of its record, or that one of the two is damaged.
        const int64_t own = shp.signedBig32(offset + 4) * 2;
        if (own != length) {
            result.damage =
                QStringLiteral("l'enregistrement %1 du fichier %2 compte %3, son entrée "
                               "du fichier %4 en annonce %5")
                    .arg(i + 1)
                    .arg(shp.name(), bytes(own), shx.name())
                    .arg(length);
            return result;
        }
        if ((result.damage = recordDamage(shp, i + 1, offset + 8, length)) != QString())
            return result;
    }

    const QString dbfPath = sibling(shpPath, ".dbf");
    if (dbfPath.isEmpty())
        return result; // the shapes without attributes
    const MappedFile dbf(dbfPath);
    // The fixed part of a table header takes 32 bytes, which covers the reads below. An unopened
    // file has size 0 and gets the same message.
    if (!dbf.opened() || dbf.size() < 32) {
        result.damage = QStringLiteral("le fichier %1 est trop court pour un en-tête de table (%2)")
                            .arg(QFileInfo(dbfPath).fileName(), bytes(dbf.size()));
        return result;
    }
    const int64_t count = dbf.signedLittle32(4);
    const int64_t headerLength = dbf.little16(8);
    const int64_t recordLength = dbf.little16(10);
    // The division drops a partial last record and the end mark: 1000 bytes with a 97-byte header
    // and 30-byte records hold 30. A record length of 0 counts as no records instead of dividing
    // by zero.
    const int64_t present = recordLength > 0 && dbf.size() > headerLength
                                ? (dbf.size() - headerLength) / recordLength
                                : 0;
    // Truncation is tested before the comparison with the index, so that a cut table is named as
    // such. A negative count passes here and fails the next test.
    if (count > present) {
        result.damage = QStringLiteral("le fichier %1 est tronqué : il annonce %2 et n'en "
                                       "contient que %3")
                            .arg(dbf.name(), counted(count, "enregistrement", "enregistrements"))
                            .arg(present);
        return result;
    }
    if (count != result.records) {
        result.damage =
            QStringLiteral("le fichier %1 annonce %2, le fichier %3 en indexe %4")
                .arg(dbf.name(), counted(count, "enregistrement", "enregistrements"), shx.name())
                .arg(result.records);
        return result;
    }
    return result;
}

} // namespace gis::detail

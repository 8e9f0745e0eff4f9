/*
 * Finds, stores and hands out the pictures shown on custom shortcuts. GetIcon looks in memory,
 * then for the ICO file named by the shortcut's hash, and last builds the icon anew from the
 * site's favicon or the target's file icon, with a stock arrow as fallback. Building encodes the
 * picture as ICO bytes, hashes them, writes the file under that hash and puts the hash into the
 * shortcut, so the next lookup finds it. The in-memory map owns the pictures and callers hold
 * plain pointers into it. A failed download or write is traced and does not stop the shortcut from
 * getting a picture.
 */
#include "UMenuCache.h"

#include "HttpClient.h"
#include "Registry.h"
#include "RtlPicture.h"
#include "UMenuModel.h"
#include "UMenuSupport.h"
#include "USysResources.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QIcon>
#include <QRegularExpression>
#include <QStandardPaths>

namespace homepanel {

namespace {

// Not owned: SetMenuCache only stores the pointer, and the destructor resets it if the destroyed
// cache is the registered one.
TMenuCache* cache = nullptr;

// The icon as an ICO file of one 32-bit image, written byte by byte so that the same picture
// always gives the same bytes (and so the same name in the cache).
QByteArray icoBytes(const QImage& source) {
    QImage icon = source.convertToFormat(QImage::Format_ARGB32);
    // An ICO directory entry has one byte for each side, so 256 is the largest side it can
    // describe. The proportions are kept: 512 x 128 becomes 256 x 64.
    if (icon.width() > 256 || icon.height() > 256)
        icon = icon.scaled(std::min(256, icon.width()), std::min(256, icon.height()),
                           Qt::KeepAspectRatio, Qt::SmoothTransformation);
    const int w = icon.width(), h = icon.height();
    // Rows of the 1-bit mask are padded to whole 32-bit words: a width of 32 gives 4 bytes, a
    // width of 48 gives (79 / 32) * 4 = 8. A 32 x 32 icon therefore has an image size of 40 + 4096
    // + 128 = 4264 bytes.
    const int maskStride = ((w + 31) / 32) * 4;
    const quint32 imageSize = quint32(40 + w * h * 4 + maskStride * h);
    QByteArray out;
    auto u16 = [&out](quint16 v) { out.append(char(v & 0xFF)).append(char(v >> 8)); };
    auto u32 = [&u16](quint32 v) {
        u16(quint16(v & 0xFFFF));
        u16(quint16(v >> 16));
    };
    u16(0);
    u16(1);
    u16(1); // one image
    // The value 256 does not fit in a byte; the format writes it as 0.
    out.append(char(w >= 256 ? 0 : w)).append(char(h >= 256 ? 0 : h)).append('\0').append('\0');
    u16(1);
    u16(32);
    u32(imageSize);
    // Offset of the image data: 6 bytes of file header plus one directory entry of 16 bytes.
    u32(22);
    u32(40); // BITMAPINFOHEADER
    u32(quint32(w));
    u32(quint32(h * 2)); // colour rows and mask rows
    u16(1);
    u16(32);
    u32(0);
    u32(quint32(w * h * 4 + maskStride * h));
    u32(0);
    u32(0);
    u32(0);
    u32(0);
    // A positive height in the bitmap header means that the bottom row comes first.
    for (int y = h - 1; y >= 0; --y) {
        const auto* line = reinterpret_cast<const QRgb*>(icon.constScanLine(y));
        for (int x = 0; x < w; ++x)
            u32(line[x]); // B, G, R, A in file order
    }
    // The mask must be present even though it is all zero; the alpha bytes of the colour rows
    // carry the transparency.
    out.append(QByteArray(maskStride * h, '\0'));
    return out;
}

QImage urlArrow() { return SysResources().OwnPicture(QStringLiteral("UrlArrow")); }

// The colour of the top-left pixel becomes transparent.
QImage masked(const QImage& bitmap) {
    QImage img = bitmap.convertToFormat(QImage::Format_ARGB32);
    if (img.isNull())
        return img;
    // Alpha is forced to opaque on both sides of the comparison, so only the colour decides. The
    // null test above must come first, as a null image has no pixel to read.
    const QRgb key = img.pixel(0, 0) | 0xFF000000u;
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x)
            if ((line[x] | 0xFF000000u) == key)
                line[x] = 0;
    }
    return img;
}

} // namespace

TMenuCache* MenuCache() { return cache; }
void SetMenuCache(TMenuCache* c) { cache = c; }

TMenuCache::TMenuCache(const QString& folder) {
    FFolder = folder;
    if (FFolder.isEmpty())
        if (const auto v = registry::readValue(registry::HKEY_LOCAL_MACHINE,
                                               QStringLiteral("Software\\Quorvel\\homepanel"),
                                               QStringLiteral("IconsCacheFolder")))
            FFolder = v->text;
    if (FFolder.isEmpty())
        FFolder = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
                  QStringLiteral("/Quorvel/homepanel/Cache/");
    // IconFile joins folder and file name without a separator, so the folder has to end with one.
    if (!FFolder.endsWith(QLatin1Char('/')))
        FFolder += QLatin1Char('/');
    Trace(QStringLiteral("IconsCacheFolder = ") + FFolder);
    // Not fatal: pictures are still kept in memory when nothing can be written to the folder.
    if (!QDir().mkpath(FFolder))
        Trace(QStringLiteral("Can't create ") + FFolder);
}

TMenuCache::~TMenuCache() {
    if (cache == this)
        cache = nullptr;
}

QString TMenuCache::HashStream(const QByteArray& stream) { return Md5Hex(stream); }

// IconFile pastes the hash into a path, so a text from a profile must pass this test before it is
// used as a file name.
bool TMenuCache::IsIconHash(const QString& hash) {
    static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]{32}$"));
    return hex.match(hash).hasMatch();
}

// The item is not const because rebuilding the icon gives it a new IconHash. The returned pointer
// belongs to the cache and is valid as long as the cache lives, since entries are not removed or
// replaced.
const QImage* TMenuCache::GetIcon(TUserDefinedItem& item) {
    Trace(QStringLiteral("> TMenuCache.GetIcon"));
    const QImage* icon = nullptr;
    if (IsIconHash(item.IconHash)) {
        auto it = FIcons.find(item.IconHash.toUpper());
        icon = it != FIcons.end() ? it.value().get() : GetIconFromCache(item.IconHash);
    }
    // No icon file, a damaged one or a hash that names none: the icon is built again.
    if (!icon)
        icon = CreateIcoInCache(item);
    Trace(QStringLiteral("< TMenuCache.GetIcon"));
    return icon;
}

// Returns null for a malformed hash, a missing file or one that can't be decoded; GetIcon then
// rebuilds the icon. A picture read from disk is remembered, so the file is read once per run.
const QImage* TMenuCache::GetIconFromCache(const QString& hash) {
    Trace(QStringLiteral("> TMenuCache.GetIconFromCache"));
    const QImage* icon = nullptr;
    if (IsIconHash(hash) && QFileInfo::exists(IconFile(hash.toUpper()))) {
        QImage img(IconFile(hash.toUpper()), "ICO");
        if (!img.isNull())
            icon = Remember(hash.toUpper(), img);
    }
    Trace(QStringLiteral("< TMenuCache.GetIconFromCache"));
    return icon;
}

QString TMenuCache::ResolveTarget(const QString& filePath) {
    if (filePath.isEmpty())
        return {};
    if (filePath.contains(QLatin1Char('/')) || filePath.contains(QLatin1Char('\\')) ||
        QFileInfo::exists(filePath))
        return filePath;
    const QString path = qEnvironmentVariable("PATH");
    for (const QString& folder : path.split(QRegularExpression(QStringLiteral("[:;]")))) {
        const QString candidate = folder + QLatin1Char('/') + filePath;
        // A folder that happens to bear the name is passed over.
        if (QFileInfo(candidate).isFile())
            return candidate;
    }
    return {};
}

// Type 2 is a web address; the other types take the icon of the file they point to. Replaces
// item.IconHash whatever it held before.
const QImage* TMenuCache::CreateIcoInCache(TUserDefinedItem& item) {
    Trace(QStringLiteral("> TMenuCache.CreateIcoInCache"));
    QImage icon;
    if (item.Type == 2) {
        icon = GetUrlFavIco(item);
    } else {
        const QString target = ResolveTarget(item.FilePath);
        if (!target.isEmpty()) {
            const QIcon shell = QFileIconProvider().icon(QFileInfo(target));
            icon = shell.pixmap(32, 32).toImage();
        }
        if (icon.isNull())
            icon = urlArrow();
    }
    // The order matters: the bytes give the hash, and the hash gives the file name.
    const QByteArray bytes = icoBytes(icon);
    item.IconHash = HashStream(bytes);
    const QString file = IconFile(item.IconHash);
    Trace(QStringLiteral("> Saving Icon to ") + file);
    QFile out(file);
    // After a failed write the hash is still set and the picture still remembered, so the shortcut
    // shows its icon during this run.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size())
        Trace(QStringLiteral("ERROR WHILE SAVING ICON FILE : ") + out.errorString());
    out.close();
    Trace(QStringLiteral("< Saving Icon done"));
    const QImage* kept = Remember(item.IconHash, icon);
    Trace(QStringLiteral("< TMenuCache.CreateIcoInCache"));
    return kept;
}

// The first picture under a hash stays. Replacing it would destroy an image to which GetIcon may
// already have handed out a pointer.
const QImage* TMenuCache::Remember(const QString& hash, const QImage& icon) {
    const QString key = hash.toUpper();
    auto it = FIcons.find(key);
    if (it != FIcons.end())
        return it.value().get();
    return FIcons.insert(key, std::make_shared<QImage>(icon)).value().get();
}

// Keeps the scheme and everything up to the first slash after it. For "intranet/docs" there is no
// scheme and the slash is at 8, which leaves "intranet" as the host.
QString TMenuCache::FavIconAddress(const QString& address) {
    const int at = address.indexOf(QStringLiteral("://"));
    const QString scheme = at >= 0 ? address.left(at + 3) : QStringLiteral("http://");
    const QString rest = at >= 0 ? address.mid(at + 3) : address;
    const int slash = rest.indexOf(QLatin1Char('/'));
    return scheme + (slash >= 0 ? rest.left(slash) : rest) + QStringLiteral("/favicon.ico");
}

// The download runs inside this call, so binding a web shortcut whose icon is not cached waits for
// the answer or the timeout. The result is the stock arrow whenever no usable picture arrives.
QImage TMenuCache::GetUrlFavIco(const TUserDefinedItem& item) {
    Trace(QStringLiteral("> TMenuCache.GetUrlFavIco"));
    const QString address = FavIconAddress(item.FilePath);
    Trace(QStringLiteral("Get FavIcon from url ") + address);
    QImage icon;
    const QString scheme = address.section(QStringLiteral("://"), 0, 0).toLower();
    // FavIconAddress has added a scheme if there was none, so this turns away only addresses that
    // name another one, before any request is made.
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
        Trace(QStringLiteral("ERROR WHILE GETTING FILE"));
    } else {
        try {
            Trace(QStringLiteral("> Create HTTP Request"));
            http::Options options;
            options.allowPlainHttp = true;
            options.timeoutMs = FavIconOptions.timeoutMs;
            options.connectTimeoutMs = FavIconOptions.timeoutMs;
            options.maxBytes = FavIconOptions.maxBytes;
            http::Client client(options);
            Trace(QStringLiteral("< Create HTTP Request"));
            const http::Response answer = client.get(address);
            if (answer.status >= 200 && answer.status < 300 && !answer.body.isEmpty())
                icon = StreamToIco(answer.body);
            else
                Trace(QStringLiteral("ERROR WHILE GETTING FILE"));
        } catch (const http::HttpError& e) {
            Trace(QStringLiteral("ERROR WHILE GETTING FILE : ") + e.message());
        } catch (const std::exception& e) {
            Trace(QStringLiteral("ERROR WHILE CREATING HTTP REQUEST : ") +
                  QString::fromLocal8Bit(e.what()));
        }
    }
    if (icon.isNull())
        icon = urlArrow();
    Trace(QStringLiteral("< TMenuCache.GetUrlFavIco"));
    return icon;
}

QByteArray TMenuCache::IconBytes(const QImage& icon) { return icoBytes(icon); }

QImage TMenuCache::StreamToIco(const QByteArray& stream) {
    Trace(QStringLiteral("> StreamToIco"));
    QImage icon;
    // The format is told by the leading bytes, whatever the server calls it. The explicit length
    // is needed because the signature contains zero bytes, which would end a plain C string.
    if (stream.startsWith(QByteArray("\x00\x00\x01\x00", 4))) {
        Trace(QStringLiteral("Stream is Icon"));
        icon = rtl::ReadBoundedPicture(stream, "ICO");
    } else if (stream.startsWith("BM")) {
        Trace(QStringLiteral("Stream is Bitmap"));
        // Bitmaps, and the PNG and JPEG pictures below, get their background colour removed; an
        // ICO keeps the transparency it came with.
        icon = masked(rtl::ReadBoundedPicture(stream, "BMP"));
    } else if (stream.startsWith(QByteArray("\x89PNG\r\n\x1A\n", 8))) {
        Trace(QStringLiteral("Stream is PNG"));
        icon = masked(rtl::ReadBoundedPicture(stream, "PNG"));
    } else if (stream.startsWith(QByteArray("\xFF\xD8", 2))) {
        Trace(QStringLiteral("Stream is JPEG"));
        icon = masked(rtl::ReadBoundedPicture(stream, "JPEG"));
    } else {
        Trace(QStringLiteral("Stream is undefined type"));
    }
    Trace(QStringLiteral("< StreamToIco"));
    return icon;
}

} // namespace homepanel

#pragma once
// The icons of custom shortcuts: found once, kept in memory while the panel runs and stored as
// ICO files in a folder shared by the workstation's users, named by the MD5 of the file's
// bytes. That name is the shortcut's IconHash, saved with the profile. Internet addresses show
// their site's favicon, fetched over HTTP.

#include <QByteArray>
#include <QImage>
#include <QMap>
#include <QString>

#include <memory>

namespace homepanel {

class TUserDefinedItem;

struct TFavIconOptions {
    int timeoutMs = 5000;
    qint64 maxBytes = 512 * 1024;
};

class TMenuCache {
public:
    // An empty folder: the machine setting (HKLM "Software\Quorvel\homepanel", "IconsCacheFolder"),
    // else the user's cache folder with "Quorvel/homepanel/Cache/".
    explicit TMenuCache(const QString& folder = QString());
    ~TMenuCache();

    const QImage* GetIcon(TUserDefinedItem& item);
    const QImage* GetIconFromCache(const QString& hash);
    const QImage* CreateIcoInCache(TUserDefinedItem& item);
    QImage GetUrlFavIco(const TUserDefinedItem& item);
    const QImage* Remember(const QString& hash, const QImage& icon);

    const QString& Folder() const { return FFolder; }
    QString IconFile(const QString& hash) const { return FFolder + hash + QStringLiteral(".ico"); }
    int Count() const { return int(FIcons.size()); }
    TFavIconOptions FavIconOptions;

    static QString HashStream(const QByteArray& stream);
    // Only 32 hexadecimal digits name an icon file.
    static bool IsIconHash(const QString& hash);
    // "<scheme>://<host>/favicon.ico"; "http://" when the address has no scheme.
    static QString FavIconAddress(const QString& address);
    // The target's path as found: unchanged when it holds a folder or exists, else the first
    // folder of "PATH" (split at ':' and ';', empty parts kept) holding it; empty when none.
    static QString ResolveTarget(const QString& filePath);
    // The ICO file of an icon: one 32-bit image, the same bytes for the same picture.
    static QByteArray IconBytes(const QImage& icon);
    // An ICO, BMP, PNG or JPEG answer as an icon; null for anything else.
    static QImage StreamToIco(const QByteArray& stream);

private:
    QString FFolder;
    QMap<QString, std::shared_ptr<QImage>> FIcons; // upper-case hash
};

// The controller's cache; none while no controller runs (shortcuts then bind without icon).
TMenuCache* MenuCache();
void SetMenuCache(TMenuCache* cache);

} // namespace homepanel

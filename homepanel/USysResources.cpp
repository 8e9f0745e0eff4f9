/*
 * Finds, loads and draws pictures from Qt resources: those compiled into the library and two
 * optional bundles beside it. TSysResources loads its glyphs once in the constructor and its
 * drawing methods use those copies, while item pictures are looked up in the registered bundle at
 * each call through FindItemPictureName. TResManager works apart from it and caches pictures by
 * upper-case name. Both classes unregister their bundle when destroyed.
 */
#include "USysResources.h"

#include "UMenuSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPixmap>
#include <QResource>

#include <dlfcn.h>

// The glyphs are compiled into the library; the resource list is made by the artwork program.
static void initOwnArt() { Q_INIT_RESOURCE(homepanel_art); }

namespace homepanel {

const char* const IconSizes[6] = {"24", "32", "48", "64", "128", "256"};

namespace {

// Must keep the order of TSysPng, since the enum value indexes both this table and FGlyphs. A
// variant is taken from the entry after the named one, so pairs such as "ArrowLeft" and
// "ArrowLeftHover" have to stay adjacent.
const char* const glyphNames[SysPngCount] = {
    "RedCross", "RedCrossGhost", "ItemDelete", "ItemDeleteHover", "ItemBadgeRight0",
    "ItemBadgeCenter0", "ItemBadgeLeft0", "ItemBadgeRight1", "ItemBadgeCenter1", "ItemBadgeLeft1",
    "CategoryAddItem", "CategoryAddItemGhost", "CategoryDelete", "CategoryDeleteGhost",
    "CategoryDrag", "CategoryDragGhost", "ArrowLeft", "ArrowLeftHover", "ArrowRight",
    "ArrowRightHover", "ProfilButton", "ProfilShadow", "MenuCheck", "MenuUser", "MenuPublic",
    "MenuSys", "ItemSearchUnique", "ItemSearchMulti", "ConfShadow", "PageCurl", "PageCurlSmall"};

// Sizes tried for each wanted size index; the last row has six entries.
const int fallback[6][7] = {{2, 3, 4, 5, 6, 1, 1}, {3, 4, 5, 6, 2, 1, 2}, {4, 5, 6, 3, 1, 1, 3},
                            {4, 5, 6, 2, 1, 1, 4}, {5, 6, 3, 2, 1, 1, 5}, {6, 4, 3, 2, 1, 1, 0}};

QImage own(const QString& name) {
    return QImage(QStringLiteral(":/homepanel/") + name, "PNG");
}

const QString itemRoot = QStringLiteral(":/homepanelRes/");

} // namespace

QString SysPngName(TSysPng glyph) { return QString::fromLatin1(glyphNames[glyph]); }

QString LibraryFolder() {
    // Asks for the module containing this very function, which gives the library's file and not
    // the host program's when the code is loaded as a library.
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&LibraryFolder), &info) && info.dli_fname)
        return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
    return QDir::currentPath();
}

QString FindItemPictureName(const QString& name, int sizeIndex, bool second,
                            const std::function<bool(const QString&)>& exists) {
    if (sizeIndex < 1 || sizeIndex > 6)
        return {};
    const QString first = second ? QStringLiteral("_N") : QStringLiteral("_S");
    const QString other = second ? QStringLiteral("_S") : QStringLiteral("_N");
    const QString upper = name.toUpper();
    for (int t = 0; t < 7; ++t) {
        // Table entries count from 1, hence the s - 1 below. Name "mail" with index 4 and second
        // false tries MAIL_S64, MAIL_N64, then MAIL_S128: both suffixes of a size come before the
        // next size.
        const int s = fallback[sizeIndex - 1][t];
        // Index 6 reaches its 0 after 256, 64, 48, 32, 24 and 24; without this stop IconSizes
        // would be read at -1.
        if (s == 0)
            break;
        const QString size = QString::fromLatin1(IconSizes[s - 1]);
        if (exists(upper + first + size))
            return upper + first + size;
        if (exists(upper + other + size))
            return upper + other + size;
    }
    return {};
}

TSysResources::TSysResources() {
    Trace(QStringLiteral(">TSysResources.Create"));
    // Has to come before the own() calls below, which read from the compiled-in pictures.
    initOwnArt();
    FHandOver = own(QStringLiteral("HandOver"));
    FHandGrab = own(QStringLiteral("HandGrab"));
    FConfBrush = own(QStringLiteral("ConfBrush"));
    for (int i = 0; i < SysPngCount; ++i)
        FGlyphs[i] = own(QString::fromLatin1(glyphNames[i]));
    // Beside the library, else in the current folder.
    if (!LoadItemLibrary(LibraryFolder() + QStringLiteral("/homepanelRes.rcc")))
        LoadItemLibrary(QDir::currentPath() + QStringLiteral("/homepanelRes.rcc"));
    Trace(QStringLiteral("<TSysResources.Create"));
}

TSysResources::~TSysResources() {
    if (!FItemLibrary.isEmpty())
        QResource::unregisterResource(FItemLibrary);
}

bool TSysResources::LoadItemLibrary(const QString& rccPath) {
    if (!QFileInfo::exists(rccPath))
        return false;
    // The old bundle is dropped before the new one is registered, so a failed registration leaves
    // no bundle at all; a missing file, tested above, leaves the old one in use.
    if (!FItemLibrary.isEmpty())
        QResource::unregisterResource(FItemLibrary);
    FItemLibrary.clear();
    if (!QResource::registerResource(rccPath))
        return false;
    FItemLibrary = rccPath;
    return true;
}

QRect TSysResources::GlyphRect(TSysPng glyph, const QPoint& point, bool variant,
                               bool centred) const {
    const QSize s = GlyphSize(variant ? TSysPng(glyph + 1) : glyph);
    QRect r(point, s);
    // A 15 by 15 glyph centred on (100, 50) starts at (93, 43), as the halves are cut to 7.
    if (centred)
        r.translate(-s.width() / 2, -s.height() / 2);
    return r;
}

QRect TSysResources::DrawGlyphCentred(QPainter& p, TSysPng glyph, const QRect& r) const {
    const QImage& g = FGlyphs[glyph];
    // The glyph is not scaled: 16 by 16 in a 40 by 20 rectangle at the origin lands at (12, 2),
    // and one larger than r sticks out on both sides.
    const QRect at(r.left() + (r.width() - g.width()) / 2, r.top() + (r.height() - g.height()) / 2,
                   g.width(), g.height());
    p.drawImage(at.topLeft(), g);
    return at;
}

void TSysResources::DrawGlyph(QPainter& p, TSysPng glyph, bool natural, bool variant,
                              const QRect& r) const {
    const QImage& g = FGlyphs[variant ? glyph + 1 : glyph];
    if (natural)
        p.drawImage(r.topLeft(), g);
    else
        p.drawImage(r, g);
}

QImage TSysResources::OwnPicture(const QString& name) const { return own(name); }

QCursor TSysResources::Cursor(int number) const {
    if (number == crHandOver && !FHandOver.isNull())
        return QCursor(QPixmap::fromImage(FHandOver), 14, 3);
    if (number == crHandGrab && !FHandGrab.isNull())
        return QCursor(QPixmap::fromImage(FHandGrab), 16, 16);
    return QCursor(Qt::ArrowCursor);
}

QImage TSysResources::LoadItemPicture(const QString& name, int sizeIndex, bool second) const {
    if (FItemLibrary.isEmpty())
        return own(QStringLiteral("Unknown"));
    auto exists = [](const QString& n) { return QFile::exists(itemRoot + n); };
    QString found = FindItemPictureName(name, sizeIndex, second, exists);
    // The bundle is expected to hold "UNKNOWN"; when it does not, the panel's own picture.
    if (found.isEmpty())
        found = FindItemPictureName(QStringLiteral("UNKNOWN"), sizeIndex, second, exists);
    if (found.isEmpty())
        return own(QStringLiteral("Unknown"));
    return QImage(itemRoot + found, "PNG");
}

TSysResources& SysResources() {
    static TSysResources resources;
    return resources;
}

// --- TResManager ---

TResManager::TResManager() {
    const QString bundle = LibraryFolder() + QStringLiteral("/glyphbank.rcc");
    if (QFileInfo::exists(bundle) && QResource::registerResource(bundle)) {
        FBundle = bundle;
        FModule = QStringLiteral(":/glyphbank/");
        FOwnsModule = true;
    } else {
        // Registered here as well, because this manager does not depend on a TSysResources having
        // been made first.
        initOwnArt();
        FModule = QStringLiteral(":/homepanel/");
    }
}

TResManager::~TResManager() {
    if (FOwnsModule)
        QResource::unregisterResource(FBundle);
}

const QImage* TResManager::GetPicture(const QString& name, bool placeholder) {
    const QString key = name.toUpper();
    auto it = FPictures.find(key);
    // The returned pointer refers to the picture inside FPictures. Adding other names does not
    // move it, but it must not be kept beyond the manager's life.
    if (it != FPictures.end())
        return &it.value();
    QImage img(FModule + key, "PNG");
    if (img.isNull()) {
        // Nothing is stored on this path, so a later call tries the resource again. The drawn
        // placeholder below is stored, and is then returned for that name whatever the flag.
        if (!placeholder)
            return nullptr;
        const QFont f;
        const QFontMetrics fm(f);
        const QString text = QStringLiteral("Not found");
        img = QImage(fm.horizontalAdvance(text), fm.height(), QImage::Format_ARGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        p.setFont(f);
        p.setPen(Qt::black);
        // drawText places the baseline at this point, so the ascent as y keeps the letters inside
        // the image.
        p.drawText(QPoint(0, fm.ascent()), text);
    }
    return &FPictures.insert(key, img).value();
}

} // namespace homepanel

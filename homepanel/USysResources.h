#pragma once
// The panel's own pictures (the glyph set, two cursors, the pool's brush, a few icons), the
// bundle of the offered items' pictures and the bundle of the edit control's buttons. Both
// bundles are Qt resource files read by absolute path from the library's own folder.

#include <QCursor>
#include <QImage>
#include <QMap>
#include <QPainter>
#include <QString>

#include <functional>

namespace homepanel {

enum TSysPng {
    spRedCross, spRedCrossGhost, spItemDelete, spItemDeleteHover,
    spItemBadgeRight0, spItemBadgeCenter0, spItemBadgeLeft0,
    spItemBadgeRight1, spItemBadgeCenter1, spItemBadgeLeft1,
    spCategoryAddItem, spCategoryAddItemGhost, spCategoryDelete, spCategoryDeleteGhost,
    spCategoryDrag, spCategoryDragGhost, spArrowLeft, spArrowLeftHover, spArrowRight,
    spArrowRightHover, spProfilButton, spProfilShadow, spMenuCheck, spMenuUser, spMenuPublic,
    spMenuSys, spItemSearchUnique, spItemSearchMulti, spConfShadow, spPageCurl, spPageCurlSmall
};
inline constexpr int SysPngCount = 31;
QString SysPngName(TSysPng glyph); // "RedCross", "ItemBadgeLeft1", ...

// Cursor numbers of the screen table: the hand over anything that reacts, the grabbing hand.
inline constexpr int crHandOver = -23;
inline constexpr int crHandGrab = -24;

// The folder of the loaded library (of the program when the code is linked in).
QString LibraryFolder();

// The item picture search: for each size of the wanted index's fallback row, name + first
// suffix + size, then name + second suffix + size; "_S" first for the first picture, "_N"
// first for the second. Empty when `exists` knows none of them.
QString FindItemPictureName(const QString& name, int sizeIndex, bool second,
                            const std::function<bool(const QString&)>& exists);
extern const char* const IconSizes[6]; // "24" ... "256"

class TSysResources {
public:
    TSysResources();
    ~TSysResources();
    TSysResources(const TSysResources&) = delete;
    TSysResources& operator=(const TSysResources&) = delete;

    const QImage& Glyph(TSysPng glyph) const { return FGlyphs[glyph]; }
    QSize GlyphSize(TSysPng glyph) const { return FGlyphs[glyph].size(); }
    QRect GlyphRect(TSysPng glyph, const QPoint& point, bool variant, bool centred) const;
    QRect DrawGlyphCentred(QPainter& p, TSysPng glyph, const QRect& r) const;
    void DrawGlyph(QPainter& p, TSysPng glyph, bool natural, bool variant, const QRect& r) const;
    const QImage& ConfBrush() const { return FConfBrush; }
    QImage OwnPicture(const QString& name) const; // "UrlArrow", "Unknown", "BT_DETAIL" ...
    QCursor Cursor(int number) const;             // crHandOver, crHandGrab, else the arrow

    // The picture of an offered item; without the bundle the panel's own "Unknown".
    QImage LoadItemPicture(const QString& name, int sizeIndex, bool second) const;
    bool HasItemLibrary() const { return !FItemLibrary.isEmpty(); }
    // Reads the item pictures from this bundle instead (tests, other folders).
    bool LoadItemLibrary(const QString& rccPath);

private:
    QImage FGlyphs[SysPngCount];
    QImage FConfBrush;
    QImage FHandOver, FHandGrab;
    QString FItemLibrary; // registered bundle file, empty when none
};

// The one instance, made on first use and kept while the library is loaded.
TSysResources& SysResources();

// Pictures of the edit control's buttons from "glyphbank.rcc" beside the library, else from
// the panel's own pictures.
class TResManager {
public:
    TResManager();
    ~TResManager();
    const QImage* GetPicture(const QString& name, bool placeholder);
    bool OwnsModule() const { return FOwnsModule; }

private:
    QMap<QString, QImage> FPictures; // upper-case names
    QString FModule;                 // resource prefix read from
    QString FBundle;
    bool FOwnsModule = false;
};

} // namespace homepanel

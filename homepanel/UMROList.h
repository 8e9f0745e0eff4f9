#pragma once
// The most-recently-opened view: the host's open windows as a grid of thumbnails on black,
// the hovered entry's caption in large letters over a faded mirror band. The first entry
// stands for the panel itself ("Revenir au bureau d'accueil", -99).

#include "WinMsg.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>

#include <memory>
#include <vector>

class QPainter;

namespace homepanel {

class TMROList;

inline constexpr qint32 MROHomeID = -99;

class TMROItem {
public:
    TMROItem(TMROList* list, qint32 id, const QString& caption, const QImage* picture);
    void RebuildThumb();

    TMROList* FList;
    qint32 FID;
    QImage FPicture;
    QImage FThumb;
    QString FCaption;
    QRect FCell;
    QRect FCloseRect;
    QPoint FThumbOrigin;
};

class TMROList {
public:
    TMROList();
    void SetViewSize(int width, int height);
    void LayoutEntries();
    TMROItem* AddEntry(qint32 id, const QString& caption, const QImage* picture);
    // Captures the client area of `window` (and of `secondWindow` beside it, after a black
    // line); without a window the entry gets an empty picture. An existing ID is replaced.
    void AddCapturedEntry(qint32 id, const QString& caption, HWND window, HWND secondWindow);
    void RemoveEntry(qint32 id);
    TMROItem* FindEntry(qint32 id) const;
    void SetFirstPicture(const QImage& picture);
    void RebuildFirstThumb();
    TMROItem* HitEntry(const QPoint& p) const;
    TMROItem* HitClose(const QPoint& p) const;
    bool SetHover(int x, int y);
    bool ScrollList(int dy);
    bool WheelStep(bool down);
    void SetCanClose(bool on) { FCanClose = on; }
    bool CanClose() const { return FCanClose; }
    void PaintView(QPainter& p, bool pressed);
    void Clear();

    int Count() const { return int(entries_.size()); }
    TMROItem* At(int i) const { return entries_[size_t(i)].get(); }
    TMROItem* Hover() const { return FHover; }
    void ClearHover() { FHover = nullptr; FHoverPoint = QPoint(-1, -1); }
    int Rows() const { return FRows; }
    int Columns() const { return columns_; }
    int ScrollOffset() const { return FScrollOffset; }
    int ContentHeight() const { return FContentHeight; }
    QRect Band() const { return FBand; }
    QRect Area() const { return FArea; }
    int WheelStepSize() const { return FWheelStep; }
    // Display ratio (height / width) used for the thumbnails; the screen's by default.
    void SetDisplayRatio(double ratio) { ratio_ = ratio; }

private:
    void buildMirror(QPainter& p);

    std::vector<std::unique_ptr<TMROItem>> entries_;
    QPoint FHoverPoint{-1, -1};
    QRect FArea;
    int FMirrorBase = 0;
    QRect FBand;
    int FScrollOffset = 0;
    int FContentHeight = 0;
    int FWidth = 0, FHeight = 0;
    int FRows = 0;
    int columns_ = 0;
    QImage FMirror;
    TMROItem* FHover = nullptr;
    int FWheelStep = 0;
    bool FCanClose = false;
    double ratio_ = 0;
};

} // namespace homepanel

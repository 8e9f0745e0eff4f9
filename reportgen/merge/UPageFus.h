// Merged pages: TPageFus > TBandeFus > TObjetFus with their records (one zlib stream a page), the
// catalogue entry TOffFus, the merge folder shared by the merge thread (writer) and the previews
// and printers (readers), and the drawing of one merged object. Records are little-endian with
// lengths in centimetres as singles. Every reading failure gives false with the French message
// (information box unless the folder is silent) and a line in the error log; nothing throws.
//
// Reader/writer contract: a page is listed in the catalogue only once its stream is completely
// written (the writer appends a packet's catalogue entries after closing the packet's file), and
// the folder's lock is held only around file work, never while anyone waits for the user
// interface; readers may therefore lock it from any thread.
#pragma once

#include "UDocument.h"

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QPointF>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class QPainter;
class QIODevice;

namespace richtext {
class TRichText;
class TPlainRows;
}

namespace reportgen {

enum : quint8 { fkText = 0, fkPicture = 1, fkBarCode = 2 };

class TObjetFus {
public:
    quint8 Kind = fkText;
    QString Name;
    double Left = 0, Top = 0, Width = 0, Height = 0;
    QByteArray Text; // kind 0: RTF bytes; kind 2: the bar-code value (Windows-1252)
    QByteArray Picture;
    bool KeepProportions = false, AutoSize = false, CenterH = false, CenterV = false;
    quint8 FitMode = 0;
    QString PictureFile;
    TBorders Borders{};
    quint8 BarCodeType = 0;
    quint8 TextOptions = 0;
    qint32 PictureWidth = 0, PictureHeight = 0;
    bool ScaleWithList = false;
    double CommonScale = 0;
    QObject* PreviewControl = nullptr;

    // Everything but the picture data, the bar-code type, the text options and the control.
    void Assign(const TObjetFus& source);
    bool SaveToStream(QByteArray& out) const;
    bool LoadFromStream(const QByteArray& in, qsizetype& pos);
};

class TBandeFus {
public:
    double Height = 0, Left = 0, Top = 0, Width = 0;
    TBorders Borders{};
    std::vector<std::unique_ptr<TObjetFus>> Objets;
    bool PageFooter = false;
    bool Breakable = false;  // run time
    bool ListHeader = false; // run time

    bool SaveToStream(QByteArray& out) const;
    bool LoadFromStream(const QByteArray& in, qsizetype& pos);
};

class TFusionFolder;

class TPageFus {
public:
    quint8 Mode = 0, Orientation = 0;
    double PaperHeight = 29.7, PaperWidth = 21.0;
    double LeftMargin = 0, TopMargin = 0, RightMargin = 0, BottomMargin = 0;
    std::vector<std::unique_ptr<TBandeFus>> Bandes;

    // The page record and its bands, uncompressed.
    QByteArray Serialize() const;
    bool Deserialize(const QByteArray& bytes);
    // Page n (from 0) of the folder.
    bool LoadFromFile(TFusionFolder& folder, int n);
    void RemoveControlObjects(const QObject* control);
};

// One catalogue entry.
class TOffFus {
public:
    int Page = 0;
    quint16 FileNumber = 0;
    qint32 Offset = 0;
    // Reads entry n; false (and 0, 0) when it lies beyond the catalogue.
    bool Read(TFusionFolder& folder, int n);
    bool SaveToFile(TFusionFolder& folder) const;
};

// A merge folder: "Fusion.lfg" and the page files "Tmp-XXXX.fus".
class TFusionFolder {
public:
    explicit TFusionFolder(const QString& path = QString());
    QString Path() const { return m_path; } // ends with "/"
    void SetPath(const QString& path);
    QString CataloguePath() const { return m_path + QStringLiteral("Fusion.lfg"); }
    QString PageFilePath(int number) const;
    // Pages listed in the catalogue.
    int PageCount() const;

    QMutex Lock;
    std::atomic<bool> Writing{false};
    bool Silent = true;
    // Information box for readers' errors; null: none.
    std::function<void(const QString&)> ShowMessage;
    void Fail(const QString& message, const QString& logLine = QString());

private:
    QString m_path;
};

// Compresses one page as a zlib stream (default level).
QByteArray CompressPage(const TPageFus& page);
// The same from the page serialized.
QByteArray CompressPageBytes(const QByteArray& serialized);
bool UncompressPage(const QByteArray& stream, QByteArray& out);

// The merged texts of the pages being drawn, read and laid out once each: the rows of a list
// repeat names, dates and amounts from one row to the next.
class TTextLayouts {
public:
    TTextLayouts();
    ~TTextLayouts();
    const richtext::TRichText& Get(const QByteArray& rtf, int widthTwips);
    // Paints the first page of the text as TRichText::PaintFirstPage does. A text made of plain
    // paragraphs (no table, picture, list or shading) whose glyphs stay inside the page is drawn
    // from its laid-out lines, without the clipping a longer or wider text needs: the cells of a
    // list are drawn tens of thousands of times. True when drawn from its lines.
    bool Paint(const QByteArray& rtf, int widthTwips, QPainter& painter, const QPointF& topLeft,
               double dpi, double zoomPercent, int pageHeight);

private:
    struct TText;
    static QByteArray Key(const QByteArray& rtf, int widthTwips);
    TText& Find(const QByteArray& rtf, int widthTwips);
    QHash<QByteArray, std::shared_ptr<TText>> m_texts; // width + text
    std::unique_ptr<richtext::TPlainRows> m_rows;
};

// Draws a merged object at the resolutions (dots per inch), offsets (pixels) and zoom (1.0 =
// 100 %); texts are taken from layouts when one is given.
void DrawObjetFus(const TObjetFus& objet, QPainter& painter, double dpiX, double dpiY,
                  double offsetX, double offsetY, double zoom, int target = 0,
                  TTextLayouts* layouts = nullptr);
// Draws a whole merged page (bands at their places) the same way.
void DrawPageFus(const TPageFus& page, QPainter& painter, double dpi, double zoom = 1.0);
// Bar codes are drawn by the bar-code renderer when one is installed.
void SetBarCodeDrawer(
    std::function<void(QPainter&, const QRect&, int type, const QString& value)> drawer);

// A short text[n]: length byte then n bytes.
void PutShortText(QByteArray& out, qsizetype at, const QString& text, int n);
QString GetShortText(const QByteArray& in, qsizetype at, int n);

} // namespace reportgen

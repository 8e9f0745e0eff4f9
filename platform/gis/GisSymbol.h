#pragma once
// Point symbols: pictures read from a file (PNG, JPEG, BMP ...) and font symbols named
// "Family:code:STYLE" (one character of a font). A symbol is drawn centred on a screen point,
// its larger side at the given pixel size, turned clockwise by an angle in radians (a bearing:
// 0 keeps the picture upright). TGIS_SymbolList keeps one symbol per name.

#include "GisTypes.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QPointF>
#include <QString>
#include <memory>

class QPainter;

namespace gis {

class TGIS_SymbolAbstract {
public:
    explicit TGIS_SymbolAbstract(const QString& name) : name_(name) {}
    virtual ~TGIS_SymbolAbstract() = default;
    const QString& Name() const { return name_; }

    // Draws at once on a painter.
    virtual void DrawAt(QPainter& p, const QPointF& center, double sizePixels, const QColor& color,
                        const QColor& outlineColor, double angle) const = 0;

    // Prepared drawing, as paint hooks use it: Prepare binds a canvas, a size (parameter
    // convention: negative pixels, positive twips), colours and an angle; Draw puts the symbol at
    // a screen point; Unprepare releases the canvas.
    void Prepare(QPainter* canvas, int size, const QColor& color, const QColor& outlineColor,
                 double angle, double ppi = 96);
    void Draw(const QPointF& screenPoint) const;
    void Draw(int x, int y) const { Draw(QPointF(x, y)); }
    void Unprepare() { canvas_ = nullptr; }
    bool IsPrepared() const { return canvas_ != nullptr; }

private:
    QString name_;
    QPainter* canvas_ = nullptr;
    double sizePixels_ = 0;
    QColor color_, outline_;
    double angle_ = 0;
};

class TGIS_SymbolPicture : public TGIS_SymbolAbstract {
public:
    // Throws EGIS_Exception when the file is not a readable picture.
    explicit TGIS_SymbolPicture(const QString& path);
    TGIS_SymbolPicture(const QString& name, const QImage& image);
    const QImage& Image() const { return image_; }
    void DrawAt(QPainter& p, const QPointF& center, double sizePixels, const QColor& color,
                const QColor& outlineColor, double angle) const override;

private:
    QImage image_;
};

class TGIS_SymbolFont : public TGIS_SymbolAbstract {
public:
    // "Family:code:STYLE" (code decimal; STYLE NORMAL, BOLD, ITALIC or BOLD ITALIC, optional);
    // throws EGIS_Exception when the text has no family or no code.
    explicit TGIS_SymbolFont(const QString& definition);
    const QString& Family() const { return family_; }
    int Code() const { return code_; }
    bool Bold() const { return bold_; }
    bool Italic() const { return italic_; }
    void DrawAt(QPainter& p, const QPointF& center, double sizePixels, const QColor& color,
                const QColor& outlineColor, double angle) const override;

private:
    QString family_;
    int code_ = 0;
    bool bold_ = false, italic_ = false;
};

// True for a symbol name of the font form ("Family:code[:STYLE]" whose code is a number).
bool GisIsFontSymbolName(const QString& name);

class TGIS_SymbolList {
public:
    // The symbol of that name, made once and kept: a font symbol for the font form, a picture
    // otherwise; null when the picture cannot be read (the answer is kept too, until Clear).
    static std::shared_ptr<TGIS_SymbolAbstract> Prepare(const QString& name);
    // Keeps a symbol made by the caller under its name.
    static void Add(const std::shared_ptr<TGIS_SymbolAbstract>& symbol);
    static void Clear();
};

} // namespace gis

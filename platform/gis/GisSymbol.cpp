/*
 * Draws point symbols centred on a screen point, from an image or from one font character, and
 * shares them through a process-wide cache keyed by name. A caller gets a symbol from
 * TGIS_SymbolList::Prepare, then either passes every value to DrawAt or binds them once with the
 * symbol's own Prepare and calls Draw per point. The form of the name picks the kind: a number
 * after the first colon gives a font symbol, otherwise the name is read as a picture path. Cached
 * symbols are shared, so values bound by one holder are seen by the others; the mutex guards the
 * map, not that drawing state.
 */
#include "GisSymbol.h"

#include "GisParams.h"
#include "RtlPicture.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QMutex>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace gis {

namespace {
// rotates the painter about c by angle radians, clockwise on the screen
void turn(QPainter& p, const QPointF& c, double angle) {
    if (angle == 0)
        return;
    // The painter applies the last call to the points first: c moves to the origin, the turn
    // happens there, and c moves back, so c itself stays fixed.
    p.translate(c);
    p.rotate(angle * 180 / M_PI);
    p.translate(-c);
}

// Arrows of the symbol font the maps name, drawn when that font is not installed:
// direction in quarter turns clockwise from up, by character code.
int arrowQuarterTurns(const QString& family, int code) {
    if (family.compare(QLatin1String("Wingdings 3"), Qt::CaseInsensitive) != 0)
        return -1;
    switch (code) {
    case 33:
        return 3; // left
    case 34:
        return 1; // right
    case 35:
        return 0; // up
    case 36:
        return 2; // down
    default:
        return -1;
    }
}

// A null value is a real entry here: it records a name that could not be made, which differs from
// a name not yet asked for.
struct SymbolCache {
    QMutex mutex;
    QHash<QString, std::shared_ptr<TGIS_SymbolAbstract>> items;
};
SymbolCache& cache() {
    // Built at the first call, and C++ makes that initialisation thread-safe.
    static SymbolCache c;
    return c;
}
} // namespace

void TGIS_SymbolAbstract::Prepare(QPainter* canvas, int size, const QColor& color,
                                  const QColor& outlineColor, double angle, double ppi) {
    // The canvas is borrowed, not owned. Call Unprepare before the painter is destroyed: Draw can
    // detect a painter that has ended, but not one that no longer exists.
    canvas_ = canvas;
    sizePixels_ = GisSizeToPixels(size, ppi);
    color_ = color;
    outline_ = outlineColor;
    angle_ = angle;
}

void TGIS_SymbolAbstract::Draw(const QPointF& screenPoint) const {
    if (canvas_ && canvas_->isActive())
        DrawAt(*canvas_, screenPoint, sizePixels_, color_, outline_, angle_);
}

// ---- pictures ----

TGIS_SymbolPicture::TGIS_SymbolPicture(const QString& path) : TGIS_SymbolAbstract(path) {
    QString error;
    image_ = rtl::ReadBoundedPicture(path, nullptr, &error);
    // Throwing here means no picture symbol exists with a null image, and DrawAt relies on that
    // when it divides by the larger side.
    if (image_.isNull())
        throw EGIS_Exception(QStringLiteral("Symbole illisible : %1 (%2)").arg(path, error));
}

TGIS_SymbolPicture::TGIS_SymbolPicture(const QString& name, const QImage& image)
    : TGIS_SymbolAbstract(name), image_(image) {
    if (image_.isNull())
        throw EGIS_Exception(QStringLiteral("Symbole vide : %1").arg(name));
}

// A picture keeps its own colours, so both colour arguments are ignored.
void TGIS_SymbolPicture::DrawAt(QPainter& p, const QPointF& c, double sizePixels, const QColor&,
                                const QColor&, double angle) const {
    if (sizePixels < 1)
        return;
    // A 200 x 100 image at 50 pixels gives k = 0.25 and a 50 x 25 rectangle, whose corner is then
    // placed 25 left of and 12.5 above c.
    const double k = sizePixels / std::max(image_.width(), image_.height());
    const QSizeF sz(image_.width() * k, image_.height() * k);
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    turn(p, c, angle);
    p.drawImage(QRectF(QPointF(c.x() - sz.width() / 2, c.y() - sz.height() / 2), sz), image_);
    p.restore();
}

// ---- font characters ----

bool GisIsFontSymbolName(const QString& name) {
    // "Arial:65:BOLD" passes because 65 is a number. A Windows path such as "C:\a.png" also splits
    // in two, but "\a.png" is no number, so it stays a picture name.
    const QStringList parts = name.split(QLatin1Char(':'));
    if (parts.size() < 2 || parts[0].trimmed().isEmpty())
        return false;
    bool ok = false;
    parts[1].trimmed().toInt(&ok);
    return ok;
}

TGIS_SymbolFont::TGIS_SymbolFont(const QString& definition) : TGIS_SymbolAbstract(definition) {
    // This check must come first: it guarantees that parts[1] exists and converts to a number.
    if (!GisIsFontSymbolName(definition))
        throw EGIS_Exception(QStringLiteral("Symbole de police incorrect : %1").arg(definition));
    const QStringList parts = definition.split(QLatin1Char(':'));
    family_ = parts[0].trimmed();
    code_ = parts[1].trimmed().toInt();
    // The style is searched for words without regard to case, so "bold italic" sets both flags and
    // an unknown style sets neither.
    const QString style = parts.size() > 2 ? parts[2].toUpper() : QString();
    bold_ = style.contains(QLatin1String("BOLD"));
    italic_ = style.contains(QLatin1String("ITALIC"));
}

void TGIS_SymbolFont::DrawAt(QPainter& p, const QPointF& c, double sizePixels, const QColor& color,
                             const QColor& outlineColor, double angle) const {
    if (sizePixels < 1)
        return;
    p.save();
    turn(p, c, angle);
    const int quarter = arrowQuarterTurns(family_, code_);
    if (quarter >= 0 && !QFontDatabase::hasFamily(family_)) {
        // triangle-headed arrow, pointing up before turning
        const double h = sizePixels, w = sizePixels * 0.6, shaft = w * 0.3;
        // At size 100, w is 60 and the shaft 18: the head runs from the tip at y = -50 down to y =
        // -20, and the shaft goes on to y = 50.
        QPainterPath arrow;
        arrow.moveTo(0, -h / 2);
        arrow.lineTo(w / 2, -h / 2 + w / 2);
        arrow.lineTo(shaft / 2, -h / 2 + w / 2);
        arrow.lineTo(shaft / 2, h / 2);
        arrow.lineTo(-shaft / 2, h / 2);
        arrow.lineTo(-shaft / 2, -h / 2 + w / 2);
        arrow.lineTo(-w / 2, -h / 2 + w / 2);
        arrow.closeSubpath();
        // The path is built around the origin, so the move to c comes before the quarter turn.
        // That turn adds to the angle already applied.
        p.translate(c);
        p.rotate(90.0 * quarter);
        p.setPen(QPen(outlineColor, 1));
        p.setBrush(color);
        p.drawPath(arrow);
    } else {
        QFont f(family_);
        f.setPixelSize(std::max(1, static_cast<int>(std::lround(sizePixels))));
        f.setBold(bold_);
        f.setItalic(italic_);
        const QString text(QChar(static_cast<char16_t>(code_)));
        const QFontMetricsF fm(f);
        // The box is relative to the text's baseline origin. Subtracting its centre puts the
        // middle of the visible glyph on c: a centre of (10, -10) draws the text 10 left of and 10
        // below c.
        const QRectF box = fm.tightBoundingRect(text);
        p.setFont(f);
        p.setPen(color);
        p.drawText(QPointF(c.x() - box.center().x(), c.y() - box.center().y()), text);
    }
    p.restore();
}

// ---- list ----

std::shared_ptr<TGIS_SymbolAbstract> TGIS_SymbolList::Prepare(const QString& name) {
    if (name.isEmpty())
        return nullptr;
    SymbolCache& c = cache();
    // The lock is held while the symbol is made, so two threads asking for one name build it once,
    // and other names wait meanwhile.
    QMutexLocker lock(&c.mutex);
    auto it = c.items.constFind(name);
    if (it != c.items.constEnd())
        return it.value();
    std::shared_ptr<TGIS_SymbolAbstract> made;
    try {
        if (GisIsFontSymbolName(name))
            made = std::make_shared<TGIS_SymbolFont>(name);
        else
            made = std::make_shared<TGIS_SymbolPicture>(name);
    } catch (const EGIS_Exception&) {
        made = nullptr; // kept as missing: a paint does not read the file again
    }
    c.items.insert(name, made);
    return made;
}

void TGIS_SymbolList::Add(const std::shared_ptr<TGIS_SymbolAbstract>& symbol) {
    if (!symbol)
        return;
    SymbolCache& c = cache();
    QMutexLocker lock(&c.mutex);
    // Replaces an entry of the same name, including one kept as missing. Holders of the former
    // symbol keep theirs.
    c.items.insert(symbol->Name(), symbol);
}

void TGIS_SymbolList::Clear() {
    SymbolCache& c = cache();
    QMutexLocker lock(&c.mutex);
    c.items.clear();
}

} // namespace gis

// Draws the schema's picture set into a folder at the sizes the layout relies on (run by hand
// when the artwork changes; the files it writes are kept beside it as the library's resources).
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>

#include <functional>

namespace {

// Target folder of make(); main sets it before the first picture.
QString g_dir;

// Paints one picture through the draw callback, which gets the size so that shapes can follow it,
// and saves it in the format named by the file's ending.
void make(const QString& file, int w, int h, bool alpha, const std::function<void(QPainter&, int, int)>& draw) {
    // Pictures with alpha start out transparent, the others white. The JPG files are made without
    // alpha, which that format cannot store.
    QImage img(w, h, alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    img.fill(alpha ? QColor(Qt::transparent) : QColor(Qt::white));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p, w, h);
    // Ends the painting before the image is saved; otherwise the painter would stay active on it
    // until the function returns.
    p.end();
    if (file.endsWith(".bmp"))
        img.convertToFormat(QImage::Format_RGB888).save(g_dir + "/" + file, "BMP");
    else if (file.endsWith(".jpg"))
        img.save(g_dir + "/" + file, "JPG", 85);
    else
        img.save(g_dir + "/" + file, "PNG");
}

// Covers the base colour with 2 by 2 pixel specks, lighter or darker by up to spread percent. The
// fixed seed gives the same picture on each run, so running the tool again does not change the
// texture by chance.
void speckle(QPainter& p, int w, int h, QColor base, int spread, int count, quint32 seed) {
    p.fillRect(0, 0, w, h, base);
    QRandomGenerator rnd(seed);
    for (int i = 0; i < count; ++i) {
        // For a spread of 25 bounded(51) gives 0 to 50, so d runs from -25 to 25 and the factor
        // from 75 to 125. QColor darkens for factors below 100.
        const int d = int(rnd.bounded(spread * 2 + 1)) - spread;
        p.fillRect(int(rnd.bounded(w)), int(rnd.bounded(h)), 2, 2, base.lighter(100 + d));
    }
}

// Six-sided side view. The corners are fractions of the size, so the outline scales with the
// picture: at a width of 188 the tips lie at 3.76 and 184.24, which leaves room for the 2 pixel
// pen.
void coffin(QPainter& p, int w, int h, QColor wood, bool hermetic) {
    QPainterPath path;
    path.moveTo(w * 0.02, h * 0.5);
    path.lineTo(w * 0.15, h * 0.08);
    path.lineTo(w * 0.85, h * 0.08);
    path.lineTo(w * 0.98, h * 0.5);
    path.lineTo(w * 0.85, h * 0.95);
    path.lineTo(w * 0.15, h * 0.95);
    path.closeSubpath();
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0, wood.lighter(130));
    g.setColorAt(1, wood.darker(130));
    p.setBrush(g);
    p.setPen(QPen(wood.darker(180), 2));
    p.drawPath(path);
    // Two pale bands, near the top and bottom edges, tell the hermetic version apart; they are
    // drawn last so that they lie on the body.
    if (hermetic) {
        p.setPen(QPen(QColor(200, 200, 210), 3));
        p.drawLine(QPointF(w * 0.18, h * 0.2), QPointF(w * 0.82, h * 0.2));
        p.drawLine(QPointF(w * 0.18, h * 0.83), QPointF(w * 0.82, h * 0.83));
    }
}

// The same object seen from above, widest at a quarter of its height. Here hermetic changes only
// the colour of the cross.
void topCoffin(QPainter& p, int w, int h, QColor wood, bool hermetic) {
    QPainterPath path;
    path.moveTo(w * 0.3, h * 0.02);
    path.lineTo(w * 0.7, h * 0.02);
    path.lineTo(w * 0.97, h * 0.25);
    path.lineTo(w * 0.8, h * 0.98);
    path.lineTo(w * 0.2, h * 0.98);
    path.lineTo(w * 0.03, h * 0.25);
    path.closeSubpath();
    p.setBrush(wood);
    p.setPen(QPen(wood.darker(180), 2));
    p.drawPath(path);
    p.setPen(QPen(hermetic ? QColor(200, 200, 210) : wood.lighter(150), 3));
    p.drawLine(QPointF(w * 0.5, h * 0.15), QPointF(w * 0.5, h * 0.6));
    p.drawLine(QPointF(w * 0.35, h * 0.3), QPointF(w * 0.65, h * 0.3));
}

// The neck is drawn after the body and overlaps it a little, from 0.20 to 0.22 of the height, so
// that no gap shows between them.
void urn(QPainter& p, int w, int h) {
    p.setBrush(QColor(150, 150, 160));
    p.setPen(QPen(QColor(60, 60, 70), 1.5));
    p.drawEllipse(QRectF(w * 0.1, h * 0.2, w * 0.8, h * 0.75));
    p.drawRect(QRectF(w * 0.3, h * 0.04, w * 0.4, h * 0.18));
}

} // namespace

int main(int argc, char** argv) {
    // Needed for the fonts: Container5.png draws text.
    QGuiApplication app(argc, argv);
    // The folder is the first argument, or the current one without it. It has to exist already, as
    // saving an image creates no folders.
    g_dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    make("Sky2.jpg", 1024, 768, false, [](QPainter& p, int w, int h) {
        QLinearGradient g(0, 0, 0, h);
        g.setColorAt(0, QColor(90, 150, 220));
        g.setColorAt(1, QColor(200, 225, 250));
        p.fillRect(0, 0, w, h, g);
        p.setPen(Qt::NoPen);
        // Partly transparent white, so the sky's gradient shows through the clouds. Their places
        // are fixed pixels and do not follow the picture's size.
        p.setBrush(QColor(255, 255, 255, 170));
        p.drawEllipse(QRectF(150, 120, 260, 70));
        p.drawEllipse(QRectF(600, 200, 320, 80));
    });
    make("Gazon.png", 100, 47, true, [](QPainter& p, int w, int h) {
        p.setPen(QPen(QColor(50, 140, 40), 2));
        // One blade every 3 pixels, leaning by -3 to 3 and 10 to 37 pixels tall, worked out from x
        // so that each run draws the same grass. For x = 6 the lean is 3 and the height 10 + 222 %
        // 30 = 22, so the blade goes from (6, 47) to (9, 25).
        for (int x = 0; x < w; x += 3)
            p.drawLine(x, h, x + (x % 7) - 3, h - 10 - (x * 37) % 30);
    });
    // The ground textures differ in colour, speck count and seed; separate seeds keep their
    // patterns from matching.
    make("GroundTerreAlpha.jpg", 454, 340, false, [](QPainter& p, int w, int h) { speckle(p, w, h, QColor(150, 110, 70), 25, 6000, 1); });
    make("GroundHerbeAlpha.jpg", 128, 128, false, [](QPainter& p, int w, int h) { speckle(p, w, h, QColor(90, 160, 70), 25, 900, 2); });
    make("GroundTerre.jpg", 454, 340, false, [](QPainter& p, int w, int h) { speckle(p, w, h, QColor(175, 135, 95), 20, 6000, 3); });
    make("GroundBeton.jpg", 320, 320, false, [](QPainter& p, int w, int h) { speckle(p, w, h, QColor(185, 185, 185), 15, 5000, 4); });
    make("GroundVideSan.jpg", 205, 154, false, [](QPainter& p, int w, int h) { speckle(p, w, h, QColor(120, 110, 100), 20, 1500, 5); });
    make("bgfill.png", 21, 21, false, [](QPainter& p, int w, int h) {
        p.fillRect(0, 0, w, h, QColor(235, 225, 225));
        p.setPen(QColor(200, 120, 120));
        // Runs from corner to corner, so copies laid edge to edge join into unbroken diagonal
        // lines.
        p.drawLine(0, h - 1, w - 1, 0);
    });
    // One pixel wide because the shade changes only downwards; stretching it sideways loses
    // nothing.
    make("ShelfShadow.png", 1, 23, true, [](QPainter& p, int w, int h) {
        QLinearGradient g(0, 0, 0, h);
        g.setColorAt(0, QColor(0, 0, 0, 110));
        g.setColorAt(1, QColor(0, 0, 0, 0));
        p.fillRect(0, 0, w, h, g);
    });
    make("Shelf.png", 200, 14, true, [](QPainter& p, int w, int h) {
        // The top 4 rows stay transparent, so the slab itself is 10 pixels high, with a lighter
        // edge on its first 2 rows.
        p.fillRect(0, 4, w, h - 4, QColor(160, 160, 160));
        p.fillRect(0, 4, w, 2, QColor(210, 210, 210));
    });
    // This strip and the next are the same border lying and standing, with width and height
    // swapped and a seed each.
    make("GroundBotom.jpg", 1000, 8, false, [](QPainter& p, int w, int h) { speckle(p, w, h, QColor(110, 110, 110), 20, 800, 6); });
    make("GroundBorder.jpg", 8, 1000, false, [](QPainter& p, int w, int h) { speckle(p, w, h, QColor(110, 110, 110), 20, 800, 7); });
    make("Monument.png", 200, 131, true, [](QPainter& p, int w, int h) {
        p.setPen(QPen(QColor(70, 70, 80), 2));
        p.setBrush(QColor(130, 130, 140));
        // The base comes first; the stele then rises from its top edge at h - 30.
        p.drawRect(QRectF(6, h - 30, w - 12, 28));
        p.setBrush(QColor(110, 110, 120));
        QPainterPath stele;
        stele.moveTo(40, h - 30);
        stele.lineTo(40, 30);
        // The control point lies above the picture, but the curve only goes halfway towards it:
        // its top is at 0.5 * 30 + 0.5 * -5 = 12.5.
        stele.quadTo(w / 2.0, -5, w - 40, 30);
        stele.lineTo(w - 40, h - 30);
        stele.closeSubpath();
        p.drawPath(stele);
        p.setPen(QPen(QColor(220, 220, 225), 4));
        p.drawLine(w / 2, 25, w / 2, 70);
        p.drawLine(w / 2 - 15, 40, w / 2 + 15, 40);
    });
    make("TombStone.png", 409, 487, true, [](QPainter& p, int w, int h) {
        p.setPen(QPen(QColor(70, 70, 80), 4));
        p.setBrush(QColor(150, 150, 158));
        p.drawRoundedRect(QRectF(20, 40, w - 40, h - 60), 40, 40);
    });
    // Three pieces of one tag: 0 is the left end, 1 the middle and 2 the right end. The end pieces
    // draw a rounded box 28 wide on a 16 wide picture, shifted so that the rounded corners of the
    // inner side are cut off.
    for (int i = 0; i < 3; ++i)
        make(QString("hTag%1.png").arg(i), 16, 42, true, [i](QPainter& p, int w, int h) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(250, 245, 225));
            if (i == 1)
                p.drawRect(QRectF(0, 4, w, h - 8));
            else
                p.drawRoundedRect(QRectF(i == 0 ? 2 : -14, 4, 28, h - 8), 8, 8);
            p.setPen(QPen(QColor(140, 120, 80), 1));
            // The edge lines span the full width at the same heights in the three pieces, so they
            // meet when the pieces stand side by side.
            p.drawLine(0, 4, w, 4);
            p.drawLine(0, h - 5, w, h - 5);
        });
    // Buttons 0 and 1 are blue, 2 and 3 orange. The odd ones get the upright stroke as well, which
    // turns the minus into a plus.
    for (int i = 0; i < 4; ++i)
        make(QString("SysButton%1.png").arg(i), 24, 24, true, [i](QPainter& p, int w, int h) {
            p.setPen(QPen(QColor(40, 60, 120), 1));
            p.setBrush(i < 2 ? QColor(80, 130, 210) : QColor(210, 140, 50));
            p.drawEllipse(QRectF(1, 1, w - 2, h - 2));
            p.setPen(QPen(Qt::white, 3));
            p.drawLine(6, h / 2, w - 6, h / 2);
            if (i % 2 == 1)
                p.drawLine(w / 2, 6, w / 2, h - 6);
        });
    const QColor wood(140, 90, 50), light(220, 220, 225);
    make("Container1.png", 188, 107, true, [=](QPainter& p, int w, int h) { coffin(p, w, h, wood, false); });
    make("Container2.png", 36, 48, true, [](QPainter& p, int w, int h) { urn(p, w, h); });
    make("Container3.png", 82, 49, true, [](QPainter& p, int w, int h) {
        p.setBrush(QColor(170, 140, 100));
        p.setPen(QPen(QColor(90, 70, 40), 2));
        p.drawRect(QRectF(2, 6, w - 4, h - 8));
        p.drawLine(2, 12, w - 2, 12);
    });
    make("Container4.png", 57, 31, true, [](QPainter& p, int w, int h) {
        p.setBrush(QColor(120, 100, 80));
        p.setPen(QPen(QColor(60, 50, 40), 1.5));
        // A triangle standing on the bottom edge; w / 2.0 keeps the tip exactly in the middle at
        // 28.5.
        p.drawPolygon(QPolygonF({QPointF(1, h - 1), QPointF(w - 1, h - 1), QPointF(w / 2.0, 2)}));
    });
    make("Container5.png", 42, 42, true, [](QPainter& p, int w, int h) {
        p.setBrush(QColor(230, 230, 200));
        p.setPen(QPen(QColor(90, 90, 60), 2));
        p.drawRect(QRectF(2, 2, w - 4, h - 4));
        QFont f("Liberation Sans");
        // A size in pixels, not points, so the sign fits the 42 pixel box whatever the screen's
        // resolution.
        f.setPixelSize(28);
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRect(0, 0, w, h), Qt::AlignCenter, "?");
    });
    // The outline of Container1.png at the same size, in grey and with the bands.
    make("Container6.png", 188, 107, true, [=](QPainter& p, int w, int h) { coffin(p, w, h, QColor(110, 110, 120), true); });
    make("ContainerTV1.png", 124, 206, true, [=](QPainter& p, int w, int h) { topCoffin(p, w, h, wood, false); });
    make("ContainerTV2.png", 73, 73, true, [](QPainter& p, int w, int h) {
        p.setBrush(QColor(150, 150, 160));
        p.setPen(QPen(QColor(60, 60, 70), 2));
        p.drawEllipse(QRectF(3, 3, w - 6, h - 6));
        // The inner ring takes the middle third, from about 24 to 49 of 73 pixels. It has the same
        // fill as the outer one, so only its outline shows.
        p.drawEllipse(QRectF(w / 3.0, h / 3.0, w / 3.0, h / 3.0));
    });
    make("ContainerTV3.png", 107, 59, true, [](QPainter& p, int w, int h) {
        p.setBrush(QColor(170, 140, 100));
        p.setPen(QPen(QColor(90, 70, 40), 2));
        p.drawRect(QRectF(2, 2, w - 4, h - 4));
    });
    make("ContainerTV4.png", 57, 35, true, [](QPainter& p, int w, int h) {
        p.setBrush(QColor(120, 100, 80));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRectF(1, 1, w - 2, h - 2));
    });
    make("ContainerTV5.png", 60, 60, true, [](QPainter& p, int w, int h) {
        p.setBrush(QColor(230, 230, 200));
        p.setPen(QPen(QColor(90, 90, 60), 2));
        p.drawRect(QRectF(2, 2, w - 4, h - 4));
    });
    make("ContainerTV6.png", 128, 211, true, [=](QPainter& p, int w, int h) { topCoffin(p, w, h, QColor(110, 110, 120), true); });
    // The curve uses fixed pixels, so the size is not named. The round pen reaches 2.5 pixels past
    // the ends at (4, 30) and (18, 4), which still fits into 23 by 33.
    make("WormAnim.png", 23, 33, true, [](QPainter& p, int, int) {
        p.setPen(QPen(QColor(200, 120, 130), 5, Qt::SolidLine, Qt::RoundCap));
        QPainterPath path;
        path.moveTo(4, 30);
        path.cubicTo(20, 25, 2, 15, 18, 4);
        p.drawPath(path);
    });
    // An even black at alpha 60, so one row is enough here and in the border below.
    make("Shadow.png", 8, 1, true, [](QPainter& p, int w, int h) { p.fillRect(0, 0, w, h, QColor(0, 0, 0, 60)); });
    make("Border.png", 200, 1, true, [](QPainter& p, int w, int h) { p.fillRect(0, 0, w, h, QColor(0, 0, 0, 60)); });
    Q_UNUSED(light);
    return 0;
}

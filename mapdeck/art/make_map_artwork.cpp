// Draws the map control's pictures (navigation widget, on-map button strips, picture-button
// strip) and writes them as PNG files with the resource list that names them:
//   make_map_artwork <output folder>
// Every picture is painted here, so the artwork stays the project's own and its sizes are the
// ones the widgets lay out.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>
#include <cstdio>
#include <functional>

namespace {

// Paints a fixed set of small pictures with QPainter, saves them as PNG files and lists them in a
// Qt resource file. Each function that returns a picture starts from a transparent canvas and
// hands back the finished image. The glyph functions instead draw into a single 24 x 24 cell with
// the ink they are given, and strip calls one of them four times to build the button states. main
// gathers all the images in one table before it writes anything, then saves each file and adds its
// entry, stopping at the first picture that fails.
QImage blank(int w, int h) {
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    return img;
}

const QColor kInk(0x3C, 0x46, 0x50);
const QColor kFace(0xF4, 0xF6, 0xF8);
const QColor kEdge(0x8A, 0x96, 0xA3);
const QColor kAccent(0x2A, 0x60, 0xB0);

// The 1.2 pen is centred on the outline, so the disc reaches 0.6 pixel beyond r and callers must
// leave that room. Its pen and brush stay set on p, so callers choose their own before drawing on.
void roundButton(QPainter& p, const QRectF& r, const QColor& face, const QColor& edge) {
    p.setPen(QPen(edge, 1.2));
    p.setBrush(face);
    p.drawEllipse(r);
}

// The disc is centred on (12, 12), as 1.5 + 21 / 2 = 12, and both strokes run from 7 to 17 through
// that point. Both buttons share the disc and the horizontal stroke, so their pictures line up
// exactly.
QImage plusMinus(bool plus) {
    QImage img = blank(24, 24);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    roundButton(p, QRectF(1.5, 1.5, 21, 21), kFace, kEdge);
    p.setPen(QPen(kInk, 2.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(7, 12), QPointF(17, 12));
    if (plus)
        p.drawLine(QPointF(12, 7), QPointF(12, 17));
    return img;
}

QImage bar() {
    // One line of the bar, stretched along its height: a track between two light rails.
    QImage img = blank(24, 1);
    // Columns 8 and 15 are the rails and 9 to 14 the slightly see-through track; the rest of the
    // 24 stay transparent.
    for (int x = 8; x <= 15; ++x)
        img.setPixelColor(x, 0, x == 8 || x == 15 ? kEdge : QColor(0xE1, 0xE6, 0xEB, 230));
    return img;
}

QImage thumb() {
    QImage img = blank(21, 13);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kInk, 1));
    p.setBrush(kAccent);
    // A pen of width 1 centred on half-pixel coordinates fills whole pixels: the right edge at
    // 20.5 covers 20 to 21, the last column of the image.
    p.drawRoundedRect(QRectF(0.5, 0.5, 20, 12), 4, 4);
    p.setPen(QPen(QColor(255, 255, 255, 170), 1));
    // The grip lines fall at 7.5, 10.5 and 13.5, symmetric about the thumb's middle at 10.5.
    for (int x : {7, 10, 13})
        p.drawLine(QPointF(x + 0.5, 3.5), QPointF(x + 0.5, 9.5));
    return img;
}

QImage directions() {
    QImage img = blank(59, 58);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The widget is held at 56 wide: the pad's edge stays inside it.
    roundButton(p, QRectF(2.5, 1.5, 52.5, 55), kFace, kEdge);
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    // Arrow heads centred in the four 16 x 16 cells that the widget tests for clicks.
    auto arrow = [&](QPointF c, double angle) {
        QPainterPath head;
        head.moveTo(0, -6);
        head.lineTo(6, 4);
        head.lineTo(-6, 4);
        head.closeSubpath();
        QTransform t;
        // Qt applies the later call to a point first, so the head turns about its own origin and
        // then moves to c. For east, the tip (0, -6) turns to (6, 0) and lands on (53, 28). With
        // the two calls swapped, the centre itself would swing round the picture's corner.
        t.translate(c.x(), c.y());
        t.rotate(angle);
        p.drawPath(t.map(head));
    };
    // Each centre is the cell's corner plus 8, here 21 + 8 = 29 and 3 + 8 = 11. If a cell moves,
    // its arrow must move with it.
    arrow(QPointF(29, 11), 0);   // north (21, 3, 16, 16)
    arrow(QPointF(47, 28), 90);  // east (39, 20, 16, 16)
    arrow(QPointF(29, 45), 180); // south (21, 37, 16, 16)
    arrow(QPointF(12, 28), 270); // west (4, 20, 16, 16)
    p.setBrush(kEdge);
    p.drawEllipse(QPointF(29.5, 28.5), 3, 3);
    return img;
}

// An on-map button strip: four glyphs of 24 x 24 side by side (up, disabled, pressed, down).
using Glyph = std::function<void(QPainter&, const QColor&)>;
QImage strip(const Glyph& glyph) {
    QImage img = blank(96, 24);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // Indexed by state, so the order must stay up, disabled, pressed, down.
    const QColor inks[] = {kInk, QColor(0xA8, 0xB0, 0xB8), kAccent, kAccent.darker(130)};
    for (int i = 0; i < 4; ++i) {
        // Saving and restoring drops the offset along with the pen and brush the glyph set;
        // otherwise the offsets would add up from cell to cell.
        p.save();
        // The last two states sit one pixel right and down, so the glyph seems pushed in: for i =
        // 2 the offset is (49, 1). A glyph needs a free pixel on its right and lower sides, or it
        // spills out of its cell.
        p.translate(i * 24 + (i >= 2 ? 1 : 0), i >= 2 ? 1 : 0);
        glyph(p, inks[i]);
        p.restore();
    }
    return img;
}

// Draws one arrow on each diagonal, with sx and sy choosing the quadrant. For sx = sy = -1 the
// shaft joins (9.5, 9.5) and (3.5, 3.5). Pointing out, the tip is (3.5, 3.5) and back is -4, so
// one head stroke ends at (7.5, 3.5), towards the centre; pointing in, the signs reverse.
void arrowsInOut(QPainter& p, const QColor& ink, bool out) {
    p.setPen(QPen(ink, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    for (int sx : {-1, 1})
        for (int sy : {-1, 1}) {
            const QPointF nearCentre(12 + sx * 2.5, 12 + sy * 2.5);
            const QPointF farOut(12 + sx * 8.5, 12 + sy * 8.5);
            const QPointF tip = out ? farOut : nearCentre;
            // The head's two strokes run back from the tip along the axes.
            const double back = out ? -4 : 4;
            p.drawLine(out ? nearCentre : farOut, tip);
            p.drawLine(tip, tip + QPointF(sx * back, 0));
            p.drawLine(tip, tip + QPointF(0, sy * back));
        }
}

// Painted from back to front: the body covers the foot of the upper sheet, and the printed page
// then covers the front of the body.
void printer(QPainter& p, const QColor& ink) {
    p.setPen(QPen(ink, 1.6));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(7, 3, 10, 6));
    p.setBrush(ink);
    p.drawRoundedRect(QRectF(3, 9, 18, 8), 2, 2);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(7, 14, 10, 7));
    p.setPen(QPen(ink, 1));
    p.drawLine(QPointF(9, 17), QPointF(15, 17));
    p.drawLine(QPointF(9, 19), QPointF(15, 19));
}

void question(QPainter& p, const QColor& ink) {
    p.setPen(QPen(ink, 1.8));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(2.5, 2.5, 19, 19));
    QPainterPath hook;
    hook.moveTo(9, 9.5);
    hook.cubicTo(9, 5.5, 15.5, 5.5, 15.5, 9.5);
    hook.cubicTo(15.5, 12, 12, 12, 12, 15);
    p.setPen(QPen(ink, 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(hook);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawEllipse(QPointF(12, 18.3), 1.4, 1.4);
}

void memo(QPainter& p, const QColor& ink) {
    p.setPen(QPen(ink, 1.6));
    p.setBrush(QColor(0xFF, 0xF4, 0xB0));
    p.drawRect(QRectF(5, 3, 14, 18));
    p.setPen(QPen(ink, 1.2));
    for (int y : {8, 11, 14, 17})
        p.drawLine(QPointF(8, y), QPointF(16, y));
}

void syncArrows(QPainter& p, const QColor& ink) {
    p.setPen(QPen(ink, 2.2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // drawArc counts in sixteenths of a degree, anticlockwise from three o'clock. The arcs span 30
    // to 180 and 210 to 360 degrees, which leaves two gaps of 30 degrees for the heads.
    p.drawArc(QRectF(4, 4, 16, 16), 30 * 16, 150 * 16);
    p.drawArc(QRectF(4, 4, 16, 16), 210 * 16, 150 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    const QPointF h1[] = {{19, 4}, {21, 11}, {14, 9}};
    // The first head turned half a circle about (12, 12): (19, 4) becomes (24 - 19, 24 - 4) = (5,
    // 20). Change both together.
    const QPointF h2[] = {{5, 20}, {3, 13}, {10, 15}};
    p.drawPolygon(h1, 3);
    p.drawPolygon(h2, 3);
}

void eye(QPainter& p, const QColor& ink) {
    QPainterPath lid;
    lid.moveTo(2, 12);
    // A quadratic curve reaches only halfway to its control point, so the lids peak at y = 7 and y
    // = 17, not at 2 and 22.
    lid.quadTo(12, 2, 22, 12);
    lid.quadTo(12, 22, 2, 12);
    p.setPen(QPen(ink, 1.8));
    p.setBrush(Qt::white);
    p.drawPath(lid);
    p.setBrush(ink);
    p.drawEllipse(QPointF(12, 12), 3.5, 3.5);
}

// The picture-button strip: five looks of 20 x 25 (normal, hovered, pressed, disabled,
// selected), a cross on a round face.
QImage closeStrip() {
    QImage img = blank(100, 25);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor faces[] = {kFace, QColor(0xDC, 0xE8, 0xF8), kAccent, QColor(0xE6, 0xE6, 0xE6),
                            QColor(0xC8, 0xDA, 0xF2)};
    const QColor inks[] = {kInk, kAccent, Qt::white, QColor(0xB0, 0xB0, 0xB0), kAccent.darker(130)};
    for (int i = 0; i < 5; ++i) {
        // The disc and the cross share the centre (x + 10, 12.5) of their 20 x 25 look, so the
        // cross does not shift when the state changes.
        const double x = i * 20;
        roundButton(p, QRectF(x + 1.5, 4, 17, 17), faces[i], kEdge);
        p.setPen(QPen(inks[i], 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(x + 6.5, 8.5), QPointF(x + 13.5, 16.5));
        p.drawLine(QPointF(x + 13.5, 8.5), QPointF(x + 6.5, 16.5));
    }
    return img;
}

// A panel frame for the nine-slice drawer: a 4-pixel rounded border around a light centre.
QImage panelFrame() {
    QImage img = blank(16, 16);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kEdge, 1.5));
    p.setBrush(kFace);
    // The 1.5 pen reaches 0.75 to each side of the outline, so the border spans exactly 0 to 16
    // and touches the picture's edges without being cut.
    p.drawRoundedRect(QRectF(0.75, 0.75, 14.5, 14.5), 4, 4);
    return img;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_map_artwork <output folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    // A new picture needs just a row here: the name serves as both the file's base name and its
    // resource alias.
    const struct {
        const char* name;
        QImage image;
    } pictures[] = {
        {"MCMinusButton", plusMinus(false)},
        {"MCPlusButton", plusMinus(true)},
        {"MCBar", bar()},
        {"MCThumb", thumb()},
        {"MCDirections", directions()},
        {"REDUCEPNG", strip([](QPainter& p, const QColor& c) { arrowsInOut(p, c, false); })},
        {"EXPANDPNG", strip([](QPainter& p, const QColor& c) { arrowsInOut(p, c, true); })},
        {"PRINTPNG", strip(printer)},
        {"HELPPNG", strip(question)},
        {"TIPPNG", strip(memo)},
        {"MAPSYNCPNG", strip(syncArrows)},
        {"VISUCARTOPNG", strip(eye)},
        {"PNGBTNCLOSE", closeStrip()},
        {"PNGPANELFRAME", panelFrame()},
    };
    QFile qrc(folder + QStringLiteral("/mapdeck_art.qrc"));
    if (!qrc.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 1;
    // Declared after qrc, so it is destroyed first and flushes its buffered text while the file is
    // still open.
    QTextStream list(&qrc);
    list << "<RCC>\n  <qresource prefix=\"/mapdeck\">\n";
    for (const auto& pic : pictures) {
        const QString file = QString::fromLatin1(pic.name) + QStringLiteral(".png");
        if (!pic.image.save(folder + QLatin1Char('/') + file, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            return 1;
        }
        // The alias leaves out the extension, so the program asks for :/mapdeck/MCBar while the
        // file on disk is MCBar.png.
        list << "    <file alias=\"" << pic.name << "\">" << file << "</file>\n";
    }
    list << "  </qresource>\n</RCC>\n";
    return 0;
}

// Draws homepanel's pictures and writes them as PNG files with the resource lists that name
// them:  make_homepanel_artwork <output folder>
//   glyphs/ + homepanel_art.qrc   the menu's own glyphs, cursors, brush and icons (compiled in)
//   res/ + homepanelRes.qrc       the pictures of the offered items, "<NAME>_S<size>" and
//                                 "<NAME>_N<size>" (a bundle read beside the library)
//   bank/ + glyphbank.qrc         the picture buttons of the edit control (a bundle as well)
// Every picture is painted here, so the artwork stays the project's own.
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLineF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTextStream>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// A QImage made from a size and a format starts with uninitialised pixels, so the fill is what
// makes the background see-through. Without it, leftover memory would show wherever the painting
// leaves a gap. confBrush() does not come through here because it wants an opaque tile.
QImage blank(int w, int h) {
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    return img;
}

// A QPainter that switches antialiasing on as it opens, so the drawing functions need not ask for
// it one by one. It paints straight into an image it does not own, so the image has to be declared
// first and outlive the painter, as it does in the functions below.
struct Painter : QPainter {
    explicit Painter(QImage* img) : QPainter(img) { setRenderHint(QPainter::Antialiasing); }
};

// Paints a round button face, then lets the callback draw the sign on the same painter. The side
// is handed on to the callback so that signs scale with the button. The circle sits 1 pixel inside
// the image to leave room for its 1.2 pixel outline: with size 22 the ink runs from 0.4 to 21.6.
QImage disc(int size, const QColor& face, const QColor& edge, int alpha,
            const std::function<void(Painter&, double)>& mark) {
    QImage img = blank(size, size);
    Painter p(&img);
    // Set before anything is drawn so that face, outline and sign fade together; the sign
    // functions do not touch the opacity. An alpha of 110 gives about 0.43 for a ghost picture,
    // and 255 gives full strength.
    p.setOpacity(alpha / 255.0);
    p.setPen(QPen(edge, 1.2));
    p.setBrush(face);
    p.drawEllipse(QRectF(1, 1, size - 2, size - 2));
    // The painter arrives in the callback with the edge pen and the face brush still set, so a
    // sign has to choose its own pen first, as cross(), plus(), minus() and grip() do.
    mark(p, size);
    return img;
}

// Positions and stroke are fractions of the side, which keeps the look the same at different
// sizes. For a side of 22 the strokes run from 7.04 to 14.96 and are about 2.4 pixels thick.
void cross(Painter& p, double s) {
    p.setPen(QPen(Qt::white, s / 9.0, Qt::SolidLine, Qt::RoundCap));
    const double a = s * 0.32, b = s * 0.68;
    p.drawLine(QPointF(a, a), QPointF(b, b));
    p.drawLine(QPointF(a, b), QPointF(b, a));
}
// With a side of 20 both bars run from 5.6 to 14.4 and are 2.5 thick. minus() repeats the
// horizontal bar with the same numbers, so the add and delete buttons match; change the two
// together.
void plus(Painter& p, double s) {
    p.setPen(QPen(Qt::white, s / 8.0, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(s * 0.28, s / 2), QPointF(s * 0.72, s / 2));
    p.drawLine(QPointF(s / 2, s * 0.28), QPointF(s / 2, s * 0.72));
}
void minus(Painter& p, double s) {
    p.setPen(QPen(Qt::white, s / 8.0, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(s * 0.28, s / 2), QPointF(s * 0.72, s / 2));
}
// A vertical arrow with a head at both ends. Here c is the middle, r half the shaft and h the
// reach of a head. For a side of 20 the shaft runs from 4.6 to 15.4, and the head strokes start
// 1.8 to the side of a tip and 1.8 back from it.
void grip(Painter& p, double s) {
    p.setPen(QPen(Qt::white, s / 12.0, Qt::SolidLine, Qt::RoundCap));
    const double c = s / 2, r = s * 0.27, h = s * 0.09;
    p.drawLine(QPointF(c, c - r), QPointF(c, c + r));
    p.drawLine(QPointF(c - h, c - r + h), QPointF(c, c - r));
    p.drawLine(QPointF(c + h, c - r + h), QPointF(c, c - r));
    p.drawLine(QPointF(c - h, c + r - h), QPointF(c, c + r));
    p.drawLine(QPointF(c + h, c + r - h), QPointF(c, c + r));
}

// A badge piece: the left or right half of a rounded pill, or its middle column.
QImage badgePiece(int h, int part) {
    // An end piece is half as wide as the badge is high, so the two ends put together make a full
    // circle: height 16 gives 8 pixels, height 26 gives 13. The division drops a remainder, so
    // keep the height even or the two halves come out one column short of the height.
    const int w = part == 1 ? 1 : h / 2;
    QImage img = blank(w, h);
    Painter p(&img);
    // The gradient spans the full height in all three pieces, so a given row has the same red in
    // the ends and in the middle and the joints do not show.
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0, QColor(235, 70, 60));
    g.setColorAt(1, QColor(180, 20, 20));
    p.setBrush(g);
    p.setPen(QPen(Qt::white, 1.6));
    if (part == 1) {
        // With antialiasing on, a point at a pixel corner would spread over its neighbours and
        // come out faint. Switched off, the two points cover exactly the top and bottom pixel,
        // which carry the white outline on between the ends. As the piece is a single column, it
        // can be repeated or stretched to the width needed.
        p.setRenderHint(QPainter::Antialiasing, false);
        p.fillRect(0, 0, 1, h, g);
        p.setPen(QPen(Qt::white, 1));
        p.drawPoint(0, 0);
        p.drawPoint(0, h - 1);
    } else {
        // The ellipse is drawn twice as wide as the image, and the image border cuts it in half.
        // For height 16 the right piece has x = -8, so the ellipse runs from -7.2 to 7.2 and its
        // right half shows. The left piece has x = 0, the ellipse runs from 0.8 to 15.2 and its
        // left half shows. The 0.8 is half the pen width, which keeps the outline inside.
        const double x = part == 0 ? -w : 0; // 0 right piece, 2 left piece
        p.drawEllipse(QRectF(x + 0.8 + (part == 0 ? 0 : 0), 0.8, 2 * w - 1.6, h - 1.6));
    }
    return img;
}

// Draws a chevron on a dark rounded plate. Hovering makes the plate denser, alpha 200 instead of
// 120, and turns the chevron from white to yellow. The two directions mirror each other across the
// 33 pixel width: matching x values add up to 33, as 21 with 12 and 10 with 23, so move points in
// pairs.
QImage arrow(bool left, bool hover) {
    QImage img = blank(33, 40);
    Painter p(&img);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 40, 55, hover ? 200 : 120));
    p.drawRoundedRect(QRectF(1, 1, 31, 38), 6, 6);
    QPainterPath path;
    if (left) {
        path.moveTo(21, 9);
        path.lineTo(10, 20);
        path.lineTo(21, 31);
    } else {
        path.moveTo(12, 9);
        path.lineTo(23, 20);
        path.lineTo(12, 31);
    }
    p.setPen(QPen(hover ? QColor(255, 220, 120) : Qt::white, 4, Qt::SolidLine, Qt::RoundCap,
                  Qt::RoundJoin));
    // The plate's brush is still set at this point. Qt closes an open path when it fills it, so
    // without this line the chevron would become a filled triangle.
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    return img;
}

// Head and shoulders placed by fractions of the given rectangle, so one shape serves for single
// and paired figures. In a 16 pixel square the head is a circle 5.76 wide that starts 1.28 below
// the top.
void person(Painter& p, const QRectF& r, const QColor& c) {
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(QRectF(r.center().x() - r.width() * 0.18, r.top() + r.height() * 0.08,
                         r.width() * 0.36, r.height() * 0.36));
    // drawPie() counts in sixteenths of a degree, counterclockwise from three o'clock, so 0 and
    // 180 * 16 mean the upper half of the ellipse. The ellipse's box reaches below the rectangle,
    // but the half that is drawn does not: in a 16 pixel square the shoulders run from 8 down to
    // 14.4.
    p.drawPie(QRectF(r.left() + r.width() * 0.14, r.top() + r.height() * 0.5, r.width() * 0.72,
                     r.height() * 0.8),
              0, 180 * 16);
}

// The kind is a plain number that main() passes in the order check, user, public, system. A value
// outside 0 to 2 falls through to the gear.
QImage menuIcon(int kind) {
    QImage img = blank(16, 16);
    Painter p(&img);
    switch (kind) {
    case 0: { // check
        p.setPen(QPen(QColor(30, 110, 40), 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPainterPath path;
        path.moveTo(3, 8.5);
        path.lineTo(6.5, 12);
        path.lineTo(13, 4);
        // No brush has been set, and a new QPainter has none, so the open path is stroked as a
        // tick and not filled.
        p.drawPath(path);
        break;
    }
    case 1:
        person(p, QRectF(0, 0, 16, 16), QColor(40, 90, 170));
        break;
    case 2:
        // The rear figure is painted first so that the front one overlaps it. It starts at x = -3
        // and loses a little at the image border, which is how two figures 14 wide fit into 16
        // pixels.
        person(p, QRectF(-3, 2, 14, 14), QColor(90, 140, 90));
        person(p, QRectF(4, 0, 14, 14), QColor(40, 130, 60));
        break;
    default: { // system: a gear
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(110, 110, 120));
        // With the origin moved to the middle, a rotation turns the teeth around the gear's
        // centre. Eight turns of 45 degrees make a full circle, so the axes end as they began. The
        // teeth reach from 3.5 to 7.5 out, and the disc of radius 5 drawn afterwards hides their
        // inner ends.
        p.translate(8, 8);
        for (int i = 0; i < 8; ++i) {
            p.drawRect(QRectF(-1.4, -7.5, 2.8, 4));
            p.rotate(45);
        }
        p.drawEllipse(QPointF(0, 0), 5, 5);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(0, 0), 2, 2);
    }
    }
    return img;
}

// Two strengths of the same glow: the unique form has a deeper yellow and higher alpha than the
// other. Both end in the same fully transparent colour, so neither has a hard corner.
QImage searchHalo(bool unique) {
    QImage img = blank(64, 64);
    Painter p(&img);
    // The radius is 34 although the half side is 32, so the glow is not quite gone at the middle
    // of a side: there the position is 32/34, about 0.94, and the alpha in the unique form is
    // still near 44. The corners lie beyond 34, where the last stop, alpha 0, goes on.
    QRadialGradient g(32, 32, 34);
    g.setColorAt(0, unique ? QColor(255, 210, 70, 230) : QColor(255, 236, 150, 170));
    g.setColorAt(0.8, unique ? QColor(255, 190, 40, 150) : QColor(255, 226, 120, 90));
    g.setColorAt(1, QColor(255, 220, 100, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(QRectF(0, 0, 64, 64), 12, 12);
    return img;
}

// A vertical colour ramp. Because the image starts transparent, colours with alpha keep it in the
// result, which main() uses for a shadow that fades from alpha 90 to nothing.
QImage vShade(int w, int h, const QColor& top, const QColor& bottom) {
    QImage img = blank(w, h);
    Painter p(&img);
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.fillRect(img.rect(), g);
    return img;
}

// Builds the curl in layers, and the order matters: the shadow, the dark area laid open by the
// turned corner, then the light leaf on top. Apart from the 1 pixel outline, sizes are fractions
// of the side, so the same code gives the 120 and the 44 pixel picture.
QImage pageCurl(int s) {
    QImage img = blank(s, s);
    Painter p(&img);
    // The turned corner: a shaded triangle over a shadow, its fold along the diagonal.
    QPainterPath shadow;
    shadow.moveTo(0, 0);
    shadow.lineTo(s, 0);
    shadow.lineTo(s, s);
    shadow.closeSubpath();
    p.fillPath(shadow, QColor(0, 0, 0, 40));
    QPainterPath back;
    // Starting 4% in from the corner leaves a thin strip of the shadow uncovered along the
    // diagonal. For a side of 120 the strip is offset by 4.8 pixels.
    back.moveTo(s * 0.04, 0);
    back.lineTo(s, 0);
    back.lineTo(s, s * 0.96);
    back.closeSubpath();
    QLinearGradient dark(s, 0, s * 0.5, s * 0.5);
    dark.setColorAt(0, QColor(20, 40, 70));
    dark.setColorAt(1, QColor(60, 90, 140));
    p.fillPath(back, dark);
    QPainterPath fold;
    fold.moveTo(0, 0);
    fold.cubicTo(s * 0.25, s * 0.35, s * 0.55, s * 0.7, s, s);
    fold.cubicTo(s * 0.78, s * 0.55, s * 0.7, s * 0.45, s * 0.1, s * 0.1);
    fold.lineTo(0, 0);
    QPainterPath leaf;
    leaf.moveTo(0, 0);
    leaf.lineTo(s, s);
    // The leaf lies on the lower left side of the diagonal: its straight edge is the fold, and
    // this curve bows out towards the bottom left corner on the way back to the start.
    leaf.cubicTo(s * 0.35, s * 0.95, s * 0.08, s * 0.72, 0, 0);
    // The gradient runs from the bottom left corner to the middle of the diagonal, so the leaf is
    // nearly white at its outer edge and turns grey towards the fold, which makes it look bent.
    QLinearGradient light(0, s, s * 0.5, s * 0.5);
    light.setColorAt(0, QColor(250, 250, 250));
    light.setColorAt(0.7, QColor(215, 220, 228));
    light.setColorAt(1, QColor(160, 168, 180));
    p.setPen(QPen(QColor(120, 125, 135), 1));
    p.setBrush(light);
    p.drawPath(leaf);
    return img;
}

// Gives the picture of a pointing hand, or of a closed one when grab is true. The pen and brush
// are set once and serve both shapes, black outline on white, so the cursor shows on dark and on
// light backgrounds.
QImage cursorHand(bool grab) {
    QImage img = blank(32, 32);
    Painter p(&img);
    p.setPen(QPen(Qt::black, 1.3));
    p.setBrush(Qt::white);
    QPainterPath hand;
    if (grab) {
        hand.addRoundedRect(QRectF(7, 11, 18, 15), 5, 5);
        // Four knuckles side by side, 4.2 wide and 4.2 apart, starting at 8 and ending at 24.8,
        // which keeps them within the palm's 7 to 25.
        for (int i = 0; i < 4; ++i)
            hand.addRoundedRect(QRectF(8 + i * 4.2, 8, 4.2, 7), 2, 2);
    } else {
        hand.addRoundedRect(QRectF(12, 2, 5, 17), 2.5, 2.5);
        hand.addRoundedRect(QRectF(9, 13, 17, 14), 5, 5);
        hand.addRoundedRect(QRectF(4, 14, 7, 5), 2.5, 2.5);
    }
    p.drawPath(hand.simplified());
    return img;
}

// A small opaque tile meant for repeating, hence the format without alpha and the fill with a
// solid colour.
QImage confBrush() {
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(QColor(196, 203, 212));
    // Draws one darker pixel per column along a diagonal that wraps: column 0 is at row 4, column
    // 3 at row 7, column 4 at row 0 and column 7 at row 3. The next tile's column 0 goes on at row
    // 4, so the stripes run on without a break when the tile is repeated.
    for (int i = 0; i < 8; ++i)
        img.setPixelColor(i, (i + 4) % 8, QColor(186, 194, 204));
    return img;
}

// A shaded globe with a green arrow over its lower right. The globe takes the square from 2 to 28,
// and the arrow is drawn last so that its shaft covers the globe's edge.
QImage urlArrow() {
    QImage img = blank(32, 32);
    Painter p(&img);
    QRadialGradient g(12, 12, 20);
    g.setColorAt(0, QColor(120, 190, 255));
    g.setColorAt(1, QColor(20, 90, 180));
    p.setPen(QPen(QColor(10, 60, 130), 1));
    p.setBrush(g);
    p.drawEllipse(QRectF(2, 2, 26, 26));
    p.setPen(QPen(QColor(255, 255, 255, 160), 1));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(9, 2, 12, 26));
    p.drawLine(QPointF(2, 15), QPointF(28, 15));
    QPainterPath a;
    // The arrow's tip is the corner at (30, 30), with the barbs ending at (18, 30) and (30, 18).
    // The points (20, 16) and (16, 20) are the blunt end of the shaft on the globe.
    a.moveTo(18, 30);
    a.lineTo(30, 30);
    a.lineTo(30, 18);
    a.lineTo(26, 22);
    a.lineTo(20, 16);
    a.lineTo(16, 20);
    a.lineTo(22, 26);
    a.closeSubpath();
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(40, 170, 60));
    p.drawPath(a);
    return img;
}

// --- item pictures ---

struct Item {
    // Points at a string literal, so nothing is copied or freed. It becomes the front part of the
    // file names and resource aliases, so it has to be unique among the items: a second item with
    // the same name would overwrite the first one's pictures and list the same aliases again.
    const char* name;
    // The tile's base colour. itemPicture() derives the gradient and the outline from it, and a
    // lighter version for the lifted picture.
    QColor colour;
    // itemPicture() calls this last, with the tile's own pen and gradient brush still set, so a
    // symbol has to choose both before it draws a shape.
    std::function<void(Painter&, double)> symbol; // drawn in a unit square of side s
};

// The stroke is given as a fraction of the side, so 0.05 is 3.2 pixels at 64 and 1.2 at 24. It
// clears the brush as well; a caller that wants a fill sets its brush after this call, as sheet()
// does.
void pen(Painter& p, double s, double width = 0.07) {
    p.setPen(QPen(Qt::white, s * width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
}

// The page with a cut corner that DOCUMENTS and CONC share. The faint white fill, alpha 60, lets
// the tile colour show through. The three text lines sit at 45%, 56% and 67% of the height.
void sheet(Painter& p, double s) {
    pen(p, s, 0.05);
    p.setBrush(QColor(255, 255, 255, 60));
    QPainterPath d;
    d.moveTo(s * 0.3, s * 0.22);
    d.lineTo(s * 0.6, s * 0.22);
    d.lineTo(s * 0.72, s * 0.34);
    d.lineTo(s * 0.72, s * 0.8);
    d.lineTo(s * 0.3, s * 0.8);
    d.closeSubpath();
    p.drawPath(d);
    for (int i = 0; i < 3; ++i)
        p.drawLine(QPointF(s * 0.38, s * (0.45 + i * 0.11)),
                   QPointF(s * 0.64, s * (0.45 + i * 0.11)));
}

// --- pictograms of the products' desk items ---
// Drawn on a 100-unit square; a family colour per product, an optional corner mark for what the
// item does with its subject (export, import, print, search...).

enum class Pic {
    // The order of these values carries no meaning, since the table and drawPic() use them by
    // name. A new value needs its own case in drawPic(): that switch has no default, so a value
    // without a case would leave the tile without a pictogram.
    Sheet,
    Sheets,
    Person,
    People,
    Folder,
    Gear,
    Map,
    Chart,
    Coffin,
    DashedCoffin,
    Cross,
    Tomb,
    Car,
    Card,
    Book,
    Envelope,
    Printer,
    Calendar,
    Key,
    Lock,
    Shield,
    Database,
    Globe,
    Meter,
    Tag,
    Tree,
    Tractor,
    Glass,
    Whistle,
    Terminal,
    Bones,
    House,
    Building,
    Scales,
    Pen,
    Gamepad,
    Plane,
    Layers,
    Screen,
    Grid,
    Pin,
    Clipboard,
    Euro,
    Safe,
    UpDown,
    Shovel,
    Trash,
    Heart,
    Rings,
    Pram,
    Syringe,
    Dog,
    Flag,
    RoadSign,
    Umbrella,
    Ballot,
    Wheel,
    Passport,
    Gauge,
    Notebook,
    TowCar,
    TextTA,
    TextPV,
    TextOTV,
    TextINSEE,
    Numbers
};
// Signs for the corner disc, handled by drawMark(). None means that no disc is painted at all. As
// with the pictograms, a new value needs a case there, or the disc appears empty.
enum class Mark {
    None,
    Out,
    In,
    Print,
    Search,
    Check,
    Plus,
    Gear,
    Chart,
    Tag,
    Warning,
    Fast,
    Clock,
    Sync,
    Pen,
    Person,
    Shield,
    List,
    Stamp,
    Heart,
    Up,
    Down,
    Euro
};

// White outline drawing with round ends, the width counted in units of the 100-unit square. It
// also clears the brush, so a fill has to be set after this call; set before, it would be lost.
void w(Painter& p, double width = 7) {
    p.setPen(QPen(Qt::white, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
}
// White filling without an outline, the counterpart of w(). Shapes drawn after it keep their exact
// size because no pen width is added around them. To add a detail in another colour, callers
// change the brush afterwards and keep the missing outline.
void f(Painter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
}
// Writes centred bold text, by default over the whole square. The size is in the painter's units,
// so it scales with the tile: 52 units come out near 33 pixels on a 64 pixel picture. If the named
// font is not installed, Qt picks another one, so the letters depend on the machine that runs the
// tool.
void text(Painter& p, const QString& t, double px, const QRectF& r = QRectF(0, 0, 100, 100)) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(int(px));
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(r, Qt::AlignCenter, t);
}
// Joins the points in the order given, using whatever pen and brush are set. Closing adds the last
// edge with a proper corner. Left open, that edge is not stroked, but a brush would still fill the
// shape, so lines such as ticks need an empty brush. An empty list draws nothing.
void poly(Painter& p, std::initializer_list<QPointF> pts, bool closed) {
    QPainterPath path;
    bool first = true;
    for (const QPointF& pt : pts) {
        if (first)
            path.moveTo(pt);
        else
            path.lineTo(pt);
        first = false;
    }
    if (closed)
        path.closeSubpath();
    p.drawPath(path);
}
// A gear around c with body radius r. The hole is a disc painted over the body, not a real
// opening, so the caller passes the colour of the ground below. With r = 20 the teeth reach 25
// from the centre, start at 13 under the body, and the hole has radius 8.4.
void gearShape(Painter& p, QPointF c, double r, const QColor& hole) {
    f(p);
    // The save and restore pair undoes the move of the origin and also the hole's brush, so the
    // caller gets its own coordinates back and the white fill set by f().
    p.save();
    p.translate(c);
    for (int i = 0; i < 8; ++i) {
        p.drawRect(QRectF(-r * 0.22, -r * 1.25, r * 0.44, r * 0.6));
        p.rotate(45);
    }
    p.drawEllipse(QPointF(0, 0), r, r);
    p.setBrush(hole);
    p.drawEllipse(QPointF(0, 0), r * 0.42, r * 0.42);
    p.restore();
}
// The point c is the top of the shoulders, not the middle of the figure: the head's centre lies
// 14k above it, and the shoulders go 20k below. With c at (50, 42) and k = 1.2 the figure runs
// from 13.2 to 66. It calls f(), so a pen or brush set earlier by the caller is replaced.
void personShape(Painter& p, QPointF c, double k) {
    f(p);
    p.drawEllipse(QPointF(c.x(), c.y() - 14 * k), 10 * k, 10 * k);
    p.drawChord(QRectF(c.x() - 20 * k, c.y(), 40 * k, 40 * k), 0, 180 * 16);
}
// Here y is the top of the roof; the wheels end at y + 39. With y = 30 the car fills 30 to 69. The
// wheels are dark translucent discs of radius 7 with white ones of radius 5 on top, which leaves a
// ring that sets them off from the white body. It ends with the white fill set.
void carShape(Painter& p, double y) {
    f(p);
    QPainterPath body;
    body.addRoundedRect(QRectF(16, y + 12, 68, 20), 6, 6);
    body.addRoundedRect(QRectF(30, y, 38, 18), 7, 7);
    p.drawPath(body.simplified());
    p.setBrush(QColor(0, 0, 0, 90));
    p.drawEllipse(QPointF(31, y + 32), 7, 7);
    p.drawEllipse(QPointF(69, y + 32), 7, 7);
    f(p);
    p.drawEllipse(QPointF(31, y + 32), 5, 5);
    p.drawEllipse(QPointF(69, y + 32), 5, 5);
}

// Draws one pictogram in 100-unit coordinates; the caller has scaled the painter. The family
// colour c serves for details that should look cut out of the white shape, since they are painted
// over and not erased. Pen, brush and font are left changed, so the cases set their own before
// drawing, and the caller wraps the call in save() and restore().
void drawPic(Painter& p, Pic k, const QColor& c) {
    switch (k) {
    case Pic::Sheet:
        w(p, 5);
        p.setBrush(QColor(255, 255, 255, 60));
        poly(p, {{30, 20}, {60, 20}, {72, 32}, {72, 80}, {30, 80}}, true);
        for (int i = 0; i < 3; ++i)
            p.drawLine(QPointF(38, 44 + i * 11), QPointF(64, 44 + i * 11));
        break;
    case Pic::Sheets:
        w(p, 5);
        p.drawRect(QRectF(36, 18, 38, 48));
        // Filling the front page with the family colour hides the part of the rear page behind it.
        // The rear page has to be drawn first for this.
        p.setBrush(c);
        p.drawRect(QRectF(26, 30, 38, 50));
        for (int i = 0; i < 3; ++i)
            p.drawLine(QPointF(33, 46 + i * 10), QPointF(57, 46 + i * 10));
        break;
    case Pic::Person:
        personShape(p, {50, 42}, 1.2);
        break;
    case Pic::People:
        personShape(p, {36, 44}, 0.9);
        p.setPen(QPen(c, 4));
        personShape(p, {62, 48}, 1.0);
        break;
    case Pic::Folder:
        f(p);
        poly(p, {{18, 30}, {40, 30}, {46, 37}, {82, 37}, {82, 76}, {18, 76}}, true);
        p.setBrush(c.lighter(125));
        p.drawRect(QRectF(23, 44, 54, 27));
        break;
    case Pic::Gear:
        gearShape(p, {50, 50}, 20, c);
        break;
    case Pic::Map:
        w(p, 5);
        poly(p, {{20, 30}, {40, 22}, {60, 30}, {80, 22}, {80, 72}, {60, 80}, {40, 72}, {20, 80}},
             true);
        p.drawLine(QPointF(40, 22), QPointF(40, 72));
        p.drawLine(QPointF(60, 30), QPointF(60, 80));
        break;
    case Pic::Chart:
        f(p);
        p.drawRect(QRectF(24, 52, 12, 26));
        p.drawRect(QRectF(44, 30, 12, 48));
        p.drawRect(QRectF(64, 42, 12, 36));
        w(p, 4);
        p.drawLine(QPointF(18, 80), QPointF(82, 80));
        break;
    case Pic::Coffin:
    case Pic::DashedCoffin: {
        // Not made with w(), because round ends would stick out of the dashes and close up the
        // gaps; flat ends keep them clear. The same outline serves both kinds: solid with a faint
        // fill, or dashed and empty.
        QPen pen(Qt::white, 6, k == Pic::Coffin ? Qt::SolidLine : Qt::DashLine, Qt::FlatCap,
                 Qt::RoundJoin);
        p.setPen(pen);
        p.setBrush(k == Pic::Coffin ? QColor(255, 255, 255, 90) : QColor(Qt::transparent));
        poly(p, {{42, 16}, {58, 16}, {68, 34}, {60, 84}, {40, 84}, {32, 34}}, true);
        break;
    }
    case Pic::Cross:
        w(p, 10);
        p.drawLine(QPointF(50, 20), QPointF(50, 80));
        p.drawLine(QPointF(33, 38), QPointF(67, 38));
        break;
    case Pic::Tomb: {
        f(p);
        QPainterPath t;
        t.moveTo(30, 78);
        t.lineTo(30, 40);
        // Unlike drawArc() and drawPie(), arcTo() counts in whole degrees. From 180 with a sweep
        // of -180 it goes clockwise over the top, from (30, 40) to (70, 40), so it joins the two
        // straight sides exactly.
        t.arcTo(QRectF(30, 20, 40, 40), 180, -180);
        t.lineTo(70, 78);
        t.closeSubpath();
        p.drawPath(t);
        p.drawRect(QRectF(20, 76, 60, 6));
        p.setPen(QPen(c, 5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(50, 34), QPointF(50, 58));
        p.drawLine(QPointF(42, 42), QPointF(58, 42));
        break;
    }
    case Pic::Car:
        carShape(p, 30);
        break;
    case Pic::TowCar:
        // The car stands 10 units lower than in Pic::Car to make room for the crane. The hook line
        // comes down to 38, just above the roof at 40.
        carShape(p, 40);
        w(p, 5);
        p.drawLine(QPointF(22, 52), QPointF(22, 22));
        p.drawLine(QPointF(22, 22), QPointF(48, 22));
        p.drawLine(QPointF(48, 22), QPointF(48, 38));
        break;
    case Pic::Card:
        w(p, 5);
        p.setBrush(QColor(255, 255, 255, 60));
        p.drawRoundedRect(QRectF(16, 28, 68, 46), 6, 6);
        personShape(p, {34, 50}, 0.55);
        // personShape() leaves no pen and a white brush behind, so the line style has to be set
        // again before the text lines; otherwise they would not appear.
        w(p, 4);
        p.drawLine(QPointF(50, 44), QPointF(74, 44));
        p.drawLine(QPointF(50, 54), QPointF(74, 54));
        p.drawLine(QPointF(50, 64), QPointF(66, 64));
        break;
    case Pic::Book:
        w(p, 5);
        p.setBrush(QColor(255, 255, 255, 60));
        p.drawRoundedRect(QRectF(28, 18, 44, 64), 4, 4);
        p.drawLine(QPointF(36, 18), QPointF(36, 82));
        p.drawLine(QPointF(44, 36), QPointF(64, 36));
        p.drawLine(QPointF(44, 46), QPointF(64, 46));
        break;
    case Pic::Passport:
        f(p);
        p.drawRoundedRect(QRectF(28, 18, 44, 64), 5, 5);
        // The cover is solid white here, so the emblem and the lines are drawn in the family
        // colour to be seen against it.
        p.setPen(QPen(c, 4));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(50, 44), 12, 12);
        p.drawLine(QPointF(38, 44), QPointF(62, 44));
        p.drawLine(QPointF(38, 68), QPointF(62, 68));
        break;
    case Pic::Notebook:
        w(p, 5);
        p.setBrush(QColor(255, 255, 255, 60));
        p.drawRect(QRectF(30, 22, 44, 60));
        for (int i = 0; i < 5; ++i)
            p.drawLine(QPointF(24, 28 + i * 12), QPointF(34, 28 + i * 12));
        p.drawLine(QPointF(44, 40), QPointF(66, 40));
        p.drawLine(QPointF(44, 52), QPointF(66, 52));
        p.drawLine(QPointF(44, 64), QPointF(60, 64));
        break;
    case Pic::Envelope:
        w(p, 5);
        p.setBrush(QColor(255, 255, 255, 60));
        p.drawRect(QRectF(18, 30, 64, 42));
        // The flap is left open so that its top edge is not stroked twice. The faint brush is
        // still set and fills the triangle a second time, which makes the flap a little brighter
        // than the rest.
        poly(p, {{18, 30}, {50, 54}, {82, 30}}, false);
        break;
    case Pic::Printer:
        w(p, 5);
        p.drawRect(QRectF(34, 20, 32, 20));
        p.drawRoundedRect(QRectF(22, 40, 56, 26), 4, 4);
        p.drawRect(QRectF(34, 58, 32, 22));
        break;
    case Pic::Calendar:
        w(p, 5);
        p.drawRoundedRect(QRectF(20, 26, 60, 54), 5, 5);
        p.drawLine(QPointF(20, 40), QPointF(80, 40));
        p.drawLine(QPointF(34, 18), QPointF(34, 30));
        p.drawLine(QPointF(66, 18), QPointF(66, 30));
        f(p);
        for (int r = 0; r < 2; ++r)
            for (int col = 0; col < 4; ++col)
                p.drawRect(QRectF(28 + col * 12, 48 + r * 14, 7, 7));
        break;
    case Pic::Key:
        w(p, 7);
        p.drawEllipse(QPointF(34, 50), 12, 12);
        p.drawLine(QPointF(46, 50), QPointF(80, 50));
        p.drawLine(QPointF(70, 50), QPointF(70, 62));
        p.drawLine(QPointF(60, 50), QPointF(60, 60));
        break;
    case Pic::Lock:
        w(p, 7);
        // The box is 34 high, but only its upper half is drawn, from 20 to 37. The two straight
        // pieces take over at 37 and run to 46, and the body, drawn later from 44 on, covers their
        // ends.
        p.drawArc(QRectF(36, 20, 28, 34), 0, 180 * 16);
        p.drawLine(QPointF(36, 37), QPointF(36, 46));
        p.drawLine(QPointF(64, 37), QPointF(64, 46));
        f(p);
        p.drawRoundedRect(QRectF(28, 44, 44, 36), 5, 5);
        p.setBrush(c);
        p.drawEllipse(QPointF(50, 60), 5, 5);
        break;
    case Pic::Shield:
        f(p);
        poly(p, {{50, 16}, {78, 26}, {74, 58}, {50, 84}, {26, 58}, {22, 26}}, true);
        p.setBrush(c);
        p.drawEllipse(QPointF(50, 46), 9, 9);
        break;
    case Pic::Database:
        w(p, 5);
        p.setBrush(QColor(255, 255, 255, 60));
        p.drawRect(QRectF(28, 28, 44, 46));
        // Filling the top ellipse with the family colour hides the straight upper edge of the
        // rectangle, which runs through its middle at 28. The brush is then cleared, and the two
        // arcs draw lower halves: they start at nine o'clock and sweep 180 degrees.
        p.setBrush(c);
        p.drawEllipse(QRectF(28, 20, 44, 16));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(28, 42, 44, 16), 180 * 16, 180 * 16);
        p.drawArc(QRectF(28, 66, 44, 16), 180 * 16, 180 * 16);
        break;
    case Pic::Globe:
        w(p, 5);
        p.drawEllipse(QPointF(50, 50), 28, 28);
        p.drawEllipse(QPointF(50, 50), 12, 28);
        p.drawLine(QPointF(22, 50), QPointF(78, 50));
        p.drawLine(QPointF(27, 36), QPointF(73, 36));
        p.drawLine(QPointF(27, 64), QPointF(73, 64));
        break;
    case Pic::Meter:
        w(p, 5);
        p.drawLine(QPointF(50, 58), QPointF(50, 84));
        p.setBrush(QColor(255, 255, 255, 60));
        p.drawRoundedRect(QRectF(32, 16, 36, 44), 14, 14);
        p.drawLine(QPointF(50, 38), QPointF(50, 28));
        p.drawLine(QPointF(50, 38), QPointF(58, 42));
        p.drawLine(QPointF(40, 84), QPointF(60, 84));
        break;
    case Pic::Tag:
        f(p);
        poly(p, {{22, 50}, {44, 26}, {78, 26}, {78, 74}, {44, 74}}, true);
        p.setBrush(c);
        p.drawEllipse(QPointF(44, 50), 6, 6);
        break;
    case Pic::Tree:
        f(p);
        p.drawEllipse(QPointF(50, 38), 20, 20);
        p.drawEllipse(QPointF(36, 50), 14, 14);
        p.drawEllipse(QPointF(64, 50), 14, 14);
        p.drawRect(QRectF(46, 56, 8, 26));
        p.drawRect(QRectF(26, 80, 48, 4));
        break;
    case Pic::Tractor:
        f(p);
        p.drawRect(QRectF(26, 28, 22, 24));
        p.drawRect(QRectF(26, 50, 50, 14));
        p.setBrush(c);
        p.drawRect(QRectF(30, 32, 14, 12));
        w(p, 6);
        // w() cleared the brush, so it is set again here. Filled wheels hide the body behind them
        // and leave just a white ring.
        p.setBrush(c);
        p.drawEllipse(QPointF(36, 68), 13, 13);
        p.drawEllipse(QPointF(72, 72), 8, 8);
        break;
    case Pic::Glass:
        w(p, 5);
        p.setBrush(QColor(255, 255, 255, 60));
        poly(p, {{28, 22}, {72, 22}, {50, 52}}, true);
        p.drawLine(QPointF(50, 52), QPointF(50, 78));
        p.drawLine(QPointF(36, 80), QPointF(64, 80));
        break;
    case Pic::Whistle:
        f(p);
        p.drawEllipse(QPointF(40, 58), 20, 20);
        p.drawRect(QRectF(40, 38, 40, 14));
        p.setBrush(c);
        p.drawEllipse(QPointF(40, 58), 7, 7);
        w(p, 4);
        p.drawEllipse(QPointF(24, 34), 6, 6);
        break;
    case Pic::Terminal:
        w(p, 5);
        p.drawRoundedRect(QRectF(16, 24, 68, 52), 5, 5);
        poly(p, {{28, 40}, {40, 50}, {28, 60}}, false);
        p.drawLine(QPointF(46, 62), QPointF(66, 62));
        break;
    case Pic::Bones:
        w(p, 8);
        p.drawLine(QPointF(28, 28), QPointF(72, 72));
        p.drawLine(QPointF(72, 28), QPointF(28, 72));
        f(p);
        for (QPointF pt : {QPointF(24, 24), QPointF(76, 24), QPointF(24, 76), QPointF(76, 76)})
            p.drawEllipse(pt, 8, 8);
        break;
    case Pic::House:
        f(p);
        poly(p, {{50, 18}, {82, 46}, {74, 46}, {74, 80}, {26, 80}, {26, 46}, {18, 46}}, true);
        p.setBrush(c);
        p.drawRect(QRectF(44, 58, 12, 22));
        break;
    case Pic::Building:
        f(p);
        p.drawRect(QRectF(28, 18, 44, 64));
        p.setBrush(c);
        // Four rows of three windows. The last row starts at 60 and ends at 67, which leaves space
        // for the door at 70.
        for (int r = 0; r < 4; ++r)
            for (int col = 0; col < 3; ++col)
                p.drawRect(QRectF(34 + col * 12, 24 + r * 12, 7, 7));
        p.drawRect(QRectF(45, 70, 10, 12));
        break;
    case Pic::Scales:
        w(p, 5);
        p.drawLine(QPointF(50, 18), QPointF(50, 78));
        p.drawLine(QPointF(24, 30), QPointF(76, 30));
        p.drawLine(QPointF(36, 80), QPointF(64, 80));
        p.drawLine(QPointF(24, 30), QPointF(16, 54));
        p.drawLine(QPointF(24, 30), QPointF(32, 54));
        p.drawLine(QPointF(76, 30), QPointF(68, 54));
        p.drawLine(QPointF(76, 30), QPointF(84, 54));
        f(p);
        // Starting at 180 degrees, the chord covers the lower half of its box, so the flat top of
        // a pan lies at 54, where the strings above it end.
        p.drawChord(QRectF(14, 44, 20, 20), 180 * 16, 180 * 16);
        p.drawChord(QRectF(66, 44, 20, 20), 180 * 16, 180 * 16);
        break;
    case Pic::Pen:
        f(p);
        poly(p, {{66, 18}, {80, 32}, {40, 72}, {24, 76}, {28, 60}}, true);
        w(p, 4);
        p.drawLine(QPointF(20, 84), QPointF(80, 84));
        break;
    case Pic::Gamepad:
        f(p);
        p.drawRoundedRect(QRectF(16, 34, 68, 34), 16, 16);
        p.setBrush(c);
        // The two bars of the direction pad share the centre (36, 50.5), one 16 wide and the other
        // 16 high. Move them together, or the cross becomes lopsided.
        p.drawRect(QRectF(28, 48, 16, 5));
        p.drawRect(QRectF(33.5, 42.5, 5, 16));
        p.drawEllipse(QPointF(62, 46), 4, 4);
        p.drawEllipse(QPointF(70, 55), 4, 4);
        break;
    case Pic::Plane:
        f(p);
        poly(p,
             {{50, 14},
              {56, 24},
              {56, 42},
              {84, 58},
              {84, 64},
              {56, 56},
              {56, 74},
              {64, 82},
              {36, 82},
              {44, 74},
              {44, 56},
              {16, 64},
              {16, 58},
              {44, 42},
              {44, 24}},
             true);
        break;
    case Pic::Layers:
        w(p, 5);
        p.setBrush(c);
        // Counts down so that the lowest sheet is painted first and the ones above overlap it; i =
        // 2 lies at 52 to 80 and i = 0 at 24 to 52. The y values are written as 24.0 and so on
        // because a braced point does not accept an int expression that is not constant: that
        // would be a narrowing conversion.
        for (int i = 2; i >= 0; --i)
            poly(p,
                 {{50, 24.0 + i * 14},
                  {80, 38.0 + i * 14},
                  {50, 52.0 + i * 14},
                  {20, 38.0 + i * 14}},
                 true);
        break;
    case Pic::Screen:
        w(p, 5);
        p.drawRoundedRect(QRectF(16, 20, 68, 46), 4, 4);
        p.drawLine(QPointF(50, 66), QPointF(50, 78));
        p.drawLine(QPointF(34, 80), QPointF(66, 80));
        w(p, 4);
        // The last of the three lines stops at 54 instead of 72, so they read as text and not as a
        // pattern.
        for (int i = 0; i < 3; ++i)
            p.drawLine(QPointF(26, 32 + i * 10), QPointF(i == 2 ? 54 : 72, 32 + i * 10));
        break;
    case Pic::Grid:
        w(p, 5);
        p.drawRect(QRectF(18, 22, 64, 56));
        p.drawLine(QPointF(18, 36), QPointF(82, 36));
        p.drawLine(QPointF(18, 50), QPointF(82, 50));
        p.drawLine(QPointF(18, 64), QPointF(82, 64));
        p.drawLine(QPointF(40, 36), QPointF(40, 78));
        break;
    case Pic::Pin: {
        f(p);
        QPainterPath pin;
        pin.moveTo(50, 84);
        pin.cubicTo(40, 64, 26, 54, 26, 40);
        // The sweep goes clockwise over the top from (26, 40), where the first curve ended, to
        // (74, 40), where the next begins. If the box or either curve is changed on its own,
        // arcTo() bridges the gap with a straight line.
        pin.arcTo(QRectF(26, 16, 48, 48), 180, -180);
        pin.cubicTo(74, 54, 60, 64, 50, 84);
        p.drawPath(pin);
        p.setBrush(c);
        p.drawEllipse(QPointF(50, 40), 9, 9);
        break;
    }
    case Pic::Clipboard:
        w(p, 5);
        p.drawRoundedRect(QRectF(26, 22, 48, 60), 4, 4);
        f(p);
        p.drawRoundedRect(QRectF(38, 16, 24, 12), 3, 3);
        w(p, 4);
        // One row per step: a tick made of two strokes, and a line beside it. The rows are 12
        // apart, so the last line lies at 67, inside the board's lower edge at 82.
        for (int i = 0; i < 3; ++i) {
            p.drawLine(QPointF(34, 42 + i * 12), QPointF(38, 46 + i * 12));
            p.drawLine(QPointF(38, 46 + i * 12), QPointF(42, 38 + i * 12));
            p.drawLine(QPointF(48, 43 + i * 12), QPointF(66, 43 + i * 12));
        }
        break;
    case Pic::Euro:
        text(p, QString(QChar(0x20AC)), 52);
        break;
    case Pic::Safe:
        w(p, 5);
        p.drawRoundedRect(QRectF(20, 22, 60, 56), 5, 5);
        p.drawEllipse(QPointF(50, 50), 13, 13);
        p.drawLine(QPointF(50, 50), QPointF(58, 42));
        p.drawLine(QPointF(26, 80), QPointF(26, 84));
        p.drawLine(QPointF(74, 80), QPointF(74, 84));
        break;
    case Pic::UpDown:
        w(p, 7);
        p.drawLine(QPointF(36, 20), QPointF(36, 64));
        poly(p, {{26, 54}, {36, 64}, {46, 54}}, false);
        p.drawLine(QPointF(64, 64), QPointF(64, 20));
        poly(p, {{54, 30}, {64, 20}, {74, 30}}, false);
        p.drawLine(QPointF(20, 78), QPointF(80, 78));
        break;
    case Pic::Shovel:
        w(p, 9);
        p.drawLine(QPointF(30, 75), QPointF(62, 38));
        p.drawLine(QPointF(50, 25), QPointF(76, 50));
        break;
    case Pic::Trash:
        w(p, 5);
        p.drawLine(QPointF(22, 28), QPointF(78, 28));
        p.drawLine(QPointF(42, 20), QPointF(58, 20));
        poly(p, {{28, 28}, {32, 82}, {68, 82}, {72, 28}}, false);
        p.drawLine(QPointF(42, 40), QPointF(43, 70));
        p.drawLine(QPointF(58, 40), QPointF(57, 70));
        break;
    case Pic::Heart: {
        f(p);
        QPainterPath h;
        h.moveTo(50, 82);
        h.cubicTo(18, 60, 14, 40, 22, 30);
        h.cubicTo(30, 18, 46, 20, 50, 34);
        h.cubicTo(54, 20, 70, 18, 78, 30);
        h.cubicTo(86, 40, 82, 60, 50, 82);
        p.drawPath(h);
        break;
    }
    case Pic::Rings:
        w(p, 7);
        p.drawEllipse(QPointF(38, 54), 18, 18);
        p.drawEllipse(QPointF(62, 54), 18, 18);
        f(p);
        poly(p, {{56, 22}, {62, 16}, {68, 22}, {62, 30}}, true);
        break;
    case Pic::Pram:
        w(p, 6);
        p.setBrush(QColor(255, 255, 255, 90));
        // The negative sweep goes clockwise from three o'clock, which gives the lower half of the
        // box: the pram's body, flat on top at 47.
        p.drawChord(QRectF(20, 22, 56, 50), 0, -180 * 16);
        p.setBrush(Qt::NoBrush);
        p.drawLine(QPointF(20, 47), QPointF(48, 47));
        p.drawLine(QPointF(48, 47), QPointF(48, 22));
        p.drawLine(QPointF(76, 47), QPointF(84, 30));
        f(p);
        p.drawEllipse(QPointF(32, 80), 6, 6);
        p.drawEllipse(QPointF(64, 80), 6, 6);
        break;
    case Pic::Syringe:
        w(p, 6);
        // The syringe is described upright around the origin and turned as a whole by 45 degrees.
        // That keeps the numbers simple, and restore() brings the normal axes back.
        p.save();
        p.translate(50, 50);
        p.rotate(45);
        p.drawRect(QRectF(-9, -22, 18, 40));
        p.drawLine(QPointF(0, 18), QPointF(0, 36));
        p.drawLine(QPointF(0, -22), QPointF(0, -32));
        p.drawLine(QPointF(-10, -32), QPointF(10, -32));
        p.drawLine(QPointF(-9, -6), QPointF(0, -6));
        p.drawLine(QPointF(-9, 6), QPointF(0, 6));
        p.restore();
        break;
    case Pic::Dog:
        f(p);
        p.drawRoundedRect(QRectF(26, 44, 42, 18), 8, 8);
        p.drawEllipse(QPointF(68, 38), 11, 10);
        p.drawRoundedRect(QRectF(68, 36, 18, 10), 4, 4); // snout
        // The ear keeps the white brush and gets a thin outline in the family colour, without
        // which it would merge into the white head.
        p.setPen(QPen(c, 2));
        p.drawEllipse(QRectF(56, 30, 9, 18)); // drooping ear
        f(p);
        p.drawRect(QRectF(28, 56, 7, 24));
        p.drawRect(QRectF(58, 56, 7, 24));
        w(p, 5);
        p.drawLine(QPointF(28, 48), QPointF(18, 34));
        break;
    case Pic::Flag: {
        w(p, 6);
        p.drawLine(QPointF(28, 16), QPointF(28, 84));
        f(p);
        QPainterPath flag;
        flag.moveTo(31, 20);
        flag.cubicTo(46, 12, 58, 30, 78, 22);
        flag.lineTo(78, 52);
        flag.cubicTo(58, 60, 46, 42, 31, 50);
        flag.closeSubpath();
        p.drawPath(flag);
        break;
    }
    case Pic::RoadSign:
        w(p, 7);
        poly(p, {{50, 16}, {82, 70}, {18, 70}}, true);
        p.drawLine(QPointF(50, 70), QPointF(50, 86));
        f(p);
        p.drawRect(QRectF(47, 34, 6, 18));
        p.drawEllipse(QPointF(50, 60), 3.5, 3.5);
        break;
    case Pic::Umbrella:
        f(p);
        // The upper half of the box gives a dome from 18 to 46, and the shaft begins at its flat
        // edge. The hook is the lower half of a small circle that starts at the foot of the shaft.
        p.drawChord(QRectF(16, 18, 68, 56), 0, 180 * 16);
        w(p, 6);
        p.drawLine(QPointF(50, 46), QPointF(50, 74));
        p.drawArc(QRectF(50, 66, 14, 14), 180 * 16, 180 * 16);
        break;
    case Pic::Ballot:
        w(p, 5);
        p.setBrush(QColor(255, 255, 255, 60));
        p.drawRect(QRectF(20, 44, 60, 38));
        f(p);
        p.save();
        // The ballot paper is drawn around its own centre so that it can be tilted; a negative
        // angle leans it to the left. The slot is painted after it, in the family colour, across
        // the paper's lower edge, so that the paper seems to go in.
        p.translate(50, 34);
        p.rotate(-12);
        p.drawRect(QRectF(-14, -18, 28, 30));
        p.restore();
        p.setBrush(c);
        p.drawRect(QRectF(34, 42, 32, 5));
        break;
    case Pic::Wheel:
        w(p, 7);
        p.drawEllipse(QPointF(50, 50), 28, 28);
        p.drawEllipse(QPointF(50, 50), 7, 7);
        p.drawLine(QPointF(23, 46), QPointF(43, 48));
        p.drawLine(QPointF(77, 46), QPointF(57, 48));
        p.drawLine(QPointF(50, 57), QPointF(50, 78));
        break;
    case Pic::Gauge:
        w(p, 7);
        // The upper half of a circle centred on (50, 58). The needle and the hub use the same
        // point, so the three have to be moved together.
        p.drawArc(QRectF(18, 26, 64, 64), 0, 180 * 16);
        p.drawLine(QPointF(50, 58), QPointF(66, 40));
        f(p);
        p.drawEllipse(QPointF(50, 58), 6, 6);
        w(p, 4);
        p.drawLine(QPointF(18, 72), QPointF(82, 72));
        break;
    case Pic::TextTA:
        text(p, QStringLiteral("TA"), 40);
        break;
    case Pic::TextPV:
        text(p, QStringLiteral("PV"), 40);
        break;
    case Pic::TextOTV:
        text(p, QStringLiteral("OTV"), 30);
        break;
    case Pic::TextINSEE:
        text(p, QStringLiteral("INSEE"), 21, QRectF(0, 22, 100, 40)); // clear of the mark
        break;
    case Pic::Numbers:
        text(p, QStringLiteral("123"), 32);
        break;
    }
}

// The corner mark: a small disc in the family's dark shade with a white sign.
void drawMark(Painter& p, Mark m, const QColor& c) {
    // Returns before the disc is painted, so a pictogram without a mark keeps its lower right
    // corner free.
    if (m == Mark::None)
        return;
    // The disc has radius 19 and a white rim 3 wide, so it covers about 53.5 to 94.5 in both
    // directions. It lies over the pictogram, which is why drawMark() has to come after drawPic().
    const QPointF o(74, 74);
    p.setPen(QPen(Qt::white, 3));
    p.setBrush(c.darker(150));
    p.drawEllipse(o, 19, 19);
    p.save();
    p.translate(o.x() - 50, o.y() - 50); // signs drawn around (50, 50), within ±12
    // Draws a shaft and its head at the end called "to". Inside this function the name stands for
    // this helper and hides the arrow() picture function above.
    auto arrow = [&](QPointF from, QPointF to) {
        w(p, 5);
        p.drawLine(from, to);
        // This line runs backwards, from the tip to the tail. Copies of it cut to 8 units and
        // turned 40 degrees to either side become the two strokes of the head, because setLength()
        // and setAngle() keep the start point. For a tip at (60, 40) and a tail at (40, 60) the
        // line's angle is 225, and the strokes go off at 265 and 185.
        const QLineF l(to, from);
        QLineF a = l, b = l;
        a.setLength(8);
        b.setLength(8);
        a.setAngle(l.angle() + 40);
        b.setAngle(l.angle() - 40);
        p.drawLine(a);
        p.drawLine(b);
    };
    switch (m) {
    case Mark::None:
        break;
    case Mark::Out:
        arrow({40, 60}, {60, 40});
        break;
    case Mark::In:
        arrow({60, 40}, {40, 60});
        break;
    case Mark::Up:
        arrow({50, 62}, {50, 38});
        break;
    case Mark::Down:
        arrow({50, 38}, {50, 62});
        break;
    case Mark::Print:
        w(p, 3.5);
        p.drawRect(QRectF(43, 38, 14, 7));
        p.drawRect(QRectF(38, 45, 24, 10));
        p.drawRect(QRectF(43, 55, 14, 7));
        break;
    case Mark::Search:
        w(p, 4.5);
        p.drawEllipse(QPointF(47, 47), 7, 7);
        p.drawLine(QPointF(52, 52), QPointF(60, 60));
        break;
    case Mark::Check:
        w(p, 5);
        poly(p, {{40, 50}, {47, 57}, {60, 42}}, false);
        break;
    case Mark::Plus:
        w(p, 5);
        p.drawLine(QPointF(40, 50), QPointF(60, 50));
        p.drawLine(QPointF(50, 40), QPointF(50, 60));
        break;
    case Mark::Gear:
        // The hole gets the disc's own dark shade and not the family colour, because the gear lies
        // on the disc.
        gearShape(p, {50, 50}, 8, c.darker(150));
        break;
    case Mark::Chart:
        f(p);
        p.drawRect(QRectF(40, 50, 5, 10));
        p.drawRect(QRectF(47.5, 40, 5, 20));
        p.drawRect(QRectF(55, 46, 5, 14));
        break;
    case Mark::Tag:
        f(p);
        poly(p, {{38, 50}, {46, 41}, {61, 41}, {61, 59}, {46, 59}}, true);
        break;
    case Mark::Warning:
        f(p);
        p.drawRect(QRectF(47, 38, 6, 15));
        p.drawEllipse(QPointF(50, 59), 3.5, 3.5);
        break;
    case Mark::Fast:
        f(p);
        poly(p, {{54, 36}, {40, 52}, {49, 52}, {45, 64}, {60, 47}, {51, 47}}, true);
        break;
    case Mark::Clock:
        w(p, 3.5);
        p.drawEllipse(QPointF(50, 50), 11, 11);
        p.drawLine(QPointF(50, 50), QPointF(50, 42));
        p.drawLine(QPointF(50, 50), QPointF(56, 53));
        break;
    case Mark::Sync:
        w(p, 4);
        // Two arcs of 150 degrees, from 30 to 180 and from 210 to 360, leave gaps of 30 degrees on
        // opposite sides where the heads go. The second triangle below is the first one turned
        // half a circle around (50, 50): (56, 36) becomes (44, 64).
        p.drawArc(QRectF(40, 40, 20, 20), 30 * 16, 150 * 16);
        p.drawArc(QRectF(40, 40, 20, 20), 210 * 16, 150 * 16);
        f(p);
        poly(p, {{56, 36}, {62, 46}, {52, 45}}, true);
        poly(p, {{44, 64}, {38, 54}, {48, 55}}, true);
        break;
    case Mark::Pen:
        f(p);
        poly(p, {{56, 38}, {62, 44}, {45, 61}, {38, 62}, {39, 55}}, true);
        break;
    case Mark::Person:
        personShape(p, {50, 50}, 0.42);
        break;
    case Mark::Shield:
        f(p);
        poly(p, {{50, 38}, {61, 42}, {59, 54}, {50, 63}, {41, 54}, {39, 42}}, true);
        break;
    case Mark::List:
        w(p, 3.5);
        for (int i = 0; i < 3; ++i)
            p.drawLine(QPointF(41, 42 + i * 8), QPointF(59, 42 + i * 8));
        break;
    case Mark::Stamp:
        f(p);
        p.drawRect(QRectF(46, 38, 8, 10));
        p.drawRoundedRect(QRectF(39, 48, 22, 7), 2, 2);
        p.drawRect(QRectF(39, 58, 22, 3));
        break;
    case Mark::Heart: {
        f(p);
        QPainterPath h;
        h.moveTo(50, 62);
        h.cubicTo(36, 53, 36, 42, 42, 40);
        h.cubicTo(46, 39, 49, 41, 50, 45);
        h.cubicTo(51, 41, 54, 39, 58, 40);
        h.cubicTo(64, 42, 64, 53, 50, 62);
        p.drawPath(h);
        break;
    }
    case Mark::Euro:
        text(p, QString(QChar(0x20AC)), 18, QRectF(38, 38, 24, 24));
        break;
    }
    // Takes back the shift to the disc's centre, along with the pen and brush the sign used.
    p.restore();
}

// One row of the table: a family colour, a pictogram and a corner mark, from which items() makes a
// full item. The name follows the same rule as in Item: a string literal, unique among the items.
struct DeskArt {
    const char* name;
    QColor family;
    Pic pic;
    Mark mark;
};

// Product families: the desk items each product's updater writes, named as it names them.
const QColor tools(84, 98, 122), cemetery(126, 98, 70), civil(112, 76, 150), elections(44, 96, 176),
    police(34, 52, 100), forms(24, 128, 128), census(58, 136, 74), population(130, 130, 40);

const std::vector<DeskArt>& deskArt() {
    // Built once, at the first call, and kept until the program ends, so the reference handed out
    // stays valid. The row order decides nothing but the order in the resource list. A row such as
    // DBSEARCH gives the database pictogram with the search mark on the grey-blue tile.
    static const std::vector<DeskArt> list = {
        // Shared by several products.
        {"ACCESSRIGHTS", tools, Pic::Key, Mark::None},
        {"ACTSIMPORT", tools, Pic::Globe, Mark::In},
        {"CENDRIAL", tools, Pic::Calendar, Mark::Clock},
        {"CITYPARAMS", tools, Pic::House, Mark::Gear},
        {"DBSEARCH", tools, Pic::Database, Mark::Search},
        {"DBVALIDATION", tools, Pic::Database, Mark::Check},
        {"DBEXPORT", tools, Pic::Database, Mark::Out},
        {"DBREMOTECONNECTION", tools, Pic::Database, Mark::Sync},
        {"ENVELOPPE", tools, Pic::Envelope, Mark::None},
        {"EUROSAFE", tools, Pic::Safe, Mark::None},
        {"GEARS", tools, Pic::Gear, Mark::None},
        {"GEOLAYERS", tools, Pic::Layers, Mark::None},
        {"LABELSWINDOW", tools, Pic::Grid, Mark::None},
        {"LOGSCREEN", tools, Pic::Screen, Mark::None},
        {"MAPSEARCH", tools, Pic::Map, Mark::Search},
        {"PAPERFORM", tools, Pic::Clipboard, Mark::None},
        {"PASSWORD", tools, Pic::Lock, Mark::None},
        {"PRINTEDLIST", tools, Pic::Sheets, Mark::Print},
        {"PRINTER", tools, Pic::Printer, Mark::None},
        {"PRINTERPARAMS", tools, Pic::Printer, Mark::Gear},
        {"REGISTER", tools, Pic::Book, Mark::None},
        {"REPORT", tools, Pic::Sheet, Mark::Chart},
        {"RFEXPORT", tools, Pic::Building, Mark::Out},
        {"SQLEXEC", tools, Pic::Terminal, Mark::None},
        {"STATS", tools, Pic::Chart, Mark::None},
        {"TEMPLATES", tools, Pic::Sheets, Mark::Pen},
        {"USERPREFERENCES", tools, Pic::Person, Mark::Gear},
        {"WHEELEDBACKUP", tools, Pic::Trash, Mark::None},
        // Cemetery.
        {"FUTUREGRAVE", cemetery, Pic::Tomb, Mark::Plus},
        {"CONTRACT", cemetery, Pic::Sheet, Mark::Pen},
        {"DEFUNCT", cemetery, Pic::Cross, Mark::None},
        {"INEXHUMATION", cemetery, Pic::UpDown, Mark::None},
        {"INVOICES", cemetery, Pic::Euro, Mark::None},
        {"ATWORK", cemetery, Pic::Shovel, Mark::None},
        {"BROKENTOMB", cemetery, Pic::Tomb, Mark::Warning},
        {"BONESSET", cemetery, Pic::Bones, Mark::None},
        {"DOTTEDCOFFIN", cemetery, Pic::DashedCoffin, Mark::None},
        {"INVOICELABELS", cemetery, Pic::Tag, Mark::Euro},
        {"GARDEN", cemetery, Pic::Tree, Mark::None},
        {"EXHUMATIONSAGENDA", cemetery, Pic::Calendar, Mark::Up},
        {"INHUMATIONSAGENDA", cemetery, Pic::Calendar, Mark::Down},
        {"NEWSHAPE", cemetery, Pic::Map, Mark::Plus},
        {"ADDRESSBOOK", cemetery, Pic::Notebook, Mark::Person},
        {"PERSON", cemetery, Pic::Person, Mark::Search},
        // Civil status.
        {"REGISTERS", civil, Pic::Book, Mark::Search},
        {"BABY", civil, Pic::Pram, Mark::None},
        {"FAMILY", civil, Pic::People, Mark::None},
        {"WEEDING", civil, Pic::Rings, Mark::None},
        {"WEEDINGFOLDER", civil, Pic::Folder, Mark::Heart},
        {"COFFIN", civil, Pic::Coffin, Mark::None},
        {"STAMPEDREGISTER", civil, Pic::Book, Mark::Stamp},
        {"REGISTERPRINT", civil, Pic::Book, Mark::Print},
        {"REGISTERTAG", civil, Pic::Book, Mark::Tag},
        {"REGISTEREXTRACTION", civil, Pic::Book, Mark::Out},
        {"FAMILYNOTEPAD", civil, Pic::Notebook, Mark::Heart},
        {"PACS", civil, Pic::Heart, Mark::None},
        {"PACSPROJECT", civil, Pic::Heart, Mark::Pen},
        {"PACSSEARCH", civil, Pic::Heart, Mark::Search},
        {"PACSIMPORT", civil, Pic::Heart, Mark::In},
        {"SECUREIMPORT", civil, Pic::Lock, Mark::In},
        {"SECUREEXPORT", civil, Pic::Lock, Mark::Out},
        {"IMPORTDEFUNCT", civil, Pic::Cross, Mark::In},
        {"BIRTHFOLDER", civil, Pic::Folder, Mark::Pen},
        {"INSEEEXPORT", civil, Pic::TextINSEE, Mark::Out},
        {"VACCINATIONEXPORT", civil, Pic::Syringe, Mark::Out},
        {"PMIEXPORT", civil, Pic::Pram, Mark::Out},
        {"FAMILYFOLDER", civil, Pic::Folder, Mark::Person},
        {"FOLDERSEARCH", civil, Pic::Folder, Mark::Search},
        {"COFFINFOLDER", civil, Pic::Coffin, Mark::Pen},
        {"INVERTEDCOFFIN", civil, Pic::Coffin, Mark::Down},
        {"ADDRESSREPOSITORY", civil, Pic::Notebook, Mark::Sync},
        // Elections.
        {"VOTERCARD", elections, Pic::Card, Mark::None},
        {"VOTERCONVOCATION", elections, Pic::Card, Mark::In},
        {"GROUP", elections, Pic::People, Mark::None},
        {"BLUEFOLDER", elections, Pic::Folder, Mark::None},
        {"JUSTICE", elections, Pic::Scales, Mark::None},
        {"SIGNATURE", elections, Pic::Pen, Mark::None},
        {"ASSESSOR", elections, Pic::Ballot, Mark::Person},
        {"INSEE", elections, Pic::TextINSEE, Mark::None},
        {"INDEXEDPEOPLE", elections, Pic::Numbers, Mark::Person},
        {"GEOSECTORS", elections, Pic::Map, Mark::Tag},
        {"JOYSTICK", elections, Pic::Gamepad, Mark::None},
        {"ELECTIONSPARAMS", elections, Pic::Ballot, Mark::Gear},
        // Municipal police.
        {"CHECKEDHOOKEDCAR", police, Pic::TowCar, Mark::Check},
        {"HOOKEDCAR", police, Pic::TowCar, Mark::None},
        {"FASTPARKINGMETER", police, Pic::Meter, Mark::Fast},
        {"PARKINGMETER", police, Pic::Meter, Mark::None},
        {"OFFICERSLIST", police, Pic::Clipboard, Mark::Shield},
        {"POLICEDOC", police, Pic::Notebook, Mark::Shield},
        {"DOGS", police, Pic::Dog, Mark::None},
        {"DOGWARNING", police, Pic::Dog, Mark::Warning},
        {"TA", police, Pic::TextTA, Mark::None},
        {"PV", police, Pic::TextPV, Mark::None},
        {"OTV", police, Pic::TextOTV, Mark::None},
        {"WHISTLE", police, Pic::Whistle, Mark::None},
        {"GREENFOLDER", police, Pic::Folder, Mark::None},
        {"COFFINOFFICER", police, Pic::Coffin, Mark::Shield},
        {"ROADTAGS", police, Pic::RoadSign, Mark::None},
        {"EVENTFLAG", police, Pic::Flag, Mark::None},
        {"CONVOCATION", police, Pic::Envelope, Mark::Clock},
        {"TABOOK", police, Pic::Book, Mark::Euro},
        {"POLICEUSER", police, Pic::Person, Mark::Shield},
        {"POLICEGROUP", police, Pic::People, Mark::Shield},
        {"POLICEGEAR", police, Pic::Shield, Mark::Gear},
        {"TAGGEDGUN", police, Pic::Shield, Mark::Tag},
        {"FASTTAGGEDGUN", police, Pic::Shield, Mark::Fast},
        {"PMEXPORT", police, Pic::Euro, Mark::Out},
        {"MAPSTATS", police, Pic::Map, Mark::Chart},
        {"LOSTPROPERTY", police, Pic::Umbrella, Mark::None},
        {"CARMOVED", police, Pic::Car, Mark::Warning},
        {"CARPANEL", police, Pic::Gauge, Mark::None},
        // Administrative forms.
        {"IDCARD", forms, Pic::Card, Mark::None},
        {"PASSPORT", forms, Pic::Passport, Mark::None},
        {"NATURALIZATION", forms, Pic::Flag, Mark::None},
        {"TEMPORARYIDCARD", forms, Pic::Card, Mark::Clock},
        {"TRAVELPASS", forms, Pic::Plane, Mark::None},
        {"FRANCETOURIST", forms, Pic::House, Mark::Person},
        {"BARMAN", forms, Pic::Glass, Mark::None},
        {"LICENCE", forms, Pic::Glass, Mark::Check},
        {"VEHICULEID", forms, Pic::Car, Mark::None},
        {"DRIVINGLICENCE", forms, Pic::Wheel, Mark::None},
        {"CERTIFICATES", forms, Pic::Sheet, Mark::Check},
        {"STAMPEDLETTER", forms, Pic::Envelope, Mark::Stamp},
        {"TRACTOR", forms, Pic::Tractor, Mark::None},
        {"MANWITHDOG", forms, Pic::Dog, Mark::Person},
        {"MONTHPLANNING", forms, Pic::Calendar, Mark::None},
        {"BARSTATISTICS", forms, Pic::Glass, Mark::Chart},
        {"IDDEMAND", forms, Pic::Card, Mark::List},
        {"PASSPORTDEMAND", forms, Pic::Passport, Mark::List},
        {"NATURALIZATIONDEMAND", forms, Pic::Flag, Mark::List},
        {"TEMPORARYIDDEMAND", forms, Pic::Clipboard, Mark::Clock},
        {"VEHICULEIDDEMAND", forms, Pic::Car, Mark::List},
        {"DRIVINGLICENCEDEMAND", forms, Pic::Wheel, Mark::List},
        {"IDRECEPTION", forms, Pic::Card, Mark::In},
        {"PASSPORTRECEPTION", forms, Pic::Passport, Mark::In},
        {"PRINTID", forms, Pic::Card, Mark::Print},
        {"PRINTPASSPORT", forms, Pic::Passport, Mark::Print},
        {"PRINTSUMMON", forms, Pic::Envelope, Mark::Print},
        {"WEBDEMAND", forms, Pic::Globe, Mark::List},
        // Census.
        {"TEENWYOUGM", census, Pic::People, Mark::Check},
        {"PERIODS", census, Pic::Calendar, Mark::None},
        {"QUORVELIMPORT", census, Pic::Database, Mark::In},
        {"WEBSYNC", census, Pic::Globe, Mark::Sync},
        // Population.
        {"RESIDENCE", population, Pic::House, Mark::None},
        {"COMPANY", population, Pic::Building, Mark::None},
        {"ADDRESS", population, Pic::Pin, Mark::None},
    };
    return list;
}

// Puts the hand-drawn items and the table's items into one list, so that main() treats both alike.
// The lambda is run on the spot to fill the static list once; later calls return the same list.
// UNKNOWN has to stay first, because main() takes items()[0] as the picture for an unknown item.
const std::vector<Item>& items() {
    static const std::vector<Item> list = [] {
        std::vector<Item> own = {
            {"UNKNOWN", QColor(120, 124, 132),
             [](Painter& p, double s) {
                 QFont f(QStringLiteral("DejaVu Sans"));
                 f.setPixelSize(int(s * 0.55));
                 f.setBold(true);
                 p.setFont(f);
                 p.setPen(Qt::white);
                 p.drawText(QRectF(0, 0, s, s), Qt::AlignCenter, QStringLiteral("?"));
             }},
            {"DOCUMENTS", QColor(70, 110, 170), sheet},
            {"PROCESS", QColor(200, 120, 40),
             [](Painter& p, double s) {
                 // This symbol moves the origin without save(). The eight turns of 45 degrees
                 // bring the axes back to their direction, so the opposite move at the end
                 // restores the painter exactly. With another number of teeth the angle has to
                 // change too, so that the turns still add up to 360.
                 p.translate(s / 2, s / 2);
                 p.setPen(Qt::NoPen);
                 p.setBrush(Qt::white);
                 for (int i = 0; i < 8; ++i) {
                     p.drawRect(QRectF(-s * 0.05, -s * 0.3, s * 0.1, s * 0.14));
                     p.rotate(45);
                 }
                 p.drawEllipse(QPointF(0, 0), s * 0.2, s * 0.2);
                 // Repeats the item's own colour to imitate a hole in the gear, so the two have to
                 // be changed together.
                 p.setBrush(QColor(200, 120, 40));
                 p.drawEllipse(QPointF(0, 0), s * 0.08, s * 0.08);
                 p.translate(-s / 2, -s / 2);
             }},
            {"WEB", QColor(40, 140, 200),
             [](Painter& p, double s) {
                 pen(p, s, 0.05);
                 p.drawEllipse(QPointF(s / 2, s / 2), s * 0.28, s * 0.28);
                 p.drawEllipse(QPointF(s / 2, s / 2), s * 0.12, s * 0.28);
                 p.drawLine(QPointF(s * 0.22, s / 2), QPointF(s * 0.78, s / 2));
             }},
            {"DEFUNT", QColor(90, 80, 140),
             [](Painter& p, double s) {
                 pen(p, s, 0.1);
                 p.drawLine(QPointF(s / 2, s * 0.2), QPointF(s / 2, s * 0.8));
                 p.drawLine(QPointF(s * 0.33, s * 0.38), QPointF(s * 0.67, s * 0.38));
             }},
            {"PLAN", QColor(60, 150, 90),
             [](Painter& p, double s) {
                 pen(p, s, 0.05);
                 // The same folded map as Pic::Map, written as fractions of the side instead of
                 // units of 100: 0.2 here is 20 there. The folds are drawn at 40% and 60%, where
                 // the outline has its bends.
                 QPainterPath m;
                 m.moveTo(s * 0.2, s * 0.3);
                 m.lineTo(s * 0.4, s * 0.22);
                 m.lineTo(s * 0.6, s * 0.3);
                 m.lineTo(s * 0.8, s * 0.22);
                 m.lineTo(s * 0.8, s * 0.72);
                 m.lineTo(s * 0.6, s * 0.8);
                 m.lineTo(s * 0.4, s * 0.72);
                 m.lineTo(s * 0.2, s * 0.8);
                 m.closeSubpath();
                 p.drawPath(m);
                 p.drawLine(QPointF(s * 0.4, s * 0.22), QPointF(s * 0.4, s * 0.72));
                 p.drawLine(QPointF(s * 0.6, s * 0.3), QPointF(s * 0.6, s * 0.8));
             }},
            {"CONC", QColor(150, 100, 60), sheet},
            {"INHUM", QColor(100, 90, 80),
             [](Painter& p, double s) {
                 // An arrow pointing down to a ground line. EXHUM below is its counterpart: the
                 // same line at 78% and the same stroke, with the head at the top of the shaft.
                 pen(p, s, 0.08);
                 p.drawLine(QPointF(s / 2, s * 0.2), QPointF(s / 2, s * 0.62));
                 p.drawLine(QPointF(s * 0.36, s * 0.48), QPointF(s / 2, s * 0.62));
                 p.drawLine(QPointF(s * 0.64, s * 0.48), QPointF(s / 2, s * 0.62));
                 p.drawLine(QPointF(s * 0.22, s * 0.78), QPointF(s * 0.78, s * 0.78));
             }},
            {"EXHUM", QColor(130, 110, 70),
             [](Painter& p, double s) {
                 pen(p, s, 0.08);
                 p.drawLine(QPointF(s / 2, s * 0.22), QPointF(s / 2, s * 0.66));
                 p.drawLine(QPointF(s * 0.36, s * 0.36), QPointF(s / 2, s * 0.22));
                 p.drawLine(QPointF(s * 0.64, s * 0.36), QPointF(s / 2, s * 0.22));
                 p.drawLine(QPointF(s * 0.22, s * 0.78), QPointF(s * 0.78, s * 0.78));
             }},
            {"TRAV", QColor(210, 150, 30),
             [](Painter& p, double s) {
                 pen(p, s, 0.09);
                 p.drawLine(QPointF(s * 0.3, s * 0.75), QPointF(s * 0.62, s * 0.38));
                 p.drawLine(QPointF(s * 0.5, s * 0.25), QPointF(s * 0.76, s * 0.5));
             }},
            {"EDIT", QColor(80, 90, 110),
             [](Painter& p, double s) {
                 pen(p, s, 0.05);
                 p.drawRect(QRectF(s * 0.34, s * 0.2, s * 0.32, s * 0.2));
                 p.drawRoundedRect(QRectF(s * 0.22, s * 0.4, s * 0.56, s * 0.26), s * 0.04,
                                   s * 0.04);
                 p.drawRect(QRectF(s * 0.34, s * 0.58, s * 0.32, s * 0.22));
             }},
            {"REGIE", QColor(40, 130, 120),
             [](Painter& p, double s) {
                 QFont f(QStringLiteral("DejaVu Sans"));
                 f.setPixelSize(int(s * 0.5));
                 f.setBold(true);
                 p.setFont(f);
                 p.setPen(Qt::white);
                 p.drawText(QRectF(0, 0, s, s), Qt::AlignCenter, QString(QChar(0x20AC)));
             }},
            {"ECOLE", QColor(180, 60, 90),
             [](Painter& p, double s) {
                 pen(p, s, 0.05);
                 QPainterPath b;
                 b.moveTo(s / 2, s * 0.32);
                 b.cubicTo(s * 0.4, s * 0.26, s * 0.3, s * 0.26, s * 0.2, s * 0.3);
                 b.lineTo(s * 0.2, s * 0.74);
                 b.cubicTo(s * 0.3, s * 0.7, s * 0.4, s * 0.7, s / 2, s * 0.76);
                 b.cubicTo(s * 0.6, s * 0.7, s * 0.7, s * 0.7, s * 0.8, s * 0.74);
                 b.lineTo(s * 0.8, s * 0.3);
                 b.cubicTo(s * 0.7, s * 0.26, s * 0.6, s * 0.26, s / 2, s * 0.32);
                 // Goes straight down the middle from the end of the outline, which adds the
                 // book's spine to the same path.
                 b.lineTo(s / 2, s * 0.76);
                 p.drawPath(b);
             }},
        };
        for (const DeskArt& a : deskArt()) {
            // The callback below keeps its own copy of the row, so it does not refer to the loop
            // or to the table when it runs later.
            const DeskArt art = a;
            own.push_back({art.name, art.family, [art](Painter& p, double s) {
                               p.save();
                               // Turns the 100-unit square into the real side: for 64 pixels the
                               // scale is 0.64, and the mark's centre at 74 lands at 47.36.
                               // Strokes shrink along with it, so a 5-unit line is 3.2 pixels
                               // wide. restore() afterwards removes the scale and whatever pen,
                               // brush and font the pictogram left.
                               p.scale(s / 100.0, s / 100.0);
                               drawPic(p, art.pic, art.family);
                               drawMark(p, art.mark, art.family);
                               p.restore();
                           }});
        }
        return own;
    }();
    return list;
}

// "_S" is the ordinary picture, "_N" the lifted one shown while it is dragged.
QImage itemPicture(const Item& item, int s, bool lifted) {
    QImage img = blank(s, s);
    Painter p(&img);
    // A margin of 6% on all sides, which also holds the shadow. At 64 pixels the tile runs from
    // 3.84 to 60.16; the lifted shadow is pushed down by 2.56 and ends at 62.72, still inside the
    // picture.
    const double m = s * 0.06;
    QRectF tile(m, m, s - 2 * m, s - 2 * m);
    // Below 48 pixels the shift would be less than a pixel for the ordinary tile, so the small
    // sizes go without a shadow. A lifted tile gets a darker shadow that lies further down, so
    // that it seems to float.
    if (s >= 48) { // a soft shadow under the tile
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, lifted ? 70 : 40));
        p.drawRoundedRect(tile.translated(0, s * (lifted ? 0.04 : 0.02)), s * 0.18, s * 0.18);
    }
    QLinearGradient g(0, m, 0, s - m);
    // Both forms share the code from here on; lifting just starts from a colour 20% brighter. The
    // symbol is not told about it, so details it paints in the item's colour keep the plain shade.
    const QColor base = lifted ? item.colour.lighter(120) : item.colour;
    g.setColorAt(0, base.lighter(135));
    g.setColorAt(1, base.darker(115));
    // The outline grows with the picture but does not go below one pixel: 24 and 48 give 1, and
    // 256 gives about 5.3.
    p.setPen(QPen(base.darker(140), std::max(1.0, s / 48.0)));
    p.setBrush(g);
    p.drawRoundedRect(tile, s * 0.18, s * 0.18);
    item.symbol(p, s);
    return img;
}

// The kind selects the sign: 0 three dots, 1 a cross, 2 a small calendar, and other values a pen
// stroke. The numbers follow the order of the names in main()'s buttons array.
QImage detailButton(int kind) {
    // Five states side by side: normal, hover, pressed, disabled, focused.
    QImage img = blank(100, 20);
    Painter p(&img);
    for (int st = 0; st < 5; ++st) {
        p.save();
        // Cells are 20 pixels wide, so state 3 fills x = 60 to 80. The code below uses coordinates
        // of a single cell, and the restore() at the end of the loop removes the shift before the
        // next one.
        p.translate(st * 20, 0);
        const QColor face = st == 3   ? QColor(200, 200, 200)
                            : st == 1 ? QColor(90, 150, 230)
                            : st == 2 ? QColor(40, 90, 170)
                                      : QColor(60, 120, 200);
        p.setPen(QPen(face.darker(130), 1));
        p.setBrush(face);
        p.drawRoundedRect(QRectF(1.5, 1.5, 17, 17), 4, 4);
        p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
        if (kind == 0) {
            for (int i = 0; i < 3; ++i)
                p.drawPoint(QPointF(6 + i * 4, 10));
        } else if (kind == 1) {
            p.drawLine(QPointF(6, 6), QPointF(14, 14));
            p.drawLine(QPointF(6, 14), QPointF(14, 6));
        } else if (kind == 2) {
            p.setPen(QPen(Qt::white, 1.4));
            p.drawRect(QRectF(5, 6, 10, 9));
            p.drawLine(QPointF(5, 9), QPointF(15, 9));
        } else {
            p.drawLine(QPointF(6, 14), QPointF(14, 6));
            p.drawLine(QPointF(5, 15), QPointF(7, 15));
        }
        p.restore();
    }
    return img;
}

// Collects one set of pictures together with its resource list. The order of calls is: construct,
// add() for the pictures, then finish() once, which writes the list; without it the PNG files
// exist but nothing names them. A set has its own folder and its own list file, both under the
// root.
class Writer {
public:
    Writer(const QString& root, const QString& dir, const QString& qrc, const QString& prefix)
        : root_(root), dir_(dir), qrc_(root + QLatin1Char('/') + qrc), prefix_(prefix) {
        // Creates the picture folder along with missing parents, so the output folder itself need
        // not exist beforehand. A folder that is already there is fine. If it cannot be made, this
        // shows as a failed add().
        QDir().mkpath(root + QLatin1Char('/') + dir);
    }
    // Saves one picture and notes it for the list. A picture that could not be saved is reported
    // and left out, so the list names just files that were written. The name goes into the XML as
    // it is, so it must not hold characters such as & or a quotation mark.
    bool add(const QString& name, const QImage& img) {
        // Relative to the root, where the list file lies as well, because the resource compiler
        // looks up paths starting from the list's own folder.
        const QString rel = dir_ + QLatin1Char('/') + name + QStringLiteral(".png");
        if (!img.save(root_ + QLatin1Char('/') + rel, "PNG", 0)) { // smallest files
            std::fprintf(stderr, "cannot write %s\n", qPrintable(rel));
            return false;
        }
        // The alias drops the folder and the extension, so a program asks for
        // ":/homepanel/RedCross" and not for a path ending in .png. Passing both texts to one
        // arg() call puts them in together, so a percent sign in the name would not be taken for a
        // placeholder.
        entries_ << QStringLiteral("  <file alias=\"%1\">%2</file>").arg(name, rel);
        return true;
    }
    // Writes the collected entries under the prefix, replacing an earlier list. Returns false when
    // the file cannot be opened. The stream is declared after the file, so it is destroyed first
    // and flushes its text while the file is still open.
    bool finish() {
        QFile f(qrc_);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        QTextStream out(&f);
        out << "<RCC><qresource prefix=\"" << prefix_ << "\">\n"
            << entries_.join(QLatin1Char('\n')) << "\n</qresource></RCC>\n";
        return true;
    }

private:
    // root_ is the output folder, dir_ the picture folder inside it, qrc_ the full path of the
    // list file, and prefix_ the start of the resource paths.
    QString root_, dir_, qrc_, prefix_;
    QStringList entries_;
};

} // namespace

int main(int argc, char** argv) {
    // Has to come before the application object, which picks its platform plugin as it is built.
    // The offscreen one needs no display, so the tool can run as a build step on a machine without
    // a screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Needed although no window is opened, since drawing text relies on the fonts it sets up. It
    // also removes the options it knows from argc and argv, which is why the arguments are counted
    // after this line.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_homepanel_artwork <output folder>\n");
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    // Results are gathered with &=, which, unlike &&, still evaluates the right side after a
    // failure. One run therefore tries the whole set and reports the pictures that could not be
    // written, and the exit code tells of it at the end.
    bool ok = true;

    Writer glyphs(root, QStringLiteral("glyphs"), QStringLiteral("homepanel_art.qrc"),
                  QStringLiteral("/homepanel"));
    const QColor red(210, 40, 40), redEdge(140, 20, 20);
    const QColor grey(120, 124, 130), greyEdge(80, 84, 90);
    const QColor green(50, 150, 70), greenEdge(30, 100, 45);
    const QColor blue(60, 110, 190), blueEdge(35, 70, 130);
    // The name given here becomes both the file name and the last part of the resource path, so
    // renaming a picture means changing the code that loads it as well. Ghost versions repeat the
    // same disc with a lower alpha.
    ok &= glyphs.add(QStringLiteral("RedCross"), disc(22, red, redEdge, 255, cross));
    ok &= glyphs.add(QStringLiteral("RedCrossGhost"), disc(22, red, redEdge, 110, cross));
    ok &= glyphs.add(QStringLiteral("ItemDelete"), disc(18, grey, greyEdge, 230, cross));
    ok &= glyphs.add(QStringLiteral("ItemDeleteHover"), disc(18, red, redEdge, 255, cross));
    // Three pieces per badge height. At 16 they are 8, 1 and 8 pixels wide, so the smallest badge
    // made of them is 17 wide; at 26 they are 13, 1 and 13.
    ok &= glyphs.add(QStringLiteral("ItemBadgeRight0"), badgePiece(16, 0));
    ok &= glyphs.add(QStringLiteral("ItemBadgeCenter0"), badgePiece(16, 1));
    ok &= glyphs.add(QStringLiteral("ItemBadgeLeft0"), badgePiece(16, 2));
    ok &= glyphs.add(QStringLiteral("ItemBadgeRight1"), badgePiece(26, 0));
    ok &= glyphs.add(QStringLiteral("ItemBadgeCenter1"), badgePiece(26, 1));
    ok &= glyphs.add(QStringLiteral("ItemBadgeLeft1"), badgePiece(26, 2));
    ok &= glyphs.add(QStringLiteral("CategoryAddItem"), disc(20, green, greenEdge, 255, plus));
    ok &= glyphs.add(QStringLiteral("CategoryAddItemGhost"), disc(20, green, greenEdge, 100, plus));
    ok &= glyphs.add(QStringLiteral("CategoryDelete"), disc(20, red, redEdge, 255, minus));
    ok &= glyphs.add(QStringLiteral("CategoryDeleteGhost"), disc(20, red, redEdge, 100, minus));
    ok &= glyphs.add(QStringLiteral("CategoryDrag"), disc(20, blue, blueEdge, 255, grip));
    ok &= glyphs.add(QStringLiteral("CategoryDragGhost"), disc(20, blue, blueEdge, 100, grip));
    ok &= glyphs.add(QStringLiteral("ArrowLeft"), arrow(true, false));
    ok &= glyphs.add(QStringLiteral("ArrowLeftHover"), arrow(true, true));
    ok &= glyphs.add(QStringLiteral("ArrowRight"), arrow(false, false));
    ok &= glyphs.add(QStringLiteral("ArrowRightHover"), arrow(false, true));
    {
        // The same figure as in the user menu icon, in a near-white colour. It is painted here
        // directly because menuIcon() fixes its own colours, and the braces keep the image and its
        // painter local.
        QImage b = blank(16, 16);
        Painter p(&b);
        person(p, QRectF(0, 0, 16, 16), QColor(245, 245, 250));
        ok &= glyphs.add(QStringLiteral("ProfilButton"), b);
    }
    ok &= glyphs.add(QStringLiteral("ProfilShadow"),
                     vShade(4, 26, QColor(96, 108, 124), QColor(58, 66, 78)));
    ok &= glyphs.add(QStringLiteral("MenuCheck"), menuIcon(0));
    ok &= glyphs.add(QStringLiteral("MenuUser"), menuIcon(1));
    ok &= glyphs.add(QStringLiteral("MenuPublic"), menuIcon(2));
    ok &= glyphs.add(QStringLiteral("MenuSys"), menuIcon(3));
    ok &= glyphs.add(QStringLiteral("ItemSearchUnique"), searchHalo(true));
    ok &= glyphs.add(QStringLiteral("ItemSearchMulti"), searchHalo(false));
    ok &= glyphs.add(QStringLiteral("ConfShadow"),
                     vShade(4, 32, QColor(0, 0, 0, 90), QColor(0, 0, 0, 0)));
    ok &= glyphs.add(QStringLiteral("PageCurl"), pageCurl(120));
    ok &= glyphs.add(QStringLiteral("PageCurlSmall"), pageCurl(44));
    ok &= glyphs.add(QStringLiteral("HandOver"), cursorHand(false));
    ok &= glyphs.add(QStringLiteral("HandGrab"), cursorHand(true));
    ok &= glyphs.add(QStringLiteral("ConfBrush"), confBrush());
    ok &= glyphs.add(QStringLiteral("UrlArrow"), urlArrow());
    // Puts the picture that also becomes UNKNOWN_S64 into the compiled-in set, so the menu has it
    // without the separate bundle. It relies on UNKNOWN being the first item.
    ok &= glyphs.add(QStringLiteral("Unknown"), itemPicture(items()[0], 64, false));
    // The position in this array is the kind passed to detailButton(), so the order must not
    // change without that function. The array is used again below, which puts the same four
    // pictures into the bank.
    const char* buttons[] = {"BT_DETAIL", "BT_DETAIL_DEL", "BT_DETAIL_DATE", "BT_DETAIL_MOD"};
    for (int i = 0; i < 4; ++i)
        ok &= glyphs.add(QString::fromLatin1(buttons[i]), detailButton(i));
    ok &= glyphs.finish();

    Writer res(root, QStringLiteral("res"), QStringLiteral("homepanelRes.qrc"),
               QStringLiteral("/homepanelRes"));
    // Sides in pixels. The pictures are painted anew for each size and not scaled, which keeps
    // edges sharp and lets itemPicture() drop the shadow on small tiles. With two forms per size,
    // an item gives 12 files, so a size added here adds two files per item.
    const int sizes[] = {24, 32, 48, 64, 128, 256};
    for (const Item& item : items())
        for (int s : sizes) {
            const QString base = QString::fromLatin1(item.name);
            // For the item WEB at size 48 the two names are WEB_S48 and WEB_N48.
            ok &= res.add(base + QStringLiteral("_S") + QString::number(s),
                          itemPicture(item, s, false));
            ok &= res.add(base + QStringLiteral("_N") + QString::number(s),
                          itemPicture(item, s, true));
        }
    ok &= res.finish();

    Writer bank(root, QStringLiteral("bank"), QStringLiteral("glyphbank.qrc"),
                QStringLiteral("/glyphbank"));
    for (int i = 0; i < 4; ++i)
        ok &= bank.add(QString::fromLatin1(buttons[i]), detailButton(i));
    ok &= bank.finish();
    // Returns 1 if a picture or a list failed, as opposed to 2 for wrong arguments, so a build
    // that calls the tool stops on either and can tell them apart.
    return ok ? 0 : 1;
}

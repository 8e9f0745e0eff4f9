// Draws the panel's pictures and cursors into a folder (run by hand when the artwork changes;
// the PNGs it writes are kept beside it as the library's resources).
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <functional>

namespace {

QString g_dir;

// Gives each picture a transparent canvas and an antialiased painter, runs the callback once and
// writes the result as name.png. The callback runs before make returns, so it may capture by value
// or use locals of the caller.
void make(const QString& name, int w, int h, const std::function<void(QPainter&)>& draw) {
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p);
    // The painter has to let go of the image before it is saved, so that all drawing is finished.
    p.end();
    img.save(g_dir + "/" + name + ".png");
}

// Card tag in three slices: rounded left end, plain middle, rounded right end.
void tag(const QString& base, QColor fill, QColor line) {
    // Draws the same 29 by 55 rounded body for each slice and lets the canvas edge cut it. Offset
    // 0 on 10 pixels keeps the left corners (x 0.5 to 8.5). Offset -13 on 4 pixels shows columns
    // 13 to 17, past the 8-pixel radius, so the slice is plain and can be repeated. Offset -20
    // puts the right edge at 9.5, inside the last 10 pixels.
    auto body = [=](QPainter& p, int w, int offset) {
        QPainterPath path;
        path.addRoundedRect(QRectF(0.5 + offset, 4.5, 30 - 1, 55), 8, 8);
        p.fillPath(path, QColor(255, 255, 255, 230));
        QLinearGradient g(0, 4, 0, 60);
        g.setColorAt(0, fill.lighter(125));
        g.setColorAt(1, fill);
        p.setPen(QPen(line, 1));
        p.setBrush(g);
        p.drawPath(path);
        Q_UNUSED(w);
    };
    make(base + "0", 10, 63, [=](QPainter& p) { body(p, 10, 0); });
    make(base + "1", 4, 63, [=](QPainter& p) { body(p, 4, -13); });
    make(base + "2", 10, 63, [=](QPainter& p) { body(p, 10, -20); });
}

void person(QPainter& p, QColor c, bool woman, bool selected) {
    // The pale disc is painted first so that the figure lies on top of it; it is the one thing
    // that selected adds here, the stronger colour coming from the caller.
    if (selected) {
        p.setBrush(QColor(255, 255, 255, 200));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRectF(1, 1, 34, 34));
    }
    p.setPen(QPen(c.darker(140), 1));
    p.setBrush(c);
    p.drawEllipse(QRectF(12, 4, 12, 12));
    QPainterPath body;
    if (woman) {
        body.moveTo(18, 17);
        body.lineTo(29, 33);
        body.lineTo(7, 33);
    } else {
        body.addRoundedRect(QRectF(8, 18, 20, 15), 5, 5);
    }
    // Adds the triangle's missing third side; the rounded rectangle is already closed.
    body.closeSubpath();
    p.drawPath(body);
}

// The disc is inset by half a pixel so that its 1-pixel outline stays inside the picture. With s =
// 20 it spans 0.5 to 19.5, and both bars run from 5 to 15 through the centre at 10.
void plus(QPainter& p, QColor c, int s) {
    p.setPen(QPen(c.darker(130), 1));
    p.setBrush(c);
    p.drawEllipse(QRectF(0.5, 0.5, s - 1, s - 1));
    p.setPen(QPen(Qt::white, 3));
    p.drawLine(QPointF(s / 2.0, 5), QPointF(s / 2.0, s - 5));
    p.drawLine(QPointF(5, s / 2.0), QPointF(s - 5, s / 2.0));
}

// Both variants share the rounded border and differ in the arrow: outward puts its head at the
// lower right (14, 14), otherwise it sits at the upper left (7, 7).
void frame(QPainter& p, QColor c, bool outward) {
    p.setPen(QPen(c, 2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(2, 2, 16, 16), 3, 3);
    p.setPen(QPen(c, 2));
    if (outward) {
        p.drawLine(6, 6, 14, 14);
        p.drawLine(14, 14, 14, 10);
        p.drawLine(14, 14, 10, 14);
    } else {
        p.drawLine(14, 14, 7, 7);
        p.drawLine(7, 7, 11, 7);
        p.drawLine(7, 7, 7, 11);
    }
}

void coffin(QPainter& p, QColor c, int kind) {
    p.setPen(QPen(c.darker(150), 1));
    p.setBrush(c);
    QPolygonF poly;
    // Kind 4 has its own shape and returns early, so it never reaches the six-sided outline or the
    // cross that kinds 2 and 5 receive.
    if (kind == 4) { // urn
        p.drawEllipse(QRectF(4, 5, 8, 10));
        p.drawRect(QRectF(6, 2, 4, 3));
        return;
    }
    poly << QPointF(3, 1) << QPointF(13, 1) << QPointF(15, 5) << QPointF(12, 15) << QPointF(4, 15)
         << QPointF(1, 5);
    p.drawPolygon(poly);
    if (kind == 2 || kind == 5) {
        p.setPen(QPen(Qt::white, 1));
        p.drawLine(8, 4, 8, 11);
        p.drawLine(6, 6, 10, 6);
    }
}

// When closed is set, open has no effect. Otherwise open raises all four fingers to y 4, and
// without it the first finger starts at 2 and the others at 10, which gives a pointing hand.
void cursorHand(QPainter& p, bool closed, bool open) {
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    QPainterPath path;
    path.addRoundedRect(QRectF(8, 14, 16, 14), 4, 4);
    if (!closed) {
        // Four fingers of width 4 start at x 8, 12, 16 and 20, so they end at 24, exactly over the
        // palm's width. Their lower ends overlap the palm, which begins at y 14.
        for (int i = 0; i < 4; ++i)
            path.addRoundedRect(QRectF(8 + i * 4, open ? 4 : (i == 0 ? 2 : 10), 4, 14), 2, 2);
    } else {
        for (int i = 0; i < 4; ++i)
            path.addRoundedRect(QRectF(8 + i * 4, 11, 4, 6), 2, 2);
    }
    // Fingers and palm overlap. Winding fill keeps the overlaps solid, where the default odd-even
    // rule would punch holes in them, and simplified merges the parts so that no inner outlines
    // are drawn.
    path.setFillRule(Qt::WindingFill);
    p.drawPath(path.simplified());
}

} // namespace

int main(int argc, char** argv) {
    // The application object has to exist before the category letters are drawn, because Qt's font
    // handling depends on it.
    QGuiApplication app(argc, argv);
    g_dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    const QColor blue(126, 165, 207), green(0, 150, 0), brown(150, 100, 70), red(210, 40, 40);
    for (int i = 0; i < 3; ++i) {
        const QColor c = i == 0 ? QColor(60, 150, 60) : i == 1 ? QColor(230, 140, 20) : red;
        make(QString("Badge%1").arg(i), 56, 25, [c](QPainter& p) {
            p.setPen(QPen(c.darker(130), 1));
            p.setBrush(c);
            p.drawRoundedRect(QRectF(0.5, 0.5, 55, 24), 11, 11);
        });
    }
    // Each call writes three files, here HolderTag0, HolderTag1 and HolderTag2, for the left end,
    // middle and right end.
    tag("HolderTag", QColor(222, 232, 246), blue);
    tag("InfoTag", QColor(214, 236, 214), QColor(0, 128, 0));
    tag("DeadTag", QColor(230, 220, 212), brown);
    tag("RedTag", QColor(248, 210, 210), red);
    make("HolderIcon0", 36, 36, [=](QPainter& p) { person(p, QColor(70, 120, 190), false, false); });
    make("HolderIcon0s", 36, 36, [=](QPainter& p) { person(p, QColor(40, 90, 170), false, true); });
    make("HolderIcon1", 36, 36, [=](QPainter& p) { person(p, QColor(200, 90, 140), true, false); });
    make("HolderIcon1s", 36, 36, [=](QPainter& p) { person(p, QColor(180, 60, 120), true, true); });
    make("DeadIcon0", 36, 36, [=](QPainter& p) { person(p, QColor(130, 110, 100), false, false); });
    make("DeadIcon0s", 36, 36, [=](QPainter& p) { person(p, QColor(110, 80, 60), false, true); });
    make("DeadIcon1", 36, 36, [=](QPainter& p) { person(p, QColor(150, 120, 120), true, false); });
    make("DeadIcon1s", 36, 36, [=](QPainter& p) { person(p, QColor(130, 90, 90), true, true); });
    // The 3-pixel pen makes both the stem and the dot of the white "i"; drawPoint with a thinner
    // pen would leave the dot barely visible.
    auto info = [](QPainter& p, QColor c, bool sel) {
        if (sel) {
            p.setBrush(QColor(255, 255, 255, 200));
            p.setPen(Qt::NoPen);
            p.drawEllipse(QRectF(1, 1, 34, 34));
        }
        p.setPen(QPen(c.darker(130), 1));
        p.setBrush(c);
        p.drawEllipse(QRectF(5, 5, 26, 26));
        p.setPen(QPen(Qt::white, 3));
        p.drawLine(18, 16, 18, 26);
        p.drawPoint(18, 11);
    };
    make("InfoIcon0", 36, 36, [=](QPainter& p) { info(p, QColor(40, 150, 40), false); });
    make("InfoIcon0s", 36, 36, [=](QPainter& p) { info(p, QColor(20, 120, 20), true); });
    for (int i = 0; i <= 5; ++i)
        make(QString("Content%1").arg(i), 16, 16, [=](QPainter& p) {
            // Number 0 skips the drawing, so Content0 is still written, as a fully transparent
            // picture. Numbers 1 to 5 go to coffin as its kind, 3 in light grey and the others in
            // brown.
            if (i > 0)
                coffin(p, i == 3 ? QColor(220, 220, 220) : QColor(140, 95, 60), i);
        });
    const QColor cats[5] = {QColor(150, 150, 150), QColor(40, 110, 190), QColor(60, 160, 80),
                            QColor(200, 120, 30), QColor(150, 70, 160)};
    // Paired with cats by index: picture 2 is a green tile with the letter I. Both arrays and the
    // loop bound must change together.
    const char* letters[5] = {"?", "F", "I", "C", "P"};
    for (int i = 0; i < 5; ++i)
        make(QString("Category%1").arg(i), 40, 40, [=](QPainter& p) {
            p.setPen(QPen(cats[i].darker(140), 1));
            p.setBrush(cats[i]);
            p.drawRoundedRect(QRectF(1.5, 1.5, 37, 37), 8, 8);
            p.setPen(Qt::white);
            QFont f("Liberation Sans");
            // A size in pixels keeps the letter the same height whatever the screen's resolution.
            // If the named font is not installed Qt substitutes another, so the shapes depend on
            // the machine that runs this.
            f.setPixelSize(24);
            f.setBold(true);
            p.setFont(f);
            p.drawText(QRect(0, 0, 40, 40), Qt::AlignCenter, letters[i]);
        });
    // Black at alpha 40 of 255, about 16 percent, so whatever lies below shows through.
    make("Shadow", 8, 8, [](QPainter& p) { p.fillRect(0, 0, 8, 8, QColor(0, 0, 0, 40)); });
    auto arrow = [](QPainter& p, QColor c) {
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawEllipse(QRectF(0.5, 0.5, 14, 14));
        p.setBrush(Qt::white);
        p.drawPolygon(QPolygonF({QPointF(5, 3.5), QPointF(11, 7.5), QPointF(5, 11.5)}));
    };
    make("RightArrow", 15, 15, [=](QPainter& p) { arrow(p, brown); });
    make("RightArrowGhost", 15, 15, [=](QPainter& p) { arrow(p, QColor(190, 170, 160)); });
    make("ButtonAddHover", 20, 20, [=](QPainter& p) { plus(p, QColor(255, 150, 0), 20); });
    make("ButtonAddBlueGhost", 20, 20, [=](QPainter& p) { plus(p, QColor(140, 175, 215), 20); });
    make("ButtonAddGreenGhost", 20, 20, [=](QPainter& p) { plus(p, QColor(120, 190, 120), 20); });
    make("ButtonAddPinkGhost", 20, 20, [=](QPainter& p) { plus(p, QColor(205, 160, 160), 20); });
    make("ButtonFullScreen", 20, 20, [](QPainter& p) { frame(p, QColor(30, 30, 30), true); });
    make("ButtonFullScreenGhost", 20, 20, [](QPainter& p) { frame(p, QColor(150, 150, 150), true); });
    make("ButtonNormalScreen", 20, 20, [](QPainter& p) { frame(p, QColor(30, 30, 30), false); });
    make("ButtonNormalScreenGhost", 20, 20, [](QPainter& p) { frame(p, QColor(150, 150, 150), false); });
    // A corner triangle up to x + y = 14, a clear gap up to 18, then a band that ends on the
    // picture's diagonal at 24. The lower right half stays transparent.
    make("DeadBanner", 24, 24, [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(40, 40, 40));
        p.drawPolygon(QPolygonF({QPointF(0, 0), QPointF(14, 0), QPointF(0, 14)}));
        p.drawPolygon(QPolygonF({QPointF(18, 0), QPointF(24, 0), QPointF(0, 24), QPointF(0, 18)}));
    });
    auto eye = [](QPainter& p, QColor c, bool crossed) {
        p.setPen(QPen(c, 1.5));
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(2, 5, 16, 10));
        p.setBrush(c);
        p.drawEllipse(QRectF(7, 7, 6, 6));
        if (crossed)
            p.drawLine(3, 17, 17, 3);
    };
    make("ButtonDeadHide", 20, 20, [=](QPainter& p) { eye(p, QColor(120, 120, 120), true); });
    make("ButtonDeadHideHover", 20, 20, [=](QPainter& p) { eye(p, QColor(20, 60, 140), true); });
    make("ButtonDeadShow", 20, 20, [=](QPainter& p) { eye(p, QColor(120, 120, 120), false); });
    make("ButtonDeadShowHover", 20, 20, [=](QPainter& p) { eye(p, QColor(20, 60, 140), false); });
    make("Death", 40, 40, [](QPainter& p) {
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(QColor(60, 60, 60));
        p.drawEllipse(QRectF(12, 4, 14, 14));
        p.drawRect(QRectF(14, 18, 10, 18));
        p.drawLine(30, 2, 30, 38);
        p.drawLine(30, 2, 38, 8);
    });
    // The two flags are closed and open: a pointing hand, a spread hand and a fist, in this order.
    make("HandOver", 32, 32, [](QPainter& p) { cursorHand(p, false, false); });
    make("ScrollHand", 32, 32, [](QPainter& p) { cursorHand(p, false, true); });
    make("ScrollHandHld", 32, 32, [](QPainter& p) { cursorHand(p, true, false); });
    return 0;
}

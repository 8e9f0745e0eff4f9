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
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTextStream>
#include <cmath>
#include <cstdio>
#include <functional>

namespace {

QImage blank(int w, int h) {
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    return img;
}

struct Painter : QPainter {
    explicit Painter(QImage* img) : QPainter(img) { setRenderHint(QPainter::Antialiasing); }
};

QImage disc(int size, const QColor& face, const QColor& edge, int alpha,
            const std::function<void(Painter&, double)>& mark) {
    QImage img = blank(size, size);
    Painter p(&img);
    p.setOpacity(alpha / 255.0);
    p.setPen(QPen(edge, 1.2));
    p.setBrush(face);
    p.drawEllipse(QRectF(1, 1, size - 2, size - 2));
    mark(p, size);
    return img;
}

void cross(Painter& p, double s) {
    p.setPen(QPen(Qt::white, s / 9.0, Qt::SolidLine, Qt::RoundCap));
    const double a = s * 0.32, b = s * 0.68;
    p.drawLine(QPointF(a, a), QPointF(b, b));
    p.drawLine(QPointF(a, b), QPointF(b, a));
}
void plus(Painter& p, double s) {
    p.setPen(QPen(Qt::white, s / 8.0, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(s * 0.28, s / 2), QPointF(s * 0.72, s / 2));
    p.drawLine(QPointF(s / 2, s * 0.28), QPointF(s / 2, s * 0.72));
}
void minus(Painter& p, double s) {
    p.setPen(QPen(Qt::white, s / 8.0, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(s * 0.28, s / 2), QPointF(s * 0.72, s / 2));
}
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
    const int w = part == 1 ? 1 : h / 2;
    QImage img = blank(w, h);
    Painter p(&img);
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0, QColor(235, 70, 60));
    g.setColorAt(1, QColor(180, 20, 20));
    p.setBrush(g);
    p.setPen(QPen(Qt::white, 1.6));
    if (part == 1) {
        p.setRenderHint(QPainter::Antialiasing, false);
        p.fillRect(0, 0, 1, h, g);
        p.setPen(QPen(Qt::white, 1));
        p.drawPoint(0, 0);
        p.drawPoint(0, h - 1);
    } else {
        const double x = part == 0 ? -w : 0; // 0 right piece, 2 left piece
        p.drawEllipse(QRectF(x + 0.8 + (part == 0 ? 0 : 0), 0.8, 2 * w - 1.6, h - 1.6));
    }
    return img;
}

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
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    return img;
}

void person(Painter& p, const QRectF& r, const QColor& c) {
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(QRectF(r.center().x() - r.width() * 0.18, r.top() + r.height() * 0.08,
                         r.width() * 0.36, r.height() * 0.36));
    p.drawPie(QRectF(r.left() + r.width() * 0.14, r.top() + r.height() * 0.5, r.width() * 0.72,
                     r.height() * 0.8),
              0, 180 * 16);
}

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
        p.drawPath(path);
        break;
    }
    case 1:
        person(p, QRectF(0, 0, 16, 16), QColor(40, 90, 170));
        break;
    case 2:
        person(p, QRectF(-3, 2, 14, 14), QColor(90, 140, 90));
        person(p, QRectF(4, 0, 14, 14), QColor(40, 130, 60));
        break;
    default: { // system: a gear
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(110, 110, 120));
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

QImage searchHalo(bool unique) {
    QImage img = blank(64, 64);
    Painter p(&img);
    QRadialGradient g(32, 32, 34);
    g.setColorAt(0, unique ? QColor(255, 210, 70, 230) : QColor(255, 236, 150, 170));
    g.setColorAt(0.8, unique ? QColor(255, 190, 40, 150) : QColor(255, 226, 120, 90));
    g.setColorAt(1, QColor(255, 220, 100, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(QRectF(0, 0, 64, 64), 12, 12);
    return img;
}

QImage vShade(int w, int h, const QColor& top, const QColor& bottom) {
    QImage img = blank(w, h);
    Painter p(&img);
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.fillRect(img.rect(), g);
    return img;
}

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
    leaf.cubicTo(s * 0.35, s * 0.95, s * 0.08, s * 0.72, 0, 0);
    QLinearGradient light(0, s, s * 0.5, s * 0.5);
    light.setColorAt(0, QColor(250, 250, 250));
    light.setColorAt(0.7, QColor(215, 220, 228));
    light.setColorAt(1, QColor(160, 168, 180));
    p.setPen(QPen(QColor(120, 125, 135), 1));
    p.setBrush(light);
    p.drawPath(leaf);
    return img;
}

QImage cursorHand(bool grab) {
    QImage img = blank(32, 32);
    Painter p(&img);
    p.setPen(QPen(Qt::black, 1.3));
    p.setBrush(Qt::white);
    QPainterPath hand;
    if (grab) {
        hand.addRoundedRect(QRectF(7, 11, 18, 15), 5, 5);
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

QImage confBrush() {
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(QColor(196, 203, 212));
    for (int i = 0; i < 8; ++i)
        img.setPixelColor(i, (i + 4) % 8, QColor(186, 194, 204));
    return img;
}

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
    const char* name;
    QColor colour;
    std::function<void(Painter&, double)> symbol; // drawn in a unit square of side s
};

void pen(Painter& p, double s, double width = 0.07) {
    p.setPen(QPen(Qt::white, s * width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
}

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
        p.drawLine(QPointF(s * 0.38, s * (0.45 + i * 0.11)), QPointF(s * 0.64, s * (0.45 + i * 0.11)));
}

const std::vector<Item>& items() {
    static const std::vector<Item> list = {
        {"UNKNOWN", QColor(120, 124, 132), [](Painter& p, double s) {
             QFont f(QStringLiteral("DejaVu Sans"));
             f.setPixelSize(int(s * 0.55));
             f.setBold(true);
             p.setFont(f);
             p.setPen(Qt::white);
             p.drawText(QRectF(0, 0, s, s), Qt::AlignCenter, QStringLiteral("?"));
         }},
        {"DOCUMENTS", QColor(70, 110, 170), sheet},
        {"PROCESS", QColor(200, 120, 40), [](Painter& p, double s) {
             p.translate(s / 2, s / 2);
             p.setPen(Qt::NoPen);
             p.setBrush(Qt::white);
             for (int i = 0; i < 8; ++i) {
                 p.drawRect(QRectF(-s * 0.05, -s * 0.3, s * 0.1, s * 0.14));
                 p.rotate(45);
             }
             p.drawEllipse(QPointF(0, 0), s * 0.2, s * 0.2);
             p.setBrush(QColor(200, 120, 40));
             p.drawEllipse(QPointF(0, 0), s * 0.08, s * 0.08);
             p.translate(-s / 2, -s / 2);
         }},
        {"WEB", QColor(40, 140, 200), [](Painter& p, double s) {
             pen(p, s, 0.05);
             p.drawEllipse(QPointF(s / 2, s / 2), s * 0.28, s * 0.28);
             p.drawEllipse(QPointF(s / 2, s / 2), s * 0.12, s * 0.28);
             p.drawLine(QPointF(s * 0.22, s / 2), QPointF(s * 0.78, s / 2));
         }},
        {"DEFUNT", QColor(90, 80, 140), [](Painter& p, double s) {
             pen(p, s, 0.1);
             p.drawLine(QPointF(s / 2, s * 0.2), QPointF(s / 2, s * 0.8));
             p.drawLine(QPointF(s * 0.33, s * 0.38), QPointF(s * 0.67, s * 0.38));
         }},
        {"PLAN", QColor(60, 150, 90), [](Painter& p, double s) {
             pen(p, s, 0.05);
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
        {"INHUM", QColor(100, 90, 80), [](Painter& p, double s) {
             pen(p, s, 0.08);
             p.drawLine(QPointF(s / 2, s * 0.2), QPointF(s / 2, s * 0.62));
             p.drawLine(QPointF(s * 0.36, s * 0.48), QPointF(s / 2, s * 0.62));
             p.drawLine(QPointF(s * 0.64, s * 0.48), QPointF(s / 2, s * 0.62));
             p.drawLine(QPointF(s * 0.22, s * 0.78), QPointF(s * 0.78, s * 0.78));
         }},
        {"EXHUM", QColor(130, 110, 70), [](Painter& p, double s) {
             pen(p, s, 0.08);
             p.drawLine(QPointF(s / 2, s * 0.22), QPointF(s / 2, s * 0.66));
             p.drawLine(QPointF(s * 0.36, s * 0.36), QPointF(s / 2, s * 0.22));
             p.drawLine(QPointF(s * 0.64, s * 0.36), QPointF(s / 2, s * 0.22));
             p.drawLine(QPointF(s * 0.22, s * 0.78), QPointF(s * 0.78, s * 0.78));
         }},
        {"TRAV", QColor(210, 150, 30), [](Painter& p, double s) {
             pen(p, s, 0.09);
             p.drawLine(QPointF(s * 0.3, s * 0.75), QPointF(s * 0.62, s * 0.38));
             p.drawLine(QPointF(s * 0.5, s * 0.25), QPointF(s * 0.76, s * 0.5));
         }},
        {"EDIT", QColor(80, 90, 110), [](Painter& p, double s) {
             pen(p, s, 0.05);
             p.drawRect(QRectF(s * 0.34, s * 0.2, s * 0.32, s * 0.2));
             p.drawRoundedRect(QRectF(s * 0.22, s * 0.4, s * 0.56, s * 0.26), s * 0.04, s * 0.04);
             p.drawRect(QRectF(s * 0.34, s * 0.58, s * 0.32, s * 0.22));
         }},
        {"REGIE", QColor(40, 130, 120), [](Painter& p, double s) {
             QFont f(QStringLiteral("DejaVu Sans"));
             f.setPixelSize(int(s * 0.5));
             f.setBold(true);
             p.setFont(f);
             p.setPen(Qt::white);
             p.drawText(QRectF(0, 0, s, s), Qt::AlignCenter, QString(QChar(0x20AC)));
         }},
        {"ECOLE", QColor(180, 60, 90), [](Painter& p, double s) {
             pen(p, s, 0.05);
             QPainterPath b;
             b.moveTo(s / 2, s * 0.32);
             b.cubicTo(s * 0.4, s * 0.26, s * 0.3, s * 0.26, s * 0.2, s * 0.3);
             b.lineTo(s * 0.2, s * 0.74);
             b.cubicTo(s * 0.3, s * 0.7, s * 0.4, s * 0.7, s / 2, s * 0.76);
             b.cubicTo(s * 0.6, s * 0.7, s * 0.7, s * 0.7, s * 0.8, s * 0.74);
             b.lineTo(s * 0.8, s * 0.3);
             b.cubicTo(s * 0.7, s * 0.26, s * 0.6, s * 0.26, s / 2, s * 0.32);
             b.lineTo(s / 2, s * 0.76);
             p.drawPath(b);
         }},
    };
    return list;
}

// "_S" is the ordinary picture, "_N" the lifted one shown while it is dragged.
QImage itemPicture(const Item& item, int s, bool lifted) {
    QImage img = blank(s, s);
    Painter p(&img);
    const double m = s * 0.06;
    QRectF tile(m, m, s - 2 * m, s - 2 * m);
    if (s >= 48) { // a soft shadow under the tile
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, lifted ? 70 : 40));
        p.drawRoundedRect(tile.translated(0, s * (lifted ? 0.04 : 0.02)), s * 0.18, s * 0.18);
    }
    QLinearGradient g(0, m, 0, s - m);
    const QColor base = lifted ? item.colour.lighter(120) : item.colour;
    g.setColorAt(0, base.lighter(135));
    g.setColorAt(1, base.darker(115));
    p.setPen(QPen(base.darker(140), std::max(1.0, s / 48.0)));
    p.setBrush(g);
    p.drawRoundedRect(tile, s * 0.18, s * 0.18);
    item.symbol(p, s);
    return img;
}

QImage detailButton(int kind) {
    // Five states side by side: normal, hover, pressed, disabled, focused.
    QImage img = blank(100, 20);
    Painter p(&img);
    for (int st = 0; st < 5; ++st) {
        p.save();
        p.translate(st * 20, 0);
        const QColor face = st == 3 ? QColor(200, 200, 200)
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

class Writer {
public:
    Writer(const QString& root, const QString& dir, const QString& qrc, const QString& prefix)
        : root_(root), dir_(dir), qrc_(root + QLatin1Char('/') + qrc), prefix_(prefix) {
        QDir().mkpath(root + QLatin1Char('/') + dir);
    }
    bool add(const QString& name, const QImage& img) {
        const QString rel = dir_ + QLatin1Char('/') + name + QStringLiteral(".png");
        if (!img.save(root_ + QLatin1Char('/') + rel, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(rel));
            return false;
        }
        entries_ << QStringLiteral("  <file alias=\"%1\">%2</file>").arg(name, rel);
        return true;
    }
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
    QString root_, dir_, qrc_, prefix_;
    QStringList entries_;
};

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_homepanel_artwork <output folder>\n");
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    bool ok = true;

    Writer glyphs(root, QStringLiteral("glyphs"), QStringLiteral("homepanel_art.qrc"),
                  QStringLiteral("/homepanel"));
    const QColor red(210, 40, 40), redEdge(140, 20, 20);
    const QColor grey(120, 124, 130), greyEdge(80, 84, 90);
    const QColor green(50, 150, 70), greenEdge(30, 100, 45);
    const QColor blue(60, 110, 190), blueEdge(35, 70, 130);
    ok &= glyphs.add(QStringLiteral("RedCross"), disc(22, red, redEdge, 255, cross));
    ok &= glyphs.add(QStringLiteral("RedCrossGhost"), disc(22, red, redEdge, 110, cross));
    ok &= glyphs.add(QStringLiteral("ItemDelete"), disc(18, grey, greyEdge, 230, cross));
    ok &= glyphs.add(QStringLiteral("ItemDeleteHover"), disc(18, red, redEdge, 255, cross));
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
    ok &= glyphs.add(QStringLiteral("Unknown"), itemPicture(items()[0], 64, false));
    const char* buttons[] = {"BT_DETAIL", "BT_DETAIL_DEL", "BT_DETAIL_DATE", "BT_DETAIL_MOD"};
    for (int i = 0; i < 4; ++i)
        ok &= glyphs.add(QString::fromLatin1(buttons[i]), detailButton(i));
    ok &= glyphs.finish();

    Writer res(root, QStringLiteral("res"), QStringLiteral("homepanelRes.qrc"),
               QStringLiteral("/homepanelRes"));
    const int sizes[] = {24, 32, 48, 64, 128, 256};
    for (const Item& item : items())
        for (int s : sizes) {
            const QString base = QString::fromLatin1(item.name);
            ok &= res.add(base + QStringLiteral("_S") + QString::number(s), itemPicture(item, s, false));
            ok &= res.add(base + QStringLiteral("_N") + QString::number(s), itemPicture(item, s, true));
        }
    ok &= res.finish();

    Writer bank(root, QStringLiteral("bank"), QStringLiteral("glyphbank.qrc"),
                QStringLiteral("/glyphbank"));
    for (int i = 0; i < 4; ++i)
        ok &= bank.add(QString::fromLatin1(buttons[i]), detailButton(i));
    ok &= bank.finish();
    return ok ? 0 : 1;
}

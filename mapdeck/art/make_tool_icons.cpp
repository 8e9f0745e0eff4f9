// Draws the palette pictures of the default tool file into <folder>/icones: one picture per
// entry and its "_select" variant (framed), drawn at build time like the map's other artwork.
#include <QGuiApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>
#include <functional>

namespace {
// Paints 64 x 64 tool pictures, each from a small drawing callback that main passes to save. save
// runs the callback twice on a fresh transparent image, first plain and then over an orange frame,
// so the two variants differ only in what lies behind the drawing. The callbacks work in plain 0
// to 64 pixel coordinates and set their own brush wherever they fill a shape.
void save(const QString& folder, const QString& name, const std::function<void(QPainter&)>& draw) {
    for (bool selected : {false, true}) {
        QImage img(64, 64, QImage::Format_ARGB32);
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        if (selected) {
            // The 4-wide pen reaches 2 pixels beyond the rectangle at 2 to 62, so the frame ends
            // exactly at the image's edges.
            p.setPen(QPen(QColor(255, 140, 0), 4));
            p.setBrush(QColor(255, 230, 180));
            p.drawRoundedRect(QRectF(2, 2, 60, 60), 8, 8);
        }
        // Resets the pen, or the callback would inherit the frame's thick orange one. The frame's
        // brush does remain, so a callback that fills a shape must set its own.
        p.setPen(QPen(QColor(30, 30, 30), 2));
        draw(p);
        // Painting has to be finished before the image is saved.
        p.end();
        img.save(QDir(folder).filePath(name + (selected ? "_select.png" : ".png")), "PNG");
    }
}
QPolygonF poly(std::initializer_list<QPointF> pts) {
    return QPolygonF(QList<QPointF>(pts));
}
} // namespace

int main(int argc, char** argv) {
    // Must exist before the text picture uses a font. It also removes the options Qt knows, such
    // as -platform, from argc and argv, so the test below counts what is left.
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fputs("usage: make_tool_icons <dossier>\n", stderr);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]) + "/icones";
    QDir().mkpath(folder);
    const QColor plot(150, 200, 150), col(200, 170, 120), zone(120, 160, 230);
    save(folder, "emplacement_rectangulaire", [&](QPainter& p) {
        p.setBrush(plot);
        p.drawRect(QRectF(20, 8, 24, 48));
    });
    save(folder, "emplacement_polygone", [&](QPainter& p) {
        p.setBrush(plot);
        p.drawPolygon(poly({{18, 14}, {32, 6}, {46, 14}, {46, 50}, {32, 58}, {18, 50}}));
    });
    save(folder, "emplacement_rectangulaire_col", [&](QPainter& p) {
        p.setBrush(col);
        p.drawRect(QRectF(8, 18, 48, 28));
        for (int x = 14; x < 56; x += 10)
            p.drawRect(QRectF(x, 24, 6, 6));
    });
    save(folder, "emplacement_polygone_col", [&](QPainter& p) {
        p.setBrush(col);
        p.drawPolygon(poly({{8, 46}, {8, 22}, {32, 10}, {56, 22}, {56, 46}}));
    });
    save(folder, "case_rectangulaire_col", [&](QPainter& p) {
        // lighter(120) raises the brightness by a fifth, which sets the case pictures apart from
        // the emplacement ones in the same colour.
        p.setBrush(col.lighter(120));
        p.drawRect(QRectF(16, 16, 32, 32));
    });
    save(folder, "case_polygone_col", [&](QPainter& p) {
        p.setBrush(col.lighter(120));
        p.drawPolygon(poly({{16, 48}, {16, 24}, {32, 14}, {48, 24}, {48, 48}}));
    });
    save(folder, "emplacement_rectangulaire_zone", [&](QPainter& p) {
        p.setBrush(zone);
        p.drawRect(QRectF(6, 14, 52, 36));
    });
    save(folder, "emplacement_polygone_zone", [&](QPainter& p) {
        p.setBrush(zone);
        p.drawPolygon(poly({{6, 50}, {6, 22}, {26, 10}, {58, 22}, {58, 50}}));
    });
    save(folder, "polyline", [&](QPainter& p) {
        // Replaces the default pen set by save; the line stays open and unfilled.
        p.setPen(QPen(QColor(40, 80, 200), 4));
        p.drawPolyline(poly({{6, 50}, {24, 20}, {40, 40}, {58, 12}}));
    });
    save(folder, "arbre", [&](QPainter& p) {
        p.setBrush(QColor(120, 80, 40));
        p.drawRect(QRectF(28, 38, 8, 18));
        p.setBrush(QColor(40, 140, 60));
        // Drawn after the trunk so that the crown, which ends at y = 42, hides the trunk's top
        // from 38 on.
        p.drawEllipse(QRectF(14, 6, 36, 36));
    });
    save(folder, "texte", [&](QPainter& p) {
        QFont f = p.font();
        // A size in pixels keeps the letter at the same share of the 64-pixel picture whatever the
        // screen's resolution.
        f.setPixelSize(40);
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRectF(0, 0, 64, 64), Qt::AlignCenter, "A");
    });
    return 0;
}

/*
 * Gives the designer's windows their owner, colours and icon, and draws its pictures in code
 * instead of loading them. InitForm takes the run's background through ColorFromBgr and its icon
 * from DesignerPicture. DesignerPicture handles the larger pictures itself and passes any other
 * name to Glyph, which draws the 16 × 16 button images or returns a null image. Nothing is cached:
 * each call paints a new image.
 */
#include "UDesignerForms.h"

#include "WinMsg.h"

#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>

namespace reportgen {

QWidget* HostOwner(const TParam& param) {
    if (!param.HostWindow)
        return nullptr;
    return winmsg::WidgetFromHandle(winmsg::HWND(param.HostWindow));
}

// Red sits in the low byte: 0x00FF8000 gives red 0, green 128, blue 255. The top byte is ignored,
// so it does not survive a round trip through BgrFromColor.
QColor ColorFromBgr(quint32 colour) {
    return QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}

// The alpha of the colour is dropped and the top byte is left at zero; QColor(255, 128, 0) becomes
// 0x000080FF.
quint32 BgrFromColor(const QColor& colour) {
    return quint32(colour.red()) | quint32(colour.green()) << 8 | quint32(colour.blue()) << 16;
}

// A null form is accepted and left alone. The icon goes through QPixmap, so the GUI application
// object must exist before this is called.
void InitForm(const TParam& param, QWidget* form) {
    if (!form)
        return;
    QPalette pal = form->palette();
    pal.setColor(QPalette::Window, ColorFromBgr(param.BackgroundColour));
    form->setPalette(pal);
    // Without this, a form placed inside another widget would not paint its palette background.
    form->setAutoFillBackground(true);
    form->setWindowIcon(QIcon(QPixmap::fromImage(DesignerPicture(QStringLiteral("MAINICON")))));
    // Shows tooltips even while the window is not the active one.
    form->setAttribute(Qt::WA_AlwaysShowToolTips);
}

namespace {

// A new QImage holds undefined pixels, so it has to be cleared before a picture that leaves some
// of them unpainted.
QImage Blank(int w, int h) {
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

// Names are compared exactly, including case. ANNULER and SUPPRIMER share the same red cross.
QImage Glyph(const QString& name) {
    QImage image = Blank(16, 16);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    if (name == QLatin1String("VALIDER")) {
        p.setPen(QPen(QColor(0, 128, 0), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(2, 8), QPointF(6, 12), QPointF(14, 3)}));
    } else if (name == QLatin1String("ANNULER") || name == QLatin1String("SUPPRIMER")) {
        p.setPen(QPen(QColor(192, 0, 0), 2.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(3, 3, 13, 13);
        p.drawLine(13, 3, 3, 13);
    } else if (name == QLatin1String("HAUT") || name == QLatin1String("BAS")) {
        // One arrow serves both directions, mirrored about y = 8: the tip is at 2 or 14, the base
        // at 10 or 6, and the shaft fills 10 to 14 or 2 to 6.
        const bool up = name == QLatin1String("HAUT");
        QPainterPath path;
        path.moveTo(8, up ? 2 : 14);
        path.lineTo(14, up ? 10 : 6);
        path.lineTo(2, up ? 10 : 6);
        path.closeSubpath();
        p.fillPath(path, QColor(0, 60, 116));
        p.fillRect(QRectF(6, up ? 10 : 2, 4, 4), QColor(0, 60, 116));
    } else if (name == QLatin1String("AJOUTER")) {
        p.setPen(QPen(QColor(0, 100, 180), 2.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(8, 2, 8, 14);
        p.drawLine(2, 8, 14, 8);
    } else if (name == QLatin1String("MODIFIER")) {
        p.setPen(QPen(QColor(120, 80, 20), 2));
        p.drawLine(3, 13, 12, 4);
        p.setPen(QPen(QColor(200, 160, 60), 3));
        p.drawLine(11, 5, 13, 3);
    } else if (name == QLatin1String("SEPARATEUR")) {
        p.setPen(QPen(QColor(90, 90, 90), 1.5));
        p.drawLine(QPointF(2, 8), QPointF(14, 8));
        p.setPen(QPen(QColor(160, 160, 160), 1, Qt::DotLine));
        p.drawLine(QPointF(2, 4), QPointF(14, 4));
        p.drawLine(QPointF(2, 12), QPointF(14, 12));
    } else if (name == QLatin1String("DOSSIER")) {
        p.setBrush(QColor(240, 200, 90));
        p.setPen(QColor(150, 110, 30));
        // The half-pixel coordinates centre the one-pixel outline on whole pixels, which keeps it
        // sharp under antialiasing.
        p.drawRect(QRectF(1.5, 4.5, 13, 9));
        p.drawRect(QRectF(1.5, 2.5, 5, 2));
    } else if (name == QLatin1String("CHAMP")) {
        p.setPen(QColor(192, 0, 0));
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPixelSize(13);
        f.setBold(true);
        p.setFont(f);
        p.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("@"));
    } else {
        // The null image is how a caller learns that the name is unknown.
        return QImage();
    }
    return image;
}

} // namespace

QImage DesignerPicture(const QString& name) {
    if (name == QLatin1String("MAINICON") || name == QLatin1String("APROPOS")) {
        // Both sizes share one drawing laid out on a 32-unit grid. For APROPOS the painter scales
        // it by 96 / 32 = 3, pen widths included, so coordinates below must stay in grid units.
        const int s = name == QLatin1String("MAINICON") ? 32 : 96;
        QImage image = Blank(s, s);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(s / 32.0, s / 32.0);
        // A sheet with a folded corner, lines of text and a red field mark.
        QPainterPath sheet;
        sheet.moveTo(6, 2);
        sheet.lineTo(21, 2);
        sheet.lineTo(27, 8);
        sheet.lineTo(27, 30);
        sheet.lineTo(6, 30);
        sheet.closeSubpath();
        p.setPen(QPen(QColor(0, 60, 116), 1.2));
        p.setBrush(Qt::white);
        p.drawPath(sheet);
        p.setBrush(QColor(175, 205, 243));
        p.drawPolygon(QPolygonF({QPointF(21, 2), QPointF(21, 8), QPointF(27, 8)}));
        p.setPen(QPen(QColor(90, 90, 90), 1.4));
        // Four lines at y = 12, 16, 20 and 24; the last stops at 17 like the end of a paragraph.
        for (int y = 12; y <= 24; y += 4)
            p.drawLine(QPointF(9, y), QPointF(y == 24 ? 17 : 24, y));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(242, 195, 103));
        p.drawEllipse(QPointF(22, 25), 3.5, 3.5);
        return image;
    }
    if (name == QLatin1String("FOND")) {
        // This format has no transparency and the image is not cleared first, so the gradient has
        // to cover it entirely.
        QImage image(89, 97, QImage::Format_RGB32);
        QPainter p(&image);
        QLinearGradient g(0, 0, 0, 97);
        g.setColorAt(0, QColor(16, 24, 64));
        g.setColorAt(1, QColor(40, 60, 120));
        p.fillRect(image.rect(), g);
        p.setPen(QColor(255, 255, 255, 60));
        // The specks are scattered by multiplication and modulo, not at random, so every call
        // gives the same picture: (0, 0), (37, 53), (74, 9) and so on. The modulo by width and
        // height keeps them inside the image.
        for (int i = 0; i < 12; ++i)
            p.drawPoint((i * 37) % 89, (i * 53) % 97);
        return image;
    }
    if (name == QLatin1String("RAQ")) {
        QImage image = Blank(24, 4);
        QPainter p(&image);
        // Columns 0 and 23 stay transparent; the darker bottom row is painted over the light fill.
        p.fillRect(QRect(1, 0, 22, 4), QColor(230, 230, 230));
        p.fillRect(QRect(1, 3, 22, 1), QColor(140, 140, 140));
        return image;
    }
    if (name == QLatin1String("BLOC")) {
        QImage image(16, 8, QImage::Format_RGB32);
        QPainter p(&image);
        p.fillRect(image.rect(), QColor(242, 195, 103));
        p.setPen(QColor(255, 230, 170));
        p.drawLine(0, 0, 15, 0);
        p.drawLine(0, 0, 0, 7);
        // The dark edges come after the light ones and so take the two shared corners, (0, 7) and
        // (15, 0).
        p.setPen(QColor(170, 120, 40));
        p.drawLine(0, 7, 15, 7);
        p.drawLine(15, 0, 15, 7);
        return image;
    }
    if (name == QLatin1String("BALLE")) {
        QImage image = Blank(5, 5);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(0, 0, 5, 5));
        return image;
    }
    return Glyph(name);
}

} // namespace reportgen

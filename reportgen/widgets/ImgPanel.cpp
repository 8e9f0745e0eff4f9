/*
 * Loads a picture, works out where it goes in the panel and paints it, or paints a wrapped text
 * instead. LoadPicFromStream recognises the format from the first bytes, decodes the whole stream
 * and replaces m_picture only on success. A caller then passes the load's result to
 * ShowImageOrText, which picks picture or text mode. PictureRect computes the placement,
 * UpdateImage stores it in m_drawn and may resize the panel around it, and paintEvent draws from
 * it.
 */
#include "ImgPanel.h"

#include "RtlPicture.h"
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace reportgen {

namespace {

// Falls back to 96 when there is no primary screen, so callers can divide by the result.
int ScreenDpi() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? int(std::lround(screen->logicalDotsPerInchX())) : 96;
}

// The caller must make sure that at + 3 lies inside the array. Each byte goes through quint8
// first, because a signed char of 0x80 or more would spread its sign bits over the higher bytes.
quint32 Le32(const QByteArray& b, int at) {
    return quint32(quint8(b[at])) | quint32(quint8(b[at + 1])) << 8 |
           quint32(quint8(b[at + 2])) << 16 | quint32(quint8(b[at + 3])) << 24;
}

int Be16(const QByteArray& b, int at) { return int(quint8(b[at])) << 8 | int(quint8(b[at + 1])); }

// Centred, word-wrapped, no partly visible last line, an ellipsis when too long, moved to the
// middle when it fits.
void PaintText(QPainter& p, const QRect& r, const QString& text) {
    const QFontMetrics fm(p.font());
    QStringList lines;
    QString rest = text;
    int y = 0;
    // Stops as soon as a full line no longer fits. With a line height of 20 and a box of 50, two
    // lines are laid out, y ends at 40 and the block starts 5 pixels down.
    while (!rest.isEmpty() && y + fm.height() <= r.height()) {
        QTextLayout layout(rest, p.font());
        layout.beginLayout();
        QTextLine line = layout.createLine();
        line.setLineWidth(r.width());
        layout.endLayout();
        // At least one character is taken per pass; otherwise a box too narrow for any character
        // would keep the loop running for ever.
        int n = std::max(1, line.textLength());
        QString piece = rest.left(n);
        rest = rest.mid(n);
        // Text remains but there is no room for another line after this one, so this line takes
        // all the rest, shortened with an ellipsis, and clearing rest ends the loop.
        if (!rest.isEmpty() && y + 2 * fm.height() > r.height())
            piece = fm.elidedText(piece + rest, Qt::ElideRight, r.width()), rest.clear();
        lines << piece.trimmed();
        y += fm.height();
    }
    const int top = r.top() + std::max(0, (r.height() - y) / 2);
    for (int i = 0; i < lines.size(); ++i)
        p.drawText(QRect(r.left(), top + i * fm.height(), r.width(), fm.height()),
                   Qt::AlignHCenter | Qt::AlignTop, lines[i]);
}

} // namespace

TImgPanel::TImgPanel(QWidget* parent) : QFrame(parent) {
    ResolX = ResolY = ScreenDpi();
    m_resolImgX = m_resolImgY = ResolX;
}

// Leaves text mode, unlike LoadPicFromStream, which does not touch m_textMode.
void TImgPanel::SetPicture(const QImage& picture) {
    m_picture = picture;
    m_metafile = false;
    m_textMode = false;
    m_resolImgX = m_resolImgY = ScreenDpi();
    UpdateImage();
}

// Each test checks the length before it reads, so a short or empty array gives an empty string.
// The EMF mark ends at byte 44, which is why a head of 50 bytes is enough.
QString TImgPanel::DetectFormat(const QByteArray& head) {
    if (head.size() >= 2 && head[0] == 'B' && head[1] == 'M')
        return QStringLiteral("BMP");
    if (head.size() >= 3 && quint8(head[0]) == 0xFF && quint8(head[1]) == 0xD8 &&
        quint8(head[2]) == 0xFF)
        return QStringLiteral("JPG");
    if (head.size() >= 44 && head.mid(40, 4) == " EMF")
        return QStringLiteral("EMF");
    if (head.size() >= 4 && quint8(head[0]) == 0xD7 && quint8(head[1]) == 0xCD &&
        quint8(head[2]) == 0xC6 && quint8(head[3]) == 0x9A)
        return QStringLiteral("WMF");
    if (head.startsWith("\x89PNG\r\n\x1a\n"))
        return QStringLiteral("PNG"); // the pictures this platform writes itself
    return QString();
}

bool TImgPanel::LoadPicFromFile(const QString& path) {
    if (!QFileInfo(path).isFile())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return LoadPicFromStream(file);
}

bool TImgPanel::LoadPicFromStream(QIODevice& stream) {
    const qint64 start = stream.pos();
    // Peeking does not move the position, so a stream of unknown format is left where it was; past
    // this check it is read to its end.
    const QByteArray head = stream.peek(50);
    const QString kind = DetectFormat(head);
    if (kind.isEmpty())
        return false;
    int rx = 0, ry = 0;
    if (kind == QLatin1String("BMP") && head.size() >= 46) {
        // BMP stores pixels per metre, and 0.0254 metre is one inch: 2835 gives 72.009, rounded to
        // 72.
        rx = int(std::lround(Le32(head, 38) * 0.0254));
        ry = int(std::lround(Le32(head, 42) * 0.0254));
    } else if (kind == QLatin1String("JPG") && head.size() >= 18) {
        // A JFIF header keeps its two densities here, high byte first: 01 2C reads as 300.
        rx = Be16(head, 14);
        ry = Be16(head, 16);
    }
    const int screen = ScreenDpi();
    stream.seek(start);
    const QByteArray bytes = stream.readAll();
    if (kind == QLatin1String("EMF") || kind == QLatin1String("WMF"))
        return false; // no metafile renderer on this platform
    const QImage picture = rtl::ReadBoundedPicture(
        bytes, kind == QLatin1String("JPG") ? "JPG" : kind.toLatin1().constData());
    if (picture.isNull())
        return false;
    // Reached only after a successful decode, so a failed load keeps the previous picture and its
    // resolution.
    m_picture = picture;
    m_metafile = false;
    // A resolution of zero or below, or one the format did not supply, is replaced by the
    // screen's.
    m_resolImgX = rx > 0 ? rx : screen;
    m_resolImgY = ry > 0 ? ry : screen;
    UpdateImage();
    return true;
}

// With loaded true, the picture must already be in place; with false, the old picture is dropped
// so that it cannot come back behind the text.
void TImgPanel::ShowImageOrText(bool loaded, const QString& text) {
    m_text = text.trimmed();
    m_textMode = !loaded;
    if (!loaded)
        m_picture = QImage();
    else
        UpdateImage();
    update();
}

// Also sets m_ratio as a side effect, except for a null picture, which returns a null rectangle
// before any division by its size.
QRect TImgPanel::PictureRect() {
    if (m_picture.isNull())
        return QRect();
    const QRect client = contentsRect();
    const int cw = client.width(), ch = client.height();
    const int pw = m_picture.width(), ph = m_picture.height();
    const int W = width(), H = height();
    if (Locked) {
        m_ratio = 1.0;
        return QRect(0, 0, pw, ph);
    }
    // The smaller of the two ratios lets both sides fit: a 200x100 picture in a 100x100 client
    // gives min(1.0, 0.5) = 0.5, hence 100x50 when stretched with its ratio kept.
    m_ratio = std::min(double(ch) / ph, double(cw) / pw);
    auto centred = [&](int w, int h, bool floorAtZero) {
        int left = CentreH ? int(std::lround((W - w) / 2.0)) : 0;
        int top = CentreV ? int(std::lround((H - h) / 2.0)) : 0;
        // In normal mode a picture larger than the panel would get negative offsets; the floor
        // keeps its top left corner visible.
        if (floorAtZero) {
            left = std::max(0, left);
            top = std::max(0, top);
        }
        return QRect(left, top, w, h);
    };
    switch (ImageMode) {
    case imNormal:
        return centred(pw, ph, true);
    case imStretch:
        if (!ImageKeepRatio) {
            m_ratio = 1.0;
            return client;
        }
        return centred(int(std::lround(pw * m_ratio)), int(std::lround(ph * m_ratio)), false);
    case imReduceOnly: {
        const int screen = ScreenDpi();
        const int e = int(std::lround(double(pw) * m_resolImgX / screen));
        const int f = int(std::lround(double(ph) * m_resolImgY / screen));
        if (e <= cw && f <= ch)
            return centred(e, f, false);
        if (!ImageKeepRatio) {
            m_ratio = 1.0;
            return client;
        }
        // At least one side is too big here, so the ratio is below 1: 400x100 in a 200x100 client
        // gives 0.5 and a 200x50 result.
        m_ratio = std::min(double(ch) / f, double(cw) / e);
        return centred(int(std::lround(e * m_ratio)), int(std::lround(f * m_ratio)), false);
    }
    }
    return client;
}

void TImgPanel::UpdateImage() {
    if (m_picture.isNull())
        return;
    m_drawn = PictureRect();
    // The panel takes the picture's size, and moves by half the difference on a centred axis so
    // that its middle stays put. For a client width of 200 and a picture from 50 to 149, the shift
    // is (200 + 50 - 149 - 1) / 2 = 50.
    if (AutoSize && !Locked) {
        const QRect client = contentsRect();
        QPoint pos = this->pos();
        if (CentreH)
            pos.rx() += int(std::lround((client.width() + m_drawn.left() - m_drawn.right() - 1) / 2.0));
        if (CentreV)
            pos.ry() += int(std::lround((client.height() + m_drawn.top() - m_drawn.bottom() - 1) / 2.0));
        // The border's share is added back, so that the contents area, not the outer size, matches
        // the picture.
        const QSize frame = size() - client.size();
        setGeometry(QRect(pos, m_drawn.size() + frame));
        m_drawn = contentsRect();
    }
    update();
}

void TImgPanel::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter painter(this);
    if (m_textMode) {
        const QRect client = contentsRect();
        painter.fillRect(client, Qt::white);
        painter.setPen(QColor(192, 192, 192));
        painter.drawRect(client.adjusted(0, 0, -1, -1));
        painter.setPen(Qt::black);
        PaintText(painter, client.adjusted(2, 2, -2, -2), m_text);
    } else if (!m_picture.isNull()) {
        // Without AutoSize the panel may have been resized since the last placement, so it is
        // computed again at each paint.
        if (!AutoSize || m_drawn.isNull())
            m_drawn = PictureRect();
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(m_drawn, m_picture);
    }
    // The hook draws last, over the picture or text, and also runs when the panel has neither.
    if (OnPaint)
        OnPaint(this, painter);
}

} // namespace reportgen

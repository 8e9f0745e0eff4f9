// kalmora-host crc32 <file> | resize <file> <maxWidth> | sample-jpeg <file> <width> <height>:
// the exports of picturekit.so, and a synthetic photo to try them on.
#include "HostCommands.h"
#include "HostLibrary.h"

#include "Cp1252.h"
#include "picturekit.h"

#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>

namespace host {
namespace {

// The library takes a char pointer, so the path is made absolute and turned into Windows-1252,
// where "é" is the single byte E9. A character without a place there raises an error, as a
// replaced one would name another file. Callers keep the returned array alive while they use its
// constData().
QByteArray pathBytes(const QString& file) {
    bool ok = true;
    const QByteArray bytes = rtl::toCp1252(QFileInfo(file).absoluteFilePath(), &ok);
    if (!ok)
        throw HostError(QStringLiteral("Chemin hors Windows-1252 : %1").arg(file), ExitUsage);
    return bytes;
}

// Pads to eight digits, so that a value with leading zeros keeps its full width: 0x1A2B prints as
// 00001A2B.
QString crcText(uint32_t crc) {
    return QStringLiteral("%1").arg(crc, 8, 16, QLatin1Char('0')).toUpper();
}

QString sizeText(const QString& file) {
    // Asks the reader for the dimensions without loading the image; a missing or unreadable file
    // gives an invalid size and the text "inconnue".
    const QSize s = QImageReader(file).size();
    return s.isValid() ? QStringLiteral("%1 x %2").arg(s.width()).arg(s.height())
                       : QStringLiteral("inconnue");
}

int runCrc(const QStringList& args) {
    if (args.size() != 1)
        throw HostError(QStringLiteral("usage : kalmora-host crc32 <fichier>"), ExitUsage);
    HostLibrary lib(QStringLiteral("picturekit"));
    auto getCRC32 = lib.function<getCRC32_function>("getCRC32");
    const QByteArray path = pathBytes(args[0]);
    out(QStringLiteral("%1 : CRC32 = %2")
            .arg(QFileInfo(args[0]).absoluteFilePath(), crcText(getCRC32(path.constData()))));
    return ExitOk;
}

int runResize(const QStringList& args) {
    bool ok = false;
    // value(1) yields an empty string when the argument is missing, which toInt refuses, so
    // parsing before the count is checked stays within the list.
    const int maxWidth = args.value(1).toInt(&ok);
    if (args.size() != 2 || !ok)
        throw HostError(QStringLiteral("usage : kalmora-host resize <fichier> <largeur maxi>"),
                        ExitUsage);
    HostLibrary lib(QStringLiteral("picturekit"));
    auto getCRC32 = lib.function<getCRC32_function>("getCRC32");
    auto resize = lib.function<resize_function>("resize");
    const QString file = QFileInfo(args[0]).absoluteFilePath();
    const QByteArray path = pathBytes(file);
    // Checksum and size have to be read before the call, because the same path is measured again
    // after it.
    out(QStringLiteral("avant : %1 : CRC32 = %2, taille %3")
            .arg(file, crcText(getCRC32(path.constData())), sizeText(file)));
    resize(path.constData(), int32_t(maxWidth));
    out(QStringLiteral("après : %1 : CRC32 = %2, taille %3")
            .arg(file, crcText(getCRC32(path.constData())), sizeText(file)));
    const QFileInfo info(file);
    // completeBaseName drops only the last suffix: "a.b.jpg" leads to "a.b_old.jpg" in the same
    // folder. When no such file exists, the report just leaves it out.
    const QString backup =
        info.dir().filePath(info.completeBaseName() + QStringLiteral("_old.jpg"));
    if (QFileInfo::exists(backup))
        out(QStringLiteral("original : %1 : CRC32 = %2, taille %3")
                .arg(backup, crcText(getCRC32(pathBytes(backup).constData())), sizeText(backup)));
    return ExitOk;
}

// A small landscape with noise, so that the JPEG behaves like a photo (fixed seed).
QImage samplePhoto(int width, int height) {
    // Has 32 bits per pixel, which is what allows the noise loop to read a line as QRgb values.
    QImage img(width, height, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, height * 0.6);
    sky.setColorAt(0, QColor(70, 120, 200));
    sky.setColorAt(1, QColor(200, 220, 240));
    p.fillRect(img.rect(), sky);
    QRadialGradient sun(width * 0.78, height * 0.2, height * 0.12);
    sun.setColorAt(0, QColor(255, 250, 210));
    // The transparent outer colour lets the sun fade into the sky instead of ending in a hard
    // edge.
    sun.setColorAt(1, QColor(255, 220, 120, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(sun);
    p.drawEllipse(QPointF(width * 0.78, height * 0.2), height * 0.12, height * 0.12);
    const QColor hills[] = {QColor(90, 130, 80), QColor(60, 105, 55), QColor(45, 85, 40)};
    for (int i = 0; i < 3; ++i) {
        QPainterPath path;
        // Each hill starts lower and covers the one before: at height 1000 the bases are 550, 670
        // and 790, with waves of up to 50 either way.
        const double base = height * (0.55 + 0.12 * i);
        path.moveTo(0, height);
        // The lower bound of 1 matters for widths under 64, where the division gives 0 and the
        // loop would never advance.
        for (int x = 0; x <= width; x += std::max(1, width / 64))
            path.lineTo(x, base + std::sin(x * (0.006 + 0.003 * i) + i) * height * 0.05);
        path.lineTo(width, height);
        path.closeSubpath();
        p.setBrush(hills[i]);
        p.drawPath(path);
    }
    // A row of stones on the nearest hill.
    p.setBrush(QColor(170, 170, 165));
    for (int k = 0; k < 8; ++k) {
        const double x = width * (0.08 + 0.11 * k), y = height * 0.86;
        p.drawRoundedRect(QRectF(x, y - height * 0.07, width * 0.04, height * 0.07), 6, 6);
    }
    // The painter has to be finished before the pixels are written directly through scanLine.
    p.end();
    QRandomGenerator rng(1252);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // bounded(17) gives 0 to 16, so n runs from -8 to 8. The same n goes to all three
            // channels, which varies the brightness and not the tint.
            const int n = int(rng.bounded(17)) - 8;
            const QRgb c = line[x];
            // qRgb keeps only the low eight bits of each channel: without the clamp, 250 + 8 = 258
            // would turn into 2, a dark speck in a bright area.
            line[x] = qRgb(std::clamp(qRed(c) + n, 0, 255), std::clamp(qGreen(c) + n, 0, 255),
                           std::clamp(qBlue(c) + n, 0, 255));
        }
    }
    return img;
}

int runSample(const QStringList& args) {
    bool okW = false, okH = false;
    const int w = args.value(1).toInt(&okW), h = args.value(2).toInt(&okH);
    // At the upper limit of 20000 x 20000 the image already takes 1.6 GB at four bytes per pixel.
    if (args.size() != 3 || !okW || !okH || w < 1 || h < 1 || w > 20000 || h > 20000)
        throw HostError(
            QStringLiteral("usage : kalmora-host sample-jpeg <fichier> <largeur> <hauteur>"),
            ExitUsage);
    const QString file = QFileInfo(args[0]).absoluteFilePath();
    // save() does not create folders. The result is not tested here, since a folder that could not
    // be made shows up as a failed save.
    QDir().mkpath(QFileInfo(file).absolutePath());
    if (!samplePhoto(w, h).save(file, "JPG", 90))
        throw HostError(QStringLiteral("Impossible d'écrire %1").arg(file), ExitFailed);
    out(QStringLiteral("%1 : %2 x %3").arg(file).arg(w).arg(h));
    return ExitOk;
}

const HostCommandRegistrar crc(HostCommand{QStringLiteral("crc32"), QStringLiteral("<fichier>"),
                                           QStringLiteral("CRC-32 d'un fichier (picturekit)"),
                                           false, runCrc});
const HostCommandRegistrar shrink(HostCommand{
    QStringLiteral("resize"), QStringLiteral("<fichier> <largeur maxi>"),
    QStringLiteral("réduit une photo JPEG, CRC avant et après (picturekit)"), false, runResize});
const HostCommandRegistrar sample(HostCommand{
    QStringLiteral("sample-jpeg"), QStringLiteral("<fichier> <largeur> <hauteur>"),
    QStringLiteral("écrit une photo JPEG synthétique"), false, runSample});

} // namespace
} // namespace host

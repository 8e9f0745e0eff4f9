// Pictures of the map for the host's documents: the viewer's own export of the visible map, and
// the control's bitmap with the scale bar, a frame and the labels of the whole cemetery, with a
// second bitmap of the mini map when it is shown.
#include "UQrvMainControl.h"

#include "FormMiniMap.h"
#include "GisControlScale.h"
#include "GisViewerWnd.h"
#include "UQVUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPicture>
#include <cmath>
#include <stdexcept>

namespace mapdeck {

namespace {

// The pixels a picture really covers: its recorded bounds leave out part of the texts.
QRect drawnRect(const QPicture& picture) {
    // The picture is played onto a transparent probe with 64 pixels to spare on each side, so text
    // that spills past the recorded bounds by up to that much is still found. The format needs an
    // alpha channel because the scan below tells drawn pixels by their alpha.
    const QRect box = picture.boundingRect();
    const int pad = 64;
    QImage probe(box.width() + 2 * pad, box.height() + 2 * pad, QImage::Format_ARGB32);
    probe.fill(Qt::transparent);
    {
        QPainter p(&probe);
        p.drawPicture(QPoint(pad - box.left(), pad - box.top()), picture);
    }
    QRect used;
    for (int y = 0; y < probe.height(); ++y)
        for (int x = 0; x < probe.width(); ++x)
            if (qAlpha(probe.pixel(x, y)) != 0)
                used |= QRect(x, y, 1, 1);
    // Goes back from probe coordinates to the picture's own: with box.left() at 5, a first pixel
    // found at x = 64 gives 64 + 5 - 64 = 5. A picture without a visible pixel keeps its recorded
    // bounds.
    return used.isNull() ? box : used.translated(box.left() - pad, box.top() - pad);
}

QString bitmapPath(const QString& folder, const QString& name) {
    return QDir(folder).filePath(name);
}

} // namespace

// Writes straight into the pixels as nested one-pixel rings, so width and height must be those of
// the bitmap. A border of zero or less draws nothing.
void TQrvMainControl::drawImageBorder(QImage& bitmap, int borderWidth, int width, int height) {
    if (borderWidth <= 0)
        return;
    // A white pen one pixel wider than the frame, then the silver pen of the frame's width, both
    // from the edge: a silver band of borderWidth pixels with one white pixel inside it.
    auto band = [&](QRgb colour, int w, int inset) {
        for (int k = 0; k < w; ++k) {
            const int x0 = inset + k, y0 = inset + k, x1 = width - 1 - inset - k,
                      y1 = height - 1 - inset - k;
            // Ends the band once the rings would cross: in a 10 by 10 image ring 5 has x0 = 5 and
            // x1 = 4, so an oversized border stops at the centre.
            if (x0 > x1 || y0 > y1)
                return;
            for (int x = x0; x <= x1; ++x) {
                bitmap.setPixel(x, y0, colour);
                bitmap.setPixel(x, y1, colour);
            }
            for (int y = y0; y <= y1; ++y) {
                bitmap.setPixel(x0, y, colour);
                bitmap.setPixel(x1, y, colour);
            }
        }
    };
    // With a borderWidth of 3 this call paints rings 0 to 3 white, and the next covers rings 0 to
    // 2 with silver, leaving ring 3 white. In the other order the white would hide the silver.
    band(qRgb(255, 255, 255), borderWidth + 1, 0);
    band(qRgb(0xC0, 0xC0, 0xC0), borderWidth, 0);
}

// The host hears of success through kMsgPrinted and of a failed export through FerrorMessageBuffer
// and SendErrorMessage. Without a viewer the answer is just false.
bool TQrvMainControl::printView(const QString& filePath, int imgWidth, int imgHeight, int imgDPI) {
    WriteToLog(QStringLiteral("[printView] filePath=") + filePath +
               QStringLiteral(" imgWidth=%1 imgHeight=%2").arg(imgWidth).arg(imgHeight));
    if (!GIS)
        return false;
    try {
        GIS->ExportToImage(filePath, GIS->VisibleExtent(), imgWidth, imgHeight, 100, 0, imgDPI);
    } catch (const std::exception& e) {
        FerrorMessageBuffer = QStringLiteral("Problème rencontré :") + QString::fromUtf8(e.what());
        SendErrorMessage(FerrorMessageBuffer);
        return false;
    }
    winmsg::SendMessage(FMsgHandle, kMsgPrinted, 0, 0);
    return true;
}

bool TQrvMainControl::exportToImage(const QString& filePath, int imgWidth, int imgHeight,
                                    int borderWidth, QString& strOutLocalisation,
                                    QString& outWithMinimap, int imgWidthMinimap,
                                    int imgHeightMinimap) {
    // Set before the first return, so the caller can read "0" even when there is no viewer.
    outWithMinimap = QStringLiteral("0");
    bool answer = true;
    WriteToLog(QStringLiteral("[exportToImage] filePath = ") + filePath +
               QStringLiteral(" imgWidth=%1 imgHeight=%2 modeInactif=%3")
                   .arg(imgWidth)
                   .arg(imgHeight)
                   .arg(modeInactif));
    if (!GIS)
        return false;
    try {
        // Thrown inside the try so that a bad size reaches the host the same way as a failed
        // drawing or save.
        if (imgWidth <= 0 || imgHeight <= 0)
            throw std::runtime_error("taille d'image nulle");
        // Only a file name is taken from the path's folder for the mini map; without a path both
        // go to the temporary folder.
        const QString mainPath = filePath.isEmpty()
                                     ? bitmapPath(QDir::tempPath(), QStringLiteral("Carte.bmp"))
                                     : filePath;
        const QString folder =
            filePath.isEmpty() ? QDir::tempPath() : QFileInfo(filePath).absolutePath();
        const QString miniPath = bitmapPath(folder, QStringLiteral("Minimap.bmp"));
        // Earlier pictures are removed first, so that one left from a previous export is not taken
        // for this one when the drawing fails.
        QFile::remove(mainPath);
        QFile::remove(miniPath);

        if (!getLayerByType(0)) {
            strOutLocalisation = currentCimetery;
        } else {
            // With a layer of type 0 the text is the cemetery's mnemonic, or its code when there
            // is none, followed by two separators: code STP without a mnemonic gives "STP;;". The
            // branch above gives the bare code.
            const QString mnemo = _dictMnemoCim.contains(currentCimetery)
                                      ? _dictMnemoCim.value(currentCimetery).getString()
                                      : QString();
            strOutLocalisation = (mnemo.isEmpty() ? currentCimetery : mnemo) + QStringLiteral(";;");
        }

        // A building display comes before a columbarium, and both before the map. Their exporters
        // report failure through answer rather than an exception, so the mini map below is still
        // handled.
        if (bldMgr && bldMgr->isBuildingDisplay()) {
            answer = bldMgr->ExportToFile(mainPath, imgWidth, imgHeight);
        } else if (bldMgr && bldMgr->isColumbariumShown()) {
            answer = bldMgr->ExportColumbariumToFile(mainPath, imgWidth, imgHeight);
        } else {
            WriteToLog(QStringLiteral("[exportToImage] _labelCodeMode = %1").arg(_labelCodeMode));
            if (_labelCodeMode >= 0) {
                // Stays true while the picture is drawn. It must be cleared on each way out: after
                // the save below, and in the catch when something throws.
                _forceLabelVisible = true;
                visibilityLabel(true);
            }
            // The view changed for a picture with the mini map comes back even when the picture
            // fails on the way.
            struct Restore {
                TQrvMainControl* c;
                bool active = false;
                double scale = 0;
                int height = 0;
                // Runs at the end of the map branch, thus before the mini map is drawn, or while
                // an exception unwinds. Without active set it leaves the view alone.
                ~Restore() {
                    if (!active || !c->GIS)
                        return;
                    c->GIS->resize(c->GIS->width(), height);
                    c->GIS->SetScaleAsFloat(scale);
                }
            } restore{this};
            int pictureHeight = imgHeight;
            if (modeInactif == 2 && getLayerByType(200)) {
                // Scale and height are noted before active is set and before the view is touched,
                // so the destructor has real values to put back.
                restore.scale = GIS->ScaleAsFloat();
                restore.height = GIS->height();
                restore.active = true;
                GIS->resize(GIS->width(), GIS->height() * 3);
                // The picture is a fifth taller than asked: 1000 pixels become 1200. The bitmap,
                // scale bar and frame below must use pictureHeight, not imgHeight.
                pictureHeight = int(std::nearbyint(imgHeight * 1.2));
                const QString scaleText =
                    ParamDict.value(QStringLiteral("ZAZ_ZOOM_PRINT_WITH_MINIMAP"));
                WriteToLog(QStringLiteral("[exportToImage] scale =") + scaleText);
                GIS->SetScaleAsFloat(qvcarto::strToFloatAnySep(scaleText));
            }
            QImage bitmap(imgWidth, pictureHeight, QImage::Format_RGB32);
            bitmap.fill(Qt::white);
            const int ppi = int(GIS->PixelsPerInch());
            // The scale returned by the drawing is the one the scale bar is made with, so that the
            // bar matches the printed map.
            const double printScale = GIS->PrintDC(
                &bitmap, ppi, QRect(0, 0, imgWidth, pictureHeight), GIS->VisibleExtent());
            if (GIS_Scale) {
                const QPicture bar = GIS_Scale->PrintWmf(printScale, ppi);
                const QRect box = drawnRect(bar);
                QPainter p(&bitmap);
                // Places the bar 20 pixels from the right and bottom edges: a bar 150 wide in an
                // 800 wide picture starts at 630. A bar too large for the picture starts at 0.
                // Subtracting box.left() below makes up for a drawing that does not begin at its
                // origin.
                const int left = std::max(imgWidth - box.width() - 20, 0);
                const int top = std::max(pictureHeight - box.height() - 20, 0);
                p.drawPicture(QPoint(left - box.left(), top - box.top()), bar);
            }
            // Drawn after the map and the bar so that nothing covers the frame. The painter above
            // has ended with its block before the pixels are written directly.
            drawImageBorder(bitmap, borderWidth, imgWidth, pictureHeight);
            if (!bitmap.save(mainPath, "BMP"))
                throw std::runtime_error(("écriture impossible de " + mainPath).toStdString());
            if (_labelCodeMode >= 0) {
                _forceLabelVisible = false;
                const double threshold =
                    qvcarto::strToFloatAnySep(ParamDict.value(QStringLiteral("ZAZ_ZOOM_LABEL")));
                if (GIS->ScaleAsFloat() >= threshold)
                    visibilityLabel(true);
                else if (isVisibleLabel)
                    visibilityLabel(false);
            }
        }

        if (frmMiniMap && frmMiniMap->isVisible() && modeInactif == 2) {
            outWithMinimap = QStringLiteral("1");
            // The mini map has its own size check, made only when it is wanted, so callers without
            // one may pass zeros.
            if (imgWidthMinimap <= 0 || imgHeightMinimap <= 0)
                throw std::runtime_error("taille d'image de la mini carte nulle");
            QImage mini(imgWidthMinimap, imgHeightMinimap, QImage::Format_RGB32);
            mini.fill(Qt::white);
            frmMiniMap->GIS_Mini->PrintDC(&mini, int(GIS->PixelsPerInch()),
                                          QRect(0, 0, imgWidthMinimap, imgHeightMinimap),
                                          frmMiniMap->GIS_Mini->VisibleExtent());
            drawImageBorder(mini, borderWidth, imgWidthMinimap, imgHeightMinimap);
            if (!mini.save(miniPath, "BMP"))
                throw std::runtime_error(("écriture impossible de " + miniPath).toStdString());
        }
    } catch (const std::exception& e) {
        _forceLabelVisible = false;
        FerrorMessageBuffer = QStringLiteral("Problème rencontré :") + QString::fromUtf8(e.what());
        SendErrorMessage(FerrorMessageBuffer);
        return false;
    }
    winmsg::SendMessage(FMsgHandle, kMsgPrinted, 0, 0);
    return answer;
}

} // namespace mapdeck

// Any bytes as an RTF text, as a report's rich-text object or a pasted document gives it: read,
// laid out, written back and read again, and drawn, without a fault or a hang.
#include "RichText.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTextDocument>
#include <cstdint>
#include <cstdlib>

namespace {

void check(bool ok) {
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray rtf(reinterpret_cast<const char*>(data), qsizetype(size));
    richtext::TRichText text;
    text.SetPageWidth(9000);
    text.SetRtf(rtf);
    const int height = text.TextHeight();
    check(height >= 0);
    // What is written must read again.
    richtext::TRichText again;
    again.SetPageWidth(9000);
    again.SetRtf(text.Rtf());
    (void)again.TextHeight();
    QImage image(200, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    text.PaintFirstPage(painter, QPointF(0, 0), 96, 100, 4000);
    return 0;
}

// Any bytes as an RTF text, as a report's rich-text object or a pasted document gives it: read,
// laid out, written back and read again, and drawn, without a fault or a hang.
//
// Made to search fast: the text is laid out on a narrow page, and only its first 4 KB are read
// (a text's cost follows its paragraphs; sizes past a page, the layout's limit and tables cut at
// it are reached with far less, as the seeds show).
#include "RichText.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTextDocument>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr size_t kMaxInput = 4096;
constexpr int kPageWidth = 3000;     // twips
constexpr int kPaintedPage = 100000; // twips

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
    const QByteArray rtf(reinterpret_cast<const char*>(data), qsizetype(qMin(size, kMaxInput)));
    richtext::TRichText text;
    text.SetPageWidth(kPageWidth);
    text.SetRtf(rtf);
    const int height = text.TextHeight();
    check(height >= 0 && height <= richtext::kMaxLayoutHeight + 1000000);
    // What is written must read again.
    richtext::TRichText again;
    again.SetPageWidth(kPageWidth);
    again.SetRtf(text.Rtf());
    check(again.TextHeight() >= 0);
    QImage image(100, 100, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    // a page of some 1.8 m: a text past it is laid out again in pages, and a text at the limit
    // makes some 40 of them, not thousands
    text.PaintFirstPage(painter, QPointF(0, 0), 48, 100, kPaintedPage);
    return 0;
}

#pragma once
// Resampling of pictures with a windowed-sinc (Lanczos, three lobes) kernel, in two separable
// passes on premultiplied 32-bit pixels. Used to export the vault wall at any size.
// An empty input or a target size below 1 gives an empty image.
#include <QImage>

namespace mapdeck {

QImage resizeBitmap(const QImage& input, int dstWidth, int dstHeight);

} // namespace mapdeck

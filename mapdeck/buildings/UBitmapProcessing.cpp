/*
 * Resizes an image with a three-lobe Lanczos filter in two passes, first along the rows and then
 * down the columns. For each direction a table of input positions and weights is built once and
 * reused for every row or column. The first pass writes unrounded floats to a buffer that the
 * second reads across rows, so it must be complete before the second starts. Both passes share out
 * rows among a few threads, and each thread writes only its own rows, so no locking is needed.
 */
#include "UBitmapProcessing.h"

#include <algorithm>
#include <cmath>
#include <thread>
#include <vector>

namespace mapdeck {

namespace {

constexpr double kLobes = 3.0;
constexpr double kPi = 3.14159265358979323846;

// The kernel is 1 at the centre, where the formula would divide zero by zero, and 0 from distance
// 3 on. In between it goes negative: at 1.5 it gives about -0.135, which is why results can leave
// the 0 to 255 range.
double lanczos(double x) {
    x = std::fabs(x);
    if (x < 1e-9)
        return 1.0;
    if (x >= kLobes)
        return 0.0;
    const double px = kPi * x;
    return kLobes * std::sin(px) * std::sin(px / kLobes) / (px * px);
}

// For each output place, the input places it reads and their normalised weights.
struct Taps {
    std::vector<int> first;
    std::vector<int> count;
    std::vector<float> weights; // count[i] weights from offset i * width
    int width = 0;
};

// Both sizes must be at least 1. Shrinking 8 to 4 gives scale 0.5, stretch 2, support 6 and width
// 13; output 0 is centred at 0.5 and, after clamping to the image, reads inputs 0 to 7.
Taps tapsFor(int src, int dst) {
    Taps t;
    const double scale = double(dst) / src;
    const double stretch = scale < 1.0 ? 1.0 / scale : 1.0; // widen the kernel when shrinking
    const double support = kLobes * stretch;
    t.width = int(std::ceil(support)) * 2 + 1;
    t.first.resize(dst);
    t.count.resize(dst);
    t.weights.assign(size_t(dst) * t.width, 0.0f);
    for (int i = 0; i < dst; ++i) {
        // Maps pixel centres rather than corners, hence the two halves; without them the result
        // would shift slightly.
        const double centre = (i + 0.5) / scale - 0.5;
        const int lo = std::max(0, int(std::floor(centre - support)));
        const int hi = std::min(src - 1, int(std::ceil(centre + support)));
        double sum = 0;
        int n = 0;
        // The range can be one longer than width, but the entry cut off then lies at or beyond the
        // support, where the weight is zero.
        for (int j = lo; j <= hi && n < t.width; ++j, ++n) {
            const double w = lanczos((j - centre) / stretch);
            t.weights[size_t(i) * t.width + n] = float(w);
            sum += w;
        }
        // Dividing by the sum keeps a flat colour flat, also at the borders, where part of the
        // kernel falls outside the image.
        if (sum != 0)
            for (int k = 0; k < n; ++k)
                t.weights[size_t(i) * t.width + k] /= float(sum);
        t.first[i] = lo;
        t.count[i] = n;
    }
    return t;
}

inline uchar clampByte(float v) {
    // Rounding by adding a half: the values are never far below 0, where it would round wrong.
    const int i = int(v + 0.5f);
    // A bare cast would wrap, turning 256 into 0.
    return uchar(i < 0 ? 0 : i > 255 ? 255 : i);
}

// Runs body(first, last) over [0, count) in a few slices on their own threads.
template <class Body>
void inSlices(int count, const Body& body) {
    // hardware_concurrency may return 0 when the count is unknown; the clamp makes that one
    // thread.
    const int threads = std::clamp(int(std::thread::hardware_concurrency()), 1, 4);
    // Rounded up so that no row is left over: 70 rows on 4 threads give slices of 18, 18, 18 and
    // 16.
    const int per = (count + threads - 1) / threads;
    if (threads == 1 || count < 64) {
        body(0, count);
        return;
    }
    std::vector<std::thread> pool;
    for (int first = per; first < count; first += per)
        pool.emplace_back([&body, first, per, count] { body(first, std::min(count, first + per)); });
    // The calling thread takes the first slice itself. The joins below must come before the
    // return, as the workers hold body by reference.
    body(0, std::min(count, per));
    for (std::thread& t : pool)
        t.join();
}

} // namespace

QImage resizeBitmap(const QImage& input, int dstWidth, int dstHeight) {
    if (input.isNull() || dstWidth < 1 || dstHeight < 1)
        return {};
    // Premultiplied colours keep transparent pixels from bleeding their hidden colour into
    // neighbours. The passes rely on four bytes per pixel, with alpha at index 3.
    const QImage src = input.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int sw = src.width(), sh = src.height();
    // Horizontal pass into floats, then the vertical pass into the result.
    const Taps h = tapsFor(sw, dstWidth);
    std::vector<float> mid(size_t(dstWidth) * sh * 4);
    inSlices(sh, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            const uchar* line = src.constScanLine(y);
            float* out = &mid[size_t(y) * dstWidth * 4];
            for (int x = 0; x < dstWidth; ++x) {
                float a0 = 0, a1 = 0, a2 = 0, a3 = 0;
                const float* w = &h.weights[size_t(x) * h.width];
                const uchar* p = line + size_t(h.first[x]) * 4;
                for (int k = 0, n = h.count[x]; k < n; ++k, p += 4) {
                    const float wk = w[k];
                    a0 += wk * p[0];
                    a1 += wk * p[1];
                    a2 += wk * p[2];
                    a3 += wk * p[3];
                }
                out[x * 4] = a0;
                out[x * 4 + 1] = a1;
                out[x * 4 + 2] = a2;
                out[x * 4 + 3] = a3;
            }
        }
    });
    const Taps v = tapsFor(sh, dstHeight);
    QImage dst(dstWidth, dstHeight, QImage::Format_ARGB32_Premultiplied);
    inSlices(dstHeight, [&](int y0, int y1) {
        // One accumulator row per slice, so threads share none; it is cleared for every output
        // row.
        std::vector<float> acc(size_t(dstWidth) * 4);
        const size_t n = acc.size();
        for (int y = y0; y < y1; ++y) {
            std::fill(acc.begin(), acc.end(), 0.0f);
            const float* w = &v.weights[size_t(y) * v.width];
            float* __restrict a = acc.data();
            for (int k = 0; k < v.count[y]; ++k) {
                const float* __restrict row = &mid[size_t(v.first[y] + k) * dstWidth * 4];
                const float wk = w[k];
                for (size_t i = 0; i < n; ++i)
                    a[i] += wk * row[i];
            }
            uchar* out = dst.scanLine(y);
            for (int x = 0; x < dstWidth; ++x) {
                // Ringing can push a colour above its alpha; premultiplied pixels must not.
                const uchar al = clampByte(a[size_t(x) * 4 + 3]);
                for (int c = 0; c < 3; ++c)
                    out[x * 4 + c] = std::min(clampByte(a[size_t(x) * 4 + c]), al);
                out[x * 4 + 3] = al;
            }
        }
    });
    return dst;
}

} // namespace mapdeck

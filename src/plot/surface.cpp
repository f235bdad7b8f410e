#include "plot/surface.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <vector>

#include "report/checked.h"

#if defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif

namespace plot {

namespace {

float extent(double value) {
    const float f = checked::single(value);
    if (f == 0.0f) report::fail(report::FailureKind::InvalidPropertyValue);
    return f;
}

// Pixels per user unit along an axis of `size` pixels and user extent `extent` (of
// either sign): size / extent, pushed away from zero by a last-place step where
// extent times it falls short of size. Then for a single-precision coordinate c,
// 0 <= c * factor < size holds exactly when 0 <= c / extent < 1: c = extent lands on
// size or beyond; a c inside is at most extent (1 - 2^-24) in size, whose product
// stays below size; a c of the other sign gives a negative product (no product of
// these magnitudes underflows to 0); NaN fails both tests.
double pixelsPerUnit(float extent, int size) {
    // extent() lets no 0, infinity or NaN through: the loop below ends.
    assert(extent != 0.0f && std::isfinite(extent));
    const double e = extent;
    double factor = size / e;
    while (e * factor < size) factor = std::nextafter(factor, e > 0 ? HUGE_VAL : -HUGE_VAL);
    assert(std::isfinite(factor) && (factor > 0) == (e > 0));
    return factor;
}

// 0x00BBGGRR as the window stores a colour, to the image's 0x00RRGGBB.
std::uint32_t imageColor(std::int32_t color) {
    const auto c = static_cast<std::uint32_t>(color);
    return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}

constexpr std::size_t kImagePixels = std::size_t{Surface::kImageWidth} * Surface::kImageHeight;

// An image all background, copied (one block copy) wherever a blank image is wanted.
const std::vector<std::uint32_t>& blankImage() {
    static const std::vector<std::uint32_t> blank(kImagePixels, Surface::kBackground);
    return blank;
}

// The image of the last surface that went away in this thread, for the next one to
// take: a fresh image is a fresh mapping of memory under the sanitizers, each of its
// pages faulted in when first written, which cost more than a short flight's drawing.
std::vector<std::uint32_t>& spareImage() {
    thread_local std::vector<std::uint32_t> spare;
    return spare;
}

}  // namespace

Surface::Surface()
    : columnsPerUnit_(pixelsPerUnit(kInitialWidth, kImageWidth)),
      rowsPerUnit_(pixelsPerUnit(kInitialHeight, kImageHeight)) {}

Surface::~Surface() {
    std::vector<std::uint32_t>& spare = spareImage();
    if (image_.capacity() >= kImagePixels && spare.capacity() < kImagePixels) spare.swap(image_);
}

void Surface::makeBlankImage() const {
    std::vector<std::uint32_t>& spare = spareImage();
    if (spare.capacity() >= kImagePixels) image_.swap(spare);
    image_ = blankImage();
}

void Surface::setScaleWidth(double width) {
    scaleWidth_ = extent(width);
    columnsPerUnit_ = pixelsPerUnit(scaleWidth_, kImageWidth);
}
void Surface::setScaleHeight(double height) {
    scaleHeight_ = extent(height);
    rowsPerUnit_ = pixelsPerUnit(scaleHeight_, kImageHeight);
}

void Surface::Cls() {
    points_ = 0;
    red_ = 0;
    if (!blank_) {
        image_ = blankImage();
        std::fill(device_.begin(), device_.end(), kBackground);
        blank_ = true;
    }
    ++revision_;
}

inline std::ptrdiff_t Surface::pixelOf(float x, float y) const {
    const double cx = x * columnsPerUnit_, cy = y * rowsPerUnit_;
    if (!(cx >= 0.0 && cx < kImageWidth && cy >= 0.0 && cy < kImageHeight)) return -1;
    assert(scaleWidth_ != 0.0f && scaleHeight_ != 0.0f);
    return static_cast<std::ptrdiff_t>(static_cast<int>(cy)) * kImageWidth + static_cast<int>(cx);
}

void Surface::PSet(float x, float y, std::int32_t color) {
    if (points_ == 0) first_ = {x, y};
    last_ = {x, y};
    ++points_;
    red_ += color == kRed;

    const std::ptrdiff_t pixel = pixelOf(x, y);
    if (pixel < 0) return;
    makeImage();
    const int column = pixel % kImageWidth, row = pixel / kImageWidth;
    const int width = std::max(DrawWidth, 1);
    const int before = (width - 1) / 2, after = width / 2;
    const int left = std::max(column - before, 0),
              right = std::min(column + after, kImageWidth - 1);
    const int top = std::max(row - before, 0), bottom = std::min(row + after, kImageHeight - 1);
    const std::uint32_t value = imageColor(color);
    for (int r = top; r <= bottom; ++r)
        for (int c = left; c <= right; ++c)
            image_[static_cast<std::size_t>(r) * kImageWidth + static_cast<std::size_t>(c)] = value;
    if (!device_.empty()) putDevice(x * columnsPerUnit_, y * rowsPerUnit_, width, value);
    blank_ = false;
    ++revision_;
}

void Surface::putDevice(double cx, double cy, int drawWidth, std::uint32_t value) {
    // Only a point inside by the pixel rule reaches the device raster.
    assert(cx >= 0.0 && cx < kImageWidth && cy >= 0.0 && cy < kImageHeight);
    assert(deviceWidth_ > 0 && deviceHeight_ > 0);
    const int column = std::min(static_cast<int>(cx * deviceRatio_), deviceWidth_ - 1);
    const int row = std::min(static_cast<int>(cy * deviceRatio_), deviceHeight_ - 1);
    const int width = std::max(1, static_cast<int>(std::lround(drawWidth * deviceRatio_)));
    const int before = (width - 1) / 2, after = width / 2;
    const int left = std::max(column - before, 0),
              right = std::min(column + after, deviceWidth_ - 1);
    const int top = std::max(row - before, 0), bottom = std::min(row + after, deviceHeight_ - 1);
    for (int r = top; r <= bottom; ++r)
        for (int c = left; c <= right; ++c)
            device_[static_cast<std::size_t>(r) * static_cast<std::size_t>(deviceWidth_) +
                    static_cast<std::size_t>(c)] = value;
}

void Surface::setDeviceRatio(double ratio) {
    if (!(ratio > 1)) {
        deviceRatio_ = 1;
        deviceWidth_ = deviceHeight_ = 0;
        device_.clear();
        ++revision_;
        return;
    }
    if (ratio == deviceRatio_) return;
    deviceRatio_ = ratio;
    deviceWidth_ = static_cast<int>(std::lround(kImageWidth * ratio));
    deviceHeight_ = static_cast<int>(std::lround(kImageHeight * ratio));
    device_.assign(static_cast<std::size_t>(deviceWidth_) * static_cast<std::size_t>(deviceHeight_),
                   kBackground);
    // What is drawn already, each logical pixel a block of device pixels.
    for (int r = 0; r < deviceHeight_; ++r) {
        const int row = std::min(static_cast<int>(r / ratio), kImageHeight - 1);
        for (int c = 0; c < deviceWidth_; ++c) {
            const int column = std::min(static_cast<int>(c / ratio), kImageWidth - 1);
            device_[static_cast<std::size_t>(r) * static_cast<std::size_t>(deviceWidth_) +
                    static_cast<std::size_t>(c)] = pixel(column, row);
        }
    }
    ++revision_;
}

void Surface::PSetMany(const float* x, const float* y, const std::uint8_t* red, std::size_t count) {
    if (count == 0) return;
    if (DrawWidth > 1) {
        for (std::size_t i = 0; i < count; ++i) PSet(x[i], y[i], red[i] ? kRed : kBlack);
        return;
    }
    makeImage();
    if (points_ == 0) first_ = {x[0], y[0]};
    last_ = {x[count - 1], y[count - 1]};
    points_ += count;
    const std::uint32_t colours[2] = {imageColor(kBlack), imageColor(kRed)};
    std::uint64_t reds = 0;
    bool drawn = false;
#if defined(__wasm_simd128__)
    // WebAssembly: a part at a time, first every point's pixel four at a time (one
    // conversion to an integer costs an engine several instructions and two branches),
    // then the pixels put into the image in the points' order. The same pixel rule as
    // pixelOf, lane by lane.
    constexpr std::size_t kPart = 256;
    std::int32_t pixels[kPart];
    const v128_t columns = wasm_f64x2_splat(columnsPerUnit_), rows = wasm_f64x2_splat(rowsPerUnit_);
    const v128_t zero = wasm_f64x2_splat(0.0), width = wasm_f64x2_splat(kImageWidth),
                 height = wasm_f64x2_splat(kImageHeight);
    const auto inside = [&](v128_t cx, v128_t cy) {
        return wasm_v128_and(wasm_v128_and(wasm_f64x2_ge(cx, zero), wasm_f64x2_lt(cx, width)),
                             wasm_v128_and(wasm_f64x2_ge(cy, zero), wasm_f64x2_lt(cy, height)));
    };
    const auto high = [](v128_t v) { return wasm_i32x4_shuffle(v, v, 2, 3, 0, 1); };
    const auto join = [](v128_t a, v128_t b) {  // the low i32 of each 64-bit lane of a, b
        return wasm_i32x4_shuffle(a, b, 0, 2, 4, 6);
    };
    for (std::size_t from = 0; from < count; from += kPart) {
        const std::size_t part = std::min(kPart, count - from);
        const float* px = x + from;
        const float* py = y + from;
        std::size_t i = 0;
        for (; i + 4 <= part; i += 4) {
            const v128_t xf = wasm_v128_load(px + i), yf = wasm_v128_load(py + i);
            const v128_t cxa = wasm_f64x2_mul(wasm_f64x2_promote_low_f32x4(xf), columns);
            const v128_t cxb = wasm_f64x2_mul(wasm_f64x2_promote_low_f32x4(high(xf)), columns);
            const v128_t cya = wasm_f64x2_mul(wasm_f64x2_promote_low_f32x4(yf), rows);
            const v128_t cyb = wasm_f64x2_mul(wasm_f64x2_promote_low_f32x4(high(yf)), rows);
            const v128_t in = join(inside(cxa, cya), inside(cxb, cyb));
            const v128_t column =
                wasm_i32x4_shuffle(wasm_i32x4_trunc_sat_f64x2_zero(cxa),
                                   wasm_i32x4_trunc_sat_f64x2_zero(cxb), 0, 1, 4, 5);
            const v128_t row = wasm_i32x4_shuffle(wasm_i32x4_trunc_sat_f64x2_zero(cya),
                                                  wasm_i32x4_trunc_sat_f64x2_zero(cyb), 0, 1, 4, 5);
            const v128_t pixel =
                wasm_i32x4_add(wasm_i32x4_mul(row, wasm_i32x4_splat(kImageWidth)), column);
            wasm_v128_store(pixels + i, wasm_v128_bitselect(pixel, wasm_i32x4_splat(-1), in));
        }
        for (; i < part; ++i) pixels[i] = static_cast<std::int32_t>(pixelOf(px[i], py[i]));
        const std::uint8_t* pred = red + from;
        for (i = 0; i < part; ++i) {
            const bool isRed = pred[i] != 0;
            reds += isRed;
            if (pixels[i] < 0) continue;
            image_[static_cast<std::size_t>(pixels[i])] = colours[isRed];
            drawn = true;
        }
    }
#else
    for (std::size_t i = 0; i < count; ++i) {
        const bool isRed = red[i] != 0;
        reds += isRed;
        const std::ptrdiff_t pixel = pixelOf(x[i], y[i]);
        if (pixel < 0) continue;
        image_[static_cast<std::size_t>(pixel)] = colours[isRed];
        drawn = true;
    }
#endif
    if (drawn && !device_.empty()) {
        // A second pass, so that the logical raster's loop stays as it is at ratio 1.
        for (std::size_t i = 0; i < count; ++i)
            if (pixelOf(x[i], y[i]) >= 0)
                putDevice(x[i] * columnsPerUnit_, y[i] * rowsPerUnit_, 1, colours[red[i] != 0]);
    }
    red_ += reds;
    if (drawn) {
        blank_ = false;
        ++revision_;
    }
}

}  // namespace plot

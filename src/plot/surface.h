// The plot surface of the plot box: a user scale in single precision, a persistent
// drawing of single points, and Cls.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace plot {

// A colour as the window stores it: red in the lowest byte, then green, then blue.
enum : std::int32_t { kBlack = 0, kRed = 255 };

struct Point {
    float x, y;  // user units
};

class Surface {
public:
    // The scale of the box before the first plot set-up, exact single-precision values.
    static constexpr float kInitialWidth = 48.74995803833008f;
    static constexpr float kInitialHeight = 25.95013427734375f;

    float ScaleWidth() const { return scaleWidth_; }
    float ScaleHeight() const { return scaleHeight_; }
    // Set an extent from a double: 0 (in single precision) is an invalid property
    // value, a value beyond the single-precision range an overflow. Negative
    // extents run their axis the other way.
    void setScaleWidth(double width);
    void setScaleHeight(double height);
    int ScaleMode = 0;  // 0: user-defined scale
    int DrawWidth = 1;  // point width in pixels

    // Erases the drawing; the scale stays.
    void Cls();
    // Draws one point at user coordinates in `color`.
    void PSet(float x, float y, std::int32_t color);

    // The persistent drawing of the inner area: kImageWidth x kImageHeight pixels,
    // row by row from the top-left, 0x00RRGGBB (0xFFFFFF is the background). Each
    // point is put into it once, when drawn; a screen only paints it.
    static constexpr int kImageWidth = 309;
    static constexpr int kImageHeight = 221;
    const std::vector<std::uint32_t>& image() const { return image_; }
    // Grows by one at every change of the image, so a screen repaints only then.
    std::uint64_t revision() const { return revision_; }

    // What was drawn since the drawing was last erased.
    std::uint64_t points() const { return points_; }
    std::uint64_t redPoints() const { return red_; }
    std::optional<Point> first() const { return points_ ? std::optional<Point>(first_) : std::nullopt; }
    std::optional<Point> last() const { return points_ ? std::optional<Point>(last_) : std::nullopt; }

private:
    float scaleWidth_ = kInitialWidth;
    float scaleHeight_ = kInitialHeight;
    std::uint64_t points_ = 0;
    std::uint64_t red_ = 0;
    Point first_{0, 0};
    Point last_{0, 0};
    std::vector<std::uint32_t> image_ =
        std::vector<std::uint32_t>(std::size_t{kImageWidth} * kImageHeight, 0xFFFFFFu);
    std::uint64_t revision_ = 0;
};

}  // namespace plot

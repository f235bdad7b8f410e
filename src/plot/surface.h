// The plot surface of the plot box: a user scale in single precision, a persistent
// drawing of single points, and Cls.
#pragma once

#include <cstddef>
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
    Surface();
    // A surface that goes away hands its image on to the next one made in the same
    // thread, so that a form made after another one draws into memory already mapped.
    ~Surface();
    Surface(const Surface&) = default;
    Surface(Surface&&) = default;
    Surface& operator=(const Surface&) = default;
    Surface& operator=(Surface&&) = default;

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
    int DrawWidth = 1;  // point width in pixels; below 1 draws as 1

    // Erases the drawing to the background; the scale stays.
    void Cls();
    // Draws one point at user coordinates in `color` (0x00BBGGRR), into its pixel by
    // the pixel rule below (a point outside is counted as drawn but puts no pixel). A point of
    // DrawWidth w > 1 is a w x w square with that pixel at its centre (the upper left
    // of the two middle pixels when w is even), clipped to the image.
    void PSet(float x, float y, std::int32_t color);
    // PSet of count points, red where red[i] is not 0, black where it is: the trace
    // draws through this, a batch at a time.
    void PSetMany(const float* x, const float* y, const std::uint8_t* red, std::size_t count);

    // The persistent drawing of the inner area: kImageWidth x kImageHeight pixels,
    // row by row from the top-left, 0x00RRGGBB (kBackground is the background). Each
    // point is put into it once, when drawn; a screen only paints it. It is made the
    // first time it is drawn into or looked at, so an empty surface is cheap to make.
    static constexpr int kImageWidth = 309;
    static constexpr int kImageHeight = 221;
    static constexpr std::uint32_t kBackground = 0xFFFFFFu;
    const std::vector<std::uint32_t>& image() const {
        makeImage();
        return image_;
    }
    std::uint32_t pixel(int column, int row) const {
        makeImage();
        return image_[static_cast<std::size_t>(row) * kImageWidth +
                      static_cast<std::size_t>(column)];
    }
    // Grows at every change of the image (each Cls, each batch of points that puts a
    // pixel), so a screen repaints only when it has changed.
    std::uint64_t revision() const { return revision_; }

    // Pixel rule. A point lies inside the area when 0 <= X / ScaleWidth < 1 and
    // 0 <= Y / ScaleHeight < 1 (X from 0 up to but not including ScaleWidth, of either
    // sign; NaN is outside). It then falls in column floor(X * columnsPerUnit()) and
    // row floor(Y * rowsPerUnit()), in double precision, where columnsPerUnit() is
    // kImageWidth / ScaleWidth taken a last-place step larger where needed so that
    // ScaleWidth itself maps to kImageWidth (rowsPerUnit() likewise): the product
    // then tests the fraction exactly. The test comes before any conversion to an
    // integer.
    double columnsPerUnit() const { return columnsPerUnit_; }
    double rowsPerUnit() const { return rowsPerUnit_; }
    // A second raster of the same drawing at a screen's device pixel ratio above 1,
    // so that a screen with more pixels than the logical ones shows the trace as
    // finely as it can: each point at its own device pixel (column floor(X *
    // columnsPerUnit() * ratio), row likewise, for a point inside by the pixel rule),
    // a square of round(DrawWidth * ratio) device pixels placed as a logical one is.
    // The logical image stays exactly as it is. Setting a new ratio starts the device
    // raster from the logical image, each logical pixel a block; the points drawn
    // after it take their own places. A ratio of 1 or below keeps no device raster.
    void setDeviceRatio(double ratio);
    double deviceRatio() const { return deviceRatio_; }
    int deviceWidth() const { return deviceWidth_; }
    int deviceHeight() const { return deviceHeight_; }
    // deviceWidth() x deviceHeight() pixels as image() holds them; empty at ratio 1.
    const std::vector<std::uint32_t>& deviceImage() const { return device_; }

    // A place in the area's pixels (x from its left edge, y from its top, in logical
    // pixels, fractions allowed) in user units: where the pointer is over the plot.
    float userX(double pixelX) const {
        return static_cast<float>(pixelX / kImageWidth * scaleWidth_);
    }
    float userY(double pixelY) const {
        return static_cast<float>(pixelY / kImageHeight * scaleHeight_);
    }
    // What was drawn since the drawing was last erased.
    std::uint64_t points() const { return points_; }
    std::uint64_t redPoints() const { return red_; }
    std::optional<Point> first() const {
        return points_ ? std::optional<Point>(first_) : std::nullopt;
    }
    std::optional<Point> last() const {
        return points_ ? std::optional<Point>(last_) : std::nullopt;
    }

  private:
    // The image, all background, where it was not made yet.
    void makeImage() const {
        if (image_.empty()) makeBlankImage();
    }
    void makeBlankImage() const;
    // The pixel of a point, row * kImageWidth + column, or -1 outside.
    std::ptrdiff_t pixelOf(float x, float y) const;
    // A point inside, at logical pixel coordinates cx, cy, into the device raster.
    void putDevice(double cx, double cy, int drawWidth, std::uint32_t value);

    float scaleWidth_ = kInitialWidth;
    float scaleHeight_ = kInitialHeight;
    double columnsPerUnit_;
    double rowsPerUnit_;
    std::uint64_t points_ = 0;
    std::uint64_t red_ = 0;
    Point first_{0, 0};
    Point last_{0, 0};
    mutable std::vector<std::uint32_t> image_;  // empty until makeImage()
    bool blank_ = true;                         // no pixel put since the last Cls
    std::uint64_t revision_ = 0;
    double deviceRatio_ = 1;
    int deviceWidth_ = 0, deviceHeight_ = 0;
    std::vector<std::uint32_t> device_;
};

}  // namespace plot

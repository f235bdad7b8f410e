/*
 * Tests the plot surface: how PSet and PSetMany turn user coordinates into pixels of a 309 × 221
 * logical image, how colours and DrawWidth are put, what Cls clears, how the extents are checked,
 * and a finer device raster kept beside the logical image. Each test builds its own Surface and
 * sets the extents with setScaleWidth and setScaleHeight before drawing. It then reads back
 * image(), pixel(), the point counts and revision(). revision() stays the same when a point lands
 * outside the area and rises when pixels are put or Cls erases.
 */
#include "plot/surface.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "plot/plot.h"
#include "plot_test_support.h"
#include "report/failure.h"

namespace {

using plot::Surface;
using plot_test::caseName;
using plot_test::drawnPixels;

// NaN compares false with every bound, so it falls outside the [0, 1) test on its axis; the batch
// test fills the places that must put nothing with it.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// A place in the logical image; column 0, row 0 is where the point (0, 0) lands.
struct Pixel {
    int column, row;
};

// ---------------------------------------------------------------------------------------------
// Where a point lands: column floor(X / ScaleWidth * 309), row floor(Y / ScaleHeight * 221);
// outside [0, 1) on either axis nothing is put.

struct RasterCase {
    // The extents go in as doubles and are stored in single precision; x and y are user
    // coordinates.
    std::string name;
    double scaleWidth, scaleHeight;
    float x, y;
    std::optional<Pixel> pixel;  // none: outside the inner area
};

// Each case is checked once through PSet and once through PSetMany.
class Raster : public testing::TestWithParam<RasterCase> {};

// Worked example, MiddleFloorsBothAxes: 5 / 10 × 309 = 154.5 floors to column 154, and 5 / 10 ×
// 221 = 110.5 floors to row 110.
TEST_P(Raster, PutsOnePixelWhereTheFractionsFall) {
    const RasterCase& c = GetParam();
    Surface s;
    s.setScaleWidth(c.scaleWidth);
    s.setScaleHeight(c.scaleHeight);
    const auto revision = s.revision();
    s.PSet(c.x, c.y, plot::kBlack);

    EXPECT_EQ(s.points(), 1u) << "a point outside the area still counts as drawn";
    if (!c.pixel) {
        EXPECT_EQ(drawnPixels(s), 0u);
        // Nothing was put, so the revision stays and a screen need not repaint.
        EXPECT_EQ(s.revision(), revision);
        return;
    }
    EXPECT_EQ(drawnPixels(s), 1u);
    // plot::kBlack is stored as 0x000000 in the image.
    EXPECT_EQ(s.pixel(c.pixel->column, c.pixel->row), 0x000000u);
    EXPECT_GT(s.revision(), revision);
}

// The same point in a batch (the trace's way), at every place of a batch of seven: the
// batch may take its points four at a time and the rest one by one.
TEST_P(Raster, PutsTheSamePixelFromAnyPlaceOfABatch) {
    // A new Surface for each place keeps a pixel from an earlier place out of the count; the six
    // NaN places put nothing, so only the tested point can draw.
    const RasterCase& c = GetParam();
    constexpr std::size_t kCount = 7;
    for (std::size_t at = 0; at < kCount; ++at) {
        Surface s;
        s.setScaleWidth(c.scaleWidth);
        s.setScaleHeight(c.scaleHeight);
        float x[kCount], y[kCount];
        // A red flag of 0 for every place, so the pixel put is black.
        std::uint8_t red[kCount] = {};
        for (std::size_t i = 0; i < kCount; ++i) x[i] = y[i] = kNaN;  // outside
        x[at] = c.x;
        y[at] = c.y;
        s.PSetMany(x, y, red, kCount);
        // All seven points count, the NaN ones included.
        EXPECT_EQ(s.points(), kCount);
        EXPECT_EQ(drawnPixels(s), c.pixel ? 1u : 0u) << "at " << at;
        if (c.pixel) {
            EXPECT_EQ(s.pixel(c.pixel->column, c.pixel->row), 0x000000u) << "at " << at;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Surface, Raster,
    testing::Values(
        RasterCase{"TopLeftCorner", 10, 10, 0.0f, 0.0f, Pixel{0, 0}},
        RasterCase{"MiddleFloorsBothAxes", 10, 10, 5.0f, 5.0f, Pixel{154, 110}},
        RasterCase{"JustInsideTheBottomRight", 10, 10, std::nextafter(10.0f, 0.0f),
                   std::nextafter(10.0f, 0.0f), Pixel{308, 220}},
        RasterCase{"RightEdgeIsOutside", 10, 10, 10.0f, 5.0f, std::nullopt},
        RasterCase{"BottomEdgeIsOutside", 10, 10, 5.0f, 10.0f, std::nullopt},
        RasterCase{"LeftOfTheArea", 10, 10, -0.001f, 5.0f, std::nullopt},
        RasterCase{"AboveTheArea", 10, 10, 5.0f, -1e-30f, std::nullopt},
        RasterCase{"NaNIsOutside", 10, 10, kNaN, 5.0f, std::nullopt},
        RasterCase{"InfinityIsOutside", 10, 10, 5.0f, kInf, std::nullopt},
        RasterCase{"HugeIsOutside", 10, 10, 3e38f, 5.0f, std::nullopt},
        // A negative extent runs its axis the other way: negative coordinates fall inside.
        RasterCase{"NegativeExtentsRunBackwards", -10, -10, -2.5f, -5.0f, Pixel{77, 110}},
        RasterCase{"PositiveCoordinateOnNegativeExtent", -10, 10, 2.5f, 5.0f, std::nullopt},
        // The default set-up: the launch point of the default inputs.
        RasterCase{"DefaultLaunchPoint", 87.41254425048828, 54.933162689208984, 0.0f,
                   39.933162689208984f, Pixel{0, 160}}),
    caseName<RasterCase>);

// ---------------------------------------------------------------------------------------------
// Colours: the window's 0x00BBGGRR becomes the image's 0x00RRGGBB.

struct ColourCase {
    // color is given in the window's byte order, pixel is the value expected in the image.
    std::string name;
    std::int32_t color;
    std::uint32_t pixel;
};

class Colour : public testing::TestWithParam<ColourCase> {};

// With the initial extents 48.74995803833008 × 25.95013427734375, the point (1, 1) lands at column
// floor(1 / 48.75 × 309) = floor(6.34) = 6 and row floor(1 / 25.95 × 221) = floor(8.52) = 8.
TEST_P(Colour, IsStoredAsRedGreenBlue) {
    Surface s;
    s.PSet(1.0f, 1.0f, GetParam().color);
    EXPECT_EQ(s.pixel(6, 8), GetParam().pixel);
}

// Mixed: the bytes 33, 22, 11 come out as 11, 22, 33: red and blue trade places, green stays in
// the middle.
INSTANTIATE_TEST_SUITE_P(Surface, Colour,
                         testing::Values(ColourCase{"Black", plot::kBlack, 0x000000u},
                                         ColourCase{"Red", plot::kRed, 0xFF0000u},
                                         ColourCase{"Green", 0x00FF00, 0x00FF00u},
                                         ColourCase{"Blue", 0xFF0000, 0x0000FFu},
                                         ColourCase{"Mixed", 0x332211, 0x112233u}),
                         caseName<ColourCase>);

// ---------------------------------------------------------------------------------------------
// DrawWidth: a square of that side around the point's pixel, clipped to the image.

struct WidthCase {
    // pixels is the count of non-background pixels after one PSet.
    std::string name;
    int drawWidth;
    float x, y;
    std::size_t pixels;
};

class Width : public testing::TestWithParam<WidthCase> {};

// Extents of 309 × 221 make one user unit one pixel, so 100.5 lands in pixel 100 and 0.5 in pixel
// 0.
TEST_P(Width, DrawsASquareClippedToTheImage) {
    const WidthCase& c = GetParam();
    Surface s;
    s.setScaleWidth(309);
    s.setScaleHeight(221);
    s.DrawWidth = c.drawWidth;
    s.PSet(c.x, c.y, plot::kRed);
    EXPECT_EQ(drawnPixels(s), c.pixels);
}

INSTANTIATE_TEST_SUITE_P(Surface, Width,
                         testing::Values(WidthCase{"OnePixel", 1, 100.5f, 100.5f, 1},
                                         WidthCase{"ZeroDrawsOnePixel", 0, 100.5f, 100.5f, 1},
                                         WidthCase{"ThreeInside", 3, 100.5f, 100.5f, 9},
                                         WidthCase{"FourInside", 4, 100.5f, 100.5f, 16},
                                         WidthCase{"ThreeAtTheCorner", 3, 0.5f, 0.5f, 4},
                                         WidthCase{"FourAtTheFarCorner", 4, 308.5f, 220.5f, 4},
                                         WidthCase{"HugeCoversTheImage", 1 << 30, 100.5f, 100.5f,
                                                   std::size_t{309} * 221}),
                         caseName<WidthCase>);

// ---------------------------------------------------------------------------------------------
// Cls and the counts.

TEST(SurfaceCls, ErasesTheImageAndTheCountsButKeepsTheScale) {
    // A negative height: Y values between 0 and −4 fall inside.
    Surface s;
    s.setScaleWidth(20);
    s.setScaleHeight(-4);
    s.PSet(1.0f, -1.0f, plot::kRed);
    s.PSet(2.0f, -2.0f, plot::kBlack);
    // 50 / 20 = 2.5 lies past the right edge.
    s.PSet(50.0f, -2.0f, plot::kRed);  // outside, counted
    ASSERT_EQ(s.points(), 3u);
    // redPoints() counts the two red points, the one outside the area included.
    ASSERT_EQ(s.redPoints(), 2u);
    ASSERT_EQ(drawnPixels(s), 2u);
    // first() and last() are the first and last points given to PSet, whether they landed inside
    // or not.
    EXPECT_EQ(s.first()->x, 1.0f);
    EXPECT_EQ(s.last()->x, 50.0f);

    const auto revision = s.revision();
    s.Cls();
    EXPECT_EQ(drawnPixels(s), 0u);
    EXPECT_EQ(s.points(), 0u);
    EXPECT_EQ(s.redPoints(), 0u);
    EXPECT_FALSE(s.first());
    EXPECT_FALSE(s.last());
    EXPECT_GT(s.revision(), revision) << "a screen must repaint the erased image";
    // Cls keeps both extents exactly, the negative height too.
    EXPECT_EQ(s.ScaleWidth(), 20.0f);
    EXPECT_EQ(s.ScaleHeight(), -4.0f);

    s.PSet(3.0f, -3.0f, plot::kBlack);
    EXPECT_EQ(s.first()->x, 3.0f) << "the first point counts from the erase";
}

// These single values are the initial extents that the set-up tests keep as kOldWidth and
// kOldHeight.
TEST(SurfaceCls, StartsBlankWithTheInitialScale) {
    Surface s;
    EXPECT_EQ(s.image().size(), std::size_t{Surface::kImageWidth} * Surface::kImageHeight);
    EXPECT_EQ(drawnPixels(s), 0u);
    EXPECT_EQ(static_cast<double>(s.ScaleWidth()), 48.74995803833008);
    EXPECT_EQ(static_cast<double>(s.ScaleHeight()), 25.95013427734375);
}

// ---------------------------------------------------------------------------------------------
// Extents.

struct ExtentCase {
    // failure is the kind each setter must throw, or None when the value is accepted.
    std::string name;
    double value;
    report::FailureKind failure;  // None: accepted
};

class Extent : public testing::TestWithParam<ExtentCase> {};

// Each case runs once per setter, through a pointer to member, on a new Surface. An accepted value
// is stored rounded to single precision. A rejected one throws report::Failure and leaves both
// extents as they were.
TEST_P(Extent, IsCheckedInSinglePrecision) {
    const ExtentCase& c = GetParam();
    for (auto set : {&Surface::setScaleWidth, &Surface::setScaleHeight}) {
        Surface s;
        const float before = s.ScaleWidth(), beforeHeight = s.ScaleHeight();
        if (c.failure == report::FailureKind::None) {
            (s.*set)(c.value);
            EXPECT_EQ(set == &Surface::setScaleWidth ? s.ScaleWidth() : s.ScaleHeight(),
                      static_cast<float>(c.value));
            continue;
        }
        try {
            (s.*set)(c.value);
            // Reached only when the setter did not throw.
            ADD_FAILURE() << "accepted " << c.value;
        } catch (const report::Failure& f) {
            EXPECT_EQ(f.kind(), c.failure);
        }
        EXPECT_EQ(s.ScaleWidth(), before);
        EXPECT_EQ(s.ScaleHeight(), beforeHeight);
    }
}

// ZeroInSinglePrecision: 1e-46 is not zero as a double but rounds to 0 as a single, so it fails
// like 0. LargestSingle, 3.4028234663852886e38, is still accepted; 3.5e38 and −1e39 overflow.
INSTANTIATE_TEST_SUITE_P(
    Surface, Extent,
    testing::Values(ExtentCase{"Positive", 87.412541244, report::FailureKind::None},
                    ExtentCase{"NegativeIsAccepted", -69.6428317491985, report::FailureKind::None},
                    ExtentCase{"Zero", 0.0, report::FailureKind::InvalidPropertyValue},
                    ExtentCase{"ZeroInSinglePrecision", 1e-46,
                               report::FailureKind::InvalidPropertyValue},
                    ExtentCase{"LargestSingle", 3.4028234663852886e38, report::FailureKind::None},
                    ExtentCase{"BeyondSingle", 3.5e38, report::FailureKind::Overflow},
                    ExtentCase{"NegativeBeyondSingle", -1e39, report::FailureKind::Overflow}),
    caseName<ExtentCase>);

}  // namespace

// ---------------------------------------------------------------------------------------------
// The device raster: at a ratio above 1 each point takes its own device pixel, round(DrawWidth *
// ratio) wide; the logical image is the same as without it.

struct DeviceCase {
    // ratio is device pixels per logical pixel; left, top and width are in device pixels.
    std::string name;
    double ratio;
    int drawWidth;
    float x, y;            // user units, with ScaleWidth 309 and ScaleHeight 221: one unit a pixel
    int left, top, width;  // the square of device pixels put
};

class Device : public testing::TestWithParam<DeviceCase> {};

// plain has no device ratio and serves as the reference: fine's logical image must equal it. Every
// device pixel is then scanned: only the expected square is red, since the red flag 1 draws
// 0xFF0000, and all else is background. Cls must clear the device raster as well.
TEST_P(Device, PutsEachPointAtItsOwnDevicePixel) {
    const DeviceCase& c = GetParam();
    Surface plain, fine;
    for (Surface* s : {&plain, &fine}) {
        s->setScaleWidth(309);
        s->setScaleHeight(221);
        s->DrawWidth = c.drawWidth;
    }
    fine.setDeviceRatio(c.ratio);
    // The device size is rounded from the logical size: 309 × 2 = 618 and 221 × 2 = 442.
    ASSERT_EQ(fine.deviceWidth(), static_cast<int>(std::lround(309 * c.ratio)));
    ASSERT_EQ(fine.deviceHeight(), static_cast<int>(std::lround(221 * c.ratio)));
    const float x[] = {c.x};
    const float y[] = {c.y};
    const std::uint8_t red[] = {1};
    for (Surface* s : {&plain, &fine}) s->PSetMany(x, y, red, 1);
    EXPECT_EQ(fine.image(), plain.image());
    for (int row = 0; row < fine.deviceHeight(); ++row) {
        for (int column = 0; column < fine.deviceWidth(); ++column) {
            const bool inside = column >= c.left && column < c.left + c.width && row >= c.top &&
                                row < c.top + c.width;
            // The device image is stored row by row, deviceWidth pixels to a row.
            ASSERT_EQ(fine.deviceImage()[std::size_t(row) * fine.deviceWidth() + column],
                      inside ? 0xFF0000u : Surface::kBackground)
                << column << ", " << row;
        }
    }
    fine.Cls();
    for (std::uint32_t p : fine.deviceImage()) ASSERT_EQ(p, Surface::kBackground);
}

// RatioTwoTheSecondHalfOfAPixel: 10.6 × 2 = 21.2 gives column 21, 20.2 × 2 = 40.4 gives row 40,
// side round(1 × 2) = 2. DrawWidthThree: side 6, starting two before, at 19 and 38.
// RatioOneAndAHalf: 10.5 × 1.5 = 15.75 gives 15, side round(1.5) = 2. Clipped: 617.8 gives 617,
// the last of 618 columns, so one remains.
INSTANTIATE_TEST_SUITE_P(
    Surface, Device,
    testing::Values(
        // 10.6 logical pixels: device column 21, which the logical pixel 10 in blocks would not
        // use.
        DeviceCase{"RatioTwoTheSecondHalfOfAPixel", 2, 1, 10.6f, 20.2f, 21, 40, 2},
        DeviceCase{"RatioTwoTheFirstHalf", 2, 1, 10.2f, 20.7f, 20, 41, 2},
        DeviceCase{"RatioTwoDrawWidthThree", 2, 3, 10.6f, 20.2f, 19, 38, 6},
        DeviceCase{"RatioOneAndAHalf", 1.5, 1, 10.5f, 20.0f, 15, 30, 2},
        DeviceCase{"ClippedAtTheLastDevicePixel", 2, 1, 308.9f, 220.9f, 617, 441, 1}),
    [](const testing::TestParamInfo<DeviceCase>& info) { return info.param.name; });

// A ratio of 1 keeps no device raster. Setting ratio 2 after a point was drawn rebuilds the device
// raster from the logical image. The point in logical pixel (10, 20) then fills the whole block of
// columns 20–21 and rows 40–41, and column 22 stays background.
TEST(SurfaceDevice, RatioOneKeepsNoSecondRasterAndANewRatioStartsFromTheLogicalImage) {
    Surface s;
    s.setScaleWidth(309);
    s.setScaleHeight(221);
    s.setDeviceRatio(1);
    EXPECT_TRUE(s.deviceImage().empty());
    s.PSet(10.6f, 20.2f, plot::kBlack);
    s.setDeviceRatio(2);
    // The point drawn before shows as the block of its logical pixel.
    EXPECT_EQ(s.deviceImage()[std::size_t(40) * s.deviceWidth() + 20], 0u);
    EXPECT_EQ(s.deviceImage()[std::size_t(41) * s.deviceWidth() + 21], 0u);
    EXPECT_EQ(s.deviceImage()[std::size_t(40) * s.deviceWidth() + 22], Surface::kBackground);
}

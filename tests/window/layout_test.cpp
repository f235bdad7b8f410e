// The layout table: one row for every control of the window model and a control
// for every row, the fixed labels and lines by name, and the places the plot's axis
// labels count on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>
#include <string>

#include "controls/layout.h"
#include "formscript/engine.h"
#include "formscript/model_driver.h"
#include "support/script.h"

namespace {

using window::Kind;
namespace layout = window::layout;

// Checks both directions between the layout table and the model's controls. Every item must name a
// distinct control of the same kind, and every control must have an item.
TEST(Layout, EveryControlHasOneRowAndEveryRowIsAControl) {
    formscript::ModelDriver driver;
    window::Controls& c = driver.form().c;
    std::set<std::string> names;
    for (const layout::Item& item : layout::items()) {
        // insert returns false in .second when the name is already in the set, which flags a
        // duplicate row.
        EXPECT_TRUE(names.insert(item.fullName()).second) << item.fullName() << " twice";
        const window::Control* control = c.find(item.fullName());
        // The ASSERT ends the whole test at the first row with no control, so the rows after it go
        // unchecked until that row matches.
        ASSERT_NE(control, nullptr) << item.fullName();
        EXPECT_EQ(control->kind, item.kind) << item.fullName();
    }
    for (const window::Control* control : c.all())
        EXPECT_EQ(names.count(control->fullName()), 1u) << control->fullName();
}

TEST(Layout, PixelRectanglesAtFifteenTwipsAPixel) {
    const struct {
        const char* name;
        layout::PixelRect rect;
    } cases[] = {
        {"txtrx0", {104, 16, 41, 19}},  // in the window
        {"txtv0x", {104, 8, 41, 19}},   // in Frame1, in its coordinates
        {"cmdcalcular", {216, 112, 81, 17}},
        {"Dibu", {464, 24, 313, 225}},
    };
    // pixelRect converts an item's stored place and size. A box in Frame1 keeps coordinates
    // relative to the frame, as txtv0x's case shows.
    for (const auto& c : cases)
        EXPECT_EQ(layout::pixelRect(*layout::find(c.name)), c.rect) << c.name;
    // A line covers the pixels from its first point up to its last.
    for (const layout::Item& item : layout::items()) {
        if (item.kind != Kind::Line) continue;
        const layout::PixelRect r = layout::pixelRect(item);
        // Only horizontal or vertical lines pass: one pixel thick, across their whole length.
        EXPECT_TRUE(r.width == 1 || r.height == 1) << item.fullName();
    }
}

// Counts by adding bools. Labels with an empty caption are not counted as fixed.
TEST(Layout, ThirtyOneLinesAndTheFixedLabels) {
    int lines = 0, fixedLabels = 0;
    for (const layout::Item& item : layout::items()) {
        lines += item.kind == Kind::Line;
        fixedLabels += item.kind == Kind::Label && !item.caption.empty();
    }
    EXPECT_EQ(lines, 31);
    // The labels that name the boxes, their units and the plot's axes, with the two
    // axis origins lblescalay and lblescalax(13).
    EXPECT_EQ(fixedLabels, 40);
}

// An item with a container is placed relative to it. Its right and bottom edges are therefore
// compared with the frame's width and height, not with the frame's position.
TEST(Layout, ControlsInAFrameLieWithinIt) {
    for (const layout::Item& item : layout::items()) {
        if (item.container.empty()) continue;
        const layout::Item* frame = layout::find(item.container);
        ASSERT_NE(frame, nullptr);
        EXPECT_GE(item.left, 0) << item.fullName();
        EXPECT_LE(item.left + item.width, frame->width) << item.fullName();
        EXPECT_LE(item.top + item.height, frame->height) << item.fullName();
    }
}

// The expected left and top, in the item's stored units (the ones pixelRect converts), not in
// pixels.
struct Place {
    const char* name;
    int left, top;
};

class AxisLabelPlace : public testing::TestWithParam<Place> {};

TEST_P(AxisLabelPlace, StandsByItsTick) {
    const layout::Item* item = layout::find(GetParam().name);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->left, GetParam().left);
    EXPECT_EQ(item->top, GetParam().top);
    // An axis label must also use the axis font and size itself to its caption.
    EXPECT_EQ(item->font, layout::FontRole::Axis);
    EXPECT_EQ(item->sizing, layout::Sizing::AutoSize);
}

INSTANTIATE_TEST_SUITE_P(Plot, AxisLabelPlace,
                         testing::Values(Place{"lblx(0)", 6165, 3285}, Place{"lblx(12)", 6165, 405},
                                         Place{"lblx(13)", 6150, 195}, Place{"blbt(0)", 7080, 3960},
                                         Place{"blbt(1)", 7560, 3840},
                                         Place{"blbt(12)", 11400, 3960}),
                         [](const testing::TestParamInfo<Place>& info) {
                             std::string name = info.param.name;
                             // Parameter names may hold only letters, digits and underscores, so
                             // "lblx(12)" becomes "lblx_12_".
                             for (char& ch : name)
                                 if (ch == '(' || ch == ')') ch = '_';
                             return name;
                         });

using testsupport::run;

// The dump is compared byte for byte, so a look-alike character or a lost blank fails it.
TEST(Layout, FixedLabelsShowTheirCaptionsExactly) {
    // The trailing blank, no blank before the parenthesis, U+00BA for degrees (not
    // the degree sign U+00B0), the superscript two.
    EXPECT_EQ(run("dump Label28 Label2 Label17 Label14"),
              "Label28.Caption=Convertidor \n"
              "Label2.Caption=Vel. inicial(módulo)\n"
              "Label17.Caption=\u00BA\n"
              "Label14.Caption=m/s\u00B2\n");
}

TEST(Layout, PointerOverALineReachesTheBackgroundOverALabelNothing) {
    // Over Label12 the readout keeps its start caption "x, y". Over Line1 it is emptied, as over
    // the background.
    EXPECT_EQ(run("move Label12 0 0\ndump lblmouse\nmove Line1 0 0\ndump lblmouse"),
              "lblmouse.Caption=x, y\nlblmouse.Caption=\n");
    EXPECT_EQ(run("move Line37 0 0\ndump lblmouse"), "lblmouse.Caption=\n");
}

}  // namespace

// from is the current scale. direction is +1 up, -1 down or 0 for a reset. to is the scale
// expected back.
struct ZoomCase {
    const char* name;
    double from;
    int direction;
    double to;
};

class ZoomStep : public ::testing::TestWithParam<ZoomCase> {};

TEST_P(ZoomStep, GoesToTheNextStep) {
    // An exact comparison of doubles works here because every scale these cases expect (1, 1.25,
    // 1.5, 1.75, 2.5, 3) is exact in binary.
    EXPECT_EQ(layout::zoomStep(GetParam().from, GetParam().direction), GetParam().to);
}

// Between steps the move goes to the neighbouring step: 1.6 lies between 1.5 and 1.75, so up gives
// 1.75 and down gives 1.5.
INSTANTIATE_TEST_SUITE_P(Scale, ZoomStep,
                         ::testing::Values(ZoomCase{"UpFromTheStart", 1, 1, 1.25},
                                           ZoomCase{"UpPastTwo", 2, 1, 2.5},
                                           ZoomCase{"UpStopsAtTheLargest", 3, 1, 3},
                                           ZoomCase{"DownStopsAtTheSmallest", 1, -1, 1},
                                           ZoomCase{"DownFromTheLargest", 3, -1, 2.5},
                                           // A window's size fits a scale a rounding away from the
                                           // step it was sized for: the step counts as reached.
                                           ZoomCase{"UpFromAFittedStep", 1.2506, 1, 1.5},
                                           ZoomCase{"DownFromAFittedStep", 1.2506, -1, 1},
                                           ZoomCase{"UpFromBetweenSteps", 1.6, 1, 1.75},
                                           ZoomCase{"DownFromBetweenSteps", 1.6, -1, 1.5},
                                           ZoomCase{"ResetFromAnywhere", 2.7, 0, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// At 100 % the client is 782 by 300. The cases show that the smaller of the two ratios wins, kept
// within 1 to 3. For example, 2000/782 is about 2.56 but 450/300 is 1.5, so the result is 1.5.
TEST(Layout, ScaleToFitKeepsTheProportionsWithinTheLimits) {
    EXPECT_EQ(layout::scaleToFit(782, 300), 1);
    EXPECT_EQ(layout::scaleToFit(1564, 900), 2);    // the width limits it
    EXPECT_EQ(layout::scaleToFit(2000, 450), 1.5);  // the height limits it
    EXPECT_EQ(layout::scaleToFit(400, 200), 1);     // never below 100 %
    EXPECT_EQ(layout::scaleToFit(9000, 9000), 3);   // nor above 300 %
    EXPECT_EQ(layout::scaleToFit(-5, 0), 1);
    // A size asked for beyond the limits is the nearest limit's.
    EXPECT_EQ(layout::scaledClientWidth(9), layout::scaledClientWidth(3));
    // A NaN scale falls back to the 100 % height, and -1, below the lower limit, to the 100 %
    // width of 782.
    EXPECT_EQ(layout::scaledClientHeight(std::nan("")), 300);
    EXPECT_EQ(layout::scaledClientWidth(-1), 782);
    // A client sized for a step must fit back to exactly that step, so sizing and fitting must
    // agree in their rounding.
    for (const double scale : {1.25, 1.5, 1.75, 2.5, 3.0})
        EXPECT_EQ(
            layout::scaleToFit(layout::scaledClientWidth(scale), layout::scaledClientHeight(scale)),
            scale);
}

TEST(Layout, ScaledRectanglesThatMeetAtOneMeetAtEveryScale) {
    // 2.37 is no zoom step; it checks that a scale between steps keeps the joins too.
    for (const double scale : {1.0, 1.25, 1.5, 1.75, 2.0, 2.37, 3.0}) {
        // Adds the scale to every failure message from this pass.
        SCOPED_TRACE(scale);
        for (const layout::Item& a : layout::items()) {
            const layout::PixelRect ra = layout::pixelRect(a);
            const layout::PixelRect sa = layout::scaled(ra, scale);
            // At 1, scaling must change nothing.
            if (scale == 1) {
                EXPECT_EQ(sa, ra) << a.fullName();
            }
            // A line stays visible.
            if (a.kind == Kind::Line) {
                EXPECT_GE(std::min(sa.width, sa.height), 1) << a.fullName();
            }
            for (const layout::Item& b : layout::items()) {
                // Only items in the same container share coordinates, so only those pairs are
                // compared.
                if (a.container != b.container) continue;
                const layout::PixelRect rb = layout::pixelRect(b);
                const layout::PixelRect sb = layout::scaled(rb, scale);
                // Items that touch at 100 % must still touch once scaled, so rounding can open no
                // gap and make no overlap.
                if (ra.left + ra.width == rb.left) {
                    EXPECT_EQ(sa.left + sa.width, sb.left) << a.fullName() << " " << b.fullName();
                }
                if (ra.top + ra.height == rb.top) {
                    EXPECT_EQ(sa.top + sa.height, sb.top) << a.fullName() << " " << b.fullName();
                }
            }
        }
    }
}

// formscript --web --viewport W,H[,RATIO]: the sizes the page is opened at, and the
// texts refused (exit status 2 in the program).
#include <gtest/gtest.h>

#include "formscript/web_driver.h"

namespace {

// width, height and ratio are compared only when ok is true; name labels the instantiated test.
struct ViewportCase {
    const char* name;
    const char* text;
    bool ok;
    int width, height;
    double ratio;
};

class Viewport : public testing::TestWithParam<ViewportCase> {};

// touch is set before the call and checked after it, which shows that parsing writes only the size
// fields. On refusal the test expects width 0, height 0 and ratio 1, the values of a fresh
// PageOptions.
TEST_P(Viewport, ParsesOrLeavesTheOptionsAsTheyWere) {
    const ViewportCase& c = GetParam();
    formscript::PageOptions options;
    options.touch = true;
    EXPECT_EQ(formscript::parseViewport(c.text, options), c.ok);
    EXPECT_EQ(options.width, c.ok ? c.width : 0);
    EXPECT_EQ(options.height, c.ok ? c.height : 0);
    EXPECT_EQ(options.ratio, c.ok ? c.ratio : 1);
    EXPECT_TRUE(options.touch);
}

// In this table, accepted text has two or three parts: whole, non-zero pixel counts and an
// optional ratio that defaults to 1 and may be fractional. A ratio that is negative, nan or 100 is
// refused. The lambda turns each name into the test's suffix.
INSTANTIATE_TEST_SUITE_P(
    Formscript, Viewport,
    testing::Values(ViewportCase{"phone", "360,780,3", true, 360, 780, 3},
                    ViewportCase{"ratioLeftOut", "1280,800", true, 1280, 800, 1},
                    ViewportCase{"fractionalRatio", "412,915,2.625", true, 412, 915, 2.625},
                    ViewportCase{"oneNumber", "360", false, 0, 0, 0},
                    ViewportCase{"emptyPart", "360,,3", false, 0, 0, 0},
                    ViewportCase{"fourParts", "360,780,3,1", false, 0, 0, 0},
                    ViewportCase{"trailingComma", "360,780,", false, 0, 0, 0},
                    ViewportCase{"fractionalPixels", "360.5,780", false, 0, 0, 0},
                    ViewportCase{"zeroWidth", "0,780", false, 0, 0, 0},
                    ViewportCase{"negativeRatio", "360,780,-2", false, 0, 0, 0},
                    ViewportCase{"hugeRatio", "360,780,100", false, 0, 0, 0},
                    ViewportCase{"notANumber", "360,780,nan", false, 0, 0, 0},
                    ViewportCase{"words", "wide", false, 0, 0, 0}),
    [](const testing::TestParamInfo<ViewportCase>& info) { return info.param.name; });

}  // namespace

#include "plot/surface.h"

#include "report/checked.h"

namespace plot {

namespace {
float extent(double value) {
    const float f = checked::single(value);
    if (f == 0.0f) report::fail(report::FailureKind::InvalidPropertyValue);
    return f;
}
}  // namespace

void Surface::setScaleWidth(double width) { scaleWidth_ = extent(width); }
void Surface::setScaleHeight(double height) { scaleHeight_ = extent(height); }

void Surface::Cls() {
    points_ = 0;
    red_ = 0;
}

void Surface::PSet(float x, float y, std::int32_t color) {
    if (points_ == 0) first_ = {x, y};
    last_ = {x, y};
    ++points_;
    red_ += color == kRed;
}

}  // namespace plot

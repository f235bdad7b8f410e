// The window on a narrow screen, as data: the same controls (the rows of the layout
// table, by name) arranged in one column of sections in the window's reading order,
// each section a list of rows that a page sets side by side and lets wrap. Nothing
// here decides behaviour: the focus order, the keys and the handlers stay the form's;
// a screen only places the elements it already has where this table says.
//
// A row holds controls of one container: the rows of a frame follow one another and
// a screen puts them inside the frame. The lines that part the window's sections are
// left out (a section's own edge parts them). A figure keeps the window's own
// geometry (the plot box, its axes' ticks and labels and the pointer readout) and is
// scaled as a whole to the column's width.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "controls/layout.h"

namespace window::arrangement {

// At this width in CSS pixels and below, the window (its client area inside a frame
// of one pixel) would have to shrink: a screen this narrow shows the column instead.
inline constexpr int kNarrowWidth = 784;
static_assert(kNarrowWidth ==
              (layout::kClientWidth + 2 * layout::kTwipsPerPixel) / layout::kTwipsPerPixel);

enum class Flow { Rows, Figure };

struct Section {
    std::string_view name;  // the section's own name, for a screen's styles
    Flow flow = Flow::Rows;
    // Full names of layout rows ("txtaccelinicial(1)"). A figure has one row.
    std::vector<std::vector<std::string>> rows;
};

// The sections in reading order.
std::span<const Section> sections();

}  // namespace window::arrangement

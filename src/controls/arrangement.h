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

// A screen taller than wide (a tablet or a phone held upright) shows the column up to
// this width too: narrower, the window grown to fill it would draw its smallest text,
// the axes' labels of 6.75 pt (9 px at its own size), under 12 px, and its boxes and
// buttons too small for a finger. The window grown to 4/3 is 1046 px wide, and a page
// keeps 8 px of margin on either side.
inline constexpr int kUprightWidth = 1062;
static_assert(kUprightWidth == (kNarrowWidth * 4 + 2) / 3 + 2 * 8);

enum class Flow { Rows, Figure };

struct Section {
    std::string_view name;  // the section's own name, for a screen's styles
    Flow flow = Flow::Rows;
    // Full names of layout rows ("txtaccelinicial(1)"). A figure has one row.
    std::vector<std::vector<std::string>> rows;
    // The command whose click by a pointer (a finger's tap, a mouse's click) brings this
    // section's first row into view when it runs without a failure, so that a student
    // who pressed it sees the answer rather than the inputs just typed. A key never
    // moves the page: a keyboard's reader keeps the place they chose. Empty: none.
    std::string_view revealedBy = {};
};

// The sections in reading order.
std::span<const Section> sections();

// The section that a pointer's click on `command` brings into view (revealedBy); empty
// when it brings none.
std::string_view revealedBy(std::string_view command);

}  // namespace window::arrangement

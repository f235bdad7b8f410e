// The window's layout as data: every control of FORM1 with its place and size in
// twips, the way the form designer stores them, and the captions, alignment and
// fonts of the fixed labels.
//
// One table holds them all: the controls with state (whose texts, flags and values
// live in controls/controls.h), the fixed labels that name the boxes and their units,
// and the 31 lines that separate the sections and mark the plot's axes. A screen
// builds one widget per row at 15 twips a pixel; the window model takes the names
// of the fixed labels and lines from it. Nothing here knows a toolkit.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "controls/controls.h"

namespace window::layout {

// 1/1440 inch; 15 twips make one pixel at 96 dots per inch.
inline constexpr int kTwipsPerPixel = 15;

// The window's client area and where its top-left corner opens on the screen.
inline constexpr int kClientWidth = 11730;  // 782 px
inline constexpr int kClientHeight = 4500;  // 300 px
inline constexpr int kClientLeft = 2745;    // 183 px
inline constexpr int kClientTop = 3690;     // 246 px

// The fonts of the window. Default: the window's 8-pt sans face, used by every
// control without a font of its own. Axis: the 6.75-pt Arial-compatible face of
// the axis labels. Link: the default face at 12 pt, underlined, in pure blue.
enum class FontRole { Default, Axis, Link };

// Labels sized to their caption grow to the right and downward from their left
// and top edges; all other controls keep the size given.
enum class Sizing { Fixed, AutoSize };

struct Item {
    std::string_view name;
    int index = -1;  // element of a control array, or -1
    Kind kind = Kind::Label;
    // The container: empty for the window, else "Frame1" or "Frame2".
    std::string_view container;
    // Left, Top, Width and Height in twips, in the container's coordinates. A line
    // stores its end points instead: X1, Y1, X2, Y2.
    int left = 0, top = 0, width = 0, height = 0;
    // The look of a fixed label or line (a control with state is described by its
    // row of the control table, controls.h: its caption, accessible name, alignment
    // of a box's text, start-up state). Fixed caption of a label:
    std::string_view caption;
    Align align = Align::Left;  // of a label's caption
    FontRole font = FontRole::Default;
    Sizing sizing = Sizing::Fixed;
    bool border = false;    // a single-line border (the pointer readout)
    bool wordWrap = false;  // a fixed-size caption broken onto several lines

    std::string fullName() const;
};

// Every control of the window in the order of the layout tables; a frame comes
// before the controls it holds. Labels and lines lie beneath the boxes, buttons,
// frames and the plot box wherever they meet.
std::span<const Item> items();

// The row of a control by its full name ("lblx(13)", "Line37"); nullptr if none.
const Item* find(std::string_view fullName);

// A row's place in pixels at 15 twips a pixel, in its container's coordinates,
// rounded to the nearest pixel. For a line, the pixels it covers, its last point
// excluded as a line is drawn: a horizontal or vertical line is one pixel wide.
struct PixelRect {
    int left = 0, top = 0, width = 0, height = 0;
    bool operator==(const PixelRect&) const = default;
};
int pixels(int twips);
PixelRect pixelRect(const Item& item);

// The window drawn larger, for a reader with low vision or a classroom's projector:
// every place and size, and the fonts, times a scale from kMinScale to kMaxScale
// (100 % to 300 %). The form never sees the scale: a screen hands it pointer
// positions in the window's own pixels.
inline constexpr double kMinScale = 1;
inline constexpr double kMaxScale = 3;
// The largest scale at which the whole window fits a client area of `width` x
// `height` pixels with its proportions kept, within kMinScale..kMaxScale.
double scaleToFit(int width, int height);
// The scale one step from `scale`: the next of 100, 125, 150, 175, 200, 250 and
// 300 % above it (direction +1) or below it (-1); 100 % for direction 0.
double zoomStep(double scale, int direction);
// A rectangle at a scale: each edge times the scale, rounded, so that edges that meet
// at 100 % meet at every scale, and a line stays at least a pixel wide.
PixelRect scaled(const PixelRect& rect, double scale);
// A row's place at a scale, in its container's coordinates: its pixel rectangle
// scaled, except that a label starting under the right border of the box before it
// (a unit label, by a pixel) keeps that overlap at every scale, so that a border, which
// does not grow, never covers its caption.
PixelRect placeAt(const Item& item, double scale);
// The client area's size in pixels at a scale (the smallest that fits it whole); a
// scale beyond the limits counts as the nearest limit.
int scaledClientWidth(double scale);
int scaledClientHeight(double scale);

// The web address shown by Label36.
std::string_view webAddress();

}  // namespace window::layout

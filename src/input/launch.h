// A launch as one short text: what the input boxes hold and what the option groups
// and "No realizar gráfica" choose, so that a problem can travel as a link, a file or
// a command line and come back into the window exactly as it was.
//
// The text is one line of items separated by ";". The first item is the version,
// "v1"; then every item is NAME=VALUE, in any order, each name once and every name
// present:
//
//     v1;vel=modulo;dir=angulo;x0=0;y0=15;vx=;vy=;v=30;ang=60;sen=;cos=;ax=0;ay=-9,8;grafica=si
//
// - x0, y0, vx, vy, v, ang, sen, cos, ax, ay: the boxes txtrx0, txtry0, txtv0x, txtv0y,
//   txtvinicial, txtangulo, txtsin, txtcos, txtaccelinicial(0) and (1). A value is the
//   box's text exactly as the window holds it, empty or a number as the window reads
//   one (decimal comma, an exponent allowed: "-9,8", "1E300"), at most
//   kMaxLaunchValue characters. Writing puts any other text of a box (a half-typed
//   "-", a longer text) as empty; reading refuses it.
// - vel: "modulo" (opt2) or "componentes" (opt1); dir: "angulo" (opta) or
//   "senocoseno" (optb), which only "modulo" takes; grafica: "si" or "no" (the check
//   box "No realizar gráfica" ticked).
//
// A text longer than kMaxLaunchSize bytes, not UTF-8, with a control character (one
// line end at its very end aside, as a file has), of a newer version, with an
// unknown, repeated or missing name, or with a value that is not one of its item is
// refused whole, naming the first wrong item. The writer ends with a choice, so a
// written text cut short anywhere is refused too.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "controls/controls.h"

namespace input {

inline constexpr int kLaunchVersion = 1;
inline constexpr std::size_t kMaxLaunchSize = 4096;
inline constexpr std::size_t kMaxLaunchValue = 300;
// The ending of a launch file's name, without the dot, and its media type.
inline constexpr std::string_view kLaunchFileEnding = "balistra";
inline constexpr std::string_view kLaunchMediaType = "application/x-balistra";

// A launch read from its text, ready to go into the window.
struct Launch {
    std::array<std::string, 10> values;  // in the order of the boxes above
    bool components = false;             // vel=componentes
    bool sineCosine = false;             // dir=senocoseno
    bool noPlot = false;                 // grafica=no
};

// The launch text of what the window holds now.
std::string writeLaunch(const window::Controls& c);

// Reads a launch text; throws report::Failure of kind InvalidFileFormat, whose
// detail names the first wrong item ("el valor de «v» no es un número").
Launch readLaunch(std::string_view text);

// Puts a launch into the window as code does: each box's text, then the options
// (their click handlers run, as when code selects an option) and the check box.
void applyLaunch(window::Controls& c, const Launch& launch);

}  // namespace input

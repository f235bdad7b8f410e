// Input assistance: the keystroke filter of the input boxes, the velocity and
// direction modes, the conversion of velocity components into a speed and an
// angle, and the km/h converter.
#pragma once

#include <cstdint>
#include <string_view>

#include "controls/controls.h"

namespace input {

// What the keystroke filter needs from the platform.
class KeyServices {
  public:
    virtual ~KeyServices() = default;
    virtual void beep() = 0;
    // Queues a keystroke that arrives after the current key-press handler returned.
    virtual void postKey(std::int16_t code) = 0;
};

// Whether to refuse a typed key (code as a signed 16-bit number). Refused keys
// beep, except the full stop, for which a comma keystroke is posted instead.
bool refusesKey(std::int16_t keyAscii, KeyServices& services);

// The option click handlers: enable the boxes of the chosen mode, disable the others.
void enterComponentsMode(window::Controls& c);
void enterSpeedMode(window::Controls& c);
void enterAngleMode(window::Controls& c);
void enterSineCosineMode(window::Controls& c);

// The range check of the sine or cosine box on leaving it: a number outside -1..1
// becomes `replacement`. An empty box passes; a text that is no number fails.
void checkRange(window::TextBox& box, std::string_view replacement);

// Leaving a velocity-component box: `left` is the box that lost the focus, and
// `axisAngle` the angle written when its number is 0 ("90" for x, "0" for y).
void convertComponents(window::Controls& c, window::TextBox& left, std::string_view axisAngle);

// The converter: km/h in txtkmh to m/s in txtms.
void convertSpeed(window::Controls& c);

}  // namespace input

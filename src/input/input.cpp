#include "input/input.h"

#include <limits>

#include "controls/constants.h"
#include "numtext/numtext.h"
#include "report/checked.h"

namespace input {

bool refusesKey(std::int16_t keyAscii, KeyServices& services) {
    if (keyAscii >= 1 && keyAscii <= 12) return false;   // control keys: Backspace, Ctrl+C, Tab
    if (keyAscii >= 48 && keyAscii <= 57) return false;  // digits
    if (keyAscii >= 43 && keyAscii <= 45) return false;  // "+", "," and "-"
    if (keyAscii == 46) {                                // "." becomes the decimal comma
        services.postKey(44);
        return true;
    }
    services.beep();
    return true;
}

void enterComponentsMode(window::Controls& c) {
    c.txtv0x.Enabled = true;
    c.txtv0y.Enabled = true;
    c.txtvinicial.Enabled = false;
    c.Frame2.Enabled = false;
    c.setValue(c.opta, true);
    c.setValue(c.optb, false);
    c.optb.Enabled = false;
}

void enterSpeedMode(window::Controls& c) {
    c.txtv0x.Enabled = false;
    c.txtv0y.Enabled = false;
    c.txtvinicial.Enabled = true;
    c.optb.Enabled = true;
    c.Frame2.Enabled = true;
}

void enterAngleMode(window::Controls& c) {
    c.txtangulo.Enabled = true;
    c.txtsin.Enabled = false;
    c.txtcos.Enabled = false;
}

void enterSineCosineMode(window::Controls& c) {
    c.txtangulo.Enabled = false;
    c.txtsin.Enabled = true;
    c.txtcos.Enabled = true;
}

void checkRange(window::TextBox& box, std::string_view replacement) {
    if (box.Text.empty()) return;
    const double v = checked::number(box.Text);
    if (v < -1 || v > 1) box.setText(std::string(replacement));
}

namespace {

// The speed of two components: the square root of y^2 + x^2, each square taken by the power
// function. When that sum falls below the smallest normal double, the squares have lost their
// digits to underflow (1E-200 and 1E-200 would give 0), so the same formula runs on both
// components scaled by 1E200 and its result is scaled back. Any such component is below 1.5E-154,
// so the scaled squares are normal doubles that cannot overflow.
double speedOf(double x, double y) {
    using checked::add;
    using checked::pow2;
    // Each operand in a statement of its own, left before right: a call's arguments are
    // read in an order C++ leaves to the compiler.
    const double yy = pow2(y);
    const double xx = pow2(x);
    const double sum = add(yy, xx);
    if (sum >= std::numeric_limits<double>::min()) return checked::sqrt(sum);
    constexpr double kScale = 1E200;
    const double yyScaled = pow2(checked::mul(y, kScale));
    const double xxScaled = pow2(checked::mul(x, kScale));
    const double scaled = add(yyScaled, xxScaled);
    return checked::div(checked::sqrt(scaled), kScale);
}

}  // namespace

void convertComponents(window::Controls& c, window::TextBox& left, std::string_view axisAngle) {
    // These handlers have no trap and show no message. A text that is no number or an operation
    // that overflows stops the handler at that step: what the earlier steps wrote stays, nothing
    // later is written.
    try {
        if (checked::number(left.Text) == 0) c.txtangulo.setText(std::string(axisAngle));
        if (c.txtv0x.Text.empty() || c.txtv0y.Text.empty()) return;
        const double x = checked::number(c.txtv0x.Text);
        if (x == 0) return;
        const double y = checked::number(c.txtv0y.Text);
        if (y == 0) return;

        using checked::div;
        using checked::mul;
        const double p = div(mul(y, window::kPi), 180.0);
        const double q = div(mul(x, window::kPi), 180.0);
        c.txtangulo.setText(numtext::write(div(mul(checked::atan(div(p, q)), 180.0), window::kPi)));
        c.setValue(c.opta, true);
        c.Frame2.Enabled = true;
        c.txtvinicial.setText(numtext::write(speedOf(x, y)));
        c.setValue(c.opt2, true);
    } catch (const report::Failure&) {
        // The handler stops here; see above.
    }
}

void convertSpeed(window::Controls& c) {
    if (c.txtkmh.Text.empty()) return;
    c.txtms.setText(numtext::write(checked::div(checked::number(c.txtkmh.Text), 3.6)));
}

}  // namespace input

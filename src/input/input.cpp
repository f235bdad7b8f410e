#include "input/input.h"

#include "calc/calculate.h"
#include "numtext/numtext.h"
#include "report/checked.h"

namespace input {

bool RechazaTecla(std::int16_t keyAscii, KeyServices& services) {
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

void opt1_Click(window::Controls& c) {
    c.txtv0x.Enabled = true;
    c.txtv0y.Enabled = true;
    c.txtvinicial.Enabled = false;
    c.Frame2.Enabled = false;
    c.setValue(c.opta, true);
    c.setValue(c.optb, false);
    c.optb.Enabled = false;
}

void opt2_Click(window::Controls& c) {
    c.txtv0x.Enabled = false;
    c.txtv0y.Enabled = false;
    c.txtvinicial.Enabled = true;
    c.optb.Enabled = true;
    c.Frame2.Enabled = true;
}

void opta_Click(window::Controls& c) {
    c.txtangulo.Enabled = true;
    c.txtsin.Enabled = false;
    c.txtcos.Enabled = false;
}

void optb_Click(window::Controls& c) {
    c.txtangulo.Enabled = false;
    c.txtsin.Enabled = true;
    c.txtcos.Enabled = true;
}

void CompruebaRango(window::TextBox& box, std::string_view replacement) {
    if (box.Text.empty()) return;
    const double v = checked::number(box.Text);
    if (v < -1 || v > 1) box.Text = replacement;
}

void ConvierteComponentes(window::Controls& c, window::TextBox& left, std::string_view axisAngle) {
    // These handlers have no trap. A box that is empty or holds no number, or an
    // operation that overflows, stops the handler without any change: the angle and
    // the speed are computed before anything is written, so a failure never leaves
    // the window half-converted.
    if (left.Text.empty()) return;
    try {
        // A zero component points the angle along the other axis; that is written
        // once the handler is known to end without a failure.
        const bool alongAxis = checked::number(left.Text) == 0;
        const auto stop = [&] {
            if (alongAxis) c.txtangulo.Text = axisAngle;
        };
        if (c.txtv0x.Text.empty() || c.txtv0y.Text.empty()) return stop();
        const double x = checked::number(c.txtv0x.Text);
        if (x == 0) return stop();
        const double y = checked::number(c.txtv0y.Text);
        if (y == 0) return stop();

        using checked::div;
        using checked::mul;
        const double p = div(mul(y, calc::kPi), 180.0);
        const double q = div(mul(x, calc::kPi), 180.0);
        const double angle = div(mul(checked::atan(div(p, q)), 180.0), calc::kPi);
        const double speed = checked::sqrt(checked::add(checked::pow2(y), checked::pow2(x)));
        // Components too small to square give a speed of 0: that is no conversion.
        if (speed == 0) return;

        c.txtangulo.Text = numtext::write(angle);
        c.setValue(c.opta, true);
        c.Frame2.Enabled = true;
        c.txtvinicial.Text = numtext::write(speed);
        c.setValue(c.opt2, true);
    } catch (const report::Failure&) {
        // Nothing changed; see above.
    }
}

void ConvierteVelocidad(window::Controls& c) {
    if (c.txtkmh.Text.empty()) return;
    c.txtms.Text = numtext::write(checked::div(checked::number(c.txtkmh.Text), 3.6));
}

}  // namespace input

/*
 * Checks the option buttons, the enabled flags, the calculate button and the plot's point count
 * against each other. It returns the first rule that fails as a sentence, or an empty string when
 * all hold.
 */
#include "formscript/invariants.h"

#include "plot/trace.h"

namespace formscript {

std::string brokenInvariant(const window::Form1& form) {
    const window::Controls& c = form.c;
    // Equal Values mean both or neither are set; either way the pair is broken.
    if (c.opt1.Value == c.opt2.Value) return "Frame1 must have exactly one option selected";
    if (c.opta.Value == c.optb.Value) return "Frame2 must have exactly one option selected";

    // The enabled flags of the three modes: speed with angle, speed with sine and
    // cosine, components.
    const bool speed = c.opt2.Value;
    const bool angle = c.opta.Value;
    const bool modeFlags = c.txtvinicial.Enabled == speed && c.txtv0x.Enabled == !speed &&
                           c.txtv0y.Enabled == !speed && c.Frame2.Enabled == speed &&
                           c.optb.Enabled == speed && (speed || angle) &&
                           c.txtangulo.Enabled == angle && c.txtsin.Enabled == !angle &&
                           c.txtcos.Enabled == !angle;
    if (!modeFlags) return "the enabled flags match none of the three modes";

    // While a handler runs, the button may be disabled; only between handlers must it be enabled.
    if (!form.busy() && !c.cmdcalcular.Enabled)
        return "cmdcalcular is disabled while no handler runs";
    if (form.dibu.points() > plot::kMaxTracePoints)
        return "the plot holds more points than a trace draws";
    return {};
}

}  // namespace formscript

// The plot's cursor: a place in time on the drawn trajectory, stepped from the keyboard,
// so that every student reads the plot (a keyboard, a screen reader, a finger), not only
// the pointer. It visits round times, t = 0, Δt, 2Δt, ... and then the flight time
// itself, and the greatest height on request; at each it knows the motion's values in
// double precision and says them in one Spanish sentence.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "calc/calculate.h"
#include "calc/summary.h"

namespace window {

// A round time: mantissa × 10^exponent seconds, mantissa 1, 2 or 5.
struct TimeStep {
    int mantissa = 1;
    int exponent = 0;
    // The step's i-th multiple, i × mantissa × 10^exponent, as the double nearest to it
    // (3 × 0.1 is 0.3, not 0.30000000000000004).
    double times(std::uint64_t i) const;
};

// The cursor's step for a flight of `flight` seconds: the largest of 1, 2 or 5 times a
// power of ten that is at most a twentieth of it (0.1 s for a flight of 3.06 s);
// nothing for a flight that is not positive or too short for any step.
std::optional<TimeStep> cursorStep(double flight);

// Where a key moves the cursor.
enum class CursorMove {
    Next,         // one step later (Right)
    Previous,     // one step earlier (Left)
    NextTen,      // ten steps later (PageDown)
    PreviousTen,  // ten steps earlier (PageUp)
    Launch,       // t = 0 (Home)
    Impact,       // the flight time (End)
    Apex,         // the greatest height (A)
};

class PlotCursor {
  public:
    // A cursor at the launch of `motion`; none where its flight has no step (see
    // cursorStep).
    void reset(const calc::Motion& motion);
    void clear() { motion_.reset(); }
    bool active() const { return motion_.has_value(); }

    // Moves the cursor; false when the move is refused (no cursor, Right at the impact,
    // Left at the launch, the greatest height outside the flight): the cursor stays.
    // Home and End where the cursor stands already are no refusal.
    bool move(CursorMove move);

    // Moves the cursor to the place it visits (the launch, each round time, the impact)
    // whose point lies nearest on the screen to the point (x, y) in the plot's user
    // units, the plot showing `columnsPerUnit` and `rowsPerUnit` pixels a unit and being
    // `scaleHeight` units high; the earlier of two as near. False without a cursor.
    bool moveNearest(double x, double y, double columnsPerUnit, double rowsPerUnit,
                     double scaleHeight);

    // What the cursor stands on (active() only).
    const calc::MotionPoint& point() const { return point_; }
    const TimeStep& step() const { return step_; }
    bool atLaunch() const { return !apex_ && at_ == 0; }
    bool atImpact() const { return !apex_ && at_ == steps_; }
    bool atApex() const;

    // The sentence a screen reader says for it: "Impacto. t = 5,8 s. Posición: x = 87,4
    // m, y = 0 m. Velocidad: vx = 15 m/s, vy = -31,1 m/s, módulo 34,6 m/s.", each number
    // as a box shows it; empty without a cursor.
    std::string sentence() const;
    // The table of values along the flight, for a spreadsheet or a screen reader: a
    // heading, then one row at each place the cursor visits from the launch to the impact
    // and one at the greatest height (where the flight reaches it), in time order, each
    // with its event ("Lanzamiento", "Altura máxima", "Impacto" or empty), t, x, y, vx, vy
    // and the speed as the sentence says them. A place whose values leave the double
    // range, which the cursor cannot visit either, has no row. Only the heading without
    // a cursor.
    std::vector<calc::TableRow> table() const;
    // The time as the marker shows it beside the point: "t = 1,2 s".
    std::string timeText() const;
    // The readout of the cursor's position, as the pointer's: "Posición: 018,00  ,  040,2".
    std::string readout() const;
    // The cursor's point in the plot's user units, as the trace draws it: X from the
    // start, Y down from the top of a surface ScaleHeight high.
    double userX() const { return point_.x - motion_->rx0; }
    double userY(double scaleHeight) const { return scaleHeight - point_.y; }

  private:
    double timeAt(std::uint64_t position) const;
    bool goTo(std::uint64_t position);

    std::optional<calc::Motion> motion_;
    TimeStep step_;
    std::uint64_t steps_ = 0;  // the impact's position: the round times below the flight time
    std::uint64_t at_ = 0;     // the position: at_ × Δt, or the flight time at steps_
    bool apex_ = false;        // at the greatest height instead
    calc::MotionPoint point_;
};

}  // namespace window

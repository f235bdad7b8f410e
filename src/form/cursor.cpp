#include "form/cursor.h"

#include <cassert>
#include <cmath>

#include "numtext/numtext.h"
#include "report/failure.h"

namespace window {

namespace {

// 10 to the power e, exactly while it is a whole number a double holds (e <= 22).
double powerOfTen(int e) {
    if (e > 22) return std::pow(10.0, e);
    double p = 1;
    for (int i = 0; i < e; ++i) p *= 10;
    return p;
}

std::string number(double x) {
    return numtext::write(x);
}

// The events at a place of the flight, as a sentence begins: "Lanzamiento", "Altura
// máxima, impacto"; empty where there is none.
std::string events(bool launch, bool apex, bool impact) {
    struct Event {
        bool at;
        const char* first;  // the name that begins the text
        const char* later;  // the name after another
    };
    std::string said;
    for (const Event& event :
         {Event{launch, "Lanzamiento", "lanzamiento"},
          Event{apex, "Altura máxima", "altura máxima"}, Event{impact, "Impacto", "impacto"}}) {
        if (!event.at) continue;
        said += said.empty() ? event.first : std::string(", ") + event.later;
    }
    return said;
}

}  // namespace

double TimeStep::times(std::uint64_t i) const {
    const double whole = static_cast<double>(i) * mantissa;
    if (exponent >= 0) return whole * powerOfTen(exponent);
    // Above 10^22 a power of ten is no exact double: the quotient is then near enough.
    return -exponent > 22 ? whole * std::pow(10.0, exponent) : whole / powerOfTen(-exponent);
}

std::optional<TimeStep> cursorStep(double flight) {
    if (!(flight > 0) || !std::isfinite(flight)) return std::nullopt;
    const double most = flight / 20;
    if (!(most >= 1e-300)) return std::nullopt;  // no round step that short
    // log10 may land a last-place step to either side of a power of ten: the three
    // exponents around it are tried, largest first.
    const int near = static_cast<int>(std::floor(std::log10(most)));
    for (int exponent = near + 1; exponent >= near - 1; --exponent) {
        for (const int mantissa : {5, 2, 1}) {
            const TimeStep step{mantissa, exponent};
            const double seconds = step.times(1);
            if (seconds > 0 && seconds <= most) return step;
        }
    }
    return std::nullopt;
}

void PlotCursor::reset(const calc::Motion& motion) {
    motion_.reset();
    const std::optional<TimeStep> step = cursorStep(motion.flight);
    if (!step) return;
    step_ = *step;
    motion_ = motion;
    steps_ = 0;
    // The round times below the flight time: between 20 and 50 of them.
    while (step_.times(steps_) < motion.flight) ++steps_;
    at_ = 0;
    apex_ = false;
    try {
        point_ = calc::motionAt(*motion_, 0);
    } catch (const report::Failure&) {
        motion_.reset();
    }
}

double PlotCursor::timeAt(std::uint64_t position) const {
    return position < steps_ ? step_.times(position) : motion_->flight;
}

bool PlotCursor::atApex() const {
    return motion_ && (apex_ || timeAt(at_) == motion_->apex);
}

bool PlotCursor::goTo(std::uint64_t position) {
    assert(position <= steps_);
    try {
        point_ = calc::motionAt(*motion_, timeAt(position));
    } catch (const report::Failure&) {
        return false;  // a value beyond the double range: the cursor stays
    }
    at_ = position;
    apex_ = false;
    return true;
}

bool PlotCursor::move(CursorMove move) {
    if (!motion_) return false;
    const double apex = motion_->apex;
    const bool later = move == CursorMove::Next || move == CursorMove::NextTen;
    const bool earlier = move == CursorMove::Previous || move == CursorMove::PreviousTen;
    const std::uint64_t count =
        move == CursorMove::NextTen || move == CursorMove::PreviousTen ? 10 : 1;
    if (later || earlier) {
        std::uint64_t to = 0;
        if (apex_) {
            // From the greatest height the first step goes to the round time next to it.
            std::uint64_t below = 0;  // the positions before the greatest height
            while (below <= steps_ && timeAt(below) < apex) ++below;
            std::uint64_t after = below;  // the first position after it
            while (after <= steps_ && timeAt(after) <= apex) ++after;
            if (later ? after > steps_ : below == 0) return false;
            to = later ? std::min(steps_, after + (count - 1))
                       : (below - 1 > count - 1 ? below - 1 - (count - 1) : 0);
        } else {
            if (later ? at_ == steps_ : at_ == 0) return false;
            to = later ? std::min(steps_, at_ + count) : (at_ > count ? at_ - count : 0);
        }
        return goTo(to);
    }
    switch (move) {
        case CursorMove::Launch:
            return goTo(0);
        case CursorMove::Impact:
            return goTo(steps_);
        case CursorMove::Apex:
            if (!(apex >= 0 && apex <= motion_->flight)) return false;
            try {
                point_ = calc::motionAt(*motion_, apex);
            } catch (const report::Failure&) {
                return false;
            }
            apex_ = true;
            return true;
        default:
            return false;
    }
}

bool PlotCursor::moveNearest(double x, double y, double columnsPerUnit, double rowsPerUnit,
                             double scaleHeight) {
    if (!motion_) return false;
    std::optional<std::uint64_t> nearest;
    double least = 0;
    for (std::uint64_t position = 0; position <= steps_; ++position) {
        calc::MotionPoint p;
        try {
            p = calc::motionAt(*motion_, timeAt(position));
        } catch (const report::Failure&) {
            continue;  // beyond the double range: no place the cursor can stand on
        }
        const double across = (p.x - motion_->rx0 - x) * columnsPerUnit;
        const double down = (scaleHeight - p.y - y) * rowsPerUnit;
        const double distance = across * across + down * down;
        if (!nearest || distance < least) {
            nearest = position;
            least = distance;
        }
    }
    return nearest && goTo(*nearest);
}

std::string PlotCursor::timeText() const {
    return motion_ ? "t = " + number(point_.t) + " s" : std::string();
}

std::string PlotCursor::sentence() const {
    if (!motion_) return {};
    std::string said = events(atLaunch(), atApex(), atImpact());
    if (!said.empty()) said += ". ";
    said += timeText() + ". Posición: x = " + number(point_.x) + " m, y = " + number(point_.y) +
            " m. Velocidad: vx = " + number(point_.vx) + " m/s, vy = " + number(point_.vy) +
            " m/s, módulo " + number(point_.speed) + " m/s.";
    return said;
}

std::vector<calc::TableRow> PlotCursor::table() const {
    std::vector<calc::TableRow> rows{
        {"Suceso", "t (s)", "x (m)", "y (m)", "vx (m/s)", "vy (m/s)", "Módulo (m/s)"}};
    if (!motion_) return rows;
    const auto add = [&](double t, bool launch, bool apex, bool impact) {
        calc::MotionPoint p;
        try {
            p = calc::motionAt(*motion_, t);
        } catch (const report::Failure&) {
            return;
        }
        rows.push_back({events(launch, apex, impact), number(p.t), number(p.x), number(p.y),
                        number(p.vx), number(p.vy), number(p.speed)});
    };
    const double apex = motion_->apex;
    bool apexDone = !(apex >= 0 && apex <= motion_->flight);
    for (std::uint64_t position = 0; position <= steps_; ++position) {
        const double t = timeAt(position);
        if (!apexDone && apex < t) {
            add(apex, false, true, false);
            apexDone = true;
        }
        const bool onApex = !apexDone && apex == t;
        apexDone = apexDone || onApex;
        add(t, position == 0, onApex, position == steps_);
    }
    return rows;
}

std::string PlotCursor::readout() const {
    if (!motion_) return {};
    return "Posición: " + numtext::format(point_.x, numtext::Pattern::Readout) + "  ,  " +
           numtext::format(point_.y, numtext::Pattern::Readout);
}

}  // namespace window

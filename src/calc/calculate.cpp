#include "calc/calculate.h"

#include <cassert>
#include <string>

#include "controls/constants.h"
#include "numtext/numtext.h"
#include "report/checked.h"

namespace calc {

using checked::add;
using checked::div;
using checked::mul;
using checked::sub;
using window::Dato;
using window::kPi;

void applyDefaults(window::Controls& c) {
    for (window::Control* control : c.all()) {
        if (control->kind != window::Kind::TextBox || control->row->defaultText.empty()) continue;
        auto& box = static_cast<window::TextBox&>(*control);
        if (box.Text.empty()) box.setText(std::string(control->row->defaultText));
    }
}

void deriveCoefficients(window::Controls& c, EstadoCalculo& e) {
    const auto read = [](const window::TextBox& box) { return checked::number(box.Text); };

    e.angulo = div(mul(read(c.txtangulo), kPi), 180.0);

    e.rx0 = c.txtrx0.Text;
    e.rx2 = div(read(c.txtaccelinicial[0]), 2.0);
    e.ry0 = c.txtry0.Text;
    e.ry2 = div(read(c.txtaccelinicial[1]), 2.0);
    e.vx1 = c.txtaccelinicial[0];
    e.vy1 = c.txtaccelinicial[1];

    if (c.opt2.Value) {
        // The speed box is read anew for each product. Each product reads its left
        // factor (the speed) before its right one, in statements of their own: a call's
        // arguments are read in an order C++ leaves to the compiler, and when both boxes
        // fail, the first read decides which failure the user is told.
        const auto product = [&](const window::TextBox& speed, const auto& factor) {
            const double left = read(speed);
            const double right = factor();
            return mul(left, right);
        };
        if (c.opta.Value) {
            const double a = e.angulo.num();
            const auto cosine = [a] { return checked::cos(a); };
            const auto sine = [a] { return checked::sin(a); };
            e.rx1 = product(c.txtvinicial, cosine);
            e.ry1 = product(c.txtvinicial, sine);
            e.vx0 = product(c.txtvinicial, cosine);
            e.vy0 = product(c.txtvinicial, sine);
        } else {
            const auto cosine = [&] { return read(c.txtcos); };
            const auto sine = [&] { return read(c.txtsin); };
            e.rx1 = product(c.txtvinicial, cosine);
            e.ry1 = product(c.txtvinicial, sine);
            e.vx0 = product(c.txtvinicial, cosine);
            e.vy0 = product(c.txtvinicial, sine);
        }
    } else {
        // Components mode: the velocity is the typed components themselves, never
        // what an earlier calculation left behind.
        e.rx1 = read(c.txtv0x);
        e.ry1 = read(c.txtv0y);
        e.vx0 = read(c.txtv0x);
        e.vy0 = read(c.txtv0y);
    }
    assert(e.derived());
}

namespace {

std::string signText(const Dato& d) {
    return d.num() > 0 ? "+" : "";
}

// A constant term: left out when zero, else the coefficient's text.
std::string constantTerm(const Dato& d) {
    return d.num() == 0 ? std::string() : d.join();
}

// A term in t or t²: left out when zero, else its sign text, its text and its symbol.
std::string term(const Dato& d, const std::string& sign, const char* symbol) {
    return d.num() == 0 ? std::string() : sign + d.join() + symbol;
}

constexpr const char* kT = "t";
constexpr const char* kT2 = "t\u00B2";
constexpr const char* kSeparator = "  ,  ";

}  // namespace

void writeEquations(window::Controls& c, const EstadoCalculo& e) {
    assert(e.derived());
    const std::string sRx1 = signText(e.rx1), sRx2 = signText(e.rx2);
    const std::string sRy1 = signText(e.ry1), sRy2 = signText(e.ry2);

    const std::string tRx0 = constantTerm(e.rx0);
    const std::string tRx1 = term(e.rx1, sRx1, kT);
    const std::string tRx2 = term(e.rx2, sRx2, kT2);
    const std::string tRy0 = constantTerm(e.ry0);
    const std::string tRy1 = term(e.ry1, sRy1, kT);
    const std::string tRy2 = term(e.ry2, sRy2, kT2);
    c.txtrfinal.setText("(" + tRx0 + tRx1 + tRx2 + kSeparator + tRy0 + tRy1 + tRy2 + ")");

    const std::string sVx1 = signText(e.vx1), sVy1 = signText(e.vy1);
    const std::string tVx0 = constantTerm(e.vx0);
    const std::string tVx1 = term(e.vx1, sVx1, kT);
    const std::string tVy0 = constantTerm(e.vy0);
    const std::string tVy1 = term(e.vy1, sVy1, kT);
    c.txtvfinal.setText("(" + tVx0 + tVx1 + kSeparator + tVy0 + tVy1 + ")");
}

namespace {

// One root of ry2 t² + ry1 t + ry0 = 0: with `plus`, the one with + the root of d, else -.
double root(const EstadoCalculo& e, bool plus) {
    const double ry1 = e.ry1.num();
    const double b2 = mul(ry1, ry1);
    const double a4 = mul(4.0, e.ry2.num());
    const double ac4 = mul(a4, e.ry0.num());
    const double d = sub(b2, ac4);
    const double sd = checked::sqrt(d);
    const double dividend = plus ? add(checked::neg(ry1), sd) : sub(checked::neg(ry1), sd);
    const double a2 = mul(2.0, e.ry2.num());
    return div(dividend, a2);
}

// (c0 + c1 t) + c2 (t t), one operation at a time in that order.
double quadratic(double c0, double c1, double c2, double t) {
    const double c1t = mul(c1, t);
    const double lin = add(c0, c1t);
    const double tt = mul(t, t);
    const double c2tt = mul(c2, tt);
    return add(lin, c2tt);
}

}  // namespace

void writeResults(window::Controls& c, EstadoCalculo& e) {
    assert(e.derived());
    e.t1 = root(e, true);
    e.t2 = root(e, false);
    const double t = e.t1.num() > 0 ? e.t1.num() : e.t2.num();

    c.txtalcance.setText(checked::text(quadratic(e.rx0.num(), e.rx1.num(), e.rx2.num(), t)));
    c.txtvuelo.setText(checked::text(t));
    c.txtmin.setText(
        numtext::format(div(checked::number(c.txtvuelo.Text), 60.0), numtext::Pattern::Minutes));

    e.tmax = div(e.vy0.num(), checked::neg(e.vy1.num()));
    const double tmax = e.tmax.num();
    c.txtaltura.setText(checked::text(quadratic(e.ry0.num(), e.ry1.num(), e.ry2.num(), tmax)));

    c.txtvimpactox.setText(checked::text(add(mul(e.vx1.num(), t), e.vx0.num())));
    c.txtvimpactoy.setText(checked::text(add(mul(e.vy1.num(), t), e.vy0.num())));

    const double x = checked::number(c.txtvimpactox.Text);
    const double y = checked::number(c.txtvimpactoy.Text);
    // Each operand in a statement of its own, left before right (see deriveCoefficients).
    const double yy = mul(y, y);
    const double xx = mul(x, x);
    c.txtmodulo.setText(checked::text(checked::sqrt(add(yy, xx))));
}

Motion motionOf(const EstadoCalculo& e) {
    Motion m;
    m.rx0 = e.rx0.num();
    m.rx1 = e.rx1.num();
    m.rx2 = e.rx2.num();
    m.ry0 = e.ry0.num();
    m.ry1 = e.ry1.num();
    m.ry2 = e.ry2.num();
    m.vx0 = e.vx0.num();
    m.vx1 = e.vx1.num();
    m.vy0 = e.vy0.num();
    m.vy1 = e.vy1.num();
    m.flight = e.t1.num() > 0 ? e.t1.num() : e.t2.num();
    m.apex = e.tmax.num();
    return m;
}

MotionPoint motionAt(const Motion& m, double t) {
    MotionPoint p;
    p.t = t;
    p.x = quadratic(m.rx0, m.rx1, m.rx2, t);
    p.y = quadratic(m.ry0, m.ry1, m.ry2, t);
    p.vx = add(mul(m.vx1, t), m.vx0);
    p.vy = add(mul(m.vy1, t), m.vy0);
    const double x = checked::number(checked::text(p.vx));
    const double y = checked::number(checked::text(p.vy));
    const double yy = mul(y, y);
    const double xx = mul(x, x);
    p.speed = checked::sqrt(add(yy, xx));
    return p;
}

}  // namespace calc

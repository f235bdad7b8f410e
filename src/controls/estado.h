// The calculation state of the window and its values.
#pragma once

#include <string>
#include <variant>

#include "controls/controls.h"

namespace window {

// A quantity of the calculation: empty, a number, a text as the user typed it, or
// a reference to a text box that stands for the box's text at every use.
// Arithmetic reads a text by its number (an empty Dato reads 0); joining writes a
// number as its text (an empty Dato joins as the empty text).
class Dato {
  public:
    Dato() = default;
    Dato(double number) : v_(number) {}
    Dato(std::string text) : v_(std::move(text)) {}
    Dato(const TextBox& box) : v_(&box) {}

    // The number; a text that is no number fails with a type mismatch (or an
    // overflow beyond the double range).
    double num() const;
    // The text it joins as.
    std::string join() const;

    bool empty() const { return std::holds_alternative<std::monostate>(v_); }
    const double* number() const { return std::get_if<double>(&v_); }
    const std::string* text() const { return std::get_if<std::string>(&v_); }
    const TextBox* box() const {
        auto p = std::get_if<const TextBox*>(&v_);
        return p ? *p : nullptr;
    }

  private:
    std::variant<std::monostate, double, std::string, const TextBox*> v_;
};

// The window's calculation state: created empty with the window, never reset; each
// calculation overwrites the fields it assigns.
struct EstadoCalculo {
    Dato rx0, rx1, rx2;  // x(t) = rx0 + rx1 t + rx2 t², m
    Dato ry0, ry1, ry2;  // y(t) = ry0 + ry1 t + ry2 t², m
    Dato vx0, vx1;       // vx(t) = vx0 + vx1 t, m/s
    Dato vy0, vy1;       // vy(t) = vy0 + vy1 t, m/s
    Dato angulo;         // launch angle, rad
    Dato t1, t2;         // roots of y(t) = 0, s
    Dato tmax;           // time of the highest point, s
    Dato pasos;          // number of trace steps

    // Whether a derivation of the coefficients has filled the fields the equations and
    // the results read, each with its kind: the starts as typed texts, the
    // accelerations as their boxes, the rest numbers (for the checking builds' asserts).
    bool derived() const {
        return rx0.text() && ry0.text() && vx1.box() && vy1.box() && rx1.number() && rx2.number() &&
               ry1.number() && ry2.number() && vx0.number() && vy0.number() && angulo.number();
    }
};

}  // namespace window

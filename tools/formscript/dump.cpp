/*
 * Prints the window's state as NAME=VALUE lines, always reading through a View so that each mode
 * answers from its own widgets, while control names, the calculation state and the plot come from
 * the form behind it. dump calls dumpAll for an empty word list, or dumpWord for each word.
 * dumpWord handles the fixed words and sends any other word through namedControl to dumpControl.
 * The estado, plot and launch words first offer the View its own dumpModel and fall back to
 * reading the form.
 */
#include "formscript/dump.h"

#include "formscript/number.h"

namespace formscript {

namespace {

using window::Control;
using window::Kind;

const char* flag(bool b) {
    return b ? "1" : "0";
}

// A Dato is written by what it holds, checked in this order: "empty", "num:" with the shortest
// number text, "text:" with the escaped text, or "box:" with the full name of the box it points
// to. The name is found by comparing pointers against every control of the form, and a box that is
// not among them gives a bare "box:".
std::string datoText(const window::Dato& d, window::Form1& form) {
    if (d.empty()) return "empty";
    if (auto n = d.number()) return "num:" + shortest(*n);
    if (auto t = d.text()) return "text:" + escapeValue(*t);
    const window::TextBox* box = d.box();
    for (Control* c : form.c.all())
        if (c == box) return "box:" + c->fullName();
    return "box:";
}

// Each kind writes its own set of lines: a check box has no Enabled line, and kinds outside these
// six write nothing.
void dumpControl(View& d, Control& c, std::ostream& out) {
    const std::string name = c.fullName();
    switch (c.kind) {
        case Kind::TextBox: {
            auto& box = static_cast<window::TextBox&>(c);
            out << name << ".Text=" << escapeValue(d.text(box)) << '\n';
            out << name << ".Enabled=" << flag(d.enabled(c)) << '\n';
            break;
        }
        case Kind::CommandButton:
        case Kind::Frame:
            out << name << ".Enabled=" << flag(d.enabled(c)) << '\n';
            break;
        case Kind::OptionButton:
            out << name << ".Value=" << d.value(c) << '\n';
            out << name << ".Enabled=" << flag(d.enabled(c)) << '\n';
            break;
        case Kind::CheckBox:
            out << name << ".Value=" << d.value(c) << '\n';
            break;
        case Kind::Label:
            out << name << ".Caption=" << escapeValue(d.caption(static_cast<window::Label&>(c)))
                << '\n';
            break;
        default:
            break;
    }
}

void dumpEstado(window::Form1& form, std::ostream& out) {
    const window::EstadoCalculo& e = form.estado;
    // Fifteen fields, printed in this fixed order so that dumps stay comparable line by line.
    const std::pair<const char*, const window::Dato*> fields[] = {
        {"rx0", &e.rx0}, {"rx1", &e.rx1},   {"rx2", &e.rx2},       {"ry0", &e.ry0},
        {"ry1", &e.ry1}, {"ry2", &e.ry2},   {"vx0", &e.vx0},       {"vx1", &e.vx1},
        {"vy0", &e.vy0}, {"vy1", &e.vy1},   {"angulo", &e.angulo}, {"t1", &e.t1},
        {"t2", &e.t2},   {"tmax", &e.tmax}, {"pasos", &e.pasos},
    };
    for (auto [name, dato] : fields)
        out << "estado." << name << '=' << datoText(*dato, form) << '\n';
}

void dumpPlot(window::Form1& form, std::ostream& out) {
    const plot::Surface& s = form.dibu;
    // An absent point prints as an empty value, as in "plot.first=" for a plot with no points.
    const auto point = [](std::optional<plot::Point> p) {
        return p ? shortest(p->x) + " " + shortest(p->y) : std::string();
    };
    out << "plot.ScaleWidth=" << shortest(s.ScaleWidth()) << '\n';
    out << "plot.ScaleHeight=" << shortest(s.ScaleHeight()) << '\n';
    out << "plot.points=" << s.points() << '\n';
    out << "plot.red=" << s.redPoints() << '\n';
    out << "plot.first=" << point(s.first()) << '\n';
    out << "plot.last=" << point(s.last()) << '\n';
}

void dumpMessages(View& d, std::ostream& out) {
    const auto& messages = d.messages();
    out << "messages=" << messages.size() << '\n';
    // Numbered from 1, so the first message is "message.1".
    for (std::size_t i = 0; i < messages.size(); ++i)
        out << "message." << i + 1 << '=' << escapeValue(messages[i]) << '\n';
}

// Lists the same six kinds that dumpControl writes, so the full dump skips controls that would
// print nothing.
bool isDumped(const Control& c) {
    switch (c.kind) {
        case Kind::TextBox:
        case Kind::CommandButton:
        case Kind::OptionButton:
        case Kind::CheckBox:
        case Kind::Frame:
        case Kind::Label:
            return true;
        default:
            return false;
    }
}

// Any word not in this list is taken as a control name: namedControl throws for an unknown one,
// and a control of a kind dumpControl ignores prints nothing. "Dibu" is another name for "plot".
void dumpWord(View& d, std::string_view w, std::ostream& out) {
    if (w == "caption")
        out << "caption=" << escapeValue(d.caption()) << '\n';
    else if (w == "focus")
        out << "focus=" << d.focusName() << '\n';
    else if (w == "estado") {
        if (!d.dumpModel("estado", out)) dumpEstado(d.form(), out);
    } else if (w == "plot" || w == "Dibu") {
        if (!d.dumpModel("plot", out)) dumpPlot(d.form(), out);
    } else if (w == "beeps")
        out << "beeps=" << d.beeps() << '\n';
    else if (w == "messages")
        dumpMessages(d, out);
    else if (w == "clipboard")
        out << "clipboard=" << escapeValue(d.clipboard()) << '\n';
    else if (w == "cursor")
        out << "cursor=" << escapeValue(d.cursor()) << '\n';
    else if (w == "launch") {
        if (!d.dumpModel("launch", out))
            out << "launch=" << escapeValue(d.form().launchText()) << '\n';
    } else
        dumpControl(d, namedControl(d, w), out);
}

// The clipboard, cursor and launch lines appear only when asked for by name.
void dumpAll(View& d, std::ostream& out) {
    dumpWord(d, "caption", out);
    dumpWord(d, "focus", out);
    for (Control* c : d.form().c.all())
        if (isDumped(*c)) dumpControl(d, *c, out);
    dumpWord(d, "estado", out);
    dumpWord(d, "plot", out);
    dumpWord(d, "beeps", out);
    dumpMessages(d, out);
}

}  // namespace

// Only a single space separates words: "click cmdcalcular" returns "click" and leaves
// "cmdcalcular". With no space, the whole text is the word and rest becomes empty.
std::string_view nextWord(std::string_view& rest) {
    const auto sp = rest.find(' ');
    std::string_view w = rest.substr(0, sp);
    rest = sp == std::string_view::npos ? std::string_view() : rest.substr(sp + 1);
    return w;
}

Control& namedControl(View& view, std::string_view name) {
    Control* c = view.form().c.find(name);
    // The line number is left at 0 here; runScript reports the script's own line instead.
    if (!c) throw ScriptError{0, "no control named '" + std::string(name) + "'"};
    return *c;
}

// The backslash is doubled so that a value holding the two characters "\n" stays distinct from one
// holding a line feed. Escaping CR and LF keeps every value on its own line.
std::string escapeValue(std::string_view s) {
    std::string out;
    for (char ch : s) {
        if (ch == '\\')
            out += "\\\\";
        else if (ch == '\r')
            out += "\\r";
        else if (ch == '\n')
            out += "\\n";
        else
            out += ch;
    }
    return out;
}

std::string FormView::focusName() {
    return form_.focus() ? form_.focus()->fullName() : std::string();
}

bool FormView::enabled(window::Control& control) {
    return window::Controls::enabledFlag(control);
}

// Zero for any kind but the option buttons and the check box.
int FormView::value(window::Control& control) {
    if (control.kind == Kind::OptionButton)
        return static_cast<window::OptionButton&>(control).Value;
    if (control.kind == Kind::CheckBox) return static_cast<window::CheckBox&>(control).Value;
    return 0;
}

// Words are dumped in the order given, each adding its own lines.
void dump(View& view, std::string_view words, std::ostream& out) {
    if (words.empty()) {
        dumpAll(view, out);
        return;
    }
    while (!words.empty()) dumpWord(view, nextWord(words), out);
}

}  // namespace formscript

#include "formscript/engine.h"

#include "formscript/chord.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <istream>
#include <ostream>
#include <system_error>

#include <fast_float/fast_float.h>
#include <fmt/format.h>

namespace formscript {

namespace {

using window::Control;
using window::Kind;

[[noreturn]] void error(std::string reason) {
    throw ScriptError{0, std::move(reason)};
}

// One element of TEXT: either a Windows-1252 code from an escape, or a UTF-8
// sequence as written.
struct Piece {
    bool escaped;
    int code;              // when escaped
    std::string_view raw;  // when not
};

template <class Each>
void scan(std::string_view text, Each each) {
    std::size_t i = 0;
    while (i < text.size()) {
        const char ch = text[i];
        if (ch == '\\' && i + 1 < text.size()) {
            const char n = text[i + 1];
            if (n == '\\') {
                each(Piece{true, '\\', {}});
                i += 2;
                continue;
            }
            if (n == 's') {
                each(Piece{true, ' ', {}});
                i += 2;
                continue;
            }
            if (n == 'x' && i + 4 <= text.size()) {
                int v = 0;
                const auto r = std::from_chars(text.data() + i + 2, text.data() + i + 4, v, 16);
                if (r.ec == std::errc() && r.ptr == text.data() + i + 4) {
                    each(Piece{true, v, {}});
                    i += 4;
                    continue;
                }
            }
        }
        std::size_t len = 1;
        const auto b = static_cast<unsigned char>(ch);
        if (b >= 0xF0)
            len = 4;
        else if (b >= 0xE0)
            len = 3;
        else if (b >= 0xC0)
            len = 2;
        len = std::min(len, text.size() - i);
        each(Piece{false, 0, text.substr(i, len)});
        i += len;
    }
}

char32_t decodeUtf8(std::string_view s) {
    const auto b = static_cast<unsigned char>(s[0]);
    if (b < 0x80 || s.size() == 1) return b;
    if (s.size() == 2) return ((b & 0x1F) << 6) | (s[1] & 0x3F);
    if (s.size() == 3) return ((b & 0x0F) << 12) | ((s[1] & 0x3F) << 6) | (s[2] & 0x3F);
    return ((b & 0x07) << 18) | ((s[1] & 0x3F) << 12) | ((s[2] & 0x3F) << 6) | (s[3] & 0x3F);
}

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

// Splits off the next word (up to a single space); `rest` keeps what follows it.
std::string_view word(std::string_view& rest) {
    const auto sp = rest.find(' ');
    std::string_view w = rest.substr(0, sp);
    rest = sp == std::string_view::npos ? std::string_view() : rest.substr(sp + 1);
    return w;
}

Control& control(Driver& d, std::string_view name) {
    Control* c = d.form().c.find(name);
    if (!c) error("no control named '" + std::string(name) + "'");
    return *c;
}

const char* flag(bool b) {
    return b ? "1" : "0";
}

std::string datoText(const window::Dato& d, window::Form1& form) {
    if (d.empty()) return "empty";
    if (auto n = d.number()) return "num:" + shortest(*n);
    if (auto t = d.text()) return "text:" + escapeValue(*t);
    const window::TextBox* box = d.box();
    for (Control* c : form.c.all())
        if (c == box) return "box:" + c->fullName();
    return "box:";
}

void dumpControl(Driver& d, Control& c, std::ostream& out) {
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

void dumpMessages(Driver& d, std::ostream& out) {
    const auto& messages = d.messages();
    out << "messages=" << messages.size() << '\n';
    for (std::size_t i = 0; i < messages.size(); ++i)
        out << "message." << i + 1 << '=' << escapeValue(messages[i]) << '\n';
}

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

void dumpWord(Driver& d, std::string_view w, std::ostream& out) {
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
    else
        dumpControl(d, control(d, w), out);
}

void dumpAll(Driver& d, std::ostream& out) {
    dumpWord(d, "caption", out);
    dumpWord(d, "focus", out);
    for (Control* c : d.form().c.all())
        if (isDumped(*c)) dumpControl(d, *c, out);
    dumpWord(d, "estado", out);
    dumpWord(d, "plot", out);
    dumpWord(d, "beeps", out);
    dumpMessages(d, out);
}

window::TextBox& textBox(Driver& d, std::string_view name) {
    Control& c = control(d, name);
    if (c.kind != Kind::TextBox) error("'" + std::string(name) + "' is not a text box");
    return static_cast<window::TextBox&>(c);
}

// A coordinate with a decimal point, as the C++ library's from_chars reads one: a
// value beyond the double range or a non-zero one that rounds to zero is no
// coordinate either.
float coordinate(std::string_view s) {
    double v = 0;
    const auto r = fast_float::from_chars(s.data(), s.data() + s.size(), v);
    bool ok = r.ec == std::errc() && r.ptr == s.data() + s.size();
    // Digits that gave infinity are out of range; "inf" and "nan" are read as such.
    const bool spelled = s.find_first_of("iInN") != std::string_view::npos;
    if (ok && !std::isfinite(v) && !spelled) ok = false;
    if (ok && v == 0) {  // zero from a non-zero mantissa: underflow
        const std::string_view mantissa = s.substr(0, s.find_first_of("eE"));
        ok = mantissa.find_first_of("123456789") == std::string_view::npos;
    }
    if (!ok) error("bad coordinate '" + std::string(s) + "'");
    return static_cast<float>(std::clamp(v, -3.0e38, 3.0e38));
}

void typeText(Driver& d, std::string_view text) {
    for (int code : keyCodes(text)) d.key(code);
}

}  // namespace

std::string shortest(double x) {
    if (std::isnan(x)) return "nan";
    if (std::isinf(x)) return x > 0 ? "inf" : "-inf";
    // Shortest round-trip digits from {fmt}, in whichever form it chooses, taken
    // apart into the digits and the decimal exponent of the first one.
    const std::string printed = fmt::format(FMT_STRING("{}"), std::fabs(x));
    const auto e = printed.find('e');
    const std::string_view mantissa = std::string_view(printed).substr(0, e);
    std::string digits;
    int exp = 0;
    if (e != std::string::npos) {
        const char* expBegin = printed.data() + e + 1 + (printed[e + 1] == '+');
        std::from_chars(expBegin, printed.data() + printed.size(), exp);
    }
    const auto point = mantissa.find('.');
    exp += static_cast<int>(point == std::string_view::npos ? mantissa.size() : point) - 1;
    for (char ch : mantissa)
        if (ch != '.') digits += ch;
    // Leading zeros ("0.0015") move the first digit's exponent down; trailing
    // zeros of an integer ("1500") are not significant.
    const auto first = digits.find_first_not_of('0');
    if (first == std::string::npos) {
        digits = "0";
        exp = 0;
    } else {
        digits.erase(0, first);
        exp -= static_cast<int>(first);
        digits.erase(digits.find_last_not_of('0') + 1);
    }
    // Laid out as a scientific or a fixed number with a decimal point: fixed while
    // the decimal exponent is in -4..15.
    std::string out = std::signbit(x) ? "-" : "";
    if (exp < -4 || exp >= 16) {
        out += digits.substr(0, 1);
        if (digits.size() > 1) out += "." + digits.substr(1);
        out += 'e';
        out += exp < 0 ? '-' : '+';
        const std::string ex = std::to_string(exp < 0 ? -exp : exp);
        out += (ex.size() < 2 ? "0" : "") + ex;
    } else if (exp < 0) {
        out += "0." + std::string(static_cast<std::size_t>(-exp - 1), '0') + digits;
    } else {
        const auto intDigits = static_cast<std::size_t>(exp + 1);
        if (digits.size() <= intDigits) {
            out += digits + std::string(intDigits - digits.size(), '0') + ".0";
        } else {
            out += digits.substr(0, intDigits) + "." + digits.substr(intDigits);
        }
    }
    return out;
}

std::vector<int> keyCodes(std::string_view text) {
    std::vector<int> codes;
    scan(text, [&](const Piece& p) {
        codes.push_back(p.escaped ? p.code : window::cp1252Code(decodeUtf8(p.raw)));
    });
    return codes;
}

std::string utf8Text(std::string_view text) {
    std::string out;
    scan(text, [&](const Piece& p) {
        if (p.escaped)
            out += window::cp1252ToUtf8(static_cast<unsigned char>(p.code));
        else
            out += p.raw;
    });
    return out;
}

void runLine(Driver& d, std::string_view line, std::ostream& out) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') return;
    std::string_view rest = line;
    const std::string_view cmd = word(rest);

    if (cmd == "click") {
        d.click(control(d, rest));
    } else if (cmd == "keys") {
        typeText(d, rest);
    } else if (cmd == "key") {
        int code = 0;
        const auto r = std::from_chars(rest.data(), rest.data() + rest.size(), code);
        if (rest.empty() || r.ec != std::errc() || r.ptr != rest.data() + rest.size())
            error("bad key code '" + std::string(rest) + "'");
        d.key(code);
    } else if (cmd == "fill" || cmd == "paste") {
        window::TextBox& box = textBox(d, word(rest));
        d.click(box);
        if (!d.hasFocus(box)) return;
        d.selectAll(box);
        if (cmd == "paste")
            d.paste(box, utf8Text(rest));
        else if (rest.empty())
            d.key(8);
        else
            typeText(d, rest);
    } else if (cmd == "press") {
        const auto chord = parseChord(rest);
        if (!chord) error("press takes a chord: [ctrl+][shift+][alt+]KEY");
        d.press(*chord);
    } else if (cmd == "tab" || cmd == "backtab") {
        if (!rest.empty()) error("'" + std::string(cmd) + "' takes nothing");
        d.tab(cmd == "tab");
    } else if (cmd == "alt") {
        const std::vector<int> codes = keyCodes(rest);
        if (codes.size() != 1 || codes[0] > 127) error("alt takes one character");
        d.alt(static_cast<char>(codes[0]));
    } else if (cmd == "move") {
        const std::string_view name = word(rest);
        const std::string_view xs = word(rest);
        const std::string_view ys = word(rest);
        if (!rest.empty() || ys.empty()) error("move takes NAME X Y");
        const float x = coordinate(xs), y = coordinate(ys);
        d.move(control(d, name), x, y);
    } else if (cmd == "set") {
        const std::string_view name = word(rest);
        Control& c = control(d, name);
        if (c.kind != Kind::TextBox && c.kind != Kind::Label && c.kind != Kind::Form)
            error("'" + std::string(name) + "' has no Text or Caption");
        d.set(c, utf8Text(rest));
    } else if (cmd == "shot") {
        if (rest.empty()) error("shot takes a file name");
        d.shot(std::string(rest));
    } else if (cmd == "export") {
        const std::string_view what = word(rest);
        if (what == "data" || what == "plot") {
            if (rest.empty()) error("export " + std::string(what) + " takes a file name");
            if (what == "data") {
                // "export data FILE intl": the international form of the data.
                const bool international = rest.ends_with(" intl");
                if (international) rest.remove_suffix(5);
                if (rest.empty()) error("export data takes a file name");
                d.exportData(std::string(rest), international);
            } else {
                d.exportPlot(std::string(rest));
            }
        } else if (what == "results") {
            if (!rest.empty()) error("'export results' takes nothing");
            d.exportResults();
        } else {
            error("export takes data FILE, plot FILE or results");
        }
    } else if (cmd == "dump") {
        if (rest.empty()) {
            dumpAll(d, out);
        } else {
            while (!rest.empty()) dumpWord(d, word(rest), out);
        }
    } else {
        error("unknown command '" + std::string(cmd) + "'");
    }
}

int runScript(Driver& d, std::istream& in, std::ostream& out, std::ostream& err) {
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        try {
            runLine(d, line, out);
        } catch (const ScriptError& e) {
            out.flush();
            err << "line " << number << ": " << e.reason << '\n';
            return 2;
        }
    }
    return 0;
}

}  // namespace formscript

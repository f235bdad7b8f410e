/*
 * Parses formscript lines and turns each into calls on a Driver. runScript reads the lines,
 * runLine splits off the command word and checks its arguments, and errors travel as ScriptError
 * back to runScript, which stops at the first one. TEXT arguments go through scan, which splits
 * them into escaped Windows-1252 codes and raw UTF-8 sequences. keyCodes turns these pieces into
 * key codes and utf8Text into UTF-8 text, so typed and pasted text read the same escapes.
 */
#include "formscript/engine.h"

#include "formscript/chord.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <istream>
#include <ostream>
#include <system_error>

#include <fast_float/fast_float.h>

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

// Recognizes \\, \s, and \x followed by exactly two hex digits. Any other backslash, including one
// at the end or "\x" with too few digits, is passed on as a one-byte raw piece, and the next
// character is read on its own. Example: "a\sb" gives raw "a", escaped 32, raw "b".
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
        // The length of a raw piece comes from its first byte alone. The following bytes are not
        // checked, and a sequence cut off by the end of the text is shortened to what is left.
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

// Expects the pieces scan makes: one to four bytes, never empty. A shortened piece is decoded by
// its size, not by its leading byte.
char32_t decodeUtf8(std::string_view s) {
    const auto b = static_cast<unsigned char>(s[0]);
    if (b < 0x80 || s.size() == 1) return b;
    if (s.size() == 2) return ((b & 0x1F) << 6) | (s[1] & 0x3F);
    if (s.size() == 3) return ((b & 0x0F) << 12) | ((s[1] & 0x3F) << 6) | (s[2] & 0x3F);
    return ((b & 0x07) << 18) | ((s[1] & 0x3F) << 12) | ((s[2] & 0x3F) << 6) | (s[3] & 0x3F);
}

window::TextBox& textBox(Driver& d, std::string_view name) {
    Control& c = namedControl(d, name);
    if (c.kind != Kind::TextBox) error("'" + std::string(name) + "' is not a text box");
    return static_cast<window::TextBox&>(c);
}

// A coordinate with a decimal point, as the C++ library's from_chars reads one: a
// value beyond the double range or a non-zero one that rounds to zero is no
// coordinate either.
float coordinate(std::string_view s) {
    double v = 0;
    const auto r = fast_float::from_chars(s.data(), s.data() + s.size(), v);
    // Accepted only when the whole text is consumed, so "1.5x" is rejected.
    bool ok = r.ec == std::errc() && r.ptr == s.data() + s.size();
    // Digits that gave infinity are out of range; "inf" and "nan" are read as such.
    const bool spelled = s.find_first_of("iInN") != std::string_view::npos;
    if (ok && !std::isfinite(v) && !spelled) ok = false;
    // Example: "1e-400" reads as zero, but its mantissa "1" has a non-zero digit, so it is
    // rejected; "0.0e5" has none and passes.
    if (ok && v == 0) {  // zero from a non-zero mantissa: underflow
        const std::string_view mantissa = s.substr(0, s.find_first_of("eE"));
        ok = mantissa.find_first_of("123456789") == std::string_view::npos;
    }
    if (!ok) error("bad coordinate '" + std::string(s) + "'");
    // The clamp keeps the cast to float finite: a spelled "inf" becomes 3e38 (or -3e38), while a
    // NaN passes through unchanged.
    return static_cast<float>(std::clamp(v, -3.0e38, 3.0e38));
}

void typeText(Driver& d, std::string_view text) {
    for (int code : keyCodes(text)) d.key(code);
}

}  // namespace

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
    // A CR left by CRLF line endings is dropped, because main opens the file in binary, so such
    // scripts run the same. Blank lines and lines starting with "#" do nothing.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') return;
    std::string_view rest = line;
    const std::string_view cmd = nextWord(rest);

    if (cmd == "click") {
        // Everything after "click " is the control's name.
        d.click(namedControl(d, rest));
    } else if (cmd == "keys") {
        typeText(d, rest);
    } else if (cmd == "key") {
        int code = 0;
        const auto r = std::from_chars(rest.data(), rest.data() + rest.size(), code);
        // Only a whole decimal number is a key code; "13x" or an empty argument is an error.
        if (rest.empty() || r.ec != std::errc() || r.ptr != rest.data() + rest.size())
            error("bad key code '" + std::string(rest) + "'");
        d.key(code);
    } else if (cmd == "fill" || cmd == "paste") {
        window::TextBox& box = textBox(d, nextWord(rest));
        // The box is clicked first so that it takes the focus the way a user gives it. If it did
        // not take the focus, nothing is selected or typed and the line ends without an error.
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
        // Exactly one code of 127 or below, so it fits in a plain char.
        if (codes.size() != 1 || codes[0] > 127) error("alt takes one character");
        d.alt(static_cast<char>(codes[0]));
    } else if (cmd == "move" || cmd == "tap") {
        const std::string_view name = nextWord(rest);
        const std::string_view xs = nextWord(rest);
        const std::string_view ys = nextWord(rest);
        // An empty ys catches fewer than three words, and a non-empty rest catches more. The
        // coordinates are read before the control is looked up, so a bad coordinate is reported
        // even with an unknown name.
        if (!rest.empty() || ys.empty()) error(std::string(cmd) + " takes NAME X Y");
        const float x = coordinate(xs), y = coordinate(ys);
        if (cmd == "move")
            d.move(namedControl(d, name), x, y);
        else
            d.tap(namedControl(d, name), x, y);
    } else if (cmd == "set") {
        const std::string_view name = nextWord(rest);
        Control& c = namedControl(d, name);
        // A control of kind Form is accepted along with text boxes and labels.
        if (c.kind != Kind::TextBox && c.kind != Kind::Label && c.kind != Kind::Form)
            error("'" + std::string(name) + "' has no Text or Caption");
        d.set(c, utf8Text(rest));
    } else if (cmd == "shot") {
        if (rest.empty()) error("shot takes a file name");
        // The result of shot is not looked at, so the script goes on in a mode that cannot save
        // pictures.
        d.shot(std::string(rest));
    } else if (cmd == "export") {
        const std::string_view what = nextWord(rest);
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
    } else if (cmd == "open") {
        if (rest.empty()) error("open takes a file name");
        d.open(std::string(rest));
    } else if (cmd == "dump") {
        dump(d, rest, out);
    } else {
        error("unknown command '" + std::string(cmd) + "'");
    }
}

int runScript(Driver& d, std::istream& in, std::ostream& out, std::ostream& err) {
    std::string line;
    int number = 0;
    // Lines are numbered from 1, counting blank and comment lines, and this number is the one
    // reported in place of the 0 that ScriptError carries.
    while (std::getline(in, line)) {
        ++number;
        try {
            runLine(d, line, out);
        } catch (const ScriptError& e) {
            // Flushing first puts everything printed before the failing line ahead of the error
            // message when both streams reach the same place.
            out.flush();
            err << "line " << number << ": " << e.reason << '\n';
            // The first error ends the run, and later lines are not run. Only ScriptError is
            // caught here; any other exception leaves runScript.
            return 2;
        }
    }
    return 0;
}

}  // namespace formscript

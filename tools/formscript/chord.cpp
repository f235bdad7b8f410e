/*
 * Turns a script's chord word into a window::Chord. Leading modifier words are split off at each
 * "+", then the rest is matched against the key names, then against f1 to f12, and last it is read
 * as one character of TEXT through keyCodes. Function keys carry their number in the chord's
 * character above kFunctionBase, and functionNumber reads it back out, so both must use the same
 * base.
 */
#include "formscript/chord.h"

#include <charconv>
#include <vector>

#include "controls/controls.h"
#include "formscript/engine.h"

namespace formscript {

namespace {

using window::NamedKey;

struct Name {
    std::string_view script;
    NamedKey key;
};
// Matched in full and case-sensitively before the f-number rule, so "f10" gives NamedKey::F10 and
// never NamedKey::Function.
constexpr Name kNames[] = {
    {"tab", NamedKey::Tab},       {"backspace", NamedKey::Backspace},
    {"enter", NamedKey::Enter},   {"esc", NamedKey::Escape},
    {"insert", NamedKey::Insert}, {"delete", NamedKey::Delete},
    {"left", NamedKey::Left},     {"up", NamedKey::Up},
    {"right", NamedKey::Right},   {"down", NamedKey::Down},
    {"home", NamedKey::Home},     {"end", NamedKey::End},
    {"pageup", NamedKey::PageUp}, {"pagedown", NamedKey::PageDown},
    {"f10", NamedKey::F10},       {"menu", NamedKey::Menu},
};

// A function key's number rides in the chord's character, which a named key leaves
// unused.
constexpr char32_t kFunctionBase = 0xF000;

}  // namespace

std::optional<window::Chord> parseChord(std::string_view text) {
    window::Chord chord;
    // A "+" that ends the text is the key itself, not a separator. "ctrl++" splits off "ctrl" and
    // leaves "+"; the next pass finds that "+" last and stops, so the key is "+". A repeated
    // modifier just sets its flag again.
    for (;;) {
        const std::size_t plus = text.find('+');
        if (plus == std::string_view::npos || plus + 1 == text.size()) break;
        const std::string_view modifier = text.substr(0, plus);
        if (modifier == "ctrl")
            chord.ctrl = true;
        else if (modifier == "shift")
            chord.shift = true;
        else if (modifier == "alt")
            chord.alt = true;
        else
            return std::nullopt;
        text.remove_prefix(plus + 1);
    }
    for (const Name& name : kNames) {
        if (text == name.script) {
            chord.key = name.key;
            return chord;
        }
    }
    // "f13" reads 13 and fails the bound, "f1x" fails because from_chars stops before the end, and
    // the digit test rules out "f0". A word that fails here falls through to the single-character
    // rule, where "f" alone is the letter.
    if (text.size() >= 2 && text[0] == 'f' && text[1] >= '1' && text[1] <= '9') {
        int n = 0;
        const auto r = std::from_chars(text.data() + 1, text.data() + text.size(), n);
        if (r.ec == std::errc() && r.ptr == text.data() + text.size() && n <= 12) {
            chord.key = NamedKey::Function;
            chord.character = kFunctionBase + static_cast<char32_t>(n);
            return chord;
        }
    }
    const std::vector<int> codes = keyCodes(text);
    // A word of two or more characters left after the modifiers, such as an unknown key name,
    // gives more than one code and names no chord.
    if (codes.size() != 1 || codes[0] <= 0) return std::nullopt;
    chord.character = codes[0] < 256 ? window::cp1252Unicode(static_cast<unsigned char>(codes[0]))
                                     : static_cast<char32_t>(codes[0]);
    // The character the keyboard types: Shift with a letter is the capital.
    if (chord.shift && chord.character >= 'a' && chord.character <= 'z') chord.character -= 32;
    return chord;
}

// Zero for any chord that is not NamedKey::Function; for "f3" the character is kFunctionBase + 3,
// giving 3.
int functionNumber(const window::Chord& chord) {
    return chord.key == NamedKey::Function ? static_cast<int>(chord.character - kFunctionBase) : 0;
}

}  // namespace formscript

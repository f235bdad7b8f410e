// A key chord as a script writes it: `press ctrl+shift+r`, `press shift+tab`,
// `press ctrl+[`, `press left`, `press \xE9`. Modifiers (ctrl, shift, alt) joined by
// "+" before the key, which is a key's name (tab, backspace, enter, esc, insert,
// delete, left, up, right, down, home, end, pageup, pagedown, f1 .. f12, menu) or one
// character of TEXT (with its escapes: `\\`, `\s` a space, `\xHH`); with shift, a
// letter is typed as its capital.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "form/keys.h"

namespace formscript {

// The chord a script names; nothing for a word that names none.
std::optional<window::Chord> parseChord(std::string_view text);

// The function key's number for NamedKey::Function chords parsed from a script.
int functionNumber(const window::Chord& chord);

}  // namespace formscript

// The window's keyboard, once for every binding. A binding describes a key press as
// a toolkit-neutral chord (which key, the character it types, the modifiers held) and
// asks the key table what the form does with it: a key code for the focused control,
// a move of the focus, an access key, a paste, a command of the plot menu, the box's
// own editing, the focused control's menu, or nothing (the key stays the platform's).
#pragma once

#include <cstdint>
#include <span>

#include "form/commands.h"

namespace window {

// The keys that type no character of their own, as far as the window tells them apart.
enum class NamedKey : std::uint8_t {
    None,  // a key that types `character`
    Tab,   // Shift+Tab too (some toolkits name it Backtab)
    Backspace,
    Enter,
    Escape,
    Insert,
    Delete,
    Left,
    Up,
    Right,
    Down,
    Home,
    End,
    PageUp,
    PageDown,
    F10,
    Function,  // any other function key
    Menu,      // the context-menu key
    Other,     // any other key without a character
};

struct Chord {
    NamedKey key = NamedKey::None;
    // The character the key types, as the keyboard's layout makes it (Shift applied).
    // With Ctrl held, a toolkit that reports the control character instead (Ctrl+A
    // as 1) gives the key's own character ('A'). 0 for a named key.
    char32_t character = 0;
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
};

struct KeyUse {
    enum class Kind : std::uint8_t {
        None,       // nothing for the form: the platform keeps the key
        Tab,        // the next control in the focus order
        Backtab,    // the previous one
        AccessKey,  // Alt with a character: `code` is that character (ASCII)
        Character,  // a key press: `code` is its key code
        Paste,      // the clipboard into the focused box, with no key press
        Command,    // the plot menu's command: `code` is the PlotCommand
        Launch,     // a launch file's command: `code` is the LaunchCommand
        Edit,       // no character: a box edits by itself; `code` is an arrow's
                    // direction (-1 left/up, +1 right/down, else 0)
        Menu,       // the focused control's menu (the plot's, a box's)
        Zoom,       // the window's scale: `code` +1 larger, -1 smaller, 0 back to 100 %
    };
    Kind kind = Kind::None;
    int code = 0;
    // A chord a platform may keep for its own use: a browser's find, address bar,
    // print, reload, tabs, windows, bookmarks, history, downloads, open, save and the
    // page's source (Ctrl with D, E, F, G, H, J, K, L, N, O, P, R, S, T, U or W, no other
    // modifier), its menus (Alt with a letter that is no access key of the window) and
    // its zoom (Ctrl with Plus, Minus or 0).
    // A binding whose platform has such keys leaves them to it and tells the form
    // nothing (Form1 is never asked); any other binding does what `kind` says.
    bool platformMayKeep = false;

    friend bool operator==(const KeyUse&, const KeyUse&) = default;
};

// The key table: what the form does with a chord, whatever control has the focus.
//  - Alt alone with a character below 128: that access key; Alt+Tab and any other
//    Alt chord stay the platform's.
//  - Tab and Shift+Tab move the focus.
//  - Ctrl+Shift with a command's letter (commandLetter) runs that command, a plot
//    menu's or a launch file's.
//  - Ctrl with a letter is its control code (Ctrl+A 1 .. Ctrl+Z 26); Ctrl with the
//    brackets and the backslash is 27, 28 and 29, Ctrl+Enter 10 and Ctrl+Backspace 127, as a
//    keyboard types them; Ctrl with another named key is the box's editing (Ctrl+Left
//    a word back); Ctrl with any other character stays the platform's.
//  - Backspace 8, Enter 13, Esc 27; Shift+Insert pastes; the menu key and Shift+F10
//    open the focused control's menu; the function keys stay the platform's; any
//    other named key is the box's editing; a character is its key code (cp1252Code).
// Ctrl+Alt is AltGr on some keyboards and types characters, as no modifier does.
//  - Ctrl+Plus (or Ctrl+=, where Plus is its shifted key), Ctrl+Minus and Ctrl+0 zoom:
//    the window's scale one step up, one step down, back to 100 %
//    (controls/layout.h). A browser keeps them for its own zoom.
// Rows a platform may keep say so (KeyUse::platformMayKeep).
KeyUse keyUse(const Chord& chord);

// The chords a test sends through every binding: one of each kind of row of the
// table, with the edge cases where bindings have drifted before.
std::span<const Chord> sampleChords();

}  // namespace window

// What a key press means to the window, before the form's routing decides what
// it does: a move of the focus, an access key, a typed character with its key
// code, a paste, a command of the plot menu, or a key that produces no character and
// belongs to the box's own editing (caret, selection, Delete).
#pragma once

#include <QKeyCombination>

#include "form/commands.h"

class QKeyEvent;

namespace window::qt {

// The commands of the plot menu (form/commands.h), which their keys run from anywhere
// in the window.
using Command = PlotCommand;
inline constexpr const auto& kCommands = kPlotCommands;

// A command's key: Ctrl+Shift with its letter (commandLetter).
QKeyCombination commandKey(Command command);

struct KeyAction {
    enum class Kind {
        None,       // nothing for the window (a dead key, Ctrl with a digit)
        Tab,        // Tab: the next control in the focus order
        Backtab,    // Shift+Tab: the previous one
        Alt,        // Alt with a character: `code` is that character (ASCII)
        Character,  // a typed character: `code` is its key code
        Paste,      // Shift+Insert: the clipboard into the box, with no key press
        Command,    // the key of a plot menu command: `code` is the Command
        Edit,       // no character: arrows, Home, End, Delete, function keys
    };
    Kind kind = Kind::None;
    // Character: the Windows-1252 code of a printable character, or the control
    // code of Backspace (8), Enter (13), Esc (27), Ctrl with a letter (1..26).
    int code = 0;
};

KeyAction translate(const QKeyEvent& event);

// -1 for Left and Up, +1 for Right and Down, 0 for any other key.
int arrowDirection(const QKeyEvent& event);

}  // namespace window::qt

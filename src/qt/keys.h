// A Qt key event as the form's key table reads it (form/keys.h): which key, the
// character it types and the modifiers. What the key does is the form's to say.
#pragma once

#include <QKeyCombination>

#include "form/commands.h"
#include "form/keys.h"

class QKeyEvent;

namespace window::qt {

// The commands of the plot menu (form/commands.h), which their keys run from anywhere
// in the window.
using Command = PlotCommand;
inline constexpr const auto& kCommands = kPlotCommands;

// A command's key: Ctrl+Shift with its letter (commandLetter).
QKeyCombination commandKey(Command command);
QKeyCombination commandKey(LaunchCommand command);

// The chord of a key press. Qt gives Ctrl with a letter as its control character
// (Ctrl+A as 1): the chord has the key's own character then.
Chord chordOf(const QKeyEvent& event);

}  // namespace window::qt

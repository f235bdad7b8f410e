/*
 * Turns a Qt key press into the form's chord: the modifier flags, plus either a named key or the
 * character typed. It also builds each command's Ctrl+Shift shortcut from the command's letter.
 * Named keys and characters are kept apart: a key whose code is at or above the named range never
 * yields a character.
 */
#include "qt/keys.h"

#include <QKeyEvent>
#include <QString>

namespace window::qt {

namespace {

// Keys at or above this value are named keys (arrows, F1, Shift...), below it
// they are the character's own code.
constexpr int kNamedKeys = 0x01000000;

// Expects non-empty text. It joins a surrogate pair into one code point; a lone surrogate is
// returned as it stands.
char32_t firstCharacter(const QString& text) {
    const QChar c = text.at(0);
    if (c.isHighSurrogate() && text.size() > 1 && text.at(1).isLowSurrogate())
        return QChar::surrogateToUcs4(c, text.at(1));
    return c.unicode();
}

// Back-tab maps to Tab; chordOf then sets Shift for it. F10 is returned as itself, before the
// general range check for function keys.
NamedKey namedKey(int key) {
    switch (key) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            return NamedKey::Tab;
        case Qt::Key_Backspace:
            return NamedKey::Backspace;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return NamedKey::Enter;
        case Qt::Key_Escape:
            return NamedKey::Escape;
        case Qt::Key_Insert:
            return NamedKey::Insert;
        case Qt::Key_Delete:
            return NamedKey::Delete;
        case Qt::Key_Left:
            return NamedKey::Left;
        case Qt::Key_Up:
            return NamedKey::Up;
        case Qt::Key_Right:
            return NamedKey::Right;
        case Qt::Key_Down:
            return NamedKey::Down;
        case Qt::Key_Home:
            return NamedKey::Home;
        case Qt::Key_End:
            return NamedKey::End;
        case Qt::Key_PageUp:
            return NamedKey::PageUp;
        case Qt::Key_PageDown:
            return NamedKey::PageDown;
        case Qt::Key_F10:
            return NamedKey::F10;
        case Qt::Key_Menu:
            return NamedKey::Menu;
        default:
            break;
    }
    // F1 to F35, other than F10, count as one kind of key.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35) return NamedKey::Function;
    return NamedKey::Other;
}

}  // namespace

namespace {
// The letter must be an uppercase 'A' to 'Z', since Qt's letter keys run in that order: 'C' gives
// Key_A + 2, which is Key_C.
QKeyCombination ctrlShift(char letter) {
    const auto key = static_cast<Qt::Key>(Qt::Key_A + (letter - 'A'));
    return Qt::ControlModifier | Qt::ShiftModifier | key;
}
}  // namespace

QKeyCombination commandKey(Command command) {
    return ctrlShift(commandLetter(command));
}

QKeyCombination commandKey(LaunchCommand command) {
    return ctrlShift(commandLetter(command));
}

Chord chordOf(const QKeyEvent& event) {
    const int key = event.key();
    const Qt::KeyboardModifiers mods = event.modifiers();
    Chord chord;
    chord.shift = mods & Qt::ShiftModifier;
    chord.ctrl = mods & Qt::ControlModifier;
    chord.alt = mods & Qt::AltModifier;
    if (key == Qt::Key_Backtab) chord.shift = true;
    // A named key types no character, though some carry one as text (Delete: 127).
    if (key >= kNamedKeys && key != Qt::Key_unknown) {
        chord.key = namedKey(key);
        return chord;
    }
    const QString text = event.text();
    const char32_t typed = text.isEmpty() ? 0 : firstCharacter(text);
    // Ctrl+A gives the text "\x01" with key Key_A, so the control character is dropped and the
    // chord gets 'A'. A printable character wins over the key code, and 127 is treated as a
    // control character.
    if (typed >= 0x20 && typed != 0x7F)
        chord.character = typed;
    else if (key > 0 && key < kNamedKeys)
        chord.character = static_cast<char32_t>(key);  // Ctrl+A: the key's 'A'
    else
        chord.character = typed;
    return chord;
}

}  // namespace window::qt

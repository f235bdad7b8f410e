#include "qt/keys.h"

#include <QKeyEvent>
#include <QString>

#include "controls/controls.h"

namespace window::qt {

namespace {

// Keys at or above this value are named keys (arrows, F1, Shift...), below it
// they are the character's own code.
constexpr int kNamedKeys = 0x01000000;

char32_t firstCharacter(const QString& text) {
    const QChar c = text.at(0);
    if (c.isHighSurrogate() && text.size() > 1 && text.at(1).isLowSurrogate())
        return QChar::surrogateToUcs4(c, text.at(1));
    return c.unicode();
}

}  // namespace

QKeyCombination commandKey(Command command) {
    const auto key = static_cast<Qt::Key>(Qt::Key_A + (commandLetter(command) - 'A'));
    return Qt::ControlModifier | Qt::ShiftModifier | key;
}

KeyAction translate(const QKeyEvent& event) {
    using Kind = KeyAction::Kind;
    const int key = event.key();
    const Qt::KeyboardModifiers mods = event.modifiers();
    const bool shift = mods & Qt::ShiftModifier;
    const bool ctrl = mods & Qt::ControlModifier;
    const bool alt = mods & Qt::AltModifier;
    const QString text = event.text();

    // Alt alone with a key is an access key. Ctrl+Alt is AltGr on some systems and
    // types a character.
    if (alt && !ctrl) {
        int ch = 0;
        if (!text.isEmpty())
            ch = static_cast<int>(firstCharacter(text));
        else if (key < kNamedKeys)
            ch = key;
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab) ch = '\t';
        if (ch > 0 && ch < 128) return {Kind::Alt, ch};
        return {};
    }
    if (!ctrl && !alt) {
        if (key == Qt::Key_Backtab || (key == Qt::Key_Tab && shift)) return {Kind::Backtab};
        if (key == Qt::Key_Tab) return {Kind::Tab};
    }
    if (ctrl && shift && !alt) {
        for (const Command command : kCommands)
            if (commandKey(command).key() == key) return {Kind::Command, static_cast<int>(command)};
    }
    if (ctrl && !alt) {
        // The control characters of the keyboard: Ctrl+A 1 .. Ctrl+Z 26.
        if (key >= Qt::Key_A && key <= Qt::Key_Z) return {Kind::Character, key - Qt::Key_A + 1};
        switch (key) {
            case Qt::Key_BracketLeft:
                return {Kind::Character, 27};
            case Qt::Key_Backslash:
                return {Kind::Character, 28};
            case Qt::Key_BracketRight:
                return {Kind::Character, 29};
            case Qt::Key_Backspace:
                return {Kind::Character, 127};
            case Qt::Key_Return:
            case Qt::Key_Enter:
                return {Kind::Character, 10};
            default:
                break;
        }
        return key >= kNamedKeys ? KeyAction{Kind::Edit} : KeyAction{};
    }
    switch (key) {
        case Qt::Key_Backspace:
            return {Kind::Character, 8};
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return {Kind::Character, 13};
        case Qt::Key_Escape:
            return {Kind::Character, 27};
        default:
            break;
    }
    if (key == Qt::Key_Insert && shift) return {Kind::Paste};
    // Named keys produce no character, though some carry one as text (Delete: 127).
    if (key >= kNamedKeys && key != Qt::Key_unknown) return {Kind::Edit};
    if (!text.isEmpty()) return {Kind::Character, cp1252Code(firstCharacter(text))};
    return {};
}

int arrowDirection(const QKeyEvent& event) {
    switch (event.key()) {
        case Qt::Key_Left:
        case Qt::Key_Up:
            return -1;
        case Qt::Key_Right:
        case Qt::Key_Down:
            return 1;
        default:
            return 0;
    }
}

}  // namespace window::qt

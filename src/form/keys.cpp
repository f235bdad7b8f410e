/*
 * Turns a toolkit-neutral chord into the form's use of it, and lists sample chords for tests.
 * keyUse tests the modifiers in a fixed order: Alt without Ctrl first, then a plain Tab, then Ctrl
 * without Alt. Every other chord, including Ctrl+Alt (AltGr), falls through to the rules for
 * unmodified keys. File-local helpers fold ASCII case and turn arrow keys into a direction.
 */
#include "form/keys.h"

#include <string_view>

#include "controls/controls.h"

namespace window {

namespace {

// Folds only ASCII a–z, by subtracting 32 ('c' 99 gives 'C' 67); accented and other characters
// pass unchanged.
char32_t upper(char32_t ch) {
    return ch >= 'a' && ch <= 'z' ? ch - 32 : ch;
}

// Gives the code of an Edit use, so Home, Delete and the other non-arrow keys give 0.
int arrowDirection(NamedKey key) {
    switch (key) {
        case NamedKey::Left:
        case NamedKey::Up:
            return -1;
        case NamedKey::Right:
        case NamedKey::Down:
            return 1;
        default:
            return 0;
    }
}

using Use = KeyUse::Kind;

// The Ctrl letters a platform may keep (KeyUse::platformMayKeep).
constexpr std::string_view kPlatformCtrlLetters = "DEFGHJKLNOPRSTUW";

// True for ASCII letters of either case only, so 'é' is no letter here.
bool isLetter(char32_t ch) {
    return upper(ch) >= 'A' && upper(ch) <= 'Z';
}

}  // namespace

KeyUse keyUse(const Chord& chord) {
    const NamedKey key = chord.key;
    // A named key's character is ignored: ch is 0, and only the key decides.
    const char32_t ch = key == NamedKey::None ? chord.character : 0;
    // Alt without Ctrl: Alt+Tab has ch 0 and returns None; Alt+D is kept by the platform only when
    // Shift is up, D is a letter and no control uses it as an access key.
    if (chord.alt && !chord.ctrl) {
        if (ch > 0 && ch < 128)
            return {Use::AccessKey, static_cast<int>(ch),
                    !chord.shift && isLetter(ch) && !Controls::isAccessKey(ch)};
        return {};
    }
    // Tab counts only without Ctrl or Alt; Alt+Tab has already returned above.
    if (!chord.ctrl && !chord.alt && key == NamedKey::Tab)
        return {chord.shift ? Use::Backtab : Use::Tab};
    // Ctrl+Alt skips this branch and reaches the final switch, so AltGr characters are typed.
    if (chord.ctrl && !chord.alt) {
        // Plot commands are searched before launch commands, so a letter both share runs the plot
        // command; with no match, the letter falls through to its control code with
        // platformMayKeep false, as Shift is held.
        if (chord.shift) {
            for (const PlotCommand command : kPlotCommands)
                if (upper(ch) == static_cast<char32_t>(commandLetter(command)))
                    return {Use::Command, static_cast<int>(command)};
            for (const LaunchCommand command : kLaunchCommands)
                if (upper(ch) == static_cast<char32_t>(commandLetter(command)))
                    return {Use::Launch, static_cast<int>(command)};
        }
        // The control characters of the keyboard.
        if (isLetter(ch))
            return {Use::Character, static_cast<int>(upper(ch) - 'A' + 1),
                    !chord.shift && kPlatformCtrlLetters.find(static_cast<char>(upper(ch))) !=
                                        std::string_view::npos};
        // Letters have returned above. Zoom is kept by the platform even with Shift, so
        // Ctrl+Shift+'+' zooms like Ctrl+'+'.
        switch (ch) {
            case '+':
            case '=':
                return {Use::Zoom, 1, true};
            case '-':
                return {Use::Zoom, -1, true};
            case '0':
                return {Use::Zoom, 0, true};
            case '[':
                return {Use::Character, 27};
            case '\\':
                return {Use::Character, 28};
            case ']':
                return {Use::Character, 29};
            default:
                break;
        }
        // A leftover character such as Ctrl+'1' has key None and returns None.
        switch (key) {
            case NamedKey::None:
            case NamedKey::F10:
            case NamedKey::Function:
                return {};
            case NamedKey::Backspace:
                return {Use::Character, 127};
            case NamedKey::Enter:
                return {Use::Character, 10};
            default:
                return {Use::Edit, arrowDirection(key)};
        }
    }
    switch (key) {
        case NamedKey::None:
            if (ch == 0) return {};
            // Reached with no modifier, with Shift alone or with Ctrl+Alt.
            return {Use::Character, cp1252Code(ch)};
        case NamedKey::Backspace:
            return {Use::Character, 8};
        case NamedKey::Enter:
            return {Use::Character, 13};
        case NamedKey::Escape:
            return {Use::Character, 27};
        case NamedKey::Insert:
            // Ctrl+Alt+Shift+Insert also reaches here and edits rather than pastes.
            if (chord.shift && !chord.ctrl) return {Use::Paste};
            return {Use::Edit};
        case NamedKey::Menu:
            return {Use::Menu};
        case NamedKey::F10:
            if (chord.shift && !chord.ctrl) return {Use::Menu};
            return {};
        case NamedKey::Function:
            return {};
        default:
            return {Use::Edit, arrowDirection(key)};
    }
}

// The array is static, so the returned span stays valid. Fields are given by position: key,
// character, shift, ctrl, alt.
std::span<const Chord> sampleChords() {
    static constexpr Chord chords[] = {
        {NamedKey::None, 'a'},
        {NamedKey::None, '5'},
        {NamedKey::None, U'\u00e9'},
        {NamedKey::None, U'\u20ac'},
        {NamedKey::None, ' '},
        {NamedKey::None, 'A', true},
        {NamedKey::Backspace},
        {NamedKey::Enter},
        {NamedKey::Escape},
        {NamedKey::Tab},
        {NamedKey::Tab, 0, true},
        {NamedKey::Left},
        {NamedKey::Right},
        {NamedKey::Home},
        {NamedKey::Delete},
        {NamedKey::Function},
        {NamedKey::Insert, 0, true},
        {NamedKey::None, 'c', false, true},
        {NamedKey::None, 'v', false, true},
        {NamedKey::None, 'x', false, true},
        {NamedKey::None, 'n', false, true},
        {NamedKey::None, 'F', true, true},
        {NamedKey::None, 'M', true, true},
        {NamedKey::None, '[', false, true},
        {NamedKey::None, '\\', false, true},
        {NamedKey::None, ']', false, true},
        {NamedKey::None, '1', false, true},
        {NamedKey::None, '+', false, true},
        {NamedKey::None, '+', true, true},
        {NamedKey::None, '-', false, true},
        {NamedKey::None, '0', false, true},
        {NamedKey::Backspace, 0, false, true},
        {NamedKey::Enter, 0, false, true},
        {NamedKey::Left, 0, false, true},
        {NamedKey::None, 'R', true, true},
        {NamedKey::None, 'L', true, true},
        {NamedKey::None, 'c', false, false, true},
        {NamedKey::None, 'b', false, false, true},
        {NamedKey::None, 'd', false, false, true},
        {NamedKey::None, 'D', true, false, true},
        {NamedKey::Tab, 0, false, false, true},
        {NamedKey::None, '@', false, true, true},
    };
    return chords;
}

}  // namespace window

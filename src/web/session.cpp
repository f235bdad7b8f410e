/*
 * Sits between the page and Form1. The page's calls (clicks, keys, edits, selections) reach the
 * form through act, which drops them while a handler runs. The form's changes go back as JSON
 * through sync and changes, which read the ChangeTracker and the shown* fields recording what the
 * page last got. Messages shown during a handler are queued with a snapshot of the state and the
 * plot, then sent with the next sync. The form counts text in code points and the browser in
 * UTF-16 units, so every index is converted at this boundary.
 */
#include "web/session.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <optional>

#include "controls/arrangement.h"
#include "controls/layout.h"
#include "form/changes.h"
#include "numtext/numtext.h"
#include "plot/export.h"

namespace window::web {

namespace {

// Gives the kind strings the page receives in layoutJson; an unlisted value gives "".
const char* kindName(Kind kind) {
    switch (kind) {
        case Kind::Form:
            return "form";
        case Kind::TextBox:
            return "textbox";
        case Kind::Label:
            return "label";
        case Kind::CommandButton:
            return "button";
        case Kind::OptionButton:
            return "option";
        case Kind::CheckBox:
            return "checkbox";
        case Kind::Frame:
            return "frame";
        case Kind::PictureBox:
            return "picture";
        case Kind::Line:
            return "line";
    }
    return "";
}

// Left, and any value not listed, come out as "left".
const char* alignName(Align align) {
    switch (align) {
        case Align::Right:
            return "right";
        case Align::Center:
            return "center";
        case Align::Left:
            break;
    }
    return "left";
}

const char* fontName(layout::FontRole font) {
    switch (font) {
        case layout::FontRole::Axis:
            return "axis";
        case layout::FontRole::Link:
            return "link";
        case layout::FontRole::Default:
            break;
    }
    return "default";
}

// Gives the length of a UTF-8 sequence from its lead byte, so 0xE2 gives 3. ASCII bytes and stray
// continuation bytes count as 1.
std::size_t sequenceLength(unsigned char b) {
    if (b >= 0xF0) return 4;
    if (b >= 0xE0) return 3;
    if (b >= 0xC0) return 2;
    return 1;
}

// The browser's names of the keys that type no character, as KeyboardEvent.key gives
// them.
constexpr struct {
    // chordOf looks a name up in this table and keyName looks a key up, so each name and each key
    // appears only once.
    std::string_view name;
    NamedKey key;
} kKeyNames[] = {{"Tab", NamedKey::Tab},          {"Backspace", NamedKey::Backspace},
                 {"Enter", NamedKey::Enter},      {"Escape", NamedKey::Escape},
                 {"Insert", NamedKey::Insert},    {"Delete", NamedKey::Delete},
                 {"ArrowLeft", NamedKey::Left},   {"ArrowUp", NamedKey::Up},
                 {"ArrowRight", NamedKey::Right}, {"ArrowDown", NamedKey::Down},
                 {"Home", NamedKey::Home},        {"End", NamedKey::End},
                 {"PageUp", NamedKey::PageUp},    {"PageDown", NamedKey::PageDown},
                 {"F10", NamedKey::F10},          {"ContextMenu", NamedKey::Menu}};

// The code point of one UTF-8 sequence.
char32_t decodeOne(std::string_view s) {
    // The lead byte keeps its low bits under 0x7F >> len: 0x1F for two bytes. For "é" (C3 A9) that
    // gives 0x03, then 0x03 << 6 | 0x29 = 0xE9. The caller passes a non-empty view; a cut-off
    // sequence just yields fewer bits.
    const auto b = static_cast<unsigned char>(s[0]);
    const std::size_t len = sequenceLength(b);
    char32_t u = len == 1 ? b : b & (0x7Fu >> len);
    for (std::size_t i = 1; i < len && i < s.size(); ++i)
        u = u << 6 | (static_cast<unsigned char>(s[i]) & 0x3Fu);
    return u;
}

// Only s is lowercased, and only A–Z, so ending must already be lowercase. "Plot.2X.PNG" matches
// ".2x.png".
bool endsWithNoCase(std::string_view s, std::string_view ending) {
    if (s.size() < ending.size()) return false;
    s.remove_prefix(s.size() - ending.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i] >= 'A' && s[i] <= 'Z' ? static_cast<char>(s[i] + 32) : s[i];
        if (c != ending[i]) return false;
    }
    return true;
}

// The ending a kind of file has in the page's picker: the picture at twice the size
// and the data's international form have their own, since the picker does not tell
// which type was chosen.
std::string pickerEnding(FileKind kind) {
    // Each other kind takes its file type's ending with a dot in front.
    if (kind == FileKind::Png2x) return ".2x.png";
    if (kind == FileKind::CsvIntl) return ".intl.csv";
    return "." + std::string(fileType(kind).ending);
}

// Returns null for an unknown name or a control that is not a text box, and the callers then do
// nothing.
TextBox* textBox(Form1& form, std::string_view name) {
    Control* c = form.c.find(name);
    return c && c->kind == Kind::TextBox ? static_cast<TextBox*>(c) : nullptr;
}

}  // namespace

// Walks the first codePoint sequences, counting two units for a four-byte sequence (a surrogate
// pair) and one otherwise. In "a😀b", code point 2 maps to unit 3. An index past the end gives the
// whole text's length in units.
std::size_t utf16Index(std::string_view utf8, std::size_t codePoint) {
    std::size_t units = 0;
    for (std::size_t i = 0; i < utf8.size() && codePoint > 0; --codePoint) {
        const std::size_t len = sequenceLength(static_cast<unsigned char>(utf8[i]));
        units += len == 4 ? 2 : 1;
        i += len;
    }
    return units;
}

// Does the reverse of utf16Index. The min keeps the count of units from wrapping below zero, so an
// index inside a pair counts the whole code point: in "a😀", unit 2 maps to point 2, and so does
// unit 1 plus one unit into the emoji.
std::size_t codePointIndex(std::string_view utf8, std::size_t utf16) {
    std::size_t points = 0;
    for (std::size_t i = 0; i < utf8.size() && utf16 > 0; ++points) {
        const std::size_t len = sequenceLength(static_cast<unsigned char>(utf8[i]));
        utf16 -= std::min<std::size_t>(utf16, len == 4 ? 2 : 1);
        i += len;
    }
    return points;
}

// The session acts as the form's Services. Starting the form here means the first sync reports the
// state after start-up.
Session::Session() : form_(*this), tracker_(form_) {
    form_.start();
}

// Describes the fixed layout the page builds its elements from: client size, plot region and image
// size, each item with its caption and attributes, then the narrow-screen sections.
std::string Session::layoutJson() {
    const layout::PixelRect region = plot::plotRegion();
    std::string out =
        "{\"width\":" + std::to_string(layout::pixels(layout::kClientWidth)) +
        ",\"height\":" + std::to_string(layout::pixels(layout::kClientHeight)) +
        ",\"plotRegion\":{\"left\":" + std::to_string(region.left) +
        ",\"top\":" + std::to_string(region.top) + ",\"width\":" + std::to_string(region.width) +
        ",\"height\":" + std::to_string(region.height) +
        "},\"plotArea\":{\"width\":" + std::to_string(plot::Surface::kImageWidth) +
        ",\"height\":" + std::to_string(plot::Surface::kImageHeight) + "},\"items\":[";
    // A throwaway model gives the captions, access keys and tab indexes of the
    // controls with state, as they are before start-up.
    class Silent : public Services {
        // Messages and beeps from the model are swallowed, so building the layout shows nothing
        // and changes no beep count.
        void showMessage(std::string_view, std::string_view) override {}
        void beep() override {}
    } silent;
    // A separate, unstarted form, so the page session's form_ is not touched.
    Form1 model(silent);
    bool first = true;
    for (const layout::Item& item : layout::items()) {
        const layout::PixelRect r = layout::pixelRect(item);
        const Control* control = model.c.find(item.fullName());
        std::string caption(item.caption);
        // A value of -1 means no access key; otherwise it is the index in the caption after the
        // '&' has been removed.
        int accessKey = -1;
        if (control) {
            std::string_view own;
            if (control->kind == Kind::CommandButton)
                own = static_cast<const CommandButton&>(*control).caption;
            else if (control->kind == Kind::OptionButton)
                own = static_cast<const OptionButton&>(*control).caption;
            else if (control->kind == Kind::CheckBox)
                own = static_cast<const CheckBox&>(*control).caption;
            // The first '&' marks the position of the next character, and any later '&' is kept as
            // text. "&Calcular" becomes "Calcular" with accessKey 0.
            if (!own.empty()) {
                caption.clear();
                for (const char ch : own) {
                    if (ch == '&' && accessKey < 0)
                        accessKey = static_cast<int>(caption.size());
                    else
                        caption += ch;
                }
            }
        }
        Align align = item.align;
        bool locked = false;
        // Text boxes take their alignment and Locked from the model, not from the layout item.
        if (control && control->kind == Kind::TextBox) {
            align = static_cast<const TextBox&>(*control).align;
            locked = static_cast<const TextBox&>(*control).Locked;
        }
        out += first ? "" : ",";
        first = false;
        out += "{\"name\":" + jsonString(item.fullName());
        out += ",\"kind\":\"" + std::string(kindName(item.kind)) + "\"";
        out += ",\"container\":" + jsonString(item.container);
        out += ",\"left\":" + std::to_string(r.left) + ",\"top\":" + std::to_string(r.top) +
               ",\"width\":" + std::to_string(r.width) + ",\"height\":" + std::to_string(r.height);
        out += ",\"caption\":" + jsonString(caption);
        // The field is left out when the caption has no access key.
        if (accessKey >= 0) out += ",\"accessKey\":" + std::to_string(accessKey);
        out += ",\"align\":\"" + std::string(alignName(align)) + "\"";
        out += ",\"font\":\"" + std::string(fontName(item.font)) + "\"";
        out += ",\"autoSize\":" +
               std::string(item.sizing == layout::Sizing::AutoSize ? "true" : "false");
        out += ",\"accessibleName\":" + jsonString(control ? control->accessibleName() : "");
        out += ",\"unit\":" + jsonString(control && control->row ? control->row->unit : "");
        out += ",\"border\":" + std::string(item.border ? "true" : "false");
        out += ",\"wordWrap\":" + std::string(item.wordWrap ? "true" : "false");
        out += ",\"locked\":" + std::string(locked ? "true" : "false");
        // An item with no control gets tab index -1.
        out += ",\"tabIndex\":" + std::to_string(control ? control->tabIndex : -1);
        out += ",\"plotPart\":" + std::string(plot::partOfPlot(item) ? "true" : "false");
        out += "}";
    }
    // The narrow screen's column (controls/arrangement.h).
    out += "],\"narrowWidth\":" + std::to_string(arrangement::kNarrowWidth) +
           ",\"uprightWidth\":" + std::to_string(arrangement::kUprightWidth) +
           ",\"maxScale\":" + std::to_string(static_cast<int>(layout::kMaxScale)) +
           ",\"sections\":[";
    first = true;
    // Each section carries its rows, and each row is an array of control names.
    for (const arrangement::Section& section : arrangement::sections()) {
        out += first ? "{" : ",{";
        first = false;
        out += "\"section\":" + jsonString(section.name) + ",\"figure\":" +
               std::string(section.flow == arrangement::Flow::Figure ? "true" : "false") +
               ",\"rows\":[";
        for (std::size_t r = 0; r < section.rows.size(); ++r) {
            out += r ? ",[" : "[";
            for (std::size_t i = 0; i < section.rows[r].size(); ++i)
                out += (i ? "," : "") + jsonString(section.rows[r][i]);
            out += "]";
        }
        out += "]}";
    }
    out += "]}";
    return out;
}

// Dropping the call while busy means a handler is never re-entered from the page.
template <class Action>
void Session::act(Action&& action) {
    // No user action enters while a handler runs.
    if (form_.busy()) return;
    std::forward<Action>(action)();
}

void Session::click(std::string_view name) {
    Control* c = form_.c.find(name);
    if (!c) return;
    // Compared afterwards: a message queued during the click means the command did not run to its
    // end.
    const std::size_t messages = messages_.size();
    act([&] { form_.click(*c); });
    // A command that ran to its end brings its section into view (arrangement.h).
    const std::string_view section = arrangement::revealedBy(name);
    // A section is revealed only when the control is still enabled and no message came. reveal_ is
    // sent once by the next changes().
    if (!section.empty() && Controls::enabledFlag(*c) && messages_.size() == messages)
        reveal_ = section;
}

void Session::character(char32_t u) {
    // The character goes in as its code page 1252 code.
    keyPress(cp1252Code(u));
}

void Session::keyPress(int code) {
    act([&] { form_.keyPress(code); });
}

void Session::tab(bool forward) {
    act([&] { form_.tab(forward); });
}

void Session::arrow(int direction) {
    act([&] { form_.arrow(direction); });
}

bool Session::alt(char32_t key) {
    // Access keys are ASCII letters only; 0 and anything above 127 are never taken. taken also
    // stays false when act drops the call while busy.
    if (key == 0 || key > 127) return false;
    bool taken = false;
    act([&] { taken = form_.alt(static_cast<char>(key)); });
    return taken;
}

void Session::mouseMove(std::string_view name, double x, double y) {
    Control* c = form_.c.find(name);
    if (!c) return;
    act([&] {
        // Only the plot gets the pointer's place, converted to the user's units; other controls
        // get the move alone.
        if (c == &form_.c.Dibu)
            form_.mouseMove(*c, form_.dibu.userX(x), form_.dibu.userY(y));
        else
            form_.mouseMove(*c);
    });
}

void Session::clickPlot(double x, double y) {
    act([&] { form_.clickPlot(form_.dibu.userX(x), form_.dibu.userY(y)); });
}

void Session::paste(std::string_view name, std::string_view text) {
    if (TextBox* box = textBox(form_, name)) act([&] { form_.paste(*box, text); });
}

void Session::edit(std::string_view name, std::string_view command) {
    TextBox* box = textBox(form_, name);
    const auto cmd = editCommandNamed(command);
    if (box && cmd) act([&] { form_.edit(*box, *cmd); });
}

bool Session::canEdit(std::string_view name, std::string_view command) {
    TextBox* box = textBox(form_, name);
    const auto cmd = editCommandNamed(command);
    return box && cmd && form_.canEdit(*box, *cmd);
}

void Session::edited(std::string_view name, std::string_view text, std::size_t start,
                     std::size_t end) {
    TextBox* box = textBox(form_, name);
    if (!box) return;
    // start and end are UTF-16 indexes into the element's new text; they are ordered so that a
    // backwards selection works too.
    const std::size_t from = codePointIndex(text, std::min(start, end));
    const std::size_t to = codePointIndex(text, std::max(start, end));
    // A text the form refuses goes back to the element with the next sync.
    if (form_.edited(*box, text, {from, to - from}))
        tracker_.shown(*box);
    else
        tracker_.forget(*box);
}

void Session::select(std::string_view name, std::size_t start, std::size_t end) {
    TextBox* box = textBox(form_, name);
    if (!box) return;
    // The indexes are counted against the form's text, which the page is showing.
    const std::size_t from = codePointIndex(box->Text, std::min(start, end));
    const std::size_t to = codePointIndex(box->Text, std::max(start, end));
    if (form_.select(*box, {from, to - from})) tracker_.shown(*box);
}

Chord Session::chordOf(std::string_view browserKey, bool shift, bool ctrl, bool alt) {
    Chord chord{NamedKey::Other, 0, shift, ctrl, alt};
    // A key name that is exactly one UTF-8 sequence is a typed character: "a", "é", or a lone "F".
    if (!browserKey.empty() &&
        sequenceLength(static_cast<unsigned char>(browserKey[0])) == browserKey.size()) {
        chord.key = NamedKey::None;
        chord.character = decodeOne(browserKey);
        return chord;
    }
    for (const auto& n : kKeyNames) {
        if (browserKey == n.name) {
            chord.key = n.key;
            return chord;
        }
    }
    // Names in the table come first, so "F10" gets its own key. Other names from F1 upward, such
    // as "F5" or "F12", are function keys, and anything else is Other.
    if (browserKey.size() >= 2 && browserKey[0] == 'F' && browserKey[1] >= '1' &&
        browserKey[1] <= '9')
        chord.key = NamedKey::Function;
    return chord;
}

std::string_view Session::keyName(NamedKey key) {
    for (const auto& n : kKeyNames)
        if (n.key == key) return n.name;
    return {};
}

// Returns the number key() gives, which tells the page what to do with the key's default action.
int Session::keyDown(std::string_view browserKey, bool shift, bool ctrl, bool alt) {
    const Chord chord = chordOf(browserKey, shift, ctrl, alt);
    return key(chord.key, chord.character, shift, ctrl, alt);
}

bool Session::platformKeeps(std::string_view browserKey, bool shift, bool ctrl, bool alt) {
    return keyUse(chordOf(browserKey, shift, ctrl, alt)).platformMayKeep;
}

int Session::key(NamedKey named, char32_t character, bool shift, bool ctrl, bool alt) {
    const Chord chord{named, character, shift, ctrl, alt};
    const KeyUse use = keyUse(chord);
    // The page keeps a launch in its address, not in files: the keys of a launch
    // file's commands stay the browser's.
    if (use.platformMayKeep || use.kind == KeyUse::Kind::Launch)
        return static_cast<int>(KeyLeft::Platform);
    if (form_.busy()) return static_cast<int>(KeyLeft::Nothing);
    const Control* focus = form_.focus();
    // Character code 22 in a focused, unfiltered text box leaves the paste to the browser, and the
    // text comes back later through paste or edited.
    if (use.kind == KeyUse::Kind::Character && use.code == 22 && focus &&
        focus->kind == Kind::TextBox && !static_cast<const TextBox*>(focus)->filtered)
        return kPlatformPaste;
    const KeyResult result = form_.key(chord);
    // A command comes back offset by kCommandBase, with its code added.
    if (result.left == KeyLeft::Command) return kCommandBase + result.use.code;
    return static_cast<int>(result.left);
}

void Session::giveFocus(std::string_view name) {
    if (Control* c = form_.c.find(name)) act([&] { form_.giveFocus(*c); });
}

void Session::openLaunch(std::string_view text, std::string_view fileName) {
    act([&] { form_.openLaunch(text, fileName); });
}

std::string Session::commandsJson() {
    std::string out = "[";
    for (const PlotCommand command : kPlotCommands) {
        // The list starts as "[", so a size above 1 means an item has already been written.
        if (out.size() > 1) out += ',';
        out += "{\"command\":\"" + std::string(commandName(command)) + "\"";
        out += ",\"caption\":" + jsonString(caption(command));
        out += ",\"key\":\"" + std::string(1, commandLetter(command)) + "\"";
        out += ",\"separator\":" + std::string(separatorBefore(command) ? "true" : "false");
        if (const FileQuestion* question = fileQuestion(command)) {
            out += ",\"file\":{\"title\":" + jsonString(question->title);
            out += ",\"suggestedName\":" + jsonString(question->suggestedName);
            out += ",\"types\":[";
            bool first = true;
            for (const FileKind kind : question->kinds) {
                const FileType& type = fileType(kind);
                const std::string ending = pickerEnding(kind);
                out += first ? "" : ",";
                first = false;
                // The picker's text for a type, such as the description followed by "(*.2x.png)".
                out += "{\"description\":" +
                       jsonString(std::string(type.description) + " (*" + ending + ")");
                out += ",\"mediaType\":" + jsonString(type.mediaType);
                out += ",\"ending\":" + jsonString(ending) + "}";
            }
            out += "]}";
        }
        out += "}";
    }
    out += "]";
    return out;
}

bool Session::offers(std::string_view command) {
    const auto cmd = plotCommandNamed(command);
    return cmd && form_.offers(*cmd);
}

void Session::copyResults() {
    act([&] { form_.copyResults(); });
}

void Session::copyValues() {
    act([&] { form_.copyValues(); });
}

std::string Session::fileBytes(std::string_view command, std::string_view name) {
    const auto cmd = plotCommandNamed(command);
    // Returns empty for an unknown command, while busy, or when the form does not offer the
    // command.
    if (!cmd || form_.busy() || !form_.offers(*cmd)) return {};
    // Saved data is written in the international CSV form when the name ends in ".intl.csv" (any
    // case), and in the Spanish form otherwise.
    if (*cmd == PlotCommand::SaveData)
        return form_.dataCsv(endsWithNoCase(name, pickerEnding(FileKind::CsvIntl))
                                 ? plot::CsvForm::International
                                 : plot::CsvForm::Spanish);
    // The SVG is returned only for a name that is not a PNG; a PNG name gets empty bytes here.
    if (*cmd == PlotCommand::SavePlot && plotScale(name) == 0) return form_.plotSvg();
    return {};
}

// Returns 0 for a name that is not a PNG, 2 for one ending in ".2x.png", and 1 for any other PNG.
int Session::plotScale(std::string_view name) {
    if (!isPngName(name)) return 0;
    return endsWithNoCase(name, pickerEnding(FileKind::Png2x)) ? 2 : 1;
}

int Session::pngScale(std::string_view command, std::string_view name) {
    const auto cmd = plotCommandNamed(command);
    if (cmd != PlotCommand::SavePlot || form_.busy() || !form_.offers(*cmd)) return 0;
    return plotScale(name);
}

io::WriteError Session::writeErrorOf(std::string_view errorName) {
    using io::WriteError;
    // Turns the browser's error names into write errors; an unlisted name becomes Other.
    if (errorName == "NotAllowedError" || errorName == "SecurityError" ||
        errorName == "NoModificationAllowedError")
        return WriteError::Permission;
    if (errorName == "QuotaExceededError") return WriteError::NoSpace;
    if (errorName == "NotFoundError") return WriteError::NoFolder;
    if (errorName == "TypeMismatchError") return WriteError::IsFolder;
    return WriteError::Other;
}

void Session::saveFailed(std::string_view name, std::string_view errorName) {
    act([&] { form_.saveFailed(name, writeErrorOf(errorName)); });
}

void Session::showMessage(std::string_view title, std::string_view text) {
    // The window behind the message is the window as it is now, in the handler.
    Message m{std::string(title), std::string(text), {}, {}};
    const std::uint64_t revisionBefore = shownRevision_;
    const bool firstLook = !synced_;
    // changes() consumes the tracker's changes and updates the shown* fields. The snapshot
    // therefore holds what changed since the last sync or message, and the next sync carries only
    // what changed after it.
    m.state = "{" + changes() + "}";
    // Pixels are copied only on the very first look or when changes() just moved the plot's
    // revision on. A second message with no redraw in between carries no picture.
    if (firstLook || shownRevision_ != revisionBefore) {
        m.plot.width = plotWidth();
        m.plot.height = plotHeight();
        rgbaOfPlot(m.plot.rgba);
    }
    messages_.push_back(std::move(m));
}

const Session::Picture* Session::messagePlot(std::size_t i) const {
    // The index refers to the messages of the last sync. A message that carried no pixels gives
    // null.
    return i < sent_.size() && !sent_[i].plot.rgba.empty() ? &sent_[i].plot : nullptr;
}

std::string Session::sync() {
    // Changes come before messages. sent_ keeps the messages after this returns, so messagePlot
    // can still read their pixels; the moved-from vector is cleared to make it surely empty.
    std::string out = changes();
    sent_ = std::move(messages_);
    messages_.clear();
    if (!sent_.empty()) {
        std::string list;
        for (const Message& m : sent_) {
            if (!list.empty()) list += ',';
            list += "{\"title\":" + jsonString(m.title) + ",\"text\":" + jsonString(m.text) +
                    ",\"state\":" + m.state + "}";
        }
        if (!out.empty()) out += ',';
        out += "\"messages\":[" + list + "]";
    }
    return "{" + out + "}";
}

// Returns the fields without braces, so that sync and showMessage can wrap them.
std::string Session::changes() {
    const ChangeTracker::Changes changes = tracker_.look();
    JsonFields out;
    if (changes.caption) out.string("caption", form_.Caption);
    if (changes.focus) out.string("focus", form_.focus() ? form_.focus()->fullName() : "");
    JsonFields controls;
    for (const ChangeTracker::ControlChange& change : changes.controls) {
        const Control& c = *change.control;
        JsonFields fields;
        if (c.kind == Kind::TextBox) {
            const auto& box = static_cast<const TextBox&>(c);
            if (change.text) fields.string("text", box.Text);
            if (change.selection) {
                // The form's code-point selection goes out as UTF-16 indexes, the way the browser
                // counts them.
                const std::size_t start = utf16Index(box.Text, box.sel.start);
                const std::size_t end = utf16Index(box.Text, box.sel.start + box.sel.length);
                fields.raw("sel", "[" + std::to_string(start) + "," + std::to_string(end) + "]");
            }
        }
        if (change.caption) fields.string("caption", static_cast<const Label&>(c).Caption);
        // The value is the option button's, or else the check box's.
        if (change.value)
            fields.number("value", std::int64_t{c.kind == Kind::OptionButton
                                                    ? static_cast<const OptionButton&>(c).Value
                                                    : static_cast<const CheckBox&>(c).Value});
        if (change.enabled) fields.bit("enabled", Controls::enabledFlag(c));
        if (change.held) fields.bit("held", form_.holdsFocusWhileDisabled(c));
        // Each changed control is keyed by its full name.
        controls.raw(c.fullName(), fields.object());
    }
    if (!controls.empty()) out.raw("controls", controls.object());
    if (!reveal_.empty()) out.string("reveal", reveal_);
    reveal_ = {};
    if (changes.plot) out.number("plot", static_cast<std::int64_t>(form_.dibu.revision()));
    if (changes.cursor) {
        // The marker over the plot, in the drawing's pixels; null while none shows.
        const std::optional<Form1::CursorMark> mark = form_.cursorMark();
        if (mark) {
            JsonFields m;
            // JSON has no infinities or NaN, so a non-finite coordinate goes out as -1e9, and '.'
            // is used as the decimal point.
            const auto pixels = [](double v) {
                std::string text;
                numtext::append(text, std::isfinite(v) ? v : -1e9, '.');
                return text;
            };
            m.raw("column", pixels(mark->column));
            m.raw("row", pixels(mark->row));
            m.string("label", mark->label);
            out.raw("cursor", m.object());
        } else {
            out.raw("cursor", "null");
        }
    }
    if (changes.said) out.string("said", form_.announcement());
    const std::string description = form_.plotDescription();
    // The description, like the clipboard below, is always sent on the first sync and afterwards
    // only when it differs from the last one sent.
    if (!synced_ || description != shownDescription_) {
        shownDescription_ = description;
        out.string("description", description);
    }
    if (beeps_ != shownBeeps_) {
        shownBeeps_ = beeps_;
        out.number("beeps", std::int64_t{beeps_});
    }
    const std::string clip = clipboardText();
    if (!synced_ || clip != shownClipboard_) {
        shownClipboard_ = clip;
        out.string("clipboard", clip);
    }
    // The launch text is sent again whenever the number of calculations has changed.
    if (form_.calculations() != shownCalculations_) {
        shownCalculations_ = form_.calculations();
        out.string("launch", form_.launchText());
    }
    // showMessage compares against this value to decide whether the plot changed.
    shownRevision_ = form_.dibu.revision();
    synced_ = true;
    return out.fields();
}

void Session::setClipboardText(std::string_view text) {
    Services::setClipboardText(text);
    // A plain copy drops the HTML of an earlier table copy.
    clipboardHtml_.clear();
}

void Session::setClipboardTable(std::string_view text, std::string_view html) {
    Services::setClipboardText(text);
    clipboardHtml_ = html;
}

void Session::setDeviceRatio(double ratio) {
    form_.setPlotRatio(ratio);
}

namespace {

// A surface's raster at its device ratio: the device raster, or the logical image.
const std::uint32_t* pixelsOf(const plot::Surface& s) {
    // Uses the device raster when there is one; otherwise the logical image, whose size is
    // kImageWidth by kImageHeight.
    return s.deviceImage().empty() ? s.image().data() : s.deviceImage().data();
}
int widthOf(const plot::Surface& s) {
    return s.deviceImage().empty() ? plot::Surface::kImageWidth : s.deviceWidth();
}
int heightOf(const plot::Surface& s) {
    return s.deviceImage().empty() ? plot::Surface::kImageHeight : s.deviceHeight();
}

// The pixels 0x00RRGGBB as a word a pixel whose bytes are R, G, B, 255 in memory,
// whatever the byte order.
void rgbaOf(const std::uint32_t* pixels, std::size_t count, std::vector<std::uint32_t>& rgba) {
    // 0x00112233 becomes the bytes 11 22 33 FF in memory: the word 0xFF332211 on a little-endian
    // machine, and 0x112233FF on a big-endian one.
    rgba.resize(count);
    constexpr bool little = std::endian::native == std::endian::little;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t p = pixels[i];
        const std::uint32_t r = (p >> 16) & 0xFFu, g = (p >> 8) & 0xFFu, b = p & 0xFFu;
        rgba[i] = little ? r | g << 8 | b << 16 | 0xFF000000u : r << 24 | g << 16 | b << 8 | 0xFFu;
    }
}

}  // namespace

const std::uint32_t* Session::plotPixels() const {
    return pixelsOf(form_.dibu);
}

int Session::plotWidth() const {
    return widthOf(form_.dibu);
}

void Session::rgbaOfPlot(std::vector<std::uint32_t>& rgba) const {
    // The width and height are multiplied as size_t, so the product is not computed in int.
    rgbaOf(plotPixels(),
           static_cast<std::size_t>(plotWidth()) * static_cast<std::size_t>(plotHeight()), rgba);
}

void Session::pictureOf(const plot::Surface& surface, Picture& picture) {
    picture.width = widthOf(surface);
    picture.height = heightOf(surface);
    rgbaOf(pixelsOf(surface),
           static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height),
           picture.rgba);
}

const Session::Picture& Session::plotAtRatio(double ratio) {
    // Uses the redrawn surface when the form gives one, and the current plot otherwise. The
    // returned reference is refilled by the next call.
    const std::optional<plot::Surface> redrawn = form_.plotAtRatio(ratio);
    pictureOf(redrawn ? *redrawn : form_.dibu, atRatio_);
    return atRatio_;
}

const std::uint8_t* Session::plotRgba() {
    rgbaOfPlot(rgba_);
    // The pointer is into rgba_ and stays valid only until the next call refills it.
    return reinterpret_cast<const std::uint8_t*>(rgba_.data());
}

int Session::plotHeight() const {
    return heightOf(form_.dibu);
}

}  // namespace window::web

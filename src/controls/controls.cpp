#include "controls/controls.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "controls/layout.h"

namespace window {

namespace {

bool isContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// Where `n` code points from the start of `s` end: in bytes, and in code points
// (fewer than `n` when the text ends first).
struct Span {
    std::size_t bytes, points;
};
Span advance(std::string_view s, std::size_t n) {
    constexpr std::uint64_t kHighBits = 0x8080808080808080u;
    std::size_t i = 0, points = 0;
    while (i < s.size() && points < n) {
        // Eight ASCII characters at once, unless a stray continuation byte follows.
        if (i + 8 <= s.size() && n - points >= 8) {
            std::uint64_t word;
            std::memcpy(&word, s.data() + i, sizeof word);
            if ((word & kHighBits) == 0 &&
                (i + 8 == s.size() || !isContinuation(static_cast<unsigned char>(s[i + 8])))) {
                i += 8;
                points += 8;
                continue;
            }
        }
        ++i;
        while (i < s.size() && isContinuation(static_cast<unsigned char>(s[i]))) ++i;
        ++points;
    }
    return {i, points};
}

}  // namespace

std::string Control::fullName() const {
    std::string s(name);
    if (index >= 0) s += "(" + std::to_string(index) + ")";
    return s;
}

char CommandButton::accessKey() const {
    const auto amp = caption.find('&');
    return amp == std::string_view::npos || amp + 1 >= caption.size() ? '\0' : caption[amp + 1];
}

namespace {

// One row per control with state: how the window model knows it. The order of the
// rows is the order in which the dump lists the controls; the focus order follows
// the tab indexes; a row marked `filtered` has its key presses go through the
// numeric keystroke filter. A control's place and look are in the layout table
// (layout.cpp). Adding a box is a member in Controls, a row here and one there.
struct Row {
    Control& (*member)(Controls&, int index);
    Kind kind;
    std::string_view name;
    int index = -1;               // element of a control array, or -1
    int tab = -1;                 // tab index; -1: never takes the focus
    std::string_view frame = {};  // "Frame1", "Frame2", or empty for the window
    std::string_view text = {};   // start-up Text of a box; the caption of anything else
    bool enabled = true;          // at start-up
    bool value = false;           // an option selected at start-up
    bool filtered = false;        // a box whose key presses go through the filter
    bool locked = false;          // a box that only code writes
    Align align = Align::Right;   // of a box's text
};

#define MEMBER(expr) [](Controls& c, [[maybe_unused]] int i) -> Control& { return c.expr; }

const Row kControlTable[] = {
    // Input boxes.
    {MEMBER(txtrx0), Kind::TextBox, "txtrx0", -1, 0, {}, "0", true, false, true},
    {MEMBER(txtry0), Kind::TextBox, "txtry0", -1, 1, {}, "15", true, false, true},
    {MEMBER(txtv0x), Kind::TextBox, "txtv0x", -1, 2, "Frame1", "", false, false, true},
    {MEMBER(txtv0y), Kind::TextBox, "txtv0y", -1, 3, "Frame1", "", false, false, true},
    {MEMBER(txtvinicial), Kind::TextBox, "txtvinicial", -1, 4, "Frame1", "30", true, false, true},
    {MEMBER(txtangulo), Kind::TextBox, "txtangulo", -1, 5, "Frame2", "60", true, false, true},
    {MEMBER(txtsin), Kind::TextBox, "txtsin", -1, 6, "Frame2", "", false, false, true, false,
     Align::Left},
    {MEMBER(txtcos), Kind::TextBox, "txtcos", -1, 7, "Frame2", "", false, false, true, false,
     Align::Left},
    {MEMBER(txtaccelinicial[i]),
     Kind::TextBox,
     "txtaccelinicial",
     0,
     8,
     {},
     "0",
     true,
     false,
     true},
    {MEMBER(txtaccelinicial[i]),
     Kind::TextBox,
     "txtaccelinicial",
     1,
     9,
     {},
     "-9,8",
     true,
     false,
     true},
    {MEMBER(txtkmh), Kind::TextBox, "txtkmh", -1, 20, {}, "", true, false, true},
    // Output boxes: written by the handlers; the locked ones only by them.
    {MEMBER(txtrfinal),
     Kind::TextBox,
     "txtrfinal",
     -1,
     11,
     {},
     "",
     true,
     false,
     false,
     false,
     Align::Left},
    {MEMBER(txtvfinal),
     Kind::TextBox,
     "txtvfinal",
     -1,
     12,
     {},
     "",
     true,
     false,
     false,
     false,
     Align::Left},
    {MEMBER(txtalcance), Kind::TextBox, "txtalcance", -1, 13, {}, "", true, false, false, true},
    {MEMBER(txtaltura), Kind::TextBox, "txtaltura", -1, 14, {}, "", true, false, false, true},
    {MEMBER(txtvuelo), Kind::TextBox, "txtvuelo", -1, 17, {}, "", true, false, false, true},
    {MEMBER(txtmin), Kind::TextBox, "txtmin", -1, 96, {}, "", true, false, false, false},
    {MEMBER(txtvimpactox), Kind::TextBox, "txtvimpactox", -1, 15, {}, "", true, false, false, true},
    {MEMBER(txtvimpactoy), Kind::TextBox, "txtvimpactoy", -1, 16, {}, "", true, false, false, true},
    {MEMBER(txtmodulo), Kind::TextBox, "txtmodulo", -1, 18, {}, "", true, false, false, true},
    {MEMBER(txtms), Kind::TextBox, "txtms", -1, 21, {}, "", true, false, false, true},
    // Buttons, options and check box.
    {MEMBER(cmdcalcular), Kind::CommandButton, "cmdcalcular", -1, 10, {}, "&Calcular"},
    {MEMBER(cmdborrar), Kind::CommandButton, "cmdborrar", -1, 19, {}, "&Borrar"},
    {MEMBER(cmdigual), Kind::CommandButton, "cmdigual", -1, 22, {}, "&="},
    {MEMBER(opt1), Kind::OptionButton, "opt1", -1, 82, "Frame1"},
    {MEMBER(opt2), Kind::OptionButton, "opt2", -1, 81, "Frame1", {}, true, true},
    {MEMBER(opta), Kind::OptionButton, "opta", -1, 90, "Frame2", {}, true, true},
    {MEMBER(optb), Kind::OptionButton, "optb", -1, 91, "Frame2", "Option2"},
    {MEMBER(Check1), Kind::CheckBox, "Check1", -1, 98, {}, "No realizar gráfica"},
    // Frames.
    {MEMBER(Frame1), Kind::Frame, "Frame1"},
    {MEMBER(Frame2), Kind::Frame, "Frame2"},
    // Labels written by the program: the height and time labels of the axes, the readout.
    {MEMBER(lblx[i]), Kind::Label, "lblx", 0},
    {MEMBER(lblx[i]), Kind::Label, "lblx", 1},
    {MEMBER(lblx[i]), Kind::Label, "lblx", 2},
    {MEMBER(lblx[i]), Kind::Label, "lblx", 3},
    {MEMBER(lblx[i]), Kind::Label, "lblx", 4},
    {MEMBER(lblx[i]), Kind::Label, "lblx", 5},
    {MEMBER(lblx[i]), Kind::Label, "lblx", 6},
    {MEMBER(lblx[i]), Kind::Label, "lblx", 7},
    {MEMBER(lblx[i]), Kind::Label, "lblx", 8},
    {MEMBER(lblx[i]), Kind::Label, "lblx", 9},
    {MEMBER(lblx[i]), Kind::Label, "lblx", 10},
    {MEMBER(lblx[i]), Kind::Label, "lblx", 11},
    {MEMBER(lblx[i]), Kind::Label, "lblx", 12},
    {MEMBER(lblx[i]), Kind::Label, "lblx", 13},
    {MEMBER(blbt[i]), Kind::Label, "blbt", 0},
    {MEMBER(blbt[i]), Kind::Label, "blbt", 1},
    {MEMBER(blbt[i]), Kind::Label, "blbt", 2},
    {MEMBER(blbt[i]), Kind::Label, "blbt", 3},
    {MEMBER(blbt[i]), Kind::Label, "blbt", 4},
    {MEMBER(blbt[i]), Kind::Label, "blbt", 5},
    {MEMBER(blbt[i]), Kind::Label, "blbt", 6},
    {MEMBER(blbt[i]), Kind::Label, "blbt", 7},
    {MEMBER(blbt[i]), Kind::Label, "blbt", 8},
    {MEMBER(blbt[i]), Kind::Label, "blbt", 9},
    {MEMBER(blbt[i]), Kind::Label, "blbt", 10},
    {MEMBER(blbt[i]), Kind::Label, "blbt", 11},
    {MEMBER(blbt[i]), Kind::Label, "blbt", 12},
    {MEMBER(lblmouse), Kind::Label, "lblmouse", -1, -1, {}, "x, y"},
    // The plot box.
    {MEMBER(Dibu), Kind::PictureBox, "Dibu", -1, 27},
};

#undef MEMBER

}  // namespace

Controls::Controls() : FORM1(Kind::Form, "FORM1") {
    for (const Row& row : kControlTable) {
        Control& control = row.member(*this, row.index < 0 ? 0 : row.index);
        assert(control.kind == row.kind && control.name.empty());
        control.name = row.name;
        control.index = row.index;
        control.tabIndex = row.tab;
        control.frame = row.frame.empty() ? nullptr : row.frame == "Frame1" ? &Frame1 : &Frame2;
        switch (row.kind) {
            case Kind::TextBox: {
                auto& box = static_cast<TextBox&>(control);
                box.Text = row.text;
                box.Enabled = row.enabled;
                box.filtered = row.filtered;
                box.Locked = row.locked;
                box.align = row.align;
                break;
            }
            case Kind::Label:
                static_cast<Label&>(control).Caption = row.text;
                break;
            case Kind::CommandButton:
                static_cast<CommandButton&>(control).caption = row.text;
                break;
            case Kind::OptionButton: {
                auto& option = static_cast<OptionButton&>(control);
                option.caption = row.text;
                option.Value = row.value;
                break;
            }
            case Kind::CheckBox:
                static_cast<CheckBox&>(control).caption = row.text;
                break;
            default:
                break;
        }
        all_.push_back(&control);
        if (row.tab >= 0) focusOrder_.push_back(&control);
    }
    std::stable_sort(focusOrder_.begin(), focusOrder_.end(),
                     [](const Control* a, const Control* b) { return a->tabIndex < b->tabIndex; });
    // The two options of a frame form its group.
    for (auto [a, b] : {std::pair{&opt1, &opt2}, std::pair{&opta, &optb}}) {
        a->partner = b;
        b->partner = a;
    }

    // The fixed labels and the lines, under the names the layout gives them: every line,
    // and each label whose name no control (nor an earlier decoration) has, a label no
    // handler writes, showing its caption from the layout. Every Controls is made from
    // the same tables, so which items these are is worked out once.
    static const std::vector<bool> decorationItems = [this] {
        std::set<std::string, std::less<>> names;
        for (const Control* c : all_) names.insert(c->fullName());
        std::vector<bool> made;
        for (const layout::Item& item : layout::items())
            made.push_back((item.kind == Kind::Line || item.kind == Kind::Label) &&
                           (names.insert(item.fullName()).second || item.kind == Kind::Line));
        return made;
    }();
    const auto& items = layout::items();
    for (std::size_t i = 0; i < items.size(); ++i) {
        const layout::Item& item = items[i];
        if (!decorationItems[i]) continue;
        if (item.kind == Kind::Line)
            decorations.push_back(std::make_unique<Decoration>(item.kind, item.name, item.index));
        else
            decorations.push_back(
                std::make_unique<Label>(item.name, std::string(item.caption), item.index));
    }
}

Control* Controls::find(std::string_view fullName) {
    if (fullName == FORM1.name) return &FORM1;
    // The full names in a sorted table, each with its place in all() and then among the
    // decorations (the first of equal names first): the same for every Controls, so
    // made once, from the first one asked.
    struct Place {
        std::string name;
        std::size_t index;
    };
    static const std::vector<Place> table = [this] {
        std::vector<Place> t;
        for (const Control* c : all_) t.push_back({c->fullName(), t.size()});
        for (const auto& d : decorations) t.push_back({d->fullName(), t.size()});
        std::stable_sort(t.begin(), t.end(),
                         [](const Place& a, const Place& b) { return a.name < b.name; });
        return t;
    }();
    assert(table.size() == all_.size() + decorations.size());
    const auto it =
        std::lower_bound(table.begin(), table.end(), fullName,
                         [](const Place& p, std::string_view name) { return p.name < name; });
    if (it == table.end() || it->name != fullName) return nullptr;
    return it->index < all_.size() ? all_[it->index] : decorations[it->index - all_.size()].get();
}

void Controls::setValue(OptionButton& button, bool value) {
    if (!value) {
        button.Value = false;
        return;
    }
    if (button.Value) return;
    assert(button.partner);
    button.partner->Value = false;
    button.Value = true;
    if (onOptionSelected) onOptionSelected(button);
}

bool Controls::enabledFlag(const Control& control) {
    switch (control.kind) {
        case Kind::TextBox:
            return static_cast<const TextBox&>(control).Enabled;
        case Kind::CommandButton:
            return static_cast<const CommandButton&>(control).Enabled;
        case Kind::OptionButton:
            return static_cast<const OptionButton&>(control).Enabled;
        case Kind::CheckBox:
            return static_cast<const CheckBox&>(control).Enabled;
        case Kind::PictureBox:
            return static_cast<const PictureBox&>(control).Enabled;
        case Kind::Frame:
            return static_cast<const Frame&>(control).Enabled;
        default:
            return true;
    }
}

bool Controls::reachable(const Control& control) {
    if (control.frame && !control.frame->Enabled) return false;
    return enabledFlag(control);
}

bool Controls::canFocus(const Control& control) {
    return control.tabIndex >= 0 && reachable(control);
}

namespace edit {

std::size_t length(std::string_view s) {
    return advance(s, s.size()).points;
}

void selectAll(TextBox& box) {
    box.sel = {0, length(box.Text)};
}

void caretToEnd(TextBox& box) {
    box.sel = {length(box.Text), 0};
}

namespace {
// The selection clipped to the text: its start in code points, and its ends as byte
// offsets. One pass over the text up to the selection's end, so that typing at the
// end of a long text costs no more than that.
struct Clipped {
    std::size_t start, from, to;
};
Clipped selectionBytes(const TextBox& box) {
    const std::string_view text = box.Text;
    const Span start = advance(text, box.sel.start);
    const Span selected = advance(text.substr(start.bytes), box.sel.length);
    return {start.points, start.bytes, start.bytes + selected.bytes};
}
}  // namespace

std::string selectedText(const TextBox& box) {
    const auto [start, from, to] = selectionBytes(box);
    return box.Text.substr(from, to - from);
}

void insert(TextBox& box, std::string_view text) {
    const auto [start, from, to] = selectionBytes(box);
    box.Text.replace(from, to - from, text);
    box.sel = {start + length(text), 0};
}

void backspace(TextBox& box) {
    auto [start, from, to] = selectionBytes(box);
    if (from == to) {
        if (from == 0) return;
        --from;
        while (from > 0 && isContinuation(static_cast<unsigned char>(box.Text[from]))) --from;
        --start;
    }
    box.Text.erase(from, to - from);
    box.sel = {start, 0};
}

}  // namespace edit

char32_t cp1252Unicode(unsigned char code) {
    // 0x80..0x9F differ from Latin-1; the five unassigned codes map to themselves.
    static constexpr char16_t k80[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    return (code >= 0x80 && code < 0xA0) ? k80[code - 0x80] : code;
}

std::string utf8(char32_t u) {
    std::string out;
    if (u < 0x80) {
        out += static_cast<char>(u);
    } else if (u < 0x800) {
        out += static_cast<char>(0xC0 | (u >> 6));
        out += static_cast<char>(0x80 | (u & 0x3F));
    } else if (u < 0x10000) {
        out += static_cast<char>(0xE0 | (u >> 12));
        out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (u >> 18));
        out += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
    }
    return out;
}

std::string cp1252ToUtf8(unsigned char code) {
    return utf8(cp1252Unicode(code));
}

int cp1252Code(char32_t u) {
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return static_cast<int>(u);
    for (int code = 0x80; code < 0xA0; ++code)
        if (cp1252Unicode(static_cast<unsigned char>(code)) == u) return code;
    return static_cast<int>(u & 0xFFFF);
}

}  // namespace window

#include "controls/controls.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <utility>

#include "controls/layout.h"

namespace window {

namespace {

template <std::size_t... I>
std::array<Label, sizeof...(I)> labelArray(std::string_view name, std::index_sequence<I...>) {
    return {{Label(name, {}, static_cast<int>(I))...}};
}

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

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

Controls::Controls()
    : FORM1(Kind::Form, "FORM1"),
      txtrx0("txtrx0", "0", true, Align::Right),
      txtry0("txtry0", "15", true, Align::Right),
      txtv0x("txtv0x", "", false, Align::Right),
      txtv0y("txtv0y", "", false, Align::Right),
      txtvinicial("txtvinicial", "30", true, Align::Right),
      txtangulo("txtangulo", "60", true, Align::Right),
      txtsin("txtsin", "", false, Align::Left),
      txtcos("txtcos", "", false, Align::Left),
      txtaccelinicial{{TextBox("txtaccelinicial", "0", true, Align::Right, false, 0),
                       TextBox("txtaccelinicial", "-9,8", true, Align::Right, false, 1)}},
      txtkmh("txtkmh", "", true, Align::Right),
      txtrfinal("txtrfinal", "", true, Align::Left),
      txtvfinal("txtvfinal", "", true, Align::Left),
      txtalcance("txtalcance", "", true, Align::Right, true),
      txtaltura("txtaltura", "", true, Align::Right, true),
      txtvuelo("txtvuelo", "", true, Align::Right, true),
      txtmin("txtmin", "", true, Align::Right),
      txtvimpactox("txtvimpactox", "", true, Align::Right, true),
      txtvimpactoy("txtvimpactoy", "", true, Align::Right, true),
      txtmodulo("txtmodulo", "", true, Align::Right, true),
      txtms("txtms", "", true, Align::Right, true),
      cmdcalcular("cmdcalcular", "&Calcular"),
      cmdborrar("cmdborrar", "&Borrar"),
      cmdigual("cmdigual", "&="),
      opt1("opt1", false),
      opt2("opt2", true),
      opta("opta", true),
      optb("optb", false, "Option2"),
      Check1("Check1", "No realizar gráfica"),
      Frame1("Frame1"),
      Frame2("Frame2"),
      lblx(labelArray("lblx", std::make_index_sequence<14>())),
      blbt(labelArray("blbt", std::make_index_sequence<13>())),
      lblmouse("lblmouse", "x, y"),
      Dibu("Dibu") {
    for (TextBox* box : {&txtv0x, &txtv0y, &txtvinicial}) box->frame = &Frame1;
    for (TextBox* box : {&txtangulo, &txtsin, &txtcos}) box->frame = &Frame2;
    opt1.frame = opt2.frame = &Frame1;
    opta.frame = optb.frame = &Frame2;
    opt1.partner = &opt2;
    opt2.partner = &opt1;
    opta.partner = &optb;
    optb.partner = &opta;

    for (TextBox* box : {&txtrx0, &txtry0, &txtv0x, &txtv0y, &txtvinicial, &txtangulo, &txtsin, &txtcos,
                         &txtaccelinicial[0], &txtaccelinicial[1], &txtkmh})
        box->filtered = true;

    // The focus order by tab index; labels and frames never take the focus.
    const std::pair<Control*, int> tabOrder[] = {
        {&txtrx0, 0},        {&txtry0, 1},        {&txtv0x, 2},        {&txtv0y, 3},
        {&txtvinicial, 4},   {&txtangulo, 5},     {&txtsin, 6},        {&txtcos, 7},
        {&txtaccelinicial[0], 8}, {&txtaccelinicial[1], 9}, {&cmdcalcular, 10}, {&txtrfinal, 11},
        {&txtvfinal, 12},    {&txtalcance, 13},   {&txtaltura, 14},    {&txtvimpactox, 15},
        {&txtvimpactoy, 16}, {&txtvuelo, 17},     {&txtmodulo, 18},    {&cmdborrar, 19},
        {&txtkmh, 20},       {&txtms, 21},        {&cmdigual, 22},     {&Dibu, 27},
        {&opt2, 81},         {&opt1, 82},         {&opta, 90},         {&optb, 91},
        {&txtmin, 96},       {&Check1, 98},
    };
    for (auto [control, tab] : tabOrder) {
        control->tabIndex = tab;
        focusOrder_.push_back(control);  // the table is in tab-index order
    }
    assert(std::is_sorted(focusOrder_.begin(), focusOrder_.end(),
                          [](const Control* a, const Control* b) { return a->tabIndex < b->tabIndex; }));

    all_ = {&txtrx0,    &txtry0,       &txtv0x,       &txtv0y,       &txtvinicial, &txtangulo,
            &txtsin,    &txtcos,       &txtaccelinicial[0], &txtaccelinicial[1], &txtkmh,
            &txtrfinal, &txtvfinal,    &txtalcance,   &txtaltura,    &txtvuelo,    &txtmin,
            &txtvimpactox, &txtvimpactoy, &txtmodulo, &txtms,
            &cmdcalcular, &cmdborrar,  &cmdigual,
            &opt1,      &opt2,         &opta,         &optb,         &Check1,
            &Frame1,    &Frame2};
    for (Label& l : lblx) all_.push_back(&l);
    for (Label& l : blbt) all_.push_back(&l);
    all_.push_back(&lblmouse);
    all_.push_back(&Dibu);

    // The fixed labels and the lines, under the names the layout gives them.
    for (const layout::Item& item : layout::items()) {
        if (item.kind == Kind::Line) {
            decorations.push_back(std::make_unique<Decoration>(item.kind, item.name, item.index));
        } else if (item.kind == Kind::Label && !find(item.fullName())) {
            // A label no handler writes, showing its caption from the layout.
            decorations.push_back(
                std::make_unique<Label>(item.name, std::string(item.caption), item.index));
        }
    }
}

Control* Controls::find(std::string_view fullName) {
    if (fullName == FORM1.name) return &FORM1;
    // Only a control whose plain name matches spells its full name out, so that a
    // look-up builds no string for the hundred others.
    const std::string_view name = fullName.substr(0, fullName.find('('));
    const auto matches = [&](const Control& c) { return c.name == name && c.fullName() == fullName; };
    for (Control* c : all_)
        if (matches(*c)) return c;
    for (const auto& d : decorations)
        if (matches(*d)) return d.get();
    return nullptr;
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

bool Controls::reachable(const Control& control) {
    if (control.frame && !control.frame->Enabled) return false;
    switch (control.kind) {
        case Kind::TextBox: return static_cast<const TextBox&>(control).Enabled;
        case Kind::CommandButton: return static_cast<const CommandButton&>(control).Enabled;
        case Kind::OptionButton: return static_cast<const OptionButton&>(control).Enabled;
        case Kind::CheckBox: return static_cast<const CheckBox&>(control).Enabled;
        case Kind::PictureBox: return static_cast<const PictureBox&>(control).Enabled;
        case Kind::Frame: return static_cast<const Frame&>(control).Enabled;
        default: return true;
    }
}

bool Controls::canFocus(const Control& control) { return control.tabIndex >= 0 && reachable(control); }

namespace edit {

std::size_t length(std::string_view s) { return advance(s, s.size()).points; }

void selectAll(TextBox& box) { box.sel = {0, length(box.Text)}; }

void caretToEnd(TextBox& box) { box.sel = {length(box.Text), 0}; }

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

std::string cp1252ToUtf8(unsigned char code) { return utf8(cp1252Unicode(code)); }

int cp1252Code(char32_t u) {
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return static_cast<int>(u);
    for (int code = 0x80; code < 0xA0; ++code)
        if (cp1252Unicode(static_cast<unsigned char>(code)) == u) return code;
    return static_cast<int>(u & 0xFFFF);
}

}  // namespace window

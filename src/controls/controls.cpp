/*
 * Builds the form's set of controls from a static control table. Each row binds a Controls member
 * through an accessor and gives its initial state. The constructor then orders focus and results
 * from two name lists, pairs the option buttons, and adds a decoration for each layout line and
 * unclaimed label. find looks a full name up in a sorted table made once from the first Controls
 * asked. The edit functions change a text box by code points over UTF-8 bytes. The last functions
 * convert between Windows-1252 bytes and Unicode or UTF-8.
 */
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

// A UTF-8 continuation byte has the bit pattern 10xxxxxx; every other byte starts a code point.
bool isContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// Where `n` code points from the start of `s` end: in bytes, and in code points
// (fewer than `n` when the text ends first).
struct Span {
    std::size_t bytes, points;
};
// Counts code points as lead bytes, each taking the continuation bytes after it. The fast path
// checks that byte i+8 is not a continuation because the slow path would attach such a stray byte
// to the eighth character. For "abcdefgh\x80", the slow path gives 8 points in 9 bytes, and the
// fast path without the check would give 9 points. The check keeps both paths in agreement.
Span advance(std::string_view s, std::size_t n) {
    constexpr std::uint64_t kHighBits = 0x8080808080808080u;
    std::size_t i = 0, points = 0;
    while (i < s.size() && points < n) {
        // Eight ASCII characters at once, unless a stray continuation byte follows.
        if (i + 8 <= s.size() && n - points >= 8) {
            std::uint64_t word;
            // memcpy reads the eight bytes without alignment or aliasing trouble; only the high
            // bit of each byte is tested.
            std::memcpy(&word, s.data() + i, sizeof word);
            if ((word & kHighBits) == 0 &&
                (i + 8 == s.size() || !isContinuation(static_cast<unsigned char>(s[i + 8])))) {
                i += 8;
                points += 8;
                continue;
            }
        }
        // Slow path: one byte, plus any continuation bytes that follow it, is one code point.
        ++i;
        while (i < s.size() && isContinuation(static_cast<unsigned char>(s[i]))) ++i;
        ++points;
    }
    // When the text ends first, points is below n and bytes equals s.size().
    return {i, points};
}

}  // namespace

// A negative index means a plain member: "txtrx0". Array members get "(index)", as in
// "txtaccelinicial(1)".
std::string Control::fullName() const {
    std::string s(name);
    if (index >= 0) s += "(" + std::to_string(index) + ")";
    return s;
}

// Returns the character after the first '&', case kept: "&Calcular" gives 'C'. It returns '\0'
// when there is no '&' or the '&' is last.
char CommandButton::accessKey() const {
    const auto amp = caption.find('&');
    return amp == std::string_view::npos || amp + 1 >= caption.size() ? '\0' : caption[amp + 1];
}

namespace {

// The control table: one row per control with state, all it is described by but
// its place and look (the layout table, layout.cpp). The order of the rows is the
// order in which the dump lists the controls. A row marked `filtered` has its key
// presses go through the numeric keystroke filter.
struct Entry {
    // Returns the Controls member the row describes; index picks the element of an array member
    // and is ignored otherwise.
    Control& (*member)(Controls&, int index);
    ControlRow row;
};

// One capture-less lambda per row, so it converts to the plain function pointer Entry holds; i is
// used only by array expressions.
#define MEMBER(expr) [](Controls& c, [[maybe_unused]] int i) -> Control& { return c.expr; }

// text is a box's initial content and defaultText what applyDefaults writes into an empty box.
// listed and resultLabel feed the results table, and index -1 (the default) marks a plain member.
const Entry kControlTable[] = {
    // Input boxes.
    {MEMBER(txtrx0),
     {.kind = Kind::TextBox,
      .name = "txtrx0",
      .accessibleName = "Posición inicial: X",
      .tabStop = true,
      .text = "0",
      .defaultText = "0",
      .resultLabel = "Posición inicial X",
      .unit = "m",
      .listed = Listed::Always,
      .filtered = true}},
    {MEMBER(txtry0),
     {.kind = Kind::TextBox,
      .name = "txtry0",
      .accessibleName = "Posición inicial: Y",
      .tabStop = true,
      .text = "15",
      .defaultText = "0",
      .resultLabel = "Posición inicial Y",
      .unit = "m",
      .listed = Listed::Always,
      .filtered = true}},
    {MEMBER(txtv0x),
     {.kind = Kind::TextBox,
      .name = "txtv0x",
      .frame = "Frame1",
      .accessibleName = "Velocidad inicial: X",
      .tabStop = true,
      .defaultText = "0",
      .resultLabel = "Velocidad inicial X",
      .unit = "m/s",
      .listed = Listed::ByComponents,
      .enabled = false,
      .filtered = true}},
    {MEMBER(txtv0y),
     {.kind = Kind::TextBox,
      .name = "txtv0y",
      .frame = "Frame1",
      .accessibleName = "Velocidad inicial: Y",
      .tabStop = true,
      .defaultText = "0",
      .resultLabel = "Velocidad inicial Y",
      .unit = "m/s",
      .listed = Listed::ByComponents,
      .enabled = false,
      .filtered = true}},
    {MEMBER(txtvinicial),
     {.kind = Kind::TextBox,
      .name = "txtvinicial",
      .frame = "Frame1",
      .accessibleName = "Velocidad inicial: módulo",
      .tabStop = true,
      .text = "30",
      .defaultText = "0",
      .resultLabel = "Velocidad inicial (módulo)",
      .unit = "m/s",
      .listed = Listed::ByModulus,
      .filtered = true}},
    {MEMBER(txtangulo),
     {.kind = Kind::TextBox,
      .name = "txtangulo",
      .frame = "Frame2",
      .accessibleName = "Ángulo con la horizontal",
      .tabStop = true,
      .text = "60",
      .defaultText = "0",
      .resultLabel = "Ángulo con la horizontal",
      .unit = "º",
      .listed = Listed::ByAngle,
      .filtered = true}},
    {MEMBER(txtsin),
     {.kind = Kind::TextBox,
      .name = "txtsin",
      .frame = "Frame2",
      .accessibleName = "Sinus",
      .tabStop = true,
      .defaultText = "1",
      .resultLabel = "Seno",
      .listed = Listed::BySineCosine,
      .enabled = false,
      .filtered = true,
      .align = Align::Left}},
    {MEMBER(txtcos),
     {.kind = Kind::TextBox,
      .name = "txtcos",
      .frame = "Frame2",
      .accessibleName = "Cosinus",
      .tabStop = true,
      .defaultText = "0",
      .resultLabel = "Coseno",
      .listed = Listed::BySineCosine,
      .enabled = false,
      .filtered = true,
      .align = Align::Left}},
    {MEMBER(txtaccelinicial[i]),
     {.kind = Kind::TextBox,
      .name = "txtaccelinicial",
      .index = 0,
      .accessibleName = "Aceleración: X",
      .tabStop = true,
      .text = "0",
      .defaultText = "0",
      .resultLabel = "Aceleración X",
      .unit = "m/s²",
      .listed = Listed::Always,
      .filtered = true}},
    {MEMBER(txtaccelinicial[i]),
     {.kind = Kind::TextBox,
      .name = "txtaccelinicial",
      .index = 1,
      .accessibleName = "Aceleración: Y",
      .tabStop = true,
      .text = "-9,8",
      .defaultText = "0",
      .resultLabel = "Aceleración Y",
      .unit = "m/s²",
      .listed = Listed::Always,
      .filtered = true}},
    {MEMBER(txtkmh),
     {.kind = Kind::TextBox,
      .name = "txtkmh",
      .accessibleName = "Convertidor: velocidad en km/h",
      .tabStop = true,
      .filtered = true}},
    // Output boxes: written by the handlers; the locked ones only by them.
    {MEMBER(txtrfinal),
     {.kind = Kind::TextBox,
      .name = "txtrfinal",
      .accessibleName = "Posición final",
      .tabStop = true,
      .resultLabel = "Posición final",
      .unit = "m",
      .listed = Listed::Always,
      .align = Align::Left}},
    {MEMBER(txtvfinal),
     {.kind = Kind::TextBox,
      .name = "txtvfinal",
      .accessibleName = "Velocidad final",
      .tabStop = true,
      .resultLabel = "Velocidad final",
      .unit = "m/s",
      .listed = Listed::Always,
      .align = Align::Left}},
    {MEMBER(txtalcance),
     {.kind = Kind::TextBox,
      .name = "txtalcance",
      .accessibleName = "Alcance",
      .tabStop = true,
      .resultLabel = "Alcance",
      .unit = "m",
      .listed = Listed::Always,
      .locked = true}},
    {MEMBER(txtaltura),
     {.kind = Kind::TextBox,
      .name = "txtaltura",
      .accessibleName = "Altura máxima",
      .tabStop = true,
      .resultLabel = "Altura máxima",
      .unit = "m",
      .listed = Listed::Always,
      .locked = true}},
    {MEMBER(txtvuelo),
     {.kind = Kind::TextBox,
      .name = "txtvuelo",
      .accessibleName = "Tiempo de vuelo en segundos",
      .tabStop = true,
      .resultLabel = "Tiempo de vuelo",
      .unit = "s",
      .listed = Listed::Always,
      .locked = true}},
    {MEMBER(txtmin),
     {.kind = Kind::TextBox,
      .name = "txtmin",
      .accessibleName = "Tiempo de vuelo en minutos",
      .tabStop = true,
      .resultLabel = "Tiempo de vuelo",
      .unit = "min",
      .listed = Listed::Always}},
    {MEMBER(txtvimpactox),
     {.kind = Kind::TextBox,
      .name = "txtvimpactox",
      .accessibleName = "Velocidad en el impacto: X",
      .tabStop = true,
      .resultLabel = "Velocidad de impacto X",
      .unit = "m/s",
      .listed = Listed::Always,
      .locked = true}},
    {MEMBER(txtvimpactoy),
     {.kind = Kind::TextBox,
      .name = "txtvimpactoy",
      .accessibleName = "Velocidad en el impacto: Y",
      .tabStop = true,
      .resultLabel = "Velocidad de impacto Y",
      .unit = "m/s",
      .listed = Listed::Always,
      .locked = true}},
    {MEMBER(txtmodulo),
     {.kind = Kind::TextBox,
      .name = "txtmodulo",
      .accessibleName = "Velocidad en el impacto: módulo",
      .tabStop = true,
      .resultLabel = "Velocidad de impacto (módulo)",
      .unit = "m/s",
      .listed = Listed::Always,
      .locked = true}},
    {MEMBER(txtms),
     {.kind = Kind::TextBox,
      .name = "txtms",
      .accessibleName = "Convertidor: velocidad en m/s",
      .tabStop = true,
      .locked = true}},
    // Buttons, options and check box.
    {MEMBER(cmdcalcular),
     {.kind = Kind::CommandButton, .name = "cmdcalcular", .caption = "&Calcular", .tabStop = true}},
    {MEMBER(cmdborrar),
     {.kind = Kind::CommandButton, .name = "cmdborrar", .caption = "&Borrar", .tabStop = true}},
    {MEMBER(cmdigual),
     {.kind = Kind::CommandButton,
      .name = "cmdigual",
      .caption = "&=",
      .accessibleName = "Convertir de km/h a m/s",
      .tabStop = true}},
    {MEMBER(opt1),
     {.kind = Kind::OptionButton,
      .name = "opt1",
      .frame = "Frame1",
      .accessibleName = "Velocidad inicial por componentes",
      .tabStop = true}},
    {MEMBER(opt2),
     {.kind = Kind::OptionButton,
      .name = "opt2",
      .frame = "Frame1",
      .accessibleName = "Velocidad inicial por su módulo",
      .tabStop = true,
      .selected = true}},
    {MEMBER(opta),
     {.kind = Kind::OptionButton,
      .name = "opta",
      .frame = "Frame2",
      .accessibleName = "Dirección por el ángulo",
      .tabStop = true,
      .selected = true}},
    // Its caption does not fit its box, which shows none of it.
    {MEMBER(optb),
     {.kind = Kind::OptionButton,
      .name = "optb",
      .frame = "Frame2",
      .caption = "Option2",
      .accessibleName = "Dirección por el seno y el coseno",
      .tabStop = true}},
    {MEMBER(Check1),
     {.kind = Kind::CheckBox, .name = "Check1", .caption = "No realizar gráfica", .tabStop = true}},
    // Frames.
    {MEMBER(Frame1),
     {.kind = Kind::Frame, .name = "Frame1", .accessibleName = "Velocidad inicial"}},
    {MEMBER(Frame2), {.kind = Kind::Frame, .name = "Frame2", .accessibleName = "Dirección"}},
    // Labels written by the program: the height and time labels of the axes, the readout.
    {MEMBER(lblx[i]), {.kind = Kind::Label, .name = "lblx", .index = 0}},
    {MEMBER(lblx[i]), {.kind = Kind::Label, .name = "lblx", .index = 1}},
    {MEMBER(lblx[i]), {.kind = Kind::Label, .name = "lblx", .index = 2}},
    {MEMBER(lblx[i]), {.kind = Kind::Label, .name = "lblx", .index = 3}},
    {MEMBER(lblx[i]), {.kind = Kind::Label, .name = "lblx", .index = 4}},
    {MEMBER(lblx[i]), {.kind = Kind::Label, .name = "lblx", .index = 5}},
    {MEMBER(lblx[i]), {.kind = Kind::Label, .name = "lblx", .index = 6}},
    {MEMBER(lblx[i]), {.kind = Kind::Label, .name = "lblx", .index = 7}},
    {MEMBER(lblx[i]), {.kind = Kind::Label, .name = "lblx", .index = 8}},
    {MEMBER(lblx[i]), {.kind = Kind::Label, .name = "lblx", .index = 9}},
    {MEMBER(lblx[i]), {.kind = Kind::Label, .name = "lblx", .index = 10}},
    {MEMBER(lblx[i]), {.kind = Kind::Label, .name = "lblx", .index = 11}},
    {MEMBER(lblx[i]), {.kind = Kind::Label, .name = "lblx", .index = 12}},
    {MEMBER(lblx[i]), {.kind = Kind::Label, .name = "lblx", .index = 13}},
    {MEMBER(blbt[i]), {.kind = Kind::Label, .name = "blbt", .index = 0}},
    {MEMBER(blbt[i]), {.kind = Kind::Label, .name = "blbt", .index = 1}},
    {MEMBER(blbt[i]), {.kind = Kind::Label, .name = "blbt", .index = 2}},
    {MEMBER(blbt[i]), {.kind = Kind::Label, .name = "blbt", .index = 3}},
    {MEMBER(blbt[i]), {.kind = Kind::Label, .name = "blbt", .index = 4}},
    {MEMBER(blbt[i]), {.kind = Kind::Label, .name = "blbt", .index = 5}},
    {MEMBER(blbt[i]), {.kind = Kind::Label, .name = "blbt", .index = 6}},
    {MEMBER(blbt[i]), {.kind = Kind::Label, .name = "blbt", .index = 7}},
    {MEMBER(blbt[i]), {.kind = Kind::Label, .name = "blbt", .index = 8}},
    {MEMBER(blbt[i]), {.kind = Kind::Label, .name = "blbt", .index = 9}},
    {MEMBER(blbt[i]), {.kind = Kind::Label, .name = "blbt", .index = 10}},
    {MEMBER(blbt[i]), {.kind = Kind::Label, .name = "blbt", .index = 11}},
    {MEMBER(blbt[i]), {.kind = Kind::Label, .name = "blbt", .index = 12}},
    {MEMBER(lblmouse), {.kind = Kind::Label, .name = "lblmouse", .caption = "x, y"}},
    // The plot box.
    {MEMBER(Dibu),
     {.kind = Kind::PictureBox,
      .name = "Dibu",
      .accessibleName = "Gráfica de la trayectoria",
      .tabStop = true}},
};

// The focus order: every row that is a tab stop, in the order Tab visits them.
constexpr std::string_view kTabOrder[] = {
    "txtrx0",
    "txtry0",
    "txtv0x",
    "txtv0y",
    "txtvinicial",
    "txtangulo",
    "txtsin",
    "txtcos",
    "txtaccelinicial(0)",
    "txtaccelinicial(1)",
    "cmdcalcular",
    "txtrfinal",
    "txtvfinal",
    "txtalcance",
    "txtaltura",
    "txtvimpactox",
    "txtvimpactoy",
    "txtvuelo",
    "txtmodulo",
    "cmdborrar",
    "txtkmh",
    "txtms",
    "cmdigual",
    "Dibu",
    "opt2",
    "opt1",
    "opta",
    "optb",
    "txtmin",
    "Check1",
};

// The order of the results table: every box with a result label.
constexpr std::string_view kResultsOrder[] = {
    "txtrx0",
    "txtry0",
    "txtv0x",
    "txtv0y",
    "txtvinicial",
    "txtangulo",
    "txtsin",
    "txtcos",
    "txtaccelinicial(0)",
    "txtaccelinicial(1)",
    "txtrfinal",
    "txtvfinal",
    "txtvuelo",
    "txtmin",
    "txtalcance",
    "txtaltura",
    "txtvimpactox",
    "txtvimpactoy",
    "txtmodulo",
};

#undef MEMBER

}  // namespace

// Scans only command buttons, option buttons and check boxes, using the character after '&' in
// each caption. upper folds just ASCII a-z, so 'b' matches "&Borrar" while other characters must
// match exactly.
bool Controls::isAccessKey(char32_t ch) {
    const auto upper = [](char32_t c) { return c >= 'a' && c <= 'z' ? c - 32 : c; };
    for (const Entry& entry : kControlTable) {
        const ControlRow& row = entry.row;
        if (row.kind != Kind::CommandButton && row.kind != Kind::OptionButton &&
            row.kind != Kind::CheckBox)
            continue;
        const auto amp = row.caption.find('&');
        if (amp != std::string_view::npos && amp + 1 < row.caption.size() &&
            upper(static_cast<unsigned char>(row.caption[amp + 1])) == upper(ch))
            return true;
    }
    return false;
}

// Order matters. Rows are bound first, and focus and results orders are then looked up among them.
// Decorations come last, because their names are chosen against the bound controls' names.
Controls::Controls() : FORM1(Kind::Form, "FORM1") {
    for (const Entry& entry : kControlTable) {
        const ControlRow& row = entry.row;
        // Plain members get 0, which their lambdas ignore.
        Control& control = entry.member(*this, row.index < 0 ? 0 : row.index);
        // The member's kind comes from its own construction. An empty name proves no earlier row
        // bound the same member, so each member has exactly one row.
        assert(control.kind == row.kind && control.name.empty());
        control.name = row.name;
        control.index = row.index;
        // row points into the static table, so it stays valid as long as the program runs.
        control.row = &row;
        // An empty frame means no container. "Frame1" maps to Frame1, and any other non-empty name
        // maps to Frame2.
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
                static_cast<Label&>(control).Caption = row.caption;
                break;
            case Kind::CommandButton:
                static_cast<CommandButton&>(control).caption = row.caption;
                break;
            case Kind::OptionButton: {
                auto& option = static_cast<OptionButton&>(control);
                option.caption = row.caption;
                option.Value = row.selected;
                break;
            }
            case Kind::CheckBox:
                static_cast<CheckBox&>(control).caption = row.caption;
                break;
            default:
                break;
        }
        // all_ keeps table order; find's indices refer to it.
        all_.push_back(&control);
    }
    // The sorted table behind find() is made from a whole Controls: until then a
    // control is looked up by its plain name first.
    const auto byName = [this](std::string_view fullName) -> Control* {
        // With no '(' the find gives npos and substr keeps the whole name. The plain name is
        // compared first, so fullName is built only for candidates.
        const std::string_view name = fullName.substr(0, fullName.find('('));
        for (Control* c : all_)
            if (c->name == name && c->fullName() == fullName) return c;
        return nullptr;
    };
    for (const std::string_view name : kTabOrder) {
        Control* control = byName(name);
        // Each name must exist, be a tab stop and not have an index yet, which rejects duplicates.
        // Its tabIndex is its position in the list.
        assert(control && control->row->tabStop && control->tabIndex < 0);
        control->tabIndex = static_cast<int>(focusOrder_.size());
        focusOrder_.push_back(control);
    }
    // Together with the no-duplicate check above, equal counts mean every tab-stop row appears in
    // kTabOrder exactly once.
    assert(std::count_if(all_.begin(), all_.end(), [](const Control* c) {
               return c->row->tabStop;
           }) == static_cast<std::ptrdiff_t>(focusOrder_.size()));
    for (const std::string_view name : kResultsOrder) {
        const Control* control = byName(name);
        // Every results entry must be a text box with a result label, so summaryRows can read Text
        // and resultLabel from it.
        assert(control && control->kind == Kind::TextBox && !control->row->resultLabel.empty());
        resultsOrder_.push_back(static_cast<const TextBox*>(control));
    }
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
    // Decorations are appended in layout order. Lines become plain Decorations; labels become
    // Labels showing the layout's caption.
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

// FORM1 is not in all_ or the decorations, so it is matched by name before the table.
Control* Controls::find(std::string_view fullName) {
    if (fullName == FORM1.name) return &FORM1;
    // The full names in a sorted table, each with its place in all() and then among the
    // decorations (the first of equal names first): the same for every Controls, so
    // made once, from the first one asked.
    struct Place {
        std::string name;
        std::size_t index;
    };
    // Indices run through all_ and then the decorations. Index 3 means all_[3], and all_.size() +
    // 2 means decorations[2]. stable_sort with lower_bound returns the first of equal names, so a
    // control wins over a decoration with the same name.
    static const std::vector<Place> table = [this] {
        std::vector<Place> t;
        for (const Control* c : all_) t.push_back({c->fullName(), t.size()});
        for (const auto& d : decorations) t.push_back({d->fullName(), t.size()});
        std::stable_sort(t.begin(), t.end(),
                         [](const Place& a, const Place& b) { return a.name < b.name; });
        return t;
    }();
    // The table was built from the first Controls asked. This check holds another Controls to the
    // same counts.
    assert(table.size() == all_.size() + decorations.size());
    const auto it =
        std::lower_bound(table.begin(), table.end(), fullName,
                         [](const Place& p, std::string_view name) { return p.name < name; });
    // A name absent from the table, or only a prefix of an entry, gives nullptr.
    if (it == table.end() || it->name != fullName) return nullptr;
    return it->index < all_.size() ? all_[it->index] : decorations[it->index - all_.size()].get();
}

// Clearing touches neither the partner nor the callback. Setting an already set button returns
// early, so onOptionSelected fires only on a real change.
void Controls::setValue(OptionButton& button, bool value) {
    if (!value) {
        button.Value = false;
        return;
    }
    if (button.Value) return;
    assert(button.partner);
    // The partner is cleared before this one is set, so the callback sees exactly one option of
    // the group set.
    button.partner->Value = false;
    button.Value = true;
    if (onOptionSelected) onOptionSelected(button);
}

// Kinds without an Enabled flag, such as labels, lines and the form, count as enabled.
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
    // A disabled frame makes every control inside it unreachable, whatever the control's own flag
    // says.
    if (control.frame && !control.frame->Enabled) return false;
    return enabledFlag(control);
}

bool Controls::canFocus(const Control& control) {
    // tabIndex is set only for controls named in kTabOrder; any other control stays below 0 and
    // can never take focus.
    return control.tabIndex >= 0 && reachable(control);
}

namespace edit {

std::size_t length(std::string_view s) {
    // Passing s.size() as the limit never stops early, since a text has no more code points than
    // bytes.
    return advance(s, s.size()).points;
}

void selectAll(TextBox& box) {
    // sel holds a start and a length in code points, not bytes.
    box.sel = {0, length(box.Text)};
}

// The caret sits after the last code point with an empty selection.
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
// A selection past the text is clipped, because advance stops at the end. For "añb" (ñ is two
// bytes) with sel {1, 1}, start gives byte 1, point 1, and the one selected point spans 2 bytes,
// so the result is {1, 1, 3}.
Clipped selectionBytes(const TextBox& box) {
    const std::string_view text = box.Text;
    const Span start = advance(text, box.sel.start);
    const Span selected = advance(text.substr(start.bytes), box.sel.length);
    return {start.points, start.bytes, start.bytes + selected.bytes};
}
}  // namespace

std::string selectedText(const TextBox& box) {
    const auto [start, from, to] = selectionBytes(box);
    // The byte range covers whole code points, so the substring is valid UTF-8 whenever the text
    // is.
    return box.Text.substr(from, to - from);
}

void insert(TextBox& box, std::string_view text) {
    const auto [start, from, to] = selectionBytes(box);
    // The selection is replaced; an empty one makes this a plain insertion at the caret.
    box.Text.replace(from, to - from, text);
    // The caret goes after the inserted text, counted in code points.
    box.sel = {start + length(text), 0};
}

void backspace(TextBox& box) {
    auto [start, from, to] = selectionBytes(box);
    // With a selection, only the selection is erased. With a bare caret at the start, nothing
    // happens.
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
    // Outside 0x80..0x9F the byte value is its own code point, as in Latin-1.
    return (code >= 0x80 && code < 0xA0) ? k80[code - 0x80] : code;
}

// Uses standard UTF-8 lengths: 1 byte below 0x80, 2 below 0x800, 3 below 0x10000, otherwise 4. For
// example, 0xE9 becomes 0xC3 0xA9.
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
    // ASCII and 0xA0..0xFF are their own codes. Only the 32 codes from 0x80 to 0x9F are searched
    // for the rest.
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return static_cast<int>(u);
    for (int code = 0x80; code < 0xA0; ++code)
        if (cp1252Unicode(static_cast<unsigned char>(code)) == u) return code;
    // A code point the search does not find falls back to its low 16 bits: 0x1F600 gives 0xF600.
    return static_cast<int>(u & 0xFFFF);
}

}  // namespace window

#include "input/launch.h"

#include <algorithm>
#include <cassert>
#include <iterator>
#include <optional>
#include <utility>

#include "numtext/numtext.h"
#include "report/failure.h"

namespace input {

namespace {

using window::Controls;
using window::TextBox;

struct BoxItem {
    std::string_view name;     // in the launch text
    std::string_view control;  // the box's full name in the window
};

// The boxes of a launch, in the order the text names them.
constexpr BoxItem kBoxes[] = {
    {"x0", "txtrx0"},
    {"y0", "txtry0"},
    {"vx", "txtv0x"},
    {"vy", "txtv0y"},
    {"v", "txtvinicial"},
    {"ang", "txtangulo"},
    {"sen", "txtsin"},
    {"cos", "txtcos"},
    {"ax", "txtaccelinicial(0)"},
    {"ay", "txtaccelinicial(1)"},
};
static_assert(std::size(kBoxes) == std::tuple_size_v<decltype(Launch::values)>);

const TextBox& box(const Controls& c, const BoxItem& item) {
    const window::Control* control = c.find(item.control);
    assert(control && control->kind == window::Kind::TextBox);
    return static_cast<const TextBox&>(*control);
}
TextBox& box(Controls& c, const BoxItem& item) {
    return const_cast<TextBox&>(box(std::as_const(c), item));
}

// The option choices: the item's name and its two values, the second the one a
// true flag of the launch stands for.
struct Choice {
    std::string_view name, first, second;
};
constexpr Choice kVelocity{"vel", "modulo", "componentes"};
constexpr Choice kDirection{"dir", "angulo", "senocoseno"};
constexpr Choice kPlot{"grafica", "si", "no"};

[[noreturn]] void refuse(std::string detail) {
    report::fail(report::FailureKind::InvalidFileFormat, std::move(detail));
}

// A text of the user's in a message, in guillemets: its first 40 characters, with
// "…" for the rest. Only ever of a text found to be UTF-8.
std::string quoted(std::string_view text) {
    constexpr std::size_t kShown = 40;
    std::size_t end = 0;
    for (std::size_t shown = 0; end < text.size() && shown < kShown; ++shown) {
        ++end;
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
    }
    return "«" + std::string(text.substr(0, end)) + (end < text.size() ? "…»" : "»");
}

// Whether a text may stand as a box's value: empty, or a number as the window reads it.
bool isValue(std::string_view text) {
    return text.empty() || (text.size() <= kMaxLaunchValue &&
                            numtext::read(text).status == numtext::ReadStatus::Ok);
}

// The length of the UTF-8 sequence at `i`, or 0 when it is none (overlong, a
// surrogate, beyond U+10FFFF, cut short).
std::size_t sequenceLength(std::string_view s, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b = byte(i);
    if (b < 0x80) return 1;
    std::size_t n;
    unsigned char low = 0x80, high = 0xBF;  // the bounds of the second byte
    if (b >= 0xC2 && b <= 0xDF) {
        n = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
        n = 3;
        if (b == 0xE0) low = 0xA0;
        if (b == 0xED) high = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        n = 4;
        if (b == 0xF0) low = 0x90;
        if (b == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (i + n > s.size()) return 0;
    if (byte(i + 1) < low || byte(i + 1) > high) return 0;
    for (std::size_t k = 2; k < n; ++k)
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
    return n;
}

// The checks of the whole text, before its items: size, encoding, one line.
std::string_view wholeText(std::string_view text) {
    if (text.size() > kMaxLaunchSize)
        refuse("el texto tiene más de " + std::to_string(kMaxLaunchSize) + " bytes");
    // A file's one line may end with its line end.
    if (text.ends_with("\r\n"))
        text.remove_suffix(2);
    else if (text.ends_with('\n'))
        text.remove_suffix(1);
    std::size_t character = 0;
    for (std::size_t i = 0; i < text.size(); ++character) {
        const std::size_t n = sequenceLength(text, i);
        if (n == 0) refuse("el texto no es UTF-8 válido");
        const auto b = static_cast<unsigned char>(text[i]);
        if (b < 0x20 || b == 0x7F ||
            (n == 2 && b == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0))
            refuse("el texto tiene un carácter de control en la posición " +
                   std::to_string(character + 1));
        i += n;
    }
    return text;
}

// The version item: "v" and a positive decimal number without leading zeros.
void version(std::string_view item) {
    const bool shaped = item.size() >= 2 && item.size() <= 10 && item[0] == 'v' && item[1] != '0' &&
                        item.find_first_not_of("0123456789", 1) == std::string_view::npos;
    if (!shaped) refuse("no es un lanzamiento de Balistra (empieza por " + quoted(item) + ")");
    if (item != "v" + std::to_string(kLaunchVersion))
        refuse("es de una versión más nueva de Balistra (" + std::string(item) + ")");
}

bool choose(const Choice& choice, std::string_view value) {
    if (value == choice.first) return false;
    if (value == choice.second) return true;
    refuse("el valor de " + quoted(choice.name) + " no es " + quoted(choice.first) + " ni " +
           quoted(choice.second));
}

}  // namespace

std::string writeLaunch(const Controls& c) {
    std::string out = "v" + std::to_string(kLaunchVersion);
    const auto item = [&](std::string_view name, std::string_view value) {
        out += ';';
        out += name;
        out += '=';
        out += value;
    };
    item(kVelocity.name, c.opt1.Value ? kVelocity.second : kVelocity.first);
    item(kDirection.name, c.optb.Value ? kDirection.second : kDirection.first);
    for (const BoxItem& entry : kBoxes) {
        const std::string& text = box(c, entry).Text;
        item(entry.name, isValue(text) ? std::string_view(text) : std::string_view());
    }
    item(kPlot.name, c.Check1.Value == 1 ? kPlot.second : kPlot.first);
    return out;
}

Launch readLaunch(std::string_view text) {
    text = wholeText(text);
    Launch launch;
    std::array<bool, std::size(kBoxes)> boxSeen{};
    bool velocitySeen = false, directionSeen = false, plotSeen = false;

    std::size_t at = 0;
    const auto next = [&]() -> std::optional<std::string_view> {
        if (at > text.size()) return std::nullopt;
        const std::size_t end = std::min(text.find(';', at), text.size());
        const std::string_view item = text.substr(at, end - at);
        at = end + 1;
        return item;
    };
    version(*next());
    while (const auto item = next()) {
        const std::size_t eq = item->find('=');
        if (eq == std::string_view::npos) {
            if (item->empty()) refuse("tiene un dato vacío (dos «;» seguidos o uno al final)");
            refuse("al dato " + quoted(*item) + " le falta «=» y su valor");
        }
        const std::string_view name = item->substr(0, eq);
        const std::string_view value = item->substr(eq + 1);
        const auto once = [&](bool& seen) {
            if (seen) refuse("el dato " + quoted(name) + " está repetido");
            seen = true;
        };
        bool known = false;
        for (std::size_t i = 0; i < std::size(kBoxes); ++i) {
            if (name != kBoxes[i].name) continue;
            known = true;
            once(boxSeen[i]);
            if (value.size() > kMaxLaunchValue)
                refuse("el valor de " + quoted(name) + " tiene más de " +
                       std::to_string(kMaxLaunchValue) + " caracteres");
            if (!isValue(value))
                refuse("el valor de " + quoted(name) + " (" + quoted(value) + ") no es un número");
            launch.values[i] = value;
        }
        if (known) continue;
        if (name == kVelocity.name) {
            once(velocitySeen);
            launch.components = choose(kVelocity, value);
        } else if (name == kDirection.name) {
            once(directionSeen);
            launch.sineCosine = choose(kDirection, value);
        } else if (name == kPlot.name) {
            once(plotSeen);
            launch.noPlot = choose(kPlot, value);
        } else {
            refuse(quoted(name) + " no es un dato de un lanzamiento");
        }
    }
    const auto present = [](bool seen, std::string_view name) {
        if (!seen) refuse("falta el dato " + quoted(name));
    };
    present(velocitySeen, kVelocity.name);
    present(directionSeen, kDirection.name);
    for (std::size_t i = 0; i < std::size(kBoxes); ++i) present(boxSeen[i], kBoxes[i].name);
    present(plotSeen, kPlot.name);
    if (launch.components && launch.sineCosine)
        refuse("el valor " + quoted("dir=senocoseno") + " no va con " + quoted("vel=componentes"));
    return launch;
}

void applyLaunch(Controls& c, const Launch& launch) {
    for (std::size_t i = 0; i < std::size(kBoxes); ++i) {
        TextBox& target = box(c, kBoxes[i]);
        if (target.Text != launch.values[i]) target.setText(launch.values[i]);
    }
    // Selecting an option runs its click handler, which sets the boxes' flags of
    // its mode; speed mode goes first, so that its frame holds the direction again.
    if (launch.components) {
        c.setValue(c.opt1, true);
    } else {
        c.setValue(c.opt2, true);
        c.setValue(launch.sineCosine ? c.optb : c.opta, true);
    }
    c.Check1.Value = launch.noPlot ? 1 : 0;
}

}  // namespace input

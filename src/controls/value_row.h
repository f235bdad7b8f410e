// A quantity of the window as a table shows it: its name, its value as its box
// shows it, and its unit.
#pragma once

#include <string>
#include <string_view>

namespace window {

struct ValueRow {
    std::string_view label;  // "Alcance"
    std::string value;       // "87,412541244"
    std::string_view unit;   // "m"; empty for a number without a unit
};

}  // namespace window

// The formscript engine: runs a script line by line against a driver and prints
// what `dump` asks for.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>

#include "formscript/driver.h"

namespace formscript {

struct ScriptError {
    int line;
    std::string reason;
};

// Runs one line (without its end of line). Throws ScriptError (with line 0) when
// the line cannot be parsed or names no control.
void runLine(Driver& driver, std::string_view line, std::ostream& out);

// Runs a whole script; returns 0, or 2 after writing "line N: reason" to `err`.
int runScript(Driver& driver, std::istream& in, std::ostream& out, std::ostream& err);

// A double in the shortest form that reads back as the same double, with a
// decimal point: "15.000000000000027", "0.0", "-0.0", "1e+16", "inf".
std::string shortest(double x);

// TEXT of a script line to the key codes it types (Windows-1252) and to the UTF-8
// text it stands for.
std::vector<int> keyCodes(std::string_view text);
std::string utf8Text(std::string_view text);

}  // namespace formscript

// The formscript engine: the script parser. It runs a script line by line against a
// driver; `dump` lines go to the dumper (dump.h), numbers to its printer (number.h).
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>

#include "formscript/driver.h"
#include "formscript/dump.h"
#include "formscript/number.h"

namespace formscript {

// Runs one line (without its end of line). Throws ScriptError (with line 0) when
// the line cannot be parsed or names no control.
void runLine(Driver& driver, std::string_view line, std::ostream& out);

// Runs a whole script; returns 0, or 2 after writing "line N: reason" to `err`.
int runScript(Driver& driver, std::istream& in, std::ostream& out, std::ostream& err);

// TEXT of a script line to the key codes it types (Windows-1252) and to the UTF-8
// text it stands for.
std::vector<int> keyCodes(std::string_view text);
std::string utf8Text(std::string_view text);

}  // namespace formscript

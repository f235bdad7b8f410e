// What must hold of the window between any two user actions, whatever was typed or
// clicked: used by the fuzzer and the monkey test.
#pragma once

#include <string>

#include "form/form.h"

namespace formscript {

// Empty when the window is sound; otherwise what is wrong.
std::string brokenInvariant(const window::Form1& form);

}  // namespace formscript

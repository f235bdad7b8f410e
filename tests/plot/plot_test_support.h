// Shared helpers of the plot tests: driving the window model by script lines, and
// looking at the surface's image.
#pragma once

#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "formscript/engine.h"
#include "formscript/model_driver.h"
#include "plot/surface.h"
#include "support/script.h"

namespace plot_test {

// The window model driven as a user would, one formscript line at a time.
struct Window {
    formscript::ModelDriver driver;

    // Script lines, '\n' between them; returns what their dumps print.
    std::string run(const std::string& script) { return testsupport::run(driver, script); }
    window::Form1& form() { return driver.form(); }
    window::Controls& c() { return driver.form().c; }
    const plot::Surface& dibu() { return driver.form().dibu; }
    std::size_t messages() { return driver.messages().size(); }
};

// How many pixels of the image are not the background.
inline std::size_t drawnPixels(const plot::Surface& s) {
    std::size_t count = 0;
    for (std::uint32_t p : s.image()) count += p != plot::Surface::kBackground;
    return count;
}

template <typename Case>
std::string caseName(const testing::TestParamInfo<Case>& info) {
    return info.param.name;
}

}  // namespace plot_test

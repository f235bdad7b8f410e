// Runs formscript lines (one script, '\n' between lines) in a test and returns what
// their dumps print; a line the engine cannot run fails the test.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "formscript/engine.h"
#include "formscript/model_driver.h"

namespace testsupport {

inline std::string run(formscript::Driver& driver, const std::string& script) {
    std::istringstream in(script);
    std::ostringstream out, err;
    EXPECT_EQ(formscript::runScript(driver, in, out, err), 0) << err.str();
    return out.str();
}

// The same on a window of its own.
inline std::string run(const std::string& script) {
    formscript::ModelDriver driver;
    return run(driver, script);
}

}  // namespace testsupport

// Any bytes as a launch text (a link's fragment, a file, a command line's file): the
// reader takes it whole or refuses it with the one failure kind and a message that
// names what was wrong; a refused text leaves the window exactly as it was; a taken
// one writes back as a text that reads again to the same window.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

#include "formscript/dump.h"
#include "formscript/model_driver.h"
#include "input/launch.h"
#include "report/failure.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

std::string state(formscript::ModelDriver& driver) {
    std::ostringstream out;
    formscript::dump(driver, "", out);
    return out.str();
}

// Whether a message may be shown as it is: no control character but the message
// box's own line break.
bool printable(std::string_view text) {
    for (const char ch : text)
        if (static_cast<unsigned char>(ch) < 0x20 && ch != '\r' && ch != '\n') return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    bool taken = true;
    try {
        (void)input::readLaunch(text);
    } catch (const report::Failure& failure) {
        check(failure.kind() == report::FailureKind::InvalidFileFormat);
        check(!failure.detail().empty() && printable(failure.detail()));
        taken = false;
    }

    // The same text into a window that has calculated once, with a small budget for
    // the trace: the calculation's own rules are fuzzed elsewhere.
    formscript::ModelDriver driver;
    window::Form1& form = driver.form();
    form.setTraceBudget(plot::TraceBudget{600, 520, 64});
    form.click(form.c.cmdcalcular);
    const std::string before = state(driver);
    const int messages = form.messagesShown();
    check(form.openLaunch(text) == taken);
    if (!taken) {
        check(form.messagesShown() == messages + 1);
        const std::string after = state(driver);
        // The one new message line aside, the window is as it was.
        check(after.substr(0, after.find("messages=")) ==
              before.substr(0, before.find("messages=")));
        return 0;
    }
    // What the window holds now writes as a launch that reads back to itself.
    const std::string written = form.launchText();
    check(written.size() <= input::kMaxLaunchSize);
    formscript::ModelDriver other;
    other.form().setTraceBudget(plot::TraceBudget{600, 520, 64});
    check(other.form().openLaunch(written));
    check(other.form().launchText() == written);
    return 0;
}

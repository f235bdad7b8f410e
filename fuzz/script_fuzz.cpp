// Any bytes as a sequence of user actions on the window model: formscript
// commands over the real control names and a dictionary of awkward texts, the plot
// menu's saves into a scratch folder, and dumps. After every command the window's
// invariants hold, a result the Calculate command writes reads as a number, and no
// command takes more than a second.
//
// The trace draws with a small point budget (every point of a flight of up to 0,8 s,
// an even subset of 521 points beyond, found with searches of 64 distinct times
// around each place that matters): the same branches as the window's budget, at a
// fraction of the points. Flights at full scale have a fuzz target of their own
// (trace_fuzz.cpp) and the stories.
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "formscript/engine.h"
#include "formscript/invariants.h"
#include "formscript/model_driver.h"
#include "numtext/numtext.h"
#include "plot/trace.h"

namespace {

// No command may take longer than a second in the program as built for users.
// Sanitizers and the fuzzer's coverage hooks make the same work ten to twenty-five
// times slower, so an instrumented build allows for that.
#if defined(__SANITIZE_ADDRESS__)
#define BALISTRA_INSTRUMENTED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BALISTRA_INSTRUMENTED 1
#endif
#endif
#ifdef BALISTRA_INSTRUMENTED
constexpr auto kCommandLimit = std::chrono::seconds(25);
#else
constexpr auto kCommandLimit = std::chrono::seconds(1);
#endif

const char* const kTexts[] = {
    "",
    " ",
    "-",
    ",",
    "+",
    "1,2,3",
    "--5",
    "0",
    "-0",
    "1",
    "-1",
    "5",
    "10",
    "30",
    "60",
    "90",
    "-9,8",
    "9,8",
    "0,8",
    "0,6",
    "1,5",
    "-2",
    "1E5",
    "1e-5",
    "3,19256195934201E-13",
    "1E308",
    "-1E308",
    "1,7E308",
    "1E-320",
    "4,9E-324",
    "1E38",
    "3,5E38",
    "1E300",
    "-1E300",
    "1E16",
    "0,00000001",
    "100000000",
    "1000",
    "0,001",
    "1E+15",
    "99999999999999999999",
    "2,50",
    "+2",
    ".",
    "9.8",
    "1e",
    "E",
    "1000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
    "00000000"
    "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
    "00000000"
    "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
    "000000",
};
const int kKeyCodes[] = {8,  13, 27, 32, 3,  22, 24,  26, 43, 44,
                         45, 46, 48, 53, 57, 69, 101, 0,  -1, 255};
const char* const kCoordinates[] = {"0",     "1",     "-1",   "10.5", "1e30",
                                    "-3e38", "25.95", "48.7", "1e-40"};
const char* const kResults[] = {"txtalcance",   "txtvuelo",     "txtmin",   "txtaltura",
                                "txtvimpactox", "txtvimpactoy", "txtmodulo"};
// Files of the saves, in the scratch folder: new and existing files, a folder's own
// name, a folder that does not exist, a file where a folder should be.
const char* const kFiles[] = {
    "datos.csv", "datos.txt",    "grafica.svg",     "grafica.png", "grafica.2x.png",
    "carpeta",   "no/datos.csv", "datos.csv/x.csv", ".datos.csv",  "carpeta/grafica.svg"};
const char* const kDumpWords[] = {"caption",  "focus",     "estado",   "plot",        "beeps",
                                  "messages", "clipboard", "txtvuelo", "cmdcalcular", "lblmouse"};
// A batch of the trace holds 512 steps: both branches still fill more than one. The
// window's default flight (4370 steps) takes the subset: with the window's searches it
// would look at more steps than it has, four to five times over.
const plot::TraceBudget kBudget{600, 520, 64};

// The folder the saves write into, made once per run (the same few names are written
// over and over) and removed with all it holds when the run ends: in memory (/dev/shm)
// where the system has such a folder, so that each save's flush to the disk costs
// little and wears no disk, otherwise in the temporary folder.
const std::filesystem::path& scratch() {
    static const std::filesystem::path folder = [] {
        std::error_code ignored;
        std::filesystem::path base = "/dev/shm";
        if (!std::filesystem::is_directory(base, ignored) || access(base.c_str(), W_OK | X_OK) != 0)
            base = std::filesystem::temp_directory_path();
        std::string pattern = (base / "balistra-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        std::filesystem::create_directory(std::filesystem::path(pattern) / "carpeta");
        return std::filesystem::path(pattern);
    }();
    static const bool removedAtExit = std::atexit([] {
                                          std::error_code ignored;
                                          std::filesystem::remove_all(scratch(), ignored);
                                      }) == 0;
    (void)removedAtExit;
    return folder;
}

class Bytes {
  public:
    Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool done() const { return pos_ >= size_; }
    unsigned next() { return pos_ < size_ ? data_[pos_++] : 0; }
    template <class T, std::size_t N>
    const T& pick(const T (&table)[N]) {
        return table[next() % N];
    }

  private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

void fail(const std::string& what, const std::string& line) {
    std::fprintf(stderr, "after '%s': %s\n", line.c_str(), what.c_str());
    std::abort();
}

std::string text(Bytes& b) {
    if (b.next() % 4 != 0) return b.pick(kTexts);
    std::string s;  // a few raw characters, escaped as a script writes them
    for (unsigned n = b.next() % 8; n > 0; --n) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02X", b.next());
        s += hex;
    }
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    formscript::ModelDriver driver;
    window::Form1& form = driver.form();
    form.setTraceBudget(kBudget);
    static const std::string folder = scratch().string() + "/";
    // Every form has the same controls: their names are read from the first one.
    static const std::vector<std::string> names = [&] {
        std::vector<std::string> all;
        for (window::Control* c : form.c.all()) all.push_back(c->fullName());
        for (const auto& d : form.c.decorations) all.push_back(d->fullName());
        all.push_back("FORM1");
        return all;
    }();
    static const std::vector<std::string> inputs = {"txtrx0",
                                                    "txtry0",
                                                    "txtv0x",
                                                    "txtv0y",
                                                    "txtvinicial",
                                                    "txtangulo",
                                                    "txtsin",
                                                    "txtcos",
                                                    "txtaccelinicial(0)",
                                                    "txtaccelinicial(1)",
                                                    "txtkmh"};

    std::vector<const window::TextBox*> results;
    for (const char* r : kResults) results.push_back(static_cast<window::TextBox*>(form.c.find(r)));

    std::array<std::string, std::size(kResults)> before;  // the result boxes' texts

    Bytes b(data, size);
    std::ostringstream sink;
    for (int commands = 0; !b.done() && commands < 64; ++commands) {
        const auto& name = [&]() -> const std::string& {
            return b.next() % 2 ? inputs[b.next() % inputs.size()] : names[b.next() % names.size()];
        };
        std::string line;
        switch (b.next() % 13) {
            case 0:
                line = "click " + name();
                break;
            case 1:
                line = "click cmdcalcular";
                break;
            case 2:
                line = "keys " + text(b);
                break;
            case 3:
                line = "key " + std::to_string(b.pick(kKeyCodes));
                break;
            case 4:
                line = "fill " + inputs[b.next() % inputs.size()] + " " + text(b);
                break;
            case 5:
                line = "paste " + inputs[b.next() % inputs.size()] + " " + text(b);
                break;
            case 6:
                line = b.next() % 2 ? "tab" : "backtab";
                break;
            case 7:
                line = std::string("alt ") + "cb=x"[b.next() % 4];
                break;
            case 8:
                line = "move " + std::string(b.next() % 3 ? "Dibu" : name()) + " " +
                       b.pick(kCoordinates) + " " + b.pick(kCoordinates);
                break;
            case 9:
                line = "set " + inputs[b.next() % inputs.size()] + " " + text(b);
                break;
            case 10:
                switch (b.next() % 4) {
                    case 0:
                        line = "export data " + folder + b.pick(kFiles);
                        break;
                    case 1:
                        line = "export data " + folder + b.pick(kFiles) + " intl";
                        break;
                    case 2:
                        line = "export plot " + folder + b.pick(kFiles);
                        break;
                    default:
                        line = "export results";
                        break;
                }
                break;
            case 11:
                line = "dump";
                for (unsigned n = b.next() % 4; n > 0; --n)
                    line += std::string(" ") + b.pick(kDumpWords);
                break;
            default:
                line = b.next() % 2 ? "click Check1" : "click cmdborrar";
                break;
        }
        for (std::size_t i = 0; i < std::size(kResults); ++i) before[i] = results[i]->Text;

        const auto start = std::chrono::steady_clock::now();
        sink.str({});  // what a dump writes is not looked at
        try {
            formscript::runLine(driver, line, sink);
        } catch (const formscript::ScriptError& e) {
            fail("the script engine refused a generated line: " + e.reason, line);
        }
        if (std::chrono::steady_clock::now() - start > kCommandLimit) fail("took too long", line);

        if (const std::string broken = formscript::brokenInvariant(form); !broken.empty())
            fail(broken, line);
        // A result box the command wrote (not the user typing into it) reads as a number.
        const window::Control* focus = form.focus();
        for (std::size_t i = 0; i < std::size(kResults); ++i) {
            const window::TextBox* box = results[i];
            if (box->Text == before[i] || box == focus) continue;
            if (numtext::read(box->Text).status != numtext::ReadStatus::Ok)
                fail(std::string(kResults[i]) + " holds '" + box->Text + "', no number", line);
        }
    }
    return 0;
}

// The program's command line: what each one asks for, and what it answers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/arguments.h"

namespace {

using Action = app::Arguments::Action;

// One command line and what reading it must give: args come after the program's name, and action,
// file and text are compared with the result's fields; for Help, text holds only the start of the
// expected text.
struct Line {
    std::string name;
    std::vector<const char*> args;  // after the program's name
    Action action;
    std::string file;
    std::string text;  // its start, for Help; the whole of it otherwise
};
void PrintTo(const Line& l, std::ostream* os) {
    *os << l.name;
}

class CommandLine : public testing::TestWithParam<Line> {};

TEST_P(CommandLine, IsReadAsDebiansProgramsReadTheirs) {
    // argv[0] is the program's name, as on a real command line, so the case's arguments start at
    // argv[1].
    std::vector<const char*> argv{"balistra"};
    argv.insert(argv.end(), GetParam().args.begin(), GetParam().args.end());
    const app::Arguments a =
        app::readArguments(static_cast<int>(argv.size()), argv.data(), "1.3.0.29");
    EXPECT_EQ(a.action, GetParam().action);
    EXPECT_EQ(a.file, GetParam().file);
    // The help text is long, so it is checked as a prefix; any other action's text is compared
    // whole, and is empty for Run.
    if (a.action == Action::Help)
        EXPECT_TRUE(a.text.starts_with(GetParam().text)) << a.text;
    else
        EXPECT_EQ(a.text, GetParam().text);
    // The exit status is 2 for a refused command line and 0 for Run, Help and Version.
    EXPECT_EQ(a.status(), a.action == Action::Refuse ? 2 : 0);
}

const std::string kTry = "\nPruebe «balistra --help» para más información.\n";

// "--" ends the options, so a later "--help" is a file name. Qt's "-platform offscreen" and
// "--reverse" are skipped, but "-style" without its value is refused.
INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLine,
    testing::Values(
        Line{"Nothing", {}, Action::Run, "", ""},
        Line{"AFile", {"clase.balistra"}, Action::Run, "clase.balistra", ""},
        Line{"Help", {"--help"}, Action::Help, "", "Uso: balistra [OPCIÓN]... [ARCHIVO]\n"},
        Line{"ShortHelpAfterAFile", {"a.balistra", "-h"}, Action::Help, "", "Uso: balistra"},
        Line{"Version", {"--version"}, Action::Version, "", "balistra 1.3.0.29\n"},
        Line{"ShortVersion", {"-V"}, Action::Version, "", "balistra 1.3.0.29\n"},
        Line{"UnknownOption",
             {"--nada"},
             Action::Refuse,
             "",
             "balistra: opción no reconocida «--nada»" + kTry},
        Line{"TwoFiles",
             {"a.balistra", "b.balistra"},
             Action::Refuse,
             "",
             "balistra: sobra el argumento «b.balistra»: se abre un solo archivo" + kTry},
        Line{"QtsOptionsAreQts",
             {"-platform", "offscreen", "--reverse", "x.balistra"},
             Action::Run,
             "x.balistra",
             ""},
        Line{"QtsOptionWithoutItsValue",
             {"-style"},
             Action::Refuse,
             "",
             "balistra: la opción «-style» necesita un valor" + kTry},
        Line{"AFileThatLooksLikeAnOption", {"--", "--help"}, Action::Run, "--help", ""},
        Line{"ADashAloneIsAFileName", {"-"}, Action::Run, "-", ""}),
    [](const testing::TestParamInfo<Line>& info) { return info.param.name; });

}  // namespace

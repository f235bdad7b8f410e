// The program's command line, as Debian's programs read theirs: --help and --version
// answer on standard output and end the program; one FILE is a launch file to open;
// an unknown option is refused with a message and status 2. Qt's own options (such as
// -platform NAME or -style NAME) are left to Qt.
#pragma once

#include <string>
#include <string_view>

namespace app {

struct Arguments {
    enum class Action { Run, Help, Version, Refuse };
    Action action = Action::Run;
    std::string file;  // the launch file to open (Run); empty for none
    // Help, Version: what goes to standard output; Refuse: the message for standard
    // error. Each ends with a line end.
    std::string text;
    // The exit status of an Action other than Run.
    int status() const { return action == Action::Refuse ? 2 : 0; }
};

Arguments readArguments(int argc, const char* const* argv, std::string_view version);

}  // namespace app

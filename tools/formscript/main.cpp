// formscript: drives the window from a script, for tests and acceptance checks.
//
//   formscript [--qt [--scale PERCENT] | --web [--viewport W,H[,RATIO]] [--touch]] [SCRIPT]
//                                           reads standard input when SCRIPT is absent
//   --scale draws the Qt window at 100 to 300 %, as a user who made it larger sees it;
//   the dump is the same at every scale.
#include <charconv>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

#include "formscript/engine.h"
#include "formscript/model_driver.h"

#ifdef BALISTRA_WITH_QT
#include "formscript/qt_driver.h"
#endif
#ifdef BALISTRA_WITH_WEB
#include "formscript/web_driver.h"
#endif

int main(int argc, char** argv) {
    bool qt = false, web = false, touch = false;
    const char* path = nullptr;
    const char* viewport = nullptr;
    int scale = 0;  // percent; 0 when not given
    // --qt and --web exclude each other: the second one seen fails its test and, since it starts
    // with "-", ends in the usage message. --scale is taken only after --qt, and --viewport and
    // --touch only after --web, each once. The first argument not starting with "-" is the script,
    // and any second one is a usage error.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--qt" && !web)
            qt = true;
        else if (arg == "--web" && !qt)
            web = true;
        else if (arg == "--viewport" && web && !viewport && i + 1 < argc)
            viewport = argv[++i];
        else if (arg == "--touch" && web && !touch)
            touch = true;
        else if (arg == "--scale" && qt && !scale && i + 1 < argc) {
            const std::string_view value = argv[++i];
            // Only a whole number from 100 to 300 is a scale; "150%" fails the end check. Since
            // scale stays 0 until set, the !scale test also rejects a second --scale.
            const auto [end, error] =
                std::from_chars(value.data(), value.data() + value.size(), scale);
            if (error != std::errc() || end != value.data() + value.size() || scale < 100 ||
                scale > 300) {
                std::cerr << "formscript: --scale " << value << ": not a percent from 100 to 300\n";
                return 2;
            }
        } else if (!path && (arg.empty() || arg[0] != '-'))
            path = argv[i];
        else {
            std::cerr << "usage: formscript [--qt [--scale PERCENT] | --web [--viewport "
                         "W,H[,RATIO]] [--touch]] [SCRIPT]\n";
            return 2;
        }
    }
    std::ifstream file;
    if (path) {
        // Binary mode lets CRLF endings reach runLine unchanged, where the CR is dropped.
        file.open(path, std::ios::binary);
        if (!file) {
            std::cerr << "formscript: cannot open " << path << '\n';
            return 2;
        }
    }
    std::istream& in = path ? static_cast<std::istream&>(file) : std::cin;

    if (web) {
#ifdef BALISTRA_WITH_WEB
        formscript::PageOptions options;
        options.touch = touch;
        // The viewport text is checked here, before any page is started; without --viewport the
        // options keep what PageOptions starts with.
        if (viewport && !formscript::parseViewport(viewport, options)) {
            std::cerr << "formscript: --viewport " << viewport
                      << ": not W,H or W,H,RATIO (CSS pixels and a device pixel ratio, all "
                         "positive)\n";
            return 2;
        }
        return formscript::runWeb(in, options);
#else
        std::cerr << "formscript: built without the web page's driver (--web)\n";
        return 2;
#endif
    }
    if (qt) {
#ifdef BALISTRA_WITH_QT
        // A scale given as 150 becomes a factor of 1.5; without --scale the window is drawn at
        // 1.0.
        return formscript::runQt(argc, argv, in, scale ? scale / 100.0 : 1.0);
#else
        std::cerr << "formscript: built without the window on screen (--qt)\n";
        return 2;
#endif
    }
    // Without --qt or --web, the script drives the window model in this process, with dumps going
    // to standard output and errors to standard error. A 2 from runScript, like the usage errors
    // above, marks a failed run.
    formscript::ModelDriver driver;
    return formscript::runScript(driver, in, std::cout, std::cerr);
}

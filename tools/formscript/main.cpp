// formscript: drives the window from a script, for tests and acceptance checks.
//
//   formscript [--qt | --web [--viewport W,H[,RATIO]] [--touch]] [SCRIPT]
//                                           reads standard input when SCRIPT is absent
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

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
        else if (!path && (arg.empty() || arg[0] != '-'))
            path = argv[i];
        else {
            std::cerr << "usage: formscript [--qt | --web [--viewport W,H[,RATIO]] [--touch]] "
                         "[SCRIPT]\n";
            return 2;
        }
    }
    std::ifstream file;
    if (path) {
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
        return formscript::runQt(argc, argv, in);
#else
        std::cerr << "formscript: built without the window on screen (--qt)\n";
        return 2;
#endif
    }
    formscript::ModelDriver driver;
    return formscript::runScript(driver, in, std::cout, std::cerr);
}

/*
 * Reads the command line in one pass over argv, before Qt is started: each argument is "--", an
 * option, or the one launch file. Help and version return at once with their text, so arguments
 * after them are never looked at. A refusal likewise stops at the first bad argument. Qt's own
 * options are recognised only so that they can be skipped with their values, and Qt later reads
 * them from the same argv.
 */
#include "app/arguments.h"

#include <array>

namespace app {

namespace {

// Qt's own options (QGuiApplication's and X11's), which Qt takes out of the command
// line itself: those followed by a value, and those without.
constexpr std::array<std::string_view, 14> kQtWithValue = {
    "platform",    "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry",
    "qwindowicon", "qwindowtitle",       "session",       "style",  "stylesheet",
    "display",     "geometry",           "name",          "title"};
constexpr std::array<std::string_view, 5> kQtAlone = {"reverse", "widgetcount", "nograb", "dograb",
                                                      "sync"};

// A linear search over lists of at most 14 names; `auto&&` lets it take either array.
bool among(std::string_view name, auto&& names) {
    for (const std::string_view n : names)
        if (n == name) return true;
    return false;
}

std::string help() {
    return "Uso: balistra [OPCIÓN]... [ARCHIVO]\n"
           "Resuelve problemas de tiro parabólico en una ventana. Con ARCHIVO, un\n"
           "lanzamiento guardado (un archivo .balistra), abre ese lanzamiento y lo calcula.\n"
           "\n"
           "  -h, --help       muestra esta ayuda y termina\n"
           "  -V, --version    muestra la versión y termina\n"
           "\n"
           "Acepta también las opciones de Qt, como -platform NOMBRE o -style NOMBRE.\n"
           "Estado de salida: 0 si todo va bien, 2 si la línea de órdenes no es válida.\n";
}

// Builds the Refuse result with no file. The reason is prefixed with the program's name and
// followed by the hint to try --help, and status() turns the result into exit status 2.
Arguments refuse(const std::string& why) {
    return {Arguments::Action::Refuse,
            {},
            "balistra: " + why + "\nPruebe «balistra --help» para más información.\n"};
}

}  // namespace

Arguments readArguments(int argc, const char* const* argv, std::string_view version) {
    Arguments result;
    bool options = true;  // until "--"
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (options && arg == "--") {
            options = false;
            continue;
        }
        // A lone "-" has size 1, so it is taken as a file name and not as an option. After "--",
        // every argument is a file, even one that starts with a dash.
        if (options && arg.size() > 1 && arg[0] == '-') {
            if (arg == "-h" || arg == "--help") return {Arguments::Action::Help, {}, help()};
            if (arg == "-V" || arg == "--version")
                return {Arguments::Action::Version, {}, "balistra " + std::string(version) + "\n"};
            // Qt's options, with one dash or two.
            const std::string_view name = arg.substr(arg.starts_with("--") ? 2 : 1);
            if (among(name, kQtAlone)) continue;
            if (among(name, kQtWithValue)) {
                // The next argument is consumed as the value whatever it is, even one starting
                // with a dash. For example, "-style Fusion a.balistra" skips "-style" and "Fusion"
                // and keeps a.balistra as the file.
                if (++i >= argc)
                    return refuse("la opción «" + std::string(arg) + "» necesita un valor");
                continue;
            }
            return refuse("opción no reconocida «" + std::string(arg) + "»");
        }
        // A second file is refused rather than replacing the first.
        if (!result.file.empty())
            return refuse("sobra el argumento «" + std::string(arg) + "»: se abre un solo archivo");
        result.file = arg;
    }
    return result;
}

}  // namespace app

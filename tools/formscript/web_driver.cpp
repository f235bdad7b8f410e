/*
 * Runs a script's actions on the page through a Node helper that this driver spawns and talks to
 * over two pipes. Each request is one JSON line written to the helper's stdin. Each answer is a
 * decimal length line, with "!" before it on failure, followed by exactly that many bytes. Actions
 * mark the cached state stale. Reads fetch one "state" answer and serve every key from it until
 * the next action. close() sends "quit" and reaps the child, and the destructor calls it, so a
 * second call does nothing.
 */
#include "formscript/web_driver.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <sstream>

#include "formscript/chord.h"
#include "formscript/engine.h"
#include "web/json.h"
#include "web/session.h"

// Passed to posix_spawnp so that node inherits this process's environment, PATH included.
extern char** environ;

namespace formscript {

namespace {

using window::web::JsonFields;

// A request to the browser helper: {"op":OP, ...}.
JsonFields request(std::string_view op) {
    JsonFields fields;
    fields.string("op", op);
    return fields;
}

// A pointer action at (x, y) in the plot's user units, on `control`.
std::string pointAt(std::string_view op, window::Control& control, float x, float y) {
    // x and y go in as raw JSON numbers, not quoted strings.
    return request(op)
        .string("name", control.fullName())
        .raw("x", shortest(static_cast<double>(x)))
        .raw("y", shortest(static_cast<double>(y)))
        .object();
}

// A value of the state as the helper escapes it (\\, \r, \n).
std::string unescape(std::string_view s) {
    // For example, the bytes a, \, n, b become "a", newline, "b". Any other escaped character
    // stands for itself, and a lone trailing backslash is kept.
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size()) {
            const char n = s[++i];
            out += n == 'r' ? '\r' : n == 'n' ? '\n' : n;
        } else {
            out += s[i];
        }
    }
    return out;
}

}  // namespace

// The ratio defaults to 1. `options` is written only after every check passes, so a rejected text
// leaves it as it was. For example, "800,600" gives 800 by 600 at ratio 1.
bool parseViewport(std::string_view text, PageOptions& options) {
    double parts[3] = {0, 0, 1};
    int count = 0;
    for (std::size_t at = 0; count < 3;) {
        const std::size_t comma = std::min(text.find(',', at), text.size());
        const std::string part(text.substr(at, comma - at));
        char* end = nullptr;
        // Empty parts and parts starting with '+' or a space leave `end` null, so the next check
        // rejects them, although strtod alone would accept the sign and the space. Trailing
        // characters, zero, negatives and NaN are rejected too.
        const double value =
            part.empty() || part[0] == '+' || part[0] == ' ' ? 0 : std::strtod(part.c_str(), &end);
        if (!end || *end != '\0' || !(value > 0)) return false;
        parts[count++] = value;
        if (comma == text.size()) break;
        at = comma + 1;
        // A fourth part: "800,600,2,1" fails here.
        if (count == 3) return false;
    }
    // The width and height must be whole numbers up to 10000, so 800.5 or 10001 fails. The ratio
    // only needs to be positive and at most 8.
    const auto whole = [](double v) { return v == static_cast<int>(v) && v <= 10000; };
    if (count < 2 || !whole(parts[0]) || !whole(parts[1]) || parts[2] > 8) return false;
    options.width = static_cast<int>(parts[0]);
    options.height = static_cast<int>(parts[1]);
    options.ratio = parts[2];
    return true;
}

int runWeb(std::istream& in, const PageOptions& options) {
    // The site is named, never guessed: the web build's folder is another preset's.
    const char* site = std::getenv("BALISTRA_WEB_SITE");
    // An unset or empty variable stops the run with status 2 before anything is spawned.
    if (!site || !*site) {
        std::cerr << "formscript: --web needs BALISTRA_WEB_SITE, the built site "
                     "(the web preset's build-web/site)\n";
        return 2;
    }
    WebDriver driver(site, options);
    if (!driver.ok()) {
        std::cerr << "formscript: the page in " << site << " did not open\n";
        return 1;
    }
    const int status = runScript(driver, in, std::cout, std::cerr);
    std::cout.flush();
    const std::string faults = driver.close();
    if (!faults.empty()) {
        std::cerr << "formscript: the page went wrong:\n" << faults << '\n';
        // Faults turn a passing run into status 3 but keep a failing script's own status.
        return status ? status : 3;
    }
    return status;
}

WebDriver::WebDriver(const std::string& site, const PageOptions& options) {
    names_.start();
    // toChild carries requests to the helper's stdin, and fromChild carries answers from its
    // stdout.
    int toChild[2], fromChild[2];
    // On failure pid_ stays -1 and ok_ false, so ok() reports it and close() does nothing.
    if (pipe(toChild) != 0 || pipe(fromChild) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
    // The child keeps only fd 0 and fd 1. Otherwise its own copies of the pipe ends would stop it
    // from ever seeing end of file on its stdin.
    for (const int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1]})
        posix_spawn_file_actions_addclose(&actions, fd);
    std::string node = "node", script = BALISTRA_WEB_DRIVER;
    // The helper's options: --viewport=W,H,RATIO and --touch.
    std::ostringstream ratio;
    ratio << options.ratio;
    // With no width, no viewport option is passed and the helper's default applies.
    std::string viewport = options.width > 0
                               ? "--viewport=" + std::to_string(options.width) + "," +
                                     std::to_string(options.height) + "," + ratio.str()
                               : "",
                touch = options.touch ? "--touch" : "";
    std::vector<char*> argv{node.data(), script.data(), const_cast<char*>(site.c_str())};
    for (std::string* option : {&viewport, &touch})
        if (!option->empty()) argv.push_back(option->data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, "node", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(toChild[0]);
    ::close(fromChild[1]);
    if (spawned != 0) {
        ::close(toChild[1]);
        ::close(fromChild[0]);
        return;
    }
    pid_ = pid;
    to_ = fdopen(toChild[1], "w");
    from_ = fdopen(fromChild[0], "r");
    // The helper answers "ready" once the page is drawn.
    std::string first;
    // The first answer is framed as ask's answers are. A short read or a "!" line leaves `first`
    // unequal to "ready", so ok_ stays false.
    char line[32];
    if (std::fgets(line, sizeof line, from_)) {
        const std::size_t n = std::strtoul(line, nullptr, 10);
        first.resize(n);
        if (n && std::fread(first.data(), 1, n, from_) != n) first.clear();
    }
    ok_ = first == "ready";
}

WebDriver::~WebDriver() {
    close();
}

std::string WebDriver::close() {
    // pid_ is -1 when the helper never started or was already closed.
    if (pid_ < 0) return {};
    std::string faults;
    try {
        // The quit answer's bytes are the faults. When the helper answers "!", the failure's
        // reason is used as the faults instead.
        if (ok_) faults = ask(request("quit").object());
    } catch (const ScriptError& e) {
        faults = e.reason;
    }
    if (to_) std::fclose(to_);
    if (from_) std::fclose(from_);
    to_ = from_ = nullptr;
    int status = 0;
    // Reaped only after both pipes are closed, which lets the helper see end of file on its stdin.
    waitpid(pid_, &status, 0);
    pid_ = -1;
    ok_ = false;
    return faults;
}

std::string WebDriver::ask(const std::string& request) {
    if (!to_ || !from_) return {};
    std::fputs(request.c_str(), to_);
    std::fputc('\n', to_);
    std::fflush(to_);
    char line[32];
    // End of file, a read error or a short read all yield an empty answer rather than a failure.
    if (!std::fgets(line, sizeof line, from_)) return {};
    // "!" before the length: the browser could not do what was asked, and the bytes
    // say why. The line fails (exit status 2), never passes unperformed.
    const bool failed = line[0] == '!';
    const std::size_t n = std::strtoul(line + (failed ? 1 : 0), nullptr, 10);
    std::string answer(n, '\0');
    if (n && std::fread(answer.data(), 1, n, from_) != n) return {};
    // The answer bytes have all been read before this throw, so the next request starts at a fresh
    // length line.
    if (failed) throw ScriptError{0, "the page could not do it: " + answer};
    return answer;
}

void WebDriver::act(const std::string& request) {
    ask(request);
    fresh_ = false;
}

std::string WebDriver::state(const std::string& key) {
    // One "state" request per action. Repeated "message" lines are collected in order, while other
    // keys keep their last value. A line without '=' is skipped, and a missing key reads as "".
    if (!fresh_) {
        state_.clear();
        messages_.clear();
        std::istringstream lines(ask(request("state").object()));
        std::string line;
        while (std::getline(lines, line)) {
            const auto eq = line.find('=');
            if (eq == std::string::npos) continue;
            const std::string k = line.substr(0, eq);
            if (k == "message")
                messages_.push_back(unescape(line.substr(eq + 1)));
            else
                state_[k] = unescape(line.substr(eq + 1));
        }
        fresh_ = true;
    }
    const auto it = state_.find(key);
    return it == state_.end() ? std::string() : it->second;
}

const std::vector<std::string>& WebDriver::messages() {
    // Only here to refresh the cache; "caption" itself is unused.
    state("caption");
    return messages_;
}

bool WebDriver::dumpModel(std::string_view word, std::ostream& out) {
    out << ask(request("model").string("words", word).object());
    return true;
}

void WebDriver::click(window::Control& control) {
    act(request("click").string("name", control.fullName()).object());
}

void WebDriver::selectAll(window::TextBox&) {
    // No element is named; the box argument is ignored.
    act(request("selectAll").object());
}

void WebDriver::key(int code) {
    act(request("key").number("code", std::int64_t{code}).object());
}

void WebDriver::paste(window::TextBox&, std::string_view text) {
    act(request("paste").string("text", text).object());
}

void WebDriver::tab(bool forward) {
    act(request("tab").flag("forward", forward).object());
}

void WebDriver::alt(char key) {
    act(request("alt").string("ch", std::string(1, key)).object());
}

void WebDriver::press(const window::Chord& chord) {
    // The key as the browser names it (the session's table), or the character it types.
    std::string key(window::web::Session::keyName(chord.key));
    // Function keys go as "F" plus their number. With no named key the chord's character is sent
    // as UTF-8, and the "named" flag tells the helper which of the two it gets.
    if (chord.key == window::NamedKey::Function)
        key = "F" + std::to_string(functionNumber(chord));
    else if (chord.key == window::NamedKey::None)
        key = window::utf8(chord.character);
    act(request("press")
            .string("key", key)
            .flag("named", chord.key != window::NamedKey::None)
            .flag("shift", chord.shift)
            .flag("ctrl", chord.ctrl)
            .flag("alt", chord.alt)
            .object());
}

void WebDriver::move(window::Control& control, float x, float y) {
    act(pointAt("move", control, x, y));
}

void WebDriver::tap(window::Control& control, float x, float y) {
    act(pointAt("tap", control, x, y));
}

void WebDriver::set(window::Control& control, std::string_view text) {
    act(request("set").string("name", control.fullName()).string("text", text).object());
}

bool WebDriver::shot(const std::string& file) {
    act(request("shot").string("file", file).object());
    // Returns true whenever the request does not throw.
    return true;
}

void WebDriver::exportData(const std::string& file, bool international) {
    act(request("exportData").string("file", file).flag("international", international).object());
}

void WebDriver::exportPlot(const std::string& file) {
    act(request("exportPlot").string("file", file).object());
}

void WebDriver::exportResults() {
    act(request("exportResults").object());
}

void WebDriver::open(const std::string& file) {
    act(request("open").string("file", file).object());
}

}  // namespace formscript

/*
 * Writes JSON by plain string appending. jsonString quotes and escapes a text, and JsonFields
 * collects "name":value pairs in the order they are added, so callers can nest one object's fields
 * inside another.
 */
#include "web/json.h"

#include <cstdio>

namespace window::web {

std::string jsonString(std::string_view utf8) {
    std::string out = "\"";
    out.reserve(utf8.size() + 2);
    for (const char ch : utf8) {
        const auto b = static_cast<unsigned char>(ch);
        if (ch == '"' || ch == '\\') {
            out += '\\';
            out += ch;
        } else if (b < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", b);
            out += escaped;
        } else {
            out += ch;
        }
    }
    out += '"';
    return out;
}

JsonFields& JsonFields::raw(std::string_view name, std::string_view json) {
    // Only the second and later fields get a comma in front of them.
    if (!out_.empty()) out_ += ',';
    out_ += '"';
    out_ += name;
    out_ += "\":";
    out_ += json;
    return *this;
}

JsonFields& JsonFields::string(std::string_view name, std::string_view utf8) {
    return raw(name, jsonString(utf8));
}

JsonFields& JsonFields::number(std::string_view name, std::int64_t n) {
    return raw(name, std::to_string(n));
}

JsonFields& JsonFields::flag(std::string_view name, bool on) {
    return raw(name, on ? "true" : "false");
}

JsonFields& JsonFields::bit(std::string_view name, bool on) {
    return raw(name, on ? "1" : "0");
}

}  // namespace window::web

// The one JSON writer of the web side: the session's answers to the page, and the
// requests formscript's web driver sends to its browser helper.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace window::web {

// A JSON string literal of a UTF-8 text.
std::string jsonString(std::string_view utf8);

// The fields of a JSON object, in the order added; `object()` puts the braces round
// them, `fields()` gives them bare, for splicing into another object.
class JsonFields {
  public:
    // A value already written as JSON (an object, an array, a number).
    JsonFields& raw(std::string_view name, std::string_view json);
    JsonFields& string(std::string_view name, std::string_view utf8);
    JsonFields& number(std::string_view name, std::int64_t n);
    JsonFields& flag(std::string_view name, bool on);  // true or false
    JsonFields& bit(std::string_view name, bool on);   // 1 or 0

    bool empty() const { return out_.empty(); }
    const std::string& fields() const { return out_; }
    std::string object() const { return "{" + out_ + "}"; }

  private:
    std::string out_;
};

}  // namespace window::web

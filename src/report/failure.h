// Failures that the user sees.
//
// A handler step that cannot go on throws one `Failure`, carrying its kind. The
// trapped handlers of the window catch it at their trap target and hand the kind to
// the failure report, which shows "Imposible realizar cálculo." with the kind's
// description. Programming mistakes are asserts, never a `Failure`.
#pragma once

#include <exception>
#include <string>
#include <string_view>
#include <utility>

namespace report {

// The codes are the classic run-time error numbers of these kinds; 0 means none.
enum class FailureKind : int {
    None = 0,
    InvalidArgument = 5,
    Overflow = 6,
    DivisionByZero = 11,
    TypeMismatch = 13,
    InvalidFileFormat = 321,  // a launch text (a file, a link) that is not one
    InvalidPropertyValue = 380,
};

// The short Spanish phrase that names a kind ("División por cero").
std::string_view description(FailureKind kind);

class Failure : public std::exception {
  public:
    explicit Failure(FailureKind kind) : kind_(kind) {}
    // A failure that says what exactly was wrong, in a Spanish phrase that a message
    // can end with ("el valor de «v» no es un número").
    Failure(FailureKind kind, std::string detail) : kind_(kind), detail_(std::move(detail)) {}
    FailureKind kind() const { return kind_; }
    const std::string& detail() const { return detail_; }
    const char* what() const noexcept override;

  private:
    FailureKind kind_;
    std::string detail_;
};

[[noreturn]] void fail(FailureKind kind);
[[noreturn]] void fail(FailureKind kind, std::string detail);

// The failure raised since the current trapped handler began (code 0 when none).
struct PendingFailure {
    FailureKind code = FailureKind::None;
    std::string description;

    bool pending() const { return code != FailureKind::None; }
    static PendingFailure of(FailureKind kind) {
        return {kind, std::string(report::description(kind))};
    }
};

// The failure message box: its title, and its two-line text for a pending failure.
inline constexpr std::string_view kMessageTitle = "Error";
std::string messageText(const PendingFailure& failure);

}  // namespace report

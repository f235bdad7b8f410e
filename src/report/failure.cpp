/*
 * Gives each failure kind its Spanish phrase and builds the text of the failure message box. fail
 * throws the Failure that a trapped handler catches later.
 */
#include "report/failure.h"

namespace report {

std::string_view description(FailureKind kind) {
    switch (kind) {
        case FailureKind::None:
            return "";
        case FailureKind::InvalidArgument:
            return "Argumento no válido";
        case FailureKind::Overflow:
            return "Desbordamiento";
        case FailureKind::DivisionByZero:
            return "División por cero";
        case FailureKind::TypeMismatch:
            return "No coinciden los tipos";
        case FailureKind::InvalidFileFormat:
            return "Formato de archivo no válido";
        case FailureKind::InvalidPropertyValue:
            return "Valor de propiedad no válido";
    }
    // Reached only by a value outside the listed kinds.
    return "Error desconocido";
}

const char* Failure::what() const noexcept {
    // A failure with a detail reports that detail; otherwise it reports its kind's phrase, which
    // is a literal and so ends in a null.
    return detail_.empty() ? description(kind_).data() : detail_.c_str();
}

void fail(FailureKind kind) {
    throw Failure(kind);
}

void fail(FailureKind kind, std::string detail) {
    throw Failure(kind, std::move(detail));
}

std::string messageText(const PendingFailure& failure) {
    // The "\r\n" puts the kind's phrase on the message's second line.
    std::string text = "Imposible realizar cálculo.\r\nTipo de error: ";
    text += failure.description;
    return text;
}

}  // namespace report

#pragma once
// IoError: a failed file or system operation, as a kind callers can act on (a missing
// file is not a broken one) and the message to show.

#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>

namespace vorla {

enum class IoErrorKind : std::uint8_t {
    NotFound,
    PermissionDenied,
    AlreadyExists,
    Interrupted,
    InvalidData,
    WriteZero,
    Other,
};

struct IoError {
    IoErrorKind kind = IoErrorKind::Other;
    std::string message;

    // From an errno value, with the system's text for it.
    static IoError from_errno(int code);
    static IoError from_error_code(std::error_code code);
    // The message after "<label>: ", the kind unchanged.
    IoError labelled(std::string_view label) const;

    const std::string& format() const { return message; }
    friend bool operator==(const IoError&, const IoError&) = default;
};

}  // namespace vorla

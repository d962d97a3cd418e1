#pragma once
// ScreenshotProtectionError: why a window could not be kept out of (or let back into)
// screenshots and screen recordings.

#include <cstdint>
#include <string>

namespace vorla {

struct ScreenshotProtectionError {
    enum class Kind : std::uint8_t { NotAvailable, ChangeFailed };
    Kind kind = Kind::NotAvailable;
    std::string text;

    std::string format() const {
        return (kind == Kind::NotAvailable ? "the window cannot be kept out of screenshots here: "
                                           : "the window's protection from screenshots could not be changed: ") +
               text;
    }
};

}  // namespace vorla

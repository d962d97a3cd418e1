#pragma once
// SettingsFileError: why the settings file could not be located, read, understood or
// written. Its message names the path, and for a failed write the system's reason ("No
// space left on device"); the cause of the other kinds is kept for the log.

#include <cstdint>
#include <filesystem>
#include <string>
#include <variant>

#include "vorla-app/io_error.hpp"

namespace vorla {

struct JsonError {
    std::string message;
    friend bool operator==(const JsonError&, const JsonError&) = default;
};

struct SettingsFileError {
    enum class Kind : std::uint8_t { NoDirectory, Read, Invalid, Serialise, Write };
    Kind kind = Kind::NoDirectory;
    std::filesystem::path path;
    // What went wrong underneath; part of the message only for a write.
    std::variant<std::monostate, IoError, JsonError> cause;

    std::string format() const;
};

}  // namespace vorla

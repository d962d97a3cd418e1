#pragma once
// SettingsFile: where an app keeps its settings (settings.json in its folder of the
// user's application-data folder) and how they are read and written: one JSON value,
// pretty-printed with two blanks, replaced atomically on every save. A missing file loads
// as the record's default; a broken one is reported and left alone.
//
// The record converts to and from nlohmann::json (to_json / from_json found by ADL), so
// this header brings in the JSON library; include it where settings are loaded and saved.

#include <concepts>
#include <cstdint>
#include <exception>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include <nlohmann/json.hpp>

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
    // What went wrong underneath; kept for the log, not part of the message.
    std::variant<std::monostate, IoError, JsonError> cause;

    std::string format() const;
};

class SettingsFile {
  public:
    // Stops the program unless `app_name` is a plain directory name; fails when the
    // platform has no application-data folder.
    static std::expected<SettingsFile, SettingsFileError> for_app(std::string_view app_name);
    explicit SettingsFile(std::filesystem::path path) : path_(std::move(path)) {}

    const std::filesystem::path& path() const { return path_; }

    template <std::default_initializable Record>
    std::expected<Record, SettingsFileError> load() const;
    template <typename Record>
    std::expected<void, SettingsFileError> save(const Record& record) const;

  private:
    // None when there is no file.
    std::expected<std::optional<nlohmann::json>, SettingsFileError> read_json() const;
    std::expected<void, SettingsFileError> write_json(const nlohmann::json& value) const;
    SettingsFileError error(SettingsFileError::Kind kind, std::variant<std::monostate, IoError, JsonError> cause) const;

    std::filesystem::path path_;
};

template <std::default_initializable Record>
std::expected<Record, SettingsFileError> SettingsFile::load() const {
    auto value = read_json();
    if (!value) return std::unexpected(std::move(value.error()));
    if (!*value) return Record{};
    try {
        return (*value)->template get<Record>();
    } catch (const std::exception& failed) {
        return std::unexpected(error(SettingsFileError::Kind::Invalid, JsonError{failed.what()}));
    }
}

template <typename Record>
std::expected<void, SettingsFileError> SettingsFile::save(const Record& record) const {
    nlohmann::json value;
    try {
        value = record;
    } catch (const std::exception& failed) {
        return std::unexpected(error(SettingsFileError::Kind::Serialise, JsonError{failed.what()}));
    }
    return write_json(value);
}

}  // namespace vorla

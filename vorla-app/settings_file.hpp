#pragma once
// SettingsFile: where an app keeps its settings (settings.json in its folder of the
// user's application-data folder) and how they are read and written: one JSON value,
// pretty-printed with two blanks, replaced atomically on every save. A missing file loads
// as the record's default; a broken one is reported and left alone.
//
// The record converts to and from nlohmann::json (to_json / from_json found by ADL), so
// this header brings in the JSON library; include it where settings are loaded and saved.
// An app with a reader and writer of its own uses read_text and save_text instead.

#include <concepts>
#include <exception>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include <nlohmann/json.hpp>

#include "vorla-app/settings_file_error.hpp"

namespace vorla {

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

    // The file's whole text, or none when there is no file; a file that cannot be read,
    // or is not UTF-8, fails with the read error.
    std::expected<std::optional<std::string>, SettingsFileError> read_text() const;
    // Saves a JSON text made elsewhere: creates the folder, appends one line feed and
    // replaces the file atomically. Fails with the write error.
    std::expected<void, SettingsFileError> save_text(std::string json) const;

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

/*
 * Loads and stores an app's settings as text or JSON, and turns failures of reading and writing
 * into a SettingsFileError that carries the path and the cause. Reading goes from read_json
 * through read_text to read_file_to_end; writing goes from write_json through save_text to
 * write_file_atomically. A missing file travels upwards as an empty optional, apart from the
 * errors, so that load can answer it with a default record.
 */
#include "vorla-app/settings_file.hpp"

#include "vorla-app/app_data_dir.hpp"
#include "vorla-app/files.hpp"
#include "vorla-app/replacement.hpp"
#include "vorla-app/utf8_text.hpp"
#include "vorla-ui/base/invariant.hpp"

namespace vorla {

std::string SettingsFileError::format() const {
    const std::string shown = path_text(path);
    switch (kind) {
    case Kind::NoDirectory: return "the platform has no settings directory";
    case Kind::Read: return "could not read the settings file " + shown;
    case Kind::Invalid: return "the settings file " + shown + " is not valid";
    case Kind::Serialise: return "the settings for " + shown + " could not be written as JSON";
    case Kind::Write: {
        // The system's reason too: a full disk or a folder that cannot be written is the
        // user's to mend, and only the reason tells which.
        std::string text = "could not write the settings file " + shown;
        if (const IoError* reason = std::get_if<IoError>(&cause); reason && !reason->message.empty())
            text += ": " + reason->message;
        return text;
    }
    }
    return {};
}

std::expected<SettingsFile, SettingsFileError> SettingsFile::for_app(std::string_view app_name) {
    // The name becomes one folder below the data directory: .. would climb out of it, and /etc
    // would replace it, since joining an absolute path drops the left side.
    const bool plain = !app_name.empty() && app_name != "." && app_name != ".." &&
                       app_name.find_first_of("/\\") == std::string_view::npos;
    if (!plain) broken_invariant("the app name " + std::string(app_name) + " is not a plain directory name");
    const auto data_dir = roaming_app_data_dir();
    if (!data_dir) return std::unexpected(SettingsFileError{});
    return SettingsFile(*data_dir / app_name / "settings.json");
}

SettingsFileError SettingsFile::error(SettingsFileError::Kind kind,
                                      std::variant<std::monostate, IoError, JsonError> cause) const {
    return {kind, path_, std::move(cause)};
}

std::expected<std::optional<std::string>, SettingsFileError> SettingsFile::read_text() const {
    auto text = read_file_to_end(ChosenFile::from_path(path_));
    if (!text) {
        // Only absence counts as no settings; text that is not UTF-8 arrives as InvalidData and is
        // reported as Read.
        if (text.error().kind == IoErrorKind::NotFound) return std::nullopt;
        return std::unexpected(error(SettingsFileError::Kind::Read, std::move(text.error())));
    }
    return std::move(*text);
}

std::expected<std::optional<nlohmann::json>, SettingsFileError> SettingsFile::read_json() const {
    auto text = read_text();
    if (!text) return std::unexpected(std::move(text.error()));
    // The outer value is success, the inner one presence; an empty file is present and fails to
    // parse as Invalid.
    if (!*text) return std::nullopt;
    // Strict parsing: one value, then only blanks, tabs, line feeds and carriage returns.
    try {
        return nlohmann::json::parse(**text);
    } catch (const nlohmann::json::exception& failed) {
        return std::unexpected(error(SettingsFileError::Kind::Invalid, JsonError{failed.what()}));
    }
}

std::expected<void, SettingsFileError> SettingsFile::write_json(const nlohmann::json& value) const {
    std::string text;
    try {
        // dump throws on a string that is not UTF-8; it runs to its end before any file is
        // touched, so the old settings stay.
        text = value.dump(2);
    } catch (const nlohmann::json::exception& failed) {
        return std::unexpected(error(SettingsFileError::Kind::Serialise, JsonError{failed.what()}));
    }
    return save_text(std::move(text));
}

std::expected<void, SettingsFileError> SettingsFile::save_text(std::string text) const {
    // A bare file name has an empty parent path and needs no folder.
    if (const std::filesystem::path folder = path_.parent_path(); !folder.empty()) {
        std::error_code failed;
        std::filesystem::create_directories(folder, failed);
        if (failed) return std::unexpected(error(SettingsFileError::Kind::Write, IoError::from_error_code(failed)));
    }
    text += '\n';
    if (auto written = write_file_atomically(path_, text); !written)
        return std::unexpected(error(SettingsFileError::Kind::Write, std::move(written.error())));
    return {};
}

}  // namespace vorla

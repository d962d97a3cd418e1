/*
 * Keeps the settings file and the record in memory in step. Loading yields a store that already
 * holds a record, and that record is what later saves are compared with.
 */
#include "app/settings/settings_store.hpp"

#include "app/settings/cube_look.hpp"
#include "app/settings/settings_reader.hpp"
#include "app/settings/settings_writer.hpp"
#include "vorla-app/settings_file.hpp"

namespace tarvolen {

std::expected<SettingsStore, vorla::SettingsFileError> SettingsStore::load(
    std::filesystem::path path) {
    const vorla::SettingsFile file(path);
    auto text = file.read_text();
    if (!text) return std::unexpected(std::move(text.error()));
    // A missing file is no error: the store starts from the defaults and the file first appears
    // when a record differs from them.
    if (!*text) return SettingsStore(std::move(path), Settings{});
    auto settings = read_settings(**text);
    if (!settings) {
        // The reader's error is wrapped as the file error's Invalid kind, so callers handle one
        // error type.
        return std::unexpected(
            vorla::SettingsFileError{vorla::SettingsFileError::Kind::Invalid, std::move(path),
                                     vorla::JsonError{settings.error().format()}});
    }
    return SettingsStore(std::move(path), std::move(*settings));
}

Settings settings_record(const TrainerSettings& trainer, const CubeLook& look,
                         std::optional<std::int16_t> birthday_solve_year) {
    return Settings{trainer, CubeSettings::from_look(look), birthday_solve_year};
}

Settings SettingsStore::record_for(const TrainerSettings& trainer, const CubeLook& look) const {
    // The year comes from the held record because neither argument carries it.
    return settings_record(trainer, look, settings_.birthday_solve_year);
}

std::expected<bool, vorla::SettingsFileError> SettingsStore::save_if_changed(
    const Settings& record) {
    if (record == settings_) return false;
    settings_ = record;
    if (auto saved = vorla::SettingsFile(path_).save_text(settings_json(settings_)); !saved)
        return std::unexpected(std::move(saved.error()));
    return true;
}

}  // namespace tarvolen

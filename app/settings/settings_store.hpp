#pragma once
// SettingsStore: settings.json's place and the record last read from it or written to it.
// The app builds the record its state implies on every update and hands it to
// save_if_changed, which touches the disk only when a field differs. The held record is
// replaced before the write, so a failed write is reported once and tried again only
// after the next change.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>

#include "app/settings/settings.hpp"
#include "vorla-app/settings_file_error.hpp"

namespace tarvolen {

struct CubeLook;

// The record of the trainer's options, the look and the greeting's year.
Settings settings_record(const TrainerSettings& trainer, const CubeLook& look,
                         std::optional<std::int16_t> birthday_solve_year);

class SettingsStore {
  public:
    // Reads the file at `path`: its record, the defaults when there is no file, or the
    // read error (the file exists but cannot be read) or the invalid error (its text
    // breaks the reading rules; the reader's detail is the cause).
    static std::expected<SettingsStore, vorla::SettingsFileError> load(std::filesystem::path path);

    SettingsStore(std::filesystem::path path, Settings settings)
        : path_(std::move(path)), settings_(std::move(settings)) {}

    const std::filesystem::path& path() const { return path_; }
    const Settings& settings() const { return settings_; }

    // The record the app's state implies: the trainer's options, the look's record and the
    // year carried over from the held record.
    Settings record_for(const TrainerSettings& trainer, const CubeLook& look) const;

    // Writes `record` when it differs from the held one: true when it wrote, false when
    // the records are equal (then nothing is touched), or the write error.
    std::expected<bool, vorla::SettingsFileError> save_if_changed(const Settings& record);

  private:
    std::filesystem::path path_;
    Settings settings_;
};

}  // namespace tarvolen

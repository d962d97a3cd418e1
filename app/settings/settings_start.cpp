/*
 * Turns the settings file into the values the app starts with. A failure to locate the file and a
 * failure to load it end up in one result, so a single early return covers both. After a good load
 * the trainer's options are applied first and the look is built second, and a refusal by either
 * costs a notice, not the store.
 */
#include "app/settings/settings_start.hpp"

#include "vorla-app/settings_file.hpp"

namespace tarvolen {

SettingsStart start_settings(SettingsTrainer* trainer) {
    SettingsStart start;
    auto located = vorla::SettingsFile::for_app("tarvolen");
    auto loaded = located ? SettingsStore::load(located->path())
                          : std::expected<SettingsStore, vorla::SettingsFileError>(std::unexpect,
                                                                                   located.error());
    if (!loaded) {
        start.notice = "Settings: " + loaded.error().format() + "; using the defaults";
        start.unsaved_reason = loaded.error().format();
        // The user may mend the file; it is never overwritten.
        if (located) *start.unsaved_reason += "; the file is left as it is: fix or remove it";
        return start;
    }
    const Settings& settings = loaded->settings();
    if (trainer) {
        if (auto complaint = trainer->apply_settings(settings.trainer))
            start.notice = "Settings: " + *complaint;
    }
    start.cross_face_chosen = settings.trainer.cross.has_value();
    if (auto look = CubeLook::from_settings(settings.cube)) {
        start.look = *look;
    } else {
        start.notice = "Settings: " + look.error() + "; the cube's defaults";
    }
    // `settings` refers into `loaded`, so the move has to come after its last use.
    start.store = std::move(*loaded);
    return start;
}

}  // namespace tarvolen

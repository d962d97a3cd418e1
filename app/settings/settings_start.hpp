#pragma once
// Reading settings.json at start: locate it in the app's folder, read it, give the trainer
// page its options and build the cube's look. Nothing here stops the program: each problem
// becomes the notice "Settings: ..." (a later one replaces an earlier one), and a file that
// cannot be located or read leaves no store, so nothing is written during the run.

#include <optional>
#include <string>

#include "app/settings/cube_look.hpp"
#include "app/settings/settings_store.hpp"

namespace tarvolen {

// The trainer page as the settings see it at start.
class SettingsTrainer {
  public:
    // Sets the page's options from the record, in key order; a refused `set` or `cross`
    // stops there (what came before stays set) and answers the complaint, such as
    // "unknown case set OLL in the settings". A null `set` or `cross` changes nothing.
    virtual std::optional<std::string> apply_settings(const TrainerSettings& settings) = 0;

  protected:
    ~SettingsTrainer() = default;
};

struct SettingsStart {
    std::optional<SettingsStore> store;  // absent: never write during this run
    std::optional<CubeLook> look;        // the file's look; absent keeps the default look
    bool cross_face_chosen = false;      // the file named the trainer's cross face
    std::optional<std::string> notice;
    // Without a store: why a changed setting cannot be kept, for the notice that says so.
    std::optional<std::string> unsaved_reason;
};

// `trainer` is the trainer page, or null when the database did not open.
SettingsStart start_settings(SettingsTrainer* trainer);

}  // namespace tarvolen

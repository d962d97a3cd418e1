#pragma once
// The steps of the app's start that need no window: the data folder, the database, the
// update folder and the start's greeting. Each answers what it made and the text of what
// failed; none stops the program.

#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "app/context_handle.hpp"
#include "app/main/greeting.hpp"
#include "app/timing/timing_page.hpp"
#include "app/trainer/trainer_page.hpp"
#include "app/update/update_endpoint.hpp"
#include "app/settings/color_target.hpp"
#include "app/update/updater.hpp"
#include "vorla-render/image_error.hpp"
#include "vorla-ui/picker/color_picker.hpp"
#include "vorla-ui/widgets/property_grid.hpp"

namespace tarvolen {

struct DataFolder {
    std::optional<std::filesystem::path> folder;  // <data dir>/tarvolen, 0700 when made here
    std::optional<std::string> error;
    bool has_data_dir = false;  // the update folder goes under it even when the folder failed
};

// Makes <platform_dir>/tarvolen with its missing parents; none means the system has none.
DataFolder make_data_folder(const std::optional<std::filesystem::path>& platform_dir);

struct OpenedDatabase {
    std::optional<TimingPage> timing;
    std::optional<TrainerPage> trainer;
    std::optional<std::string> error;
    std::string path;
};

// Opens tarvolen.db in `folder` for the Timer page and the trainer; both or neither. The
// sessions' solves are not read (TimingPage::open_unread).
OpenedDatabase open_database(const std::filesystem::path& folder,
                             TimingSources sources = TimingSources::system(),
                             TrainerSources trainer_sources = TrainerSources::system());

// The text of a database that could not be opened, or whose solves could not be read.
std::string database_failure(std::string_view path, const StoreError& error);

// Empties the update folder (a symlink is removed as a link, never its target) and makes the
// updater; a removal failure is logged and the updater is made all the same.
Updater clear_update_folder(ContextHandle context, const std::filesystem::path& folder,
                            UpdateEndpoint endpoint = built_in_update_endpoint());

// The Settings page's colour editor, titled "The cube's colors"; without images a swatch
// opens no picker.
using SettingsGrid = vorla::PropertyGrid<ColorTarget>;
SettingsGrid settings_grid(std::optional<vorla::ColorPicker::Images> images);

// Registers one RGBA bitmap with the renderer.
using ImageRegistrar =
    std::function<std::expected<vorla::ImageId, vorla::ImageError>(const vorla::PickerBitmap&)>;

// The colour picker's three gradients, registered in order; the first refusal answers
// "No color picker: " and its text, and the rest are not registered.
std::expected<vorla::ColorPicker::Images, std::string> register_picker_images(const ImageRegistrar& registrar);

// The start greeting when today is the birthday.
std::optional<Greeting> greeting_on(const vorla::Date& today, const std::optional<Birthday>& birthday);

}  // namespace tarvolen

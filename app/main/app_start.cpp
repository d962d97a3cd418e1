#include "app/main/app_start.hpp"

#include <array>
#include <cstdio>
#include <system_error>

#include <fmt/format.h>

namespace tarvolen {

DataFolder make_data_folder(const std::optional<std::filesystem::path>& platform_dir) {
    DataFolder data;
    if (!platform_dir) {
        data.error = "this system has no data directory";
        return data;
    }
    data.has_data_dir = true;
    const std::filesystem::path folder = *platform_dir / "tarvolen";
    std::error_code error;
    const bool created = std::filesystem::create_directories(folder, error);
    if (!error && !std::filesystem::is_directory(folder, error) && !error)
        error = std::make_error_code(std::errc::not_a_directory);
    // Owner-only when made here; a folder that was there keeps the mode its owner chose
    // (one that cannot be written leaves the database read-only, and the store says so).
    if (!error && created)
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::replace, error);
    if (error) {
        data.error = fmt::format("cannot make {}: {}", folder.string(), error.message());
        return data;
    }
    data.folder = folder;
    return data;
}

OpenedDatabase open_database(const std::filesystem::path& folder, TimingSources sources,
                             TrainerSources trainer_sources) {
    OpenedDatabase opened;
    opened.path = (folder / "tarvolen.db").string();
    auto timing = TimingPage::open_unread(opened.path, std::move(sources));
    if (!timing) {
        opened.error = database_failure(opened.path, timing.error());
        return opened;
    }
    // Without the trainer the timing page just opened is dropped: both pages or neither.
    auto trainer = TrainerPage::open(opened.path, std::move(trainer_sources));
    if (!trainer) {
        opened.error = database_failure(opened.path, trainer.error());
        return opened;
    }
    opened.timing.emplace(std::move(*timing));
    opened.trainer.emplace(std::move(*trainer));
    return opened;
}

std::string database_failure(std::string_view path, const StoreError& error) {
    return fmt::format("cannot open {}: {}", path, error.format());
}

Updater clear_update_folder(ContextHandle context, const std::filesystem::path& folder,
                            UpdateEndpoint endpoint) {
    std::error_code error;
    const auto status = std::filesystem::symlink_status(folder, error);
    if (!error && std::filesystem::exists(status)) {
        // remove_all does not follow a symlink: a linked folder goes as a link.
        std::filesystem::remove_all(folder, error);
        if (error)
            std::fprintf(stderr, "tarvolen: cannot remove %s: %s\n", folder.string().c_str(),
                         error.message().c_str());
    }
    return Updater(std::move(endpoint), folder, std::move(context));
}

SettingsGrid settings_grid(std::optional<vorla::ColorPicker::Images> images) {
    SettingsGrid grid(std::vector<vorla::Property<ColorTarget>>{});
    grid.picker_images = images;
    grid.title = "The cube's colors";
    // The side panel's room: the label, the swatch and the hex field side by side, the
    // longest label ("Between the panels") on two lines.
    grid.label_width = 120;
    return grid;
}

std::expected<vorla::ColorPicker::Images, std::string> register_picker_images(const ImageRegistrar& registrar) {
    std::array<vorla::ImageId, 3> ids{};
    std::size_t registered = 0;
    for (const vorla::PickerBitmap& bitmap : vorla::ColorPicker::initial_bitmaps()) {
        auto id = registrar(bitmap);
        if (!id) return std::unexpected("No color picker: " + id.error().format());
        ids[registered++] = *id;
    }
    return vorla::ColorPicker::Images{ids[0], ids[1], ids[2]};
}

std::optional<Greeting> greeting_on(const vorla::Date& today, const std::optional<Birthday>& birthday) {
    if (!birthday || !birthday->falls_on(today)) return std::nullopt;
    return start_greeting(*birthday, birthday->age_on(today));
}

}  // namespace tarvolen

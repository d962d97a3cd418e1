#pragma once
// The steps of the app's start that need no window: the data folder, the database, the
// update folder and the start's greeting. Each answers what it made and the text of what
// failed; none stops the program.

#include <filesystem>
#include <optional>
#include <string>

#include "app/context_handle.hpp"
#include "app/main/greeting.hpp"
#include "app/main/page_placeholders.hpp"
#include "app/timing/timing_page.hpp"
#include "app/update/update_endpoint.hpp"
#include "app/update/updater.hpp"

namespace tarvolen {

struct DataFolder {
    std::optional<std::filesystem::path> folder;  // <data dir>/tarvolen, made 0700
    std::optional<std::string> error;
    bool has_data_dir = false;  // the update folder goes under it even when the folder failed
};

// Makes <platform_dir>/tarvolen with its missing parents; none means the system has none.
DataFolder make_data_folder(const std::optional<std::filesystem::path>& platform_dir);

struct OpenedDatabase {
    std::optional<TimingPage> timing;
    std::optional<TrainerPage> trainer;
    std::optional<std::string> error;
};

// Opens tarvolen.db in `folder` for the Timer page and the trainer; both or neither.
OpenedDatabase open_database(const std::filesystem::path& folder,
                             TimingSources sources = TimingSources::system());

// Empties the update folder (a symlink is removed as a link, never its target) and makes the
// updater; a removal failure is logged and the updater is made all the same.
Updater clear_update_folder(ContextHandle context, const std::filesystem::path& folder,
                            UpdateEndpoint endpoint = built_in_update_endpoint());

// The start greeting when today is the birthday.
std::optional<Greeting> greeting_on(const vorla::Date& today, const std::optional<Birthday>& birthday);

}  // namespace tarvolen

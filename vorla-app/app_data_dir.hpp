#pragma once
// The user's application-data folder, where each app keeps a folder of its own: the XDG
// data home ($XDG_DATA_HOME when it is absolute, else $HOME/.local/share).

#include <filesystem>
#include <optional>

namespace vorla {

// None when neither variable gives an absolute path.
std::optional<std::filesystem::path> roaming_app_data_dir();

}  // namespace vorla

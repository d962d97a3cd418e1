#include "vorla-app/app_data_dir.hpp"

#include <cstdlib>

namespace vorla {

namespace {

// A relative folder would move with the working directory, so it counts as unset.
std::optional<std::filesystem::path> absolute_variable(const char* name) {
    const char* value = std::getenv(name);
    if (!value || value[0] != '/') return std::nullopt;
    return std::filesystem::path(value);
}

}  // namespace

std::optional<std::filesystem::path> roaming_app_data_dir() {
    if (auto data_home = absolute_variable("XDG_DATA_HOME")) return data_home;
    if (auto home = absolute_variable("HOME")) return *home / ".local" / "share";
    return std::nullopt;
}

}  // namespace vorla

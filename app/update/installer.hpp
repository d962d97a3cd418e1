#pragma once
// Starting the downloaded installer: a self-installing program run with the one argument
// "/S" (silent), inheriting the environment, the working folder and the standard handles.
// The app neither waits for it nor watches it.

#include <expected>
#include <filesystem>
#include <string>

namespace tarvolen {

// Nothing, or the text: the path, ": ", and the system's description of the error.
std::expected<void, std::string> run_installer(const std::filesystem::path& path);

}  // namespace tarvolen

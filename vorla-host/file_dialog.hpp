#pragma once
// Native file dialogs. Each runs zenity on a dialog thread of its own, so the event loop
// never waits for the user; the answer comes back as a FileChosen event, matched to its
// request by the number the app was given.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vorla-app/files.hpp"
#include "vorla-host/host_log.hpp"
#include "vorla-host/platform_window.hpp"

namespace vorla {

enum class FileDialogKind : std::uint8_t {
    OpenFile = 0,  // also any value not listed
    OpenFiles = 1,
    SaveFile = 2,
    PickFolder = 3,
};

struct FileFilter {
    std::string name;
    std::vector<std::string> extensions;  // without dots
};

struct FileDialog {
    std::vector<FileFilter> filters;
    std::optional<std::string> title;
    std::optional<std::filesystem::path> starting_directory;  // empty: the platform's default
    std::optional<std::string> file_name;
    std::uint8_t kind = 0;

    FileDialog& add_filter(std::string name, std::vector<std::string> extensions);
    FileDialogKind dialog_kind() const;
};

struct FileChosen {
    std::uint64_t window = 0;  // the window library's key of the dialog's window
    std::uint64_t request = 0;
    std::optional<std::vector<ChosenFile>> files;  // none: cancelled or nothing chosen
};

// The event loop's way in for dialog threads.
class FileChosenSender {
  public:
    virtual ~FileChosenSender() = default;
    // True when the loop has closed; the event is then dropped.
    virtual bool post(FileChosen chosen) = 0;
};

// zenity's argument list, program name first. Each value is one argument; no shell reads it.
std::vector<std::string> zenity_arguments(const FileDialog& dialog, const PlatformWindow& window);

// Shows the dialog, waits for the user and posts the answer. A zenity that cannot be
// started answers no files and logs why.
void run_file_dialog(const FileDialog& dialog, std::uint64_t request, const PlatformWindow& window,
                     FileChosenSender& sender, const HostLog& log = log_to_stderr);
// The same on a thread of its own, which ends by itself; returns at once.
void start_file_dialog(FileDialog dialog, std::uint64_t request, PlatformWindow window,
                       std::shared_ptr<FileChosenSender> sender, HostLog log = log_to_stderr);

}  // namespace vorla

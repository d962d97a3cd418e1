/*
 * Turns a dialog's settings into a zenity command line, runs it as a child process and reads the
 * chosen paths from its standard output. A detached thread does the blocking part: it waits for
 * the child to finish, parses the output and posts a FileChosen through the sender. Cancelling, a
 * zenity that cannot start and a thread that cannot be made all end in an event without files, so
 * the caller learns the outcome from the event rather than from a return value.
 */
#include "vorla-host/file_dialog.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <expected>
#include <string_view>
#include <system_error>
#include <thread>

#include <fmt/format.h>

// The child gets this process's whole environment, which is where it finds the display to open on.
extern char** environ;

namespace vorla {

namespace {

// Zenity takes everything up to the first '|' as the name and has no escape for it, so a bar
// in the name shows as the look-alike U+2223 instead of cutting the name short.
std::string filter_name(std::string_view name) {
    std::string shown;
    for (const char c : name) {
        // Comparing single bytes is enough for UTF-8: no byte of a multi-byte character equals
        // '|'.
        if (c == '|')
            shown += "\u2223";
        else
            shown += c;
    }
    return shown;
}

// A filter "Images" with png and jpg gives "--file-filter=Images | *.png *.jpg"; one without
// extensions gets the pattern "*" and so matches all files.
std::string filter_argument(const FileFilter& filter) {
    std::string patterns;
    for (const std::string& extension : filter.extensions)
        patterns += (patterns.empty() ? "*." : " *.") + extension;
    return fmt::format("--file-filter={} | {}", filter_name(filter.name), patterns.empty() ? "*" : patterns);
}

// What zenity printed and whether it exited with 0.
struct ZenityAnswer {
    std::string output;
    // Also false when a signal ended the process, whatever it printed before.
    bool chosen = false;
};

// Blocks until the child has ended. The error side covers only the pipe and the start; a cancelled
// dialog is an answer with `chosen` false. `arguments` must not be empty, since its first entry is
// the program looked up on PATH.
std::expected<ZenityAnswer, std::string> run_zenity(const std::vector<std::string>& arguments) {
    int out[2];
    // Close-on-exec keeps both pipe ends out of started programs; the copy that adddup2 puts on
    // descriptor 1 loses the flag and stays open in zenity.
    if (::pipe2(out, O_CLOEXEC) != 0) return std::unexpected(std::string(std::strerror(errno)));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);  // GTK's notes
    // These pointers borrow from `arguments`, which must stay unchanged until the spawn returns.
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    // Our own write end closes here too, before the read loop: as long as it were open, read would
    // never report the end of the output.
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    // posix_spawnp returns its error number instead of setting errno.
    if (spawned != 0) {
        ::close(out[0]);
        return std::unexpected(fmt::format("zenity could not be started: {}", std::strerror(spawned)));
    }
    ZenityAnswer answer;
    char buffer[4096];
    // Reading to the end comes before waitpid, because a child blocked on a full pipe would never
    // exit.
    for (;;) {
        const ssize_t got = ::read(out[0], buffer, sizeof buffer);
        if (got > 0)
            answer.output.append(buffer, static_cast<std::size_t>(got));
        else if (got == 0 || errno != EINTR)
            break;
    }
    ::close(out[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    answer.chosen = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return answer;
}

// One path per line for several files; otherwise the whole output less its line end.
std::optional<std::vector<ChosenFile>> chosen_files(std::string_view output, bool several) {
    // With `several`, "/a\n/b\n" becomes /a and /b; without it, the same text is one path, as a
    // file name may itself contain a line break.
    if (output.ends_with('\n')) output.remove_suffix(1);
    std::vector<ChosenFile> files;
    while (!output.empty()) {
        const std::size_t end = several ? output.find('\n') : std::string_view::npos;
        const std::string_view path = output.substr(0, end);
        if (!path.empty()) files.push_back(ChosenFile::from_path(std::filesystem::path(std::string(path))));
        // The npos case needs its own branch: npos + 1 wraps to 0, which would remove nothing and
        // loop forever.
        output.remove_prefix(end == std::string_view::npos ? output.size() : end + 1);
    }
    if (files.empty()) return std::nullopt;
    return files;
}

}  // namespace

FileDialog& FileDialog::add_filter(std::string name, std::vector<std::string> extensions) {
    filters.push_back({std::move(name), std::move(extensions)});
    return *this;
}

FileDialogKind FileDialog::dialog_kind() const {
    // `kind` is a raw number, so 4 to 255 become OpenFile before the cast; the 3 has to follow the
    // last enumerator.
    return kind <= 3 ? static_cast<FileDialogKind>(kind) : FileDialogKind::OpenFile;
}

std::vector<std::string> zenity_arguments(const FileDialog& dialog, const PlatformWindow& window) {
    std::vector<std::string> arguments{"zenity", "--file-selection"};
    switch (dialog.dialog_kind()) {
        case FileDialogKind::OpenFiles:
            // The line break replaces zenity's default '|' separator and is what chosen_files
            // splits on.
            arguments.insert(arguments.end(), {"--multiple", "--separator=\n"});
            break;
        case FileDialogKind::SaveFile:
            arguments.insert(arguments.end(), {"--save", "--confirm-overwrite"});
            break;
        case FileDialogKind::PickFolder:
            arguments.emplace_back("--directory");
            break;
        case FileDialogKind::OpenFile:
            break;
    }
    if (dialog.title) arguments.push_back("--title=" + *dialog.title);
    // Folder and name share one option: /data and a.txt give "--filename=/data/a.txt", and the
    // folder alone gives "--filename=/data/".
    std::string file_name;
    if (dialog.starting_directory && !dialog.starting_directory->empty()) {
        file_name = dialog.starting_directory->string();
        if (!file_name.ends_with('/')) file_name += '/';  // zenity opens in a folder named so
    }
    if (dialog.file_name) file_name += *dialog.file_name;
    if (!file_name.empty()) arguments.push_back("--filename=" + file_name);
    if (window.x11_id) arguments.push_back(fmt::format("--attach={}", *window.x11_id));
    for (const FileFilter& filter : dialog.filters)
        arguments.push_back(filter_argument(filter));
    return arguments;
}

void run_file_dialog(const FileDialog& dialog, std::uint64_t request, const PlatformWindow& window,
                     FileChosenSender& sender, const HostLog& log) {
    // Starts without files, so a failed or cancelled run posts it just as it is.
    FileChosen chosen{window.key, request, std::nullopt};
    const auto answer = run_zenity(zenity_arguments(dialog, window));
    if (!answer)
        log("vorla: the file dialog failed: " + answer.error());
    else if (answer->chosen)
        chosen.files = chosen_files(answer->output, dialog.dialog_kind() == FileDialogKind::OpenFiles);
    // After the loop closed the event comes back and its files are released.
    sender.post(std::move(chosen));
}

void start_file_dialog(FileDialog dialog, std::uint64_t request, PlatformWindow window,
                       std::shared_ptr<FileChosenSender> sender, HostLog log) {
    // The thread outlives this call, so it owns copies of all it uses and a share of the sender.
    // By the time the catch runs, `dialog` may have been moved from; only `window` and `request`,
    // which were copied, are used there.
    try {
        std::thread([dialog = std::move(dialog), request, window, sender, log] {
            run_file_dialog(dialog, request, window, *sender, log);
        }).detach();
    } catch (const std::system_error& error) {
        log(fmt::format("vorla: the file dialog failed: no dialog thread: {}", error.what()));
        sender->post(FileChosen{window.key, request, std::nullopt});
    }
}

}  // namespace vorla

/*
 * Reads and parses a chosen export on its own thread, which the constructor starts. A failure at
 * either step comes back through the future as a line of text that names the path.
 */
#include "app/timing/export_read.hpp"

#include <pthread.h>

#include <chrono>
#include <string_view>
#include <utility>

namespace tarvolen {
namespace {

// "cannot read <path>: <why>", without the path twice when the reader named it already.
std::string unreadable(const std::string& path, const vorla::IoError& error) {
    // For path "a.txt", the reasons "a.txt: denied" and "denied" both end as "cannot read a.txt:
    // denied".
    std::string_view why = error.format();
    const std::string label = path + ": ";
    if (why.starts_with(label)) why.remove_prefix(label.size());
    return "cannot read " + label + std::string(why);
}

ReadExport read_and_parse(const vorla::ChosenFile& chosen) {
    const std::string path = chosen.file->path_text();
    auto text = vorla::read_file_to_end(chosen);
    if (!text) return std::unexpected(unreadable(path, text.error()));
    auto exported = parse_cstimer_export(*text);
    if (!exported) return std::unexpected(path + ": " + exported.error().format());
    return std::move(*exported);
}

}  // namespace

ExportRead::ExportRead(vorla::ChosenFile chosen)
    : result_(std::async(std::launch::async, [chosen = std::move(chosen)] {
          ::pthread_setname_np(::pthread_self(), "csTimer read");
          return read_and_parse(chosen);
      })) {}

std::optional<ReadExport> ExportRead::take_result() {
    // A zero wait only asks whether the thread has ended. The result can be taken once: get()
    // empties the future, so neither method may be called after that.
    if (result_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return std::nullopt;
    return wait();
}

ReadExport ExportRead::wait() { return result_.get(); }

}  // namespace tarvolen

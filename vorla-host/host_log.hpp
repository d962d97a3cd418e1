#pragma once
// Where the window host's log lines go: one line per event, to standard error unless a
// test collects them.

#include <functional>
#include <string_view>

namespace vorla {

using HostLog = std::function<void(std::string_view line)>;

void log_to_stderr(std::string_view line);

}  // namespace vorla

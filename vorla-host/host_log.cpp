/*
 * Writes a log line and a newline to standard error; the precision bounds the read, as a
 * string_view needs no terminating null.
 */
#include "vorla-host/host_log.hpp"

#include <cstdio>

namespace vorla {

void log_to_stderr(std::string_view line) {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

}  // namespace vorla

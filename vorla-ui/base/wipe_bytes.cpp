/*
 * Zero-fills the caller's buffer through explicit_bzero and skips empty spans.
 */
#include "vorla-ui/base/wipe_bytes.hpp"

#include <string.h>

namespace vorla {

void wipe_bytes(std::span<std::byte> buffer) {
    if (!buffer.empty()) explicit_bzero(buffer.data(), buffer.size());
}

}  // namespace vorla

#pragma once
// Wiping a buffer that held a secret (the text a screen reader hands a password field).

#include <cstddef>
#include <span>

namespace vorla {

// Zero-fills every byte in place with a write the compiler may not drop.
void wipe_bytes(std::span<std::byte> buffer);

}  // namespace vorla

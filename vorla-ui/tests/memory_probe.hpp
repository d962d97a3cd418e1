#pragma once
// Test support for the secret-text tests: the executable that links memory_probe.cpp has its
// global operator new and delete replaced by ones that keep every live heap block on a list
// and look into each block as it is freed. A probe names byte patterns (a password and its
// UTF-16 form, say) and answers whether any live block holds one, or whether a block was
// freed still holding one, which is what a missed wipe leaves behind.

#include <cstddef>
#include <span>
#include <string_view>

namespace vorla::testing {

class MemoryProbe {
  public:
    // Starts looking for `patterns` in blocks freed from now on. One probe at a time.
    explicit MemoryProbe(std::span<const std::string_view> patterns);
    ~MemoryProbe();
    MemoryProbe(const MemoryProbe&) = delete;
    MemoryProbe& operator=(const MemoryProbe&) = delete;

    // Blocks freed since the probe started, or since the last call, that held a pattern.
    std::size_t freed_holding();
    // Live blocks holding a pattern, other than those that contain an address of `allowed`.
    std::size_t live_holding(std::span<const void* const> allowed = {}) const;
};

}  // namespace vorla::testing

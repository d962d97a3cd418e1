#pragma once
// Test support for the secret-text tests: looks for pieces of passwords in the process's
// memory. An executable that links memory_probe.cpp has every heap block looked into as it
// is freed, whoever frees it (operator delete and free alike: our code, HarfBuzz, ICU, SDL),
// and its freed memory zero-filled afterwards, so that what a scan of memory finds is held
// by something live. A piece is any run of `fragment_chars` or more characters of a password,
// as UTF-8 or as UTF-16 (what ICU is handed): a prefix typed so far, the tail a moved short
// string leaves behind, the whole password.
//
// Set VORLA_PROBE_REPORT=1 to have each find written to standard error (for a freed block
// in the sanitized build, with the stack that freed it). Run with LD_BIND_NOW=1 (CTest sets
// it): the dynamic linker's lazy binding saves the vector registers on the stack, and with
// them pieces of the last text they copied.

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace vorla::testing {

// The passwords the secret-text tests type: one short enough for a short string's own bytes,
// one longer. No spaces, so that shaping takes each as one word.
inline constexpr std::string_view short_secret = "Qx7#vorpal!Zk2";         // 14 bytes
inline constexpr std::string_view long_secret = "Quokka-hunter2-9871-Zp";  // 22 bytes
inline constexpr std::array<std::string_view, 2> test_secrets{short_secret, long_secret};

// A text on the heap from the start: moving it moves a pointer, so that a test's own moves
// leave no copy of a password behind on its stack.
std::string heap_text(std::string_view text);

class MemoryProbe {
  public:
    static constexpr std::size_t fragment_chars = 6;

    // Starts looking for pieces of `secrets` in blocks freed from now on. One probe at a time.
    explicit MemoryProbe(std::span<const std::string_view> secrets);
    ~MemoryProbe();
    MemoryProbe(const MemoryProbe&) = delete;
    MemoryProbe& operator=(const MemoryProbe&) = delete;

    // Blocks freed since the probe started, or since the last call, that held a piece.
    std::size_t freed_holding();
    // Places in the process's writable memory (heap, anonymous maps, every thread's stack,
    // libraries' data) that hold a piece, other than those inside `allowed`: the bytes that a
    // live owner holds on purpose, such as a field's own text.
    std::size_t live_holding(std::span<const std::string_view> allowed = {}) const;
};

}  // namespace vorla::testing

#pragma once
// Broken invariants stop the program with a one-line statement of the rule that failed.
// They are never used for bad input from files, cubes or users: that is an error value.

#include <string_view>

namespace tarvolen {

// Writes `rule` and a newline to standard error, then aborts.
[[noreturn]] void broken_invariant(std::string_view rule);

// Stops with `rule` when `holds` is false.
inline void ensure(bool holds, std::string_view rule) {
    if (!holds) [[unlikely]]
        broken_invariant(rule);
}

}  // namespace tarvolen

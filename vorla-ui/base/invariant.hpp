#pragma once
// Broken invariants of the framework stop the program with a one-line statement of the
// rule that failed. Bad input from users or the platform is never handled this way.

#include <string_view>

namespace vorla {

// Writes `rule` and a newline to standard error, then aborts.
[[noreturn]] void broken_invariant(std::string_view rule);

inline void ensure(bool holds, std::string_view rule) {
    if (!holds) [[unlikely]]
        broken_invariant(rule);
}

}  // namespace vorla

/*
 * Formats a count with its noun, adding "s" unless n is 1.
 */
#include "app/timing/count_noun.hpp"

#include <fmt/format.h>

namespace tarvolen {

std::string count_noun(std::size_t n, std::string_view word) {
    return n == 1 ? fmt::format("1 {}", word) : fmt::format("{} {}s", n, word);
}

}  // namespace tarvolen

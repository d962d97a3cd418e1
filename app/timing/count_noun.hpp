#pragma once
// Counts in the page's texts: "1 solve", "3 solves", "0 sessions".

#include <cstddef>
#include <string>
#include <string_view>

namespace tarvolen {

std::string count_noun(std::size_t n, std::string_view word);

}  // namespace tarvolen

#pragma once
// The table file that the build generated, embedded in the library's read-only data: the
// pages are mapped with the program and read as the tables are first used.

#include <cstddef>
#include <span>

namespace tarvolen::two_phase {

std::span<const std::byte> embedded_table_file();

}  // namespace tarvolen::two_phase

#pragma once
// A hint for large buffers that a fresh process fills at once (a session of 100,000 solves
// is tens of MiB): backed by huge pages, such a buffer takes one page fault per 2 MiB instead
// of one per 4 KiB, and those faults are most of the time of a first read.

#include <cstddef>

namespace tarvolen {

inline constexpr std::size_t huge_page_size = 2u << 20;

// Asks for huge pages for the whole huge pages inside [data, data + bytes); does nothing
// where the system has none.
void advise_huge_pages(void* data, std::size_t bytes);

}  // namespace tarvolen

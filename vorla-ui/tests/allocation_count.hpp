#pragma once
// Counting the heap allocations of a stretch of code, and looking into the blocks it frees.
// The test program's operator new and delete are replaced once, in allocation_count.cpp, for
// every test that counts.

#include <cstddef>
#include <string_view>

namespace vorla::test {

// Counts the allocations through operator new of the calling thread from here on.
void start_counting_allocations();
// Stops counting and gives the number counted.
int stop_counting_allocations();

// What operator new has handed out in this program so far, on every thread: calls and bytes.
// Benchmarks read them around the code they measure.
std::size_t allocation_calls();
std::size_t allocated_bytes();

// Counts the blocks freed through operator delete on the calling thread from here on that
// still hold `needle` (which must outlive the scan): a secret zero-filled before its memory
// went leaves none.
void start_scanning_freed_blocks(std::string_view needle);
// Stops scanning and gives the number of such blocks.
int stop_scanning_freed_blocks();

}  // namespace vorla::test

#pragma once
// Counting the heap allocations of a stretch of code. The test program's operator new is
// replaced once, in allocation_count.cpp, for every test that counts.

namespace vorla::test {

// Counts the allocations through operator new of the calling thread from here on.
void start_counting_allocations();
// Stops counting and gives the number counted.
int stop_counting_allocations();

}  // namespace vorla::test

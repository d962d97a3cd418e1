/*
 * Replaces the program's global operator new and delete with versions on malloc and free that keep
 * counts. An allocation adds to the program-wide totals, and to a per-thread count while its
 * thread has counting on; a delete hands its block to release, which can search the contents
 * before freeing. The start functions set up the per-thread state and the stop functions read it
 * back, so a start and its stop must run on the same thread.
 */
#include "vorla-ui/tests/allocation_count.hpp"

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

namespace {
thread_local bool counting = false;
thread_local int allocations = 0;
thread_local std::string_view scanned_for;
thread_local int blocks_holding = 0;
std::atomic<std::size_t> calls{0};
std::atomic<std::size_t> bytes{0};

void release(void* p) noexcept {
    // The scan has to come before the free, while the block may still be read. An empty needle
    // means no scan is on.
    if (p && !scanned_for.empty()) {
        const char* bytes = static_cast<const char*>(p);
        // The usable size can exceed the size asked for, so the slack is searched too.
        const char* end = bytes + malloc_usable_size(p);
        if (std::search(bytes, end, scanned_for.begin(), scanned_for.end()) != end) ++blocks_holding;
    }
    std::free(p);
}
}  // namespace

// Kept out of line so the compiler does not pair the malloc inside with callers' deletes.
[[gnu::noinline]] void* operator new(std::size_t size) {
    if (counting) ++allocations;
    calls.fetch_add(1, std::memory_order_relaxed);
    bytes.fetch_add(size, std::memory_order_relaxed);
    // malloc(0) may return null, which would be taken for running out of memory, so a zero size
    // asks for one byte.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t size) {
    return ::operator new(size);
}
// The nothrow forms (std::stable_sort's buffer) come from the same heap as the others, so
// that the replaced deletes free them.
[[gnu::noinline]] void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (counting) ++allocations;
    calls.fetch_add(1, std::memory_order_relaxed);
    bytes.fetch_add(size, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
[[gnu::noinline]] void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return ::operator new(size, tag);
}
[[gnu::noinline]] void operator delete(void* p, const std::nothrow_t&) noexcept {
    release(p);
}
[[gnu::noinline]] void operator delete[](void* p, const std::nothrow_t&) noexcept {
    release(p);
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
    release(p);
}
[[gnu::noinline]] void operator delete[](void* p) noexcept {
    release(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
    release(p);
}
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept {
    release(p);
}

namespace vorla::test {

void start_counting_allocations() {
    allocations = 0;
    counting = true;
}

int stop_counting_allocations() {
    counting = false;
    return allocations;
}

std::size_t allocation_calls() {
    return calls.load(std::memory_order_relaxed);
}

std::size_t allocated_bytes() {
    return bytes.load(std::memory_order_relaxed);
}

void start_scanning_freed_blocks(std::string_view needle) {
    blocks_holding = 0;
    scanned_for = needle;
}

int stop_scanning_freed_blocks() {
    scanned_for = {};
    return blocks_holding;
}

}  // namespace vorla::test

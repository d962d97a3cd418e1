#include "vorla-ui/base/dead_stack.hpp"

#include <pthread.h>

#include <cstdint>

namespace vorla {

namespace {

// The thread's stack, found once per thread: [low, high).
struct StackBounds {
    std::uintptr_t low = 0;
    std::uintptr_t high = 0;
};

StackBounds find_stack_bounds() {
    StackBounds bounds;
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) != 0) return bounds;
    void* address = nullptr;
    std::size_t size = 0;
    if (pthread_attr_getstack(&attributes, &address, &size) == 0) {
        bounds.low = reinterpret_cast<std::uintptr_t>(address);
        bounds.high = bounds.low + size;
    }
    pthread_attr_destroy(&attributes);
    return bounds;
}

// Room kept free at the stack's end, for the wipe's own frame and a signal handler.
constexpr std::size_t kept_free = std::size_t{16} << 10;

}  // namespace

// Not inlined, so that its area starts below the caller's frame. The area is a dynamic
// allocation of this frame, so the stack pointer moves over it before it is written (a signal
// landing meanwhile is not overwritten). AddressSanitizer leaves the function alone: it would
// put redzones around the area, which is no object of the program, only a span of stack.
[[gnu::noinline, gnu::no_sanitize_address]] void wipe_dead_stack() {
    static thread_local const StackBounds bounds = find_stack_bounds();
    const auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    if (here <= bounds.low + kept_free || here > bounds.high) return;
    std::size_t bytes = dead_stack_bytes;
    if (here - bounds.low - kept_free < bytes) bytes = here - bounds.low - kept_free;
    bytes &= ~std::size_t{7};
    auto* area = static_cast<volatile std::uint64_t*>(__builtin_alloca(bytes));
    for (std::size_t i = 0; i < bytes / 8; ++i) area[i] = 0;
    asm volatile("" : : "r"(area) : "memory");
}

}  // namespace vorla

#include "vorla-ui/base/dead_stack.hpp"

#include <pthread.h>
#include <unwind.h>

#include <cstdint>
#include <optional>
#include <utility>

// The stack pointer the main thread started with, which the C library keeps.
extern "C" void* __libc_stack_end;

namespace vorla {

namespace {

// A stack: [low, high).
struct Span {
    std::uintptr_t low = 0;
    std::uintptr_t high = 0;
    bool holds(std::uintptr_t at) const { return low < at && at <= high; }
};

Span find_thread_stack() {
    Span bounds;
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

// The outermost frame reached so far; zero once a frame lies no higher than the one it called,
// as when a coroutine's frames are spliced onto those of the code that resumed it.
_Unwind_Reason_Code note_frame(_Unwind_Context* context, void* outermost) {
    auto& last = *static_cast<std::uintptr_t*>(outermost);
    const std::uintptr_t frame = _Unwind_GetCFA(context);
    if (frame <= last) {
        last = 0;
        return _URC_NORMAL_STOP;
    }
    last = frame;
    return _URC_NO_REASON;
}

// Whether the frames from here chain up, each above the last, to the main thread's first frame,
// which stands at the stack pointer the thread started with. A coroutine's frames end at its
// own entry, at the top of its stack: for a stack carved from the thread's, below the live
// frames of the code that started the coroutine, so never there.
bool on_main_thread_stack() {
    std::uintptr_t outermost = 0;
    if (_Unwind_Backtrace(note_frame, &outermost) != _URC_END_OF_STACK) return false;
    const auto first = reinterpret_cast<std::uintptr_t>(__libc_stack_end);
    constexpr std::uintptr_t slack = 64;  // the first frame's own few words
    return outermost + slack >= first && outermost <= first + slack;
}

// Room kept free at a stack's end, for the wipe's own frame and a signal handler.
constexpr std::size_t kept_free = std::size_t{16} << 10;

}  // namespace

// The stacks named on this thread, newest first.
struct StackNames {
    static inline thread_local NamedStack* newest = nullptr;

    // The bounds of the named stack that holds `at`.
    static std::optional<std::pair<std::uintptr_t, std::uintptr_t>> holding(std::uintptr_t at) {
        for (const NamedStack* name = newest; name; name = name->next_)
            if (name->low_ < at && at <= name->high_) return std::pair{name->low_, name->high_};
        return std::nullopt;
    }
};

NamedStack::NamedStack(void* low, std::size_t size)
    : low_(reinterpret_cast<std::uintptr_t>(low)),
      high_(reinterpret_cast<std::uintptr_t>(low) + size),
      next_(StackNames::newest) {
    if (next_) next_->previous_ = this;
    StackNames::newest = this;
}

NamedStack::~NamedStack() {
    // Coroutines end in any order, so a name leaves the list from wherever it stands.
    if (previous_) previous_->next_ = next_;
    else StackNames::newest = next_;
    if (next_) next_->previous_ = previous_;
}

// Not inlined, so that its area starts below the caller's frame. The area is a dynamic
// allocation of this frame, so the stack pointer moves over it before it is written (a signal
// landing meanwhile is not overwritten); the frames of the walk up the stack lie inside it.
// AddressSanitizer leaves the function alone: it would put redzones around the area, which is
// no object of the program, only a span of stack.
[[gnu::noinline, gnu::no_sanitize_address]] void wipe_dead_stack() {
    const auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    Span stack;
    if (const auto named = StackNames::holding(here)) {
        stack = {named->first, named->second};
    } else {
        static thread_local const Span thread = find_thread_stack();
        if (!thread.holds(here) || !on_main_thread_stack()) return;
        stack = thread;
    }
    if (here <= stack.low + kept_free) return;
    std::size_t bytes = dead_stack_bytes;
    if (here - stack.low - kept_free < bytes) bytes = here - stack.low - kept_free;
    bytes &= ~std::size_t{7};
    auto* area = static_cast<volatile std::uint64_t*>(__builtin_alloca(bytes));
    for (std::size_t i = 0; i < bytes / 8; ++i) area[i] = 0;
    asm volatile("" : : "r"(area) : "memory");
}

}  // namespace vorla

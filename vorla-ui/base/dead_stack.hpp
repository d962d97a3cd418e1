#pragma once
// Wiping the dead frames below the caller, where work on a password may have left copies of its
// bytes (a short string's own bytes, a vector register spilled by a copy): what lands there
// depends on how the compiler inlined and spilled, so it is zero-filled instead of traced.
//
// The wipe writes only where it knows the stack the caller runs on, since below a stack's end
// lie live frames: a coroutine's stack carved from the thread's holds the frames of the code
// that switched to it just below it. It knows a stack that the code running on it named
// (NamedStack), and the main thread's own stack, when the frames above the wipe chain up to the
// thread's first one. Anywhere else it writes nothing.

#include <cstddef>
#include <cstdint>

namespace vorla {

// How far below its caller wipe_dead_stack reaches: the deepest the Ui's entry points go on the
// deepest widget trees the tests build, with room to spare (the sanitized build's frames are
// several times larger).
#if defined(__SANITIZE_ADDRESS__)
inline constexpr std::size_t dead_stack_bytes = std::size_t{256} << 10;
#else
inline constexpr std::size_t dead_stack_bytes = std::size_t{128} << 10;
#endif

// Names the stack the code on this thread runs on, [low, low + size), for as long as it lives:
// a coroutine or fibre made on a stack of its own names it as it starts, so that the wipe
// reaches into it. A name counts only while the stack pointer lies inside it.
class NamedStack {
  public:
    NamedStack(void* low, std::size_t size);
    ~NamedStack();
    NamedStack(const NamedStack&) = delete;
    NamedStack& operator=(const NamedStack&) = delete;

  private:
    friend struct StackNames;
    std::uintptr_t low_;
    std::uintptr_t high_;
    NamedStack* next_;
    NamedStack* previous_ = nullptr;
};

// Zero-fills up to dead_stack_bytes of stack below the caller's frame, with writes the compiler
// may not drop, never nearer than 16 KiB to the end of the stack it runs on; nothing on a stack
// whose end it does not know.
void wipe_dead_stack();

}  // namespace vorla

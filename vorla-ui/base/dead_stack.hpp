#pragma once
// Wiping the dead frames below the caller, where work on a password may have left copies of its
// bytes (a short string's own bytes, a vector register spilled by a copy): what lands there
// depends on how the compiler inlined and spilled, so it is zero-filled instead of traced.

#include <cstddef>

namespace vorla {

// How far below its caller wipe_dead_stack reaches.
inline constexpr std::size_t dead_stack_bytes = std::size_t{64} << 10;

// Zero-fills dead_stack_bytes of stack below the caller's frame, with writes the compiler may
// not drop; less where the thread's stack ends sooner, nothing on a stack that is not the
// thread's own (a coroutine's, say).
void wipe_dead_stack();

}  // namespace vorla

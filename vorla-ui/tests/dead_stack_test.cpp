// The wipe of the dead stack after the Ui's entry points while a password field lives: it
// reaches below all the stack the entry points use on a deep widget tree, and it never writes
// below the stack it runs on, such as a coroutine's stack carved from the thread's own, under
// which the frames of the code that started the coroutine are live.

#include <gtest/gtest.h>
#include <ucontext.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

#include "vorla-ui/base/dead_stack.hpp"
#include "vorla-ui/tests/stack_depth.hpp"
#include "vorla-ui/ui/access/tree_update.hpp"
#include "vorla-ui/ui/draw_command.hpp"
#include "vorla-ui/ui/input_event.hpp"
#include "vorla-ui/ui/key_action.hpp"
#include "vorla-ui/ui/ui.hpp"

namespace vorla {
namespace {

using testing::entry_points;
using testing::EntryPoint;
using testing::lowest_written;
using testing::paint_stack_below;
using testing::PaintedStack;
using testing::DeepFieldWindow;
using testing::stack_paint;
using testing::zero_from;

TEST(DeadStack, TheWipeCoversEveryEntryPointsStackOnTheDeepestTree) {
    DeepFieldWindow w(testing::deepest_tree);
    for (const EntryPoint& entry : entry_points()) {
        const PaintedStack painted = paint_stack_below(2 * dead_stack_bytes);
        entry.run(w);
        const std::uintptr_t lowest = lowest_written(painted);
        // The bottom of what the entry point changed is the wipe's zeros, not its own frames.
        EXPECT_TRUE(zero_from(lowest, 4096))
            << entry.name << " wrote " << painted.high - lowest << " bytes down, beyond the "
            << dead_stack_bytes << " the wipe reaches";
    }
}

// A coroutine on a stack carved from the thread's own: a local array of the caller's frame.
// It is switched to from a frame below that array, whose words stay live meanwhile.
ucontext_t caller;
ucontext_t coroutine;
const std::function<void(std::span<std::byte>)>* coroutine_body = nullptr;
std::span<std::byte> coroutine_stack;

void run_coroutine() { (*coroutine_body)(coroutine_stack); }

constexpr std::uint64_t canary = 0x5EC2E7F00DC0FFEEull;

// Answers whether the words of its frame, below the coroutine's stack, came through.
[[gnu::noinline]] bool switch_to_coroutine(std::span<std::byte> stack,
                                           const std::function<void(std::span<std::byte>)>& body) {
    volatile std::uint64_t live[1024];
    for (volatile std::uint64_t& word : live) word = canary;
    coroutine_body = &body;
    coroutine_stack = stack;
    getcontext(&coroutine);
    coroutine.uc_stack.ss_sp = stack.data();
    coroutine.uc_stack.ss_size = stack.size();
    coroutine.uc_link = &caller;
    makecontext(&coroutine, run_coroutine, 0);
    swapcontext(&caller, &coroutine);
    for (const volatile std::uint64_t& word : live)
        if (word != canary) return false;
    return true;
}

template <std::size_t Size>
[[gnu::noinline]] bool on_carved_stack(const std::function<void(std::span<std::byte>)>& body) {
    alignas(64) std::array<std::byte, Size> stack;
    stack.fill(std::byte{stack_paint});
    return switch_to_coroutine(stack, body);
}

// A character typed and deleted in the password field, which was laid out and given to the
// screen reader before, on the thread's own stack. (Little stack: a frame takes more than the
// carved stacks hold in the sanitized build.)
void type_and_delete(DeepFieldWindow& w) {
    w.ui->handle_event(InputEvent::Text{"x"});
    w.ui->handle_key(action_value(KeyAction::Backspace), {});
}

TEST(DeadStack, OnACoroutineCarvedFromTheThreadsStackTheWipeWritesNothingBelowIt) {
    DeepFieldWindow w(2);
    w.frame();
    const std::function<void(std::span<std::byte>)> unnamed = [&](std::span<std::byte>) { type_and_delete(w); };
    EXPECT_TRUE(on_carved_stack<48 << 10>(unnamed)) << "48 KiB";
    EXPECT_TRUE(on_carved_stack<32 << 10>(unnamed)) << "32 KiB";
}

// Named, the coroutine's stack is wiped down to the room kept at its end.
TEST(DeadStack, ACoroutineThatNamesItsStackIsWipedInsideIt) {
    DeepFieldWindow w(2);
    w.frame();
    bool wiped = false;
    const std::function<void(std::span<std::byte>)> named = [&](std::span<std::byte> stack) {
        const NamedStack name(stack.data(), stack.size());
        type_and_delete(w);
        // Above the 16 KiB the wipe leaves free, below what the work used.
        wiped = zero_from(reinterpret_cast<std::uintptr_t>(stack.data()) + (16 << 10), 1 << 10);
    };
    EXPECT_TRUE(on_carved_stack<48 << 10>(named));
    EXPECT_TRUE(wiped);
}

}  // namespace
}  // namespace vorla

#pragma once
// Test support for the dead-stack wipe: a window with a password field deep down a widget
// tree, the Ui's entry points that wipe, and a way to see how far down the stack a call wrote
// (the stack below the caller painted with a byte first).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>

#include "vorla-ui/fonts.hpp"
#include "vorla-ui/ui/ui.hpp"

namespace vorla::testing {

// A text input at the bottom of `depth` nested panels, focused, on fonts that outlive the Ui as
// a window's do: a password field, or a plain one (no wipe). Built by a view, so that a rebuild
// finds it all again.
struct DeepFieldWindow {
    explicit DeepFieldWindow(int depth, bool password = true);
    void rebuild();
    // A layout, a paint and an accessibility update.
    void frame();

    Fonts fonts = Fonts::with_builtin_fonts();
    std::unique_ptr<Ui> ui = std::make_unique<Ui>(fonts);
    int depth;
    bool password;
    WidgetId input;
};

struct EntryPoint {
    const char* name;
    std::function<void(DeepFieldWindow&)> run;
};

// Every entry point that wipes, in an order that does each one's deepest work (the first
// layout shapes every text, the first accessibility update builds every node), the Ui's end
// last.
std::span<const EntryPoint> entry_points();

// The deepest widgets the tests build lie about fourteen levels down (the app's settings panel:
// window, frame, column, row, side panel, scroller, then a property grid's eight levels down to
// an editor; the framework's own tests reach nine); a little further.
inline constexpr int deepest_tree = 16;

// The stack below the caller, [low, high), painted with `stack_paint`.
struct PaintedStack {
    std::uintptr_t low = 0;
    std::uintptr_t high = 0;
};
inline constexpr std::uint8_t stack_paint = 0xA5;
PaintedStack paint_stack_below(std::size_t bytes);
// The lowest byte of the painted stack that no longer holds the paint (`high` when none).
std::uintptr_t lowest_written(PaintedStack painted);
// Whether the `bytes` bytes from `at` on are all zero.
bool zero_from(std::uintptr_t at, std::size_t bytes);

}  // namespace vorla::testing

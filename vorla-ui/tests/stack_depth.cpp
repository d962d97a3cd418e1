/*
 * Builds a window with a focused text field under nested panels, lists the Ui calls to run on it,
 * and measures what a call leaves on the stack. The measuring order is fixed: paint the area below
 * the caller, make the call, then look for the lowest byte that changed and test a range for
 * zeros. The addresses travel as plain integers, because the painted area's frame has ended by the
 * time it's read.
 */
#include "vorla-ui/tests/stack_depth.hpp"

#include <chrono>
#include <string>
#include <utility>

#include "vorla-ui/field_text.hpp"
#include "vorla-ui/style.hpp"
#include "vorla-ui/tests/input_fixture.hpp"
#include "vorla-ui/ui/access/tree_update.hpp"
#include "vorla-ui/ui/access_ids.hpp"
#include "vorla-ui/ui/draw_command.hpp"
#include "vorla-ui/ui/input_event.hpp"
#include "vorla-ui/ui/key_action.hpp"
#include "vorla-ui/ui/widget_kind.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace vorla::testing {

namespace {

const EntryPoint entries[] = {
    {"layout", [](DeepFieldWindow& w) { (void)w.ui->layout(800.0f, 600.0f); }},
    {"paint_frame", [](DeepFieldWindow& w) { (void)w.ui->paint_frame(); }},
    {"access_update", [](DeepFieldWindow& w) { (void)w.ui->access_update(); }},
    {"handle_event", [](DeepFieldWindow& w) { w.ui->handle_event(InputEvent::Text{"Quokka-hunter2"}); }},
    {"handle_key", [](DeepFieldWindow& w) { w.ui->handle_key(action_value(KeyAction::Backspace), {}); }},
    {"set_input_text", [](DeepFieldWindow& w) { w.ui->set_input_text(w.input, "Qx7#vorpal!Zk2"); }},
    {"set_style", [](DeepFieldWindow& w) {
         // `set_style` takes a complete style, so this starts from the one the field was built
         // with and changes one member.
         Style shown = w.ui->node(w.input).build.given_style;
         shown.password_shown = true;
         w.ui->set_style(w.input, shown);
     }},
    {"handle_access_action", [](DeepFieldWindow& w) {
         ActionRequest request{access_widget_id(w.input), AccessAction::set_value, std::string("Zk2-vorpal")};
         (void)w.ui->handle_access_action(request);
     }},
    {"rebuild", [](DeepFieldWindow& w) { w.rebuild(); }},
    {"the Ui's end", [](DeepFieldWindow& w) { w.ui.reset(); }},
};

}  // namespace

DeepFieldWindow::DeepFieldWindow(int depth, bool password) : depth(depth), password(password) {
    // The instant is set before the first build. Focus has to wait until `rebuild` has assigned
    // `input`.
    ui->set_frame_instant(Instant{} + std::chrono::hours(1));
    rebuild();
    ui->set_focus(input);
}

void DeepFieldWindow::rebuild() {
    ui->rebuild([this](Ui& built) {
        WidgetId at = built.set_root(placed(0, 0, 800, 600));
        Style nested;
        nested.layout.padding = StyleEdges::all(StyleLength::px(1));
        // The root counts as level 1, so a depth of 16 adds 15 panels and the field hangs below
        // the last.
        for (int level = 1; level < depth; ++level) at = built.panel(at, nested);
        Style field;
        field.layout.size = StyleSize{StyleLength::px(300), StyleLength::px(40)};
        field.password = password;
        FieldText text = password ? FieldText(FieldText::plain_from("")) : FieldText("");
        // Renewed on every build, so that the entry points run after a rebuild address the living
        // field.
        input = built.add_widget(at, TextInputContent{std::move(text)}, field);
    });
}

void DeepFieldWindow::frame() {
    (void)ui->layout(800.0f, 600.0f);
    (void)ui->paint_frame();
    (void)ui->access_update();
}

std::span<const EntryPoint> entry_points() { return entries; }

// Not inlined, so the area lies in a frame of its own below the caller's and is given up on
// return, free for the next call to overwrite. The volatile writes can't be dropped although
// nothing in the function reads them back.
[[gnu::noinline, gnu::no_sanitize_address]] PaintedStack paint_stack_below(std::size_t bytes) {
    auto* area = static_cast<volatile std::uint8_t*>(__builtin_alloca(bytes));
    for (std::size_t i = 0; i < bytes; ++i) area[i] = stack_paint;
    const auto low = reinterpret_cast<std::uintptr_t>(area);
    return {low, low + bytes};
}

// The stack grows downwards, so scanning up from `low` meets the deepest write first. With `low`
// at 1000 and 40 bytes of paint left there, the answer is 1040.
[[gnu::noinline, gnu::no_sanitize_address]] std::uintptr_t lowest_written(PaintedStack painted) {
    std::uintptr_t at = painted.low;
    while (at < painted.high && *reinterpret_cast<volatile const std::uint8_t*>(at) == stack_paint) ++at;
    return at;
}

// An empty range counts as zero.
[[gnu::no_sanitize_address]] bool zero_from(std::uintptr_t at, std::size_t bytes) {
    for (std::size_t i = 0; i < bytes; ++i)
        if (*reinterpret_cast<volatile const std::uint8_t*>(at + i) != 0) return false;
    return true;
}

}  // namespace vorla::testing

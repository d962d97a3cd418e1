/*
 * Gives the framework's areas access to what Ui keeps private, through static functions that take
 * the Ui as their first argument and hold no state themselves. The accessors hand out references,
 * in one case a pointer, so a write through one changes the Ui's own record and nothing is copied
 * here. The later groups are templates that pass their arguments on and return just what the
 * member returns. Whether a function takes Ui or const Ui decides who may call it. Nothing here
 * checks arguments or the order of calls, so the members' contracts hold unchanged.
 */
#pragma once
// The framework's own way into a Ui: the per-area state records and the seams one area calls
// in another, which the Ui keeps private. Only vorla-ui (its areas, widgets, charts, the
// inspector, and its tests and benchmarks) includes this; an app or a host works through the
// Ui's public operations, and the layering check refuses this header anywhere else.
//
// Each seam forwards to the Ui member of the same name, declared with its contract in the
// private part of ui.hpp.

#include <utility>

#include "vorla-ui/ui/ui.hpp"

namespace vorla {

// Access is checked where a private member is named, which is inside these bodies: Ui has to
// befriend this struct, while the callers need no friendship of their own.
struct UiInternal {
    // --- Per-area state ---

    static WidgetHooks& hooks(Ui& ui) { return ui.hooks(); }
    static WidgetTables& widget_tables(Ui& ui) { return ui.widget_tables(); }
    static TextState& text_state(Ui& ui) { return ui.text_state(); }
    static LayoutTree& layout_tree(Ui& ui) { return ui.layout_tree(); }
    static AccessState& access_state(Ui& ui) { return ui.access_state(); }
    // Const on both sides: a caller that has only a const Ui can ask for the key map, and cannot
    // change it through this reference.
    static const EditKeyMap& edit_key_map(const Ui& ui) { return ui.edit_key_map(); }
    static CustomWidgetTable& custom_widgets(Ui& ui) { return ui.custom_widgets(); }
    // A pointer where the neighbouring accessors return references, so the type does not promise
    // that there is a record. Test it before use unless the contract in ui.hpp rules out null.
    static RebuildState* rebuild_state(Ui& ui) { return ui.rebuild_state(); }
    static BuildState& build_state(Ui& ui) { return ui.build_state(); }
    static Layers& layers(Ui& ui) { return ui.layers(); }
    static FocusState& focus_state(Ui& ui) { return ui.focus_state(); }
    static InputRefs& input_refs(Ui& ui) { return ui.input_refs(); }
    static LayoutPassState& layout_pass_state(Ui& ui) { return ui.layout_pass_state(); }
    static ChordState& chord_state(Ui& ui) { return ui.chord_state(); }
    static CaretState& caret_state(Ui& ui) { return ui.caret_state(); }
    static EditState& edit_state(Ui& ui) { return ui.edit_state(); }
    static PointerState& pointer(Ui& ui) { return ui.pointer(); }
    static TouchState& touch_state(Ui& ui) { return ui.touch_state(); }
    static TouchSelection& touch_select_state(Ui& ui) { return ui.touch_select_state(); }
    static PendingEvents& pending_events(Ui& ui) { return ui.pending_events(); }
    static ScrollState& scroll_state(Ui& ui) { return ui.scroll_state(); }
    static PaintState& paint_state(Ui& ui) { return ui.paint_state(); }
    static BlinkState& blink_state(Ui& ui) { return ui.blink_state(); }

    // --- Frame upkeep and the text painting tables ---

    static TextPaintTables& text_paint_tables(Ui& ui) { return ui.text_paint_tables(); }
    // A plain function, not a forwarding template: it takes exactly one Instant and returns
    // nothing to the caller.
    static void input_upkeep(Ui& ui, Instant now) { ui.input_upkeep(now); }

    // --- What input asks of other areas ---

    static decltype(auto) dismiss_popup_on_press(Ui& ui, auto&&... args) {
        // decltype(args) keeps how each argument was passed: a named int arrives as int& and goes
        // on as an lvalue, a temporary int arrives as int&& and goes on as an rvalue. Without the
        // forward every argument would go on as an lvalue, and a move-only one could not reach a
        // by-value parameter.
        return ui.dismiss_popup_on_press(std::forward<decltype(args)>(args)...);
    }
    // decltype(auto) keeps the member's exact return type. Were that a const T&, plain auto would
    // return a copy of the T instead.
    static decltype(auto) anchor_point(const Ui& ui, auto&&... args) {
        return ui.anchor_point(std::forward<decltype(args)>(args)...);
    }
    // Through the const Ui only const members can be called, so a member that loses its const
    // stops compiling here.
    static decltype(auto) anchor_visible(const Ui& ui, auto&&... args) {
        return ui.anchor_visible(std::forward<decltype(args)>(args)...);
    }
    // A bare braced list cannot be passed, because auto&& deduces no type from {x, y}; name the
    // type, as in Point{x, y}.
    static decltype(auto) place_popup(Ui& ui, auto&&... args) {
        return ui.place_popup(std::forward<decltype(args)>(args)...);
    }
    static decltype(auto) place_popovers(Ui& ui, auto&&... args) {
        return ui.place_popovers(std::forward<decltype(args)>(args)...);
    }
    static decltype(auto) anchor_entry(const Ui& ui, auto&&... args) {
        return ui.anchor_entry(std::forward<decltype(args)>(args)...);
    }
    static decltype(auto) hide_tooltip(Ui& ui, auto&&... args) {
        return ui.hide_tooltip(std::forward<decltype(args)>(args)...);
    }

    // --- What the layout pass asks of other areas ---

    static decltype(auto) measure_leaf(Ui& ui, auto&&... args) {
        // The return type is deduced from this body, so a wrong argument is reported here and not
        // at the call, and a requires test in the caller cannot turn that error into false.
        return ui.measure_leaf(std::forward<decltype(args)>(args)...);
    }
    static decltype(auto) update_secret_mask(Ui& ui, auto&&... args) {
        return ui.update_secret_mask(std::forward<decltype(args)>(args)...);
    }
    static decltype(auto) forget_text_layout(Ui& ui, auto&&... args) {
        return ui.forget_text_layout(std::forward<decltype(args)>(args)...);
    }
    static decltype(auto) composition_for_layout(const Ui& ui, auto&&... args) {
        return ui.composition_for_layout(std::forward<decltype(args)>(args)...);
    }
    static decltype(auto) update_hover(Ui& ui, auto&&... args) {
        return ui.update_hover(std::forward<decltype(args)>(args)...);
    }
    static decltype(auto) clipped_rect(const Ui& ui, auto&&... args) {
        return ui.clipped_rect(std::forward<decltype(args)>(args)...);
    }
    static decltype(auto) point_of_offset(const Ui& ui, auto&&... args) {
        return ui.point_of_offset(std::forward<decltype(args)>(args)...);
    }
    static decltype(auto) animated_offset(const Ui& ui, auto&&... args) {
        return ui.animated_offset(std::forward<decltype(args)>(args)...);
    }

    // --- What other areas paint for the paint pass ---

    static decltype(auto) paint_panel(Ui& ui, auto&&... args) {
        // Returning the call also works for a void member, since decltype(auto) then deduces void.
        return ui.paint_panel(std::forward<decltype(args)>(args)...);
    }
    static decltype(auto) paint_checkbox(Ui& ui, auto&&... args) {
        return ui.paint_checkbox(std::forward<decltype(args)>(args)...);
    }
    static decltype(auto) paint_slider(Ui& ui, auto&&... args) {
        return ui.paint_slider(std::forward<decltype(args)>(args)...);
    }
    static decltype(auto) control_tint(const Ui& ui, auto&&... args) {
        return ui.control_tint(std::forward<decltype(args)>(args)...);
    }
    static decltype(auto) control_motion(const Ui& ui, auto&&... args) {
        return ui.control_motion(std::forward<decltype(args)>(args)...);
    }
    static decltype(auto) paint_checkbox_label(Ui& ui, auto&&... args) {
        return ui.paint_checkbox_label(std::forward<decltype(args)>(args)...);
    }
    // A literal 0 is deduced as int and no longer converts to a null pointer on the way through;
    // pass nullptr where a pointer is meant.
    static decltype(auto) paint_indicator_item(Ui& ui, auto&&... args) {
        return ui.paint_indicator_item(std::forward<decltype(args)>(args)...);
    }
    static decltype(auto) indicator_text_color(const Ui& ui, auto&&... args) {
        return ui.indicator_text_color(std::forward<decltype(args)>(args)...);
    }
    static decltype(auto) image_tint(const Ui& ui, auto&&... args) {
        return ui.image_tint(std::forward<decltype(args)>(args)...);
    }
    static decltype(auto) indicator_items(const Ui& ui, auto&&... args) {
        return ui.indicator_items(std::forward<decltype(args)>(args)...);
    }
    static decltype(auto) item_look(const Ui& ui, auto&&... args) {
        return ui.item_look(std::forward<decltype(args)>(args)...);
    }
    static decltype(auto) border_heading_for(const Ui& ui, auto&&... args) {
        return ui.border_heading_for(std::forward<decltype(args)>(args)...);
    }
    // Needs a mutable Ui, unlike the queries just above, so a helper that holds only a const Ui
    // cannot call it.
    static decltype(auto) indicator_position(Ui& ui, auto&&... args) {
        return ui.indicator_position(std::forward<decltype(args)>(args)...);
    }
    static decltype(auto) paint_widget_text(Ui& ui, auto&&... args) {
        return ui.paint_widget_text(std::forward<decltype(args)>(args)...);
    }
    static decltype(auto) paint_rich_text(Ui& ui, auto&&... args) {
        return ui.paint_rich_text(std::forward<decltype(args)>(args)...);
    }
    static decltype(auto) paint_text_input(Ui& ui, auto&&... args) {
        return ui.paint_text_input(std::forward<decltype(args)>(args)...);
    }
    static decltype(auto) paint_custom_content(Ui& ui, auto&&... args) {
        return ui.paint_custom_content(std::forward<decltype(args)>(args)...);
    }
    static decltype(auto) revealed_height(const Ui& ui, auto&&... args) {
        return ui.revealed_height(std::forward<decltype(args)>(args)...);
    }
    static decltype(auto) popup_arrow(const Ui& ui, auto&&... args) {
        return ui.popup_arrow(std::forward<decltype(args)>(args)...);
    }
    static decltype(auto) paint_leaving_under(Ui& ui, auto&&... args) {
        return ui.paint_leaving_under(std::forward<decltype(args)>(args)...);
    }
    static decltype(auto) appear_clip_bottom(const Ui& ui, auto&&... args) {
        return ui.appear_clip_bottom(std::forward<decltype(args)>(args)...);
    }
    // Receiving the result with plain auto copies it if the member returns a reference; const
    // auto& binds to either kind and keeps a returned value alive.
    static decltype(auto) focused_link_rects(const Ui& ui, auto&&... args) {
        return ui.focused_link_rects(std::forward<decltype(args)>(args)...);
    }
};

}  // namespace vorla

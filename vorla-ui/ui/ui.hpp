#pragma once
// Ui: one window's widget tree and everything the framework knows about it. Widgets and
// themes are never held by pointer: code outside holds WidgetId and ThemeId handles, which the
// Ui checks on every use. Each area's state lives in its own record beside the node table
// (side tables, hooks, text state, layout tree, accessibility state), so areas grow apart,
// and each area's methods are defined in that area's file.
//
// Every widget is made by add_widget (or a builder over it); every build and property call
// marks the frame (needs_frame and needs_layout), even when it changes nothing. Lengths in a
// Style are logical pixels; the Ui builds in physical pixels, scale factor times as many.
//
// A Ui belongs to the thread that runs its window's event loop; only the fonts are shared.
//
// Index of the sections below, in order (each opens with "// --- <name>", most naming the
// files that define their members):
//   Values the Ui hands out
//   Making a Ui
//   Handles and the tree
//   Frame
//   Shared services
//   Themes and style roles
//   Building
//   Keyed rebuild
//   Removal
//   Restyling
//   Popup light dismiss
//   Properties
//   Custom widgets
//   Charts
//   Input dispatch
//   Chords and shortcuts
//   Focus
//   Carets and selections
//   Typing, undo, keyboard handling and focus order
//   Caret geometry
//   Hit testing, hover and the cursor
//   Presses, clicks and drags
//   Touch
//   Touch selection
//   Scrolling
//   Folds, the gutter and text views
//   Pending events
//   Layout pass
//   Geometry and scroll queries
//   Animated values
//   Widget motion
//   Paint pass
//   Text painting
//   Frames, wake-ups, popups and drag and drop
//   Accessibility nodes
//   Accessibility tree updates and actions
//   Accessible names and icon buttons
//   Dialogs and small composite builders
// Private, for the framework alone (reached through UiInternal in ui_internal.hpp):
//   Per-area state
//   What input asks of other areas
//   What the layout pass asks of other areas
//   What other areas paint for the paint pass
//   The steps of the areas
//   The records and values it owns

#include <chrono>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <source_location>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "vorla-ui/fonts.hpp"
#include "vorla-ui/palette.hpp"
#include "vorla-ui/ui/clipboard.hpp"
#include "vorla-ui/ui/forward.hpp"
#include "vorla-ui/ui/geometry.hpp"
#include "vorla-ui/base/instant.hpp"
#include "vorla-ui/ui/layout_error.hpp"
#include "vorla-ui/base/point.hpp"
#include "vorla-ui/ui/key_hash.hpp"
#include "vorla-ui/ui/paint_values.hpp"
#include "vorla-ui/base/rect.hpp"
#include "vorla-ui/ui/scroll_values.hpp"
#include "vorla-ui/theme_id.hpp"
#include "vorla-ui/widget_id.hpp"

namespace vorla {

// --- Values the Ui hands out ---

// The four frame flags. needs_frame asks the window host for a frame; needs_layout asks for
// a full layout pass (always together with needs_frame: marking the frame); keep_painting says
// the last frame showed something still moving; events_waiting says key handling queued
// events for the app.
struct FrameFlags {
    bool needs_frame = true;
    bool needs_layout = true;
    bool keep_painting = false;
    bool events_waiting = false;
};

// The window's edge insets in logical pixels, and the on-screen keyboard's bottom inset.
struct EdgeInsets {
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    float left = 0.0f;
    float keyboard_bottom = 0.0f;
};

// The timings that input and the caret run on.
struct InputTimings {
    std::chrono::nanoseconds caret_blink = std::chrono::milliseconds(530);
    std::chrono::nanoseconds tooltip_delay = std::chrono::milliseconds(600);
    std::optional<std::chrono::nanoseconds> chord_timeout = std::chrono::milliseconds(1500);
};

struct MotionSettings {
    float scale = 1.0f;
    bool reduce_motion = false;
};

// What layout and paint count, for the inspector.
struct FrameCounters {
    std::uint64_t full_layouts = 0;
    std::uint64_t skipped_layouts = 0;
    std::uint64_t texts_shaped_last = 0;
    std::uint64_t texts_shaped = 0;
    std::uint64_t painted_widgets = 0;
    std::uint64_t painted_text_runs = 0;
    std::uint64_t frames_painted = 0;
    std::uint64_t paint_commands = 0;
};

// A widget's text values as its Style sets them.
struct WidgetTextStyle {
    std::optional<Rgba> text_color;
    bool weight_set = false;  // the weight's explicit bit is set or the weight is not 400
    std::uint16_t font_weight = 400;
    std::uint8_t text_style = 255;
};

class Ui {
  public:
    using Where = std::source_location;

    // --- Making a Ui ---

    // A Ui with slot 0 only, the default theme, a fresh ui id, an empty accessibility state,
    // the editing key map and an in-memory clipboard. Keeps one reference to `fonts`.
    explicit Ui(Fonts fonts);
    // Releases the nodes first (wiping secret texts), then the other state.
    ~Ui();
    Ui(const Ui&) = delete;
    Ui& operator=(const Ui&) = delete;

    // The ui id, unique in the process.
    std::uint32_t id() const { return id_; }

    // --- Handles and the tree ---

    // Whether the handle is live: one bounds test and one comparison.
    bool contains(WidgetId id) const;

    // The widget's node; a stale handle stops the program (fail_stale_widget).
    WidgetNode& node(WidgetId id, Where where = Where::current());
    const WidgetNode& node(WidgetId id, Where where = Where::current()) const;

    // None for the root.
    std::optional<WidgetId> parent(WidgetId id, Where where = Where::current()) const;
    const std::vector<WidgetId>& children(WidgetId id, Where where = Where::current()) const;

    // The widget and every widget below it, parents before children, depth first in child
    // order. Walks with an explicit stack.
    std::vector<WidgetId> subtree(WidgetId id, Where where = Where::current()) const;

    // Whether b is a itself or on a's parent chain. Equal handles answer true even when stale.
    bool is_ancestor(WidgetId a, WidgetId b, Where where = Where::current()) const;

    // The layout node of each widget, in order.
    std::vector<std::uint64_t> layout_nodes_of(std::span<const WidgetId> ids,
                                               Where where = Where::current()) const;

    // Stores a node in the most recently freed slot, or a new one.
    WidgetId insert_node(WidgetNode node);

    // The slot-table step of removing one widget: its slot's generation goes up by one, the
    // slot joins the free list, the node is released and the widget's entries in every
    // per-widget table are vacated (forget_widget_state). Children, parent links, the layout
    // node, references and the widget lists are the caller's.
    void free_node(WidgetId id, Where where = Where::current());

    std::uint32_t live_widgets() const;

    std::optional<WidgetId> root() const { return root_; }
    // The layer stack, oldest first.
    const std::vector<WidgetId>& open_popups() const;

    // Stop the program with the stale-widget or stale-theme message.
    [[noreturn]] void fail_stale_widget(WidgetId id, Where where = Where::current()) const;
    [[noreturn]] void fail_stale_theme(ThemeId id, std::string_view what,
                                       Where where = Where::current()) const;

    // --- Frame ---

    FrameFlags& frame_flags() { return flags_; }
    const FrameFlags& frame_flags() const { return flags_; }
    // Sets needs_frame and needs_layout.
    void mark_frame() { flags_.needs_frame = flags_.needs_layout = true; }

    float scale_factor() const { return scale_factor_; }
    // Clamps to 0.25..8 and marks the frame; a NaN keeps the factor as it was.
    void set_scale_factor(float factor);
    float text_scale() const { return text_scale_; }
    // The user's text size factor on every font size; marks the frame. Widgets built before
    // keep their sizes until they are built again.
    void set_text_scale(float scale);
    const EdgeInsets& insets() const { return insets_; }
    // The window's insets, logical pixels. The paddings of widgets with safe-area sides
    // follow at once.
    void set_insets(const EdgeInsets& insets);
    // The locale's words and conventions; `Locale` by default (English, left to right).
    const Locale& locale() const { return *locale_; }
    // Marks the frame; a change of direction empties the frame caches, so that every text
    // is laid out again in the new direction.
    void set_locale(Locale locale);
    // The locale's right-to-left flag: new widgets are mirrored and text layout right-aligns
    // paragraphs without a strong character.
    bool right_to_left() const;
    void set_right_to_left(bool on);
    const MotionSettings& motion() const { return motion_; }
    // Reduced motion caps motions and makes movements instant (motion_frame.cpp).
    void set_reduce_motion(bool on);
    // A negative, infinite or NaN scale stops the program; 0 (also -0) ends every motion.
    void set_motion_scale(float scale);
    // Ends every running motion of the Ui at once: transitions, hooks, smooth scrolls
    // (which jump to their targets), move, appear and height motions, leaving widgets
    // (motion_frame.cpp).
    void settle_animations();
    const InputTimings& input_timings() const { return timings_; }
    void set_input_timings(const InputTimings& timings) { timings_ = timings; }
    FrameCounters& counters() { return counters_; }
    // The nine work counters in the inspector's order (inspect/inspect.cpp).
    UiCounters ui_counters() const;
    // The widget the pointer hovers; none (inspect/inspect.cpp).
    std::optional<WidgetId> hovered_widget() const;

    // --- Shared services ---

    const Fonts& fonts() const { return fonts_; }
    // Exclusive access to the shared font system for this thread; a second lock on one
    // thread, through any Ui sharing these fonts or not, stops the program.
    FontSystemGuard lock_fonts() const { return fonts_.lock(); }

    Clipboard& clipboard() { return *clipboard_; }
    // The window host's clipboard in place of the in-memory one.
    void set_clipboard(std::unique_ptr<Clipboard> clipboard);

    const Wording& wording() const { return *wording_; }
    std::string wording_text(const UiText& text) const;

    // --- Themes and style roles ---

    const Theme& theme() const { return *theme_; }
    // Replaces the current theme (theme_change.cpp). Marks the frame even when nothing
    // changed; a change of metrics empties the frame caches. Registered themes take the new
    // typography and keep their own colours and metrics.
    void set_theme(const Theme& theme);
    const ThemeTable& themes() const { return *themes_; }
    ThemeTable& themes() { return *themes_; }
    StyleSheet& style_sheet() { return *style_sheet_; }
    const StyleSheet& style_sheet() const { return *style_sheet_; }

    // The style rule of a widget of `kind` with `style`, with its mask and variant.
    std::optional<RoleMatch> style_role(WidgetKindTag kind, const Style& style) const;

    // The widget's effective theme: its own scoped theme, else its parent's; none means the
    // Ui's current theme.
    std::optional<ThemeId> widget_theme_id(WidgetId id, Where where = Where::current()) const;
    // A copy of the theme in force for the widget.
    Theme widget_theme(WidgetId id, Where where = Where::current()) const;
    WidgetTextStyle text_style(WidgetId id, Where where = Where::current()) const;
    // Brings the effective theme of the widget and its subtree up to date; stops at a widget
    // whose effective theme is already the wanted one.
    void inherit_theme(WidgetId id, Where where = Where::current());
    // Vacates the widget's entries in the text-state tables.
    void forget_text_state(WidgetId id);

    // --- Building (build.cpp) ---

    // Makes a widget of `kind` with `style` under `parent` (none: no parent, as for the root)
    // and answers its id; during a rebuild it first looks for the widget the previous pass
    // built in the same place. The style is completed from its role's rule and the theme,
    // then scaled, mirrored for a right-to-left locale and given the safe-area insets. A
    // stale parent or theme stops the program.
    WidgetId add_widget(std::optional<WidgetId> parent, WidgetKind kind, Style style);
    WidgetId add(std::optional<WidgetId> parent, WidgetKind kind, Style style);
    WidgetId panel(WidgetId parent, Style style);
    WidgetId label(WidgetId parent, std::string_view text, Style style);
    WidgetId icon(WidgetId parent, IconSource icon, Style style);
    // Keeps min and max as given and the value clamped between the smaller and the larger;
    // a NaN bound stops the program.
    WidgetId slider(WidgetId parent, float value, float min, float max, Style style);
    // A panel without a parent that becomes the root. Outside a rebuild a previous root goes
    // with its subtree.
    WidgetId set_root(Style style);
    // An absolutely placed panel under the root at the given insets (left, right, top,
    // bottom; logical pixels), recorded as an open popup. Without a root the program stops.
    WidgetId popup(StyleEdges inset, Style style);
    // Right and bottom auto.
    WidgetId popup(StyleLength left, StyleLength top, Style style);
    // With its top-left corner at a window point, physical pixels.
    WidgetId popup_at(float x, float y, Style style);
    // With its top-right corner at a window point, physical pixels.
    WidgetId popup_left_of(float x, float y, Style style);

    // --- Keyed rebuild (rebuild.cpp) ---

    // Runs `view(*this)` as one rebuild. A widget built again in the same place keeps its id,
    // node, state and animations, and only what changed since its last build is applied; a
    // widget not built again is removed at the end. The place is the key given with Ui::key
    // just before the build, else the position among the unkeyed siblings of the same class
    // (popups and plain children count apart). A rebuild cannot start inside another.
    template <class View>
    void rebuild(View&& view) {
        begin_rebuild();
        view(*this);
        end_rebuild();
    }
    // Makes `key` (any type key_hash.hpp feeds) the key of the next widget built. Setting a
    // key while one is pending, or leaving one pending at the end of a rebuild, stops the
    // program.
    template <class K>
    Ui& key(const K& key) {
        return set_pending_key(key_hash(key));
    }

    // --- Removal (removal.cpp) ---

    // Takes the widgets out with everything below them, at once: their slots are free, every
    // handle of them is stale and nothing in the Ui refers to them any more. Stale ids are
    // ignored; when nothing is left, nothing changes, not even the frame flags.
    void remove(std::span<const WidgetId> ids);
    void remove(WidgetId id);

    // --- Restyling (restyle.cpp, edit_style.hpp) ---

    // Renews the widget's node around a new resolved Style; the caller stores the Style. With
    // the Style it replaces, colours, opacity and offset that changed move from what the node
    // showed, and what set_visible and set_tooltip changed stays while both Styles agree on
    // it; without, the node takes everything from the new Style.
    void apply_style(WidgetId id, const Style& style, const Style* old);
    // A new Style from outside the view, resolved as a build resolves it.
    void set_style(WidgetId id, Style style);
    // Changes one detail of the widget's current Style: `change(Style&)`, then set_style.
    template <class F>
    void edit_style(WidgetId id, F&& change);
    // Brings the effective disabled flag of the widget and its subtree up to date; a widget
    // that becomes disabled loses the focus.
    void propagate_disabled(WidgetId id);

    // --- Popup light dismiss (light_dismiss.cpp) ---

    // For a press at a window point (logical pixels): asks the app, through a pending
    // dismiss request, to close the topmost shown popup unless it is modal or the press is
    // inside it.
    void light_dismiss(float x, float y);
    // The popup that a press on `hit` (none: empty window space) asks to close.
    std::optional<WidgetId> light_dismiss_target(std::optional<WidgetId> hit) const;

    // --- Properties (properties.cpp) ---
    // They change a widget's live content, not what it was built from: a value set here stays
    // until the view passes another value than it passed before. A stale id stops.

    // A Label's text; other kinds ignore it. An equal text leaves the layout alone.
    void set_text(WidgetId id, std::string text);
    // A RichText's text and styled spans; other kinds ignore them.
    void set_rich_text(WidgetId id, std::string text, std::vector<RichSpan> spans);
    // A TextInput's text, as a new field text: carets move back onto character boundaries in
    // it and the undo history is dropped. Other kinds ignore it.
    void set_input_text(WidgetId id, std::string_view text);
    void set_tooltip(WidgetId id, std::optional<std::string> tooltip);
    void set_error_text(WidgetId id, std::optional<std::string> text);
    // Hiding takes the widget out of the layout and the focus out of its subtree; showing
    // gives it back its Style's display.
    void set_visible(WidgetId id, bool visible);
    // Sets a Slider's value, clamped into its range; answers whether it changed. With
    // `animate` the thumb glides there, else it jumps. A NaN value changes nothing.
    bool change_slider_value(WidgetId id, float value, bool animate);
    bool set_slider_value(WidgetId id, float value);
    // Fixes the layout width (height) and its minimum, physical pixels.
    void set_width(WidgetId id, float width);
    void set_height(WidgetId id, float height);
    // The text of a Label, RichText, Button, Checkbox or TextInput; empty for the others.
    std::string_view text(WidgetId id) const;
    // The node, for a change that needs a new layout: marks its layout node dirty.
    WidgetNode& node_mut(WidgetId id);
    // Shapes a single-line field's text again in place, keeping its box.
    void reshape_field_text(WidgetId id);
    // The explicit cursor shape at a window point (physical pixels) over the hovered widget;
    // 254 for none.
    std::uint8_t cursor_at(float x, float y, std::optional<WidgetId> hovered) const;

    // --- Custom widgets (custom.hpp, custom_widget.cpp) ---

    template <class T>
    WidgetId custom(WidgetId parent, Style style, T value);
    template <class T>
    T* custom_widget(WidgetId id);
    // Makes the next layout measure the widget again; marks the frame.
    void mark_layout_dirty(WidgetId id);
    // Lets every laid-out custom widget lay out its inside, under the font lock.
    void layout_custom();
    // Hands an input event to a laid-out custom widget, `input` saying what it is to the
    // widget; false when it consumed the event.
    bool send_custom_event(WidgetId id, const InputEvent& event, CustomInput input,
                           std::uint8_t key_action = 255, const TouchStep* touch = nullptr);
    void paint_custom(WidgetId id, const Rect& rect, Painter& painter);

    // --- Charts (plot/chart_build.cpp) ---

    // The chart's box under `parent` (taking the pending key), its legend and its plot
    // widget, whose ChartWidget absorbs the one built before at its place.
    ChartIds chart(const Chart& chart, WidgetId parent);

    // --- Input dispatch (input.cpp, key_input.cpp, file_hover.cpp) ---

    // Routes one event from the window host; true when the Ui made no use of it (then the
    // host gives the raw event to the app). Results are pending UiEvents, after which come a
    // TextChanged for a text changed during the event and a FocusChanged for a focus it
    // moved.
    bool handle_event(InputEvent event);
    // The wheel's delta at the pointer, to a hovered custom widget first; Shift turns a
    // vertical motion sideways. True when nothing scrolled.
    bool route_wheel(float dx, float dy, bool smooth);
    // The editing action bound to the key with these modifiers.
    std::optional<std::uint8_t> key_binding(Key key, Modifiers modifiers) const;
    // Ends an open input-method composition, wiping its text.
    void end_composition();
    // While the file hover lasts, the widget a drop at the point would reach; the app hears
    // of every change.
    void update_file_target(float x, float y);

    // --- Chords and shortcuts (shortcuts.cpp) ---

    Shortcuts& shortcuts();
    // The scopes a key press is matched in, nearest first (the focus and its ancestors, cut
    // at the modal scope's layer), and whether global bindings may fire. The list is kept
    // by the Ui until the next call.
    ShortcutScopes shortcut_scopes() const;
    // Every key press goes to the widget as a ChordCaptured while it has the focus, until the
    // capture is cancelled or the widget loses the focus after taking it.
    void capture_chord(WidgetId widget);
    void cancel_chord_capture();

    // --- Focus (focus.cpp) ---

    std::optional<WidgetId> focused() const;
    // The raw move: the focused widget becomes `id` (a text input also the edited one) with
    // no caret, selection or focused link. Moving to the focused widget does nothing.
    void set_focus(std::optional<WidgetId> id);
    // The shown layers from the topmost modal one up, bottom first; none when no shown layer
    // is modal (the whole window). The tooltip and the touch-selection menu never count. The
    // list is kept by the Ui until the next call.
    std::optional<std::span<const WidgetId>> modal_scope() const;
    // Whether neither the widget nor any ancestor is hidden.
    bool shown(WidgetId id) const;
    // Whether the focus ring shows: only after the focus last moved by the keyboard.
    bool focus_visible() const;
    // Keeps the widget's remembered text offsets inside its text, on character boundaries.
    void clamp_text_marks(WidgetId id);
    // Drops the widget's undo history.
    void discard_edit_history(WidgetId id);
    // Zero-fills the texts of the widget's undo history, then drops it.
    void wipe_edit_history(WidgetId id);

    // --- Carets and selections (carets.cpp, selection.cpp) ---
    // Offsets handed in are limited to the text and moved back onto character boundaries,
    // never refused. Operations without a widget act on the edited text input and do nothing
    // (answer empty, none, false) without one.

    // Stores the carets of `id`: sorted, overlapping ones merged (selections that only touch
    // stay apart), the `main` entry (else the first) as the main caret, the rest as extra
    // carets of the text's current revision. An empty list stops.
    void set_carets(WidgetId id, std::span<const CaretEntry> entries);
    // The extra carets carried to the current text, not stored back; empty when the edit log
    // no longer reaches their revision.
    std::vector<Caret> carets() const;
    // Stores what carets() answers when the text moved on.
    void refresh_carets();
    // In a multi-line text input: the main caret becomes an extra caret and a new main caret
    // stands at `offset`. False (changing nothing) in other widgets.
    bool add_caret(std::uint64_t offset);
    // Runs the single-caret `operation` (answering whether it changed something) at every
    // caret, last first, as one edit group, and stores all carets at the end.
    template <class F>
    bool at_every_caret(F&& operation) {
        return run_at_every_caret({&operation, [](void* f) {
                                       return static_cast<bool>((*static_cast<std::remove_reference_t<F>*>(f))());
                                   }});
    }

    // Focuses an enabled text input and gives it one caret at `head`, selecting from `anchor`.
    void set_selection(WidgetId id, std::uint64_t anchor, std::uint64_t head);
    // (start, end) of the main caret within the widget's text.
    std::pair<std::uint64_t, std::uint64_t> selection_range(WidgetId id) const;
    // (anchor, head) of the main caret, then of the extra carets, stably sorted by start.
    std::vector<std::pair<std::uint64_t, std::uint64_t>> selection_ranges() const;
    // Replaces the main caret's range with the filtered text, unless the input's character
    // filter refuses the result.
    void replace_selection(std::string_view text);
    // Replaces [start, end) (an end before start inserts at start); answers the range of the
    // inserted text, or (start, end) when the filter refused it; (0, 0) for other widgets.
    std::pair<std::uint64_t, std::uint64_t> replace_range(WidgetId id, std::uint64_t start,
                                                          std::uint64_t end, std::string_view text);
    bool delete_selection();
    // delete_selection at every caret, as one edit group.
    bool delete_selections();
    // Whether the widget's character filter allows the text the edit would produce.
    bool accepts_edit(WidgetId id, std::uint64_t start, std::uint64_t end, std::string_view text) const;
    // The text as it will be inserted: line breaks, tabs and control characters handled.
    std::string filter_input_text(WidgetId id, std::string_view text) const;
    // What Copy and Cut take: the non-empty selections joined by line feeds; none in a
    // password field.
    std::optional<std::string> selected_text() const;
    std::uint64_t line_start_at(WidgetId id, std::uint64_t offset) const;
    std::uint64_t line_end_at(WidgetId id, std::uint64_t offset) const;
    std::uint64_t text_len(WidgetId id) const;

    // --- Typing, undo, keyboard handling and focus order (edit.cpp, history.cpp,
    // key_handling.cpp, focus.cpp) ---
    // Each user action on the edited text input is one edit group of its text and one undo
    // step; password fields are edited but never recorded.

    // Carries the operation out on the edited text input and records what it changed as one
    // undo step of `kind`; answers what the operation answers. Without an edited input, in a
    // password field, or when nothing changed, nothing is recorded.
    template <class F>
    auto recorded_edit(EditKind kind, F&& operation) {
        using Result = decltype(operation());
        if constexpr (std::is_void_v<Result>) {
            auto run = [&] {
                operation();
                return true;
            };
            run_recorded_edit(kind, {&run, [](void* f) { return (*static_cast<decltype(run)*>(f))(); }});
        } else {
            std::optional<Result> result;
            auto run = [&] {
                result.emplace(operation());
                return true;
            };
            run_recorded_edit(kind, {&run, [](void* f) { return (*static_cast<decltype(run)*>(f))(); }});
            return std::move(*result);
        }
    }
    // Records the group for the widget: empties its redo list, merges the group into the last
    // one when it continues it, and keeps at most 500 groups.
    void record_edit(WidgetId id, EditGroup group);
    // Undoes (true) or redoes the last group of the edited input; false when there was none
    // or the text no longer holds what the group left (then the whole history goes).
    bool undo_or_redo(bool undo);
    // The main anchor and head and the extra carets, carried to the current text.
    CaretSnapshot caret_snapshot() const;
    // The widget's history; none before its first recorded edit.
    const History* history(WidgetId id) const;

    // Typing: one character at the main caret, with pairing and dedenting in multi-line
    // inputs; control characters change nothing.
    void type_char(char32_t c);
    // type_char at every caret, as one edit group.
    void type_text(char32_t c);
    // The text at every caret, replacing selections.
    void insert_text(std::string_view text);
    // A pasted text: one line at each caret when the line count is the caret count, else the
    // whole text at every caret.
    void paste_text(std::string_view text);

    // The keyboard's steps after the binding lookup: layers, a custom widget, claims, the
    // focused control, the edited input, then claims up the focus chain. True when nothing
    // took the action.
    bool handle_key(std::uint8_t action, Modifiers modifiers);
    // Edit keys (0 to 21) in the edited input at every caret; true when any caret used it.
    bool apply_edit_key(std::uint8_t action, Modifiers modifiers);
    // One edit key at the main caret; `movement` for the actions Left to CtrlEnd. An action
    // past the edit keys stops.
    bool edit_key(std::uint8_t action, bool movement, Modifiers modifiers);
    // Indents (or outdents) the whole lines of [start, end) by one unit and selects them.
    void indent_lines(WidgetId id, std::uint64_t start, std::uint64_t end, bool outdent);
    // Outdents the main caret's line, the caret keeping its place in the line's content.
    void outdent_caret_line(WidgetId id);
    // outdent_caret_line unless the caret's line start is in `line_starts` (then false);
    // the line start is added.
    bool outdent_line_once(WidgetId id, std::vector<std::uint64_t>& line_starts);
    // A new line below (or above) the caret's line with its indentation.
    void open_line(WidgetId id, bool above);
    // After a movement key, moves the main head out of a folded range (fold_commands.cpp).
    void keep_caret_out_of_folds(WidgetId id, std::uint64_t head_before);

    // --- Caret geometry (bidi_caret.cpp) ---
    // Without a cached layout that describes the text, nothing moves visually.

    // Whether the widget's cached layout may be used for visual caret work.
    bool bidi_layout_current(WidgetId id) const;
    // The offset one step to the right (forward) or left of `offset` as seen; the grapheme
    // step when the layout is stale, `offset` itself without a layout or at the end.
    std::uint64_t visual_step(WidgetId id, std::uint64_t offset, bool forward) const;
    // a and b ordered by where they are seen, left first.
    std::pair<std::uint64_t, std::uint64_t> visual_order(WidgetId id, std::uint64_t a,
                                                         std::uint64_t b) const;

    // Focus: moves that select, restore or place the caret, Tab order and the slider step.
    bool focus(WidgetId id);
    void focus_text(WidgetId id);
    bool focus_at_offset(WidgetId id, std::uint64_t offset);
    void focus_restoring_carets(WidgetId id);
    bool focus_next(int direction);
    std::vector<WidgetId> tab_order() const;
    void collect_focusable(WidgetId root, std::vector<WidgetId>& out) const;
    bool is_focusable(WidgetId id) const;
    bool accepts_focus(WidgetId id) const;
    void step_slider(WidgetId id, float fraction);
    bool edited_text_is_password() const;
    // The anchor a popover hangs from; none for other layers.
    void set_popover_anchor(WidgetId popover, std::optional<WidgetId> anchor);
    std::optional<WidgetId> popover_anchor(WidgetId popover) const;
    // The next layout pass focuses the container's first focusable widget.
    void request_focus_into(WidgetId container);

    // --- Hit testing, hover and the cursor (pointer.cpp, window_frame.cpp) ---
    // Points are window coordinates in physical pixels; inside a rect means at or right of
    // and below its left and top edges, left of and above its right and bottom edges.

    // 0 none, 1 hovered, 2 pressed while hovered.
    std::uint8_t pointer_state(WidgetId id) const;
    // The deepest widget under a window point: layers from the top (a shown modal layer ends
    // the search), then the grab areas of sliders and splitters, then the root's tree, later
    // siblings first.
    std::optional<WidgetId> hit_test(float x, float y) const;
    // The deepest widget of the subtree of `id` under the point, within `clip` and the
    // clipping widgets on the way.
    std::optional<WidgetId> hit_test_subtree(WidgetId id, float x, float y,
                                             std::optional<Rect> clip = std::nullopt) const;
    // The nearest interactive, enabled widget at or above `id`.
    std::optional<WidgetId> nearest_interactive_ancestor(WidgetId id) const;
    std::optional<WidgetId> interactive_at(float x, float y) const;
    // The cursor the window host shows, asked after input and after each frame.
    CursorShape cursor() const;
    // Makes the widget a hover owner: painting learns which owner the pointer is in.
    void register_hover_owner(WidgetId id);

    // The frame of a window that draws its own; marks the frame.
    void set_window_frame(const WindowFrame& frame);
    // The resize band zone under a point of a window that draws its own frame (0 top,
    // 1 bottom, 2 left, 3 right, 4 to 7 the corners from top-left to bottom-right).
    std::optional<std::uint8_t> frame_edge_at(float x, float y) const;
    // The frame role of the nearest widget at or above `hit` that has one: a resize zone,
    // 255 the move region, 254 none. An interactive or disabled widget ends the search.
    std::uint8_t window_zone_at(float x, float y, std::optional<WidgetId> hit) const;
    // Queues a request to the window host (move, resize, a window control), after the others.
    void queue_window_request(WindowRequest request);
    // The window host takes the requests each turn, oldest first.
    std::vector<WindowRequest> take_window_requests();

    // --- Presses, clicks and drags (press.cpp) ---

    // A mouse button went down or up; true when nothing here took it.
    bool handle_pointer(std::uint8_t button, bool pressed);
    // The pointer moved to a window point: drags, then hover.
    void pointer_moved(float x, float y);
    // Moves a slider's value to the pointer; a change queues SliderChanged.
    void drag_slider(WidgetId id, bool animate);

    // --- Touch (touch.cpp, touch_gestures.cpp, fling.cpp) ---
    // A finger taps, presses, scrolls, drags a widget or a selection handle, presses the
    // selection menu or makes half of a two-finger gesture; one gesture state decides. All
    // answer "unhandled" like handle_event. Points are window points, physical pixels.

    // The Touch event of handle_event: phase 0 started, 1 moved, 2 ended, 3 cancelled; a
    // force counts only when known and finite, clamped to 0..1.
    bool handle_touch(std::uint64_t id, float x, float y, std::uint8_t phase,
                      std::optional<float> force);
    // A finger lifted (or the platform cancelled it) at a point.
    bool touch_end(std::uint64_t id, Point lift, bool cancelled);
    // A trackpad pinch (kind 0, its delta) or rotation (kind 1, radians) step.
    bool trackpad_gesture(std::uint8_t kind, float value, std::uint8_t phase);
    // Whether a finger landing there presses at once: a slider, a splitter, a custom widget
    // without pans, a draggable widget, or inside a touch_press_at_once widget.
    bool draggable_at(Point point) const;
    // Who takes a pan from `start` that has moved by `movement`.
    PanTarget pan_target(Point start, Point movement) const;
    // The front-most hit-transparent widget under a point that takes pans, and its layer
    // (0 the main tree, 1 + the index of its popup).
    std::optional<std::pair<WidgetId, std::size_t>> pannable_at(Point point) const;
    // Whether the widget or an ancestor below the first disabled one takes pans.
    bool pans_inside(WidgetId id) const;
    // The widget under a point when it or a container above it can scroll.
    std::optional<WidgetId> scrollable_at(Point point) const;
    // A drag step of a widget: to a custom widget first, else UiEvent::WidgetDrag.
    void send_widget_drag(WidgetId id, std::uint8_t phase, Point movement, Point velocity);
    // Cancels a running finger drag of a widget (phase 3, the movement so far).
    void finish_widget_drag();
    // A gesture step: to a custom widget first (centre relative to it), else UiEvent::Gesture.
    void send_gesture(WidgetId id, Point centre, float scale, Point pan, float rotation,
                      std::uint8_t phase);
    // A scrolling finger lifted: a fling when it moved fast enough.
    void start_fling(std::span<const PointerSample> samples, WidgetId container, WidgetId touched);
    // The pointer side of a finger that stops counting: outside, nothing hovered.
    void cancel_touch_press();
    // Ends a press without a click.
    void end_press();

    // The layout pass's touch steps, each run once per frame at `now`: the fling moves on
    // (bouncing at an end); a resting finger shows the pressed look after 100 ms and becomes
    // a long press after 500 ms, a drag whose widget went is cancelled; a held handle
    // scrolls the text when outside its field and the selection menu follows the selection.
    void step_fling(Instant now);
    void step_touch_hold(Instant now);
    void step_touch_selection(Instant now);

    // --- Touch selection (touch_select.cpp) ---

    // The edited input's selection whose handles show: (widget, start, end).
    std::optional<std::tuple<WidgetId, std::uint64_t, std::uint64_t>> touch_selection() const;
    // Where the lone caret handle stands: (widget, offset).
    std::optional<std::pair<WidgetId, std::uint64_t>> touch_caret_handle() const;
    // A finger holding a handle moved to `point`.
    void touch_selection_move(Point point);
    // A long press at `point` inside the text input: the word under it selected, else the
    // caret placed there with its menu.
    void long_press_text(WidgetId id, Point point);
    // After a tap or press on the edited text input: handles round a selection, else the
    // caret handle.
    void touch_select_after_tap();
    void show_caret_handle(WidgetId id);
    // Creates, keeps, rebuilds or removes the menu for the selection (a, b) of `id`.
    void build_selection_menu(bool show, WidgetId id, std::uint64_t a, std::uint64_t b);
    // The KeyAction value of the menu button under a point.
    std::optional<std::uint8_t> selection_menu_item_at(Point point) const;
    void remove_selection_menu();
    // A menu command through keyboard handling: Select all keeps the handles, every other
    // command ends touch selection.
    bool touch_edit_command(std::uint8_t action);
    // Text views (text_view.cpp).
    std::optional<std::uint64_t> gutter_line_at(WidgetId id) const;
    // Rich text (rich.cpp): the link under the pointer; LinkActivated for link `link`.
    std::optional<std::size_t> link_at_point(WidgetId id) const;
    void activate_link(WidgetId id, std::size_t link);
    // The pieces of a rich text's laid-out rows, cut by span, in row order; none without a
    // cached layout.
    std::vector<RichPiece> rich_pieces(WidgetId id) const;
    void collect_rich_pieces(WidgetId id, std::vector<RichPiece>& out) const;
    // The alignment of a rich text's rows, shared by its glyphs and its pieces.
    TextAlignment rich_alignment(WidgetId id) const;
    // The number of the link under a window point.
    std::optional<std::size_t> link_at(WidgetId id, float x, float y) const;
    // A link's rectangles, one per row (pieces on one row widen one rectangle).
    std::vector<Rect> link_rects(WidgetId id, std::size_t link) const;
    // Control motion (animation.cpp): a flipped checkbox moves to its new state.
    void animate_checked(WidgetId id, bool checked);

    // --- Scrolling (scroll.cpp, scroll_bars.cpp, smooth_scroll.cpp, overscroll.cpp) ---
    // Axes are 0 for x and 1 for y. Lengths are physical pixels. A stale id stops.

    // (viewport, content) on the axis: a container's box and content size on an axis it
    // scrolls; a multi-line text input's text box and text (y; x only without wrapping, and
    // never wider than the box when its widest line fits); none otherwise or before layout.
    std::optional<ScrollExtent> scroll_extents(WidgetId id, std::uint8_t axis) const;
    // The offset in use on the axis: a container's stored one, a text widget's text scroll
    // clamped to its range.
    float scroll_axis_offset(WidgetId id, std::uint8_t axis) const;
    // The stored offset of a container; (0, 0) when it has none.
    Point stored_scroll_offset(WidgetId id) const;
    // Scrolls a container smoothly to the target, clamped per axis to its range (0 on an axis
    // it does not scroll); before layout the target is stored at once. A removed widget or
    // one that scrolls on neither axis stops; a target that is not finite changes nothing.
    void scroll_to(WidgetId id, float x, float y);
    // At once: ends a running smooth scroll and stores (max(x, 0), max(y, 0)).
    void set_scroll_offset(WidgetId id, float x, float y);
    // At once, one axis: a container keeps its other axis; a text widget's text scroll is
    // clamped to its range.
    void set_axis_offset(WidgetId id, std::uint8_t axis, float value);
    // Moves one axis by `delta` within its range, smoothly when asked (notches add up on the
    // running scroll's target); true when it moved.
    bool scroll_axis_by(WidgetId id, std::uint8_t axis, float delta, bool smooth);
    // Routes a wheel or touch delta from the widget outward: its own text first, then on each
    // axis the innermost container of its scroll chain that still moves takes the whole
    // delta; a vertical delta over a horizontal-only container scrolls it sideways. True when
    // any target was offered the delta, even one already at its end.
    bool apply_scroll_delta(WidgetId id, float dx, float dy, bool smooth);
    // The containers at or above the widget that scroll on the axis, innermost first; on x a
    // linked container counts as its link's target. Kept by the Ui until the next call for
    // the same axis.
    std::span<const WidgetId> scroll_chain(WidgetId id, std::uint8_t axis) const;
    // The first widget at or above `id` that scrolls on some axis.
    std::optional<WidgetId> nearest_scroll_container(WidgetId id) const;
    // Whether the widget's text or a container above it has anything to scroll.
    bool can_scroll_at(WidgetId id) const;
    // Scrolls every scrolling ancestor until the widget's box grown by `margin` shows, with
    // the targets of running smooth scrolls counted in; a box larger than a viewport is
    // aligned at its start.
    void scroll_into_view(WidgetId id, float margin);
    // The same for a box inside `id` (a caret's), over the ancestors from `id` upward.
    void scroll_box_into_view(WidgetId id, Rect box);
    // The widget and its parents up to and including the nearest one that scrolls on some
    // axis or is a layer root, or the root. Kept by the Ui until the next call.
    std::span<const WidgetId> path_to_scroll_container(WidgetId id) const;
    // The container follows `target`'s horizontal scrolling: its x wheel and touch deltas go
    // to the target and it shows no horizontal bar. A dead target counts as no link.
    void set_scroll_link(WidgetId id, WidgetId target);
    // With overlay bars: notes scroll activity now, so the bars show and fade 1 s later.
    void show_scrollbars(WidgetId id);
    bool scrollbar_shown(WidgetId id, std::uint8_t axis) const;
    // The bars' fade in [0, 1]: 1 without overlay bars and while smooth-scrolling or dragged;
    // else 1 until 1 s after the last activity, falling to 0 over 0.3 s.
    float scrollbar_opacity(WidgetId id) const;
    // The thumb and track of a shown bar; none when the bar is not shown.
    std::optional<ScrollbarThumb> scrollbar_thumb(WidgetId id, std::uint8_t axis) const;
    // The thumb, or the bar's strip off the thumb, under a window point.
    std::optional<ThumbHit> thumb_at(float x, float y) const;
    std::optional<BarHit> scrollbar_at(float x, float y) const;
    // Sets the offset from a thumb start along the axis.
    void drag_thumb_to(WidgetId id, std::uint8_t axis, float position);
    // Whether the thumb is dragged or under the pointer (it paints lighter).
    bool scrollbar_thumb_lit(WidgetId id, std::uint8_t axis, const Rect& thumb) const;
    // The marks beside the widget's vertical bar, positions in [0, 1] of its range.
    std::span<const ScrollMarker> scroll_markers(WidgetId id) const;
    void set_scroll_markers(WidgetId id, std::vector<ScrollMarker> markers);

    // Starts or retargets the smooth scroll of a container (to x, y) or a text widget (to y),
    // from the offset shown now over the theme's scroll_duration, cubic-out. Under
    // instant_scroll, reduced motion or a motion scale of 0 the offset is set at once.
    void smooth_scroll_to(WidgetId id, float x, float y);
    // A container's stored offset; a text widget's (0, its text scroll clamped to its range).
    Point current_scroll_offset(WidgetId id) const;
    // Where the widget ends up: a running smooth scroll's target, else the stored offset.
    Point pending_scroll_offset(WidgetId id) const;
    // Ends the widget's running smooth scroll where the last frame put it, noting scroll
    // activity; false when none ran.
    bool end_smooth_scroll(WidgetId id);
    // How many smooth scrolls run; while any does, another frame follows.
    std::size_t smooth_scroll_count() const;

    // One step of a scrolling finger, (dx, dy) the previous position less the current one: a
    // held pull unwinds first, then the widget and its containers scroll, and what no
    // container takes pulls the innermost one past its end.
    void touch_scroll_step(WidgetId id, float dx, float dy);
    // The finger let the pull go: a pull_to_refresh container pulled 64 × s or more starts
    // refreshing (Refresh), and the content springs back.
    void release_overscroll();
    // A finger landing on a springing-back pull holds it again where it is shown.
    void catch_overscroll();
    // --- Folds, the gutter and text views (fold_commands.cpp, text_view.cpp,
    //     display_text.cpp) ---
    // Offsets are byte offsets, limited to the text and moved back onto character
    // boundaries; missing geometry gives none, or the text's end for offset queries.

    // Whether the widget folds: a multi-line text input, not a password field, whose style
    // turns folding on or that has explicit fold regions.
    bool folding_on(WidgetId id) const;
    // Brings the widget's folded ranges to its current text; a widget that is no longer a
    // text input loses them, and so do all when the edit log no longer reaches them.
    void update_folds(WidgetId id);
    // The widget's folds carried through the edits made since they were stored, into `out`,
    // without storing them; empty for a widget that is not a text input or when the edit
    // log no longer reaches them.
    void current_folds(WidgetId id, std::vector<FoldRange>& out) const;
    // The widget's annotated ranges carried to its text's current revision: those an edit
    // touched are gone (annotations.cpp). Empty for a widget that is not a text input, has
    // no ranges, or whose edit log no longer reaches them.
    std::vector<AnnotatedRange> current_annotations(WidgetId id) const;
    FoldState fold_state_at_line(WidgetId id, std::uint64_t line);
    // The last line of the region `header` heads; none when it heads none.
    std::optional<std::uint64_t> fold_region_end(WidgetId id, std::uint64_t header);
    // Folds the region `line` heads; carets inside move to the header line's end.
    bool fold_line(WidgetId id, std::uint64_t line);
    // Opens every fold whose start lies on `line`.
    bool unfold_line(WidgetId id, std::uint64_t line);
    // Explicit fold regions (sorted by first line), in place of indentation; none goes back
    // to indentation.
    void set_fold_regions(WidgetId id, std::optional<std::vector<FoldRegion>> regions);
    // The folded header lines, sorted, from the cache while it is valid.
    std::span<const std::uint64_t> folded_header_lines(WidgetId id);
    // The lines the widget's folds hide, sorted and merged.
    void folded_hidden_lines(WidgetId id, std::vector<HiddenRange>& out);
    // The markers after folded header lines, shifted by `origin`; kept until the next call.
    std::span<const FoldMarker> fold_markers(WidgetId id, Point origin);
    // The Fold key (fold the nearest region around the main caret that reaches its line)
    // and the Unfold key (open the folds of its line); true when one folded or opened.
    bool fold_at_caret(bool fold);
    // What layout needs for a text input's lines and gutter; none for other widgets.
    std::optional<TextLayoutParams> text_layout_params(WidgetId id) const;

    // Sideways: (box width, content width) of a text input that scrolls sideways.
    std::optional<std::pair<float, float>> text_x_extent(WidgetId id) const;
    // (box height, content height) of a multi-line text input.
    std::optional<std::pair<float, float>> text_y_extent(WidgetId id) const;
    // The horizontal text scroll in use, clamped to its range.
    float text_scroll_x(WidgetId id) const;
    // The range the edited single-line input can scroll in, when its text is wider.
    std::optional<std::pair<float, float>> text_scroll_x_bounds(WidgetId id) const;
    // Stores a vertical scroll, clamped, and marks the main caret's offset so that layout
    // keeps the scroll while the caret stays there.
    void set_text_scroll_y(WidgetId id, float y);
    // A single-line input goes back to its default horizontal scroll.
    void reset_text_scroll_x(WidgetId id);
    // Lines a page key moves by: at least 1.
    std::uint32_t page_lines(WidgetId id) const;
    std::optional<Rect> multiline_caret_rect(WidgetId id, std::uint64_t offset) const;
    // The caret at `offset` over rows the painter already chose (sorted by logical line).
    std::optional<Rect> caret_rect_in_runs(WidgetId id, std::span<const text::LayoutRun> rows,
                                           std::uint64_t offset, float origin_x,
                                           float origin_y) const;
    // (x, row top) of the caret at `offset` in the laid-out text; none on a folded line.
    std::optional<std::pair<float, float>> locate_offset(WidgetId id, std::uint64_t offset) const;
    // The offset under a window point; the text's end without a point or a layout.
    std::uint64_t offset_at_point(WidgetId id, std::optional<Point> point) const;
    // The rectangles covering the display of [start, end) over the rows `lines` at `origin`:
    // the composition shown counted in; a password's range over its mask.
    std::vector<Rect> text_range_rects(WidgetId id, std::span<const text::LayoutRun> lines,
                                       std::uint64_t start, std::uint64_t end, Point origin) const;
    // Where the main caret lands `lines` lines down (up when negative), keeping its
    // preferred x. Up and Down move by 1, the page keys by page_lines.
    std::uint64_t offset_on_other_line(WidgetId id, std::int32_t lines);
    // Whether the laid-out line holding `offset` runs right to left.
    bool line_is_rtl(WidgetId id, std::uint64_t offset) const;
    // The whole lines from a's to b's, without the last line feed, with their text.
    std::tuple<std::uint64_t, std::uint64_t, std::string> line_span(WidgetId id, std::uint64_t a,
                                                                  std::uint64_t b) const;

    // The current composition record of a text input (made for its text's revision).
    const CompositionRecord* current_composition(WidgetId id) const;
    // The widget's display: its current composition and, for a password field not shown
    // in clear, the mask over the text with the composition spliced in.
    DisplayText display_text(WidgetId id) const;
    // The display position (line, column) of a field offset.
    std::pair<std::uint64_t, std::uint64_t> display_position(WidgetId id, const FieldText& text,
                                                             std::uint64_t offset) const;
    // x of the caret at `offset` in a single-line input's laid-out display.
    float offset_x(WidgetId id, std::uint64_t offset) const;
    // x at which a single-line input's main caret is drawn, inside a composition shown.
    float main_caret_x(WidgetId id) const;

    // --- Pending events (pending_events.cpp) ---

    // Appends an event for the app, after every event raised before it; nothing is merged.
    void push_pending_event(UiEvent event);
    // Called by the window host once per turn. A pending chord whose deadline has come (on
    // Ui::now) ends first: ChordPending without a chord, and the frame is marked. Then the
    // events-waiting flag clears and the list is handed over, an empty one left behind.
    std::vector<UiEvent> poll_wakeup();
    // Key handling: the first chord of a two-key shortcut waits for the second until now +
    // the chord time-out, which becomes a wake-up deadline; queues ChordPending with it.
    void start_chord(KeyChord chord);
    // Ends a pending chord from outside the key handling (a menu command, a pointer press,
    // the window losing focus): ChordPending without a chord, and the frame is marked.
    // Nothing at all while no chord is pending.
    void cancel_chord();
    // Runs a pending wake-up now instead of at its instant (the window host, when a menu
    // command arrives): the chord waiting for its second key ends as its time-out would end
    // it, and the frame is marked. True when there was one; nothing otherwise.
    bool wake_now();
    // Counts a click on `widget` at Ui::now: one more than the last click's count when that
    // was on the same widget less than 400 ms before, else 1.
    std::uint32_t count_click(WidgetId widget);
    // Asks for a frame at `at`; an instant already asked for is kept once.
    void schedule_wakeup(Instant at);

    // --- Layout pass (layout_pass.cpp) ---

    // The frame pass, once per frame before painting, with the window's inner size in
    // physical pixels. It brings time-driven state to the frame instant, then lays the tree
    // out and walks it into the rect table, then runs the upkeep that needs the geometry.
    // While nothing that moves geometry changed since the last call (the same size, no
    // layout asked for, the fonts unchanged, the engine's layout still cached), the engine
    // is skipped: that path allocates nothing. Without a root nothing runs. Never fails.
    std::expected<void, LayoutError> layout(float width, float height);
    // The instant of the current frame, else the monotonic clock.
    Instant now() const;
    // Fixes the instant every step of a frame reads; none goes back to the clock.
    void set_frame_instant(std::optional<Instant> at);

    // --- Geometry and scroll queries (geometry.cpp) ---

    // The rect the last full pass gave the widget; none before it was laid out, after it
    // was removed, or for a stale handle.
    std::optional<Rect> rect(WidgetId id) const;
    // The text layout the last pass made for a text widget: its lines as shown (cut with an
    // ellipsis where it did not fit) and its rows; none before it was laid out.
    const TextLayout* text_layout(WidgetId id) const;
    // The width inside the widget's borders, paddings and gutter; none without a rect or a
    // content origin. A stale widget with both stops.
    std::optional<float> content_width(WidgetId id) const;
    const WidgetKind& node_text(WidgetId id) const;
    // The run of the widget's children that can meet `viewport`: found by two binary
    // searches over their painted bounds when the children are ordered along an axis, else
    // all of them.
    std::span<const WidgetId> visible_children(WidgetId id, const Rect& viewport) const;
    // Whether the caret point of a text offset lies in the visible part of the widget.
    bool offset_visible(WidgetId id, std::uint64_t offset) const;
    // What overscroll and a running refresh add to a scroll container's painted content.
    Point overscroll_offset(WidgetId id) const;
    // Sets the widget's paint offset (physical pixels), at once; the painted bounds it makes
    // wrong are dropped until the next full pass, which this asks for.
    void set_offset(WidgetId id, float x, float y);
    // Moves a laid-out widget and its subtree in the rect and content-origin tables.
    void offset_subtree(WidgetId id, float dx, float dy);
    // The painted-bounds walk of a widget and its subtree; stores what is stable and
    // indexes children that are ordered along an axis.
    PaintedBounds painted_bounds(WidgetId id);
    // Empties the text-layout caches and marks every widget's layout node dirty, so that
    // the next pass measures and shapes everything again.
    void clear_frame_caches();
    // Brings the motions painting reads to Ui::now; asks for a frame while any runs.
    void advance_paint_motions();
    // Vacates the widget's entries in the layout pass's and the scroll tables. Removal
    // calls it for every widget it removes.
    void forget_layout_pass_state(WidgetId id);

    // --- Animated values (animation.cpp) ---

    // Moves the widget's animated value in `slot` from its current value (`from` for a new
    // slot) to `to`, restarting whenever it differs; the motion passes the widget's motion
    // policy, and a widget not laid out yet jumps (animation.cpp).
    void animate(WidgetId id, std::uint8_t slot, float from, float to,
                 const std::optional<Motion>& motion, bool allow_reduced);
    // The value to show now for a keyed number that follows `target`; the first call for a
    // key answers the target. animate_number stops with its own message for a removed widget.
    float animate_value(WidgetId id, std::uint32_t key, float target,
                        const std::optional<Motion>& motion, bool allow_reduced);
    float animate_number(WidgetId id, std::uint32_t key, float target,
                         const std::optional<Motion>& motion, bool allow_reduced);
    // Whether the widget or an ancestor switched motion off; a broken parent chain stops.
    bool motion_off_for(WidgetId id) const;
    MotionPolicy motion_policy(WidgetId id) const;
    // Drops a running animation of the slot, so the value jumps.
    void stop_animation(WidgetId id, std::uint8_t slot);

    // --- Widget motion (transition.cpp, child_moves.cpp, appear.cpp, leaving.cpp,
    // motion_frame.cpp) ---

    // Moves one property from the value the node shows to the change's value with the
    // widget's transition motion (a moving widget jumps under reduced motion); without a
    // motion and a running transition the node takes the value at once.
    void transition_property(WidgetId id, const VisualChange& change);
    // A fraction fill whose fraction a restyle changed glides there (animation slot 3).
    void transition_fraction_fill(WidgetId id, const Style& old, const Style& now);
    // After a full pass: the container's children whose place differs from the previous
    // full pass glide from the old place with `motion`; `flag` is kept with each move.
    void animate_child_moves(WidgetId container, const std::optional<Motion>& motion,
                             std::uint8_t flag, Instant now);
    // Rebuilds the set of widgets that leaving snapshots are painted inside.
    void reindex_exiting();
    // The snapshots of removed widgets still leaving, in the order of removal; the frame
    // painter paints the overlay ones over their layer with LeavingWidget::paint_snapshot.
    const std::vector<LeavingWidget>& leaving_widgets() const;
    // How many full layout passes compared the children's places.
    std::uint64_t full_passes() const;

    // --- Paint pass (paint.cpp, widget_painters.cpp) ---

    // Appends what the widget and its subtree paint to `list`, in drawing order: its own look,
    // its children (culled by painted bounds against the culling clip), then what lies on
    // top. Only appends, and edits only what it appended (the motion transform, the disabled
    // fade); every clip it pushes it pops. A widget never laid out paints nothing; a live
    // rect of a stale widget stops the program.
    void paint_widget(WidgetId id, PaintList& list);
    // The theme in force for the widget: its scoped theme while that exists, else the
    // current one. Never fails: painting and measuring fall back where building would stop.
    const Theme& theme_of(WidgetId id) const;
    // The theme of `id` in `table`; `fallback` for an absent, foreign, out-of-range, old or
    // vacated id.
    static const Theme& theme_of(const Theme& fallback, const ThemeTable& table, ThemeId id);

    // The common background and border painter: nothing for an invisible fill and border, a
    // FilledRect without radii or visible border, else a Box.
    void paint_background(WidgetId id, const Rect& rect, Rgba fill, PaintList& list);
    void paint_button(WidgetId id, const Rect& rect, const WidgetNode& record, PaintList& list);
    void paint_splitter(WidgetId id, const Rect& rect, const WidgetNode& record,
                        PaintList& list);
    // The foreground of a Label, Icon or Button: the explicit text colour, else by the
    // button's variant (its own or its nearest interactive ancestor's), else the theme's text.
    Rgba content_color(WidgetId id) const;
    // The icon to draw: in a right-to-left Ui the built-in chevrons swap.
    static IconSource icon_source(bool right_to_left, const IconSource& icon);

    // --- Text painting (text_input_paint.cpp, single_line_paint.cpp, multiline_paint.cpp,
    //     text_decorations.cpp) ---

    // Pass 1 the boxes behind the text, pass 0 the underlines and zigzags over it, over the
    // ranges of the widget's decorations on its laid-out text at (x, y).
    void paint_text_decorations(WidgetId id, const TextLayout& layout, float x, float y,
                                std::uint8_t pass, PaintList& list);
    // One FilledRect in `color` per rectangle of `text_range_rects` over `rows`.
    void paint_range_rects(WidgetId id, std::span<const text::LayoutRun> rows, std::uint64_t start,
                           std::uint64_t end, Point origin, Rgba color, PaintList& list);
    // The widget's text and its colour spans; none for other kinds or without spans.
    std::optional<std::pair<std::string_view, std::span<const ColorSpan>>> color_spans(
        WidgetId id) const;
    // The explicit text colour at 0.55 of its alpha, else the theme's muted text.
    static Rgba secondary_text_color(const Theme& theme, const WidgetNode& record);

    // The extra carets of the edited text input `id`, carried to its current text; empty for
    // other widgets.
    std::span<const Caret> extra_carets(WidgetId id);
    // The selection the text input kept when it last lost focus.
    std::optional<RememberedSelection> remembered_selection(WidgetId id) const;

    // The edited input's caret (text_view.cpp); the placeholder the layout pass laid out
    // (placeholders.cpp); the gutter beside a multi-line input's lines (gutter_paint.cpp) and
    // the placeholders of its collapsed folds (fold_placeholders.cpp).
    std::optional<Rect> caret_rect(WidgetId id) const;
    const TextLayout* placeholder_layout(WidgetId id) const;
    void paint_text_gutter(WidgetId id, const Rect& rect, float origin_x, float origin_y,
                           const Theme& theme, bool focused, PaintList& list);
    void paint_fold_placeholders(WidgetId id, float origin_x, float origin_y,
                                 const Theme& theme, PaintList& list);

    // --- Frames, wake-ups, popups and drag and drop (frame_paint.cpp, blink.cpp,
    //     frame_wakeups.cpp, tooltip.cpp, light_dismiss.cpp, shared_input.cpp, dnd.cpp) ---

    // One frame's paint list for the window host: clears the frame request and the request
    // for another frame, restarts the caret blink when the caret moved, then paints the root
    // and each layer from the bottom up (each followed by the ghosts of widgets leaving it)
    // culled by the viewport, then, unculled, the touch-selection handles and the
    // drag-and-drop overlays; counts the frame and its commands.
    PaintList paint_frame();
    // The widget's own text colour when its style sets one, else its theme's text colour.
    Rgba text_color(WidgetId id) const;
    // How paint_widget_text aligns the widget's text: a vertically centred widget that is not
    // a text input gets its spare height and 0.5; in a right-to-left Ui a widget with a text
    // box width gets that width and 1 (its text ends at the box's right edge); others none.
    TextAlignment text_alignment(WidgetId id) const;
    // Whether the last frame drew the caret (the blink's visible half, or no blinking).
    bool caret_blink_visible() const;
    // Whether the caret blinks now: a non-zero period, a focused window, an edited text input
    // and a blink start.
    bool caret_blinks() const;
    // Whether the caret shows at `at`: the even periods since the blink started, or always
    // without blinking; and, while it blinks, the instant it next changes.
    bool caret_visible_at(Instant at) const;
    std::optional<Instant> next_caret_change(Instant at) const;

    // The index in `layers` of the layer a ghost belongs to: the last of its recorded ids that
    // is a layer root; none for a ghost of the main tree.
    static std::optional<std::size_t> ghost_layer(std::span<const WidgetId> ids,
                                                  std::span<const WidgetId> layers);

    // Whether the window must draw a frame now, and the earliest instant the Ui must run again
    // if nothing happens (none: sleep until an event). Both read the clock once; idle, they
    // allocate nothing and skip empty tables.
    bool wants_frame() const;
    std::optional<Instant> next_wakeup() const;

    // Shows the tooltip of the widget or its nearest ancestor with one at once (due now);
    // false when none has one.
    bool schedule_tooltip(WidgetId id);

    // Where the input method's window belongs: the edited input's caret, else the focused
    // widget's box when it or an ancestor takes text; none otherwise.
    std::optional<Rect> ime_area() const;
    // What the focused widget's text is for, as the input method hears of it: 0 nothing is
    // focused, 1 plain text, 2 a secret (a password field).
    std::uint8_t text_purpose() const;
    // Queues ClipboardError: class 0 for a clipboard that cannot hold the content, 1 for
    // every other failure, with the error's display text.
    void report_clipboard_error(const ClipboardError& error);
    // The clipboard's text, nothing when it holds none, or the failure.
    ClipboardResult<std::optional<std::string>> read_clipboard();
    // Whether the widget takes the editing action for itself: always, or by the first of its
    // when-empty pairs for the action (and the later ones) matching its text's emptiness.
    bool widget_claims_action(WidgetId id, std::uint8_t action) const;
    // The cut's removal and the paste, each one undo step (through the edit recording).
    bool recorded_delete_selection();
    void recorded_paste(std::string_view text);

    // The drop target under a window point for the drag in progress (its source's kinds, else
    // the external drag's, else any): the nearest widget at or above the hit that accepts
    // one of the kinds.
    std::optional<WidgetId> drop_target_at(float x, float y) const;
    // A drag from outside the widget tree begins (kinds) or ends (none).
    void set_external_drag(std::optional<std::uint32_t> kinds);
    // The drag in progress is handed on when it is dropped outside the window: the source
    // becomes the outgoing drag, whose outcome a DragOutcome input reports.
    void hand_on_drag();

    // --- Accessibility nodes (access/access_build.cpp, access/announcements.cpp) ---

    // Appends to `out` the nodes of the widget's extra nodes (links, items) and of its whole
    // shown subtree, then the widget's own node last. `origin` is the origin of the parent
    // node's coordinate space, (0, 0) at the root widget. A stale id stops.
    void build_access_node(WidgetId id, Point origin, std::vector<AccessRecord>& out,
                           AccessBuild& build);
    // The role the widget's node will have: its override's, else its kind's, as its custom
    // widget leaves it. A stale id stops.
    AccessRole access_role(WidgetId id);
    // Builds or updates the text runs of a text input from its previous cache (taken over),
    // appending the run and group nodes that are new or differ from what the reader has to
    // `changed`; answers the new cache. An unchanged multi-line text costs nothing, an edit
    // rebuilds only the groups that hold the paragraphs it changed. A stale id stops.
    // (access/text_runs.cpp)
    TextRunCache access_text_runs(WidgetId id, std::optional<TextRunCache> previous,
                                  std::uint64_t& run_key_counter, std::vector<AccessRecord>& changed);
    // A text input that becomes a password: the nodes the reader was last given of it and
    // its cached runs held its text in clear; from now on they are wiped when they go.
    // (access/text_runs.cpp)
    void make_access_secret(WidgetId id);
    // Queues a message for the screen reader, read out with the next update.
    void announce(std::string text, bool assertive = false);
    // The announcement node of the next update (announcement_node in access_state.hpp).
    const std::optional<AccessRecord>& announcement_node();

    // --- Accessibility tree updates and actions (access/access_update.cpp, access/access_actions.cpp) ---

    // The nodes that differ from those last handed out, the tree data when nothing was handed
    // out yet, and the focused node. Runs after every painted frame while a reader listens.
    TreeUpdate access_update();
    // A whole tree: a fresh accessibility state, then access_update.
    TreeUpdate access_tree();
    // A fresh accessibility state; the next update is a whole tree.
    void reset_access();
    // Carries out a reader's request on the node it names; marks the frame whatever comes of
    // it. What cannot be done on a live widget goes to the app as an AccessAction event. A
    // password's text in the request is zeroed once used.
    bool handle_access_action(ActionRequest& request);
    bool access_click(WidgetId id);
    bool access_select_text(WidgetId id, const AccessTextSelection& selection);
    bool access_set_text(WidgetId id, std::string_view text);
    bool access_set_number(WidgetId id, double number);

    // --- Accessible names and icon buttons (access_label.cpp, icon_button.cpp) ---

    // Gives the accessibility override of the widget's Style the label and, when one is
    // given, the description, and applies the Style again (set_style). A Style without an
    // override gets a new one with `role`; one with an override keeps its role and its other
    // properties. A stale id stops.
    void set_access_props(WidgetId id, AccessRole role, std::string_view label,
                          std::optional<std::string_view> description);
    // set_access_props with the role access_role gives.
    void set_access_label(WidgetId id, std::string_view label,
                          std::optional<std::string_view> description = std::nullopt);
    // A button without text, padded 8 px left and right, holding the icon at 14 × 14 px; its
    // override has the role button and `label`.
    WidgetId labelled_icon_button(WidgetId parent, std::string_view label, IconSource icon);

    // --- Dialogs and small composite builders (dialog.cpp) ---
    // Each takes the theme in force at the parent; a stale parent stops the program.

    // A modal dialog as a popup: a scrim over the window holding a panel with the title, the
    // body and a row of buttons.
    DialogHandle dialog(const DialogSpec& spec, WidgetId parent);
    // Focuses the default button when the dialog has one; the app calls it when the dialog is
    // first shown, not on rebuilds.
    void focus_button(const DialogSpec& spec, const DialogHandle& handle);
    // A size × size chevron (logical pixels) pointing down when open, right when closed; the
    // two cross-fade when the state changes. Answers the container.
    WidgetId disclosure(WidgetId parent, bool open, float size, Rgba tint);
    // A 20 × 16 patch of `color` with a border that shows even when the colour is clear.
    WidgetId swatch(WidgetId parent, Rgba color);
    // The busy indicator (widgets/spinner.cpp): a ring with an arc turning from the instant
    // of this build. An automatic width or height is the body text size + 3 logical pixels.
    WidgetId spinner(WidgetId parent, Style style);

  private:
    friend struct UiInternal;

    // --- Per-area state (the framework reaches it through UiInternal, ui_internal.hpp) ---

    WidgetHooks& hooks() { return *hooks_; }
    WidgetTables& widget_tables() { return *widget_tables_; }
    TextState& text_state() { return *text_state_; }
    LayoutTree& layout_tree() { return *layout_tree_; }
    AccessState& access_state() { return *access_; }
    const EditKeyMap& edit_key_map() const { return *key_map_; }
    CustomWidgetTable& custom_widgets() { return *custom_widgets_; }
    RebuildState* rebuild_state() { return rebuild_.get(); }
    BuildState& build_state() { return *build_; }
    Layers& layers() { return *layers_; }
    FocusState& focus_state() { return *focus_; }
    InputRefs& input_refs() { return *input_; }
    LayoutPassState& layout_pass_state() { return *layout_pass_; }
    ChordState& chord_state() { return *chord_; }
    CaretState& caret_state() { return *carets_; }
    EditState& edit_state() { return *edit_; }
    PointerState& pointer() { return *pointer_; }
    TouchState& touch_state() { return *touch_; }
    TouchSelection& touch_select_state() { return *touch_select_; }
    PendingEvents& pending_events() { return *pending_; }
    ScrollState& scroll_state() { return *scroll_; }
    PaintState& paint_state() { return *paint_; }
    BlinkState& blink_state() { return *blink_; }
    // The per-widget decoration, colour-span, diagnostic and line-marker lists.
    TextPaintTables& text_paint_tables();
    // The input-driven upkeep of a frame, in order: fling, overscroll, refreshes, touch
    // press and long press, selection handles, tooltip (input_upkeep.cpp).
    void input_upkeep(Instant now);

    // --- What input asks of other areas (each a seam in its area's file) ---

    // Popovers (light_dismiss.cpp): a press outside the newest shown popover asks to close
    // it; 0 it was not modal, 1 it was, 2 nothing was dismissed.
    std::uint8_t dismiss_popup_on_press();
    // Popover placement (after_layout.cpp): whether the point lies on a popup's arrow.
    bool anchor_point(WidgetId popup, float x, float y) const;
    // Whether focus traversal may enter the popup from its anchor: it has an anchor entry,
    // takes hits, and its live anchor lies outside it (anchor.cpp).
    bool anchor_visible(WidgetId popup) const;
    // Places one popup beside its anchor inside `area`, its anchor's popup first; `visited`
    // holds the popups this pass has placed.
    void place_popup(WidgetId popup, const Rect& area, std::vector<WidgetId>& visited);
    // Places every open popup in opening order inside the safe area: the viewport less the
    // insets and the on-screen keyboard. The full layout pass calls it.
    void place_popovers();
    // The popup's anchor entry, none without one.
    const AnchorEntry* anchor_entry(WidgetId popup) const;
    // Tooltips (tooltip.cpp).
    void hide_tooltip();

    // --- What the layout pass asks of other areas (each in its area's file) ---

    // A leaf's size for the layout engine, physical pixels (text_measure.cpp).
    flex::Size measure_leaf(std::optional<WidgetId> id, flex::AvailableSpace width,
                            flex::AvailableSpace height, Instant now, FontContent& fonts);
    // Checks the password mask character against the current fonts, choosing it when none
    // was chosen: U+2022 when the fonts have a glyph for it, else "*". A change lays every
    // password field out again (text_measure.cpp).
    void update_secret_mask();
    // Drops the widget's shaping buffers and measure record, zero-filled first, and makes
    // the next layout measure it again; removal calls it for every widget it removes. A stale
    // id stops (text_measure.cpp).
    void forget_text_layout(WidgetId id);
    // The focused text input's input-method composition, inserted at a character boundary
    // of its text; none for a multi-line text holding a carriage return (composition.cpp).
    std::optional<CompositionForLayout> composition_for_layout() const;
    // Finds the widget under the pointer again; answers whether it changed (pointer.cpp).
    bool update_hover();
    // The widget's box clipped by its clipping ancestors; none when none clips (pointer.cpp).
    std::optional<Rect> clipped_rect(WidgetId id) const;
    // The caret point of a text offset (carets.cpp).
    std::optional<CaretPoint> point_of_offset(WidgetId id, std::uint64_t offset) const;
    // The node's offset and opacity with its running motions (motion_frame.cpp).
    PaintedOffset animated_offset(WidgetId id) const;

    // --- What other areas paint for the paint pass (each in its area's file) ---

    void paint_panel(WidgetId id, const Rect& rect, PaintList& list);
    void paint_checkbox(WidgetId id, const Rect& rect, bool checked, PaintList& list);
    void paint_slider(WidgetId id, const Rect& rect, const SliderContent& slider,
                      PaintList& list);
    // The base colour under the theme's hover and pressed overlays by the control's motion
    // amounts; `hover` in place of the hover overlay (control_tint.cpp).
    Rgba control_tint(WidgetId id, Rgba base, std::optional<Rgba> hover) const;
    // The control's (hover, press) amounts toward its pointer state now (control_motion.cpp).
    Point control_motion(WidgetId id) const;
    // A check box's label beside its box or switch track `box` (control_painters.cpp).
    void paint_checkbox_label(WidgetId id, const Rect& rect, const Rect& box, PaintList& list);
    bool paint_indicator_item(WidgetId id, const Rect& rect, PaintList& list);
    Rgba indicator_text_color(WidgetId id, Rgba color) const;
    Rgba image_tint(WidgetId id) const;
    std::span<const WidgetId> indicator_items(WidgetId container) const;
    ItemLook item_look(WidgetId item) const;
    // The border colour a running border transition heads for, else the item's own.
    Rgba border_heading_for(WidgetId item) const;
    float indicator_position(WidgetId container, float target);
    void paint_widget_text(WidgetId id, Rgba color, PaintList& list);
    void paint_rich_text(WidgetId id, PaintList& list);
    void paint_text_input(WidgetId id, PaintList& list);
    void paint_custom_content(WidgetId id, const Rect& rect, PaintList& list);
    std::optional<float> revealed_height(WidgetId id) const;
    std::optional<PopupArrow> popup_arrow(WidgetId id) const;
    void paint_leaving_under(WidgetId anchor, const Rect& rect, PaintList& list);
    std::optional<float> appear_clip_bottom(WidgetId parent, WidgetId child) const;
    std::span<const Rect> focused_link_rects(WidgetId id) const;

    // --- The steps of the areas (each in its area's file) ---

    // The theme a Style is built with: its own, else the parent's (none: the base theme). A
    // stale one stops the program.
    ThemeId building_theme(const Style& style, WidgetId parent) const;
    const Theme& theme_or_base(ThemeId id) const;
    // Making a new widget: the steps after style resolution (build.cpp).
    WidgetId make_widget(std::optional<WidgetId> parent, WidgetKind kind, Style given,
                         Style resolved, std::optional<std::uint64_t> key, ThemeId theme);
    // The custom-widget table's side of a build: keeps a stored value of the same type.
    void place_custom(WidgetId id, std::unique_ptr<CustomWidget> value);
    CustomWidget* custom_value(WidgetId id, const std::type_info& type);

    // The keyed rebuild's side of a build (rebuild.cpp, reused_widget.cpp).
    Ui& set_pending_key(std::uint64_t key);
    void begin_rebuild();
    void end_rebuild();

    // The work of an entry point that may handle a password's text, run out of line and
    // followed by the dead-stack wipe while a password field lives (secret_stack_wipe.hpp).
    template <class Work>
    decltype(auto) wiping_secrets(Work&& work);
    // Releases the state records, the node table first (the Ui's end).
    void release_state();
    std::optional<WidgetId> match_rebuilt_widget(std::optional<WidgetId> parent,
                                                 std::optional<std::uint64_t> key,
                                                 WidgetKindTag kind, bool popup);
    // Brings a re-used widget up to date with what the view passed: content that changed
    // since the last build, a changed Style, a changed theme.
    void update_reused_widget(WidgetId id, WidgetKind& kind, Style& given, Style& resolved,
                              ThemeId theme);
    void remove_replaced_root(WidgetId old_root);
    // A text input that becomes a password: wipes what it made of its text while plain
    // (restyle.cpp).
    void make_text_secret(WidgetId id);

    // Removal's steps (removal.cpp): each area vacates its per-widget entries in one call.
    void forget_widget_state(WidgetId id);
    void forget_references(WidgetId id);
    void forget_in_lists();

    // Motion's side of removal and of the end of a rebuild (leaving.cpp).
    void leave_behind(std::span<const WidgetId> topmost);
    void hand_over_keyed_widgets(std::span<const WidgetId> departing, RebuildState& rebuild);
    void forget_moved_away();
    // Whether the widget or an ancestor suppresses appear and leave motions (appear.cpp).
    bool appear_suppressed(WidgetId id) const;
    // Every running transition's end value into its node; the table empties.
    void finish_transitions();

    // The pending-event list's side (pending_event_seams.cpp).
    void queue_dismiss_request(WidgetId popup);
    void forget_pending_events();

    // The motion of a new widget with a parent: its reveal and its appear transition.
    void start_reveal(WidgetId id);
    void start_appear(WidgetId id);

    void end_chord();
    // Chord capture follows the focus: at the start of every event and every hand-over.
    void advance_chord_capture();

    // Input dispatch's steps (input.cpp, key_input.cpp, file_hover.cpp).
    struct PointerNote;
    PointerNote note_pointer() const;
    bool route_event(InputEvent& event);
    void pointer_left();
    void window_focus_lost();
    bool route_key(Key key, bool pressed, bool repeat);
    bool route_text(std::string& text);
    bool route_ime(InputEvent& event);
    bool file_hovered(InputEvent& event);
    bool file_hover_moved(float x, float y);
    bool file_hover_cancelled();
    bool file_dropped(InputEvent& event);

    // The topmost shown layer other than the tooltip and the touch-selection menu, and the
    // widget of the main tree under a point with every layer left out (properties.cpp).
    std::optional<WidgetId> top_layer() const;
    std::optional<WidgetId> hit_beneath_layers(float x, float y) const;

    // The pointer's steps (press.cpp, window_frame.cpp).
    bool press_passed_on() const;
    bool primary_press();
    bool secondary_press();
    bool press_window_frame();
    void press_focus(WidgetId hovered);
    void pressed_widget_step();
    bool primary_release();
    bool send_pointer_event(WidgetId id, CustomInput input);

    // The steps of other areas input runs through (seams in their areas' files).
    bool widget_drag_started() const;
    bool has_widget_drag() const;
    void choose_drag_candidate();
    void check_drag_threshold();
    void end_widget_drag();
    bool route_drag_outcome(std::uint8_t value);
    void cancel_widget_drag();
    bool route_touch(const InputEvent& event);
    void end_touch_gestures();
    // Touch dispatch's steps (touch.cpp, touch_gestures.cpp, touch_select.cpp).
    bool touch_started(std::uint64_t id, Point point);
    bool first_finger_down(TouchFinger& finger, Point point);
    bool second_finger_down();
    bool touch_moved(std::uint64_t id, Point point);
    void set_touch_gesture(TouchGesture gesture, std::uint64_t primary);
    void touch_pointer_cleanup();
    void drop_touch_finger(std::size_t index);
    void long_press(const TouchFinger& finger);
    void lift_from_handle();
    void lift_from_menu(Point lift, bool cancelled);
    void type_into_edited(std::string_view text);
    void compose_in_edited(std::string_view text,
                           std::optional<std::pair<std::uint64_t, std::uint64_t>> cursor);
    bool press_in_gutter(WidgetId id);
    void press_in_text(WidgetId id, bool was_edited);
    void drag_text_selection(WidgetId id);
    bool press_scroll_bar();
    // Scrolling's own steps (scroll.cpp, smooth_scroll.cpp, overscroll.cpp).
    std::optional<ScrollExtent> text_extents(WidgetId id, std::uint8_t axis) const;
    void collect_scroll_chain(WidgetId id, std::uint8_t axis, std::vector<WidgetId>& out) const;
    std::optional<WidgetId> live_scroll_link(WidgetId id) const;
    void store_scroll_offset(WidgetId id, Point offset);
    std::optional<WidgetId> bar_container_at(float x, float y) const;
    void finish_smooth_scrolls();
    // The strips shown bars take (bar_strips.cpp): what a container's bars want from its
    // box and content's reach now, the update after an engine run (true when any strip
    // changed; strips only come unless `may_drop`), and a box less its container's strips.
    BarStrips wanted_bar_strips(WidgetId id) const;
    bool update_bar_strips(bool may_drop);
    Rect inside_bar_strips(WidgetId id, const Rect& box) const;

    // The paint pass's steps (paint.cpp) and the rules over a widget's children
    // (widget_painters.cpp).
    void paint_busy_indicator(WidgetId id, const Rect& rect, const WidgetNode& record,
                              const Theme& theme, PaintList& list);
    void paint_scroll_bars(WidgetId id, const Theme& theme, PaintList& list);
    void paint_state_outline(WidgetId id, const Rect& rect, const WidgetNode& record,
                             const Theme& theme, PaintList& list);
    void paint_focus_ring(WidgetId id, const Rect& rect, const WidgetNode& record,
                          const Theme& theme, PaintList& list);

    // The frame painter's and drag and drop's steps (frame_paint.cpp, dnd.cpp).
    bool frame_animating() const;
    void paint_layer_ghosts(std::optional<std::size_t> layer, PaintList& list);
    void paint_touch_handles(PaintList& list);
    void paint_drag_overlays(PaintList& list);
    // Leaving widgets painted over their layers, and the tooltip's exit (leaving.cpp).
    const LeavingWidget* overlay_ghost(std::size_t ghost) const;
    std::size_t overlay_ghost_count() const;
    std::span<const WidgetId> overlay_ghost_ids(std::size_t ghost) const;
    void paint_overlay_ghost(std::size_t ghost, PaintList& list);
    bool motions_running() const;
    std::optional<std::span<const TouchHandle>> touch_handles() const;
    void set_exit_motion(WidgetId id, const Motion& motion);

    // The carets' steps (carets.cpp, text_view.cpp).
    struct CaretOperation {
        void* object;
        bool (*call)(void*);
    };
    bool run_at_every_caret(CaretOperation operation);
    bool run_recorded_edit(EditKind kind, CaretOperation operation);
    // Typing's steps (edit.cpp) and the keyboard's (key_handling.cpp).
    std::optional<bool> key_in_edited(std::uint8_t action, Modifiers modifiers);
    bool escape_key();
    void select_next_match();
    void forget_extra_carets();
    // Opens the widget's folds that hide `offset`; answers whether any opened.
    bool open_folds_at(WidgetId id, std::uint64_t offset);

    // The layout pass's steps, in their order (layout_pass.cpp).
    void upkeep_before_layout(Instant now);
    bool can_skip_layout(float width, float height) const;
    void full_layout(float width, float height, Instant now);
    void walk_rects();
    void visit_rect(WidgetId id, Point origin, bool collect);

    // Frame upkeep before layout (frame_upkeep.cpp).
    void advance_transitions(Instant now);
    void advance_smooth_scrolls(Instant now);
    void drop_passed_deadlines(Instant now);
    void take_focus_request();
    void repair_modal_focus();
    // The pointer's and touch's targets now, as the control motion compares them
    // (control_motion.cpp).
    InteractionSnapshot interaction_snapshot() const;
    void retarget_control_motion(Instant now);
    // The input-driven upkeep between the focus repair and the control motion
    // (input_upkeep.cpp).
    void release_idle_overscroll();
    void drop_finished_refreshes(Instant now);
    void spring_back_overscroll(Instant now);
    void update_tooltip(Instant now);
    // After the rect walk (after_layout.cpp).
    void follow_scroll_links();
    // False when nothing moves: the motion steps up to the popover placement are skipped.
    bool start_layout_motions();
    void request_reveal_anchors(std::span<const WidgetId> removed);
    void start_child_moves();
    void find_leaving_bounds();
    void set_anchor_entry(WidgetId popup, const PopupAnchor& settings);
    void slide_selection_indicators();
    // Text fields in the layout pass (text_fields_layout.cpp).
    void prepare_text_fields();
    void shape_text_fields();
    void count_visible_runs();
    float gutter_width(WidgetId id) const;
    // Their steps, each in the file of its concept (hidden_lines.cpp, fold_records.cpp,
    // gutter_widths.cpp, placeholders.cpp, ellipsis.cpp, caret_follow.cpp, annotations.cpp).
    void carry_annotations();
    void update_hidden_lines();
    void update_fold_records();
    void update_gutter_widths();
    void shape_placeholders();
    void cut_with_ellipsis();
    void follow_caret();
    // Only the layout node: the pass that calls it measures the node again itself.
    void dirty_text_node(WidgetId id);
    // The second measure of every text widget at its final width (text_measure.cpp).
    void lay_out_final_texts(Instant now);
    // Motion as the layout pass reads and advances it (motion_frame.cpp).
    void clear_appear_staggers();
    bool move_animation_running() const;
    bool offset_transition_running() const;
    std::optional<Point> move_offset(WidgetId id) const;
    bool anchors_leaving_widgets(WidgetId id) const;
    std::optional<float> displayed_height(WidgetId id) const;
    bool paint_motions_live() const;
    void advance_move_animations(Instant now);
    void advance_appear_animations(Instant now);
    void advance_displayed_heights(Instant now);
    void advance_leaving_widgets(Instant now);
    void stop_offset_transition(WidgetId id);

    // --- The records and values it owns ---

    Fonts fonts_;
    std::unique_ptr<NodeTable> nodes_;
    std::unique_ptr<LayoutTree> layout_tree_;
    std::unique_ptr<Theme> theme_;
    std::uint32_t id_;
    std::unique_ptr<ThemeTable> themes_;
    std::unique_ptr<AccessState> access_;
    std::unique_ptr<EditKeyMap> key_map_;
    std::unique_ptr<Clipboard> clipboard_;
    std::unique_ptr<StyleSheet> style_sheet_;
    std::unique_ptr<Wording> wording_;
    std::unique_ptr<WidgetHooks> hooks_;
    std::unique_ptr<WidgetTables> widget_tables_;
    std::unique_ptr<TextState> text_state_;
    std::unique_ptr<CustomWidgetTable> custom_widgets_;
    std::unique_ptr<RebuildState> rebuild_;
    std::unique_ptr<RebuildState> spare_rebuild_;  // the last rebuild's room, for the next
    std::unique_ptr<BuildState> build_;
    std::unique_ptr<Layers> layers_;
    std::unique_ptr<FocusState> focus_;
    std::unique_ptr<CaretState> carets_;
    std::unique_ptr<EditState> edit_;
    std::unique_ptr<InputRefs> input_;
    std::unique_ptr<LayoutPassState> layout_pass_;
    std::unique_ptr<PendingEvents> pending_;
    std::unique_ptr<ScrollState> scroll_;
    std::unique_ptr<RemovalState> removal_;
    std::unique_ptr<Locale> locale_;
    std::unique_ptr<PointerState> pointer_;
    std::unique_ptr<ChordState> chord_;
    std::unique_ptr<PaintState> paint_;
    std::unique_ptr<BlinkState> blink_;
    std::unique_ptr<TouchState> touch_;
    std::unique_ptr<TouchSelection> touch_select_;

    std::optional<WidgetId> root_;
    FrameFlags flags_;
    float scale_factor_ = 1.0f;
    float text_scale_ = 1.0f;
    EdgeInsets insets_;
    MotionSettings motion_;
    InputTimings timings_;
    FrameCounters counters_;
};

}  // namespace vorla

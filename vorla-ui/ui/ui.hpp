#pragma once
// Ui: one window's widget tree and everything the framework knows about it. Widgets and
// themes are never held by pointer: code outside holds WidgetId and ThemeId handles, which the
// Ui checks on every use. Each area's state lives in its own record beside the node table
// (side tables, hooks, text state, layout tree, accessibility state), so areas grow apart.
//
// A Ui belongs to the thread that runs its window's event loop; only the fonts are shared.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <source_location>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vorla-ui/fonts.hpp"
#include "vorla-ui/palette.hpp"
#include "vorla-ui/ui/theme_id.hpp"
#include "vorla-ui/ui/widget_id.hpp"

namespace vorla {

struct AccessState;
class Clipboard;
class CustomWidget;
struct EditKeyMap;
struct LayoutTree;
class NodeTable;
struct RebuildState;
struct RoleMatch;
struct Style;
class StyleSheet;
struct TextState;
struct Theme;
class ThemeTable;
struct UiText;
struct WidgetNode;
class WidgetHooks;
struct WidgetTables;
class Wording;
enum class WidgetKindTag : std::uint8_t;
template <class T>
class SideTable;

using CustomWidgetTable = SideTable<std::unique_ptr<CustomWidget>>;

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
    // slot joins the free list, the node is released and the widget's entries in the motion
    // and text-state tables and the custom-widget table are vacated. Children and parent
    // links are the caller's.
    void free_node(WidgetId id, Where where = Where::current());

    std::uint32_t live_widgets() const;

    std::optional<WidgetId> root() const { return root_; }
    const std::vector<WidgetId>& open_popups() const { return open_popups_; }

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
    const EdgeInsets& insets() const { return insets_; }
    const MotionSettings& motion() const { return motion_; }
    const InputTimings& input_timings() const { return timings_; }
    FrameCounters& counters() { return counters_; }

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
    const ThemeTable& themes() const { return *themes_; }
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

    // --- Per-area state ---

    WidgetHooks& hooks() { return *hooks_; }
    WidgetTables& widget_tables() { return *widget_tables_; }
    TextState& text_state() { return *text_state_; }
    LayoutTree& layout_tree() { return *layout_tree_; }
    AccessState& access_state() { return *access_; }
    EditKeyMap& edit_key_map() { return *key_map_; }
    CustomWidgetTable& custom_widgets() { return *custom_widgets_; }
    RebuildState* rebuild_state() { return rebuild_.get(); }

  private:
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

    std::optional<WidgetId> root_;
    std::vector<WidgetId> open_popups_;
    FrameFlags flags_;
    float scale_factor_ = 1.0f;
    float text_scale_ = 1.0f;
    EdgeInsets insets_;
    MotionSettings motion_;
    InputTimings timings_;
    FrameCounters counters_;
};

}  // namespace vorla

#pragma once
// Style: the one value record that says how a widget looks, is laid out and behaves. Every
// build call takes one by value; the Ui keeps the last one of each widget and compares it
// with the next, so an unchanged Style costs nothing.
//
// A Style need not spell out a control's look: it names (or lets the build derive) a style
// role, and the Ui's style sheet and theme fill what the Style leaves at its default. The
// explicit mask records which properties the builder chose.

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vorla-ui/access_node.hpp"
#include "vorla-ui/base/rect.hpp"
#include "vorla-ui/char_filter.hpp"
#include "vorla-ui/palette.hpp"
#include "vorla-ui/tab_input.hpp"
#include "vorla-ui/theme_id.hpp"
#include "vorla-ui/widget_id.hpp"

namespace vorla {

struct TextEditConfig;

struct Theme;
enum class WidgetKindTag : std::uint8_t;
namespace flex {
struct Style;
struct Length;
template <class T>
struct Edges;
enum class Display : std::uint8_t;
}  // namespace flex

// A length of the layout part: logical pixels, a percentage (50 is one half), auto, or a grid
// track's share.
struct StyleLength {
    enum class Kind : std::uint8_t { pixels, percent, automatic, fraction };

    Kind kind = Kind::pixels;
    float value = 0.0f;

    static constexpr StyleLength px(float pixels) { return {Kind::pixels, pixels}; }
    static constexpr StyleLength percent(float value) { return {Kind::percent, value}; }
    static constexpr StyleLength automatic() { return {Kind::automatic, 0.0f}; }
    static constexpr StyleLength fraction(float share) { return {Kind::fraction, share}; }

    constexpr bool is_zero() const { return kind == Kind::pixels && value == 0.0f; }
    constexpr bool is_auto() const { return kind == Kind::automatic; }

    bool operator==(const StyleLength&) const = default;
};

// Four lengths in the order left, right, top, bottom.
struct StyleEdges {
    StyleLength left;
    StyleLength right;
    StyleLength top;
    StyleLength bottom;

    static constexpr StyleEdges all(StyleLength length) { return {length, length, length, length}; }

    bool operator==(const StyleEdges&) const = default;
};

struct StyleSize {
    StyleLength width = StyleLength::automatic();
    StyleLength height = StyleLength::automatic();

    bool operator==(const StyleSize&) const = default;
};

// The flexbox and grid part of a Style, handed to the layout engine at build time.
struct StyleLayout {
    enum class Display : std::uint8_t { flex, grid, block, none };
    enum class Position : std::uint8_t { relative, absolute };
    enum class Direction : std::uint8_t { row, column, row_reverse, column_reverse };
    enum class Wrap : std::uint8_t { no_wrap, wrap, wrap_reverse };
    enum class Align : std::uint8_t {
        start,
        end,
        flex_start,
        flex_end,
        center,
        baseline,
        stretch,
        space_between,
        space_around,
        space_evenly,
    };
    enum class TextDirection : std::uint8_t { left_to_right, right_to_left };

    // A grid item's lines; 0 means auto placement.
    struct GridPlacement {
        std::int16_t start = 0;
        std::int16_t end = 0;

        bool operator==(const GridPlacement&) const = default;
    };

    Display display = Display::flex;
    Position position = Position::relative;
    StyleEdges inset = StyleEdges::all(StyleLength::automatic());
    StyleSize size;
    StyleSize min_size;
    StyleSize max_size;
    StyleEdges margin;
    StyleEdges padding;
    StyleEdges border;
    StyleSize gap{StyleLength::px(0.0f), StyleLength::px(0.0f)};
    StyleLength flex_basis = StyleLength::automatic();
    float flex_grow = 0.0f;
    float flex_shrink = 1.0f;
    std::optional<Align> align_items;
    std::optional<Align> align_self;
    std::optional<Align> align_content;
    std::optional<Align> justify_items;
    std::optional<Align> justify_self;
    std::optional<Align> justify_content;
    Direction flex_direction = Direction::row;
    Wrap flex_wrap = Wrap::no_wrap;
    std::vector<StyleLength> grid_rows;
    std::vector<StyleLength> grid_columns;
    GridPlacement grid_row;
    GridPlacement grid_column;
    TextDirection direction = TextDirection::left_to_right;

    bool operator==(const StyleLayout&) const = default;
};

// Four flags in the order top, right, bottom, left.
struct SideFlags {
    bool top = false;
    bool right = false;
    bool bottom = false;
    bool left = false;

    bool operator==(const SideFlags&) const = default;
};

using BorderSides = SideFlags;

// Top-left, top-right, bottom-right, bottom-left.
using CornerRadii = std::array<float, 4>;

struct Shadow {
    Rgba color;
    float offset_x = 0.0f;
    float offset_y = 0.0f;
    float blur = 0.0f;

    bool operator==(const Shadow&) const = default;
};

// The curve of a timed motion.
enum class Easing : std::uint8_t { linear, cubic_in, cubic_out, cubic_in_out };

struct Spring {
    float stiffness = 0.0f;
    float damping = 0.0f;

    bool operator==(const Spring&) const = default;
};

struct MotionPolicy;

// How an animated value moves: timed (a duration and a curve) or by a spring.
struct Motion {
    enum class Kind : std::uint8_t { timed, spring };

    Kind kind = Kind::timed;
    std::chrono::nanoseconds duration{0};
    Easing easing = Easing::linear;
    Spring spring;

    static Motion timed(std::chrono::nanoseconds duration, Easing easing) {
        return Motion{Kind::timed, duration, easing, {}};
    }
    static Motion sprung(Spring spring) { return Motion{Kind::spring, {}, Easing::linear, spring}; }

    // The motion stretched by `scale`: durations times it, springs slowed (stiffness / s²,
    // damping / s); a scale not above 0, or a duration that rounds to 0 ns, moves at once.
    std::optional<Motion> scaled(float scale) const;
    // The motion a widget gets under the policy: none when absent or motion is off for it;
    // under reduced motion a timed motion at most `motion_fast` long (a spring becomes a
    // CubicOut tween) when `allow_reduced`, else none; then scaled.
    static std::optional<Motion> for_widget(const MotionPolicy& policy,
                                            const std::optional<Motion>& motion,
                                            bool allow_reduced);

    bool operator==(const Motion&) const = default;
};

// An appear or leave transition: where the widget starts or ends, relative to its place, with
// which opacity, and how it moves.
struct StyleTransition {
    float offset_x = 0.0f;
    float offset_y = 0.0f;
    float opacity = 1.0f;
    Motion motion;

    bool operator==(const StyleTransition&) const = default;
};

// Indexes of Style::transitions.
enum class TransitionSlot : std::uint8_t { appear, leave, children_appear, children_leave };

// The font families a text falls back through, shared between Styles by reference count.
// Two lists are equal when they are the same object or hold the same families.
class SharedFontList {
  public:
    SharedFontList() = default;
    explicit SharedFontList(std::vector<std::uint16_t> families)
        : list_(std::make_shared<const std::vector<std::uint16_t>>(std::move(families))) {}

    bool present() const { return list_ != nullptr; }
    const std::vector<std::uint16_t>* families() const { return list_.get(); }

    bool operator==(const SharedFontList& other) const {
        if (list_ == other.list_) return true;
        return list_ && other.list_ && *list_ == *other.list_;
    }

  private:
    std::shared_ptr<const std::vector<std::uint16_t>> list_;
};

// A key that a focused widget reports only while its text's emptiness equals `empty`.
struct KeyWhenEmpty {
    std::uint8_t key = 0;
    bool empty = false;

    bool operator==(const KeyWhenEmpty&) const = default;
};

// The bits of the explicit mask: a set bit means the builder chose the property, and the
// style sheet leaves it alone.
using ExplicitFields = std::uint16_t;

namespace explicit_field {
inline constexpr ExplicitFields background = 0x0001;
inline constexpr ExplicitFields text_color = 0x0002;
inline constexpr ExplicitFields border_color = 0x0004;
inline constexpr ExplicitFields border_width = 0x0008;
inline constexpr ExplicitFields corner_radii = 0x0010;
inline constexpr ExplicitFields padding_x = 0x0020;
inline constexpr ExplicitFields padding_y = 0x0040;
inline constexpr ExplicitFields min_height = 0x0080;
inline constexpr ExplicitFields text_style = 0x0100;
inline constexpr ExplicitFields font_weight = 0x0200;
inline constexpr ExplicitFields shadow = 0x0400;
inline constexpr ExplicitFields variant = 0x0800;
inline constexpr ExplicitFields flat = 0x1000;
inline constexpr ExplicitFields font_family = 0x2000;
// The four colour and border bits that table rows may add to a role's mask.
inline constexpr ExplicitFields colors_and_border = 0x000F;
}  // namespace explicit_field

// A Style's reference to a built-in role. `variant` 2 means no built-in role is set, and then
// `role` and `mask` carry no meaning; 0 is the plain form, 1 the divider form, which sends a
// rule's border to the bottom divider.
struct RoleRef {
    static constexpr std::uint8_t plain = 0;
    static constexpr std::uint8_t divider = 1;
    static constexpr std::uint8_t unset = 2;

    ExplicitFields mask = 0;
    std::uint8_t role = 0;
    std::uint8_t variant = unset;

    constexpr bool is_set() const { return variant != unset; }

    bool operator==(const RoleRef&) const = default;
};

// The names of the 23 built-in style roles, by index; the style sheet's keys.
extern const std::array<std::string_view, 23> style_names;

class StyleRole {
  public:
    static constexpr std::uint8_t count = 23;

    // The role of a built-in name, compared exactly; any other name stops the program with
    // the name followed by " is not in vorla::style_names".
    static StyleRole from_name(std::string_view name);
    // The same as a RoleRef with the given mask and the plain variant.
    static RoleRef from_name(std::string_view name, ExplicitFields mask);

    constexpr std::uint8_t index() const { return index_; }
    std::string_view name() const { return style_names[index_]; }

    constexpr bool operator==(const StyleRole&) const = default;

  private:
    constexpr explicit StyleRole(std::uint8_t index) : index_(index) {}
    std::uint8_t index_;
};

// Where a popup hangs: beside a widget's rect (kind 0), the caret of a widget being edited
// (1) or a fixed rectangle in physical pixels (2); on side 0 above, 1 below, 2 before, 3
// after, aligned 0 start, 1 centre, 2 end; gap and arrow size in logical pixels.
struct PopupAnchor {
    std::uint8_t kind = 0;
    WidgetId widget;
    Rect rectangle;
    std::uint8_t side = 1;
    std::uint8_t align = 0;
    float gap = 4.0f;
    bool flip = true;
    bool arrow = false;
    float arrow_size = 8.0f;
    bool slide = false;  // a slide-in comes from the anchor's direction

    bool operator==(const PopupAnchor&) const = default;
};

struct Style {
    StyleLayout layout;

    // Look.
    Rgba background;
    std::uint8_t background_kind = 0;  // how paint fills the background; 0 a plain fill
    float background_data = 0.0f;      // the kind's value, such as a fill fraction
    std::optional<Rgba> text_color;    // none: the theme's text colour
    Rgba border_color;
    float border_width = 0.0f;
    std::optional<CornerRadii> corner_radii;
    BorderSides border_sides{true, true, true, true};
    std::optional<Shadow> shadow;
    Rgba divider_color;  // the bottom divider
    float divider_width = 0.0f;
    float opacity = 1.0f;
    float offset_x = 0.0f;  // fixed paint offset, logical pixels
    float offset_y = 0.0f;
    SideFlags safe_area_sides;

    // Text.
    std::optional<float> font_size;
    std::uint16_t font_weight = 400;
    std::uint16_t font_family = 0;
    std::uint8_t font_style = 0;  // 0 upright
    SharedFontList fonts;
    std::uint8_t text_style = 255;      // index into the theme's six text roles; 255 none
    std::optional<char32_t> mask_char;  // a password field's mask character

    // Control look.
    std::uint8_t variant = 0;  // 0 neutral, 1 accent, 2 danger, 3 text-coloured, 4 accent-coloured
    std::uint8_t image_fit = 0;
    bool flat = false;
    bool icon_only = false;
    bool multiline = false;
    bool is_switch = false;  // a checkbox drawn as a switch
    bool password = false;
    bool password_shown = false;
    bool one_line = false;
    // A label's or button's text kept to one line and cut with "..." where it does not fit:
    // as wide as its text where there is room, it may shrink to any width.
    bool ellipsis = false;
    bool no_wrap = false;
    bool line_numbers = false;
    bool fold_markers = false;
    bool link_style = false;

    // Behaviour.
    bool clip = false;
    bool scroll_x = false;
    bool scroll_y = false;
    bool disabled = false;
    bool hover_self = false;
    bool focusable = false;  // counts only together with clickable
    bool clickable = false;
    bool hit_transparent = false;
    bool modal = false;
    bool draggable = false;
    bool drop_target = false;
    // What a drag from this widget carries and what a drop on it accepts, as kind bits: a
    // target takes a source when the two share a bit.
    std::uint32_t drag_kinds = 0xFFFFFFFFu;
    std::uint32_t drop_kinds = 0xFFFFFFFFu;
    bool hidden = false;
    bool refresh_enabled = false;  // pulling the scroll container down far enough refreshes
    bool hide_scrollbars = false;
    bool keep_bars_right = false;  // the vertical bar stays right in a right-to-left Ui
    // The content's own end padding holds the vertical bar (a table's rows), so the scroll
    // container keeps a strip for it only while the content also scrolls sideways.
    bool content_leaves_bar_room = false;
    bool instant_scroll = false;   // the widget and everything inside scroll without animation
    bool receives_text = false;
    // Key presses with the focus in the widget that go past every widget to the app, unless
    // a text input is being edited or a popup is open: none, Space, or all of them. A page
    // timed with the space bar keeps Space from its buttons and switches this way.
    enum class AppKeys : std::uint8_t { none, space, all };
    AppKeys app_keys = AppKeys::none;
    bool no_hover_feedback = false;
    bool keep_focus_on_press = false;  // a press on the widget or inside it leaves the focus
    bool file_drop_target = false;     // takes files dropped on the window
    // Touch: the widget takes horizontal or vertical finger pans itself, takes two-finger and
    // trackpad gestures, or is pressed the moment a finger lands on it or inside it.
    bool pan_x = false;
    bool pan_y = false;
    bool takes_gestures = false;
    bool touch_press_at_once = false;
    // A text input's filter of its whole text, and what inserted tabs become (none: the
    // input's default).
    std::optional<CharFilter> char_filter;
    std::optional<TabInput> tab_input;
    // A multi-line text input's bracket and quote pairing, and its editing options (shared;
    // none: TextEditConfig's default).
    bool auto_pairs = false;
    std::shared_ptr<const TextEditConfig> edit_config;
    // What an empty text input shows in place of its text.
    std::optional<std::string> placeholder;
    // In a window that draws its own frame: 0 to 7 a resize grip (top, bottom, left, right,
    // top-left, top-right, bottom-left, bottom-right), 255 a title bar that moves the window;
    // 254 none.
    std::uint8_t window_role = 254;
    std::uint8_t cursor = 254;  // 254 inherits the parent's
    std::optional<std::string> tooltip;
    std::optional<std::string> error_text;
    std::optional<std::string> access_text;
    std::vector<std::uint8_t> reported_keys;
    std::vector<KeyWhenEmpty> keys_when_empty;

    // Motion.
    std::uint8_t appear_motion = 255;  // 0..2 a theme duration for the reveal; 255 none
    bool suppress_appear = false;
    bool appear_with_parent = false;
    bool motion_off = false;
    std::array<std::optional<StyleTransition>, 4> transitions;  // by TransitionSlot
    std::optional<Motion> layout_motion;
    std::optional<Motion> transition_motion;
    std::optional<std::chrono::nanoseconds> stagger;
    std::optional<std::uint8_t> reveal;  // reveal kind 0..2
    std::optional<PopupAnchor> anchor;   // read by Ui::popup

    // What the screen reader is told of the widget beyond what its kind says; filled by
    // Style::access.
    std::optional<AccessNode> access_override;

    // Roles and theme.
    RoleRef role_ref;
    std::optional<std::string> role_name;  // an app role, used only without a built-in role
    ThemeId theme;                         // ui 0: the parent's theme applies
    ExplicitFields explicit_flags = 0;     // properties set explicitly to their default

    // Defined once in style.cpp: the copies of so many fields are large, and every file that
    // builds a widget would otherwise compile its own.
    Style();
    Style(const Style&);
    Style(Style&&) noexcept;
    Style& operator=(const Style&);
    Style& operator=(Style&&) noexcept;
    ~Style();

    // The reveal kind: the reveal setting, else an appear preset 0..2; none without either.
    std::optional<std::uint8_t> reveal_kind() const {
        if (reveal) return reveal;
        if (appear_motion <= 2) return appear_motion;
        return std::nullopt;
    }

    // Sets the built-in role by name; the mask is explicit_fields() at this moment.
    Style& role(std::string_view name);
    // Sets the built-in role with the caller's override flags, adding the colour and border
    // bits 0x000F when the Style paints its own colours.
    Style& role_with_overrides(std::string_view name, bool own_colors, ExplicitFields overrides);

    // `base` as a table cell's box for a column `width` logical pixels wide: 6 px wider,
    // overlapping its neighbours by 3 px on each side, padded back by 3 px, as high as the
    // row, with a 2 px outline in `outline`. Defined with the table (widgets/table_cell.cpp).
    static Style table_cell(Style base, float width, Rgba outline);

    // Each bit set when its property differs from its default, ORed with explicit_flags.
    ExplicitFields explicit_fields() const;

    // The default control chrome of Buttons and TextInputs: paddings, corner radii and a
    // border whose colour follows the variant, for what the Style leaves unset. Other kinds
    // are left alone.
    void apply_theme_defaults(WidgetKindTag kind, const Theme& theme);

    // Multiplies every length in logical pixels by `factor`: the layout lengths and grid
    // tracks, corner radii, border and divider widths, the paint offset, the shadow and the
    // font size. Percentages, auto and shares stay. A factor of exactly 1 changes nothing.
    void scale(float factor);

    // The layout engine's style for the widget: the layout part with overflow from clip and
    // scrolling; a hidden Style gets display none. The engine has no block layout, so block
    // lays out as a column of stretched children; reversed directions lay out forwards.
    flex::Style to_layout() const;

    // The Style with an accessibility override of `role`, filled by `setter` (called once
    // with the new node, which it may give another role). A second call replaces the first
    // override whole; overrides are never merged.
    template <class Setter>
    static Style access(Style style, AccessRole role, Setter&& setter) {
        AccessNode node(role);
        setter(node);
        style.access_override.reset();
        style.access_override.emplace(std::move(node));
        return style;
    }
    // An override of `role` and no properties.
    static Style access(Style style, AccessRole role) {
        return access(std::move(style), role, [](AccessNode&) {});
    }

    // Every field equal; floats compare as numbers (0 equals -0, NaN equals nothing).
    bool operator==(const Style&) const = default;
};

// The layout engine's form of a length (a grid share becomes auto), of four edges and of a
// display (block becomes flex).
flex::Length layout_length(StyleLength length);
flex::Edges<flex::Length> layout_edges(const StyleEdges& edges);
flex::Display layout_display(StyleLayout::Display display);

}  // namespace vorla

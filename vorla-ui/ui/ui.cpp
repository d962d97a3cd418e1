/*
 * Sets up a Ui's state records, releases them at its end, and holds the stops for stale handles
 * and the setters for window-wide values. Scale, text scale and locale setters mark the frame even
 * when the value is refused or unchanged, so the next layout pass runs in full. A locale that
 * flips the text direction also empties the frame caches. The ui id taken at construction is what
 * later tells a foreign theme handle from a removed one.
 */
#include "vorla-ui/ui/ui.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>

#include "vorla-ui/base/invariant.hpp"
#include "vorla-ui/locale.hpp"
#include "vorla-ui/style_sheet.hpp"
#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/access_state.hpp"
#include "vorla-ui/ui/blink_state.hpp"
#include "vorla-ui/ui/build_state.hpp"
#include "vorla-ui/ui/caret_state.hpp"
#include "vorla-ui/ui/chord_state.hpp"
#include "vorla-ui/ui/clipboard.hpp"
#include "vorla-ui/ui/custom_widget.hpp"
#include "vorla-ui/ui/edit_key_map.hpp"
#include "vorla-ui/ui/edit_state.hpp"
#include "vorla-ui/ui/focus_state.hpp"
#include "vorla-ui/ui/input_refs.hpp"
#include "vorla-ui/ui/layers.hpp"
#include "vorla-ui/ui/layout_pass_state.hpp"
#include "vorla-ui/ui/layout_tree.hpp"
#include "vorla-ui/ui/node_table.hpp"
#include "vorla-ui/ui/paint_state.hpp"
#include "vorla-ui/ui/pending_events.hpp"
#include "vorla-ui/ui/pointer_state.hpp"
#include "vorla-ui/ui/rebuild_state.hpp"
#include "vorla-ui/ui/scroll_state.hpp"
#include "vorla-ui/ui/removal_state.hpp"
#include "vorla-ui/ui/secret_stack_wipe.hpp"
#include "vorla-ui/ui/side_table.hpp"
#include "vorla-ui/ui/text_state.hpp"
#include "vorla-ui/ui/theme_table.hpp"
#include "vorla-ui/ui/touch_select_state.hpp"
#include "vorla-ui/ui/touch_state.hpp"
#include "vorla-ui/ui/widget_hooks.hpp"
#include "vorla-ui/ui/widget_node.hpp"
#include "vorla-ui/ui/widget_tables.hpp"
#include "vorla-ui/wording.hpp"

namespace vorla {

namespace {

std::atomic<std::uint32_t> next_ui_id{1};

std::uint32_t take_ui_id() {
    // Relaxed order is enough: the atomic increment alone makes ids distinct, and no other data is
    // published through it. Ids start at 1; after 4294967295 of them the counter wraps to 0, which
    // the check refuses rather than handing out ids a second time.
    const std::uint32_t id = next_ui_id.fetch_add(1, std::memory_order_relaxed);
    ensure(id != 0, "fewer Uis than u32 counts");
    return id;
}

// Printed ahead of the invariant message, which carries only text and not the caller's place.
void report_place(const std::source_location& where) {
    std::fprintf(stderr, "vorla: at %s:%u (%s)\n", where.file_name(),
                 static_cast<unsigned>(where.line()), where.function_name());
}

}  // namespace

// Members are initialised in the order the class declares them, so id_ must stay declared before
// themes_, whose table is built with it. The rebuild and removal records are left null here.
Ui::Ui(Fonts fonts)
    : fonts_(std::move(fonts)),
      nodes_(std::make_unique<NodeTable>()),
      layout_tree_(std::make_unique<LayoutTree>()),
      theme_(std::make_unique<Theme>(Theme::default_theme())),
      id_(take_ui_id()),
      themes_(std::make_unique<ThemeTable>(id_)),
      access_(std::make_unique<AccessState>()),
      key_map_(std::make_unique<EditKeyMap>()),
      clipboard_(std::make_unique<MemoryClipboard>()),
      style_sheet_(std::make_unique<StyleSheet>()),
      wording_(std::make_unique<EnglishWording>()),
      hooks_(std::make_unique<WidgetHooks>()),
      widget_tables_(std::make_unique<WidgetTables>()),
      text_state_(std::make_unique<TextState>()),
      custom_widgets_(std::make_unique<CustomWidgetTable>()),
      build_(std::make_unique<BuildState>()),
      layers_(std::make_unique<Layers>()),
      focus_(std::make_unique<FocusState>()),
      carets_(std::make_unique<CaretState>()),
      edit_(std::make_unique<EditState>()),
      input_(std::make_unique<InputRefs>()),
      layout_pass_(std::make_unique<LayoutPassState>()),
      pending_(std::make_unique<PendingEvents>()),
      scroll_(std::make_unique<ScrollState>()),
      locale_(std::make_unique<Locale>()),
      pointer_(std::make_unique<PointerState>()),
      chord_(std::make_unique<ChordState>()),
      paint_(std::make_unique<PaintState>()),
      blink_(std::make_unique<BlinkState>()),
      touch_(std::make_unique<TouchState>()),
      touch_select_(std::make_unique<TouchSelection>()) {
    // Read from the member, since the parameter was moved from. It gives the layout pass a
    // starting revision to compare later font changes with.
    layout_pass_->fonts_revision = fonts_.revision();
}

Ui::~Ui() {
    wiping_secrets([this] { release_state(); });
}

// Leaves most record pointers null, so nothing may use the Ui afterwards. The hooks are emptied
// but their record stays allocated; it and the records not named here go when the members are
// destroyed.
void Ui::release_state() {
    nodes_.reset();
    layout_tree_.reset();
    text_state_.reset();
    themes_.reset();
    style_sheet_.reset();
    key_map_.reset();
    clipboard_.reset();
    custom_widgets_.reset();
    rebuild_.reset();
    build_.reset();
    layers_.reset();
    focus_.reset();
    carets_.reset();
    input_.reset();
    layout_pass_.reset();
    scroll_.reset();
    pending_.reset();
    pointer_.reset();
    chord_.reset();
    access_.reset();
    wording_.reset();
    widget_tables_.reset();
    hooks_->release();
}

void Ui::fail_stale_widget(WidgetId id, Where where) const {
    report_place(where);
    broken_invariant(to_string(id) +
                     " is not a widget of this Ui: it was removed (by Ui::remove, or by a "
                     "rebuild that did not build it again), or it belongs to another Ui. Check "
                     "with Ui::contains before using a handle that may be stale.");
}

void Ui::fail_stale_theme(ThemeId id, std::string_view what, Where where) const {
    report_place(where);
    std::string message = std::string(what) + ": " + to_string(id);
    // A ThemeId carries the id of the Ui that made it. In a Ui with id 2, a stale theme with ui 2
    // was removed here, while one with ui 1 came from elsewhere.
    if (id.ui == id_)
        message +=
            " was removed (Ui::remove_theme): nothing can be built with it any more. Check "
            "with Ui::scoped_theme before using an id that may be stale.";
    else
        message +=
            " is a theme of another Ui: a ThemeId is good only in the Ui whose add_theme "
            "gave it";
    broken_invariant(message);
}

void Ui::set_scale_factor(float factor) {
    // std::clamp would pass a NaN through, as its comparisons are all false. Infinities are
    // limited like other values: 10 or +infinity gives 8, and 0 gives 0.25.
    if (!std::isnan(factor)) scale_factor_ = std::clamp(factor, 0.25f, 8.0f);
    mark_frame();
}

void Ui::set_text_scale(float scale) {
    // Zero, negative, infinite and NaN scales keep the previous one; unlike the scale factor,
    // there is no upper limit.
    if (std::isfinite(scale) && scale > 0.0f) text_scale_ = scale;
    mark_frame();
}

void Ui::set_locale(Locale locale) {
    // Compared before the assignment below, which overwrites the old direction and moves from the
    // argument.
    const bool turned = locale.right_to_left != locale_->right_to_left;
    *locale_ = std::move(locale);
    mark_frame();
    if (turned) clear_frame_caches();
}

bool Ui::right_to_left() const {
    return locale_->right_to_left;
}

void Ui::set_right_to_left(bool on) {
    // Works on a copy so that set_locale still sees the old direction and can tell whether the
    // caches must go.
    Locale locale = *locale_;
    locale.right_to_left = on;
    set_locale(std::move(locale));
}

void Ui::set_clipboard(std::unique_ptr<Clipboard> clipboard) {
    // Checked before the old service is replaced, because clipboard() dereferences the pointer
    // without a test. The replacement destroys the old service, so references obtained from
    // clipboard() earlier dangle.
    ensure(clipboard != nullptr, "a Ui always has a clipboard service");
    clipboard_ = std::move(clipboard);
}

std::string Ui::wording_text(const UiText& text) const {
    return wording_->text(text);
}

}  // namespace vorla

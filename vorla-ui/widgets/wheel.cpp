/*
 * Builds the wheel's widgets and moves its list so that the current item's row stands under the
 * band. Wheel::build lays out the rows and jumps to the current one; handle_event turns clicks,
 * keys and screen-reader steps into a WheelChange; sync_all compares each wheel with its recorded
 * scroll state and lets scroll_to close the difference. An animated scroll leaves a WheelArrival
 * hook on the list, which copies the animated value into the scroll offset frame by frame. Hook
 * and owner share the scroll states through a WheelCell, so the owner's WheelCellWriter must be
 * gone before a scroll arrives.
 */
#include "vorla-ui/ui/ui_internal.hpp"
#include "vorla-ui/widgets/wheel.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "vorla-ui/base/invariant.hpp"
#include "vorla-ui/box_style.hpp"
#include "vorla-ui/style.hpp"
#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/animated_value.hpp"
#include "vorla-ui/ui/key_action.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/ui_event.hpp"
#include "vorla-ui/ui/widget_hooks.hpp"
#include "vorla-ui/widgets/wheel_offset.hpp"

namespace vorla {

namespace {

// The list's animated offset, as Ui::animate_value keys it.
constexpr std::uint32_t offset_slot = 0;
// The hook that finishes a pending scroll; the upper half keeps it apart from value slots.
constexpr std::uint64_t arrival_key = (std::uint64_t{0x5748} << 32) | offset_slot;

// The callers' arithmetic and lookups rest on these checks: the modulo by the item count, n - 1
// and items[index].
void check_items(const Wheel& wheel) {
    if (wheel.items.empty()) broken_invariant("Wheel: a wheel holds at least one item");
    if (wheel.enabled.size() != wheel.items.size())
        broken_invariant(fmt::format("Wheel: enabled holds one flag per item ({} flags, {} items)",
                                     wheel.enabled.size(), wheel.items.size()));
    if (wheel.index >= wheel.items.size())
        broken_invariant(fmt::format(
            "Wheel: the current index is below the number of items (index {}, {} items)",
            wheel.index, wheel.items.size()));
}

// Device pixels, the unit of scroll offsets: at scale 1.5 a row is 60 high. Row r lies under the
// band at offset r * pitch, because the spacer above the rows is as high as band_top.
float pitch_of(const Ui& ui) {
    return Wheel::row_height * ui.scale_factor();
}

// Rounds to the nearest row: offset 130 at pitch 40 gives row 3. The comparison turns negative and
// NaN results into 0 before the cast to unsigned, which is not defined for them.
std::uint64_t row_under_band(float offset, float pitch) {
    const float row = std::round(offset / pitch);
    return row > 0.0f ? static_cast<std::uint64_t>(row) : 0;
}

// Finishes a pending scroll: each frame the list's stored offset follows its animated slot;
// on arrival the offset is the target, `pending` clears and a cyclic wheel is recentred.
class WheelArrival final : public WidgetHook {
  public:
    WheelArrival(Ui& ui, WidgetId list, std::weak_ptr<WheelCell> cell, std::size_t position,
                 float target, std::optional<float> recentre)
        : ui_(ui), list_(list), cell_(std::move(cell)), position_(position), target_(target),
          recentre_(recentre) {}
    WheelArrival(const WheelArrival&) = delete;
    WheelArrival& operator=(const WheelArrival&) = delete;

    // A list removed before its scroll arrived leaves no pending target behind, so that the
    // wheel built again in its place is positioned.
    ~WheelArrival() override {
        if (done_) return;
        // The owner may have dropped the cell, or may hold a writer while the list is removed. A
        // second writer would stop the program, so in that case the pending target is left alone.
        if (const std::shared_ptr<WheelCell> cell = cell_.lock(); cell && !cell->taken())
            WheelCellWriter(cell)[position_].pending.reset();
    }

    bool is_running() const override { return !done_; }

    bool advance(Instant now) override {
        if (done_) return true;
        const std::optional<float> at =
            AnimatedValue::current(UiInternal::hooks(ui_).find(list_), list_, offset_slot, now);
        // A slot without a value counts as arrived, so the hook does not wait for an animation
        // that is gone.
        if (at && *at != target_) {
            place_wheel_list(ui_, list_, *at);
            return false;
        }
        arrive();
        return true;
    }

    void finish() override {
        if (!done_) arrive();
    }

    // A newer scroll replaces this one: nothing more is written.
    void disarm() { done_ = true; }

  private:
    // done_ is set first, so that neither finish nor the destructor writes the state again. The
    // cell is taken here without asking taken(), so no other writer may be alive at this moment.
    void arrive() {
        done_ = true;
        place_wheel_list(ui_, list_, target_);
        if (const std::shared_ptr<WheelCell> cell = cell_.lock())
            WheelCellWriter(cell)[position_].pending.reset();
        // The jump shows the same picture, as it spans whole cycles of items: with 30 items, rows
        // 90 and 60 both hold item 0. From the middle copy the list can again scroll both ways.
        if (recentre_) place_wheel_list(ui_, list_, *recentre_);
    }

    Ui& ui_;
    WidgetId list_;
    // Weak, so that a hook still attached to a list does not keep the owner's cell alive.
    std::weak_ptr<WheelCell> cell_;
    std::size_t position_;
    float target_;
    // The offset of the item's row in the middle copy; empty when the wheel is not cyclic.
    std::optional<float> recentre_;
    bool done_ = false;
};

// Disarms before removing, because the hook's destructor would otherwise treat the replaced scroll
// as an abandoned one and go for the cell, which scroll_to's caller is holding for writing.
void disarm_arrival(Ui& ui, WidgetId list) {
    HookList* hooks = UiInternal::hooks(ui).find(list);
    if (!hooks) return;
    for (HookEntry& entry : *hooks)
        if (entry.key == arrival_key)
            if (auto* arrival = dynamic_cast<WheelArrival*>(entry.hook.get())) arrival->disarm();
    WidgetHooks::remove(*hooks, arrival_key);
}

// The wheel whose list is the widget or one of its ancestors.
const WheelPlacement* wheel_at(Ui& ui, std::span<const WheelPlacement> wheels, WidgetId target) {
    for (const WheelPlacement& placement : wheels) {
        // A widget without a parent turns into the none id, which ends the climb and moves on to
        // the next wheel.
        for (WidgetId at = target; !at.is_none();) {
            if (at == placement.list) return &placement;
            const std::optional<WidgetId> up = ui.parent(at);
            at = up ? *up : WidgetId{};
        }
    }
    return nullptr;
}

// A fixed height that the list never shrinks.
Style rigid_height(float height) {
    Style style;
    fixed_height(style, height).layout.flex_shrink = 0.0f;
    return style;
}

}  // namespace

// Reads and writes both index through this check and use the position it hands back.
std::size_t WheelCell::checked(std::size_t position) const {
    if (position >= scrolls_.size())
        broken_invariant(fmt::format(
            "Wheel: a placement's scroll position lies within the owner's scroll states "
            "(position {}, {} states)",
            position, scrolls_.size()));
    return position;
}

const WheelScroll& WheelCell::operator[](std::size_t position) const {
    return scrolls_[checked(position)];
}

// The flag is a plain bool that catches nested writers; it does not synchronize threads. The
// writer shares ownership, so the cell outlives it and the destructor can clear the flag.
WheelCellWriter::WheelCellWriter(std::shared_ptr<WheelCell> cell) : cell_(std::move(cell)) {
    ensure(cell_ != nullptr, "WheelCellWriter: a wheel cell to write");
    if (cell_->taken_) broken_invariant("WheelCell: the wheel cell is taken for writing once at a time");
    cell_->taken_ = true;
}

WheelCellWriter::~WheelCellWriter() {
    cell_->taken_ = false;
}

WheelScroll& WheelCellWriter::operator[](std::size_t position) {
    return cell_->scrolls_[cell_->checked(position)];
}

// Enough copies for about 100 rows, rounded up to an odd number. With 30 items, 129 / 30 gives 4
// and the lowest bit makes it 5, so 150 rows; with 60 items the minimum of 3 applies.
std::uint64_t Wheel::copies() const {
    if (!cyclic) return 1;
    const std::uint64_t n = items.size();
    // Tested here too, since this method can be called without check_items and divides by n.
    if (n == 0) broken_invariant("Wheel: a wheel holds at least one item");
    return std::max<std::uint64_t>((100 + n - 1) / n, 3) | 1;
}

std::uint64_t Wheel::row_count() const {
    return items.size() * copies();
}

// With 30 items and 5 copies, item 3 is row 3 + 30 * 2 = 63. A single copy has copies() / 2 = 0,
// which leaves the item unchanged.
std::uint64_t Wheel::middle_row(std::uint64_t item) const {
    return item + items.size() * (copies() / 2);
}

WidgetId Wheel::build(Ui& ui, WidgetId parent, std::string_view key, const Wheel& wheel,
                      WheelScroll& scroll) {
    check_items(wheel);
    const Theme theme = ui.widget_theme(parent);
    const float radius = theme.metrics.radius_medium;
    const std::uint64_t n = wheel.items.size();

    Style frame;
    frame.layout.size = StyleSize{StyleLength::px(wheel.width), StyleLength::px(window_height)};
    frame.layout.min_size = frame.layout.size;
    frame.layout.flex_shrink = 0.0f;
    ui.key(key);
    const WidgetId frame_id = ui.panel(parent, std::move(frame));

    // The band is a sibling of the list and not its child, so it stays in place while rows scroll
    // and does not shift the child positions that handle_event counts.
    Style band = rigid_height(row_height);
    band.layout.position = StyleLayout::Position::absolute;
    band.layout.inset.left = StyleLength::px(0.0f);
    band.layout.inset.right = StyleLength::px(0.0f);
    band.layout.inset.top = StyleLength::px(band_top);
    band.corner_radii = CornerRadii{radius, radius, radius, radius};
    band.background = theme.palette.highlight;
    ui.panel(frame_id, std::move(band));

    Style list;
    list.layout.position = StyleLayout::Position::absolute;
    list.layout.inset = StyleEdges::all(StyleLength::px(0.0f));
    list.layout.flex_direction = StyleLayout::Direction::column;
    list.scroll_y = true;
    list.clip = true;
    list.clickable = true;
    list.focusable = true;
    list.reported_keys = {action_value(KeyAction::Up),     action_value(KeyAction::Down),
                          action_value(KeyAction::PageUp), action_value(KeyAction::PageDown),
                          action_value(KeyAction::Home),   action_value(KeyAction::End)};
    list = Style::access(std::move(list), AccessRole::spin_button, [&](AccessNode& node) {
        node.set_text(AccessProp::label, wheel.name);
        node.set_text(AccessProp::value, wheel.items[wheel.index]);
        node.set_number(AccessProp::numeric_value, static_cast<double>(wheel.index));
        node.set_number(AccessProp::min_value, 0);
        node.set_number(AccessProp::max_value, static_cast<double>(n - 1));
        node.add_action(AccessAction::decrement);
        node.add_action(AccessAction::increment);
    });
    const WidgetId list_id = ui.panel(frame_id, std::move(list));

    // The two spacers let the first and last rows reach the band. With 12 rows the content is 80 +
    // 480 + 80 = 640 high, so the largest offset in the 200 window is 440, exactly row 11.
    // handle_event relies on this spacer being child 0.
    ui.panel(list_id, rigid_height(spacer_height));
    const std::uint64_t rows = wheel.row_count();
    for (std::uint64_t r = 0; r < rows; ++r) {
        const std::uint64_t i = r % n;
        Style row = rigid_height(row_height);
        row.layout.align_items = StyleLayout::Align::center;
        row.layout.justify_content = StyleLayout::Align::center;
        row.clickable = true;
        row.disabled = !wheel.enabled[i];
        // Keyed by row and not by item, because a cyclic wheel shows the same item in several
        // rows.
        ui.key(r);
        const WidgetId row_id = ui.panel(list_id, std::move(row));
        Style text;
        // True in every copy of the current item, so that recentring a cyclic wheel shows no
        // change of weight or color.
        const bool current = i == wheel.index;
        text.font_weight = current ? 700 : 400;
        text.text_color = current ? theme.palette.text : theme.palette.text_muted;
        ui.label(row_id, wheel.items[i], std::move(text));
    }
    ui.panel(list_id, rigid_height(spacer_height));

    // The count matters even when the index stayed: on a cyclic wheel with 5 copies, index 4 is
    // row 66 of 31 items but row 64 of 30. While a scroll is pending the list is left to the
    // animation, and a later build repositions it if it still differs.
    const bool moved = !scroll.positioned || scroll.index != wheel.index ||
                       scroll.origin != wheel.origin || scroll.count != n;
    if (moved && !scroll.pending) {
        place_wheel_list(ui, list_id, pitch_of(ui) * static_cast<float>(wheel.middle_row(wheel.index)));
        scroll = WheelScroll{true, wheel.index, wheel.origin, n, std::nullopt};
    }
    return list_id;
}

void Wheel::scroll_to(Ui& ui, WidgetId list, const Wheel& wheel, WheelCellWriter& scrolls,
                      std::size_t position, std::uint64_t index) {
    check_items(wheel);
    const std::uint64_t n = wheel.items.size();
    ensure(index < n, "Wheel::scroll_to: the index is below the number of items");
    // The new index is recorded before the list moves, so that builds and sync_all during the
    // animation see the wheel as already positioned and do not start over.
    WheelScroll& scroll = scrolls[position];
    scroll.positioned = true;
    scroll.index = index;
    scroll.origin = wheel.origin;
    scroll.count = n;
    if (!ui.contains(list)) return;

    const float pitch = pitch_of(ui);
    // Where the list really stands, which includes any free scrolling since the last positioning.
    const float from = wheel_list_offset(ui, list);
    std::uint64_t row = index;
    if (wheel.cyclic) {
        // The row of the item nearest the one under the band: in its copy or a neighbour.
        const std::uint64_t rows = wheel.row_count();
        const std::uint64_t under = row_under_band(from, pitch);
        // With 30 items, row 89 under the band and index 0, this is row 60, 29 rows away. The
        // candidates one cycle off are 30 and 90, and 90 wins at distance 1, so the wheel rolls on
        // from the last item to the first. On a tie the lower row stays, as it is considered
        // first.
        const std::uint64_t same_copy = under - under % n + index;
        row = same_copy;
        std::optional<std::uint64_t> best;
        auto consider = [&](std::uint64_t candidate) {
            if (candidate >= rows) return;
            const auto distance = [under](std::uint64_t r) { return r > under ? r - under : under - r; };
            if (!best || distance(candidate) < distance(*best)) best = candidate;
        };
        // The comparison keeps the unsigned subtraction from wrapping in the first copy.
        if (same_copy >= n) consider(same_copy - n);
        consider(same_copy);
        consider(same_copy + n);
        if (best) row = *best;
    }
    const float target = pitch * static_cast<float>(row);

    disarm_arrival(ui, list);
    // Sets the slot to the present offset without motion, so that the animation starts where the
    // list stands and not at the value of an earlier scroll.
    ui.animate_value(list, offset_slot, from, std::nullopt, false);
    if (std::abs(target - from) >= 0.5f) {
        const Motion motion = Motion::timed(ui.theme().metrics.motion_normal, Easing::cubic_out);
        // An answer equal to the target means there is nothing to animate, and the code below
        // places the list directly.
        if (ui.animate_value(list, offset_slot, target, motion, false) != target) {
            scroll.pending = target;
            const std::optional<float> recentre =
                wheel.cyclic ? std::optional<float>(pitch * static_cast<float>(wheel.middle_row(index)))
                             : std::nullopt;
            // The hook belongs to the list, so removing the list destroys it and its destructor
            // clears the pending target.
            UiInternal::hooks(ui).entry(list).push_back(HookEntry{
                arrival_key, std::make_unique<WheelArrival>(ui, list, scrolls.cell(), position,
                                                            target, recentre)});
            ui.mark_frame();
            return;
        }
    }
    scroll.pending.reset();
    place_wheel_list(ui, list, target);
    if (wheel.cyclic) place_wheel_list(ui, list, pitch * static_cast<float>(wheel.middle_row(index)));
}

// Only computes the index; neither the wheel nor the list changes.
std::optional<std::uint64_t> Wheel::step_by_key(const Wheel& wheel, std::uint8_t key) {
    check_items(wheel);
    const auto n = static_cast<std::int64_t>(wheel.items.size());
    const auto c = static_cast<std::int64_t>(wheel.index);
    std::int64_t next = 0;
    switch (static_cast<KeyAction>(key)) {
        case KeyAction::Up: next = c + 1; break;
        case KeyAction::Down: next = c - 1; break;
        case KeyAction::Home: next = 0; break;
        case KeyAction::End: next = n - 1; break;
        case KeyAction::PageUp: next = c + 5; break;
        case KeyAction::PageDown: next = c - 5; break;
        default: return std::nullopt;
    }
    // The double modulo keeps negative steps in range: with 3 items at index 0, PageDown gives -5,
    // -5 % 3 is -2, and -2 + 3 is 1. Without wrapping, PageUp from index 10 of 12 gives 15,
    // clamped to 11.
    next = wheel.cyclic ? ((next % n) + n) % n : std::clamp<std::int64_t>(next, 0, n - 1);
    return static_cast<std::uint64_t>(next);
}

std::optional<WheelChange> Wheel::handle_event(Ui& ui, std::span<const WheelPlacement> wheels,
                                               WheelCellWriter& scrolls, const UiEvent& event) {
    // Keys and screen-reader steps only report. The list moves when the owner has applied the
    // index and calls sync_all.
    auto stepped = [&](WidgetId target, std::uint8_t key) -> std::optional<WheelChange> {
        const WheelPlacement* placement = wheel_at(ui, wheels, target);
        if (!placement) return std::nullopt;
        const std::optional<std::uint64_t> index = step_by_key(placement->wheel, key);
        if (!index) return std::nullopt;
        static_cast<void>(scrolls[placement->scroll]);  // the position must lie in the cell
        return WheelChange{placement->scroll, *index};
    };

    if (const auto* click = event.get<UiEvent::Click>()) {
        const WheelPlacement* placement = wheel_at(ui, wheels, click->widget);
        if (!placement || !ui.contains(placement->list) || click->widget == placement->list)
            return std::nullopt;
        // The click may have hit the label inside a row, so this climbs to the list's direct
        // child. wheel_at found the list above the widget, so the climb ends there.
        WidgetId child = click->widget;
        while (*ui.parent(child) != placement->list) child = *ui.parent(child);
        const std::vector<WidgetId>& children = ui.children(placement->list);
        const auto k = static_cast<std::uint64_t>(
            std::find(children.begin(), children.end(), child) - children.begin());
        const Wheel& wheel = placement->wheel;
        check_items(wheel);
        // Child 0 is the upper spacer and child k is row k - 1; the lower spacer comes out as
        // row_count(). With 30 items, child 64 is row 63, item 3.
        if (k == 0 || k - 1 >= wheel.row_count()) return std::nullopt;
        const std::uint64_t item = (k - 1) % wheel.items.size();
        if (!wheel.enabled[item]) return std::nullopt;
        // This records the item at once, so sync_all has nothing to do if the owner accepts the
        // change. If the owner keeps its old index, sync_all scrolls the list back.
        scroll_to(ui, placement->list, wheel, scrolls, placement->scroll, item);
        return WheelChange{placement->scroll, item};
    }
    if (const auto* key = event.get<UiEvent::KeyAction>()) return stepped(key->widget, key->action);
    if (const auto* action = event.get<UiEvent::AccessAction>()) {
        if (action->action == static_cast<std::uint8_t>(AccessAction::increment)) return stepped(action->widget, action_value(KeyAction::Up));
        if (action->action == static_cast<std::uint8_t>(AccessAction::decrement))
            return stepped(action->widget, action_value(KeyAction::Down));
    }
    return std::nullopt;
}

// Compares the index only; a changed origin or count is noticed by build.
void Wheel::sync_all(Ui& ui, std::span<const WheelPlacement> wheels, WheelCellWriter& scrolls) {
    for (const WheelPlacement& placement : wheels) {
        const WheelScroll& scroll = scrolls[placement.scroll];
        if (!scroll.positioned || scroll.index != placement.wheel.index)
            scroll_to(ui, placement.list, placement.wheel, scrolls, placement.scroll,
                      placement.wheel.index);
    }
}

}  // namespace vorla

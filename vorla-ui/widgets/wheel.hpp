#pragma once
// Wheel: a drum-style picker, a 200 px window onto a vertical list of text rows 40 px tall,
// with a highlighted band across its middle; the item under the band is the current one.
// The wheel keeps nothing of its own in the Ui: the owner describes it afresh on every pass
// (Wheel) and keeps one WheelScroll per wheel across passes, in a WheelCell that the wheels'
// per-frame step shares to finish a scroll animation. A wheel reports (which wheel, new
// index); the owner applies it, describes the wheels again and calls Wheel::sync_all.
//
// The index changes only by a click on a row, a key or a screen-reader action; scrolling
// the list freely moves no index, and the next positioning brings the current item back.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vorla-ui/widget_id.hpp"

namespace vorla {

class Ui;
struct UiEvent;
struct WheelScroll;
class WheelCellWriter;
struct WheelPlacement;
struct WheelChange;

struct Wheel {
    std::string name;  // the accessibility label
    std::vector<std::string> items;
    std::vector<bool> enabled;  // one flag per item
    std::uint64_t index = 0;    // below items.size()
    // Which list the items are: a new origin positions the wheel again even when the index
    // and the count stayed.
    std::uint64_t origin = 0;
    float width = 0.0f;  // logical pixels
    bool cyclic = false;

    // Logical pixels.
    static constexpr float row_height = 40.0f;
    static constexpr float window_height = 200.0f;
    static constexpr float band_top = 80.0f;
    static constexpr float spacer_height = 80.0f;

    // Odd, so that one copy stands in the middle: max(ceil(100 / n), 3) with its lowest bit
    // set; 1 for a wheel that is not cyclic.
    std::uint64_t copies() const;
    std::uint64_t row_count() const;
    // The row of `item` in the middle copy (the item itself when not cyclic).
    std::uint64_t middle_row(std::uint64_t item) const;

    // The list's WidgetId. Positions the list at once when `scroll` was positioned for
    // another index, origin or count (or never) and no animation is pending.
    static WidgetId build(Ui& ui, WidgetId parent, std::string_view key, const Wheel& wheel,
                          WheelScroll& scroll);
    // The index the key command gives: Up raises it, as on a spin button. Cyclic wheels
    // wrap, others clamp; none for other keys.
    static std::optional<std::uint64_t> step_by_key(const Wheel& wheel, std::uint8_t key);
    // Brings item `index` under the band: at once when the list is less than half a device
    // pixel away, else by an animation of the theme's medium duration whose target waits in
    // `pending` until it arrives. The scroll state is the cell's at `position`; a list that
    // no longer exists only records the index.
    static void scroll_to(Ui& ui, WidgetId list, const Wheel& wheel, WheelCellWriter& scrolls,
                          std::size_t position, std::uint64_t index);
    // A click on an enabled row, a key command or a screen-reader Increment or Decrement on
    // one of the wheels; a click also scrolls its wheel to the row's item.
    static std::optional<WheelChange> handle_event(Ui& ui, std::span<const WheelPlacement> wheels,
                                                   WheelCellWriter& scrolls, const UiEvent& event);
    // Scrolls every wheel never positioned, or positioned for another index, to its index.
    static void sync_all(Ui& ui, std::span<const WheelPlacement> wheels, WheelCellWriter& scrolls);
};

// The owner-kept scroll state of one wheel; empty until its first positioning.
struct WheelScroll {
    bool positioned = false;
    std::uint64_t index = 0;
    std::uint64_t origin = 0;
    std::uint64_t count = 0;
    // The target offset (device pixels) of a scroll animation under way; builds do not
    // reposition while it is set.
    std::optional<float> pending;

    bool operator==(const WheelScroll&) const = default;
};

// The scroll states of a group of wheels, shared by their owner and the per-frame step that
// finishes a wheel's scroll animation. Written through one WheelCellWriter at a time.
class WheelCell {
  public:
    explicit WheelCell(std::size_t count) : scrolls_(count) {}

    std::size_t size() const { return scrolls_.size(); }
    const WheelScroll& operator[](std::size_t position) const;
    bool taken() const { return taken_; }

  private:
    friend class WheelCellWriter;
    // The position, once it is known to lie within the states.
    std::size_t checked(std::size_t position) const;

    std::vector<WheelScroll> scrolls_;
    bool taken_ = false;
};

// Write access to a WheelCell for as long as it lives; taking a cell that is taken already
// stops the program.
class WheelCellWriter {
  public:
    explicit WheelCellWriter(std::shared_ptr<WheelCell> cell);
    ~WheelCellWriter();
    WheelCellWriter(const WheelCellWriter&) = delete;
    WheelCellWriter& operator=(const WheelCellWriter&) = delete;

    // A position past the cell's states stops the program.
    WheelScroll& operator[](std::size_t position);
    std::size_t size() const { return cell_->scrolls_.size(); }
    const std::shared_ptr<WheelCell>& cell() const { return cell_; }

  private:
    std::shared_ptr<WheelCell> cell_;
};

// One wheel as events and syncing take it: its description, the list Wheel::build answered
// and the position of its WheelScroll in the owner's cell.
struct WheelPlacement {
    Wheel wheel;
    WidgetId list;
    std::size_t scroll = 0;
};

// A wheel's new index, the wheel named by its scroll position.
struct WheelChange {
    std::size_t scroll = 0;
    std::uint64_t index = 0;

    bool operator==(const WheelChange&) const = default;
};

}  // namespace vorla

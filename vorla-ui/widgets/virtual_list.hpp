#pragma once
// VirtualList: the selection and scrolling state of a vertical list of equally high rows, of
// which only the rows near the viewport exist as widgets. The owner (a table, a tree view)
// keeps the value between passes, supplies the row count on every call and builds each
// row's content; the list builds the scroll viewport, decides which rows exist, and turns
// keys and clicks into moves of the current row and the selection.
//
// Geometry uses the row pitch: the row height (logical pixels) times the Ui's scale factor,
// in the physical pixels that laid-out rects and scroll offsets use.

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "vorla-ui/style.hpp"
#include "vorla-ui/widget_id.hpp"

namespace vorla {

class Ui;
struct UiEvent;

struct ListRow {
    WidgetId widget;
    std::uint64_t row = 0;

    bool operator==(const ListRow&) const = default;
};

// What one build made: the rows built with their indices, the scroll viewport, the row count
// at build time and the built range [first, end).
struct ListWidgets {
    std::vector<ListRow> rows;
    WidgetId viewport;
    std::uint64_t row_count = 0;
    std::uint64_t first = 0;
    std::uint64_t end = 0;
};

// What a selection or input step reports; `row` carries the row of the first two codes.
struct ListEvent {
    enum Code : std::uint8_t {
        current_row_changed = 0,
        row_activated = 1,  // Enter or a double click
        selection_changed = 2,
        rebuild_needed = 3,  // the visible range left the built one
    };

    Code code = current_row_changed;
    std::uint64_t row = 0;

    bool operator==(const ListEvent&) const = default;
};

// Maps a clicked row widget to its current row index.
using ListRowLookup = std::function<std::optional<std::uint64_t>(WidgetId)>;

struct VirtualList {
    // Builds the content of one row under `row` (a full-width panel at the row's place, which
    // took the row's key); the list keys rows by `row_key`.
    using RowBuilder = std::function<void(Ui&, WidgetId row, std::uint64_t index)>;
    using RowKey = std::function<std::uint64_t(std::uint64_t index)>;
    // Adds to the style of a row's panel (placed, full width, one row high) before it is built.
    using RowStyle = std::function<void(Style& place, std::uint64_t index)>;

    std::optional<std::uint64_t> current_row;
    std::optional<std::uint64_t> anchor;
    // Key commands the viewport claims besides the list's own (a tree view adds Left, Right).
    std::vector<std::uint8_t> claimed_commands;
    // Logical pixels; when set, rows are at least this wide and the viewport scrolls sideways.
    std::optional<float> row_width;
    std::set<std::uint64_t> selected;
    bool multi_selection = false;
    // When off, the viewport takes no focus and claims no keys: a list whose rows are plain
    // clickable panels, with the keyboard left to the page around it.
    bool keyboard = true;

    // A row height that is not above 0 (0, negative, NaN) stops the program.
    explicit VirtualList(float row_height);

    float row_height() const { return row_height_; }
    // The row height in the Ui's physical pixels.
    float pitch(const Ui& ui) const;

    bool is_selected(std::uint64_t row) const;
    // Programmatic selection: the multi-selection step with neither extend nor toggle, or,
    // with multi-selection off, the row as current row, scrolled into view.
    void select(Ui& ui, const ListWidgets& widgets, std::uint64_t row);
    // The multi-selection step; selection_changed when the set changed.
    std::optional<ListEvent> select_extend(Ui& ui, const ListWidgets& widgets, std::uint64_t row,
                                           bool extend, bool toggle);
    // Sets the current row and scrolls it into view; none when it already was the row.
    std::optional<ListEvent> set_current_row(Ui& ui, const ListWidgets& widgets,
                                             std::uint64_t row);
    // The selection in ascending order: the set, or the current row when multi-selection is off.
    std::vector<std::uint64_t> selected_rows() const;
    // Replaces the set (sorted, duplicates merged); the anchor becomes its smallest row.
    void set_selected_rows(std::vector<std::uint64_t> rows);

    // The rows to build, [first, end): the first 32 before the viewport was laid out, else
    // the visible rows with four rows of overscan on each side.
    std::pair<std::uint64_t, std::uint64_t> visible_range(const Ui& ui, WidgetId viewport,
                                                          std::uint64_t row_count) const;
    // rebuild_needed when the visible range is not inside the built one.
    std::optional<ListEvent> needs_rebuild(const Ui& ui, const ListWidgets& widgets) const;
    // Scrolls the viewport until the row is wholly visible; nothing before the first layout.
    void scroll_to_row(Ui& ui, const ListWidgets& widgets, std::uint64_t row) const;

    // One pending event: key commands on the viewport and primary clicks on built rows.
    std::optional<ListEvent> handle_input(Ui& ui, const ListWidgets& widgets, const UiEvent& event,
                                          std::uint64_t row_count);
    std::optional<ListEvent> handle_input(Ui& ui, const ListWidgets& widgets, const UiEvent& event,
                                          std::uint64_t row_count, const ListRowLookup& lookup);

    // Builds the scroll viewport under `parent` from `style`, a content panel as high as all
    // rows, and the rows of the visible range plus up to `extra_rows` after it.
    ListWidgets build(Ui& ui, WidgetId parent, Style style, std::uint64_t row_count,
                      std::uint64_t extra_rows, const RowKey& row_key,
                      const RowBuilder& build_row, const RowStyle& style_row = nullptr) const;

  private:
    float row_height_;
};

}  // namespace vorla

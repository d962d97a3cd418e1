#pragma once
// Table: the stock data table, a stateless builder over a record its owner keeps. Every
// rebuild the owner calls Table::build, which makes the header, the rows near the viewport,
// the totals row, the frozen split, the editor's error popup, the drop marker and the open
// menu afresh, and keeps the answered TableWidgets; the next pass hands that record back with
// the pass's UiEvents to Table::take_events.
//
// The one fact a caller must know: a display row is a position in the model's current display
// list and changes with every sort, grouping or new row list; a row id survives all of them.
// Whatever the table keeps across changes (the current row, the multi-selection, the edit) is
// kept by row id and mapped back to display rows after each change.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "vorla-ui/base/rect.hpp"
#include "vorla-ui/style.hpp"
#include "vorla-ui/ui/ui_event.hpp"
#include "vorla-ui/widget_id.hpp"
#include "vorla-ui/widgets/menu.hpp"
#include "vorla-ui/widgets/validator.hpp"
#include "vorla-ui/widgets/vec_model.hpp"
#include "vorla-ui/widgets/virtual_list.hpp"

namespace vorla {

class Ui;

// A column's title and width in logical pixels. Columns keep their index in `columns` for the
// table's life; their order on screen is `order`.
struct Column {
    std::string title;
    float width = 0.0f;
};

// Which columns the cell selection covers.
struct ColumnSpan {
    enum class Kind : std::uint8_t { current, from_anchor, all };
    Kind kind = Kind::current;
    std::size_t anchor_column = 0;  // with from_anchor

    static ColumnSpan current() { return {}; }
    static ColumnSpan from_anchor(std::size_t column) { return {Kind::from_anchor, column}; }
    static ColumnSpan all() { return {Kind::all, 0}; }
    bool operator==(const ColumnSpan&) const = default;
};

struct TableMenu {
    enum class Kind : std::uint8_t { columns_menu, header_menu };
    Kind kind = Kind::columns_menu;
    std::size_t column = 0;  // the header menu's column
    Menu menu;
};

// The cell being edited. `display_row` follows the row id whenever the selection is restored.
struct CellEdit {
    std::string old_text;
    std::string text;
    std::optional<std::string> error;
    std::uint64_t row = 0;
    std::size_t display_row = 0;
    std::size_t column = 0;
};

struct ColumnResize {
    std::size_t column = 0;
    float start_x = 0.0f;  // physical pixels
    float start_width = 0.0f;
};

struct GroupMotion {
    std::uint64_t generation = 0;
    std::optional<bool> opened;  // present until a build has shown this generation
};

// What the table reports to its owner.
struct TableEvent {
    struct Selected {
        std::uint64_t row = 0;
        bool operator==(const Selected&) const = default;
    };
    struct Activated {
        std::uint64_t row = 0;
        bool operator==(const Activated&) const = default;
    };
    struct SelectionChanged {
        bool operator==(const SelectionChanged&) const = default;
    };
    struct CellEdited {
        std::string old_text;
        std::string new_text;
        std::uint64_t row = 0;
        std::size_t column = 0;
        bool operator==(const CellEdited&) const = default;
    };
    struct ColumnsChanged {
        bool operator==(const ColumnsChanged&) const = default;
    };
    struct GroupToggled {
        std::uint64_t group = 0;
        bool opened = false;
        bool operator==(const GroupToggled&) const = default;
    };
    struct PastedCell {
        std::string old_text;
        std::string new_text;
        std::uint64_t row = 0;
        std::size_t column = 0;
        std::optional<std::string> message;  // set on rejected cells
        bool operator==(const PastedCell&) const = default;
    };
    struct Pasted {
        std::vector<PastedCell> applied;
        std::vector<PastedCell> rejected;
        bool operator==(const Pasted&) const = default;
    };
    // A change that needs a rebuild and means nothing to the owner.
    struct Changed {
        bool operator==(const Changed&) const = default;
    };
    static TableEvent changed() { return TableEvent{Changed{}}; }

    std::variant<Selected, Activated, SelectionChanged, CellEdited, ColumnsChanged, GroupToggled,
                 Pasted, Changed>
        value;

    template <class T>
    const T* get() const {
        return std::get_if<T>(&value);
    }
    bool operator==(const TableEvent&) const = default;
};

struct TableExpander {
    WidgetId widget;
    std::uint64_t group = 0;
    bool operator==(const TableExpander&) const = default;
};

// The ids one build made, which the next pass's input handling matches events against. Every
// reader checks them (Ui::contains, Ui::rect answering none): a later rebuild may have removed
// or reused them, and a stale id makes its step do nothing.
struct TableWidgets {
    bool editor_shown = false;
    std::uint64_t edit_row_id = 0;
    std::size_t edit_column = 0;
    std::vector<WidgetId> header_cells;  // one per visible column, in visible order
    std::vector<WidgetId> handles;       // the resize handle after each header cell
    std::vector<std::size_t> visible;
    ListWidgets body;  // body.viewport is the body container
    std::vector<std::uint64_t> row_ids;  // the row id each of body.rows was built for
    std::vector<TableExpander> expanders;
    std::optional<MenuBuild> menu_widgets;
    std::optional<std::string> error_text;
    WidgetId root;
    WidgetId editor;
    WidgetId error_popup;
    WidgetId columns_widget;
    WidgetId totals_scroll;
    std::size_t frozen_shown = 0;
    WidgetId hscroll;
    WidgetId column_marker;
    std::optional<std::uint64_t> group_generation;
    std::optional<Rect> editor_rect;
};

// Where a dragged header would land: before or after `column`'s cell, with the x of the drop
// marker (physical pixels of the window).
struct ColumnDrop {
    std::size_t column = 0;
    bool after = false;
    float marker_x = 0.0f;
};

class Table {
  public:
    // The columns in order 0..n-1, an empty model, nothing current; a row height not above 0
    // stops the program.
    Table(std::vector<Column> columns, float row_height);
    // Copies, moves and the destructor are compiled once, in table.cpp.
    Table(const Table&);
    Table(Table&&) noexcept;
    Table& operator=(const Table&);
    Table& operator=(Table&&) noexcept;
    ~Table();

    // --- The owner's operations ---

    // A new model from the rows; the table's sort and grouping are applied to it before the
    // selection and the edit are restored by row id. Nothing is reported.
    void set_rows(std::vector<ModelRow> rows);
    void set_rows(std::vector<std::vector<std::string>> rows);
    // A model of rows given by their ids whose cells `source` makes for the table's columns
    // when they are shown (VecModel::with_source).
    void set_rows(std::vector<std::uint64_t> ids, CellSource source);
    // Rows added to the model before app position `at` (VecModel::insert_rows), then the
    // selection and the edit restored by row id; a growing list costs its new rows only.
    void insert_rows(std::size_t at, std::vector<ModelRow> rows);
    // The same for a model with a source (VecModel::insert_ids).
    void insert_ids(std::size_t at, std::span<const std::uint64_t> ids);
    // Makes the row current (or none) without reporting it, and drops the table's own queued
    // selection events.
    void select_row(std::optional<std::uint64_t> id);
    // Each event through handle_event, then one apply_pending; empty before the first build.
    std::vector<TableEvent> take_events(const TableWidgets* widgets, Ui& ui,
                                        std::span<const UiEvent> events);
    // One UiEvent of the pass; the table's input handling.
    std::optional<TableEvent> handle_event(Ui& ui, const TableWidgets& widgets,
                                           const UiEvent& event);
    // At most one event: a queued one, or Changed when the built widgets no longer fit.
    // Also moves the drop marker and keeps the menu and the editor in step.
    std::optional<TableEvent> apply_pending(Ui& ui, const TableWidgets& widgets);

    // Moves the column to min(position, columns − 1) in `order`; a column not in `order`
    // stops the program.
    void move_column(std::size_t column, std::size_t position);
    // Whether anything changed; the last visible column cannot be hidden. An index past the
    // columns stops the program.
    bool set_column_visible(std::size_t column, bool visible);

    // --- Builds (table_build.cpp, table_body.cpp, table_cell.cpp) ---

    // Inside a rebuild; `parent` must be live. The table itself does not change.
    TableWidgets build(Ui& ui, WidgetId parent) const;
    // One body or totals cell at shown position `position`: a label, or a panel around it
    // when current or selected.
    static WidgetId build_cell(Ui& ui, WidgetId parent, const ModelCell& cell, float width,
                               std::size_t position, bool current, bool selected);

    // --- Column machinery (table_columns.cpp), shared by the input handling ---

    std::vector<std::size_t> visible_columns() const;
    // `current_column` when visible; with cell selection the first visible column; else none.
    std::optional<std::size_t> effective_current_column() const;
    // min(frozen, visible − 1), 0 without visible columns.
    std::size_t frozen_count(std::size_t visible_count) const;

    // "Freeze up to": the column's 1-based visible position; a hidden column changes nothing.
    TableEvent freeze_up_to(std::size_t column);
    TableEvent unfreeze();
    // Header clicks alternate ascending, descending, ascending on one column.
    TableEvent sort_by(std::size_t column);
    // "Group by" one column, or "Stop grouping" with none.
    TableEvent set_grouping(std::vector<std::size_t> columns);
    // Expands or collapses a group; the current row folded away moves to the group's header.
    TableEvent toggle_group(Ui& ui, const TableWidgets* widgets, std::uint64_t group, bool opened);

    // Column resizing by a handle, pointer x in physical pixels.
    void begin_resize(std::size_t column, float pointer_x);
    std::optional<TableEvent> resize_to(const Ui& ui, float pointer_x);
    void end_resize() { resize.reset(); }

    // Column dragging by a header cell.
    TableEvent begin_column_drag(std::size_t column);
    TableEvent drop_column(Ui& ui, const TableWidgets& widgets);
    std::optional<ColumnDrop> drop_target(const Ui& ui, const TableWidgets& widgets, float x,
                                          float y) const;

    // Word-left and word-right with cell selection: with movable columns and a modifier held,
    // the current column moves one visible place (ColumnsChanged; nothing at the end), else
    // the cell cursor jumps to the first or last visible column (Changed).
    std::optional<TableEvent> move_current_column(Ui& ui, const TableWidgets* widgets, bool forward,
                                                  bool modifier_held);

    // --- Selection (table.cpp) ---

    // Maps current_id, selected_ids and the edit's row id back to display rows.
    void restore_selection();
    // The keyboard moves' single-row selection; Selected or SelectionChanged.
    std::optional<TableEvent> select_single(Ui& ui, const TableWidgets* widgets,
                                            std::size_t display_row);
    // Those of the rows below the display count that are data rows, in order.
    std::vector<std::size_t> data_rows_of(std::span<const std::size_t> display_rows) const;
    std::vector<std::size_t> editable_columns_of(std::size_t display_row,
                                                 std::span<const std::size_t> columns) const;
    std::uint64_t row_id_at(std::size_t display_row) const { return model.id_at(display_row); }

    // Commits an open edit before a move, a group toggle or a menu action; false when the
    // commit was refused (the caller then only answers Changed). table_edit.cpp.
    bool commit_before_action(Ui& ui, const TableWidgets* widgets);

    // --- Navigation (table_navigation.cpp) ---

    // The body list's keys and row clicks, turned into Selected, Activated or SelectionChanged.
    std::optional<TableEvent> navigate(Ui& ui, const ListWidgets& body, const UiEvent& event,
                                       const TableWidgets& widgets);
    // Scrolls the scrolling part sideways until the column is wholly visible; frozen and
    // hidden columns stay as they are.
    void scroll_to_column(Ui& ui, const TableWidgets& widgets, std::size_t column) const;
    // Where the row id is shown now: through `shown` when the caller keeps that map, else the
    // model's lookup, accepted only below the display count.
    std::optional<std::size_t> display_row_of_id(
        const std::unordered_map<std::uint64_t, std::size_t>* shown, std::uint64_t id) const;
    // Where a built row widget's row is shown now, through the id it was built for.
    std::optional<std::size_t> display_row_of_widget(const TableWidgets& widgets,
                                                     WidgetId widget) const;

    // --- Cell editing (table_edit.cpp) ---

    enum class EditMove : std::uint8_t { stay, down, up, next_cell, previous_cell };
    struct Commit {
        enum class Kind : std::uint8_t { nothing, refused, edited };
        Kind kind = Kind::nothing;
        std::optional<TableEvent> edited;  // CellEdited with Kind::edited
    };

    // Opens an edit of the cell with `initial` as its whole text (else the cell's own); false
    // on a group header or a cell that is not editable. An open edit is dropped unwritten.
    bool begin_edit(std::size_t display_row, std::size_t column,
                    std::optional<std::string> initial = std::nullopt);
    // The cell an edit of the row opens on: the cursor's column with cell selection, else
    // current_column or the first editable visible column.
    std::optional<std::size_t> column_to_edit(std::size_t display_row) const;
    // Checks and writes the edit; the editor's text is read while it is on screen.
    Commit commit(Ui& ui, const TableWidgets* widgets);
    // commit, then the body takes the focus back from the editor field.
    Commit commit_and_refocus(Ui& ui, const TableWidgets* widgets);
    std::optional<TableEvent> commit_and_move(Ui& ui, const TableWidgets* widgets, EditMove move);
    // Drops the edit without writing; Changed.
    TableEvent cancel_edit(Ui& ui, const TableWidgets* widgets);
    // The editor's own events and text typed on the body while an edit is open; none when the
    // event is not one of them.
    std::optional<std::optional<TableEvent>> handle_edit_event(Ui& ui, const TableWidgets& widgets,
                                                               const UiEvent& event);

    // --- Clipboard (table_clipboard.cpp) ---

    // The data rows copy and paste act on, ascending with multi-selection.
    std::vector<std::size_t> target_rows() const;
    // The columns copy and paste act on, in visible order.
    std::vector<std::size_t> target_columns() const;
    // The target cells as tab-separated text to the clipboard; nothing without target rows.
    void copy_rows(Ui& ui) const;
    // Reads the clipboard and pastes it: Pasted, Changed when the open edit was refused, or none.
    std::optional<TableEvent> paste(Ui& ui, const TableWidgets* widgets);
    std::optional<TableEvent> paste_text(Ui& ui, const TableWidgets* widgets,
                                         std::string_view text);

    // --- Event handling (table_events.cpp) ---

    // The columns menu's items, and the header menu's for one column.
    std::vector<MenuEntry> column_items(const Ui& ui) const;
    std::vector<MenuEntry> header_menu_items(const Ui& ui, std::size_t column) const;
    // A command on the body (or one the editor passes on): the keyboard map (table_keys.cpp).
    std::optional<TableEvent> body_command(Ui& ui, const TableWidgets& widgets,
                                           const UiEvent::KeyAction& key);
    // A primary click on a built row: the cell cursor, an edit on a double click, or the list.
    std::optional<TableEvent> row_click(Ui& ui, const TableWidgets& widgets,
                                        const UiEvent::Click& click, WidgetId row);

    // --- State, as the owner and the other table steps see it ---

    VirtualList list;
    std::optional<std::uint64_t> current_id;
    std::optional<ColumnResize> resize;
    std::optional<std::size_t> current_column;
    std::optional<std::size_t> dragged_column;
    std::optional<TableMenu> menu;
    ColumnSpan column_span;
    std::vector<Column> columns;
    VecModel model;
    Style style;  // the root panel's; fills the parent until the owner replaces it
    std::deque<TableEvent> pending_events;
    std::vector<std::size_t> order;
    std::vector<std::size_t> group_by;
    std::optional<CellEdit> edit;
    bool focus_editor = false;
    std::size_t sort_column = 0;
    std::optional<bool> sort_ascending;
    GroupMotion group_motion;
    std::unordered_map<std::size_t, std::shared_ptr<const std::vector<Validator>>> validators;
    std::set<std::uint64_t> selected_ids;
    std::uint64_t generation = 0;
    std::set<std::size_t> hidden;
    std::size_t frozen = 0;
    bool cell_selection = false;
    bool striped = false;
    bool columns_button = false;
    bool movable_columns = false;
    bool header_menus = false;

  private:
    void replace_model(VecModel next);
};

// `style` with its tooltip replaced, or removed without a text.
Style with_tooltip(Style style, std::optional<std::string> text);

}  // namespace vorla

// The table's input: keys and clicks on the body, cell editing, copy and paste, the menus.
// A fixture column made editable stands in for the owner who would mark one.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "table_fixture.hpp"
#include "typing_fixture.hpp"
#include "vorla-ui/access_node.hpp"
#include "vorla-ui/ui/input_refs.hpp"
#include "vorla-ui/ui/key_action.hpp"
#include "vorla-ui/ui/pointer_state.hpp"
#include "vorla-ui/ui/ui_internal.hpp"
#include "vorla-ui/widgets/clipboard_text.hpp"

namespace vorla::testing {
namespace {

using Event = std::optional<TableEvent>;

using testing::changed;
// Events name a row by its id, not by its place on screen. With numbered_rows, id 1000 + i belongs
// to the i-th row as loaded, so selected(1003) still means that row after a sort or grouping has
// moved it.
TableEvent selected(std::uint64_t id) {
    return TableEvent{TableEvent::Selected{id}};
}

// A table of `rows` numbered rows, shown with a 240 px body.
struct InputTable : TableWindow {
    // The rows go in before fit_body, which builds and lays out the window, so the widget ids are
    // ready when a test starts. A body of 240 px over rows of 24 px shows ten rows; the page key
    // cases rely on that number.
    explicit InputTable(std::size_t rows = 30) {
        table.set_rows(numbered_rows(rows));
        fit_body(240.0f);
    }
    // Column `column` takes edits; the check refuses empty texts.
    void make_editable(std::size_t column) {
        // The column is the model's index, not the visible position. Editing needs this flag, and
        // the validator stored below then judges the texts. Each call gives the column its own new
        // list, replacing the one it had.
        table.model.set_editable(column, true);
        Validator required;
        required.checks_empty = true;
        required.check = [](std::string_view text, const Ui&) -> std::optional<std::string> {
            // A returned string is a refusal and its message, which the edit and paste tests read
            // back; nullopt accepts the text.
            if (text.empty()) return std::string("Required");
            return std::nullopt;
        };
        table.validators[column] =
            std::make_shared<const std::vector<Validator>>(std::vector<Validator>{required});
    }
    // Hands the key straight to the table, without going through the Ui's own key dispatch or
    // focus. The answer is the event handle_event returns; further events, such as the Selected
    // that follows a commit, wait in table.pending_events and must be checked there.
    Event key(KeyAction action, WidgetId widget = {}, Modifiers modifiers = {}) {
        // The modifiers go both into the Ui's input state and into the event, so that the two
        // agree whichever one is read. The state keeps them after the call, until the next key()
        // overwrites it.
        UiInternal::input_refs(ui).modifiers = modifiers;
        // No widget means the key goes to the body. Tests of an open cell editor have to pass
        // widgets.editor themselves.
        if (widget.is_none()) widget = widgets.body.viewport;
        return table.handle_event(ui, widgets, UiEvent::KeyAction{action_value(action), widget,
                                                                  modifiers});
    }
    Event shift_key(KeyAction action, WidgetId widget = {}) {
        return key(action, widget, Modifiers{true, false, false, false});
    }
    // A count of 2 is a double click. The event names a widget but no position, and the pointer is
    // left where it was, so a test that depends on the clicked column must use click_cell.
    Event click(WidgetId widget, std::uint32_t count = 1, Modifiers modifiers = {}) {
        return table.handle_event(ui, widgets, UiEvent::Click{0, count, widget, modifiers});
    }
    // Puts the pointer on a body cell by its visible position.
    void point_at(std::size_t display_row, std::size_t position) {
        // A point in the cell is put together from two rectangles: the height comes from the row's
        // middle and the x from the header cell's middle. The row must be built and laid out,
        // because row_widget gives none() for a row outside the built range and the rect is
        // dereferenced unchecked.
        const Rect row = *ui.rect(row_widget(display_row));
        const Rect head = *ui.rect(widgets.header_cells.at(position));
        UiInternal::pointer(ui).inside = true;
        UiInternal::pointer(ui).position = Point{head.x + head.width / 2.0f, row.y + row.height / 2.0f};
    }
    Event click_cell(std::size_t display_row, std::size_t position, std::uint32_t count = 1,
                     Modifiers modifiers = {}) {
        // The pointer must be in place before the click is handled, since the row widget alone
        // does not tell which column was hit.
        point_at(display_row, position);
        return click(row_widget(display_row), count, modifiers);
    }
    // Sends the text to the body rather than to an editor, as typing does while no cell is being
    // edited.
    Event type(std::string text) {
        return table.handle_event(ui, widgets, UiEvent::WidgetText{widgets.body.viewport, text});
    }
    // The fallback makes a clipboard without readable text show up as a plain mismatch in the
    // failure output.
    std::string clipboard() { return ui.clipboard().text().value_or("<none>"); }
};

// --- Body navigation ---

TEST(TableNavigation, KeysMoveTheCurrentRowByRowPageAndEnd) {
    struct Case {
        std::optional<std::uint64_t> current;
        KeyAction key;
        std::uint64_t row;
    };
    // With no current row, Down and PageDown enter at the top and Up at the bottom. A page is ten
    // rows: 3 + 10 = 13, while 3 − 10 and 28 + 10 stop at the ends, 0 and 29. Row 50 is first
    // clamped to 29, and Down then has nowhere to go.
    const Case cases[] = {
        {std::nullopt, KeyAction::Down, 0},   {std::nullopt, KeyAction::Up, 29},
        {std::nullopt, KeyAction::PageDown, 0}, {std::nullopt, KeyAction::End, 29},
        {3, KeyAction::PageUp, 0},            {3, KeyAction::PageDown, 13},
        {28, KeyAction::PageDown, 29},        {3, KeyAction::Home, 0},
        {50, KeyAction::Down, 29},  // rows were removed: clamped first
        {0, KeyAction::Up, 0},
    };
    for (const Case& c : cases) {
        InputTable w;
        w.table.list.current_row = c.current;
        // Row and id are set directly instead of through select_row, which allows a stale pair:
        // for 50 the id becomes 1050, which none of the 30 rows has.
        if (c.current) w.table.current_id = 1000 + *c.current;
        const Event answer = w.key(c.key);
        SCOPED_TRACE(::testing::Message() << "from " << c.current.value_or(999) << " key "
                                        << int(action_value(c.key)));
        EXPECT_EQ(w.table.list.current_row, std::optional(c.row));
        EXPECT_EQ(w.table.current_id, std::optional<std::uint64_t>(1000 + c.row));
        // The answer is compared only where the row changes. For Up on row 0 the test checks that
        // row and id stay, and leaves the answer open.
        if (c.current != std::optional<std::uint64_t>(c.row)) {
            EXPECT_EQ(answer, selected(1000 + c.row));
        }
    }
}

// The key answers nothing while multi_selection is off. Once it is on, a single SelectionChanged
// covers the whole change, and the selection is kept as row ids, not display rows.
TEST(TableNavigation, SelectAllNeedsMultiSelection) {
    InputTable w(5);
    EXPECT_EQ(w.key(KeyAction::SelectAll), std::nullopt);
    w.table.list.multi_selection = true;
    w.show();
    EXPECT_EQ(w.key(KeyAction::SelectAll), (TableEvent{TableEvent::SelectionChanged{}}));
    EXPECT_EQ(w.table.selected_ids, (std::set<std::uint64_t>{1000, 1001, 1002, 1003, 1004}));
}

TEST(TableNavigation, ClicksActivateOrSelectWithMultiSelection) {
    InputTable w(10);
    w.table.list.multi_selection = true;
    w.table.select_row(1002);
    w.show();
    // A double click activates without touching the selection.
    EXPECT_EQ(w.click(w.row_widget(4), 2), (TableEvent{TableEvent::Activated{1004}}));
    EXPECT_EQ(w.table.selected_ids, (std::set<std::uint64_t>{1002}));
    // Shift with no anchor has nothing to extend from: the row alone.
    w.table.list.anchor.reset();
    // The click replaces the earlier selection: 1002 drops out and 1005 is left as the one
    // selected row, also becoming the current one.
    EXPECT_EQ(w.click(w.row_widget(5), 1, Modifiers{true, false, false, false}),
              (TableEvent{TableEvent::SelectionChanged{}}));
    EXPECT_EQ(w.table.selected_ids, (std::set<std::uint64_t>{1005}));
    EXPECT_EQ(w.table.current_id, std::optional<std::uint64_t>(1005));
}

// No rebuild happens between the sort and the click, so the widget still sits where id 1002 was
// built, at display row 2. The table has to resolve the click through the id it built the widget
// for; going by position would select whatever row has moved to place 2.
TEST(TableNavigation, AClickFollowsItsRowWhenTheRowsMovedSinceTheBuild) {
    InputTable w(12);
    const WidgetId row = w.row_widget(2);  // built for id 1002
    (void)w.table.sort_by(1);
    (void)w.table.sort_by(1);              // descending: 11, 10, ..., 0
    // In the descending order 11, 10, ..., 2 the value 2 stands at index 9. This also shows that
    // the digits are compared as numbers: as text, "2" would come right after "9" to "3", at index
    // 7.
    ASSERT_EQ(w.table.model.display_index_of(1002), std::optional<std::size_t>(9));
    EXPECT_EQ(w.click(row), selected(1002));
    EXPECT_EQ(w.table.list.current_row, std::optional<std::uint64_t>(9));
    // Its row gone, the click answers nothing.
    w.table.set_rows(numbered_rows(2));
    // The new rows have the ids 1000 and 1001, so the old widget refers to an id the model no
    // longer holds.
    EXPECT_EQ(w.click(row), std::nullopt);
}

TEST(TableNavigation, ScrollToColumnShowsACutColumnJustEnough) {
    struct Case {
        std::size_t frozen;
        std::size_t column;
        float start;     // the scrolling container's offset before
        float expected;  // after
    };
    // Columns of 300 px in an 800 px window: the body scrolls sideways with its row padding
    // (8 left, 16 right); with a frozen column the scroller has none.
    const Case cases[] = {
        {0, 0, 0.0f, 0.0f},        // wholly visible
        {0, 2, 0.0f, 124.0f},      // 8 + 600 + 300 − (800 − 16)
        {0, 3, 0.0f, 418.0f},      // as far as the body scrolls
        {0, 1, 418.0f, 308.0f},    // cut at the left: its left edge
        {1, 0, 0.0f, 0.0f},        // frozen
    };
    // A column cut at the left is brought to its left edge: column 1 starts at 8 + 300 = 308, so
    // an offset of 418 goes back to 308. A column cut at the right moves just until its right edge
    // fits, and one that is wholly visible or frozen leaves the offset alone.
    for (const Case& c : cases) {
        InputTable w(5);
        for (Column& column : w.table.columns)
            column.width = 300.0f;
        w.table.frozen = c.frozen;
        w.show();
        // Frozen columns must stay put, so sideways scrolling then happens in a separate
        // container, hscroll; without them the body's viewport scrolls both ways. Start and result
        // have to be read from the same one.
        const WidgetId container = c.frozen > 0 ? w.widgets.hscroll : w.widgets.body.viewport;
        ASSERT_FALSE(container.is_none());
        w.ui.set_scroll_offset(container, c.start, 0.0f);
        w.table.scroll_to_column(w.ui, w.widgets, c.column);
        // The pending offset is read because no layout runs between the scroll request and this
        // check.
        EXPECT_FLOAT_EQ(w.ui.pending_scroll_offset(container).x, c.expected)
            << "column " << c.column << " frozen " << c.frozen;
    }
}

// --- Cell editing ---

TEST(TableEditing, TypingOnTheBodyOpensTheFirstEditableCellWithTheText) {
    // Columns 0 and 1 take no edits, so the first editable one is column 2. The typed text
    // replaces the cell's text instead of being added to it; the former text of row 1001, "c1"
    // from 1 % 3, is kept in old_text.
    InputTable w;
    w.make_editable(2);
    w.table.select_row(1001);
    w.show();
    EXPECT_EQ(w.type("x"), changed);
    ASSERT_TRUE(w.table.edit);
    EXPECT_EQ(w.table.edit->column, 2u);
    EXPECT_EQ(w.table.edit->text, "x");
    EXPECT_EQ(w.table.edit->old_text, "c1");
}

// The column under the pointer decides. Position 0 is not editable, so the double click activates
// the row; position 1 opens an edit that starts from the cell's present text, "3", unlike typing,
// which starts afresh.
TEST(TableEditing, DoubleClickEditsAnEditableCellAndActivatesOtherwise) {
    InputTable w;
    w.make_editable(1);
    w.show();
    EXPECT_EQ(w.click_cell(3, 0, 2), (TableEvent{TableEvent::Activated{1003}}));
    EXPECT_FALSE(w.table.edit);
    EXPECT_EQ(w.click_cell(3, 1, 2), changed);
    ASSERT_TRUE(w.table.edit);
    EXPECT_EQ(w.table.edit->column, 1u);
    EXPECT_EQ(w.table.edit->text, "3");
}

// An edit of column 1 on display row `row`, with its editor built.
void open_editor(InputTable& w, std::size_t row) {
    // Takes a display row, not an id. The rebuild that follows is needed because begin_edit only
    // records the edit; widgets.editor names the editor once it has been built. An ASSERT here
    // leaves this helper but does not stop the calling test.
    ASSERT_TRUE(w.table.begin_edit(row, 1));
    w.show();
    ASSERT_TRUE(w.widgets.editor_shown);
}

// The commit's own result is the answer, while the move to another row is queued as a Selected in
// pending_events. Enter moves down and Shift+Enter up; on the last row Enter has nowhere to move
// and queues nothing.
TEST(TableEditing, CommitsWriteOnlyChangesAndMoveOnEnter) {
    InputTable w(5);
    w.make_editable(1);
    open_editor(w, 2);
    // Unchanged: the edit ends, nothing to report, and the row below becomes current.
    EXPECT_EQ(w.key(KeyAction::Enter, w.widgets.editor), changed);
    EXPECT_FALSE(w.table.edit);
    EXPECT_EQ(w.table.pending_events, (std::deque<TableEvent>{selected(1003)}));

    // Emptied so that the later check of pending_events sees what the second commit queues and not
    // the first one's Selected.
    w.table.pending_events.clear();
    open_editor(w, 4);
    // No TextChanged event is passed to the table here, so the commit has to take the text from
    // the editor itself.
    w.ui.set_input_text(w.widgets.editor, "forty");
    EXPECT_EQ(w.key(KeyAction::Enter, w.widgets.editor),
              (TableEvent{TableEvent::CellEdited{"4", "forty", 1004, 1}}));
    EXPECT_EQ(w.table.model.cell(4, 1).text, "forty");
    EXPECT_EQ(w.table.list.current_row, std::optional<std::uint64_t>(4));  // the last row stays
    EXPECT_TRUE(w.table.pending_events.empty());

    // The cell now holds "forty" and the editor opens with it, so this commit counts as unchanged
    // and answers changed instead of CellEdited.
    open_editor(w, 4);
    EXPECT_EQ(w.shift_key(KeyAction::Enter, w.widgets.editor), changed);
    EXPECT_EQ(w.table.list.current_row, std::optional<std::uint64_t>(3));
}

// A refused commit leaves the edit open with the message in edit->error and the model untouched.
// The message lasts until the table hears of a text change, which is why the event has to be sent
// after set_input_text.
TEST(TableEditing, ARefusedTextKeepsTheEditorUntilTheTextChanges) {
    InputTable w(5);
    w.make_editable(1);
    open_editor(w, 1);
    w.ui.set_input_text(w.widgets.editor, "");
    EXPECT_EQ(w.key(KeyAction::Enter, w.widgets.editor), changed);
    ASSERT_TRUE(w.table.edit);
    EXPECT_EQ(w.table.edit->error, std::optional<std::string>("Required"));
    EXPECT_EQ(w.table.model.cell(1, 1).text, "1");
    // A paste now is refused with it.
    EXPECT_EQ(w.table.paste_text(w.ui, &w.widgets, "z"), changed);
    // One character clears the message at once.
    w.ui.set_input_text(w.widgets.editor, "y");
    EXPECT_EQ(w.table.handle_event(w.ui, w.widgets, UiEvent::TextChanged{w.widgets.editor}),
              changed);
    EXPECT_EQ(w.table.edit->error, std::nullopt);
}

// Writes like Enter, but the current row stays at 1 and no Selected is queued, since the focus has
// gone elsewhere by the user's doing and not by a move within the table.
TEST(TableEditing, LosingTheFocusCommitsInPlace) {
    InputTable w(5);
    w.make_editable(1);
    open_editor(w, 1);
    w.ui.set_input_text(w.widgets.editor, "one");
    EXPECT_EQ(w.table.handle_event(w.ui, w.widgets,
                                   UiEvent::FocusChanged{w.widgets.editor, WidgetId::none()}),
              (TableEvent{TableEvent::CellEdited{"1", "one", 1001, 1}}));
    EXPECT_EQ(w.table.list.current_row, std::optional<std::uint64_t>(1));
    EXPECT_TRUE(w.table.pending_events.empty());
}

TEST(TableEditing, EscapeDropsTheEditUnwritten) {
    InputTable w(5);
    w.make_editable(1);
    open_editor(w, 1);
    w.ui.set_input_text(w.widgets.editor, "gone");
    // Goes through take_events, which handles a batch and returns a list, so the check covers the
    // whole outcome: one Changed and no CellEdited beside it.
    const std::vector<TableEvent> events = w.table.take_events(
        &w.widgets, w.ui,
        std::vector<UiEvent>{UiEvent::KeyAction{action_value(KeyAction::Escape),
                                                w.widgets.editor, {}}});
    EXPECT_EQ(events, std::vector<TableEvent>{TableEvent{TableEvent::Changed{}}});
    EXPECT_FALSE(w.table.edit);
    EXPECT_EQ(w.table.model.cell(1, 1).text, "1");
}

TEST(TableEditing, TabOpensTheNextEditableCellPastGroupHeaders) {
    InputTable w(6);
    w.make_editable(1);
    w.make_editable(3);
    (void)w.table.set_grouping({2});
    w.show();
    // Display rows: header c0, 1000, 1003, header c1, 1001, 1004, ...
    const std::size_t first = *w.table.model.display_index_of(1003);
    // Column 3 is the last editable column of row 1003, so Tab must go on to column 1 of the next
    // data row. That is 1001, past the header of group c1; Shift+Tab takes the same way back.
    ASSERT_TRUE(w.table.begin_edit(first, 3));
    w.show();
    EXPECT_EQ(w.key(KeyAction::Tab, w.widgets.editor), changed);
    ASSERT_TRUE(w.table.edit);
    // edit->row is a row id, not a display row; display_row holds the position separately.
    EXPECT_EQ(w.table.edit->row, 1001u);
    EXPECT_EQ(w.table.edit->column, 1u);
    EXPECT_EQ(w.table.pending_events, (std::deque<TableEvent>{selected(1001)}));
    // And back.
    w.show();
    // The rebuild just before gives the new edit its editor; the key must be sent to that widget
    // and not to the one of the finished edit.
    EXPECT_EQ(w.shift_key(KeyAction::Tab, w.widgets.editor), changed);
    EXPECT_EQ(w.table.edit->row, 1003u);
    EXPECT_EQ(w.table.edit->column, 3u);
}

TEST(TableEditing, ASortKeepsTheEditOnItsRow) {
    InputTable w(5);
    w.make_editable(1);
    open_editor(w, 1);
    (void)w.table.sort_by(0);
    (void)w.table.sort_by(0);  // descending
    ASSERT_TRUE(w.table.edit);
    EXPECT_EQ(w.table.edit->row, 1001u);
    // Descending by column 0 the rows read a4, a3, a2, a1, a0, so id 1001 moves from display row 1
    // to 3. The edit keeps its id and has its display row updated by the sort itself, with no
    // rebuild in between.
    EXPECT_EQ(w.table.edit->display_row, 3u);
}

// --- Clipboard ---

TEST(TableClipboard, CopyQuotesCellsThatNeedIt) {
    // Cells are joined by tabs and each row ends in a line feed. A cell holding a tab or a quote
    // is wrapped in quotes with its inner quotes doubled, so b"c becomes "b""c". Column 3 is
    // hidden and left out although the span covers all columns.
    InputTable w(1);
    w.table.set_rows(std::vector<ModelRow>{{7, {"a", "b\"c", "x\ty", "d"}}});
    w.table.column_span = ColumnSpan::all();
    w.table.hidden = {3};
    w.table.select_row(7);
    w.show();
    EXPECT_EQ(w.key(KeyAction::Copy), std::nullopt);
    EXPECT_EQ(w.clipboard(), "a\t\"b\"\"c\"\t\"x\ty\"\n");
}

// An empty selection must not overwrite what the user copied before, and it neither answers nor
// queues an event.
TEST(TableClipboard, CopyWithNothingSelectedLeavesTheClipboard) {
    InputTable w(3);
    ASSERT_TRUE(w.ui.clipboard().set_text("kept"));
    EXPECT_EQ(w.key(KeyAction::Copy), std::nullopt);
    EXPECT_EQ(w.clipboard(), "kept");
    EXPECT_TRUE(w.table.take_events(&w.widgets, w.ui, {}).empty());
}

TEST(TableClipboard, CopyLeavesGroupHeadersOut) {
    // Grouping by column 2 gives three groups of one row each, so headers and data rows alternate
    // on display. Select all runs across them, yet the copied text has just the three data rows,
    // with the two visible columns.
    InputTable w(3);
    (void)w.table.set_grouping({2});
    w.table.list.multi_selection = true;
    w.table.hidden = {2, 3};
    w.show();
    (void)w.key(KeyAction::SelectAll);
    (void)w.key(KeyAction::Copy);
    EXPECT_EQ(w.clipboard(), "a0\t0\na1\t1\na2\t2\n");
}

TEST(TableClipboard, FailuresGoToTheUiAndChangeNothing) {
    InputTable w(3);
    w.make_editable(1);
    w.table.select_row(1001);
    w.show();
    // The scripted clipboard fails each write with write_error and hands out the queued read
    // results in turn. One failing read is queued, so the first paste fails and the second finds
    // no text.
    ScriptedClipboard& clipboard = script_clipboard(w.ui);
    clipboard.write_error = ClipboardError::other("the clipboard is busy");
    clipboard.reads.push_back(std::unexpected(ClipboardError::other("no access")));
    (void)w.ui.poll_wakeup();
    // The table answers nothing for a failed copy or paste. The failures come out of the Ui's
    // poll_wakeup instead, which was drained above so that exactly these two are counted.
    EXPECT_EQ(w.key(KeyAction::Copy), std::nullopt);
    EXPECT_EQ(w.key(KeyAction::Paste), std::nullopt);
    std::vector<UiEvent::ClipboardError> errors;
    for (const UiEvent& event : w.ui.poll_wakeup())
        if (const auto* error = event.get<UiEvent::ClipboardError>()) errors.push_back(*error);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].error_kind, 1);
    EXPECT_EQ(w.table.model.cell(1, 1).text, "1");
    // No text on the clipboard is nothing to paste, and no failure.
    EXPECT_EQ(w.key(KeyAction::Paste), std::nullopt);
    EXPECT_TRUE(w.ui.poll_wakeup().empty());
}

TEST(TableClipboard, SplitReadsTheSpreadsheetFormat) {
    using Rows = std::vector<std::vector<std::string>>;
    struct Case {
        std::string text;
        Rows rows;
    };
    // A line feed or CRLF ends a row, and a last one adds no empty row; a lone carriage return is
    // ordinary text. Quotes count only at the start of a cell: there they may enclose tabs and
    // line feeds, and a doubled quote inside stands for one. Text after the closing quote is
    // appended, so "multi\nline"z ends in linez, and an unclosed quote runs to the end. A tab with
    // nothing around it makes two empty cells, and an empty line makes one.
    const Case cases[] = {
        {"", {}},
        {"a\tb\n", {{"a", "b"}}},
        {"a\tb\r\nc\n", {{"a", "b"}, {"c"}}},
        {"a\rb\tc", {{"a\rb", "c"}}},
        {"\"x\"", {{"x"}}},
        {"a\"\"b", {{"a\"\"b"}}},
        {"\"b\"\"c\"\t\"x\ty\"\n", {{"b\"c", "x\ty"}}},
        {"\"multi\nline\"z\n", {{"multi\nlinez"}}},
        {"\"open", {{"open"}}},
        {"\t\n\n", {{"", ""}, {""}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(split_clipboard_text(c.text), c.rows) << c.text;
}

// Cell selection on row 4 with columns 1..3 editable and the cursor on visible position 2.
struct PasteTable : InputTable {
    // Row 1004 holds "a4", "4", "c1" and "d", the old texts the paste tests expect. Column 0 stays
    // non-editable on purpose, for the case in which a paste finds nothing to write.
    PasteTable() : InputTable(8) {
        for (std::size_t c = 1; c < 4; ++c)
            make_editable(c);
        table.cell_selection = true;
        table.current_column = 2;
        table.select_row(1004);
        show();
    }
    // Puts the text on the clipboard and presses the paste key, so the reading and the splitting
    // are tested as well as the writing.
    Event paste(std::string text) {
        EXPECT_TRUE(ui.clipboard().set_text(text));
        return key(KeyAction::Paste);
    }
};

TableEvent::PastedCell cell(std::string old_text, std::string new_text, std::uint64_t row,
                            std::size_t column) {
    // The order is old text, new text, row id, column. The last member is the refusal's message,
    // which an applied cell does not have.
    return {std::move(old_text), std::move(new_text), row, column, std::nullopt};
}

TEST(TablePaste, ABlockWritesFromTheCursorAcrossVisibleColumns) {
    PasteTable w;
    // The block's first cell lands on the cursor, column 2, and the second to its right in column
    // 3. Column 1, left of the cursor, keeps its "4".
    const Event answer = w.paste("a\tb\n");
    ASSERT_TRUE(answer && answer->get<TableEvent::Pasted>());
    EXPECT_EQ(answer->get<TableEvent::Pasted>()->applied,
              (std::vector{cell("c1", "a", 1004, 2), cell("d", "b", 1004, 3)}));
    EXPECT_EQ(w.table.model.cell(4, 1).text, "4");
    // Past the last visible column only the first cell lands; CRLF ends rows as LF does.
    w.table.current_column = 3;
    // From column 3 there is room for p alone; q and r are dropped. The second line goes to the
    // next row, 1005. The old text of the first cell is "b" because the paste above has already
    // written it.
    const Event wide = w.paste("p\tq\tr\r\ns\r\n");
    ASSERT_TRUE(wide && wide->get<TableEvent::Pasted>());
    EXPECT_EQ(wide->get<TableEvent::Pasted>()->applied,
              (std::vector{cell("b", "p", 1004, 3), cell("d", "s", 1005, 3)}));
}

TEST(TablePaste, OneCellFillsEverySelectedRow) {
    PasteTable w;
    w.table.list.multi_selection = true;
    // Set by display row, while the result is reported by id. The fill covers the selected rows
    // 1001 to 1003 and leaves out 1004, selected when the fixture was built.
    w.table.list.set_selected_rows({1, 2, 3});
    const Event answer = w.paste("7");
    ASSERT_TRUE(answer && answer->get<TableEvent::Pasted>());
    EXPECT_EQ(answer->get<TableEvent::Pasted>()->applied,
              (std::vector{cell("c1", "7", 1001, 2), cell("c2", "7", 1002, 2),
                           cell("c0", "7", 1003, 2)}));
}

TEST(TablePaste, RefusedAndNonEditableCells) {
    PasteTable w;
    // The check refuses the empty cell and it keeps its text; the quoted one is unwrapped.
    const Event answer = w.paste("\"\"\t\"x\"");
    ASSERT_TRUE(answer && answer->get<TableEvent::Pasted>());
    const TableEvent::Pasted& pasted = *answer->get<TableEvent::Pasted>();
    EXPECT_EQ(pasted.applied, (std::vector{cell("d", "x", 1004, 3)}));
    ASSERT_EQ(pasted.rejected.size(), 1u);
    EXPECT_EQ(pasted.rejected[0].message, std::optional<std::string>("Required"));
    EXPECT_EQ(w.table.model.cell(4, 2).text, "c1");
    // Column 0 takes nothing: Pasted with both lists empty.
    w.table.current_column = 0;
    w.table.column_span = ColumnSpan::current();
    // A paste that finds no writable cell is still answered, with an empty Pasted, where a
    // clipboard without text gives no answer at all.
    EXPECT_EQ(w.paste("z"), (TableEvent{TableEvent::Pasted{}}));
}

TEST(TablePaste, ABlockLooksPastAtMost1024DisplayRows) {
    struct Case {
        std::size_t folded;   // collapsed groups between the two data rows
        std::size_t applied;
    };
    // After folding, the display has the first header, row 1000, the folded headers, the last
    // header and the last row. The second line of the block must therefore get past 10 + 1 = 11
    // headers in one case and 1030 + 1 = 1031 in the other; the latter is over 1024, so just the
    // first line is written.
    for (const Case& c : {Case{10, 2}, Case{1030, 1}}) {
        Ui ui{Fonts()};
        Table table(four_columns(), 24.0f);
        table.set_rows(numbered_rows(c.folded + 2));
        table.model.set_editable(1, true);
        (void)table.set_grouping({0});  // a group per row
        // Hiding the grouping column makes column 1, the editable one, the first visible column,
        // where the paste starts.
        table.hidden = {0};
        std::vector<std::uint64_t> groups;
        // Even display rows are group headers while the groups are open. The loop skips the first
        // header and stops before the last, so it collects exactly c.folded groups. The ids are
        // gathered before the folding because each fold shifts the rows after it.
        for (std::size_t r = 2; r + 2 < table.model.display_count(); r += 2)
            groups.push_back(table.model.id_at(r));
        for (const std::uint64_t group : groups)
            table.model.set_expanded(group, false);
        table.select_row(1000);
        // The table was never built, so there are no widgets to pass; pasting works on the model
        // and the selection.
        const Event answer = table.paste_text(ui, nullptr, "x\ny\n");
        ASSERT_TRUE(answer && answer->get<TableEvent::Pasted>());
        EXPECT_EQ(answer->get<TableEvent::Pasted>()->applied.size(), c.applied)
            << c.folded << " folded groups";
    }
}

// --- Menus ---

struct MenuTable : InputTable {
    MenuTable() : InputTable(6) {
        table.columns_button = true;
        table.header_menus = true;
        show();
    }
    // Requires an open menu, since table.menu is dereferenced. The same holds for find, ids and
    // choose, which read the items through it.
    const std::vector<MenuEntry>& items() const { return table.menu->menu.items; }
    // Points into the open menu's items, so the result must not be kept across a call that closes
    // or rebuilds the menu. It is nullptr when no item has the id, and the tests that dereference
    // it at once count on the item being there.
    const MenuEntry::Item* find(std::uint32_t id) const {
        for (const MenuEntry& entry : items())
            if (const auto* item = std::get_if<MenuEntry::Item>(&entry.kind); item && item->id == id)
                return item;
        return nullptr;
    }
    std::vector<std::uint32_t> ids() const {
        std::vector<std::uint32_t> out;
        for (const MenuEntry& entry : items())
            if (const auto* item = std::get_if<MenuEntry::Item>(&entry.kind)) out.push_back(item->id);
        return out;
    }
    // Finds the item's widget through the built menu, whose entries pair a widget with an index
    // into items(). A test must therefore call show() between opening the menu and choosing. The
    // first level alone is searched.
    Event choose(std::uint32_t id) {
        const MenuBuild& build = *widgets.menu_widgets;
        for (const auto& [widget, index] : build.levels.front().items) {
            const auto* item = std::get_if<MenuEntry::Item>(&items()[index].kind);
            if (item && item->id == id) return click(widget);
        }
        ADD_FAILURE() << "no item " << id;
        return std::nullopt;
    }
    Event header_context(std::size_t position) {
        const WidgetId cell = widgets.header_cells.at(position);
        // The event goes to the label inside the header cell, as a press on the text would, so the
        // table must find the column from a child of the cell.
        const WidgetId label = ui.children(cell).front();
        return table.handle_event(ui, widgets, UiEvent::ContextMenu{Point{5.0f, 40.0f}, label});
    }
};

TEST(TableMenus, TheColumnsButtonOpensAndClosesAndADismissOverItIsNoClose) {
    MenuTable w;
    EXPECT_EQ(w.click(w.widgets.columns_widget), changed);
    ASSERT_TRUE(w.table.menu);
    EXPECT_GE(w.table.menu->menu.position.x, 0.0f);
    w.show();
    const WidgetId popup = w.widgets.menu_widgets->levels.front().popup;
    // A press on the button first dismisses the popup and then clicks the button. If the dismiss
    // closed the menu, the click would open it again, so over the button the dismiss does nothing
    // and the click does the closing.
    UiInternal::pointer(w.ui).hovered = w.widgets.columns_widget;
    EXPECT_EQ(w.table.handle_event(w.ui, w.widgets, UiEvent::DismissPopup{popup}), std::nullopt);
    EXPECT_TRUE(w.table.menu);
    EXPECT_EQ(w.click(w.widgets.columns_widget), changed);
    EXPECT_FALSE(w.table.menu);
    // Opened again, a press elsewhere closes it.
    (void)w.click(w.widgets.columns_widget);
    w.show();
    UiInternal::pointer(w.ui).hovered = WidgetId::none();
    EXPECT_EQ(w.table.handle_event(w.ui, w.widgets,
                                   UiEvent::DismissPopup{w.widgets.menu_widgets->levels[0].popup}),
              changed);
    EXPECT_FALSE(w.table.menu);
}

TEST(TableMenus, TheColumnsMenuNearTheLeftEdgeStartsAtZero) {
    MenuTable w;
    w.table.style.layout.size.width = StyleLength::px(120.0f);
    w.show();
    (void)w.click(w.widgets.columns_widget);
    ASSERT_TRUE(w.table.menu);
    // The table is just 120 px wide, and the menu's x is held at 0 instead of going negative. Its
    // top is the lower edge of the button.
    EXPECT_EQ(w.table.menu->menu.position.x, 0.0f);
    EXPECT_EQ(w.table.menu->menu.position.y, w.ui.rect(w.widgets.columns_widget)->y +
                                                 w.ui.rect(w.widgets.columns_widget)->height);
}

TEST(TableMenus, ColumnItemsShowHiddenColumnsAndKeepTheMenuOpen) {
    MenuTable w;
    w.table.hidden = {0, 1, 2};
    w.show();
    (void)w.click(w.widgets.columns_widget);
    w.show();
    // A column's item has the id 65536 + column, so 65539 is column 3. Hidden columns are listed
    // too, as this is where they are shown again.
    EXPECT_EQ(w.ids(), (std::vector<std::uint32_t>{65536, 65537, 65538, 65539}));
    // Disabled so that at least one column stays visible; as soon as column 0 is shown as well,
    // the item is enabled again.
    EXPECT_FALSE(w.find(65539)->enabled);  // the only visible column
    EXPECT_EQ(w.find(65536)->checked, MenuEntry::unchecked);
    EXPECT_EQ(w.choose(65536), (TableEvent{TableEvent::ColumnsChanged{}}));
    ASSERT_TRUE(w.table.menu);
    // Read without a rebuild in between: the choice updates the items of the menu that is still
    // open.
    EXPECT_EQ(w.find(65536)->checked, MenuEntry::checked_mark);
    EXPECT_TRUE(w.find(65539)->enabled);
    EXPECT_FALSE(w.table.hidden.contains(0));
}

TEST(TableMenus, HeaderMenuItemsFollowFreezingAndGrouping) {
    struct Case {
        std::size_t frozen;
        std::vector<std::size_t> group_by;
        std::size_t position;
        std::vector<std::uint32_t> ids;
        bool freeze_enabled;
    };
    const std::vector<std::uint32_t> columns = {65536, 65537, 65538, 65539};
    auto with = [&](std::vector<std::uint32_t> head) {
        head.insert(head.end(), columns.begin(), columns.end());
        return head;
    };
    // Item 2 freezes and is disabled on the last visible column. Item 3 appears in the case with a
    // frozen column, and item 5 in the two with a grouping. Item 4 groups by the column and is
    // missing when the table is already grouped by exactly that one, but stays when the grouping
    // is by another.
    const Case cases[] = {
        {0, {}, 0, with({1, 2, 4}), true},
        {0, {}, 3, with({1, 2, 4}), false},  // the last visible column
        {1, {}, 1, with({1, 2, 3, 4}), true},
        {0, {1}, 1, with({1, 2, 5}), true},  // grouped by exactly it
        {0, {2}, 1, with({1, 2, 4, 5}), true},
    };
    for (const Case& c : cases) {
        MenuTable w;
        w.table.frozen = c.frozen;
        if (!c.group_by.empty()) (void)w.table.set_grouping(c.group_by);
        w.show();
        EXPECT_EQ(w.header_context(c.position), changed);
        ASSERT_TRUE(w.table.menu);
        EXPECT_EQ(w.table.menu->kind, TableMenu::Kind::header_menu);
        // Position and column index agree here because no case hides or reorders columns.
        EXPECT_EQ(w.table.menu->column, c.position);
        EXPECT_EQ(w.table.menu->menu.position, (Point{5.0f, 40.0f}));
        EXPECT_EQ(w.ids(), c.ids) << "position " << c.position;
        EXPECT_EQ(w.find(2)->enabled, c.freeze_enabled);
    }
}

TEST(TableMenus, HeaderMenuActionsChangeTheColumns) {
    MenuTable w;
    (void)w.header_context(1);
    w.show();
    EXPECT_EQ(w.choose(2), (TableEvent{TableEvent::ColumnsChanged{}}));
    // frozen is a count from the left, so freezing at column 1 gives 2: columns 0 and 1. Unlike
    // the column items, a header action closes the menu.
    EXPECT_EQ(w.table.frozen, 2u);
    EXPECT_FALSE(w.table.menu);
    w.show();
    (void)w.header_context(1);
    w.show();
    EXPECT_EQ(w.choose(4), (TableEvent{TableEvent::ColumnsChanged{}}));
    EXPECT_EQ(w.table.group_by, std::vector<std::size_t>{1});
}

// --- Keys ---

TEST(TableKeys, LeftAndRightFoldAndWalkGroups) {
    InputTable w(6);
    (void)w.table.set_grouping({2});
    const std::uint64_t group = w.table.model.id_at(0);
    (void)w.table.toggle_group(w.ui, nullptr, group, false);
    w.table.pending_events.clear();
    // A group header has an id of its own and can be the current row like a data row. Right opens
    // a folded group and, once it is open, steps to its first row; Left goes from a row back to
    // the header and then folds it. Enter toggles.
    w.table.select_row(group);
    w.show();
    EXPECT_EQ(w.key(KeyAction::Right), (TableEvent{TableEvent::GroupToggled{group, true}}));
    w.show();
    EXPECT_EQ(w.key(KeyAction::Right), selected(1000));
    EXPECT_EQ(w.key(KeyAction::Left), selected(group));
    EXPECT_EQ(w.key(KeyAction::Left), (TableEvent{TableEvent::GroupToggled{group, false}}));
    w.show();
    EXPECT_EQ(w.key(KeyAction::Enter), (TableEvent{TableEvent::GroupToggled{group, true}}));
}

// Shift+Right moves the cursor column and keeps the start, so two presses from column 1 cover 1 to
// 3. A plain Down drops the span to the cursor's column, which stays 3, and Right there does not
// wrap to the next row.
TEST(TableKeys, ShiftRightWidensTheCellSpanAndDownDropsIt) {
    InputTable w(6);
    w.table.cell_selection = true;
    w.table.current_column = 1;
    w.table.select_row(1002);
    w.show();
    EXPECT_EQ(w.shift_key(KeyAction::Right), changed);
    EXPECT_EQ(w.shift_key(KeyAction::Right), changed);
    EXPECT_EQ(w.table.current_column, std::optional<std::size_t>(3));
    EXPECT_EQ(w.table.target_columns(), (std::vector<std::size_t>{1, 2, 3}));
    EXPECT_EQ(w.key(KeyAction::Down), selected(1003));
    EXPECT_EQ(w.table.column_span, ColumnSpan::current());
    EXPECT_EQ(w.table.target_columns(), (std::vector<std::size_t>{3}));
    EXPECT_EQ(w.key(KeyAction::Right), std::nullopt);  // the edge
}

TEST(TableKeys, WordKeysMoveOrJumpTheCursorColumn) {
    struct Case {
        bool movable;
        TableEvent answer;
        std::size_t current;
        std::vector<std::size_t> order;
    };
    // With fixed columns the cursor jumps to the last one, 3. With movable columns the column
    // itself trades places with its right neighbour, giving the order 0, 2, 1, 3; current_column
    // stays 1 because it names the column, not its place.
    const Case cases[] = {
        {false, changed, 3, {0, 1, 2, 3}},
        {true, TableEvent{TableEvent::ColumnsChanged{}}, 1, {0, 2, 1, 3}},
    };
    for (const Case& c : cases) {
        InputTable w(3);
        w.table.cell_selection = true;
        w.table.movable_columns = c.movable;
        w.table.current_column = 1;
        w.table.select_row(1000);
        w.show();
        EXPECT_EQ(w.key(KeyAction::CtrlRight, {}, Modifiers{false, true, false, false}), c.answer);
        EXPECT_EQ(w.table.current_column, std::optional(c.current));
        EXPECT_EQ(w.table.order, c.order);
    }
}

TEST(TableKeys, AccessActionsFoldGroupHeadersOnly) {
    InputTable w(6);
    (void)w.table.set_grouping({2});
    w.show();
    const std::uint64_t group = w.table.model.id_at(0);
    auto act = [&](AccessAction action, std::size_t row) {
        return w.table.handle_event(
            w.ui, w.widgets,
            UiEvent::AccessAction{static_cast<std::uint8_t>(action), w.row_widget(row)});
    };
    // The two requests without effect come first, while the group is open; the collapse that does
    // change it comes last, so the row widgets from the one build serve all three calls.
    EXPECT_EQ(act(AccessAction::expand, 0), std::nullopt);  // already open
    EXPECT_EQ(act(AccessAction::collapse, 1), std::nullopt);  // a data row
    EXPECT_EQ(act(AccessAction::collapse, 0), (TableEvent{TableEvent::GroupToggled{group, false}}));
}

}  // namespace
}  // namespace vorla::testing

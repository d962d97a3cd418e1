#pragma once
// The text format a table copies and pastes, the one spreadsheets exchange: cells separated
// by tabs, every row ended by a line feed, and a cell holding a separator, a line end or a
// double quote wrapped in double quotes with its quotes doubled. Any text parses.

#include <string>
#include <string_view>
#include <vector>

namespace vorla {

// Appends the cell to `out`, quoted when it holds `separator`, a line end or a double quote.
void quote_cell(std::string& out, std::string_view cell, char separator);

// Rows of cells. CRLF ends a row as LF does, a lone CR stays in its cell, a trailing line end
// makes no empty row, and a quote that does not open a cell is kept as typed.
std::vector<std::vector<std::string>> split_clipboard_text(std::string_view text);

}  // namespace vorla

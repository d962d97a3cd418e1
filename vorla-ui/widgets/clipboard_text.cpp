/*
 * Quotes single cells for copied text and parses pasted text back into rows. The parser makes one
 * pass: a tab moves the finished cell into the current row, and a line end or the end of the text
 * moves the row into the result.
 */
#include "vorla-ui/widgets/clipboard_text.hpp"

#include <algorithm>
#include <utility>

namespace vorla {

void quote_cell(std::string& out, std::string_view cell, char separator) {
    const bool quoted = std::any_of(cell.begin(), cell.end(), [&](char c) {
        return c == separator || c == '\n' || c == '\r' || c == '"';
    });
    if (!quoted) {
        out.append(cell);
        return;
    }
    out.push_back('"');
    for (const char c : cell) {
        if (c == '"') out.push_back('"');
        out.push_back(c);
    }
    out.push_back('"');
}

std::vector<std::vector<std::string>> split_clipboard_text(std::string_view text) {
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> row;
    std::string cell;
    bool cell_begun = false;  // anything of the current row seen
    std::size_t i = 0;
    const std::size_t n = text.size();
    auto end_cell = [&] {
        row.push_back(std::move(cell));
        // A moved-from string has no specified content, so it is cleared before the next cell is
        // collected.
        cell.clear();
    };
    auto end_row = [&] {
        end_cell();
        rows.push_back(std::move(row));
        row.clear();
        cell_begun = false;
    };
    bool at_cell_start = true;
    while (i < n) {
        if (at_cell_start && text[i] == '"') {
            cell_begun = true;
            at_cell_start = false;
            ++i;
            // Inside the quotes tabs and line ends are content. A quote that is not closed takes
            // the rest of the text.
            while (i < n) {
                if (text[i] != '"') {
                    cell.push_back(text[i++]);
                } else if (i + 1 < n && text[i + 1] == '"') {
                    cell.push_back('"');
                    i += 2;
                } else {
                    ++i;
                    break;
                }
            }
            // The cell is still open here: in "a"b the b joins it and gives ab.
            continue;
        }
        const char c = text[i];
        at_cell_start = false;
        cell_begun = true;
        if (c == '\t') {
            end_cell();
            at_cell_start = true;
            ++i;
        } else if (c == '\n') {
            end_row();
            at_cell_start = true;
            ++i;
        } else if (c == '\r' && i + 1 < n && text[i + 1] == '\n') {
            end_row();
            at_cell_start = true;
            i += 2;
        } else {
            cell.push_back(c);
            ++i;
        }
    }
    // Takes in a last row without a line end; a text ending in a tab gets an empty last cell.
    if (cell_begun) end_row();
    return rows;
}

}  // namespace vorla

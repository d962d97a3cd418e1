// Feeds arbitrary cell texts to the cell order: it must never stop the program and must be a
// total order on every triple (antisymmetric, transitive, equal only for identical texts).
// The input is split into three cells at its first two zero bytes.

#include <compare>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "vorla-ui/cell_number.hpp"
#include "vorla-ui/widgets/cell_order.hpp"

namespace {

using vorla::compare_cells;

void require(bool holds) {
    if (!holds) __builtin_trap();
}

std::string_view next_cell(std::string_view& rest) {
    const std::size_t end = rest.find('\0');
    const std::string_view cell = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    return cell;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    const std::string_view cells[3] = {next_cell(rest), next_cell(rest), rest};
    int order[3][3] = {};
    for (int i = 0; i < 3; ++i) {
        (void)vorla::parse_cell_number(cells[i]);
        for (int j = 0; j < 3; ++j) {
            const std::strong_ordering c = compare_cells(cells[i], cells[j]);
            order[i][j] = c < 0 ? -1 : c > 0 ? 1 : 0;
            require((order[i][j] == 0) == (cells[i] == cells[j]));
        }
    }
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            require(order[i][j] == -order[j][i]);
            for (int k = 0; k < 3; ++k)
                if (order[i][j] <= 0 && order[j][k] <= 0) require(order[i][k] <= 0);
        }
    return 0;
}

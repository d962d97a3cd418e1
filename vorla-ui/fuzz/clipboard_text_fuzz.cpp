// Feeds arbitrary clipboard text to the paste reader: it must never stop the program, and
// what it reads, copied back out cell by cell, must read the same again.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "vorla-ui/widgets/clipboard_text.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto rows = vorla::split_clipboard_text(text);
    std::string copied;
    for (const auto& row : rows) {
        for (std::size_t k = 0; k < row.size(); ++k) {
            if (k > 0) copied.push_back('\t');
            vorla::quote_cell(copied, row[k], '\t');
        }
        copied.push_back('\n');
    }
    if (vorla::split_clipboard_text(copied) != rows) __builtin_trap();
    return 0;
}

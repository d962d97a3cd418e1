#pragma once
// The line-number labels of a text input's gutter: one label per line (its number from 1,
// laid out as one paragraph of the labels' buffer, the last line's label marked), and the
// widths of the labels counted by width, so the widest is known without measuring again.

#include <cstdint>
#include <map>
#include <vector>

#include "vorla-ui/text/attrs.hpp"
#include "vorla-ui/text/text_buffer.hpp"

namespace vorla {

struct FontContent;

struct GutterLabel {
    float width = 0;
    bool last = false;  // the label of the text's last line
};

// The font and number inset a gutter's labels were laid out for.
struct GutterKey {
    float text_size = 0;
    float line_height = 0;
    std::uint16_t family = 0;
    std::uint16_t weight = 400;
    bool italic = false;
    float inset = 0;

    bool operator==(const GutterKey&) const = default;
};

struct GutterLabels {
    text::TextBuffer buffer{text::Metrics{}};  // paragraph i holds the label of line i
    std::vector<GutterLabel> labels;
    std::map<float, std::uint64_t> widths;  // width to the number of labels that wide
    bool changed = false;
    GutterKey key;
    float column = 0;  // the number column: the widest label and an inset on both sides

    float widest() const { return widths.empty() ? 0.0f : widths.rbegin()->first; }
};

// Brings the labels to `lines` lines in the style given: labels past the count go with
// their widths, the label ending the kept part is marked again, new ones are laid out and
// counted. A change of metrics lays every label out again.
void layout_gutter(GutterLabels& gutter, FontContent& fonts, const text::Attrs& attrs,
                   text::Metrics metrics, std::uint64_t lines);

}  // namespace vorla

// Line-number labels laid out only where lines came or went.

#include "vorla-ui/ui/gutter.hpp"

#include <algorithm>
#include <string>

#include "vorla-ui/font_content.hpp"

namespace vorla {

namespace {

// Takes one label of this width out of the count and erases the entry when it reaches 0. widest()
// reads the largest key, so an entry left behind with a count of 0 would keep the column too wide.
void take_width(GutterLabels& gutter, float width) {
    const auto at = gutter.widths.find(width);
    if (at != gutter.widths.end() && --at->second == 0) gutter.widths.erase(at);
}

// The widest laid-out row of a label.
float label_width(const text::BufferLine& line) {
    float widest = 0;
    if (const auto* rows = line.layout())
        for (const text::LayoutLine& row : *rows) widest = std::max(widest, row.width);
    return widest;
}

}  // namespace

void layout_gutter(GutterLabels& gutter, FontContent& fonts, const text::Attrs& attrs,
                   text::Metrics metrics, std::uint64_t lines) {
    std::vector<text::BufferLine>& buffer_lines = gutter.buffer.lines();
    if (gutter.buffer.metrics() != metrics) {
        gutter.buffer.set_metrics(metrics);
        buffer_lines.clear();
        gutter.labels.clear();
        gutter.widths.clear();
    }
    const std::size_t count = static_cast<std::size_t>(lines);
    const std::size_t old_count = gutter.labels.size();
    if (old_count == count) return;
    // Runs before the resize, which throws away the widths that this loop needs.
    for (std::size_t i = count; i < old_count; ++i) take_width(gutter, gutter.labels[i].width);
    const std::size_t kept = std::min(count, old_count);
    gutter.labels.resize(kept);
    buffer_lines.erase(buffer_lines.begin() + static_cast<std::ptrdiff_t>(kept), buffer_lines.end());
    // Going from 5 lines to 3 marks label 3 as last; going from 3 to 5 clears its mark, and label
    // 5 gets it below.
    if (kept > 0) gutter.labels[kept - 1].last = count == kept;

    const text::AttrsList list(attrs);
    for (std::size_t i = kept; i < count; ++i) {
        buffer_lines.emplace_back(std::to_string(i + 1), text::LineEnding::Lf, list);
        gutter.labels.push_back(GutterLabel{0, i + 1 == count});
    }
    // The new labels are shaped together, and only then do their layouts hold the widths to store
    // and count.
    if (count > kept) {
        gutter.buffer.shape_until_done(fonts.font_system);
        for (std::size_t i = kept; i < count; ++i) {
            const float width = label_width(buffer_lines[i]);
            gutter.labels[i].width = width;
            ++gutter.widths[width];
        }
    }
    gutter.changed = true;
}

}  // namespace vorla

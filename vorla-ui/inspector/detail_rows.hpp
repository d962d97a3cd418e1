#pragma once
// The selected widget's details in the inspector: fixed labels, values written fresh on every
// update. Rows that would only restate a default (no colour, no flags, a layout property at
// the layout engine's default) are left out, so a bare widget shows four rows.

#include <string>
#include <string_view>
#include <vector>

#include "vorla-ui/palette.hpp"
#include "vorla-ui/style.hpp"
#include "vorla-ui/widget_id.hpp"

namespace vorla {

class Ui;

struct DetailRow {
    std::string label;
    std::string value;

    bool operator==(const DetailRow&) const = default;
};

// The rows of a live widget; a dead parent link stops the program.
std::vector<DetailRow> detail_rows(const Ui& ui, WidgetId id);

// Number and value forms of the rows.
std::string short_number(float value);   // 12, 0.5, 1.25
std::string debug_number(float value);   // 4.0, 2.5, 5e-5
std::string color_text(Rgba color);      // "#RRGGBBAA", channels clamped to 0..1
std::string length_text(StyleLength length);  // 8, 50%, auto, content
std::string sides_text(const StyleEdges& edges);

}  // namespace vorla

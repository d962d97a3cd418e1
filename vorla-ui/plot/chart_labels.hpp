#pragma once
// The texts a chart draws inside its own widget (axis titles, tick labels, mark labels, the
// lines of the pointer read-out), each shaped once as a single line while the chart is laid
// out. Painting only places the stored glyphs; nothing here runs outside the layout pass, and
// every call needs the font system locked by its caller.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vorla-ui/fonts.hpp"
#include "vorla-ui/palette.hpp"
#include "vorla-ui/ui/painter.hpp"

namespace vorla {

struct ChartMark;
struct FontContent;
struct HoverItem;
struct Tick;

class LabelPool;

// What shaping a chart label needs of the layout context.
struct LineContext {
    FontContent& fonts;
    float scale_factor = 1.0f;
    float line_height_factor = 4.0f / 3.0f;  // line height per unit of font size
    // Earlier shaped labels that lay_out_label takes back instead of shaping again.
    LabelPool* pool = nullptr;
};

// One shaped line. Lengths are physical pixels.
struct LaidOutText {
    // The shaped line, its glyphs placed from its top-left corner.
    ShapedLabel buffer;
    float width = 0.0f;
    float line_height = 0.0f;
    std::string text;
    // The font size it was shaped at, scale factor included.
    float size = 0.0f;
    bool bold = false;
};

// Shaped labels of a chart's last layout. A layout hands its old labels in and takes back those
// whose text, size, weight and line height it needs again, so that an unchanged chart shapes
// nothing; what is left over is dropped at the end of the layout.
class LabelPool {
  public:
    void give(LaidOutText&& label) { kept_.push_back(std::move(label)); }
    std::optional<LaidOutText> take(std::string_view text, float size, bool bold, float line_height);
    void clear() { kept_.clear(); }
    std::size_t size() const { return kept_.size(); }

  private:
    std::vector<LaidOutText> kept_;
};

struct TickLabel {
    double value = 0.0;
    LaidOutText label;
};

struct HoverLabel {
    std::optional<Rgba> color;
    LaidOutText label;
};

struct LaidLine {
    ShapedLabel buffer;
    float width = 0.0f;
    float line_height = 0.0f;
};

// Shapes `text` on one line that never wraps, at `size` logical pixels times the scale
// factor. A family id that these fonts never issued stops the program.
LaidLine layout_line(const LineContext& context, std::string_view text, float size, FamilyId family,
                     std::uint16_t weight);

// A whole LaidOutText of `text` in the chart's family: bold titles at weight 700, every
// other label at 400.
LaidOutText lay_out_label(const LineContext& context, std::string text, float size, bool bold);

std::vector<TickLabel> layout_tick_labels(std::vector<Tick> ticks, const LineContext& context,
                                          float label_size);
// One entry per mark, absent for a mark without a label, so that marks and labels stay
// aligned by index.
std::vector<std::optional<LaidOutText>> layout_mark_labels(std::span<const ChartMark> marks,
                                                           const LineContext& context, float label_size);
std::vector<HoverLabel> layout_hover_labels(std::span<const HoverItem> items, const LineContext& context,
                                            float label_size);

}  // namespace vorla

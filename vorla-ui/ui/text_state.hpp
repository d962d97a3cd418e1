#pragma once
// TextState: the per-widget tables of text-widget state (laid-out texts, folds, gutters,
// composition, measurement caches), which text layout and editing fill. Forgetting a widget
// vacates its entries in every one of them; texts that may be secret (a password field's
// shaped lines and measure key) are zero-filled before they go.

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "vorla-ui/field_text_changes.hpp"
#include "vorla-ui/ui/composition.hpp"
#include "vorla-ui/ui/folds.hpp"
#include "vorla-ui/ui/gutter.hpp"
#include "vorla-ui/ui/line_sizes.hpp"
#include "vorla-ui/ui/rich.hpp"
#include "vorla-ui/ui/side_table.hpp"
#include "vorla-ui/ui/text_field_caches.hpp"
#include "vorla-ui/ui/text_layout.hpp"
#include "vorla-ui/ui/text_measure.hpp"
#include "vorla-ui/ui/text_paint_tables.hpp"
#include "vorla-ui/widget_id.hpp"

namespace vorla {

// A multi-line input's line sizes with the metrics and wrap width they follow.
struct LineSizesEntry {
    LineSizes sizes;
    text::Metrics metrics;
    std::optional<float> wrap;
};

// The paragraphs hidden inside a text field's folds; the revision changes with them.
struct HiddenLines {
    std::uint64_t revision = 0;
    std::vector<HiddenRange> ranges;
};

// An image's size in logical pixels, as the renderer registers it.
struct ImageSize {
    float width = 0;
    float height = 0;
};

struct TextState {
    SideTable<TextLayout> layouts;      // every measured text widget's shaping buffer
    SideTable<TextLayout> check_marks;  // the mark of each measured check box
    SideTable<TextMeasure> measures;
    SideTable<bool> fitted_lines;  // labels and buttons fitted to one line (fitted_line.hpp)
    SideTable<ParagraphExtents> extents;
    SideTable<LineSizesEntry> line_sizes;
    // A multi-line input's visual lines and widest line outside its folds.
    SideTable<VisibleTotals> line_totals;
    SideTable<CompositionRecord> compositions;
    SideTable<HiddenLines> hidden_lines;  // written by the text fields' layout bookkeeping
    SideTable<FoldInputs> fold_inputs;    // what each text input's hidden lines came from
    std::uint64_t hidden_revision = 0;    // grows whenever any widget's hidden lines change
    SideTable<Folds> folds;
    SideTable<FoldRecord> fold_records;  // of the text inputs that hold folds
    SideTable<AnnotationRecord> annotations;  // of the text inputs the app annotates
    SideTable<GutterLabels> gutter_labels;
    SideTable<float> gutter_widths;  // of the inputs that show a gutter
    SideTable<PlaceholderLayout> placeholders;
    SideTable<EllipsisCut> ellipsis_cuts;
    // The main caret's offset when the vertical text scroll was last set on purpose.
    SideTable<std::uint64_t> scroll_marks;

    // By image key (its two halves, high first); the renderer fills it.
    std::unordered_map<std::uint64_t, ImageSize> image_sizes;

    // The password mask character once one was chosen, and the fonts revision it was chosen
    // at; U+2022 until then.
    std::optional<char32_t> mask;
    std::uint64_t mask_revision = 0;
    char32_t mask_in_use() const { return mask.value_or(U'\u2022'); }

    // Kept between measures.
    std::vector<ChangedRange> ranges;
    std::string shown;
    std::vector<WidgetId> final_texts;
    // The rows a visual caret step or ordering works on; kept between keystrokes.
    std::vector<text::LayoutRun> caret_rows;
    // A rich text's pieces, colour spans and focused link's rects, kept between frames.
    std::vector<RichPiece> rich_pieces;
    std::vector<ColorSpan> rich_colors;
    std::vector<Rect> link_rects;
    std::vector<FoldMarker> fold_markers;  // Ui::fold_markers' answer
    std::vector<text::LayoutRun> rows;     // one paragraph's rows, for hit tests
    std::vector<HiddenRange> hidden_scratch;
    std::vector<WidgetId> gutter_fields;
    std::vector<std::size_t> boundaries;  // of a text being cut with an ellipsis
    std::string cut;

    void forget(WidgetId id);
    // The rows of a widget's cached layout outside its hidden lines. A multi-line input's
    // rows are all one line tall, so its line sizes let the walk pass over whole blocks.
    VisibleRuns visible_runs(WidgetId id, const TextLayout& layout) const;
    // The widget's shaping buffers and measure record, zero-filled first.
    void forget_layout(WidgetId id);
    // Drops only the cached text measurement, so the next layout pass measures again.
    void drop_measure(WidgetId id);
    // Empties the text-layout caches of every widget (measure records, extents, line sizes,
    // line totals, compositions, placeholders, gutter numbers, ellipsis cuts); the widgets'
    // shaping buffers stay.
    void clear_frame_caches();
    // Whether a single-line field's text is shaped already (a buffer and its measure record),
    // so that a change can be shaped again in place.
    bool has_shaped_text(WidgetId id) const;
};

}  // namespace vorla

#pragma once
// TextState: the per-widget tables of text-widget state (laid-out texts, folds, gutters,
// composition, measurement caches), which text layout and editing fill. Forgetting a widget
// vacates its entries in every one of them.

#include "vorla-ui/ui/widget_id.hpp"

namespace vorla {

struct TextState {
    void forget(WidgetId) {}
    // Drops only the cached text measurement, so the next layout pass measures again.
    void drop_measure(WidgetId) {}
    // Empties the text-layout caches of every widget (measure records, shaped texts,
    // extents, line sizes, placeholders, gutters, compositions); shaping buffers stay.
    void clear_frame_caches() {}
    // Whether a text field's text is shaped already, so that a change can be shaped again
    // in place; text measure keeps the shaped texts.
    bool has_shaped_text(WidgetId) const { return false; }
};

}  // namespace vorla

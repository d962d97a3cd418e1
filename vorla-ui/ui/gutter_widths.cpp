// Gutter widths: how wide each multi-line input's gutter is, decided before the layout
// engine runs so that the content origin and the wrap width leave room for it. The fold
// strip follows the text size; the number column follows the widest line-number label,
// whose buffer is shaped afresh only when the font or inset changes and otherwise only
// follows a changed line count in place.

#include <cmath>
#include <variant>

#include "vorla-ui/field_text.hpp"
#include "vorla-ui/font_content.hpp"
#include "vorla-ui/fonts.hpp"
#include "vorla-ui/style.hpp"
#include "vorla-ui/ui/layout_pass_state.hpp"
#include "vorla-ui/ui/node_table.hpp"
#include "vorla-ui/ui/text_state.hpp"
#include "vorla-ui/ui/text_view.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/widget_kind.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace vorla {

// The style can reserve the strip before any fold exists; otherwise it comes and goes with the
// folds. A password field has none even if its style asks for fold markers.
bool shows_fold_gutter(const WidgetNode& record, const Folds* folds) {
    const Style& style = record.build.effective_style;
    return std::holds_alternative<TextInputContent>(record.content) && record.multiline &&
           !style.password && (style.fold_markers || (folds && !folds->ranges.empty()));
}

bool shows_gutter(const WidgetNode& record, const Folds* folds) {
    if (!std::holds_alternative<TextInputContent>(record.content) || !record.multiline)
        return false;
    return record.build.effective_style.line_numbers || shows_fold_gutter(record, folds);
}

// Rounded to a whole width: a text size of 14 gives 21, and 15 gives 22.5, which becomes 23.
float fold_gutter_width(float text_size) {
    return std::round(text_size * 1.5f);
}

// First drops what belongs to inputs without a gutter, then collects those that have one, and
// finally brings their labels and widths up to date. Nodes are dirtied only where a width changed
// or went away.
void Ui::update_gutter_widths() {
    TextState& state = *text_state_;
    std::vector<WidgetId>& fields = state.gutter_fields;
    fields.clear();
    // contains() is asked before node(), since a kept id may belong to a widget that is gone. A
    // widget that lives on without its gutter is dirtied, so that its text gets the room back.
    state.gutter_widths.retain([&](WidgetId id, const float&) {
        if (contains(id) && shows_gutter(node(id), state.folds.find(id))) return true;
        if (contains(id)) dirty_text_node(id);
        return false;
    });
    // Labels also go when only the line numbers are switched off, although the width entry may
    // stay for the fold strip.
    state.gutter_labels.retain([&](WidgetId id, const GutterLabels&) {
        return contains(id) && shows_gutter(node(id), state.folds.find(id)) &&
               node(id).build.effective_style.line_numbers;
    });
    nodes_->for_each_live([&](WidgetId id, const WidgetNode& record) {
        if (shows_gutter(record, state.folds.find(id))) fields.push_back(id);
    });
    // Leaves before the font lock is taken when no input has a gutter.
    if (fields.empty()) return;

    const FontSystemGuard guard = lock_fonts();
    FontContent& fonts = guard.content();
    for (const WidgetId id : fields) {
        const std::optional<TextLayoutParams> params = text_layout_params(id);
        if (!params) continue;
        float width = params->fold_gutter ? fold_gutter_width(params->text_size) : 0.0f;
        if (params->line_numbers) {
            // Holds the values that shape the labels, plus the inset, which only the column width
            // depends on.
            const GutterKey key{params->text_size, params->text_size * params->line_height_factor,
                                params->family,    params->weight,
                                params->italic,    params->inset};
            GutterLabels* labels = state.gutter_labels.find(id);
            const bool same_font = labels && labels->key == key;
            if (!same_font || labels->labels.size() != params->lines) {
                const text::Attrs attrs = Fonts::resolve_family(
                    FontRef{FamilyId{key.family}, key.weight, key.italic}, fonts);
                // layout_gutter notices a change of metrics or line count but not of family or
                // weight. Starting from empty labels makes it lay them all out again in those
                // cases too.
                if (!same_font) {
                    labels = &state.gutter_labels.entry(id);
                    *labels = GutterLabels{};
                    labels->key = key;
                    ++layout_pass_->texts_shaped;
                }
                layout_gutter(*labels, fonts, attrs, text::Metrics{key.text_size, key.line_height},
                              params->lines);
                // Rounded up so the widest label still fits: 23.4 with an inset of 6 on both sides
                // makes 35.4, stored as 36.
                labels->column = std::ceil(labels->widest() + 2.0f * key.inset);
            }
            // If neither key nor line count changed, this is the column worked out in an earlier
            // pass.
            width += labels->column;
        }
        float& stored = state.gutter_widths.entry(id);
        // An equal width leaves the node alone, so an unchanged gutter causes no new layout.
        if (stored != width) {
            stored = width;
            dirty_text_node(id);
        }
    }
}

}  // namespace vorla

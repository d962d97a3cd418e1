// A text input's display: the current input-method composition spliced in at the main
// caret and a password's mask over it, with the maps between field offsets and display
// positions that caret geometry, hit testing and painting go through.

#include <algorithm>

#include "vorla-ui/base/invariant.hpp"
#include "vorla-ui/field_text.hpp"
#include "vorla-ui/palette.hpp"
#include "vorla-ui/text/text_buffer.hpp"
#include "vorla-ui/ui/bidi.hpp"
#include "vorla-ui/ui/caret.hpp"
#include "vorla-ui/ui/composition.hpp"
#include "vorla-ui/ui/draw_command.hpp"
#include "vorla-ui/ui/focus_state.hpp"
#include "vorla-ui/ui/text_state.hpp"
#include "vorla-ui/ui/text_view.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/widget_kind.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace vorla {

namespace {

std::uint64_t composition_length(const CompositionRecord& c) { return c.text.size(); }

// Where the main caret stands in a shown composition: after it, or at the end of the input
// method's cursor range.
std::uint64_t composition_caret(const CompositionRecord& c) {
    // The range's end is limited to the composition's length. For a length of 6, an end of 4 gives
    // 4, an end of 9 gives 6, and no range gives 6.
    const std::uint64_t n = composition_length(c);
    return c.cursor ? std::min(n, c.cursor->second) : n;
}

}  // namespace

// The comparison is strict, so the column where the composition starts stays in front of it. With
// 3 units composed at column 5, column 5 stays 5 and column 6 becomes 9; other lines are
// unchanged.
std::uint64_t DisplayText::display_column(std::uint64_t line, std::uint64_t column) const {
    if (composition && line == composition->line && column > composition->column)
        return column + composition_length(*composition);
    return column;
}

// Undoes display_column, and folds each position inside the composition onto its start, since the
// field does not hold that text yet. With 3 units composed at column 5, display columns 5 to 8 all
// give 5 and column 9 gives 6.
std::uint64_t DisplayText::field_column(std::uint64_t line, std::uint64_t column) const {
    if (!composition || line != composition->line || column <= composition->column) return column;
    const std::uint64_t n = composition_length(*composition);
    return column < composition->column + n ? composition->column : column - n;
}

// Fixes the line at 0, where an offset and a column are the same number. The composition is
// applied before the mask, because the mask is built over the text with the composition in it.
std::uint64_t DisplayText::to_display(std::uint64_t offset) const {
    return masked_offset(mask ? &*mask : nullptr, display_column(0, offset));
}

// Takes the two steps of to_display in reverse: out of the mask first, then out of the
// composition.
std::uint64_t DisplayText::to_field(std::uint64_t display) const {
    return field_column(0, real_offset(mask ? &*mask : nullptr, display));
}

// A record counts only while its revision equals the text's, so after an edit an old composition
// is ignored even though it is still in the table. The pointer is borrowed from that table.
const CompositionRecord* Ui::current_composition(WidgetId id) const {
    const auto* input = std::get_if<TextInputContent>(&node(id).content);
    if (!input) return nullptr;
    const CompositionRecord* record = text_state_->compositions.find(id);
    return record && record->revision == input->text.revision() ? record : nullptr;
}

// The mask is set only for a password field that is not revealed. Other text inputs get at most
// the composition, and other widgets get neither.
DisplayText Ui::display_text(WidgetId id) const {
    DisplayText display;
    display.composition = current_composition(id);
    const WidgetNode& record = node(id);
    const auto* input = std::get_if<TextInputContent>(&record.content);
    if (!input || !record.build.effective_style.password || record.revealed) return display;
    const std::optional<char32_t> mask_char =
        record.build.effective_style.mask_char.value_or(text_state_->mask_in_use());
    const FieldText& field = input->text;
    if (!display.composition) {
        display.mask.emplace(field.as_str(), mask_char);
        return display;
    }
    const CompositionRecord* composed = current_composition(id);
    if (!composed) broken_invariant("composed");
    const std::string_view text = field.as_str();
    // substr throws when its start lies past the end, so the offset is limited to the text's size.
    // The text "abcd" with "xy" composed at 2 becomes "abxycd".
    const std::size_t at = static_cast<std::size_t>(std::min<std::uint64_t>(composed->offset, text.size()));
    // The combined text lives in a secret buffer, wiped when it goes.
    SecretString combined;
    // Reserves the full length first, so the three appends fit without the secret text having to
    // grow.
    combined.reserve(text.size() + composed->text.size());
    combined.append(text.substr(0, at));
    combined.append(composed->text.view());
    combined.append(text.substr(at));
    display.mask.emplace(combined.view(), mask_char);
    combined.release();
    return display;
}

// Works on unmasked text: no mask is applied to the returned column. For a line starting at 10
// with 3 units composed at its column 2, offset 14 gives column 4 and is shown at 7.
std::pair<std::uint64_t, std::uint64_t> Ui::display_position(WidgetId id, const FieldText& text,
                                                             std::uint64_t offset) const {
    std::uint64_t r = std::min(offset, text.len());
    const CompositionRecord* composition = current_composition(id);
    // Tested before the general mapping, which would put this offset in front of the composition;
    // here it gets the caret's place inside or after it.
    if (composition && r == composition->offset)
        return {composition->line, composition->column + composition_caret(*composition)};
    r = text.floor_char_boundary(r);
    const std::uint64_t line = text.line_of_byte(r);
    const std::uint64_t column = r - text.line_start(r);
    const DisplayText display{composition, std::nullopt};
    return {line, display.display_column(line, column)};
}

// An offset at the composition's start gives the x in front of it; main_caret_x is the one that
// follows the input method's caret. Widgets that are not text inputs give 0.
float Ui::offset_x(WidgetId id, std::uint64_t offset) const {
    const auto* input = std::get_if<TextInputContent>(&node(id).content);
    if (!input) return 0.0f;
    const DisplayText display = display_text(id);
    const std::uint64_t at = display.to_display(limit_offset(input->text, offset));
    return caret_x_in_lines(*text_state_, id, at);
}

float Ui::main_caret_x(WidgetId id) const {
    const DisplayText display = display_text(id);
    if (display.composition) {
        std::uint64_t at = display.composition->column + composition_caret(*display.composition);
        // The composed column counts real text, but a password's lines are laid out from the mask,
        // so it must be converted first.
        if (display.mask) at = display.mask->masked_offset(at);
        return caret_x_in_lines(*text_state_, id, at);
    }
    // The stored caret belongs to the edited widget alone; for another one the start of its text
    // is used.
    return offset_x(id, focus_->edited == id ? focus_->caret : 0);
}

void paint_range_highlight(const text::LayoutRun& run, text::Cursor a, text::Cursor b, float h,
                           Point origin, float scroll_y, Rgba color, PaintList& list) {
    // Aligns the highlight with the bottom of the line: a line top of 20, height 24 and h of 18
    // give 26, before origin and scroll. One range can give several rects, as in text of mixed
    // direction.
    const float y = origin.y + run.line_top + run.line_height - h - scroll_y;
    for (const auto& [x, width] : run.highlight(a, b))
        list.push_back(DrawCommand::FilledRect{Rect{origin.x + x, y, width, h}, color});
}

}  // namespace vorla

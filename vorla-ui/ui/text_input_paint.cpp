// A text input in the paint pass: its box, a clip, the placeholder, the gutter, decorations
// behind, annotated ranges, selections, the coloured text, fold placeholders, the composition underline,
// decorations over it, diagnostics and carets, then the clip lifted again. The selections
// and carets of single-line and multi-line fields are painted by single_line_paint.cpp and
// multiline_paint.cpp.

#include <algorithm>
#include <cmath>
#include <limits>

#include "vorla-ui/field_text.hpp"
#include "vorla-ui/field_text_changes.hpp"
#include "vorla-ui/text/text_buffer.hpp"
#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/caret_state.hpp"
#include "vorla-ui/ui/composition.hpp"
#include "vorla-ui/ui/folds.hpp"
#include "vorla-ui/ui/focus_state.hpp"
#include "vorla-ui/ui/geometry.hpp"
#include "vorla-ui/ui/layout_pass_state.hpp"
#include "vorla-ui/ui/paint_state.hpp"
#include "vorla-ui/ui/scroll_state.hpp"
#include "vorla-ui/text/secret.hpp"
#include "vorla-ui/ui/text_glyph_walk.hpp"
#include "vorla-ui/ui/text_input_paint.hpp"
#include "vorla-ui/ui/text_paint.hpp"
#include "vorla-ui/ui/text_state.hpp"
#include "vorla-ui/ui/text_view.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/ui_internal.hpp"
#include "vorla-ui/ui/widget_kind.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace vorla {
namespace {

constexpr float min_focus_border = 1.5f;
constexpr float caret_room = 1.5f;  // keeps a caret at the end of a single-line text visible
// A mask text holds no line break: one line from 0.
constexpr std::uint64_t mask_line_starts[] = {0};

// `text` at 0.3 of its alpha over the border colour.
Rgba hover_border(Rgba border, Rgba text) {
    const float g = 0.3f * text.a;
    const float a = border.a;
    const float t = a * (1.0f - g) + g;
    if (!(t > 0.0f)) return Rgba{};
    const auto channel = [&](float b, float k) { return (b * a * (1.0f - g) + k * g) / t; };
    return Rgba{channel(border.r, text.r), channel(border.g, text.g), channel(border.b, text.b),
                t};
}

// The text input's annotated ranges at the revision it is painted for.
void paint_annotations(Ui& ui, const TextInputPaint& input, std::uint64_t length, Rgba color,
                       PaintRange paint_range, PaintList& list) {
    const AnnotationRecord* record = UiInternal::text_state(ui).annotations.find(input.id);
    if (!record) return;
    const auto* content = std::get_if<TextInputContent>(&ui.node(input.id).content);
    // The layout pass stores the ranges back for the revision it lays out.
    std::vector<AnnotatedRange> carried;
    const std::vector<AnnotatedRange>* ranges = &record->ranges;
    if (content && record->revision != content->text.revision()) {
        carried = ui.current_annotations(input.id);
        ranges = &carried;
    }
    for (const AnnotatedRange& range : *ranges) {
        const std::uint64_t end = std::min(range.end, length);
        if (range.start < end) paint_range(ui, input, range.start, end, color, list);
    }
}

}  // namespace

std::span<const Caret> Ui::extra_carets(WidgetId id) {
    const CaretState& state = *carets_;
    if (focus_->edited != id || state.extra.empty()) return {};
    const auto* input = std::get_if<TextInputContent>(&node(id).content);
    if (input && state.revision == input->text.revision()) return state.extra;
    // The text moved on since the carets were stored: carried through its edits.
    paint_->text.carets = carets();
    return paint_->text.carets;
}

std::optional<RememberedSelection> Ui::remembered_selection(WidgetId id) const {
    const RememberedSelection* kept = carets_->remembered.find(id);
    return kept ? std::optional(*kept) : std::nullopt;
}

void Ui::paint_text_input(WidgetId id, PaintList& list) {
    const Rect* laid = layout_pass_->rects.find(id);
    if (!laid) return;
    const Rect rect = *laid;
    const WidgetNode& record = node(id);
    const auto* input = std::get_if<TextInputContent>(&record.content);
    if (!input) return;
    const FieldText& field = input->text;
    const Theme& theme = theme_of(id);
    const Palette& palette = theme.palette;
    const bool focused = focus_->focused == id;
    const float scale = scale_factor_;
    const bool multiline = record.multiline;
    TextPaintTables& tables = paint_->text;

    // Box.
    const Rgba fill = record.fill.a > 0.0f ? record.fill : palette.field;
    float border_width = record.border_width;
    Rgba border = record.border_color;
    if (record.error_text) {
        border_width = std::max(border_width, min_focus_border);
        border = palette.danger;
    } else if (focused) {
        border_width = std::max(border_width, min_focus_border);
        border = palette.accent;
    } else if (pointer_state(id) != 0) {
        border = hover_border(border, palette.text);
    }
    const bool border_visible = border_width > 0.0f && border.a > 0.0f;
    const CornerRadii& radii = record.corner_radii;
    if (std::any_of(radii.begin(), radii.end(), [](float r) { return r > 0.0f; })) {
        list.push_back(DrawCommand::Box{record.border_sides, rect, fill, radii,
                                        border_visible ? border_width : 0.0f, border});
    } else if (border_visible) {
        list.push_back(DrawCommand::Box{record.border_sides, rect, fill,
                                        CornerRadii{0.0f, 0.0f, 0.0f, 0.0f}, border_width,
                                        border});
    } else {
        list.push_back(DrawCommand::FilledRect{rect, fill});
    }

    // Clip.
    const Point* found_origin = layout_pass_->content_origins.find(id);
    const Point content = found_origin ? *found_origin : Point{rect.x, rect.y};
    const std::optional<float> content_w = content_width(id);
    Rect clip{rect.x, rect.y, rect.width, rect.height};
    if (!multiline && content_w) {
        clip.x = std::max(content.x, rect.x);
        const float right = std::min(rect.x + rect.width, content.x + *content_w + caret_room);
        clip.width = std::max(right - clip.x, 0.0f);
    }
    list.push_back(DrawCommand::PushClip{clip});
    const CullingClip saved = paint_->culling;
    if (saved.active) paint_->culling.rect = intersect_clip(saved.rect, clip);
    const CullingClip& culling = paint_->culling;
    const RunWindow window =
        RunWindow::of(culling.active ? std::optional(culling.rect) : std::nullopt);

    // Text origin, with the horizontal scroll the queries answer: an unedited single-line
    // field shows its default, whatever it stored while edited.
    const float hs = text_scroll_x(id);
    float vs = 0.0f;
    if (multiline) {
        const float* stored_y = scroll_->text_scroll_y.find(id);
        vs = std::max(stored_y ? *stored_y : 0.0f, 0.0f);
        if (const VisibleTotals* totals = text_state_->line_totals.find(id)) {
            const float line = record.text_size * record.line_height_factor;
            const float content_h = float(totals->lines) * line;
            const float visible_h = rect.height - 2.0f * (content.y - rect.y);
            vs = std::min(std::max(content_h - visible_h, 0.0f), vs);
        }
    }
    const float ox = content.x - hs;
    const float oy = content.y - vs;

    // Placeholder.
    if (field.len() == 0 && !current_composition(id)) {
        if (const TextLayout* placeholder = placeholder_layout(id)) {
            TextAlignment alignment;
            if (right_to_left() && content_w) alignment = TextAlignment{true, *content_w, 1.0f};
            paint_text_layout(*this, *placeholder, content.x, content.y, palette.text_faint,
                              alignment, std::nullopt, list);
        }
    }

    const TextLayout* layout = text_state_->layouts.find(id);
    // The rows outside the folds, those under a fold moved up; every walk below takes them.
    const std::optional<VisibleRuns> rows =
        layout ? std::optional(text_state_->visible_runs(id, *layout)) : std::nullopt;
    if (layout && gutter_width(id) > 0.0f)
        paint_text_gutter(id, rect, content.x, oy, theme, focused, list);
    if (layout) paint_text_decorations(id, *layout, ox, oy, 1, list);

    // The rows in the clip, once: every step after this one paints over them.
    std::vector<text::LayoutRun>& shown = tables.rows;
    shown.clear();
    if (rows)
        for_each_visible_run(*rows, oy, window, [&](const text::LayoutRun& row) {
            shown.push_back(row);
            return true;
        });
    const DisplayText display = display_text(id);
    const SecretMask* mask = multiline || !display.mask ? nullptr : &*display.mask;
    const TextInputPaint marks{id, rect, content, Point{ox, oy}, vs, shown, &display};

    // Annotated ranges, under the selections, by the selections' own range painter.
    const std::uint64_t length = field.len();
    const auto paint_selection = multiline ? paint_multiline_selection : paint_single_line_selection;
    if (layout) paint_annotations(*this, marks, length, palette.highlight, paint_selection, list);

    // Selections.
    std::optional<std::pair<std::uint64_t, std::uint64_t>> selected;
    Rgba selection_color = palette.text_selection;
    if (focused) {
        if (layout)
            for (const Caret& caret : extra_carets(id))
                if (caret.is_selection())
                    paint_selection(*this, marks, caret.start(), caret.end(),
                                    palette.text_selection, list);
        const std::uint64_t caret = std::min(focus_->caret, length);
        const std::uint64_t anchor = focus_->anchor ? std::min(*focus_->anchor, length) : caret;
        selected = std::pair{std::min(caret, anchor), std::max(caret, anchor)};
    } else if (const std::optional<RememberedSelection> kept = remembered_selection(id)) {
        selected = std::pair{kept->start, kept->end};
        selection_color = palette.selection_secondary;
    }
    if (selected && selected->first != selected->second && layout)
        paint_selection(*this, marks, selected->first, selected->second, selection_color, list);

    // Text.
    const Rgba text_color = record.text_color.value_or(palette.text);
    if (layout) {
        const std::vector<ColorSpan>* spans = tables.color_spans.find(id);
        std::span<const ColorSpan> lookup;
        std::span<const std::uint64_t> starts;
        std::uint64_t comp_column = 0;
        std::uint64_t comp_length = 0;
        std::uint64_t comp_line = std::numeric_limits<std::uint64_t>::max();
        if (spans) {
            if (mask) {
                tables.shifted.clear();
                for (const ColorSpan& span : *spans)
                    tables.shifted.push_back(ColorSpan{display.to_display(span.start),
                                                       display.to_display(span.end), span.color});
                lookup = tables.shifted;
                starts = mask_line_starts;
            } else {
                lookup = *spans;
                starts = layout->line_starts_of(field.as_str());
                if (display.composition) {
                    comp_line = display.composition->line;
                    comp_column = display.composition->column;
                    comp_length = display.composition->text.view().size();
                }
            }
        }
        GlyphRuns runs{&list};
        for (const text::LayoutRun& run : shown) {
            const std::uint64_t line_start = run.line_i < starts.size() ? starts[run.line_i] : 0;
            for (const text::LayoutGlyph& glyph : run.glyphs) {
                Rgba color = text_color;
                if (spans) {
                    std::uint64_t in_line = glyph.start;
                    bool own = true;
                    if (run.line_i == comp_line && in_line >= comp_column) {
                        if (in_line < comp_column + comp_length) own = false;
                        else in_line -= comp_length;
                    }
                    if (own) color = span_color(lookup, line_start + in_line, text_color);
                }
                runs.push(glyph, ox, run.line_y + oy, color);
            }
        }
        runs.flush();
        paint_fold_placeholders(id, ox, oy, theme, list);
    }

    if (layout) paint_composition_underline(marks, multiline, *rows, scale, text_color, list);

    // Over the text: decorations, diagnostics, carets.
    if (layout) {
        paint_text_decorations(id, *layout, ox, oy, 0, list);
        const Diagnostics* diagnostics = tables.diagnostics.find(id);
        if (diagnostics && diagnostics->revision == field.revision() &&
            !diagnostics->items.empty()) {
            const std::vector<std::uint64_t>& starts = layout->line_starts_of(field.as_str());
            const TextDecoration wavy{0, 0, palette.danger, 2};
            for (const Diagnostic& diagnostic : diagnostics->items) {
                range_rects(*rows, starts, diagnostic.start, diagnostic.end, ox, oy, window,
                            tables.rects);
                for (const Rect& piece : tables.rects) paint_text_decoration(piece, wavy, list);
            }
        }
    }
    if (focused && caret_blink_visible()) {
        if (!multiline)
            paint_single_line_caret(*this, marks, palette.caret, list);
        else if (layout)
            paint_multiline_carets(*this, marks, palette.caret, list);
    }

    paint_->culling = saved;
    list.push_back(DrawCommand::PopClip{});
}

void paint_composition_underline(const TextInputPaint& input, bool multiline, VisibleRuns rows,
                                 float scale, Rgba color, PaintList& list) {
    const CompositionRecord* composition = input.display->composition;
    if (!composition) return;
    const SecretMask* mask =
        multiline || !input.display->mask ? nullptr : &*input.display->mask;
    const std::uint64_t line = multiline ? composition->line : 0;
    const std::uint64_t at = composition->column;
    const auto shown = [&](std::uint64_t column) {
        return text::Cursor{std::size_t(line), std::size_t(masked_offset(mask, column))};
    };
    const auto underline = [&](std::uint64_t from, std::uint64_t to, float height) {
        VisibleRuns walk = rows;
        walk.skip_to(std::size_t(line));
        for (std::optional<text::LayoutRun> run = walk.next(); run && run->line_i == line;
             run = walk.next())
            paint_range_highlight(*run, shown(from), shown(to), height,
                                  Point{input.origin.x, input.content.y}, input.scroll_y, color,
                                  list);
    };
    underline(at, at + composition->text.view().size(), scale);
    if (composition->cursor && composition->cursor->first != composition->cursor->second)
        underline(at + composition->cursor->first, at + composition->cursor->second, 2 * scale);
}

}  // namespace vorla

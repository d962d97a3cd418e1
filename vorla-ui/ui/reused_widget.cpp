// Updating a widget that a rebuild built again: only what the view passes differently from
// its last build reaches the widget, so a view that keeps passing the same value never undoes
// what the user or a property call did.

#include <algorithm>
#include <utility>

#include "vorla-ui/style.hpp"
#include "vorla-ui/ui/animation_slots.hpp"
#include "vorla-ui/ui/layout_tree.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/widget_kind.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace vorla {

namespace {

// Whether the view passed the same content as at the last build. Custom widgets and panels
// carry nothing to compare.
bool same_content(const WidgetKind& given, const WidgetKind& now) {
    return std::visit(
        [&now](const auto& before) -> bool {
            using Content = std::decay_t<decltype(before)>;
            // Both kinds must hold the same alternative: std::get throws std::bad_variant_access
            // if the view's kind differs from the one stored at the last build.
            const Content& after = std::get<Content>(now);
            if constexpr (std::is_same_v<Content, LabelContent>) {
                return before.text == after.text;
            } else if constexpr (std::is_same_v<Content, ButtonContent>) {
                return before.label == after.label;
            } else if constexpr (std::is_same_v<Content, RichTextContent>) {
                // The sizes are compared first because text_styles_equal gets one count for both
                // lists.
                return before.text == after.text && before.spans.size() == after.spans.size() &&
                       text_styles_equal(before.spans, after.spans, before.spans.size());
            } else if constexpr (std::is_same_v<Content, CheckboxContent>) {
                return before.checked == after.checked && before.label == after.label;
            } else if constexpr (std::is_same_v<Content, TextInputContent>) {
                return after.text.text_equals(before.text.as_str());
            } else if constexpr (std::is_same_v<Content, ImageContent>) {
                return before.key_high == after.key_high && before.key_low == after.key_low;
            } else if constexpr (std::is_same_v<Content, SliderContent>) {
                return before.value == after.value && before.min == after.min &&
                       before.max == after.max;
            } else if constexpr (std::is_same_v<Content, IconContent>) {
                return before.id == after.id && before.source.equals(after.source);
            } else if constexpr (std::is_same_v<Content, SplitterContent>) {
                return before.position == after.position &&
                       before.orientation == after.orientation && before.target == after.target;
            } else {
                return true;
            }
        },
        static_cast<const WidgetKind::variant&>(given));
}

// The view's new text replaces the live one unless that already holds it; answers whether it
// did.
bool take_text(std::string& live, std::string& text) {
    // On false the live string is untouched and the callers skip mark_dirty, so text that a
    // property call had already set costs no new layout.
    if (live == text) return false;
    live = std::move(text);
    return true;
}

}  // namespace

// Content is brought up to date first, then style, then theme. kind, given and resolved may be
// moved from on the way, so the caller must not read them afterwards. kind must be of the widget's
// own kind, as the std::get calls below rely on it.
void Ui::update_reused_widget(WidgetId id, WidgetKind& kind, Style& given, Style& resolved,
                              ThemeId theme) {
    WidgetNode* record = &node(id);
    // The comparison is with what the view passed last time, not with the live content. If the
    // view passed an unticked checkbox, the user ticked it and the view passes unticked again,
    // nothing differs here and the tick stays.
    if (!same_content(record->build.given_kind, kind)) {
        // given_kind takes a copy, so the cases below are free to move out of kind, while before
        // keeps the last build's values for comparing part by part.
        WidgetKind before = std::exchange(record->build.given_kind, kind);
        switch (kind_tag(kind)) {
            case WidgetKindTag::label:
                if (take_text(std::get<LabelContent>(record->content).text,
                              std::get<LabelContent>(kind).text))
                    layout_tree_->mark_dirty(record->layout_node);
                break;
            case WidgetKindTag::button:
                if (take_text(std::get<ButtonContent>(record->content).label,
                              std::get<ButtonContent>(kind).label))
                    layout_tree_->mark_dirty(record->layout_node);
                break;
            case WidgetKindTag::rich_text: {
                auto& rich = std::get<RichTextContent>(kind);
                set_rich_text(id, std::move(rich.text), std::move(rich.spans));
                break;
            }
            case WidgetKindTag::checkbox: {
                const auto& last = std::get<CheckboxContent>(before);
                auto& now = std::get<CheckboxContent>(kind);
                auto& live = std::get<CheckboxContent>(record->content);
                // Ticked state and label are compared separately, so a new label does not undo the
                // user's tick. When the view catches up with the user, going from false to true
                // while live is already true, the inner test skips the animation.
                if (now.checked != last.checked) {
                    mark_frame();
                    if (live.checked != now.checked) {
                        live.checked = now.checked;
                        animate_checked(id, now.checked);
                    }
                }
                if (now.label != last.label) {
                    live.label = std::move(now.label);
                    layout_tree_->mark_dirty(record->layout_node);
                }
                break;
            }
            case WidgetKindTag::text_input:
                set_input_text(id, std::get<TextInputContent>(kind).text.as_str());
                break;
            case WidgetKindTag::image:
            case WidgetKindTag::icon:
                // given_kind already has its own copy, so the whole content can be moved in.
                record->content = std::move(kind);
                break;
            case WidgetKindTag::slider: {
                const auto& last = std::get<SliderContent>(before);
                const auto& now = std::get<SliderContent>(kind);
                auto& live = std::get<SliderContent>(record->content);
                // Taken before any change, to tell at the end whether the shown share moved.
                const float fraction = live.fraction();
                if (now.min != last.min || now.max != last.max) {
                    live.min = now.min;
                    live.max = now.max;
                }
                // The value is taken only when the view changed it, but the range may still push
                // it. Say the view gave 5 in 0 to 10, the user dragged to 8, and the view now
                // gives 5 in 0 to 6: the live value stays 8 here and the clamp brings it to 6.
                if (now.value != last.value) live.value = now.value;
                const auto [low, high] = live.range();
                live.value = std::clamp(live.value, low, high);
                // An animation still running in this slot would be heading for the old share. If
                // the share came out the same, the animation is left to go on.
                if (live.fraction() != fraction) stop_animation(id, fraction_slot);
                break;
            }
            case WidgetKindTag::splitter: {
                const auto& now = std::get<SplitterContent>(kind);
                auto& live = std::get<SplitterContent>(record->content);
                live.position = now.position;
                live.orientation = now.orientation;
                break;
            }
            case WidgetKindTag::panel:
            case WidgetKindTag::custom:
                break;
        }
        // Looked up again so that nothing below depends on the pointer having outlived the calls
        // in the switch.
        record = &node(id);
        // before holds the text of the last build; for a secret field it is wiped here, while it
        // can still be reached, before it goes out of scope at the end of the block.
        if (auto* input = std::get_if<TextInputContent>(&before); input && record->secret)
            input->text.wipe();
    }

    // An equal Style is not enough to skip the work: prepare_style also takes the scale factor,
    // the text scale and the typography, so a change in one of them can alter the prepared look.
    if (record->build.effective_style != resolved || record->scale_factor != scale_factor_ ||
        record->text_scale != text_scale_ || record->typography != theme_->typography) {
        // Passing the old Style makes apply_style animate the differences and keep settings
        // changed since the last build, such as hidden, where the view's Style did not change
        // them. The pointer leads into the record itself, so effective_style may be overwritten
        // only after the call.
        apply_style(id, resolved, &record->build.effective_style);
        record = &node(id);
        record->build.given_style = std::move(given);
        record->build.effective_style = std::move(resolved);
        // apply_style carries the old scales and typography over and compares the old scale factor
        // with the current one, so they are renewed here, after it. Left out, the test above would
        // succeed on every rebuild following a scale change.
        record->scale_factor = scale_factor_;
        record->text_scale = text_scale_;
        record->typography = theme_->typography;
    }

    // apply_style already runs inherit_theme, so this is for a theme that still differs, for
    // example when the Style stayed equal and the block above was skipped.
    if (theme != record->effective_theme) inherit_theme(id);
    record->applied_theme = theme;
}

}  // namespace vorla

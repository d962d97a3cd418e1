// Accessibility actions: a reader's request names a node; its id tells whether it stands for
// a link, a custom widget's item, a text run or a widget, and the request is carried out on
// that. What a live widget cannot do here goes to the app as an AccessAction event (a table
// opens its group rows from those); a request on nothing live answers false and queues nothing.

#include <algorithm>
#include <memory>
#include <span>
#include <string>

#include "vorla-ui/base/wipe_bytes.hpp"
#include "vorla-ui/ui/access_ids.hpp"
#include "vorla-ui/ui/access_state.hpp"
#include "vorla-ui/ui/secret_stack_wipe.hpp"
#include "vorla-ui/ui/text_run_cache.hpp"
#include "vorla-ui/ui/access/tree_update.hpp"
#include "vorla-ui/ui/custom_widget.hpp"
#include "vorla-ui/ui/focus_state.hpp"
#include "vorla-ui/ui/layout_pass_state.hpp"
#include "vorla-ui/ui/node_table.hpp"
#include "vorla-ui/ui/pending_events.hpp"
#include "vorla-ui/ui/rich_text_layout.hpp"
#include "vorla-ui/text/secret.hpp"
#include "vorla-ui/ui/side_table.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/ui_event.hpp"
#include "vorla-ui/ui/text_state.hpp"
#include "vorla-ui/text/utf8.hpp"
#include "vorla-ui/ui/ui_internal.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace vorla {

namespace {

// Masks for the top bits that tell the kinds of id apart: two bits settle a link or an
// announcement, three an item.
constexpr AccessNodeId top_two_bits = 0xC000000000000000ull;
constexpr AccessNodeId top_three_bits = 0xE000000000000000ull;

// A run id holds its paragraph's key in bits 20 to 62 and the run's number in the low 20 bits:
// 0x500003 gives key 5 and number 3. Runs are numbered from 1, as 0 is left to group nodes.
std::uint64_t id_run_key(AccessNodeId id) { return id >> 20 & 0x7FFFFFFFFFFull; }
std::uint64_t id_run_number(AccessNodeId id) { return id & 0xFFFFF; }

// The byte offset in the displayed text of a position on one of the paragraphs' runs.
std::optional<std::uint64_t> run_offset(const std::vector<RunParagraph>& paragraphs, const AccessTextPosition& at) {
    // Refuses what is not a run: ids without the text bit, announcements, and group nodes, whose
    // number 0 would index before the first run below.
    if ((at.node & access_text_bit) == 0 || (at.node & top_two_bits) == access_announcement_bits ||
        id_run_number(at.node) == 0)
        return std::nullopt;
    const auto paragraph = std::ranges::find(paragraphs, id_run_key(at.node), &RunParagraph::key);
    // Run number n is runs[n - 1], so a paragraph that now has fewer runs than that counts as not
    // found, just like an unknown key.
    if (paragraph == paragraphs.end() || paragraph->runs.size() < id_run_number(at.node)) return std::nullopt;
    const RunRecord& run = paragraph->runs[id_run_number(at.node) - 1];
    // Run offsets count from the paragraph's start, and a character past the last one means the
    // run's end. With start 10, char_starts {0, 1, 3} and end 4, character 2 gives 13 and
    // character 3 or above gives 14.
    return paragraph->start + (at.character < run.char_starts.size() ? run.char_starts[at.character] : run.end);
}

// Zero-fills the request's text (a password), all of its buffer, before it is released.
void wipe_request_text(ActionRequest& request) {
    if (auto* text = std::get_if<std::string>(&request.data)) {
        wipe_bytes(std::as_writable_bytes(std::span(text->data(), text->capacity())));
        // The zeroed string still has its old length, so it is emptied too, and a later reader
        // finds no text instead of zero bytes.
        text->clear();
    }
}

// Counts merged runs, as build_access_node does when it numbers links, so an index from a link id
// is checked against the same numbering. Content other than rich text has 0 links, which refuses
// every index.
std::size_t link_count(const WidgetNode& record) {
    const auto* rich = std::get_if<RichTextContent>(&record.content);
    if (!rich) return 0;
    return text_runs_merged(rich->spans).size();
}

// The request on a custom widget's item.
bool access_item_action(Ui& ui, WidgetId widget, std::uint64_t item, AccessAction action) {
    // The item table comes from the last build, so the widget may have gone since, and contains
    // has to come before node. A disabled widget refuses the request, focus included.
    if (!ui.contains(widget) || ui.node(widget).disabled) return false;
    bool answer = false;
    if (action == AccessAction::focus) {
        const std::unique_ptr<CustomWidget>* custom = UiInternal::custom_widgets(ui).find(widget);
        // Either the node's flag or the widget's own answer is enough, the same rule by which
        // build_access_node offers focus on a custom widget's items.
        const bool can_focus =
            ui.node(widget).focusable || (custom && *custom && (*custom)->focusable());
        if (can_focus) {
            ui.focus(widget);
            answer = true;
        }
    }
    const Rect* laid_out = UiInternal::layout_pass_state(ui).rects.find(widget);
    std::unique_ptr<CustomWidget>* stored = UiInternal::custom_widgets(ui).find(widget);
    // Without a laid-out box or a stored object the widget cannot be asked, so the answer rests on
    // the focus step alone.
    if (!laid_out || !stored || !*stored) return answer;

    // Out of the table while it runs, so that the widget cannot reach itself.
    std::unique_ptr<CustomWidget> value = std::move(*stored);
    UiInternal::custom_widgets(ui).vacate(widget);
    // The widget writes its events straight into the Ui's pending queue and gets its box in
    // logical pixels: a laid-out width of 300 at scale factor 1.5 becomes 200.
    EventContext context;
    context.now = ui.now();
    context.id = widget;
    context.events = &UiInternal::pending_events(ui).events;
    context.rect = Rect{laid_out->x / ui.scale_factor(), laid_out->y / ui.scale_factor(),
                        laid_out->width / ui.scale_factor(), laid_out->height / ui.scale_factor()};
    context.scale_factor = ui.scale_factor();
    const bool done = value->access_action(item, action, context);
    // Put back before the Ui is told of a layout change, since until then the table holds no
    // widget for this id.
    UiInternal::custom_widgets(ui).entry(widget) = std::move(value);
    if (context.request_layout) ui.mark_layout_dirty(widget);
    if (!done) {
        ui.mark_frame();
        return true;
    }
    return answer;
}

// The request on a live widget.
bool access_widget_action(Ui& ui, WidgetId widget, ActionRequest& request) {
    const auto app_event = [&] {
        ui.push_pending_event(
            UiEvent::AccessAction{static_cast<std::uint8_t>(request.action), widget});
        return false;
    };
    const WidgetNode& record = ui.node(widget);
    const WidgetKindTag kind = kind_tag(record.content);
    switch (request.action) {
        case AccessAction::click:
            // access_click refuses disabled widgets and kinds without a click of their own, such
            // as sliders and splitters; the request then goes to the app.
            return ui.access_click(widget) || app_event();
        case AccessAction::focus:
            if (!ui.accepts_focus(widget)) return app_event();
            ui.focus(widget);
            return true;
        case AccessAction::blur:
            ui.set_focus(std::nullopt);
            return true;
        case AccessAction::decrement:
        case AccessAction::increment:
            if (kind != WidgetKindTag::slider) return app_event();
            // The same factor as in the value_step that put_kind_properties reports, so the two
            // have to change together.
            ui.step_slider(widget, request.action == AccessAction::increment ? 0.05f : -0.05f);
            return true;
        case AccessAction::replace_selected_text: {
            const auto* text = std::get_if<std::string>(&request.data);
            if (!text || kind != WidgetKindTag::text_input) return app_event();
            const bool password = record.secret;
            // insert_text takes no widget and writes where the carets are, so the target has to be
            // both the focused and the edited field first.
            if (UiInternal::focus_state(ui).focused != widget || UiInternal::focus_state(ui).edited != widget)
                ui.focus(widget);
            // Only into the target: were its focus refused, the text would land in whichever
            // field has the carets, a password one too.
            if (UiInternal::focus_state(ui).focused != widget || UiInternal::focus_state(ui).edited != widget) {
                // The event sent instead carries only the action and the widget, so the text is
                // not needed after this.
                if (password || ui.edited_text_is_password()) wipe_request_text(request);
                return app_event();
            }
            // A password's old value is held in a buffer that wipes itself.
            const SecretString before(
                std::get<TextInputContent>(ui.node(widget).content).text.as_str());
            ui.insert_text(*text);
            // Wiped only after insert_text has run, as `text` points into the request.
            if (password) wipe_request_text(request);
            // The event depends on a real difference: replacing a selection with the same words
            // queues no TextChanged.
            if (std::get<TextInputContent>(ui.node(widget).content).text.as_str() != before.view())
                ui.push_pending_event(UiEvent::TextChanged{widget});
            return true;
        }
        case AccessAction::scroll_into_view:
            ui.scroll_into_view(widget, 0.0f);
            return true;
        case AccessAction::set_text_selection: {
            const auto* selection = std::get_if<AccessTextSelection>(&request.data);
            if (!selection) return app_event();
            return ui.access_select_text(widget, *selection) || app_event();
        }
        case AccessAction::set_value: {
            bool done = false;
            // The type of the data picks the setter, text for text inputs and a number for
            // sliders. A setter that meets another kind of widget changes nothing and returns
            // false, which passes the request to the app.
            if (const auto* text = std::get_if<std::string>(&request.data)) {
                done = ui.access_set_text(widget, *text);
                if (record.secret) wipe_request_text(request);
            } else if (const auto* number = std::get_if<double>(&request.data)) {
                done = ui.access_set_number(widget, *number);
            } else {
                return app_event();
            }
            return done || app_event();
        }
        case AccessAction::show_context_menu: {
            const std::optional<Rect> box = ui.rect(widget);
            // The event carries the middle of the widget's box: x 10 and width 40 give 30. A
            // widget without a box gives the point 0, 0.
            const Point centre = box ? Point{box->x + box->width / 2, box->y + box->height / 2} : Point{};
            ui.push_pending_event(UiEvent::ContextMenu{centre, widget});
            return true;
        }
        default:
            return app_event();
    }
}

// The text input whose cache holds the run `id` names; none for a group or a gone run.
std::optional<WidgetId> text_input_of_run(Ui& ui, AccessNodeId id) {
    if (id_run_number(id) == 0) return std::nullopt;
    for (const auto& [widget, cache] : UiInternal::access_state(ui).text_runs)
        for (const RunParagraph& paragraph : cache.paragraphs)
            if (paragraph.key == id_run_key(id)) {
                // The first paragraph with the key settles the answer: a number beyond its runs
                // means that the run is gone, and no other input is searched.
                if (paragraph.runs.size() >= id_run_number(id)) return widget;
                return std::nullopt;
            }
    return std::nullopt;
}

}  // namespace

// Tests the id in a fixed order, link, item, text run, and reads what is left as a widget. A frame
// is marked before the first test, so a refused request asks for one as well.
bool Ui::handle_access_action(ActionRequest& request) {
    return wiping_secrets([&]() -> bool {
        mark_frame();
        const AccessNodeId id = request.target;
        if (id == access_root_id) return false;

        if ((id & top_two_bits) == access_link_bit) {
            // A link id holds the widget's slot above its low 16 bits and the link's index within
            // them: low bits 0x30002 mean slot 3, link 2. It has no generation, so the slot stands
            // for the widget that lives there now.
            const auto slot = static_cast<std::uint32_t>(id >> 16 & 0x3FFFFFFFFFFFull);
            const std::size_t link = id & 0xFFFF;
            const std::optional<WidgetId> widget = nodes_->live_at(slot);
            if (!widget) return false;
            const WidgetNode& record = node(*widget);
            // This also catches a slot whose widget is not a rich text, as link_count is 0 then.
            if (record.disabled || link_count(record) <= link) return false;
            if (request.action == AccessAction::focus) {
                focus(*widget);
                // Set after the focus call, so that the requested link is what remains whatever
                // that call does to it.
                focus_->focused_link = static_cast<std::uint32_t>(link);
                return true;
            }
            if (request.action == AccessAction::click) {
                activate_link(*widget, link);
                return true;
            }
            return false;
        }

        if ((id & top_three_bits) == access_item_bit) {
            // Filled by AccessBuild::finish, so it knows the items of the last finished build.
            const auto& items = access_->items_by_id;
            const auto found = items.find(id);
            // An id no item has may be a widget of a high generation.
            if (found != items.end())
                return access_item_action(*this, found->second.widget, found->second.item,
                                          request.action);
        }

        if ((id & access_text_bit) != 0) {
            // A run stands for its text input; group nodes stand for no text.
            const std::optional<WidgetId> input = text_input_of_run(*this, id);
            // The run caches are only cleared of old inputs by the next build, so the widget is
            // checked again here.
            if (!input || !contains(*input)) return false;
            return access_widget_action(*this, *input, request);
        }

        // The high half of the id, its lowest bit forced on, and the low half form the WidgetId;
        // contains turns away a handle that is no longer live.
        const WidgetId widget{static_cast<std::uint32_t>(id >> 32) | 1u,
                              static_cast<std::uint32_t>(id)};
        if (!contains(widget)) return false;
        return access_widget_action(*this, widget, request);
    });
}

// Carries out a click by widget kind and returns false where there is none to carry out, upon
// which access_widget_action queues an AccessAction event.
bool Ui::access_click(WidgetId id) {
    WidgetNode& record = node(id);
    if (record.disabled) return false;
    switch (kind_tag(record.content)) {
        case WidgetKindTag::panel:
            if (!record.clickable) return false;
            push_pending_event(UiEvent::Click{0, 1, id, Modifiers{}});
            return true;
        case WidgetKindTag::button:
            push_pending_event(UiEvent::Click{0, 1, id, Modifiers{}});
            return true;
        case WidgetKindTag::checkbox: {
            auto& box = std::get<CheckboxContent>(record.content);
            // The box is flipped here and not left to the app, so Toggled reports the state after
            // the click.
            box.checked = !box.checked;
            animate_checked(id, box.checked);
            flags_.needs_frame = true;
            push_pending_event(UiEvent::Toggled{box.checked, id});
            return true;
        }
        case WidgetKindTag::text_input:
            focus(id);
            return true;
        default:
            return false;
    }
}

bool Ui::access_select_text(WidgetId id, const AccessTextSelection& selection) {
    const WidgetNode& record = node(id);
    if (kind_tag(record.content) != WidgetKindTag::text_input) return false;
    const auto cache = access_->text_runs.find(id);
    if (cache == access_->text_runs.end()) return false;
    const std::optional<std::uint64_t> anchor = run_offset(cache->second.paragraphs, selection.anchor);
    const std::optional<std::uint64_t> head = run_offset(cache->second.paragraphs, selection.focus);
    // Both ends have to resolve against the runs of the last build; one stale position drops the
    // whole request.
    if (!anchor || !head) return false;
    std::uint64_t a = *anchor;
    std::uint64_t b = *head;
    if (record.build.effective_style.password && !record.revealed) {
        const std::string_view text = std::get<TextInputContent>(record.content).text.as_str();
        const char32_t mask = record.build.effective_style.mask_char.value_or(text_state_->mask_in_use());
        // The runs of a hidden password count bytes of the masked text, which has one mask per
        // character. With a three-byte mask, shown offset 6 lies after the second character, which
        // in "aé" is byte 3 of the real text.
        a = real_offset_of(text, a, text::utf8_length(mask));
        b = real_offset_of(text, b, text::utf8_length(mask));
    }
    set_selection(id, a, b);
    return true;
}

bool Ui::access_set_text(WidgetId id, std::string_view text) {
    if (kind_tag(node(id).content) != WidgetKindTag::text_input) return false;
    set_input_text(id, text);
    // Both events are queued even if the new text equals the old one, unlike in
    // replace_selected_text, which compares first.
    push_pending_event(UiEvent::TextChanged{id});
    push_pending_event(UiEvent::EditCommitted{id});
    return true;
}

bool Ui::access_set_number(WidgetId id, double number) {
    if (kind_tag(node(id).content) != WidgetKindTag::slider) return false;
    change_slider_value(id, static_cast<float>(number), false);
    // The value is read back from the slider, so the event tells what it holds after the change
    // and not the number that was asked for.
    push_pending_event(UiEvent::SliderChanged{std::get<SliderContent>(node(id).content).value, id});
    return true;
}

}  // namespace vorla

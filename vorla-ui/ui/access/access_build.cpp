// Accessibility nodes from widgets: one node per shown widget, plus the links of rich texts
// and the items custom widgets report, built in one walk of the shown tree. A node starts
// from the Style's override (or the role of the widget's kind), and what the kind knows is
// added only where the override left it unset.

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <utility>

#include "vorla-ui/base/invariant.hpp"
#include "vorla-ui/text/utf8.hpp"
#include "vorla-ui/ui/access_ids.hpp"
#include "vorla-ui/ui/access_state.hpp"
#include "vorla-ui/ui/text_run_cache.hpp"
#include "vorla-ui/ui/caret_state.hpp"
#include "vorla-ui/ui/composition.hpp"
#include "vorla-ui/ui/layers.hpp"
#include "vorla-ui/ui/layout_pass_state.hpp"
#include "vorla-ui/ui/rich_text_layout.hpp"
#include "vorla-ui/ui/scroll_state.hpp"
#include "vorla-ui/ui/focus_state.hpp"
#include "vorla-ui/ui/geometry.hpp"
#include "vorla-ui/ui/text_state.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/ui_internal.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace vorla {

namespace {

// The role a node starts with when the Style gives none. For a panel the first match wins, so a
// modal panel that scrolls is a dialog and not a scroll view. Custom widgets and icons get the
// generic role.
AccessRole kind_role(const WidgetNode& record, bool is_tooltip) {
    switch (kind_tag(record.content)) {
        case WidgetKindTag::panel:
            if (is_tooltip) return AccessRole::tooltip;
            if (record.modal) return AccessRole::dialog;
            if (record.scroll_x || record.scroll_y) return AccessRole::scroll_view;
            if (record.focusable) return AccessRole::button;
            return AccessRole::generic_container;
        case WidgetKindTag::label:
        case WidgetKindTag::rich_text:
            return AccessRole::label;
        case WidgetKindTag::button:
            return AccessRole::button;
        case WidgetKindTag::checkbox:
            return record.is_switch ? AccessRole::toggle_switch : AccessRole::check_box;
        case WidgetKindTag::text_input:
            // Tested before multiline and without regard to `revealed`, so a password field keeps
            // this role while its text is shown.
            if (record.build.effective_style.password) return AccessRole::password_input;
            if (record.multiline) return AccessRole::multiline_text_input;
            return AccessRole::text_input;
        case WidgetKindTag::image:
            return AccessRole::image;
        case WidgetKindTag::slider:
            return AccessRole::slider;
        case WidgetKindTag::splitter:
            return AccessRole::splitter;
        case WidgetKindTag::custom:
        case WidgetKindTag::icon:
            break;
    }
    return AccessRole::generic_container;
}

// Decides whether values and offsets are those of the masks or of the text itself; a revealed
// password counts as plain text.
bool hidden_password(const WidgetNode& record) {
    return record.build.effective_style.password && !record.revealed;
}

bool has_links(const WidgetNode& record) {
    const auto* rich = std::get_if<RichTextContent>(&record.content);
    return rich && std::ranges::any_of(rich->spans, [](const RichSpan& s) { return s.link.has_value(); });
}

// Moves a box by the shift and turns position and size into two corners: x 10, width 40 and shift
// 5 give 15 to 55. The position is widened to double before the addition, so the sum is not
// rounded to a float.
AccessRect rect_bounds(const Rect& r, Point shift) {
    const double x0 = static_cast<double>(r.x) + shift.x;
    const double y0 = static_cast<double>(r.y) + shift.y;
    return AccessRect{x0, y0, x0 + r.width, y0 + r.height};
}

// Whether a box meets the area on one axis; a box without extent there counts by its edge.
bool meets_axis(double low, double high, double from, double to) {
    // Touching edges do not meet: a box from 0 to 10 misses an area from 10 to 20. A box without
    // extent at 10 lies inside that area, one at 20 does not.
    return high > low ? low < to && high > from : low >= from && low < to;
}

// Marks the node offscreen when its bounds, in the space whose origin lies at `origin` in the
// window, meet nothing of `shown`. A node without bounds keeps what it is.
void mark_offscreen(AccessNode& node, Point origin, const std::optional<Rect>& shown) {
    const AccessRect* b = node.get_as<AccessRect>(AccessProp::bounds);
    // Without an area nothing limits what is shown, so nothing is marked. The flag is set here but
    // not cleared, so one that came with the node stays.
    if (!shown || !b) return;
    const Rect& s = *shown;
    if (!meets_axis(b->x0 + origin.x, b->x1 + origin.x, s.x, double(s.x) + s.width) ||
        !meets_axis(b->y0 + origin.y, b->y1 + origin.y, s.y, double(s.y) + s.height))
        node.set_flag(AccessFlag::offscreen);
}

// The texts of the Labels and Buttons at and below `id`, hidden subtrees left out, joined
// with single blanks.
void gather_name(const Ui& ui, WidgetId id, std::string& out) {
    const WidgetNode& record = ui.node(id);
    if (record.hidden) return;
    const std::string* text = nullptr;
    if (const auto* label = std::get_if<LabelContent>(&record.content)) text = &label->text;
    if (const auto* button = std::get_if<ButtonContent>(&record.content)) text = &button->label;
    // A widget's own text comes before those of its children, and empty texts add no blank:
    // "Save", "" and "as" give "Save as".
    if (text && !text->empty()) {
        if (!out.empty()) out += ' ';
        out += *text;
    }
    for (WidgetId child : record.children) gather_name(ui, child, out);
}

// The node may already carry values from the override or a custom widget, so a text or number is
// looked up before it is written. The mask has to be the one put_text_runs uses, or the
// selection's offsets would not fit the value.
void put_kind_properties(const WidgetNode& record, AccessNode& node, char32_t mask) {
    switch (kind_tag(record.content)) {
        case WidgetKindTag::label: {
            const std::string& text = std::get<LabelContent>(record.content).text;
            // The text is the value of a node that is a label; where the override chose another
            // role, such as a button, it becomes the node's name.
            const AccessProp key = node.role == AccessRole::label ? AccessProp::value : AccessProp::label;
            if (!node.text(key)) node.set_text(key, text);
            break;
        }
        case WidgetKindTag::rich_text:
            if (!node.text(AccessProp::value))
                node.set_text(AccessProp::value, std::get<RichTextContent>(record.content).text);
            break;
        case WidgetKindTag::button: {
            const std::string& label = std::get<ButtonContent>(record.content).label;
            // An empty caption is not written, which leaves the name open for access_text or the
            // gathered texts in build_access_node.
            if (!node.text(AccessProp::label) && !label.empty()) node.set_text(AccessProp::label, label);
            break;
        }
        case WidgetKindTag::checkbox: {
            const auto& box = std::get<CheckboxContent>(record.content);
            if (!node.text(AccessProp::label) && !box.label.empty()) node.set_text(AccessProp::label, box.label);
            if (!node.boolean(AccessProp::toggled)) node.set_bool(AccessProp::toggled, box.checked);
            break;
        }
        case WidgetKindTag::text_input: {
            const std::string_view text = std::get<TextInputContent>(record.content).text.as_str();
            // Marked before the value is stored, so that the node already counts as secret when
            // the text arrives.
            if (record.secret) node.make_secret();
            if (!node.text(AccessProp::value)) {
                if (hidden_password(record)) {
                    std::string masked;
                    // Masks are counted by character and not by byte: "aé" has 3 bytes but gets
                    // two masks. The buffer is reserved at its final size, 6 bytes for a
                    // three-byte mask, so it does not grow while it is filled.
                    const std::size_t n = text::char_count(text);
                    masked.reserve(n * text::utf8_length(mask));
                    for (std::size_t i = 0; i < n; ++i) text::append_utf8(masked, mask);
                    node.set(AccessProp::value, std::move(masked));
                } else {
                    node.set_text(AccessProp::value, text);
                }
            }
            const std::optional<std::string>& placeholder = record.build.effective_style.placeholder;
            if (!node.text(AccessProp::placeholder) && placeholder && !placeholder->empty())
                node.set_text(AccessProp::placeholder, *placeholder);
            node.add_action(AccessAction::replace_selected_text);
            node.add_action(AccessAction::set_text_selection);
            node.add_action(AccessAction::set_value);
            break;
        }
        case WidgetKindTag::slider: {
            const auto& slider = std::get<SliderContent>(record.content);
            // A numeric value that is already there stands for the whole range: bounds and step
            // are then left as they were given.
            if (!node.number(AccessProp::numeric_value)) {
                const double a = slider.min;
                const double b = slider.max;
                node.set_number(AccessProp::numeric_value, slider.value);
                // The bounds may come in either order: min 10 and max 0 are reported as 0 to 10,
                // with a step of 0.5. What std::min and std::max return for a NaN depends on the
                // argument order, so a NaN bound is replaced by the other one first.
                node.set_number(AccessProp::min_value, std::isnan(a) ? b : std::isnan(b) ? a : std::min(a, b));
                node.set_number(AccessProp::max_value, std::isnan(a) ? b : std::isnan(b) ? a : std::max(a, b));
                node.set_number(AccessProp::value_step, std::abs(b - a) * 0.05);
            }
            node.set(AccessProp::orientation, AccessOrientation::horizontal);
            node.add_action(AccessAction::decrement);
            node.add_action(AccessAction::increment);
            node.add_action(AccessAction::set_value);
            break;
        }
        case WidgetKindTag::splitter:
            // Orientation 1 resizes the heights of its neighbours: a horizontal bar.
            node.set(AccessProp::orientation, std::get<SplitterContent>(record.content).orientation == 1
                                                  ? AccessOrientation::horizontal
                                                  : AccessOrientation::vertical);
            break;
        default:
            break;
    }
}

// The first descendant of `id` (itself excluded), children before their subtrees, whose node
// was built selected.
std::optional<AccessNodeId> selected_descendant(
    const Ui& ui, WidgetId id, const std::unordered_map<AccessNodeId, const AccessNode*>& nodes) {
    for (WidgetId child : ui.node(id).children) {
        // A hidden widget has no node in the map and so cannot match, and a node whose selected
        // property is unset does not count either.
        const auto found = nodes.find(access_widget_id(child));
        if (found != nodes.end() && found->second->boolean(AccessProp::selected) == true)
            return found->first;
        if (std::optional<AccessNodeId> below = selected_descendant(ui, child, nodes)) return below;
    }
    return std::nullopt;
}

}  // namespace

// Opens the search above, which has internal linkage, to other sources. The map has to hold the
// nodes built for this tree, or nothing is found.
std::optional<AccessNodeId> access_selected_descendant(
    const Ui& ui, WidgetId id, const std::unordered_map<AccessNodeId, const AccessNode*>& nodes) {
    return selected_descendant(ui, id, nodes);
}

namespace {

// A text input's runs under its node, and its selection (the focused field's, else the one
// it kept when it lost focus) as positions among them.
void put_text_runs(Ui& ui, WidgetId id, AccessNode& access, std::vector<AccessNodeId>& children,
                   AccessBuild& build) {
    // Without this mark AccessBuild::finish would drop the cache that is stored at the end.
    build.visited_text_inputs.insert(id);
    std::optional<TextRunCache> previous;
    // Taken out of the table and not copied, so access_text_runs receives the runs of the last
    // build as its own.
    if (auto old = build.text_runs.extract(id)) previous = std::move(old.mapped());
    TextRunCache cache =
        ui.access_text_runs(id, std::move(previous), build.run_key_counter, build.changed);
    // The groups are what the input lists as children; the single runs are not added to its list.
    for (const RunGroup& group : cache.groups) children.push_back(access_group_id(group.key));

    std::optional<std::pair<std::uint64_t, std::uint64_t>> selection;
    // The live selection counts only while this input has both the focus and the carets. Without
    // an anchor both ends are the caret, which is an empty selection.
    if (UiInternal::focus_state(ui).focused == id && UiInternal::focus_state(ui).edited == id) {
        selection.emplace(UiInternal::focus_state(ui).anchor.value_or(UiInternal::focus_state(ui).caret),
                          UiInternal::focus_state(ui).caret);
    } else if (const std::optional<RememberedSelection> kept = ui.remembered_selection(id)) {
        // The caret sits at one end and the anchor is the other: start 2, end 7 and caret 2 give
        // anchor 7, while caret 7 gives anchor 2.
        selection.emplace(kept->caret == kept->start ? kept->end : kept->start, kept->caret);
    }
    if (selection) {
        const WidgetNode& record = ui.node(id);
        const std::string_view text = std::get<TextInputContent>(record.content).text.as_str();
        const CompositionRecord* composition = ui.current_composition(id);
        // Turns an offset in the stored text into one in the displayed text, which is what the
        // runs describe. It is clamped first, as a remembered offset may lie past the end of a
        // text that has become shorter.
        const auto shown = [&](std::uint64_t offset) {
            offset = std::min<std::uint64_t>(offset, text.size());
            if (hidden_password(record)) {
                const char32_t mask =
                    record.build.effective_style.mask_char.value_or(UiInternal::text_state(ui).mask_in_use());
                // In "aéb" with a three-byte mask, offset 3 lies after two characters and becomes
                // 6; access_select_text goes the other way.
                return masked_offset_of(text, offset, text::utf8_length(mask));
            }
            // Text being composed is displayed but not yet stored, so offsets behind it move on by
            // its length: 3 composed bytes at offset 4 turn 6 into 9, while 4 itself stays in
            // front of them.
            if (composition && offset > composition->offset) offset += composition->text.size();
            return offset;
        };
        // The anchor goes first and the caret second, so a selection made backwards keeps its
        // direction.
        access.set(AccessProp::text_selection,
                   AccessTextSelection{TextRunCache::position_of(cache.paragraphs, shown(selection->first)),
                                       TextRunCache::position_of(cache.paragraphs, shown(selection->second))});
    }
    // Stored last, because the move takes away the paragraphs that the positions above were read
    // from.
    build.text_runs.insert_or_assign(id, std::move(cache));
}

}  // namespace

// Follows the start of build_access_node, override or kind first and then the custom widget, so
// the two have to change together. The widget is asked on a throwaway node, since its access may
// replace the role.
AccessRole Ui::access_role(WidgetId id) {
    const WidgetNode& record = node(id);
    const std::optional<AccessNode>& given = record.build.given_style.access_override;
    const AccessRole start = given ? given->role : kind_role(record, layers_->tooltip == id);
    std::unique_ptr<CustomWidget>* custom = custom_widgets_->find(id);
    if (!custom || !*custom) return start;
    AccessNode probe = given ? *given : AccessNode(start);
    (*custom)->access(probe);
    return probe.role;
}

// Builds the node of one widget and, by recursion, those below it. `origin` is the window position
// of the space the bounds are given in; it is passed by value, so a change reaches only this
// widget and its descendants, while `build` is shared by the whole walk. A record is appended
// after those of its descendants, so the widget the walk starts from comes last.
void Ui::build_access_node(WidgetId id, Point origin, std::vector<AccessRecord>& out,
                           AccessBuild& build) {
    const WidgetNode& record = node(id);
    const WidgetKindTag kind = kind_tag(record.content);
    const std::optional<AccessNode>& given = record.build.given_style.access_override;
    AccessNode access = given ? *given : AccessNode(kind_role(record, layers_->tooltip == id));

    std::unique_ptr<CustomWidget>* entry = custom_widgets_->find(id);
    CustomWidget* custom = entry ? entry->get() : nullptr;
    // Runs before the kind's properties are added, so the texts a custom widget sets are kept like
    // those of the override.
    if (custom) custom->access(access);

    const std::optional<Rect> box = rect(id);
    if (kind == WidgetKindTag::text_input) {
        const Point* content = layout_pass_->content_origins.find(id);
        // The text starts at its content origin. Where none is recorded the box's corner stands
        // in, and without a box the window's origin.
        const Point at = content ? *content : box ? Point{box->x, box->y} : Point{};
        Point scroll{text_scroll_x(id), 0.0f};
        if (record.multiline)
            if (const std::optional<std::pair<float, float>> extent = text_y_extent(id)) {
                const float* stored = scroll_->text_scroll_y.find(id);
                // The stored offset is held between 0 and the scrollable rest: an extent of 100
                // and 300 allows 200, so a stored 250 counts as 200, and a negative or absent one
                // as 0.
                scroll.y = std::min(std::max(extent->second - extent->first, 0.0f),
                                    std::max(stored ? *stored : 0.0f, 0.0f));
            }
        const Point moved{at.x - scroll.x, at.y - scroll.y};
        // The node gets a space that moves with the scrolled text: content at x 20 scrolled by 15
        // starts at 5, and the transform holds that less the outer origin.
        access.set(AccessProp::transform,
                   AccessTransform{{1, 0, 0, 1, double(moved.x) - origin.x, double(moved.y) - origin.y}});
        // Replaced only after the transform has used the outer origin. The input's own bounds and
        // those below it are measured in the new space from here on.
        origin = moved;
    }

    const Point painted = animated_offset(id).offset;
    // Takes a window position into the node's space, the animated offset included: box x 100,
    // painted offset 10 and origin 20 give 90.
    const Point shift{painted.x - origin.x, painted.y - origin.y};
    if (box) access.set(AccessProp::bounds, rect_bounds(*box, shift));

    if (record.disabled) access.set_flag(AccessFlag::disabled);
    if (record.modal) access.set_flag(AccessFlag::modal);
    if (record.clip) access.set_flag(AccessFlag::clips_children);
    // Judged by the area its ancestors leave, so this has to come before the widget's own clipping
    // narrows it.
    mark_offscreen(access, origin, build.shown_area);
    // What the links, items and children may show in: a clipping widget narrows it to its box.
    const std::optional<Rect> outer_area = build.shown_area;
    if (record.clip && box) {
        const Rect own{box->x + painted.x, box->y + painted.y, box->width, box->height};
        build.shown_area = outer_area ? intersect_clip(*outer_area, own) : own;
    }

    // An error takes the description before the tooltip can, and a description that is already
    // there beats both.
    if (record.error_text) {
        access.set_bool(AccessProp::invalid, true);
        if (!access.text(AccessProp::description)) access.set_text(AccessProp::description, *record.error_text);
    }
    if (!access.text(AccessProp::description) && record.tooltip)
        access.set_text(AccessProp::description, *record.tooltip);

    const bool links = kind == WidgetKindTag::rich_text && has_links(record);
    const bool always_clicks = kind == WidgetKindTag::button || kind == WidgetKindTag::checkbox ||
                               kind == WidgetKindTag::text_input || kind == WidgetKindTag::slider;
    const bool focusable = always_clicks || links || record.focusable || (custom && custom->focusable());
    if (!record.disabled) {
        // Sliders, splitters and custom widgets offer a click although access_click has no case
        // for them; it reaches the app as an AccessAction event.
        if (always_clicks || links || record.clickable || kind == WidgetKindTag::custom ||
            kind == WidgetKindTag::splitter)
            access.add_action(AccessAction::click);
        if (focusable) access.add_action(AccessAction::focus);
    }

    const char32_t mask = record.build.effective_style.mask_char.value_or(text_state_->mask_in_use());
    put_kind_properties(record, access, mask);

    // The name comes from the first source that has one: override or custom widget, the kind's
    // caption, access_text, and last the texts below, for clickable widgets and buttons without a
    // caption. The order of these blocks is that ranking.
    if (!record.access_text.empty() && !access.text(AccessProp::label))
        access.set_text(AccessProp::label, record.access_text);

    const bool empty_button = kind == WidgetKindTag::button && std::get<ButtonContent>(record.content).label.empty();
    if ((record.clickable || empty_button) && !access.text(AccessProp::label)) {
        std::string name;
        gather_name(*this, id, name);
        if (!name.empty()) access.set(AccessProp::label, std::move(name));
    }

    std::vector<AccessNodeId> children;
    if (kind == WidgetKindTag::text_input) put_text_runs(*this, id, access, children, build);

    if (links) {
        const auto& rich = std::get<RichTextContent>(record.content);
        // The position in this merged list becomes part of the link's id, and handle_access_action
        // counts the same list, so both have to merge alike.
        const std::vector<LinkRun> runs = text_runs_merged(rich.spans);
        for (std::size_t k = 0; k < runs.size(); ++k) {
            const LinkRun& run = runs[k];
            // Checked before substr, which throws for a start beyond the text; a cut inside a
            // character would leave a label that is not valid UTF-8.
            if (run.start > run.end || run.end > rich.text.size() ||
                !text::is_char_boundary(rich.text, run.start) || !text::is_char_boundary(rich.text, run.end))
                broken_invariant(fmt::format("a link of a rich text covers whole characters ({}..{} of {} bytes)",
                                             run.start, run.end, rich.text.size()));
            AccessNode link(AccessRole::link);
            link.set_text(AccessProp::label, std::string_view(rich.text).substr(run.start, run.end - run.start));
            const std::vector<Rect> rects = link_rects(id, k);
            // A link broken over lines has several rectangles and gets the box around them all: 80
            // to 100 on one line and 0 to 30 on the next give 0 to 100. Without rectangles it gets
            // no bounds and is not marked offscreen.
            if (!rects.empty()) {
                AccessRect all = rect_bounds(rects.front(), shift);
                for (const Rect& r : rects) {
                    const AccessRect b = rect_bounds(r, shift);
                    all = {std::min(all.x0, b.x0), std::min(all.y0, b.y0), std::max(all.x1, b.x1),
                           std::max(all.y1, b.y1)};
                }
                link.set(AccessProp::bounds, all);
                mark_offscreen(link, origin, build.shown_area);
            }
            if (!record.disabled) {
                link.add_action(AccessAction::click);
                link.add_action(AccessAction::focus);
            }
            // The index takes 16 bits of the id, the ones handle_access_action reads back with
            // 0xFFFF.
            const AccessNodeId link_id = access_link_id(id.slot, static_cast<std::uint16_t>(k));
            children.push_back(link_id);
            out.push_back(AccessRecord{link_id, std::move(link)});
        }
    }

    const bool focused = focus_->focused == id;
    if (custom) {
        // Items give their bounds from the corner of the widget's box; adding this takes them into
        // the node's space.
        const Point item_origin = box ? Point{painted.x + box->x - origin.x, painted.y + box->y - origin.y} : Point{};
        std::vector<AccessItem> items;
        custom->access_children(items);
        for (AccessItem& item : items) {
            const AccessItemKey key{id, item.id};
            AccessNodeId item_id = 0;
            // An item known from the last build keeps its id, so a reader's reference to it stays
            // good; a new one takes the next number of a counter that goes on from build to build.
            if (auto old = build.old_item_ids.extract(key)) item_id = old.mapped();
            else item_id = access_item_id(++build.next_item);
            // A second item with the same id finds the old entry already taken out and draws a new
            // number, but its key is in use, which breaks the invariant.
            if (!build.item_ids.emplace(key, item_id).second)
                broken_invariant(fmt::format("CustomWidget::access_children: item id {} came twice", item.id));
            AccessNode& n = item.node;
            if (const AccessRect* b = n.get_as<AccessRect>(AccessProp::bounds))
                n.set(AccessProp::bounds, AccessRect{b->x0 + item_origin.x, b->y0 + item_origin.y,
                                                     b->x1 + item_origin.x, b->y1 + item_origin.y});
            // Items are leaves of the tree, so children that the widget put on the node are
            // dropped.
            n.clear(AccessProp::children);
            mark_offscreen(n, origin, build.shown_area);
            if (record.disabled) n.set_flag(AccessFlag::disabled);
            else if (focusable) n.add_action(AccessAction::focus);
            // The first selected item wins, and only if neither the override nor the widget named
            // an active descendant.
            if (focused && !access.has(AccessProp::active_descendant) && n.boolean(AccessProp::selected) == true)
                access.set(AccessProp::active_descendant, AccessNodeRef{item_id});
            children.push_back(item_id);
            out.push_back(AccessRecord{item_id, std::move(n)});
        }
    }

    for (WidgetId child : record.children) {
        // Skipped for the child list and the records alike, so the list does not name a node that
        // was not built.
        if (node(child).hidden) continue;
        children.push_back(access_widget_id(child));
        build_access_node(child, origin, out, build);
    }
    // Undone before the walk goes on to the next sibling, which this widget does not clip.
    build.shown_area = outer_area;

    if (focused && !access.has(AccessProp::active_descendant)) {
        // This needs the finished nodes of the children, so it comes after them. The map points
        // into `out`, so nothing may be appended until the search is over. `out` may hold nodes
        // from elsewhere in the tree, but the search follows only the children of `id`.
        std::unordered_map<AccessNodeId, const AccessNode*> by_id;
        by_id.reserve(out.size());
        for (const AccessRecord& r : out) by_id.emplace(r.id, &r.node);
        if (std::optional<AccessNodeId> selected = selected_descendant(*this, id, by_id))
            access.set(AccessProp::active_descendant, AccessNodeRef{*selected});
    }

    access.set(AccessProp::children, std::move(children));
    out.push_back(AccessRecord{access_widget_id(id), std::move(access)});
}

// Takes the run caches and item ids out of the state and leaves it empty ones, so finish has to
// follow or they are lost. items_by_id stays, so ids of the last build can still be looked up
// meanwhile.
AccessBuild AccessBuild::begin(AccessState& state) {
    AccessBuild build;
    build.text_runs = std::exchange(state.text_runs, {});
    build.old_item_ids = std::exchange(state.item_ids, {});
    build.next_item = state.next_item;
    build.run_key_counter = state.run_key_counter;
    return build;
}

void AccessBuild::finish(AccessState& state) {
    // Drops the caches of inputs the walk did not reach, such as those removed or hidden since.
    // The old item ids still left in the build are not carried over either.
    std::erase_if(text_runs, [&](const auto& entry) { return !visited_text_inputs.contains(entry.first); });
    state.text_runs = std::move(text_runs);
    state.items_by_id.clear();
    // The reverse table for handle_access_action is made from item_ids, so it has to be filled
    // before that map is moved away.
    for (const auto& [key, id] : item_ids) state.items_by_id.emplace(id, key);
    state.item_ids = std::move(item_ids);
    // Both counters go back to the state, so the next build counts on and does not give out the
    // same numbers again.
    state.next_item = next_item;
    state.run_key_counter = run_key_counter;
}

}  // namespace vorla

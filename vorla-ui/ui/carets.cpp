// The carets of the edited text input: storing and merging them, carrying extra carets
// through the edit log when asked for, applying an operation at every caret, and adding a
// caret with the pointer.

#include <algorithm>

#include "vorla-ui/base/invariant.hpp"
#include "vorla-ui/field_text.hpp"
#include "vorla-ui/field_text_changes.hpp"
#include "vorla-ui/ui/caret_state.hpp"
#include "vorla-ui/ui/focus_state.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/widget_kind.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace vorla {

namespace {

// The sort is stable, so entries with the same start keep the order they were handed over in.
// merge_carets relies on ascending starts, because it compares each entry only with the last one
// it wrote.
void sort_by_start(std::vector<CaretEntry>& entries) {
    sort_stably_by(entries, [](const CaretEntry& e) { return e.caret.start(); });
}

// An empty x removes the widget's entry, so that a later find answers null instead of an outdated
// value.
void store_preferred_x(SideTable<float>& table, WidgetId id, std::optional<float> x) {
    if (x)
        table.entry(id) = *x;
    else
        table.vacate(id);
}

// Widens `last` to the union of both ranges. Direction and preferred x come from whichever of the
// two is the main caret, or from `e` when neither is. A backward main selection with anchor 6 and
// head 2 that takes in a caret at 4 stays anchor 6, head 2. The larger order survives.
void merge_into(CaretEntry& last, const CaretEntry& e) {
    const std::uint64_t s = std::min(last.caret.start(), e.caret.start());
    const std::uint64_t t = std::max(last.caret.end(), e.caret.end());
    const Caret& d = last.main ? last.caret : e.caret;
    Caret merged;
    merged.preferred_x = d.preferred_x;
    merged.order = std::max(last.caret.order, e.caret.order);
    // Both entries sit at one offset, so the result is a plain caret without an anchor.
    if (s == t) {
        merged.head = s;
    } else if (d.anchor && *d.anchor > d.head) {
        merged.anchor = t;
        merged.head = s;
    } else {
        merged.anchor = s;
        merged.head = t;
    }
    last = CaretEntry{merged, last.main || e.main};
}

// Expects entries sorted by start. Selections 1..4 and 4..6 only touch and stay two, while a plain
// caret at 4 is merged into either of them. Anything that overlaps is merged too, and a merged
// entry can go on to absorb the next one.
void merge_carets(const std::vector<CaretEntry>& sorted, std::vector<CaretEntry>& out) {
    out.clear();
    for (const CaretEntry& e : sorted) {
        if (out.empty() || e.caret.start() > out.back().caret.end() ||
            (e.caret.start() == out.back().caret.end() && e.caret.is_selection() &&
             out.back().caret.is_selection()))
            out.push_back(e);
        else
            merge_into(out.back(), e);
    }
}

}  // namespace

// An offset past the end becomes the text's length, and one inside a multi-byte character moves
// back to that character's first byte.
std::uint64_t limit_offset(const FieldText& text, std::uint64_t offset) {
    return text.floor_char_boundary(std::min(offset, text.len()));
}

std::uint64_t Selection::map_position(std::span<const TextChange> changes, std::uint64_t p) {
    return map_caret_through_changes(changes, p);
}

// Head and anchor are mapped separately through the same changes. A caret without an anchor stays
// without one, and its preferred x and order are left alone.
void Selection::map_through_edits(Caret& caret, std::span<const TextChange> changes) {
    caret.head = map_position(changes, caret.head);
    if (caret.anchor) caret.anchor = map_position(changes, *caret.anchor);
}

// Needs first < last, both within the span, and answers an index into the whole span. On equal
// orders the later index wins: orders 3, 5, 5 give index 2.
std::size_t newest_caret(std::span<const Caret> carets, std::size_t first, std::size_t last) {
    std::size_t newest = first;
    for (std::size_t i = first + 1; i < last; ++i)
        if (carets[i].order >= carets[newest].order) newest = i;
    return newest;
}

// Replaces all carets of the input at once: limits the offsets to the text, sorts, merges, then
// splits the result into the main caret, held by the focus state, and the extra ones. The entries
// are copied first, so the caller may pass state.entries, but not state.work.
void Ui::set_carets(WidgetId id, std::span<const CaretEntry> entries) {
    if (entries.empty()) broken_invariant("Ui::set_carets: the main caret is always among the carets");
    const auto* input = std::get_if<TextInputContent>(&node(id).content);
    CaretState& state = *carets_;
    std::vector<CaretEntry>& work = state.work;
    work.assign(entries.begin(), entries.end());
    // Limiting comes before sorting and merging, because two offsets past the end become the same
    // one and must then collapse into one caret.
    if (input) {
        for (CaretEntry& e : work) {
            e.caret.head = limit_offset(input->text, e.caret.head);
            if (e.caret.anchor) e.caret.anchor = limit_offset(input->text, *e.caret.anchor);
        }
    }
    sort_by_start(work);
    merge_carets(work, state.merged);

    std::vector<CaretEntry>& merged = state.merged;
    const auto main_at = std::find_if(merged.begin(), merged.end(), [](const CaretEntry& e) { return e.main; });
    // When no entry is marked main, the first one in the text takes that role.
    const std::size_t main = main_at == merged.end() ? 0 : static_cast<std::size_t>(main_at - merged.begin());
    const Caret& main_caret = merged[main].caret;
    focus_->anchor = main_caret.anchor;
    focus_->caret = main_caret.head;
    store_preferred_x(state.preferred_x, id, main_caret.preferred_x);

    // Walking the merged list in order keeps the extra carets sorted by start.
    state.extra.clear();
    for (std::size_t i = 0; i < merged.size(); ++i)
        if (i != main) state.extra.push_back(merged[i].caret);
    state.revision = input ? input->text.revision() : 0;
}

// Answers the extra carets as they stand in the current text without storing anything;
// refresh_carets does the storing. If the edit log can no longer tell what changed since the
// stored revision, the answer is empty.
std::vector<Caret> Ui::carets() const {
    const CaretState& state = *carets_;
    if (!focus_->edited || state.extra.empty()) return {};
    const auto* input = std::get_if<TextInputContent>(&node(*focus_->edited).content);
    if (!input) return {};
    if (state.revision == input->text.revision()) return state.extra;
    const std::optional<std::vector<TextChange>> changes = input->text.edits_since(state.revision);
    if (!changes) return {};
    std::vector<Caret> carried = state.extra;
    for (Caret& caret : carried) Selection::map_through_edits(caret, *changes);
    return carried;
}

void Ui::refresh_carets() {
    CaretState& state = *carets_;
    const auto* input =
        focus_->edited ? std::get_if<TextInputContent>(&node(*focus_->edited).content) : nullptr;
    if (!input) {
        forget_extra_carets();
        return;
    }
    if (state.revision == input->text.revision()) return;
    // carets() reads the old revision to know which edits to apply, so the revision may only be
    // advanced after this call.
    state.extra = carets();
    state.revision = input->text.revision();
}

void Ui::forget_extra_carets() {
    carets_->extra.clear();
    carets_->revision = 0;
}

// Runs the operation once per caret by lending each one in turn to the focus state, which is where
// the operation finds its caret, and reading the result back. All edits fall into one group of the
// text. Answers whether any of the calls returned true.
bool Ui::run_at_every_caret(CaretOperation operation) {
    refresh_carets();
    CaretState& state = *carets_;
    if (state.extra.empty()) return operation.call(operation.object);

    const WidgetId id = *focus_->edited;
    // Looks the text up on each use instead of holding a reference across the operation, which may
    // change the widgets.
    auto text_of = [&]() -> FieldText& { return std::get<TextInputContent>(node(id).content).text; };
    text_of().begin_group();

    std::vector<CaretEntry>& entries = state.entries;
    entries.clear();
    const float* x = state.preferred_x.find(id);
    // The main caret gets order 0, below every order that add_caret hands out, so merging it with
    // an extra caret keeps the extra one's order.
    entries.push_back({Caret{focus_->anchor, x ? std::optional<float>(*x) : std::nullopt, focus_->caret, 0}, true});
    for (const Caret& caret : state.extra) entries.push_back({caret, false});
    // While the operation runs there are no extra carets, so a nested call of this method takes
    // the single-caret path above.
    state.extra.clear();
    sort_by_start(entries);

    bool changed = false;
    bool stored = false;
    // Goes from the last caret to the first, so an edit leaves the carets still to come mostly
    // where they were. Inserting one character at carets 2 and 5 first turns 5 into 6; the
    // insertion at 2 then gives 3 and carries the 6 on to 7.
    for (std::size_t i = entries.size(); i-- > 0;) {
        Caret& caret = entries[i].caret;
        focus_->anchor = caret.anchor;
        focus_->caret = caret.head;
        store_preferred_x(state.preferred_x, id, caret.preferred_x);
        const std::uint64_t revision = text_of().revision();
        // The call stands left of the `||` so that it runs even after an earlier caret has
        // reported a change.
        changed = operation.call(operation.object) || changed;
        // The operation moved the focus, so the focus state no longer describes this input and
        // nothing may be written back to it.
        if (focus_->edited != id) {
            entries.clear();
            stored = true;
            break;
        }
        caret.anchor = focus_->anchor;
        caret.head = focus_->caret;
        const float* kept = state.preferred_x.find(id);
        caret.preferred_x = kept ? std::optional<float>(*kept) : std::nullopt;
        if (text_of().revision() == revision) continue;
        const std::optional<std::vector<TextChange>> changes = text_of().edits_since(revision);
        // Without the list of changes the other carets cannot be placed, so only the one just
        // handled survives, as the main caret.
        if (!changes) {
            const CaretEntry only{caret, true};
            set_carets(id, std::span<const CaretEntry>(&only, 1));
            stored = true;
            break;
        }
        // Caret i was read back after its own edit and must not be mapped a second time.
        for (std::size_t j = 0; j < entries.size(); ++j)
            if (j != i) Selection::map_through_edits(entries[j].caret, *changes);
    }
    if (!stored) set_carets(id, entries);
    // The operation may have removed the widget, and then there is no text left whose group could
    // be ended.
    if (contains(id)) text_of().end_group();
    return changed;
}

// Makes the offset the new main caret and turns the former main caret into an extra one. Answers
// false and adds nothing unless a multiline input that is not a password field is being edited.
bool Ui::add_caret(std::uint64_t offset) {
    mark_frame();
    if (!focus_->edited) return false;
    const WidgetId id = *focus_->edited;
    const WidgetNode& record = node(id);
    const auto* input = std::get_if<TextInputContent>(&record.content);
    if (!input || !record.multiline || record.build.effective_style.password) return false;
    CaretState& state = *carets_;
    // Brings the extra carets to the current revision first, since the new offset refers to the
    // text as it is now.
    if (state.revision != input->text.revision()) {
        state.extra = carets();
        state.revision = input->text.revision();
    }
    const std::uint64_t p = limit_offset(input->text, offset);
    open_folds_at(id, p);
    state.preferred_x.vacate(id);

    std::vector<CaretEntry>& entries = state.entries;
    entries.clear();
    // Works on copies: every caret loses its preferred x here, as the main one did above.
    for (Caret caret : state.extra) {
        caret.preferred_x.reset();
        entries.push_back({caret, false});
    }
    // The former main caret takes the next order, which makes it the newest of the extra carets.
    // If the new offset lies inside its selection, set_carets merges the two and that selection
    // remains, as the main caret.
    entries.push_back({Caret{focus_->anchor, std::nullopt, focus_->caret, ++state.order_counter}, false});
    entries.push_back({Caret{std::nullopt, std::nullopt, p, 0}, true});
    set_carets(id, entries);
    return true;
}

}  // namespace vorla

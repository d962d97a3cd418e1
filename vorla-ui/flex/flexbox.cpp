// The flex layout algorithm: items are sized from their flex base sizes, collected into lines,
// flexed with the freeze loop of min and max violations, then aligned on both axes. Positions are
// worked out from the main-start and cross-start edges and turned into physical coordinates at the
// end, which is where a right-to-left direction mirrors them.
//
// Engine::compute_flex runs the steps in that order, each a FlexLayout method; a step reads what
// the earlier ones left in the items' scratch and the lines.

#include <algorithm>

#include "vorla-ui/flex/alignment.hpp"
#include "vorla-ui/flex/engine.hpp"
#include "vorla-ui/flex/final_query.hpp"

namespace vorla::flex::detail {
namespace {

enum Side { kLeft = 0, kRight = 1, kTop = 2, kBottom = 3 };

const Length& side_of(const Edges<Length>& e, int side) {
    switch (side) {
        case kLeft:
            return e.left;
        case kRight:
            return e.right;
        case kTop:
            return e.top;
        default:
            return e.bottom;
    }
}

float factor(float f) {
    return std::isfinite(f) && f > 0.0f ? std::min(f, kMaxLength) : 0.0f;
}

struct Axes {
    bool row;
    bool rtl;
    int main_start, main_end, cross_start, cross_end;
};

Axes axes_of(const Style& s) {
    Axes a;
    a.row = s.flex_direction == FlexDirection::Row;
    a.rtl = s.direction == Direction::Rtl;
    if (a.row) {
        a.main_start = a.rtl ? kRight : kLeft;
        a.main_end = a.rtl ? kLeft : kRight;
        a.cross_start = kTop;
        a.cross_end = kBottom;
    } else {
        a.main_start = kTop;
        a.main_end = kBottom;
        a.cross_start = a.rtl ? kRight : kLeft;
        a.cross_end = a.rtl ? kLeft : kRight;
    }
    return a;
}

AvailableSpace shrink_space(AvailableSpace s, float by) {
    if (!s.is_definite()) return s;
    return AvailableSpace::definite(std::max(s.value - by, 0.0f));
}

// The query that asks an item for the main size of its content: the main size open under a
// min-content constraint, the item's own main size counting as auto.
Query content_min_query(const Query& item_q, bool row) {
    Query q = item_q;
    if (row) {
        q.known_w = kNone;
        q.avail_w = AvailableSpace::min_content();
        q.intrinsic_w = true;
    } else {
        q.known_h = kNone;
        q.avail_h = AvailableSpace::min_content();
        q.intrinsic_h = true;
    }
    return q;
}

// What the container fixes before any item is sized, in main and cross terms: sizes for laying out
// (a fixed size, also one that came from content), bases for percentages (a size that did not come
// from content), the limits of its content box and its gaps.
struct FlexContainer {
    const Style& style;
    Axes ax;
    bool wrap;
    ContainerBox box;
    float inner_main, inner_cross;
    float pct_main, pct_cross;
    AvailableSpace avail_main, avail_cross;
    float min_main_box, max_main_box, min_cross_box, max_cross_box;
    float gap_main, gap_cross;
    Alignment align_items;
    // The main room an item is measured in while its main size is open.
    AvailableSpace main_space;
};

FlexContainer flex_container(const Node& nd, const Query& q) {
    const Style& s = nd.style;
    const Axes ax = axes_of(s);
    const bool row = ax.row;
    const ContainerBox b = container_box(nd, q, true);
    const float pb_main = row ? b.pbw : b.pbh;
    const float pb_cross = row ? b.pbh : b.pbw;
    const float pct_main = row ? b.pct_w : b.pct_h;
    const float pct_cross = row ? b.pct_h : b.pct_w;
    const AvailableSpace avail_main = row ? b.aw : b.ah;
    return FlexContainer{
        .style = s,
        .ax = ax,
        .wrap = s.flex_wrap == FlexWrap::Wrap,
        .box = b,
        .inner_main = row ? b.inner_w : b.inner_h,
        .inner_cross = row ? b.inner_h : b.inner_w,
        .pct_main = pct_main,
        .pct_cross = pct_cross,
        .avail_main = avail_main,
        .avail_cross = row ? b.ah : b.aw,
        .min_main_box = (row ? b.own.min_w : b.own.min_h) - pb_main,
        .max_main_box = (row ? b.own.max_w : b.own.max_h) - pb_main,
        .min_cross_box = (row ? b.own.min_h : b.own.min_w) - pb_cross,
        .max_cross_box = (row ? b.own.max_h : b.own.max_w) - pb_cross,
        .gap_main = std::max(resolve_or_zero(row ? s.gap.width : s.gap.height, pct_main), 0.0f),
        .gap_cross = std::max(resolve_or_zero(row ? s.gap.height : s.gap.width, pct_cross), 0.0f),
        .align_items = s.align_items.value_or(Alignment{Align::Stretch}),
        .main_space = avail_main.kind == SpaceKind::MinContent ? AvailableSpace::min_content()
                                                               : AvailableSpace::max_content(),
    };
}

// One run over the container's items [begin_, end_) on the item stack; its lines go onto the line
// stack from line_begin_. Measuring an item may lay out containers inside it, which grow both
// stacks, so entries are read by index, never held.
class FlexLayout {
  public:
    FlexLayout(Engine& engine, std::vector<Node>& nodes, const std::vector<std::uint32_t>& items,
               std::vector<Line>& lines, const FlexContainer& container, std::uint32_t begin,
               std::uint32_t end)
        : engine_(engine),
          nodes_(nodes),
          items_(items),
          lines_(lines),
          c_(container),
          row_(container.ax.row),
          begin_(begin),
          end_(end),
          line_begin_(static_cast<std::uint32_t>(lines.size())) {}

    void collect_items();
    void form_lines();
    float main_size();
    void resolve_flexible_lengths(float used_main);
    void hypothetical_cross_sizes();
    float line_cross_sizes();
    float cross_size(float lines_cross) const;
    void place_lines(float used_cross, float lines_cross);
    void stretch_items();
    void align_main(float used_main);
    void align_cross();
    Output outer_size(float used_main, float used_cross) const;
    float baseline(float width) const;
    void write_results(float width);

  private:
    struct Placed {
        float x, y, w, h;
    };
    // A line while its flexible lengths are resolved.
    struct FlexingLine {
        std::uint32_t begin, end;
        float gaps;
        float used_main;
        bool growing;
    };

    float auto_min_main(std::uint32_t child, const Query& item_q);
    float min_content_contribution(std::uint32_t child, const Query& item_q);
    Query open_query(const ItemScratch& it) const;
    void resolve_line(std::uint32_t lb, std::uint32_t le, float used_main);
    float flex_factor(const FlexingLine& line, std::uint32_t i) const;
    float free_space(const FlexingLine& line) const;
    float share_free_space(const FlexingLine& line, float initial_free);
    std::uint32_t freeze_violations(const FlexingLine& line, float total_violation);
    Placed placed(const ItemScratch& it, float width) const;

    Alignment self_alignment(std::uint32_t child) const {
        return nodes_[child].style.align_self.value_or(c_.align_items);
    }
    float outer_hypo_main(const ItemScratch& it) const {
        return it.hypo_main + it.margin[c_.ax.main_start] + it.margin[c_.ax.main_end];
    }
    bool cross_margin_auto(const ItemScratch& it) const {
        return it.margin_auto[c_.ax.cross_start] || it.margin_auto[c_.ax.cross_end];
    }

    Engine& engine_;
    std::vector<Node>& nodes_;
    const std::vector<std::uint32_t>& items_;
    std::vector<Line>& lines_;
    const FlexContainer& c_;
    const bool row_;
    const std::uint32_t begin_, end_;
    const std::uint32_t line_begin_;
    std::uint32_t line_end_ = 0;
};

// The automatic minimum main size: the content size suggestion (the content's min-content size,
// held by the maximum size), or the item's own size when that is smaller.
float FlexLayout::auto_min_main(std::uint32_t child, const Query& item_q) {
    const Output o = engine_.compute(child, content_min_query(item_q, row_), false);
    ItemScratch& it = nodes_[child].item;
    const float content = min_opt(row_ ? o.width : o.height, it.max_main);
    it.min_main = std::max(min_opt(content, it.size_main), it.pb_main);
    it.min_ready = true;
    return it.min_main;
}

// An item's min-content contribution to its container's main size (without margins): its content's
// min-content size or its own size when larger, held by its flex base size as a maximum when it
// cannot grow and as a minimum when it cannot shrink, then by its minimum and maximum sizes.
float FlexLayout::min_content_contribution(std::uint32_t child, const Query& item_q) {
    if (!nodes_[child].item.min_ready) auto_min_main(child, item_q);
    const Output o = engine_.compute(child, content_min_query(item_q, row_), false);
    const Style& cs = nodes_[child].style;
    const ItemScratch& it = nodes_[child].item;
    float c = row_ ? o.width : o.height;
    if (has(it.size_main)) c = std::max(c, it.size_main);
    if (factor(cs.flex_grow) == 0.0f) c = std::min(c, it.basis);
    if (factor(cs.flex_shrink) == 0.0f) c = std::max(c, it.basis);
    return std::max(clamp_opt(c, it.min_main, it.max_main), it.pb_main);
}

// The query an item is measured with while its main size is open.
Query FlexLayout::open_query(const ItemScratch& it) const {
    Query iq;
    iq.parent_w = c_.box.pct_w;
    iq.parent_h = c_.box.pct_h;
    const float cross_given = has(it.size_cross) ? it.size_cross : it.known_cross;
    const AvailableSpace cross_space =
        shrink_space(c_.avail_cross, it.margin[c_.ax.cross_start] + it.margin[c_.ax.cross_end]);
    if (row_) {
        iq.known_h = cross_given;
        iq.avail_w = c_.main_space;
        iq.avail_h = cross_space;
    } else {
        iq.known_w = cross_given;
        iq.avail_w = cross_space;
        iq.avail_h = c_.main_space;
    }
    return iq;
}

// Margins, padding and limits of each item, its flex base size and hypothetical main size.
void FlexLayout::collect_items() {
    const Axes& ax = c_.ax;
    const bool row = row_;
    const float pct_w = c_.box.pct_w;
    for (std::uint32_t i = begin_; i < end_; ++i) {
        const std::uint32_t c = items_[i];
        const Style& cs = nodes_[c].style;
        ItemScratch& it = nodes_[c].item;
        for (int k = 0; k < 4; ++k) {
            const Length& m = side_of(cs.margin, k);
            it.margin_auto[k] = m.is_auto();
            it.margin[k] = resolve_or_zero(m, pct_w);
        }
        const Edges<float> cpb = padding_border(nodes_[c], pct_w);
        it.pb_main = row ? cpb.left + cpb.right : cpb.top + cpb.bottom;
        it.pb_cross = row ? cpb.top + cpb.bottom : cpb.left + cpb.right;
        const Length& min_main_l = row ? cs.min_size.width : cs.min_size.height;
        const bool scroll_main = is_scroll(row ? cs.overflow_x : cs.overflow_y);
        it.auto_min = min_main_l.is_auto() && !scroll_main;
        it.min_ready = !it.auto_min;
        it.min_main = std::max(or_else(resolve(min_main_l, c_.pct_main), 0.0f), it.pb_main);
        it.max_main = resolve(row ? cs.max_size.width : cs.max_size.height, c_.pct_main);
        it.min_cross = std::max(
            or_else(resolve(row ? cs.min_size.height : cs.min_size.width, c_.pct_cross), 0.0f),
            it.pb_cross);
        it.max_cross = resolve(row ? cs.max_size.height : cs.max_size.width, c_.pct_cross);
        it.size_main = resolve(row ? cs.size.width : cs.size.height, c_.pct_main);
        if (has(it.size_main))
            it.size_main =
                clamp_opt(it.size_main, it.auto_min ? it.pb_main : it.min_main, it.max_main);
        it.size_cross = resolve(row ? cs.size.height : cs.size.width, c_.pct_cross);
        if (has(it.size_cross))
            it.size_cross = clamp_opt(it.size_cross, it.min_cross, it.max_cross);

        // A single line of a container with a definite cross size stretches its items to that size
        // before their main sizes are known.
        const float margins_cross = it.margin[ax.cross_start] + it.margin[ax.cross_end];
        const Alignment al = cs.align_self.value_or(c_.align_items);
        it.known_cross = kNone;
        if (!c_.wrap && has(c_.pct_cross) && !has(it.size_cross) && al.keyword == Align::Stretch &&
            !cross_margin_auto(it))
            it.known_cross = clamp_opt(c_.pct_cross - margins_cross, it.min_cross, it.max_cross);

        const Query iq = open_query(it);
        float b = resolve(cs.flex_basis, c_.pct_main);
        const bool explicit_basis = has(b);
        it.content_basis = false;
        if (!has(b)) b = it.size_main;
        if (!has(b)) {
            it.content_basis = true;
            const Output o = engine_.compute(c, iq, false);
            b = row ? o.width : o.height;
        }
        ItemScratch& it2 = nodes_[c].item;
        it2.basis = std::max(b, it2.pb_main);
        // The automatic minimum can only exceed an explicit basis: a content basis is at least the
        // min-content size, and a size basis at least the minimum, which is the smaller of that
        // size and the min-content size.
        if (it2.auto_min && explicit_basis) auto_min_main(c, iq);
        ItemScratch& it3 = nodes_[c].item;
        it3.hypo_main =
            clamp_opt(it3.basis, it3.min_ready ? it3.min_main : it3.pb_main, it3.max_main);
    }
}

// Breaks the items into lines at the main room; without wrapping there is one line.
void FlexLayout::form_lines() {
    float limit = std::numeric_limits<float>::infinity();
    if (c_.avail_main.is_definite())
        limit = c_.avail_main.value;
    else if (c_.avail_main.kind == SpaceKind::MinContent)
        limit = -1.0f;
    std::uint32_t start = begin_;
    float sum = 0.0f;
    for (std::uint32_t i = begin_; i < end_; ++i) {
        const float outer = outer_hypo_main(nodes_[items_[i]].item);
        if (c_.wrap && i > start && sum + c_.gap_main + outer > limit) {
            lines_.push_back(Line{start, i});
            start = i;
            sum = outer;
        } else {
            sum += (i > start ? c_.gap_main : 0.0f) + outer;
        }
    }
    lines_.push_back(Line{start, end_});
    line_end_ = static_cast<std::uint32_t>(lines_.size());
}

// The container's inner main size. An open width is fit-content: the longest line, but no wider
// than the room unless the min-content size is.
float FlexLayout::main_size() {
    if (has(c_.inner_main)) return c_.inner_main;
    const Axes& ax = c_.ax;
    float longest = 0.0f;
    for (std::uint32_t l = line_begin_; l < line_end_; ++l) {
        float sum = gaps_between(c_.gap_main, lines_[l].end - lines_[l].begin);
        for (std::uint32_t i = lines_[l].begin; i < lines_[l].end; ++i)
            sum += outer_hypo_main(nodes_[items_[i]].item);
        longest = std::max(longest, sum);
    }
    float content = longest;
    const AvailableSpace avail = c_.avail_main;
    const bool min_content = avail.kind == SpaceKind::MinContent;
    if (row_ && (min_content || (avail.is_definite() && longest > avail.value))) {
        // One line holds the items side by side; several lines need the widest item.
        float smallest = c_.wrap ? 0.0f : gaps_between(c_.gap_main, end_ - begin_);
        for (std::uint32_t i = begin_; i < end_; ++i) {
            const std::uint32_t c = items_[i];
            const float item = min_content_contribution(c, open_query(nodes_[c].item)) +
                               nodes_[c].item.margin[ax.main_start] +
                               nodes_[c].item.margin[ax.main_end];
            smallest = c_.wrap ? std::max(smallest, item) : smallest + item;
        }
        content = min_content ? smallest : std::min(longest, std::max(smallest, avail.value));
    }
    return std::max(clamp_opt(content, c_.min_main_box, c_.max_main_box), 0.0f);
}

void FlexLayout::resolve_flexible_lengths(float used_main) {
    for (std::uint32_t l = line_begin_; l < line_end_; ++l)
        resolve_line(lines_[l].begin, lines_[l].end, used_main);
}

// Flexes the items [lb, le) of one line into `used_main`: each round shares the free space by the
// factors, clamps, and freezes the items on the side of the total violation.
void FlexLayout::resolve_line(std::uint32_t lb, std::uint32_t le, float used_main) {
    const float gaps = gaps_between(c_.gap_main, le - lb);
    float sum_hypo = gaps;
    for (std::uint32_t i = lb; i < le; ++i)
        sum_hypo += outer_hypo_main(nodes_[items_[i]].item);
    const FlexingLine line{lb, le, gaps, used_main, sum_hypo < used_main};
    if (sum_hypo == used_main) {
        // No free space: every item keeps its hypothetical size.
        for (std::uint32_t i = lb; i < le; ++i) {
            ItemScratch& it = nodes_[items_[i]].item;
            it.target = it.hypo_main;
        }
        return;
    }
    std::uint32_t unfrozen = 0;
    for (std::uint32_t i = lb; i < le; ++i) {
        ItemScratch& it = nodes_[items_[i]].item;
        it.target = it.hypo_main;
        const float f = flex_factor(line, i);
        it.frozen = f == 0.0f || (line.growing && it.basis > it.hypo_main) ||
                    (!line.growing && it.basis < it.hypo_main);
        if (!it.frozen) ++unfrozen;
    }
    if (!line.growing) {
        // Shrinking may reach the automatic minimum, so it is needed now.
        for (std::uint32_t i = lb; i < le; ++i) {
            const std::uint32_t c = items_[i];
            const ItemScratch& it = nodes_[c].item;
            if (it.frozen || it.min_ready) continue;
            auto_min_main(c, open_query(it));
        }
    }
    const float initial_free = free_space(line);
    // Each round freezes at least one item, so the loop ends.
    for (std::uint32_t round = 0; unfrozen > 0 && round <= le - lb; ++round)
        unfrozen -= freeze_violations(line, share_free_space(line, initial_free));
}

float FlexLayout::flex_factor(const FlexingLine& line, std::uint32_t i) const {
    const Style& cs = nodes_[items_[i]].style;
    return factor(line.growing ? cs.flex_grow : cs.flex_shrink);
}

// The main space the line leaves: frozen items at their targets, the others at their bases.
float FlexLayout::free_space(const FlexingLine& line) const {
    const Axes& ax = c_.ax;
    float used = line.gaps;
    for (std::uint32_t i = line.begin; i < line.end; ++i) {
        const ItemScratch& it = nodes_[items_[i]].item;
        used +=
            (it.frozen ? it.target : it.basis) + it.margin[ax.main_start] + it.margin[ax.main_end];
    }
    return line.used_main - used;
}

// One round: gives the unfrozen items their shares of the free space (shrinking by factor times
// inner basis), clamped by their limits; returns the total violation of the clamps.
float FlexLayout::share_free_space(const FlexingLine& line, float initial_free) {
    float free = free_space(line);
    float sum_factors = 0.0f, sum_scaled = 0.0f;
    for (std::uint32_t i = line.begin; i < line.end; ++i) {
        const ItemScratch& it = nodes_[items_[i]].item;
        if (it.frozen) continue;
        const float f = flex_factor(line, i);
        sum_factors += f;
        sum_scaled += f * std::max(it.basis - it.pb_main, 0.0f);
    }
    if (sum_factors < 1.0f) {
        const float scaled = initial_free * sum_factors;
        if (std::abs(scaled) < std::abs(free)) free = scaled;
    }
    float total_violation = 0.0f;
    for (std::uint32_t i = line.begin; i < line.end; ++i) {
        ItemScratch& it = nodes_[items_[i]].item;
        if (it.frozen) continue;
        const float f = flex_factor(line, i);
        float t = it.basis;
        if (std::isfinite(free)) {
            if (line.growing && sum_factors > 0.0f)
                t = it.basis + free * f / sum_factors;
            else if (!line.growing && sum_scaled > 0.0f)
                t = it.basis + free * f * std::max(it.basis - it.pb_main, 0.0f) / sum_scaled;
        }
        const float lo = it.min_ready ? it.min_main : it.pb_main;
        const float clamped = std::max(clamp_opt(t, lo, it.max_main), it.pb_main);
        it.violation = clamped - t;
        total_violation += it.violation;
        it.target = clamped;
    }
    return total_violation;
}

// Freezes every unfrozen item when the clamps cancel out, else those clamped the same way as the
// total; returns how many it froze.
std::uint32_t FlexLayout::freeze_violations(const FlexingLine& line, float total_violation) {
    std::uint32_t frozen = 0;
    for (std::uint32_t i = line.begin; i < line.end; ++i) {
        ItemScratch& it = nodes_[items_[i]].item;
        if (it.frozen) continue;
        const bool freeze = total_violation == 0.0f ||
                            (total_violation > 0.0f && it.violation > 0.0f) ||
                            (total_violation < 0.0f && it.violation < 0.0f);
        if (freeze) {
            it.frozen = true;
            ++frozen;
        }
    }
    return frozen;
}

// Hypothetical cross sizes at the flexed main sizes, with baselines where items align by them.
void FlexLayout::hypothetical_cross_sizes() {
    const Axes& ax = c_.ax;
    for (std::uint32_t i = begin_; i < end_; ++i) {
        const std::uint32_t c = items_[i];
        ItemScratch& it = nodes_[c].item;
        const bool wants_baseline = row_ && self_alignment(c).keyword == Align::Baseline;
        const float cross_given = has(it.size_cross) ? it.size_cross : it.known_cross;
        it.baseline = kNone;
        if (has(cross_given) && !wants_baseline) {
            it.hypo_cross = cross_given;
            continue;
        }
        Query cq;
        cq.parent_w = c_.box.pct_w;
        cq.parent_h = c_.box.pct_h;
        const float margins_cross = it.margin[ax.cross_start] + it.margin[ax.cross_end];
        const AvailableSpace cross_space = shrink_space(c_.avail_cross, margins_cross);
        if (row_) {
            cq.known_w = it.target;
            cq.known_h = cross_given;
            cq.avail_w = AvailableSpace::definite(it.target);
            cq.avail_h = cross_space;
        } else {
            cq.known_h = it.target;
            cq.known_w = cross_given;
            cq.avail_h = AvailableSpace::definite(it.target);
            cq.avail_w = cross_space;
        }
        const Output o = engine_.compute(c, cq, false);
        ItemScratch& it2 = nodes_[c].item;
        it2.hypo_cross = has(cross_given)
                             ? cross_given
                             : clamp_opt(row_ ? o.height : o.width, it2.min_cross, it2.max_cross);
        it2.baseline = o.baseline;
    }
}

// The cross size of each line (a single line takes the container's) and their sum with the gaps
// between them.
float FlexLayout::line_cross_sizes() {
    const Axes& ax = c_.ax;
    float lines_cross = 0.0f;
    for (std::uint32_t l = line_begin_; l < line_end_; ++l) {
        float max_outer = 0.0f, max_above = 0.0f, max_below = 0.0f;
        for (std::uint32_t i = lines_[l].begin; i < lines_[l].end; ++i) {
            const std::uint32_t c = items_[i];
            const ItemScratch& it = nodes_[c].item;
            const float outer = it.hypo_cross + it.margin[ax.cross_start] + it.margin[ax.cross_end];
            if (row_ && self_alignment(c).keyword == Align::Baseline && !cross_margin_auto(it)) {
                const float above = it.margin[kTop] + or_else(it.baseline, it.hypo_cross);
                max_above = std::max(max_above, above);
                max_below = std::max(max_below, outer - above);
            } else {
                max_outer = std::max(max_outer, outer);
            }
        }
        Line& line = lines_[l];
        line.max_baseline = max_above;
        line.cross = std::max(max_outer, max_above + max_below);
        if (!c_.wrap) {
            if (has(c_.inner_cross))
                line.cross = c_.inner_cross;
            else
                line.cross =
                    std::max(clamp_opt(line.cross, c_.min_cross_box, c_.max_cross_box), 0.0f);
        }
        lines_cross += line.cross;
    }
    lines_cross += gaps_between(c_.gap_cross, line_end_ - line_begin_);
    return lines_cross;
}

// The container's inner cross size: a fixed one, else that of its lines.
float FlexLayout::cross_size(float lines_cross) const {
    if (has(c_.inner_cross)) return c_.inner_cross;
    return std::max(clamp_opt(lines_cross, c_.min_cross_box, c_.max_cross_box), 0.0f);
}

// Lines along the cross axis: stretched or distributed by align-content when they wrap.
void FlexLayout::place_lines(float used_cross, float lines_cross) {
    const std::uint32_t line_count = line_end_ - line_begin_;
    float first = 0.0f, between = 0.0f;
    if (c_.wrap) {
        const Alignment ac = c_.style.align_content.value_or(Alignment{Align::Stretch});
        float free = used_cross - lines_cross;
        if (ac.keyword == Align::Stretch && free > 0.0f) {
            for (std::uint32_t l = line_begin_; l < line_end_; ++l)
                lines_[l].cross += free / static_cast<float>(line_count);
            free = 0.0f;
        }
        distribute(ac, free, line_count, first, between);
    }
    float cursor = first;
    for (std::uint32_t l = line_begin_; l < line_end_; ++l) {
        lines_[l].offset = cursor;
        cursor += lines_[l].cross + c_.gap_cross + between;
    }
}

// Each item's cross size: stretched to its line, else its hypothetical one.
void FlexLayout::stretch_items() {
    const Axes& ax = c_.ax;
    for (std::uint32_t l = line_begin_; l < line_end_; ++l) {
        const Line line = lines_[l];
        for (std::uint32_t i = line.begin; i < line.end; ++i) {
            const std::uint32_t c = items_[i];
            ItemScratch& it = nodes_[c].item;
            const float margins_cross = it.margin[ax.cross_start] + it.margin[ax.cross_end];
            it.cross = it.hypo_cross;
            if (self_alignment(c).keyword == Align::Stretch && !has(it.size_cross) &&
                !cross_margin_auto(it))
                it.cross = std::max(
                    clamp_opt(line.cross - margins_cross, it.min_cross, it.max_cross), it.pb_cross);
        }
    }
}

// Main-axis offsets within each line: auto margins take the free space, else justify-content shares
// it.
void FlexLayout::align_main(float used_main) {
    const Axes& ax = c_.ax;
    const Alignment justify = c_.style.justify_content.value_or(Alignment{Align::FlexStart});
    for (std::uint32_t l = line_begin_; l < line_end_; ++l) {
        const Line line = lines_[l];
        float used = gaps_between(c_.gap_main, line.end - line.begin);
        int auto_margins = 0;
        for (std::uint32_t i = line.begin; i < line.end; ++i) {
            const ItemScratch& it = nodes_[items_[i]].item;
            used += it.target + it.margin[ax.main_start] + it.margin[ax.main_end];
            auto_margins += it.margin_auto[ax.main_start] + it.margin_auto[ax.main_end];
        }
        const float free = used_main - used;
        float cursor = 0.0f, between = 0.0f, per_auto = 0.0f;
        if (free > 0.0f && auto_margins > 0)
            per_auto = free / static_cast<float>(auto_margins);
        else
            distribute(justify, free, line.end - line.begin, cursor, between);
        for (std::uint32_t i = line.begin; i < line.end; ++i) {
            ItemScratch& it = nodes_[items_[i]].item;
            if (it.margin_auto[ax.main_start]) cursor += per_auto;
            cursor += it.margin[ax.main_start];
            it.offset_main = cursor;
            cursor += it.target + it.margin[ax.main_end] + c_.gap_main + between;
            if (it.margin_auto[ax.main_end]) cursor += per_auto;
        }
    }
}

// Cross-axis offsets within each line: auto margins, baselines or align-self.
void FlexLayout::align_cross() {
    const Axes& ax = c_.ax;
    for (std::uint32_t l = line_begin_; l < line_end_; ++l) {
        const Line line = lines_[l];
        for (std::uint32_t i = line.begin; i < line.end; ++i) {
            const std::uint32_t c = items_[i];
            const Style& cs = nodes_[c].style;
            ItemScratch& it = nodes_[c].item;
            const float outer_cross =
                it.cross + it.margin[ax.cross_start] + it.margin[ax.cross_end];
            const float cfree = line.cross - outer_cross;
            const bool auto_start = it.margin_auto[ax.cross_start];
            const bool auto_end = it.margin_auto[ax.cross_end];
            float off = 0.0f;
            if (auto_start || auto_end) {
                if (cfree > 0.0f)
                    off = auto_start && auto_end ? cfree / 2.0f : auto_start ? cfree : 0.0f;
            } else {
                const Alignment al = cs.align_self.value_or(c_.align_items);
                if (row_ && al.keyword == Align::Baseline) {
                    off = line.max_baseline - it.margin[kTop] - or_else(it.baseline, it.hypo_cross);
                } else {
                    // Self-start follows the item's own direction on the inline axis.
                    const bool own_flipped = !row_ && cs.direction != c_.style.direction;
                    off = self_offset(al, cfree, own_flipped);
                }
            }
            it.offset_cross = line.offset + it.margin[ax.cross_start] + off;
        }
    }
}

// The container's border box from its inner sizes.
Output FlexLayout::outer_size(float used_main, float used_cross) const {
    const ContainerBox& b = c_.box;
    Output out;
    const float width = row_ ? used_main + b.pbw : used_cross + b.pbw;
    const float height = row_ ? used_cross + b.pbh : used_main + b.pbh;
    out.width =
        has(b.own.w) ? b.own.w : std::max(clamp_opt(width, b.own.min_w, b.own.max_w), b.pbw);
    out.height =
        has(b.own.h) ? b.own.h : std::max(clamp_opt(height, b.own.min_h, b.own.max_h), b.pbh);
    return out;
}

// An item's physical border box in a container `width` wide.
FlexLayout::Placed FlexLayout::placed(const ItemScratch& it, float width) const {
    const Edges<float>& pb = c_.box.pb;
    Placed p;
    p.w = row_ ? it.target : it.cross;
    p.h = row_ ? it.cross : it.target;
    if (row_) {
        p.x = c_.ax.rtl ? width - pb.right - it.offset_main - p.w : pb.left + it.offset_main;
        p.y = pb.top + it.offset_cross;
    } else {
        p.y = pb.top + it.offset_main;
        p.x = c_.ax.rtl ? width - pb.right - it.offset_cross - p.w : pb.left + it.offset_cross;
    }
    return p;
}

// The container's first baseline: the first item's, or that of the first item of the first line
// aligned by baseline; NaN without items.
float FlexLayout::baseline(float width) const {
    const std::uint32_t first_line_end = lines_[line_begin_].end;
    float baseline = kNone;
    bool baseline_from_aligned = false;
    for (std::uint32_t i = begin_; i < end_; ++i) {
        const std::uint32_t c = items_[i];
        const ItemScratch& it = nodes_[c].item;
        const bool aligned = row_ && self_alignment(c).keyword == Align::Baseline;
        if (i == begin_ || (aligned && !baseline_from_aligned && first_line_end > i)) {
            const Placed p = placed(it, width);
            baseline = p.y + or_else(it.baseline, p.h);
            baseline_from_aligned = aligned;
        }
    }
    return baseline;
}

// Lays every item out at its final box and position.
void FlexLayout::write_results(float width) {
    const Axes& ax = c_.ax;
    for (std::uint32_t i = begin_; i < end_; ++i) {
        const std::uint32_t c = items_[i];
        const ItemScratch& it = nodes_[c].item;
        const Placed p = placed(it, width);
        const bool main_from_content = !has(c_.pct_main) && !has(it.size_main);
        const bool stretched = self_alignment(c).keyword == Align::Stretch && !has(it.size_cross) &&
                               !it.margin_auto[ax.cross_start] && !it.margin_auto[ax.cross_end];
        const bool cross_from_content = !has(it.size_cross) && !stretched;
        engine_.compute(c,
                        final_query(p.w, p.h, c_.box.pct_w, c_.box.pct_h,
                                    row_ ? main_from_content : cross_from_content,
                                    row_ ? cross_from_content : main_from_content),
                        true);
        nodes_[c].unrounded.x = p.x;
        nodes_[c].unrounded.y = p.y;
    }
}

}  // namespace

Output Engine::compute_flex(std::uint32_t n, const Query& q, bool perform) {
    const FlexContainer container = flex_container(nodes_[n], q);
    const auto [base, end] = gather_in_flow_items(n, perform);
    const std::uint32_t line_base = static_cast<std::uint32_t>(lines_.size());
    FlexLayout flex(*this, nodes_, items_, lines_, container, base, end);

    flex.collect_items();
    flex.form_lines();
    const float used_main = flex.main_size();
    flex.resolve_flexible_lengths(used_main);
    flex.hypothetical_cross_sizes();
    const float lines_cross = flex.line_cross_sizes();
    const float used_cross = flex.cross_size(lines_cross);
    flex.place_lines(used_cross, lines_cross);
    flex.stretch_items();
    flex.align_main(used_main);
    flex.align_cross();
    Output out = flex.outer_size(used_main, used_cross);
    out.baseline = flex.baseline(out.width);
    if (perform) flex.write_results(out.width);

    items_.resize(base);
    lines_.resize(line_base);
    if (perform) layout_absolute(n, out.width, out.height, container.box.pb);
    return out;
}

}  // namespace vorla::flex::detail

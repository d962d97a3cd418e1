// The flex layout algorithm: items are sized from their flex base sizes, collected into
// lines, flexed with the freeze loop of min and max violations, then aligned on both axes.
// Positions are worked out from the main-start and cross-start edges and turned into
// physical coordinates at the end, which is where a right-to-left direction mirrors them.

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

}  // namespace

// The automatic minimum main size: the content size suggestion (the content's min-content
// size, held by the maximum size), or the item's own size when that is smaller.
float Engine::auto_min_main(std::uint32_t child, bool row, const Query& item_q) {
    const Output o = compute(child, content_min_query(item_q, row), false);
    ItemScratch& it = nodes_[child].item;
    const float content = min_opt(row ? o.width : o.height, it.max_main);
    it.min_main = std::max(min_opt(content, it.size_main), it.pb_main);
    it.min_ready = true;
    return it.min_main;
}

// An item's min-content contribution to its container's main size (without margins): its
// content's min-content size or its own size when larger, held by its flex base size as a
// maximum when it cannot grow and as a minimum when it cannot shrink, then by its minimum
// and maximum sizes.
float Engine::min_content_contribution(std::uint32_t child, bool row, const Query& item_q) {
    if (!nodes_[child].item.min_ready) auto_min_main(child, row, item_q);
    const Output o = compute(child, content_min_query(item_q, row), false);
    const Style& cs = nodes_[child].style;
    const ItemScratch& it = nodes_[child].item;
    float c = row ? o.width : o.height;
    if (has(it.size_main)) c = std::max(c, it.size_main);
    if (factor(cs.flex_grow) == 0.0f) c = std::min(c, it.basis);
    if (factor(cs.flex_shrink) == 0.0f) c = std::max(c, it.basis);
    return std::max(clamp_opt(c, it.min_main, it.max_main), it.pb_main);
}

Output Engine::compute_flex(std::uint32_t n, const Query& q, bool perform) {
    const Style& s = nodes_[n].style;
    const Axes ax = axes_of(s);
    const bool row = ax.row;
    const bool wrap = s.flex_wrap == FlexWrap::Wrap;

    const auto [pb, pbw, pbh, own, inner_w, inner_h, pct_w, pct_h, aw, ah] =
        container_box(nodes_[n], q, true);

    // Sizes for laying out (a fixed size, also one that came from content) and bases for
    // percentages (a size that did not come from content).
    const float inner_main = row ? inner_w : inner_h;
    const float inner_cross = row ? inner_h : inner_w;
    const float pct_main = row ? pct_w : pct_h;
    const float pct_cross = row ? pct_h : pct_w;
    const AvailableSpace avail_main = row ? aw : ah;
    const AvailableSpace avail_cross = row ? ah : aw;
    const float pb_main = row ? pbw : pbh;
    const float pb_cross = row ? pbh : pbw;
    const float min_main_box = (row ? own.min_w : own.min_h) - pb_main;
    const float max_main_box = (row ? own.max_w : own.max_h) - pb_main;
    const float min_cross_box = (row ? own.min_h : own.min_w) - pb_cross;
    const float max_cross_box = (row ? own.max_h : own.max_w) - pb_cross;
    const float gap_main =
        std::max(resolve_or_zero(row ? s.gap.width : s.gap.height, pct_main), 0.0f);
    const float gap_cross =
        std::max(resolve_or_zero(row ? s.gap.height : s.gap.width, pct_cross), 0.0f);
    const Alignment align_items = s.align_items.value_or(Alignment{Align::Stretch});

    // Items: in-flow children in order.
    const auto [base, end] = gather_in_flow_items(n, perform);

    // The query an item is measured with while its main size is open.
    const AvailableSpace main_space = avail_main.kind == SpaceKind::MinContent
                                          ? AvailableSpace::min_content()
                                          : AvailableSpace::max_content();
    auto open_query = [&](const ItemScratch& it) {
        Query iq;
        iq.parent_w = pct_w;
        iq.parent_h = pct_h;
        const float cross_given = has(it.size_cross) ? it.size_cross : it.known_cross;
        const AvailableSpace cross_space =
            shrink_space(avail_cross, it.margin[ax.cross_start] + it.margin[ax.cross_end]);
        if (row) {
            iq.known_h = cross_given;
            iq.avail_w = main_space;
            iq.avail_h = cross_space;
        } else {
            iq.known_w = cross_given;
            iq.avail_w = cross_space;
            iq.avail_h = main_space;
        }
        return iq;
    };

    // Physical positions, and with `perform` the items' own layouts; the first item (or the
    // first baseline-aligned one) gives the container's baseline.
    auto place_items = [&](std::uint32_t first_line_end, Output& out) {
        bool baseline_from_aligned = false;
        for (std::uint32_t i = base; i < end; ++i) {
            const std::uint32_t c = items_[i];
            ItemScratch& it = nodes_[c].item;
            const float w = row ? it.target : it.cross;
            const float h = row ? it.cross : it.target;
            float x, y;
            if (row) {
                x = ax.rtl ? out.width - pb.right - it.offset_main - w : pb.left + it.offset_main;
                y = pb.top + it.offset_cross;
            } else {
                y = pb.top + it.offset_main;
                x = ax.rtl ? out.width - pb.right - it.offset_cross - w : pb.left + it.offset_cross;
            }
            const Alignment al = nodes_[c].style.align_self.value_or(align_items);
            const bool aligned = row && al.keyword == Align::Baseline;
            if (i == base || (aligned && !baseline_from_aligned && first_line_end > i)) {
                out.baseline = y + or_else(it.baseline, h);
                baseline_from_aligned = aligned;
            }
            if (perform) {
                const bool main_from_content = !has(pct_main) && !has(it.size_main);
                const bool stretched = al.keyword == Align::Stretch && !has(it.size_cross) &&
                                       !it.margin_auto[ax.cross_start] &&
                                       !it.margin_auto[ax.cross_end];
                const bool cross_from_content = !has(it.size_cross) && !stretched;
                compute(
                    c,
                    final_query(w, h, pct_w, pct_h, row ? main_from_content : cross_from_content,
                                row ? cross_from_content : main_from_content),
                    true);
                nodes_[c].unrounded.x = x;
                nodes_[c].unrounded.y = y;
            }
        }
    };

    // Flex base sizes and hypothetical main sizes.
    for (std::uint32_t i = base; i < end; ++i) {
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
        it.min_main = std::max(or_else(resolve(min_main_l, pct_main), 0.0f), it.pb_main);
        it.max_main = resolve(row ? cs.max_size.width : cs.max_size.height, pct_main);
        it.min_cross = std::max(
            or_else(resolve(row ? cs.min_size.height : cs.min_size.width, pct_cross), 0.0f),
            it.pb_cross);
        it.max_cross = resolve(row ? cs.max_size.height : cs.max_size.width, pct_cross);
        it.size_main = resolve(row ? cs.size.width : cs.size.height, pct_main);
        if (has(it.size_main))
            it.size_main =
                clamp_opt(it.size_main, it.auto_min ? it.pb_main : it.min_main, it.max_main);
        it.size_cross = resolve(row ? cs.size.height : cs.size.width, pct_cross);
        if (has(it.size_cross))
            it.size_cross = clamp_opt(it.size_cross, it.min_cross, it.max_cross);

        // A single line of a container with a definite cross size stretches its items to
        // that size before their main sizes are known.
        const float margins_cross = it.margin[ax.cross_start] + it.margin[ax.cross_end];
        const bool cross_auto = it.margin_auto[ax.cross_start] || it.margin_auto[ax.cross_end];
        const Alignment al = cs.align_self.value_or(align_items);
        it.known_cross = kNone;
        if (!wrap && has(pct_cross) && !has(it.size_cross) && al.keyword == Align::Stretch &&
            !cross_auto)
            it.known_cross = clamp_opt(pct_cross - margins_cross, it.min_cross, it.max_cross);

        const Query iq = open_query(it);
        float b = resolve(cs.flex_basis, pct_main);
        const bool explicit_basis = has(b);
        it.content_basis = false;
        if (!has(b)) b = it.size_main;
        if (!has(b)) {
            it.content_basis = true;
            const Output o = compute(c, iq, false);
            b = row ? o.width : o.height;
        }
        ItemScratch& it2 = nodes_[c].item;
        it2.basis = std::max(b, it2.pb_main);
        // The automatic minimum can only exceed an explicit basis: a content basis is at
        // least the min-content size, and a size basis at least the minimum, which is the
        // smaller of that size and the min-content size.
        if (it2.auto_min && explicit_basis) auto_min_main(c, row, iq);
        ItemScratch& it3 = nodes_[c].item;
        it3.hypo_main =
            clamp_opt(it3.basis, it3.min_ready ? it3.min_main : it3.pb_main, it3.max_main);
    }

    // Lines.
    const std::uint32_t line_base = static_cast<std::uint32_t>(lines_.size());
    {
        float limit = std::numeric_limits<float>::infinity();
        if (avail_main.is_definite())
            limit = avail_main.value;
        else if (avail_main.kind == SpaceKind::MinContent)
            limit = -1.0f;
        std::uint32_t start = base;
        float sum = 0.0f;
        for (std::uint32_t i = base; i < end; ++i) {
            const ItemScratch& it = nodes_[items_[i]].item;
            const float outer = it.hypo_main + it.margin[ax.main_start] + it.margin[ax.main_end];
            if (wrap && i > start && sum + gap_main + outer > limit) {
                lines_.push_back(Line{start, i});
                start = i;
                sum = outer;
            } else {
                sum += (i > start ? gap_main : 0.0f) + outer;
            }
        }
        lines_.push_back(Line{start, end});
    }
    const std::uint32_t line_end = static_cast<std::uint32_t>(lines_.size());
    const std::uint32_t line_count = line_end - line_base;

    // The container's inner main size. An open width is fit-content: the longest line,
    // but no wider than the room unless the min-content size is.
    float used_main = inner_main;
    if (!has(used_main)) {
        float longest = 0.0f;
        for (std::uint32_t l = line_base; l < line_end; ++l) {
            float sum = gaps_between(gap_main, lines_[l].end - lines_[l].begin);
            for (std::uint32_t i = lines_[l].begin; i < lines_[l].end; ++i) {
                const ItemScratch& it = nodes_[items_[i]].item;
                sum += it.hypo_main + it.margin[ax.main_start] + it.margin[ax.main_end];
            }
            longest = std::max(longest, sum);
        }
        float content = longest;
        const bool min_content = avail_main.kind == SpaceKind::MinContent;
        if (row && (min_content || (avail_main.is_definite() && longest > avail_main.value))) {
            // One line holds the items side by side; several lines need the widest item.
            float smallest = wrap ? 0.0f : gaps_between(gap_main, end - base);
            for (std::uint32_t i = base; i < end; ++i) {
                const std::uint32_t c = items_[i];
                const float item = min_content_contribution(c, row, open_query(nodes_[c].item)) +
                                   nodes_[c].item.margin[ax.main_start] +
                                   nodes_[c].item.margin[ax.main_end];
                smallest = wrap ? std::max(smallest, item) : smallest + item;
            }
            content =
                min_content ? smallest : std::min(longest, std::max(smallest, avail_main.value));
        }
        used_main = std::max(clamp_opt(content, min_main_box, max_main_box), 0.0f);
    }

    // Resolving flexible lengths, line by line.
    for (std::uint32_t l = line_base; l < line_end; ++l) {
        const std::uint32_t lb = lines_[l].begin, le = lines_[l].end;
        const float gaps = gaps_between(gap_main, le - lb);
        float sum_hypo = gaps;
        for (std::uint32_t i = lb; i < le; ++i) {
            const ItemScratch& it = nodes_[items_[i]].item;
            sum_hypo += it.hypo_main + it.margin[ax.main_start] + it.margin[ax.main_end];
        }
        const bool growing = sum_hypo < used_main;
        if (sum_hypo == used_main) {
            // No free space: every item keeps its hypothetical size.
            for (std::uint32_t i = lb; i < le; ++i) {
                ItemScratch& it = nodes_[items_[i]].item;
                it.target = it.hypo_main;
            }
            continue;
        }
        std::uint32_t unfrozen = 0;
        for (std::uint32_t i = lb; i < le; ++i) {
            const Style& cs = nodes_[items_[i]].style;
            ItemScratch& it = nodes_[items_[i]].item;
            it.target = it.hypo_main;
            const float f = factor(growing ? cs.flex_grow : cs.flex_shrink);
            it.frozen = f == 0.0f || (growing && it.basis > it.hypo_main) ||
                        (!growing && it.basis < it.hypo_main);
            if (!it.frozen) ++unfrozen;
        }
        if (!growing) {
            // Shrinking may reach the automatic minimum, so it is needed now.
            for (std::uint32_t i = lb; i < le; ++i) {
                const std::uint32_t c = items_[i];
                const ItemScratch& it = nodes_[c].item;
                if (it.frozen || it.min_ready) continue;
                auto_min_main(c, row, open_query(it));
            }
        }
        auto space_left = [&] {
            float used = gaps;
            for (std::uint32_t i = lb; i < le; ++i) {
                const ItemScratch& it = nodes_[items_[i]].item;
                used += (it.frozen ? it.target : it.basis) + it.margin[ax.main_start] +
                        it.margin[ax.main_end];
            }
            return used_main - used;
        };
        const float initial_free = space_left();
        // Each round freezes at least one item, so the loop ends.
        for (std::uint32_t round = 0; unfrozen > 0 && round <= le - lb; ++round) {
            float free = space_left();
            float sum_factors = 0.0f, sum_scaled = 0.0f;
            for (std::uint32_t i = lb; i < le; ++i) {
                const ItemScratch& it = nodes_[items_[i]].item;
                if (it.frozen) continue;
                const Style& cs = nodes_[items_[i]].style;
                const float f = factor(growing ? cs.flex_grow : cs.flex_shrink);
                sum_factors += f;
                sum_scaled += f * std::max(it.basis - it.pb_main, 0.0f);
            }
            if (sum_factors < 1.0f) {
                const float scaled = initial_free * sum_factors;
                if (std::abs(scaled) < std::abs(free)) free = scaled;
            }
            float total_violation = 0.0f;
            for (std::uint32_t i = lb; i < le; ++i) {
                ItemScratch& it = nodes_[items_[i]].item;
                if (it.frozen) continue;
                const Style& cs = nodes_[items_[i]].style;
                const float f = factor(growing ? cs.flex_grow : cs.flex_shrink);
                float t = it.basis;
                if (std::isfinite(free)) {
                    if (growing && sum_factors > 0.0f)
                        t = it.basis + free * f / sum_factors;
                    else if (!growing && sum_scaled > 0.0f)
                        t = it.basis +
                            free * f * std::max(it.basis - it.pb_main, 0.0f) / sum_scaled;
                }
                const float lo = it.min_ready ? it.min_main : it.pb_main;
                const float clamped = std::max(clamp_opt(t, lo, it.max_main), it.pb_main);
                it.violation = clamped - t;
                total_violation += it.violation;
                it.target = clamped;
            }
            for (std::uint32_t i = lb; i < le; ++i) {
                ItemScratch& it = nodes_[items_[i]].item;
                if (it.frozen) continue;
                const bool freeze = total_violation == 0.0f ||
                                    (total_violation > 0.0f && it.violation > 0.0f) ||
                                    (total_violation < 0.0f && it.violation < 0.0f);
                if (freeze) {
                    it.frozen = true;
                    --unfrozen;
                }
            }
        }
    }

    // Hypothetical cross sizes, with baselines where items align by them.
    for (std::uint32_t i = base; i < end; ++i) {
        const std::uint32_t c = items_[i];
        const Style& cs = nodes_[c].style;
        ItemScratch& it = nodes_[c].item;
        const Alignment al = cs.align_self.value_or(align_items);
        const bool wants_baseline = row && al.keyword == Align::Baseline;
        const float cross_given = has(it.size_cross) ? it.size_cross : it.known_cross;
        it.baseline = kNone;
        if (has(cross_given) && !wants_baseline) {
            it.hypo_cross = cross_given;
            continue;
        }
        Query cq;
        cq.parent_w = pct_w;
        cq.parent_h = pct_h;
        const float margins_cross = it.margin[ax.cross_start] + it.margin[ax.cross_end];
        const AvailableSpace cross_space = shrink_space(avail_cross, margins_cross);
        if (row) {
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
        const Output o = compute(c, cq, false);
        ItemScratch& it2 = nodes_[c].item;
        it2.hypo_cross = has(cross_given)
                             ? cross_given
                             : clamp_opt(row ? o.height : o.width, it2.min_cross, it2.max_cross);
        it2.baseline = o.baseline;
    }

    // Cross sizes of the lines.
    float lines_cross = 0.0f;
    for (std::uint32_t l = line_base; l < line_end; ++l) {
        float max_outer = 0.0f, max_above = 0.0f, max_below = 0.0f;
        for (std::uint32_t i = lines_[l].begin; i < lines_[l].end; ++i) {
            const std::uint32_t c = items_[i];
            const ItemScratch& it = nodes_[c].item;
            const float outer = it.hypo_cross + it.margin[ax.cross_start] + it.margin[ax.cross_end];
            const Alignment al = nodes_[c].style.align_self.value_or(align_items);
            if (row && al.keyword == Align::Baseline &&
                !(it.margin_auto[ax.cross_start] || it.margin_auto[ax.cross_end])) {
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
        if (!wrap) {
            if (has(inner_cross))
                line.cross = inner_cross;
            else
                line.cross = std::max(clamp_opt(line.cross, min_cross_box, max_cross_box), 0.0f);
        }
        lines_cross += line.cross;
    }
    lines_cross += gaps_between(gap_cross, line_count);

    float used_cross = inner_cross;
    if (!has(used_cross))
        used_cross = std::max(clamp_opt(lines_cross, min_cross_box, max_cross_box), 0.0f);

    // Lines along the cross axis.
    {
        float first = 0.0f, between = 0.0f;
        if (wrap) {
            const Alignment ac = s.align_content.value_or(Alignment{Align::Stretch});
            float free = used_cross - lines_cross;
            if (ac.keyword == Align::Stretch && free > 0.0f) {
                for (std::uint32_t l = line_base; l < line_end; ++l)
                    lines_[l].cross += free / static_cast<float>(line_count);
                free = 0.0f;
            }
            distribute(ac, free, line_count, first, between);
        }
        float cursor = first;
        for (std::uint32_t l = line_base; l < line_end; ++l) {
            lines_[l].offset = cursor;
            cursor += lines_[l].cross + gap_cross + between;
        }
    }

    // Stretching, then both alignments, line by line.
    for (std::uint32_t l = line_base; l < line_end; ++l) {
        const Line line = lines_[l];
        float used = gaps_between(gap_main, line.end - line.begin);
        int auto_margins = 0;
        for (std::uint32_t i = line.begin; i < line.end; ++i) {
            const std::uint32_t c = items_[i];
            ItemScratch& it = nodes_[c].item;
            const Alignment al = nodes_[c].style.align_self.value_or(align_items);
            const bool cross_auto = it.margin_auto[ax.cross_start] || it.margin_auto[ax.cross_end];
            const float margins_cross = it.margin[ax.cross_start] + it.margin[ax.cross_end];
            it.cross = it.hypo_cross;
            if (al.keyword == Align::Stretch && !has(it.size_cross) && !cross_auto)
                it.cross = std::max(
                    clamp_opt(line.cross - margins_cross, it.min_cross, it.max_cross), it.pb_cross);
            used += it.target + it.margin[ax.main_start] + it.margin[ax.main_end];
            auto_margins += it.margin_auto[ax.main_start] + it.margin_auto[ax.main_end];
        }
        const float free = used_main - used;
        float cursor = 0.0f, between = 0.0f, per_auto = 0.0f;
        if (free > 0.0f && auto_margins > 0)
            per_auto = free / static_cast<float>(auto_margins);
        else
            distribute(s.justify_content.value_or(Alignment{Align::FlexStart}), free,
                       line.end - line.begin, cursor, between);
        for (std::uint32_t i = line.begin; i < line.end; ++i) {
            const std::uint32_t c = items_[i];
            const Style& cs = nodes_[c].style;
            ItemScratch& it = nodes_[c].item;
            if (it.margin_auto[ax.main_start]) cursor += per_auto;
            cursor += it.margin[ax.main_start];
            it.offset_main = cursor;
            cursor += it.target + it.margin[ax.main_end] + gap_main + between;
            if (it.margin_auto[ax.main_end]) cursor += per_auto;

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
                const Alignment al = cs.align_self.value_or(align_items);
                if (row && al.keyword == Align::Baseline) {
                    off = line.max_baseline - it.margin[kTop] - or_else(it.baseline, it.hypo_cross);
                } else {
                    // Self-start follows the item's own direction on the inline axis.
                    const bool own_flipped = !row && cs.direction != s.direction;
                    off = self_offset(al, cfree, own_flipped);
                }
            }
            it.offset_cross = line.offset + it.margin[ax.cross_start] + off;
        }
    }

    Output out;
    const float width = row ? used_main + pbw : used_cross + pbw;
    const float height = row ? used_cross + pbh : used_main + pbh;
    out.width = has(own.w) ? own.w : std::max(clamp_opt(width, own.min_w, own.max_w), pbw);
    out.height = has(own.h) ? own.h : std::max(clamp_opt(height, own.min_h, own.max_h), pbh);

    place_items(lines_[line_base].end, out);

    items_.resize(base);
    lines_.resize(line_base);
    if (perform) layout_absolute(n, out.width, out.height, pb);
    return out;
}

}  // namespace vorla::flex::detail

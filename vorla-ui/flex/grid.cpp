// The grid layout algorithm, in the small form the framework needs: templates of px,
// percent, fr and auto tracks, implicit auto tracks, explicit start lines and automatic
// row-major placement; every item spans one track.

#include <algorithm>

#include "vorla-ui/flex/alignment.hpp"
#include "vorla-ui/flex/engine.hpp"
#include "vorla-ui/flex/final_query.hpp"

namespace vorla::flex::detail {
namespace {

// Implicit tracks beyond this many are not made; placements past it share the last one.
constexpr std::uint32_t kMaxTrack = 4095;

// Track index of a start line: 1 is the first line, -1 the last explicit one.
std::uint32_t track_of_line(std::int16_t line, std::uint32_t explicit_count) {
    int index = line > 0 ? line - 1 : static_cast<int>(explicit_count) + 1 + line;
    if (index < 0) index = 0;
    return std::min(static_cast<std::uint32_t>(index), kMaxTrack);
}

float sane(float v) {
    return std::isfinite(v) && v > 0.0f ? std::min(v, kMaxLength) : 0.0f;
}

GridTrack init_track(const std::vector<Track>& tmpl, std::uint32_t i, float inner) {
    GridTrack t;
    const Track tr = i < tmpl.size() ? tmpl[i] : Track::automatic();
    t.unit = tr.unit;
    switch (tr.unit) {
        case TrackUnit::Px:
            t.base = t.limit = sane(tr.value);
            break;
        case TrackUnit::Percent:
            if (has(inner)) {
                t.base = t.limit = sane(inner * (sane(tr.value) / 100.0f));
            } else {
                t.unit = TrackUnit::Auto;
            }
            break;
        case TrackUnit::Fr:
            t.fr = sane(tr.value);
            break;
        case TrackUnit::Auto:
            break;
    }
    return t;
}

}  // namespace

namespace {

// The length of fr-track unit that gives every flexible track of [begin, end) its content
// (max-content, else min-content) when there is no definite space to share.
float content_fr_unit(const std::vector<GridTrack>& tracks, std::uint32_t begin, std::uint32_t end,
                      bool max_content) {
    float unit = 0.0f;
    for (std::uint32_t i = begin; i < end; ++i) {
        const GridTrack& t = tracks[i];
        if (t.unit != TrackUnit::Fr || t.fr <= 0.0f) continue;
        const float content = max_content ? t.limit : t.base;
        unit = std::max(unit, content / std::max(t.fr, 1.0f));
    }
    return unit;
}

// The total length of the tracks [begin, end) sized under a max-content constraint.
float max_content_length(const std::vector<GridTrack>& tracks, std::uint32_t begin,
                         std::uint32_t end, float gap) {
    const float unit = content_fr_unit(tracks, begin, end, true);
    float total = gaps_between(gap, end - begin);
    for (std::uint32_t i = begin; i < end; ++i) {
        const GridTrack& t = tracks[i];
        switch (t.unit) {
            case TrackUnit::Auto:
                total += std::max(t.base, t.limit);
                break;
            case TrackUnit::Fr:
                total += std::max(t.base, t.fr * unit);
                break;
            default:
                total += t.base;
                break;
        }
    }
    return total;
}

// Sizes the tracks [begin, end) of one axis once their content contributions are in base
// (min-content) and limit (max-content).
void size_tracks(std::vector<GridTrack>& tracks, std::uint32_t begin, std::uint32_t end,
                 AvailableSpace space, float gap, bool stretch_auto) {
    const std::uint32_t count = end - begin;
    const float gaps = gaps_between(gap, count);
    if (space.kind == SpaceKind::MinContent) {
        for (std::uint32_t i = begin; i < end; ++i)
            tracks[i].limit = tracks[i].base;
    }
    float fixed = gaps;
    float fr_sum = 0.0f;
    for (std::uint32_t i = begin; i < end; ++i) {
        GridTrack& t = tracks[i];
        if (t.unit == TrackUnit::Fr)
            fr_sum += t.fr;
        else
            fixed += t.base;
    }
    // Auto tracks grow towards their max-content size.
    if (space.is_definite()) {
        float free = space.value - fixed;
        float want = 0.0f;
        for (std::uint32_t i = begin; i < end; ++i)
            if (tracks[i].unit == TrackUnit::Auto) want += tracks[i].limit - tracks[i].base;
        if (free > 0.0f && want > 0.0f) {
            const float share = std::min(1.0f, free / want);
            for (std::uint32_t i = begin; i < end; ++i)
                if (tracks[i].unit == TrackUnit::Auto)
                    tracks[i].base += (tracks[i].limit - tracks[i].base) * share;
        }
    } else if (space.kind == SpaceKind::MaxContent) {
        for (std::uint32_t i = begin; i < end; ++i)
            if (tracks[i].unit == TrackUnit::Auto) tracks[i].base = tracks[i].limit;
    }
    // Flexible tracks share what is left; a track whose share would fall below its content
    // minimum keeps that minimum and leaves the sharing.
    if (fr_sum > 0.0f) {
        float unit = 0.0f;
        if (space.is_definite()) {
            float rest = space.value - gaps;
            for (std::uint32_t i = begin; i < end; ++i)
                if (tracks[i].unit != TrackUnit::Fr) rest -= tracks[i].base;
            for (std::uint32_t i = begin; i < end; ++i)
                tracks[i].offset = 0.0f;  // 1 = fixed
            for (std::uint32_t round = 0; round <= count; ++round) {
                float sum = 0.0f, left = rest;
                for (std::uint32_t i = begin; i < end; ++i) {
                    const GridTrack& t = tracks[i];
                    if (t.unit != TrackUnit::Fr) continue;
                    if (t.offset != 0.0f)
                        left -= t.base;
                    else
                        sum += t.fr;
                }
                unit = sum > 0.0f ? std::max(left, 0.0f) / std::max(sum, 1.0f) : 0.0f;
                bool changed = false;
                for (std::uint32_t i = begin; i < end; ++i) {
                    GridTrack& t = tracks[i];
                    if (t.unit == TrackUnit::Fr && t.offset == 0.0f && t.fr * unit < t.base) {
                        t.offset = 1.0f;
                        changed = true;
                    }
                }
                if (!changed) break;
            }
        } else {
            unit = content_fr_unit(tracks, begin, end, space.kind == SpaceKind::MaxContent);
        }
        for (std::uint32_t i = begin; i < end; ++i) {
            GridTrack& t = tracks[i];
            if (t.unit == TrackUnit::Fr) t.base = std::max(t.base, t.fr * unit);
        }
    }
    // With normal content alignment auto tracks take the rest.
    if (stretch_auto && space.is_definite()) {
        float used = gaps;
        std::uint32_t autos = 0;
        for (std::uint32_t i = begin; i < end; ++i) {
            used += tracks[i].base;
            autos += tracks[i].unit == TrackUnit::Auto;
        }
        const float free = space.value - used;
        if (free > 0.0f && autos > 0)
            for (std::uint32_t i = begin; i < end; ++i)
                if (tracks[i].unit == TrackUnit::Auto)
                    tracks[i].base += free / static_cast<float>(autos);
    }
}

// Places the tracks along their axis and returns their total length.
float place_tracks(std::vector<GridTrack>& tracks, std::uint32_t begin, std::uint32_t end,
                   float inner, float gap, const std::optional<Alignment>& content) {
    const std::uint32_t count = end - begin;
    float total = gaps_between(gap, count);
    for (std::uint32_t i = begin; i < end; ++i)
        total += tracks[i].base;
    float first = 0.0f, between = 0.0f;
    if (has(inner) && content) distribute(*content, inner - total, count, first, between);
    float cursor = first;
    for (std::uint32_t i = begin; i < end; ++i) {
        tracks[i].offset = cursor;
        cursor += tracks[i].base + gap + between;
    }
    return total;
}

bool stretches(const std::optional<Alignment>& a) {
    return !a || a->keyword == Align::Stretch;
}

}  // namespace

Output Engine::compute_grid(std::uint32_t n, const Query& q, bool perform) {
    const Style& s = nodes_[n].style;
    const bool rtl = s.direction == Direction::Rtl;
    const auto [pb, pbw, pbh, own, inner_w, inner_h, pct_w, pct_h, aw, ah] =
        container_box(nodes_[n], q, false);
    const float gap_col = std::max(resolve_or_zero(s.gap.width, pct_w), 0.0f);
    const float gap_row = std::max(resolve_or_zero(s.gap.height, pct_h), 0.0f);
    const Alignment justify_items = s.justify_items.value_or(Alignment{Align::Stretch});
    const Alignment align_items = s.align_items.value_or(Alignment{Align::Stretch});

    const auto [base, end] = gather_in_flow_items(n, perform);

    // Placement: explicit cells first, then items with a row, then the rest in row-major
    // order from a cursor that only moves forward.
    const std::uint32_t explicit_cols = static_cast<std::uint32_t>(s.grid_columns.size());
    const std::uint32_t explicit_rows = static_cast<std::uint32_t>(s.grid_rows.size());
    std::uint32_t cols = std::max(explicit_cols, 1u);
    for (std::uint32_t i = base; i < end; ++i) {
        const Style& cs = nodes_[items_[i]].style;
        if (cs.grid_column != 0)
            cols = std::max(cols, track_of_line(cs.grid_column, explicit_cols) + 1);
    }
    const std::size_t cell_base = cells_.size();
    std::uint32_t rows = 0;
    auto ensure_row = [&](std::uint32_t r) {
        if (r >= rows) {
            rows = r + 1;
            cells_.resize(cell_base + static_cast<std::size_t>(rows) * cols, 0);
        }
    };
    auto cell = [&](std::uint32_t r, std::uint32_t c) -> std::uint8_t& {
        ensure_row(r);
        return cells_[cell_base + static_cast<std::size_t>(r) * cols + c];
    };
    ensure_row(explicit_rows > 0 ? explicit_rows - 1 : 0);
    for (int pass = 0; pass < 3; ++pass) {
        std::uint32_t cur_r = 0, cur_c = 0;
        for (std::uint32_t i = base; i < end; ++i) {
            const Style& cs = nodes_[items_[i]].style;
            ItemScratch& it = nodes_[items_[i]].item;
            const bool has_c = cs.grid_column != 0, has_r = cs.grid_row != 0;
            const int kind = has_c && has_r ? 0 : has_r ? 1 : 2;
            if (kind != pass) continue;
            std::uint32_t r = 0, c = 0;
            if (kind == 0) {
                r = track_of_line(cs.grid_row, explicit_rows);
                c = track_of_line(cs.grid_column, explicit_cols);
            } else if (kind == 1) {
                r = track_of_line(cs.grid_row, explicit_rows);
                while (c + 1 < cols && cell(r, c))
                    ++c;
            } else if (has_c) {
                c = track_of_line(cs.grid_column, explicit_cols);
                if (c < cur_c) ++cur_r;
                r = cur_r;
                while (cell(r, c))
                    ++r;
                cur_r = r;
                cur_c = c;
            } else {
                r = cur_r;
                c = cur_c;
                while (cell(r, c)) {
                    if (++c == cols) {
                        c = 0;
                        ++r;
                    }
                }
                cur_r = r;
                cur_c = c;
            }
            cell(r, c) = 1;
            it.column = static_cast<std::uint16_t>(std::min(c, 65535u));
            it.row = static_cast<std::uint16_t>(std::min(r, 65535u));
        }
    }
    cells_.resize(cell_base);
    rows = std::max(rows, explicit_rows);

    const std::uint32_t tb = static_cast<std::uint32_t>(tracks_.size());
    for (std::uint32_t c = 0; c < cols; ++c)
        tracks_.push_back(init_track(s.grid_columns, c, pct_w));
    for (std::uint32_t r = 0; r < rows; ++r)
        tracks_.push_back(init_track(s.grid_rows, r, pct_h));
    const std::uint32_t rb = tb + cols, re = tb + cols + rows;

    // Margins, resolved against the grid's inner width.
    auto margins = [&](const Style& cs, float m[4]) {
        m[0] = resolve_or_zero(cs.margin.left, pct_w);
        m[1] = resolve_or_zero(cs.margin.right, pct_w);
        m[2] = resolve_or_zero(cs.margin.top, pct_w);
        m[3] = resolve_or_zero(cs.margin.bottom, pct_w);
    };

    // Column contributions.
    for (std::uint32_t i = base; i < end; ++i) {
        const std::uint32_t c = items_[i];
        const ItemScratch& it = nodes_[c].item;
        const std::uint32_t t = tb + it.column;
        if (tracks_[t].unit != TrackUnit::Auto && tracks_[t].unit != TrackUnit::Fr) continue;
        const Style& cs = nodes_[c].style;
        float m[4];
        margins(cs, m);
        Query cq;
        cq.parent_w = pct_w;
        cq.parent_h = pct_h;
        cq.avail_h = ah;
        cq.avail_w = AvailableSpace::min_content();
        const float lo = compute(c, cq, false).width + m[0] + m[1];
        cq.avail_w = AvailableSpace::max_content();
        const float hi = compute(c, cq, false).width + m[0] + m[1];
        tracks_[t].base = std::max(tracks_[t].base, lo);
        tracks_[t].limit = std::max(tracks_[t].limit, std::max(hi, lo));
    }
    // An open width is fit-content: the max-content width where the room holds it.
    AvailableSpace col_space = aw;
    if (!has(inner_w) && aw.is_definite() &&
        max_content_length(tracks_, tb, rb, gap_col) <= aw.value)
        col_space = AvailableSpace::max_content();
    size_tracks(tracks_, tb, rb, col_space, gap_col, stretches(s.justify_content));
    const float cols_total = place_tracks(tracks_, tb, rb, inner_w, gap_col, s.justify_content);

    // Item widths within their columns, then row contributions at those widths.
    for (std::uint32_t i = base; i < end; ++i) {
        const std::uint32_t c = items_[i];
        const Style& cs = nodes_[c].style;
        ItemScratch& it = nodes_[c].item;
        margins(cs, it.margin);
        const float cell_w = tracks_[tb + it.column].base;
        const Edges<float> cpb = padding_border(nodes_[c], pct_w);
        Query own_q;
        own_q.parent_w = pct_w;
        own_q.parent_h = pct_h;
        const OwnSize cown = own_size(nodes_[c], own_q, cpb);
        const Alignment js = cs.justify_self.value_or(justify_items);
        const bool auto_margin = cs.margin.left.is_auto() || cs.margin.right.is_auto();
        const float room = std::max(cell_w - it.margin[0] - it.margin[1], 0.0f);
        float w = cown.w;
        if (!has(w) && js.keyword == Align::Stretch && !auto_margin)
            w = std::max(clamp_opt(room, cown.min_w, cown.max_w), cpb.left + cpb.right);
        if (!has(w)) {
            Query cq = own_q;
            cq.avail_w = AvailableSpace::definite(room);
            cq.avail_h = ah;
            w = compute(c, cq, false).width;
        }
        ItemScratch& it2 = nodes_[c].item;
        it2.target = w;                                                             // width
        it2.frozen = !has(cown.w) && js.keyword == Align::Stretch && !auto_margin;  // stretched
        const std::uint32_t t = rb + it2.row;
        if (tracks_[t].unit != TrackUnit::Auto && tracks_[t].unit != TrackUnit::Fr) continue;
        Query hq = own_q;
        hq.known_w = w;
        hq.avail_w = AvailableSpace::definite(w);
        hq.avail_h = ah;
        const float h = compute(c, hq, false).height + it2.margin[2] + it2.margin[3];
        tracks_[t].base = std::max(tracks_[t].base, h);
        tracks_[t].limit = std::max(tracks_[t].limit, h);
    }
    // An open height is the height of the content, whatever the room.
    const AvailableSpace row_space =
        has(inner_h) || !ah.is_definite() ? ah : AvailableSpace::max_content();
    size_tracks(tracks_, rb, re, row_space, gap_row, stretches(s.align_content));
    const float rows_total = place_tracks(tracks_, rb, re, inner_h, gap_row, s.align_content);

    Output out;
    out.width =
        has(own.w) ? own.w : std::max(clamp_opt(cols_total + pbw, own.min_w, own.max_w), pbw);
    out.height =
        has(own.h) ? own.h : std::max(clamp_opt(rows_total + pbh, own.min_h, own.max_h), pbh);

    for (std::uint32_t i = base; i < end; ++i) {
        const std::uint32_t c = items_[i];
        const Style& cs = nodes_[c].style;
        const ItemScratch& it = nodes_[c].item;
        // Copies: measuring the item may lay out grids inside it, which grow the track stack.
        const GridTrack col = tracks_[tb + it.column];
        const GridTrack row = tracks_[rb + it.row];
        const float w = it.target;
        const Edges<float> cpb = padding_border(nodes_[c], pct_w);
        Query own_q;
        own_q.parent_w = pct_w;
        own_q.parent_h = pct_h;
        const OwnSize cown = own_size(nodes_[c], own_q, cpb);
        const Alignment as = cs.align_self.value_or(align_items);
        const bool v_auto_top = cs.margin.top.is_auto(), v_auto_bottom = cs.margin.bottom.is_auto();
        const float room_h = std::max(row.base - it.margin[2] - it.margin[3], 0.0f);
        float h = cown.h;
        const bool stretched_h =
            !has(h) && as.keyword == Align::Stretch && !v_auto_top && !v_auto_bottom;
        if (stretched_h)
            h = std::max(clamp_opt(room_h, cown.min_h, cown.max_h), cpb.top + cpb.bottom);
        if (!has(h)) {
            Query hq = own_q;
            hq.known_w = w;
            hq.avail_w = AvailableSpace::definite(w);
            hq.avail_h = AvailableSpace::definite(room_h);
            h = compute(c, hq, false).height;
        }
        // Offsets within the cell, from its start edges.
        const float m_start = rtl ? it.margin[1] : it.margin[0];
        const float m_end = rtl ? it.margin[0] : it.margin[1];
        const bool a_start = rtl ? cs.margin.right.is_auto() : cs.margin.left.is_auto();
        const bool a_end = rtl ? cs.margin.left.is_auto() : cs.margin.right.is_auto();
        const float free_x = col.base - w - m_start - m_end;
        const float off_x = a_start || a_end ? auto_margin_offset(a_start, a_end, free_x)
                                             : self_offset(cs.justify_self.value_or(justify_items),
                                                           free_x, cs.direction != s.direction);
        const float free_y = row.base - h - it.margin[2] - it.margin[3];
        const float off_y = v_auto_top || v_auto_bottom
                                ? auto_margin_offset(v_auto_top, v_auto_bottom, free_y)
                                : self_offset(as, free_y, false);
        const float start_x = col.offset + m_start + off_x;
        const float x = rtl ? out.width - pb.right - start_x - w : pb.left + start_x;
        const float y = pb.top + row.offset + it.margin[2] + off_y;
        if (i == base) out.baseline = y + h;
        if (perform) {
            compute(c,
                    final_query(w, h, pct_w, pct_h, !has(cown.w) && !it.frozen,
                                !has(cown.h) && !stretched_h),
                    true);
            nodes_[c].unrounded.x = x;
            nodes_[c].unrounded.y = y;
        }
    }

    tracks_.resize(tb);
    items_.resize(base);
    if (perform) layout_absolute(n, out.width, out.height, pb);
    return out;
}

}  // namespace vorla::flex::detail

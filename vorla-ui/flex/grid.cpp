// The grid layout algorithm, in the small form the framework needs: templates of px,
// percent, fr and auto tracks, implicit auto tracks, explicit start lines and automatic
// row-major placement; every item spans one track.
//
// Engine::compute_grid runs its steps in order, each a GridLayout method: items are placed in
// cells, the columns sized from the items' contributions, the items' widths found in their
// columns and the rows sized from the items' heights at those widths; then every item is
// aligned in its cell.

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

// Auto tracks grow towards their max-content size: in definite space into the room the other
// tracks leave, under a max-content constraint all the way.
void grow_auto_tracks(std::vector<GridTrack>& tracks, std::uint32_t begin, std::uint32_t end,
                      AvailableSpace space, float gaps) {
    if (space.is_definite()) {
        float fixed = gaps;
        for (std::uint32_t i = begin; i < end; ++i)
            if (tracks[i].unit != TrackUnit::Fr) fixed += tracks[i].base;
        const float free = space.value - fixed;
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
}

// The fr unit that shares `rest`, the definite space less the gaps, among the flexible tracks
// once the others have theirs. A track whose share would fall below its content minimum keeps
// that minimum and leaves the sharing; `offset` marks it (1) while the rounds run.
float definite_fr_unit(std::vector<GridTrack>& tracks, std::uint32_t begin, std::uint32_t end,
                       float rest) {
    for (std::uint32_t i = begin; i < end; ++i)
        if (tracks[i].unit != TrackUnit::Fr) rest -= tracks[i].base;
    for (std::uint32_t i = begin; i < end; ++i)
        tracks[i].offset = 0.0f;
    float unit = 0.0f;
    for (std::uint32_t round = 0; round <= end - begin; ++round) {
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
    return unit;
}

// Flexible tracks share what the others leave of definite space; without definite space each
// gets its content.
void flex_tracks(std::vector<GridTrack>& tracks, std::uint32_t begin, std::uint32_t end,
                 AvailableSpace space, float gaps) {
    float fr_sum = 0.0f;
    for (std::uint32_t i = begin; i < end; ++i)
        if (tracks[i].unit == TrackUnit::Fr) fr_sum += tracks[i].fr;
    if (fr_sum <= 0.0f) return;
    const float unit =
        space.is_definite()
            ? definite_fr_unit(tracks, begin, end, space.value - gaps)
            : content_fr_unit(tracks, begin, end, space.kind == SpaceKind::MaxContent);
    for (std::uint32_t i = begin; i < end; ++i) {
        GridTrack& t = tracks[i];
        if (t.unit == TrackUnit::Fr) t.base = std::max(t.base, t.fr * unit);
    }
}

// With normal content alignment auto tracks share what is left of the definite `room`.
void stretch_auto_tracks(std::vector<GridTrack>& tracks, std::uint32_t begin, std::uint32_t end,
                         float room, float gaps) {
    float used = gaps;
    std::uint32_t autos = 0;
    for (std::uint32_t i = begin; i < end; ++i) {
        used += tracks[i].base;
        autos += tracks[i].unit == TrackUnit::Auto;
    }
    const float free = room - used;
    if (free > 0.0f && autos > 0)
        for (std::uint32_t i = begin; i < end; ++i)
            if (tracks[i].unit == TrackUnit::Auto)
                tracks[i].base += free / static_cast<float>(autos);
}

// Sizes the tracks [begin, end) of one axis once their content contributions are in base
// (min-content) and limit (max-content).
void size_tracks(std::vector<GridTrack>& tracks, std::uint32_t begin, std::uint32_t end,
                 AvailableSpace space, float gap, bool stretch_auto) {
    const float gaps = gaps_between(gap, end - begin);
    if (space.kind == SpaceKind::MinContent)
        for (std::uint32_t i = begin; i < end; ++i)
            tracks[i].limit = tracks[i].base;
    grow_auto_tracks(tracks, begin, end, space, gaps);
    flex_tracks(tracks, begin, end, space, gaps);
    if (stretch_auto && space.is_definite())
        stretch_auto_tracks(tracks, begin, end, space.value, gaps);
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

// What the container fixes before any item is placed: its box, its gaps and the default
// alignment of its items.
struct GridContainer {
    const Style& style;
    bool rtl;
    ContainerBox box;
    float gap_col, gap_row;
    Alignment justify_items, align_items;
};

GridContainer grid_container(const Node& nd, const Query& q) {
    const Style& s = nd.style;
    const ContainerBox b = container_box(nd, q, false);
    return GridContainer{
        .style = s,
        .rtl = s.direction == Direction::Rtl,
        .box = b,
        .gap_col = std::max(resolve_or_zero(s.gap.width, b.pct_w), 0.0f),
        .gap_row = std::max(resolve_or_zero(s.gap.height, b.pct_h), 0.0f),
        .justify_items = s.justify_items.value_or(Alignment{Align::Stretch}),
        .align_items = s.align_items.value_or(Alignment{Align::Stretch}),
    };
}

// Margins, resolved against the grid's inner width.
void resolve_margins(const Style& cs, float pct_w, float m[4]) {
    m[0] = resolve_or_zero(cs.margin.left, pct_w);
    m[1] = resolve_or_zero(cs.margin.right, pct_w);
    m[2] = resolve_or_zero(cs.margin.top, pct_w);
    m[3] = resolve_or_zero(cs.margin.bottom, pct_w);
}

bool sized_by_content(const GridTrack& t) {
    return t.unit == TrackUnit::Auto || t.unit == TrackUnit::Fr;
}

// One run over the grid's items [begin_, end_) on the item stack. Its cells go onto the cell
// stack from cell_base_ while the items are placed; its tracks onto the track stack, the
// columns from col_begin_ and the rows from row_begin_. Measuring an item may lay out grids
// inside it, which grow both stacks, so entries are read by index, never held.
class GridLayout {
  public:
    GridLayout(Engine& engine, std::vector<Node>& nodes, const std::vector<std::uint32_t>& items,
               std::vector<GridTrack>& tracks, std::vector<std::uint8_t>& cells,
               const GridContainer& container, std::uint32_t begin, std::uint32_t end)
        : engine_(engine),
          nodes_(nodes),
          items_(items),
          tracks_(tracks),
          cells_(cells),
          c_(container),
          begin_(begin),
          end_(end),
          explicit_cols_(static_cast<std::uint32_t>(container.style.grid_columns.size())),
          explicit_rows_(static_cast<std::uint32_t>(container.style.grid_rows.size())) {}

    void place_items();
    void make_tracks();
    void column_contributions();
    float size_columns();
    void item_widths_and_row_contributions();
    float size_rows();
    Output outer_size(float cols_total, float rows_total) const;
    void align_in_cells(Output& out, bool perform);

  private:
    // An item's border box in its cell, and whether each size came from its content.
    struct Placed {
        float x, y, w, h;
        bool content_w, content_h;
    };

    std::uint32_t column_count() const;
    void ensure_row(std::uint32_t r);
    std::uint8_t& cell(std::uint32_t r, std::uint32_t c);
    std::pair<std::uint32_t, std::uint32_t> free_cell(int pass, const Style& cs);
    void column_contribution(std::uint32_t child);
    float item_width(std::uint32_t child);
    void row_contribution(std::uint32_t child, float w);
    Placed placed(std::uint32_t child, float width);

    // The query that resolves an item's own percentages.
    Query parent_query() const {
        Query q;
        q.parent_w = c_.box.pct_w;
        q.parent_h = c_.box.pct_h;
        return q;
    }

    Engine& engine_;
    std::vector<Node>& nodes_;
    const std::vector<std::uint32_t>& items_;
    std::vector<GridTrack>& tracks_;
    std::vector<std::uint8_t>& cells_;
    const GridContainer& c_;
    const std::uint32_t begin_, end_;
    const std::uint32_t explicit_cols_, explicit_rows_;
    std::uint32_t cols_ = 0, rows_ = 0;
    std::size_t cell_base_ = 0;
    // The auto-placement cursor, which only moves forward.
    std::uint32_t cursor_r_ = 0, cursor_c_ = 0;
    std::uint32_t col_begin_ = 0, row_begin_ = 0, row_end_ = 0;
};

// The explicit columns, and as many more as the items' start lines name.
std::uint32_t GridLayout::column_count() const {
    std::uint32_t cols = std::max(explicit_cols_, 1u);
    for (std::uint32_t i = begin_; i < end_; ++i) {
        const Style& cs = nodes_[items_[i]].style;
        if (cs.grid_column != 0)
            cols = std::max(cols, track_of_line(cs.grid_column, explicit_cols_) + 1);
    }
    return cols;
}

void GridLayout::ensure_row(std::uint32_t r) {
    if (r >= rows_) {
        rows_ = r + 1;
        cells_.resize(cell_base_ + static_cast<std::size_t>(rows_) * cols_, 0);
    }
}

std::uint8_t& GridLayout::cell(std::uint32_t r, std::uint32_t c) {
    ensure_row(r);
    return cells_[cell_base_ + static_cast<std::size_t>(r) * cols_ + c];
}

// The cell an item takes in its pass: the one it names; the first free one of the row it
// names; the first free one down the column it names, from the cursor's row (the next row
// when that column lies behind the cursor); else the first free one from the cursor on.
std::pair<std::uint32_t, std::uint32_t> GridLayout::free_cell(int pass, const Style& cs) {
    std::uint32_t r = 0, c = 0;
    if (pass == 0) {
        r = track_of_line(cs.grid_row, explicit_rows_);
        c = track_of_line(cs.grid_column, explicit_cols_);
    } else if (pass == 1) {
        r = track_of_line(cs.grid_row, explicit_rows_);
        while (c + 1 < cols_ && cell(r, c))
            ++c;
    } else if (cs.grid_column != 0) {
        c = track_of_line(cs.grid_column, explicit_cols_);
        if (c < cursor_c_) ++cursor_r_;
        r = cursor_r_;
        while (cell(r, c))
            ++r;
        cursor_r_ = r;
        cursor_c_ = c;
    } else {
        r = cursor_r_;
        c = cursor_c_;
        while (cell(r, c)) {
            if (++c == cols_) {
                c = 0;
                ++r;
            }
        }
        cursor_r_ = r;
        cursor_c_ = c;
    }
    return {r, c};
}

// Placement: explicit cells first, then items with a row, then the rest in row-major order
// from a cursor that only moves forward.
void GridLayout::place_items() {
    cols_ = column_count();
    cell_base_ = cells_.size();
    ensure_row(explicit_rows_ > 0 ? explicit_rows_ - 1 : 0);
    for (int pass = 0; pass < 3; ++pass) {
        cursor_r_ = cursor_c_ = 0;
        for (std::uint32_t i = begin_; i < end_; ++i) {
            const Style& cs = nodes_[items_[i]].style;
            ItemScratch& it = nodes_[items_[i]].item;
            const bool has_c = cs.grid_column != 0, has_r = cs.grid_row != 0;
            const int kind = has_c && has_r ? 0 : has_r ? 1 : 2;
            if (kind != pass) continue;
            const auto [r, c] = free_cell(pass, cs);
            cell(r, c) = 1;
            it.column = static_cast<std::uint16_t>(std::min(c, 65535u));
            it.row = static_cast<std::uint16_t>(std::min(r, 65535u));
        }
    }
    cells_.resize(cell_base_);
    rows_ = std::max(rows_, explicit_rows_);
}

// The columns, then the rows, from the templates and the implicit auto tracks past them.
void GridLayout::make_tracks() {
    col_begin_ = static_cast<std::uint32_t>(tracks_.size());
    for (std::uint32_t c = 0; c < cols_; ++c)
        tracks_.push_back(init_track(c_.style.grid_columns, c, c_.box.pct_w));
    for (std::uint32_t r = 0; r < rows_; ++r)
        tracks_.push_back(init_track(c_.style.grid_rows, r, c_.box.pct_h));
    row_begin_ = col_begin_ + cols_;
    row_end_ = row_begin_ + rows_;
}

// An item's min-content and max-content widths, with its margins, into its column.
void GridLayout::column_contribution(std::uint32_t child) {
    const std::uint32_t t = col_begin_ + nodes_[child].item.column;
    if (!sized_by_content(tracks_[t])) return;
    float m[4];
    resolve_margins(nodes_[child].style, c_.box.pct_w, m);
    Query cq = parent_query();
    cq.avail_h = c_.box.ah;
    cq.avail_w = AvailableSpace::min_content();
    const float lo = engine_.compute(child, cq, false).width + m[0] + m[1];
    cq.avail_w = AvailableSpace::max_content();
    const float hi = engine_.compute(child, cq, false).width + m[0] + m[1];
    tracks_[t].base = std::max(tracks_[t].base, lo);
    tracks_[t].limit = std::max(tracks_[t].limit, std::max(hi, lo));
}

void GridLayout::column_contributions() {
    for (std::uint32_t i = begin_; i < end_; ++i)
        column_contribution(items_[i]);
}

// Sizes and places the columns; returns their total width. An open width is fit-content:
// the max-content width where the room holds it.
float GridLayout::size_columns() {
    const ContainerBox& b = c_.box;
    AvailableSpace col_space = b.aw;
    if (!has(b.inner_w) && b.aw.is_definite() &&
        max_content_length(tracks_, col_begin_, row_begin_, c_.gap_col) <= b.aw.value)
        col_space = AvailableSpace::max_content();
    size_tracks(tracks_, col_begin_, row_begin_, col_space, c_.gap_col,
                stretches(c_.style.justify_content));
    return place_tracks(tracks_, col_begin_, row_begin_, b.inner_w, c_.gap_col,
                        c_.style.justify_content);
}

// An item's width within its column: its own, stretched to the column, or its content's in
// the column's room. Resolves its margins; keeps the width in `target` and whether it was
// stretched in `frozen`.
float GridLayout::item_width(std::uint32_t child) {
    const Style& cs = nodes_[child].style;
    ItemScratch& it = nodes_[child].item;
    resolve_margins(cs, c_.box.pct_w, it.margin);
    const float cell_w = tracks_[col_begin_ + it.column].base;
    const Edges<float> cpb = padding_border(nodes_[child], c_.box.pct_w);
    const Query own_q = parent_query();
    const OwnSize cown = own_size(nodes_[child], own_q, cpb);
    const Alignment js = cs.justify_self.value_or(c_.justify_items);
    const bool auto_margin = cs.margin.left.is_auto() || cs.margin.right.is_auto();
    const float room = std::max(cell_w - it.margin[0] - it.margin[1], 0.0f);
    float w = cown.w;
    if (!has(w) && js.keyword == Align::Stretch && !auto_margin)
        w = std::max(clamp_opt(room, cown.min_w, cown.max_w), cpb.left + cpb.right);
    if (!has(w)) {
        Query cq = own_q;
        cq.avail_w = AvailableSpace::definite(room);
        cq.avail_h = c_.box.ah;
        w = engine_.compute(child, cq, false).width;
    }
    ItemScratch& it2 = nodes_[child].item;
    it2.target = w;                                                             // width
    it2.frozen = !has(cown.w) && js.keyword == Align::Stretch && !auto_margin;  // stretched
    return w;
}

// An item's height at width `w`, with its margins, into its row.
void GridLayout::row_contribution(std::uint32_t child, float w) {
    const ItemScratch& it = nodes_[child].item;
    const std::uint32_t t = row_begin_ + it.row;
    if (!sized_by_content(tracks_[t])) return;
    Query hq = parent_query();
    hq.known_w = w;
    hq.avail_w = AvailableSpace::definite(w);
    hq.avail_h = c_.box.ah;
    const float h = engine_.compute(child, hq, false).height + it.margin[2] + it.margin[3];
    tracks_[t].base = std::max(tracks_[t].base, h);
    tracks_[t].limit = std::max(tracks_[t].limit, h);
}

// Item widths within their columns, then row contributions at those widths.
void GridLayout::item_widths_and_row_contributions() {
    for (std::uint32_t i = begin_; i < end_; ++i) {
        const std::uint32_t c = items_[i];
        row_contribution(c, item_width(c));
    }
}

// Sizes and places the rows; returns their total height. An open height is the height of
// the content, whatever the room.
float GridLayout::size_rows() {
    const ContainerBox& b = c_.box;
    const AvailableSpace row_space =
        has(b.inner_h) || !b.ah.is_definite() ? b.ah : AvailableSpace::max_content();
    size_tracks(tracks_, row_begin_, row_end_, row_space, c_.gap_row,
                stretches(c_.style.align_content));
    return place_tracks(tracks_, row_begin_, row_end_, b.inner_h, c_.gap_row,
                        c_.style.align_content);
}

// The container's border box from its tracks.
Output GridLayout::outer_size(float cols_total, float rows_total) const {
    const ContainerBox& b = c_.box;
    Output out;
    out.width = has(b.own.w)
                    ? b.own.w
                    : std::max(clamp_opt(cols_total + b.pbw, b.own.min_w, b.own.max_w), b.pbw);
    out.height = has(b.own.h)
                     ? b.own.h
                     : std::max(clamp_opt(rows_total + b.pbh, b.own.min_h, b.own.max_h), b.pbh);
    return out;
}

// An item's physical border box in a container `width` wide: its height within its row, then
// its offsets within its cell from the cell's start edges.
GridLayout::Placed GridLayout::placed(std::uint32_t child, float width) {
    const Style& cs = nodes_[child].style;
    const ItemScratch& it = nodes_[child].item;
    // Copies: measuring the item may lay out grids inside it, which grow the track stack.
    const GridTrack col = tracks_[col_begin_ + it.column];
    const GridTrack row = tracks_[row_begin_ + it.row];
    const float w = it.target;
    const Edges<float> cpb = padding_border(nodes_[child], c_.box.pct_w);
    const Query own_q = parent_query();
    const OwnSize cown = own_size(nodes_[child], own_q, cpb);
    const Alignment as = cs.align_self.value_or(c_.align_items);
    const bool v_auto_top = cs.margin.top.is_auto(), v_auto_bottom = cs.margin.bottom.is_auto();
    const float room_h = std::max(row.base - it.margin[2] - it.margin[3], 0.0f);
    float h = cown.h;
    const bool stretched_h =
        !has(h) && as.keyword == Align::Stretch && !v_auto_top && !v_auto_bottom;
    if (stretched_h) h = std::max(clamp_opt(room_h, cown.min_h, cown.max_h), cpb.top + cpb.bottom);
    if (!has(h)) {
        Query hq = own_q;
        hq.known_w = w;
        hq.avail_w = AvailableSpace::definite(w);
        hq.avail_h = AvailableSpace::definite(room_h);
        h = engine_.compute(child, hq, false).height;
    }
    const bool rtl = c_.rtl;
    const float m_start = rtl ? it.margin[1] : it.margin[0];
    const float m_end = rtl ? it.margin[0] : it.margin[1];
    const bool a_start = rtl ? cs.margin.right.is_auto() : cs.margin.left.is_auto();
    const bool a_end = rtl ? cs.margin.left.is_auto() : cs.margin.right.is_auto();
    const float free_x = col.base - w - m_start - m_end;
    const float off_x = a_start || a_end ? auto_margin_offset(a_start, a_end, free_x)
                                         : self_offset(cs.justify_self.value_or(c_.justify_items),
                                                       free_x, cs.direction != c_.style.direction);
    const float free_y = row.base - h - it.margin[2] - it.margin[3];
    const float off_y = v_auto_top || v_auto_bottom
                            ? auto_margin_offset(v_auto_top, v_auto_bottom, free_y)
                            : self_offset(as, free_y, false);
    const Edges<float>& pb = c_.box.pb;
    const float start_x = col.offset + m_start + off_x;
    Placed p;
    p.x = rtl ? width - pb.right - start_x - w : pb.left + start_x;
    p.y = pb.top + row.offset + it.margin[2] + off_y;
    p.w = w;
    p.h = h;
    p.content_w = !has(cown.w) && !it.frozen;
    p.content_h = !has(cown.h) && !stretched_h;
    return p;
}

// Places every item in its cell; the first item's bottom is the container's baseline. With
// `perform` lays every item out at its final box and position.
void GridLayout::align_in_cells(Output& out, bool perform) {
    for (std::uint32_t i = begin_; i < end_; ++i) {
        const std::uint32_t c = items_[i];
        const Placed p = placed(c, out.width);
        if (i == begin_) out.baseline = p.y + p.h;
        if (perform) {
            engine_.compute(
                c, final_query(p.w, p.h, c_.box.pct_w, c_.box.pct_h, p.content_w, p.content_h),
                true);
            nodes_[c].unrounded.x = p.x;
            nodes_[c].unrounded.y = p.y;
        }
    }
}

}  // namespace

Output Engine::compute_grid(std::uint32_t n, const Query& q, bool perform) {
    const GridContainer container = grid_container(nodes_[n], q);
    const auto [base, end] = gather_in_flow_items(n, perform);
    const std::uint32_t track_base = static_cast<std::uint32_t>(tracks_.size());
    GridLayout grid(*this, nodes_, items_, tracks_, cells_, container, base, end);

    grid.place_items();
    grid.make_tracks();
    grid.column_contributions();
    const float cols_total = grid.size_columns();
    grid.item_widths_and_row_contributions();
    const float rows_total = grid.size_rows();
    Output out = grid.outer_size(cols_total, rows_total);
    grid.align_in_cells(out, perform);

    tracks_.resize(track_base);
    items_.resize(base);
    if (perform) layout_absolute(n, out.width, out.height, container.box.pb);
    return out;
}

}  // namespace vorla::flex::detail

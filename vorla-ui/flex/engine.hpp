#pragma once
// Inner parts of the layout tree shared by the tree, the flexbox and the grid algorithm.
// Absent lengths are NaN inside the engine; style values that are not finite are turned
// into absent or 0 when they are resolved, so NaN never reaches a loop condition, and
// lengths and factors are held within kMaxLength, so no sum or product of them overflows.
//
// A node's answer is a function of its subtree and its query alone: every cache returns
// exactly what computing again would (for leaves, given a measure under which a text keeps
// its lines in any room between its width and the room it was measured in), so a tree laid
// out at any sizes in any order gives the same boxes for the same size.

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "vorla-ui/flex/tree.hpp"

namespace vorla::flex::detail {

inline constexpr float kNone = std::numeric_limits<float>::quiet_NaN();
inline constexpr std::uint32_t kNoNode = 0xffffffffu;
// The largest length, flex factor or track size the engine works with.
inline constexpr float kMaxLength = 1.0e9f;

inline bool has(float v) {
    return v == v;
}
inline float or_else(float v, float fallback) {
    return has(v) ? v : fallback;
}
inline float finite_or(float v, float fallback) {
    return std::isfinite(v) ? v : fallback;
}
// A finite value held within +-kMaxLength; NaN stays NaN.
inline float bounded(float v) {
    return v > kMaxLength ? kMaxLength : v < -kMaxLength ? -kMaxLength : v;
}
// Clamps into [lo, hi], either bound absent; the minimum wins over the maximum.
inline float clamp_opt(float v, float lo, float hi) {
    if (has(hi) && v > hi) v = hi;
    if (has(lo) && v < lo) v = lo;
    return v;
}
inline float min_opt(float a, float b) {
    return has(b) && (!has(a) || b < a) ? b : a;
}

// A length against a basis (NaN when indefinite); auto and non-finite give NaN.
inline float resolve(Length l, float basis) {
    switch (l.unit) {
        case Unit::Px:
            return std::isfinite(l.value) ? bounded(l.value) : kNone;
        case Unit::Percent:
            return has(basis) && std::isfinite(l.value)
                       ? bounded(basis * (bounded(l.value) / 100.0f))
                       : kNone;
        case Unit::Auto:
            return kNone;
    }
    return kNone;
}
// For padding, border, margins and gaps: absent counts as 0; padding and border are never
// negative.
inline float resolve_or_zero(Length l, float basis) {
    return or_else(resolve(l, basis), 0.0f);
}
inline float resolve_nonneg(Length l, float basis) {
    float v = resolve_or_zero(l, basis);
    return v > 0.0f ? v : 0.0f;
}

// The gaps between `count` boxes in a row: there are none without two boxes.
inline float gaps_between(float gap, std::uint32_t count) {
    return count > 1 ? gap * static_cast<float>(count - 1) : 0.0f;
}

// What a box is asked: the sizes its parent fixes (border box, NaN when free), the room
// around it and the parent's content size against which its percentages resolve.
struct Query {
    float known_w = kNone;
    float known_h = kNone;
    AvailableSpace avail_w;
    AvailableSpace avail_h;
    float parent_w = kNone;
    float parent_h = kNone;
    // A fixed size that came from content (not from a style size, flexing in a definite
    // container or stretching) is no basis for the children's percentages.
    bool content_w = false;
    bool content_h = false;
    // The box's own size on this axis counts as auto: its parent asks for the size of its
    // content (the content size suggestion of an automatic minimum size).
    bool intrinsic_w = false;
    bool intrinsic_h = false;
};

// Queries match bit for bit (0 and -0 differ), so that a cached answer is the very one
// computing again would give.
inline bool same_bits(float a, float b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}
inline bool same_space(AvailableSpace a, AvailableSpace b) {
    return a.kind == b.kind && (a.kind != SpaceKind::Definite || same_bits(a.value, b.value));
}
inline bool same_query(const Query& a, const Query& b) {
    return same_bits(a.known_w, b.known_w) && same_bits(a.known_h, b.known_h) &&
           same_space(a.avail_w, b.avail_w) && same_space(a.avail_h, b.avail_h) &&
           same_bits(a.parent_w, b.parent_w) && same_bits(a.parent_h, b.parent_h) &&
           a.content_w == b.content_w && a.content_h == b.content_h &&
           a.intrinsic_w == b.intrinsic_w && a.intrinsic_h == b.intrinsic_h;
}

struct Output {
    float width = 0.0f;
    float height = 0.0f;
    // Distance of the first baseline from the border-box top; NaN when the box has none.
    float baseline = kNone;
};

struct CacheEntry {
    Query query;
    Output out;
};

// A leaf's content as the measure callback gave it for two rooms.
struct MeasureEntry {
    AvailableSpace w;
    AvailableSpace h;
    Size size;
};

inline constexpr int kSizeSlots = 6;

// A ring of the last few answers of one kind; the oldest is replaced first.
template <class Entry>
struct Ring {
    Entry entries[kSizeSlots];
    std::uint8_t count = 0;
    std::uint8_t next = 0;

    void clear() { count = next = 0; }
    void add(const Entry& e) {
        entries[next] = e;
        next = static_cast<std::uint8_t>((next + 1) % kSizeSlots);
        if (count < kSizeSlots) ++count;
    }
};

// The last performed layout and the last few answers of a node: sizes by query, and for a
// leaf its measurements by room.
struct Cache {
    CacheEntry layout;
    bool layout_valid = false;
    Ring<CacheEntry> sizes;
    Ring<MeasureEntry> measures;

    void clear() {
        layout_valid = false;
        sizes.clear();
        measures.clear();
    }
    const Output* size_for(const Query& q) const {
        for (std::uint8_t i = 0; i < sizes.count; ++i)
            if (same_query(sizes.entries[i].query, q)) return &sizes.entries[i].out;
        return nullptr;
    }
};

// Per-item scratch of the flex and grid algorithms, kept in the item's own node: a node is
// an item of exactly one container, whose run never nests inside another run of itself.
struct ItemScratch {
    float margin[4];  // physical left, right, top, bottom; auto margins as 0
    bool margin_auto[4];
    float pb_main, pb_cross;
    float size_main, size_cross;
    float min_main, max_main, min_cross, max_cross;
    float known_cross;  // stretched cross size usable before main sizing, or NaN
    float basis, hypo_main, target, violation;
    float hypo_cross, cross, baseline;
    float offset_main, offset_cross;
    bool frozen, auto_min, min_ready, content_basis;
    std::uint16_t column, row;  // grid cell
};

struct Node {
    Style style;
    std::uint64_t context = 0;
    // Its size, padding or border is a percentage: its parent's size matters to it.
    bool sized_by_parent = false;
    // Lengths resolved once, for a node not sized by its parent: padding, border, and
    // size, minimum and maximum (NaN where auto).
    Edges<float> fixed_padding;
    Edges<float> fixed_border;
    Pair<float> fixed_size, fixed_min, fixed_max;
    // Room kept for scroll bars between the border and the padding (Tree::set_bar_strips).
    Edges<float> bar_strips;
    std::uint32_t generation = 0;  // odd while live
    std::uint32_t parent = kNoNode;
    std::vector<NodeId> children;
    Layout unrounded;
    Layout rounded;
    Cache cache;
    ItemScratch item{};

    bool live() const { return (generation & 1u) != 0; }
};

struct Line {
    std::uint32_t begin = 0;  // into the item stack
    std::uint32_t end = 0;
    float cross = 0.0f;
    float offset = 0.0f;
    float max_baseline = 0.0f;
};

struct GridTrack {
    float base = 0.0f;
    float limit = 0.0f;
    float fr = 0.0f;
    float offset = 0.0f;
    TrackUnit unit = TrackUnit::Auto;
};

Query essential(const Node& nd, const Query& asked);

// One layout run: the tree's nodes and scratch stacks, and the measure callback.
class Engine {
  public:
    Engine(std::vector<Node>& nodes, std::vector<std::uint32_t>& items, std::vector<Line>& lines,
           std::vector<GridTrack>& tracks, std::vector<std::uint8_t>& cells, MeasureRef measure)
        : nodes_(nodes),
          items_(items),
          lines_(lines),
          tracks_(tracks),
          cells_(cells),
          measure_(measure) {}

    // Sizes (and with `perform` lays out) the node; caches the answer.
    Output compute(std::uint32_t n, const Query& q, bool perform);

  private:
    Output compute_leaf(std::uint32_t n, const Query& q);
    Output compute_flex(std::uint32_t n, const Query& q, bool perform);
    Output compute_grid(std::uint32_t n, const Query& q, bool perform);
    void layout_absolute(std::uint32_t n, float width, float height, const Edges<float>& pb);
    void hide_subtree(std::uint32_t n);
    // Appends the node's in-flow children to items_ in order (hiding display: none subtrees
    // when `perform`); gives the range they take.
    std::pair<std::uint32_t, std::uint32_t> gather_in_flow_items(std::uint32_t n, bool perform);

    std::vector<Node>& nodes_;
    std::vector<std::uint32_t>& items_;
    std::vector<Line>& lines_;
    std::vector<GridTrack>& tracks_;
    std::vector<std::uint8_t>& cells_;
    MeasureRef measure_;
};

// Padding or border per physical side; percentages of either resolve against the width.
inline Edges<float> resolve_edges(const Edges<Length>& e, float parent_w) {
    return {resolve_nonneg(e.left, parent_w), resolve_nonneg(e.right, parent_w),
            resolve_nonneg(e.top, parent_w), resolve_nonneg(e.bottom, parent_w)};
}
inline Edges<float> padding_of(const Node& n, float parent_w) {
    return n.sized_by_parent ? resolve_edges(n.style.padding, parent_w) : n.fixed_padding;
}
// The border with the scroll bars' strips inside it: the frame around the padding box.
inline Edges<float> border_of(const Node& n, float parent_w) {
    const Edges<float> b =
        n.sized_by_parent ? resolve_edges(n.style.border, parent_w) : n.fixed_border;
    const Edges<float>& s = n.bar_strips;
    return {b.left + s.left, b.right + s.right, b.top + s.top, b.bottom + s.bottom};
}
// Resolved padding plus border per physical side.
inline Edges<float> padding_border(const Node& n, float parent_w) {
    const Edges<float> p = padding_of(n, parent_w);
    const Edges<float> b = border_of(n, parent_w);
    return {p.left + b.left, p.right + b.right, p.top + b.top, p.bottom + b.bottom};
}

// The node's own border-box size for a query: what the parent fixed, else its definite
// style size clamped by its minimum and maximum.
struct OwnSize {
    float w, h;
    float min_w, min_h, max_w, max_h;
};
inline Pair<float> resolve_pair(const Pair<Length>& p, float parent_w, float parent_h) {
    return {resolve(p.width, parent_w), resolve(p.height, parent_h)};
}
inline OwnSize own_size(const Node& n, const Query& q, const Edges<float>& pb) {
    const Style& s = n.style;
    const bool fixed = !n.sized_by_parent;
    const Pair<float> size = fixed ? n.fixed_size : resolve_pair(s.size, q.parent_w, q.parent_h);
    const Pair<float> lo = fixed ? n.fixed_min : resolve_pair(s.min_size, q.parent_w, q.parent_h);
    const Pair<float> hi = fixed ? n.fixed_max : resolve_pair(s.max_size, q.parent_w, q.parent_h);
    OwnSize o;
    o.min_w = std::max(or_else(lo.width, 0.0f), pb.left + pb.right);
    o.min_h = std::max(or_else(lo.height, 0.0f), pb.top + pb.bottom);
    o.max_w = hi.width;
    o.max_h = hi.height;
    const float w = q.intrinsic_w ? kNone : size.width;
    const float h = q.intrinsic_h ? kNone : size.height;
    o.w = has(q.known_w) ? q.known_w : clamp_opt(w, o.min_w, o.max_w);
    o.h = has(q.known_h) ? q.known_h : clamp_opt(h, o.min_h, o.max_h);
    return o;
}

// The room a box of open size lays its content out in: definite room held within the
// box's minimum and maximum, since the box ends up within them; with
// `max_bounds_max_content` a definite maximum is also the room under a max-content
// constraint, so that what wraps is measured at the width the box will have.
inline AvailableSpace bounded_room(AvailableSpace avail, float lo, float hi,
                                   bool max_bounds_max_content) {
    if (avail.is_definite()) return AvailableSpace::definite(clamp_opt(avail.value, lo, hi));
    if (max_bounds_max_content && avail.kind == SpaceKind::MaxContent && has(hi))
        return AvailableSpace::definite(std::max(hi, lo));
    return avail;
}

// The content-box room on one axis, from a fixed size or the available space.
inline AvailableSpace inner_space(float known, AvailableSpace avail, float pb) {
    if (has(known)) return AvailableSpace::definite(std::max(known - pb, 0.0f));
    if (avail.is_definite()) return AvailableSpace::definite(std::max(avail.value - pb, 0.0f));
    return avail;
}

// A container's box for a query: padding plus border, its own size, its content box when
// its size is fixed, the basis of its children's percentages (none where the size came
// from content) and the room its children get on each axis.
struct ContainerBox {
    Edges<float> pb;
    float pbw, pbh;
    OwnSize own;
    float inner_w, inner_h;
    float pct_w, pct_h;
    AvailableSpace aw, ah;
};
inline ContainerBox container_box(const Node& n, const Query& q, bool max_bounds_max_content) {
    ContainerBox b;
    b.pb = padding_border(n, q.parent_w);
    b.pbw = b.pb.left + b.pb.right;
    b.pbh = b.pb.top + b.pb.bottom;
    b.own = own_size(n, q, b.pb);
    b.inner_w = has(b.own.w) ? std::max(b.own.w - b.pbw, 0.0f) : kNone;
    b.inner_h = has(b.own.h) ? std::max(b.own.h - b.pbh, 0.0f) : kNone;
    b.pct_w = q.content_w ? kNone : b.inner_w;
    b.pct_h = q.content_h ? kNone : b.inner_h;
    b.aw = inner_space(
        b.own.w, bounded_room(q.avail_w, b.own.min_w, b.own.max_w, max_bounds_max_content), b.pbw);
    b.ah = inner_space(
        b.own.h, bounded_room(q.avail_h, b.own.min_h, b.own.max_h, max_bounds_max_content), b.pbh);
    return b;
}

// Gives the node a style and what is resolved from it once.
inline void set_node_style(Node& n, const Style& style);

// Whether the box's own sizes, padding or border are percentages, which resolve against
// its parent's size; its margins, insets and basis are resolved by the parent itself.
inline bool sized_by_parent(const Style& s) {
    auto pct = [](const Length& l) { return l.unit == Unit::Percent; };
    auto edges = [&](const Edges<Length>& e) {
        return pct(e.left) || pct(e.right) || pct(e.top) || pct(e.bottom);
    };
    auto pair = [&](const Pair<Length>& p) { return pct(p.width) || pct(p.height); };
    return edges(s.padding) || edges(s.border) || pair(s.size) || pair(s.min_size) ||
           pair(s.max_size);
}

// The offset that auto margins give an item in `free` room: centred with both, pushed to
// the end with the start one, none otherwise or without room.
inline float auto_margin_offset(bool auto_start, bool auto_end, float free) {
    if (free <= 0.0f) return 0.0f;
    if (auto_start && auto_end) return free / 2.0f;
    return auto_start ? free : 0.0f;
}

// Whether a measurement in the rooms of `e` also answers rooms `w` and `h`: on each axis the
// same room, or a definite room that holds the measured size and is no larger than the
// definite or max-content room it was measured in. A text that fitted keeps its lines in
// such room, so the answer is the one measuring again would give.
inline bool measure_answers(const MeasureEntry& e, AvailableSpace w, AvailableSpace h) {
    auto axis = [](AvailableSpace cached, float measured, AvailableSpace room) {
        if (same_space(cached, room)) return true;
        if (!room.is_definite() || room.value < measured) return false;
        if (cached.is_definite()) return room.value <= cached.value;
        return cached.kind == SpaceKind::MaxContent;
    };
    return axis(e.w, e.size.width, w) && axis(e.h, e.size.height, h);
}

inline void set_node_style(Node& n, const Style& style) {
    n.style = style;
    n.sized_by_parent = sized_by_parent(style);
    n.fixed_padding = resolve_edges(style.padding, kNone);
    n.fixed_border = resolve_edges(style.border, kNone);
    n.fixed_size = resolve_pair(style.size, kNone, kNone);
    n.fixed_min = resolve_pair(style.min_size, kNone, kNone);
    n.fixed_max = resolve_pair(style.max_size, kNone, kNone);
}

inline bool is_scroll(Overflow o) {
    return o != Overflow::Visible;
}

}  // namespace vorla::flex::detail

/*
 * Keeps the nodes of a layout tree in one array, edits their links through checked handles, and
 * answers size and layout queries on them. Each edit that changes a node's style, strips or
 * children clears the caches from that node up to its root, so a later run works again only where
 * an answer may have changed. A run builds the root's query, lets the engine walk down and write
 * unrounded results into the nodes, and then derives whole-pixel results in a second pass. The
 * engine's part here holds the caching entry point, the measuring of leaves and the placing of
 * absolute children; results reach callers only through the nodes.
 */
#include "vorla-ui/flex/tree.hpp"

#include <algorithm>

#include "vorla-ui/flex/alignment.hpp"
#include "vorla-ui/flex/engine.hpp"
#include "vorla-ui/flex/final_query.hpp"

namespace vorla::flex {

using detail::Node;

// Links between nodes are plain indices into the node array, while handles from callers go through
// find() first. The members that take a bare index expect it to be valid and do no check of their
// own.
struct Tree::Impl {
    // Slots are reused but never erased, so an index stays good for the life of its node. Growth
    // may move the nodes, so a Node reference, or the pointer that Tree::style returns, must not
    // be kept across new_leaf.
    std::vector<Node> nodes;
    // Indices of removed nodes; the last one freed is the first one reused.
    std::vector<std::uint32_t> free_slots;
    std::size_t live = 0;
    bool rounding = true;
    // Scratch of the runs, kept so that later runs reuse its room.
    std::vector<std::uint32_t> items;
    std::vector<detail::Line> lines;
    std::vector<detail::GridTrack> tracks;
    std::vector<std::uint8_t> cells;
    // One byte per node, used by set_children to spot duplicates. All bytes are zero between
    // calls, which lets resize add just the missing ones.
    std::vector<std::uint8_t> marks;

    // A handle must pass three tests: its index is in range, the slot is live, and the generation
    // matches. The last one rejects an old handle whose slot has since been given to another node.
    Node* find(NodeId id) {
        if (id.index >= nodes.size()) return nullptr;
        Node& n = nodes[id.index];
        return n.live() && n.generation == id.generation ? &n : nullptr;
    }
    const Node* find(NodeId id) const { return const_cast<Impl*>(this)->find(id); }

    NodeId id_of(std::uint32_t index) const { return {index, nodes[index].generation}; }

    // Clears the node and then every ancestor, since a container's size and placement may depend
    // on anything below it. The walk ends at the root, which relies on the parent links having no
    // cycle.
    void dirty(std::uint32_t index) {
        while (index != detail::kNoNode) {
            nodes[index].cache.clear();
            index = nodes[index].parent;
        }
    }

    // Climbs from the node towards the root. The callers use it to refuse a child that is the new
    // parent itself or lies above it, as such a link would close a cycle and make this walk and
    // dirty() endless.
    bool is_ancestor_or_self(std::uint32_t candidate, std::uint32_t node) const {
        for (std::uint32_t i = node; i != detail::kNoNode; i = nodes[i].parent)
            if (i == candidate) return true;
        return false;
    }

    // Takes the child out of its parent's list and clears the caches of that parent and its
    // ancestors. The child's own caches stay, because its answers depend on its content and on the
    // query, not on which parent asks. A parentless child is left as it is.
    void detach(std::uint32_t child) {
        const std::uint32_t p = nodes[child].parent;
        if (p == detail::kNoNode) return;
        auto& list = nodes[p].children;
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [&](const NodeId& c) { return c.index == child; }),
                   list.end());
        nodes[child].parent = detail::kNoNode;
        dirty(p);
    }

    // Rounds half away from zero without a library call. Floats this large are whole already.
    static float round_px(float v) {
        // The negated test also catches NaN and infinity, for which the cast to an integer below
        // would be undefined.
        if (!(std::abs(v) < 1e15f)) return v;
        // The cast drops the fraction, so the half is added with the sign of the value: 2.4
        // becomes 2.9 and then 2, while -2.5 becomes -3.0 and then -3.
        return static_cast<float>(static_cast<std::int64_t>(v + (v < 0.0f ? -0.5f : 0.5f)));
    }

    // Walks down with the parent's absolute origin both unrounded and rounded. Positions add up
    // from the unrounded values, so rounding errors do not pile up with depth; the rounded origin
    // serves only to make the result relative to the parent again.
    void round(std::uint32_t index, float parent_x, float parent_y, float parent_rx,
               float parent_ry) {
        Node& n = nodes[index];
        const Layout& u = n.unrounded;
        const float x = parent_x + u.x;
        const float y = parent_y + u.y;
        const float rx = round_px(x);
        const float ry = round_px(y);
        Layout& r = n.rounded;
        r.x = rx - parent_rx;
        r.y = ry - parent_ry;
        // The width is the distance between two rounded edges, not the rounded width. A box at
        // 10.4 with width 10.4 has edges 10.4 and 20.8, which round to 10 and 21, so it gets width
        // 11, and a sibling starting at 20.8 begins at 21.
        r.width = round_px(x + u.width) - rx;
        r.height = round_px(y + u.height) - ry;
        r.border = {round_px(u.border.left), round_px(u.border.right), round_px(u.border.top),
                    round_px(u.border.bottom)};
        r.padding = {round_px(u.padding.left), round_px(u.padding.right), round_px(u.padding.top),
                     round_px(u.padding.bottom)};
        for (const NodeId& c : n.children)
            round(c.index, x, y, rx, ry);
    }
};

namespace {

std::unexpected<FlexError> unknown(NodeId id) {
    return std::unexpected(FlexError{FlexError::Kind::UnknownNode, id});
}

}  // namespace

// The destructor and the moves are defined here, where Impl is complete, as the unique_ptr needs
// that to delete it. A moved-from tree has no Impl and may only be destroyed or assigned to.
Tree::Tree() : impl_(std::make_unique<Impl>()) {}
Tree::~Tree() = default;
Tree::Tree(Tree&&) noexcept = default;
Tree& Tree::operator=(Tree&&) noexcept = default;

// Takes a freed slot if there is one, else appends. A reused slot still holds its former node's
// data, so every field is set again, apart from the generation, which must go on counting for old
// handles to stay invalid.
NodeId Tree::new_leaf(const Style& style, std::uint64_t context) {
    Impl& t = *impl_;
    std::uint32_t index;
    if (!t.free_slots.empty()) {
        index = t.free_slots.back();
        t.free_slots.pop_back();
    } else {
        index = static_cast<std::uint32_t>(t.nodes.size());
        t.nodes.emplace_back();
    }
    Node& n = t.nodes[index];
    ++n.generation;
    detail::set_node_style(n, style);
    n.bar_strips = {};
    n.context = context;
    n.parent = detail::kNoNode;
    n.children.clear();
    n.unrounded = {};
    n.rounded = {};
    n.cache.clear();
    ++t.live;
    return {index, n.generation};
}

// An equal style returns before dirty(), so setting the same style on each frame keeps the caches.
std::expected<void, FlexError> Tree::set_style(NodeId node, const Style& style) {
    Node* n = impl_->find(node);
    if (!n) return unknown(node);
    if (n->style == style) return {};
    detail::set_node_style(*n, style);
    impl_->dirty(node.index);
    return {};
}

std::expected<void, FlexError> Tree::set_bar_strips(NodeId node, const Edges<float>& strips) {
    Node* n = impl_->find(node);
    if (!n) return unknown(node);
    if (n->bar_strips == strips) return {};
    n->bar_strips = strips;
    impl_->dirty(node.index);
    return {};
}

std::expected<const Style*, FlexError> Tree::style(NodeId node) const {
    const Node* n = impl_->find(node);
    if (!n) return unknown(node);
    return &n->style;
}

std::expected<std::uint64_t, FlexError> Tree::context(NodeId node) const {
    const Node* n = impl_->find(node);
    if (!n) return unknown(node);
    return n->context;
}

// Checks the whole list before changing any link, so an error leaves the tree as it was. An
// unknown handle is reported first, then a duplicate or a child that would close a cycle. Order
// counts in the comparison, so the same children in another order are a change.
std::expected<void, FlexError> Tree::set_children(NodeId node, std::span<const NodeId> children) {
    Impl& t = *impl_;
    Node* n = t.find(node);
    if (!n) return unknown(node);
    for (const NodeId& c : children)
        if (!t.find(c)) return unknown(c);
    if (std::equal(n->children.begin(), n->children.end(), children.begin(), children.end()))
        return {};
    t.marks.resize(t.nodes.size(), 0);
    std::expected<void, FlexError> result;
    std::size_t marked = 0;
    for (; marked < children.size(); ++marked) {
        const NodeId c = children[marked];
        // For the list a, b, a the third entry finds its mark set and is refused with marked at 2.
        // Comparing indices is enough, as each handle was found live above.
        if (t.marks[c.index] || t.is_ancestor_or_self(c.index, node.index)) {
            result = std::unexpected(FlexError{FlexError::Kind::InvalidChild, c});
            break;
        }
        t.marks[c.index] = 1;
    }
    // Runs on success and on failure alike, and clears just the entries that were marked, to keep
    // the marks all zero for the next call.
    for (std::size_t i = 0; i < marked; ++i)
        t.marks[children[i].index] = 0;
    if (!result) return result;

    // Former children lose their parent before the new ones are linked. For a child that stays,
    // detach() then returns at once; only children coming from another parent are taken out of a
    // list, and that parent's caches are cleared too.
    for (const NodeId& c : n->children)
        t.nodes[c.index].parent = detail::kNoNode;
    n->children.clear();
    for (const NodeId& c : children) {
        t.detach(c.index);
        t.nodes[c.index].parent = node.index;
    }
    t.nodes[node.index].children.assign(children.begin(), children.end());
    t.dirty(node.index);
    return {};
}

// The cycle check comes before detach(), so a refused child keeps its old place. Adding a node
// that is already a child of this one moves it to the end of the list.
std::expected<void, FlexError> Tree::add_child(NodeId node, NodeId child) {
    Impl& t = *impl_;
    if (!t.find(node)) return unknown(node);
    if (!t.find(child)) return unknown(child);
    if (t.is_ancestor_or_self(child.index, node.index))
        return std::unexpected(FlexError{FlexError::Kind::InvalidChild, child});
    t.detach(child.index);
    t.nodes[child.index].parent = node.index;
    t.nodes[node.index].children.push_back(child);
    t.dirty(node.index);
    return {};
}

std::expected<std::span<const NodeId>, FlexError> Tree::children(NodeId node) const {
    const Node* n = impl_->find(node);
    if (!n) return unknown(node);
    return std::span<const NodeId>(n->children);
}

std::expected<std::optional<NodeId>, FlexError> Tree::parent(NodeId node) const {
    const Node* n = impl_->find(node);
    if (!n) return unknown(node);
    std::optional<NodeId> result;
    if (n->parent != detail::kNoNode) result = impl_->id_of(n->parent);
    return result;
}

// Frees this one node, not its subtree: the children stay live, keep their handles and still count
// in size().
std::expected<void, FlexError> Tree::remove(NodeId node) {
    Impl& t = *impl_;
    Node* n = t.find(node);
    if (!n) return unknown(node);
    t.detach(node.index);
    for (const NodeId& c : n->children)
        t.nodes[c.index].parent = detail::kNoNode;
    n->children.clear();
    n->style = Style{};
    // The raised generation makes the caller's handle stale at once, before the slot is reused. It
    // must come before the slot can be handed out again, as new_leaf raises it once more for the
    // next node.
    ++n->generation;
    t.free_slots.push_back(node.index);
    --t.live;
    return {};
}

std::expected<void, FlexError> Tree::mark_dirty(NodeId node) {
    if (!impl_->find(node)) return unknown(node);
    impl_->dirty(node.index);
    return {};
}

bool Tree::has_cached_layout(NodeId node) const {
    const Node* n = impl_->find(node);
    return n && n->cache.layout_valid;
}

// Turns the available size into a query with both root sizes known, and stops early if the cached
// layout answers the same query. The cached query was reduced by essential(), so the new one must
// be reduced in the same way before they are compared.
std::expected<void, FlexError> Tree::compute_layout(NodeId root, float available_width,
                                                    float available_height, MeasureRef measure) {
    Impl& t = *impl_;
    Node* n = t.find(root);
    if (!n) return unknown(root);
    // NaN and infinities become 0, negative sizes become 0, and large ones are capped at
    // kMaxLength.
    auto room = [](float v) {
        return std::isfinite(v) ? std::clamp(v, 0.0f, detail::kMaxLength) : 0.0f;
    };
    const float aw = room(available_width);
    const float ah = room(available_height);

    detail::Query q;
    q.avail_w = AvailableSpace::definite(aw);
    q.avail_h = AvailableSpace::definite(ah);
    q.parent_w = aw;
    q.parent_h = ah;
    const detail::OwnSize own = detail::own_size(*n, q, detail::padding_border(*n, aw));
    q.known_w = detail::has(own.w) ? own.w : detail::clamp_opt(aw, own.min_w, own.max_w);
    q.known_h = detail::has(own.h) ? own.h : detail::clamp_opt(ah, own.min_h, own.max_h);
    if (n->cache.layout_valid &&
        detail::same_query(n->cache.layout.query, detail::essential(*n, q)))
        return {};

    detail::Engine engine(t.nodes, t.items, t.lines, t.tracks, t.cells, measure);
    engine.compute(root.index, q, true);
    Node& r = t.nodes[root.index];
    // The engine writes a node's size but leaves its position to whoever places it. The root has
    // no one to place it, so it is put at the origin here, before rounding reads it.
    r.unrounded.x = 0.0f;
    r.unrounded.y = 0.0f;
    if (t.rounding) t.round(root.index, 0.0f, 0.0f, 0.0f, 0.0f);
    return {};
}

// Only the validity of the layouts is dropped. Cached sizes and measurements hold unrounded values
// and do not depend on this switch, so they stay usable.
void Tree::set_rounding(bool on) {
    if (impl_->rounding == on) return;
    impl_->rounding = on;
    // The next run must visit the tree again to produce the other results.
    for (Node& n : impl_->nodes)
        n.cache.layout_valid = false;
}

bool Tree::rounding() const {
    return impl_->rounding;
}

std::expected<Layout, FlexError> Tree::layout(NodeId node) const {
    const Node* n = impl_->find(node);
    if (!n) return unknown(node);
    return impl_->rounding ? n->rounded : n->unrounded;
}

std::expected<Layout, FlexError> Tree::unrounded_layout(NodeId node) const {
    const Node* n = impl_->find(node);
    if (!n) return unknown(node);
    return n->unrounded;
}

std::size_t Tree::size() const {
    return impl_->live;
}

namespace detail {

// What cannot change a node's answer is left out of its query, so that caches match: the
// parent's size where no length of the box depends on it, and for a leaf, which has no
// children's percentages, whether its size came from content.
Query essential(const Node& nd, const Query& asked) {
    Query q = asked;
    if (!nd.sized_by_parent) q.parent_w = q.parent_h = kNone;
    if (nd.children.empty()) q.content_w = q.content_h = false;
    return q;
}

// Answers from the cheapest source first: the last performed layout, then a cached size, then a
// real computation. With perform set, the children's results are written too; without it, only a
// size is wanted.
Output Engine::compute(std::uint32_t n, const Query& asked, bool perform) {
    Node& nd = nodes_[n];
    Cache& c = nd.cache;
    const Query q = essential(nd, asked);
    // This also serves a performing call: the subtree's results from the earlier run are still in
    // the nodes, so there is nothing to write.
    if (c.layout_valid && same_query(c.layout.query, q)) return c.layout.out;

    // A leaf's size, or a container's while nothing is placed, may come from an equal query.
    const bool leaf = nd.children.empty();
    // A leaf has no children to place, so a cached size is enough for it even in a performing run.
    // A container must run its algorithm then, or its children would keep old positions.
    const bool sized_only = leaf || !perform;
    Output out;
    if (nd.style.display == Display::None) {
        // Must come before the layout is stored below, because it clears this node's layout_valid
        // as well.
        if (perform) hide_subtree(n);
    } else if (const Output* known = sized_only ? c.size_for(q) : nullptr) {
        out = *known;
    } else {
        if (leaf)
            out = compute_leaf(n, q);
        else if (nd.style.display == Display::Grid)
            out = compute_grid(n, q, perform);
        else
            out = compute_flex(n, q, perform);
        if (sized_only) c.sizes.add({q, out});
    }

    // A performed layout is what a later equal query answers.
    if (perform) {
        c.layout = {q, out};
        c.layout_valid = true;
        nd.unrounded.width = out.width;
        nd.unrounded.height = out.height;
        // hide_subtree has already reset the border and padding of a hidden node, so they are left
        // at zero.
        if (nd.style.display == Display::None) return out;
        nd.unrounded.border = border_of(nd, q.parent_w);
        nd.unrounded.padding = padding_of(nd, q.parent_w);
    }
    return out;
}

// Uses the leaf's own size where it has one and measures the content for the rest. The result
// never falls below padding plus border. With both sizes known the callback is not run at all.
Output Engine::compute_leaf(std::uint32_t n, const Query& q) {
    const Node& nd = nodes_[n];
    const Edges<float> pb = padding_border(nd, q.parent_w);
    const float pbw = pb.left + pb.right;
    const float pbh = pb.top + pb.bottom;
    const OwnSize own = own_size(nd, q, pb);
    Output out;
    if (has(own.w) && has(own.h)) {
        out.width = std::max(own.w, pbw);
        out.height = std::max(own.h, pbh);
        return out;
    }
    // The callback measures the content box, so padding and border are taken out of the room here
    // and added back to the measured size below.
    const AvailableSpace rw =
        inner_space(own.w, bounded_room(q.avail_w, own.min_w, own.max_w, true), pbw);
    const AvailableSpace rh =
        inner_space(own.h, bounded_room(q.avail_h, own.min_h, own.max_h, true), pbh);
    // The content, from an earlier measurement that answers these rooms or measured now.
    Cache& c = nodes_[n].cache;
    Size m;
    bool known = false;
    for (std::uint8_t i = 0; i < c.measures.count && !known; ++i)
        if (measure_answers(c.measures.entries[i], rw, rh)) {
            m = c.measures.entries[i].size;
            known = true;
        }
    if (!known && measure_) {
        // The callback's answer is not relied on: non-finite values become 0 and the rest is held
        // between 0 and kMaxLength before it is cached. Without a callback nothing is cached and
        // the content counts as 0 by 0.
        const Size raw = measure_(nd.context, rw, rh);
        m = {std::clamp(finite_or(raw.width, 0.0f), 0.0f, kMaxLength),
             std::clamp(finite_or(raw.height, 0.0f), 0.0f, kMaxLength)};
        c.measures.add({rw, rh, m});
    }
    const float mw = m.width;
    const float mh = m.height;
    // With 10 of padding on each side and no limits in force, a measured width of 50 gives 70.
    out.width = has(own.w) ? own.w : clamp_opt(mw + pbw, own.min_w, own.max_w);
    out.height = has(own.h) ? own.h : clamp_opt(mh + pbh, own.min_h, own.max_h);
    out.width = std::max(out.width, pbw);
    out.height = std::max(out.height, pbh);
    return out;
}

// Appends the in-flow children to the shared items_ list and returns their range, with the end
// excluded: if items_ held 3 entries and two children qualify, the result is {3, 5}. Indices are
// returned because a later append may move the storage. Hidden children are reset only when
// performing, so that a mere size query leaves results alone.
std::pair<std::uint32_t, std::uint32_t> Engine::gather_in_flow_items(std::uint32_t n,
                                                                     bool perform) {
    const auto base = static_cast<std::uint32_t>(items_.size());
    for (const NodeId& c : nodes_[n].children) {
        const Style& cs = nodes_[c.index].style;
        if (cs.display == Display::None) {
            if (perform) hide_subtree(c.index);
            continue;
        }
        if (cs.position == Position::Absolute) continue;
        items_.push_back(c.index);
    }
    return {base, static_cast<std::uint32_t>(items_.size())};
}

void Engine::hide_subtree(std::uint32_t n) {
    Node& nd = nodes_[n];
    nd.unrounded = {};
    // Without this, showing the subtree again could match the old cached layout and return early,
    // leaving the zeroed results in place.
    nd.cache.layout_valid = false;
    for (const NodeId& c : nd.children)
        hide_subtree(c.index);
}

// Sizes and places each absolute child in turn, skipping hidden ones. Positions are relative to
// this node's border box, while insets count from the inner edge of its border and strips. The
// node's own width and height must be final.
void Engine::layout_absolute(std::uint32_t n, float width, float height, const Edges<float>& pb) {
    const Style& s = nodes_[n].style;
    const bool row = s.flex_direction == FlexDirection::Row || s.display == Display::Grid;
    const bool rtl = s.direction == Direction::Rtl;
    const Edges<float>& strips = nodes_[n].bar_strips;
    const float bl = resolve_nonneg(s.border.left, kNone) + strips.left;
    const float br = resolve_nonneg(s.border.right, kNone) + strips.right;
    const float bt = resolve_nonneg(s.border.top, kNone) + strips.top;
    const float bb = resolve_nonneg(s.border.bottom, kNone) + strips.bottom;
    // The containing block is the padding box, inside the bars' strips.
    const float cbw = std::max(width - bl - br, 0.0f);
    const float cbh = std::max(height - bt - bb, 0.0f);
    const Alignment align_items = s.align_items.value_or(Alignment{Align::Stretch});
    const Alignment justify = s.justify_content.value_or(Alignment{Align::FlexStart});

    for (const NodeId& id : nodes_[n].children) {
        const std::uint32_t c = id.index;
        const Style& cs = nodes_[c].style;
        if (cs.position != Position::Absolute || cs.display == Display::None) continue;
        const float ml = resolve_or_zero(cs.margin.left, cbw);
        const float mr = resolve_or_zero(cs.margin.right, cbw);
        // Percentages in the top and bottom margins also refer to the width, as CSS has it,
        // whereas the top and bottom insets below refer to the height.
        const float mt = resolve_or_zero(cs.margin.top, cbw);
        const float mb = resolve_or_zero(cs.margin.bottom, cbw);
        const float left = resolve(cs.inset.left, cbw);
        const float right = resolve(cs.inset.right, cbw);
        const float top = resolve(cs.inset.top, cbh);
        const float bottom = resolve(cs.inset.bottom, cbh);

        Query q;
        q.parent_w = cbw;
        q.parent_h = cbh;
        const Edges<float> cpb = padding_border(nodes_[c], cbw);
        OwnSize own = own_size(nodes_[c], q, cpb);
        float w = own.w, h = own.h;
        // Two opposite insets stretch a box without a size of its own: in a block 200 wide, left
        // 10 and right 20 without margins leave 170. The min and max sizes apply next, and padding
        // plus border is the floor.
        if (!has(w) && has(left) && has(right))
            w = std::max(clamp_opt(cbw - left - right - ml - mr, own.min_w, own.max_w),
                         cpb.left + cpb.right);
        if (!has(h) && has(top) && has(bottom))
            h = std::max(clamp_opt(cbh - top - bottom - mt - mb, own.min_h, own.max_h),
                         cpb.top + cpb.bottom);
        // If a size is still open, the child is asked for it without placing anything, in the room
        // the insets and margins leave. An axis already settled goes in as known.
        if (!has(w) || !has(h)) {
            q.known_w = w;
            q.known_h = h;
            q.avail_w = AvailableSpace::definite(
                std::max(cbw - or_else(left, 0.0f) - or_else(right, 0.0f) - ml - mr, 0.0f));
            q.avail_h = AvailableSpace::definite(
                std::max(cbh - or_else(top, 0.0f) - or_else(bottom, 0.0f) - mt - mb, 0.0f));
            const Output o = compute(c, q, false);
            w = o.width;
            h = o.height;
        }
        // Both sizes are settled by now, so this run lays out the child's own content.
        compute(c, final_query(w, h, cbw, cbh), true);

        // Without insets a box keeps its static place: where it would sit as the only item.
        const float content_w = std::max(width - pb.left - pb.right, 0.0f);
        const float content_h = std::max(height - pb.top - pb.bottom, 0.0f);
        // Gives the offset from the start side for the free space: with 60 free, the end keywords
        // give 60, the centring ones 30, the others 0. Negative free space is not cut off, so a
        // centred box that is too large sticks out on both sides.
        auto static_offset = [](Alignment a, float free) {
            switch (a.keyword) {
                case Align::End:
                case Align::FlexEnd:
                case Align::SelfEnd:
                    return free;
                case Align::Center:
                case Align::SpaceAround:
                case Align::SpaceEvenly:
                    return free / 2.0f;
                default:
                    return 0.0f;
            }
        };
        const Alignment cross_al = cs.align_self.value_or(align_items);
        float x, y;
        // If both insets are set, left decides the position, in right-to-left layouts too. With
        // right alone, a width of 200, border 1, right 10 and a box of 50 without margins give x =
        // 139.
        if (has(left))
            x = bl + left + ml;
        else if (has(right))
            x = width - br - right - mr - w;
        else {
            const float off = static_offset(row ? justify : cross_al, content_w - w - ml - mr);
            // In right-to-left layouts the offset is counted from the right content edge.
            x = rtl ? width - pb.right - off - mr - w : pb.left + off + ml;
        }
        if (has(top))
            y = bt + top + mt;
        else if (has(bottom))
            y = height - bb - bottom - mb - h;
        else
            y = pb.top + mt + static_offset(row ? cross_al : justify, content_h - h - mt - mb);
        nodes_[c].unrounded.x = x;
        nodes_[c].unrounded.y = y;
    }
}

}  // namespace detail
}  // namespace vorla::flex

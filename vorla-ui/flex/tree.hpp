#pragma once
// The layout tree: nodes with a style, an ordered child list and a context value (the
// widget they lay out), laid out by the flexbox and grid algorithms. Nodes live in one flat
// array addressed by generation-checked handles; each node keeps the caches of its
// measurements, so a run over a clean tree measures nothing and allocates nothing.

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <span>
#include <type_traits>

#include "vorla-ui/flex/flex_error.hpp"
#include "vorla-ui/flex/style.hpp"

namespace vorla::flex {

enum class SpaceKind : std::uint8_t { Definite, MinContent, MaxContent };

// The room given to a box on one axis: a definite length, or a min-content or max-content
// constraint.
struct AvailableSpace {
    SpaceKind kind = SpaceKind::MaxContent;
    float value = 0.0f;

    static constexpr AvailableSpace definite(float v) { return {SpaceKind::Definite, v}; }
    static constexpr AvailableSpace min_content() { return {SpaceKind::MinContent, 0.0f}; }
    static constexpr AvailableSpace max_content() { return {SpaceKind::MaxContent, 0.0f}; }
    bool is_definite() const { return kind == SpaceKind::Definite; }
    bool operator==(const AvailableSpace&) const = default;
};

struct Size {
    float width = 0.0f;
    float height = 0.0f;
    bool operator==(const Size&) const = default;
};

// The result for one node: location of its border box relative to its parent's border box,
// border-box size, border (with the scroll bars' strips, Tree::set_bar_strips) and padding.
struct Layout {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    Edges<float> border;
    Edges<float> padding;
    bool operator==(const Layout&) const = default;
};

// Measures a leaf's content box: given the leaf's context and, per axis, a definite size or
// a min-content or max-content constraint. A non-owning reference to a callable; the
// callable must outlive the run. Measurements are kept until the leaf is marked dirty, and
// a definite room that holds a measured size and is no larger than the definite or
// max-content room it was measured in gets that answer again, as text broken greedily would.
class MeasureRef {
  public:
    MeasureRef() = default;
    template <class F>
    requires(!std::is_same_v<std::remove_cv_t<F>, MeasureRef>)
        MeasureRef(F& f)  // NOLINT: implicit from any callable lvalue
        : object_(&f), call_(&invoke<F>) {}

    explicit operator bool() const { return call_ != nullptr; }
    Size operator()(std::uint64_t context, AvailableSpace width, AvailableSpace height) const {
        return call_(object_, context, width, height);
    }

  private:
    template <class F>
    static Size invoke(void* f, std::uint64_t context, AvailableSpace w, AvailableSpace h) {
        return (*static_cast<F*>(f))(context, w, h);
    }
    void* object_ = nullptr;
    Size (*call_)(void*, std::uint64_t, AvailableSpace, AvailableSpace) = nullptr;
};

class Tree {
  public:
    Tree();
    ~Tree();
    Tree(Tree&&) noexcept;
    Tree& operator=(Tree&&) noexcept;
    Tree(const Tree&) = delete;
    Tree& operator=(const Tree&) = delete;

    // A new node without children; room grows as needed. A node without children is a
    // leaf and is measured through the run's callback.
    NodeId new_leaf(const Style& style, std::uint64_t context);

    // Replaces the style when it differs, marking the node dirty.
    std::expected<void, FlexError> set_style(NodeId node, const Style& style);
    std::expected<const Style*, FlexError> style(NodeId node) const;
    std::expected<std::uint64_t, FlexError> context(NodeId node) const;
    // Keeps strips of the given widths for scroll bars between the node's border and its
    // padding: the content, in-flow and absolutely placed, is laid out in the room left, and
    // the node's own sizes count them as they count its border. A change marks it dirty.
    std::expected<void, FlexError> set_bar_strips(NodeId node, const Edges<float>& strips);

    // Replaces the ordered children; a child that had another parent is detached from it,
    // former children left out become parentless. An equal list changes nothing.
    std::expected<void, FlexError> set_children(NodeId node, std::span<const NodeId> children);
    // Appends one child, detaching it from an earlier parent.
    std::expected<void, FlexError> add_child(NodeId node, NodeId child);
    std::expected<std::span<const NodeId>, FlexError> children(NodeId node) const;
    std::expected<std::optional<NodeId>, FlexError> parent(NodeId node) const;

    // Removes the node: it leaves its parent's children, and its own children become
    // parentless. Its handle is stale afterwards.
    std::expected<void, FlexError> remove(NodeId node);

    // Clears the caches of the node and of all its ancestors.
    std::expected<void, FlexError> mark_dirty(NodeId node);
    // Whether the node holds a cached layout from the last run, so a run from it with the
    // same available space does nothing. False for an unknown node.
    bool has_cached_layout(NodeId node) const;

    // Lays out the tree below `root` within a definite available size (physical pixels);
    // a root whose size is auto takes the available size. Without a callback leaves
    // measure 0 by 0. Non-finite sizes count as 0.
    std::expected<void, FlexError> compute_layout(NodeId root, float available_width,
                                                  float available_height, MeasureRef measure = {});

    // Rounding of the results to whole pixels, on by default: the absolute edges of every
    // box are rounded, so siblings neither gap nor overlap. A change takes effect with the
    // next run.
    void set_rounding(bool on);
    bool rounding() const;

    // The rounded layout when rounding is on, else the unrounded one.
    std::expected<Layout, FlexError> layout(NodeId node) const;
    std::expected<Layout, FlexError> unrounded_layout(NodeId node) const;

    // Number of live nodes.
    std::size_t size() const;

    struct Impl;

  private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace vorla::flex

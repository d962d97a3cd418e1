#pragma once
// LayoutTree: the Ui's mirror of the widget tree in the flexbox and grid engine, one node per
// widget, each carrying its WidgetId as context. Nodes are named by 64-bit handles, 0 naming
// none. The engine refuses only what the Ui never asks of it (an unknown node, a child
// that would close a cycle), so a refusal is a broken invariant: it stops the program,
// naming the operation.

#include <cstdint>
#include <span>
#include <vector>

#include "vorla-ui/flex/tree.hpp"
#include "vorla-ui/widget_id.hpp"

namespace vorla {

class LayoutTree {
  public:
    using Node = std::uint64_t;

    static Node handle(flex::NodeId node) {
        return (std::uint64_t{node.generation} << 32) | node.index;
    }
    static flex::NodeId node_id(Node node) {
        return {static_cast<std::uint32_t>(node), static_cast<std::uint32_t>(node >> 32)};
    }
    // The widget whose context a node carries.
    static std::uint64_t context_of(WidgetId id) {
        return (std::uint64_t{id.generation} << 32) | id.slot;
    }
    static WidgetId widget_of(std::uint64_t context) {
        return {static_cast<std::uint32_t>(context >> 32), static_cast<std::uint32_t>(context)};
    }

    // A node without children for `widget`, dirty until its first layout.
    Node new_leaf(const flex::Style& style, WidgetId widget);
    // Replaces the children, in order; an equal list changes nothing.
    void set_children(Node node, std::span<const Node> children);
    // Appends a child.
    void add_child(Node node, Node child);
    // Takes the node out; its children become parentless.
    void remove(Node node);
    // Makes the next layout compute the node (and its ancestors) again.
    void mark_dirty(Node node);
    // Replaces the style only when it differs, so that an equal style leaves the node clean.
    void set_style(Node node, const flex::Style& style);
    // The strips the node's shown scroll bars take (flex::Tree::set_bar_strips); a restyle
    // keeps them.
    void set_bar_strips(Node node, const flex::Edges<float>& strips);

    // Lays the tree below `node` out within a definite size, measuring leaves through
    // `measure`.
    void compute(Node node, float width, float height, flex::MeasureRef measure);
    // The node's last layout: rounded to whole pixels while the engine rounds (it does from
    // the start), else as computed.
    flex::Layout layout(Node node) const;

    const flex::Style& style(Node node) const;
    WidgetId widget(Node node) const;
    std::span<const flex::NodeId> children(Node node) const;
    // Whether the node keeps a layout from the last run, so that nothing in it is computed
    // again.
    bool is_clean(Node node) const { return engine_.has_cached_layout(node_id(node)); }

    // The engine itself, for the layout pass.
    flex::Tree& engine() { return engine_; }
    const flex::Tree& engine() const { return engine_; }

  private:
    flex::Tree engine_;
    std::vector<flex::NodeId> scratch_;  // the children of set_children, kept between calls
};

}  // namespace vorla

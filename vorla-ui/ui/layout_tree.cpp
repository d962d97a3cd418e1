/*
 * Forwards each operation to the flex engine, turning 64-bit handles into engine node ids on the
 * way in and contexts back into widget ids on the way out. Every engine result that can fail
 * passes through checked, which unwraps the value or reports a broken invariant, so callers get
 * plain values and handle no errors.
 */
#include "vorla-ui/ui/layout_tree.hpp"

#include <string>
#include <string_view>

#include "vorla-ui/base/invariant.hpp"

namespace vorla {

namespace {

template <class T>
T checked(std::expected<T, flex::FlexError> result, std::string_view operation) {
    if (!result) [[unlikely]]
        broken_invariant("the layout tree refused " + std::string(operation) + ": " +
                         result.error().format());
    // A void result has nothing to move out; the compile-time test lets one helper serve setters
    // and getters alike.
    if constexpr (!std::is_void_v<T>) return *std::move(result);
}

}  // namespace

LayoutTree::Node LayoutTree::new_leaf(const flex::Style& style, WidgetId widget) {
    // The context packs the generation above the slot: generation 2 with slot 5 becomes
    // 0x200000005.
    return handle(engine_.new_leaf(style, context_of(widget)));
}

void LayoutTree::set_children(Node node, std::span<const Node> children) {
    // Clearing keeps the capacity, so replacing children allocates only when a list outgrows the
    // earlier ones.
    scratch_.clear();
    for (Node child : children)
        scratch_.push_back(node_id(child));
    checked(engine_.set_children(node_id(node), scratch_), "set_children");
}

void LayoutTree::add_child(Node node, Node child) {
    checked(engine_.add_child(node_id(node), node_id(child)), "add_child");
}

void LayoutTree::remove(Node node) {
    checked(engine_.remove(node_id(node)), "remove");
}

void LayoutTree::mark_dirty(Node node) {
    checked(engine_.mark_dirty(node_id(node)), "mark_dirty");
}

void LayoutTree::set_style(Node node, const flex::Style& style) {
    // The comparison has to come before the write, because set_style would reach the engine even
    // for an equal style.
    if (*checked(engine_.style(node_id(node)), "style") == style) return;
    checked(engine_.set_style(node_id(node), style), "set_style");
}

void LayoutTree::set_bar_strips(Node node, const flex::Edges<float>& strips) {
    checked(engine_.set_bar_strips(node_id(node), strips), "set_bar_strips");
}

void LayoutTree::compute(Node node, float width, float height, flex::MeasureRef measure) {
    checked(engine_.compute_layout(node_id(node), width, height, measure), "compute_layout");
}

flex::Layout LayoutTree::layout(Node node) const {
    return checked(engine_.layout(node_id(node)), "layout");
}

const flex::Style& LayoutTree::style(Node node) const {
    return *checked(engine_.style(node_id(node)), "style");
}

WidgetId LayoutTree::widget(Node node) const {
    return widget_of(checked(engine_.context(node_id(node)), "context"));
}

std::span<const flex::NodeId> LayoutTree::children(Node node) const {
    return checked(engine_.children(node_id(node)), "children");
}

}  // namespace vorla

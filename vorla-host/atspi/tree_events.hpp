#pragma once
// What a screen reader is told when an update changes the tree: AT-SPI events found by
// comparing each updated node with the mirror's copy from before, the focus before and after,
// and each text input's text, caret and selection as last told. Text changes are told as the
// one span between the common prefix and suffix, in characters.

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include "vorla-ui/ui/access/access_tree_mirror.hpp"

namespace vorla::atspi {

struct BusEvent {
    AccessNodeId source = 0;
    bool focus_event = false;  // org.a11y.atspi.Event.Focus, else Event.Object
    std::string member;
    std::string detail;
    std::int32_t detail1 = 0;
    std::int32_t detail2 = 0;
    // The event's any-data: nothing, a number, a text or a node.
    std::variant<std::monostate, std::int32_t, double, std::string, AccessNodeId> data;
};

// The text of each input as the reader last heard it; a password's is wiped when it goes.
class TextMemory {
  public:
    struct Told {
        std::string text;
        std::optional<std::int32_t> caret;
        std::optional<std::int32_t> anchor;
        bool secret = false;
        Told() = default;
        Told(Told&&) noexcept = default;
        Told& operator=(Told&&) noexcept;
        ~Told();
    };
    std::unordered_map<AccessNodeId, Told>& told() { return told_; }
    void clear() { told_.clear(); }

  private:
    std::unordered_map<AccessNodeId, Told> told_;
};

// The nodes of the children property that are objects (text runs and groups are not).
std::vector<AccessNodeId> object_children(const AccessNode& node);

// The events of `update`, given the nodes it replaces (parallel to update.nodes; none for a
// new node) and the focus before it, once `after` holds the update.
void tree_events(const TreeUpdate& update, const std::vector<std::optional<AccessNode>>& before,
                 AccessNodeId old_focus, const AccessTreeMirror& after, TextMemory& texts,
                 std::vector<BusEvent>& out);

// The name a reader hears: the label, else the value of a label, link or status.
std::string node_name(const AccessNode& node);

}  // namespace vorla::atspi

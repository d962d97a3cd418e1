#pragma once
// What the Ui and a screen-reader bridge exchange. A TreeUpdate carries the nodes that are new
// or changed since the last one the bridge was given (the bridge keeps the rest), the tree
// data on the first update of a fresh accessibility state, and the focused node. An
// ActionRequest is what the reader asks of one node; a password's text in it is zeroed by
// the Ui once used, so the request is taken by reference.

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "vorla-ui/access_node.hpp"

namespace vorla {

struct TreeData {
    AccessNodeId root = 0;
    std::string toolkit_name = "vorla";
    std::string toolkit_version = "0.4.1";
    bool operator==(const TreeData&) const = default;
};

struct TreeUpdate {
    std::vector<AccessRecord> nodes;
    std::optional<TreeData> tree;
    AccessNodeId focus = 0;
};

struct ActionRequest {
    AccessNodeId target = 0;
    AccessAction action = AccessAction::click;
    std::variant<std::monostate, std::string, double, AccessTextSelection> data;
};

}  // namespace vorla

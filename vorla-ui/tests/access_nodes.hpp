#pragma once
// The accessibility nodes of a laid-out Ui's main tree as one update builds them, found by
// the widget they stand for.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "vorla-ui/ui/access/access_ids.hpp"
#include "vorla-ui/ui/access/access_node.hpp"
#include "vorla-ui/ui/access/access_state.hpp"
#include "vorla-ui/ui/ui.hpp"

namespace vorla::testing {

struct AccessNodes {
    std::vector<AccessRecord> records;

    explicit AccessNodes(Ui& ui) {
        if (!ui.root()) return;
        AccessBuild pass = AccessBuild::begin(ui.access_state());
        ui.build_access_node(*ui.root(), Point{}, records, pass);
        pass.finish(ui.access_state());
    }

    const AccessNode& of(WidgetId id) const {
        const auto at = std::ranges::find(records, access_widget_id(id), &AccessRecord::id);
        EXPECT_NE(at, records.end()) << "no node for " << id;
        static const AccessNode none;
        return at == records.end() ? none : at->node;
    }
    // The property as text, "(unset)" when the node does not hold it.
    std::string text(WidgetId id, AccessProp key) const {
        return access_property_text(of(id), key).value_or("(unset)");
    }
};

}  // namespace vorla::testing

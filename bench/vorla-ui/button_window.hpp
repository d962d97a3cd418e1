#pragma once
// The accessibility benchmarks' window: 100 rows of 100 labelled buttons, laid out at
// 1920 × 1080.

#include <string>

#include "vorla-ui/style.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/widget_kind.hpp"

namespace vorla::bench {

inline WidgetId ten_thousand_buttons(Ui& ui) {
    const WidgetId root = ui.set_root(Style{});
    for (int group = 0; group < 100; ++group) {
        const WidgetId row = ui.panel(root, Style{});
        for (int i = 0; i < 100; ++i)
            ui.add(row, ButtonContent{"Button " + std::to_string(group * 100 + i)}, Style{});
    }
    (void)ui.layout(1920.0f, 1080.0f);
    return root;
}

}  // namespace vorla::bench

#pragma once
// SegmentedControl: a row of joined buttons of which one is chosen (a radio group) or, in
// multi-choice mode, any number are on (toggle buttons). The owner keeps the value across
// passes, builds it on every pass and hands each UiEvent of the next pass to handle_event.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "vorla-ui/style.hpp"
#include "vorla-ui/ui/icon_source.hpp"
#include "vorla-ui/widget_id.hpp"

namespace vorla {

class Ui;
struct UiEvent;

struct Segment {
    std::string label;
    std::optional<IconSource> icon;
    bool icon_only = false;  // the label becomes the tooltip, not a text
    bool enabled = true;

    explicit Segment(std::string label) : label(std::move(label)) {}
};

struct SegmentedBuild {
    std::vector<WidgetId> segments;  // each segment's button, in order
    WidgetId row;
};

struct SegmentedChange {
    enum Kind : std::uint8_t { selected, toggled };

    Kind kind = selected;
    std::size_t index = 0;
    bool on = false;  // a toggled segment's new state

    bool operator==(const SegmentedChange&) const = default;
};

struct SegmentedControl {
    std::vector<Segment> segments;
    std::vector<bool> selected;  // one flag per segment
    Style style;                 // the row's
    std::optional<std::string> label;
    bool multi = false;

    // One enabled text segment per label, single-choice, then select(initial), which stops
    // for an index past the labels.
    SegmentedControl(std::vector<std::string> labels, std::optional<std::size_t> initial);

    // Exactly that segment's flag set, or none set; an index past the segments stops.
    void select(std::optional<std::size_t> index);
    // The first segment whose flag is set.
    std::optional<std::size_t> selected_index() const;

    SegmentedBuild build(Ui& ui, WidgetId parent) const;
    // Clicks and keys on the build's segments; none for everything else.
    std::optional<SegmentedChange> handle_event(Ui& ui, const SegmentedBuild& build,
                                                const UiEvent& event);
};

}  // namespace vorla

// Tree items and labels of the inspected widgets.

#include "vorla-ui/inspector/widget_tree_item.hpp"

#include <cstdint>
#include <type_traits>
#include <variant>

#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/widget_kind.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace vorla {

namespace {

// Bytes of the UTF-8 sequence that starts with `lead`; a stray continuation byte counts as one.
std::size_t sequence_length(unsigned char lead) {
    // Tested from the highest lead downwards, so the first match decides: 0xE2 fails the first
    // test, passes the second and gives 3.
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

std::string quoted(std::string_view kind, std::string_view text) {
    std::string out(kind);
    out += " \"";
    out += short_label_text(text);
    out += '"';
    return out;
}

}  // namespace

std::string short_label_text(std::string_view text) {
    const std::size_t feed = text.find('\n');
    // Without a line feed `feed` is npos, and substr then takes the whole text.
    std::string_view line = text.substr(0, feed);
    // A line feed at the very end starts no second line: for "OK\n" feed + 1 is 3, equal to the
    // size, so no ellipsis follows.
    const bool more_lines = feed != std::string_view::npos && feed + 1 < text.size();
    if (feed != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);

    std::size_t at = 0;
    std::size_t characters = 0;
    // Steps by whole UTF-8 sequences, so the cut never splits a complete character and the limit
    // counts characters, not bytes.
    while (at < line.size() && characters < short_label_characters) {
        at += sequence_length(static_cast<unsigned char>(line[at]));
        ++characters;
    }
    // A sequence broken off at the end of the line can carry `at` past it; this brings it back to
    // the line's end.
    if (at > line.size()) at = line.size();
    std::string out(line.substr(0, at));
    // Forty ASCII letters stop the loop at 32, and 32 < 40 adds the ellipsis. A single line of
    // exactly 32 letters gets none.
    if (at < line.size() || more_lines) out += "\u2026";
    return out;
}

std::string widget_kind_name(const Ui& ui, WidgetId id) {
    const WidgetNode& record = ui.node(id);
    // The alternative held by the record picks the branch at compile time. The last branch names
    // no type, so a newly added content type would also be labelled "Splitter" until it gets a
    // branch of its own. For a password input the placeholder is chosen before quoting, so the
    // typed text never enters the label.
    return std::visit(
        [&](const auto& content) -> std::string {
            using T = std::decay_t<decltype(content)>;
            if constexpr (std::is_same_v<T, PanelContent>) return "Panel";
            else if constexpr (std::is_same_v<T, LabelContent>) return quoted("Label", content.text);
            else if constexpr (std::is_same_v<T, RichTextContent>) return "RichText";
            else if constexpr (std::is_same_v<T, ButtonContent>)
                return quoted("Button", content.label);
            else if constexpr (std::is_same_v<T, CheckboxContent>)
                return quoted("Checkbox", content.label);
            else if constexpr (std::is_same_v<T, TextInputContent>)
                return quoted("TextInput", record.build.effective_style.password ? std::string_view("<secret>")
                                                         : content.text.as_str());
            else if constexpr (std::is_same_v<T, ImageContent>) return "Image";
            else if constexpr (std::is_same_v<T, SliderContent>) return "Slider";
            else if constexpr (std::is_same_v<T, CustomContent>) return "Custom";
            else if constexpr (std::is_same_v<T, IconContent>) return "Icon";
            else return "Splitter";
        },
        static_cast<const WidgetKind::variant&>(record.content));
}

// Recurses once per child, so the call depth equals the depth of the widget tree. The Ui is only
// read, and the items are a snapshot that has to be built again after widgets change.
TreeItem widget_tree_item(const Ui& ui, WidgetId id) {
    TreeItem item;
    item.label = widget_kind_name(ui, id);
    item.id = packed_widget_id(id);
    const std::vector<WidgetId>& children = ui.children(id);
    item.children.reserve(children.size());
    for (const WidgetId child : children) item.children.push_back(widget_tree_item(ui, child));
    return item;
}

}  // namespace vorla

/*
 * Checks that naming a widget after it was built changes only the label, and the description if
 * one is given, in the accessibility override kept with its Style. If there is no override yet,
 * one is made with the role that the widget's kind and flags call for. Both tests build widgets in
 * a bare Ui, call set_access_label and read the stored override back through two helpers; no
 * layout or node build is involved.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "vorla-ui/access_node.hpp"
#include "vorla-ui/style.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/widget_kind.hpp"
#include "vorla-ui/ui/widget_node.hpp"
#include "vorla-ui/widgets/number_field.hpp"

namespace vorla {
namespace {

// The widget must already hold an override, so call this after set_access_label or on a widget
// built with one. The reference points into the Ui's own node.
const AccessNode& override_of(Ui& ui, WidgetId id) {
    const std::optional<AccessNode>& access = ui.node(id).build.given_style.access_override;
    EXPECT_TRUE(access);
    return *access;
}

// "(unset)" stands for a property that is not there, so tests can compare plain strings either
// way.
std::string property(const AccessNode& access, AccessProp id) {
    return access_property_text(access, id).value_or("(unset)");
}

TEST(AccessLabel, KeepsTheOverridesRoleAndProperties) {
    Ui ui{Fonts()};
    const WidgetId root = ui.set_root(Style{});
    // The built input already carries an override with the spin_button role and the value 3, which
    // the label must not displace.
    const NumberFieldIds ids = NumberField(3, 0, 9, 1).build(ui, root);

    ui.set_access_label(ids.input, "Count", "How many");
    const AccessNode& access = override_of(ui, ids.input);
    EXPECT_EQ(access.role, AccessRole::spin_button);
    EXPECT_EQ(property(access, AccessProp::label), "Count");
    EXPECT_EQ(property(access, AccessProp::description), "How many");
    EXPECT_EQ(property(access, AccessProp::numeric_value), "3");

    ui.set_access_label(ids.input, "Total");
    EXPECT_EQ(property(override_of(ui, ids.input), AccessProp::label), "Total");
    EXPECT_EQ(property(override_of(ui, ids.input), AccessProp::description), "How many")
        << "no description given keeps the one there";
    EXPECT_EQ(ui.node(ids.input).build.given_style.char_filter, CharFilter::decimal())
        << "the rest of the Style stays";
}

// None of these Styles has an override, so each expected role can come only from the kind and its
// flags, such as dialog for a modal panel. The description stays unset because none was passed.
TEST(AccessLabel, AWidgetWithoutAnOverrideTakesItsKindsRole) {
    Ui ui{Fonts()};
    const WidgetId root = ui.set_root(Style{});
    Style password;
    password.password = true;
    Style modal;
    modal.modal = true;
    Style switched;
    switched.is_switch = true;
    struct Case {
        WidgetId widget;
        AccessRole role;
    };
    for (const Case& c : {
             Case{ui.add(root, TextInputContent{FieldText("x")}, Style{}), AccessRole::text_input},
             {ui.add(root, TextInputContent{FieldText("x")}, password), AccessRole::password_input},
             {ui.panel(root, Style{}), AccessRole::generic_container},
             {ui.panel(root, modal), AccessRole::dialog},
             {ui.add(root, CheckboxContent{"a", false}, switched), AccessRole::toggle_switch},
             {ui.label(root, "a", Style{}), AccessRole::label},
             {ui.slider(root, 1, 0, 2, Style{}), AccessRole::slider},
         }) {
        ui.set_access_label(c.widget, "Name");
        const AccessNode& access = override_of(ui, c.widget);
        EXPECT_EQ(access.role, c.role);
        EXPECT_EQ(property(access, AccessProp::label), "Name");
        EXPECT_EQ(property(access, AccessProp::description), "(unset)");
    }
}

}  // namespace
}  // namespace vorla

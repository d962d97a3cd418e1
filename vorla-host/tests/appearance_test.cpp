// The system appearance read from a portal mock on a private bus.
#include "vorla-host/appearance_reader.hpp"

#include <gtest/gtest.h>

#include "vorla-host/portal_settings.hpp"
#include "vorla-host/tests/portal_bus.hpp"

namespace vorla {
namespace {

struct Reading {
    SystemLook look;
    std::vector<std::string> lines;
};

Reading read_from(PortalSettings&& portal) {
    Reading reading;
    reading.look = read_system_appearance(portal, [&](std::string_view line) { reading.lines.emplace_back(line); });
    return reading;
}

Reading read_portal(std::optional<std::string> values) {
    testing::PortalBus bus(std::move(values));
    return read_from(DbusPortalSettings(bus.address()));
}

TEST(SystemAppearance, ReadsWhatThePortalOffers) {
    const Reading reading = read_portal(
        "{'org.gnome.desktop.interface enable-animations': ('b', False),"
        " 'org.gnome.desktop.a11y.interface high-contrast': ('b', True),"
        " 'org.freedesktop.appearance accent-color': ('ddd', (0.0, 0.47, 0.84)),"
        " 'org.freedesktop.appearance color-scheme': ('u', 1)}");
    EXPECT_TRUE(reading.lines.empty()) << reading.lines.front();
    const SystemAppearance& appearance = reading.look.appearance;
    EXPECT_TRUE(appearance.reduce_motion);
    EXPECT_TRUE(appearance.high_contrast);
    EXPECT_EQ(appearance.accent, (Rgba{0.0f, 0.47f, 0.84f, 1.0f}));
    EXPECT_EQ(appearance.motion_scale, 1.0f);
    EXPECT_EQ(reading.look.dark, SystemDark::dark);
}

TEST(SystemAppearance, MissingOptionalKeysAreOnlyAbsent) {
    const Reading reading = read_portal(
        "{'org.gnome.desktop.interface enable-animations': ('b', True),"
        " 'org.gnome.desktop.a11y.interface high-contrast': ('b', False),"
        " 'org.freedesktop.appearance color-scheme': ('u', 2)}");
    EXPECT_TRUE(reading.lines.empty()) << reading.lines.front();
    EXPECT_EQ(reading.look.appearance, SystemAppearance{});
    EXPECT_EQ(reading.look.dark, SystemDark::light);
}

TEST(SystemAppearance, WrongRepliesGiveDefaultsAndALine) {
    const Reading reading = read_portal(
        "{'org.gnome.desktop.interface enable-animations': ('s', 'no'),"
        " 'org.freedesktop.appearance accent-color': ('ddd', (-1.0, 0.5, 0.5)),"
        " 'org.freedesktop.appearance color-scheme': ('b', True)}");
    EXPECT_EQ(reading.look.appearance, SystemAppearance{});
    EXPECT_EQ(reading.look.dark, SystemDark::unknown);
    ASSERT_EQ(reading.lines.size(), 2u);
    EXPECT_EQ(reading.lines[0],
              "vorla-host: the animation effects setting could not be read: "
              "org.gnome.desktop.interface enable-animations is of type s, not a boolean");
    EXPECT_EQ(reading.lines[1],
              "vorla-host: the high contrast setting could not be read: "
              "org.freedesktop.portal.Error.NotFound: Requested setting not found");
}

TEST(SystemAppearance, WithoutAPortalEverythingIsDefault) {
    testing::PortalBus bus(std::nullopt);
    {
        const Reading reading = read_from(DbusPortalSettings(bus.address()));
        EXPECT_EQ(reading.look.appearance, SystemAppearance{});
        EXPECT_EQ(reading.look.dark, SystemDark::unknown);
        ASSERT_EQ(reading.lines.size(), 2u);
        EXPECT_TRUE(reading.lines[0].starts_with("vorla-host: the animation effects setting could not be read: "
                                                "org.freedesktop.DBus.Error.ServiceUnknown: "))
            << reading.lines[0];
        EXPECT_TRUE(reading.lines[1].starts_with("vorla-host: the high contrast setting could not be read: org."))
            << reading.lines[1];
    }
}

TEST(SystemAppearance, AnAccentDifferingOnlyInAlphaIsAChange) {
    SystemAppearance a;
    a.accent = Rgba{0.0f, 0.47f, 0.84f, 1.0f};
    SystemAppearance b = a;
    EXPECT_EQ(a, b);
    b.accent->a = 0.5f;
    EXPECT_NE(a, b);
    b.accent.reset();
    EXPECT_NE(a, b);
}

}  // namespace
}  // namespace vorla

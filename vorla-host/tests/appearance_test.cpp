// The system appearance read from a portal mock on a private bus.
#include "vorla-host/appearance_reader.hpp"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "vorla-host/appearance_thread.hpp"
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

// The first call starts the mock (D-Bus activation), which a loaded machine may take longer
// than the portal's own timeout to do.
constexpr std::chrono::seconds starting_timeout{20};

Reading read_portal(std::optional<std::string> values) {
    testing::PortalBus bus(std::move(values));
    return read_from(DbusPortalSettings(bus.address(), starting_timeout));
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
        const Reading reading = read_from(DbusPortalSettings(bus.address(), starting_timeout));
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

TEST(SystemAppearance, APortalThatDoesNotAnswerInTimeLeavesTheDefaults) {
    testing::PortalBus bus(
        "{'org.gnome.desktop.interface enable-animations': ('late-b', False),"
        " 'org.gnome.desktop.a11y.interface high-contrast': ('b', True)}");
    // Started, so that only the late answer keeps it from answering.
    ASSERT_TRUE(DbusPortalSettings(bus.address(), starting_timeout)
                    .read("org.gnome.desktop.a11y.interface", "high-contrast"));
    // Everything after the late answer waits behind it, and times out too.
    const Reading reading = read_from(DbusPortalSettings(bus.address(), std::chrono::milliseconds(100)));
    EXPECT_EQ(reading.look.appearance, SystemAppearance{});
    EXPECT_EQ(reading.look.dark, SystemDark::unknown);
    ASSERT_EQ(reading.lines.size(), 2u);
    EXPECT_TRUE(reading.lines[0].starts_with(
        "vorla-host: the animation effects setting could not be read: org.freedesktop.DBus.Error."))
        << reading.lines[0];
    EXPECT_TRUE(reading.lines[1].starts_with(
        "vorla-host: the high contrast setting could not be read: org.freedesktop.DBus.Error."))
        << reading.lines[1];
}

// Readings on the thread, as the host makes them at a window's opening and its focus gains.
struct ThreadReadings {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> lines;
    int finished = 0;

    AppearanceThread start(const std::string& address) {
        return AppearanceThread(
            [address] { return std::make_unique<DbusPortalSettings>(address, starting_timeout); },
            [this](std::string_view line) {
                const std::lock_guard lock(mutex);
                lines.emplace_back(line);
            },
            [this] {
                {
                    const std::lock_guard lock(mutex);
                    ++finished;
                }
                changed.notify_all();
            });
    }
    void wait_for(int readings) {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return finished >= readings; });
    }
};

TEST(AppearanceThread, WithoutAPortalEachFailureIsSaidOncePerRun) {
    testing::PortalBus bus(std::nullopt);
    ThreadReadings readings;
    AppearanceThread thread = readings.start(bus.address());
    EXPECT_FALSE(thread.take().has_value());
    for (int reading = 1; reading <= 3; ++reading) {
        thread.request();
        readings.wait_for(reading);
        const std::optional<SystemLook> look = thread.take();
        ASSERT_TRUE(look);
        EXPECT_EQ(look->appearance, SystemAppearance{});
        EXPECT_FALSE(thread.take().has_value());
    }
    const std::lock_guard lock(readings.mutex);
    ASSERT_EQ(readings.lines.size(), 2u);
    EXPECT_TRUE(readings.lines[0].starts_with("vorla-host: the animation effects setting could not be read: "));
    EXPECT_TRUE(readings.lines[1].starts_with("vorla-host: the high contrast setting could not be read: "));
}

TEST(AppearanceThread, AReadingIsTakenOnceAndStaysTheLatest) {
    testing::PortalBus bus(
        "{'org.gnome.desktop.interface enable-animations': ('b', False),"
        " 'org.gnome.desktop.a11y.interface high-contrast': ('b', True),"
        " 'org.freedesktop.appearance color-scheme': ('u', 1)}");
    ThreadReadings readings;
    AppearanceThread thread = readings.start(bus.address());
    EXPECT_EQ(thread.latest().dark, SystemDark::unknown);
    thread.request();
    readings.wait_for(1);
    const std::optional<SystemLook> look = thread.take();
    ASSERT_TRUE(look);
    EXPECT_TRUE(look->appearance.reduce_motion);
    EXPECT_TRUE(look->appearance.high_contrast);
    EXPECT_EQ(look->dark, SystemDark::dark);
    EXPECT_FALSE(thread.take().has_value());
    EXPECT_EQ(thread.latest().dark, SystemDark::dark);
    const std::lock_guard lock(readings.mutex);
    EXPECT_TRUE(readings.lines.empty());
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

// The system appearance read from a portal mock on a private bus.
#include "vorla-host/appearance_reader.hpp"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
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

// Takes a temporary portal, which lives until the call returns. The reader's lines are kept in
// order, so a test can count them as well as compare them.
Reading read_from(PortalSettings&& portal) {
    Reading reading;
    reading.look = read_system_appearance(portal, [&](std::string_view line) { reading.lines.emplace_back(line); });
    return reading;
}

// The first call starts the mock (D-Bus activation), which a loaded machine may take longer
// than the portal's own timeout to do.
constexpr std::chrono::seconds starting_timeout{20};

// The mock's table maps a namespace and key, split by a space, to a D-Bus type and value. No table
// at all means a bus without a portal. The bus lives only for this one reading.
Reading read_portal(std::optional<std::string> values) {
    testing::PortalBus bus(std::move(values));
    return read_from(DbusPortalSettings(bus.address(), starting_timeout));
}

// Animations off is reported as reduce_motion true, so the flag is the setting reversed;
// color-scheme 1 is dark. The accent comes as three numbers and gets alpha 1.
TEST(SystemAppearance, ReadsWhatThePortalOffers) {
    const Reading reading = read_portal(
        "{'org.gnome.desktop.interface enable-animations': ('b', False),"
        " 'org.gnome.desktop.a11y.interface high-contrast': ('b', True),"
        " 'org.freedesktop.appearance accent-color': ('ddd', (0.0, 0.47, 0.84)),"
        " 'org.freedesktop.appearance color-scheme': ('u', 1)}");
    // front() is evaluated only when the check fails, and then there is a line to show; on a pass
    // the vector is empty.
    EXPECT_TRUE(reading.lines.empty()) << reading.lines.front();
    const SystemAppearance& appearance = reading.look.appearance;
    EXPECT_TRUE(appearance.reduce_motion);
    EXPECT_TRUE(appearance.high_contrast);
    EXPECT_EQ(appearance.accent, (Rgba{0.0f, 0.47f, 0.84f, 1.0f}));
    EXPECT_EQ(appearance.motion_scale, 1.0f);
    EXPECT_EQ(reading.look.dark, SystemDark::dark);
}

// The accent is missing here and must give neither a value nor a line. With animations on and
// contrast off the result equals a default SystemAppearance, and color-scheme 2 reads as light.
TEST(SystemAppearance, MissingOptionalKeysAreOnlyAbsent) {
    const Reading reading = read_portal(
        "{'org.gnome.desktop.interface enable-animations': ('b', True),"
        " 'org.gnome.desktop.a11y.interface high-contrast': ('b', False),"
        " 'org.freedesktop.appearance color-scheme': ('u', 2)}");
    EXPECT_TRUE(reading.lines.empty()) << reading.lines.front();
    EXPECT_EQ(reading.look.appearance, SystemAppearance{});
    EXPECT_EQ(reading.look.dark, SystemDark::light);
}

// Four settings go wrong but two lines come out: the animation value of the wrong type and the
// missing high contrast are reported, while the negative accent and the boolean color-scheme
// quietly give none and unknown.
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

// The mock holds high contrast at True, yet the result must be the default, because that read
// times out after 100 ms as well. The first connection, with the long timeout, is there to get the
// mock running.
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
    // Guards lines and finished, which the thread's callbacks write while the test reads them.
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> lines;
    int finished = 0;

    AppearanceThread start(const std::string& address) {
        // The address is captured by value, because the function may run after this call, when the
        // caller's string may be gone.
        return start([address] { return std::make_unique<DbusPortalSettings>(address, starting_timeout); },
                     AppearanceThread::default_retry);
    }
    AppearanceThread start(std::function<std::unique_ptr<PortalSettings>()> connect,
                           std::chrono::milliseconds retry_after) {
        // The callbacks hold this object's address, so it must outlive the thread: the tests
        // declare the readings first and the thread after, which destroys the thread first.
        return AppearanceThread(
            std::move(connect),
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
            },
            retry_after);
    }
    // Bounded only so that a reading that never comes fails the test rather than hangs it.
    bool wait_for(int readings) {
        std::unique_lock lock(mutex);
        // Asks for at least that many, so a reading that finished before the wait began is not
        // missed. False after a minute.
        return changed.wait_for(lock, std::chrono::minutes(1), [&] { return finished >= readings; });
    }
};

TEST(AppearanceThread, WithoutAPortalEachFailureIsSaidOncePerRun) {
    testing::PortalBus bus(std::nullopt);
    ThreadReadings readings;
    AppearanceThread thread = readings.start(bus.address());
    EXPECT_FALSE(thread.take().has_value());
    // Each round hands over a look though nothing changed, and a second take in the same round is
    // empty. After three rounds there are still two lines, one per reported setting.
    for (int reading = 1; reading <= 3; ++reading) {
        thread.request();
        readings.wait_for(reading);
        const std::optional<SystemLook> look = thread.take();
        ASSERT_TRUE(look);
        EXPECT_EQ(look->appearance, SystemAppearance{});
        EXPECT_FALSE(thread.take().has_value());
    }
    // The thread still exists here, so the lines are read under the mutex its callbacks use.
    const std::lock_guard lock(readings.mutex);
    ASSERT_EQ(readings.lines.size(), 2u);
    EXPECT_TRUE(readings.lines[0].starts_with("vorla-host: the animation effects setting could not be read: "));
    EXPECT_TRUE(readings.lines[1].starts_with("vorla-host: the high contrast setting could not be read: "));
}

// take empties the pending look, while latest goes on giving the last one. Before the first
// reading latest is the default, with dark unknown.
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

// A portal in the process: it fails its first `failing` reads (as one that D-Bus is still
// starting does), answers dark and animations off after that, and can be held back.
struct LocalPortal final : PortalSettings {
    // Shared by the test and the portal, so the test can steer and count reads from outside while
    // the thread owns the portal.
    struct Shared {
        std::mutex mutex;
        // Serves two kinds of waiter: reads being held back, and a test waiting for the count of
        // reads to grow.
        std::condition_variable released;
        bool held = false;
        int failing = 0;
        int reads = 0;
    };
    explicit LocalPortal(std::shared_ptr<Shared> shared) : shared(std::move(shared)) {}
    // Waits while held, then counts the read whether or not it goes on to fail. With failing at 4,
    // reads 1 to 4 return the error and read 5 is the first answered.
    std::expected<PortalValue, std::string> read(std::string_view name_space, std::string_view key) override {
        std::unique_lock lock(shared->mutex);
        shared->released.wait(lock, [&] { return !shared->held; });
        ++shared->reads;
        shared->released.notify_all();
        if (shared->reads <= shared->failing) return std::unexpected("org.freedesktop.DBus.Error.NoReply: late");
        // The comparison is the value: false for enable-animations, true for high-contrast. The
        // accent falls through to the not-found error.
        if (key == "enable-animations" || key == "high-contrast") return PortalValue{key == "high-contrast"};
        if (name_space == "org.freedesktop.appearance" && key == "color-scheme") return PortalValue{std::uint32_t{1}};
        return std::unexpected("org.freedesktop.portal.Error.NotFound: Requested setting not found");
    }
    std::shared_ptr<Shared> shared;
};

struct LocalReadings : ThreadReadings {
    std::shared_ptr<LocalPortal::Shared> portal = std::make_shared<LocalPortal::Shared>();

    // Set held or failing before calling this, as the thread may begin reading soon after. The
    // lambda keeps its own share of the portal's state.
    AppearanceThread start(std::chrono::milliseconds retry_after) {
        return ThreadReadings::start([shared = portal] { return std::make_unique<LocalPortal>(shared); },
                                     retry_after);
    }
};

// No request comes before first_reading, so it has to bring the reading about itself. With the
// portal held back, a bound of 0 ms gives the defaults, and the reading still arrives later to be
// taken.
TEST(AppearanceThread, TheFirstReadingIsWaitedForWithinItsBound) {
    LocalReadings readings;
    AppearanceThread thread = readings.start(AppearanceThread::default_retry);
    EXPECT_EQ(thread.first_reading(std::chrono::hours(1)).dark, SystemDark::dark) << "answered at once";

    LocalReadings held;
    held.portal->held = true;
    AppearanceThread waiting = held.start(AppearanceThread::default_retry);
    EXPECT_EQ(waiting.first_reading(std::chrono::milliseconds(0)).dark, SystemDark::unknown)
        << "the defaults when the bound passes first";
    {
        // Changed under the portal's mutex, so a read between its check and its sleep cannot miss
        // the change.
        const std::lock_guard lock(held.portal->mutex);
        held.portal->held = false;
    }
    held.portal->released.notify_all();
    ASSERT_TRUE(held.wait_for(1));
    EXPECT_EQ(waiting.take()->dark, SystemDark::dark) << "taken on a later turn";
}

TEST(AppearanceThread, AnIncompleteReadingIsMadeOnceMoreALittleLater) {
    // A portal D-Bus is still starting: the first reading fails whole (four reads), the
    // second comes without another request and finds the desktop's look.
    LocalReadings starting;
    starting.portal->failing = 4;
    {
        AppearanceThread thread = starting.start(std::chrono::milliseconds(0));
        thread.request();
        ASSERT_TRUE(starting.wait_for(2)) << "no second reading";
        const std::optional<SystemLook> look = thread.take();
        ASSERT_TRUE(look);
        EXPECT_TRUE(look->complete);
        EXPECT_EQ(look->dark, SystemDark::dark);
        EXPECT_TRUE(look->appearance.reduce_motion);
    }
    // Read without the mutex, which relies on the thread having ended with its scope.
    EXPECT_EQ(starting.finished, 2) << "a complete reading is not made again";
    // Two lines from four failed reads: the accent and color-scheme failures are not reported.
    EXPECT_EQ(starting.lines.size(), 2u);

    // One that never answers: each request gets its reading and one more (four reads each),
    // the second finding nothing new to hand on; each line is said once.
    LocalReadings silent;
    silent.portal->failing = 1'000'000;
    // Waits on the portal's count, because a retry that finds nothing new does not raise finished
    // and so cannot be waited for there.
    const auto reads_reach = [&](int reads) {
        std::unique_lock lock(silent.portal->mutex);
        return silent.portal->released.wait_for(lock, std::chrono::minutes(1),
                                                [&] { return silent.portal->reads >= reads; });
    };
    {
        AppearanceThread thread = silent.start(std::chrono::milliseconds(0));
        thread.request();
        // Two readings of four reads each. Waiting for all eight keeps the second request from
        // arriving while the retry still has reads to begin.
        ASSERT_TRUE(reads_reach(8));
        thread.request();
        ASSERT_TRUE(reads_reach(16));
        EXPECT_EQ(thread.take()->appearance, SystemAppearance{});
    }
    // Two requests, each read twice at four reads, make 16; a further retry would show as more.
    EXPECT_EQ(silent.portal->reads, 16);
    EXPECT_EQ(silent.finished, 2) << "the retries found nothing new";
    ASSERT_EQ(silent.lines.size(), 2u);
    EXPECT_EQ(silent.lines[0],
              "vorla-host: the animation effects setting could not be read: org.freedesktop.DBus.Error.NoReply: late");
}

TEST(SystemAppearance, AnAccentDifferingOnlyInAlphaIsAChange) {
    SystemAppearance a;
    a.accent = Rgba{0.0f, 0.47f, 0.84f, 1.0f};
    SystemAppearance b = a;
    EXPECT_EQ(a, b);
    // The alpha alone is changed first, then the colour is removed altogether, and either must
    // make the two unequal.
    b.accent->a = 0.5f;
    EXPECT_NE(a, b);
    b.accent.reset();
    EXPECT_NE(a, b);
}

}  // namespace
}  // namespace vorla

// The bridge's thread: one poll over its bus connections and the UI's wake-up, updates applied
// to the mirror in the order they were queued (and always before a reader's call is answered,
// so that a call after an update sees it), events emitted from each update once embedded.

#include "vorla-host/atspi/atspi_bridge.hpp"

#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <sdbus-c++/sdbus-c++.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <optional>
#include <utility>

#include "vorla-host/atspi/tree_events.hpp"
#include "vorla-ui/text/secret.hpp"

namespace vorla {

namespace {

using DbusRef = sdbus::Struct<std::string, sdbus::ObjectPath>;

constexpr const char* a11y_bus_name = "org.a11y.Bus";
constexpr const char* a11y_bus_path = "/org/a11y/bus";
constexpr const char* status_iface = "org.a11y.Status";

// Gives the time until the connection next needs attention, as poll() takes it: -1 waits without a
// limit. Rounding up matters, since 1200 microseconds cut to 1 ms would wake the loop before the
// work is due. The cap of 60000 ms keeps the value within an int.
int poll_timeout(const sdbus::IConnection& connection) {
    const std::optional<std::chrono::microseconds> timeout = connection.getEventLoopPollData().getRelativeTimeout();
    if (!timeout) return -1;
    return static_cast<int>(std::min<std::int64_t>(std::chrono::ceil<std::chrono::milliseconds>(*timeout).count(), 60000));
}

}  // namespace

// A D-Bus address may list several entries separated by semicolons. The connection is given the
// whole string, so one entry of another transport refuses all of it: "unix:path=/a;tcp:host=b"
// passes the first entry and fails at the second. Empty entries, as after a trailing semicolon,
// are skipped.
bool usable_atspi_address(std::string_view address) {
    if (address.empty()) return false;
    for (std::size_t at = 0; at <= address.size();) {
        const std::size_t end = std::min(address.find(';', at), address.size());
        const std::string_view entry = address.substr(at, end - at);
        if (!entry.empty() && !entry.starts_with("unix:")) return false;
        at = end + 1;
    }
    return true;
}

// An AT_SPI_BUS_ADDRESS that is set but empty counts as unset. The session bus stays unset here,
// so connect() opens the default one.
AtSpiConfig atspi_config_from_environment(WindowKey window, atspi::AppInfo app, std::shared_ptr<AccessSender> sender) {
    AtSpiConfig config{.window = window, .app = std::move(app), .session_bus = {}, .atspi_bus = {}, .sender = std::move(sender)};
    if (const char* address = std::getenv("AT_SPI_BUS_ADDRESS"); address && *address) config.atspi_bus = address;
    return config;
}

// State of the bridge's thread. The UI's side reaches only the queue, place and stop under the
// mutex, the wake-up descriptor, and the active flag, which is atomic. The connections, the mirror
// and the rest are used without a lock, so they must stay on the bridge's thread once it runs.
struct AtSpiBridge::Thread {
    AtSpiConfig config;
    std::atomic<bool>& active;
    int wake_fd = -1;

    std::mutex mutex;  // guards queue, place and stop
    std::vector<TreeUpdate> queue;
    std::optional<Rect> place;  // where the window moved to since the last drain
    bool stop = false;

    std::unique_ptr<sdbus::IConnection> session;
    std::unique_ptr<sdbus::IConnection> bus;
    std::unique_ptr<sdbus::IProxy> registry;
    atspi::AtSpiObjects objects;
    atspi::TextMemory texts;
    bool is_enabled = false;
    bool screen_reader = false;
    bool enabled = false;
    // Until a whole tree has arrived, partial updates are dropped, as the mirror has nothing to
    // apply them to.
    bool awaiting_tree = true;
    // Set when Embed is sent, not when it is answered.
    bool embedded = false;
    std::uint64_t generation = 0;  // grows with every deactivation, so a late Embed reply is dropped
    std::vector<TreeUpdate> taken;
    // Holds the state before the update, entry for entry in the order of update.nodes; none for a
    // node without a known old state.
    std::vector<std::optional<AccessNode>> before;
    std::vector<atspi::BusEvent> events;

    Thread(AtSpiConfig c, std::atomic<bool>& a)
        : config(std::move(c)), active(a), wake_fd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)),
          objects(config.app, [this](ActionRequest& request) { post(std::move(request)); }) {}
    ~Thread() {
        if (wake_fd >= 0) ::close(wake_fd);
    }

    // Hands a request to the host's loop, then wipes both leftovers, the parameter and the event.
    // A moved-from variant keeps its alternative, so get_if still finds the string to wipe.
    // Without a sender the request is only wiped.
    void post(std::variant<SystemEvent::Access::InitialTree, ActionRequest, SystemEvent::Access::Deactivated> request) {
        SystemEvent::Access event{config.window, std::move(request)};
        if (config.sender) config.sender->post(std::move(event));
        // Each move leaves a short text's bytes behind: a password's among them.
        wipe_access_text(event);
        if (auto* left = std::get_if<ActionRequest>(&request))
            if (auto* text = std::get_if<std::string>(&left->data)) wipe_string(*text);
    }

    bool stopping() {
        const std::lock_guard lock(mutex);
        return stop;
    }

    void run() {
        try {
            if (!connect()) return;
            loop();
        } catch (const sdbus::Error&) {
            // The bus went away under us: the reader is gone, and so is the bridge.
        }
        // The exchange reports the reader's leaving only if the bridge was still active. After a
        // failed connect() or a set_enabled(false) the flag is already false and nothing more is
        // posted.
        if (active.exchange(false)) post(SystemEvent::Access::Deactivated{});
    }

    // An address from the configuration wins; otherwise the accessibility service on the session
    // bus is asked. None means there is no bus to serve.
    std::optional<std::string> atspi_address() {
        if (config.atspi_bus) return config.atspi_bus;
        if (!session) return std::nullopt;
        try {
            auto proxy = sdbus::createProxy(*session, a11y_bus_name, a11y_bus_path);
            std::string address;
            proxy->callMethod("GetAddress").onInterface("org.a11y.Bus").storeResultsTo(address);
            return address;
        } catch (const sdbus::Error&) {
            return std::nullopt;
        }
    }

    bool read_status() {
        try {
            auto proxy = sdbus::createProxy(*session, a11y_bus_name, a11y_bus_path);
            sdbus::Variant on;
            sdbus::Variant reader;
            proxy->callMethod("Get").onInterface("org.freedesktop.DBus.Properties").withArguments(status_iface, "IsEnabled").storeResultsTo(on);
            proxy->callMethod("Get").onInterface("org.freedesktop.DBus.Properties").withArguments(status_iface, "ScreenReaderEnabled").storeResultsTo(reader);
            is_enabled = on.get<bool>();
            screen_reader = reader.get<bool>();
            return true;
        } catch (const sdbus::Error&) {
            return false;
        }
    }

    bool connect() {
        try {
            session = config.session_bus ? sdbus::createSessionBusConnectionWithAddress(*config.session_bus)
                                         : sdbus::createSessionBusConnection();
        } catch (const sdbus::Error&) {
            // Going on without a session bus is possible when the configuration names the
            // accessibility bus; otherwise no address is found below and connect() fails.
            session.reset();
        }
        const std::optional<std::string> address = atspi_address();
        if (!address || !usable_atspi_address(*address)) return false;
        try {
            bus = sdbus::createSessionBusConnectionWithAddress(*address);
        } catch (const sdbus::Error&) {
            return false;
        }
        // Must come before set_enabled(), because embed() sends this name to the registry.
        objects.set_bus_name(bus->getUniqueName());
        // Our objects are not registered one by one: a 10,000-node tree would be 10,000
        // vtables. One match takes every call under our prefix and answers it from the mirror.
        bus->addMatch("type='method_call',path_namespace='/org/a11y/atspi'",
                      [this](sdbus::Message& message) {
                          drain();
                          // Only method calls match, so the message is one.
                          objects.answer(static_cast<sdbus::MethodCall&>(message));
                      },
                      sdbus::floating_slot);
        registry = sdbus::createProxy(*bus, "org.a11y.atspi.Registry", std::string(atspi::root_path));
        // A configured bus address counts as a wish to be on, but only as the fallback: a status
        // that can be read overrides it.
        bool on = config.atspi_bus.has_value();
        if (session && read_status()) on = is_enabled || screen_reader;
        if (session)
            session->addMatch("type='signal',interface='org.freedesktop.DBus.Properties',member='PropertiesChanged',"
                              "path='/org/a11y/bus'",
                              [this](sdbus::Message& message) { status_changed(message); }, sdbus::floating_slot);
        set_enabled(on);
        return true;
    }

    // The signal carries only the properties that changed, so the other flag keeps its last value.
    // If IsEnabled turns false while ScreenReaderEnabled is still true, the bridge stays on.
    void status_changed(sdbus::Message& message) {
        try {
            std::string iface;
            std::map<std::string, sdbus::Variant> changed;
            message >> iface >> changed;
            if (iface != status_iface) return;
            if (auto found = changed.find("IsEnabled"); found != changed.end()) is_enabled = found->second.get<bool>();
            if (auto found = changed.find("ScreenReaderEnabled"); found != changed.end())
                screen_reader = found->second.get<bool>();
        } catch (const sdbus::Error&) {
            return;  // a malformed signal changes nothing
        }
        set_enabled(is_enabled || screen_reader);
    }

    // Acts on changes only, so repeated status signals neither ask for a second tree nor report a
    // second leaving.
    void set_enabled(bool on) {
        if (on == enabled) return;
        enabled = on;
        if (on) {
            awaiting_tree = true;
            // Stored before the request is posted, so that the host finds the adapter active when
            // it handles the request for the initial tree.
            active.store(true, std::memory_order_release);
            post(SystemEvent::Access::InitialTree{});
            return;
        }
        // Cleared first, so that the UI stops building updates while the rest is torn down. An
        // update queued after the clearing below is still dropped, since apply() returns while not
        // enabled. place is kept, because the window's position holds for the next reader too.
        active.store(false, std::memory_order_release);
        ++generation;
        unembed();
        objects.mirror() = AccessTreeMirror{};
        texts.clear();
        {
            const std::lock_guard lock(mutex);
            queue.clear();
        }
        post(SystemEvent::Access::Deactivated{});
    }

    // Announces our root object to the registry without waiting, so the loop keeps answering calls
    // meanwhile. The reply brings the desktop object. If the bridge was switched off in between,
    // generation has moved from, say, 0 to 1 and the reply to 0 is ignored.
    void embed() {
        const std::uint64_t asked = generation;
        registry->callMethodAsync("Embed")
            .onInterface("org.a11y.atspi.Socket")
            .withArguments(DbusRef{objects.bus_name(), sdbus::ObjectPath(std::string(atspi::root_path))})
            .uponReplyInvoke([this, asked](const sdbus::Error* error, DbusRef desktop) {
                if (error || asked != generation) return;
                objects.set_desktop(desktop.get<0>(), desktop.get<1>());
            });
        embedded = true;
    }

    void unembed() {
        if (!embedded) return;
        embedded = false;
        registry->callMethodAsync("Unembed")
            .onInterface("org.a11y.atspi.Socket")
            .withArguments(DbusRef{objects.bus_name(), sdbus::ObjectPath(std::string(atspi::root_path))})
            .uponReplyInvoke([](const sdbus::Error*) {});
    }

    // Takes the queued work under the lock but applies it outside, so the UI's thread never waits
    // for bus traffic. The swap relies on taken being empty, which the clear at the end ensures,
    // and lets the two vectors reuse their storage.
    void drain() {
        std::optional<Rect> moved;
        {
            const std::lock_guard lock(mutex);
            moved = std::exchange(place, std::nullopt);
            taken.swap(queue);
        }
        if (moved) objects.set_window(*moved);
        for (TreeUpdate& update : taken) apply(update);
        taken.clear();
    }

    void apply(const TreeUpdate& update) {
        if (!enabled) return;
        if (update.tree) {
            // A whole tree: what the mirror held is gone with the Ui's old state.
            awaiting_tree = false;
            objects.mirror() = AccessTreeMirror{};
            texts.clear();
        }
        if (awaiting_tree) return;
        AccessTreeMirror& mirror = objects.mirror();
        before.clear();
        before.reserve(update.nodes.size());
        for (const AccessRecord& record : update.nodes) {
            // Old nodes are copied only when there are events to send. A whole tree is compared
            // with nothing, since the mirror was just emptied.
            const AccessNode* old = embedded && !update.tree ? mirror.node(record.id) : nullptr;
            before.push_back(old ? std::optional<AccessNode>(*old) : std::nullopt);
        }
        // Has to be read before mirror.apply(), which brings in the new state; the copies in
        // before are taken early for the same reason.
        const AccessNodeId old_focus = mirror.focus();
        mirror.apply(update);
        events.clear();
        atspi::tree_events(update, before, old_focus, mirror, texts, events);
        before.clear();
        if (embedded)
            for (const atspi::BusEvent& event : events) objects.emit(*bus, event);
        // A revealed password's edits travel as text; the copies here go wiped.
        for (atspi::BusEvent& event : events)
            if (auto* text = std::get_if<std::string>(&event.data)) wipe_string(*text);
        // Embedding waits until the mirror holds a whole tree, so that a reader that calls right
        // after finds nodes. It also comes after the emitting, so this first tree sends no events.
        if (!embedded && update.tree) embed();
    }

    void loop() {
        while (!stopping()) {
            drain();
            // A connection may hold messages it has already read from its socket, for which poll()
            // would not wake. Both connections are therefore emptied before the wait.
            while (bus->processPendingRequest()) {
            }
            if (session)
                while (session->processPendingRequest()) {
                }
            pollfd fds[3] = {{wake_fd, POLLIN, 0}, {}, {}};
            const sdbus::IConnection::PollData bus_poll = bus->getEventLoopPollData();
            fds[1] = {bus_poll.fd, bus_poll.events, 0};
            int timeout = poll_timeout(*bus);
            nfds_t count = 2;
            if (session) {
                const sdbus::IConnection::PollData session_poll = session->getEventLoopPollData();
                fds[2] = {session_poll.fd, session_poll.events, 0};
                const int t = poll_timeout(*session);
                // The shorter wait wins, with -1 as no limit: -1 and 40 give 40, 100 and 40 give
                // 40.
                if (t >= 0 && (timeout < 0 || t < timeout)) timeout = t;
                count = 3;
            }
            ::poll(fds, count, timeout);
            std::uint64_t ignored = 0;
            // Reading sets the eventfd's counter back to zero; left alone, it would make every
            // later poll() return at once. A wake-up that comes between drain() and poll() stays
            // in the counter, so it is not lost.
            if (fds[0].revents & POLLIN) (void)!::read(wake_fd, &ignored, sizeof ignored);
        }
    }
};

// The Thread object, with its eventfd and mutex, is complete before the thread starts, so update()
// may be called at once. The raw pointer stays valid because the destructor joins before the
// object goes.
AtSpiBridge::AtSpiBridge(AtSpiConfig config) : thread_(std::make_unique<Thread>(std::move(config), active_)) {
    runner_ = std::thread([thread = thread_.get()] {
        pthread_setname_np(pthread_self(), "atspi");
        thread->run();
    });
}

// stop is set before the wake-up, since the loop may sit in a poll() without a limit and looks at
// stop only after waking.
AtSpiBridge::~AtSpiBridge() {
    {
        const std::lock_guard lock(thread_->mutex);
        thread_->stop = true;
    }
    wake();
    runner_.join();
}

// An empty update still goes through when it moves the focus, and so does the first one of all,
// which has no earlier focus to compare with.
void AtSpiBridge::update(TreeUpdate update) {
    // An idle frame (nothing new, the same focus) is not worth a wake-up.
    if (update.nodes.empty() && !update.tree && queued_any_ && update.focus == queued_focus_) return;
    queued_any_ = true;
    queued_focus_ = update.focus;
    {
        const std::lock_guard lock(thread_->mutex);
        thread_->queue.push_back(std::move(update));
    }
    wakes_.fetch_add(1, std::memory_order_relaxed);
    wake();
}

// Keeps only the newest position and wakes nobody: the next drain() picks it up, and one runs
// before each reader's call is answered.
void AtSpiBridge::place(const Rect& on_screen) {
    const std::lock_guard lock(thread_->mutex);
    thread_->place = on_screen;
}

// Each write adds one to the counter, so several wake-ups before a read merge into one turn. A
// write refused because the counter is full loses nothing, as the descriptor is then readable
// anyway.
void AtSpiBridge::wake() {
    const std::uint64_t one = 1;
    (void)!::write(thread_->wake_fd, &one, sizeof one);
}

}  // namespace vorla

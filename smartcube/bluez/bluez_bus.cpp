/*
 * Runs a D-Bus connection on an Asio runtime without a thread of its own. pump() handles what has
 * arrived and arms waits on the descriptor and a timer, and their handlers call pump() again.
 * Replies finish the coroutine parked in call(), while signals go through dispatch() to the
 * listeners of one object path. The flags, maps and timers have no lock, so everything must run on
 * the runtime's one thread. Callbacks hold the bus weakly, so a late one finds it gone and
 * returns.
 */
#include "smartcube/bluez/bluez_bus.hpp"

#include <asio/post.hpp>
#include <asio/redirect_error.hpp>
#include <asio/use_awaitable.hpp>

#include <poll.h>
#include <unistd.h>

#include <limits>
#include <optional>
#include <vector>

namespace tarvolen::bluez {

// An empty address picks the system bus, any other a bus at that address. Errors thrown while
// connecting or adding the matches in start() come back as a BleError.
BleResult<std::shared_ptr<Bus>> Bus::open(asio::io_context& io, const std::string& address) {
    try {
        auto connection = address.empty() ? sdbus::createSystemBusConnection()
                                          : sdbus::createSessionBusConnectionWithAddress(address);
        std::shared_ptr<Bus> bus(new Bus(io, std::move(connection)));
        // Must follow the construction of the shared_ptr: start() takes weak_from_this(), which
        // would be empty inside the constructor, and every callback would then return at once.
        bus->start();
        return bus;
    } catch (const sdbus::Error& error) {
        return std::unexpected(to_ble_error(error, "opening the system bus"));
    }
}

// The descriptor is duplicated because both the Asio object and the connection close the one they
// hold; sharing a single number would close it twice.
Bus::Bus(asio::io_context& io, std::unique_ptr<sdbus::IConnection> connection)
    : io_(io),
      connection_(std::move(connection)),
      descriptor_(io, ::dup(connection_->getEventLoopPollData().fd)),
      timeout_(io) {}

// Matches and proxies are registered on the connection, so they are released while it still
// exists. The cancelled waits still run their handlers later, with an error or a weak pointer that
// no longer locks.
Bus::~Bus() {
    properties_match_.reset();
    removed_match_.reset();
    proxies_.clear();
    std::error_code ignored;
    descriptor_.cancel(ignored);
    timeout_.cancel();
}

void Bus::start() {
    // The bus owns the connection, which owns these callbacks; a shared pointer here would be a
    // cycle that keeps the bus alive forever.
    const std::weak_ptr<Bus> self = weak_from_this();
    // The rule names no path, so changes of every object arrive here and dispatch() drops those
    // nobody listens to. The invalidated names are read but not passed on.
    properties_match_ = connection_->addMatch(
        "type='signal',interface='org.freedesktop.DBus.Properties',member='PropertiesChanged'",
        [self](sdbus::Message& message) {
            auto bus = self.lock();
            if (!bus) return;
            try {
                ObjectChange change;
                std::vector<std::string> invalidated;
                message >> change.interface >> change.changed >> invalidated;
                bus->dispatch(message.getPath(), change);
            } catch (const sdbus::Error&) {
                // A signal of another shape is none of ours.
            }
        });
    // The signal comes from the object manager's path, so the object that went away is named in
    // the body and not by getPath().
    removed_match_ = connection_->addMatch(
        "type='signal',interface='org.freedesktop.DBus.ObjectManager',member='InterfacesRemoved'",
        [self](sdbus::Message& message) {
            auto bus = self.lock();
            if (!bus) return;
            try {
                sdbus::ObjectPath path;
                std::vector<std::string> interfaces;
                message >> path >> interfaces;
                ObjectChange change;
                change.removed = true;
                bus->dispatch(path, change);
            } catch (const sdbus::Error&) {
            }
        });
    // The first pump arms the waits; without it nothing would read the connection until the first
    // call().
    pump();
}

// Listeners are copied out first, since one that calls listen() or unlisten() while running would
// change the map under the iterator.
void Bus::dispatch(const std::string& path, const ObjectChange& change) {
    std::vector<Listener> targets;
    const auto [first, last] = listeners_.equal_range(path);
    for (auto it = first; it != last; ++it)
        targets.push_back(it->second.second);
    for (const Listener& listener : targets)
        listener(change);
}

// The flag is set before the listeners run, so a listener that leads back into pump() cannot start
// a second round.
void Bus::lose_objects() {
    if (lost_) return;
    lost_ = true;
    std::vector<Listener> targets;
    for (const auto& entry : listeners_)
        targets.push_back(entry.second.second);
    ObjectChange change;
    change.removed = true;
    for (const Listener& listener : targets)
        listener(change);
}

// Ids count up from 1 and are not reused, so several listeners may share a path and still be
// removed one by one.
std::uint64_t Bus::listen(const std::string& path, Listener listener) {
    const std::uint64_t id = next_listener_++;
    listeners_.emplace(path, std::pair{id, std::move(listener)});
    return id;
}

// The map is keyed by path, so finding an id takes a full scan; an unknown id removes nothing.
void Bus::unlisten(std::uint64_t id) {
    std::erase_if(listeners_, [id](const auto& entry) { return entry.second.first == id; });
}

// Handles what the connection has read, then waits for the descriptor or the connection's
// next timeout, whichever comes first.
void Bus::pump() {
    try {
        // Messages already buffered in the connection do not make the descriptor readable again,
        // so they must be drained before waiting.
        while (connection_->processPendingRequest()) {
        }
    } catch (const sdbus::Error&) {
        // A broken connection fails every later call with its own error.
    }
    sdbus::IConnection::PollData poll_data;
    try {
        poll_data = connection_->getEventLoopPollData();
    } catch (const sdbus::Error&) {
        // The bus went away: nothing more will arrive, and calls fail with their own errors.
        // Its objects went with it, which a link waiting for news of its device must hear.
        lose_objects();
        return;
    }
    const std::weak_ptr<Bus> self = weak_from_this();
    // pump() also runs on each call(), so the flag keeps one read wait outstanding instead of
    // adding another each time.
    if (!reading_) {
        reading_ = true;
        descriptor_.async_wait(asio::posix::descriptor_base::wait_read,
                               [self](const std::error_code& error) {
                                   auto bus = self.lock();
                                   if (!bus) return;
                                   bus->reading_ = false;
                                   if (!error) bus->pump();
                               });
    }
    // Waits for writability only while output is queued: a socket is writable nearly all the time,
    // and an unconditional wait would spin.
    if ((poll_data.events & POLLOUT) && !writing_) {
        writing_ = true;
        descriptor_.async_wait(asio::posix::descriptor_base::wait_write,
                               [self](const std::error_code& error) {
                                   auto bus = self.lock();
                                   if (!bus) return;
                                   bus->writing_ = false;
                                   if (!error) bus->pump();
                               });
    }
    // The maximum value means no timeout is due. Setting a new expiry cancels the earlier wait,
    // whose handler sees an error and returns.
    if (poll_data.timeout_usec != std::numeric_limits<std::uint64_t>::max()) {
        // The connection's timeout is on the monotonic clock, as the steady clock is.
        timeout_.expires_at(
            asio::steady_timer::time_point(std::chrono::microseconds(poll_data.timeout_usec)));
        timeout_.async_wait([self](const std::error_code& error) {
            if (error) return;
            if (auto bus = self.lock()) bus->pump();
        });
    }
}

// Proxies are made on first use and kept as long as the bus, so the returned reference stays valid
// when the map grows.
sdbus::IProxy& Bus::proxy(const std::string& path) {
    auto found = proxies_.find(path);
    if (found == proxies_.end())
        found = proxies_.emplace(path, sdbus::createProxy(*connection_, service_name, path)).first;
    return *found->second;
}

namespace {

// Joins a reply callback to the coroutine awaiting it. The timer never expires by itself;
// cancelling it is the wake-up. It is shared because the callback may run after the coroutine is
// gone.
struct PendingCall {
    explicit PendingCall(asio::io_context& io) : park(io, asio::steady_timer::time_point::max()) {}
    asio::steady_timer park;
    std::optional<sdbus::MethodReply> reply;
    std::optional<BleError> error;
    bool done = false;
};

}  // namespace

// Sends the message with a callback, then parks until that callback has stored a reply or an
// error. A timeout arrives through the same callback as an error.
asio::awaitable<BleResult<sdbus::MethodReply>> Bus::call(const std::string& path,
                                                         const std::string& interface,
                                                         const std::string& method,
                                                         Arguments arguments,
                                                         std::chrono::microseconds timeout) {
    auto pending = std::make_shared<PendingCall>(io_);
    try {
        sdbus::IProxy& target = proxy(path);
        sdbus::MethodCall message = target.createMethodCall(interface, method);
        if (arguments) arguments(message);
        target.callMethod(
            message,
            [pending, method](sdbus::MethodReply& reply, const sdbus::Error* error) {
                if (error)
                    pending->error = to_ble_error(*error, call_purpose(method));
                else
                    pending->reply = reply;
                pending->done = true;
                pending->park.cancel();
            },
            static_cast<std::uint64_t>(timeout.count()));
    } catch (const sdbus::Error& error) {
        co_return std::unexpected(to_ble_error(error, call_purpose(method)));
    }
    // Arms a write wait if the message is still queued and picks up the new call's timeout.
    pump();
    // The reply may already have come inside pump(), and cancelling a timer nobody waits on wakes
    // nobody, so done is tested before parking.
    while (!pending->done) {
        std::error_code woken;
        co_await pending->park.async_wait(asio::redirect_error(asio::use_awaitable, woken));
    }
    if (pending->error) co_return std::unexpected(std::move(*pending->error));
    co_return std::move(*pending->reply);
}

// Fetches one snapshot of every object BlueZ exports, with its interfaces and their properties.
asio::awaitable<BleResult<ManagedObjects>> Bus::managed_objects() {
    auto reply = co_await call("/", object_manager_interface, "GetManagedObjects");
    if (!reply) co_return std::unexpected(std::move(reply.error()));
    try {
        ManagedObjects objects;
        *reply >> objects;
        co_return objects;
    } catch (const sdbus::Error& error) {
        co_return std::unexpected(to_ble_error(error, reading_answer));
    }
}

// Asks BlueZ afresh each time; nothing is cached here.
asio::awaitable<BleResult<sdbus::Variant>> Bus::property(const std::string& path,
                                                         const std::string& interface,
                                                         const std::string& name) {
    auto reply = co_await call(path, properties_interface, "Get",
                               [&](sdbus::MethodCall& m) { m << interface << name; });
    if (!reply) co_return std::unexpected(std::move(reply.error()));
    try {
        sdbus::Variant value;
        *reply >> value;
        co_return value;
    } catch (const sdbus::Error& error) {
        co_return std::unexpected(to_ble_error(error, reading_answer));
    }
}

}  // namespace tarvolen::bluez

/*
 * Serves one connected cube until it ends, fails or the app goes away. After three opening
 * requests, a loop polls four sources (app commands, the battery timer, the link watch and the
 * cube's notifications), handles at most one per pass and sleeps only when none had work. Each
 * poll sets its handled flag and may answer an outcome, which stops the loop. Every outcome except
 * Ended then goes through a clean-up that disconnects a cube still connected.
 */
#include "app/connection/connected_loop.hpp"

#include <algorithm>
#include <optional>
#include <random>
#include <span>
#include <vector>

#include <fmt/format.h>

#include "app/connection/link_activity.hpp"

namespace tarvolen {

namespace {

// A periodic timer that hands out the ticks it missed one after another.
struct Ticker {
    // With a period of 10, next at 10 and now at 35, take answers true three times, for 10, 20 and
    // 30, and then false with next at 40.
    LinkClock::time_point next;
    LinkClock::duration period;

    bool take(LinkClock::time_point now) {
        if (now < next) return false;
        next += period;
        return true;
    }
};

// Where a pass of the loop leaves the connection; none: go on.
using Step = std::optional<ConnectionOutcome>;

class ConnectedLoop {
  public:
    ConnectedLoop(LinkContext& link, CubeLink& cube)
        : link_(link), cube_(cube), clock_(link.activity->clock()) {}

    asio::awaitable<ConnectionOutcome> run() {
        // These go out before the loop starts; the first one that fails ends the connection
        // through the clean-up.
        for (const CubeRequest request : {CubeRequest::RequestHardware, CubeRequest::RequestState,
                                          CubeRequest::RequestBattery}) {
            auto sent = co_await cube_.request(request);
            if (!sent) co_return co_await clean_up(failed(std::move(sent.error())));
        }
        const auto start = clock_.now();
        // The first battery poll comes a full period from now, as the battery was just requested,
        // while the link watch is due at once.
        battery_ = Ticker{start + battery_poll_until_reported, battery_poll_until_reported};
        watch_ = Ticker{start, link_watch_period};
        battery_reported_ = false;
        // The sources are polled before the first wait, so a notification queued before this line
        // is still found.
        cube_.notifications.set_listener(link_.activity->listener());

        std::minstd_rand random{std::random_device{}()};
        for (;;) {
            // A random starting source keeps a busy one from starving the others: starting at 2
            // the order is 2, 3, 0, 1, and the pass stops at the first that had work.
            const unsigned first = random() % source_count;
            bool handled = false;
            Step step;
            for (unsigned i = 0; i < source_count && !handled; ++i) {
                switch ((first + i) % source_count) {
                    case 0:
                        step = co_await poll_command(handled);
                        break;
                    case 1:
                        step = co_await poll_battery(handled);
                        break;
                    case 2:
                        step = co_await poll_watch(handled);
                        break;
                    default:
                        step = co_await poll_notification(handled);
                        break;
                }
            }
            if (step) {
                // The listener is taken off before leaving, whatever the outcome.
                cube_.notifications.set_listener(nullptr);
                // Ended means the cube was disconnected on command or announced its own
                // disconnecting, so nothing is left to clean up.
                if (step->kind == ConnectionOutcome::Ended) co_return *step;
                co_return co_await clean_up(std::move(*step));
            }
            // Sleeps until there is activity or the earlier timer is due. After a handled source
            // the loop polls again at once, since more may be queued.
            if (!handled) co_await link_.activity->wait(std::min(battery_.next, watch_.next));
        }
    }

  private:
    static constexpr unsigned source_count = 4;

    static ConnectionOutcome failed(SmartCubeError error) {
        return ConnectionOutcome::failed(std::move(error).to_text());
    }

    asio::awaitable<Step> poll_command(bool& handled) {
        // A closed channel counts only once it is empty, so commands sent before the app let go
        // are still carried out.
        std::optional<LinkCommand> command = link_.commands.try_receive();
        if (!command) {
            if (!link_.commands.closed()) co_return Step{};
            handled = true;
            co_return ConnectionOutcome::stop();
        }
        handled = true;
        switch (*command) {
            case LinkCommand::Connect:
                co_return Step{};
            case LinkCommand::Disconnect: {
                // A failed disconnect becomes a failure, and clean_up then checks the link and
                // tries once more.
                auto done = co_await cube_.disconnect();
                if (!done) {
                    co_return failed(std::move(done.error()));
                }
                co_return ConnectionOutcome::ended();
            }
            // The state is requested after the reset, so that the cube reports where the reset
            // left it.
            case LinkCommand::ResetCubeState:
                for (const CubeRequest request :
                     {CubeRequest::ResetSolved, CubeRequest::RequestState}) {
                    auto sent = co_await cube_.request(request);
                    if (!sent) {
                        co_return failed(std::move(sent.error()));
                    }
                }
                co_return Step{};
        }
        co_return Step{};
    }

    asio::awaitable<Step> poll_battery(bool& handled) {
        if (!battery_.take(clock_.now())) co_return Step{};
        handled = true;
        auto sent = co_await cube_.request(CubeRequest::RequestBattery);
        if (!sent) {
            co_return failed(std::move(sent.error()));
        }
        co_return Step{};
    }

    asio::awaitable<Step> poll_watch(bool& handled) {
        if (!watch_.take(clock_.now())) co_return Step{};
        handled = true;
        // Being unable to tell and being told that the link is down are both failures, but with
        // different messages.
        auto connected = co_await cube_.is_connected();
        if (!connected) co_return failed(std::move(connected.error()));
        if (!*connected) co_return ConnectionOutcome::failed(cube_.name + " disconnected");
        co_return Step{};
    }

    // Once a notification is taken it is decrypted, decoded, answered and its events sent
    // to the end: only the waiting for one is raced against the other sources, so no turn
    // the decoder has accepted is ever lost.
    asio::awaitable<Step> poll_notification(bool& handled) {
        std::optional<BleNotification> notification;
        for (;;) {
            // Notifications from other characteristics are dropped until one from the state
            // characteristic turns up. If the queue runs empty first, handled stays false and the
            // pass moves on.
            notification = cube_.notifications.try_receive();
            if (!notification) {
                if (!cube_.notifications.closed()) co_return Step{};
                handled = true;
                co_return ConnectionOutcome::failed(cube_.name + " stopped sending");
            }
            if (notification->characteristic == cube_.state.uuid) break;
        }
        handled = true;
        // Taken before decrypting and before any awaited write, so that the time given to the
        // decoder does not include this work.
        const auto arrival = clock_.now();
        std::vector<std::uint8_t> bytes = std::move(notification->value);

        std::vector<CubeEvent> events;
        std::optional<std::string> problem;
        // Decryption works in place: decode_gen4 reads the same bytes afterwards.
        if (auto plain = cube_.cipher.decrypt(bytes); !plain) {
            problem = plain.error().format();
        } else if (auto decoded = decode_gen4(cube_.decoder, bytes, arrival); !decoded) {
            problem = decoded.error().format();
        } else {
            for (const CubeCommand& command : decoded->commands) {
                auto written = co_await cube_.write_command(command);
                if (!written) {
                    co_return failed(std::move(written.error()));
                }
            }
            events = std::move(decoded->events);
        }

        // A packet that cannot be decrypted or decoded is only logged. It yields no events, and
        // the connection goes on.
        if (problem) fmt::print(stderr, "tarvolen: {}: {}\n", cube_.name, *problem);
        for (CubeEvent& event : events) {
            // Read now because the event is moved away when it is sent.
            const bool disconnecting = event.is<CubeEvent::Disconnecting>();
            // Only the first battery report switches from the opening poll period to the regular
            // one, counted from now.
            if (event.is<CubeEvent::Battery>() && !battery_reported_) {
                battery_reported_ = true;
                battery_ = Ticker{clock_.now() + battery_poll, battery_poll};
            }
            if (send_event(link_, LinkEvent(std::move(event))) == Delivery::AppGone) {
                co_return ConnectionOutcome::stop();
            }
            // The app receives the disconnecting event before the loop ends.
            if (disconnecting) co_return ConnectionOutcome::ended();
        }
        co_return Step{};
    }

    // Keeps the outcome that led here unless cleaning up fails too; then the messages are joined,
    // as in "first; disconnecting failed: second". A Stop stays a Stop, with the clean-up problem
    // dropped.
    asio::awaitable<ConnectionOutcome> clean_up(ConnectionOutcome outcome) {
        std::optional<std::string> problem;
        auto connected = co_await cube_.is_connected();
        if (!connected) {
            problem = "checking the link failed: " + std::move(connected.error()).to_text();
        } else if (*connected) {
            auto done = co_await cube_.disconnect();
            if (!done) problem = "disconnecting failed: " + std::move(done.error()).to_text();
        }
        if (!problem || outcome.kind == ConnectionOutcome::Stop) co_return outcome;
        co_return ConnectionOutcome::failed(outcome.message + "; " + *problem);
    }

    LinkContext& link_;
    CubeLink& cube_;
    LinkClock& clock_;
    Ticker battery_{};
    Ticker watch_{};
    bool battery_reported_ = false;
};

}  // namespace

// The cube is taken by value so that it lives in this coroutine's frame for as long as the loop
// refers to it. The link is only referenced and must outlive the call.
asio::awaitable<ConnectionOutcome> run_connected_link(LinkContext& link, CubeLink cube) {
    ConnectedLoop loop(link, cube);
    co_return co_await loop.run();
}

}  // namespace tarvolen

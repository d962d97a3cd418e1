/*
 * Runs the connection task on a thread of its own and hands the app the other ends of its
 * channels. The starter creates the channels and a link context without a central or clock; the
 * new thread fills those in, because they belong to its runtime, and then runs the task until no
 * work is left. Cipher state is released and the end is marked only after that runtime is gone.
 */
#include "app/connection/bluetooth_thread.hpp"

#include <asio/co_spawn.hpp>
#include <asio/io_context.hpp>

#include <pthread.h>

#include <exception>
#include <optional>
#include <system_error>
#include <thread>

#include "app/connection/connection_task.hpp"
#include "app/connection/link_clock.hpp"
#include "cube-core/invariant.hpp"
#include "smartcube/ble_central.hpp"
#include "smartcube/gan_cipher.hpp"
#if defined(__linux__)
#include "smartcube/bluez/bluez_central.hpp"
#endif

namespace tarvolen {

namespace {

#if !defined(__linux__)
// Stands in where the system offers no Bluetooth LE central: every connection fails.
class UnavailableCentral final : public BleCentral {
  public:
    asio::awaitable<BleResult<std::vector<std::shared_ptr<BleAdapter>>>> adapters() override {
        co_return std::unexpected(BleError{"this system offers no Bluetooth LE central"});
    }
};
#endif

void bluetooth_thread_main(LinkContext link, const CentralFactory& make_central) {
    pthread_setname_np(pthread_self(), "bluetooth");
    std::optional<asio::io_context> io;
    try {
        io.emplace(1);
    } catch (const std::system_error&) {
        broken_invariant("the async runtime for Bluetooth can be built");
    }
    // The central and clock must be set before the link is moved into the task below.
    link.central = make_central(*io);
    link.clock = std::make_shared<SteadyLinkClock>(*io);
    // An exception leaving the task is thrown again out of run(); nothing on this thread catches
    // it, so it ends the program.
    asio::co_spawn(*io, connection_task(std::move(link)), [](std::exception_ptr error) {
        if (error) std::rethrow_exception(error);
    });
    io->run();
}

}  // namespace

CentralFactory platform_central() {
    return [](asio::io_context& io) -> std::shared_ptr<BleCentral> {
#if defined(__linux__)
        return make_bluez_central(io);
#else
        (void)io;
        return std::make_shared<UnavailableCentral>();
#endif
    };
}

// The end marker is shared by the thread and the returned wait, so it lives on whichever side goes
// first.
LinkEnds start_bluetooth_thread(vorla::ContextHandle context, CentralFactory central) {
    auto [command_sender, command_receiver] = link_command_channel();
    auto [event_sender, event_receiver] = link_event_channel();
    std::shared_ptr<ThreadEnd> end = make_thread_end();
    LinkContext link{std::move(event_sender),
                     std::move(command_receiver),
                     std::move(context),
                     nullptr,
                     nullptr,
                     nullptr};
    std::thread thread;
    try {
        thread = std::thread(
            [end](LinkContext link, const CentralFactory& central) {
                bluetooth_thread_main(std::move(link), central);
                release_cipher_thread_state();
                mark_thread_end(*end);
            },
            std::move(link), std::move(central));
    } catch (const std::system_error&) {
        broken_invariant("a thread for Bluetooth");
    }
    return LinkEnds{.end = ThreadEndWait(end, std::move(thread)),
                    .events = std::move(event_receiver),
                    .commands = std::move(command_sender)};
}

}  // namespace tarvolen

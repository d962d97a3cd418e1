#pragma once
// Runs the connection task on a test runtime with the fake central and the fake clock, and
// receives what it sends the way the app does: every record must come with one wake-up.

#include <gtest/gtest.h>

#include <asio/co_spawn.hpp>
#include <asio/io_context.hpp>

#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "app/connection/connection_task.hpp"
#include "app/connection/link_setup.hpp"
#include "app/tests/fake_clock.hpp"
#include "smartcube/cube_request.hpp"
#include "smartcube/gan/gen4_decoder.hpp"
#include "smartcube/gan_cipher.hpp"
#include "smartcube/generation.hpp"
#include "smartcube/tests/fake_central.hpp"

namespace tarvolen {

inline void PrintTo(const LinkStatus& status, std::ostream* out) {
    static const char* const tags[] = {"Idle", "Scanning", "Connecting", "Connected", "Failed"};
    *out << tags[status.tag];
    if (!status.text.empty()) *out << " \"" << status.text << '"';
}

}  // namespace tarvolen

namespace tarvolen::testing {

inline const MacAddress test_mac{{0xAB, 0xCD, 0xEF, 0x01, 0x23, 0x45}};

// A generation-4 cube as a fake peripheral: its MAC in the address text, its GAN service
// with the command characteristic (`command_properties`) and the state characteristic.
inline std::shared_ptr<FakePeripheral> gan_cube(
    std::string name = "GANi3-Test", std::optional<std::int16_t> rssi = -50,
    std::uint8_t command_properties = gatt_property::write |
                                      gatt_property::write_without_response) {
    auto cube = std::make_shared<FakePeripheral>();
    cube->props = PeripheralProperties{test_mac.format(), std::move(name), rssi, {}};
    const Uuid service = Generation(Generation::Gen4).service();
    cube->gatt = {BleService{
        service,
        {BleCharacteristic{gen4_command_characteristic(), service, command_properties},
         BleCharacteristic{gen4_state_characteristic(), service, gatt_property::notify}}}};
    return cube;
}

class LinkHarness {
  public:
    using CentralMaker = std::function<std::shared_ptr<BleCentral>(asio::io_context&)>;

    // On the fake central, or on the one `make` builds for the harness's runtime.
    explicit LinkHarness(const CentralMaker& make = {}) {
        central->radios.push_back(adapter);
        auto [command_sender, command_receiver] = link_command_channel();
        auto [event_sender, event_receiver] = link_event_channel();
        commands = std::move(command_sender);
        events_ = std::move(event_receiver);
        waker_ = std::make_shared<Waker>(*this);
        link_ = LinkContext{std::move(event_sender),
                            std::move(command_receiver),
                            vorla::ContextHandle(waker_),
                            make ? make(io) : std::shared_ptr<BleCentral>(central),
                            clock,
                            nullptr};
    }

    ~LinkHarness() {
        EXPECT_FALSE(events_.try_receive().has_value()) << "a record without a wake-up";
    }

    void start() {
        asio::co_spawn(io, connection_task(std::move(link_)), [this](std::exception_ptr e) {
            finished = true;
            if (e) std::rethrow_exception(e);
        });
        clock->settle();
    }

    void send(LinkCommand command) {
        ASSERT_TRUE(commands.send(command));
        clock->settle();
    }
    void advance(LinkClock::duration step) { clock->advance(step); }
    void settle() { clock->settle(); }

    // Runs the runtime, waiting for outside events (another process on a bus), until
    // `done` holds; false if it does not within `limit`.
    template <class Done>
    bool run_until(Done done, std::chrono::seconds limit = std::chrono::seconds(30)) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            io.restart();
            io.run_one_for(std::chrono::milliseconds(20));
        }
        return true;
    }

    // Drops the app's event receiver, as when the app has gone.
    void drop_events() { events_.reset(); }

    std::vector<LinkStatus> statuses() const {
        std::vector<LinkStatus> out;
        for (const LinkEvent& e : received)
            if (const auto* s = std::get_if<LinkStatus>(&e)) out.push_back(*s);
        return out;
    }
    std::vector<CubeEvent> cube_events() const {
        std::vector<CubeEvent> out;
        for (const LinkEvent& e : received)
            if (const auto* c = std::get_if<CubeEvent>(&e)) out.push_back(*c);
        return out;
    }

    // The requests written to `cube` so far, decrypted.
    static std::vector<CubeCommand> written(const FakePeripheral& cube) {
        const GanCipher cipher(test_mac);
        std::vector<CubeCommand> out;
        for (const auto& w : cube.writes) {
            auto bytes = w.bytes;
            EXPECT_TRUE(cipher.decrypt(bytes).has_value());
            CubeCommand command{};
            std::copy_n(bytes.begin(), std::min(bytes.size(), command.size()), command.begin());
            out.push_back(command);
        }
        return out;
    }
    static CubeCommand plain(CubeRequest request) {
        Gen4Decoder scratch;
        return request.bytes(scratch);
    }
    // A plain message sent encrypted on the state characteristic.
    static void notify(FakePeripheral& cube, std::vector<std::uint8_t> message) {
        const GanCipher cipher(test_mac);
        EXPECT_TRUE(cipher.encrypt(message).has_value());
        cube.notify(gen4_state_characteristic(), std::move(message));
    }

    asio::io_context io;
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>(io);
    std::shared_ptr<FakeCentral> central = std::make_shared<FakeCentral>();
    std::shared_ptr<FakeAdapter> adapter = std::make_shared<FakeAdapter>();
    CommandSender commands;
    std::vector<LinkEvent> received;
    int wakes = 0;
    bool app_ended = false;  // what the next wake-up answers
    bool finished = false;   // the connection task has returned

  private:
    struct Waker final : vorla::ContextSender {
        explicit Waker(LinkHarness& h) : harness(h) {}
        bool send(vorla::ContextRequest) override {
            ++harness.wakes;
            int records = 0;
            while (auto e = harness.events_.try_receive()) {
                harness.received.push_back(std::move(*e));
                ++records;
            }
            EXPECT_EQ(records, 1) << "one wake-up per record";
            return harness.app_ended;
        }
        LinkHarness& harness;
    };

    EventReceiver events_;
    std::shared_ptr<Waker> waker_;
    LinkContext link_;
};

}  // namespace tarvolen::testing

/*
 * Stands in for the Bluetooth layer so that link code can be tested without a radio. A test fills
 * radios, seen, props and gatt, hands the central to the code, and afterwards reads what was
 * recorded. Each operation first passes through failure, which logs its name and may turn it into
 * an error, and only then changes the fake's state. Central, adapter and peripheral each have
 * their own log and failure table, so a failure set on one object leaves the others alone.
 */
#pragma once
// A Bluetooth LE central for tests: adapters, peripherals and their GATT tables are plain
// values; every operation completes at once, can be made to fail, and is recorded.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "smartcube/ble_central.hpp"

namespace tarvolen::testing {

// Operations that can be made to fail, by name: "properties", "is_connected", "connect",
// "disconnect", "discover_services", "services", "notifications", "subscribe", "write",
// "start_scan", "stop_scan", "peripherals", "adapters".
class FakeFailures {
  public:
    // The failure lasts until heal is called, and a second call for the same operation replaces
    // the text. The name must match the one the operation passes to failure exactly; any other
    // name is stored but has no effect.
    void fail(const std::string& operation, std::string text) {
        failures_[operation] = std::move(text);
    }
    void heal(const std::string& operation) { failures_.erase(operation); }

  protected:
    // The call is logged before the table is consulted, so calls also holds the attempts that
    // failed. An asio awaitable starts running when it is awaited, so an operation whose result is
    // never awaited leaves no entry.
    std::optional<BleError> failure(const std::string& operation) {
        calls.push_back(operation);
        const auto found = failures_.find(operation);
        if (found == failures_.end()) return std::nullopt;
        return BleError{found->second};
    }

  public:
    std::vector<std::string> calls;  // every operation asked for, in order

  private:
    std::map<std::string, std::string> failures_;
};

class FakePeripheral final : public BlePeripheral, public FakeFailures {
  public:
    struct Write {
        BleCharacteristic characteristic;
        std::vector<std::uint8_t> bytes;
        WriteType type;
    };

    std::optional<PeripheralProperties> props;
    std::vector<BleService> gatt;
    // Changed by connect and disconnect, or set directly by a test. No other operation consults
    // it, so a write succeeds on an unconnected peripheral; the order of operations has to be
    // checked through calls.
    bool connected = false;
    std::vector<Write> writes;
    std::vector<BleCharacteristic> subscribed;

    // The test side of the notification stream.
    void notify(const Uuid& characteristic, std::vector<std::uint8_t> value) {
        // Without an open stream the value is dropped silently. The characteristic is not compared
        // with subscribed, so a test can also deliver a notification that nobody subscribed to.
        if (stream_) stream_->send(BleNotification{characteristic, std::move(value)});
    }
    // Destroys the sending side, after which streaming gives false and notify does nothing until
    // notifications is called again.
    void end_stream() { stream_.reset(); }
    bool streaming() const { return stream_.has_value(); }

    asio::awaitable<BleResult<std::optional<PeripheralProperties>>> properties() override {
        if (auto e = failure("properties")) co_return std::unexpected(*e);
        co_return props;
    }
    asio::awaitable<BleResult<bool>> is_connected() override {
        if (auto e = failure("is_connected")) co_return std::unexpected(*e);
        co_return connected;
    }
    asio::awaitable<BleResult<void>> connect() override {
        if (auto e = failure("connect")) co_return std::unexpected(*e);
        connected = true;
        co_return BleResult<void>{};
    }
    asio::awaitable<BleResult<void>> disconnect() override {
        if (auto e = failure("disconnect")) co_return std::unexpected(*e);
        // The notification stream stays open here; a test that wants it to end with the connection
        // must call end_stream itself.
        connected = false;
        co_return BleResult<void>{};
    }
    asio::awaitable<BleResult<void>> discover_services() override {
        if (auto e = failure("discover_services")) co_return std::unexpected(*e);
        co_return BleResult<void>{};
    }
    asio::awaitable<BleResult<std::vector<BleService>>> services() override {
        if (auto e = failure("services")) co_return std::unexpected(*e);
        co_return gatt;
    }
    asio::awaitable<BleResult<NotificationStream>> notifications() override {
        if (auto e = failure("notifications")) co_return std::unexpected(*e);
        auto [sender, receiver] = unbounded_channel<BleNotification>();
        // A second call replaces the sender, so notify then feeds the newest receiver only.
        stream_.emplace(std::move(sender));
        // The move is written out because a structured binding is not moved from implicitly on
        // return.
        co_return std::move(receiver);
    }
    asio::awaitable<BleResult<void>> subscribe(BleCharacteristic characteristic) override {
        if (auto e = failure("subscribe")) co_return std::unexpected(*e);
        // Repeated subscriptions are kept, so a test can count them.
        subscribed.push_back(characteristic);
        co_return BleResult<void>{};
    }
    asio::awaitable<BleResult<void>> write(BleCharacteristic characteristic,
                                           std::vector<std::uint8_t> bytes,
                                           WriteType type) override {
        if (auto e = failure("write")) co_return std::unexpected(*e);
        // Reached only on success: a write made to fail appears in calls but not here.
        writes.push_back(Write{characteristic, std::move(bytes), type});
        co_return BleResult<void>{};
    }

  private:
    std::optional<ChannelSender<BleNotification>> stream_;
};

class FakeAdapter final : public BleAdapter, public FakeFailures {
  public:
    std::vector<std::shared_ptr<FakePeripheral>> seen;
    bool scanning = false;

    asio::awaitable<BleResult<void>> start_scan(ScanFilter filter) override {
        if (auto e = failure("start_scan")) co_return std::unexpected(*e);
        // The filter is recorded, not applied: peripherals returns everything in seen, whatever
        // the filter and whether or not a scan is running.
        filters.push_back(std::move(filter));
        scanning = true;
        co_return BleResult<void>{};
    }
    asio::awaitable<BleResult<void>> stop_scan() override {
        if (auto e = failure("stop_scan")) co_return std::unexpected(*e);
        scanning = false;
        co_return BleResult<void>{};
    }
    asio::awaitable<BleResult<std::vector<std::shared_ptr<BlePeripheral>>>> peripherals() override {
        if (auto e = failure("peripherals")) co_return std::unexpected(*e);
        // The range constructor converts each pointer to the base type while sharing ownership, so
        // the code under test works on the same peripherals that the test holds and inspects.
        co_return std::vector<std::shared_ptr<BlePeripheral>>(seen.begin(), seen.end());
    }

    std::vector<ScanFilter> filters;
};

class FakeCentral : public BleCentral, public FakeFailures {
  public:
    std::vector<std::shared_ptr<FakeAdapter>> radios;

    asio::awaitable<BleResult<std::vector<std::shared_ptr<BleAdapter>>>> adapters() override {
        if (auto e = failure("adapters")) co_return std::unexpected(*e);
        // As with the peripherals, the list is new but the adapters are shared. An empty radios
        // gives a successful, empty list and not an error, which lets a test act out a machine
        // without an adapter.
        co_return std::vector<std::shared_ptr<BleAdapter>>(radios.begin(), radios.end());
    }
};

}  // namespace tarvolen::testing

#pragma once
// What the connection task owns for its whole life: its ends of the two channels, the app
// context for wake-ups, and the Bluetooth thread's central and clock.

#include <memory>
#include <string>

#include "app/connection/link_channels.hpp"
#include "vorla-app/context_handle.hpp"

namespace tarvolen {

class BleCentral;
class LinkActivity;
class LinkClock;

struct LinkContext {
    EventSender events;
    CommandReceiver commands;
    vorla::ContextHandle context;
    std::shared_ptr<BleCentral> central;
    std::shared_ptr<LinkClock> clock;
    // Made by the connection task on its runtime; signalled by the command channel.
    std::shared_ptr<LinkActivity> activity;
};

// How one connection ended.
struct ConnectionOutcome {
    enum Kind : std::uint8_t {
        Ended,   // the user's Disconnect was carried out, or the cube said it disconnects
        Failed,  // with the message
        Stop,    // the app is gone; nothing more is sent
    };
    Kind kind = Ended;
    std::string message;

    static ConnectionOutcome ended() { return {Ended, {}}; }
    static ConnectionOutcome failed(std::string message) { return {Failed, std::move(message)}; }
    static ConnectionOutcome stop() { return {Stop, {}}; }

    friend bool operator==(const ConnectionOutcome&, const ConnectionOutcome&) = default;
};

enum class Delivery : std::uint8_t { Delivered, AppGone };

// Sends the record, then wakes the UI; the app is gone when either finds it so.
Delivery send_event(LinkContext& link, LinkEvent event);
Delivery send_status(LinkContext& link, LinkStatus status);

}  // namespace tarvolen

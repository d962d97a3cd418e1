#pragma once
// The two unbounded channels between the app and the Bluetooth thread.

#include <utility>

#include "app/connection/link_records.hpp"
#include "smartcube/unbounded_channel.hpp"

namespace tarvolen {

using CommandSender = ChannelSender<LinkCommand>;
using CommandReceiver = ChannelReceiver<LinkCommand>;
using EventSender = ChannelSender<LinkEvent>;
using EventReceiver = ChannelReceiver<LinkEvent>;

inline std::pair<CommandSender, CommandReceiver> link_command_channel() {
    return unbounded_channel<LinkCommand>();
}

inline std::pair<EventSender, EventReceiver> link_event_channel() {
    return unbounded_channel<LinkEvent>();
}

}  // namespace tarvolen

#pragma once
// The second half of a connection: requests at link start, the battery poll, the link
// watch, notifications turned into cube events, the app's commands, and the clean-up.

#include <asio/awaitable.hpp>

#include <chrono>

#include "app/connection/cube_link.hpp"
#include "app/connection/link_context.hpp"

namespace tarvolen {

inline constexpr auto battery_poll_until_reported = std::chrono::seconds(2);
inline constexpr auto battery_poll = std::chrono::seconds(60);
inline constexpr auto link_watch_period = std::chrono::seconds(1);

asio::awaitable<ConnectionOutcome> run_connected_link(LinkContext& link, CubeLink cube);

}  // namespace tarvolen

#pragma once
// The connection task: waits for the app's commands and runs one connection at a time.

#include <asio/awaitable.hpp>

#include "app/connection/link_context.hpp"

namespace tarvolen {

// One connection from the scan to its end.
asio::awaitable<ConnectionOutcome> run_connection(LinkContext& link);

// Runs until the app is gone. Needs `central` and `clock`; makes the activity itself.
asio::awaitable<void> connection_task(LinkContext link);

}  // namespace tarvolen

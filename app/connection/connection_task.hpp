#pragma once
// The connection task: waits for the app's commands and runs one connection at a time.
//
// Transitions, with the status each sends the app (a status the app can no longer take, or
// the command channel closing, ends the task in any state):
//   Waiting    -Connect->                  Scanning    [Scanning]
//   Waiting    -Disconnect, ResetCubeState-> Waiting   [ignored]
//   Scanning   -cube found->               Connecting  [Connecting: the cube's name]
//   Connecting -subscribed->               Connected   [Connected: the cube's name]
//   Scanning, Connecting -any error->      Waiting     [Failed: the error's text]
//   Connected  -Disconnect->               Waiting     [Idle]
//   Connected  -ResetCubeState->           Connected   [asks the cube for its state]
//   Connected  -lost or any error->        Waiting     [Failed: the error's text]

#include <asio/awaitable.hpp>

#include "app/connection/link_context.hpp"

namespace tarvolen {

// One connection from the scan to its end.
asio::awaitable<ConnectionOutcome> run_connection(LinkContext& link);

// Runs until the app is gone. Needs `central` and `clock`; makes the activity itself.
asio::awaitable<void> connection_task(LinkContext link);

}  // namespace tarvolen

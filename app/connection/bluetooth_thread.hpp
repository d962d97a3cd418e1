#pragma once
// The Bluetooth thread: one background thread named "bluetooth" with a single-threaded
// async runtime, on which the connection task talks to the smart cube.

#include <functional>
#include <memory>
#include <utility>

#include "app/connection/link_channels.hpp"
#include "app/connection/thread_end.hpp"
#include "vorla-app/context_handle.hpp"

namespace asio {
class io_context;
}

namespace tarvolen {

class BleCentral;

// Makes the Bluetooth LE central on the Bluetooth thread, for its runtime.
using CentralFactory = std::function<std::shared_ptr<BleCentral>(asio::io_context&)>;

// The platform's central.
CentralFactory platform_central();

// The app's ends of the two channels. When they go, the thread cleans up and ends; `end`
// goes last, gives it a moment to do so and joins it (a thread that hangs is let go).
struct LinkEnds {
    ThreadEndWait end;
    EventReceiver events;
    CommandSender commands;
};

// Starts the thread and returns the app's ends.
LinkEnds start_bluetooth_thread(vorla::ContextHandle context,
                                CentralFactory central = platform_central());

}  // namespace tarvolen

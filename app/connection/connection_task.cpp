/*
 * Takes the app's commands one at a time and, on Connect, runs the set-up and then the connected
 * loop to their outcome before this loop reads the channel again. Both halves work on the same
 * LinkContext, so the activity they wait on is made before the first connection. Stop leaves the
 * loop, while the other outcomes become a status for the app.
 */
#include "app/connection/connection_task.hpp"

#include <asio/this_coro.hpp>

#include "app/connection/connected_loop.hpp"
#include "app/connection/link_activity.hpp"
#include "app/connection/link_setup.hpp"
#include "cube-core/invariant.hpp"

namespace tarvolen {

asio::awaitable<ConnectionOutcome> run_connection(LinkContext& link) {
    auto cube = co_await set_up_link(link);
    // The set-up's error is already a ConnectionOutcome, Stop included, so it passes on unchanged.
    if (!cube) co_return std::move(cube.error());
    co_return co_await run_connected_link(link, std::move(*cube));
}

asio::awaitable<void> connection_task(LinkContext link) {
    ensure(link.central != nullptr && link.clock != nullptr,
           "the connection task has a central and a clock");
    const auto executor = co_await asio::this_coro::executor;
    link.activity = std::make_shared<LinkActivity>(executor, *link.clock);
    // Set before the first try_receive, so a command sent just after an empty read still wakes the
    // wait below.
    link.commands.set_listener(link.activity->listener());

    for (;;) {
        std::optional<LinkCommand> command = link.commands.try_receive();
        if (!command) {
            if (link.commands.closed()) break;
            co_await link.activity->wait(std::nullopt);
            continue;
        }
        if (*command != LinkCommand::Connect) continue;

        const ConnectionOutcome outcome = co_await run_connection(link);
        if (outcome.kind == ConnectionOutcome::Stop) break;
        const LinkStatus status = outcome.kind == ConnectionOutcome::Ended
                                      ? LinkStatus::idle()
                                      : LinkStatus::failed(outcome.message);
        if (send_status(link, status) == Delivery::AppGone) break;
    }
    link.commands.reset();
}

}  // namespace tarvolen

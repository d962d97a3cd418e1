#pragma once
// Where updates come from: the release server, the minisign key that signs its notes and the
// limits of each request. A build names the server and the key through its settings
// (TARVOLEN_UPDATE_URL, TARVOLEN_UPDATE_KEY); a build without a server never goes online,
// and tests point an endpoint at a local server with its own certificate.

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

namespace tarvolen {

class UpdateStop;

struct UpdateEndpoint {
    // The release path on the server, "https://host[:port]/releases/latest"; empty for none.
    std::string base;
    // The update key in minisign's public-key text form.
    std::string key;
    // PEM certificates trusted besides the system's store; empty in real builds.
    std::string extra_ca;
    std::chrono::milliseconds connect_timeout{10'000};
    // A transfer slower than one byte a second for this long is given up.
    std::chrono::seconds stall_timeout{30};
    // The whole transfer of the release note or its signature.
    std::chrono::milliseconds note_timeout{60'000};

    // Requested when the app ends: a request in flight gives up at once. The updater sets it.
    std::shared_ptr<const UpdateStop> stop;

    // The address of a file under the release path: the base, "/", `name`.
    std::string address(std::string_view name) const;
};

// The endpoint of the build settings.
UpdateEndpoint built_in_update_endpoint();

}  // namespace tarvolen

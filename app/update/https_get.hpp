#pragma once
// GET of one file under the release endpoint through libcurl. Only https is spoken, redirects
// included (at most five); the peer's certificate and host name are always verified against
// the system's store and the endpoint's extra certificates; a final status outside 200 to
// 299 fails; the body is read whole into memory and counted while it arrives, so a longer
// body than the limit fails without being kept. Call init_https_client once, at the program's
// start (run_program does), before the first request and before any thread starts.

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace tarvolen {

struct UpdateEndpoint;

void init_https_client();
// Whether init_https_client has run.
bool https_client_started();

enum class TimeLimit : std::uint8_t {
    Note,       // the endpoint's limit for the whole transfer, and its stall limit
    StallOnly,  // only the stall limit: an installer may take long on a slow line
};

// The body, or the text: the file's address, ": ", and what went wrong.
std::expected<std::string, std::string> https_get(const UpdateEndpoint& endpoint,
                                                  std::string_view name, std::uint64_t limit,
                                                  TimeLimit time_limit);

}  // namespace tarvolen

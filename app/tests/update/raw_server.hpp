#pragma once
// A TCP listener on 127.0.0.1 (a free port) that the test itself drives, for servers that do
// not speak TLS as they should: one that accepts and never answers, one that stops half-way
// through its handshake, one that sends garbage. It has no thread: the test takes each
// connection and says what the server does on it.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/update/update_endpoint.hpp"

namespace tarvolen::testing {

class RawServer {
  public:
    RawServer();
    ~RawServer();  // closes the listener and every connection
    RawServer(const RawServer&) = delete;
    RawServer& operator=(const RawServer&) = delete;

    // An endpoint on this server whose own time limits are far beyond any test: only a stop,
    // or what the server sends, ends a request.
    UpdateEndpoint endpoint() const;
    std::string origin() const;

    // The next connection, once a client has made one (30 s at most); it stays open.
    std::optional<int> accept_connection();
    // Reads the client's first TLS record, its hello, whole (30 s at most).
    bool read_client_hello(int connection);
    // The head of a ServerHello record and a few bytes of it: the client waits for the rest.
    bool send_half_a_server_hello(int connection);
    bool send(int connection, std::string_view bytes);

  private:
    int listener_ = -1;
    int port_ = 0;
    std::vector<int> connections_;
};

}  // namespace tarvolen::testing

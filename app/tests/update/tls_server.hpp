#pragma once
// An HTTPS server on 127.0.0.1 (a free port) for the update tests, with a certificate
// authority and a server certificate (SAN IP:127.0.0.1) made when the server starts. It
// answers one connection at a time from a table of paths; unknown paths get 404.

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/update/update_endpoint.hpp"

namespace tarvolen::testing {

// Opened by the test; a response that holds one waits for it before it answers.
struct Gate {
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;

    void release() {
        std::lock_guard lock(mutex);
        open = true;
        opened.notify_all();
    }
};

struct Response {
    int status = 200;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    bool chunked = false;
    // Sends the head, then nothing, until the client gives up.
    bool stall = false;
    std::shared_ptr<Gate> gate;

    static Response with_body(std::string body, bool chunked = false) {
        Response response;
        response.body = std::move(body);
        response.chunked = chunked;
        return response;
    }
    static Response with_status(int status, std::string location = {}) {
        Response response;
        response.status = status;
        if (!location.empty()) response.headers.emplace_back("Location", std::move(location));
        return response;
    }
    static Response stalled() {
        Response response = with_body("never sent");
        response.stall = true;
        return response;
    }
    static Response held(std::string body, std::shared_ptr<Gate> gate) {
        Response response = with_body(std::move(body));
        response.gate = std::move(gate);
        return response;
    }
};

class TlsServer {
  public:
    TlsServer();
    ~TlsServer();
    TlsServer(const TlsServer&) = delete;
    TlsServer& operator=(const TlsServer&) = delete;

    // "https://127.0.0.1:<port>".
    std::string origin() const;
    // The certificate authority that signed the server's certificate, as PEM.
    const std::string& authority_pem() const { return authority_pem_; }
    // An endpoint on this server that trusts its authority.
    UpdateEndpoint endpoint() const {
        UpdateEndpoint endpoint;
        endpoint.base = origin() + "/releases/latest";
        endpoint.extra_ca = authority_pem_;
        return endpoint;
    }

    void serve(const std::string& path, Response response);
    // Waits (30 s at most) until `path` has been asked for.
    bool wait_for_request(const std::string& path);
    // Waits (30 s at most) until `count` connections have been accepted in all; the server's
    // handshake follows at once.
    bool wait_for_connections(int count);

  private:
    void run();
    void answer(int connection);

    struct Tls;
    std::unique_ptr<Tls> tls_;
    std::string authority_pem_;
    int listener_ = -1;
    int stop_[2] = {-1, -1};
    int port_ = 0;
    std::mutex mutex_;
    std::condition_variable asked_;
    std::map<std::string, Response> routes_;
    std::vector<std::string> requests_;
    int connections_ = 0;
    std::thread thread_;
};

}  // namespace tarvolen::testing

/*
 * A bare TCP server on the loopback address that plays the first bytes of a TLS handshake by hand,
 * so that a test can leave an HTTPS client waiting at a chosen point. A test points the client at
 * endpoint(), accepts its connection, reads the ClientHello and then answers in part or not at
 * all. Waits for input are bounded, and failures come back as false or nullopt.
 */
#include "app/tests/update/raw_server.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace tarvolen::testing {

namespace {

constexpr int wait_ms = 30'000;

// A timeout and a poll error both give false. A closed peer counts as readable, and the recv that
// follows then reports the end.
bool readable(int fd) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, wait_ms) == 1;
}

// TCP may deliver the bytes in pieces, so it loops; the time limit applies to each piece, not to
// the whole.
bool read_exactly(int fd, unsigned char* out, std::size_t size) {
    while (size > 0) {
        if (!readable(fd)) return false;
        const ssize_t got = ::recv(fd, out, size, 0);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        out += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

}  // namespace

RawServer::RawServer() {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The zeroed port lets the system pick a free one, which getsockname reads back below.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 8) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("raw test server: cannot listen");
    port_ = ntohs(address.sin_port);
}

RawServer::~RawServer() {
    for (const int connection : connections_) ::close(connection);
    ::close(listener_);
}

std::string RawServer::origin() const { return "https://127.0.0.1:" + std::to_string(port_); }

UpdateEndpoint RawServer::endpoint() const {
    UpdateEndpoint endpoint;
    endpoint.base = origin() + "/releases/latest";
    // An hour is far beyond the server's own 30 seconds, so a client timeout does not interfere
    // unless a test shortens it.
    endpoint.connect_timeout = std::chrono::hours(1);
    endpoint.stall_timeout = std::chrono::hours(1);
    endpoint.note_timeout = std::chrono::hours(1);
    return endpoint;
}

std::optional<int> RawServer::accept_connection() {
    if (!readable(listener_)) return std::nullopt;
    const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) return std::nullopt;
    // The server keeps ownership and closes the descriptor in its destructor; callers must not
    // close it.
    connections_.push_back(connection);
    return connection;
}

bool RawServer::read_client_hello(int connection) {
    unsigned char head[5];
    if (!read_exactly(connection, head, sizeof head) || head[0] != 0x16) return false;
    // The last two header bytes are the record length, high byte first: 0x02 0x00 means 512.
    std::vector<unsigned char> body((head[3] << 8) | head[4]);
    return read_exactly(connection, body.data(), body.size());
}

bool RawServer::send_half_a_server_hello(int connection) {
    // A handshake record of 122 bytes announced, ServerHello begun, the rest never sent.
    static constexpr unsigned char half[] = {0x16, 0x03, 0x03, 0x00, 0x7a, 0x02, 0x00, 0x00, 0x76, 0x03, 0x03};
    // Eleven bytes go out, 5 of header and 6 of the 122 announced, so the client waits for 116
    // more.
    return send(connection, std::string_view(reinterpret_cast<const char*>(half), sizeof half));
}

bool RawServer::send(int connection, std::string_view bytes) {
    while (!bytes.empty()) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE
        // that would end the test program.
        const ssize_t sent = ::send(connection, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        if (sent <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

}  // namespace tarvolen::testing

/*
 * Runs a small HTTPS server for tests on a thread of its own. The constructor makes an authority
 * and a server certificate signed by it, opens the listener and starts the thread last, when
 * everything it reads is ready. The thread takes one connection at a time, notes the requested
 * path, copies the response set for it and writes it out. Tests and thread share the routes, the
 * requests and the connection count under one mutex, with a condition variable to wake waiting
 * tests. A pipe carries the stop from the destructor to the thread.
 */
#include "app/tests/update/tls_server.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <stdexcept>

#include <fmt/format.h>

namespace tarvolen::testing {

namespace {

void require(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string("test server: ") + what);
}

struct KeyDeleter {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertDeleter {
    void operator()(X509* cert) const { X509_free(cert); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyDeleter>;
using Cert = std::unique_ptr<X509, CertDeleter>;

// The issuer goes into the context because extensions can be derived from it as well as from
// `cert`. X509_add_ext stores a copy (-1 appends it), so the extension made here is freed
// afterwards.
void add_extension(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    require(extension != nullptr && X509_add_ext(cert, extension, -1) == 1, "certificate extension");
    X509_EXTENSION_free(extension);
}

// A certificate for `key` named `common_name`, signed by the issuer (itself when none).
Cert make_certificate(EVP_PKEY* key, const char* common_name, X509* issuer, EVP_PKEY* issuer_key,
                      bool authority) {
    Cert cert(X509_new());
    // The field counts from zero: 2 means X.509 v3, the version that may carry extensions.
    X509_set_version(cert.get(), 2);
    // One issuer must not give two certificates the same serial number, so the authority gets 1
    // and the server 2.
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), authority ? 1 : 2);
    // Valid from an hour ago until a day from now, in seconds.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 24 * 3600);
    X509_set_pubkey(cert.get(), key);
    // This is the certificate's own name, not a copy, so the entry added to it lands in the
    // certificate. It must be there before the issuer name is set: a self-signed certificate takes
    // that name from its own subject.
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(common_name), -1, -1, 0);
    X509* signer = issuer != nullptr ? issuer : cert.get();
    X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));
    if (authority) {
        add_extension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE");
        add_extension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        add_extension(cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE");
        // Clients connect to an IP address, which is checked against an IP entry here, not a DNS
        // one.
        add_extension(cert.get(), signer, NID_subject_alt_name, "IP:127.0.0.1");
        add_extension(cert.get(), signer, NID_ext_key_usage, "serverAuth");
    }
    // Signing comes last because the signature covers all the fields and extensions above.
    // X509_sign returns the signature's size, hence the test for more than 0.
    require(X509_sign(cert.get(), issuer_key, EVP_sha256()) > 0, "signing a certificate");
    return cert;
}

std::string pem(X509* cert) {
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(bio, cert);
    char* data = nullptr;
    // `data` points into the BIO's own buffer, so the text is copied before the BIO is freed.
    const long size = BIO_get_mem_data(bio, &data);
    std::string text(data, static_cast<std::size_t>(size));
    BIO_free(bio);
    return text;
}

// Goes on after a partial write until all bytes are out; false means the connection failed. Empty
// input is a success and never reaches SSL_write.
bool write_all(SSL* ssl, std::string_view bytes) {
    while (!bytes.empty()) {
        const int written = SSL_write(ssl, bytes.data(), static_cast<int>(bytes.size()));
        if (written <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

}  // namespace

// Defined here so that the header needs no OpenSSL. SSL_CTX_free accepts null, so a context that
// was never made is no special case.
struct TlsServer::Tls {
    SSL_CTX* ctx = nullptr;
    ~Tls() { SSL_CTX_free(ctx); }
};

TlsServer::TlsServer() : tls_(std::make_unique<Tls>()) {
    std::signal(SIGPIPE, SIG_IGN);  // a client that hangs up must not end the test run
    Key authority_key(EVP_EC_gen("P-256"));
    Key server_key(EVP_EC_gen("P-256"));
    require(authority_key && server_key, "key generation");
    // No issuer and its own key as the signing key: the authority signs itself.
    Cert authority = make_certificate(authority_key.get(), "Tarvolen test authority", nullptr,
                                      authority_key.get(), true);
    Cert server = make_certificate(server_key.get(), "127.0.0.1", authority.get(),
                                   authority_key.get(), false);
    authority_pem_ = pem(authority.get());

    tls_->ctx = SSL_CTX_new(TLS_server_method());
    // The context takes its own references, so the local certificates and keys may go at the end
    // of the constructor.
    require(tls_->ctx != nullptr && SSL_CTX_use_certificate(tls_->ctx, server.get()) == 1 &&
                SSL_CTX_use_PrivateKey(tls_->ctx, server_key.get()) == 1,
            "TLS context");

    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free port; getsockname below reads back which one.
    address.sin_port = 0;
    require(listener_ >= 0 &&
                ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                ::listen(listener_, 8) == 0,
            "listening on 127.0.0.1");
    socklen_t length = sizeof address;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    require(::pipe2(stop_, O_CLOEXEC) == 0, "stop pipe");
    thread_ = std::thread([this] { run(); });
}

// The byte is never read from the pipe, so the stop stays visible to whichever poll comes next, in
// `run` or in a stalled answer. The descriptors are closed only after the join, as the thread uses
// them until then. A held response does not watch the pipe: its gate must be released before this.
TlsServer::~TlsServer() {
    (void)!::write(stop_[1], "x", 1);
    thread_.join();
    ::close(listener_);
    ::close(stop_[0]);
    ::close(stop_[1]);
}

std::string TlsServer::origin() const { return fmt::format("https://127.0.0.1:{}", port_); }

// Replaces an earlier response for the path. An answer under way has its own copy and is not
// affected.
void TlsServer::serve(const std::string& path, Response response) {
    std::lock_guard lock(mutex_);
    routes_[path] = std::move(response);
}

// Requests are never forgotten, so a path asked for before this call returns true at once, and a
// second request for it can't be told from the first.
bool TlsServer::wait_for_request(const std::string& path) {
    std::unique_lock lock(mutex_);
    return asked_.wait_for(lock, std::chrono::seconds(30), [&] {
        return std::find(requests_.begin(), requests_.end(), path) != requests_.end();
    });
}

bool TlsServer::wait_for_connections(int count) {
    std::unique_lock lock(mutex_);
    return asked_.wait_for(lock, std::chrono::seconds(30), [&] { return connections_ >= count; });
}

void TlsServer::run() {
    while (true) {
        pollfd fds[2] = {{listener_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) continue;
        // The stop is looked at before the listener, so a client waiting at the same time is not
        // taken any more.
        if (fds[1].revents != 0) return;
        const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) continue;
        {
            std::lock_guard lock(mutex_);
            // Counted before the handshake, so a connection whose handshake fails counts too.
            ++connections_;
            asked_.notify_all();
        }
        answer(connection);
        ::close(connection);
    }
}

void TlsServer::answer(int connection) {
    SSL* ssl = SSL_new(tls_->ctx);
    SSL_set_fd(ssl, connection);
    std::string request;
    if (SSL_accept(ssl) == 1) {
        char buffer[4096];
        // Reads up to the blank line that ends the head, or until 64 KiB have come; a request body
        // is not waited for.
        while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
            const int got = SSL_read(ssl, buffer, sizeof buffer);
            if (got <= 0) break;
            request.append(buffer, static_cast<std::size_t>(got));
        }
    }
    // A failed handshake leaves `request` empty, so no space is found and nothing is answered. In
    // "GET /releases/latest HTTP/1.1" the spaces are at 3 and 20, which gives the 16 characters
    // from 4 on.
    const std::size_t path_begin = request.find(' ');
    const std::size_t path_end = request.find(' ', path_begin + 1);
    if (path_begin == std::string::npos || path_end == std::string::npos) {
        SSL_free(ssl);
        return;
    }
    const std::string path = request.substr(path_begin + 1, path_end - path_begin - 1);
    Response response;
    {
        // The path is recorded before the gate is waited for, so a test can wait for the request
        // and then release it. The response is copied so that the lock is not held while waiting
        // or writing.
        std::lock_guard lock(mutex_);
        requests_.push_back(path);
        asked_.notify_all();
        auto route = routes_.find(path);
        if (route != routes_.end()) {
            response = route->second;
        } else {
            response.status = 404;
            response.body = "not here";
        }
    }
    if (response.gate) {
        std::unique_lock lock(response.gate->mutex);
        response.gate->opened.wait(lock, [&] { return response.gate->open; });
    }
    std::string head = fmt::format("HTTP/1.1 {} Test\r\n", response.status);
    for (const auto& [name, value] : response.headers) head += fmt::format("{}: {}\r\n", name, value);
    head += response.chunked ? std::string("Transfer-Encoding: chunked\r\n")
                             : fmt::format("Content-Length: {}\r\n", response.body.size());
    head += "Connection: close\r\n\r\n";
    bool ok = write_all(ssl, head);
    // The head has promised a body, 10 bytes for `stalled()`, that never comes. Clearing `ok` then
    // skips both the body and the TLS close.
    if (ok && response.stall) {
        // Until the client hangs up or the server stops.
        pollfd fds[2] = {{connection, POLLIN, 0}, {stop_[0], POLLIN, 0}};
        ::poll(fds, 2, -1);
        ok = false;
    }
    if (ok && response.chunked) {
        std::string_view rest = response.body;
        while (ok && !rest.empty()) {
            // Chunk sizes are in hexadecimal: a body of 2500 bytes goes out as 3e8, 3e8 and 1f4,
            // then the closing 0.
            const std::string_view chunk = rest.substr(0, 1000);
            ok = write_all(ssl, fmt::format("{:x}\r\n{}\r\n", chunk.size(), chunk));
            rest.remove_prefix(chunk.size());
        }
        if (ok) ok = write_all(ssl, "0\r\n\r\n");
    } else if (ok) {
        ok = write_all(ssl, response.body);
    }
    // The TLS close is sent only after a whole response. SSL_free leaves the socket open, and
    // `run` closes it.
    if (ok) SSL_shutdown(ssl);
    SSL_free(ssl);
}

}  // namespace tarvolen::testing
